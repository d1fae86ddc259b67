#include "formats/rtf/FontTableReader.h"

#include "formats/rtf/CodePages.h"
#include "formats/rtf/RtfLimits.h"

namespace formats::rtf {

namespace {

// Longer names are cut: no font has one this long.
constexpr qsizetype kMaxFontNameLength = 256;

}  // namespace

void FontTableReader::word(Word word, int parameter, int depth) {
    switch (word) {
        case Word::Font:
            finishEntry();
            m_entryDepth = depth;
            m_font = RtfFont{};
            m_number = parameter;
            m_hasCodePage = false;
            m_name.clear();
            m_nameFromUnicode.clear();
            return;
        case Word::FontCharset:
            m_font.charset = parameter;
            if (!m_hasCodePage)
                m_font.codePage = codePageOfCharset(parameter);
            return;
        case Word::FontCodePage:
            if (parameter > 0 && parameter < 65536) {
                m_font.codePage = parameter;
                m_hasCodePage = true;
            }
            return;
        default:
            return;
    }
}

void FontTableReader::text(QByteArrayView bytes) {
    for (char b : bytes) {
        if (b == ';')
            finishEntry();
        else if (m_entryDepth >= 0 && qsizetype(m_name.size()) < kMaxFontNameLength)
            m_name.push_back(b);
    }
}

void FontTableReader::unicode(char16_t unit) {
    if (m_entryDepth >= 0 && m_nameFromUnicode.size() < kMaxFontNameLength)
        m_nameFromUnicode += QChar(unit);
}

void FontTableReader::groupClosing(int depth) {
    if (depth == m_entryDepth)
        finishEntry();
}

void FontTableReader::finishEntry() {
    if (m_entryDepth < 0)
        return;
    m_entryDepth = -1;
    m_hasCodePage = false;
    if (m_document.fonts.size() >= kMaxTableEntries && !m_document.fonts.contains(m_number))
        return;
    QString name;
    const int codePage = m_font.codePage != 0 ? m_font.codePage : m_document.codePage;
    m_decoder.decode(codePage, QByteArrayView(m_name.data(), qsizetype(m_name.size())), name);
    name += m_nameFromUnicode;
    m_font.family = name.trimmed();
    m_document.fonts.insert(m_number, m_font);
}

}  // namespace formats::rtf
