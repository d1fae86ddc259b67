#pragma once

#include <QString>

class QImage;
class QTextDocument;

namespace platform::printing {

// The printer the program prints on: the one chosen in the last printer
// dialog that was confirmed, or the system's default printer (an empty name)
// before any.
QString currentPrinterName();
void setCurrentPrinterName(const QString& name);

// Prints `image` as one job of one page on the current printer, scaled to fit
// the printable area with its aspect kept and centred. Throws Failure when the
// printer cannot be had or the job cannot be sent.
void printImage(const QImage& image, const QString& jobTitle);

// Prints `document` as one job, paginated, on the current printer. Throws
// Failure as printImage does.
void printDocument(const QTextDocument& document, const QString& jobTitle);

}  // namespace platform::printing
