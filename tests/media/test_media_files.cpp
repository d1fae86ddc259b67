// Media files that other programs write (sox, ffmpeg), good and damaged,
// played through the multimedia control: every sound plays its whole length
// and Length is what the data can play; damaged MIDI and cut-short video are
// refused; top-down and 4:4:0 Motion-JPEG video shows as it was made.
#include "MediaFiles.h"
#include "SoundMonitor.h"

#include "platform/disk/CurrentDirectory.h"
#include "platform/media/Dudedi.h"
#include "platform/media/MediaDevice.h"
#include "platform/media/VideoSurface.h"
#include "platform/window/WindowHandles.h"

#include <QPainter>
#include <QWidget>
#include <QtEndian>
#include <QtTest>

using platform::Dudedi;

namespace {

constexpr int kHeard = 5000;

// Opens the file and waits until the device is ready or gone.
void openFile(Dudedi& control, const QString& type, const QString& file) {
    static_cast<void>(openAndWait(control, type, file));
}

// sox arguments for a sound of 440 Hz then `tailSeconds` of 880 Hz.
QStringList twoTones(double headSeconds, double tailSeconds) {
    return {QStringLiteral("synth"),
            QString::number(headSeconds, 'f', 5),
            QStringLiteral("sine"),
            QStringLiteral("440"),
            QStringLiteral(":"),
            QStringLiteral("synth"),
            QString::number(tailSeconds, 'f', 5),
            QStringLiteral("sine"),
            QStringLiteral("880")};
}

// A frame of four coloured quarters, for telling orientation and decoding
// faults apart.
QImage quarters() {
    QImage frame(160, 120, QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.fillRect(0, 0, 80, 60, QColor(220, 30, 30));
    painter.fillRect(80, 0, 80, 60, QColor(30, 200, 30));
    painter.fillRect(0, 60, 80, 60, QColor(30, 30, 220));
    painter.fillRect(80, 60, 80, 60, QColor(230, 230, 40));
    return frame;
}

QString quartersVideo(MediaFiles& files, const QString& name) {
    demo::AviClip clip;
    clip.framesPerSecond = 10;
    for (int n = 0; n < 10; ++n) {
        clip.frames << quarters();
    }
    return files.write(name, demo::writeAvi(clip, demo::AviVideoCoding::Rgb24));
}

// The share of the frame's pixels that differ from `expected` by more than
// `tolerance` in any channel, after scaling `expected` to the frame's size.
double shareOff(const QImage& frame, const QImage& expected, int tolerance) {
    const QImage scaled = expected.scaled(frame.size());
    int off = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor a = frame.pixelColor(x, y);
            const QColor b = scaled.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) > tolerance ||
                std::abs(a.green() - b.green()) > tolerance ||
                std::abs(a.blue() - b.blue()) > tolerance) {
                ++off;
            }
        }
    }
    return double(off) / double(frame.width() * frame.height());
}

void setLe32At(QByteArray& bytes, qsizetype at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}

}  // namespace

class TestMediaFiles : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::disk::reset(); }

    // Each sound is 440 Hz then a tail of 880 Hz: hearing the whole tail
    // shows that the clip played to its end.
    void soundPlaysItsWholeLength_data() {
        QTest::addColumn<QStringList>("format");
        QTest::addColumn<double>("head");
        QTest::addColumn<double>("tail");
        QTest::addColumn<int>("lengthMs");
        // An odd number of 8-bit samples: the data chunk has an odd size and
        // a pad byte after it.
        QTest::newRow("8-bit, odd-sized data (sox)")
            << QStringList{"-r", "11025", "-c", "1", "-b", "8", "-e", "unsigned"} << 0.3 << 0.20009
            << 500;
        QTest::newRow("MS ADPCM (sox)")
            << QStringList{"-r", "22050", "-c", "1", "-e", "ms-adpcm"} << 0.35 << 0.25 << 600;
        QTest::newRow("IMA ADPCM (sox)")
            << QStringList{"-r", "22050", "-c", "1", "-e", "ima-adpcm"} << 0.35 << 0.25 << 600;
        QTest::newRow("MS ADPCM stereo (sox)")
            << QStringList{"-r", "22050", "-c", "2", "-e", "ms-adpcm"} << 0.35 << 0.25 << 600;
    }

    void soundPlaysItsWholeLength() {
        QFETCH(QStringList, format);
        QFETCH(double, head);
        QFETCH(double, tail);
        QFETCH(int, lengthMs);
        REQUIRE_SOUND_SERVER();
        MediaFiles files;
        // sox takes the output's format before its name and the effects after.
        const QString made =
            files.run(QStringLiteral("sox"),
                      QStringList{"-n"} + format + QStringList{files.path("sound.wav")} +
                          twoTones(head, tail),
                      "sound.wav");
        REQUIRE_HERE(!made.isEmpty(), QStringLiteral("sox"));
        SoundMonitor monitor;
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), made);
        QVERIFY2(std::abs(control.Length() - lengthMs) <= 5,
                 qPrintable(QString::number(control.Length())));
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(440), kHeard);
        QTRY_COMPARE_WITH_TIMEOUT(control.Mode(), QString("Stopped"), kHeard);
        QCOMPARE(control.Position(), control.Length());
        // The sound server may still be playing out the last buffers.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.silent(), kHeard);
        const int heardTail = monitor.heardMs(880, 3000);
        QVERIFY2(heardTail >= tail * 1000 - 50, qPrintable(QString::number(heardTail)));
    }

    // A cut-short ADPCM wave reports and plays what is there, not what its
    // header announces.
    void cutShortAdpcmLengthIsWhatIsThere() {
        MediaFiles files;
        const QString made = files.run(QStringLiteral("sox"),
                                       {"-n", "-r", "22050", "-c", "1", "-e", "ms-adpcm",
                                        files.path("cut.wav"), "synth", "0.6", "sine", "440"},
                                       "cut.wav");
        REQUIRE_HERE(!made.isEmpty(), QStringLiteral("sox"));
        // Half of the data chunk's blocks remain; the sizes still claim all.
        files.edit("cut.wav", [](QByteArray& bytes) {
            const qsizetype data = bytes.indexOf("data") + 8;
            bytes.truncate(data + (bytes.size() - data) / 2);
        });
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), made);
        QVERIFY2(control.Length() >= 250 && control.Length() <= 330,
                 qPrintable(QString::number(control.Length())));
        control.setCommand(QStringLiteral("Play"));
        QTRY_COMPARE_WITH_TIMEOUT(control.Mode(), QString("Stopped"), kHeard);
        QCOMPARE(control.Position(), control.Length());
    }

    // MIDI files whose chunks or events do not hold together never reach
    // the player: the control is left with nothing open.
    void damagedMidiIsRefused_data() {
        QTest::addColumn<int>("cut");     // bytes cut off the end (0: none)
        QTest::addColumn<int>("flipAt");  // a byte changed, counted from the end of the header
        QTest::addColumn<int>("value");
        QTest::newRow("cut inside a track") << 40 << -1 << 0;
        QTest::newRow("track size beyond the file") << 0 << 4 << 0x7f;
        // The first event is a tempo meta event: 00 FF 51 03 ...
        QTest::newRow("meta event longer than its track") << 0 << 11 << 0x8f;
        QTest::newRow("data byte with no status before it") << 0 << 9 << 0x40;
    }

    void damagedMidiIsRefused() {
        QFETCH(int, cut);
        QFETCH(int, flipAt);
        QFETCH(int, value);
        MediaFiles files;
        const QString good = files.tune("good.mid", 0);
        Dudedi control;
        openFile(control, QStringLiteral("Sequencer"), good);
        QCOMPARE(control.Mode(), QString("Stopped"));

        files.tune("bad.mid", 0);
        files.edit("bad.mid", [&](QByteArray& bytes) {
            bytes.chop(cut);
            if (flipAt >= 0) {
                bytes[14 + flipAt] = char(value);
            }
        });
        openFile(control, QStringLiteral("Sequencer"), files.path("bad.mid"));
        QCOMPARE(control.Mode(), QString("Not open"));
        QCOMPARE(control.Length(), 0);
    }

    void videoShowsAsMade_data() {
        QTest::addColumn<QStringList>("coding");
        // ffmpeg's raw video is stored top-down (a negative height).
        QTest::newRow("top-down raw video (ffmpeg)")
            << QStringList{"-c:v", "rawvideo", "-pix_fmt", "bgr24"};
        QTest::newRow("Motion-JPEG 4:4:0 (ffmpeg)")
            << QStringList{"-c:v", "mjpeg", "-pix_fmt", "yuvj440p", "-q:v", "2"};
        QTest::newRow("Motion-JPEG 4:2:2 (ffmpeg)")
            << QStringList{"-c:v", "mjpeg", "-pix_fmt", "yuvj422p", "-q:v", "2"};
    }

    void videoShowsAsMade() {
        QFETCH(QStringList, coding);
        MediaFiles files;
        const QString file = files.ffmpeg(quartersVideo(files, "source.avi"), "clip.avi", coding);
        REQUIRE_HERE(!file.isEmpty(), QStringLiteral("ffmpeg"));
        QWidget window;
        window.resize(160, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Dudedi control;
        control.sethWndDisplay(platform::hWnd(&window));
        openFile(control, QStringLiteral("AviVideo"), file);
        QCOMPARE(control.Mode(), QString("Stopped"));
        QVERIFY2(std::abs(control.Length() - 1000) <= 110,
                 qPrintable(QString::number(control.Length())));
        auto* surface = window.findChild<platform::VideoSurface*>();
        QVERIFY(surface != nullptr);
        QTRY_VERIFY(!surface->frame().isNull());
        // Right way up, and every part of the frame decoded cleanly (JPEG
        // blurs the edges between the quarters a little).
        const double off = shareOff(surface->frame(), quarters(), 48);
        QVERIFY2(off < 0.02, qPrintable(QString::number(off)));
    }

    // A header that claims hours is bounded by the frames in the file.
    void damagedAviLengthIsWhatIsThere() {
        MediaFiles files;
        files.solidVideo("clip.avi", Qt::blue, 1.0);
        files.edit("clip.avi", [](QByteArray& bytes) {
            // The main header's frame count and the stream header's length.
            const qsizetype avih = bytes.indexOf("avih") + 8;
            setLe32At(bytes, avih + 16, 0x7fffffff);
            const qsizetype strh = bytes.indexOf("strh") + 8;
            setLe32At(bytes, strh + 32, 0x7fffffff);
        });
        Dudedi control;
        openFile(control, QStringLiteral("AviVideo"), files.path("clip.avi"));
        QCOMPARE(control.Mode(), QString("Stopped"));
        QVERIFY2(std::abs(control.Length() - 1000) <= 110,
                 qPrintable(QString::number(control.Length())));
        control.setCommand(QStringLiteral("Play"));
        QTRY_COMPARE_WITH_TIMEOUT(control.Mode(), QString("Stopped"), kHeard);
        QCOMPARE(control.Position(), control.Length());
    }

    // A video cut short is refused by the structure check, without waiting
    // for the player to give up on it.
    void cutShortAviIsRefused_data() {
        QTest::addColumn<QString>("coding");
        QTest::newRow("uncompressed") << "rgb";
        QTest::newRow("Motion-JPEG with sound (ffmpeg)") << "mjpeg";
    }

    void cutShortAviIsRefused() {
        QFETCH(QString, coding);
        MediaFiles files;
        QString file = files.solidVideo("clip.avi", Qt::green, 2.0, demo::AviVideoCoding::Rgb24,
                                        coding == "mjpeg");
        if (coding == "mjpeg") {
            file = files.ffmpeg(file, "coded.avi", {"-c:v", "mjpeg", "-c:a", "pcm_s16le"});
            REQUIRE_HERE(!file.isEmpty(), QStringLiteral("ffmpeg"));
        }
        const QString name = QFileInfo(file).fileName();
        files.edit(name, [](QByteArray& bytes) { bytes.truncate(bytes.size() * 2 / 3); });
        int readyCount = 0;
        Dudedi control;
        control.setDeviceType(QStringLiteral("AviVideo"));
        control.setFileName(file);
        control.setCommand(QStringLiteral("Open"));
        QVERIFY(control.device() != nullptr);
        connect(control.device(), &platform::MediaDevice::ready, this, [&] { ++readyCount; });
        QTRY_COMPARE(control.Mode(), QString("Not open"));
        QCOMPARE(readyCount, 0);
    }
};

QTEST_MAIN(TestMediaFiles)
#include "test_media_files.moc"
