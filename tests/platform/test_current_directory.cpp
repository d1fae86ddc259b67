// Current drive and folder, and the joined and relative forms of media file names.
#include "Requirement.h"
#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "presentation/MediaFolder.h"

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtTest>

// The tests' own volume is there and is a drive of its own.
#define REQUIRE_TEST_VOLUME()                                                              \
    REQUIRE_HERE(!testVolume().isEmpty() && disk::drives().contains(testVolume()),         \
                 QStringLiteral("the volume TOLVANE_TEST_VOLUME (a tmpfs the test script " \
                                "mounts as root)"))

using namespace platform;

class TestCurrentDirectory : public QObject {
    Q_OBJECT

private:
    // The volume the test script mounts for the tests (a tmpfs of their own),
    // whose root is another drive than the working directory's.
    static QString testVolume() { return qEnvironmentVariable("TOLVANE_TEST_VOLUME"); }

private slots:
    void init() {
        disk::reset();
        mediafolder::setMediaFolderPath(QString());
    }

    void joinedFormsInAnOrdinaryFolder() {
        QTemporaryDir dir;
        mediafolder::setMediaFolderPath(dir.path());
        QCOMPARE(mediafolder::mediaFolderPath(), dir.path());
        QCOMPARE(mediafolder::joinedPathWithTest("pix0.bmp"), dir.path() + "/pix0.bmp");
        QCOMPARE(mediafolder::joinedPathAlways("wave1.wav"), dir.path() + "/wave1.wav");
    }

    void joinedFormsAtTheFilesystemRoot() {
        // A root is given with its separator: the test adds none, the other form a second one.
        mediafolder::setMediaFolderPath("/");
        QCOMPARE(mediafolder::mediaFolderPath(), QString("/"));
        QCOMPARE(mediafolder::joinedPathWithTest("pix0.bmp"), QString("/pix0.bmp"));
        QCOMPARE(mediafolder::joinedPathAlways("wave1.wav"), QString("//wave1.wav"));
    }

    void joinedFormsAtAVolumeRoot() {
        REQUIRE_TEST_VOLUME();
        const QString root = testVolume();
        mediafolder::setMediaFolderPath(root);
        QCOMPARE(mediafolder::mediaFolderPath(), root + "/");
        QCOMPARE(mediafolder::joinedPathWithTest("pix0.bmp"), root + "/pix0.bmp");
        QCOMPARE(mediafolder::joinedPathAlways("wave1.wav"), root + "//wave1.wav");
        // Relative names made current at the root find the root's files.
        QFile file(root + "/pix0.bmp");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        mediafolder::makeMediaDriveCurrent();
        mediafolder::makeMediaFolderCurrent();
        QCOMPARE(disk::currentDrive(), disk::driveOf(root));
        QCOMPARE(QFileInfo(disk::resolve("pix0.bmp")).canonicalFilePath(),
                 QFileInfo(file).canonicalFilePath());
        QVERIFY(file.remove());
    }

    void folderChangeLeavesTheDriveAlone() {
        REQUIRE_TEST_VOLUME();
        const QString root = testVolume();
        QTemporaryDir local;                            // on the working directory's drive
        QTemporaryDir other(root + "/tolvane-XXXXXX");  // on the other drive
        QVERIFY(other.isValid());
        disk::changeFolder(local.path());
        const QString homeDrive = disk::currentDrive();

        // Making a folder current on another drive changes that drive's folder only.
        mediafolder::setMediaFolderPath(other.path());
        mediafolder::makeMediaFolderCurrent();
        QCOMPARE(disk::currentDrive(), homeDrive);
        QCOMPARE(disk::resolve("pix0.bmp"), local.path() + "/pix0.bmp");

        // Making its drive current too makes relative names find the media folder.
        mediafolder::makeMediaDriveCurrent();
        QCOMPARE(disk::currentDrive(), disk::driveOf(other.path()));
        QCOMPARE(disk::resolve("pix0.bmp"), other.path() + "/pix0.bmp");

        // Back on the first drive, its own current folder is still there.
        disk::changeDrive(local.path());
        QCOMPARE(disk::resolve("pix0.bmp"), local.path() + "/pix0.bmp");
    }

    void relativeFolderChangeAndFailures() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a/b"));
        disk::changeFolder(dir.path());
        disk::changeFolder("a/b");
        QCOMPARE(disk::currentFolder(), dir.path() + "/a/b");
        QCOMPARE(disk::resolve("../x.rtf"), dir.path() + "/a/x.rtf");
        QCOMPARE(disk::resolve("/abs/name"), QString("/abs/name"));

        QVERIFY_THROWS_EXCEPTION(Failure, disk::changeFolder(dir.path() + "/missing"));
        QVERIFY_THROWS_EXCEPTION(Failure, disk::changeFolder(dir.path() + "/a/../a/b/none"));
        // A failed change leaves the current folder as it was.
        QCOMPARE(disk::currentFolder(), dir.path() + "/a/b");
    }

    void mediaFileNames() {
        QCOMPARE(mediafolder::pictureFile(0), QString("pix0.bmp"));
        QCOMPARE(mediafolder::pictureFile(7), QString("pix7.bmp"));
        QCOMPARE(mediafolder::sampleFile(1), QString("wave1.wav"));
        QCOMPARE(mediafolder::sampleFile(6), QString("wave6.wav"));
        QCOMPARE(mediafolder::sampleFile(7), QString("midi1.mid"));
        QCOMPARE(mediafolder::sampleFile(8), QString("midi2.mid"));
        QCOMPARE(mediafolder::videoFile(2), QString("video2.avi"));
        QCOMPARE(mediafolder::kHelpFile, QString("tolvane.HLP"));
    }
};

QTEST_GUILESS_MAIN(TestCurrentDirectory)
#include "test_current_directory.moc"
