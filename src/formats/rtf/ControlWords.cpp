/*
 * Maps RTF control-word names to a WordInfo, which is a Word tag plus, for some names, a fixed
 * int, through one hash table built on first use. The table starts from an initializer list, then
 * gains border styles, thick-thin border names, underline variants and destinations to skip
 * through loops over name lists. findControlWord is the one function here visible outside the
 * file: it looks a name up and hands back a pointer into the table or nullptr. Several names share
 * one Word, so callers see the tag, not the spelling.
 */
#include "formats/rtf/ControlWords.h"

#include "formats/rtf/RtfDocument.h"

#include <unordered_map>
#include <utility>

namespace formats::rtf {

namespace {

// FNV-1a: control words are short, and this costs a fraction of the
// standard library's string hash, which the reader calls for every word.
struct NameHash {
    // Hashes every byte of the name: XOR the byte into the running value, then multiply by the
    // prime, with the 32-bit arithmetic wrapping modulo 2^32. Each byte is cast to unsigned char
    // first, so bytes from 0x80 up XOR in as 128..255 rather than as sign-extended negative
    // values. The result is widened to size_t, so on a 64-bit build its high half is always zero;
    // the map only needs equal names to hash equally, which this keeps.
    size_t operator()(std::string_view name) const noexcept {
        // 2166136261 and 16777619 are the 32-bit FNV offset basis and prime. A name like "b" runs
        // the loop once: the basis XOR 98, times the prime, modulo 2^32.
        std::uint32_t hash = 2166136261u;
        for (char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        return hash;
    }
};

using WordTable = std::unordered_map<std::string_view, WordInfo, NameHash>;

// Returns the one shared table. Keys are std::string_view over string literals, which have static
// storage duration, so the views never dangle; a key viewing a temporary string would. Names match
// exactly and case-sensitively, so "mmathPr" matches only that spelling and "B" finds nothing.
const WordTable& wordTable() {
    // A function-local static set by an immediately invoked lambda: C++ runs the lambda once, on
    // the first call, and threads calling at the same time wait for it to finish. The table is
    // const afterwards, so the pointers findControlWord returns stay valid and unchanged for the
    // rest of the program.
    static const WordTable table = [] {
        // Each entry pairs a name with a WordInfo made from a Word and, for some, an int: an
        // RtfAlignment, BorderSide, RtfMerge, RtfCellAlignment or RtfPictureType cast to int, or
        // for Word::Symbol a Unicode code point such as 0x2014 for "emdash". Entries naming only a
        // Word leave the int to WordInfo's own default. Several names share one Word: "sect" and
        // "page" read as Paragraph, "nestrow" as Row, "qd" as Justify like "qj", and "macpict" and
        // "pmmetafile" as the Unknown picture type.
        WordTable t = {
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
            {"row", {Word::Row}},
            {"nestrow", {Word::Row}},
            {"line", {Word::Line}},
            {"tab", {Word::Tab}},
            {"cell", {Word::Cell}},
            {"nestcell", {Word::Cell}},
            {"intbl", {Word::InTable}},
            {"itap", {Word::TableDepth}},
            {"nesttableprops", {Word::KeepDestination}},
            {"trowd", {Word::RowDefaults}},
            {"trgaph", {Word::RowGap}},
            {"trleft", {Word::RowLeft}},
            {"trql", {Word::RowAlign, static_cast<int>(RtfAlignment::Left)}},
            {"trqc", {Word::RowAlign, static_cast<int>(RtfAlignment::Centre)}},
            {"trqr", {Word::RowAlign, static_cast<int>(RtfAlignment::Right)}},
            {"trbrdrt", {Word::RowBorder, static_cast<int>(BorderSide::Top)}},
            {"trbrdrl", {Word::RowBorder, static_cast<int>(BorderSide::Left)}},
            {"trbrdrb", {Word::RowBorder, static_cast<int>(BorderSide::Bottom)}},
            {"trbrdrr", {Word::RowBorder, static_cast<int>(BorderSide::Right)}},
            {"trbrdrh", {Word::RowBorder, static_cast<int>(BorderSide::InsideHorizontal)}},
            {"trbrdrv", {Word::RowBorder, static_cast<int>(BorderSide::InsideVertical)}},
            {"clbrdrt", {Word::CellBorder, static_cast<int>(BorderSide::Top)}},
            {"clbrdrl", {Word::CellBorder, static_cast<int>(BorderSide::Left)}},
            {"clbrdrb", {Word::CellBorder, static_cast<int>(BorderSide::Bottom)}},
            {"clbrdrr", {Word::CellBorder, static_cast<int>(BorderSide::Right)}},
            {"brdrt", {Word::ParagraphBorder}},
            {"brdrl", {Word::ParagraphBorder}},
            {"brdrb", {Word::ParagraphBorder}},
            {"brdrr", {Word::ParagraphBorder}},
            {"brdrbtw", {Word::ParagraphBorder}},
            {"brdrbar", {Word::ParagraphBorder}},
            {"box", {Word::ParagraphBorder}},
            {"brdrw", {Word::BorderWidth}},
            {"brdrcf", {Word::BorderColour}},
            {"brdrth", {Word::BorderThick}},
            {"clcbpat", {Word::CellBackground}},
            {"clcbpatraw", {Word::CellBackground}},
            {"clcfpat", {Word::CellPattern}},
            {"clcfpatraw", {Word::CellPattern}},
            {"clshdng", {Word::CellShading}},
            {"clshdngraw", {Word::CellShading}},
            {"clmgf", {Word::CellMerge, static_cast<int>(RtfMerge::First)}},
            {"clmrg", {Word::CellMerge, static_cast<int>(RtfMerge::Continue)}},
            {"clvmgf", {Word::CellVerticalMerge, static_cast<int>(RtfMerge::First)}},
            {"clvmrg", {Word::CellVerticalMerge, static_cast<int>(RtfMerge::Continue)}},
            {"clvertalt", {Word::CellVerticalAlign, static_cast<int>(RtfCellAlignment::Top)}},
            {"clvertalc", {Word::CellVerticalAlign, static_cast<int>(RtfCellAlignment::Centre)}},
            {"clvertalb", {Word::CellVerticalAlign, static_cast<int>(RtfCellAlignment::Bottom)}},
            {"cellx", {Word::CellEdge}},
            {"trpaddt", {Word::RowPadding, static_cast<int>(BorderSide::Top)}},
            {"trpaddl", {Word::RowPadding, static_cast<int>(BorderSide::Left)}},
            {"trpaddb", {Word::RowPadding, static_cast<int>(BorderSide::Bottom)}},
            {"trpaddr", {Word::RowPadding, static_cast<int>(BorderSide::Right)}},
            // Word writes a cell's top padding as \clpadl and its left padding
            // as \clpadt, and other writers follow it.
            {"clpadl", {Word::CellPadding, static_cast<int>(BorderSide::Top)}},
            {"clpadt", {Word::CellPadding, static_cast<int>(BorderSide::Left)}},
            {"clpadb", {Word::CellPadding, static_cast<int>(BorderSide::Bottom)}},
            {"clpadr", {Word::CellPadding, static_cast<int>(BorderSide::Right)}},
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
        // Border styles, as near as a table cell can draw them.
        const std::pair<std::string_view, RtfBorderStyle> borderStyles[] = {
            {"brdrnone", RtfBorderStyle::None},          {"brdrnil", RtfBorderStyle::None},
            {"brdrtbl", RtfBorderStyle::None},           {"brdrs", RtfBorderStyle::Single},
            {"brdrsh", RtfBorderStyle::Single},          {"brdrhair", RtfBorderStyle::Single},
            {"brdrwavy", RtfBorderStyle::Single},        {"brdrwavydb", RtfBorderStyle::Double},
            {"brdrdb", RtfBorderStyle::Double},          {"brdrtriple", RtfBorderStyle::Double},
            {"brdrdot", RtfBorderStyle::Dotted},         {"brdrdash", RtfBorderStyle::Dashed},
            {"brdrdashsm", RtfBorderStyle::Dashed},      {"brdrdashd", RtfBorderStyle::DotDash},
            {"brdrdashdd", RtfBorderStyle::DotDotDash},  {"brdrinset", RtfBorderStyle::Inset},
            {"brdroutset", RtfBorderStyle::Outset},      {"brdrengrave", RtfBorderStyle::Groove},
            {"brdremboss", RtfBorderStyle::Ridge},       {"brdrframe", RtfBorderStyle::Single},
            {"brdrdashdotstr", RtfBorderStyle::DotDash},
        };
        // The loops from here on add names with emplace, which leaves the map untouched when the
        // key is already present, so a name listed both in the initializer and in a loop silently
        // keeps its first meaning. Each name in this loop maps to Word::BorderStyle with the style
        // as its int, so "brdrtriple" and "brdrwavydb" both read as Double and "brdrtbl" reads as
        // None like "brdrnone".
        for (const auto& [name, style] : borderStyles)
            t.emplace(name, WordInfo{Word::BorderStyle, static_cast<int>(style)});
        // Thick-thin and thin-thick lines of every size show as double lines.
        for (std::string_view name :
             {"brdrthtnsg", "brdrtnthsg", "brdrtnthtnsg", "brdrthtnmg", "brdrtnthmg",
              "brdrtnthtnmg", "brdrthtnlg", "brdrtnthlg", "brdrtnthtnlg"})
            t.emplace(name, WordInfo{Word::BorderStyle, static_cast<int>(RtfBorderStyle::Double)});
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
                                      "listpicture",
                                      "nonesttables"})
            t.emplace(name, WordInfo{Word::SkipDestination});
        // t is a local returned by name, so it is moved or elided into the static rather than
        // copied.
        return t;
    }();
    return table;
}

}  // namespace

// Looks up one name as the keys spell it: no leading backslash and no numeric parameter, so "par"
// gives Word::Paragraph while "fs24" gives nullptr and the caller must split off the digits before
// calling. The returned pointer refers into the static table, lives as long as the program and
// must not be freed; callers must check it for nullptr before reading the Word or its value.
const WordInfo* findControlWord(std::string_view name) {
    const auto& table = wordTable();
    // find hashes the view with NameHash and compares with string_view equality, so a lookup
    // allocates no std::string.
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

}  // namespace formats::rtf
