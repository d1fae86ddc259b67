#include "formats/picture/BmpDecoder.h"

#include "formats/picture/ByteReader.h"
#include "formats/picture/DibReader.h"

namespace formats::picture::bmp {

namespace {

// BITMAPFILEHEADER, from the published bitmap format documents.
#pragma pack(push, 1)
struct FileHeader {
    char magic[2];
    quint32 fileSize;
    quint16 reserved1;
    quint16 reserved2;
    quint32 bitsOffset;
};
static_assert(sizeof(FileHeader) == 14);
#pragma pack(pop)

constexpr qint64 kFileHeaderSize = sizeof(FileHeader);

bool isFile(const ByteReader& reader) {
    return reader.matches(0, "BM");
}

// A packed bitmap has no magic of its own, so it is recognised by a header
// size we know, one plane and a bit depth that exists. This is checked after
// every other format has had its turn.
bool isPackedDib(const ByteReader& reader) {
    const quint32 size = reader.u32(0).valueOr(0);
    qint64 planesOffset = 0;
    if (size == 12)
        planesOffset = 8;
    else if ((size >= 16 && size <= 64) || size == 108 || size == 124)
        planesOffset = 12;
    else
        return false;
    const auto planes = reader.u16(planesOffset);
    const auto bits = reader.u16(planesOffset + 2);
    if (!planes || !bits || *planes != 1)
        return false;
    switch (*bits) {
        case 0:  // embedded JPEG or PNG
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool sniff(QByteArrayView bytes) {
    const ByteReader reader(bytes);
    return isFile(reader) || isPackedDib(reader);
}

Result<QImage> decode(QByteArrayView bytes) {
    const ByteReader reader(bytes);
    if (!isFile(reader))
        return dib::decode({bytes, 0, std::nullopt, false});

    const auto file = reader.read<FileHeader>(0);
    if (!file)
        return badData(QStringLiteral("the bitmap file is cut short"));
    // Writers get the file size wrong often enough that it is not checked. A
    // pixel offset that points nowhere is replaced by the one the header and
    // palette imply.
    std::optional<qint64> bitsOffset;
    if (file->bitsOffset > kFileHeaderSize && file->bitsOffset < bytes.size())
        bitsOffset = qint64(file->bitsOffset) - kFileHeaderSize;
    return dib::decode({bytes.sliced(kFileHeaderSize), 0, bitsOffset, false});
}

}  // namespace formats::picture::bmp
