#pragma once

#include "platform/printing/PrintSettings.h"

#include <QString>

class QImage;
class QTextDocument;

namespace platform::printing {

// What the program prints with: the settings of the last printer dialog that
// was confirmed, or the system's default printer (default settings) before
// any. Setting them starts the numbering of print-to-file jobs afresh.
const PrintSettings& currentSettings();
void setCurrentSettings(const PrintSettings& settings);

// Prints `image` as one job of one page with the current settings (on their
// printer, or into their PDF file), scaled to fit the printable area with its
// aspect kept and centred. Throws Failure when the printer cannot be had or
// the job cannot be sent or written.
void printImage(const QImage& image, const QString& jobTitle);

// Prints `document` as one job, paginated, with the current settings. Throws
// Failure as printImage does.
void printDocument(const QTextDocument& document, const QString& jobTitle);

}  // namespace platform::printing
