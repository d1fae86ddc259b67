// Loading a picture: by content whatever the file is called, through the
// current folder, file errors, bytes that are no picture, drawing a picture,
// and every input that ever troubled a decoder.

#include "PictureFiles.h"
#include "formats/picture/EmfDecoder.h"
#include "formats/picture/MetafileCanvas.h"
#include "formats/picture/Picture.h"
#include "formats/picture/WmfDecoder.h"
#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/picture/LoadPicture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

using formats::FailureKind;
using platform::Failure;
using platform::Picture;
using namespace fixtures;

namespace {

// What a writer does to a picture file while the loader reads it.
enum class Change {
    Nothing,
    GrowByAByte,
    CutShort,
    RewriteSameSizeANanosecondLater,
    TouchANanosecondLater
};

// Moves the file's modification time a nanosecond on from what it is.
bool touchANanosecondLater(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    timespec times[2] = {status.st_atim, status.st_mtim};
    if (++times[1].tv_nsec == 1'000'000'000) {
        times[1].tv_nsec = 0;
        ++times[1].tv_sec;
    }
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    QVERIFY(file.open(mode));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class LoadPictureTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { platform::disk::reset(); }

    void loadsByContentWhateverTheName_data();
    void loadsByContentWhateverTheName();
    void resolvesRelativeNamesInCurrentFolder();
    void fileErrors();
    void takesOnlyAFileNobodyWroteWhileItWasRead_data();
    void takesOnlyAFileNobodyWroteWhileItWasRead();
    void refusesAFileHoldingMoreThanItsSize();
    void rejectsBytesThatAreNoPicture_data();
    void rejectsBytesThatAreNoPicture();
    void bitmapsIgnoreTheRenderSize();
    void drawScalesToTarget();
    void keptFuzzerFindingsEndCleanly();
};

void LoadPictureTest::loadsByContentWhateverTheName_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("fileName");

    const QImage card = testCard(QSize(24, 16));
    QTest::newRow("bitmap named .map") << encoded(card, "BMP") << "tolvane.map";
    QTest::newRow("bitmap named .ico") << encoded(card, "BMP") << "pix1.ico";
    QTest::newRow("icon named .bmp") << encoded(card, "ICO") << "pix7.bmp";
    QTest::newRow("icon without extension") << encoded(card, "ICO") << "picture";
}

void LoadPictureTest::loadsByContentWhateverTheName() {
    QFETCH(QByteArray, content);
    QFETCH(QString, fileName);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    const Picture picture = platform::LoadPicture(file.fileName());
    QCOMPARE(picture.size(), QSize(24, 16));
    QCOMPARE(picture.image().pixel(2, 2), qRgb(230, 40, 40));
    QCOMPARE(picture.image().pixel(20, 12), qRgb(20, 90, 200));
}

void LoadPictureTest::resolvesRelativeNamesInCurrentFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("pix0.bmp"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoded(testCard(QSize(8, 6)), "BMP"));
    file.close();

    platform::disk::changeFolder(dir.path());
    QCOMPARE(platform::LoadPicture("pix0.bmp").size(), QSize(8, 6));
}

void LoadPictureTest::fileErrors() {
    QVERIFY(platform::LoadPicture(QString()).isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath("missing.bmp");
    try {
        platform::LoadPicture(missing);
        QFAIL("a missing file loaded");
    } catch (const Failure& failure) {
        QCOMPARE(failure.kind(), FailureKind::NotFound);
        // The reason names the file, so the message box can say which.
        QVERIFY2(QString::fromStdString(failure.what()).contains(missing), failure.what());
    }
    QVERIFY_THROWS_EXCEPTION(Failure, platform::LoadPicture(dir.path()));

    QFile empty(dir.filePath("empty.bmp"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY_THROWS_EXCEPTION(Failure, platform::LoadPicture(empty.fileName()));

    // A FIFO named like a picture: refused at once, never waited on.
    const QString fifo = dir.filePath("pix1.bmp");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    try {
        platform::LoadPicture(fifo);
        QFAIL("a FIFO loaded");
    } catch (const Failure& failure) {
        QCOMPARE(failure.kind(), FailureKind::Unreadable);
    }
}

void LoadPictureTest::takesOnlyAFileNobodyWroteWhileItWasRead_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("taken");

    QTest::newRow("nothing changed") << Change::Nothing << true;
    QTest::newRow("grown by a byte") << Change::GrowByAByte << false;
    QTest::newRow("cut short") << Change::CutShort << false;
    QTest::newRow("rewritten in place, same size, a nanosecond later")
        << Change::RewriteSameSizeANanosecondLater << false;
    QTest::newRow("only its time moved, by a nanosecond") << Change::TouchANanosecondLater << false;
}

void LoadPictureTest::takesOnlyAFileNobodyWroteWhileItWasRead() {
    QFETCH(Change, change);
    QFETCH(bool, taken);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("pix0.bmp");
    const QByteArray before = encoded(testCard(QSize(24, 16)), "BMP");
    writeFile(path, before, QIODevice::WriteOnly);

    // The change happens between the read and the second look, as a writer
    // working at that moment would make it.
    const auto write = [&] {
        switch (change) {
            case Change::Nothing:
                break;
            case Change::GrowByAByte:
                writeFile(path, QByteArray(1, '\0'), QIODevice::Append);
                break;
            case Change::CutShort:
                QVERIFY(QFile::resize(path, before.size() / 2));
                break;
            case Change::RewriteSameSizeANanosecondLater: {
                const QByteArray after = encoded(testCard(QSize(24, 16)).mirrored(), "BMP");
                QCOMPARE(after.size(), before.size());
                writeFile(path, after, QIODevice::ReadWrite);
                QVERIFY(touchANanosecondLater(path));
                break;
            }
            case Change::TouchANanosecondLater:
                QVERIFY(touchANanosecondLater(path));
                break;
        }
    };
    try {
        const Picture picture = platform::LoadPicture(path, write);
        QVERIFY2(taken, "a picture was taken from a file written while it was read");
        QCOMPARE(picture.size(), QSize(24, 16));
        QCOMPARE(picture.image().pixel(2, 2), qRgb(230, 40, 40));
    } catch (const Failure& failure) {
        QVERIFY2(!taken, failure.what());
        QCOMPARE(failure.kind(), FailureKind::Unreadable);
        QVERIFY2(QString::fromStdString(failure.what()).contains(path), failure.what());
    }
}

void LoadPictureTest::refusesAFileHoldingMoreThanItsSize() {
    // The kernel's files say they hold nothing and hold text: bytes that are
    // not what the file's size says are not taken.
    const QString status = QStringLiteral("/proc/self/status");
    REQUIRE_HERE(QFileInfo(status).isFile() && QFileInfo(status).size() == 0,
                 QStringLiteral("a /proc file system"));
    try {
        platform::LoadPicture(status);
        QFAIL("a picture was taken from /proc");
    } catch (const Failure& failure) {
        QCOMPARE(failure.kind(), FailureKind::Unreadable);
    }
}

void LoadPictureTest::rejectsBytesThatAreNoPicture_data() {
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("Dunmarrow tour dates, not a picture\n");
    QTest::newRow("png") << encoded(testCard(QSize(4, 4)), "PNG");
}

void LoadPictureTest::rejectsBytesThatAreNoPicture() {
    QFETCH(QByteArray, file);
    const auto failure = decodeFailure(file);
    QVERIFY2(failure, "unreadable bytes decoded");
    QCOMPARE(failure->kind(), FailureKind::BadData);
    QVERIFY(std::string(failure->what()).size() > 0);
}

void LoadPictureTest::bitmapsIgnoreTheRenderSize() {
    const QByteArray bitmap = encoded(testCard(QSize(24, 16)), "BMP");
    const QByteArray icon = encoded(testCard(QSize(24, 16)), "ICO");
    QCOMPARE(formats::decodePicture(bitmap, QSize(300, 200)).size(), QSize(24, 16));
    QCOMPARE(formats::decodePicture(icon, QSize(300, 200)).size(), QSize(24, 16));
}

void LoadPictureTest::drawScalesToTarget() {
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 2; ++y) {
        source.setPixel(2, y, qRgb(0, 0, 255));
        source.setPixel(3, y, qRgb(0, 0, 255));
    }
    const Picture picture(source);

    QImage canvas(60, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.draw(painter, QRect(10, 5, 40, 20));
    Picture().draw(painter, QRect(0, 0, 60, 30));
    painter.end();

    QCOMPARE(canvas.pixel(12, 15), qRgb(255, 0, 0));
    QCOMPARE(canvas.pixel(47, 15), qRgb(0, 0, 255));
    QCOMPARE(canvas.pixel(5, 15), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(55, 15), qRgb(255, 255, 255));
    QCOMPARE(canvas.pixel(30, 2), qRgb(255, 255, 255));
    // Smooth scaling blends across the colour boundary.
    const QRgb middle = canvas.pixel(30, 15);
    QVERIFY(qRed(middle) > 0 && qBlue(middle) > 0);
}

void LoadPictureTest::keptFuzzerFindingsEndCleanly() {
    // Inputs that once crashed or hung a decoder under the fuzzers, kept so
    // that the fixes stay fixed. Each must end in a picture or a failure
    // with a reason; a metafile's painting must stay within its budget.
    // (The metafiles among them have valid headers: their trouble was shapes
    // millions of pixels outside the picture, which kept the rasteriser busy
    // for seconds; now they draw what is visible. The merge gate's fuzz
    // replay runs them under a timeout as well.)
    const QString data = qEnvironmentVariable("TOLVANE_TEST_DATA");
    QVERIFY(!data.isEmpty());
    int count = 0;
    for (const char* folder : {"bmp", "ico", "wmf", "emf"}) {
        QDirIterator it(QDir(data).filePath(folder), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            ++count;
            try {
                QVERIFY(!platform::LoadPicture(path).isEmpty());
            } catch (const Failure& failure) {
                QVERIFY(std::string(failure.what()).size() > 0);
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            formats::picture::metafile::RenderCost cost;
            if (formats::picture::wmf::sniff(bytes))
                static_cast<void>(formats::picture::wmf::decode(bytes, QSize(), &cost));
            else if (formats::picture::emf::sniff(bytes))
                static_cast<void>(formats::picture::emf::decode(bytes, QSize(), &cost));
            QVERIFY2(cost.workDone <= cost.budget, qPrintable(path));
        }
    }
    QVERIFY(count > 0);
}

QTEST_MAIN(LoadPictureTest)
#include "test_load_picture.moc"
