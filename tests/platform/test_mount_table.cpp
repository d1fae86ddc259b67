// The mount table behind the drive steps: a path's volume, a table read
// once however many steps look at it, and read again as soon as something
// is mounted or unmounted.
#include "Requirement.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/disk/MountTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace platform;

class TestMountTable : public QObject {
    Q_OBJECT

private:
    bool m_ownNamespace = false;

private slots:
    void initTestCase() {
        // Volumes are mounted in a mount namespace of this test's own, which
        // nobody else sees; that needs root, and no thread yet.
        m_ownNamespace = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }

    void findsTheVolumeHoldingAPath() {
        QCOMPARE(disk::mountPointHolding(QStringLiteral("/")), QStringLiteral("/"));
        const QString proc = QStringLiteral("/proc/self/status");
        QCOMPARE(disk::mountPointHolding(proc), QStringLiteral("/proc"));
        // A mount point is no prefix of a name that merely starts like it.
        QCOMPARE(disk::mountPointHolding(QStringLiteral("/procfile")), QStringLiteral("/"));
    }

    void readsTheTableAgainOnlyAfterAMount() {
        REQUIRE_HERE(m_ownNamespace,
                     QStringLiteral("root, for a mount namespace of the test's own"));
        QTemporaryDir dir;
        // A mount point with a blank in its name, which the table escapes.
        const QString point = QDir(dir.path()).filePath(QStringLiteral("a volume"));
        QVERIFY(QDir().mkpath(point));
        const QString folder = QDir(point).filePath(QStringLiteral("folder"));
        const QString canonicalDir = QFileInfo(dir.path()).canonicalFilePath();
        const QString drive = disk::driveOf(point);

        // However many steps look, the table is not read again.
        const quint64 reads = disk::mountTableReads();
        for (int step = 0; step < 16; ++step)
            QCOMPARE(disk::driveOf(point), drive);
        QCOMPARE(disk::mountTableReads(), reads);

        QCOMPARE(::mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0, "size=1m"), 0);
        const QString mounted = canonicalDir + QStringLiteral("/a volume");
        QCOMPARE(disk::driveOf(point), mounted);
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(disk::driveOf(folder), mounted);
        QCOMPARE(disk::mountTableReads(), reads + 1);

        QCOMPARE(::umount(QFile::encodeName(point).constData()), 0);
        QCOMPARE(disk::driveOf(point), drive);
        QCOMPARE(disk::mountTableReads(), reads + 2);
    }
};

QTEST_GUILESS_MAIN(TestMountTable)
#include "test_mount_table.moc"
