#include "platform/richtext/RichTextBox.h"

#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfToTextDocument.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/text/Windows1252.h"
#include "platform/Failure.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/CurrentDirectory.h"

#include <QPalette>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QtDebug>
#include <cmath>
#include <memory>
#include <utility>

namespace platform {

namespace {

constexpr int kRtf = 0;
constexpr int kPlainText = 1;
// The largest font size the box takes, in points.
constexpr float kMaxFontPoints = 1638.0f;

void checkFileType(int fileType) {
    if (fileType != kRtf && fileType != kPlainText)
        throw Failure(FailureKind::Refused,
                      "Unsupported rich-text file type " + std::to_string(fileType));
}

// The text of a file's bytes, or nothing when they are not text: bytes below
// 0x20 other than tab, LF, FF and CR, DEL, or (outside UTF-8) the five bytes
// Windows-1252 leaves unassigned. Line ends become '\n'.
std::optional<QString> decodePlainText(QByteArrayView bytes) {
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\f' && b != '\r') || b == 0x7F)
            return std::nullopt;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        text.clear();
        text.reserve(bytes.size());
        for (const char byte : bytes) {
            const auto character = formats::text::fromWindows1252(static_cast<unsigned char>(byte));
            if (!character)
                return std::nullopt;
            text += QChar(*character);
        }
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// RTF held in a string as bytes for the reader: characters up to 0xFF are the
// bytes they stand for (the document's code page decodes them), others become
// \uN escapes.
QByteArray rtfBytes(const QString& rtf) {
    QByteArray bytes;
    bytes.reserve(rtf.size());
    for (const QChar c : rtf) {
        if (c.unicode() <= 0xFF) {
            bytes += static_cast<char>(c.unicode());
        } else {
            bytes += "\\u" + QByteArray::number(static_cast<qint16>(c.unicode())) + '?';
        }
    }
    return bytes;
}

bool looksLikeRtf(QStringView text) {
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

// A value of the selection's characters: the first one, and whether others
// differ from it.
template <typename Value>
struct SelectionValue {
    Value first{};
    bool mixed = false;
};

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setBackColor(m_backColor);
    // Any change to the content, by code or by the user, means the next load
    // of the same file must read it again.
    connect(this, &QTextEdit::textChanged, this, [this] { m_loaded.reset(); });
}

void RichTextBox::replaceDocument(QTextDocument* replacement) {
    // The first document belongs to the editor, which deletes it itself when
    // replaced; the ones made here belong to the box.
    QTextDocument* old = document();
    const bool ownedHere = old != nullptr && old->parent() == this;
    setDocument(replacement);
    if (ownedHere)
        delete old;
}

void RichTextBox::LoadFile(const QString& fileName, int fileType) {
    checkFileType(fileType);
    const QString path = fileName.isEmpty() ? QString() : disk::resolve(fileName);
    disk::RegularFile file(path);
    const qint64 size = file.identity().size;
    if (size > kMaxFileBytes) {
        qWarning("Rich-text box: %s not loaded: %lld bytes, more than the %lld a text box shows",
                 qPrintable(path), static_cast<long long>(size),
                 static_cast<long long>(kMaxFileBytes));
        throw Failure(FailureKind::Refused, "\"" + path.toStdString() + "\" is too large (" +
                                                std::to_string(size) + " bytes)");
    }
    const LoadedFile loaded{file.identity(), fileType};
    if (m_loaded == loaded)
        return;
    const QByteArray bytes = file.readAll(kMaxFileBytes);

    // The new document is built completely before it is swapped in, so that
    // a failure leaves the old content on show.
    auto replacement = std::make_unique<QTextDocument>(this);
    replacement->setDefaultFont(font());
    QHash<QString, formats::rtf::RtfPicture> pictures;
    if (fileType == kRtf) {
        const auto rtf = formats::rtf::readRtf(bytes);
        if (!rtf)
            throw Failure(FailureKind::BadData, "Not an RTF file: \"" + path.toStdString() + "\"");
        formats::rtf::toTextDocument(*rtf, *replacement);
        pictures = formats::rtf::picturesByImageName(*rtf);
    } else {
        const auto text = decodePlainText(bytes);
        if (!text)
            throw Failure(FailureKind::BadData, "Not a text file: \"" + path.toStdString() + "\"");
        replacement->setPlainText(*text);
    }
    replaceDocument(replacement.release());
    // The editor carries the old caret's format over to a new document; the
    // caret takes the loaded one's instead (an empty paragraph's mark is the
    // format typed text takes).
    setTextCursor(QTextCursor(document()));
    m_originalPictures = std::move(pictures);
    m_loaded = loaded;
}

void RichTextBox::SaveFile(const QString& fileName, int fileType) {
    checkFileType(fileType);
    if (fileName.isEmpty())
        throw Failure(FailureKind::NotFound, "No file name given");
    QByteArray bytes;
    if (fileType == kRtf) {
        formats::rtf::RtfWriterOptions options;
        options.originalPicture = [this](const QString& name) { return originalPicture(name); };
        bytes = formats::rtf::writeRtf(*document(), options);
    } else {
        bytes = Text().toUtf8();
    }
    disk::writeFileAtomically(fileName, bytes);
}

const formats::rtf::RtfPicture* RichTextBox::originalPicture(const QString& imageName) const {
    const auto found = m_originalPictures.constFind(imageName);
    return found == m_originalPictures.cend() ? nullptr : &*found;
}

QString RichTextBox::SelRTF() const {
    formats::rtf::RtfWriterOptions options;
    options.originalPicture = [this](const QString& name) { return originalPicture(name); };
    return QString::fromLatin1(formats::rtf::writeRtf(textCursor(), options));
}

void RichTextBox::setSelRTF(const QString& rtf) {
    QTextCursor cursor = textCursor();
    const formats::Result<formats::rtf::RtfDocument> parsed =
        looksLikeRtf(rtf) ? formats::rtf::readRtf(rtfBytes(rtf))
                          : formats::badData(QStringLiteral("not RTF"));
    if (!parsed) {
        cursor.insertText(rtf);
        setTextCursor(cursor);
        return;
    }
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    formats::rtf::toTextDocument(*parsed, part);

    // Each picture gets a name of its own in this box, so that it cannot take
    // the place of a picture the box already holds under the same name.
    const QHash<QString, formats::rtf::RtfPicture> pictures =
        formats::rtf::picturesByImageName(*parsed);
    const QString prefix = QStringLiteral("rtfinsert%1/").arg(++m_insertions);
    QList<std::pair<int, QTextImageFormat>> images;
    for (QTextBlock block = part.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                images.append({fragment.position(), fragment.charFormat().toImageFormat()});
        }
    }
    for (auto& [position, format] : images) {
        const QString name = format.name();
        const QString renamed = prefix + name;
        document()->addResource(QTextDocument::ImageResource, QUrl(renamed),
                                part.resource(QTextDocument::ImageResource, QUrl(name)));
        if (const auto original = pictures.constFind(name); original != pictures.cend())
            m_originalPictures.insert(renamed, *original);
        format.setName(renamed);
        QTextCursor image(&part);
        image.setPosition(position);
        image.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        image.setCharFormat(format);
    }

    cursor.beginEditBlock();
    // An empty document replaces the selection with nothing, which inserting
    // an empty fragment alone would not do.
    cursor.removeSelectedText();
    cursor.insertFragment(QTextDocumentFragment(&part));
    cursor.endEditBlock();
    setTextCursor(cursor);
}

// ---- Character format of the selection ----

namespace {

// Runs `read` over the character format of every stretch of text in the
// selection; with nothing selected, over the format typed text takes.
template <typename Value, typename Read>
SelectionValue<Value> selectionValue(const QTextCursor& cursor, const QTextCharFormat& typing,
                                     Read read) {
    SelectionValue<Value> result;
    if (!cursor.hasSelection()) {
        result.first = read(typing);
        return result;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    bool seen = false;
    const QTextDocument* document = cursor.document();
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.position() + fragment.length() <= start ||
                fragment.position() >= end || fragment.charFormat().isImageFormat())
                continue;
            const Value value = read(fragment.charFormat());
            if (!seen) {
                result.first = value;
                seen = true;
            } else if (!(value == result.first)) {
                result.mixed = true;
                return result;
            }
        }
    }
    if (!seen)
        result.first = read(typing);
    return result;
}

}  // namespace

QFont RichTextBox::effectiveFont(const QTextCharFormat& format) const {
    return format.font().resolve(document()->defaultFont());
}

QString RichTextBox::SelFontName() const {
    const auto value = selectionValue<QString>(
        textCursor(), currentCharFormat(), [this](const QTextCharFormat& format) {
            const QFont font = effectiveFont(format);
            return font.families().isEmpty() ? font.family() : font.families().first();
        });
    return value.mixed ? QString() : value.first;
}

float RichTextBox::SelFontSize() const {
    const auto value = selectionValue<float>(
        textCursor(), currentCharFormat(), [this](const QTextCharFormat& format) {
            return static_cast<float>(effectiveFont(format).pointSizeF());
        });
    return value.mixed ? 0.0f : value.first;
}

bool RichTextBox::SelBold() const {
    const auto value = selectionValue<bool>(
        textCursor(), currentCharFormat(), [this](const QTextCharFormat& format) {
            return effectiveFont(format).weight() >= QFont::DemiBold;
        });
    return !value.mixed && value.first;
}

bool RichTextBox::SelItalic() const {
    const auto value = selectionValue<bool>(
        textCursor(), currentCharFormat(),
        [this](const QTextCharFormat& format) { return effectiveFont(format).italic(); });
    return !value.mixed && value.first;
}

bool RichTextBox::SelUnderline() const {
    const auto value = selectionValue<bool>(
        textCursor(), currentCharFormat(),
        [this](const QTextCharFormat& format) { return effectiveFont(format).underline(); });
    return !value.mixed && value.first;
}

bool RichTextBox::SelStrikeThru() const {
    const auto value = selectionValue<bool>(
        textCursor(), currentCharFormat(),
        [this](const QTextCharFormat& format) { return effectiveFont(format).strikeOut(); });
    return !value.mixed && value.first;
}

OleColour RichTextBox::SelColor() const {
    const auto value = selectionValue<OleColour>(
        textCursor(), currentCharFormat(), [this](const QTextCharFormat& format) {
            const QBrush brush = format.foreground();
            return fromQColor(brush.style() != Qt::NoBrush ? brush.color()
                                                           : palette().color(QPalette::Text));
        });
    return value.first;
}

void RichTextBox::applyToSelection(const QTextCharFormat& format) {
    mergeCurrentCharFormat(format);
    // An empty paragraph keeps the format in its mark too, so that it is
    // saved with the paragraph and typed text takes it after a reload.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && cursor.block().length() == 1)
        cursor.mergeBlockCharFormat(format);
}

void RichTextBox::setSelFontName(const QString& name) {
    if (name.trimmed().isEmpty())
        throw Failure(FailureKind::Refused, "An empty font name");
    QTextCharFormat format;
    format.setFontFamilies(QStringList{name});
    applyToSelection(format);
}

void RichTextBox::setSelFontSize(float points) {
    if (!(points > 0.0f && points <= kMaxFontPoints))
        throw Failure(FailureKind::Refused, "Font size out of range: " + std::to_string(points));
    QTextCharFormat format;
    format.setFontPointSize(points);
    applyToSelection(format);
}

void RichTextBox::setSelBold(bool bold) {
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    applyToSelection(format);
}

void RichTextBox::setSelItalic(bool italic) {
    QTextCharFormat format;
    format.setFontItalic(italic);
    applyToSelection(format);
}

void RichTextBox::setSelUnderline(bool underline) {
    QTextCharFormat format;
    format.setFontUnderline(underline);
    applyToSelection(format);
}

void RichTextBox::setSelStrikeThru(bool strikeThrough) {
    QTextCharFormat format;
    format.setFontStrikeOut(strikeThrough);
    applyToSelection(format);
}

void RichTextBox::setSelColor(OleColour colour) {
    if (!isKnownColour(colour))
        throw Failure(FailureKind::Refused, "Not a colour: " + std::to_string(colour));
    QTextCharFormat format;
    format.setForeground(toQColor(colour, palette()));
    applyToSelection(format);
}

// ---- Whole content ----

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
    QString text = toPlainText();
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

void RichTextBox::setText(const QString& text) {
    QTextCursor first(document());
    first.movePosition(QTextCursor::NextCharacter);
    QTextCharFormat format = first.charFormat();
    if (format.isImageFormat())
        format = QTextCharFormat();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockCharFormat(format);
    cursor.insertText(text, format);
    cursor.endEditBlock();
    m_originalPictures.clear();
    setTextCursor(cursor);
}

}  // namespace platform
