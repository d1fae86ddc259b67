#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>

namespace formats::picture {

// Little-endian reads from a file's bytes. Every read checks that the bytes it
// wants lie inside the data before touching them, so a header that lies about
// offsets or sizes can only make a read fail, never run off the end.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes) : m_bytes(bytes) {}

    qint64 size() const { return m_bytes.size(); }

    // True when `count` bytes starting at `offset` lie inside the data. Written
    // as a subtraction so that no sum can overflow.
    bool contains(qint64 offset, qint64 count) const {
        return offset >= 0 && count >= 0 && offset <= size() && count <= size() - offset;
    }

    std::optional<quint8> u8(qint64 offset) const {
        if (!contains(offset, 1))
            return std::nullopt;
        return byteAt(offset);
    }

    std::optional<quint16> u16(qint64 offset) const {
        if (!contains(offset, 2))
            return std::nullopt;
        return quint16(byteAt(offset) | (byteAt(offset + 1) << 8));
    }

    std::optional<quint32> u32(qint64 offset) const {
        if (!contains(offset, 4))
            return std::nullopt;
        return quint32(byteAt(offset)) | (quint32(byteAt(offset + 1)) << 8) |
               (quint32(byteAt(offset + 2)) << 16) | (quint32(byteAt(offset + 3)) << 24);
    }

    std::optional<qint16> i16(qint64 offset) const {
        const auto value = u16(offset);
        if (!value)
            return std::nullopt;
        return qint16(*value);
    }

    std::optional<qint32> i32(qint64 offset) const {
        const auto value = u32(offset);
        if (!value)
            return std::nullopt;
        return qint32(*value);
    }

    // The `count` bytes at `offset`, or nothing when they do not all exist.
    std::optional<QByteArrayView> slice(qint64 offset, qint64 count) const {
        if (!contains(offset, count))
            return std::nullopt;
        return m_bytes.sliced(offset, count);
    }

    // A whole on-disk structure at `offset`, copied out so that it need not be
    // aligned. The structures are declared packed with their fields in file
    // order, and the files are little-endian like the machines we build for.
    template <typename T>
    std::optional<T> read(qint64 offset) const {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(std::endian::native == std::endian::little);
        if (!contains(offset, qint64(sizeof(T))))
            return std::nullopt;
        T value;
        std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return value;
    }

    // As read(), but a structure cut short by the end of the data has its
    // missing tail zeroed. For headers whose shorter versions leave off fields.
    template <typename T>
    T readPadded(qint64 offset, qint64 available) const {
        static_assert(std::is_trivially_copyable_v<T>);
        static_assert(std::endian::native == std::endian::little);
        T value{};
        const qint64 count = qMin<qint64>(available, qint64(sizeof(T)));
        if (count > 0 && contains(offset, count))
            std::memcpy(&value, m_bytes.data() + offset, size_t(count));
        return value;
    }

    // True when the data starts with `prefix` at `offset`.
    bool matches(qint64 offset, QByteArrayView prefix) const {
        const auto part = slice(offset, prefix.size());
        return part && *part == prefix;
    }

private:
    quint32 byteAt(qint64 offset) const { return quint8(m_bytes[offset]); }

    QByteArrayView m_bytes;
};

}  // namespace formats::picture
