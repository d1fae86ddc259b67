// The multimedia control, played through a real sound server and heard on its
// monitor: the verbs, the position and length, cutting one clip off with the
// next, the files it must refuse, MIDI synthesis and video in a widget.
#include "DemoMedia.h"
#include "MediaFiles.h"
#include "SoundMonitor.h"

#include "platform/disk/CurrentDirectory.h"
#include "platform/media/Dudedi.h"
#include "platform/media/MediaDevice.h"
#include "platform/media/VideoSurface.h"
#include "platform/window/WindowHandles.h"

#include <QDir>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>
#include <QtTest>

#include <sys/stat.h>

using platform::Dudedi;

namespace {

// In milliseconds: the timeout for the QTRY waits on the monitor and on the end of a clip.
constexpr int kHeard = 5000;  // how long a sound may take to reach the monitor

// Writes the type and the file and sends "Open"; returns at once, with the
// device (if any) still opening.
void startOpen(Dudedi& control, const QString& type, const QString& file) {
    // The type and the file name are written before "Open", which then acts on both.
    control.setDeviceType(type);
    control.setFileName(file);
    control.setCommand(QStringLiteral("Open"));
}

// Opens the file and waits until the device is ready or gone.
void openFile(Dudedi& control, const QString& type, const QString& file) {
    static_cast<void>(openAndWait(control, type, file));
}

// Lets the event loop run for a while, as a user would between two clicks.
void idle(int ms) {
    QTest::qWait(ms);
}

// The entries of a folder of /proc/self: the process's descriptors or threads.
int countOf(const char* folder) {
    // Each entry of /proc/self/fd is one open descriptor and each entry of /proc/self/task is one
    // thread, so the count is the number in use now.
    return int(QDir(QString::fromLatin1(folder))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

// Renders the widget into an image and reads its middle pixel, where the video is drawn.
QColor centreOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Compares each of red, green and blue within the tolerance and ignores alpha: (0, 0, 255) and
// (30, 10, 230) are near.
bool near(const QColor& a, const QColor& b, int tolerance = 40) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

class TestDudedi : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function. It undoes a changeFolder from an earlier test
    // so relative names resolve the same way in every test.
    void init() { platform::disk::reset(); }

    void verbsOnAWave() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        Dudedi control;
        // With nothing opened, Position and Length read 0.
        QCOMPARE(control.Position(), 0);
        QCOMPARE(control.Length(), 0);

        // Letter case does not matter in the type or the verbs.
        openFile(control, QStringLiteral("wAVEaUDIO"), files.tone("a.wav", 440, 3.0));
        // Once opened, the clip is stopped at 0, and its length is within 5 ms of the 3-second
        // tone.
        QCOMPARE(control.Mode(), QString("Stopped"));
        QCOMPARE(control.Position(), 0);
        QVERIFY2(std::abs(control.Length() - 3000) <= 5,
                 qPrintable(QString::number(control.Length())));

        control.setCommand(QStringLiteral("PLAY"));
        QCOMPARE(control.Mode(), QString("Playing"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(440), kHeard);
        QTRY_VERIFY(control.Position() > 0);

        control.setCommand(QStringLiteral("pause"));
        QCOMPARE(control.Mode(), QString("Paused"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.silent(), kHeard);
        // While paused the position must not move across 200 ms of running event loop.
        const qint32 held = control.Position();
        idle(200);
        QCOMPARE(control.Position(), held);

        // A second Pause resumes from where it was held.
        control.setCommand(QStringLiteral("Pause"));
        QCOMPARE(control.Mode(), QString("Playing"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(440), kHeard);
        QTRY_VERIFY(control.Position() > held);

        // Prev moves back from the held position and keeps the clip playing.
        control.setCommand(QStringLiteral("Prev"));
        QVERIFY2(control.Position() < held, qPrintable(QString::number(control.Position())));
        QCOMPARE(control.Mode(), QString("Playing"));

        // Close resets the mode, position and length, and the sound stops.
        control.setCommand(QStringLiteral("Close"));
        QCOMPARE(control.Mode(), QString("Not open"));
        QCOMPARE(control.Position(), 0);
        QCOMPARE(control.Length(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.silent(), kHeard);

        // With nothing open the verbs do nothing.
        for (const char* verb : {"Play", "Pause", "Prev", "Close", "Rewind"}) {
            control.setCommand(QString::fromLatin1(verb));
            QCOMPARE(control.Mode(), QString("Not open"));
        }
    }

    // The play sequence written while the device still opens: "Play" plays
    // as soon as it is ready, from the start; Position and Length read 0
    // until then, and the "Prev" they lead to changes nothing.
    void playWrittenWhileOpeningPlaysFromTheStart() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        const QString first = files.tone("first.wav", 440, 0.8);
        const QString second = files.tone("second.wav", 880, 2.0);
        // The clip is 0.8 s of 440 Hz followed by 2 s of 880 Hz, so its length is about 2800 ms.
        const QString clip = files.sox({first, second}, "clip.wav");
        REQUIRE_HERE(!clip.isEmpty(), QStringLiteral("sox"));
        Dudedi control;
        startOpen(control, QStringLiteral("WaveAudio"), clip);
        control.setCommand(QStringLiteral("Play"));
        // The test relies on the device still opening here, so Play is stored rather than carried
        // out.
        QVERIFY(!control.device()->isReady());
        QCOMPARE(control.Mode(), QString("Playing"));
        QCOMPARE(control.Position(), 0);
        QCOMPARE(control.Length(), 0);
        // This Prev comes while the position still reads 0.
        control.setCommand(QStringLiteral("Prev"));
        // The start of the clip is heard, then the rest.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(440, {880}), kHeard);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880, {440}), kHeard);
        QVERIFY(std::abs(control.Length() - 2800) <= 5);
    }

    // "Pause" while the device opens takes the pending "Play" back; a second
    // "Pause" asks for it again.
    void pauseWhileOpening() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        Dudedi control;
        startOpen(control, QStringLiteral("WaveAudio"), files.tone("a.wav", 660, 2.0));
        control.setCommand(QStringLiteral("Play"));
        // Play then Pause before the device is ready leaves it Paused. Once ready it stays Paused
        // at 0 until the second Pause.
        control.setCommand(QStringLiteral("Pause"));
        QCOMPARE(control.Mode(), QString("Paused"));
        QTRY_VERIFY(control.device()->isReady());
        QCOMPARE(control.Mode(), QString("Paused"));
        QCOMPARE(control.Position(), 0);
        control.setCommand(QStringLiteral("Pause"));
        QCOMPARE(control.Mode(), QString("Playing"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(660), kHeard);
    }

    // "Close" and a new "Open" while a device opens cancel that open: its
    // clip never plays and its pipeline goes away.
    void closeOrOpenWhileOpeningCancels() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        const QString low = files.tone("low.wav", 440, 3.0);
        const QString high = files.tone("high.wav", 880, 3.0);
        // Devices already alive from earlier tests are taken as the baseline, so the check below
        // only counts this test's devices.
        const int before = platform::mediaDevicesAlive();
        Dudedi control;
        // Open and Play, then Close. Open the low tone again and Play, then open the high tone and
        // Play, all without waiting for any open. Only the last open may be heard.
        startOpen(control, QStringLiteral("WaveAudio"), low);
        control.setCommand(QStringLiteral("Play"));
        control.setCommand(QStringLiteral("Close"));
        QCOMPARE(control.Mode(), QString("Not open"));
        startOpen(control, QStringLiteral("WaveAudio"), low);
        control.setCommand(QStringLiteral("Play"));
        startOpen(control, QStringLiteral("WaveAudio"), high);
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880, {440}), kHeard);
        control.setCommand(QStringLiteral("Close"));
        QTRY_COMPARE(platform::mediaDevicesAlive(), before);
        QVERIFY(monitor.heardMs(440, 8000) == 0);
    }

    // Every open and close gives back what it took: pipelines, threads and
    // descriptors are where they were after 200 of them.
    void openAndCloseLeaveNothingBehind() {
        MediaFiles files;
        const QString wave = files.tone("a.wav", 440, 0.3);
        const QString video = files.solidVideo("clip.avi", Qt::red, 0.3);
        QWidget window;
        window.resize(160, 120);
        Dudedi control;
        // A display window is set because every odd-numbered run opens the video.
        control.sethWndDisplay(platform::hWnd(&window));
        // Idle pool threads end at once, so that the count can settle.
        QThreadPool::globalInstance()->setExpiryTimeout(0);
        const auto playOnce = [&](int n) {
            // Even runs open the wave and odd runs the video, so both device types are cycled.
            const bool isVideo = n % 2 == 1;
            openFile(control, isVideo ? "AviVideo" : "WaveAudio", isVideo ? video : wave);
            QVERIFY2(control.device() && control.device()->isReady(),
                     qPrintable(QStringLiteral("open %1: %2").arg(n).arg(control.Mode())));
            control.setCommand(QStringLiteral("Play"));
            control.setCommand(QStringLiteral("Close"));
        };
        // The first plays set up what lives as long as the program (the sound
        // server's connection, GStreamer's registry and thread pools).
        for (int n = 0; n < 4; ++n) {
            playOnce(n);
        }
        // The baseline counts are taken only after all devices are gone and the pool has finished.
        QTRY_COMPARE(platform::mediaDevicesAlive(), 0);
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(0);
        const int descriptors = countOf("/proc/self/fd");
        const int threads = countOf("/proc/self/task");
        for (int n = 0; n < 200; ++n) {
            playOnce(n);
        }
        QTRY_COMPARE(platform::mediaDevicesAlive(), 0);
        // Descriptors must come back to exactly the baseline. Threads only need to be no more than
        // the baseline, within 30 s.
        QTRY_COMPARE_WITH_TIMEOUT(countOf("/proc/self/fd"), descriptors, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(countOf("/proc/self/task") <= threads, 30000);
        // Puts back 30000 ms, the default expiry timeout of QThreadPool.
        QThreadPool::globalInstance()->setExpiryTimeout(30000);
    }

    // A FIFO under a media file's name is refused at once: opening it for
    // reading would wait for a writer for ever.
    void fifoIsRefusedWithoutBlocking_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("wave1.wav") << "WaveAudio"
                                   << "wave1.wav";
        QTest::newRow("midi1.mid") << "Sequencer"
                                   << "midi1.mid";
        QTest::newRow("video1.avi") << "AviVideo"
                                    << "video1.avi";
    }

    void fifoIsRefusedWithoutBlocking() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        MediaFiles files;
        // The FIFO is made under the same name as a demo file. Nothing ever opens its write end.
        QVERIFY(::mkfifo(QFile::encodeName(files.path(name)).constData(), 0600) == 0);
        // Each row's type is one deviceKindFromName knows, so kind holds a value.
        const std::optional<platform::DeviceKind> kind = platform::deviceKindFromName(type);
        QVERIFY(!platform::fileContentMatches(*kind, files.path(name)));
        Dudedi control;
        // If opening blocked on the FIFO this call would never return. It must return with the
        // open already refused.
        startOpen(control, type, files.path(name));
        QCOMPARE(control.Mode(), QString("Not open"));
    }

    void pauseOnAStoppedClipPlaysIt() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), files.tone("a.wav", 660, 2.0));
        // On a clip that is opened but stopped, Pause starts playing it.
        control.setCommand(QStringLiteral("Pause"));
        QCOMPARE(control.Mode(), QString("Playing"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(660), kHeard);
    }

    void endOfClipStaysOpenAtItsEnd() {
        REQUIRE_SOUND_SERVER();
        MediaFiles files;
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), files.tone("short.wav", 440, 0.4));
        control.setCommand(QStringLiteral("Play"));
        // A 0.4-second tone plays to its end, and the device then reports Stopped.
        QTRY_COMPARE_WITH_TIMEOUT(control.Mode(), QString("Stopped"), kHeard);
        QVERIFY(control.Length() > 0);
        // At the end of the clip the position equals the length, and the clip stays open.
        QCOMPARE(control.Position(), control.Length());
        // Play at the end has nothing left; Prev goes back to the start.
        control.setCommand(QStringLiteral("Play"));
        QCOMPARE(control.Position(), control.Length());
        control.setCommand(QStringLiteral("Prev"));
        QCOMPARE(control.Position(), 0);
        QCOMPARE(control.Mode(), QString("Stopped"));
    }

    void secondClipCutsOffTheFirst() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), files.tone("low.wav", 440, 4.0));
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(440, {880}), kHeard);

        // Opening another file on the same control ends the first clip.
        openFile(control, QStringLiteral("WaveAudio"), files.tone("high.wav", 880, 4.0));
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880, {440}), kHeard);
        // And the first does not come back.
        idle(300);
        QVERIFY(monitor.hears(880, {440}));
    }

    void sameFileAgainStartsOver() {
        REQUIRE_SOUND_SERVER();
        MediaFiles files;
        Dudedi control;
        const QString file = files.tone("a.wav", 440, 4.0);
        openFile(control, QStringLiteral("WaveAudio"), file);
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(control.Position() > 600, kHeard);
        // Opening the file that is already playing starts it over at 0. Right after Play the
        // position is still below the 600 ms it had passed.
        openFile(control, QStringLiteral("WaveAudio"), file);
        QCOMPARE(control.Position(), 0);
        control.setCommand(QStringLiteral("Play"));
        QVERIFY(control.Position() < 600);
    }

    // A sound that closes waits on standby at its start: an open of its file
    // takes it ready at once, and plays it from the start, never what was
    // still buffered from the last play.
    void closedSoundIsKeptReadyAtItsStart() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        const QString first = files.tone("first.wav", 440, 1.0);
        const QString second = files.tone("second.wav", 880, 3.0);
        const QString clip = files.sox({first, second}, "clip.wav");
        REQUIRE_HERE(!clip.isEmpty(), QStringLiteral("sox"));
        // Releases any devices on standby from earlier tests, so the standby counts here start at
        // 0.
        platform::releaseStandbyMediaDevices();
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), clip);
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880, {440}), kHeard);
        control.setCommand(QStringLiteral("Close"));
        // Closing the clip leaves one device on standby.
        QCOMPARE(platform::mediaDevicesOnStandby(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.silent(), kHeard);

        openFile(control, QStringLiteral("WaveAudio"), clip);
        // The open takes the standby device, at position 0 with its full length of 1 s plus 3 s.
        QCOMPARE(platform::mediaDevicesOnStandby(), 0);
        QCOMPARE(control.Position(), 0);
        QVERIFY(std::abs(control.Length() - 4000) <= 5);
        // Times from this Play: no 880 Hz may be heard before the 440 Hz start, so nothing
        // buffered from the last play comes out.
        QElapsedTimer sincePlay;
        sincePlay.start();
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(440, {880}), kHeard);
        QCOMPARE(monitor.heardMs(880, int(sincePlay.elapsed())), 0);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880, {440}), kHeard);
        control.setCommand(QStringLiteral("Close"));
        QTRY_COMPARE(platform::mediaDevicesAlive(), 0);
    }

    // A prepared sound is ready the moment "Open" returns, wave or MIDI.
    void preparedSoundOpensReady_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("wave") << "WaveAudio";
        QTest::newRow("MIDI") << "Sequencer";
    }

    void preparedSoundOpensReady() {
        QFETCH(QString, type);
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        const bool wave = type == "WaveAudio";
        const QString file = wave ? files.tone("a.wav", 660, 2.0) : files.tune("a.mid", 1);
        platform::releaseStandbyMediaDevices();
        // prepare loads a sound in the background and keeps it on standby. The second call, made
        // while the first is still loading, must not add a second one.
        Dudedi::prepare(type, file);
        // Once more while it is being prepared: nothing more is kept.
        Dudedi::prepare(type, file);
        QTRY_COMPARE_WITH_TIMEOUT(platform::mediaDevicesOnStandby(), 1, 10000);
        QCOMPARE(platform::mediaDevicesAlive(), 0);
        // A prepare for a sound already on standby adds no live device.
        Dudedi::prepare(type, file);
        QCOMPARE(platform::mediaDevicesAlive(), 0);

        Dudedi control;
        startOpen(control, type, file);
        // startOpen does not wait, yet the device taken from standby is already ready.
        QVERIFY(control.device()->isReady());
        if (!wave) {
            QCOMPARE(control.device()->synthesiserSoundFont(), platform::generalMidiSoundFont());
        }
        control.setCommand(QStringLiteral("Play"));
        QCOMPARE(control.Mode(), QString("Playing"));
        if (wave) {
            QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(660), kHeard);
        } else {
            // For MIDI the test checks only the sound level, since the tune's pitches are not
            // fixed here.
            QTRY_VERIFY_WITH_TIMEOUT(monitor.level() > 0.02, kHeard);
        }
    }

    // A sound file changed since it was put on standby plays as it is now:
    // rewritten in place (same size, another modification time) or replaced
    // by another file under its name.
    void changedFileIsReadAgain_data() {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("rewritten in place") << false;
        QTest::newRow("replaced by a rename") << true;
    }

    void changedFileIsReadAgain() {
        QFETCH(bool, replaced);
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        MediaFiles files;
        const QString file = files.tone("a.wav", 440, 2.0);
        platform::releaseStandbyMediaDevices();
        Dudedi::prepare(QStringLiteral("WaveAudio"), file);
        QTRY_COMPARE_WITH_TIMEOUT(platform::mediaDevicesOnStandby(), 1, 10000);
        const QByteArray higher = [&files] {
            QFile other(files.tone("other.wav", 880, 2.0));
            return other.open(QIODevice::ReadOnly) ? other.readAll() : QByteArray();
        }();
        // Both tones are the same length and encoding, so the file's size does not change. The
        // rewritten row is found only by its modification time.
        QCOMPARE(higher.size(), QFileInfo(file).size());
        if (replaced) {
            QVERIFY(::rename(QFile::encodeName(files.path("other.wav")).constData(),
                             QFile::encodeName(file).constData()) == 0);
        } else {
            files.write("a.wav", higher);
        }

        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), file);
        // The standby sound is gone after the open in both rows. The tones heard show whether the
        // file was read again.
        QCOMPARE(platform::mediaDevicesOnStandby(), 0);
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880, {440}), kHeard);
        QCOMPARE(monitor.heardMs(440, 2000), 0);
    }

    void refusedFilesLeaveNothingOpen_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << "WaveAudio"
                                      << "missing.wav";
        QTest::newRow("empty name") << "WaveAudio"
                                    << "";
        QTest::newRow("MIDI as wave") << "WaveAudio"
                                      << "tune.mid";
        QTest::newRow("text as wave") << "WaveAudio"
                                      << "notes.txt";
        QTest::newRow("wave as MIDI") << "Sequencer"
                                      << "tone.wav";
        QTest::newRow("wave as video") << "AviVideo"
                                       << "tone.wav";
        QTest::newRow("video as wave") << "WaveAudio"
                                       << "clip.avi";
        QTest::newRow("cut-off wave") << "WaveAudio"
                                      << "cut.wav";
        QTest::newRow("unknown type") << "CDAudio"
                                      << "tone.wav";
        QTest::newRow("no type") << ""
                                 << "tone.wav";
    }

    void refusedFilesLeaveNothingOpen() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        MediaFiles files;
        // The good tone, a MIDI tune, a text file, a video and the first 30 bytes of the tone as
        // cut.wav are all made for each row, whichever one it uses.
        const QString good = files.tone("tone.wav", 440, 2.0);
        files.tune("tune.mid", 0);
        files.write("notes.txt", "These are not sounds.\n");
        files.solidVideo("clip.avi", Qt::red, 0.5);
        QFile wave(good);
        QVERIFY(wave.open(QIODevice::ReadOnly));
        files.write("cut.wav", wave.read(30));

        Dudedi control;
        // Something is open first: the failing Open must close it all the same.
        openFile(control, QStringLiteral("WaveAudio"), good);
        QCOMPARE(control.Mode(), QString("Stopped"));
        // The QPointer becomes null when the device is destroyed, so the failed Open is seen to
        // destroy the device that was open.
        QPointer<platform::MediaDevice> before = control.device();

        // The "empty name" row passes a null QString rather than the folder path.
        openFile(control, type, name.isEmpty() ? QString() : files.path(name));
        QCOMPARE(control.Mode(), QString("Not open"));
        QVERIFY(before.isNull());
        QCOMPARE(control.Position(), 0);
        QCOMPARE(control.Length(), 0);
        // After the refusal, Play does nothing.
        control.setCommand(QStringLiteral("Play"));
        QCOMPARE(control.Mode(), QString("Not open"));
    }

    void relativeNameIsFoundInTheCurrentFolder() {
        MediaFiles files;
        files.tone("here.wav", 440, 1.0);
        // The relative name resolves against this folder. init puts it back before the next test.
        platform::disk::changeFolder(files.dir.path());
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), QStringLiteral("here.wav"));
        QCOMPARE(control.Mode(), QString("Stopped"));
    }

    void waveEncodingsAreHeard_data() {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("rate");
        QTest::newRow("PCM 16-bit") << int(demo::WavEncoding::Pcm16) << 44100;
        QTest::newRow("PCM 8-bit") << int(demo::WavEncoding::Pcm8) << 11025;
        QTest::newRow("IMA ADPCM") << int(demo::WavEncoding::ImaAdpcm) << 22050;
        QTest::newRow("u-law") << int(demo::WavEncoding::MuLaw) << 8000;
        QTest::newRow("A-law") << int(demo::WavEncoding::ALaw) << 8000;
        // -1 marks a file made by ffmpeg from a PCM tone rather than one made in the test.
        QTest::newRow("MS ADPCM (ffmpeg)") << -1 << 22050;
    }

    void waveEncodingsAreHeard() {
        QFETCH(int, encoding);
        QFETCH(int, rate);
        REQUIRE_SOUND_SERVER();
        MediaFiles files;
        QString file;
        if (encoding >= 0) {
            file = files.tone("tone.wav", 660, 2.0, demo::WavEncoding(encoding), rate);
        } else {
            file = files.ffmpeg(files.tone("source.wav", 660, 2.0), "msadpcm.wav",
                                {"-c:a", "adpcm_ms"});
            REQUIRE_HERE(!file.isEmpty(), QStringLiteral("ffmpeg"));
        }
        SoundMonitor monitor;
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), file);
        // The length may differ from 2000 ms by up to 40 ms, allowing for how each encoding
        // divides the samples.
        QVERIFY2(std::abs(control.Length() - 2000) <= 40,
                 qPrintable(QString::number(control.Length())));
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(660, {440, 880}), kHeard);
    }

    void midiIsSynthesised_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("format 0") << 0;
        QTest::newRow("format 1") << 1;
    }

    void midiIsSynthesised() {
        QFETCH(int, format);
        REQUIRE_SOUND_SERVER();
        MediaFiles files;
        SoundMonitor monitor;
        Dudedi control;
        // The device type is written in lower case, which must still be recognised.
        openFile(control, QStringLiteral("sequencer"), files.tune("tune.mid", format));
        QCOMPARE(control.Mode(), QString("Stopped"));
        QVERIFY(control.Length() > 1500);
        // Synthesised by fluidsynth with the General MIDI soundfont found on the system.
        QVERIFY(!platform::generalMidiSoundFont().isEmpty());
        QTRY_VERIFY(control.device()->isReady());
        QCOMPARE(control.device()->synthesiserSoundFont(), platform::generalMidiSoundFont());
        // Nothing may sound before Play, even once the synthesiser is ready.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.silent(), kHeard);
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.level() > 0.02, kHeard);
    }

    void videoIsDrawnInTheDisplayWindow_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<bool>("displayFirst");
        // displayFirst chooses whether the display window is given before the open or after it.
        QTest::newRow("uncompressed, window before") << "dib" << true;
        QTest::newRow("uncompressed, window after") << "dib" << false;
        QTest::newRow("RLE8") << "rle8" << false;
        QTest::newRow("Cinepak (ffmpeg)") << "cinepak" << true;
        QTest::newRow("Video 1 (ffmpeg)") << "msvideo1" << false;
        QTest::newRow("MJPEG with sound (ffmpeg)") << "mjpeg" << true;
    }

    void videoIsDrawnInTheDisplayWindow() {
        QFETCH(QString, codec);
        QFETCH(bool, displayFirst);
        MediaFiles files;
        const QColor colour(0, 0, 255);
        QString file;
        if (codec == "rle8") {
            file = files.solidVideo("clip.avi", colour, 2.0, demo::AviVideoCoding::Rle8);
        } else {
            file = files.solidVideo("clip.avi", colour, 2.0, demo::AviVideoCoding::Rgb24,
                                    codec == "mjpeg");
            if (codec != "dib") {
                QStringList arguments = {"-c:v", codec};
                if (codec == "mjpeg") {
                    arguments << "-c:a"
                              << "pcm_s16le";
                }
                file = files.ffmpeg(file, "coded.avi", arguments);
                REQUIRE_HERE(!file.isEmpty(), QStringLiteral("ffmpeg"));
            }
        }
        QWidget window;
        window.resize(240, 120);
        // A white background, so the areas the video does not cover can be told from the blue
        // frame.
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(Qt::white));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Dudedi control;
        if (displayFirst) {
            control.sethWndDisplay(platform::hWnd(&window));
        }
        openFile(control, QStringLiteral("AviVideo"), file);
        QCOMPARE(control.Mode(), QString("Stopped"));
        // An AVI's length follows from its frames, so up to 110 ms of difference from 2 s is
        // allowed.
        QVERIFY(std::abs(control.Length() - 2000) <= 110);
        if (!displayFirst) {
            control.sethWndDisplay(platform::hWnd(&window));
        }
        control.setCommand(QStringLiteral("Play"));
        QTRY_VERIFY(near(centreOf(&window), colour));
        // Scaled to fit with its aspect kept: the window shows at the sides.
        const QImage shot = window.grab().toImage();
        // Pixels 2 from each side edge stay white, because the fitted frame does not fill the
        // window's width.
        QVERIFY(near(shot.pixelColor(2, shot.height() / 2), Qt::white));
        QVERIFY(near(shot.pixelColor(shot.width() - 3, shot.height() / 2), Qt::white));

        control.setCommand(QStringLiteral("Close"));
        // After Close the video is gone and the window's own white shows again.
        QTRY_VERIFY(near(centreOf(&window), Qt::white));
    }

    void demoFolderOpensInItsDeviceTypes_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        for (int n = 1; n <= 6; ++n) {
            QTest::addRow("wave%d", n) << "WaveAudio" << QString("wave%1.wav").arg(n);
        }
        QTest::newRow("midi1") << "Sequencer"
                               << "midi1.mid";
        QTest::newRow("midi2") << "Sequencer"
                               << "midi2.mid";
        QTest::newRow("video1") << "AviVideo"
                                << "video1.avi";
        QTest::newRow("video2") << "AviVideo"
                                << "video2.avi";
    }

    void demoFolderOpensInItsDeviceTypes() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        // The folder is static, so it is shared by every row. The demo media are written only when
        // a row's file is not there yet.
        static QTemporaryDir folder;
        if (!QFile::exists(folder.filePath(name))) {
            demo::writeDemoMedia(folder.path());
        }
        Dudedi control;
        openFile(control, type, folder.filePath(name));
        QCOMPARE(control.Mode(), QString("Stopped"));
        QVERIFY2(control.Length() >= 300, qPrintable(QString::number(control.Length())));
        if (type == "AviVideo") {
            // Both demo videos must last exactly 3000 ms.
            QCOMPARE(control.Length(), 3000);
        }
    }

    void destroyingTheHolderClosesTheDevice() {
        MediaFiles files;
        auto* holder = new QWidget;
        // The control is a child of holder, so deleting holder deletes the control.
        auto* control = new Dudedi(holder);
        openFile(*control, QStringLiteral("WaveAudio"), files.tone("a.wav", 440, 2.0));
        control->setCommand(QStringLiteral("Play"));
        QPointer<platform::MediaDevice> device = control->device();
        QVERIFY(device);
        delete holder;
        QVERIFY(device.isNull());
    }

    void quittingClosesTheDevice() {
        MediaFiles files;
        Dudedi control;
        openFile(control, QStringLiteral("WaveAudio"), files.tone("a.wav", 440, 2.0));
        control.setCommand(QStringLiteral("Play"));
        // The event loop is stopped after 100 ms. Once exec returns, the control must report that
        // nothing is open.
        QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QCOMPARE(control.Mode(), QString("Not open"));
    }

    void windowHandles() {
        auto* widget = new QWidget;
        QWidget other;
        // A handle is non-zero and stays the same for the same widget. Different widgets get
        // different handles, and the handle leads back to its widget.
        const qint64 handle = platform::hWnd(widget);
        QVERIFY(handle != 0);
        QCOMPARE(platform::hWnd(widget), handle);
        QVERIFY(platform::hWnd(&other) != handle);
        QCOMPARE(platform::widgetFromHWnd(handle), widget);
        QCOMPARE(platform::hWnd(nullptr), 0);
        QCOMPARE(platform::widgetFromHWnd(0), nullptr);
        delete widget;
        // Once the widget is deleted its handle no longer leads to any widget.
        QCOMPARE(platform::widgetFromHWnd(handle), nullptr);
    }

    void fittedRect_data() {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("fitted");
        // 160x120 fits 200x120 at a scale of min(1.25, 1) = 1 and is centred at x = (200 - 160) /
        // 2 = 20.
        QTest::newRow("wider area")
            << QSize(160, 120) << QRect(0, 0, 200, 120) << QRect(20, 0, 160, 120);
        // The scale is min(165 / 160, 157 / 120) = 1.03125, which gives 165 by 123.75. The row
        // expects a height of 123, not 124, and a top of (157 - 123) / 2 = 17.
        QTest::newRow("taller area")
            << QSize(160, 120) << QRect(0, 0, 165, 157) << QRect(0, 17, 165, 123);
        // 16x12 is scaled up by exactly 20 to fill 320x240.
        QTest::newRow("scaled up")
            << QSize(16, 12) << QRect(0, 0, 320, 240) << QRect(0, 0, 320, 240);
        // An empty frame gives an empty rectangle, whatever the area.
        QTest::newRow("empty frame") << QSize() << QRect(0, 0, 10, 10) << QRect();
    }

    void fittedRect() {
        QFETCH(QSize, frame);
        QFETCH(QRect, area);
        QFETCH(QRect, fitted);
        QCOMPARE(platform::VideoSurface::fittedRect(frame, area), fitted);
    }
};

QTEST_MAIN(TestDudedi)
#include "test_dudedi.moc"
