#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace platform::ole {

// Watches one file for saves: written in place, or replaced by renaming a new
// file over it (which most applications do to save safely). It watches the
// file and its folder, and follows the path to the new file after a rename.
// `changed` is emitted on the interface thread once the file has stopped
// changing for a moment and differs from what was last seen.
class FileWatch : public QObject {
    Q_OBJECT

public:
    explicit FileWatch(QObject* parent = nullptr);

    // Starts watching `path` (its state now counts as seen); an empty path
    // stops watching.
    void watch(const QString& path);

signals:
    void changed();

private:
    // What tells one version of the file from another.
    struct Signature {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 statusChangedNs = 0;
        bool operator==(const Signature&) const = default;
    };

    static Signature signatureOf(const QString& path);
    void somethingHappened();
    void settle();

    QFileSystemWatcher m_watcher;
    QTimer m_settleTimer;
    QString m_path;
    Signature m_seen;
    quint64 m_watchedInode = 0;
};

}  // namespace platform::ole
