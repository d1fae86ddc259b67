// Atomic writes and copies on real file systems: the test volume, a full
// small volume, a read-only folder, a FIFO, and a copy killed half-way.
#include "Requirement.h"
#include "UnwritableFolder.h"
#include "platform/Failure.h"
#include "platform/disk/AtomicFile.h"
#include "platform/disk/CurrentDirectory.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>

extern char** environ;

Q_DECLARE_METATYPE(formats::FailureKind)

using namespace platform;

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    for (qsizetype i = size / 4 * 4; i < size; ++i)
        bytes[i] = static_cast<char>(generator.generate());
    return bytes;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

// Files in a folder besides the given ones, hidden ones included.
QStringList othersIn(const QString& folder, const QStringList& expected) {
    QStringList found = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : expected)
        found.removeAll(name);
    return found;
}

// The failure a call throws; the test fails when it throws none.
std::optional<Failure> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

}  // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { disk::reset(); }

    void writeReplacesAFile();
    void copyIsByteForByte_data();
    void copyIsByteForByte();
    void staleTemporaryFileIsRemoved();
    void failuresLeaveTheTargetWhole_data();
    void failuresLeaveTheTargetWhole();
    void fullDisk();
    void readOnlyFolder();
    void copyKilledHalfWay();
};

// The new bytes replace the old file by a rename: a new file under the old
// name with the old permission bits, found by a relative name too.
void TestAtomicFile::writeReplacesAFile() {
    QTemporaryDir folder;
    const QString target = folder.filePath("header.rtf");
    put(target, "old contents, longer than the new ones");
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &before), 0);

    disk::changeDrive(folder.path());
    disk::changeFolder(folder.path());
    disk::writeFileAtomically("header.rtf", "new");

    QCOMPARE(contents(target), QByteArray("new"));
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &after), 0);
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(after.st_mode & 07777, 0600u);
    QCOMPARE(othersIn(folder.path(), {"header.rtf"}), QStringList());
}

void TestAtomicFile::copyIsByteForByte_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("targetExists");
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += static_cast<char>(i);
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("every byte value, over an existing file") << everyByte.repeated(3) << true;
    // Larger than one step of the plain copy, not a multiple of a page.
    QTest::newRow("3 MB") << randomBytes(3 * 1024 * 1024 + 7, 1) << true;
}

void TestAtomicFile::copyIsByteForByte() {
    QFETCH(QByteArray, source);
    QFETCH(bool, targetExists);
    const QString volume = qEnvironmentVariable("TOLVANE_TEST_VOLUME");
    QTemporaryDir local;
    // Within one volume the kernel copies; from another, the plain copy runs
    // where the kernel refuses.
    for (const QString& from : {local.path(), volume}) {
        if (from.isEmpty())
            continue;
        QTemporaryDir sourceFolder(from + "/source-XXXXXX");
        QTemporaryDir targetFolder(volume.isEmpty() ? local.path() + "/target-XXXXXX"
                                                    : volume + "/target-XXXXXX");
        const QString sourcePath = sourceFolder.filePath("chosen.wav");
        const QString target = targetFolder.filePath("wave1.wav");
        put(sourcePath, source);
        if (targetExists)
            put(target, "an older sample, to be replaced");
        disk::copyFileAtomically(sourcePath, target);
        QVERIFY(contents(target) == source);
        QCOMPARE(othersIn(targetFolder.path(), {"wave1.wav"}), QStringList());
    }
}

// A temporary file left by a write that was killed is removed by the next
// write to the same target.
void TestAtomicFile::staleTemporaryFileIsRemoved() {
    QTemporaryDir folder;
    const QString target = folder.filePath("info.rtf");
    QCOMPARE(disk::partialFileName(target), folder.filePath(".info.rtf.partial"));
    put(disk::partialFileName(target), "half of an old write");
    disk::writeFileAtomically(target, "whole");
    QCOMPARE(contents(target), QByteArray("whole"));
    QCOMPARE(othersIn(folder.path(), {"info.rtf"}), QStringList());
}

void TestAtomicFile::failuresLeaveTheTargetWhole_data() {
    QTest::addColumn<QString>("source");  // relative to the test's folder
    QTest::addColumn<QString>("target");
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<QString>("named");  // in the reason
    QTest::newRow("missing source") << "no-such.wav"
                                    << "wave1.wav" << FailureKind::NotFound << "no-such.wav";
    QTest::newRow("no source named") << ""
                                     << "wave1.wav" << FailureKind::NotFound << "";
    QTest::newRow("FIFO as source") << "fifo.wav"
                                    << "wave1.wav" << FailureKind::Unreadable << "fifo.wav";
    QTest::newRow("folder as source") << "folder"
                                      << "wave1.wav" << FailureKind::Unreadable << "folder";
    QTest::newRow("target folder missing")
        << "chosen.wav"
        << "missing/wave1.wav" << FailureKind::NotFound << "missing/wave1.wav";
}

// No failure blocks, and none leaves a temporary file or touches the target.
void TestAtomicFile::failuresLeaveTheTargetWhole() {
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(FailureKind, kind);
    QFETCH(QString, named);
    QTemporaryDir folder;
    put(folder.filePath("chosen.wav"), "new sample");
    put(folder.filePath("wave1.wav"), "old sample");
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("fifo.wav")).constData(), 0600), 0);
    QVERIFY(QDir(folder.path()).mkdir("folder"));

    const QString sourcePath = source.isEmpty() ? QString() : folder.filePath(source);
    const auto failure =
        failureOf([&] { disk::copyFileAtomically(sourcePath, folder.filePath(target)); });
    QVERIFY(failure);
    QCOMPARE(failure->kind(), kind);
    QVERIFY2(QString(failure->what()).contains(named), failure->what());
    QCOMPARE(contents(folder.filePath("wave1.wav")), QByteArray("old sample"));
    QCOMPARE(othersIn(folder.path(), {"chosen.wav", "wave1.wav", "fifo.wav"}), QStringList());
}

// On a full disk both the write and the copy fail with the system's reason,
// and the old file stays whole.
void TestAtomicFile::fullDisk() {
    const QString small = qEnvironmentVariable("TOLVANE_SMALL_VOLUME");
    REQUIRE_HERE(!small.isEmpty(), QStringLiteral("a 1 MB volume (TOLVANE_SMALL_VOLUME)"));
    QTemporaryDir folder(small + "/full-XXXXXX");
    QVERIFY(folder.isValid());
    const QString target = folder.filePath("info.rtf");
    const QByteArray old = randomBytes(qsizetype{100} * 1024, 2);
    put(target, old);
    const QByteArray large = randomBytes(qsizetype{2} * 1024 * 1024, 3);
    QTemporaryDir elsewhere;
    put(elsewhere.filePath("large.avi"), large);

    for (const auto& attempt : std::initializer_list<std::function<void()>>{
             [&] { disk::writeFileAtomically(target, large); },
             [&] { disk::copyFileAtomically(elsewhere.filePath("large.avi"), target); }}) {
        const auto failure = failureOf(attempt);
        QVERIFY(failure);
        QCOMPARE(failure->kind(), FailureKind::Unreadable);
        QVERIFY2(QString(failure->what()).contains("No space left on device"), failure->what());
        QVERIFY2(QString(failure->what()).contains(target), failure->what());
        QVERIFY(contents(target) == old);
        QCOMPARE(othersIn(folder.path(), {"info.rtf"}), QStringList());
    }
    // The space the failed attempts took is free again.
    disk::writeFileAtomically(target, large.left(qsizetype{600} * 1024));
    QVERIFY(contents(target) == large.left(qsizetype{600} * 1024));
}

void TestAtomicFile::readOnlyFolder() {
    QTemporaryDir folder;
    const QString target = folder.filePath("header.rtf");
    put(target, "old header");
    put(folder.filePath("chosen.rtf"), "new header");
    {
        UnwritableFolder readOnly(folder.path());
        for (const auto& attempt : std::initializer_list<std::function<void()>>{
                 [&] { disk::writeFileAtomically(target, "new header"); },
                 [&] { disk::copyFileAtomically(folder.filePath("chosen.rtf"), target); }}) {
            const auto failure = failureOf(attempt);
            QVERIFY(failure);
            QCOMPARE(failure->kind(), FailureKind::Unreadable);
            QVERIFY2(QString(failure->what()).contains("Permission denied"), failure->what());
        }
    }
    QCOMPARE(contents(target), QByteArray("old header"));
    QCOMPARE(othersIn(folder.path(), {"header.rtf", "chosen.rtf"}), QStringList());
}

// A copy killed in the middle leaves the old target whole and its temporary
// file behind; the next copy removes that file and completes.
void TestAtomicFile::copyKilledHalfWay() {
    QTemporaryDir folder;
    const QString source = folder.filePath("clip.avi");
    const QString target = folder.filePath("video1.avi");
    const QByteArray clip = randomBytes(qsizetype{4} * 1024 * 1024, 4);
    put(source, clip);
    put(target, "the old clip");
    constexpr qint64 kStopAfter = qint64{1024} * 1024;

    const QByteArray program = ATOMIC_COPY_CHILD;
    const QByteArray sourceArgument = QFile::encodeName(source);
    const QByteArray targetArgument = QFile::encodeName(target);
    const QByteArray stopArgument = QByteArray::number(kStopAfter);
    char* arguments[] = {const_cast<char*>(program.constData()),
                         const_cast<char*>(sourceArgument.constData()),
                         const_cast<char*>(targetArgument.constData()),
                         const_cast<char*>(stopArgument.constData()), nullptr};
    pid_t child = 0;
    QCOMPARE(::posix_spawn(&child, program.constData(), nullptr, nullptr, arguments, environ), 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, WUNTRACED), child);
    QVERIFY2(WIFSTOPPED(status), "the copy ended before it had written what it should");

    // Stopped in the middle of the copy: the temporary file holds part of
    // the new clip, the target is still the old one.
    const QString partial = disk::partialFileName(target);
    QCOMPARE(QFileInfo(partial).size(), kStopAfter);
    QCOMPARE(contents(target), QByteArray("the old clip"));

    QCOMPARE(::kill(child, SIGKILL), 0);
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    QCOMPARE(contents(target), QByteArray("the old clip"));
    QVERIFY(QFileInfo::exists(partial));

    disk::copyFileAtomically(source, target);
    QVERIFY(contents(target) == clip);
    QCOMPARE(othersIn(folder.path(), {"clip.avi", "video1.avi"}), QStringList());
}

QTEST_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"
