#pragma once

#include "formats/rtf/ControlWords.h"
#include "formats/rtf/RtfDocument.h"

namespace formats::rtf {

// Reads the colour table (\colortbl) into RtfDocument::colours: entries of
// \redN\greenN\blueN, each ended by a ';'. An entry without components is
// the automatic colour.
class ColourTableReader {
public:
    explicit ColourTableReader(RtfDocument& document) : m_document(document) {}

    // \colortbl opened the table.
    void start();
    void word(Word word, int parameter);
    void text(QByteArrayView bytes);

private:
    RtfDocument& m_document;
    RtfColour m_colour;
    bool m_hasValue = false;
};

}  // namespace formats::rtf
