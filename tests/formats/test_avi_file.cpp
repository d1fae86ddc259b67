// The AVI structure check: a file cut short is refused at once, the frames
// really in the file bound the playing time, and a top-down frame is told.
#include "AviWriter.h"
#include "formats/media/AviFile.h"

#include <QtEndian>
#include <QtTest>

using formats::media::AviFile;
using formats::media::readAviStructure;

namespace {

// Gives readAviStructure a reader over bytes in memory; mid returns fewer bytes, or none, past the
// end, which is how cut-short files reach the check.
formats::Result<AviFile> check(const QByteArray& file) {
    return readAviStructure(
        [&file](qint64 offset, qint64 count) { return file.mid(offset, count); }, file.size());
}

// All frames are the same 32 by 24 image at 10 frames per second, so the length is 100 ms per
// frame: 15 frames give 1500 ms.
QByteArray clip(int frames, demo::AviVideoCoding coding = demo::AviVideoCoding::Rgb24) {
    demo::AviClip avi;
    avi.framesPerSecond = 10;
    QImage frame(32, 24, QImage::Format_RGB32);
    frame.fill(Qt::red);
    for (int n = 0; n < frames; ++n) {
        avi.frames << frame;
    }
    return demo::writeAvi(avi, coding);
}

// Writes four bytes little-endian at byte offset `at`; the caller keeps at + 4 within the array.
void setLe32(QByteArray& bytes, qsizetype at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}

}  // namespace

class TestAviFile : public QObject {
    Q_OBJECT

private slots:
    void goodClip() {
        const auto avi = check(clip(15));
        QVERIFY2(avi, avi ? "" : qPrintable(avi.error().reason));
        QCOMPARE(avi->width, 32);
        QCOMPARE(avi->height, 24);
        QVERIFY(!avi->topDown);
        QCOMPARE(avi->videoFrames, qint64(15));
        QCOMPARE(avi->lengthMs(), qint64(1500));
    }

    // Headers that claim hours do not change what is counted.
    void headerCountsAreNotTrusted() {
        QByteArray file = clip(10, demo::AviVideoCoding::Rle8);
        // Past the 8-byte chunk id and size, offset 16 of avih is the total frame count and offset
        // 32 of strh the stream length; both claim 0x7fffffff, yet 10 real frames still give 1000
        // ms.
        setLe32(file, file.indexOf("avih") + 8 + 16, 0x7fffffff);
        setLe32(file, file.indexOf("strh") + 8 + 32, 0x7fffffff);
        const auto avi = check(file);
        QVERIFY(avi);
        QCOMPARE(avi->lengthMs(), qint64(1000));
    }

    void topDownFrame() {
        QByteArray file = clip(2);
        // Offset 8 past strf's chunk header is the bitmap header's height; a negative height marks
        // rows stored top-down, and the reported height is still 24.
        const qsizetype height = file.indexOf("strf") + 8 + 8;
        setLe32(file, height, quint32(-24));
        const auto avi = check(file);
        QVERIFY(avi);
        QVERIFY(avi->topDown);
        QCOMPARE(avi->height, 24);
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("kind");
        const QByteArray good = clip(10);
        // Two thirds of the file ends inside the frame data.
        QTest::newRow("cut short")
            << good.left(good.size() * 2 / 3) << int(formats::FailureKind::BadData);
        // One hundred bytes end inside the header list.
        QTest::newRow("cut inside the header list")
            << good.left(100) << int(formats::FailureKind::BadData);
        QByteArray noVideo = good;
        // Renaming the stream type "vids" leaves the file without a video stream.
        noVideo.replace(noVideo.indexOf("vids"), 4, "txts");
        QTest::newRow("no video stream") << noVideo << int(formats::FailureKind::BadData);
        QByteArray huge = good;
        // Offset 4 past strf's chunk header is the frame width.
        setLe32(huge, huge.indexOf("strf") + 8 + 4, 100000);
        QTest::newRow("a frame 100000 pixels wide") << huge << int(formats::FailureKind::BadData);
        QByteArray noMovi = good;
        noMovi.replace(noMovi.indexOf("movi"), 4, "junk");
        QTest::newRow("no movi list") << noMovi << int(formats::FailureKind::BadData);
        // A RIFF header whose form type is WAVE, not AVI.
        QTest::newRow("not an AVI")
            << QByteArray("RIFF\4\0\0\0WAVE") << int(formats::FailureKind::BadData);
    }

    void refused() {
        QFETCH(QByteArray, file);
        QFETCH(int, kind);
        const auto avi = check(file);
        QVERIFY(!avi);
        QCOMPARE(int(avi.error().kind), kind);
    }

    // Every input that ever upset the check (kept under tests/data/avi).
    void keptInputsAreCheckedCleanly() {
        // Every file in the folder must be refused or give positive dimensions, and none may crash
        // the test.
        const QDir folder(qEnvironmentVariable("TOLVANE_TEST_DATA") + QStringLiteral("/avi"));
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files)) {
            QFile file(entry.filePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const auto avi = check(file.readAll());
            QVERIFY(!avi || (avi->width > 0 && avi->height > 0));
        }
    }
};

QTEST_MAIN(TestAviFile)
#include "test_avi_file.moc"
