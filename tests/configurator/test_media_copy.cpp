// The ten sample and video copy buttons: the bar's fixed values, the copied
// path, the message, the bytes in the slot file; one file copied to several
// slots; a slot file replaced whole; the failures told as failures with the
// old slot file whole; and a window that keeps painting while a copy runs.
#include "ConfigSession.h"
#include "Requirement.h"
#include "UnwritableFolder.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/disk/AtomicFile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTimer>

#include <semaphore.h>
#include <sys/resource.h>
#include <cerrno>
#include <csignal>
#include <ctime>

using namespace configurator;
using namespace presentation;
using namespace platform::dialogs;
using platform::CommandButton;
using platform::MousePointer;
using platform::ProgressBar;

namespace {

// One copy button with what it reads and writes.
struct CopyRow {
    const char* name;
    // Accessors are plain function pointers, so the static table needs no window and can be
    // applied to every new Config.
    CommandButton* (*button)(Config*);
    // Several rows share one pick button, and so one chosen file.
    CommandButton* (*opener)(Config*);  // the pick button of its tab
    platform::Label* (*copiedPath)(Config*);
    ProgressBar* (*bar)(Config*);
    // The tab made current before each click, by click().
    ConfigTab tab;
    QString slotFile;
    // The bar value held while the bytes are copied, and the third value in barSequence.
    int valueBeforeCopy;
    // Begins the message text, as in "Wave File copied to hard drive and ready for use".
    QString kind;
};

// Built once, on the first call. Both videos share Command30 and ProgressBar1. Samples 1 to 6
// share Command24 and ProgressBar2. Samples 7 and 8 share Command42 and ProgressBar3, and hold at
// 35 instead of 25.
const std::vector<CopyRow>& copyRows() {
    static const std::vector<CopyRow> rows = {
        {"video 1", [](Config* c) { return c->Command31; }, [](Config* c) { return c->Command30; },
         [](Config* c) { return c->Label11; }, [](Config* c) { return c->ProgressBar1; },
         VideoClipTab, "video1.avi", 25, "Video"},
        {"video 2", [](Config* c) { return c->Command32; }, [](Config* c) { return c->Command30; },
         [](Config* c) { return c->Label13; }, [](Config* c) { return c->ProgressBar1; },
         VideoClipTab, "video2.avi", 25, "Video"},
        {"sample 1", [](Config* c) { return c->Command25; }, [](Config* c) { return c->Command24; },
         [](Config* c) { return c->Label17; }, [](Config* c) { return c->ProgressBar2; },
         WavMidiTab, "wave1.wav", 25, "Wave File"},
        {"sample 2", [](Config* c) { return c->Command34; }, [](Config* c) { return c->Command24; },
         [](Config* c) { return c->Label18; }, [](Config* c) { return c->ProgressBar2; },
         WavMidiTab, "wave2.wav", 25, "Wave File"},
        {"sample 3", [](Config* c) { return c->Command35; }, [](Config* c) { return c->Command24; },
         [](Config* c) { return c->Label19; }, [](Config* c) { return c->ProgressBar2; },
         WavMidiTab, "wave3.wav", 25, "Wave File"},
        {"sample 4", [](Config* c) { return c->Command36; }, [](Config* c) { return c->Command24; },
         [](Config* c) { return c->Label20; }, [](Config* c) { return c->ProgressBar2; },
         WavMidiTab, "wave4.wav", 25, "Wave File"},
        {"sample 5", [](Config* c) { return c->Command37; }, [](Config* c) { return c->Command24; },
         [](Config* c) { return c->Label21; }, [](Config* c) { return c->ProgressBar2; },
         WavMidiTab, "wave5.wav", 25, "Wave File"},
        {"sample 6", [](Config* c) { return c->Command38; }, [](Config* c) { return c->Command24; },
         [](Config* c) { return c->Label22; }, [](Config* c) { return c->ProgressBar2; },
         WavMidiTab, "wave6.wav", 25, "Wave File"},
        {"sample 7", [](Config* c) { return c->Command39; }, [](Config* c) { return c->Command42; },
         [](Config* c) { return c->Label23; }, [](Config* c) { return c->ProgressBar3; },
         WavMidiTab, "midi1.mid", 35, "Midi File"},
        {"sample 8", [](Config* c) { return c->Command40; }, [](Config* c) { return c->Command42; },
         [](Config* c) { return c->Label24; }, [](Config* c) { return c->ProgressBar3; },
         WavMidiTab, "midi2.mid", 35, "Midi File"},
    };
    return rows;
}

// Linear search by display name. An unknown name stops the whole run with qFatal, since there is
// no row to return.
const CopyRow& rowNamed(const QString& name) {
    for (const CopyRow& row : copyRows()) {
        if (name == QLatin1String(row.name)) {
            return row;
        }
    }
    qFatal("no such copy row");
}

// The values the bar is set to, from first to last, for a copy that stands at
// `valueBeforeCopy` while it runs.
QList<int> barSequence(int valueBeforeCopy) {
    // For 25 the list is 5, 10, 25, 26, 27 … 95, 100, 0, which is 75 values. For 35 it is 5, 10,
    // 35, 26 …, so the drop from 35 back to 26 is part of the expected run.
    QList<int> values = {5, 10, valueBeforeCopy};
    for (int value = 26; value <= 95; ++value) {
        values << value;
    }
    return values << 100 << 0;
}

// A fixed seed gives the same bytes on every run. Each test uses its own seed, so files from
// different tests differ.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& byte : bytes) {
        byte = char(generator.bounded(256));
    }
    return bytes;
}

// Returns the path, so one call both creates a file and names it. A failed open or a short write
// stops the run with qFatal.
QString put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write a test file");
    }
    return path;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as "<missing>", so a comparison fails with a readable
    // value instead of an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Temporary files of copies left in a folder.
QStringList partialFilesIn(const QString& folder) {
    // QDir::Hidden is included, so leftover temporary files are counted even if their names make
    // them hidden.
    return QDir(folder).entryList({"*.partial"}, QDir::Files | QDir::Hidden);
}

// Makes the control's tab current before clicking it, as a user would have to.
void click(Config* config, ConfigTab tab, QWidget* control) {
    config->SSTab1->setTab(tab);
    QTest::mouseClick(control, Qt::LeftButton);
}

// Picks `path` in the row's open dialog and clicks the row's copy button; returns
// every value the row's bar was set to meanwhile.
QList<int> pickAndCopy(Config* config, ScriptedDialogs& scripted, const CopyRow& row,
                       const QString& path) {
    // A null path skips the dialog, so the copy uses whatever the tab's pick button chose last.
    // This is how one pick serves several rows.
    if (!path.isNull()) {
        scripted.answerOpenDialog(FileDialogAnswer::ok(path));
        click(config, row.tab, row.opener(config));
    }
    QList<int> values;
    // Connected only around the copy click, so values set while picking are not recorded. The
    // connection has no context object, so it is removed by hand below.
    auto connection = QObject::connect(row.bar(config), &ProgressBar::ValueSet,
                                       [&](int value) { values << value; });
    // The values are read as soon as the click returns, so the copy and its bar run must be
    // complete by then.
    click(config, row.tab, row.button(config));
    QObject::disconnect(connection);
    return values;
}

// The copy's thread stops when it first writes past a size limit and waits
// until the test lets it go on (then its write fails with "File too large").
sem_t g_limitReached;
// The test posts this when the held copy may continue. The handler posts g_limitReached when the
// limit is first passed. Both are created with sem_init in theWindowPaintsWhileACopyRuns.
sem_t g_goOn;

// Installed for SIGXFSZ, so it runs on the thread whose write passed the limit. It lifts the limit
// first, so no further signal is raised, then reports and waits for the test.
void stopAtTheLimit(int) {
    const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::sem_post(&g_limitReached);
    // Bounded, so that a copy run on the interface thread fails the test
    // instead of hanging it.
    timespec until{};
    ::clock_gettime(CLOCK_REALTIME, &until);
    // sem_timedwait takes an absolute CLOCK_REALTIME time, so the deadline is ten seconds from
    // now.
    until.tv_sec += 10;
    // Only an interruption by a signal restarts the wait. A post or the timeout ends it.
    while (::sem_timedwait(&g_goOn, &until) != 0 && errno == EINTR) {
    }
}

}  // namespace

class TestMediaCopy : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so it is shared by every test function. put() overwrites
    // files of the same name.
    QTemporaryDir m_chosen;  // the author's files, outside the media folder

private slots:
    void init() { installConfiguratorOpener(); }

    void cleanup() {
        delete Form1::instance();
        Form1::setConfiguratorOpener({});
    }

    // One data row per copy button, ten in all, named as in copyRows.
    void everyButtonCopiesAndReports_data() {
        QTest::addColumn<QString>("row");
        for (const CopyRow& row : copyRows()) {
            QTest::newRow(row.name) << QString(row.name);
        }
    }
    void everyButtonCopiesAndReports() {
        QFETCH(QString, row);
        const CopyRow& copy = rowNamed(row);
        MediaFixture media;
        ScriptedDialogs scripted;
        // Whatever the author chose lands under the slot's name unchanged.
        const QByteArray bytes = randomBytes(300 * 1024 + 7, 1);
        const QString chosen = put(m_chosen.filePath("chosen file.dat"), bytes);
        Form1* main = shownMainScreen();
        QList<int> values;
        configure(main, [&](Config* config) {
            values = pickAndCopy(config, scripted, copy, chosen);
            // The label shows the chosen file's path, not the slot path.
            QCOMPARE(copy.copiedPath(config)->Caption(), chosen);
            QCOMPARE(copy.bar(config)->Value(), 0);
            QCOMPARE(config->mousePointer(), MousePointer::Default);
        });
        QCOMPARE(values, barSequence(copy.valueBeforeCopy));
        QVERIFY(contents(media.path(copy.slotFile)) == bytes);
        // A successful copy leaves no ".partial" file in the media folder.
        QCOMPARE(partialFilesIn(media.dir.path()), QStringList());
        QCOMPARE(scripted.messageBoxes().size(), 1);
        QCOMPARE(scripted.messageBoxes()[0].text,
                 copy.kind + " copied to hard drive and ready for use");
        QCOMPARE(scripted.messageBoxes()[0].style, 80);
        QCOMPARE(scripted.messageBoxes()[0].title, QString("Ready.."));
    }

    // At a volume's root the media folder's path ends in a separator; the
    // target gets another one and still names the file in the root.
    void copyIntoAMediaFolderAtAVolumesRoot() {
        // Needs a whole volume, named by TOLVANE_TEST_VOLUME, whose root becomes the media folder.
        const QString volume = qEnvironmentVariable("TOLVANE_TEST_VOLUME");
        REQUIRE_HERE(!volume.isEmpty(), QStringLiteral("a test volume (TOLVANE_TEST_VOLUME)"));
        MediaFixture media;
        // The path ends in "/". For a volume at /mnt/t, the media folder is "/mnt/t/" and the
        // target "/mnt/t//midi1.mid", which still names /mnt/t/midi1.mid.
        mediafolder::setMediaFolderPath(QDir(volume).absolutePath() + "/");
        ScriptedDialogs scripted;
        const QByteArray bytes = randomBytes(5000, 2);
        const QString chosen = put(m_chosen.filePath("tune.mid"), bytes);
        const QString slot = QDir(volume).filePath("midi1.mid");
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            pickAndCopy(config, scripted, rowNamed("sample 7"), chosen);
        });
        // Read before the file is removed, so the volume is cleaned even when the comparison
        // fails.
        const QByteArray copied = contents(slot);
        QFile::remove(slot);
        QVERIFY(copied == bytes);
        QCOMPARE(scripted.messageBoxes().size(), 1);
        QCOMPARE(scripted.messageBoxes()[0].style, 80);
    }

    // One pick serves every row of its kind.
    void oneChosenFileGoesToSeveralSlots() {
        MediaFixture media;
        ScriptedDialogs scripted;
        const QByteArray wave = randomBytes(20000, 3);
        const QByteArray tune = randomBytes(3000, 4);
        const QByteArray clip = randomBytes(70000, 5);
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            pickAndCopy(config, scripted, rowNamed("sample 1"),
                        put(m_chosen.filePath("one.wav"), wave));
            // Samples 2 to 6 make no pick and reuse the wave chosen through Command24 for sample
            // 1.
            for (const char* row : {"sample 2", "sample 3", "sample 4", "sample 5", "sample 6"}) {
                pickAndCopy(config, scripted, rowNamed(row), QString());
            }
            pickAndCopy(config, scripted, rowNamed("sample 7"),
                        put(m_chosen.filePath("one.mid"), tune));
            // Sample 8 reuses the MIDI pick made through Command42, which is separate from the
            // wave pick.
            pickAndCopy(config, scripted, rowNamed("sample 8"), QString());
            pickAndCopy(config, scripted, rowNamed("video 1"),
                        put(m_chosen.filePath("one.avi"), clip));
            pickAndCopy(config, scripted, rowNamed("video 2"), QString());
            // Label24 shows the shared pick's path, although sample 8 picked nothing itself.
            QCOMPARE(config->Label24->Caption(), m_chosen.filePath("one.mid"));
        });
        for (int slot = 1; slot <= 6; ++slot) {
            QVERIFY(contents(media.path(mediafolder::sampleFile(slot))) == wave);
        }
        QVERIFY(contents(media.path("midi1.mid")) == tune);
        QVERIFY(contents(media.path("midi2.mid")) == tune);
        QVERIFY(contents(media.path("video1.avi")) == clip);
        QVERIFY(contents(media.path("video2.avi")) == clip);
        // Ten copies, and one success message each.
        QCOMPARE(scripted.messageBoxes().size(), 10);
        for (const ScriptedDialogs::MessageBoxCall& message : scripted.messageBoxes()) {
            QCOMPARE(message.style, 80);
        }
    }

    // The new bytes replace a longer old file whole; the temporary file a
    // killed copy left behind goes with the next copy.
    void aSlotFileIsReplacedWhole() {
        MediaFixture media;
        ScriptedDialogs scripted;
        const QString slot = media.path("wave3.wav");
        // 400000 old bytes against 1000 new ones, so any old bytes left after the new ones would
        // make the slot longer than the copy.
        put(slot, randomBytes(400000, 6));
        // Same temporary name that partialFileName gives for this slot, filled with data; it must
        // be gone after the next copy.
        const QString leftover = platform::disk::partialFileName(slot);
        put(leftover, randomBytes(100000, 7));
        const QByteArray bytes = randomBytes(1000, 8);
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            pickAndCopy(config, scripted, rowNamed("sample 3"),
                        put(m_chosen.filePath("short.wav"), bytes));
        });
        QVERIFY(contents(slot) == bytes);
        QCOMPARE(partialFilesIn(media.dir.path()), QStringList());
    }

    // A copy that did not happen keeps the bar's run and the copied path, but
    // its message says that it failed and why, with the stop icon; the slot
    // keeps its old file and no temporary file is left.
    void failedCopiesAreToldAsFailures_data() {
        // row picks the button, failure selects the setup below, and reason is text the message
        // must contain.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing chosen, video") << "video 1"
                                               << "nothing chosen"
                                               << "no file has been chosen";
        QTest::newRow("nothing chosen, wave") << "sample 1"
                                              << "nothing chosen"
                                              << "no file has been chosen";
        QTest::newRow("nothing chosen, MIDI") << "sample 8"
                                              << "nothing chosen"
                                              << "no file has been chosen";
        QTest::newRow("missing source") << "sample 2"
                                        << "missing source"
                                        << "No such file or directory";
        QTest::newRow("a folder as source") << "video 2"
                                            << "folder"
                                            << "not a regular file";
        // The reasons for missing source, read-only and full disk are the system's own error
        // texts.
        QTest::newRow("read-only media folder") << "sample 4"
                                                << "read-only"
                                                << "Permission denied";
        QTest::newRow("full disk") << "sample 7"
                                   << "full disk"
                                   << "No space left on device";
    }
    void failedCopiesAreToldAsFailures() {
        QFETCH(QString, row);
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        const CopyRow& copy = rowNamed(row);
        MediaFixture media;
        QString folder = media.dir.path();
        std::unique_ptr<QTemporaryDir> smallFolder;
        // Makes a temporary folder on a small volume, named by TOLVANE_SMALL_VOLUME, the media
        // folder; the 2 MiB source does not fit on it.
        if (failure == "full disk") {
            const QString small = qEnvironmentVariable("TOLVANE_SMALL_VOLUME");
            REQUIRE_HERE(!small.isEmpty(), QStringLiteral("a 1 MB volume (TOLVANE_SMALL_VOLUME)"));
            smallFolder = std::make_unique<QTemporaryDir>(small + "/media-XXXXXX");
            QVERIFY(smallFolder->isValid());
            folder = smallFolder->path();
            mediafolder::setMediaFolderPath(folder);
        }
        const QString slot = folder + "/" + copy.slotFile;
        const QByteArray old = randomBytes(100 * 1024, 9);
        // Every case starts with a 100 KiB slot file, which must come through unchanged.
        put(slot, old);

        QString chosen;
        // "missing source" names a file never created, and "folder" picks the chosen folder
        // itself. "read-only" and "full disk" use a real 2 MiB file. "nothing chosen" leaves
        // chosen empty, so no pick is made.
        if (failure == "missing source") {
            chosen = m_chosen.filePath("gone.wav");
        } else if (failure == "folder") {
            chosen = m_chosen.path();
        } else if (failure != "nothing chosen") {
            chosen = put(m_chosen.filePath("large.dat"), randomBytes(2 * 1024 * 1024, 10));
        }
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        QList<int> values;
        configure(main, [&](Config* config) {
            if (!chosen.isEmpty()) {
                scripted.answerOpenDialog(FileDialogAnswer::ok(chosen));
                click(config, copy.tab, copy.opener(config));
            }
            // Made unwritable after the pick and only for the copy. It lives until the callback
            // returns.
            std::unique_ptr<UnwritableFolder> readOnly;
            if (failure == "read-only") {
                readOnly = std::make_unique<UnwritableFolder>(folder);
            }
            // No path is passed, because any pick was made above, before the folder became
            // read-only.
            values = pickAndCopy(config, scripted, copy, QString());
            QCOMPARE(copy.copiedPath(config)->Caption(), chosen);
            QCOMPARE(config->mousePointer(), MousePointer::Default);
        });
        // A failed copy runs the same bar sequence as a successful one.
        QCOMPARE(values, barSequence(copy.valueBeforeCopy));
        QVERIFY(contents(slot) == old);
        QCOMPARE(partialFilesIn(folder), QStringList());
        QCOMPARE(scripted.messageBoxes().size(), 1);
        const ScriptedDialogs::MessageBoxCall& message = scripted.messageBoxes()[0];
        QVERIFY2(message.text.startsWith(copy.kind + " not copied to hard drive: "),
                 qPrintable(message.text));
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        // Style 16 instead of the 80 used for success.
        QCOMPARE(message.style, 16);
        QCOMPARE(message.title, QString("Ready.."));
    }

    // While the bytes go, the window paints (the bar at 25, the hourglass)
    // and timers run; the copy is held half-way by a file size limit.
    void theWindowPaintsWhileACopyRuns() {
        MediaFixture media;
        ScriptedDialogs scripted;
        const QString slot = media.path("wave1.wav");
        // The 4 MiB source (4 << 20) is four times the 1 MiB limit (1 << 20) set below, so the
        // copy is stopped part-way.
        put(slot, "the old sample");
        const QString chosen = put(m_chosen.filePath("big.wav"), randomBytes(4 << 20, 11));
        // Both start at zero and are shared only between this process's threads.
        QCOMPARE(::sem_init(&g_limitReached, 0, 0), 0);
        QCOMPARE(::sem_init(&g_goOn, 0, 0), 0);
        struct sigaction stop = {};
        stop.sa_handler = stopAtTheLimit;
        struct sigaction before = {};
        // The previous handler is kept, so it can be restored after the test.
        QCOMPARE(::sigaction(SIGXFSZ, &stop, &before), 0);

        Form1* main = shownMainScreen();
        MousePointer pointerDuringCopy = MousePointer::Default;
        int barDuringCopy = -1;
        bool paintedDuringCopy = false;
        configure(main, [&](Config* config) {
            scripted.answerOpenDialog(FileDialogAnswer::ok(chosen));
            click(config, WavMidiTab, config->Command24);
            // Counts the bar's paints, and watches for the held copy.
            int paints = 0;
            // Counts paint events on the bar. Returning false lets every paint go through.
            struct PaintCounter : QObject {
                int* count;
                explicit PaintCounter(int* c) : count(c) {}
                bool eventFilter(QObject*, QEvent* event) override {
                    if (event->type() == QEvent::Paint) {
                        ++*count;
                    }
                    return false;
                }
            } counter(&paints);
            config->ProgressBar2->installEventFilter(&counter);
            int paintsWhenHeld = -1;
            // Every 5 ms, the first tick that finds g_limitReached posted records the pointer, the
            // bar and the paint count, and asks for a repaint. A later tick that sees a new paint
            // releases the copy. The timer fires only if the interface's event loop runs during
            // the copy.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (paintsWhenHeld < 0 && ::sem_trywait(&g_limitReached) == 0) {
                    pointerDuringCopy = config->mousePointer();
                    barDuringCopy = config->ProgressBar2->Value();
                    paintsWhenHeld = paints;
                    config->ProgressBar2->update();
                } else if (paintsWhenHeld >= 0 && paints > paintsWhenHeld) {
                    paintedDuringCopy = true;
                    watch.stop();
                    ::sem_post(&g_goOn);
                }
            });
            watch.start(5);
            // Soft limit 1 MiB, hard limit unlimited, so the handler may raise it back.
            const rlimit limit{1 << 20, RLIM_INFINITY};
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
            QTest::mouseClick(config->Command25, Qt::LeftButton);
            if (watch.isActive()) {
                // The copy never stopped at the limit: let nothing wait on it.
                watch.stop();
                ::sem_post(&g_goOn);
            }
            config->ProgressBar2->removeEventFilter(&counter);
        });
        // Limit and handler are restored before any check can return early.
        const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &unlimited);
        ::sigaction(SIGXFSZ, &before, nullptr);
        QVERIFY(paintedDuringCopy);
        QCOMPARE(pointerDuringCopy, MousePointer::Hourglass);
        QCOMPARE(barDuringCopy, 25);
        // The write past the limit failed, and the copy says so.
        QCOMPARE(contents(slot), QByteArray("the old sample"));
        QCOMPARE(partialFilesIn(media.dir.path()), QStringList());
        QCOMPARE(scripted.messageBoxes().size(), 1);
        QCOMPARE(scripted.messageBoxes()[0].style, 16);
        QVERIFY2(scripted.messageBoxes()[0].text.contains("File too large"),
                 qPrintable(scripted.messageBoxes()[0].text));
    }
};

QTEST_MAIN(TestMediaCopy)
#include "test_media_copy.moc"
