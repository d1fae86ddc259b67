#include "formats/rtf/FontTableReader.h"

#include "formats/rtf/CodePages.h"
#include "formats/rtf/RtfLimits.h"

namespace formats::rtf {

namespace {

// Longer names are cut: no font has one this long.
constexpr qsizetype kMaxFontNameLength = 256;

bool isBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

}  // namespace

void FontTableReader::word(Word word, int parameter, int depth) {
    switch (word) {
        case Word::Font:
            // An entry that follows the previous one without a ';' is stored here, before its
            // state is reset.
            finishEntry();
            m_entryDepth = depth;
            m_font = RtfFont{};
            m_number = parameter;
            m_hasCodePage = false;
            m_name.clear();
            m_pendingBytes.clear();
            m_trailingBlanks = 0;
            return;
        case Word::FontCharset:
            m_font.charset = parameter;
            // An explicit code page wins in either order: \fcharset128\cpg932 and
            // \cpg932\fcharset128 both keep 932.
            if (!m_hasCodePage)
                m_font.codePage = codePageOfCharset(parameter);
            return;
        case Word::FontCodePage:
            // Out-of-range values are ignored, leaving the charset's code page, or 0 for the
            // document's.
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
        if (b == ';') {
            finishEntry();
        } else if (isBlank(b)) {
            // Blanks before the name are not part of it.
            if ((!m_name.isEmpty() || !m_pendingBytes.empty()) && appendByte(b))
                ++m_trailingBlanks;
        } else if (appendByte(b)) {
            // A non-blank byte shows that the counted blanks lie inside the name.
            m_trailingBlanks = 0;
        }
    }
}

// Escaped bytes, blanks included, reset the count, so an escaped blank at the end is kept.
void FontTableReader::escapedByte(char byte) {
    if (appendByte(byte))
        m_trailingBlanks = 0;
}

void FontTableReader::unicode(char16_t unit) {
    if (!hasRoom())
        return;
    decodePendingBytes();
    m_name += QChar(unit);
}

bool FontTableReader::hasRoom() const {
    // Outside an entry (depth -1) nothing is taken. The cap counts decoded characters plus pending
    // bytes.
    return m_entryDepth >= 0 &&
           m_name.size() + qsizetype(m_pendingBytes.size()) < kMaxFontNameLength;
}

bool FontTableReader::appendByte(char byte) {
    if (!hasRoom())
        return false;
    m_pendingBytes.push_back(byte);
    return true;
}

void FontTableReader::decodePendingBytes() {
    if (m_pendingBytes.empty())
        return;
    const int codePage = m_font.codePage != 0 ? m_font.codePage : m_document.codePage;
    m_decoder.decode(
        codePage, QByteArrayView(m_pendingBytes.data(), qsizetype(m_pendingBytes.size())), m_name);
    m_pendingBytes.clear();
    m_trailingBlanks = 0;
}

void FontTableReader::groupClosing(int depth) {
    if (depth == m_entryDepth)
        finishEntry();
}

void FontTableReader::finishEntry() {
    if (m_entryDepth < 0)
        return;
    // Clearing the depth first means a later ';' or group close cannot store the entry twice, and
    // appends stop until the next \f.
    m_entryDepth = -1;
    m_hasCodePage = false;
    // Blanks after the name are not part of it.
    m_pendingBytes.resize(m_pendingBytes.size() - static_cast<size_t>(m_trailingBlanks));
    decodePendingBytes();
    // At the cap, new font numbers are dropped, but an existing number can still be replaced.
    if (m_document.fonts.size() >= kMaxTableEntries && !m_document.fonts.contains(m_number))
        return;
    m_font.family = m_name;
    m_document.fonts.insert(m_number, m_font);
}

}  // namespace formats::rtf
