#pragma once

#include "formats/rtf/ControlWords.h"
#include "formats/rtf/RtfDocument.h"

#include <string>

namespace formats::rtf {

class CodePageDecoder;

// Reads the font table (\fonttbl) into RtfDocument::fonts. An entry is a
// font number (\fN), its charset or code page, and its name up to a ';'; it
// may stand in a group of its own or follow the previous entry directly.
// The parser hands over the table's control words, text and \u characters;
// groups inside an entry (\panose, \falt) are skipped by the parser.
class FontTableReader {
public:
    FontTableReader(RtfDocument& document, CodePageDecoder& decoder)
        : m_document(document), m_decoder(decoder) {}

    // \fonttbl opened the table.
    void start() { m_entryDepth = -1; }

    // A control word inside the table, read in a group `depth` deep.
    void word(Word word, int parameter, int depth);
    void text(QByteArrayView bytes);
    void unicode(char16_t unit);

    // A group `depth` deep inside the table closes: it ends the entry it holds.
    void groupClosing(int depth);

private:
    void finishEntry();

    RtfDocument& m_document;
    CodePageDecoder& m_decoder;
    // The group depth of the entry being read; -1 when none.
    int m_entryDepth = -1;
    int m_number = 0;
    bool m_hasCodePage = false;
    RtfFont m_font;
    std::string m_name;
    QString m_nameFromUnicode;
};

}  // namespace formats::rtf
