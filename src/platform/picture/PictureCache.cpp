#include "platform/picture/PictureCache.h"

#include "platform/Failure.h"

#include <QHash>

#include <ctime>
#include <mutex>

namespace platform::picturecache {

namespace {

// Enough for every picture a screen and its windows show at once, eight
// photos included.
constexpr qsizetype kMaxEntries = 32;
constexpr qint64 kMaxPixelBytes = qint64(320) * 1024 * 1024;

struct Entry {
    disk::FileIdentity identity;
    formats::Picture picture;
    quint64 lastUse = 0;
};

class Cache {
public:
    std::optional<formats::Picture> find(const QString& path, const disk::FileIdentity& identity) {
        std::lock_guard lock(m_mutex);
        const auto found = m_entries.find(path);
        if (found == m_entries.end() || !(found->identity == identity))
            return std::nullopt;
        found->lastUse = ++m_clock;
        ++m_statistics.hits;
        return found->picture;
    }

    void store(const QString& path, const disk::FileIdentity& identity,
               const formats::Picture& picture) {
        std::lock_guard lock(m_mutex);
        removeLocked(path);
        m_entries.insert(path, Entry{identity, picture, ++m_clock});
        m_pixelBytes += pixelBytes(picture);
        // The least recently used go first; the newest always stays.
        while (m_entries.size() > 1 &&
               (m_entries.size() > kMaxEntries || m_pixelBytes > kMaxPixelBytes)) {
            auto oldest = m_entries.begin();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            }
            m_pixelBytes -= pixelBytes(oldest->picture);
            m_entries.erase(oldest);
        }
    }

    void forget(const QString& path) {
        std::lock_guard lock(m_mutex);
        removeLocked(path);
    }

    void countDecode() {
        std::lock_guard lock(m_mutex);
        ++m_statistics.decodes;
    }

    Statistics statistics() {
        std::lock_guard lock(m_mutex);
        return m_statistics;
    }

    void clear() {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_pixelBytes = 0;
    }

private:
    static qint64 pixelBytes(const formats::Picture& picture) {
        return picture.image().sizeInBytes();
    }

    void removeLocked(const QString& path) {
        const auto found = m_entries.find(path);
        if (found == m_entries.end())
            return;
        m_pixelBytes -= pixelBytes(found->picture);
        m_entries.erase(found);
    }

    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    qint64 m_pixelBytes = 0;
    quint64 m_clock = 0;
    Statistics m_statistics;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

double wallClockSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

[[noreturn]] void fail(FailureKind kind, const QString& reason) {
    throw Failure(kind, reason.toStdString());
}

}  // namespace

Statistics statistics() {
    return cache().statistics();
}

void clear() {
    cache().clear();
}

Load loadFile(const QString& path, const std::function<void()>& afterRead) {
    Load load;
    try {
        // Taken before the file is opened: a file settled at this moment
        // was settled when it was read.
        const double openedAt = wallClockSeconds();
        // Opened without blocking, a regular file only (disk/RegularFile.h).
        disk::RegularFile file(path);
        const disk::FileIdentity identity = file.identity();
        load.identity = identity;
        if (std::optional<formats::Picture> kept = cache().find(path, identity)) {
            load.picture = std::move(*kept);
            return load;
        }
        const QByteArray bytes = file.readAll(formats::maxPictureFileBytes());
        if (afterRead)
            afterRead();
        // A picture is taken only from a file that nobody wrote while it was
        // read (the same identity before and after, and as many bytes as it
        // said it held); otherwise its top could be new and its bottom old.
        // The caller keeps what it showed.
        if (qint64(bytes.size()) != identity.size || !(file.currentIdentity() == identity))
            fail(FailureKind::Unreadable,
                 QStringLiteral("the file changed while it was read: %1").arg(path));
        cache().countDecode();
        try {
            load.picture = formats::decodePicture(bytes);
        } catch (const Failure& failure) {
            fail(failure.kind(),
                 QStringLiteral("%1: %2").arg(path, QString::fromStdString(failure.what())));
        }
        if (identity.isSettled(openedAt))
            cache().store(path, identity, load.picture);
        else
            cache().forget(path);
    } catch (...) {
        // What was kept for the file no longer stands for it.
        cache().forget(path);
        load.picture = formats::Picture();
        load.failure = std::current_exception();
    }
    return load;
}

}  // namespace platform::picturecache
