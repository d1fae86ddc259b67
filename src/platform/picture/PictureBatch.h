#pragma once

#include "platform/picture/LoadPicture.h"
#include "platform/picture/PictureCache.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace platform {

// Several picture files loaded at once, each on a thread of a pool of its
// own, for a handler that then takes them one step at a time: each file is
// read and decoded once however many steps take it, and the steps cost
// only a look at the file.
//
// The constructor resolves relative names (on the calling thread, against
// the current folder as it is then), loads every file as LoadPicture does,
// and returns when all are done. Files that cannot be loaded are left for
// load() to meet. Create and use a batch on the interface thread; the
// decoders run on the pool's threads and touch no widget.
class PictureBatch {
public:
    explicit PictureBatch(const QStringList& fileNames);

    // The picture `fileName` gives now, exactly as LoadPicture(fileName)
    // would: the file is opened and looked at again, and when it is the very
    // file the batch loaded, unchanged since, the batch's picture (or
    // failure) is the answer. Otherwise the file is loaded anew. Throws as
    // LoadPicture throws.
    Picture load(const QString& fileName) const;

private:
    QHash<QString, picturecache::Load> m_loads;  // by resolved path
};

}  // namespace platform
