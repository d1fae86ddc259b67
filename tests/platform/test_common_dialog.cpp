// The common dialog's open, save, colour and font dialogs: what each is shown
// with, what a confirmed dialog writes back, what a cancel leaves, and the
// real Qt dialogs behind them.
#include "platform/Failure.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/DialogService.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/disk/CurrentDirectory.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QGroupBox>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace platform;
using namespace platform::dialogs;

// Each slot makes its own ScriptedDialogs, which records every request the CommonDialog shows and
// answers with what the test queued; a showing with nothing queued comes back as a cancel, as the
// slots' own comments show.
class TestCommonDialog : public QObject {
    Q_OBJECT

private slots:
    // Runs before every slot, so a folder chosen with disk::changeFolder in one test is not where
    // the next test's dialogs start.
    void init() { disk::reset(); }

    // A filter is read as pairs of description and patterns between bars; the closing bar is
    // optional, and a semicolon splits one pattern field into several, so "*.bmp;*.ico" gives two
    // patterns.
    void filterReadsDescriptionsAndPatterns_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<FileType>>("types");
        QTest::newRow("closing bar") << "RTF|info.rtf|" << QList<FileType>{{"RTF", {"info.rtf"}}};
        QTest::newRow("three types")
            << "*.rtf|*.rtf|*.txt|*.txt|All Files|*.*|"
            << QList<FileType>{{"*.rtf", {"*.rtf"}}, {"*.txt", {"*.txt"}}, {"All Files", {"*.*"}}};
        QTest::newRow("no closing bar, joined patterns")
            << "Pictures(*.bmp;*.ico)|*.bmp;*.ico|All Files(*.*)|*.*"
            << QList<FileType>{{"Pictures(*.bmp;*.ico)", {"*.bmp", "*.ico"}},
                               {"All Files(*.*)", {"*.*"}}};
        // A description left without its pattern field yields no type at all.
        QTest::newRow("description without pattern") << "Lonely" << QList<FileType>{};
        QTest::newRow("empty") << "" << QList<FileType>{};
    }
    void filterReadsDescriptionsAndPatterns() {
        QFETCH(QString, filter);
        QFETCH(QList<FileType>, types);
        QCOMPARE(parseFilter(filter), types);
    }

    // Three open showings are recorded here: index 0 is the first cancel, index 1 the answered one
    // from setAction, and index 2 the cancel under CancelError.
    void openDialogStartsInTheCurrentFolderAndKeepsItsNameAfterACancel() {
        QTemporaryDir media;
        disk::changeFolder(media.path());
        ScriptedDialogs scripted;
        CommonDialog dialog;
        dialog.setDialogTitle("Open .RTF Header Title");
        dialog.setFilter("RTF Text Files(*.rtf)|*.rtf|All Files(*.*)|*.*");

        // Cancel before any file: nothing chosen, no failure without CancelError.
        dialog.ShowOpen();
        QCOMPARE(dialog.FileName(), QString());
        // No file has been chosen yet, so the dialog starts in the current folder set above.
        QCOMPARE(scripted.openDialogs().at(0).startFolder, media.path());
        QCOMPARE(scripted.openDialogs().at(0).title, QString("Open .RTF Header Title"));
        QCOMPARE(scripted.openDialogs().at(0).fileTypes.size(), 2);

        // A relative answer is a file in the folder the dialog showed.
        scripted.answerOpenDialog(FileDialogAnswer::ok("notes.rtf"));
        // Setting the action shows the dialog as ShowOpen does; this is the second recorded
        // request.
        dialog.setAction(CommonDialog::ActionOpen);
        // The relative answer "notes.rtf" is joined to the folder the dialog showed, giving
        // media/notes.rtf.
        QCOMPARE(dialog.FileName(), media.path() + "/notes.rtf");

        // The next showing starts in that file's folder and offers its name;
        // a cancel leaves the name as it was, and throws with CancelError.
        dialog.setCancelError(true);
        try {
            dialog.ShowOpen();
            QFAIL("a cancel with CancelError set must throw");
        } catch (const Failure& failure) {
            QVERIFY(CommonDialog::isCancelError(failure));
        }
        QCOMPARE(dialog.FileName(), media.path() + "/notes.rtf");
        // Index 2 is the cancelled showing; it started in the chosen file's folder and offered
        // only its bare name.
        QCOMPARE(scripted.openDialogs().at(2).startFolder, media.path());
        QCOMPARE(scripted.openDialogs().at(2).fileName, QString("notes.rtf"));
    }

    // The first showing has no flags set, so 0 is passed; after the answer, the second showing
    // offers "other.rtf" without its folder and carries OverwritePrompt.
    void saveDialogOffersItsNameAndPassesItsFlags() {
        QTemporaryDir media;
        disk::changeFolder(media.path());
        ScriptedDialogs scripted;
        CommonDialog dialog;
        dialog.setFileName("header.rtf");
        scripted.answerSaveDialog(FileDialogAnswer::ok(media.path() + "/other.rtf"));
        dialog.ShowSave();
        QCOMPARE(scripted.saveDialogs().at(0).fileName, QString("header.rtf"));
        QCOMPARE(scripted.saveDialogs().at(0).flags, 0);
        QCOMPARE(dialog.FileName(), media.path() + "/other.rtf");
        dialog.setFlags(OverwritePrompt);
        dialog.setAction(CommonDialog::ActionSave);
        QCOMPARE(scripted.saveDialogs().at(1).fileName, QString("other.rtf"));
        QCOMPARE(scripted.saveDialogs().at(1).flags, int(OverwritePrompt));
    }

    // Without StartFromColour the dialog is shown with 0, not the set 0x00123456; with it, the
    // second showing starts from 0x00FF0000, and the unanswered showing leaves Color unchanged.
    void colourDialogStartsFromItsColourOnlyWhenAsked() {
        ScriptedDialogs scripted;
        CommonDialog dialog;
        dialog.setColor(0x00123456);
        scripted.answerColourDialog(ColourDialogAnswer::ok(0x00FF0000));
        dialog.setAction(CommonDialog::ActionColour);
        QCOMPARE(scripted.colourDialogs().at(0).colour, OleColour(0));
        QCOMPARE(dialog.Color(), OleColour(0x00FF0000));
        dialog.setFlags(StartFromColour);
        dialog.ShowColor();  // cancelled: the colour stays
        QCOMPARE(scripted.colourDialogs().at(1).colour, OleColour(0x00FF0000));
        QCOMPARE(dialog.Color(), OleColour(0x00FF0000));
    }

    void oneObjectServesAsFontAndOpenDialog() {
        QTemporaryDir media;
        disk::changeFolder(media.path());
        ScriptedDialogs scripted;
        CommonDialog dialog;  // as CommonDialog6
        dialog.setColor(0x000000FF);
        scripted.answerOpenDialog(FileDialogAnswer::ok("story.rtf"));
        dialog.ShowOpen();

        // With 0x107 the font dialog starts from the object's colour and writes the chosen colour
        // back; the later 0x3 showing does not touch Color.
        dialog.setFlags(0x107);
        const FontChoice chosen{"Liberation Serif", 13.5F, true, true, true, true, 0x00008000};
        scripted.answerFontDialog(FontDialogAnswer::ok(chosen));
        dialog.setAction(CommonDialog::ActionFont);
        // The colour set before the open dialog reaches the font dialog, so one object's state is
        // shared across both uses.
        QCOMPARE(scripted.fontDialogs().at(0).font.colour, OleColour(0x000000FF));
        QCOMPARE(dialog.FontName(), QString("Liberation Serif"));
        QCOMPARE(dialog.FontSize(), 13.5F);
        QVERIFY(dialog.FontBold() && dialog.FontItalic() && dialog.FontUnderline() &&
                dialog.FontStrikethru());
        QCOMPARE(dialog.Color(), OleColour(0x00008000));
        // The font dialog left the open dialog's file name in place, and the
        // next font dialog starts from the font chosen.
        QCOMPARE(dialog.FileName(), media.path() + "/story.rtf");
        dialog.ShowFont();  // cancelled
        // The cancelled showing started from the whole earlier choice, colour included.
        QCOMPARE(scripted.fontDialogs().at(1).font, chosen);
        QCOMPARE(dialog.FontName(), QString("Liberation Serif"));

        // Without effects the colour is not the font dialog's to change.
        dialog.setFlags(0x3);
        scripted.answerFontDialog(
            FontDialogAnswer::ok({"Liberation Sans", 9, false, false, false, false, 0x00FFFFFF}));
        dialog.ShowFont();
        // The answer carried 0x00FFFFFF, yet Color keeps 0x00008000 while the name still changes.
        QCOMPARE(dialog.Color(), OleColour(0x00008000));
        QCOMPARE(dialog.FontName(), QString("Liberation Sans"));
    }

    // The real dialog is built from the request and inspected without being shown or run.
    void realFontDialogOffersEffectsOnlyWhenAsked() {
        FontDialogRequest request;
        request.title = "Select a Font Style for your Header";
        request.font = {"AntiquarianBlack", 11, true, false, false, false, 0x00008000};
        request.flags = 0x3;
        FontDialog plain(request);
        QCOMPARE(plain.windowTitle(), request.title);
        QVERIFY(plain.effectsBox()->isHidden());
        // A name that is not installed comes back unchanged while untouched.
        QCOMPARE(plain.choice(), request.font);

        request.flags = 0x107;
        FontDialog effects(request);
        QVERIFY(!effects.effectsBox()->isHidden());
        // The test relies on the strikethrough box being the first QCheckBox found in the effects
        // box.
        auto* strike = effects.effectsBox()->findChildren<QCheckBox*>().at(0);
        strike->setChecked(true);
        QVERIFY(effects.choice().strikethru);
        effects.typefaceList()->setCurrentFont(QFont("Liberation Serif"));
        // Compared with the family the font system resolves, since that may differ from the name
        // asked for.
        QCOMPARE(effects.choice().name, QFontInfo(QFont("Liberation Serif")).family());
        // Only the typeface and the strike box changed, so the colour stays the one in the
        // request.
        QCOMPARE(effects.choice().colour, OleColour(0x00008000));
    }

    void realSaveDialogShowsItsTitleAndAsksOnlyWithTheOverwriteFlag_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("asks");
        QTest::newRow("no flags") << 0 << false;
        QTest::newRow("overwrite prompt") << int(OverwritePrompt) << true;
    }
    void realSaveDialogShowsItsTitleAndAsksOnlyWithTheOverwriteFlag() {
        QFETCH(int, flags);
        QFETCH(bool, asks);
        QTemporaryDir media;
        QFile existing(media.path() + "/header.rtf");
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        FileDialogRequest request;
        request.title = "Save Header";
        request.fileTypes = parseFilter("RTF Text File(header.rtf)|header.rtf|");
        request.startFolder = media.path();
        request.fileName = "header.rtf";
        request.flags = flags;
        QString title;
        // Starting from the opposite of the expected value makes the comparison below fail if the
        // lambda returns before reading the dialog.
        bool confirms = !asks;
        // A zero-time timer fires inside the modal dialog's own event loop, after saveDialog has
        // shown it; a failed QVERIFY here only returns from the lambda.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            title = dialog->windowTitle();
            confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            // Saved as the Save button does; where the dialog would ask first, left unsaved.
            if (confirms) {
                dialog->reject();
            } else {
                // accept is virtual, so the file dialog's own accept runs, as the Save button
                // would, on the preselected header.rtf.
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        QtDialogService real;
        const FileDialogAnswer answer = real.saveDialog(request);
        QCOMPARE(title, QString("Save Header"));
        QCOMPARE(confirms, asks);
        // Only the run without a prompt is accepted, and its path is the full one inside the
        // temporary folder.
        QCOMPARE(answer.accepted, !asks);
        if (answer.accepted) {
            QCOMPARE(answer.path, media.path() + "/header.rtf");
        }
    }

    // Of UPPER.RTF, lower.rtf and other.txt, the first filter "*.rtf" must list both .rtf names,
    // whatever their case.
    void realOpenDialogListsPatternsWithoutRegardToCase() {
        QTemporaryDir media;
        for (const char* name : {"UPPER.RTF", "lower.rtf", "other.txt"}) {
            QFile file(media.path() + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FileDialogRequest request;
        request.title = "Open an Existing Text File...";
        request.fileTypes = parseFilter("*.rtf|*.rtf|All Files|*.*|");
        request.startFolder = media.path();
        QStringList listed;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            auto* view = dialog->findChild<QListView*>("listView");
            QVERIFY(view != nullptr);
            // The folder is read in the background.
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
            // Exactly two rows are read, the count waited for above.
            for (int row = 0; row < 2; ++row) {
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            }
            dialog->reject();
        });
        QtDialogService real;
        QVERIFY(!real.openDialog(request).accepted);
        // Sorting removes any dependence on the view's order; uppercase sorts first, giving
        // UPPER.RTF then lower.rtf.
        listed.sort();
        QCOMPARE(listed, QStringList({"UPPER.RTF", "lower.rtf"}));
    }
};

// The real Qt dialogs in these slots need a running widget application, which this macro sets up.
QTEST_MAIN(TestCommonDialog)
#include "test_common_dialog.moc"
