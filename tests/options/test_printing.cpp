// Printing: the page scaling, the common dialog's printer dialog, Print
// Screen and Print Text Info Box on the main screen, and what a printed page
// holds. Jobs go through the real CUPS queue "PDF".
#include "MediaFixture.h"
#include "PrintQueue.h"
#include "platform/Integer16.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/printing/PageFit.h"
#include "platform/printing/Printer.h"
#include "presentation/Form1.h"
#include "presentation/Pix.h"

#include <QtTest>

using namespace presentation;
using platform::dialogs::PrinterDialogAnswer;
using platform::dialogs::ScriptedDialogs;

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// The main screen, shown and exposed, so that a redraw really paints.
Form1* shownMainScreen() {
    auto* main = new Form1;
    main->Load();
    main->Show();
    if (!QTest::qWaitForWindowExposed(main)) {
        qWarning("the main screen was not exposed");
    }
    return main;
}

int pdfPages(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {pdf});
    process.waitForFinished(30000);
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("Pages:")) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return 0;
}

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::printing::setCurrentPrinterName(QString()); }
    void cleanup() { delete Form1::instance(); }

    void pageFitKeepsTheAspectAndCentres_data() {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QRectF>("printable");
        QTest::addColumn<QRectF>("expected");
        // A wide image fills the width; a tall one the height; the margin is shared.
        QTest::newRow("wide") << QSizeF(800, 600) << QRectF(0, 0, 4000, 6000)
                              << QRectF(0, 1500, 4000, 3000);
        QTest::newRow("tall") << QSizeF(100, 400) << QRectF(0, 0, 4000, 6000)
                              << QRectF(1250, 0, 1500, 6000);
        QTest::newRow("small image grows")
            << QSizeF(2, 1) << QRectF(0, 0, 100, 100) << QRectF(0, 25, 100, 50);
        QTest::newRow("same aspect")
            << QSizeF(40, 60) << QRectF(0, 0, 4000, 6000) << QRectF(0, 0, 4000, 6000);
        QTest::newRow("offset area")
            << QSizeF(10, 10) << QRectF(100, 200, 400, 200) << QRectF(200, 200, 200, 200);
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
        QCOMPARE(platform::toInteger16(32767), qint16(32767));
        QCOMPARE(platform::toInteger16(-32768), qint16(-32768));
        QVERIFY_THROWS_EXCEPTION(platform::Failure, platform::toInteger16(32768));
        QVERIFY_THROWS_EXCEPTION(platform::Failure, platform::toInteger16(-32769));
    }

    void printerDialogCancelErrorAndAnswers() {
        ScriptedDialogs dialogs;
        platform::CommonDialog dialog;
        dialog.setDialogTitle("Print Information Box");
        dialog.setCopies(2);

        // CancelError off: a cancel returns and changes nothing.
        dialogs.answerPrinterDialog(PrinterDialogAnswer::cancel());
        dialog.ShowPrinter();
        QCOMPARE(dialog.Copies(), 2);

        // OK: the copies and the printer are taken; Action 5 is the same dialog.
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(3, "Office"));
        dialog.setAction(platform::CommonDialog::ActionPrinter);
        QCOMPARE(dialog.Copies(), 3);
        QCOMPARE(platform::printing::currentPrinterName(), QString("Office"));

        // CancelError on: a cancel throws the cancel error, nothing else changes.
        dialog.setCancelError(true);
        dialogs.answerPrinterDialog(PrinterDialogAnswer::cancel());
        try {
            dialog.ShowPrinter();
            QFAIL("a cancelled dialog with CancelError set must throw");
        } catch (const platform::Failure& failure) {
            QVERIFY(platform::CommonDialog::isCancelError(failure));
        }
        QCOMPARE(dialog.Copies(), 3);
        QCOMPARE(platform::printing::currentPrinterName(), QString("Office"));

        // Each dialog started from the title, the copies and the printer of the moment.
        QCOMPARE(dialogs.printerDialogs().size(), 3);
        QCOMPARE(dialogs.printerDialogs()[0].title, QString("Print Information Box"));
        QCOMPARE(dialogs.printerDialogs()[0].copies, 2);
        QVERIFY(dialogs.printerDialogs()[0].printerName.isEmpty());
        QCOMPARE(dialogs.printerDialogs()[2].copies, 3);
        QCOMPARE(dialogs.printerDialogs()[2].printerName, QString("Office"));

        // An unknown dialog code is a failure, not a silent no-op.
        QVERIFY_THROWS_EXCEPTION(platform::Failure, dialog.setAction(1));
    }

    void printingOnAnUnknownPrinterFails() {
        platform::printing::setCurrentPrinterName("No Such Printer");
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY_THROWS_EXCEPTION(platform::Failure,
                                 platform::printing::printImage(image, "Tolvane test"));
    }

    void printScreenCancelledPrintsNothingAndRedraws() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        ScriptedDialogs dialogs;
        dialogs.answerPrinterDialog(PrinterDialogAnswer::cancel());
        PaintCounter counter(main);
        PdfJobs jobs;
        main->mprntscreen->trigger();
        QCOMPARE(dialogs.printerDialogs().size(), 1);
        QCOMPARE(dialogs.printerDialogs()[0].title, QString("Print Information Box"));
        QVERIFY(main->CommonDialog2->CancelError());
        QVERIFY(counter.paints >= 1);  // redrawn at once, before the event loop ran
        QVERIFY(dialogs.messageBoxes().isEmpty());
        if (pdfQueueReachable()) {
            QVERIFY(jobs.afterQuietWait().isEmpty());
        }
    }

    void printScreenFailureEndsQuietlyAndRedraws() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        ScriptedDialogs dialogs;
        // More copies than a 16-bit count holds: the handler fails before any print.
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(40000, kPdfQueue));
        PaintCounter counter(main);
        PdfJobs jobs;
        main->mprntscreen->trigger();
        QVERIFY(counter.paints >= 1);
        QVERIFY(dialogs.messageBoxes().isEmpty());
        QVERIFY(main->isVisible());
        if (pdfQueueReachable()) {
            QVERIFY(jobs.afterQuietWait().isEmpty());
        }
    }

    void printScreenOnAFailingPrinterEndsQuietly() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        ScriptedDialogs dialogs;
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(2, "No Such Printer"));
        main->mprntscreen->trigger();
        QVERIFY(dialogs.messageBoxes().isEmpty());
        QCOMPARE(platform::Window::activeProgramWindow(), main);
    }

    void printScreenPrintsOneJobPerCopy_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("jobs");
        QTest::newRow("three copies") << 3 << 3;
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
        const QStringList pdfs = jobs > 0 ? watch.waitFor(jobs) : watch.afterQuietWait();
        QCOMPARE(pdfs.size(), jobs);
        for (const QString& pdf : pdfs) {
            // One page each, landscape-shaped content like the maximised screen.
            const QImage page = renderFirstPage(pdf);
            QVERIFY(!page.isNull());
            const QRect ink = inkBounds(page);
            QVERIFY(ink.width() > ink.height());
        }
    }

    void printedPageShowsTheWindowAsItShows() {
        REQUIRE_PDF_QUEUE();
        // A picture window whose nine pictures are one solid colour.
        MediaFixture media;
        for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
            media.writePicture(n, QColor(200, 0, 0));
        }
        mediafolder::makeMediaFolderCurrent();
        auto* pix = new Pix;
        pix->Show();
        platform::printing::setCurrentPrinterName(kPdfQueue);
        PdfJobs watch;
        pix->PrintImage();
        const QStringList pdfs = watch.waitFor(1);
        QCOMPARE(pdfs.size(), 1);
        const QImage page = renderFirstPage(pdfs.first(), 60);
        QVERIFY(!page.isNull());

        // The window fills the page's width with its aspect kept.
        const QRect ink = inkBounds(page);
        const QSize window = pix->size();
        QVERIFY(ink.width() > page.width() / 2);
        QVERIFY(qAbs(double(ink.width()) / ink.height() -
                     double(window.width()) / window.height()) < 0.05);
        const auto onPage = [&](QPoint inWindow) {
            return QPoint(ink.left() + inWindow.x() * ink.width() / window.width(),
                          ink.top() + inWindow.y() * ink.height() / window.height());
        };
        const QPoint offset = pix->clientArea()->pos();
        const QPoint image9 = offset + pix->Image9->geometry().center();
        const QPoint image1 = offset + pix->Image1->geometry().center();
        const QPoint bare = offset + QPoint(pix->Image9->geometry().right() + 20,
                                            pix->Image9->geometry().center().y());
        QVERIFY(near(page.pixelColor(onPage(image9)), QColor(200, 0, 0)));
        QVERIFY(near(page.pixelColor(onPage(image1)), QColor(200, 0, 0)));
        QVERIFY(near(page.pixelColor(onPage(bare)), pix->palette().color(QPalette::Window)));
        pix->Unload();
    }

    void printTextInfoBoxPrintsTheTextOverPages() {
        REQUIRE_PDF_QUEUE();
        MediaFixture media;
        QString text;
        for (int n = 1; n <= 150; ++n) {
            text += QString("Tour date %1, tickets at the door.\\par ").arg(n);
        }
        media.writeText(mediafolder::kInfoText, text);
        Form1* main = shownMainScreen();
        ScriptedDialogs dialogs;
        dialogs.answerPrinterDialog(PrinterDialogAnswer::cancel());
        dialogs.answerPrinterDialog(PrinterDialogAnswer::ok(1, kPdfQueue));
        PdfJobs watch;
        main->mprinttext->trigger();  // cancelled: nothing
        main->mprinttext->trigger();
        QCOMPARE(dialogs.printerDialogs().size(), 2);
        const QStringList pdfs = watch.waitFor(1);
        QCOMPARE(pdfs.size(), 1);
        // The glyphs reach the PDF as drawings, so the text shows as ink on
        // the pages rather than as extractable text.
        QVERIFY(pdfPages(pdfs.first()) >= 2);
        const QImage page = renderFirstPage(pdfs.first());
        QVERIFY(!page.isNull());
        const QRect ink = inkBounds(page);
        QVERIFY(ink.height() > page.height() / 2);
        QVERIFY(ink.width() < page.width());
    }
};

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
