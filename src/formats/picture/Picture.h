#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace formats {

// A loaded picture: its pixels at their own size, with transparency where the
// file has it (icon masks, skipped run-length pixels, alpha channels, and
// wherever a metafile draws nothing). Metafiles are rendered once, at their
// own size or at the size their caller asked for (at most 2048 pixels on the
// longer side), and stretched like any bitmap when drawn. Paletted bitmaps
// stay paletted: QImage::Format_Indexed8, or Format_Mono for bitmaps of one
// bit a pixel. An empty picture has no size.
class Picture {
public:
    Picture() = default;
    explicit Picture(QImage image);

    bool isEmpty() const { return m_image.isNull(); }
    QSize size() const { return m_image.size(); }
    const QImage& image() const { return m_image; }

    // Draws the picture scaled to `target`.
    void draw(QPainter& painter, const QRect& target) const;

private:
    QImage m_image;
};

// Decodes a picture from a file's bytes by their content, whatever the file was
// called. A metafile is rendered at `renderSize` when both its sides are
// positive (scaled down to fit 2048 pixels on the longer side, with the work
// budget of that size), else at its own size; bitmaps and icons always come
// at their own size. Throws Failure (BadData), with the reason, for anything
// it cannot read, or Failure (Refused) for a picture over the size caps.
Picture decodePicture(QByteArrayView bytes, QSize renderSize = QSize());

// No picture we accept needs a file larger than this; readers of picture files
// refuse larger ones before reading them into memory.
qint64 maxPictureFileBytes();

}  // namespace formats
