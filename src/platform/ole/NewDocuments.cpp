/*
 * Builds the starting bytes of each document kind that "Create New" offers. blankBitmap assembles
 * a 24-bit bitmap from two packed header records followed by white pixel rows. newDocumentKinds
 * pairs each kind's MIME type, description and file name with the function that makes its empty
 * form. That list is a function-local static, built once on the first call, while each entry's
 * function returns new bytes every time it is called.
 */
#include "platform/ole/NewDocuments.h"

#include <QtEndian>

namespace platform::ole {

namespace {

// The two headers of a bitmap file, as the Windows bitmap format lays them out.
#pragma pack(push, 1)
struct BitmapFileHeader {
    char type[2];
    quint32 fileSize;
    quint16 reserved1;
    quint16 reserved2;
    quint32 pixelOffset;
};
struct BitmapInfoHeader {
    quint32 headerSize;
    qint32 width;
    qint32 height;
    quint16 planes;
    quint16 bitsPerPixel;
    quint32 compression;
    quint32 imageSize;
    qint32 xPixelsPerMetre;
    qint32 yPixelsPerMetre;
    quint32 coloursUsed;
    quint32 coloursImportant;
};
#pragma pack(pop)
// Packing to one byte keeps the records at their on-disk sizes, so appendRecord can copy them byte
// for byte; without it, padding after the two-byte type would shift every later field.
static_assert(sizeof(BitmapFileHeader) == 14);
static_assert(sizeof(BitmapInfoHeader) == 40);

// 96 dots per inch in pixels per metre.
constexpr qint32 kScreenPixelsPerMetre = 3780;

// The size of a new picture: a small canvas for a paint program to start on.
constexpr int kNewPictureWidth = 320;
constexpr int kNewPictureHeight = 240;

template <typename T>
void appendRecord(QByteArray& out, const T& record) {
    // Copies the raw bytes of the record, which is only right for packed, trivially copyable
    // records whose fields are already in file byte order.
    out.append(reinterpret_cast<const char*>(&record), sizeof record);
}

QByteArray newPicture() {
    return blankBitmap(kNewPictureWidth, kNewPictureHeight);
}

QByteArray emptyFile() {
    return {};
}

QByteArray emptyRichText() {
    return QByteArrayLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\par}\r\n");
}

}  // namespace

QByteArray blankBitmap(int width, int height) {
    // Each row of three-byte pixels is rounded up to a multiple of four bytes: width 320 gives 960
    // bytes with no padding, while width 5 gives 15, rounded up to 16.
    const quint32 rowBytes = (quint32(width) * 3 + 3) / 4 * 4;
    // For the new picture this is 960 × 240 = 230400 bytes.
    const quint32 imageSize = rowBytes * quint32(height);
    // The pixels start right after the 14 + 40 = 54 header bytes, since a 24-bit bitmap has no
    // colour table.
    const quint32 pixelOffset = sizeof(BitmapFileHeader) + sizeof(BitmapInfoHeader);

    BitmapFileHeader file{};
    file.type[0] = 'B';
    file.type[1] = 'M';
    // The format stores every field little-endian, so each field is converted and the file is the
    // same on any host.
    file.fileSize = qToLittleEndian(pixelOffset + imageSize);
    file.pixelOffset = qToLittleEndian(pixelOffset);

    BitmapInfoHeader info{};
    info.headerSize = qToLittleEndian(quint32(sizeof(BitmapInfoHeader)));
    info.width = qToLittleEndian(qint32(width));
    // A positive height marks the rows as bottom-up. Compression stays zero from
    // value-initialisation, which the format reads as uncompressed.
    info.height = qToLittleEndian(qint32(height));
    info.planes = qToLittleEndian(quint16(1));
    info.bitsPerPixel = qToLittleEndian(quint16(24));
    info.imageSize = qToLittleEndian(imageSize);
    info.xPixelsPerMetre = qToLittleEndian(kScreenPixelsPerMetre);
    info.yPixelsPerMetre = qToLittleEndian(kScreenPixelsPerMetre);

    QByteArray bytes;
    // Reserving the whole file size once means the three appends below do not reallocate.
    bytes.reserve(int(pixelOffset + imageSize));
    appendRecord(bytes, file);
    appendRecord(bytes, info);
    // White rows; the padding bytes at the end of each row are white too,
    // which readers ignore.
    bytes.append(qsizetype(imageSize), char(0xFF));
    return bytes;
}

const QList<NewDocumentKind>& newDocumentKinds() {
    static const QList<NewDocumentKind> kinds = {
        {QStringLiteral("image/bmp"), QStringLiteral("Picture (Bitmap)"),
         QStringLiteral("Picture.bmp"), newPicture},
        {QStringLiteral("text/plain"), QStringLiteral("Text Document"),
         QStringLiteral("Document.txt"), emptyFile},
        {QStringLiteral("application/rtf"), QStringLiteral("Rich Text Document"),
         QStringLiteral("Document.rtf"), emptyRichText},
        {QStringLiteral("text/csv"), QStringLiteral("Comma-Separated Values Table"),
         QStringLiteral("Table.csv"), emptyFile},
    };
    return kinds;
}

}  // namespace platform::ole
