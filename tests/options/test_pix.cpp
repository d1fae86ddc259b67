// The picture-print window: layout, loading from the current folder, printing
// and leaving it.
#include "MediaFixture.h"
#include "PrintQueue.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printing/Printer.h"
#include "presentation/Form1.h"
#include "presentation/Pix.h"

#include <QPointer>
#include <QTimer>
#include <QtTest>

using namespace presentation;
using platform::dialogs::PrinterDialogAnswer;
using platform::dialogs::ScriptedDialogs;

// Registers the scripted printer-dialog answer as a metatype, so that QFETCH can carry it as a
// data column in the cancel-or-failure test.
Q_DECLARE_METATYPE(platform::dialogs::PrinterDialogAnswer)

namespace {

// Lists the nine picture boxes with Image1 first and Image9 last; the slotOf table in
// loadsFromTheCurrentFolderOnly indexes this same order, so reordering the list changes which
// picture slot each entry is expected to show.
QList<platform::Image*> imagesInLoadOrder(const Pix* pix) {
    return {pix->Image1, pix->Image2, pix->Image3, pix->Image4, pix->Image5,
            pix->Image6, pix->Image7, pix->Image8, pix->Image9};
}

// The main screen, shown, with the picture window loaded over it from the
// media folder the main screen made current.
struct Screens {
    Form1* main = nullptr;
    // Held by QPointer because printing or leaving deletes the picture window; the pointer then
    // reads as null, and the tests poll for that to see the window gone.
    QPointer<Pix> pix;

    // Nothing here deletes main; cleanup deletes it through Form1::instance(), and it deletes any
    // picture window still open.
    Screens() {
        main = new Form1;
        main->Load();
        main->Show();
        pix = new Pix;
        pix->Show();
    }
};

}  // namespace

class TestPix : public QObject {
    Q_OBJECT

private slots:
    // Clears the saved printer choice before each test, so a choice taken by one test's dialog is
    // not the next test's starting point.
    void init() { platform::printing::setCurrentSettings({}); }
    void cleanup() {
        delete Form1::instance();
        // Open picture windows are gathered into guarded pointers before any is deleted; if one
        // deletion also removes another window, that pointer reads null and deleting null does
        // nothing.
        QList<QPointer<Pix>> left;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* pix = qobject_cast<Pix*>(window)) {
                left << pix;
            }
        }
        for (const QPointer<Pix>& pix : left) {
            delete pix.data();
        }
    }

    // Builds the window without loading pictures and checks its designed geometry, buttons, icon
    // and menu bar.
    void layoutAsDesigned() {
        Pix pix;
        QCOMPARE(pix.windowTitle(), QString("TolvaneMusic 2.01    Picture Print"));
        QCOMPARE(pix.pos(), QPoint(147, 126));
        pix.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pix));
        // The design position is the outer one: this platform frames windows
        // 2 pixels wide, and the frame's corner is where the design says.
        QTRY_VERIFY(pix.frameGeometry() != pix.geometry());
        QCOMPARE(pix.frameGeometry().topLeft(), QPoint(147, 126));
        // The client area is the design's, below a menu bar across the window.
        QCOMPARE(pix.clientArea()->geometry(), QRect(0, pix.menuBar->height(), 446, 276));
        QCOMPARE(pix.menuBar->geometry(), QRect(0, 0, 446, pix.menuBar->sizeHint().height()));
        // The window's height is the 276-pixel client area plus the bar, so a 22-pixel bar gives
        // 298.
        QCOMPARE(pix.height(), 276 + pix.menuBar->height());
        const Qt::WindowFlags flags = pix.windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowMaximizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!pix.windowIcon().isNull());
        // A temporary main screen supplies the other icon; the two icons must differ, compared by
        // cache key.
        QVERIFY(pix.windowIcon().cacheKey() != Form1().windowIcon().cacheKey());

        // Two entries of the bar itself, neither of which opens a menu.
        const QList<QAction*> entries = pix.menuBar->actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0], pix.cprint);
        QCOMPARE(entries[1], pix.cexit);
        QCOMPARE(pix.cprint->text(), QString("&Click Here To Print"));
        QCOMPARE(pix.cexit->text(), QString("&Click Here To Exit"));
        QVERIFY(pix.cprint->menu() == nullptr && pix.cexit->menu() == nullptr);

        QCOMPARE(pix.Image9->geometry(), QRect(24, 28, 77, 409));  // beyond the client area
        QCOMPARE(pix.Image4->geometry(), QRect(146, 336, 193, 101));
        QCOMPARE(pix.Image2->geometry(), QRect(346, 120, 199, 99));
    }

    void loadsFromTheCurrentFolderOnly() {
        MediaFixture media;
        // Only slot 3's picture file is missing, so exactly one box should come up empty.
        media.remove(mediafolder::pictureFile(3));
        mediafolder::makeMediaFolderCurrent();
        const QString before = platform::disk::currentFolder();
        Pix pix;
        pix.Load();
        const QList<platform::Image*> images = imagesInLoadOrder(&pix);
        // Maps each box in load order to the picture slot its file holds: Image1 to Image8 take
        // slots 0 to 7, and Image9 reuses slot 1, the same file as Image2; with slot 3 removed,
        // only Image4 (index 3) is empty.
        const int slotOf[] = {0, 1, 2, 3, 4, 5, 6, 7, 1};
        for (int n = 0; n < images.size(); ++n) {
            if (slotOf[n] == 3) {
                QVERIFY(images[n]->Picture().isEmpty());
            } else {
                // Each loaded picture is identified by its centre pixel, which must match the
                // colour the fixture wrote for that slot.
                QCOMPARE(centreColour(images[n]->Picture()).rgb(),
                         MediaFixture::slotColour(slotOf[n]).rgb());
            }
        }
        // Image9 shows the same picture as Image2, from the same file.
        QCOMPARE(pix.Image9->Picture().image(), pix.Image2->Picture().image());
        // Loading reads the files by relative name without changing folder, so the current folder
        // afterwards is the one from before.
        QCOMPARE(platform::disk::currentFolder(), before);

        // Another folder current: the relative names find nothing there.
        QTemporaryDir elsewhere;
        // An empty temporary folder is made current, so none of the relative names resolves to a
        // file.
        platform::disk::changeFolder(elsewhere.path());
        Pix stranger;
        stranger.Load();
        for (const platform::Image* image : imagesInLoadOrder(&stranger)) {
            QVERIFY(image->Picture().isEmpty());
        }
    }

    void cancelOrFailureLeavesTheWindowAsItWas_data() {
        QTest::addColumn<PrinterDialogAnswer>("answer");
        QTest::newRow("cancel") << PrinterDialogAnswer::cancel();
        // An unknown printer name with two copies: the dialog is accepted, but the print then
        // fails.
        QTest::newRow("printer fails") << PrinterDialogAnswer::ok(2, "No Such Printer");
    }
    void cancelOrFailureLeavesTheWindowAsItWas() {
        QFETCH(PrinterDialogAnswer, answer);
        MediaFixture media;
        Screens screens;
        ScriptedDialogs dialogs;
        dialogs.answerPrinterDialog(answer);
        // The picture window here is shown modelessly, so this trigger runs the dialog and the
        // print attempt before it returns.
        screens.pix->cprint->trigger();
        QCOMPARE(dialogs.printerDialogs().size(), 1);
        // CancelError is on for the window's dialog, so a cancel surfaces as an error the print
        // handler must end on.
        QVERIFY(screens.pix->CommonDialog1->CancelError());
        // Neither a cancel nor a failed print may raise a message box.
        QVERIFY(dialogs.messageBoxes().isEmpty());
        // Lets pending events run for 50 ms, so any deferred unload or deletion would have
        // happened before the window is checked.
        QTest::qWait(50);
        QVERIFY(!screens.pix.isNull());
        QVERIFY(screens.pix->isVisible());
        QCOMPARE(centreColour(screens.pix->Image1->Picture()).rgb(),
                 MediaFixture::slotColour(0).rgb());
        QCOMPARE(platform::Window::activeProgramWindow(), screens.pix.data());
    }

    void exitAndCloseButtonLeaveWithoutPrinting_data() {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("Click Here To Exit") << false;
        QTest::newRow("close button") << true;
    }
    void exitAndCloseButtonLeaveWithoutPrinting() {
        QFETCH(bool, closeButton);
        MediaFixture media;
        Form1* main = new Form1;
        main->Load();
        main->Show();
        ScriptedDialogs dialogs;
        QPointer<Pix> watch;
        // The menu entry opens the picture window modally, so the trigger below returns only once
        // the window is gone; this timer fires inside that modal loop after 20 ms and leaves
        // either by the close button or by the exit entry.
        QTimer::singleShot(20, main, [&] {
            watch = qobject_cast<Pix*>(QApplication::activeModalWidget());
            if (watch.isNull()) {
                return;
            }
            if (closeButton) {
                watch->close();
            } else {
                watch->cexit->trigger();
            }
        });
        main->mprntpictures->trigger();  // modal: returns once the window is gone
        // Leaving by either path must never open the printer dialog.
        QVERIFY(dialogs.printerDialogs().isEmpty());
        // Deletion may be deferred, so the test polls until the guarded pointer clears.
        QTRY_VERIFY(watch.isNull());
        QCOMPARE(platform::Window::activeProgramWindow(), main);
        QVERIFY(main->isVisible());
    }

    void printWithoutPicturesPrintsTheEmptyWindowAndLeaves() {
        REQUIRE_PDF_QUEUE();
        MediaFixture media;
        // Every picture file is removed, so all nine boxes load empty.
        for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
            media.remove(mediafolder::pictureFile(n));
        }
        Form1* main = new Form1;
        main->Load();
        main->Show();
        ScriptedDialogs dialogs;
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(1, kPdfQueue));
        PdfJobs watch;
        QPointer<Pix> pix;
        // -1 marks that the timer never found the window; 9 afterwards means all nine boxes were
        // empty when printing began.
        int emptyImages = -1;
        QTimer::singleShot(20, main, [&] {
            pix = qobject_cast<Pix*>(QApplication::activeModalWidget());
            if (pix.isNull()) {
                return;
            }
            emptyImages = 0;
            for (const platform::Image* image : imagesInLoadOrder(pix)) {
                emptyImages += image->Picture().isEmpty() ? 1 : 0;
            }
            // Prints from inside the modal loop; the print ends by unloading the window, which
            // lets the menu trigger below return.
            pix->cprint->trigger();
        });
        main->mprntpictures->trigger();
        QCOMPARE(emptyImages, 9);
        QTRY_VERIFY(pix.isNull());
        QCOMPARE(platform::Window::activeProgramWindow(), main);
        QVERIFY(main->isVisible());

        const QStringList pdfs = watch.settled();
        QCOMPARE(pdfs.size(), 1);
        // The page holds the bare window: its back colour and nothing else.
        const QImage page = renderFirstPage(pdfs.first());
        const QRect ink = inkBounds(page);
        QVERIFY(!ink.isEmpty());
        // The centre of the ink must be close to the system button-face colour, which is the bare
        // window's background.
        QVERIFY(near(page.pixelColor(ink.center()), platform::toQColor(platform::systemColour(
                                                        platform::SystemColour::ButtonFace))));
    }

    void printClearsThePicturesBeforeLeaving() {
        REQUIRE_PDF_QUEUE();
        MediaFixture media;
        Screens screens;
        ScriptedDialogs dialogs;
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(2, kPdfQueue));
        PdfJobs watch;
        // A plain pointer keeps the window reachable for inspection after printing hides it; it is
        // read only while the guarded pointer is still non-null.
        Pix* pix = screens.pix.data();
        // The window is modeless here, so the trigger prints and unloads before it returns, while
        // deletion comes later.
        screens.pix->cprint->trigger();
        // Unloaded but not yet deleted: the pictures were cleared first.
        QVERIFY(!screens.pix.isNull());
        QVERIFY(!pix->isVisible());
        for (const platform::Image* image : imagesInLoadOrder(pix)) {
            QVERIFY(image->Picture().isEmpty());
        }
        QTRY_VERIFY(screens.pix.isNull());
        QCOMPARE(platform::Window::activeProgramWindow(), screens.main);
        // Two copies were chosen, and each copy is its own job, so two PDFs settle.
        QCOMPARE(watch.settled().size(), 2);
    }
};

QTEST_MAIN(TestPix)
#include "test_pix.moc"
