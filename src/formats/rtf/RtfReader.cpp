#include "formats/rtf/RtfReader.h"

#include <iconv.h>
#include <QSysInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace formats::rtf {

QString RtfDocument::plainText() const {
    QString text;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (p > 0)
            text += QLatin1Char('\n');
        for (const RtfRun& run : paragraphs[p].runs)
            text += run.text;
    }
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

namespace {

// A cursor over the input that never reads past its end: every read checks
// the remaining length first.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    // The next byte, or -1 at the end.
    int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(m_bytes[m_pos]); }
    int next() { return atEnd() ? -1 : static_cast<unsigned char>(m_bytes[m_pos++]); }

    // Up to `count` bytes; fewer when the input ends first.
    QByteArrayView take(qsizetype count) {
        const qsizetype n = std::clamp<qsizetype>(count, 0, remaining());
        const QByteArrayView taken = m_bytes.sliced(m_pos, n);
        m_pos += n;
        return taken;
    }

    // The longest run of bytes, from here, for which `accept` holds.
    template <typename Predicate>
    QByteArrayView takeWhile(Predicate accept) {
        qsizetype end = m_pos;
        while (end < m_bytes.size() && accept(static_cast<unsigned char>(m_bytes[end])))
            ++end;
        const QByteArrayView taken = m_bytes.sliced(m_pos, end - m_pos);
        m_pos = end;
        return taken;
    }

    // Skips to the first byte for which `stop` holds (or the end).
    template <typename Predicate>
    void skipUntil(Predicate stop) {
        while (m_pos < m_bytes.size() && !stop(static_cast<unsigned char>(m_bytes[m_pos])))
            ++m_pos;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

bool isLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

int hexValue(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The Windows code page that a font's \fcharset stands for; 0 when the
// charset says "the document's code page".
int codePageOfCharset(int charset) {
    switch (charset) {
        case 0:
            return 1252;
        case 2:
            return 1252;  // Symbol fonts: the low half is ASCII, the rest is approximate.
        case 77:
            return 10000;
        case 78:
            return 10001;
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return 0;
    }
}

// Code pages where one character may take more than one byte.
bool isMultiByte(int codePage) {
    switch (codePage) {
        case 932:
        case 936:
        case 949:
        case 950:
        case 1361:
        case 10001:
        case 54936:
        case 65001:
            return true;
        default:
            return false;
    }
}

QByteArray iconvName(int codePage) {
    switch (codePage) {
        case 10000:
            return "MACINTOSH";
        case 10001:
            return "SHIFT_JIS";
        case 10007:
            return "MAC-CYRILLIC";
        case 20127:
            return "ASCII";
        case 54936:
            return "GB18030";
        case 65001:
            return "UTF-8";
        default:
            break;
    }
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    return "CP" + QByteArray::number(codePage);
}

const char* utf16Name() {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

// Decodes text bytes of Windows code pages. Single-byte code pages go through
// a 256-entry table built once from iconv, which is much faster than calling
// iconv per run; multi-byte ones go through iconv each time.
class TextDecoder {
public:
    void decode(int codePage, QByteArrayView bytes, QString& out) {
        Converter& converter = converterFor(codePage);
        if (converter.handle == nullptr) {
            const qsizetype start = out.size();
            out.resize(start + bytes.size());
            QChar* target = out.data() + start;
            for (qsizetype i = 0; i < bytes.size(); ++i)
                target[i] = QChar(converter.table[static_cast<unsigned char>(bytes[i])]);
            return;
        }
        decodeMultiByte(converter.handle, bytes, out);
    }

private:
    struct Converter {
        std::array<char16_t, 256> table{};
        iconv_t handle = nullptr;  // Set only for multi-byte code pages.

        Converter() = default;
        Converter(const Converter&) = delete;
        Converter& operator=(const Converter&) = delete;
        ~Converter() {
            if (handle != nullptr)
                iconv_close(handle);
        }
    };

    static iconv_t open(int codePage) {
        iconv_t handle = iconv_open(utf16Name(), iconvName(codePage).constData());
        return handle == reinterpret_cast<iconv_t>(-1) ? nullptr : handle;
    }

    Converter& converterFor(int codePage) {
        auto found = m_converters.find(codePage);
        if (found != m_converters.end())
            return *found->second;
        // Hostile input can name any number of code pages; keep a few.
        if (m_converters.size() >= kMaxConverters)
            m_converters.clear();
        auto converter = std::make_unique<Converter>();
        iconv_t handle = open(codePage);
        if (handle != nullptr && isMultiByte(codePage)) {
            converter->handle = handle;
        } else {
            // Unknown code pages fall back to Latin-1, which keeps ASCII right.
            for (int b = 0; b < 256; ++b)
                converter->table[b] = static_cast<char16_t>(b);
            if (handle != nullptr) {
                for (int b = 0x80; b < 256; ++b)
                    converter->table[b] = convertOne(handle, static_cast<char>(b));
                iconv_close(handle);
            }
        }
        return *m_converters.emplace(codePage, std::move(converter)).first->second;
    }

    static char16_t convertOne(iconv_t handle, char byte) {
        char16_t result = 0;
        char* in = &byte;
        size_t inLeft = 1;
        char* out = reinterpret_cast<char*>(&result);
        size_t outLeft = sizeof result;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        if (iconv(handle, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || outLeft != 0)
            return 0xFFFD;
        return result;
    }

    // No supported code page turns one byte into more than one UTF-16 unit,
    // and a bad byte becomes one U+FFFD, so bytes.size() units always suffice;
    // the margin is for safety.
    static void decodeMultiByte(iconv_t handle, QByteArrayView bytes, QString& out) {
        const qsizetype start = out.size();
        const qsizetype capacity = bytes.size() + 8;
        out.resize(start + capacity);
        char* in = const_cast<char*>(bytes.data());
        size_t inLeft = static_cast<size_t>(bytes.size());
        char* target = reinterpret_cast<char*>(out.data() + start);
        size_t targetLeft = static_cast<size_t>(capacity) * sizeof(char16_t);
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0) {
            if (iconv(handle, &in, &inLeft, &target, &targetLeft) != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG || targetLeft < sizeof(char16_t))
                break;
            // An invalid or cut-off sequence: replace one byte and go on.
            const char16_t replacement = 0xFFFD;
            std::memcpy(target, &replacement, sizeof replacement);
            target += sizeof replacement;
            targetLeft -= sizeof replacement;
            ++in;
            --inLeft;
        }
        const qsizetype written = capacity - static_cast<qsizetype>(targetLeft / sizeof(char16_t));
        out.resize(start + written);
    }

    static constexpr size_t kMaxConverters = 32;
    std::map<int, std::unique_ptr<Converter>> m_converters;
};

// What the bytes of a group mean.
enum class Destination : std::uint8_t {
    Text,
    FontTable,
    ColourTable,
    Picture,
    Upr,  // The 8-bit half of an \upr pair: dropped in favour of its \ud half.
};

enum class Word : std::uint8_t {
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    FontTable,
    FontCharset,
    FontCodePage,
    Font,
    ColourTable,
    Red,
    Green,
    Blue,
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    FontSize,
    Colour,
    Superscript,
    Subscript,
    NoSuperSub,
    Hidden,
    ParagraphDefault,
    Align,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    TabStop,
    Paragraph,
    Line,
    Tab,
    Cell,
    Symbol,
    Picture,
    PictureType,
    PictureWidth,
    PictureHeight,
    PictureGoalWidth,
    PictureGoalHeight,
    PictureScaleX,
    PictureScaleY,
    BitmapBitsPerPixel,
    BitmapBytesPerRow,
    Binary,
    SkipDestination,
    KeepDestination,  // A starred destination whose content is shown.
    Upr,
    Ud,
};

struct WordInfo {
    Word word;
    int value = 0;
};

const std::unordered_map<std::string_view, WordInfo>& wordTable() {
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t = {
            {"ansi", {Word::Ansi}},
            {"mac", {Word::Mac}},
            {"pc", {Word::Pc}},
            {"pca", {Word::Pca}},
            {"ansicpg", {Word::AnsiCodePage}},
            {"deff", {Word::DefaultFont}},
            {"uc", {Word::UnicodeSkip}},
            {"u", {Word::Unicode}},
            {"fonttbl", {Word::FontTable}},
            {"fcharset", {Word::FontCharset}},
            {"cpg", {Word::FontCodePage}},
            {"f", {Word::Font}},
            {"colortbl", {Word::ColourTable}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"plain", {Word::Plain}},
            {"b", {Word::Bold}},
            {"i", {Word::Italic}},
            {"ul", {Word::Underline}},
            {"ulnone", {Word::UnderlineNone}},
            {"strike", {Word::Strike}},
            {"striked", {Word::Strike}},
            {"fs", {Word::FontSize}},
            {"cf", {Word::Colour}},
            {"super", {Word::Superscript}},
            {"sub", {Word::Subscript}},
            {"nosupersub", {Word::NoSuperSub}},
            {"v", {Word::Hidden}},
            {"pard", {Word::ParagraphDefault}},
            {"ql", {Word::Align, static_cast<int>(RtfAlignment::Left)}},
            {"qc", {Word::Align, static_cast<int>(RtfAlignment::Centre)}},
            {"qr", {Word::Align, static_cast<int>(RtfAlignment::Right)}},
            {"qj", {Word::Align, static_cast<int>(RtfAlignment::Justify)}},
            {"qd", {Word::Align, static_cast<int>(RtfAlignment::Justify)}},
            {"li", {Word::LeftIndent}},
            {"ri", {Word::RightIndent}},
            {"fi", {Word::FirstIndent}},
            {"sb", {Word::SpaceBefore}},
            {"sa", {Word::SpaceAfter}},
            {"tx", {Word::TabStop}},
            {"tb", {Word::TabStop}},
            {"par", {Word::Paragraph}},
            {"sect", {Word::Paragraph}},
            {"page", {Word::Paragraph}},
            {"row", {Word::Paragraph}},
            {"nestrow", {Word::Paragraph}},
            {"line", {Word::Line}},
            {"tab", {Word::Tab}},
            {"cell", {Word::Cell}},
            {"nestcell", {Word::Cell}},
            {"emdash", {Word::Symbol, 0x2014}},
            {"endash", {Word::Symbol, 0x2013}},
            {"emspace", {Word::Symbol, 0x2003}},
            {"enspace", {Word::Symbol, 0x2002}},
            {"qmspace", {Word::Symbol, 0x2005}},
            {"bullet", {Word::Symbol, 0x2022}},
            {"lquote", {Word::Symbol, 0x2018}},
            {"rquote", {Word::Symbol, 0x2019}},
            {"ldblquote", {Word::Symbol, 0x201C}},
            {"rdblquote", {Word::Symbol, 0x201D}},
            {"zwj", {Word::Symbol, 0x200D}},
            {"zwnj", {Word::Symbol, 0x200C}},
            {"ltrmark", {Word::Symbol, 0x200E}},
            {"rtlmark", {Word::Symbol, 0x200F}},
            {"pict", {Word::Picture}},
            {"pngblip", {Word::PictureType, static_cast<int>(RtfPictureType::Png)}},
            {"jpegblip", {Word::PictureType, static_cast<int>(RtfPictureType::Jpeg)}},
            {"dibitmap",
             {Word::PictureType, static_cast<int>(RtfPictureType::DeviceIndependentBitmap)}},
            {"wbitmap",
             {Word::PictureType, static_cast<int>(RtfPictureType::DeviceDependentBitmap)}},
            {"wmetafile", {Word::PictureType, static_cast<int>(RtfPictureType::WindowsMetafile)}},
            {"emfblip", {Word::PictureType, static_cast<int>(RtfPictureType::EnhancedMetafile)}},
            {"macpict", {Word::PictureType, static_cast<int>(RtfPictureType::Unknown)}},
            {"pmmetafile", {Word::PictureType, static_cast<int>(RtfPictureType::Unknown)}},
            {"picw", {Word::PictureWidth}},
            {"pich", {Word::PictureHeight}},
            {"picwgoal", {Word::PictureGoalWidth}},
            {"pichgoal", {Word::PictureGoalHeight}},
            {"picscalex", {Word::PictureScaleX}},
            {"picscaley", {Word::PictureScaleY}},
            {"wbmbitspixel", {Word::BitmapBitsPerPixel}},
            {"wbmwidthbytes", {Word::BitmapBytesPerRow}},
            {"bin", {Word::Binary}},
            {"shppict", {Word::KeepDestination}},
            {"upr", {Word::Upr}},
            {"ud", {Word::Ud}},
        };
        // Underline styles all show as a plain underline.
        for (std::string_view name :
             {"uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
              "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(name, WordInfo{Word::Underline});
        // Destinations that hold no document text: tables we do not use,
        // document properties, headers and footers, field instructions, the
        // metafile twin of a picture, bookmarks and embedded object data.
        for (std::string_view name : {"stylesheet",
                                      "info",
                                      "header",
                                      "headerl",
                                      "headerr",
                                      "headerf",
                                      "footer",
                                      "footerl",
                                      "footerr",
                                      "footerf",
                                      "footnote",
                                      "fldinst",
                                      "themedata",
                                      "colorschememapping",
                                      "datastore",
                                      "latentstyles",
                                      "listtable",
                                      "listoverridetable",
                                      "rsidtbl",
                                      "revtbl",
                                      "filetbl",
                                      "pgdsctbl",
                                      "generator",
                                      "xmlnstbl",
                                      "nonshppict",
                                      "pn",
                                      "pntxta",
                                      "pntxtb",
                                      "objdata",
                                      "objclass",
                                      "objname",
                                      "template",
                                      "private",
                                      "author",
                                      "operator",
                                      "title",
                                      "subject",
                                      "keywords",
                                      "comment",
                                      "doccomm",
                                      "bkmkstart",
                                      "bkmkend",
                                      "xe",
                                      "tc",
                                      "tcn",
                                      "txe",
                                      "atnid",
                                      "atnauthor",
                                      "annotation",
                                      "atrfstart",
                                      "atrfend",
                                      "atndate",
                                      "atnref",
                                      "ftnsep",
                                      "ftnsepc",
                                      "ftncn",
                                      "aftnsep",
                                      "aftnsepc",
                                      "aftncn",
                                      "background",
                                      "docvar",
                                      "falt",
                                      "panose",
                                      "fontemb",
                                      "fontfile",
                                      "keycode",
                                      "nextfile",
                                      "shpinst",
                                      "shptxt",
                                      "do",
                                      "userprops",
                                      "picprop",
                                      "blipuid",
                                      "mmathPr",
                                      "wgrffmtfilter",
                                      "expandedcolortbl",
                                      "fldtype",
                                      "formfield",
                                      "datafield",
                                      "protusertbl",
                                      "listpicture"})
            t.emplace(name, WordInfo{Word::SkipDestination});
        return t;
    }();
    return table;
}

// The state a group saves and its closing brace restores.
struct GroupState {
    RtfCharFormat character;
    RtfParagraphFormat paragraph;
    Destination destination = Destination::Text;
    Destination uprOuter = Destination::Text;  // Where an \ud inside \upr sends its text.
    int unicodeSkip = 1;
    int codePage = 1252;  // Of the current font; cached because text needs it per run.
    bool hidden = false;
};

constexpr int kMaxTabStops = 64;
constexpr int kMaxLength = 31680;  // 22 inches in twips: beyond any page.
constexpr int kMaxControlWordLength = 32;

class Parser {
public:
    Parser(QByteArrayView bytes, TextDecoder& decoder) : m_reader(bytes), m_decoder(decoder) {}

    RtfDocument run() {
        m_document.paragraphs.append(RtfParagraph{});
        m_stack.reserve(64);
        m_stack.push_back(GroupState{});
        while (!m_done && !m_reader.atEnd())
            step();
        // The end of the input closes whatever groups are still open.
        while (!m_done && m_stack.size() > 1)
            closeGroup();
        if (!m_done)
            finishDocument(state().paragraph);
        return std::move(m_document);
    }

private:
    GroupState& state() { return m_stack.back(); }

    void step() {
        const int c = m_reader.peek();
        switch (c) {
            case '{':
                m_reader.next();
                m_fallbackToSkip = 0;
                openGroup();
                return;
            case '}':
                m_reader.next();
                m_fallbackToSkip = 0;
                closeGroup();
                return;
            case '\\':
                m_reader.next();
                readControl();
                return;
            case '\r':
            case '\n':
                m_reader.next();
                return;
            default:
                break;
        }
        m_starred = false;
        if (m_fallbackToSkip > 0) {
            m_reader.next();
            --m_fallbackToSkip;
            return;
        }
        textBytes(m_reader.takeWhile(
            [](int b) { return b != '{' && b != '}' && b != '\\' && b != '\r' && b != '\n'; }));
    }

    void openGroup() {
        if (static_cast<int>(m_stack.size()) - 1 >= kMaxGroupDepth) {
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
        const int depth = static_cast<int>(m_stack.size()) - 1;
        if (closing.destination == Destination::Picture && depth == m_pictureDepth)
            finishPicture();
        if (closing.destination == Destination::FontTable && depth == m_fontEntryDepth)
            finishFontEntry();
        const bool leavingFontTable =
            closing.destination == Destination::FontTable &&
            m_stack[m_stack.size() - 2].destination != Destination::FontTable;
        if (m_stack.size() == 2) {
            // The root group: anything after its closing brace is not part of
            // the document.
            finishDocument(closing.paragraph);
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
        qsizetype depth = 1;
        while (!m_reader.atEnd()) {
            m_reader.skipUntil([](int b) { return b == '{' || b == '}' || b == '\\'; });
            const int c = m_reader.next();
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0)
                    return true;
            } else if (c == '\\') {
                if (!isLetter(m_reader.peek())) {
                    m_reader.next();
                    continue;
                }
                const Token token = readControlWordToken();
                // Binary data may hold braces; step over it as a whole.
                if (token.name == "bin" && token.hasParameter)
                    m_reader.take(token.parameter);
            }
        }
        return false;
    }

    struct Token {
        std::string_view name;
        bool hasParameter = false;
        int parameter = 0;
    };

    // Reads a control word after its backslash: letters, an optional signed
    // number, and the one space that may end it. Names longer than any real
    // word are cut (and so match nothing); numbers saturate.
    Token readControlWordToken() {
        Token token;
        const QByteArrayView letters = m_reader.takeWhile(isLetter);
        const qsizetype kept = std::min<qsizetype>(letters.size(), kMaxControlWordLength);
        std::copy_n(letters.data(), kept, m_name.data());
        token.name = std::string_view(m_name.data(), letters.size() > kMaxControlWordLength
                                                         ? kMaxControlWordLength + 1
                                                         : kept);
        bool negative = false;
        if (m_reader.peek() == '-') {
            m_reader.next();
            negative = true;
        }
        const QByteArrayView digits = m_reader.takeWhile(isDigit);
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
        if (m_reader.peek() == ' ')
            m_reader.next();
        return token;
    }

    void readControl() {
        const int c = m_reader.peek();
        if (c < 0)
            return;
        if (isLetter(c)) {
            const Token token = readControlWordToken();
            controlWord(token);
            return;
        }
        m_reader.next();
        if (c == '\'') {
            // Two hex digits; a cut-off or bad escape yields nothing.
            const int high = hexValue(m_reader.peek());
            if (high < 0)
                return;
            m_reader.next();
            const int low = hexValue(m_reader.peek());
            if (low < 0)
                return;
            m_reader.next();
            m_starred = false;
            if (m_fallbackToSkip > 0) {
                --m_fallbackToSkip;
                return;
            }
            const char byte = static_cast<char>(high * 16 + low);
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
        const auto& table = wordTable();
        const auto found = table.find(token.name);
        const bool starred = std::exchange(m_starred, false);
        if (m_fallbackToSkip > 0) {
            // A control word stands for one fallback character.
            --m_fallbackToSkip;
            if (found != table.end() && found->second.word == Word::Binary)
                m_reader.take(token.parameter);
            return;
        }
        if (found == table.end()) {
            // An unknown word after \* names a destination we may ignore.
            if (starred)
                skipGroup();
            return;
        }
        const WordInfo info = found->second;
        if (starred && info.word != Word::KeepDestination && info.word != Word::Ud &&
            info.word != Word::Picture && info.word != Word::FontTable &&
            info.word != Word::ColourTable) {
            skipGroup();
            return;
        }
        const int p = token.parameter;
        const bool on = !token.hasParameter || p != 0;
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
                if (s.destination != Destination::Picture) {
                    m_reader.take(p);
                    return;
                }
                break;
            default:
                break;
        }
        switch (s.destination) {
            case Destination::FontTable:
                fontTableWord(info.word, p);
                return;
            case Destination::ColourTable:
                colourTableWord(info.word, p);
                return;
            case Destination::Picture:
                pictureWord(info, p);
                return;
            case Destination::Text:
            case Destination::Upr:
                break;
        }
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
                m_fontEntryDepth = -1;
                return;
            case Word::ColourTable:
                s.destination = Destination::ColourTable;
                m_colourHasValue = false;
                m_colour = RtfColour{};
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
            case Word::Cell:
                appendUnicode(u'\t');
                return;
            case Word::Symbol:
                appendUnicode(static_cast<char16_t>(info.value));
                return;
            case Word::Picture:
                if (s.destination != Destination::Text) {
                    skipGroup();
                    return;
                }
                startPicture();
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

    static int clampLength(int twips) { return std::clamp(twips, -kMaxLength, kMaxLength); }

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
        if (state().destination == Destination::FontTable) {
            if (m_fontEntryDepth >= 0)
                m_fontNameExtra += QChar(unit);
        } else {
            appendUnicode(unit);
        }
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

    // The run new text goes to, started anew when the format has changed.
    RtfRun& currentRun() {
        RtfParagraph& paragraph = m_document.paragraphs.last();
        const RtfCharFormat& format = state().character;
        if (!m_runOpen || (m_formatDirty && format != m_runFormat)) {
            flushBytes();
            paragraph.runs.append(RtfRun{format, QString(), -1});
            m_runFormat = format;
            m_runOpen = true;
        }
        m_formatDirty = false;
        return paragraph.runs.last();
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
                fontTableText(bytes);
                return;
            case Destination::ColourTable:
                colourTableText(bytes);
                return;
            case Destination::Picture:
                pictureHex(bytes);
                return;
            case Destination::Upr:
                return;
        }
        if (state().hidden)
            return;
        bytes = bytes.first(reserveText(bytes.size()));
        if (bytes.isEmpty())
            return;
        currentRun();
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
        RtfRun& run = currentRun();
        flushBytes();
        run.text.append(QChar(unit));
    }

    void endParagraph() {
        if (state().destination != Destination::Text || reserveText(1) == 0)
            return;
        flushBytes();
        m_document.paragraphs.last().format = state().paragraph;
        m_document.paragraphs.append(RtfParagraph{});
        m_runOpen = false;
    }

    // Keeps the last paragraph when it has content (the final \par may be
    // missing) and drops the empty one a final \par leaves behind.
    void finishDocument(const RtfParagraphFormat& format) {
        if (m_runOpen)
            flushBytes();
        RtfParagraph& last = m_document.paragraphs.last();
        if (last.runs.isEmpty())
            m_document.paragraphs.removeLast();
        else
            last.format = format;
    }

    // ---- Font table ----

    void fontTableWord(Word word, int p) {
        switch (word) {
            case Word::Font:
                finishFontEntry();
                m_fontEntryDepth = static_cast<int>(m_stack.size()) - 1;
                m_font = RtfFont{};
                m_fontNumber = p;
                m_fontHasCodePage = false;
                m_fontName.clear();
                m_fontNameExtra.clear();
                return;
            case Word::FontCharset:
                m_font.charset = p;
                if (!m_fontHasCodePage)
                    m_font.codePage = codePageOfCharset(p);
                return;
            case Word::FontCodePage:
                if (p > 0 && p < 65536) {
                    m_font.codePage = p;
                    m_fontHasCodePage = true;
                }
                return;
            case Word::Picture:
                skipGroup();
                return;
            default:
                return;
        }
    }

    void fontTableText(QByteArrayView bytes) {
        for (char b : bytes) {
            if (b == ';')
                finishFontEntry();
            else if (m_fontEntryDepth >= 0 && m_fontName.size() < 256)
                m_fontName.push_back(b);
        }
    }

    void finishFontEntry() {
        if (m_fontEntryDepth < 0)
            return;
        m_fontEntryDepth = -1;
        m_fontHasCodePage = false;
        if (m_document.fonts.size() >= kMaxTableEntries && !m_document.fonts.contains(m_fontNumber))
            return;
        QString name;
        const int codePage = m_font.codePage != 0 ? m_font.codePage : m_document.codePage;
        m_decoder.decode(codePage, QByteArrayView(m_fontName), name);
        name += m_fontNameExtra;
        m_font.family = name.trimmed();
        m_document.fonts.insert(m_fontNumber, m_font);
    }

    // ---- Colour table ----

    void colourTableWord(Word word, int p) {
        const auto component = static_cast<std::uint8_t>(std::clamp(p, 0, 255));
        switch (word) {
            case Word::Red:
                m_colour.red = component;
                break;
            case Word::Green:
                m_colour.green = component;
                break;
            case Word::Blue:
                m_colour.blue = component;
                break;
            default:
                return;
        }
        m_colourHasValue = true;
    }

    void colourTableText(QByteArrayView bytes) {
        for (char b : bytes) {
            if (b != ';')
                continue;
            if (m_document.colours.size() < kMaxTableEntries) {
                m_colour.automatic = !m_colourHasValue;
                m_document.colours.append(m_colour);
            }
            m_colour = RtfColour{};
            m_colourHasValue = false;
        }
    }

    // ---- Pictures ----

    void startPicture() {
        state().destination = Destination::Picture;
        m_pictureDepth = static_cast<int>(m_stack.size()) - 1;
        m_picture = RtfPicture{};
        m_pictureHigh = -1;
        m_pictureTooBig = false;
    }

    void pictureWord(const WordInfo& info, int p) {
        switch (info.word) {
            case Word::PictureType:
                m_picture.type = static_cast<RtfPictureType>(info.value);
                return;
            case Word::PictureWidth:
                m_picture.width = std::max(p, 0);
                return;
            case Word::PictureHeight:
                m_picture.height = std::max(p, 0);
                return;
            case Word::PictureGoalWidth:
                m_picture.goalWidth = std::max(p, 0);
                return;
            case Word::PictureGoalHeight:
                m_picture.goalHeight = std::max(p, 0);
                return;
            case Word::PictureScaleX:
                m_picture.scaleX = std::max(p, 0);
                return;
            case Word::PictureScaleY:
                m_picture.scaleY = std::max(p, 0);
                return;
            case Word::BitmapBitsPerPixel:
                m_picture.bitsPerPixel = std::max(p, 0);
                return;
            case Word::BitmapBytesPerRow:
                m_picture.bytesPerRow = std::max(p, 0);
                return;
            case Word::Binary:
                appendPictureBytes(m_reader.take(p));
                return;
            default:
                return;
        }
    }

    bool pictureHasRoom(qsizetype count) {
        if (!m_pictureTooBig && count <= kMaxPictureBytes - m_picture.data.size() &&
            count <= kMaxTotalPictureBytes - m_pictureBytes)
            return true;
        m_pictureTooBig = true;
        m_document.truncated = true;
        return false;
    }

    void appendPictureBytes(QByteArrayView bytes) {
        if (pictureHasRoom(bytes.size())) {
            m_picture.data.append(bytes);
            m_pictureBytes += bytes.size();
        }
    }

    void pictureHex(QByteArrayView bytes) {
        // At most one byte of data per two characters of hex.
        if (!pictureHasRoom(bytes.size() / 2 + 1))
            return;
        const qsizetype before = m_picture.data.size();
        for (char c : bytes) {
            const int v = hexValue(static_cast<unsigned char>(c));
            if (v < 0)
                continue;
            if (m_pictureHigh < 0) {
                m_pictureHigh = v;
            } else {
                m_picture.data.append(static_cast<char>(m_pictureHigh * 16 + v));
                m_pictureHigh = -1;
            }
        }
        m_pictureBytes += m_picture.data.size() - before;
    }

    void finishPicture() {
        m_pictureDepth = -1;
        if (m_pictureTooBig || m_picture.data.isEmpty())
            return;
        if (m_document.pictures.size() >= kMaxPictures) {
            m_document.truncated = true;
            return;
        }
        // The picture sits in the text of the group around it.
        const GroupState& outer = m_stack[m_stack.size() - 2];
        if (outer.destination != Destination::Text || outer.hidden || reserveText(1) == 0)
            return;
        flushBytes();
        m_document.pictures.append(std::move(m_picture));
        m_document.paragraphs.last().runs.append(
            RtfRun{outer.character, QString(), static_cast<int>(m_document.pictures.size() - 1)});
        m_runOpen = false;
        m_picture = RtfPicture{};
    }

    ByteReader m_reader;
    RtfDocument m_document;
    std::vector<GroupState> m_stack;
    TextDecoder& m_decoder;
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

    // The font table entry being read; depth -1 when none.
    int m_fontEntryDepth = -1;
    int m_fontNumber = 0;
    bool m_fontHasCodePage = false;
    RtfFont m_font;
    std::string m_fontName;
    QString m_fontNameExtra;

    RtfColour m_colour;
    bool m_colourHasValue = false;

    // The picture being read; depth -1 when none.
    int m_pictureDepth = -1;
    RtfPicture m_picture;
    int m_pictureHigh = -1;
    bool m_pictureTooBig = false;
    qsizetype m_pictureBytes = 0;
};

}  // namespace

std::optional<RtfDocument> readRtf(QByteArrayView bytes) {
    // Whitespace before the header is allowed and is not part of the text.
    qsizetype start = 0;
    while (start < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes[start]))
        ++start;
    const QByteArrayView rtf = bytes.sliced(start);
    if (!rtf.startsWith("{\\rtf"))
        return std::nullopt;
    // Code page tables are costly to build and never change, so each thread
    // keeps its own across calls.
    thread_local TextDecoder decoder;
    return Parser(rtf, decoder).run();
}

}  // namespace formats::rtf
