#pragma once

#include "formats/Result.h"
#include "formats/rtf/ControlWords.h"
#include "formats/rtf/RtfDocument.h"

#include <optional>

namespace formats::rtf {

// Reads a picture group (\pict): its type and size words and its data, as
// hex digits or as \binN bytes. The caps of RtfReader.h are checked before
// any byte is stored, so a hostile document holds at most their worth of
// picture data.
class PictureReader {
public:
    // \pict opened a picture in a group `depth` deep.
    void start(int depth);
    // Whether the picture being read was opened in a group `depth` deep.
    bool isOpenAt(int depth) const { return m_depth >= 0 && m_depth == depth; }

    void word(const WordInfo& info, int parameter);
    void hex(QByteArrayView digits);
    void binary(QByteArrayView bytes);
    // The data could not be read whole (a \bin longer than the input).
    void fail(const Error& error);

    // Ends the picture. Its error is Refused when a cap left it out and
    // BadData when it holds no usable data.
    Result<RtfPicture> finish();

private:
    bool hasRoom(qsizetype count);

    int m_depth = -1;
    RtfPicture m_picture;
    int m_highNibble = -1;
    std::optional<Error> m_error;
    qsizetype m_totalBytes = 0;
};

}  // namespace formats::rtf
