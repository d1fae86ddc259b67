#pragma once

#include "formats/rtf/ControlWords.h"
#include "formats/rtf/RtfDocument.h"

#include <string>

namespace formats::rtf {

class CodePageDecoder;

// Reads the font table (\fonttbl) into RtfDocument::fonts. An entry is a
// font number (\fN), its charset or code page, and its name up to a ';'; it
// may stand in a group of its own or follow the previous entry directly.
// The parser hands over the table's control words, text, escaped bytes
// (\'hh) and \u characters; groups inside an entry (\panose, \falt) are
// skipped by the parser.
//
// The name keeps its characters in the order they were written, whether as
// bytes of the font's code page or as \u characters. Only a literal ';' ends
// it: an escaped one (\'3b) is part of the name. Blanks written as such at
// either end of the name are dropped (writers put one after the control
// words); escaped ones are kept.
class FontTableReader {
public:
    FontTableReader(RtfDocument& document, CodePageDecoder& decoder)
        : m_document(document), m_decoder(decoder) {}

    // \fonttbl opened the table.
    void start() { m_entryDepth = -1; }

    // A control word inside the table, read in a group `depth` deep.
    void word(Word word, int parameter, int depth);
    // Bytes written as they are.
    void text(QByteArrayView bytes);
    // A byte written as \'hh.
    void escapedByte(char byte);
    void unicode(char16_t unit);

    // A group `depth` deep inside the table closes: it ends the entry it holds.
    void groupClosing(int depth);

private:
    bool hasRoom() const;
    // Whether the byte found room in the name.
    bool appendByte(char byte);
    void decodePendingBytes();
    void finishEntry();

    RtfDocument& m_document;
    CodePageDecoder& m_decoder;
    // The group depth of the entry being read; -1 when none.
    int m_entryDepth = -1;
    int m_number = 0;
    bool m_hasCodePage = false;
    RtfFont m_font;
    // The name: what is decoded so far, then the bytes not yet decoded (they
    // are decoded together, as a multi-byte character may span escapes),
    // the last `m_trailingBlanks` of which are literal blanks.
    QString m_name;
    std::string m_pendingBytes;
    int m_trailingBlanks = 0;
};

}  // namespace formats::rtf
