#include "platform/ole/FileWatch.h"

#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>

namespace platform::ole {

namespace {

// How long a file must stay unchanged before it is read again: an
// application writing a file in several pieces is done by then.
constexpr int kSettleMilliseconds = 150;

}  // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(kSettleMilliseconds);
    connect(&m_settleTimer, &QTimer::timeout, this, &FileWatch::settle);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FileWatch::somethingHappened);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileWatch::somethingHappened);
}

void FileWatch::watch(const QString& path) {
    m_settleTimer.stop();
    if (!m_watcher.files().isEmpty()) {
        m_watcher.removePaths(m_watcher.files());
    }
    if (!m_watcher.directories().isEmpty()) {
        m_watcher.removePaths(m_watcher.directories());
    }
    m_path = path;
    m_seen = {};
    m_watchedInode = 0;
    if (path.isEmpty()) {
        return;
    }
    m_watcher.addPath(QFileInfo(path).absolutePath());
    m_seen = signatureOf(path);
    if (m_seen.exists && m_watcher.addPath(path)) {
        m_watchedInode = m_seen.inode;
    }
}

FileWatch::Signature FileWatch::signatureOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {true, quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
}

void FileWatch::somethingHappened() {
    if (m_path.isEmpty()) {
        return;
    }
    // After a rename over the file the path names a new file: watch that one
    // instead of the old one, which is gone or about to go.
    const Signature now = signatureOf(m_path);
    if (now.exists && (now.inode != m_watchedInode || !m_watcher.files().contains(m_path))) {
        if (m_watcher.files().contains(m_path)) {
            m_watcher.removePath(m_path);
        }
        m_watchedInode = m_watcher.addPath(m_path) ? now.inode : 0;
    }
    m_settleTimer.start();
}

void FileWatch::settle() {
    const Signature now = signatureOf(m_path);
    if (!now.exists || now == m_seen) {
        return;
    }
    m_seen = now;
    emit changed();
}

}  // namespace platform::ole
