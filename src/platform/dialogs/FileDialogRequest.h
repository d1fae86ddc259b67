#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::dialogs {

// The flags of the open and save dialogs that change what the user sees,
// with the classic values.
enum FileDialogFlag : int {
    OverwritePrompt = 0x2,  // the save dialog asks before it replaces a file
    HideReadOnly = 0x4,     // no "open as read-only" box (ours never shows one)
    PathMustExist = 0x800,
    FileMustExist = 0x1000,  // the open dialog takes only files that exist (ours always)
};

// One entry of a file dialog's type list: what the list shows, and the
// patterns of the names it lists ("*.rtf", or a plain name such as "info.rtf").
struct FileType {
    QString description;
    QStringList patterns;

    friend bool operator==(const FileType&, const FileType&) = default;
};

// Reads a filter as the common dialog stores it: descriptions and patterns
// in turns, separated by "|", several patterns of one entry joined by ";", a
// closing "|" allowed ("Text (*.txt)|*.txt|All Files|*.*|"). A description
// without its pattern at the end is dropped.
QList<FileType> parseFilter(const QString& filter);

// What an open or save dialog starts with.
struct FileDialogRequest {
    QString title;              // the caption; empty for the usual one
    QList<FileType> fileTypes;  // empty lists every file
    QString startFolder;        // the absolute folder it opens on
    QString fileName;           // the name it offers, without a folder; may be empty
    int flags = 0;              // FileDialogFlag values
};

// How a file dialog was closed: with a file chosen (its path; a relative one
// is taken in the start folder) or cancelled.
struct FileDialogAnswer {
    bool accepted = false;
    QString path;

    static FileDialogAnswer ok(const QString& path) { return {true, path}; }
    static FileDialogAnswer cancel() { return {}; }
};

}  // namespace platform::dialogs
