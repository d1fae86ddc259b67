#include "RtfText.h"

namespace demo {

namespace {

// Fonts: 0 serif, 1 sans. Colours: 1 deep red, 2 gold, 3 navy, 4 dark grey.
constexpr char kPrologue[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
    "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}}\n"
    "{\\colortbl;\\red150\\green20\\blue30;\\red200\\green150\\blue20;"
    "\\red20\\green40\\blue110;\\red60\\green60\\blue60;}\n";

QByteArray paragraph(QByteArrayView format, QStringView text) {
    QByteArray out("\\pard");
    out += format.toByteArray();
    out += ' ';
    out += rtfEscape(text);
    out += "\\par\n";
    return out;
}

}  // namespace

QByteArray rtfEscape(QStringView text) {
    QByteArray out;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code == '\\' || code == '{' || code == '}') {
            out += '\\';
            out += char(code);
        } else if (code == '\n') {
            out += "\\line ";
        } else if (code < 0x80) {
            out += char(code);
        } else if (code < 0x100) {
            out += QByteArray("\\'") + QByteArray::number(int(code), 16).rightJustified(2, '0');
        } else {
            // \u takes a signed 16-bit number.
            out += "\\u" + QByteArray::number(qint16(code)) + '?';
        }
    }
    return out;
}

// Both texts fit their boxes on the main screen at 96 dpi with no scrolling:
// the header box is 617 by 61 pixels, the information box 551 by 53, each
// less its frame and the document's margins.
QByteArray headerRtf() {
    QByteArray out(kPrologue);
    out += paragraph("\\qc\\f0\\fs36\\b\\cf1", u"The Dunmarrow Players");
    out += paragraph("\\qc\\f1\\fs20\\i\\cf3",
                     u"Live at the Caf\u00e9 Lumi\u00e8re \u2013 tour pictures");
    out += "}\n";
    return out;
}

QByteArray infoRtf() {
    QByteArray out(kPrologue);
    out +=
        "\\pard\\f1\\fs20\\cf4{\\b\\cf1 The Dunmarrow Players} \\u8211? folk-rock from the "
        "harbour, regulars of the Caf\\'e9 Lumi\\'e8re. New album {\\i Lanterns on the Water} "
        "this spring; tickets for the \\cf2\\b na\\'efve winter tour\\b0\\cf4  soon.\\par\n";
    out += "}\n";
    return out;
}

}  // namespace demo
