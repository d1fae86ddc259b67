#pragma once

#include <QByteArray>
#include <QStringView>

namespace demo {

// Plain text as RTF: braces and backslashes escaped, line breaks as \line,
// Latin-1 characters as \'hh and anything beyond as \uN with a "?" fallback
// for readers without Unicode.
QByteArray rtfEscape(QStringView text);

// The demo folder's two rich-text files.
QByteArray headerRtf();
QByteArray infoRtf();

}  // namespace demo
