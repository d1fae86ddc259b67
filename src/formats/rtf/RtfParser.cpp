#include "formats/rtf/RtfParser.h"

#include "formats/Result.h"
#include "formats/rtf/ByteCursor.h"
#include "formats/rtf/CodePages.h"
#include "formats/rtf/ColourTableReader.h"
#include "formats/rtf/ControlWords.h"
#include "formats/rtf/FontTableReader.h"
#include "formats/rtf/PictureReader.h"
#include "formats/rtf/RtfLimits.h"
#include "formats/rtf/TableReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formats::rtf {

namespace {

// What the bytes of a group mean.
enum class Destination : std::uint8_t {
    Text,
    FontTable,
    ColourTable,
    Picture,
    Upr,  // The 8-bit half of an \upr pair: dropped in favour of its \ud half.
};

// The state a group saves and its closing brace restores.
struct GroupState {
    RtfCharFormat character;
    RtfParagraphFormat paragraph;
    Destination destination = Destination::Text;
    Destination uprOuter = Destination::Text;  // Where an \ud inside \upr sends its text.
    int unicodeSkip = 1;
    int codePage = 1252;  // Of the current font; cached because text needs it per run.
    int tableDepth = 0;   // Of the paragraph: 0 in the body, 1 in a table, 2 nested in one...
    bool hidden = false;
};

constexpr int kMaxTabStops = 64;
constexpr int kMaxControlWordLength = 32;

bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

int clampLength(int twips) {
    return std::clamp(twips, -kMaxTwips, kMaxTwips);
}

// A control word as written: its name and its optional signed number.
struct Token {
    std::string_view name;
    bool hasParameter = false;
    int parameter = 0;
};

class Parser {
public:
    Parser(QByteArrayView bytes, CodePageDecoder& decoder)
        : m_cursor(bytes),
          m_decoder(decoder),
          m_fonts(m_document, decoder),
          m_colours(m_document),
          m_tables(m_document) {}

    RtfDocument run() {
        m_document.paragraphs.append(RtfParagraph{});
        m_stack.reserve(64);
        m_stack.push_back(GroupState{});
        while (!m_done && !m_cursor.atEnd())
            step();
        // The end of the input closes whatever groups are still open.
        while (!m_done && m_stack.size() > 1)
            closeGroup();
        if (!m_done)
            finishDocument(state());
        return std::move(m_document);
    }

private:
    GroupState& state() { return m_stack.back(); }
    int depth() const { return static_cast<int>(m_stack.size()) - 1; }

    void step() {
        const int c = m_cursor.peek();
        switch (c) {
            case '{':
                m_cursor.next();
                m_fallbackToSkip = 0;
                openGroup();
                return;
            case '}':
                m_cursor.next();
                m_fallbackToSkip = 0;
                closeGroup();
                return;
            case '\\':
                m_cursor.next();
                readControl();
                return;
            case '\r':
            case '\n':
                m_cursor.next();
                return;
            default:
                break;
        }
        m_starred = false;
        if (m_fallbackToSkip > 0) {
            m_cursor.next();
            --m_fallbackToSkip;
            return;
        }
        textBytes(m_cursor.takeWhile(
            [](int b) { return b != '{' && b != '}' && b != '\\' && b != '\r' && b != '\n'; }));
    }

    // ---- Groups ----

    void openGroup() {
        if (depth() >= kMaxGroupDepth) {
            // Too deep to be a real document: drop the group unread.
            m_document.truncated = true;
            skipRestOfGroup();
            return;
        }
        m_stack.push_back(m_stack.back());
        m_formatDirty = true;
    }

    void closeGroup() {
        if (m_stack.size() <= 1)
            return;
        const GroupState& closing = m_stack.back();
        if (closing.destination == Destination::Picture && m_pictures.isOpenAt(depth()))
            finishPicture();
        if (closing.destination == Destination::FontTable)
            m_fonts.groupClosing(depth());
        const bool leavingFontTable =
            closing.destination == Destination::FontTable &&
            m_stack[m_stack.size() - 2].destination != Destination::FontTable;
        if (m_stack.size() == 2) {
            // The root group: anything after its closing brace is not part of
            // the document.
            finishDocument(closing);
            m_done = true;
        }
        m_stack.pop_back();
        m_formatDirty = true;
        if (leavingFontTable) {
            // Text before the table was decoded already; what follows uses the
            // fonts' code pages.
            for (GroupState& s : m_stack)
                s.codePage = codePageOf(s.character.font);
        }
    }

    // Consumes the rest of the current group through its closing brace
    // without interpreting it, and pops the group if it was pushed.
    void skipGroup() {
        // At the end of input the group stays open; the end closes it.
        if (skipRestOfGroup())
            closeGroup();
    }

    // Returns whether the closing brace was found before the end of input.
    bool skipRestOfGroup() {
        qsizetype level = 1;
        while (!m_cursor.atEnd()) {
            m_cursor.skipUntil([](int b) { return b == '{' || b == '}' || b == '\\'; });
            const int c = m_cursor.next();
            if (c == '{') {
                ++level;
            } else if (c == '}') {
                if (--level == 0)
                    return true;
            } else if (c == '\\') {
                if (!isLetter(m_cursor.peek())) {
                    m_cursor.next();
                    continue;
                }
                const Token token = readControlWordToken();
                // Binary data may hold braces; step over it as a whole.
                if (token.name == "bin" && token.hasParameter)
                    skipBinary(token.parameter);
            }
        }
        return false;
    }

    // ---- Control words and symbols ----

    // \binN: the next N bytes are data, whatever they hold. An error when the
    // input ends first; the cursor is then at the end.
    Result<QByteArrayView> takeBinary(int count) {
        if (count > m_cursor.remaining()) {
            const qsizetype remaining = m_cursor.remaining();
            m_cursor.skipToEnd();
            return badData(QStringLiteral("\\bin%1 with only %2 bytes left in the document")
                               .arg(count)
                               .arg(remaining));
        }
        return m_cursor.take(count);
    }

    // Steps over binary data that nobody reads. Data cut short by the end of
    // the input leaves nothing after it to read, so its error needs no handling.
    void skipBinary(int count) { static_cast<void>(takeBinary(count)); }

    // Reads a control word after its backslash: letters, an optional signed
    // number, and the one space that may end it. Names longer than any real
    // word are cut (and so match nothing); numbers saturate.
    Token readControlWordToken() {
        Token token;
        const QByteArrayView letters = m_cursor.takeWhile(isLetter);
        const qsizetype kept = std::min<qsizetype>(letters.size(), kMaxControlWordLength);
        std::copy_n(letters.data(), kept, m_name.data());
        token.name = std::string_view(m_name.data(), letters.size() > kMaxControlWordLength
                                                         ? kMaxControlWordLength + 1
                                                         : kept);
        bool negative = false;
        if (m_cursor.peek() == '-') {
            m_cursor.next();
            negative = true;
        }
        const QByteArrayView digits = m_cursor.takeWhile(isDigit);
        if (!digits.isEmpty()) {
            std::int64_t value = 0;
            for (char d : digits)
                value = std::min<std::int64_t>(value * 10 + (d - '0'), 0x80000000LL);
            if (negative)
                value = -value;
            token.parameter =
                static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
            token.hasParameter = true;
        }
        if (m_cursor.peek() == ' ')
            m_cursor.next();
        return token;
    }

    void readControl() {
        const int c = m_cursor.peek();
        if (c < 0)
            return;
        if (isLetter(c)) {
            const Token token = readControlWordToken();
            controlWord(token);
            return;
        }
        m_cursor.next();
        if (c == '\'') {
            // Two hex digits; a cut-off or bad escape yields nothing.
            const int high = hexDigit(m_cursor.peek());
            if (high < 0)
                return;
            m_cursor.next();
            const int low = hexDigit(m_cursor.peek());
            if (low < 0)
                return;
            m_cursor.next();
            m_starred = false;
            if (m_fallbackToSkip > 0) {
                --m_fallbackToSkip;
                return;
            }
            const char byte = static_cast<char>(high * 16 + low);
            // In a font name, an escaped ';' is a character, not the end.
            if (state().destination == Destination::FontTable)
                m_fonts.escapedByte(byte);
            else
                textBytes(QByteArrayView(&byte, 1));
            return;
        }
        if (c == '*') {
            m_starred = true;
            return;
        }
        m_starred = false;
        if (m_fallbackToSkip > 0) {
            --m_fallbackToSkip;
            return;
        }
        switch (c) {
            case '\\':
            case '{':
            case '}': {
                const char byte = static_cast<char>(c);
                textBytes(QByteArrayView(&byte, 1));
                return;
            }
            case '~':
                appendUnicode(0x00A0);
                return;
            case '-':
                appendUnicode(0x00AD);
                return;
            case '_':
                appendUnicode(0x2011);
                return;
            case '\r':
            case '\n':
                endParagraph();
                return;
            case '\t':
                appendUnicode(u'\t');
                return;
            default:
                return;  // \| and \: belong to index entries; others mean nothing.
        }
    }

    void controlWord(const Token& token) {
        const WordInfo* found = findControlWord(token.name);
        const bool starred = std::exchange(m_starred, false);
        if (m_fallbackToSkip > 0) {
            // A control word stands for one fallback character.
            --m_fallbackToSkip;
            if (found != nullptr && found->word == Word::Binary)
                skipBinary(token.parameter);
            return;
        }
        if (found == nullptr) {
            // An unknown word after \* names a destination we may ignore.
            if (starred)
                skipGroup();
            return;
        }
        const WordInfo info = *found;
        if (starred && info.word != Word::KeepDestination && info.word != Word::Ud &&
            info.word != Word::Picture && info.word != Word::FontTable &&
            info.word != Word::ColourTable) {
            skipGroup();
            return;
        }
        const int p = token.parameter;
        GroupState& s = state();
        // Words that mean the same in every destination.
        switch (info.word) {
            case Word::UnicodeSkip:
                s.unicodeSkip = std::clamp(p, 0, 255);
                return;
            case Word::Unicode:
                unicodeWord(token);
                return;
            case Word::SkipDestination:
                skipGroup();
                return;
            case Word::Binary:
                binary(p);
                return;
            default:
                break;
        }
        switch (s.destination) {
            case Destination::FontTable:
                if (info.word == Word::Picture)
                    skipGroup();
                else
                    m_fonts.word(info.word, p, depth());
                return;
            case Destination::ColourTable:
                m_colours.word(info.word, p);
                return;
            case Destination::Picture:
                m_pictures.word(info, p);
                return;
            case Destination::Text:
            case Destination::Upr:
                break;
        }
        textWord(info, token);
    }

    void binary(int count) {
        Result<QByteArrayView> bytes = takeBinary(count);
        if (state().destination != Destination::Picture)
            return;
        if (bytes)
            m_pictures.binary(*bytes);
        else
            m_pictures.fail(bytes.error());
    }

    // A control word in the document's text (or in the 8-bit half of \upr).
    void textWord(const WordInfo& info, const Token& token) {
        const int p = token.parameter;
        const bool on = !token.hasParameter || p != 0;
        GroupState& s = state();
        switch (info.word) {
            case Word::Ansi:
                setDocumentCodePage(1252);
                return;
            case Word::Mac:
                setDocumentCodePage(10000);
                return;
            case Word::Pc:
                setDocumentCodePage(437);
                return;
            case Word::Pca:
                setDocumentCodePage(850);
                return;
            case Word::AnsiCodePage:
                if (p > 0 && p < 65536)
                    setDocumentCodePage(p);
                return;
            case Word::DefaultFont:
                m_document.defaultFont = p;
                s.codePage = codePageOf(s.character.font);
                return;
            case Word::FontTable:
                s.destination = Destination::FontTable;
                m_fonts.start();
                return;
            case Word::ColourTable:
                s.destination = Destination::ColourTable;
                m_colours.start();
                return;
            case Word::Font:
                s.character.font = p;
                s.codePage = codePageOf(p);
                break;
            case Word::Plain:
                s.character = RtfCharFormat{};
                s.hidden = false;
                s.codePage = codePageOf(s.character.font);
                break;
            case Word::Bold:
                s.character.bold = on;
                break;
            case Word::Italic:
                s.character.italic = on;
                break;
            case Word::Underline:
                s.character.underline = on;
                break;
            case Word::UnderlineNone:
                s.character.underline = false;
                break;
            case Word::Strike:
                s.character.strike = on;
                break;
            case Word::FontSize:
                s.character.halfPoints = p > 0 ? std::min(p, 3276) : 24;
                break;
            case Word::Colour:
                s.character.colour = std::max(p, 0);
                break;
            case Word::Superscript:
                s.character.position = VerticalPosition::Superscript;
                break;
            case Word::Subscript:
                s.character.position = VerticalPosition::Subscript;
                break;
            case Word::NoSuperSub:
                s.character.position = VerticalPosition::Normal;
                break;
            case Word::Hidden:
                s.hidden = on;
                return;
            case Word::ParagraphDefault:
                s.paragraph = RtfParagraphFormat{};
                s.tableDepth = 0;
                return;
            case Word::Align:
                s.paragraph.alignment = static_cast<RtfAlignment>(info.value);
                return;
            case Word::LeftIndent:
                s.paragraph.leftIndent = clampLength(p);
                return;
            case Word::RightIndent:
                s.paragraph.rightIndent = clampLength(p);
                return;
            case Word::FirstIndent:
                s.paragraph.firstLineIndent = clampLength(p);
                return;
            case Word::SpaceBefore:
                s.paragraph.spaceBefore = clampLength(p);
                return;
            case Word::SpaceAfter:
                s.paragraph.spaceAfter = clampLength(p);
                return;
            case Word::TabStop:
                if (s.paragraph.tabStops.size() < kMaxTabStops)
                    s.paragraph.tabStops.append(clampLength(p));
                return;
            case Word::Paragraph:
                endParagraph();
                return;
            case Word::Line:
                appendUnicode(QChar::LineSeparator);
                return;
            case Word::Tab:
                appendUnicode(u'\t');
                return;
            case Word::InTable:
                s.tableDepth = std::max(s.tableDepth, 1);
                return;
            case Word::TableDepth:
                setTableDepth(p);
                return;
            case Word::Cell:
                endCell();
                return;
            case Word::Row:
                endRow();
                return;
            case Word::RowDefaults:
            case Word::RowGap:
            case Word::RowLeft:
            case Word::RowAlign:
            case Word::RowBorder:
            case Word::CellBorder:
            case Word::ParagraphBorder:
            case Word::BorderStyle:
            case Word::BorderThick:
            case Word::BorderWidth:
            case Word::BorderColour:
            case Word::CellBackground:
            case Word::CellPattern:
            case Word::CellShading:
            case Word::CellMerge:
            case Word::CellVerticalMerge:
            case Word::CellVerticalAlign:
            case Word::RowPadding:
            case Word::CellPadding:
            case Word::CellEdge:
                m_tables.word(info, p, std::max(s.tableDepth, 1));
                return;
            case Word::Symbol:
                appendUnicode(static_cast<char16_t>(info.value));
                return;
            case Word::Picture:
                if (s.destination != Destination::Text) {
                    skipGroup();
                    return;
                }
                s.destination = Destination::Picture;
                m_pictures.start(depth());
                return;
            case Word::Upr:
                s.uprOuter = s.destination;
                s.destination = Destination::Upr;
                return;
            case Word::Ud:
                if (s.destination == Destination::Upr)
                    s.destination = s.uprOuter;
                return;
            default:
                return;
        }
        m_formatDirty = true;
    }

    void setDocumentCodePage(int codePage) {
        m_document.codePage = codePage;
        for (GroupState& s : m_stack)
            s.codePage = codePageOf(s.character.font);
    }

    int codePageOf(int font) const {
        const auto found = m_document.fonts.constFind(font < 0 ? m_document.defaultFont : font);
        if (found != m_document.fonts.cend() && found->codePage != 0)
            return found->codePage;
        return m_document.codePage;
    }

    void unicodeWord(const Token& token) {
        const int p = token.parameter;
        char16_t unit = 0xFFFD;
        if (p >= 0 && p <= 0xFFFF)
            unit = static_cast<char16_t>(p);
        else if (p < 0 && p >= -32768)
            unit = static_cast<char16_t>(p + 65536);
        if (state().destination == Destination::FontTable)
            m_fonts.unicode(unit);
        else
            appendUnicode(unit);
        m_fallbackToSkip = state().unicodeSkip;
    }

    // ---- Text ----

    bool acceptsText() const {
        const GroupState& s = m_stack.back();
        return s.destination == Destination::Text && !s.hidden;
    }

    // Reserves room for up to `count` more characters and returns how many
    // fit under the cap; the document is marked truncated when not all do.
    qsizetype reserveText(qsizetype count) {
        const qsizetype allowed = std::min(count, kMaxTextLength - m_textLength);
        if (allowed < count)
            m_document.truncated = true;
        m_textLength += allowed;
        return allowed;
    }

    // Charges one paragraph or run against kMaxElements. Once the document
    // is full, it takes no more text either.
    bool reserveElement() {
        if (m_elements < kMaxElements) {
            ++m_elements;
            return true;
        }
        m_document.truncated = true;
        m_textLength = kMaxTextLength;
        return false;
    }

    // The run new text goes to, started anew when the format has changed;
    // null when the document is full.
    RtfRun* currentRun() {
        RtfParagraph& paragraph = m_document.paragraphs.last();
        const RtfCharFormat& format = state().character;
        if (!m_runOpen || (m_formatDirty && format != m_runFormat)) {
            flushBytes();
            if (!reserveElement())
                return nullptr;
            paragraph.runs.append(RtfRun{format, QString(), -1});
            m_runFormat = format;
            m_runOpen = true;
        }
        m_formatDirty = false;
        return &paragraph.runs.last();
    }

    void flushBytes() {
        if (m_pendingBytes.empty())
            return;
        QList<RtfRun>& runs = m_document.paragraphs.last().runs;
        if (runs.isEmpty()) {
            m_pendingBytes.clear();
            return;
        }
        RtfRun& run = runs.last();
        m_decoder.decode(m_pendingCodePage, QByteArrayView(m_pendingBytes), run.text);
        m_pendingBytes.clear();
    }

    void textBytes(QByteArrayView bytes) {
        switch (state().destination) {
            case Destination::Text:
                break;
            case Destination::FontTable:
                m_fonts.text(bytes);
                return;
            case Destination::ColourTable:
                m_colours.text(bytes);
                return;
            case Destination::Picture:
                m_pictures.hex(bytes);
                return;
            case Destination::Upr:
                return;
        }
        if (state().hidden)
            return;
        bytes = bytes.first(reserveText(bytes.size()));
        if (bytes.isEmpty())
            return;
        // The open run takes the text unless the format may have changed.
        if ((!m_runOpen || m_formatDirty) && currentRun() == nullptr)
            return;
        const int codePage = state().codePage;
        if (!m_pendingBytes.empty() && codePage != m_pendingCodePage)
            flushBytes();
        m_pendingCodePage = codePage;
        // Control characters other than tab carry no text.
        for (char b : bytes) {
            if (static_cast<unsigned char>(b) >= 0x20 || b == '\t')
                m_pendingBytes.push_back(b);
        }
    }

    void appendUnicode(char16_t unit) {
        if (!acceptsText() || reserveText(1) == 0)
            return;
        RtfRun* run = currentRun();
        if (run == nullptr)
            return;
        flushBytes();
        run->text.append(QChar(unit));
    }

    // Ends the paragraph being written and starts the next one. Gives the
    // index of the paragraph it ended, or -1 when it could not end one (not
    // in the document's text, or the document is full).
    qsizetype closeParagraph() {
        if (state().destination != Destination::Text || reserveText(1) == 0 || !reserveElement())
            return -1;
        flushBytes();
        RtfParagraph& ended = m_document.paragraphs.last();
        ended.format = state().paragraph;
        ended.mark = state().character;
        m_document.paragraphs.append(RtfParagraph{});
        m_runOpen = false;
        return m_document.paragraphs.size() - 2;
    }

    void endParagraph() {
        const qsizetype index = closeParagraph();
        // Most paragraphs are in the body with no table open: nothing to tell.
        if (index >= 0 && (state().tableDepth > 0 || m_tables.isOpen(1)))
            m_tables.paragraphEnded(index, state().tableDepth);
    }

    // \cell: ends the paragraph and the table cell it is in.
    void endCell() {
        const qsizetype index = closeParagraph();
        if (index >= 0)
            m_tables.cellEnded(index, std::max(state().tableDepth, 1));
    }

    // \row: ends the row of the table the paragraph is in. Text after the
    // row's last \cell is one more cell; without any table, \row ends a
    // paragraph, as it does for readers that know no tables.
    void endRow() {
        if (state().destination != Destination::Text)
            return;
        const int depth = std::max(state().tableDepth, 1);
        if (!m_tables.isOpen(depth)) {
            endParagraph();
            return;
        }
        if (!m_document.paragraphs.last().runs.isEmpty())
            endCell();
        m_tables.rowEnded(depth, m_document.paragraphs.size() - 1);
    }

    void setTableDepth(int depth) {
        if (depth > kMaxTableDepth)
            m_document.truncated = true;
        state().tableDepth = std::clamp(depth, 0, kMaxTableDepth);
    }

    // Keeps the last paragraph when it has content (the final \par may be
    // missing) and drops the empty one a final \par leaves behind; then ends
    // every table still open.
    void finishDocument(const GroupState& last) {
        if (m_runOpen)
            flushBytes();
        RtfParagraph& paragraph = m_document.paragraphs.last();
        if (paragraph.runs.isEmpty()) {
            m_document.paragraphs.removeLast();
        } else {
            paragraph.format = last.paragraph;
            paragraph.mark = last.character;
            m_tables.paragraphEnded(m_document.paragraphs.size() - 1, last.tableDepth);
        }
        m_tables.finish(m_document.paragraphs.size());
    }

    // ---- Pictures ----

    // The picture group closes: the picture stands in the text of the group
    // around it, when that text is shown.
    void finishPicture() {
        Result<RtfPicture> picture = m_pictures.finish();
        if (!picture) {
            if (picture.error().kind == FailureKind::Refused)
                m_document.truncated = true;
            return;
        }
        if (m_document.pictures.size() >= kMaxPictures) {
            m_document.truncated = true;
            return;
        }
        const GroupState& outer = m_stack[m_stack.size() - 2];
        if (outer.destination != Destination::Text || outer.hidden || reserveText(1) == 0 ||
            !reserveElement())
            return;
        flushBytes();
        m_document.pictures.append(std::move(*picture));
        m_document.paragraphs.last().runs.append(
            RtfRun{outer.character, QString(), static_cast<int>(m_document.pictures.size() - 1)});
        m_runOpen = false;
    }

    ByteCursor m_cursor;
    RtfDocument m_document;
    std::vector<GroupState> m_stack;
    CodePageDecoder& m_decoder;
    FontTableReader m_fonts;
    ColourTableReader m_colours;
    PictureReader m_pictures;
    TableReader m_tables;
    std::array<char, kMaxControlWordLength + 1> m_name{};
    bool m_done = false;
    bool m_starred = false;
    int m_fallbackToSkip = 0;

    // The run being written and the bytes not yet decoded into it.
    bool m_runOpen = false;
    bool m_formatDirty = true;
    RtfCharFormat m_runFormat;
    std::string m_pendingBytes;
    int m_pendingCodePage = 1252;
    qsizetype m_textLength = 0;
    qsizetype m_elements = 0;
};

}  // namespace

RtfDocument parseRtf(QByteArrayView rtf, CodePageDecoder& decoder) {
    return Parser(rtf, decoder).run();
}

}  // namespace formats::rtf
