#pragma once

#include "formats/picture/Picture.h"

#include <QIcon>
#include <QString>
#include <memory>

class QPainter;
class QPalette;
class QRect;
class QTextDocument;

namespace platform::ole {

// What a container shows of its object's file: the picture for a picture
// file our picture loader reads, the text for an RTF or plain-text file, and
// otherwise the icon of the file's type with the file's name.
class ObjectView {
public:
    enum class Kind { Empty, Picture, Text, Icon };

    // The view of the file at `path`, read now. Throws Failure when the file
    // is not there (NotFound) or cannot be read (Unreadable); a file that
    // reads as nothing we draw gives the icon view.
    static ObjectView load(const QString& path);

    Kind kind() const { return m_kind; }

    // Draws the view into `area`, scaled to fit with its aspect kept: a
    // picture as large as fits, centred; text across the area's width, laid
    // out wider and drawn smaller when it is taller than the area (down to a
    // quarter of its size, below which its beginning shows); the icon and
    // name centred.
    void paint(QPainter& painter, const QRect& area, const QPalette& palette) const;

private:
    // The scale at which the text fills `area`, with the document laid out
    // for it; remembered for the last area.
    qreal fitText(const QSize& area) const;

    Kind m_kind = Kind::Empty;
    formats::Picture m_picture;
    std::shared_ptr<QTextDocument> m_document;
    QIcon m_icon;
    QString m_name;
    mutable QSize m_textArea;
    mutable qreal m_textScale = 1.0;
};

}  // namespace platform::ole
