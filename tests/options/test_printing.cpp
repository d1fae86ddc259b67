// Printing: the page scaling, the common dialog's printer dialog (scripted
// and the real one), Print Screen, Print Pictures and Print Text Info Box with
// the whole choice of the dialog, and what a printed page holds. Jobs go
// through the real CUPS queue "PDF", or into a PDF file of the test's own.
#include "MediaFixture.h"
#include "PrintQueue.h"
#include "platform/Integer16.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printing/PageFit.h"
#include "platform/printing/Printer.h"
#include "presentation/Form1.h"
#include "presentation/Pix.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace presentation;
using platform::dialogs::PrinterDialogAnswer;
using platform::dialogs::ScriptedDialogs;
using platform::printing::PrintSettings;

// Registers the scripted answer type, so it can serve as a QFETCH data column.
Q_DECLARE_METATYPE(platform::dialogs::PrinterDialogAnswer)

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The counter has no parent and lives on the caller's stack; Qt drops the filter when the
    // counter is destroyed.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // Returns false, so every event still reaches the widget; counting never changes what gets
        // drawn.
        return false;
    }
};

// The main screen, shown and exposed, so that a redraw really paints.
Form1* shownMainScreen() {
    auto* main = new Form1;
    main->Load();
    main->Show();
    // Exposure is needed for a redraw to produce paint events; if it fails, the test only warns
    // and goes on.
    if (!QTest::qWaitForWindowExposed(main)) {
        qWarning("the main screen was not exposed");
    }
    return main;
}

// A line of pdfinfo's report on `pdf`, after its label ("Pages:", "Page size:").
QString pdfInfo(const QString& pdf, const QByteArray& label) {
    // Runs pdfinfo on the file, waits up to 30 seconds, and scans its standard output line by
    // line; text after the label is returned trimmed, and an empty string comes back when no line
    // matches.
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(30000);
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith(label)) {
            return QString::fromUtf8(line.mid(label.size()).trimmed());
        }
    }
    return {};
}

int pdfPages(const QString& pdf) {
    // A missing "Pages:" line yields an empty string, which toInt turns into 0.
    return pdfInfo(pdf, "Pages:").toInt();
}

// The first page's size in points, as pdfinfo gives it ("595.276 x 419.528 pts (A5)").
QSizeF pdfPageSize(const QString& pdf) {
    // "595.276 x 419.528 pts (A5)" splits on spaces into "595.276", "x", "419.528", …, so parts 0
    // and 2 are the width and height; fewer than three parts give an invalid size.
    const QStringList parts = pdfInfo(pdf, "Page size:").split(' ');
    return parts.size() >= 3 ? QSizeF(parts[0].toDouble(), parts[2].toDouble()) : QSizeF();
}

// A5 across: the paper and orientation the tests choose, which no printer defaults to.
PrintSettings a5LandscapeToFile(const QString& file, int copies) {
    PrintSettings settings;
    settings.outputFileName = file;
    settings.copies = copies;
    // 10 mm margins on all sides; the file name and copy count come from the caller.
    settings.pageLayout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return settings;
}

bool isA5Landscape(const QSizeF& points) {
    // A5 is 210 by 148 mm, and at 72 points per 25.4 mm that is about 595.3 by 419.5 points
    // across; one point of slack is allowed on each side.
    return qAbs(points.width() - 595.3) < 1 && qAbs(points.height() - 419.5) < 1;
}

// Chooses "&Print Pictures" and, once the picture window is up, its
// "&Click Here To Print"; returns when the window has gone.
void printPictures(Form1* main) {
    // The timer is armed before the trigger because the trigger is modal; it fires inside the
    // picture window's modal loop and prints from there.
    QTimer::singleShot(20, main, [] {
        if (auto* pix = qobject_cast<Pix*>(QApplication::activeModalWidget())) {
            pix->cprint->trigger();
        }
    });
    main->mprntpictures->trigger();
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::printing::setCurrentSettings({}); }
    // Only the main screen is deleted here; picture windows end by unloading themselves after
    // printing.
    void cleanup() { delete Form1::instance(); }

    void pageFitKeepsTheAspectAndCentres_data() {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QRectF>("printable");
        QTest::addColumn<QRectF>("expected");
        // A wide image fills the width; a tall one the height; the margin is shared.
        QTest::newRow("wide") << QSizeF(800, 600) << QRectF(0, 0, 4000, 6000)
                              << QRectF(0, 1500, 4000, 3000);
        // Tall: the scale is min(4000/100, 6000/400) = 15, giving 1500×6000, centred with
        // (4000−1500)/2 = 1250 to the left.
        QTest::newRow("tall") << QSizeF(100, 400) << QRectF(0, 0, 4000, 6000)
                              << QRectF(1250, 0, 1500, 6000);
        QTest::newRow("small image grows")
            << QSizeF(2, 1) << QRectF(0, 0, 100, 100) << QRectF(0, 25, 100, 50);
        QTest::newRow("same aspect")
            << QSizeF(40, 60) << QRectF(0, 0, 4000, 6000) << QRectF(0, 0, 4000, 6000);
        // The result is offset by the area's origin: scale min(400/10, 200/10) = 20 gives 200×200,
        // and x = 100 + (400−200)/2 = 200.
        QTest::newRow("offset area")
            << QSizeF(10, 10) << QRectF(100, 200, 400, 200) << QRectF(200, 200, 200, 200);
        // An image or area with no width gives a null rectangle rather than a degenerate one.
        QTest::newRow("empty image") << QSizeF(0, 10) << QRectF(0, 0, 100, 100) << QRectF();
        QTest::newRow("no printable area") << QSizeF(10, 10) << QRectF(0, 0, 0, 100) << QRectF();
    }
    void pageFitKeepsTheAspectAndCentres() {
        QFETCH(QSizeF, image);
        QFETCH(QRectF, printable);
        QFETCH(QRectF, expected);
        QCOMPARE(platform::printing::fitToPage(image, printable), expected);
    }

    void copiesBecomeA16BitCount() {
        // The full qint16 range converts unchanged; one past either end throws platform::Failure.
        QCOMPARE(platform::toInteger16(32767), qint16(32767));
        QCOMPARE(platform::toInteger16(-32768), qint16(-32768));
        QVERIFY_THROWS_EXCEPTION(platform::Failure, platform::toInteger16(32768));
        QVERIFY_THROWS_EXCEPTION(platform::Failure, platform::toInteger16(-32769));
    }

    void jobFileNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("expected");
        // Job 1 keeps the chosen name; later jobs insert "-N" before the file name's last
        // extension, or append it when there is none, and a dot in a folder name does not count as
        // an extension.
        QTest::newRow("first job") << "/out/screen.pdf" << 1 << "/out/screen.pdf";
        QTest::newRow("second job") << "/out/screen.pdf" << 2 << "/out/screen-2.pdf";
        QTest::newRow("two dots") << "/out/a.b.pdf" << 3 << "/out/a.b-3.pdf";
        QTest::newRow("no extension") << "/out/screen" << 2 << "/out/screen-2";
        QTest::newRow("dot in the folder") << "/out.d/screen" << 2 << "/out.d/screen-2";
    }
    void jobFileNames() {
        QFETCH(QString, chosen);
        QFETCH(int, job);
        QFETCH(QString, expected);
        QCOMPARE(platform::printing::jobFileName(chosen, job), expected);
    }

    void printerDialogStartsFromTheLastChoice() {
        ScriptedDialogs dialogs;
        platform::CommonDialog dialog;
        dialog.setDialogTitle("Print Information Box");
        dialog.setCopies(2);

        // CancelError off: a cancel returns and changes nothing.
        dialogs.answerPrinterDialog(PrinterDialogAnswer::cancel());
        // The answers queued on the scripted dialogs are consumed in order, one per dialog shown.
        dialog.ShowPrinter();
        QCOMPARE(dialog.Copies(), 2);

        // OK: the whole choice is taken; Action 5 is the same dialog.
        const PrintSettings chosen = a5LandscapeToFile("/tmp/chosen.pdf", 3);
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(chosen));
        // setAction with the printer code shows the same dialog and takes the answer queued just
        // before.
        dialog.setAction(platform::CommonDialog::ActionPrinter);
        QCOMPARE(dialog.Copies(), 3);
        QCOMPARE(platform::printing::currentSettings().outputFileName, chosen.outputFileName);
        QCOMPARE(platform::printing::currentSettings().pageLayout, chosen.pageLayout);

        // CancelError on: a cancel throws the cancel error, nothing else changes.
        dialog.setCancelError(true);
        dialogs.answerPrinterDialog(PrinterDialogAnswer::cancel());
        try {
            dialog.ShowPrinter();
            QFAIL("a cancelled dialog with CancelError set must throw");
        } catch (const platform::Failure& failure) {
            // The thrown failure must be recognisable as the cancel error specifically.
            QVERIFY(platform::CommonDialog::isCancelError(failure));
        }
        QCOMPARE(dialog.Copies(), 3);
        QCOMPARE(platform::printing::currentSettings().outputFileName, chosen.outputFileName);

        // Each dialog started from the copies and the choice of the moment.
        QCOMPARE(dialogs.printerDialogs().size(), 3);
        QCOMPARE(dialogs.printerDialogs()[0].start.copies, 2);
        QVERIFY(!dialogs.printerDialogs()[0].start.printsToFile());
        QCOMPARE(dialogs.printerDialogs()[2].start.copies, 3);
        QCOMPARE(dialogs.printerDialogs()[2].start.outputFileName, chosen.outputFileName);
        QCOMPARE(dialogs.printerDialogs()[2].start.pageLayout, chosen.pageLayout);

        // An unknown dialog code is a failure, not a silent no-op.
        QVERIFY_THROWS_EXCEPTION(platform::Failure, dialog.setAction(1));
    }

    void printingOnAnUnknownPrinterFails() {
        PrintSettings settings;
        settings.printerName = "No Such Printer";
        // The unknown name goes straight into the current settings, without any dialog.
        platform::printing::setCurrentSettings(settings);
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY_THROWS_EXCEPTION(platform::Failure,
                                 platform::printing::printImage(image, "Tolvane test"));
    }

    void printScreenThatPrintsNothingEndsQuietlyAndRedraws_data() {
        QTest::addColumn<PrinterDialogAnswer>("answer");
        QTest::newRow("cancelled") << PrinterDialogAnswer::cancel();
        // More copies than a 16-bit count holds: the handler fails before any print.
        QTest::newRow("too many copies") << PrinterDialogAnswer::ok(40000, kPdfQueue);
        QTest::newRow("unknown printer") << PrinterDialogAnswer::ok(2, "No Such Printer");
        // A PDF path under a folder that does not exist, so opening the output file fails.
        QTest::newRow("file that cannot be written")
            << PrinterDialogAnswer::ok(a5LandscapeToFile("/nonexistent/folder/screen.pdf", 1));
    }
    void printScreenThatPrintsNothingEndsQuietlyAndRedraws() {
        QFETCH(PrinterDialogAnswer, answer);
        MediaFixture media;
        Form1* main = shownMainScreen();
        ScriptedDialogs dialogs;
        dialogs.answerPrinterDialog(answer);
        PaintCounter counter(main);
        PdfJobs jobs;
        main->mprntscreen->trigger();
        QCOMPARE(dialogs.printerDialogs().size(), 1);
        // CommonDialog2's CancelError is on, so a cancel arrives at the handler as an error.
        QVERIFY(main->CommonDialog2->CancelError());
        QVERIFY(counter.paints >= 1);  // redrawn at once, before the event loop ran
        QVERIFY(dialogs.messageBoxes().isEmpty());
        QCOMPARE(platform::Window::activeProgramWindow(), main);
        // Rows without an output file have an empty path, and QFile::exists on an empty path is
        // false.
        QVERIFY(!QFile::exists(answer.settings.outputFileName));
        // Only the job count needs the queue; the other rows still run without it.
        if (pdfQueueReachable()) {
            QVERIFY(jobs.settled().isEmpty());
        }
    }

    void printScreenPrintsOneJobPerCopy_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("jobs");
        QTest::newRow("three copies") << 3 << 3;
        // Zero and negative counts produce no job at all; the count is not raised to one.
        QTest::newRow("no copies") << 0 << 0;
        QTest::newRow("negative copies") << -2 << 0;
    }
    void printScreenPrintsOneJobPerCopy() {
        QFETCH(int, copies);
        QFETCH(int, jobs);
        REQUIRE_PDF_QUEUE();
        MediaFixture media;
        Form1* main = shownMainScreen();
        ScriptedDialogs dialogs;
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(copies, kPdfQueue));
        PdfJobs watch;
        main->mprntscreen->trigger();
        const QStringList pdfs = watch.settled();
        QCOMPARE(pdfs.size(), jobs);
        for (const QString& pdf : pdfs) {
            // One page each, landscape-shaped content like the maximised screen.
            const QImage page = renderFirstPage(pdf);
            QVERIFY(!page.isNull());
            const QRect ink = inkBounds(page);
            // Ink wider than it is tall stands for the landscape-shaped screen on the page.
            QVERIFY(ink.width() > ink.height());
        }
    }

    void printedPageShowsTheWindowAsItShows() {
        REQUIRE_PDF_QUEUE();
        // A picture window whose nine pictures are one solid colour.
        MediaFixture media;
        for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
            // All nine slots hold the same solid red, so a sample inside any picture box must read
            // red.
            media.writePicture(n, QColor(200, 0, 0));
        }
        // The picture window loads by relative name, so the media folder must be current before it
        // is shown.
        mediafolder::makeMediaFolderCurrent();
        auto* pix = new Pix;
        pix->Show();
        PrintSettings queue;
        queue.printerName = kPdfQueue;
        // Sets the printer directly, since PrintImage prints with the current settings and shows
        // no dialog.
        platform::printing::setCurrentSettings(queue);
        PdfJobs watch;
        pix->PrintImage();
        const QStringList pdfs = watch.settled();
        QCOMPARE(pdfs.size(), 1);
        const QImage page = renderFirstPage(pdfs.first(), 60);
        QVERIFY(!page.isNull());

        // The window fills the page's width with its aspect kept.
        const QRect ink = inkBounds(page);
        const QSize window = pix->size();
        QVERIFY(ink.width() > page.width() / 2);
        QVERIFY(qAbs(double(ink.width()) / ink.height() -
                     double(window.width()) / window.height()) < 0.05);
        // Maps a window point to page pixels by scaling into the ink rectangle with integer
        // arithmetic; for a window 446 wide and ink 300 wide, x = 223 lands at ink.left() + 150.
        const auto onPage = [&](QPoint inWindow) {
            return QPoint(ink.left() + inWindow.x() * ink.width() / window.width(),
                          ink.top() + inWindow.y() * ink.height() / window.height());
        };
        // The picture boxes sit in the client area below the menu bar, so their positions are
        // shifted by its offset into window coordinates.
        const QPoint offset = pix->clientArea()->pos();
        const QPoint image9 = offset + pix->Image9->geometry().center();
        const QPoint image1 = offset + pix->Image1->geometry().center();
        // A spot 20 pixels right of Image9 on its centre row, where no picture box lies, so only
        // the window background shows there.
        const QPoint bare = offset + QPoint(pix->Image9->geometry().right() + 20,
                                            pix->Image9->geometry().center().y());
        QVERIFY(near(page.pixelColor(onPage(image9)), QColor(200, 0, 0)));
        QVERIFY(near(page.pixelColor(onPage(image1)), QColor(200, 0, 0)));
        QVERIFY(near(page.pixelColor(onPage(bare)), pix->palette().color(QPalette::Window)));
        // Unloading ends the window; cleanup deletes only the main screen.
        pix->Unload();
    }

    void printTextInfoBoxPrintsTheTextOverPages() {
        REQUIRE_PDF_QUEUE();
        MediaFixture media;
        QString text;
        for (int n = 1; n <= 150; ++n) {
            // 150 short lines, each ending in a \par paragraph mark, which is enough text to run
            // past one page.
            text += QString("Tour date %1, tickets at the door.\\par ").arg(n);
        }
        media.writeText(mediafolder::kInfoText, text);
        Form1* main = shownMainScreen();
        ScriptedDialogs dialogs;
        // Queued in order: the first trigger gets the cancel and the second the OK.
        dialogs.answerPrinterDialog(PrinterDialogAnswer::cancel());
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(1, kPdfQueue));
        PdfJobs watch;
        main->mprinttext->trigger();  // cancelled: nothing
        main->mprinttext->trigger();
        QCOMPARE(dialogs.printerDialogs().size(), 2);
        const QStringList pdfs = watch.settled();
        QCOMPARE(pdfs.size(), 1);
        // The glyphs reach the PDF as drawings, so the text shows as ink on
        // the pages rather than as extractable text.
        QVERIFY(pdfPages(pdfs.first()) >= 2);
        const QImage page = renderFirstPage(pdfs.first());
        QVERIFY(!page.isNull());
        const QRect ink = inkBounds(page);
        // Text covering more than half the page's height but less than its full width shows the
        // margins kept at the sides.
        QVERIFY(ink.height() > page.height() / 2);
        QVERIFY(ink.width() < page.width());
    }

    void eachPrintHonoursTheWholeChoice_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("Print Screen") << "mprntscreen";
        QTest::newRow("Print Pictures") << "mprntpictures";
        QTest::newRow("Print Text Info Box") << "mprinttext";
    }
    void eachPrintHonoursTheWholeChoice() {
        QFETCH(QString, entry);
        MediaFixture media;
        Form1* main = shownMainScreen();
        ScriptedDialogs dialogs;
        QTemporaryDir out;
        const QString file = out.filePath("tolvane.pdf");
        // Two copies to a file on A5 across, a choice no default matches, so each setting is seen
        // to reach the output.
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(a5LandscapeToFile(file, 2)));
        if (entry == "mprntscreen") {
            main->mprntscreen->trigger();
        } else if (entry == "mprntpictures") {
            // The picture window is modal, so this helper drives it from a timer.
            printPictures(main);
        } else {
            main->mprinttext->trigger();
        }
        QCOMPARE(dialogs.printerDialogs().size(), 1);
        // Two copies, two jobs, each into a file of its own beside the chosen one,
        // on A5 paper across.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                 QStringList({"tolvane-2.pdf", "tolvane.pdf"}));
        // Each copy's file must hold a single A5 landscape page with something drawn on it.
        for (const QString& pdf : {file, out.filePath("tolvane-2.pdf")}) {
            QCOMPARE(pdfPages(pdf), 1);
            QVERIFY2(isA5Landscape(pdfPageSize(pdf)), qPrintable(pdfInfo(pdf, "Page size:")));
            QVERIFY(!inkBounds(renderFirstPage(pdf)).isEmpty());
        }
    }

    void realPrinterDialogPrintsScreenToTheChosenFile() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        QTemporaryDir out;
        const QString file = out.filePath("screen.pdf");
        // The dialog starts from the last choice: A5 across, on the default printer.
        PrintSettings last = a5LandscapeToFile(QString(), 1);
        // The choice stays on a printer rather than a file, so the dialog opens without a file
        // name set.
        last.outputFileName.clear();
        platform::printing::setCurrentSettings(last);

        QString caption;
        // The problem starts as "did not show", so if the timer finds no dialog, that message is
        // what the test reports.
        QString problem = "the printer dialog did not show";
        // Fires 50 ms into the real dialog's modal loop and fills it from keyboard and mouse; on
        // any step it cannot do, it records why and rejects the dialog so the trigger returns.
        QTimer::singleShot(50, main, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            caption = dialog->windowTitle();
            // "Print to File (PDF)" in the printer list, chosen from the keyboard.
            QComboBox* printers = nullptr;
            // The printer list is whichever combo box lists the print-to-file entry; the last such
            // box found wins.
            for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
                if (box->findText("Print to File (PDF)") >= 0) {
                    printers = box;
                }
            }
            if (printers == nullptr) {
                problem = "no printer list with a print-to-file entry";
                dialog->reject();
                return;
            }
            printers->setFocus();
            // End moves to the list's last entry; whether that is print-to-file is checked right
            // after.
            QTest::keyClick(printers, Qt::Key_End);
            // The file-name field and the copies box are looked up by object name among the
            // dialog's children.
            auto* fileName = dialog->findChild<QLineEdit*>("filename");
            auto* copies = dialog->findChild<QSpinBox*>("copies");
            if (printers->currentText() != "Print to File (PDF)" || fileName == nullptr ||
                !fileName->isEnabled() || copies == nullptr) {
                problem = "print to file could not be chosen";
                dialog->reject();
                return;
            }
            fileName->setFocus();
            fileName->selectAll();
            QTest::keyClicks(fileName, file);
            copies->setFocus();
            copies->selectAll();
            QTest::keyClicks(copies, "2");
            QAbstractButton* print = nullptr;
            for (auto* buttons : dialog->findChildren<QDialogButtonBox*>()) {
                for (QAbstractButton* button : buttons->buttons()) {
                    // The button in an accept role is taken as the one that prints; the last one
                    // found wins.
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                        print = button;
                    }
                }
            }
            if (print == nullptr) {
                problem = "no button that accepts the dialog";
                dialog->reject();
                return;
            }
            // Cleared just before the click, so a dialog that reached this point counts as driven.
            problem.clear();
            QTest::mouseClick(print, Qt::LeftButton);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // After 20 seconds, closes whatever modal widget is still open, so a dialog the script
        // could not drive does not block the test forever.
        connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget* open = QApplication::activeModalWidget()) {
                open->close();
            }
        });
        watchdog.start(20000);
        main->mprntscreen->trigger();  // the real dialog, modal
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(!caption.isEmpty());
        QVERIFY(caption != "Print Information Box");
        // The copies typed into the real dialog are read back by the common dialog.
        QCOMPARE(main->CommonDialog2->Copies(), 2);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files),
                 QStringList({"screen-2.pdf", "screen.pdf"}));
        for (const QString& pdf : {file, out.filePath("screen-2.pdf")}) {
            QCOMPARE(pdfPages(pdf), 1);
            QVERIFY2(isA5Landscape(pdfPageSize(pdf)), qPrintable(pdfInfo(pdf, "Page size:")));
            // The screen with its aspect kept, as large as the page across allows.
            const QImage page = renderFirstPage(pdf);
            QVERIFY(page.width() > page.height());
            const QRect ink = inkBounds(page);
            // The ink's aspect must match the main screen's within 0.1, and its height must exceed
            // half the page.
            QVERIFY(qAbs(double(ink.width()) / ink.height() -
                         double(main->width()) / main->height()) < 0.1);
            QVERIFY(ink.height() > page.height() / 2);
        }
    }
};

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
