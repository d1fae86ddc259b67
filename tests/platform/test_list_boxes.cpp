// The drive, folder and file lists: what they list, the patterns they match
// without regard to letter case, and the change events that code sets raise
// as the user's choices do.
#include "Requirement.h"
#include "platform/Failure.h"
#include "platform/controls/DirListBox.h"
#include "platform/controls/DriveListBox.h"
#include "platform/controls/FileListBox.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/disk/FolderListing.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {

void touch(const QString& path) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// A folder with pictures named in mixed case, other files, a hidden file, a
// folder whose name matches a picture pattern, and links.
struct PictureFolder {
    QTemporaryDir dir;

    PictureFolder() {
        for (const char* name :
             {"b.BMP", "a.bmp", "c.Wmf", "d.ico", "e.rle", "notes.txt", "noext", ".hidden.bmp"}) {
            touch(path(name));
        }
        QDir(dir.path()).mkdir("folder.bmp");
        QDir(dir.path()).mkdir("Sub");
        QFile::link(path("a.bmp"), path("link.bmp"));
        QFile::link(path("gone.bmp"), path("dangling.bmp"));
    }

    QString path(const QString& name) const { return dir.path() + "/" + name; }
};

// A double click as the window system delivers it: press, release, press,
// double click, release, sent to the window at the point of `target`.
void doubleClick(QWidget* target, const QPoint& pos) {
    QWidget* top = target->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, pos));
}

}  // namespace

class TestListBoxes : public QObject {
    Q_OBJECT

private slots:
    void init() { disk::reset(); }

    void patternsMatchWithoutRegardToLetterCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("patterns");
        QTest::addColumn<bool>("matches");
        QTest::newRow("upper pattern, lower name") << "pix0.bmp"
                                                   << "*.WMF;*.BMP" << true;
        QTest::newRow("mixed case") << "Photo.BmP"
                                    << "*.bmp" << true;
        QTest::newRow("other extension") << "song.wav"
                                         << "*.WMF;*.BMP;*.ICO;*.RLE" << false;
        QTest::newRow("extension inside the name") << "a.bmp.txt"
                                                   << "*.bmp" << false;
        QTest::newRow("all files, no extension") << "README"
                                                 << "*.*" << true;
        QTest::newRow("question mark") << "pix7.bmp"
                                       << "pix?.bmp" << true;
        QTest::newRow("question mark wants one") << "pix10.bmp"
                                                 << "pix?.bmp" << false;
        QTest::newRow("plain name") << "INFO.RTF"
                                    << "info.rtf" << true;
        QTest::newRow("star in the middle") << "header-old.rtf"
                                            << "head*.rtf" << true;
        QTest::newRow("empty pattern list") << "a.bmp"
                                            << "" << false;
    }
    void patternsMatchWithoutRegardToLetterCase() {
        QFETCH(QString, name);
        QFETCH(QString, patterns);
        QFETCH(bool, matches);
        QCOMPARE(disk::matchesAnyPattern(name, disk::splitPatterns(patterns)), matches);
    }

    void fileListShowsTheMatchingFilesSorted() {
        PictureFolder folder;
        FileListBox list;
        list.setPattern("*.WMF;*.BMP;*.ICO;*.RLE");
        list.setPath(folder.dir.path());
        QStringList shown;
        for (int n = 0; n < list.ListCount(); ++n) {
            shown << list.List(n);
        }
        // No folder, no hidden file, no dangling link; a link to a picture is one.
        QCOMPARE(shown, QStringList({"a.bmp", "b.BMP", "c.Wmf", "d.ico", "e.rle", "link.bmp"}));

        list.setPattern("*.*");
        QCOMPARE(list.ListCount(), 8);  // the text file and the name without extension too

        // A folder that is not there leaves the list as it was.
        QVERIFY_THROWS_EXCEPTION(Failure, list.setPath(folder.path("missing")));
        QCOMPARE(list.Path(), folder.dir.path());
        QCOMPARE(list.ListCount(), 8);
    }

    void fileListRaisesClickAndDblClickAndNamesThePick() {
        PictureFolder folder;
        FileListBox list;
        list.setPattern("*.bmp");
        list.setPath(folder.dir.path());
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.FileName(), QString());
        QSignalSpy clicks(&list, &FileListBox::Click);
        QSignalSpy doubleClicks(&list, &FileListBox::DblClick);

        const QPoint second = list.visualRect(list.model()->index(1, 0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(list.FileName(), QString("b.BMP"));
        QCOMPARE(clicks.count(), 1);
        // A click on the entry already chosen is a click too.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(clicks.count(), 2);
        // A double click: the Click of its first press, then DblClick.
        doubleClick(list.viewport(), second);
        QCOMPARE(clicks.count(), 3);
        QCOMPARE(doubleClicks.count(), 1);
        // Chosen by code: a click as well.
        list.setListIndex(0);
        QCOMPARE(list.FileName(), QString("a.bmp"));
        QCOMPARE(clicks.count(), 4);
    }

    void folderListShowsThePathAndItsFoldersAndRaisesChange() {
        PictureFolder folder;
        DirListBox list;
        QSignalSpy changes(&list, &DirListBox::Change);
        list.setPath(folder.dir.path());
        QCOMPARE(list.Path(), folder.dir.path());
        QCOMPARE(changes.count(), 1);
        // The same path again is no change.
        list.setPath(folder.dir.path());
        QCOMPARE(changes.count(), 1);

        // From the root down to the folder, then its own folders.
        const int depth = folder.dir.path().count('/') + 1;
        QCOMPARE(list.ListCount(), 2);
        QCOMPARE(list.List(0), folder.path("folder.bmp"));
        QCOMPARE(list.List(1), folder.path("Sub"));
        QCOMPARE(list.List(-1), folder.dir.path());
        QCOMPARE(list.List(-depth), QString("/"));
        QCOMPARE(list.count(), depth + 2);
        QCOMPARE(list.entryPath(0), QString("/"));
        QCOMPARE(list.entryPath(depth - 1), folder.dir.path());
        QCOMPARE(list.item(depth + 1)->text(), QString("Sub"));

        // The user opens a folder with a double click.
        list.resize(300, 600);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QPoint sub = list.visualItemRect(list.item(depth + 1)).center();
        doubleClick(list.viewport(), sub);
        QCOMPARE(list.Path(), folder.path("Sub"));
        QCOMPARE(changes.count(), 2);

        QVERIFY_THROWS_EXCEPTION(Failure, list.setPath(folder.path("missing")));
        QCOMPARE(list.Path(), folder.path("Sub"));
        QCOMPARE(changes.count(), 2);
    }

    void aDrivesRootPathOpensThatDrivesCurrentFolder() {
        const QString volume = qEnvironmentVariable("TOLVANE_TEST_VOLUME");
        REQUIRE_HERE(!volume.isEmpty(),
                     QStringLiteral("TOLVANE_TEST_VOLUME (the test script mounts it)"));
        QTemporaryDir inside(volume + "/folders-XXXXXX");
        QVERIFY(inside.isValid());
        disk::changeFolder(inside.path());
        const QString root = disk::driveOf(inside.path());

        DriveListBox drives;
        DirListBox folders;
        QSignalSpy driveChanges(&drives, &DriveListBox::Change);
        // The lists carry a drive change on as the browser's handler does.
        connect(&drives, &DriveListBox::Change, [&] { folders.setPath(drives.Drive()); });

        drives.setDrive(inside.path() + "/no-such-file.bmp");
        QCOMPARE(drives.Drive(), root);
        drives.show();
        QVERIFY(drives.currentText().startsWith(root));
        QCOMPARE(folders.Path(), inside.path());
        // Another path on the same drive is no change.
        drives.setDrive(root);
        QCOMPARE(driveChanges.count(), 1);
    }
};

QTEST_MAIN(TestListBoxes)
#include "test_list_boxes.moc"
