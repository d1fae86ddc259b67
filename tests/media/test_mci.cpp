// MCI command strings: playing a video full screen by its file name, the
// window closing at the end of the clip or on Escape or a click, the error
// numbers, and a device opened under an alias.
#include "MediaFiles.h"
#include "SoundMonitor.h"

#include "platform/disk/CurrentDirectory.h"
#include "platform/media/FullScreenVideo.h"
#include "platform/media/Mci.h"
#include "platform/media/MciInterpreter.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

using platform::MciInterpreter;
using platform::mciSendString;
namespace mcierr = platform::mcierr;

// Each test drives the MCI interpreter only through mciSendString and checks its return code, the
// list of open devices and the full-screen windows.
class TestMci : public QObject {
    Q_OBJECT

private:
    // Holds the files made once in initTestCase; init makes their folder current so commands can
    // name them without a path.
    MediaFiles m_files;

private slots:
    void initTestCase() {
        m_files.solidVideo("video1.avi", QColor(255, 0, 0), 1.0);
        m_files.solidVideo("long.avi", QColor(0, 255, 0), 6.0);
        m_files.tone("tone.wav", 440, 1.0);
        // text.avi has a video extension but no video data, while notes.xyz has an extension no
        // driver takes; the error rows tell these two cases apart.
        m_files.write("text.avi", "not a video");
        m_files.write("notes.xyz", "not media");
    }

    void init() {
        platform::disk::reset();
        // Every command here uses a bare relative file name, so the media folder must be current
        // before each test.
        platform::disk::changeFolder(m_files.dir.path());
    }

    // Runs after failed checks too, so the next test's openDevices checks start from an empty
    // list.
    void cleanup() { MciInterpreter::instance().closeAll(); }

    void playFullScreenClosesAtTheEnd() {
        QCOMPARE(mciSendString("play video1.avi fullscreen", nullptr, 0, 0), mcierr::kNone);
        const QList<platform::FullScreenVideo*> windows = fullScreenWindows();
        QCOMPARE(windows.size(), 1);
        // QPointer becomes null when the window is deleted, which is how the end of playback is
        // observed below.
        QPointer<platform::FullScreenVideo> window = windows.first();
        QVERIFY(window->isFullScreen());
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(MciInterpreter::instance().openDevices(), QStringList{"video1.avi"});
        // The frames reach the window while it plays.
        bool sawFrame = false;
        QDeadlineTimer deadline(5000);
        // Samples the centre pixel every 10 ms for up to 5 s; if the window closes first the loop
        // stops with sawFrame still false and the check fails.
        while (!window.isNull() && !sawFrame && !deadline.hasExpired()) {
            const QImage shot = window->grab().toImage();
            sawFrame = shot.pixelColor(shot.width() / 2, shot.height() / 2) == QColor(255, 0, 0);
            QTest::qWait(10);
        }
        QVERIFY(sawFrame);
        // After the one-second clip the window must delete itself and the device must be closed,
        // not merely stopped.
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
        QVERIFY(MciInterpreter::instance().openDevices().isEmpty());
    }

    void escapeOrClickEndsIt_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Escape") << true;
        QTest::newRow("click") << false;
    }

    void escapeOrClickEndsIt() {
        QFETCH(bool, byKey);
        // Mixed case in the command and keyword still parses, so matching ignores case.
        QCOMPARE(mciSendString("PLAY long.avi FullScreen", nullptr, 0, 0), mcierr::kNone);
        QCOMPARE(fullScreenWindows().size(), 1);
        QPointer<platform::FullScreenVideo> window = fullScreenWindows().first();
        if (byKey) {
            // Space alone leaves the window open 50 ms later; only then is Escape sent.
            QTest::keyClick(window, Qt::Key_Space);
            QTest::qWait(50);
            QVERIFY(!window.isNull());
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            QTest::mouseClick(window, Qt::LeftButton);
        }
        QTRY_VERIFY(window.isNull());
        QVERIFY(MciInterpreter::instance().openDevices().isEmpty());
    }

    // Each row pairs one command with the error it must return; errorNumbers also requires that
    // nothing stays open, so a failing command cleans up whatever it started.
    void errorNumbers_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<quint32>("error");
        QTest::newRow("missing file") << "play missing.avi fullscreen" << mcierr::kFileNotFound;
        QTest::newRow("unknown command") << "frobnicate video1.avi" << mcierr::kUnrecognizedCommand;
        QTest::newRow("empty") << "   " << mcierr::kMissingCommandString;
        QTest::newRow("no device") << "play" << mcierr::kMissingDeviceName;
        QTest::newRow("unknown device") << "play nothing" << mcierr::kInvalidDeviceName;
        QTest::newRow("unknown extension") << "play notes.xyz" << mcierr::kCannotLoadDriver;
        QTest::newRow("not a video") << "play text.avi" << mcierr::kInvalidFile;
        QTest::newRow("unknown keyword")
            << "play video1.avi sideways" << mcierr::kUnrecognizedKeyword;
        QTest::newRow("no closing quote") << "play \"video1.avi" << mcierr::kNoClosingQuote;
        // cleanup closed every device before this test, so video1.avi is not open here.
        QTest::newRow("close what is not open") << "close video1.avi" << mcierr::kInvalidDeviceName;
        QTest::newRow("unknown type")
            << "open tone.wav type laserdisc" << mcierr::kInvalidDeviceName;
    }

    void errorNumbers() {
        QFETCH(QString, command);
        QFETCH(quint32, error);
        QCOMPARE(mciSendString(command, nullptr, 0, 0), error);
        // A failure leaves neither an open device nor a full-screen window behind.
        QVERIFY(MciInterpreter::instance().openDevices().isEmpty());
        QVERIFY(fullScreenWindows().isEmpty());
    }

    void deviceUnderAnAlias() {
        QString reply;
        QCOMPARE(mciSendString("open \"tone.wav\" alias chime", nullptr, 0, 0), mcierr::kNone);
        // Aliases are compared ignoring case, so Chime collides with chime.
        QCOMPARE(mciSendString("open tone.wav alias Chime", nullptr, 0, 0),
                 mcierr::kDuplicateAlias);
        // The device opens in the background; until it is ready it says so.
        QCOMPARE(mciSendString("status chime ready", &reply, 16, 0), mcierr::kNone);
        QCOMPARE(reply, QString("false"));
        QCOMPARE(mciSendString("status chime mode", &reply, 16, 0), mcierr::kNone);
        QCOMPARE(reply, QString("not ready"));
        // Polls until the background open finishes and the same query answers true.
        QTRY_VERIFY(mciSendString("status chime ready", &reply, 16, 0) == mcierr::kNone &&
                    reply == QString("true"));
        QCOMPARE(mciSendString("status chime length", &reply, 16, 0), mcierr::kNone);
        // Length is in milliseconds: the one-second tone reports 1000.
        QCOMPARE(reply, QString("1000"));
        QCOMPARE(mciSendString("status chime mode", &reply, 16, 0), mcierr::kNone);
        QCOMPARE(reply, QString("stopped"));
        // A buffer of 4 keeps 3 characters, so stopped is cut to sto, and the call still succeeds.
        QCOMPARE(mciSendString("status chime mode", &reply, 4, 0), mcierr::kNone);
        QCOMPARE(reply, QString("sto"));
        QCOMPARE(mciSendString("status chime", &reply, 16, 0), mcierr::kMissingParameter);
        // Closing by alias also ignores case; afterwards the alias no longer names a device.
        QCOMPARE(mciSendString("close CHIME", nullptr, 0, 0), mcierr::kNone);
        QCOMPARE(mciSendString("status chime mode", &reply, 16, 0), mcierr::kInvalidDeviceName);
    }

    void playedWaveIsHeardAndClosesItself() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        QCOMPARE(mciSendString("play tone.wav", nullptr, 0, 0), mcierr::kNone);
        // A wave opens no full-screen window.
        QVERIFY(fullScreenWindows().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(440), 5000);
        // The device that play opened on its own closes itself once the one-second tone has
        // played.
        QTRY_VERIFY_WITH_TIMEOUT(MciInterpreter::instance().openDevices().isEmpty(), 5000);
    }

    void playWaitReturnsAtTheEnd() {
        QCOMPARE(mciSendString("open tone.wav alias t", nullptr, 0, 0), mcierr::kNone);
        // With wait the call returns only after playback, so the position read next is already the
        // full 1000 ms.
        QCOMPARE(mciSendString("play t wait", nullptr, 0, 0), mcierr::kNone);
        QString reply;
        QCOMPARE(mciSendString("status t position", &reply, 16, 0), mcierr::kNone);
        QCOMPARE(reply, QString("1000"));
    }
};

QTEST_MAIN(TestMci)
#include "test_mci.moc"
