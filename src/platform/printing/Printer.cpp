#include "platform/printing/Printer.h"

#include "platform/Failure.h"
#include "platform/printing/PageFit.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

namespace platform::printing {

namespace {

struct Current {
    PrintSettings settings;
    int jobsToFile = 0;  // the jobs written since the settings were chosen
};

Current& current() {
    static Current state;
    return state;
}

// A printer for one job of one copy with the current settings.
std::unique_ptr<QPrinter> openPrinter(const QString& jobTitle) {
    Current& state = current();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    applySettings(state.settings, *printer);
    if (state.settings.printsToFile()) {
        ++state.jobsToFile;
        printer->setOutputFileName(jobFileName(state.settings.outputFileName, state.jobsToFile));
    }
    printer->setCopyCount(1);
    printer->setDocName(jobTitle);
    if (!printer->isValid()) {
        throw Failure(FailureKind::Unreadable,
                      "The printer " + printer->printerName().toStdString() + " cannot be used");
    }
    return printer;
}

// Whether a file can be created or replaced at `path` (tried by opening it).
bool canWrite(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Where the job goes, for the reasons of failures.
std::string destination(const QPrinter& printer) {
    return (printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                          : printer.printerName())
        .toStdString();
}

void checkSent(const QPrinter& printer) {
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        throw Failure(FailureKind::Unreadable,
                      "The job could not be sent to " + destination(printer));
    }
}

}  // namespace

const PrintSettings& currentSettings() {
    return current().settings;
}

void setCurrentSettings(const PrintSettings& settings) {
    current() = Current{settings, 0};
}

void printImage(const QImage& image, const QString& jobTitle) {
    if (image.isNull()) {
        throw Failure(FailureKind::BadData, "There is no image to print");
    }
    const std::unique_ptr<QPrinter> printer = openPrinter(jobTitle);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        throw Failure(FailureKind::Unreadable,
                      "The job could not be started on " + destination(*printer));
    }
    // The painter's origin is the printable area's top-left corner.
    const QRectF printable(QPointF(0, 0), printer->pageRect(QPrinter::DevicePixel).size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitToPage(image.size(), printable), image);
    if (!painter.end()) {
        throw Failure(FailureKind::Unreadable,
                      "The job could not be finished on " + destination(*printer));
    }
    checkSent(*printer);
}

void printDocument(const QTextDocument& document, const QString& jobTitle) {
    const std::unique_ptr<QPrinter> printer = openPrinter(jobTitle);
    if (printer->outputFormat() == QPrinter::PdfFormat && !canWrite(printer->outputFileName())) {
        // The document printer reports no failure of its own for a file it cannot write.
        throw Failure(FailureKind::Unreadable,
                      "The file " + destination(*printer) + " cannot be written");
    }
    document.print(printer.get());
    checkSent(*printer);
}

}  // namespace platform::printing
