#include "formats/rtf/RtfReader.h"

#include "formats/rtf/CodePages.h"
#include "formats/rtf/RtfParser.h"

namespace formats::rtf {

namespace {

// The document from its header on. Whitespace before the header is allowed
// and is not part of the text.
Result<QByteArrayView> documentFromHeader(QByteArrayView bytes) {
    qsizetype start = 0;
    while (start < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes[start]))
        ++start;
    const QByteArrayView rtf = bytes.sliced(start);
    if (!rtf.startsWith("{\\rtf"))
        return badData(QStringLiteral("the text does not start with an RTF header"));
    return rtf;
}

}  // namespace

Result<RtfDocument> readRtf(QByteArrayView bytes) {
    TRY(const QByteArrayView rtf, documentFromHeader(bytes));
    // Code page tables are costly to build and never change, so each thread
    // keeps its own across calls.
    thread_local CodePageDecoder decoder;
    return parseRtf(rtf, decoder);
}

}  // namespace formats::rtf
