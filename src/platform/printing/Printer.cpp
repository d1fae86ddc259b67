#include "platform/printing/Printer.h"

#include "platform/Failure.h"
#include "platform/printing/PageFit.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <memory>

namespace platform::printing {

namespace {

QString& printerSlot() {
    static QString name;
    return name;
}

// A printer for one job of one copy on the current printer.
std::unique_ptr<QPrinter> openPrinter(const QString& jobTitle) {
    const QString name = currentPrinterName();
    const QPrinterInfo info =
        name.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        throw Failure(FailureKind::NotFound, name.isEmpty()
                                                 ? "There is no default printer"
                                                 : "No printer is called " + name.toStdString());
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setCopyCount(1);
    printer->setDocName(jobTitle);
    if (!printer->isValid()) {
        throw Failure(FailureKind::Unreadable,
                      "The printer " + info.printerName().toStdString() + " cannot be used");
    }
    return printer;
}

void checkSent(const QPrinter& printer) {
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
        throw Failure(FailureKind::Unreadable,
                      "The job could not be sent to " + printer.printerName().toStdString());
    }
}

}  // namespace

QString currentPrinterName() {
    return printerSlot();
}

void setCurrentPrinterName(const QString& name) {
    printerSlot() = name;
}

void printImage(const QImage& image, const QString& jobTitle) {
    if (image.isNull()) {
        throw Failure(FailureKind::BadData, "There is no image to print");
    }
    const std::unique_ptr<QPrinter> printer = openPrinter(jobTitle);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        throw Failure(
            FailureKind::Unreadable,
            "The printer " + printer->printerName().toStdString() + " did not start the job");
    }
    // The painter's origin is the printable area's top-left corner.
    const QRectF printable(QPointF(0, 0), printer->pageRect(QPrinter::DevicePixel).size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitToPage(image.size(), printable), image);
    if (!painter.end()) {
        throw Failure(FailureKind::Unreadable,
                      "The job could not be finished on " + printer->printerName().toStdString());
    }
    checkSent(*printer);
}

void printDocument(const QTextDocument& document, const QString& jobTitle) {
    const std::unique_ptr<QPrinter> printer = openPrinter(jobTitle);
    document.print(printer.get());
    checkSent(*printer);
}

}  // namespace platform::printing
