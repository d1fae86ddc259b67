/*
 * Sets up a temporary media folder for the window tests. The constructor points mediafolder at it
 * and writes a BMP of its own hue for each picture slot, plus header, info and splash files; the
 * destructor sets an empty path. Tests can then overwrite or remove files by name.
 */
#pragma once

// A media folder in a temporary directory, filled with small pictures of
// distinct colours and two rich-text files, for the window tests.
#include "platform/disk/CurrentDirectory.h"
#include "platform/picture/LoadPicture.h"
#include "presentation/MediaFolder.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

struct MediaFixture {
    QTemporaryDir dir;

    MediaFixture() {
        platform::disk::reset();
        mediafolder::setMediaFolderPath(dir.path());
        for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
            writePicture(n, slotColour(n));
        }
        writeText(mediafolder::kHeaderText, "Header one");
        writeText(mediafolder::kInfoText, "Info one");
        writePicture(mediafolder::kSplashPicture, QColor(10, 20, 30), QSize(21, 56));
    }

    ~MediaFixture() { mediafolder::setMediaFolderPath(QString()); }

    // Hues step by 40 degrees at full saturation and value, so slot 0 is pure red and slot 3, at
    // hue 120, is pure green.
    static QColor slotColour(int n) { return QColor::fromHsv(n * 40, 255, 255).toRgb(); }

    QString path(const QString& name) const { return dir.path() + "/" + name; }

    void writePicture(const QString& name, const QColor& colour, QSize size = QSize(16, 12)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(path(name), "BMP"));
    }
    void writePicture(int slot, const QColor& colour) {
        writePicture(mediafolder::pictureFile(slot), colour);
    }

    void writeText(const QString& name, const QString& text) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Wraps the UTF-8 text in a minimal RTF document with one Arial font and one paragraph.
        file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + text.toUtf8() + "\\par}");
    }

    void remove(const QString& name) { QVERIFY(QFile::remove(path(name))); }
};

// The colour in the middle of a picture, or invalid for an empty one.
inline QColor centreColour(const platform::Picture& picture) {
    if (picture.isEmpty()) {
        return {};
    }
    // Samples the middle pixel: a 16 x 12 picture gives pixel (8, 6).
    return QColor(picture.image().pixel(picture.size().width() / 2, picture.size().height() / 2));
}
