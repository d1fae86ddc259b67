// What the picture loader keeps between loads, and batches of loads: a
// picture is given again without a decode only while its file is the very
// file it was decoded from; a file that changed in any way always shows as
// it is now.

#include "PictureFiles.h"
#include "platform/Failure.h"
#include "platform/disk/RegularFile.h"
#include "platform/picture/LoadPicture.h"
#include "platform/picture/PictureBatch.h"
#include "platform/picture/PictureCache.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>

using formats::FailureKind;
using platform::Failure;
using platform::Picture;
using namespace fixtures;
namespace picturecache = platform::picturecache;

namespace {

// How a file is changed after its picture was decoded and kept.
enum class Change {
    Nothing,
    RewrittenInPlace,
    RewrittenWithItsOldTimes,
    ReplacedByRename,
};

const QRgb kRed = qRgb(230, 40, 40);

// The test card's top-left corner is red; mirrored, it is not.
QByteArray card(bool mirrored) {
    const QImage image = testCard(QSize(24, 16));
    return encoded(mirrored ? image.mirrored(true, false) : image, "BMP");
}

void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    QVERIFY(file.open(mode));
    QCOMPARE(file.write(bytes), bytes.size());
}

double now() {
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    return double(clock.tv_sec) + double(clock.tv_nsec) * 1e-9;
}

// Whether a file's last change is far enough back for the loader to keep
// its picture.
bool settled(const QString& path) {
    return platform::disk::RegularFile(path).identity().isSettled(now());
}

QRgb corner(const Picture& picture) {
    return picture.image().pixel(2, 2);
}

}  // namespace

class PictureCacheTest : public QObject {
    Q_OBJECT

private slots:
    void init() { picturecache::clear(); }

    void aChangedFileAlwaysShows_data();
    void aChangedFileAlwaysShows();
    void aFileJustWrittenIsReadAtEveryLoad();
    void aBatchDecodesEachFileOnceAndAnswersAsLoadPictureWould();
};

void PictureCacheTest::aChangedFileAlwaysShows_data() {
    QTest::addColumn<Change>("change");
    QTest::newRow("nothing changed: kept") << Change::Nothing;
    QTest::newRow("rewritten in place, same size") << Change::RewrittenInPlace;
    QTest::newRow("rewritten, its times set back as they were") << Change::RewrittenWithItsOldTimes;
    QTest::newRow("replaced by a rename") << Change::ReplacedByRename;
}

void PictureCacheTest::aChangedFileAlwaysShows() {
    QFETCH(Change, change);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pix0.bmp");
    writeFile(path, card(false), QIODevice::WriteOnly);
    // A picture is kept only once its file has been still for a while.
    QTRY_VERIFY_WITH_TIMEOUT(settled(path), 10000);

    QCOMPARE(corner(platform::LoadPicture(path)), kRed);
    const picturecache::Statistics first = picturecache::statistics();

    const QByteArray mirrored = card(true);
    QCOMPARE(mirrored.size(), card(false).size());
    switch (change) {
        case Change::Nothing:
            break;
        case Change::RewrittenInPlace:
            writeFile(path, mirrored, QIODevice::ReadWrite);
            break;
        case Change::RewrittenWithItsOldTimes: {
            // As a copy that keeps its source's times would leave it: the
            // same size and modification time, other bytes.
            struct stat status {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
            writeFile(path, mirrored, QIODevice::ReadWrite);
            const timespec times[2] = {status.st_atim, status.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
            break;
        }
        case Change::ReplacedByRename:
            writeFile(dir.filePath("new.bmp"), mirrored, QIODevice::WriteOnly);
            QCOMPARE(::rename(QFile::encodeName(dir.filePath("new.bmp")).constData(),
                              QFile::encodeName(path).constData()),
                     0);
            break;
    }

    const Picture again = platform::LoadPicture(path);
    const picturecache::Statistics second = picturecache::statistics();
    if (change == Change::Nothing) {
        QCOMPARE(corner(again), kRed);
        QCOMPARE(second.decodes, first.decodes);
        QCOMPARE(second.hits, first.hits + 1);
    } else {
        QVERIFY(corner(again) != kRed);
        QCOMPARE(second.decodes, first.decodes + 1);
    }
}

void PictureCacheTest::aFileJustWrittenIsReadAtEveryLoad() {
    // Written a moment ago, the file could be rewritten within the same tick
    // of the file system's clock at the same size: nothing is kept for it.
    QTemporaryDir dir;
    const QString path = dir.filePath("pix0.bmp");
    writeFile(path, card(false), QIODevice::WriteOnly);
    QVERIFY(!settled(path));
    const picturecache::Statistics before = picturecache::statistics();
    QCOMPARE(corner(platform::LoadPicture(path)), kRed);
    QCOMPARE(corner(platform::LoadPicture(path)), kRed);
    const picturecache::Statistics after = picturecache::statistics();
    QCOMPARE(after.decodes, before.decodes + 2);
    QCOMPARE(after.hits, before.hits);
}

void PictureCacheTest::aBatchDecodesEachFileOnceAndAnswersAsLoadPictureWould() {
    QTemporaryDir dir;
    const QString red = dir.filePath("pix0.bmp");
    const QString other = dir.filePath("pix1.bmp");
    const QString missing = dir.filePath("pix2.bmp");
    const QString noPicture = dir.filePath("pix3.bmp");
    writeFile(red, card(false), QIODevice::WriteOnly);
    writeFile(other, card(false), QIODevice::WriteOnly);
    writeFile(noPicture, QByteArray("BM not a bitmap"), QIODevice::WriteOnly);

    const picturecache::Statistics before = picturecache::statistics();
    const platform::PictureBatch batch({red, other, red, missing, noPicture, QString()});
    // Three files could be read (one twice named); the missing one not at all.
    QCOMPARE(picturecache::statistics().decodes, before.decodes + 3);

    // Taken as often as asked, without another decode.
    QCOMPARE(corner(batch.load(red)), kRed);
    QCOMPARE(corner(batch.load(red)), kRed);
    QCOMPARE(corner(batch.load(other)), kRed);
    QVERIFY(batch.load(QString()).isEmpty());
    const auto failureOf = [&](const QString& path) -> std::optional<FailureKind> {
        try {
            batch.load(path);
        } catch (const Failure& failure) {
            return failure.kind();
        }
        return std::nullopt;
    };
    QCOMPARE(failureOf(missing), FailureKind::NotFound);
    QCOMPARE(failureOf(noPicture), FailureKind::BadData);
    QCOMPARE(picturecache::statistics().decodes, before.decodes + 3);

    // Files changed after the batch read them show as they are now: a
    // rewritten one, one now missing, one that appeared.
    writeFile(other, card(true), QIODevice::ReadWrite);
    QVERIFY(QFile::remove(red));
    writeFile(missing, card(false), QIODevice::WriteOnly);
    QVERIFY(corner(batch.load(other)) != kRed);
    QCOMPARE(failureOf(red), FailureKind::NotFound);
    QCOMPARE(corner(batch.load(missing)), kRed);
}

QTEST_GUILESS_MAIN(PictureCacheTest)
#include "test_picture_cache.moc"
