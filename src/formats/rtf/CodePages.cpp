#include "formats/rtf/CodePages.h"

#include <QByteArray>
#include <QSysInfo>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace formats::rtf {

namespace {

// Hostile input can name any number of code pages; a decoder keeps a few.
constexpr size_t kMaxConverters = 32;

// Code pages where one character may take more than one byte.
bool isMultiByte(int codePage) {
    switch (codePage) {
        case 932:
        case 936:
        case 949:
        case 950:
        case 1361:
        case 10001:
        case 54936:
        case 65001:
            return true;
        default:
            return false;
    }
}

QByteArray iconvName(int codePage) {
    switch (codePage) {
        case 10000:
            return "MACINTOSH";
        case 10001:
            return "SHIFT_JIS";
        case 10007:
            return "MAC-CYRILLIC";
        case 20127:
            return "ASCII";
        case 54936:
            return "GB18030";
        case 65001:
            return "UTF-8";
        default:
            break;
    }
    if (codePage >= 28591 && codePage <= 28606)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    return "CP" + QByteArray::number(codePage);
}

const char* utf16Name() {
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

iconv_t openConverter(int codePage) {
    iconv_t handle = iconv_open(utf16Name(), iconvName(codePage).constData());
    // iconv_open reports failure as (iconv_t)-1; compared as an integer so
    // that no integer is cast to a pointer.
    return reinterpret_cast<std::intptr_t>(handle) == -1 ? nullptr : handle;
}

char16_t convertOne(iconv_t handle, char byte) {
    char16_t result = 0;
    char* in = &byte;
    size_t inLeft = 1;
    char* out = reinterpret_cast<char*>(&result);
    size_t outLeft = sizeof result;
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    if (iconv(handle, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
        return 0xFFFD;
    // Code pages with combining marks (1255, 1258) hold a letter back until
    // they know whether a mark follows; the flush gives it.
    if (outLeft != 0 && iconv(handle, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
        return 0xFFFD;
    return outLeft == 0 ? result : char16_t(0xFFFD);
}

// No supported code page turns one byte into more than one UTF-16 unit, and a
// bad byte becomes one U+FFFD, so bytes.size() units always suffice; the
// margin is for safety.
void decodeMultiByte(iconv_t handle, QByteArrayView bytes, QString& out) {
    const qsizetype start = out.size();
    const qsizetype capacity = bytes.size() + 8;
    out.resize(start + capacity);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* target = reinterpret_cast<char*>(out.data() + start);
    size_t targetLeft = static_cast<size_t>(capacity) * sizeof(char16_t);
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(handle, &in, &inLeft, &target, &targetLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG || targetLeft < sizeof(char16_t))
            break;
        // An invalid or cut-off sequence: replace one byte and go on.
        const char16_t replacement = 0xFFFD;
        std::memcpy(target, &replacement, sizeof replacement);
        target += sizeof replacement;
        targetLeft -= sizeof replacement;
        ++in;
        --inLeft;
    }
    const qsizetype written = capacity - static_cast<qsizetype>(targetLeft / sizeof(char16_t));
    out.resize(start + written);
}

}  // namespace

int codePageOfCharset(int charset) {
    switch (charset) {
        case 0:
        case 2:  // Symbol fonts: the low half is ASCII, the rest is approximate.
            return 1252;
        case 77:
            return 10000;
        case 78:
            return 10001;
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return 0;
    }
}

CodePageDecoder::Converter::~Converter() {
    if (handle != nullptr)
        iconv_close(handle);
}

void CodePageDecoder::decode(int codePage, QByteArrayView bytes, QString& out) {
    Converter& converter = codePage == m_lastCodePage ? *m_last : converterFor(codePage);
    if (converter.handle == nullptr) {
        const qsizetype start = out.size();
        out.resize(start + bytes.size());
        QChar* target = out.data() + start;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            target[i] = QChar(converter.table[static_cast<unsigned char>(bytes[i])]);
        return;
    }
    decodeMultiByte(converter.handle, bytes, out);
}

CodePageDecoder::Converter& CodePageDecoder::converterFor(int codePage) {
    if (codePage == m_lastCodePage)
        return *m_last;
    auto found = m_converters.find(codePage);
    if (found != m_converters.end()) {
        m_lastCodePage = codePage;
        m_last = found->second.get();
        return *m_last;
    }
    if (m_converters.size() >= kMaxConverters)
        m_converters.clear();
    auto converter = std::make_unique<Converter>();
    iconv_t handle = openConverter(codePage);
    if (handle != nullptr && isMultiByte(codePage)) {
        converter->handle = handle;
    } else {
        for (int b = 0; b < 256; ++b)
            converter->table[b] = static_cast<char16_t>(b);
        if (handle != nullptr) {
            for (int b = 0x80; b < 256; ++b)
                converter->table[b] = convertOne(handle, static_cast<char>(b));
            iconv_close(handle);
        }
    }
    m_lastCodePage = codePage;
    m_last = m_converters.emplace(codePage, std::move(converter)).first->second.get();
    return *m_last;
}

}  // namespace formats::rtf
