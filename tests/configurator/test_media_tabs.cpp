// The "Video Clip" and ".WAV/MIDI" tabs: picking files, previewing them on
// the configurator's own multimedia controls (heard on the sound server's
// monitor, seen in SSPanel1), stopping and pausing the video, naming video 1
// at once, closing the window under a playing preview, and a copied sample
// heard from the main screen afterwards.
#include "ConfigSession.h"
#include "MediaFiles.h"
#include "SoundMonitor.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/media/MediaDevice.h"

#include <optional>

using namespace configurator;
using namespace presentation;
using namespace platform::dialogs;
using platform::DeviceKind;
using platform::MousePointer;

namespace {

// Timeout in milliseconds for every QTRY_VERIFY_WITH_TIMEOUT below. The macro checks its condition
// again and again until the condition holds or this much time has passed, so a tone, a silence, a
// colour or a position has up to five seconds to appear.
constexpr int kHeard = 5000;

// Shows the control's tab, then clicks it with a real press and release.
void click(Config* config, ConfigTab tab, QWidget* control) {
    // Every click in these tests goes through this helper. Each control is therefore pressed with
    // its own tab current, and the handler gets a real press and release rather than a direct
    // call.
    config->SSTab1->setTab(tab);
    QTest::mouseClick(control, Qt::LeftButton);
}

// Returns empty when the control has no device, so comparing the result with a DeviceKind gives
// false instead of reading through null. Otherwise it returns the device's kind, which tells
// whether Dudedi2 holds the wave pick or the MIDI pick.
std::optional<DeviceKind> kindOf(platform::Dudedi* control) {
    if (control->device() == nullptr) {
        return std::nullopt;
    }
    return control->device()->kind();
}

// Renders the widget as it stands and reads the middle pixel; for a 200 by 100 widget that is
// pixel (100, 50). On SSPanel1 this is enough to tell the solid red clip from the solid blue one.
QColor centreOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Each channel may differ by less than 40, which lets colour conversion in the video path still
// match. For example (230, 10, 20) counts as near (255, 0, 0), since 25, 10 and 20 are each under
// 40.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

}  // namespace

// QTest runs initTestCase once, then init, one test slot and cleanup for each test in turn, so
// every slot starts from a fresh main screen.
class TestMediaTabs : public QObject {
    Q_OBJECT

private:
    // Makes the media files once; the paths kept below are what it returned.
    MediaFiles m_files;
    // The two tones differ in pitch, so SoundMonitor can tell which pick is playing and whether
    // the other one has stopped.
    QString m_low;   // 330 Hz
    QString m_high;  // 880 Hz
    // MIDI pick; once opened, Dudedi2 reports DeviceKind::Sequencer for it.
    QString m_tune;
    // Each clip is a single colour, so the centre pixel of SSPanel1 alone shows which clip is on
    // screen.
    QString m_redClip;
    QString m_blueClip;

private slots:
    // Six-second tones and four-second clips are long enough to still be playing when a test waits
    // for them, for example when it waits for the clip position to pass 1500.
    void initTestCase() {
        m_low = m_files.tone("low.wav", 330, 6.0);
        m_high = m_files.tone("high.wav", 880, 6.0);
        m_tune = m_files.tune("tune.mid", 1);
        m_redClip = m_files.solidVideo("red.avi", QColor(255, 0, 0), 4.0);
        m_blueClip = m_files.solidVideo("blue.avi", QColor(0, 0, 255), 4.0);
    }

    // cleanup clears the opener, so it is installed again before each test so that configure() can
    // open the configurator.
    void init() { installConfiguratorOpener(); }

    void cleanup() {
        // Deleting the main screen and clearing the opener leaves no window or handler behind, so
        // the next test builds its own through shownMainScreen.
        delete Form1::instance();
        Form1::setConfiguratorOpener({});
    }

    // With nothing picked, both previews leave their controls "Not open", the pointer stays
    // Default and no message box shows. A pick made afterwards still reaches Label25.
    void previewsBeforeAnyPickPlayNothing() {
        MediaFixture media;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            click(config, VideoClipTab, config->Command33);
            click(config, WavMidiTab, config->Command41);
            click(config, WavMidiTab, config->Command43);
            QCOMPARE(config->Dudedi1->Mode(), QString("Not open"));
            QCOMPARE(config->Dudedi2->Mode(), QString("Not open"));
            QCOMPARE(config->mousePointer(), MousePointer::Default);
            // The tab goes on working.
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_high));
            click(config, WavMidiTab, config->Command24);
            QCOMPARE(config->Label25->Caption(), m_high);
        });
        QVERIFY(scripted.messageBoxes().isEmpty());
    }

    // A cancelled video pick ends its handler; a cancelled sound pick goes on
    // with the name its dialog still holds and opens Dudedi2 again, which
    // ends a sound preview that plays.
    void cancelInEachPickDialog() {
        REQUIRE_SOUND_SERVER();
        MediaFixture media;
        ScriptedDialogs scripted;
        SoundMonitor monitor;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_redClip));
            click(config, VideoClipTab, config->Command30);
            click(config, VideoClipTab, config->Command33);
            QCOMPARE(config->Dudedi1->Mode(), QString("Playing"));
            // Only one answer was queued for the video dialog, so this second dialog is the
            // cancelled one. Label14 keeps the first pick and the clip goes on playing.
            click(config, VideoClipTab, config->Command30);  // cancelled
            QCOMPARE(config->Label14->Caption(), m_redClip);
            QCOMPARE(config->Dudedi1->Mode(), QString("Playing"));

            scripted.answerOpenDialog(FileDialogAnswer::ok(m_low));
            click(config, WavMidiTab, config->Command24);
            click(config, WavMidiTab, config->Command41);
            // Hearing 330 Hz shows that Command41 plays Label25's pick, the low tone.
            QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(330), kHeard);
            click(config, WavMidiTab, config->Command24);  // cancelled
            QCOMPARE(config->Label25->Caption(), m_low);
            // The cancelled wave pick still reopens Dudedi2 with the old name. The device reads
            // "Stopped" and the tone dies away.
            QCOMPARE(config->Dudedi2->Mode(), QString("Stopped"));
            QTRY_VERIFY_WITH_TIMEOUT(monitor.silent(), kHeard);

            scripted.answerOpenDialog(FileDialogAnswer::ok(m_tune));
            click(config, WavMidiTab, config->Command42);
            click(config, WavMidiTab, config->Command43);
            QCOMPARE(config->Dudedi2->Mode(), QString("Playing"));
            click(config, WavMidiTab, config->Command42);  // cancelled
            QCOMPARE(config->Label26->Caption(), m_tune);
            // The MIDI dialog behaves the same way. Label25 still names the wave file, because
            // each sound dialog keeps its own file name.
            QCOMPARE(config->Dudedi2->Mode(), QString("Stopped"));
            QCOMPARE(config->Label25->Caption(), m_low);
        });
        // Each dialog with its title and its two file types.
        const QList<FileDialogRequest>& dialogs = scripted.openDialogs();
        // Each pick button was used twice, in click order, so indices 0, 2 and 4 are the first
        // video, wave and MIDI dialogs.
        QCOMPARE(dialogs.size(), 6);
        QCOMPARE(dialogs[0].title, QString("Open a Preview of .AVI file"));
        QCOMPARE(dialogs[0].fileTypes,
                 (QList<platform::dialogs::FileType>{{"AVI Video Files(*.avi)", {"*.avi"}},
                                                     {"All Files(*.*)", {"*.*"}}}));
        QCOMPARE(dialogs[2].title, QString("Select .WAVE File to Open"));
        QCOMPARE(dialogs[2].fileTypes,
                 (QList<platform::dialogs::FileType>{{"Wave Sound Files(*.wav)", {"*.wav"}},
                                                     {"All Files(*.*)", {"*.*"}}}));
        QCOMPARE(dialogs[4].fileTypes,
                 (QList<platform::dialogs::FileType>{{"Midi Sound Files(*.mid)", {"*.mid"}},
                                                     {"All Files(*.*)", {"*.*"}}}));
        QVERIFY(scripted.messageBoxes().isEmpty());
    }

    // One control plays both sound previews: starting one ends the other, and
    // each plays its own dialog's pick whichever dialog was used last.
    void eachSoundPreviewPlaysItsOwnPickAndEndsTheOther() {
        REQUIRE_SOUND_SERVER();
        MediaFixture media;
        ScriptedDialogs scripted;
        SoundMonitor monitor;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_low));
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_tune));
            // The answers are used in order: the wave dialog takes m_low and the MIDI dialog takes
            // m_tune.
            click(config, WavMidiTab, config->Command24);
            click(config, WavMidiTab, config->Command42);
            click(config, WavMidiTab, config->Command41);
            QVERIFY(kindOf(config->Dudedi2) == DeviceKind::WaveAudio);
            QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(330), kHeard);
            click(config, WavMidiTab, config->Command43);
            QVERIFY(kindOf(config->Dudedi2) == DeviceKind::Sequencer);
            QCOMPARE(config->Dudedi2->Mode(), QString("Playing"));
            // The low tone's level falling below 0.01 shows that starting the MIDI preview ended
            // the wave one on the shared Dudedi2.
            QTRY_VERIFY_WITH_TIMEOUT(monitor.toneLevel(330) < 0.01, kHeard);
            click(config, WavMidiTab, config->Command41);
            QVERIFY(kindOf(config->Dudedi2) == DeviceKind::WaveAudio);
            // Dudedi2 is back to WaveAudio at 330 Hz. The wave preview plays its own dialog's pick
            // even though the MIDI dialog was used last.
            QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(330), kHeard);
        });
    }

    void videoPreviewRestartsPausesAndStops() {
        MediaFixture media;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_redClip));
            click(config, VideoClipTab, config->Command30);
            QCOMPARE(config->Label14->Caption(), m_redClip);
            click(config, VideoClipTab, config->Command33);
            QCOMPARE(config->mousePointer(), MousePointer::Default);
            // The red clip fills SSPanel1, so its centre turns red once frames are drawn there.
            QTRY_VERIFY_WITH_TIMEOUT(near(centreOf(config->SSPanel1), Qt::red), kHeard);

            // Again while it plays: from the start.
            QTRY_VERIFY_WITH_TIMEOUT(config->Dudedi1->Position() > 1500, kHeard);
            // The position first passed 1500 and is expected under 1000 after this click, which
            // shows that a second preview starts over rather than going on. The failure text
            // prints the position that was found.
            click(config, VideoClipTab, config->Command33);
            QVERIFY2(config->Dudedi1->Position() < 1000,
                     qPrintable(QString::number(config->Dudedi1->Position())));

            // A new pick leaves the clip playing; the next preview shows it.
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_blueClip));
            click(config, VideoClipTab, config->Command30);
            // A new pick does not touch the clip that is running. The blue clip shows only after
            // Command33 is clicked again.
            QCOMPARE(config->Dudedi1->Mode(), QString("Playing"));
            click(config, VideoClipTab, config->Command33);
            QTRY_VERIFY_WITH_TIMEOUT(near(centreOf(config->SSPanel1), Qt::blue), kHeard);

            // Command23 toggles between "Paused" and "Playing". After Command22 closes the device,
            // Command23 leaves it "Not open".
            click(config, VideoClipTab, config->Command23);
            QCOMPARE(config->Dudedi1->Mode(), QString("Paused"));
            click(config, VideoClipTab, config->Command23);
            QCOMPARE(config->Dudedi1->Mode(), QString("Playing"));
            click(config, VideoClipTab, config->Command22);
            QCOMPARE(config->Dudedi1->Mode(), QString("Not open"));
            click(config, VideoClipTab, config->Command23);
            QCOMPARE(config->Dudedi1->Mode(), QString("Not open"));
        });
        QVERIFY(scripted.messageBoxes().isEmpty());
    }

    // Stop and pause on the video tab act on Dudedi1 alone. The 880 Hz preview on Dudedi2 stays
    // "Playing" and can still be heard.
    void stopAndPauseLeaveASoundPreviewPlaying() {
        REQUIRE_SOUND_SERVER();
        MediaFixture media;
        ScriptedDialogs scripted;
        SoundMonitor monitor;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_high));
            click(config, WavMidiTab, config->Command24);
            click(config, WavMidiTab, config->Command41);
            QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880), kHeard);
            click(config, VideoClipTab, config->Command22);
            click(config, VideoClipTab, config->Command23);
            QCOMPARE(config->Dudedi2->Mode(), QString("Playing"));
            QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880), kHeard);
        });
    }

    // Typing into Text1 leaves Option1 alone; the click inside the box is what writes the caption.
    // Text5 waits for "Apply All", and an empty Text1 empties the caption too.
    void clickInText1NamesVideo1AtOnce() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        main->Option1->setCaption("Old name");
        main->Option2->setCaption("Old name 2");
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(VideoClipTab);
            config->Text1->editor()->setFocus();
            QTest::keyClicks(config->Text1->editor(), "Live Clip");
            QCOMPARE(main->Option1->Caption(), QString("Old name"));
            QTest::mouseClick(config->Text1->editor(), Qt::LeftButton);
            QCOMPARE(main->Option1->Caption(), QString("Live Clip"));
            // Text5 names nothing until "Apply All".
            QTest::keyClicks(config->Text5->editor(), "Second");
            QTest::mouseClick(config->Text5->editor(), Qt::LeftButton);
            QCOMPARE(main->Option2->Caption(), QString("Old name 2"));
            config->Text1->setText(QString());
            QTest::mouseClick(config->Text1->editor(), Qt::LeftButton);
            QCOMPARE(main->Option1->Caption(), QString());
        });
        // Closing without "Apply All" keeps what the click wrote.
        QCOMPARE(main->Option1->Caption(), QString());
    }

    // Closing the window while the wave preview plays silences it. The next opening shows every
    // label, text box, check box and dialog file name empty.
    void closingStopsAPreviewAndReopeningShowsEverythingEmpty() {
        REQUIRE_SOUND_SERVER();
        MediaFixture media;
        ScriptedDialogs scripted;
        SoundMonitor monitor;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_redClip));
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_low));
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_tune));
            click(config, VideoClipTab, config->Command30);
            click(config, WavMidiTab, config->Command24);
            click(config, WavMidiTab, config->Command42);
            config->Text1->setText("Clip");
            config->Text6->setText("Sample");
            // Set to 1 so that the reopened window can be seen to show 0.
            config->Check4->setValue(1);
            click(config, WavMidiTab, config->Command41);
            QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(330), kHeard);
        });
        // configure has closed the window by now, so the tone must fade within kHeard without
        // anything else happening.
        QTRY_VERIFY_WITH_TIMEOUT(monitor.silent(), kHeard);
        configure(main, [&](Config* config) {
            for (platform::Label* label : {config->Label14, config->Label25, config->Label26,
                                           config->Label11, config->Label17}) {
                QCOMPARE(label->Caption(), QString());
            }
            QCOMPARE(config->Text1->Text(), QString());
            QCOMPARE(config->Text6->Text(), QString());
            QCOMPARE(config->Check4->Value(), 0);
            for (platform::CommonDialog* dialog :
                 {config->CommonDialog3, config->CommonDialog4, config->CommonDialog5}) {
                QCOMPARE(dialog->FileName(), QString());
            }
            // The previews have nothing to play.
            click(config, WavMidiTab, config->Command41);
            QCOMPARE(config->Dudedi2->Mode(), QString("Not open"));
        });
    }

    // What a copy puts into the media folder plays at the next use of the
    // main screen's sample button.
    void aCopiedSampleIsHeardFromTheMainScreen() {
        REQUIRE_SOUND_SERVER();
        MediaFixture media;
        ScriptedDialogs scripted;
        SoundMonitor monitor;
        // The low tone is placed at sampleFile(1) first. Hearing 880 Hz later can then only come
        // from Command25's copy of the high tone over it.
        QVERIFY(QFile::copy(m_low, media.path(mediafolder::sampleFile(1))));
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            scripted.answerOpenDialog(FileDialogAnswer::ok(m_high));
            click(config, WavMidiTab, config->Command24);
            click(config, WavMidiTab, config->Command25);
        });
        // The copy shows exactly one message box, with style 80.
        QCOMPARE(scripted.messageBoxes().size(), 1);
        QCOMPARE(scripted.messageBoxes()[0].style, 80);
        // The click lands 6 pixels from SSOption1's left edge, at half its height.
        QTest::mouseClick(main->SSOption1, Qt::LeftButton, {},
                          QPoint(6, main->SSOption1->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(monitor.hears(880, {330}), kHeard);
    }
};

// Supplies main(), which creates the application and runs every slot of TestMediaTabs.
QTEST_MAIN(TestMediaTabs)
#include "test_media_tabs.moc"
