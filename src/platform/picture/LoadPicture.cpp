/*
 * Resolves a picture name, loads it through the picture cache and turns the returned Load into a
 * picture or a rethrown failure.
 */
#include "platform/picture/LoadPicture.h"

#include "platform/disk/CurrentDirectory.h"
#include "platform/picture/PictureCache.h"

namespace platform {

Picture LoadPicture(const QString& fileName) {
    return LoadPicture(fileName, {});
}

Picture LoadPicture(const QString& fileName, const std::function<void()>& afterRead) {
    if (fileName.isEmpty())
        return Picture();
    picturecache::Load load = picturecache::loadFile(disk::resolve(fileName), afterRead);
    // loadFile returns its failures instead of throwing them, so they are rethrown here.
    if (load.failure)
        std::rethrow_exception(load.failure);
    return std::move(load.picture);
}

}  // namespace platform
