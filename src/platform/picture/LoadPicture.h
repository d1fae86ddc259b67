#pragma once

#include "formats/picture/Picture.h"

#include <QString>

namespace platform {

// Pictures are the file formats' own type; the platform shows and loads them.
using formats::Picture;

// Loads the picture file `fileName`; a relative name is found in the current
// folder of the current drive (disk/). An empty name gives an empty picture.
// Throws Failure when the file is missing (NotFound), is no regular file or
// cannot be read (Unreadable), is too large (Refused) or cannot be read as a
// picture (BadData).
Picture LoadPicture(const QString& fileName);

}  // namespace platform
