#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QStringList>

namespace platform::printing {

// Everything a confirmed printer dialog chose that a print must honour.
struct PrintSettings {
    // The printer; empty for the system's default printer. Not used when
    // printing to a file.
    QString printerName;
    // Print to this PDF file instead of a printer; empty to print on the printer.
    QString outputFileName;
    // How many copies the caller prints; each copy is a job of its own.
    int copies = 1;
    // Paper size, orientation and margins; an invalid layout leaves the printer's own.
    QPageLayout pageLayout;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::PageOrder pageOrder = QPrinter::FirstPageFirst;
    // Further job options of the printer as CUPS names them, in pairs of name
    // and value (pages per sheet, odd or even pages, banners, hold, the
    // printer's own advanced options).
    QStringList cupsOptions;

    bool printsToFile() const { return !outputFileName.isEmpty(); }
};

// What `printer`, as a printer dialog left it, holds of the settings.
PrintSettings settingsOf(QPrinter& printer);

// Gives `printer` the settings, all but the copies and the output file (which
// each job sets for itself). Throws Failure when the printer named is not there.
void applySettings(const PrintSettings& settings, QPrinter& printer);

// The file the job number `job` (from 1) of one print-to-file choice writes:
// the first the chosen name, each further one the name with "-N" before its
// extension ("screen.pdf", "screen-2.pdf", ...), so no copy overwrites another.
QString jobFileName(const QString& chosen, int job);

}  // namespace platform::printing
