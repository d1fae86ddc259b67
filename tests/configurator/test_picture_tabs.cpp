// The Picture SetUp and Long Picture tabs and the three file browsers (their
// third instance sits on the Backcolor tab): the path a pick builds, what
// the lists show, what cannot be read, "Clear Picture Boxes", the long-box
// "Apply", and the eight picture copies with the failures they tell.
#include "BrowserActions.h"
#include "ConfigSession.h"
#include "PictureFiles.h"
#include "Requirement.h"
#include "UnwritableFolder.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/disk/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <memory>

using namespace configurator;
using namespace presentation;
using namespace platform;

namespace {

// One file browser of the configurator, as the tests reach it.
struct Browser {
    // The drive list; the root-of-volume case selects a drive here rather than setting a folder
    // path.
    DriveListBox* drive;
    DirListBox* folders;
    FileListBox* files;
    Image* preview;
    std::function<QString()> caption;  // the caption that receives the full path
    // How an entry is chosen in this browser: a click on the two picture tabs and a double-click
    // on Backcolor, as browserOf sets it.
    Pick pick;
    // The SSTab1 tab the tests switch to before picking, so the browser's controls are on the
    // shown page.
    ConfigTab tab;
};

// Maps a tab name to that tab's controls. Any name other than the two checked here falls through
// to the Backcolor browser.
Browser browserOf(Config* config, const QString& which) {
    if (which == "Picture SetUp") {
        return {config->Drive2,
                config->Dir2,
                config->File2,
                config->PREVIEW,
                [config] { return config->Label8->Caption(); },
                Pick::Click,
                PictureSetUpTab};
    }
    if (which == "Long Picture") {
        return {config->Drive1,
                config->Dir1,
                config->File1,
                config->opn2,
                [config] { return config->Label7->Caption(); },
                Pick::Click,
                LongPictureTab};
    }
    return {config->Drive5,
            config->Dir5,
            config->File5,
            config->userpix,
            [config] { return config->user->text(); },
            Pick::DoubleClick,
            BackcolorTab};
}

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one. Callers that need the file to exist first check that it is non-empty.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here returns only from this helper; the failure is recorded and the calling test
// carries on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Fills the whole image with one colour, so the picture's centre has that colour whatever its
// size. The default is 20 by 30.
void writeBitmap(const QString& path, const QColor& colour, QSize size = QSize(20, 30)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY2(image.save(path, "BMP"), qPrintable(path));
}

// The mkpath result is not checked. cleanPath drops trailing separators, which lets the result be
// compared with the browsers' Path() values.
QString makeFolder(const QString& path) {
    QDir().mkpath(path);
    return QDir::cleanPath(path);
}

// Two clearly different colours, so a preview or slot that shows the wrong file fails the colour
// comparison.
const QColor kChosen(30, 160, 60);
const QColor kOther(200, 40, 170);

}  // namespace

class TestPictureTabs : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function, and before every data row of a data-driven one.
    void init() { installConfiguratorOpener(); }

    // Deletes the main form and clears the opener after each test, so the next test builds its
    // screens from scratch.
    void cleanup() {
        delete Form1::instance();
        Form1::setConfiguratorOpener({});
    }

    // All three browsers open on the media folder: Drive2 and Dir2 because
    // the main screen made it current, the other two because the load sets them.
    void browsersOpenOnTheMediaFolder() {
        // The fixture's folder is the path every browser is expected to list.
        MediaFixture media;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            for (const char* which : {"Picture SetUp", "Long Picture", "Backcolor"}) {
                const Browser browser = browserOf(config, which);
                QCOMPARE(browser.folders->Path(), QDir::cleanPath(media.dir.path()));
                QCOMPARE(browser.files->Path(), QDir::cleanPath(media.dir.path()));
                // Either an empty caption or the "Use Custom Bitmap>>" text counts as nothing
                // picked, for any of the three browsers.
                QVERIFY(browser.caption() == QString() ||
                        browser.caption() == QString("Use Custom Bitmap>>"));
                QVERIFY(browser.preview->Picture().isEmpty());
            }
        });
    }

    // Six rows: each browser once in a plain subfolder and once at the root of a mounted volume.
    void aPickGivesTheFullPathWithOneSeparatorAndAPreview_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("atVolumeRoot");
        for (const char* which : {"Picture SetUp", "Long Picture", "Backcolor"}) {
            QTest::addRow("%s, a folder", which) << QString(which) << false;
            QTest::addRow("%s, a volume's root", which) << QString(which) << true;
        }
    }
    void aPickGivesTheFullPathWithOneSeparatorAndAPreview() {
        QFETCH(QString, which);
        QFETCH(bool, atVolumeRoot);
        MediaFixture media;
        QString folder = makeFolder(media.path("Pictures"));
        QString name = "Chosen.BMP";
        if (atVolumeRoot) {
            // The root case can only run with a mounted volume named in the environment.
            const QString volume = qEnvironmentVariable("TOLVANE_TEST_VOLUME");
            REQUIRE_HERE(!volume.isEmpty(),
                         QStringLiteral("TOLVANE_TEST_VOLUME (the test script mounts it)"));
            folder = QDir::cleanPath(volume);
            // The process id keeps the name unique on a volume that outlives the fixture. The file
            // is removed by hand at the end.
            name = QString("pick-%1.bmp").arg(QCoreApplication::applicationPid());
        }
        // The caption must equal this exact string. A browser that joins a root and a name with a
        // doubled separator fails the comparison.
        const QString picked = folder + "/" + name;
        writeBitmap(picked, kChosen);
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            const Browser browser = browserOf(config, which);
            // The tab is switched first so the browser's controls are on the shown page.
            config->SSTab1->setTab(browser.tab);
            if (atVolumeRoot) {
                // The drive's change handler opens the drive's current folder, its root here.
                browser.drive->setDrive(folder);
            } else {
                browser.folders->setPath(folder);
            }
            // Both ways in must leave the file list on the chosen folder before the pick.
            QCOMPARE(browser.files->Path(), folder);
            // pickEntry returning false means the name was not in the list.
            QVERIFY(pickEntry(browser.files, name, browser.pick));
            QCOMPARE(browser.caption(), picked);
            QCOMPARE(centreColour(browser.preview->Picture()), kChosen);

            // Another folder or drive leaves the pick and its preview alone.
            browser.drive->setDrive(media.dir.path());
            browser.folders->setPath(media.dir.path());
            QCOMPARE(browser.files->Path(), QDir::cleanPath(media.dir.path()));
            QCOMPARE(browser.caption(), picked);
            QCOMPARE(centreColour(browser.preview->Picture()), kChosen);
        });
        // Only the root-of-volume file lies outside the fixture's folder, so only that file is
        // deleted here.
        if (atVolumeRoot) {
            QVERIFY(QFile::remove(picked));
        }
    }

    void theFileListsShowTheirPatternsWithoutRegardToCase() {
        MediaFixture media;
        const QString folder = makeFolder(media.path("Mixed"));
        // One byte of content is enough, since listing goes by name. The .txt and .wav files must
        // not appear in any browser.
        for (const char* name : {"a.bmp", "B.Bmp", "c.WMF", "d.ico", "e.RLE", "f.txt", "g.wav"}) {
            writeBytes(folder + "/" + name, "x");
        }
        // QCOMPARE on string lists checks order too. The expected order is alphabetical ignoring
        // case, which puts "B.Bmp" between "a.bmp" and "c.WMF".
        const QStringList all = {"a.bmp", "B.Bmp", "c.WMF", "d.ico", "e.RLE"};
        const QStringList noRunLength = {"a.bmp", "B.Bmp", "c.WMF", "d.ico"};
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            for (const char* which : {"Picture SetUp", "Long Picture", "Backcolor"}) {
                const Browser browser = browserOf(config, which);
                browser.folders->setPath(folder);
                QStringList shown;
                for (int n = 0; n < browser.files->ListCount(); ++n) {
                    shown << browser.files->List(n);
                }
                // Only the Backcolor browser leaves out .RLE files.
                QCOMPARE(shown, QString(which) == "Backcolor" ? noRunLength : all);
            }
        });
    }

    // Four rows: each browser with a file that is not a picture, and Picture SetUp alone with a
    // file deleted after it was listed.
    void aPickThatIsNoPictureIsToldAndEmptiesThePreview_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("fault");
        for (const char* which : {"Picture SetUp", "Long Picture", "Backcolor"}) {
            QTest::addRow("%s, not a picture", which) << QString(which) << "not a picture";
        }
        QTest::newRow("Picture SetUp, gone since listed") << "Picture SetUp"
                                                          << "gone";
    }
    void aPickThatIsNoPictureIsToldAndEmptiesThePreview() {
        QFETCH(QString, which);
        QFETCH(QString, fault);
        MediaFixture media;
        platform::dialogs::ScriptedDialogs scripted;
        const QString folder = makeFolder(media.path("Pictures"));
        writeBitmap(folder + "/good.bmp", kChosen);
        const QString bad = folder + "/bad.bmp";
        // The picture extension puts bad.bmp in the list, but its bytes are text, so loading it
        // fails.
        writeBytes(bad, "these are words, not pixels");
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            const Browser browser = browserOf(config, which);
            config->SSTab1->setTab(browser.tab);
            browser.folders->setPath(folder);
            // A good pick comes first so the test can see the preview emptied, rather than one
            // that was never filled.
            QVERIFY(pickEntry(browser.files, "good.bmp", browser.pick));
            QVERIFY(!browser.preview->Picture().isEmpty());
            if (fault == "gone") {
                // The file goes after the list was filled, so its entry can still be picked.
                QVERIFY(QFile::remove(bad));
            }
            QVERIFY(pickEntry(browser.files, "bad.bmp", browser.pick));
            // The caption still takes the full path even though the load fails.
            QCOMPARE(browser.caption(), bad);
            QVERIFY(browser.preview->Picture().isEmpty());
            QCOMPARE(scripted.messageBoxes().size(), 1);
            const auto notice = scripted.messageBoxes()[0];
            QCOMPARE(notice.title, QString("Cannot Show Picture"));
            // The notice starts with the full path and a space and stays on one line.
            QVERIFY2(notice.text.startsWith(bad + " "), qPrintable(notice.text));
            QVERIFY(!notice.text.contains('\n'));
            // The window goes on as before.
            QVERIFY(config->isVisible());
            // A good pick afterwards must fill the preview again.
            QVERIFY(pickEntry(browser.files, "good.bmp", browser.pick));
            QCOMPARE(centreColour(browser.preview->Picture()), kChosen);
        });
    }

    // A drive whose current folder has gone: told, and the lists stay where they were.
    void aDriveThatCannotBeReadIsTold() {
        const QString volume = qEnvironmentVariable("TOLVANE_TEST_VOLUME");
        REQUIRE_HERE(!volume.isEmpty(),
                     QStringLiteral("TOLVANE_TEST_VOLUME (the test script mounts it)"));
        MediaFixture media;
        platform::dialogs::ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        // A temporary folder on the volume is made the current folder. The reset then deletes it,
        // so the volume's current folder no longer exists.
        auto gone = std::make_unique<QTemporaryDir>(volume + "/gone-XXXXXX");
        QVERIFY(gone->isValid());
        disk::changeFolder(gone->path());
        gone.reset();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(PictureSetUpTab);
            // Selecting the volume makes the drive list open that missing folder.
            config->Drive2->setDrive(volume);
            QCOMPARE(scripted.messageBoxes().size(), 1);
            QCOMPARE(scripted.messageBoxes()[0].title, QString("Cannot Read"));
            // Both lists stay on the media folder they showed before the failed drive change.
            QCOMPARE(config->Dir2->Path(), QDir::cleanPath(media.dir.path()));
            QCOMPARE(config->File2->Path(), QDir::cleanPath(media.dir.path()));
            // Still usable: a folder opens and a file picks.
            const QString folder = makeFolder(media.path("Pictures"));
            writeBitmap(folder + "/good.bmp", kChosen);
            config->Dir2->setPath(folder);
            QVERIFY(pickEntry(config->File2, "good.bmp", Pick::Click));
            QCOMPARE(centreColour(config->PREVIEW->Picture()), kChosen);
        });
    }

    void clearPictureBoxesWarnsThenEmptiesTheThumbnailsOnly() {
        MediaFixture media;
        WatchedDialogs watched;
        Form1* main = shownMainScreen();
        QList<QByteArray> slotFiles;
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(PictureSetUpTab);
            // File2 starts on the media folder, so a slot file there can be picked directly.
            QVERIFY(pickEntry(config->File2, "pix5.bmp", Pick::Click));
            // The first and last copy buttons fill Image4 and Image11, the two thumbnails checked
            // when the warning shows.
            QTest::mouseClick(config->Command10, Qt::LeftButton);
            QTest::mouseClick(config->Command17, Qt::LeftButton);
            // The slot files are read after the copies, so the later comparison shows that
            // clearing leaves the disk alone.
            for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
                slotFiles << bytesOf(media.path(mediafolder::pictureFile(n)));
            }
            bool filledAtMessage = false;
            // Runs while the warning is up and records whether the thumbnails are still filled.
            // This proves the warning comes before the emptying.
            watched.onMessage = [&](const QString&) {
                filledAtMessage =
                    !config->Image4->Picture().isEmpty() && !config->Image11->Picture().isEmpty();
            };
            QTest::mouseClick(config->Command19, Qt::LeftButton);
            QCOMPARE(watched.messageBoxes().size(), 1);
            QCOMPARE(watched.messageBoxes()[0].text, QString("All picture boxes will be cleared"));
            QCOMPARE(watched.messageBoxes()[0].title, QString("Warning"));
            QCOMPARE(watched.messageBoxes()[0].style, 64);
            QVERIFY(filledAtMessage);
            for (Image* thumbnail :
                 {config->Image4, config->Image5, config->Image6, config->Image7, config->Image8,
                  config->Image9, config->Image10, config->Image11}) {
                QVERIFY(thumbnail->Picture().isEmpty());
            }
            // Clearing touches only the thumbnails; the preview and the caption keep the pick.
            QCOMPARE(centreColour(config->PREVIEW->Picture()), MediaFixture::slotColour(5));
            QCOMPARE(config->Label8->Caption(), media.path("pix5.bmp"));
            for (int n = 0; n < mediafolder::kPictureSlots; ++n) {
                QCOMPARE(bytesOf(media.path(mediafolder::pictureFile(n))), slotFiles[n]);
            }
            // The main screen shows the slots as they were at its last activation.
            QCOMPARE(centreColour(main->TegoAnim1->framePicture(0)), MediaFixture::slotColour(0));
        });
    }

    void longPictureApplyBeforeAPickEmptiesBothLongBoxPictures() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            // Image2 begins with its 640 by 480 design picture.
            QCOMPARE(config->Image2->Picture().size(), QSize(640, 480));
            config->SSTab1->setTab(LongPictureTab);
            // Apply with nothing picked empties both the configurator's Image2 and the main
            // screen's Image1.
            QTest::mouseClick(config->Command1, Qt::LeftButton);
            QVERIFY(config->Image2->Picture().isEmpty());
            QVERIFY(main->Image1->Picture().isEmpty());
        });
    }

    void longPictureApplyReachesTheMainScreenUntilTheProgramEnds() {
        MediaFixture media;
        const QString folder = makeFolder(media.path("Long"));
        // A 10 by 60 bitmap, unlike the 640 by 480 design picture, so the size checks can tell the
        // two apart.
        writeBitmap(folder + "/tall.bmp", kChosen, QSize(10, 60));
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(LongPictureTab);
            config->Dir1->setPath(folder);
            QVERIFY(pickEntry(config->File1, "tall.bmp", Pick::Click));
            QCOMPARE(config->Label7->Caption(), folder + "/tall.bmp");
            // Picking alone changes neither long-box picture.
            QCOMPARE(config->Image2->Picture().size(), QSize(640, 480));
            QCOMPARE(main->Image1->Picture().size(), QSize(640, 480));
            QTest::mouseClick(config->Command1, Qt::LeftButton);
            QCOMPARE(centreColour(config->Image2->Picture()), kChosen);
            QCOMPARE(centreColour(main->Image1->Picture()), kChosen);
        });
        // The main screen's activation leaves it; the configurator starts from its design again.
        QCOMPARE(centreColour(main->Image1->Picture()), kChosen);
        configure(main, [&](Config* config) {
            QCOMPARE(config->Image2->Picture().size(), QSize(640, 480));
        });
    }

    void pictureOneBeforeAnyChoiceCopiesNothingAndSaysSo() {
        MediaFixture media;
        platform::dialogs::ScriptedDialogs scripted;
        const QByteArray slotBefore = bytesOf(media.path("pix0.bmp"));
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(PictureSetUpTab);
            // Picture 1's copy button is pressed with nothing picked.
            QTest::mouseClick(config->Command10, Qt::LeftButton);
            QVERIFY(config->Image4->Picture().isEmpty());
            // The mouse pointer is back to the default even on this path, where nothing is copied.
            QCOMPARE(config->mousePointer(), MousePointer::Default);
            // The slot file is byte for byte as it was.
            QCOMPARE(bytesOf(media.path("pix0.bmp")), slotBefore);
            QCOMPARE(scripted.messageBoxes().size(), 1);
            QCOMPARE(scripted.messageBoxes()[0].title, QString("Picture Not Copied"));
            QVERIFY2(scripted.messageBoxes()[0].text.startsWith("Picture 1 was not copied"),
                     qPrintable(scripted.messageBoxes()[0].text));
        });
    }

    void onePictureCopiedToTwoSlotsGivesIdenticalFiles() {
        MediaFixture media;
        platform::dialogs::ScriptedDialogs scripted;
        const QString folder = makeFolder(media.path("Chosen"));
        writeBitmap(folder + "/one.bmp", kChosen);
        writeBitmap(folder + "/two.bmp", kOther);
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(PictureSetUpTab);
            config->Dir2->setPath(folder);
            QVERIFY(pickEntry(config->File2, "one.bmp", Pick::Click));
            QTest::mouseClick(config->Command10, Qt::LeftButton);
            // One pick is copied to pix0 and pix1 in turn.
            QTest::mouseClick(config->Command11, Qt::LeftButton);
            QCOMPARE(centreColour(config->Image4->Picture()), kChosen);
            QCOMPARE(centreColour(config->Image5->Picture()), kChosen);
            QCOMPARE(config->mousePointer(), MousePointer::Default);
            // A later pick changes the preview, not the thumbnails.
            QVERIFY(pickEntry(config->File2, "two.bmp", Pick::Click));
            QCOMPARE(centreColour(config->PREVIEW->Picture()), kOther);
            QCOMPARE(centreColour(config->Image4->Picture()), kChosen);
        });
        // Exact byte equality shows each slot is a plain copy of the source, not a re-encoded
        // picture.
        const QByteArray chosen = bytesOf(folder + "/one.bmp");
        QCOMPARE(bytesOf(media.path("pix0.bmp")), chosen);
        QCOMPARE(bytesOf(media.path("pix1.bmp")), chosen);
        // No message appears at any point in a successful copy.
        QVERIFY(scripted.messageBoxes().isEmpty());
    }

    // An icon lands under pix2.bmp as it is; the main screen reads it by its
    // content, at its next activation and not before.
    void anIconCopiedToPictureThreeShowsAtTheNextActivation() {
        MediaFixture media;
        const QString folder = makeFolder(media.path("Icons"));
        const QRgb iconColour = qRgb(250, 200, 20);
        const QByteArray icon =
            fixtures::iconFile({fixtures::iconImage(32, 24, iconColour, {}, 255)}, {32});
        writeBytes(folder + "/Star.ICO", icon);
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(PictureSetUpTab);
            config->Dir2->setPath(folder);
            QVERIFY(pickEntry(config->File2, "Star.ICO", Pick::Click));
            QTest::mouseClick(config->Command12, Qt::LeftButton);
            // The icon bytes are stored unchanged even though the slot name ends in .bmp.
            QCOMPARE(bytesOf(media.path("pix2.bmp")), icon);
            // While the configurator is open, the main screen still shows the old slot picture.
            QCOMPARE(centreColour(main->TegoAnim1->framePicture(2)), MediaFixture::slotColour(2));
        });
        // After the configurator closes, both animations show the icon's colour in frame 2.
        QCOMPARE(centreColour(main->TegoAnim1->framePicture(2)), QColor(iconColour));
        QCOMPARE(centreColour(main->TegoAnim2->framePicture(2)), QColor(iconColour));
    }

    void aCopyThatFailsIsToldAndLeavesTheSlotWhole_data() {
        QTest::addColumn<QString>("fault");
        // Two rows: a media folder that cannot be written, and a volume with no space left.
        QTest::newRow("unwritable media folder") << "unwritable";
        QTest::newRow("full disk") << "full";
    }
    void aCopyThatFailsIsToldAndLeavesTheSlotWhole() {
        QFETCH(QString, fault);
        MediaFixture media;
        platform::dialogs::ScriptedDialogs scripted;
        QString mediaFolder = media.dir.path();
        QString filler;
        // For a full disk the media folder moves to a small volume, and pix3.bmp is written there
        // first so a slot exists to be kept whole.
        if (fault == "full") {
            const QString small = qEnvironmentVariable("TOLVANE_SMALL_VOLUME");
            REQUIRE_HERE(!small.isEmpty(),
                         QStringLiteral("TOLVANE_SMALL_VOLUME (the test script mounts it)"));
            mediaFolder = makeFolder(small + "/media");
            mediafolder::setMediaFolderPath(mediaFolder);
            writeBitmap(mediaFolder + "/pix3.bmp", kOther);
        }
        const QString source = makeFolder(media.path("Big")) + "/big.bmp";
        writeBitmap(source, kChosen, QSize(300, 300));  // some 360 KB
        const QByteArray slotBefore = bytesOf(mediaFolder + "/pix3.bmp");
        // Checked because bytesOf also gives an empty array for a file it cannot open.
        QVERIFY(!slotBefore.isEmpty());
        if (fault == "full") {
            // Fill the volume to the last byte.
            filler = mediaFolder + "/filler";
            QFile fill(filler);
            // Unbuffered, so each write reaches the file at once and the first short write shows
            // the volume is full.
            QVERIFY(fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            // Writes 64 KiB blocks until one falls short, then single bytes until not even one
            // fits.
            const QByteArray block(64 * 1024, 'x');
            while (fill.write(block) == block.size()) {
            }
            while (fill.write("x", 1) == 1) {
            }
        }
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(PictureSetUpTab);
            config->Dir2->setPath(QFileInfo(source).path());
            QVERIFY(pickEntry(config->File2, "big.bmp", Pick::Click));
            {
                // Scoped to this block, so the folder can be written again before the checks and
                // the cleanup.
                std::unique_ptr<UnwritableFolder> readOnly;
                if (fault == "unwritable") {
                    readOnly = std::make_unique<UnwritableFolder>(mediaFolder);
                }
                // Command13 copies to picture 4, whose slot file is pix3.bmp.
                QTest::mouseClick(config->Command13, Qt::LeftButton);
            }
            // The thumbnail shows the preview all the same, which is why the failure is told.
            QCOMPARE(centreColour(config->Image7->Picture()), kChosen);
            QCOMPARE(config->mousePointer(), MousePointer::Default);
        });
        // The filler is deleted first so the small volume has room again.
        if (!filler.isEmpty()) {
            QVERIFY(QFile::remove(filler));
        }
        QCOMPARE(bytesOf(mediaFolder + "/pix3.bmp"), slotBefore);
        // Beyond the slot being whole, no partial file from the failed copy may be left beside it.
        QVERIFY(!QFileInfo::exists(disk::partialFileName(mediaFolder + "/pix3.bmp")));
        QCOMPARE(scripted.messageBoxes().size(), 1);
        const auto notice = scripted.messageBoxes()[0];
        QCOMPARE(notice.title, QString("Picture Not Copied"));
        QCOMPARE(notice.style, 48);
        // The notice gives the picture number, which is one more than the slot file's index, then
        // the slot file name.
        QVERIFY2(notice.text.startsWith("Picture 4 was not copied to pix3.bmp: "),
                 qPrintable(notice.text));
        if (fault == "full") {
            // The small volume's media folder lies outside the fixture, so it is removed here.
            QDir(mediaFolder).removeRecursively();
        }
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestPictureTabs)
#include "test_picture_tabs.moc"
