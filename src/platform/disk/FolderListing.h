#pragma once

#include <QString>
#include <QStringList>

// Reading a folder's entries for the folder and file list boxes: names only,
// sorted without regard to letter case, hidden entries (a leading dot) left
// out. An entry's kind comes from the folder listing itself where the file
// system gives it, so listing a large folder costs no look-up per file.
namespace platform::disk {

// Splits a file pattern list such as "*.WMF;*.BMP" into its patterns,
// dropping empty ones.
QStringList splitPatterns(const QString& patterns);

// Whether `name` matches `pattern`, letter case aside: "*" stands for any run
// of characters, "?" for one; "*.*" matches every name, with or without a dot,
// as the classic file lists do.
bool matchesPattern(const QString& name, const QString& pattern);

// Whether `name` matches one of `patterns`.
bool matchesAnyPattern(const QString& name, const QStringList& patterns);

// The names of the files in `folder` that match one of `patterns` (a link
// counts by what it points to). Throws Failure when the folder cannot be read.
QStringList listFiles(const QString& folder, const QStringList& patterns);

// The names of the folders in `folder`. Throws Failure when it cannot be read.
QStringList listSubfolders(const QString& folder);

// Throws Failure (NotFound or Unreadable) unless `folder` is a folder this
// program may list.
void checkFolderReadable(const QString& folder);

}  // namespace platform::disk
