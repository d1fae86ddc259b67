#include "formats/picture/IcoDecoder.h"

#include "formats/picture/ByteReader.h"
#include "formats/picture/DibReader.h"

#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

namespace formats::picture::ico {

namespace {

// ICONDIR and ICONDIRENTRY, from the published icon format documents. In a
// cursor the planes and bit count fields hold the hot spot instead.
#pragma pack(push, 1)
struct Directory {
    quint16 reserved;
    quint16 type;
    quint16 count;
};
static_assert(sizeof(Directory) == 6);

struct DirectoryEntry {
    quint8 width;
    quint8 height;
    quint8 colourCount;
    quint8 reserved;
    quint16 planes;
    quint16 bitCount;
    quint32 bytesInRes;
    quint32 imageOffset;
};
static_assert(sizeof(DirectoryEntry) == 16);

// The PNG signature and the IHDR chunk that must come first.
struct PngHead {
    quint8 signature[8];
    quint32 ihdrLength;
    char ihdrType[4];
    quint32 width;  // big-endian, like every PNG number
    quint32 height;
    quint8 bitDepth;
    quint8 colourType;
};
static_assert(sizeof(PngHead) == 26);
#pragma pack(pop)

constexpr quint16 kIconType = 1;
constexpr quint16 kCursorType = 2;
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qint64 kPngSignatureSize = 8;

struct Entry {
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    bool isPng = false;
    QByteArrayView data;
};

int pngBitsPerPixel(quint8 depth, quint8 colourType) {
    switch (colourType) {
        case 0:
            return depth;  // grey
        case 2:
            return depth * 3;  // RGB
        case 3:
            return depth;  // palette
        case 4:
            return depth * 2;  // grey and alpha
        case 6:
            return depth * 4;  // RGBA
        default:
            return 0;
    }
}

// Reads one image's true size and depth from its own header, which decides
// both which image we pick and whether it is small enough to decode. The
// directory's byte-sized fields cannot describe large images and often lie.
Result<Entry> readEntry(const ByteReader& file, int index) {
    const auto dirEntry = file.read<DirectoryEntry>(qint64(sizeof(Directory)) +
                                                    qint64(sizeof(DirectoryEntry)) * index);
    if (!dirEntry)
        return badData(QStringLiteral("the icon directory is cut short"));
    // The directory's byte count is not trusted either: some writers put the
    // size of the header alone there. An image may use the rest of the file;
    // its decoder reads only what its own header calls for.
    const qint64 offset = dirEntry->imageOffset;
    if (offset >= file.size())
        return badData(QStringLiteral("icon image %1 lies outside the file").arg(index));
    TRY(const QByteArrayView data, file.slice(offset, file.size() - offset));

    const ByteReader image(data);
    Entry entry;
    entry.data = data;
    if (image.matches(0, QByteArrayView(kPngSignature, kPngSignatureSize))) {
        const auto png = image.read<PngHead>(0);
        if (!png)
            return badData(QStringLiteral("icon image %1 has a short PNG header").arg(index));
        entry.width = qFromBigEndian(png->width);
        entry.height = qFromBigEndian(png->height);
        entry.bitsPerPixel = pngBitsPerPixel(png->bitDepth, png->colourType);
        entry.isPng = true;
    } else {
        const auto measured = dib::measure({data, 0, std::nullopt, true});
        if (!measured) {
            return badData(QStringLiteral("icon image %1 has an unreadable header: %2")
                               .arg(index)
                               .arg(measured.error().reason));
        }
        entry.width = measured->width;
        entry.height = measured->height;
        entry.bitsPerPixel = measured->bitsPerPixel;
    }
    if (const auto fits = checkDimensions(entry.width, entry.height); !fits) {
        const Error& why = fits.error();
        return Error{why.kind, QStringLiteral("icon image %1: %2").arg(index).arg(why.reason)};
    }
    return entry;
}

bool better(const Entry& a, const Entry& b) {
    const qint64 areaA = a.width * a.height;
    const qint64 areaB = b.width * b.height;
    if (areaA != areaB)
        return areaA > areaB;
    return a.bitsPerPixel > b.bitsPerPixel;
}

Result<QImage> decodeEntry(const Entry& entry) {
    if (!entry.isPng)
        return dib::decode({entry.data, 0, std::nullopt, true});
    TRY(const QImage image, decodeWithQt(entry.data, "png"));
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

bool sniff(QByteArrayView bytes) {
    const auto dir = ByteReader(bytes).read<Directory>(0);
    return dir && dir->reserved == 0 && (dir->type == kIconType || dir->type == kCursorType);
}

Result<QImage> decode(QByteArrayView bytes) {
    const ByteReader file(bytes);
    const auto dir = file.read<Directory>(0);
    if (!dir)
        return badData(QStringLiteral("the icon file is cut short"));
    if (dir->count == 0)
        return badData(QStringLiteral("the icon file holds no images"));
    if (!file.contains(sizeof(Directory), qint64(sizeof(DirectoryEntry)) * dir->count))
        return badData(QStringLiteral("the icon directory is cut short"));

    // At most 65535 entries, each measured from a few header bytes. An entry
    // that cannot be measured is passed over; the first such error is the
    // reason given when none can.
    std::vector<Entry> entries;
    std::optional<Error> firstError;
    for (int i = 0; i < dir->count; ++i) {
        auto entry = readEntry(file, i);
        if (entry)
            entries.push_back(std::move(entry).value());
        else if (!firstError)
            firstError = entry.error();
    }
    if (entries.empty())
        return *firstError;

    // The best image first; when it turns out unreadable the next best is
    // shown rather than nothing, and the best one's error is the reason
    // given when none is readable.
    std::stable_sort(entries.begin(), entries.end(), better);
    constexpr size_t kMaxAttempts = 4;
    std::optional<Error> bestError;
    for (size_t i = 0; i < entries.size() && i < kMaxAttempts; ++i) {
        auto image = decodeEntry(entries[i]);
        if (image)
            return image;
        if (!bestError)
            bestError = image.error();
    }
    return *bestError;
}

}  // namespace formats::picture::ico
