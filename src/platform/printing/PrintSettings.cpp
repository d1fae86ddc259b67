/*
 * Copies a confirmed printer dialog's choices out of a QPrinter into PrintSettings and back onto a
 * new QPrinter, and names each print-to-file job's output. Copies and the output file name are
 * read but not applied, because each job sets them itself.
 */
#include "platform/printing/PrintSettings.h"

#include "platform/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintEngine>
#include <QPrinterInfo>

namespace platform::printing {

namespace {

// The print engine property that holds the CUPS job options the printer
// dialog set (Qt's PPK_CupsOptions, a list of name and value pairs).
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

PrintSettings settingsOf(QPrinter& printer) {
    PrintSettings settings;
    // When the printer writes PDF, only its file is kept; the printer name and CUPS options are
    // read only for native printing.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        settings.outputFileName = printer.outputFileName();
    } else {
        settings.printerName = printer.printerName();
        settings.cupsOptions = printer.printEngine()->property(kCupsOptions).toStringList();
    }
    settings.copies = printer.copyCount();
    settings.pageLayout = printer.pageLayout();
    settings.colorMode = printer.colorMode();
    settings.duplex = printer.duplex();
    settings.pageOrder = printer.pageOrder();
    return settings;
}

void applySettings(const PrintSettings& settings, QPrinter& printer) {
    if (settings.printsToFile()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // An empty name means the system default, and the printer is given the name that lookup
        // found.
        const QPrinterInfo info = settings.printerName.isEmpty()
                                      ? QPrinterInfo::defaultPrinter()
                                      : QPrinterInfo::printerInfo(settings.printerName);
        if (info.isNull()) {
            throw Failure(FailureKind::NotFound,
                          settings.printerName.isEmpty()
                              ? "There is no default printer"
                              : "No printer is called " + settings.printerName.toStdString());
        }
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(info.printerName());
        // An empty list sets nothing, so the engine keeps whatever options it already had.
        if (!settings.cupsOptions.isEmpty()) {
            printer.printEngine()->setProperty(kCupsOptions, settings.cupsOptions);
        }
    }
    // A default-constructed layout is invalid, so settings that never came from a dialog keep the
    // printer's own page layout.
    if (settings.pageLayout.isValid()) {
        printer.setPageLayout(settings.pageLayout);
    }
    printer.setColorMode(settings.colorMode);
    printer.setDuplex(settings.duplex);
    printer.setPageOrder(settings.pageOrder);
}

QString jobFileName(const QString& chosen, int job) {
    if (job <= 1) {
        return chosen;
    }
    // Job 2 of "/tmp/screen.v1.pdf" becomes "/tmp/screen.v1-2.pdf", because only the last suffix
    // moves after the number; job 3 of "/tmp/report" becomes "/tmp/report-3".
    const QFileInfo file(chosen);
    const QString suffix = file.suffix().isEmpty() ? QString() : "." + file.suffix();
    const QString base = file.suffix().isEmpty() ? file.fileName() : file.completeBaseName();
    return file.dir().filePath(base + "-" + QString::number(job) + suffix);
}

}  // namespace platform::printing
