#pragma once

#include "formats/Result.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <bit>
#include <cstring>
#include <type_traits>

namespace formats::picture {

// Little-endian reads from a file's bytes. Every read checks that the bytes it
// wants lie inside the data before touching them, so a header that lies about
// offsets or sizes can only make a read fail, never run off the end. A failed
// read is a BadData error that says which bytes were missing; readers that
// can say it better put their own words in its place.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    qint64 size() const { return m_bytes.size(); }

    // True when `count` bytes starting at `offset` lie inside the data. Written
    // as a subtraction so that no sum can overflow.
    bool contains(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size() && count <= size() - offset;
    }

    Result<quint8> u8(qint64 offset) const {
        if (!contains(offset, 1))
            return outside(offset, 1);
        return quint8(byteAt(offset));
    }

    Result<quint16> u16(qint64 offset) const {
        if (!contains(offset, 2))
            return outside(offset, 2);
        return quint16(byteAt(offset) | (byteAt(offset + 1) << 8));
    }

    Result<quint32> u32(qint64 offset) const {
        if (!contains(offset, 4))
            return outside(offset, 4);
        return quint32(byteAt(offset)) | (quint32(byteAt(offset + 1)) << 8) |
               (quint32(byteAt(offset + 2)) << 16) | (quint32(byteAt(offset + 3)) << 24);
    }

    Result<qint16> i16(qint64 offset) const {
        TRY(const quint16 value, u16(offset));
        return qint16(value);
    }

    Result<qint32> i32(qint64 offset) const {
        TRY(const quint32 value, u32(offset));
        return qint32(value);
    }

    // The `count` bytes at `offset`, when they all exist.
    Result<QByteArrayView> slice(qint64 offset, qint64 count) const {
        if (!contains(offset, count))
            return outside(offset, count);
        return m_bytes.sliced(offset, count);
    }

    // A whole on-disk structure at `offset`, copied out so that it need not be
    // aligned. The structures are declared packed with their fields in file
    // order, and the files are little-endian like the machines we build for.
    template <typename T>
    Result<T> read(qint64 offset) const {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(std::endian::native == std::endian::little);
        if (!contains(offset, qint64(sizeof(T))))
            return outside(offset, qint64(sizeof(T)));
        T value{};
        std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return value;
    }

    // As read(), but a structure cut short by the end of the data (or by
    // `available`, the bytes it may take) has its missing tail zeroed. For
    // headers whose shorter versions leave off fields, and for metafile
    // records, whose parameters past the record's end read as zero.
    template <typename T>
    T readPadded(qint64 offset, qint64 available = sizeof(T)) const {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(std::endian::native == std::endian::little);
        T value{};
        if (offset < 0 || offset > size())
            return value;
        const qint64 count = qMin(qMin<qint64>(available, qint64(sizeof(T))), size() - offset);
        if (count > 0)
            std::memcpy(&value, m_bytes.data() + offset, size_t(count));
        return value;
    }

    // True when the data starts with `prefix` at `offset`.
    bool matches(qint64 offset, QByteArrayView prefix) const {
        return contains(offset, prefix.size()) && m_bytes.sliced(offset, prefix.size()) == prefix;
    }

private:
    quint32 byteAt(qint64 offset) const { return quint8(m_bytes[offset]); }

    Error outside(qint64 offset, qint64 count) const {
        return badData(QStringLiteral("%1 bytes at offset %2 lie outside the %3 bytes there are")
                           .arg(count)
                           .arg(offset)
                           .arg(size()));
    }

    QByteArrayView m_bytes;
};

}  // namespace formats::picture
