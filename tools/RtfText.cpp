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

QByteArray headerRtf() {
    QByteArray out(kPrologue);
    out += paragraph("\\qc\\f0\\fs56\\b\\cf1", u"The Dunmarrow Players");
    out += paragraph("\\qc\\f1\\fs28\\i\\cf3",
                     u"Live at the Caf\u00e9 Lumi\u00e8re \u2013 tour pictures");
    out += "}\n";
    return out;
}

QByteArray infoRtf() {
    QByteArray out(kPrologue);
    out += paragraph("\\sa120\\f1\\fs32\\b\\cf1", u"About the band");
    out += paragraph("\\sa120\\f1\\fs22\\cf4",
                     u"The Dunmarrow Players are a five-piece folk-rock band from a small "
                     u"harbour town. Since their first night at the Caf\u00e9 Lumi\u00e8re they "
                     u"have played over three hundred shows, from village halls to summer "
                     u"festivals.");
    out +=
        "\\pard\\sa120\\f1\\fs22\\cf4 Their new album, {\\i Lanterns on the Water}, "
        "comes out this spring with {\\b twelve} new songs. Tickets for the \\cf2\\b "
        "na\\'efve winter tour\\b0\\cf4  go on sale soon.\\par\n";
    out += paragraph("\\sa120\\f1\\fs32\\b\\cf3", u"Using this presentation");
    out += paragraph("\\sa120\\f1\\fs22\\cf4",
                     u"The pictures on the left change by themselves; the buttons below them "
                     u"play music, show a short film or open the help. Every file lives in "
                     u"this folder, so a new tour needs only new files \u2014 no new program.");
    out += paragraph("\\qr\\f0\\fs20\\i\\cf4", u"\u266a See you at the next show! \u266a");
    out += "}\n";
    return out;
}

}  // namespace demo
