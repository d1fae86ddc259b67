#pragma once

// A desktop of the test's own: XDG data and config folders in a temporary
// directory, holding the system's shared MIME database but none of its
// applications. A test adds applications (desktop entries whose Exec runs a
// small script of its own, which records its arguments) and chooses default
// applications in mimeapps.list. The environment is put back afterwards.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

class DesktopFixture {
public:
    DesktopFixture() {
        for (const char* name : kVariables) {
            m_saved.insert(name, qgetenv(name));
        }
        QDir root(m_dir.path());
        for (const char* folder : {"data/applications", "config", "etc", "system", "bin"}) {
            root.mkpath(QString::fromLatin1(folder));
        }
        // The fixture's own system folder (empty until a test adds to it),
        // then the system's MIME database without the system's applications.
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS",
                (path("system") + QLatin1Char(':') + sharedMimeFolder()).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", path("etc").toLocal8Bit());
        qunsetenv("XDG_CURRENT_DESKTOP");
    }

    ~DesktopFixture() {
        for (auto saved = m_saved.cbegin(); saved != m_saved.cend(); ++saved) {
            if (saved.value().isNull()) {
                qunsetenv(saved.key());
            } else {
                qputenv(saved.key(), saved.value());
            }
        }
    }

    DesktopFixture(const DesktopFixture&) = delete;
    DesktopFixture& operator=(const DesktopFixture&) = delete;

    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Writes `bytes` to `name` below the fixture's folder.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write a test file");
        }
        return file.fileName();
    }

    // A shell script of the test's own, in bin/, that may be executed.
    QString script(const QString& name, const QByteArray& body) {
        const QString file = write(QStringLiteral("bin/") + name, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }

    // A desktop entry `id` in XDG_DATA_HOME/applications; `extra` is added to
    // its [Desktop Entry] group as it is.
    void addEntry(const QString& id, const QString& exec, const QString& mimeTypes = QString(),
                  const QString& extra = QString()) {
        write(QStringLiteral("data/applications/") + id,
              QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nMimeType=%3\n%4")
                  .arg(id, exec, mimeTypes, extra)
                  .toUtf8());
    }

    // An application `id` that appends each argument it is started with to
    // calls(id), one a line.
    void addRecorder(const QString& id, const QString& mimeTypes = QString()) {
        const QString recorder =
            script(id + QStringLiteral(".sh"),
                   "printf '%s\\n' \"$@\" >> '" + callsFile(id).toLocal8Bit() + "'");
        addEntry(id, recorder + QStringLiteral(" %f"), mimeTypes);
    }

    // The arguments `id` was started with, in order, over all its starts.
    QStringList calls(const QString& id) const {
        QFile file(callsFile(id));
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Makes `id` the default application for `mimeType` in the user's
    // mimeapps.list.
    void setDefault(const QString& mimeType, const QString& id) {
        m_defaults += mimeType + QLatin1Char('=') + id + QStringLiteral(";\n");
        write(QStringLiteral("config/mimeapps.list"),
              ("[Default Applications]\n" + m_defaults).toUtf8());
    }

private:
    // A folder holding only a link to the system's MIME database, under one
    // path for the whole test program. Qt's MIME database keeps the folders
    // it found first and looks at them again only every few seconds, so a
    // database under a fixture's own folder, gone with that fixture, would
    // leave the next fixture without MIME types for a while.
    static QString sharedMimeFolder() {
        static QTemporaryDir folder;
        static const bool linked =
            QFile::link(QStringLiteral("/usr/share/mime"), folder.path() + QStringLiteral("/mime"));
        if (!linked) {
            qFatal("cannot link the MIME database");
        }
        return folder.path();
    }

    static constexpr const char* kVariables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS",
                                                 "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                                 "XDG_CURRENT_DESKTOP"};

    QString callsFile(const QString& id) const { return path(QStringLiteral("calls-") + id); }

    QTemporaryDir m_dir;
    QHash<QByteArray, QByteArray> m_saved;
    QString m_defaults;
};
