/*
 * Reads one picture at a time. start() resets the picture's state, and word() records its type and
 * size words. hex() and binary() append data only after hasRoom() has checked both the per-picture
 * cap and m_totalBytes, a running total that start() does not reset, so it spans every picture
 * this reader handles. The first error sticks and blocks all later data until the next start().
 * finish() returns that error or the picture.
 */
#include "formats/rtf/PictureReader.h"

#include "formats/rtf/ByteCursor.h"
#include "formats/rtf/RtfLimits.h"

#include <algorithm>
#include <utility>

namespace formats::rtf {

void PictureReader::start(int depth) {
    m_depth = depth;
    m_picture = RtfPicture{};
    m_highNibble = -1;
    m_error.reset();
}

void PictureReader::word(const WordInfo& info, int parameter) {
    // Negative parameters become 0.
    const int size = std::max(parameter, 0);
    switch (info.word) {
        case Word::PictureType:
            m_picture.type = static_cast<RtfPictureType>(info.value);
            return;
        case Word::PictureWidth:
            m_picture.width = size;
            return;
        case Word::PictureHeight:
            m_picture.height = size;
            return;
        case Word::PictureGoalWidth:
            m_picture.goalWidth = size;
            return;
        case Word::PictureGoalHeight:
            m_picture.goalHeight = size;
            return;
        case Word::PictureScaleX:
            m_picture.scaleX = size;
            return;
        case Word::PictureScaleY:
            m_picture.scaleY = size;
            return;
        case Word::BitmapBitsPerPixel:
            m_picture.bitsPerPixel = size;
            return;
        case Word::BitmapBytesPerRow:
            m_picture.bytesPerRow = size;
            return;
        default:
            return;
    }
}

bool PictureReader::hasRoom(qsizetype count) {
    if (m_error)
        return false;
    // Comparing against the cap minus the size avoids overflow from adding; once a picture holds
    // kMaxPictureBytes, any count above 0 fails.
    if (count <= kMaxPictureBytes - m_picture.data.size() &&
        count <= kMaxTotalPictureBytes - m_totalBytes)
        return true;
    m_error = Error{FailureKind::Refused,
                    QStringLiteral("the pictures hold more data than a document may")};
    return false;
}

void PictureReader::binary(QByteArrayView bytes) {
    if (!hasRoom(bytes.size()))
        return;
    m_picture.data.append(bytes);
    m_totalBytes += bytes.size();
}

void PictureReader::hex(QByteArrayView digits) {
    // At most one byte of data per two digits.
    if (!hasRoom(digits.size() / 2 + 1))
        return;
    const qsizetype before = m_picture.data.size();
    for (char c : digits) {
        const int v = hexDigit(static_cast<unsigned char>(c));
        // Non-hex characters such as whitespace are skipped.
        if (v < 0)
            continue;
        // The nibble carries over between calls, so "a" then "b" still give 0xAB.
        if (m_highNibble < 0) {
            m_highNibble = v;
        } else {
            m_picture.data.append(static_cast<char>(m_highNibble * 16 + v));
            m_highNibble = -1;
        }
    }
    // Only the bytes actually stored are counted, not the reservation.
    m_totalBytes += m_picture.data.size() - before;
}

void PictureReader::fail(const Error& error) {
    if (!m_error)
        m_error = error;
}

Result<RtfPicture> PictureReader::finish() {
    // Resetting the depth makes isOpenAt() false from here on.
    m_depth = -1;
    if (m_error)
        return *m_error;
    if (m_picture.data.isEmpty())
        return badData(QStringLiteral("a picture without data"));
    return std::exchange(m_picture, RtfPicture{});
}

}  // namespace formats::rtf
