#include "platform/disk/MountTable.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <mutex>

namespace platform::disk {

namespace {

// A mount point as the table writes it: a space, a tab, a line feed and a
// backslash appear as three octal digits after a backslash.
QString unescaped(QByteArrayView field) {
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) &&
            octal(field[i + 2]) && octal(field[i + 3])) {
            out.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                            (field[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.append(field[i]);
    }
    return QString::fromLocal8Bit(out);
}

// The fifth field of each line of /proc/self/mountinfo is the mount point.
QStringList parseMountInfo(const QByteArray& table) {
    QStringList points;
    for (const QByteArray& line : table.split('\n')) {
        int field = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i < line.size() && line[i] != ' ')
                continue;
            if (field == 4) {
                points.append(unescaped(QByteArrayView(line).sliced(start, i - start)));
                break;
            }
            ++field;
            start = i + 1;
        }
    }
    // Longest first, so that the first one holding a path is its own volume.
    std::sort(points.begin(), points.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    points.removeDuplicates();
    return points;
}

bool holds(const QString& mountPoint, const QString& path) {
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path.startsWith(mountPoint) &&
           (path.size() == mountPoint.size() || path.at(mountPoint.size()) == QLatin1Char('/'));
}

class Table {
public:
    std::optional<QString> mountPointHolding(const QString& path) {
        std::lock_guard lock(m_mutex);
        if (!refresh())
            return std::nullopt;
        for (const QString& point : m_points) {
            if (holds(point, path))
                return point;
        }
        return std::nullopt;
    }

    quint64 reads() {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }

private:
    // Reads the table when it was never read or has changed since.
    bool refresh() {
        if (m_descriptor < 0) {
            m_descriptor = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
            if (m_descriptor < 0)
                return false;
            return read();
        }
        pollfd change{m_descriptor, POLLPRI, 0};
        int ready = 0;
        do {
            ready = ::poll(&change, 1, 0);
        } while (ready < 0 && errno == EINTR);
        // The event is reported once per change, at the poll that sees it; a
        // change during the read below is reported at the next poll.
        if (ready > 0 && (change.revents & (POLLPRI | POLLERR)))
            return read();
        return m_loaded;
    }

    bool read() {
        QByteArray table;
        char buffer[16384];
        if (::lseek(m_descriptor, 0, SEEK_SET) < 0)
            return m_loaded = false;
        for (;;) {
            const ssize_t got = ::read(m_descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return m_loaded = false;
            if (got == 0)
                break;
            table.append(buffer, got);
        }
        ++m_reads;
        m_points = parseMountInfo(table);
        return m_loaded = !m_points.isEmpty();
    }

    std::mutex m_mutex;
    int m_descriptor = -1;
    bool m_loaded = false;
    QStringList m_points;
    quint64 m_reads = 0;
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

std::optional<QString> mountPointHolding(const QString& canonicalPath) {
    return table().mountPointHolding(canonicalPath);
}

quint64 mountTableReads() {
    return table().reads();
}

}  // namespace platform::disk
