#pragma once

#include <QByteArrayView>

#include <algorithm>

namespace formats::rtf {

// The reader's one cursor over the RTF bytes. It only moves forward, and every
// read checks the remaining length first, so no input can make it read past
// the end: at the end, peek() and next() give -1 and take() gives fewer bytes.
class ByteCursor {
public:
    explicit ByteCursor(QByteArrayView bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    // The next byte, or -1 at the end.
    int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(m_bytes[m_pos]); }
    int next() { return atEnd() ? -1 : static_cast<unsigned char>(m_bytes[m_pos++]); }

    // Up to `count` bytes; fewer when the input ends first, none for a
    // negative count.
    QByteArrayView take(qsizetype count) {
        const qsizetype n = std::clamp<qsizetype>(count, 0, remaining());
        const QByteArrayView taken = m_bytes.sliced(m_pos, n);
        m_pos += n;
        return taken;
    }

    void skipToEnd() { m_pos = m_bytes.size(); }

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

// The value of a hex digit (a byte of \'hh or of picture data), or -1.
inline int hexDigit(int c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace formats::rtf
