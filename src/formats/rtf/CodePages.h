#pragma once

#include <QByteArrayView>
#include <QString>

#include <iconv.h>

#include <array>
#include <map>
#include <memory>

namespace formats::rtf {

// The Windows code page that a font's \fcharset stands for; 0 when the
// charset says "the document's code page".
int codePageOfCharset(int charset);

// Decodes text bytes of Windows code pages to UTF-16. Single-byte code pages
// go through a 256-entry table built once from iconv, which is much faster
// than calling iconv per run; multi-byte ones go through iconv each time.
// Unknown code pages read as Latin-1, which keeps ASCII right. A bad or
// cut-off byte sequence becomes U+FFFD. Not thread-safe: one per thread.
class CodePageDecoder {
public:
    // Appends the decoded `bytes` to `out`.
    void decode(int codePage, QByteArrayView bytes, QString& out);

private:
    struct Converter {
        std::array<char16_t, 256> table{};
        iconv_t handle = nullptr;  // Set only for multi-byte code pages.

        Converter() = default;
        Converter(const Converter&) = delete;
        Converter& operator=(const Converter&) = delete;
        ~Converter();
    };

    Converter& converterFor(int codePage);

    std::map<int, std::unique_ptr<Converter>> m_converters;
    // The converter used last: text mostly stays in one code page.
    int m_lastCodePage = -1;
    Converter* m_last = nullptr;
};

}  // namespace formats::rtf
