// The main screen: layout, loading at start-up, renewal at each activation,
// and the two picture animations.
#include "MediaFixture.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "presentation/Form1.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

using namespace presentation;
using platform::MousePointer;

namespace {

// Shows a window of ours modally over the main screen and closes it, so that
// the main screen becomes the active window again.
void showAndCloseAWindowOver() {
    // The bare subclass has no handlers of its own. ShowModal runs until the single-shot timer
    // unloads it 10 ms later, and its closing over the main screen makes the main screen the
    // active window again.
    class Over : public platform::Window {};
    auto* over = new Over;
    QTimer::singleShot(10, over, [over] { over->Unload(); });
    over->ShowModal();
}

// Index n of the list is the centre colour of frame n, so callers can check one slot at a time.
QList<QColor> frameColours(const platform::TegoAnim* anim) {
    QList<QColor> colours;
    for (int n = 0; n < 8; ++n) {
        colours << centreColour(anim->framePicture(n));
    }
    return colours;
}

}  // namespace

class TestMainScreen : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so a main screen created with new in one test is gone before
    // the next test asks Form1::instance().
    void cleanup() { delete Form1::instance(); }

    void layoutAsDesigned() {
        MediaFixture media;
        Form1 main;
        QCOMPARE(main.windowTitle(), QString("Tolvane Music 2.01"));
        // The main screen is fixed in size: it has a close box but neither a maximise nor a
        // minimise button.
        QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(main.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(main.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(main.Frame1->Caption(), QString("Select Sound Sample"));
        QCOMPARE(main.Frame2->Caption(), QString("Play Video Clip..."));
        QCOMPARE(main.SSFrame1->Caption(), QString("View Pictures..."));
        QCOMPARE(main.SSPanel1->geometry(), QRect(252, 255, 165, 157));
        QCOMPARE(main.SSOption3->parentWidget(), main.Frame1);
        QCOMPARE(main.SSOption3->geometry(), QRect(130, 16, 137, 15));
        QCOMPARE(main.TegoAnim2->parentWidget(), main.SSFrame1);
        QCOMPARE(main.Option3->text(), QString("Play Full Screen"));
        QCOMPARE(main.Option4->text(), QString("Play Full Screen"));
        QVERIFY(main.Option1->text().isEmpty());
        QCOMPARE(main.Option2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // The designed picture must keep its 640 by 480 size and its 8-bit indexed format, so a
        // load that converted it would fail here.
        QCOMPARE(main.Image1->Picture().size(), QSize(640, 480));
        QCOMPARE(main.Image1->Picture().image().format(), QImage::Format_Indexed8);
        QCOMPARE(main.StatusBar1->panelText(1), QString("Dunmarrow Works"));
        // Panel 2 holds today's date in the system locale's short form, so the expected text is
        // computed when the test runs.
        QCOMPARE(main.StatusBar1->panelText(2),
                 QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
        QCOMPARE(main.Timer1->Interval(), 1100);
        // The timer is designed at 1100 ms but stays off until Load turns it on, as the start-up
        // test checks.
        QVERIFY(!main.Timer1->Enabled());

        // The entries are compared by text in menu order, with the ampersands that mark access
        // keys included.
        const QList<QAction*> entries = main.moptions->actions();
        QStringList captions;
        for (QAction* entry : entries) {
            captions << entry->text();
        }
        QCOMPARE(captions, QStringList({"&Configure", "&Print", "&About", "&Help", "E&xit"}));
        QStringList printCaptions;
        for (QAction* entry : main.mprint->actions()) {
            printCaptions << entry->text();
        }
        QCOMPARE(printCaptions,
                 QStringList({"Print &Screen", "&Print Pictures", "Print &Text Info Box"}));
        QCOMPARE(main.moptions->title(), QString("&Options"));
    }

    void startUpWithAMissingPictureLoadsTheRest() {
        MediaFixture media;
        // Slot 3's picture is removed before the main screen exists, so Load itself meets the
        // missing file.
        media.remove(mediafolder::pictureFile(3));
        // Collects any message boxes asked for. The last check expects none, so the missing
        // picture must pass without a message.
        platform::dialogs::ScriptedDialogs dialogs;
        auto* main = new Form1;
        main->Load();
        QVERIFY(main->Timer1->Enabled());
        main->Show();
        // Both animations get the same eight pictures: slot 3 stays empty and every other slot
        // shows the fixture's colour for that slot.
        for (const platform::TegoAnim* anim : {main->TegoAnim1, main->TegoAnim2}) {
            QCOMPARE(anim->frameCount(), 8);
            for (int n = 0; n < 8; ++n) {
                if (n == 3) {
                    QVERIFY(anim->framePicture(n).isEmpty());
                } else {
                    QCOMPARE(centreColour(anim->framePicture(n)), MediaFixture::slotColour(n));
                }
            }
        }
        QCOMPARE(main->RichTextBox1->Text().trimmed(), QString("Header one"));
        QCOMPARE(main->storybox->Text().trimmed(), QString("Info one"));
        QVERIFY(dialogs.messageBoxes().isEmpty());
    }

    void eachActivationRenewsFromTheFolder() {
        MediaFixture media;
        auto* main = new Form1;
        main->Load();
        main->Show();

        // Removed while running: the frame keeps what it had. Replaced: the
        // new picture shows, but only at the next activation. A broken header
        // file leaves the box as it was; a new one shows.
        media.remove(mediafolder::pictureFile(3));
        media.writePicture(4, Qt::black);
        media.writeText(mediafolder::kHeaderText, "Header two");
        // The info file is overwritten with bytes that are not RTF, so reloading it at the next
        // activation must fail and leave "Info one" in place.
        QFile broken(media.path(mediafolder::kInfoText));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("this is no rich text");
        broken.close();
        // Nothing on screen changes yet: frame 4 still shows its original colour until an
        // activation happens.
        QCOMPARE(centreColour(main->TegoAnim1->framePicture(4)), MediaFixture::slotColour(4));

        // The pointer is set before a window shows over the main screen and
        // comes back to the default with the activation.
        main->setMousePointer(MousePointer::Arrow);
        showAndCloseAWindowOver();
        QCOMPARE(main->mousePointer(), MousePointer::Default);

        // After the activation, slot 3 (removed) keeps its old colour, slot 4 takes the new black
        // picture, and untouched slot 5 is unchanged.
        for (const platform::TegoAnim* anim : {main->TegoAnim1, main->TegoAnim2}) {
            const QList<QColor> colours = frameColours(anim);
            QCOMPARE(colours[3], MediaFixture::slotColour(3));
            QCOMPARE(colours[4], QColor(Qt::black));
            QCOMPARE(colours[5], MediaFixture::slotColour(5));
        }
        QCOMPARE(main->RichTextBox1->Text().trimmed(), QString("Header two"));
        QCOMPARE(main->storybox->Text().trimmed(), QString("Info one"));
    }

    void activationFindsTheFolderWhateverWasCurrent() {
        MediaFixture media;
        auto* main = new Form1;
        main->Load();
        main->Show();
        // Another window browsed elsewhere meanwhile.
        QTemporaryDir elsewhere;
        // The process-wide current folder now points at a temporary folder. The header written
        // after this must still be found at activation.
        platform::disk::changeFolder(elsewhere.path());
        media.writeText(mediafolder::kHeaderText, "Header three");
        showAndCloseAWindowOver();
        QCOMPARE(main->RichTextBox1->Text().trimmed(), QString("Header three"));
        // A relative name resolves inside the media folder again, so the activation made that
        // folder current and did not only read from it.
        QCOMPARE(platform::disk::resolve("x"), media.path("x"));
    }

    void ticksStepTheAnimationsInOppositeDirections() {
        MediaFixture media;
        auto* main = new Form1;
        main->Load();
        // The load stepped each counter once before the frames existed.
        QCOMPARE(int(main->TegoAnim1->CurrentFrame()), 1);
        QCOMPARE(int(main->TegoAnim2->CurrentFrame()), 1);
        QList<int> forward;
        QList<int> backward;
        // Sixteen ticks are two full turns of eight frames. From 1, the first animation steps up
        // 2, 3 … 7, 0, 1, and the second steps down 0, 7 … 2, 1, so both end on frame 1.
        for (int tick = 0; tick < 16; ++tick) {
            // Calls the handler directly, so these steps take no time and do not depend on the
            // 1100 ms interval.
            main->Timer1_Timer();
            forward << main->TegoAnim1->CurrentFrame();
            backward << main->TegoAnim2->CurrentFrame();
        }
        QCOMPARE(forward, QList<int>({2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
        QCOMPARE(backward, QList<int>({0, 7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4, 3, 2, 1}));

        // The real timer drives the same handler from the event loop.
        const int before = main->TegoAnim1->CurrentFrame();
        // The 3000 ms limit leaves room for more than two 1100 ms intervals of the enabled timer.
        QTRY_VERIFY_WITH_TIMEOUT(main->TegoAnim1->CurrentFrame() != before, 3000);
    }

    // Runs last: ending the program ends every event loop of this process.
    void exitEndsTheProgram() {
        MediaFixture media;
        auto* main = new Form1;
        main->Load();
        main->Show();
        // A local event loop stands in for the program's main loop. The Exit menu entry is
        // triggered 10 ms after the loop starts.
        QEventLoop loop;
        QTimer::singleShot(10, main, [main] { main->mexit->trigger(); });
        // If Exit has not ended the loop within 5000 ms, the watchdog quits it and records a
        // timeout, so the test passes only when Exit ended the loop first.
        QTimer watchdog;
        bool timedOut = false;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [&] {
            timedOut = true;
            loop.quit();
        });
        watchdog.start(5000);
        loop.exec();
        QVERIFY(!timedOut);
    }
};

QTEST_MAIN(TestMainScreen)
#include "test_main_screen.moc"
