#include "formats/rtf/RtfWriter.h"

#include "formats/rtf/CodePages.h"
#include "formats/text/Windows1252.h"

#include <iconv.h>
#include <QBuffer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

// The control words are those of the Rich Text Format reference, version
// 1.9.1 (Microsoft, 2008).

namespace formats::rtf {

namespace {

// The document model counts lengths in pixels at 96 dpi; RTF in twips.
constexpr double kTwipsPerPixel = 15.0;
// Text width assumed for percentage and free table columns when the document
// has none: 6.5 inches, a letter page less its margins.
constexpr double kDefaultTextWidthTwips = 9360.0;
// Hex digits per line of picture data.
constexpr int kHexBytesPerLine = 64;

constexpr char kHexDigits[] = "0123456789abcdef";

void appendNumber(QByteArray& out, qint64 value) {
    out += QByteArray::number(value);
}

void appendHexByte(QByteArray& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

int twips(double pixels) {
    return static_cast<int>(std::lround(std::clamp(pixels * kTwipsPerPixel, -1e8, 1e8)));
}

// Charsets of the font table and the Windows code pages they stand for,
// in the order a font name is tried in them.
struct Charset {
    int charset;
    const char* codePage;
};
constexpr Charset kCharsets[] = {
    {0, "CP1252"},   {128, "CP932"},  {134, "CP936"},  {129, "CP949"},  {136, "CP950"},
    {204, "CP1251"}, {161, "CP1253"}, {238, "CP1250"}, {162, "CP1254"}, {177, "CP1255"},
    {178, "CP1256"}, {186, "CP1257"}, {222, "CP874"},  {163, "CP1258"},
};

// The name in the code page it is converted to, or nothing when the code
// page cannot hold every character of it.
std::optional<QByteArray> convert(const QString& name, const char* codePage) {
    const iconv_t converter = ::iconv_open(codePage, "UTF-16LE");
    // Failure is (iconv_t)-1, compared as an integer so that no integer is
    // cast to a pointer.
    if (reinterpret_cast<std::intptr_t>(converter) == -1)
        return std::nullopt;
    QByteArray utf16;
    for (const QChar c : name) {
        utf16 += static_cast<char>(c.unicode() & 0xFF);
        utf16 += static_cast<char>(c.unicode() >> 8);
    }
    QByteArray out(name.size() * 4 + 4, Qt::Uninitialized);
    char* in = utf16.data();
    size_t inLeft = static_cast<size_t>(utf16.size());
    char* target = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    const size_t result = ::iconv(converter, &in, &inLeft, &target, &outLeft);
    ::iconv_close(converter);
    if (result == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

// A font name's charset and bytes: the first code page (Windows-1252 first)
// that holds the name, charset -1 when none does. A code page holds it when
// the reader decodes the bytes back to the same name: some code pages
// compose or split accented letters on the way.
std::pair<int, QByteArray> encodeFontName(const QString& name, CodePageDecoder& decoder) {
    for (const Charset& candidate : kCharsets) {
        const std::optional<QByteArray> bytes = convert(name, candidate.codePage);
        if (!bytes)
            continue;
        QString decoded;
        decoder.decode(codePageOfCharset(candidate.charset), *bytes, decoded);
        if (decoded == name)
            return {candidate.charset, *bytes};
    }
    return {-1, {}};
}

bool isBold(int weight) {
    return weight >= QFont::DemiBold;
}

QImage imageOf(const QVariant& resource) {
    if (resource.metaType().id() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.metaType().id() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    if (resource.metaType().id() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return {};
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(image))
        return {};
    return bytes;
}

// The control words that name a picture's kind, for the kinds the writer
// keeps in their own form; empty for the others.
QByteArray pictureKindWords(const RtfPicture& picture) {
    switch (picture.type) {
        case RtfPictureType::Png:
            return "\\pngblip";
        case RtfPictureType::Jpeg:
            return "\\jpegblip";
        case RtfPictureType::DeviceIndependentBitmap:
            return "\\dibitmap0";
        case RtfPictureType::DeviceDependentBitmap:
            return "\\wbitmap0\\wbmbitspixel" + QByteArray::number(picture.bitsPerPixel) +
                   "\\wbmplanes1\\wbmwidthbytes" + QByteArray::number(picture.bytesPerRow);
        case RtfPictureType::WindowsMetafile:
            // Mapping mode 8, MM_ANISOTROPIC, the one word processors write.
            return "\\wmetafile8";
        case RtfPictureType::EnhancedMetafile:
            return "\\emfblip";
        case RtfPictureType::Unknown:
            break;
    }
    return {};
}

QByteArray borderStyleWord(QTextFrameFormat::BorderStyle style) {
    switch (style) {
        case QTextFrameFormat::BorderStyle_None:
            return {};
        case QTextFrameFormat::BorderStyle_Dotted:
            return "\\brdrdot";
        case QTextFrameFormat::BorderStyle_Dashed:
            return "\\brdrdash";
        case QTextFrameFormat::BorderStyle_Solid:
            return "\\brdrs";
        case QTextFrameFormat::BorderStyle_Double:
            return "\\brdrdb";
        case QTextFrameFormat::BorderStyle_DotDash:
            return "\\brdrdashd";
        case QTextFrameFormat::BorderStyle_DotDotDash:
            return "\\brdrdashdd";
        case QTextFrameFormat::BorderStyle_Groove:
            return "\\brdrengrave";
        case QTextFrameFormat::BorderStyle_Ridge:
            return "\\brdremboss";
        case QTextFrameFormat::BorderStyle_Inset:
            return "\\brdrinset";
        case QTextFrameFormat::BorderStyle_Outset:
            return "\\brdroutset";
    }
    return "\\brdrs";
}

// One side of a cell's border as the document draws it: the cell's own
// setting where it has one, else the table's.
struct Border {
    double width = 0;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
    QBrush brush;
};

class Writer {
public:
    Writer(const QTextDocument& resources, const RtfWriterOptions& options)
        : m_resources(resources), m_options(options), m_defaultFont(resources.defaultFont()) {
        // Font 0 is the default font (\deff0), the one \plain goes back to.
        fontIndex(familyOf(m_defaultFont));
    }

    void writeDocument(const QTextDocument& document) {
        m_body.reserve(document.characterCount() * 2 + 1024);
        writeFrameContents(document.rootFrame());
    }

    QByteArray finish() const {
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
        CodePageDecoder decoder;
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f";
            appendNumber(out, i);
            appendFontEntry(out, m_fonts[i], decoder);
            out += ";}";
        }
        out += "}\r\n{\\colortbl;";
        for (QRgb colour : m_colours) {
            out += "\\red";
            appendNumber(out, qRed(colour));
            out += "\\green";
            appendNumber(out, qGreen(colour));
            out += "\\blue";
            appendNumber(out, qBlue(colour));
            out += ';';
        }
        out += "}\r\n{\\*\\generator Tolvane;}\\viewkind4\r\n";
        out += m_body;
        out += "}\r\n";
        return out;
    }

private:
    // ---- Tables of fonts and colours ----

    static QString familyOf(const QFont& font) {
        const QStringList families = font.families();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
        return font.family();
    }

    int fontIndex(const QString& family) {
        const auto found = m_fontIndexes.constFind(family);
        if (found != m_fontIndexes.cend())
            return *found;
        const int index = static_cast<int>(m_fonts.size());
        m_fonts.append(family);
        m_fontIndexes.insert(family, index);
        return index;
    }

    // The colour's index in the colour table; 0 is the automatic colour.
    int colourIndex(const QColor& colour) {
        const QRgb rgb = colour.rgb() | 0xFF000000u;
        const auto found = m_colourIndexes.constFind(rgb);
        if (found != m_colourIndexes.cend())
            return *found;
        m_colours.append(rgb);
        const int index = static_cast<int>(m_colours.size());
        m_colourIndexes.insert(rgb, index);
        return index;
    }

    // A font entry's charset and name. A name that a Windows code page holds
    // is written in it, with the charset that names that code page, as word
    // processors write a Japanese name in Shift-JIS under \fcharset128; other
    // names as \uN escapes. Bytes that would end the name (';') or the group,
    // bytes outside printable ASCII, and blanks at either end of the name
    // (which readers take for spacing around it) are written as \'hh.
    static void appendFontEntry(QByteArray& out, const QString& name, CodePageDecoder& decoder) {
        // Not a structured binding: lambdas below capture these.
        const std::pair<int, QByteArray> encoded = encodeFontName(name, decoder);
        const int charset = encoded.first;
        const QByteArray& bytes = encoded.second;
        out += "\\fnil\\fcharset";
        appendNumber(out, std::max(charset, 0));
        out += ' ';
        const qsizetype size = charset < 0 ? name.size() : bytes.size();
        const auto unit = [&](qsizetype i) -> char16_t {
            return charset < 0 ? name[i].unicode() : static_cast<unsigned char>(bytes[i]);
        };
        const auto isBlank = [](char16_t c) { return c == ' ' || c == '\t'; };
        qsizetype firstInside = 0;
        while (firstInside < size && isBlank(unit(firstInside)))
            ++firstInside;
        qsizetype endInside = size;
        while (endInside > firstInside && isBlank(unit(endInside - 1)))
            --endInside;
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = unit(i);
            const bool plain =
                c > 0x20 && c < 0x7F && c != ';' && c != '\\' && c != '{' && c != '}';
            if (plain || (c == ' ' && i >= firstInside && i < endInside)) {
                out += static_cast<char>(c);
            } else if (charset >= 0 || c < 0x80) {
                // A byte of the name's code page, or in a name written as
                // \uN escapes an ASCII character, the same byte in any.
                out += "\\'";
                appendHexByte(out, static_cast<unsigned char>(c));
            } else {
                out += "\\u";
                appendNumber(out, static_cast<qint16>(c));
                out += '?';
            }
        }
    }

    // ---- Frames and paragraphs ----

    void writeFrameContents(const QTextFrame* frame) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* child = it.currentFrame()) {
                if (const auto* table = qobject_cast<const QTextTable*>(child))
                    writeTable(*table, 1, bodyWidth());
                else
                    writeFrameContents(child);
            } else if (it.currentBlock().isValid()) {
                writeParagraph(it.currentBlock(), 0);
                m_body += "\\par\r\n";
            }
        }
    }

    // The words that put a paragraph in a table `depth` deep (0 for none).
    void writeTableDepth(int depth) {
        if (depth <= 0)
            return;
        m_body += "\\intbl";
        if (depth > 1) {
            m_body += "\\itap";
            appendNumber(m_body, depth);
        }
    }

    // A paragraph `depth` tables deep (0 in the body) without its closing
    // word (\par, \cell or \nestcell).
    void writeParagraph(const QTextBlock& block, int depth) {
        m_body += "\\pard\\plain";
        writeTableDepth(depth);
        writeParagraphProperties(block.blockFormat());
        // The paragraph mark's own format, which sets the height of an empty
        // line and what is typed into an empty paragraph.
        m_body += characterProperties(block.charFormatIndex(), block.charFormat());
        m_body += ' ';
        const QString text = block.text();
        const int start = block.position();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QStringView characters =
                QStringView(text).mid(fragment.position() - start, fragment.length());
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                for (qsizetype i = 0; i < characters.size(); ++i)
                    writePicture(image);
                continue;
            }
            m_body += "{\\plain";
            m_body += characterProperties(fragment.charFormatIndex(), format);
            m_body += ' ';
            writeText(characters);
            m_body += '}';
        }
    }

    void writeParagraphProperties(const QTextBlockFormat& format) {
        const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
        if (horizontal & Qt::AlignHCenter)
            m_body += "\\qc";
        else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
            m_body += "\\qr";
        else if (horizontal & Qt::AlignJustify)
            m_body += "\\qj";
        else
            m_body += "\\ql";
        const auto length = [this](const char* word, double pixels) {
            const int value = twips(pixels);
            if (value != 0) {
                m_body += word;
                appendNumber(m_body, value);
            }
        };
        length("\\li", format.leftMargin());
        length("\\ri", format.rightMargin());
        length("\\fi", format.textIndent());
        length("\\sb", format.topMargin());
        length("\\sa", format.bottomMargin());
        for (const QTextOption::Tab& tab : format.tabPositions()) {
            switch (tab.type) {
                case QTextOption::CenterTab:
                    m_body += "\\tqc";
                    break;
                case QTextOption::RightTab:
                    m_body += "\\tqr";
                    break;
                case QTextOption::DelimiterTab:
                    m_body += "\\tqdec";
                    break;
                case QTextOption::LeftTab:
                    break;
            }
            m_body += "\\tx";
            appendNumber(m_body, std::max(0, twips(tab.position)));
        }
    }

    // The control words of a character format, made once per format of the
    // document (a large document has few formats and many runs).
    const QByteArray& characterProperties(int formatIndex, const QTextCharFormat& format) {
        auto found = m_characterProperties.constFind(formatIndex);
        if (found == m_characterProperties.cend())
            found = m_characterProperties.insert(formatIndex, characterWords(format));
        return *found;
    }

    // Every property is written, after \plain, so that a run never depends
    // on what came before it.
    QByteArray characterWords(const QTextCharFormat& format) {
        QByteArray words;
        const QFont font = format.font().resolve(m_defaultFont);
        words += "\\f";
        appendNumber(words, fontIndex(familyOf(font)));
        double points = font.pointSizeF();
        if (points <= 0)
            points = font.pixelSize() > 0 ? font.pixelSize() * 0.75 : 12.0;
        words += "\\fs";
        appendNumber(words, std::clamp<qint64>(std::lround(points * 2), 1, 32767));
        if (isBold(font.weight()))
            words += "\\b";
        if (font.italic())
            words += "\\i";
        if (font.underline())
            words += "\\ul";
        if (font.strikeOut())
            words += "\\strike";
        switch (format.verticalAlignment()) {
            case QTextCharFormat::AlignSuperScript:
                words += "\\super";
                break;
            case QTextCharFormat::AlignSubScript:
                words += "\\sub";
                break;
            default:
                break;
        }
        const QBrush foreground = format.foreground();
        if (foreground.style() != Qt::NoBrush) {
            words += "\\cf";
            appendNumber(words, colourIndex(foreground.color()));
        }
        return words;
    }

    static bool isPlainText(char16_t c) {
        return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
    }

    void writeText(QStringView characters) {
        const qsizetype size = characters.size();
        for (qsizetype i = 0; i < size;) {
            // Plain ASCII, the bulk of most text, is copied a stretch at a time.
            qsizetype end = i;
            while (end < size && isPlainText(characters[end].unicode()))
                ++end;
            if (end > i) {
                const qsizetype at = m_body.size();
                m_body.resize(at + (end - i));
                char* out = m_body.data() + at;
                for (qsizetype k = i; k < end; ++k)
                    *out++ = static_cast<char>(characters[k].unicode());
                i = end;
                continue;
            }
            const char16_t u = characters[i++].unicode();
            if (u == '\\' || u == '{' || u == '}') {
                m_body += '\\';
                m_body += static_cast<char>(u);
            } else if (u == '\t') {
                m_body += "\\tab ";
            } else if (u == QChar::LineSeparator) {
                m_body += "\\line ";
            } else {
                m_body += "\\u";
                appendNumber(m_body, static_cast<qint16>(u));
                const auto fallback = text::toWindows1252(u);
                if (fallback && *fallback >= 0x80) {
                    m_body += "\\'";
                    appendHexByte(m_body, *fallback);
                } else {
                    m_body += '?';
                }
            }
        }
    }

    // ---- Pictures ----

    void writePicture(const QTextImageFormat& format) {
        const QString name = format.name();
        const QImage image =
            imageOf(m_resources.resource(QTextDocument::ImageResource, QUrl(name)));
        const RtfPicture* original =
            m_options.originalPicture ? m_options.originalPicture(name) : nullptr;
        if (original != nullptr &&
            (original->data.isEmpty() || pictureKindWords(*original).isEmpty()))
            original = nullptr;
        if (image.isNull() && original == nullptr)
            return;

        // The size the document shows the picture at; a missing side keeps
        // the picture's proportions.
        const QSizeF own = image.isNull() ? QSizeF() : QSizeF(image.size());
        double width = format.hasProperty(QTextFormat::ImageWidth) ? format.width() : 0;
        double height = format.hasProperty(QTextFormat::ImageHeight) ? format.height() : 0;
        if (width <= 0 && height <= 0) {
            width = own.width();
            height = own.height();
        } else if (width <= 0 && own.height() > 0) {
            width = height * own.width() / own.height();
        } else if (height <= 0 && own.width() > 0) {
            height = width * own.height() / own.width();
        }

        QByteArray data;
        m_body += "{\\pict";
        if (original != nullptr) {
            data = original->data;
            m_body += pictureKindWords(*original);
            writePictureSizes(original->width, original->height,
                              goalSides(*original, width, height));
        } else {
            data = pngBytes(image);
            m_body += "\\pngblip";
            writePictureSizes(image.width(), image.height(),
                              Goal{twips(width), twips(height), 100, 100});
        }
        m_body += "\r\n";
        writeHex(data);
        m_body += '}';
    }

    struct Goal {
        int width = 0;
        int height = 0;
        int scaleX = 100;
        int scaleY = 100;
    };

    // The original's goal size and scale when the picture is still shown at
    // the size they give, so that an unchanged picture is written as it was
    // read; else the size it is shown at.
    static Goal goalSides(const RtfPicture& original, double width, double height) {
        const Goal shown{twips(width), twips(height), 100, 100};
        if (original.goalWidth <= 0 || original.goalHeight <= 0)
            return shown;
        const auto side = [](int goal, int scale) {
            return std::lround(goal * (scale > 0 ? scale : 100) / 100.0 / kTwipsPerPixel);
        };
        if (side(original.goalWidth, original.scaleX) != std::lround(width) ||
            side(original.goalHeight, original.scaleY) != std::lround(height))
            return shown;
        return Goal{original.goalWidth, original.goalHeight, original.scaleX, original.scaleY};
    }

    void writePictureSizes(int ownWidth, int ownHeight, const Goal& goal) {
        const auto word = [this](const char* name, int value) {
            m_body += name;
            appendNumber(m_body, value);
        };
        if (ownWidth > 0)
            word("\\picw", ownWidth);
        if (ownHeight > 0)
            word("\\pich", ownHeight);
        if (goal.width > 0)
            word("\\picwgoal", goal.width);
        if (goal.height > 0)
            word("\\pichgoal", goal.height);
        if (goal.scaleX != 100)
            word("\\picscalex", goal.scaleX);
        if (goal.scaleY != 100)
            word("\\picscaley", goal.scaleY);
    }

    void writeHex(const QByteArray& data) {
        m_body.reserve(m_body.size() + data.size() * 2 + data.size() / kHexBytesPerLine * 2 + 2);
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
        for (qsizetype i = 0; i < data.size(); ++i) {
            appendHexByte(m_body, bytes[i]);
            if ((i + 1) % kHexBytesPerLine == 0)
                m_body += "\r\n";
        }
    }

    // ---- Tables ----

    // The width the body's tables are laid out in, in twips.
    double bodyWidth() const {
        return m_resources.textWidth() > 0 ? m_resources.textWidth() * kTwipsPerPixel
                                           : kDefaultTextWidthTwips;
    }

    // The width of each column in twips, from the table's constraints:
    // fixed and percentage widths as given, free columns sharing what is left
    // of `available` (the body's width, or the text width of the cell that
    // holds the table).
    static QList<int> columnWidths(const QTextTable& table, double available) {
        const QTextTableFormat format = table.format();
        double total = available;
        const QTextLength tableWidth = format.width();
        if (tableWidth.type() == QTextLength::FixedLength)
            total = tableWidth.rawValue() * kTwipsPerPixel;
        else if (tableWidth.type() == QTextLength::PercentageLength)
            total = available * tableWidth.rawValue() / 100.0;
        const int columns = table.columns();
        QList<QTextLength> constraints = format.columnWidthConstraints();
        if (constraints.size() != columns)
            constraints = QList<QTextLength>(columns, QTextLength());
        QList<double> widths(columns, 0.0);
        double taken = 0;
        int free = 0;
        for (int c = 0; c < columns; ++c) {
            if (constraints[c].type() == QTextLength::FixedLength)
                widths[c] = constraints[c].rawValue() * kTwipsPerPixel;
            else if (constraints[c].type() == QTextLength::PercentageLength)
                widths[c] = total * constraints[c].rawValue() / 100.0;
            else
                ++free;
            taken += widths[c];
        }
        const double share = free > 0 ? std::max(720.0, (total - taken) / free) : 0;
        QList<int> result;
        result.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const double width =
                constraints[c].type() == QTextLength::VariableLength ? share : widths[c];
            result.append(std::max(1, static_cast<int>(std::lround(std::min(width, 1e7)))));
        }
        return result;
    }

    static Border cellBorder(const QTextTableFormat& table, const QTextTableCellFormat& cell,
                             QTextFormat::Property widthProperty, double cellWidth,
                             QTextFrameFormat::BorderStyle cellStyle, const QBrush& cellBrush) {
        if (cell.hasProperty(widthProperty))
            return Border{cellWidth, cellStyle, cellBrush};
        return Border{table.border(), table.borderStyle(), table.borderBrush()};
    }

    void writeBorder(QByteArray& out, const char* side, const Border& border) {
        const QByteArray style = borderStyleWord(border.style);
        if (border.width <= 0 || style.isEmpty())
            return;
        out += side;
        out += style;
        out += "\\brdrw";
        appendNumber(out, std::clamp(twips(border.width), 1, 255));
        if (border.brush.style() != Qt::NoBrush) {
            out += "\\brdrcf";
            appendNumber(out, colourIndex(border.brush.color()));
        }
    }

    void writeCellProperties(QByteArray& out, const QTextTable& table, const QTextTableCell& cell) {
        const QTextTableFormat tableFormat = table.format();
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        writeBorder(
            out, "\\clbrdrt",
            cellBorder(tableFormat, format, QTextFormat::TableCellTopBorder, format.topBorder(),
                       format.topBorderStyle(), format.topBorderBrush()));
        writeBorder(
            out, "\\clbrdrl",
            cellBorder(tableFormat, format, QTextFormat::TableCellLeftBorder, format.leftBorder(),
                       format.leftBorderStyle(), format.leftBorderBrush()));
        writeBorder(out, "\\clbrdrb",
                    cellBorder(tableFormat, format, QTextFormat::TableCellBottomBorder,
                               format.bottomBorder(), format.bottomBorderStyle(),
                               format.bottomBorderBrush()));
        writeBorder(
            out, "\\clbrdrr",
            cellBorder(tableFormat, format, QTextFormat::TableCellRightBorder, format.rightBorder(),
                       format.rightBorderStyle(), format.rightBorderBrush()));
        const QBrush background = format.background();
        if (background.style() != Qt::NoBrush) {
            out += "\\clcbpat";
            appendNumber(out, colourIndex(background.color()));
        }
        switch (format.verticalAlignment()) {
            case QTextCharFormat::AlignMiddle:
                out += "\\clvertalc";
                break;
            case QTextCharFormat::AlignBottom:
                out += "\\clvertalb";
                break;
            default:
                break;
        }
    }

    // A cell of a row as RTF sees it: a cell spanning several columns is one
    // wider cell; a cell that comes down from a row above is a merged
    // continuation, which holds nothing.
    struct RowCell {
        QTextTableCell cell;
        bool continuation = false;
        int width = 0;  // In twips.
    };

    // The row's definition (\trowd and its cells up to their \cellx), and
    // its cells, left to right, in `cells`.
    QByteArray rowDefinition(const QTextTable& table, int row, const QList<int>& widths, int gap,
                             QList<RowCell>& cells) {
        const QTextTableFormat format = table.format();
        QByteArray out = "\\trowd\\trgaph";
        appendNumber(out, gap);
        out += "\\trleft";
        appendNumber(out, -gap);
        if (row < format.headerRowCount())
            out += "\\trhdr";
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            out += "\\trqc";
        else if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
            out += "\\trqr";
        qint64 edge = 0;
        for (int column = 0; column < table.columns();) {
            const QTextTableCell cell = table.cellAt(row, column);
            const int span = std::max(1, cell.isValid() ? cell.columnSpan() : 1);
            int width = 0;
            for (int c = column; c < std::min(column + span, table.columns()); ++c)
                width += widths[c];
            edge += width;
            const bool continuation = cell.isValid() && cell.row() < row;
            if (cell.isValid()) {
                if (continuation)
                    out += "\\clvmrg";
                else if (cell.rowSpan() > 1)
                    out += "\\clvmgf";
                writeCellProperties(out, table, cell);
            }
            out += "\\cellx";
            appendNumber(out, edge);
            cells.append(RowCell{cell, continuation || !cell.isValid(), width});
            column += span;
        }
        return out;
    }

    // What a cell holds, in order: paragraphs, and tables one level deeper.
    struct CellItem {
        QTextBlock block;
        const QTextTable* table = nullptr;
    };

    static void collectCellItems(QTextFrame::iterator it, QList<CellItem>& items) {
        for (; !it.atEnd(); ++it) {
            if (const QTextFrame* child = it.currentFrame()) {
                if (const auto* table = qobject_cast<const QTextTable*>(child))
                    items.append(CellItem{QTextBlock(), table});
                else
                    collectCellItems(child->begin(), items);
            } else if (it.currentBlock().isValid()) {
                items.append(CellItem{it.currentBlock(), nullptr});
            }
        }
    }

    // A cell of a table `depth` deep: its paragraphs, each ended by \par but
    // the last, which ends the cell (\cell, or \nestcell in a nested table),
    // and the tables inside it. Returns whether it held a table.
    bool writeCell(const RowCell& rowCell, int depth, int gap) {
        QList<CellItem> items;
        if (!rowCell.continuation)
            collectCellItems(rowCell.cell.begin(), items);
        const char* const cellEnd = depth > 1 ? "\\nestcell\r\n" : "\\cell\r\n";
        bool heldTable = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].table != nullptr) {
                writeTable(*items[i].table, depth + 1, std::max(rowCell.width - 2.0 * gap, 720.0));
                heldTable = true;
                continue;
            }
            writeParagraph(items[i].block, depth);
            m_body += i + 1 < items.size() ? "\\par\r\n" : cellEnd;
        }
        // A cell with nothing in it, or with a table last, ends with an
        // empty paragraph.
        if (items.isEmpty() || items.last().table != nullptr) {
            m_body += "\\pard\\plain";
            writeTableDepth(depth);
            m_body += cellEnd;
        }
        return heldTable;
    }

    // A table `depth` deep (1 in the body), laid out in `available` twips.
    // A body table's row is defined before its cells, as every reader
    // expects; a nested table's row after them, in \*\nesttableprops, and
    // ended with \nestrow, as word processors write nested tables, with a
    // paragraph break for readers that know no nesting (\nonesttables). A
    // body row that holds nested tables is defined again before its \row,
    // as their definitions came in between.
    void writeTable(const QTextTable& table, int depth, double available) {
        const QList<int> widths = columnWidths(table, available);
        const int gap = std::clamp(twips(table.format().cellPadding()), 0, 32767);
        for (int row = 0; row < table.rows(); ++row) {
            QList<RowCell> cells;
            const QByteArray definition = rowDefinition(table, row, widths, gap, cells);
            if (depth == 1) {
                m_body += definition;
                m_body += "\r\n";
            }
            bool heldTable = false;
            for (const RowCell& cell : cells)
                heldTable = writeCell(cell, depth, gap) || heldTable;
            if (depth > 1) {
                m_body += "{\\*\\nesttableprops";
                m_body += definition;
                m_body += "\\nestrow}{\\nonesttables\\par}\r\n";
            } else {
                if (heldTable)
                    m_body += definition;
                m_body += "\\row\r\n";
            }
        }
    }

    const QTextDocument& m_resources;
    const RtfWriterOptions& m_options;
    const QFont m_defaultFont;
    QByteArray m_body;
    QList<QString> m_fonts;
    QHash<QString, int> m_fontIndexes;
    QList<QRgb> m_colours;
    QHash<QRgb, int> m_colourIndexes;
    QHash<int, QByteArray> m_characterProperties;
};

}  // namespace

QHash<QString, RtfPicture> picturesByImageName(const RtfDocument& document) {
    QHash<QString, RtfPicture> pictures;
    for (qsizetype i = 0; i < document.pictures.size(); ++i)
        pictures.insert(QStringLiteral("rtfpicture:%1").arg(i), document.pictures[i]);
    return pictures;
}

QByteArray writeRtf(const QTextDocument& document, const RtfWriterOptions& options) {
    Writer writer(document, options);
    writer.writeDocument(document);
    return writer.finish();
}

QByteArray writeRtf(const QTextCursor& selection, const RtfWriterOptions& options) {
    const QTextDocument* source = selection.document();
    QTextDocument part;
    if (source == nullptr)
        return writeRtf(part, options);
    part.setDefaultFont(source->defaultFont());
    if (selection.hasSelection())
        QTextCursor(&part).insertFragment(selection.selection());
    // Pictures stay where they are: the copy names them, the source holds them.
    Writer writer(*source, options);
    writer.writeDocument(part);
    return writer.finish();
}

}  // namespace formats::rtf
