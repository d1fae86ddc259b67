#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace platform::ole {

// A kind of document that "Create New" can make empty: one whose empty form
// is a valid document of its type, so its application opens it as such.
struct NewDocumentKind {
    QString mimeType;     // canonical type name, e.g. "image/bmp"
    QString description;  // how the insert-object dialog lists it
    QString fileName;     // the new document's file name
    QByteArray (*emptyDocument)();
};

// Every kind this program can make, in the order the dialog lists them: a
// picture (a blank white bitmap), a text document (an empty file), a
// rich-text document (an RTF document without text) and a table of
// comma-separated values (an empty file). Spreadsheets of the office formats
// are left out: their empty forms are archives of several parts that we do
// not write.
const QList<NewDocumentKind>& newDocumentKinds();

// A blank white bitmap file of `width` by `height` pixels: a
// BITMAPFILEHEADER, a BITMAPINFOHEADER and 24-bit rows, bottom-up, each padded
// to four bytes, as the Windows bitmap format defines them.
QByteArray blankBitmap(int width, int height);

}  // namespace platform::ole
