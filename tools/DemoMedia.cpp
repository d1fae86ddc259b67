/*
 * Writes the demo presentation folder: eight pictures from drawPicture, each encoded in the layout
 * pictureFiles pairs with it, two RTF texts, a splash bitmap, and the sound and video files from
 * soundAndVideoFiles. Every file goes through writeFile, so the first failure throws and stops the
 * run, leaving the files written before it in place.
 */
#include "DemoMedia.h"

#include "DemoPictures.h"
#include "DemoSounds.h"
#include "IcoWriter.h"
#include "RtfText.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace demo {

namespace {

// Throws when the file cannot be opened, the write comes up short or the final rename fails; the
// message carries the path and Qt's error text.
void writeFile(const QDir& dir, const QString& name, const QByteArray& bytes) {
    // Written under a temporary name and renamed, so a failed run never
    // leaves a half-written picture that looks complete.
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                     .arg(file.fileName(), file.errorString())
                                     .toStdString());
    }
}

}  // namespace

// The order must match drawPicture's indices, since writeDemoMedia pairs entry i with picture i;
// the empty layout at index 7 goes with the transparent icon picture.
QList<PictureFile> pictureFiles() {
    // Every layout a presentation folder may hold appears at least once.
    return {
        {QStringLiteral("pix0.bmp"), BmpLayout::Rgb24},
        {QStringLiteral("pix1.bmp"), BmpLayout::Rle8},
        {QStringLiteral("pix2.bmp"), BmpLayout::Rle4},
        {QStringLiteral("pix3.bmp"), BmpLayout::Palette8},
        {QStringLiteral("pix4.bmp"), BmpLayout::Palette4},
        {QStringLiteral("pix5.bmp"), BmpLayout::Os2Palette8},
        {QStringLiteral("pix6.bmp"), BmpLayout::Rgb24TopDown},
        {QStringLiteral("pix7.bmp"), std::nullopt},
    };
}

// Repeats the fixed names writeDemoMedia uses, so the two must be changed together.
QStringList demoFileNames() {
    QStringList names;
    for (const PictureFile& picture : pictureFiles())
        names << picture.fileName;
    names << QStringLiteral("header.rtf") << QStringLiteral("info.rtf")
          << QStringLiteral("tolvane.map");
    for (const MediaFile& file : soundAndVideoFiles())
        names << file.fileName;
    return names;
}

void writeDemoMedia(const QString& folder) {
    QDir dir(folder);
    // mkpath also succeeds when the folder already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(
            QStringLiteral("cannot create folder %1").arg(folder).toStdString());

    const QList<PictureFile> pictures = pictureFiles();
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage image = drawPicture(i);
        const PictureFile& picture = pictures[i];
        writeFile(dir, picture.fileName,
                  picture.layout ? writeBmp(image, *picture.layout) : writeIco(image));
    }
    writeFile(dir, QStringLiteral("header.rtf"), headerRtf());
    writeFile(dir, QStringLiteral("info.rtf"), infoRtf());
    // Despite its name the splash file is a plain bitmap.
    writeFile(dir, QStringLiteral("tolvane.map"), writeBmp(drawSplash(), BmpLayout::Rgb24));
    for (const MediaFile& file : soundAndVideoFiles())
        writeFile(dir, file.fileName, file.bytes);
}

}  // namespace demo
