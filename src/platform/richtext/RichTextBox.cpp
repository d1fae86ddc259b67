#include "platform/richtext/RichTextBox.h"

#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"

#include <QFile>
#include <QPalette>
#include <QTextDocument>

namespace platform {

namespace {

// Larger files are refused before they are read whole into memory.
constexpr qint64 kMaxFileSize = 256 * 1024 * 1024;

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setBackColor(m_backColor);
}

void RichTextBox::LoadFile(const QString& fileName, int fileType) {
    if (fileType != 0)
        throw Failure(FailureKind::Refused,
                      "Unsupported rich-text file type " + std::to_string(fileType));
    const QString path = disk::resolve(fileName);
    QFile file(path);
    if (!file.exists())
        throw Failure(FailureKind::NotFound, "File not found: " + path.toStdString());
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(FailureKind::Unreadable, "Cannot read " + path.toStdString() + ": " +
                                                   file.errorString().toStdString());
    if (file.size() > kMaxFileSize)
        throw Failure(FailureKind::Refused, "File too large: " + path.toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(FailureKind::Unreadable, "Cannot read " + path.toStdString() + ": " +
                                                   file.errorString().toStdString());
    const auto rtf = formats::rtf::readRtf(bytes);
    if (!rtf)
        throw Failure(FailureKind::BadData, "Not an RTF file: " + path.toStdString());

    // Build the new document completely before swapping it in, so a failure
    // above leaves the old content on show.
    auto* replacement = new QTextDocument(this);
    replacement->setDefaultFont(font());
    formats::rtf::toTextDocument(*rtf, *replacement);
    // The first document belongs to the editor, which deletes it itself when
    // replaced; the ones made here belong to the box.
    QTextDocument* old = document();
    const bool ownedHere = old != nullptr && old->parent() == this;
    setDocument(replacement);
    if (ownedHere)
        delete old;
}

void RichTextBox::setBackColor(OleColour colour) {
    m_backColor = colour;
    const QColor background = toQColor(colour, palette());
    QPalette boxPalette = palette();
    boxPalette.setColor(QPalette::Base, background);
    setPalette(boxPalette);
    QPalette viewportPalette = viewport()->palette();
    viewportPalette.setColor(QPalette::Base, background);
    viewportPalette.setColor(QPalette::Window, background);
    viewport()->setPalette(viewportPalette);
    viewport()->setAutoFillBackground(true);
}

QString RichTextBox::Text() const {
    return toPlainText();
}

}  // namespace platform
