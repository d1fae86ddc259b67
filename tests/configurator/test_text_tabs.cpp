// The Header Name and Text Box tabs: the editors' design content, formatting
// through the font dialog, opening files, the two roads of the texts to the
// main screen (the selection at once, the saved file at the next activation),
// emptying, the editor's background and printing; and the failures that are
// told honestly: a load or save that did not happen.
#include "ConfigSession.h"
#include "Requirement.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QProcess>
#include <QStandardPaths>

using namespace configurator;
using namespace presentation;
using namespace platform::dialogs;
using platform::OleColour;
using platform::RichTextBox;

namespace {

// The plain text of an RTF file, as the rich-text box reads it.
QString textOfFile(const QString& path) {
    RichTextBox box;
    box.LoadFile(path);
    return box.Text().trimmed();
}

// Returns an empty array when the file cannot be opened, so two reads of a file that does not
// exist compare equal; the tests use this to prove a file kept its exact bytes, or stayed absent.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types `text` into an editor with real key presses.
void type(RichTextBox* editor, const QString& text) {
    // Focus is set first so the key events reach the editor the way a user's typing into the
    // focused editor would, and the typed characters take the format at the caret.
    editor->setFocus();
    QTest::keyClicks(editor, text);
}

}  // namespace

// Each slot builds its own MediaFixture and main screen; init and cleanup wrap every slot so the
// Form1 singleton and the configurator opener do not carry state into the next test.
class TestTextTabs : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test slot, so each configure call in a test opens the configurator through
    // the opener installed here.
    void init() { installConfiguratorOpener(); }

    void cleanup() {
        // Deleting the main screen after every slot means the next test's shownMainScreen starts
        // from a fresh Form1, not one changed by the previous test.
        delete Form1::instance();
        Form1::setConfiguratorOpener({});
    }

    // Two cases in one test: with header and info files in the media folder the editors show their
    // text and stay unlocked; with both files removed the editors report the design file names and
    // the design paragraph.
    void editorsStartWithTheMediaFilesOrTheDesignParagraph() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            QCOMPARE(config->header->Text().trimmed(), QString("Header one"));
            QCOMPARE(config->configtext->Text().trimmed(), QString("Info one"));
            QVERIFY(!config->header->Locked());
            QVERIFY(!config->configtext->Locked());
        });

        // The files are removed between the two configure calls, so the second opening of the
        // configurator has to find the folder without them.
        media.remove(mediafolder::kHeaderText);
        media.remove(mediafolder::kInfoText);
        configure(main, [&](Config* config) {
            // With nothing to load, the editors still report the design file names header.rtf and
            // info.rtf.
            QCOMPARE(config->header->FileName(), QString("header.rtf"));
            QCOMPARE(config->configtext->FileName(), QString("info.rtf"));
            QCOMPARE(config->configtext->backColor(), OleColour(0x80000005));
            // Typed text takes the empty paragraph's format.
            config->SSTab1->setTab(HeaderNameTab);
            // Typing into the emptied design paragraph and then selecting everything reads back
            // the format the typed characters took: AntiquarianBlack, 11 points, bold, in the
            // colour compared below.
            type(config->header, "New Band");
            config->header->selectAll();
            QCOMPARE(config->header->Text().trimmed(), QString("New Band"));
            QCOMPARE(config->header->SelFontName(), QString("AntiquarianBlack"));
            QCOMPARE(config->header->SelFontSize(), 11.0F);
            QVERIFY(config->header->SelBold());
            QCOMPARE(config->header->SelColor(), OleColour(0x00008000));
        });
    }

    // The state table of the two roads to the main screen.
    void savingPutsTheSelectionIntoTheMainScreenAndTheFileOnDisk_data() {
        // Each row gives: whether the typed text is selected before saving, the save dialog's
        // answer, the main screen's header box right after the save, the box after the
        // configurator closes, and whether header.rtf exists in the media folder.
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("answer");  // "media", "other" or "cancel"
        QTest::addColumn<QString>("boxAtOnce");
        QTest::addColumn<QString>("boxAfterClosing");
        QTest::addColumn<bool>("mediaHeader");  // the media folder holds a header.rtf
        // Example: the selection "New Band" goes into the main screen's box ahead of its "Header
        // one", giving "New BandHeader one"; after closing, the header.rtf just saved holds only
        // "New Band".
        QTest::newRow("selection, header.rtf") << true << "media"
                                               << "New BandHeader one"
                                               << "New Band" << true;
        // Without a selection nothing reaches the box at once, but the saved header.rtf still
        // brings "New Band" after closing.
        QTest::newRow("nothing selected, header.rtf") << false << "media"
                                                      << "Header one"
                                                      << "New Band" << true;
        // Saved elsewhere, the media folder's header.rtf is untouched, so after closing the box
        // shows "Header one" again.
        QTest::newRow("selection, another name") << true << "other"
                                                 << "New BandHeader one"
                                                 << "Header one" << true;
        // No header file for the activation to load: the box keeps the
        // selection it took, Cancel All notwithstanding.
        QTest::newRow("selection, another name, no header.rtf") << true << "other"
                                                                << "New Band"
                                                                << "New Band" << false;
        // A cancelled save changes neither the box nor any file.
        QTest::newRow("cancelled") << true << "cancel"
                                   << "Header one"
                                   << "Header one" << true;
    }
    void savingPutsTheSelectionIntoTheMainScreenAndTheFileOnDisk() {
        QFETCH(bool, selectAll);
        QFETCH(QString, answer);
        QFETCH(QString, boxAtOnce);
        QFETCH(QString, boxAfterClosing);
        QFETCH(bool, mediaHeader);
        MediaFixture media;
        // Removed before the main screen is shown, so its header box never holds "Header one" and
        // the at-once value is the selection alone.
        if (!mediaHeader) {
            media.remove(mediafolder::kHeaderText);
        }
        QTemporaryDir elsewhere;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        // Read before the save so the cancel and "other" rows can prove header.rtf kept its exact
        // bytes; when the row removed header.rtf this is an empty array.
        const QByteArray oldHeader = bytesOf(media.path("header.rtf"));
        // A "cancel" row scripts no answer, and the save dialog then behaves as cancelled.
        if (answer == "media") {
            // A bare name; the checks below require the dialog to start in the media folder, so
            // this is the media folder's header.rtf.
            scripted.answerSaveDialog(FileDialogAnswer::ok("header.rtf"));
        } else if (answer == "other") {
            scripted.answerSaveDialog(FileDialogAnswer::ok(elsewhere.filePath("other.rtf")));
        }
        QString atOnce;
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(HeaderNameTab);
            // Emptied first so the editor holds only the typed text and selecting all selects
            // exactly "New Band".
            config->header->setText(QString());
            type(config->header, "New Band");
            if (selectAll) {
                config->header->selectAll();
            }
            // SSCommand3 is the header's save button; the box is read before Cancel All so the
            // value shows what the save alone did.
            QTest::mouseClick(config->SSCommand3, Qt::LeftButton);
            atOnce = main->RichTextBox1->Text().trimmed();
            // Cancel All undoes nothing the tab did.
            QTest::mouseClick(config->Command26, Qt::LeftButton);
        });
        // Exactly one save dialog per save click, titled "Save Header", offering header.rtf in the
        // media folder.
        QCOMPARE(scripted.saveDialogs().size(), 1);
        QCOMPARE(scripted.saveDialogs()[0].title, QString("Save Header"));
        QCOMPARE(scripted.saveDialogs()[0].fileName, QString("header.rtf"));
        QCOMPARE(scripted.saveDialogs()[0].startFolder, media.dir.path());
        QCOMPARE(scripted.saveDialogs()[0].flags, 0);  // replaces a file without asking
        QCOMPARE(atOnce, boxAtOnce);
        QCOMPARE(main->RichTextBox1->Text().trimmed(), boxAfterClosing);

        // Each message box is flattened to "text | title | style" so the whole sequence compares
        // as one list.
        QStringList messages;
        for (const auto& box : scripted.messageBoxes()) {
            messages << QString("%1 | %2 | %3").arg(box.text, box.title).arg(box.style);
        }
        // Cancel All's own warning is dropped, so what remains comes only from the save.
        messages.removeAll("Some Text and Color settings will be lost | Cancel Aspects | 96");
        if (answer == "cancel") {
            QVERIFY(messages.isEmpty());
            QCOMPARE(bytesOf(media.path("header.rtf")), oldHeader);
        } else {
            // A completed save shows exactly one "Header Updated" notice, and reading the saved
            // file back through the rich-text box must give "New Band".
            QCOMPARE(messages, QStringList({"Header Updated | File Update | 12"}));
            const QString saved =
                answer == "media" ? media.path("header.rtf") : elsewhere.filePath("other.rtf");
            QCOMPARE(textOfFile(saved), QString("New Band"));
        }
        if (answer == "other") {
            // Saving under another name leaves the media header.rtf byte for byte as it was, and
            // does not create it when the row removed it.
            QCOMPARE(bytesOf(media.path("header.rtf")), oldHeader);
            QCOMPARE(QFileInfo::exists(media.path("header.rtf")), mediaHeader);
        }
    }

    // After a save to story.rtf in another folder, the next save dialog offers that name and
    // folder; closing and reopening the configurator brings the offer back to info.rtf.
    void aSecondSaveOffersTheNameConfirmedFirst() {
        MediaFixture media;
        QTemporaryDir elsewhere;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        scripted.answerSaveDialog(FileDialogAnswer::ok(elsewhere.filePath("story.rtf")));
        configure(main, [&](Config* config) {
            // Command9 saves the information text; only one answer is scripted, so the second
            // click's dialog is cancelled.
            QTest::mouseClick(config->Command9, Qt::LeftButton);
            QTest::mouseClick(config->Command9, Qt::LeftButton);  // cancelled
        });
        QCOMPARE(scripted.saveDialogs().size(), 2);
        QCOMPARE(scripted.saveDialogs()[0].title, QString("Save Information Text"));
        QCOMPARE(scripted.saveDialogs()[0].fileName, QString("info.rtf"));
        // parseFilter turns the pipe-separated description and pattern pairs into the parsed
        // file-type list the request records, so parsed entries are compared.
        QCOMPARE(scripted.saveDialogs()[0].fileTypes, parseFilter("RTF|info.rtf|"));
        QCOMPARE(scripted.saveDialogs()[1].fileName, QString("story.rtf"));
        QCOMPARE(scripted.saveDialogs()[1].startFolder, elsewhere.path());
        QCOMPARE(textOfFile(elsewhere.filePath("story.rtf")), QString("Info one"));
        // Only the confirmed save gives a notice; the cancelled second save shows none.
        QCOMPARE(scripted.messageBoxes().size(), 1);
        QCOMPARE(scripted.messageBoxes()[0].text, QString("Information Box Updated"));
        // Reopened: the design name again.
        configure(main,
                  [](Config* config) { QTest::mouseClick(config->Command9, Qt::LeftButton); });
        // The third save request, made after reopening, is index 2.
        QCOMPARE(scripted.saveDialogs()[2].fileName, QString("info.rtf"));
    }

    void aSaveThatFailsSaysSoAndTheMainScreenStillGetsTheSelection_data() {
        // "SMALL" is a marker that the test replaces with header.rtf on a volume filled to its
        // last byte; the other two rows are paths that cannot be written.
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "/no-such-folder-here/header.rtf";
        QTest::newRow("read-only file system") << "/proc/header.rtf";
        QTest::newRow("full disk") << "SMALL";
    }
    void aSaveThatFailsSaysSoAndTheMainScreenStillGetsTheSelection() {
        QFETCH(QString, target);
        MediaFixture media;
        ScriptedDialogs scripted;
        QString filler;
        QByteArray oldBytes;
        // For the full-disk row the volume gets an old header with known bytes first, then a
        // filler file takes all the remaining space.
        if (target == "SMALL") {
            const QString volume = qEnvironmentVariable("TOLVANE_SMALL_VOLUME");
            REQUIRE_HERE(!volume.isEmpty(),
                         QStringLiteral("TOLVANE_SMALL_VOLUME (the test script mounts it)"));
            target = volume + "/header.rtf";
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            // Known bytes, so the check after the failed save can prove the old file was neither
            // overwritten nor cut.
            oldBytes = "{\\rtf1 Old header\\par}";
            old.write(oldBytes);
            old.close();
            // Fill the volume to the last byte.
            filler = volume + "/filler";
            QFile fill(filler);
            // Unbuffered so each write goes to the file at once and its return value tells whether
            // the volume accepted the bytes.
            QVERIFY(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            // 64 KiB blocks fill most of the volume quickly; the one-byte loop after them takes
            // whatever is left smaller than a block.
            const QByteArray block(64 * 1024, 'x');
            while (fill.write(block) == block.size()) {
            }
            while (fill.write("x", 1) == 1) {
            }
        }
        Form1* main = shownMainScreen();
        scripted.answerSaveDialog(FileDialogAnswer::ok(target));
        configure(main, [&](Config* config) {
            // A long text needs real space on the volume; selecting it all makes the selection the
            // whole editor, which must still reach the main screen though the save fails.
            config->configtext->setText(QString(20000, 'w'));
            config->configtext->selectAll();
            config->Command9_Click();
            // The selection went to the main screen's information box all the same.
            QCOMPARE(main->storybox->Text().count('w'), 20000);
        });
        // The filler is removed so the volume has room again; the QVERIFY on removing the target
        // also proves the old header was still there.
        if (!filler.isEmpty()) {
            QFile::remove(filler);
            QCOMPARE(bytesOf(target), oldBytes);
            QVERIFY(QFile::remove(target));
        }
        // Exactly one notice: the failure notice, with no success notice beside it.
        QCOMPARE(scripted.messageBoxes().size(), 1);
        const auto notice = scripted.messageBoxes()[0];
        QCOMPARE(notice.title, QString("Cannot Save"));
        // Only the prefix is compared, since the reason after it depends on how the write failed.
        QVERIFY2(notice.text.startsWith(target + " could not be saved: "), qPrintable(notice.text));
        QVERIFY(!notice.text.contains("Updated"));
        // Nothing half-written is left beside the target.
        QVERIFY(!QFileInfo::exists(QFileInfo(target).path() + "/.header.rtf.partial"));
    }

    // Five opens run in order in one session, each followed by a read of the editor's text; the
    // five message boxes are matched to the five clicks in the same order.
    void openingLoadsOrSaysWhatCouldNotBeLoaded() {
        MediaFixture media;
        ScriptedDialogs scripted;
        media.writeText("story.rtf", "Story text");
        QFile plain(media.path("notes.TXT"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // CR LF line ends; the expected result shows each read back as a single line break.
        plain.write("Plain notes\r\nsecond line\r\n");
        plain.close();
        QFile noise(media.path("noise.bin"));
        QVERIFY(noise.open(QIODevice::WriteOnly));
        // The explicit length 12 keeps the bytes after the leading zero byte, which would
        // otherwise end the literal; the file is neither RTF nor plain text.
        noise.write(QByteArray("\x00\x01\x02\xff\xfe binary", 12));
        noise.close();
        Form1* main = shownMainScreen();
        QStringList headerTexts;
        configure(main, [&](Config* config) {
            // Cancelled before any file: nothing to load, and it says so.
            QTest::mouseClick(config->SSCommand2, Qt::LeftButton);
            headerTexts << config->header->Text().trimmed();
            scripted.answerOpenDialog(FileDialogAnswer::ok("story.rtf"));
            QTest::mouseClick(config->SSCommand2, Qt::LeftButton);
            headerTexts << config->header->Text().trimmed();
            // Cancelled after an open: the same file again.
            config->header->setText("edited");
            QTest::mouseClick(config->SSCommand2, Qt::LeftButton);
            headerTexts << config->header->Text().trimmed();
            // A file that is neither rich nor plain text leaves the editor alone.
            scripted.answerOpenDialog(FileDialogAnswer::ok("noise.bin"));
            QTest::mouseClick(config->SSCommand2, Qt::LeftButton);
            headerTexts << config->header->Text().trimmed();
            // "Open TEXT File" reads a plain text file as text.
            scripted.answerOpenDialog(FileDialogAnswer::ok("notes.TXT"));
            // Command3 loads into the information editor, so this entry reads configtext, not the
            // header.
            QTest::mouseClick(config->Command3, Qt::LeftButton);
            headerTexts << config->configtext->Text().trimmed();
        });
        QCOMPARE(headerTexts, QStringList({"Header one", "Story text", "Story text", "Story text",
                                           "Plain notes\nsecond line"}));
        const auto& boxes = scripted.messageBoxes();
        // One message box per click, five clicks, including the cancelled ones.
        QCOMPARE(boxes.size(), 5);
        QCOMPARE(boxes[0].title, QString("Cannot Load"));
        QCOMPARE(boxes[0].text, QString("No file was chosen, so nothing was loaded."));
        QCOMPARE(boxes[1].text, QString("New File Loaded"));
        QCOMPARE(boxes[1].title, QString("File Loaded"));
        QCOMPARE(boxes[1].style, 12);
        QCOMPARE(boxes[2].text, QString("New File Loaded"));
        QCOMPARE(boxes[3].title, QString("Cannot Load"));
        QVERIFY2(boxes[3].text.startsWith("Non-Text Data: " + media.path("noise.bin")),
                 qPrintable(boxes[3].text));
        QCOMPARE(boxes[4].text, QString("File Loaded"));
        QCOMPARE(boxes[4].title, QString("File Update"));
        // The dialog opens on the media folder with its three file types.
        const FileDialogRequest& first = scripted.openDialogs()[0];
        QCOMPARE(first.title, QString("Open .RTF Header Title"));
        QCOMPARE(first.startFolder, media.dir.path());
        QCOMPARE(first.fileTypes.size(), 3);
        QCOMPARE(first.fileTypes[1].description, QString("ASCII Text Files(*.txt)"));
        // The third request, the cancelled open after story.rtf, offers the name last opened.
        QCOMPARE(scripted.openDialogs()[2].fileName, QString("story.rtf"));
    }

    void fontDialogValuesReachTheSelectionAndACancelChangesNothing() {
        MediaFixture media;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            RichTextBox* header = config->header;
            header->selectAll();
            // SelRTF holds the selection's text and formatting together, so equality proves the
            // cancelled font dialog changed nothing.
            const QString before = header->SelRTF();
            QTest::mouseClick(config->SSCommand1, Qt::LeftButton);  // cancelled
            QCOMPARE(header->SelRTF(), before);

            // A size the editor refuses is skipped; the values after it still apply.
            scripted.answerFontDialog(FontDialogAnswer::ok(
                {"Liberation Serif", 0.0F, false, true, true, true, 0x000000FF}));
            // The answer's fields read as name, size, bold, italic, underline, strikethrough and
            // colour; size 0.0 is refused, so the selection keeps its 12 points while the other
            // six values still apply.
            QTest::mouseClick(config->SSCommand1, Qt::LeftButton);
            QCOMPARE(header->SelFontName(), QString("Liberation Serif"));
            QVERIFY(!header->SelBold());
            QVERIFY(header->SelItalic() && header->SelUnderline() && header->SelStrikeThru());
            QCOMPARE(header->SelColor(), OleColour(0x000000FF));
            QCOMPARE(header->SelFontSize(), 12.0F);  // the fixture's 24 half-points

            scripted.answerFontDialog(FontDialogAnswer::ok(
                {"Liberation Sans", 13.5F, true, false, false, false, 0x00008000}));
            // A fractional size, 13.5, is kept exactly, and bold is switched back on.
            QTest::mouseClick(config->SSCommand1, Qt::LeftButton);
            QCOMPARE(header->SelFontSize(), 13.5F);
            QVERIFY(header->SelBold());
        });
        const FontDialogRequest& first = scripted.fontDialogs()[0];
        QCOMPARE(first.title, QString("Select a Font Style for your Header"));
        QCOMPARE(first.flags, 263);
        // The next dialog starts from the last choice.
        QCOMPARE(scripted.fontDialogs()[2].font.name, QString("Liberation Serif"));
    }

    // Clicks in the information editor and the "Set Font " button both raise the font dialog, each
    // click one more request, and the clicks leave the text as it was.
    void everyClickInTheInformationTextOpensTheFontDialog() {
        MediaFixture media;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(TextBoxTab);
            // The configurator must be on screen before mouse clicks at fixed points in the
            // viewport can land.
            QVERIFY(QTest::qWaitForWindowExposed(config));
            QWidget* viewport = config->configtext->viewport();
            // Clicks go to the viewport, the scroll area's inner widget that receives the editor's
            // mouse events.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, 10));
            // QTRY_COMPARE polls until the count is reached, allowing the dialog to be raised
            // after mouseClick has returned.
            QTRY_COMPARE(scripted.fontDialogs().size(), 1);
            QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(30, 10));
            QTRY_COMPARE(scripted.fontDialogs().size(), 2);
            QCOMPARE(config->configtext->Text().trimmed(), QString("Info one"));
            // "Set Font ", element 0 of its array, does the same.
            QTest::mouseClick(config->Command6(0), Qt::LeftButton);
            QCOMPARE(scripted.fontDialogs().size(), 3);
            QCOMPARE(scripted.fontDialogs()[2].title, QString("Open an Existing Text File..."));
        });
    }

    // Open and font dialogs go through the same CommonDialog6, so a font dialog between two opens
    // must not lose the file name the first open set.
    void theTextTabsOneDialogKeepsItsFileNameAcrossFontDialogs() {
        MediaFixture media;
        ScriptedDialogs scripted;
        media.writeText("story.rtf", "Story text");
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            scripted.answerOpenDialog(FileDialogAnswer::ok("story.rtf"));
            QTest::mouseClick(config->Command3, Qt::LeftButton);
            scripted.answerFontDialog(
                FontDialogAnswer::ok({"Liberation Sans", 10, false, false, false, false, 0}));
            QTest::mouseClick(config->Command6(0), Qt::LeftButton);
            config->configtext->setText("edited");
            QTest::mouseClick(config->Command3, Qt::LeftButton);  // cancelled: story.rtf again
            QCOMPARE(config->configtext->Text().trimmed(), QString("Story text"));
            // One dialog object holds both the full path from the open and the font name from the
            // font dialog.
            QCOMPARE(config->CommonDialog6->FileName(), media.path("story.rtf"));
            QCOMPARE(config->CommonDialog6->FontName(), QString("Liberation Sans"));
        });
        QCOMPARE(scripted.openDialogs()[1].fileName, QString("story.rtf"));
        // The second open request still offers story.rtf with the text tab's three filter pairs.
        QCOMPARE(scripted.openDialogs()[1].fileTypes,
                 parseFilter("*.rtf|*.rtf|*.txt|*.txt|All Files|*.*|"));
    }

    // SSCommand4 empties the header editor and Command7 the information editor; the main screen
    // keeps "Header one" and header.rtf keeps its bytes.
    void emptyingAnEditorChangesNoFileAndNothingOnTheMainScreen() {
        MediaFixture media;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        const QByteArray header = bytesOf(media.path("header.rtf"));
        configure(main, [&](Config* config) {
            QTest::mouseClick(config->SSCommand4, Qt::LeftButton);
            QTest::mouseClick(config->Command7, Qt::LeftButton);
            QVERIFY(config->header->Text().trimmed().isEmpty());
            QVERIFY(config->configtext->Text().trimmed().isEmpty());
            QCOMPARE(main->RichTextBox1->Text().trimmed(), QString("Header one"));
        });
        // One notice per emptying click, both identical.
        QCOMPARE(scripted.messageBoxes().size(), 2);
        for (const auto& box : scripted.messageBoxes()) {
            QCOMPARE(box.text, QString("Current Text Cleared"));
            QCOMPARE(box.title, QString("New File"));
            QCOMPARE(box.style, 12);
        }
        QCOMPARE(bytesOf(media.path("header.rtf")), header);
    }

    void theEditorsBackgroundTakesTheColourChosen() {
        MediaFixture media;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            // A cancelled colour dialog leaves the back colour the editor started with.
            QTest::mouseClick(config->Command8, Qt::LeftButton);  // cancelled
            QCOMPARE(config->configtext->backColor(), OleColour(0x80000005));
            scripted.answerColourDialog(ColourDialogAnswer::ok(0x0000FFFF));
            QTest::mouseClick(config->Command8, Qt::LeftButton);
            QCOMPARE(config->configtext->backColor(), OleColour(0x0000FFFF));
            // This third request is checked below to start on the colour chosen by the second.
            QTest::mouseClick(config->Command8, Qt::LeftButton);  // starts on the colour chosen
        });
        QCOMPARE(scripted.colourDialogs()[0].title,
                 QString("Set BackColor for Text Box...   Dunmarrow Works"));
        QCOMPARE(scripted.colourDialogs()[0].flags, 1);
        QCOMPARE(scripted.colourDialogs()[2].colour, OleColour(0x0000FFFF));
        // The chosen colour reaches only the configurator's editor; the main screen's information
        // box keeps its own colour.
        QCOMPARE(main->storybox->backColor(), OleColour(0x8000000F));  // the main screen's own
    }

    void printTextPrintsTheWholeEditorOnPages() {
        // pdfinfo reads the page count of the printed PDF.
        REQUIRE_HERE(!QStandardPaths::findExecutable("pdfinfo").isEmpty(),
                     QStringLiteral("pdfinfo (poppler-utils)"));
        MediaFixture media;
        ScriptedDialogs scripted;
        QTemporaryDir out;
        platform::printing::PrintSettings toFile;
        toFile.outputFileName = out.filePath("text.pdf");
        // The printer answers are used in the order scripted: the first print is cancelled, the
        // second prints to the PDF file.
        scripted.answerPrinterDialog(PrinterDialogAnswer::cancel());
        scripted.answerPrinterDialog(PrinterDialogAnswer::ok(toFile));
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            QStringList lines;
            // Two hundred lines are too many for one page, so the whole editor printed must span
            // at least two pages.
            for (int n = 1; n <= 200; ++n) {
                lines << QString("Line %1 of the information text").arg(n);
            }
            config->configtext->setText(lines.join('\n'));
            QTest::mouseClick(config->Command5, Qt::LeftButton);  // cancelled: nothing
            // The cancelled print wrote no file.
            QVERIFY(QDir(out.path()).isEmpty());
            QTest::mouseClick(config->Command5, Qt::LeftButton);
        });
        QProcess info;
        info.start("pdfinfo", {toFile.outputFileName});
        QVERIFY(info.waitForFinished(30000));
        const QString report = QString::fromUtf8(info.readAllStandardOutput());
        // section("Pages:", 1) takes everything after the label and section('\n', 0, 0) the rest
        // of that line; a report line "Pages:          3" gives "3".
        const QString pages = report.section("Pages:", 1).section('\n', 0, 0).trimmed();
        // The full pdfinfo report is printed when the page count is too small.
        QVERIFY2(pages.toInt() >= 2, qPrintable(report));
    }
};

QTEST_MAIN(TestTextTabs)
#include "test_text_tabs.moc"
