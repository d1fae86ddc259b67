#pragma once

#include "formats/picture/Picture.h"

#include <QString>

#include <functional>

namespace platform {

// Pictures are the file formats' own type; the platform shows and loads them.
using formats::Picture;

// Loads the picture file `fileName`; a relative name is found in the current
// folder of the current drive (disk/). An empty name gives an empty picture.
// A picture is taken only when the file was not being written while it was
// read: its identity (disk/RegularFile.h) is the same before and after the
// read. Throws Failure when the file is missing (NotFound), is no regular
// file, cannot be read or changed while it was read (Unreadable), is too
// large (Refused) or cannot be read as a picture (BadData): the caller then
// keeps the picture it had. Never blocks on opening a FIFO or a device, and
// reads no more than the size cap.
//
// A file whose identity is the one it had when it was last decoded, and
// which had been still for long enough then that no rewrite could have kept
// that identity (FileIdentity::isSettled), gives the picture decoded then,
// without being read again (PictureCache.h). Any other file is read and
// decoded. Safe to call from any thread with an absolute name; relative
// names depend on the current folder, which only the interface thread uses.
Picture LoadPicture(const QString& fileName);

// As LoadPicture, with `afterRead` run after the file's bytes are read and
// before it is looked at again: for tests that change the file at that
// moment, as a writer could. A file taken from the cache is not read, and
// `afterRead` is not run.
Picture LoadPicture(const QString& fileName, const std::function<void()>& afterRead);

}  // namespace platform
