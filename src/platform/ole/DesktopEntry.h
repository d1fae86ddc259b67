#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform::ole {

// An application's desktop entry (a ".desktop" file), as far as opening a
// document in it goes: the keys of its [Desktop Entry] group.
class DesktopEntry {
public:
    // Reads the entry file at `path`, known to the desktop by `id` (its path
    // below an applications folder, with "/" turned into "-"). Returns nothing
    // when the file cannot be read or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> read(const QString& path, const QString& id);

    const QString& id() const { return m_id; }
    const QString& path() const { return m_path; }
    const QString& name() const { return m_name; }
    const QStringList& mimeTypes() const { return m_mimeTypes; }

    // Whether the entry can open a document here: an application that is not
    // hidden, needs no terminal, has an Exec line whose program is found and
    // may be run (and TryExec's, when it has one), and takes a file.
    bool canOpenDocuments() const;

    // The program and arguments that open `file` (an absolute path) in this
    // application, the program found on PATH. Throws Failure: BadData for a
    // malformed Exec line, Refused when the application takes no file,
    // NotFound when its program is not there.
    QStringList commandFor(const QString& file) const;

    // The folder to start the application in (its Path key); empty for ours.
    const QString& workingDirectory() const { return m_workingDirectory; }

private:
    QString m_id;
    QString m_path;
    QString m_type;
    QString m_name;
    QString m_icon;
    QString m_exec;
    QString m_tryExec;
    QString m_workingDirectory;
    QStringList m_mimeTypes;
    bool m_hidden = false;
    bool m_terminal = false;
};

// A desktop file string value with its escapes (\s \n \t \r \\) resolved.
QString unescapeDesktopString(const QString& value);

// A desktop file list value (entries ended by ";", "\;" standing for a
// semicolon inside one), unescaped, without empty entries.
QStringList splitDesktopList(const QString& value);

}  // namespace platform::ole
