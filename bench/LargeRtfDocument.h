#pragma once

#include <QByteArray>

// About 8 MB of RTF as a word processor writes it: a font and colour table,
// then paragraphs mixing bold, italic, underline, font, size and colour
// changes with plain words, 8-bit escapes and Unicode escapes. The RTF
// benchmarks share it, so that their figures are for the same document.
inline QByteArray largeRtfDocument() {
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset204 Arial Cyr;}}\r\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red0\\green96\\blue192;}\r\n"
        "{\\*\\generator Tolvane bench;}\\viewkind4\\uc1\r\n";
    const QByteArray paragraphs[] = {
        "\\pard\\sa200\\f0\\fs22 The quick brown fox jumps over the lazy dog, {\\b twice} "
        "and {\\i with style}; caf\\'e9 cr\\'e8me br\\'fbl\\'e9e costs \\u8364?12.\\par\r\n",
        "\\pard\\qc\\f1\\fs28\\cf2 Centred heading with \\ul underline\\ulnone  and "
        "\\strike strike\\strike0 , then {\\f2\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} and "
        "\\ldblquote quotes\\rdblquote .\\par\r\n",
        "\\pard\\li720\\tx1440\\f0\\fs20\\cf3 Indented\\tab column\\tab text with a line\\line "
        "break, \\u945?\\u946?\\u947? Greek, and {\\field{\\*\\fldinst HYPERLINK "
        "\"https://example.org/\"}{\\fldrslt{\\ul\\cf3 a link}}}.\\par\r\n",
    };
    constexpr qsizetype kTargetSize = qsizetype{8} * 1024 * 1024;
    rtf.reserve(kTargetSize + 1024);
    for (int i = 0; rtf.size() < kTargetSize; ++i)
        rtf += paragraphs[i % 3];
    rtf += "}";
    return rtf;
}
