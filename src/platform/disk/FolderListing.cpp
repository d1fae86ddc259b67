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

namespace platform::disk {

namespace {

enum class EntryKind { File, Folder };

// Walks `folder`, calling `take` with each visible name whose kind is `kind`.
// `wanted` is asked first, so that a name the caller does not want never
// costs a look-up of its kind.
template <typename Wanted, typename Take>
void walk(const QString& folder, EntryKind kind, Wanted wanted, Take take) {
    const QByteArray encoded = QFile::encodeName(folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(encoded.constData()), &closedir);
    if (dir == nullptr) {
        const int error = errno;
        throw Failure(
            error == ENOENT || error == ENOTDIR ? FailureKind::NotFound : FailureKind::Unreadable,
            "cannot list " + folder.toStdString() + ": " + std::strerror(error));
    }
    const int fd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.') {
            continue;  // ".", ".." and hidden entries
        }
        const QString name = QFile::decodeName(entry->d_name);
        if (!wanted(name)) {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (fstatat(fd, entry->d_name, &info, 0) != 0) {
                continue;  // a dangling link, or gone since the listing
            }
            isFolder = S_ISDIR(info.st_mode);
            isFile = S_ISREG(info.st_mode);
        }
        if ((kind == EntryKind::Folder && isFolder) || (kind == EntryKind::File && isFile)) {
            take(name);
        }
    }
}

void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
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
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                          pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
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
    QStringList names;
    walk(
        folder, EntryKind::File,
        [&](const QString& name) { return matchesAnyPattern(name, patterns); },
        [&](const QString& name) { names.append(name); });
    sortNames(names);
    return names;
}

QStringList listSubfolders(const QString& folder) {
    QStringList names;
    walk(
        folder, EntryKind::Folder, [](const QString&) { return true; },
        [&](const QString& name) { names.append(name); });
    sortNames(names);
    return names;
}

}  // namespace platform::disk
