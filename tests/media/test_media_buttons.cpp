// The main screen's sample and video buttons, driven with real clicks: each
// plays its own file from the media folder through Dudedi1, heard on the
// sound server's monitor or seen in SSPanel1; missing files pass silently.
#include "MediaFiles.h"
#include "SoundMonitor.h"

#include "platform/disk/CurrentDirectory.h"
#include "platform/media/FullScreenVideo.h"
#include "platform/media/MciInterpreter.h"
#include "platform/media/MediaDevice.h"
#include "platform/window/WindowHandles.h"
#include "presentation/Form1.h"
#include "presentation/MediaFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

using presentation::Form1;

namespace {

// Milliseconds each hearing check may poll before failing.
constexpr int kHeard = 5000;

// The samples' tones, one frequency a button.
constexpr std::array<double, 6> kToneOf = {330, 440, 550, 660, 770, 880};

// n runs from 1 to 8; n=1 picks SSOption1 at index 0.
platform::SSOption* sampleButton(Form1& main, int n) {
    const std::array<platform::SSOption*, 8> buttons = {
        main.SSOption1, main.SSOption2, main.SSOption3, main.SSOption4,
        main.SSOption5, main.SSOption6, main.SSOption7, main.SSOption8};
    return buttons[size_t(n - 1)];
}

// A click on the button's round indicator, which lies at its left end.
void click(QAbstractButton* button) {
    // Vertically centred, 6 pixels in from the left edge.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void doubleClick(QAbstractButton* button) {
    // Same point as click, so the double-click also lands on the indicator.
    QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Grabs the widget as rendered and returns its middle pixel, used to see whether a video frame
// reached SSPanel1.
QColor centreOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Any modal widget counts as a message, and so does a visible QMessageBox that is not modal.
bool messageShown() {
    if (QApplication::activeModalWidget() != nullptr) {
        return true;
    }
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QMessageBox*>(widget) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace

// init builds and shows a fresh Form1 for every test and cleanup deletes it, so button and device
// state never carries over.
class TestMediaButtons : public QObject {
    Q_OBJECT

private:
    MediaFiles m_files;
    // Tests that delete the form themselves must reset or replace this pointer, since cleanup
    // deletes whatever it points at.
    Form1* m_main = nullptr;

    // The rows of the sample buttons whose file is in the folder (midi2.mid
    // is missing on purpose).
    static void sampleButtons() {
        QTest::addColumn<int>("sample");
        // Rows for SSOption1 to SSOption7: six waves and the tune from initTestCase; SSOption8's
        // file is absent.
        for (int n = 1; n <= 7; ++n) {
            QTest::addRow("SSOption%d", n) << n;
        }
    }

private slots:
    void initTestCase() {
        for (int n = 1; n <= 6; ++n) {
            // Sample n gets kToneOf[n - 1] for three seconds, so sample 2 plays 440 Hz.
            m_files.tone(mediafolder::sampleFile(n), kToneOf[size_t(n - 1)], 3.0);
        }
        m_files.tune(mediafolder::sampleFile(7), 1);
        // midi2.mid is missing on purpose.
        m_files.solidVideo(mediafolder::videoFile(1), QColor(255, 0, 0), 2.0);
        // The second video is coded as RLE8, so both video buttons play a different coding.
        m_files.solidVideo(mediafolder::videoFile(2), QColor(0, 255, 0), 2.0,
                           demo::AviVideoCoding::Rle8);
    }

    void init() {
        platform::disk::reset();
        // Form1 reads the media folder when it is built, so the path is set first.
        mediafolder::setMediaFolderPath(m_files.dir.path());
        m_main = new Form1;
        m_main->show();
        // Waiting for exposure makes the simulated clicks land on a visible window.
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }

    void cleanup() {
        delete m_main;
        platform::MciInterpreter::instance().closeAll();
        // Clearing the path last undoes what init set.
        mediafolder::setMediaFolderPath(QString());
    }

    void startsWithNothingChosen() {
        QVERIFY(m_main->Dudedi1->DeviceType().isEmpty());
        QVERIFY(m_main->Dudedi1->FileName().isEmpty());
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Not open"));
    }

    void sampleButtonPlaysItsFile_data() { sampleButtons(); }

    void sampleButtonPlaysItsFile() {
        QFETCH(int, sample);
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        click(sampleButton(*m_main, sample));
        QCOMPARE(m_main->Dudedi1->FileName(),
                 mediafolder::joinedPathAlways(mediafolder::sampleFile(sample)));
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Playing"));
        // Samples 1 to 6 are waves heard by their tone; for sample 2 the range passed is {330,
        // 550}.
        if (sample <= 6) {
            QCOMPARE(m_main->Dudedi1->DeviceType(), QString("WaveAudio"));
            const double tone = kToneOf[size_t(sample - 1)];
            QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(tone, {tone - 110, tone + 110}), kHeard);
        } else {
            QCOMPARE(m_main->Dudedi1->DeviceType(), QString("Sequencer"));
            // A MIDI tune has no single tone, so any level above 0.02 counts as heard.
            QTRY_VERIFY_WITH_TIMEOUT(monitor.level() > 0.02, kHeard);
        }
    }

    // The main screen opens its samples ahead: the first click on one finds
    // it ready.
    void firstClickFindsTheSampleReady() {
        REQUIRE_SOUND_SERVER();
        SoundMonitor monitor;
        delete m_main;
        // Deleting the form and releasing standby devices makes the new form open every sample
        // again from nothing.
        platform::releaseStandbyMediaDevices();
        m_main = new Form1;
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        // Six waves and one MIDI tune: midi2.mid is missing.
        QTRY_COMPARE_WITH_TIMEOUT(platform::mediaDevicesOnStandby(), 7, 10000);
        click(m_main->SSOption7);
        // isReady is checked right after the click with no wait, so the device must already have
        // been on standby.
        QVERIFY(m_main->Dudedi1->device()->isReady());
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Playing"));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.level() > 0.02, kHeard);
        click(m_main->SSOption2);
        QVERIFY(m_main->Dudedi1->device()->isReady());
        // The range passed is bounded by the neighbouring samples' tones, 330 and 550.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(kToneOf[1], {kToneOf[0], kToneOf[2]}), kHeard);
    }

    void eachButtonAnswersOnlyItsOwnNotification_data() { sampleButtons(); }

    void eachButtonAnswersOnlyItsOwnNotification() {
        QFETCH(int, sample);
        platform::SSOption* button = sampleButton(*m_main, sample);
        // Sample 7 plays on Click, samples 1 to 6 on AfterClick; each emission passes -1.
        const bool answersClick = sample >= 7;
        // The other notification leaves the control alone...
        if (answersClick) {
            emit button->AfterClick(-1);
        } else {
            emit button->Click(-1);
        }
        // FileName still empty shows the other signal changed nothing.
        QVERIFY(m_main->Dudedi1->FileName().isEmpty());
        // ...its own plays the sample.
        if (answersClick) {
            emit button->Click(-1);
        } else {
            emit button->AfterClick(-1);
        }
        QCOMPARE(m_main->Dudedi1->FileName(),
                 mediafolder::joinedPathAlways(mediafolder::sampleFile(sample)));
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Playing"));
    }

    void videoButtonPlaysOnDoubleClickOnly_data() {
        QTest::addColumn<int>("video");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("Option1") << 1 << QColor(255, 0, 0);
        QTest::newRow("Option2") << 2 << QColor(0, 255, 0);
    }

    void videoButtonPlaysOnDoubleClickOnly() {
        QFETCH(int, video);
        QFETCH(QColor, colour);
        QAbstractButton* button = video == 1 ? m_main->Option1 : m_main->Option2;
        // The panel's centre before any play, compared after the single click.
        const QColor panel = centreOf(m_main->SSPanel1);

        click(button);
        QVERIFY(button->isChecked());
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Not open"));
        QVERIFY(m_main->Dudedi1->FileName().isEmpty());
        // 200 ms without a change in the panel shows that a single click only checks the option
        // and opens nothing.
        QTest::qWait(200);
        QCOMPARE(centreOf(m_main->SSPanel1), panel);

        doubleClick(button);
        QCOMPARE(m_main->Dudedi1->DeviceType(), QString("AviVideo"));
        QCOMPARE(m_main->Dudedi1->FileName(),
                 mediafolder::joinedPathAlways(mediafolder::videoFile(video)));
        // The video draws into SSPanel1's window handle.
        QCOMPARE(m_main->Dudedi1->hWndDisplay(), platform::hWnd(m_main->SSPanel1));
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Playing"));
        // Polls until the clip's colour, red or green, shows at the panel centre.
        QTRY_COMPARE(centreOf(m_main->SSPanel1), colour);
    }

    void fullScreenButtonPlaysTheVideoFullScreen() {
        // Starting from another folder shows that the button makes the media folder current
        // itself.
        platform::disk::changeFolder(QDir::tempPath());
        doubleClick(m_main->Option3);
        // The media folder became current for the relative name.
        QCOMPARE(platform::disk::currentFolder(), QDir::cleanPath(m_files.dir.path()));
        const QList<platform::FullScreenVideo*> windows = fullScreenWindows();
        QCOMPARE(windows.size(), 1);
        QPointer<platform::FullScreenVideo> window = windows.first();
        QVERIFY(window->isFullScreen());
        // Only the bare file name is open, because it was played relative to the media folder.
        QCOMPARE(platform::MciInterpreter::instance().openDevices(), QStringList{"video1.avi"});
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(window.isNull());
    }

    void missingFilesPlayNothingAndSayNothing() {
        click(m_main->SSOption8);  // midi2.mid is not there
        QCOMPARE(m_main->Dudedi1->FileName(), mediafolder::joinedPathAlways("midi2.mid"));
        // The file name is set, but the open fails without a message box.
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Not open"));
        QTest::qWait(100);
        QVERIFY(!messageShown());

        // video2.avi is moved away only around the double-click and renamed back before the
        // checks, so a failing check does not leave the folder changed for later tests.
        QVERIFY(QFile::rename(m_files.path("video2.avi"), m_files.path("away.avi")));
        doubleClick(m_main->Option4);
        const bool shown = !fullScreenWindows().isEmpty();
        QVERIFY(QFile::rename(m_files.path("away.avi"), m_files.path("video2.avi")));
        QVERIFY(!shown);
        QVERIFY(!messageShown());

        // The program goes on: the next button plays.
        click(m_main->SSOption1);
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Playing"));
    }

    void unloadClosesTheDevice() {
        doubleClick(m_main->Option1);
        QPointer<platform::MediaDevice> device = m_main->Dudedi1->device();
        QVERIFY(device);
        // Unload deletes the form, and the device goes with it.
        m_main->Unload();
        QVERIFY(device.isNull());
        m_main = nullptr;  // deleted by the unload
        // Lets events queued by the unload run before cleanup.
        QTest::qWait(10);
    }

    void exitWhileAClipPlays() {
        doubleClick(m_main->Option1);
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Playing"));
        // The timer fires inside the event loop started below; triggering mexit must end that loop
        // with status 0.
        QTimer::singleShot(200, m_main, [this] { m_main->mexit->trigger(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        // The form is still there after exit, but the playing clip has been closed.
        QCOMPARE(m_main->Dudedi1->Mode(), QString("Not open"));
    }
};

QTEST_MAIN(TestMediaButtons)
#include "test_media_buttons.moc"
