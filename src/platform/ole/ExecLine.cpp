/*
 * Turns a desktop entry's Exec value into an argument list in two passes. split breaks the value
 * into RawArguments, removing quotes and escapes and noting where unquoted field codes sit.
 * expandExec then replaces each code from the ExecContext, decides whether its argument is kept
 * and records whether the document went in. Any malformed input stops either pass with a BadData
 * Failure from malformed.
 */
#include "platform/ole/ExecLine.h"

#include "platform/Failure.h"

namespace platform::ole {

namespace {

[[noreturn]] void malformed(const QString& exec, const char* why) {
    throw Failure(FailureKind::BadData,
                  std::string("malformed Exec line (") + why + "): " + exec.toStdString());
}

bool isSeparator(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

// One argument as written: its text with quotes and escapes removed, and
// where its field codes stand. A code is kept as "%x" in `text`, with its
// position noted, so that a literal "%x" made by "%%x" is never mistaken for
// one.
struct RawArgument {
    QString text;
    QList<qsizetype> codePositions;
    bool quoted = false;
};

QList<RawArgument> split(const QString& exec) {
    QList<RawArgument> arguments;
    qsizetype i = 0;
    const qsizetype n = exec.size();
    while (i < n) {
        while (i < n && isSeparator(exec[i])) {
            ++i;
        }
        if (i == n) {
            break;
        }
        RawArgument argument;
        // Quoted and unquoted pieces with no separator between them join into one argument; for
        // example, ab"c d"e gives abc de.
        while (i < n && !isSeparator(exec[i])) {
            const QChar c = exec[i];
            if (c == QLatin1Char('"')) {
                argument.quoted = true;
                ++i;
                while (true) {
                    if (i == n) {
                        malformed(exec, "unterminated quote");
                    }
                    const QChar q = exec[i];
                    if (q == QLatin1Char('"')) {
                        ++i;
                        break;
                    }
                    if (q == QLatin1Char('\\')) {
                        // For example, "a\"b" gives a"b, while "a\xb" throws.
                        if (i + 1 == n || !QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                            malformed(exec, "backslash escapes nothing that may be escaped");
                        }
                        argument.text += exec[i + 1];
                        i += 2;
                        continue;
                    }
                    if (q == QLatin1Char('%')) {
                        // Inside quotes, "%%" is a literal percent sign; any other percent would
                        // be a field code, which quotes may not hold.
                        if (i + 1 < n && exec[i + 1] == QLatin1Char('%')) {
                            argument.text += QLatin1Char('%');
                            i += 2;
                            continue;
                        }
                        malformed(exec, "field code inside quotes");
                    }
                    argument.text += q;
                    ++i;
                }
                continue;
            }
            if (c == QLatin1Char('\\')) {
                malformed(exec, "backslash outside quotes");
            }
            if (c == QLatin1Char('%')) {
                if (i + 1 == n) {
                    malformed(exec, "lone percent sign");
                }
                if (exec[i + 1] == QLatin1Char('%')) {
                    argument.text += QLatin1Char('%');
                } else {
                    // This records where the "%" sits in text; for example, --file=%f records 7.
                    // "%%" records nothing, so its "%" is never expanded.
                    argument.codePositions << argument.text.size();
                    argument.text += c;
                    argument.text += exec[i + 1];
                }
                i += 2;
                continue;
            }
            argument.text += c;
            ++i;
        }
        arguments << argument;
    }
    return arguments;
}

}  // namespace

// Example: app --name=%c %U, with file "/x y.txt" and name App, gives app, --name=App and /x
// y.txt, with takesFile true.
ExecCommand expandExec(const QString& exec, const ExecContext& context) {
    ExecCommand command;
    for (const RawArgument& argument : split(exec)) {
        QString expanded;
        qsizetype from = 0;
        bool dropWhole = false;
        for (qsizetype at : argument.codePositions) {
            expanded += argument.text.mid(from, at - from);
            // The two characters of the code are skipped, and the text between codes is copied as
            // written.
            from = at + 2;
            const char code = argument.text[at + 1].toLatin1();
            // Only an argument that is exactly the code counts as whole: "%U" is, "x%U" is not.
            const bool whole = argument.text.size() == 2;
            switch (code) {
                case 'f':
                case 'u':
                    expanded += context.file;
                    command.takesFile = true;
                    break;
                case 'F':
                case 'U':
                    if (!whole) {
                        malformed(exec, "a list field code inside an argument");
                    }
                    // Only one document is ever opened, so a list code expands to that single
                    // path.
                    expanded += context.file;
                    command.takesFile = true;
                    break;
                case 'i':
                    if (!whole) {
                        malformed(exec, "%i inside an argument");
                    }
                    if (!context.icon.isEmpty()) {
                        // The icon arguments are added at this point in the list and the "%i"
                        // argument itself is dropped; with no icon, nothing is added.
                        command.arguments << QStringLiteral("--icon") << context.icon;
                    }
                    dropWhole = true;
                    break;
                case 'c':
                    expanded += context.name;
                    break;
                case 'k':
                    expanded += context.desktopFile;
                    break;
                case 'd':
                case 'D':
                case 'n':
                case 'N':
                case 'v':
                case 'm':
                    // Deprecated codes expand to nothing; one that is the whole
                    // argument leaves no argument behind.
                    dropWhole = dropWhole || whole;
                    break;
                default:
                    malformed(exec, "unknown field code");
            }
        }
        expanded += argument.text.mid(from);
        if (!dropWhole) {
            command.arguments << expanded;
        }
    }
    // For example, "" gives an empty program and a line of only "%d" gives no arguments; both
    // leave nothing to start.
    if (command.arguments.isEmpty() || command.arguments.first().isEmpty()) {
        malformed(exec, "no program");
    }
    return command;
}

}  // namespace platform::ole
