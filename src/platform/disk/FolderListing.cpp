#include "platform/disk/FolderListing.h"

#include "platform/Failure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

namespace platform::disk {

namespace {

enum class EntryKind { File, Folder };

std::unique_ptr<DIR, int (*)(DIR*)> openFolder(const QString& folder) {
    const QByteArray encoded = QFile::encodeName(folder);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(encoded.constData()), &closedir);
    if (dir == nullptr) {
        const int error = errno;
        throw Failure(
            error == ENOENT || error == ENOTDIR ? FailureKind::NotFound : FailureKind::Unreadable,
            "cannot list " + folder.toStdString() + ": " + std::strerror(error));
    }
    return dir;
}

// The kind of `entry`: from the listing where the file system gives it, else
// looked up (a link counts by what it points to). Neither for anything else,
// or for a dangling link.
std::optional<EntryKind> kindOf(int folderFd, const dirent* entry) {
    unsigned char type = entry->d_type;
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat info {};
        if (fstatat(folderFd, entry->d_name, &info, 0) != 0) {
            return std::nullopt;
        }
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
        return EntryKind::Folder;
    }
    if (type == DT_REG) {
        return EntryKind::File;
    }
    return std::nullopt;
}

// The visible names in `folder` of entries of `kind` that `wanted` takes.
// Files are matched by name before their kind is looked at, and folders the
// other way round, so that neither costs more than the listing where it can
// be helped.
template <typename Wanted>
QStringList walk(const QString& folder, EntryKind kind, Wanted wanted) {
    const auto dir = openFolder(folder);
    const int fd = dirfd(dir.get());
    QStringList names;
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.') {
            continue;  // ".", ".." and hidden entries
        }
        if (kind == EntryKind::Folder) {
            if (kindOf(fd, entry) == EntryKind::Folder) {
                names.append(QFile::decodeName(entry->d_name));
            }
            continue;
        }
        QString name = QFile::decodeName(entry->d_name);
        if (wanted(name) && kindOf(fd, entry) == EntryKind::File) {
            names.append(std::move(name));
        }
    }
    return names;
}

void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

// Letter case aside: ASCII by a table-free shortcut, which is what almost every
// file name is made of, anything else by Unicode case folding.
char16_t folded(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
        return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u + (u'a' - u'A')) : u;
    }
    return c.toCaseFolded().unicode();
}

// Glob matching with backtracking over the last star only, which is enough
// for "*" and "?" and runs in linear time for the patterns the lists use.
bool globMatch(QStringView name, QStringView pattern) {
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

QStringList splitPatterns(const QString& patterns) {
    QStringList result;
    for (const QString& part : patterns.split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty()) {
            result.append(trimmed);
        }
    }
    return result;
}

bool matchesPattern(const QString& name, const QString& pattern) {
    if (pattern == QLatin1String("*.*")) {
        return true;
    }
    return globMatch(name, pattern);
}

bool matchesAnyPattern(const QString& name, const QStringList& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const QString& pattern) { return matchesPattern(name, pattern); });
}

QStringList listFiles(const QString& folder, const QStringList& patterns) {
    QStringList names = walk(folder, EntryKind::File, [&](const QString& name) {
        return matchesAnyPattern(name, patterns);
    });
    sortNames(names);
    return names;
}

QStringList listSubfolders(const QString& folder) {
    QStringList names = walk(folder, EntryKind::Folder, [](const QString&) { return true; });
    sortNames(names);
    return names;
}

void checkFolderReadable(const QString& folder) {
    openFolder(folder);
}

}  // namespace platform::disk
