#pragma once

#include "formats/picture/Picture.h"
#include "platform/disk/RegularFile.h"

#include <QString>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <optional>

// What LoadPicture keeps between loads: the pictures last decoded from
// picture files, each with the identity its file had then. A picture is kept
// only when its file was settled (FileIdentity::isSettled) before it was
// read, so that a file with the same identity now holds the same bytes. At
// most a few dozen pictures and a few hundred megabytes of pixels are kept;
// the least recently used go first. Safe to use from any thread.
namespace platform::picturecache {

struct Statistics {
    quint64 decodes = 0;  // pictures decoded from a file's bytes (successes and failures)
    quint64 hits = 0;     // pictures given from the cache instead
};

Statistics statistics();

// Forgets every picture; for tests that need a fresh program.
void clear();

// One load of the picture file at `path` (absolute), as LoadPicture does it,
// with what tells later loads whether the file is still the same.
struct Load {
    // The identity of the file the picture or the failure came from; none
    // when the file could not be opened or looked at.
    std::optional<disk::FileIdentity> identity;
    formats::Picture picture;
    // The failure LoadPicture throws (formats::Failure, or whatever else the
    // decoder threw), or null.
    std::exception_ptr failure;
};

// Never throws: a failure is returned in the Load.
Load loadFile(const QString& path, const std::function<void()>& afterRead = {});

}  // namespace platform::picturecache
