#pragma once

#include <QString>
#include <QStringList>

namespace platform::ole {

// What the field codes of a desktop entry's Exec line stand for.
struct ExecContext {
    QString file;         // %f %F %u %U: the one document to open (an absolute path)
    QString icon;         // %i: the entry's Icon key
    QString name;         // %c: the entry's Name key
    QString desktopFile;  // %k: where the entry was read from
};

// The program and arguments of an Exec line, ready to start without a shell.
struct ExecCommand {
    QStringList arguments;   // the program first
    bool takesFile = false;  // whether a file field code put the document in
};

// Splits an Exec value (already unescaped as a desktop file string) into
// arguments and expands its field codes, following freedesktop.org's
// desktop entry rules for the Exec key: arguments are separated by spaces;
// an argument may be quoted in double quotes, inside which only `"`, `` ` ``,
// `$` and `\` may be escaped with a backslash; "%%" is a percent sign; %f,
// %u, %c and %k may stand in an unquoted argument, %F, %U and %i only as a
// whole argument; the deprecated codes %d %D %n %N %v %m are dropped.
//
// The document's path always stays one argument whatever characters it holds,
// and nothing is given to a shell. A field code inside a quoted argument, an
// unknown field code, a backslash outside quotes, an unterminated quote or an
// empty line throws Failure (BadData).
ExecCommand expandExec(const QString& exec, const ExecContext& context);

}  // namespace platform::ole
