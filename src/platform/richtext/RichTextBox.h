#pragma once

#include "formats/rtf/RtfDocument.h"
#include "platform/Colour.h"
#include "platform/disk/RegularFile.h"

#include <QHash>
#include <QString>
#include <QTextEdit>
#include <optional>

class QTextCharFormat;

namespace platform {

// The rich-text box: shows and edits an RTF document. Loads and saves whole
// files, hands the selection on as RTF, and formats the selection.
//
// File types: 0 is RTF, 1 is plain text. A relative file name is found in the
// current folder of the current drive.
//
// The box is locked (read-only for the user) until setLocked(false); code
// changes it either way.
class RichTextBox : public QTextEdit {
    Q_OBJECT

public:
    // Files larger than this are refused: far more than a text box can
    // sensibly show, and small enough that a load never stalls the screen.
    static constexpr qint64 kMaxFileBytes = qint64{8} * 1024 * 1024;

    explicit RichTextBox(QWidget* parent = nullptr);

    // Replaces the whole content with the file. Only regular files are read,
    // opened without blocking. Plain text (type 1) is accepted when the bytes
    // are text: UTF-8, or Windows-1252 (Latin-1 and its printable additions),
    // with no control bytes but tab, CR, LF and FF. Loading the file this box
    // last loaded, unchanged on disk (same device, inode, size and
    // modification time) and with the box unchanged since, reads nothing
    // more. Throws Failure: NotFound (no such file), Unreadable (not a
    // regular file, cannot be read), BadData (not RTF, not text), Refused
    // (an unknown type, larger than kMaxFileBytes). On any failure the box
    // keeps what it had.
    void LoadFile(const QString& fileName, int fileType = 0);

    // Writes the whole content to the file (type 0: RTF, with the pictures in
    // the form they were read in; type 1: the text as UTF-8), replacing it
    // atomically: a failed save leaves the old file whole. Throws Failure with
    // a reason naming the file and the cause: NotFound (no folder of that
    // name), Unreadable (cannot write there, disk full), Refused (unknown
    // type).
    void SaveFile(const QString& fileName, int fileType = 0);

    // The selection as an RTF document; the empty document's RTF when nothing
    // is selected.
    QString SelRTF() const;
    // Replaces the selection, or inserts at the caret when nothing is
    // selected, with the RTF document's content and formatting; the caret
    // ends after it. A string that is not RTF (does not start with "{\rtf")
    // goes in as plain text, as the classic box does.
    void setSelRTF(const QString& rtf);

    // The selection's character format. Where the selection mixes values, the
    // getters give an empty name, a size of 0, false, and the colour of its
    // first character. With nothing selected they give the format that typed
    // text takes.
    //
    // The setters format the selection, or what is typed next at the caret
    // when nothing is selected. A value the box refuses (an empty font name, a
    // size of 0 or less or above 1638 points, a colour that is neither RGB nor
    // a known system colour) throws Failure Refused and changes nothing.
    QString SelFontName() const;
    void setSelFontName(const QString& name);
    bool SelBold() const;
    void setSelBold(bool bold);
    float SelFontSize() const;
    void setSelFontSize(float points);
    bool SelItalic() const;
    void setSelItalic(bool italic);
    bool SelUnderline() const;
    void setSelUnderline(bool underline);
    bool SelStrikeThru() const;
    void setSelStrikeThru(bool strikeThrough);
    OleColour SelColor() const;
    void setSelColor(OleColour colour);

    void setBackColor(OleColour colour);
    OleColour backColor() const { return m_backColor; }

    // The document's plain text, as the box shows it (paragraphs end in '\n';
    // pictures count as nothing).
    QString Text() const;
    // Replaces the whole content with plain text in the format of the box's
    // first character; setText("") empties the box.
    void setText(const QString& text);

    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }

    // The design-time file name property; it does nothing by itself.
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

private:
    // What was loaded last, to know when a load would read the same thing
    // again.
    struct LoadedFile {
        disk::FileIdentity identity;
        int fileType = 0;
        bool operator==(const LoadedFile&) const = default;
    };

    void replaceDocument(QTextDocument* replacement);
    void applyToSelection(const QTextCharFormat& format);
    // A character format's font with what it leaves open taken from the box's.
    QFont effectiveFont(const QTextCharFormat& format) const;
    const formats::rtf::RtfPicture* originalPicture(const QString& imageName) const;

    OleColour m_backColor = systemColour(SystemColour::Window);
    QString m_fileName;
    // Pictures as the RTF they came from held them, by image name, so that a
    // save writes them back in their own form.
    QHash<QString, formats::rtf::RtfPicture> m_originalPictures;
    // Cleared by any change to the content.
    std::optional<LoadedFile> m_loaded;
    int m_insertions = 0;
};

}  // namespace platform
