#pragma once

#include "BmpWriter.h"

#include <QList>
#include <QString>

#include <optional>

namespace demo {

// How one picture of the demo folder is stored. An empty layout means an
// icon file, which keeps its .bmp name: the program reads pictures by content.
struct PictureFile {
    QString fileName;
    std::optional<BmpLayout> layout;
};

// The eight pictures' files, in picture order (pix0.bmp first).
QList<PictureFile> pictureFiles();

// The file names writeDemoMedia creates.
QStringList demoFileNames();

// Writes the whole demo media folder into `folder`, creating it when needed.
// Throws std::runtime_error, with the file and reason, when anything cannot
// be written.
void writeDemoMedia(const QString& folder);

}  // namespace demo
