/*
 * Parses .desktop files and decides whether an entry can open a document, and with what command.
 * read keeps the keys of the [Desktop Entry] group, unescaping each through unescapeDesktopString
 * or splitDesktopList. canOpenDocuments checks the entry's flags and TryExec, then does a trial
 * run of commandFor. commandFor expands the Exec line through expandExec and resolves its program
 * with findProgram. Its Failure exceptions are turned into false by canOpenDocuments.
 */
#include "platform/ole/DesktopEntry.h"

#include "platform/Failure.h"
#include "platform/ole/ExecLine.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform::ole {

namespace {

// Desktop entries are a few kilobytes; anything far larger is no entry.
constexpr qint64 kMaxEntryBytes = qint64{1024} * 1024;

// A program named by an Exec or TryExec key: an absolute path as it is, a
// bare name looked up on PATH. Empty when it is not there or may not be run.
QString findProgram(const QString& program) {
    // A name with a slash that is not absolute, such as "bin/app", gives empty; it is not resolved
    // against the current folder.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program);
}

// Only the exact lowercase "true" counts; "True" or "1" reads as false.
bool isTrue(const QString& value) {
    return value == QLatin1String("true");
}

}  // namespace

QString unescapeDesktopString(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone trailing backslash is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        // For example, "a\sb" becomes "a b" and "a\\b" becomes "a\b".
        switch (next.toLatin1()) {
            case 's':
                result += QLatin1Char(' ');
                break;
            case 'n':
                result += QLatin1Char('\n');
                break;
            case 't':
                result += QLatin1Char('\t');
                break;
            case 'r':
                result += QLatin1Char('\r');
                break;
            case '\\':
                result += QLatin1Char('\\');
                break;
            default:
                // Not a string escape: left for the next reader (a list's "\;",
                // an Exec line's own quoting).
                result += c;
                result += next;
        }
    }
    return result;
}

QStringList splitDesktopList(const QString& value) {
    QStringList entries;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // "\;" is resolved here, before unescapeDesktopString sees the piece, because that
        // function leaves it untouched.
        if (c == QLatin1Char('\\') && i + 1 < value.size() && value[i + 1] == QLatin1Char(';')) {
            current += QLatin1Char(';');
            ++i;
        } else if (c == QLatin1Char(';')) {
            entries << unescapeDesktopString(current).trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // For example, "text/plain;image/png;" gives text/plain, image/png and an empty last piece
    // that removeAll drops; " ; " gives no entries.
    entries << unescapeDesktopString(current).trimmed();
    entries.removeAll(QString());
    return entries;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, const QString& id) {
    QFile file(path);
    // The size is checked before reading, so an oversized file is never loaded.
    if (!QFileInfo(path).isFile() || file.size() > kMaxEntryBytes ||
        !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll());

    DesktopEntry entry;
    entry.m_id = id;
    entry.m_path = path;
    bool inEntryGroup = false;
    bool sawEntryGroup = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header ends the entry group; a later [Desktop Entry] header opens it
            // again.
            inEntryGroup = line == QLatin1String("[Desktop Entry]");
            sawEntryGroup = sawEntryGroup || inEntryGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inEntryGroup || equals < 0) {
            continue;
        }
        // Localised keys ("Name[de]") are not needed: the program has one language.
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys compare exactly, so a localised key such as "Name[de]" matches none and is ignored;
        // for a repeated key, the last value wins.
        if (key == QLatin1String("Type")) {
            entry.m_type = unescapeDesktopString(value);
        } else if (key == QLatin1String("Name")) {
            entry.m_name = unescapeDesktopString(value);
        } else if (key == QLatin1String("Icon")) {
            entry.m_icon = unescapeDesktopString(value);
        } else if (key == QLatin1String("Exec")) {
            entry.m_exec = unescapeDesktopString(value);
        } else if (key == QLatin1String("TryExec")) {
            entry.m_tryExec = unescapeDesktopString(value);
        } else if (key == QLatin1String("Path")) {
            entry.m_workingDirectory = unescapeDesktopString(value);
        } else if (key == QLatin1String("MimeType")) {
            entry.m_mimeTypes = splitDesktopList(value);
        } else if (key == QLatin1String("Hidden")) {
            entry.m_hidden = isTrue(value);
        } else if (key == QLatin1String("Terminal")) {
            entry.m_terminal = isTrue(value);
        }
    }
    // A file with no [Desktop Entry] header, even one with keys, is not an entry.
    if (!sawEntryGroup) {
        return std::nullopt;
    }
    return entry;
}

bool DesktopEntry::canOpenDocuments() const {
    // A terminal application would need a terminal emulator started for it,
    // which is another program than the one the entry names; it is left out.
    if (m_type != QLatin1String("Application") || m_hidden || m_terminal || m_exec.isEmpty()) {
        return false;
    }
    if (!m_tryExec.isEmpty() && findProgram(m_tryExec).isEmpty()) {
        return false;
    }
    try {
        // A trial expansion with a fixed absolute path checks three things: the Exec line parses,
        // it takes a file, and its program is found. The command it builds is thrown away.
        commandFor(QStringLiteral("/document"));
        return true;
    } catch (const Failure&) {
        return false;
    }
}

QStringList DesktopEntry::commandFor(const QString& file) const {
    // The entry's own path is passed for %k.
    ExecCommand command = expandExec(m_exec, {file, m_icon, m_name, m_path});
    if (!command.takesFile) {
        throw Failure(FailureKind::Refused,
                      "the application " + m_id.toStdString() + " opens no files");
    }
    // expandExec throws unless the first argument is non-empty, so first() always has an element
    // here.
    const QString program = findProgram(command.arguments.first());
    if (program.isEmpty()) {
        throw Failure(FailureKind::NotFound,
                      "the program of " + m_id.toStdString() +
                          " is not there: " + command.arguments.first().toStdString());
    }
    // The program is replaced by the path found, so the caller starts the same file that was
    // checked.
    command.arguments.first() = program;
    return command.arguments;
}

}  // namespace platform::ole
