#include "platform/picture/PictureBatch.h"

#include "platform/disk/CurrentDirectory.h"
#include "platform/disk/RegularFile.h"

#include <QThreadPool>

#include <latch>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Decoders only: a pool of the batch's own, so that waiting for it never
// waits for anybody else's work.
QThreadPool& decoders() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        created->setExpiryTimeout(30000);
        return created;
    }();
    return *pool;
}

}  // namespace

PictureBatch::PictureBatch(const QStringList& fileNames) {
    QStringList paths;
    for (const QString& name : fileNames) {
        if (name.isEmpty())
            continue;
        const QString path = disk::resolve(name);
        if (!paths.contains(path))
            paths.append(path);
    }
    std::vector<picturecache::Load> loads(size_t(paths.size()));
    // Waited for with a latch: the pool's own wait would end its threads,
    // and each batch would start new ones.
    std::latch done(paths.size());
    QThreadPool& pool = decoders();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        pool.start([&loads, &paths, &done, i] {
            // On a pool thread: files and decoders only.
            loads[size_t(i)] = picturecache::loadFile(paths[i]);
            done.count_down();
        });
    }
    done.wait();
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_loads.insert(paths[i], loads[size_t(i)]);
}

Picture PictureBatch::load(const QString& fileName) const {
    if (fileName.isEmpty())
        return Picture();
    const QString path = disk::resolve(fileName);
    const auto found = m_loads.constFind(path);
    if (found != m_loads.cend() && found->identity) {
        // Throws, as LoadPicture would, when the file cannot be opened now.
        const disk::RegularFile file(path);
        if (file.identity() == *found->identity) {
            if (found->failure)
                std::rethrow_exception(found->failure);
            return found->picture;
        }
    }
    return LoadPicture(path);
}

}  // namespace platform
