// The rich-text box's files: saving what was loaded, plain text, files that
// are not regular or too large, the load that reads nothing twice, and saves
// that fail.
#include "Requirement.h"
#include "TextDocumentSummary.h"
#include "UnwritableFolder.h"
#include "formats/rtf/RtfReader.h"
#include "platform/Failure.h"
#include "platform/disk/CurrentDirectory.h"
#include "platform/richtext/RichTextBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

Q_DECLARE_METATYPE(formats::FailureKind)

using namespace platform;

namespace {

QString dataFolder() {
    return qEnvironmentVariable("TOLVANE_TEST_DATA") + "/rtf";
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

std::optional<Failure> failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

// The pictures of an RTF file as its bytes hold them.
QList<QByteArray> pictureBytes(const QByteArray& rtf) {
    QList<QByteArray> pictures;
    if (const auto document = formats::rtf::readRtf(rtf)) {
        for (const auto& picture : document->pictures)
            pictures << picture.data;
    }
    return pictures;
}

// Moves a file's modification time on by a nanosecond, as a rewrite in
// place within the same clock tick would not.
void touch(const QString& path) {
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    timespec times[2] = {status.st_atim, status.st_mtim};
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

}  // namespace

class TestRichTextBoxFiles : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { disk::reset(); }

    void unchangedFileSavedAgain_data();
    void unchangedFileSavedAgain();
    void plainText_data();
    void plainText();
    void onlyRegularFiles();
    void sizeCap();
    void sameFileIsReadOnce();
    void failedSaveKeepsTheOldFile();
};

void TestRichTextBoxFiles::unchangedFileSavedAgain_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArrayList>("pictureWords");
    const QString corpus = qEnvironmentVariable("TOLVANE_CORPUS") + "/rtf/rtfjs/";
    QTest::newRow("formats") << dataFolder() + "/hello.rtf" << QByteArrayList{};
    QTest::newRow("paragraph properties")
        << corpus + "paragraph-properties-source.rtf" << QByteArrayList{};
    QTest::newRow("Japanese text")
        << corpus + "japanese-single-double-byte-source.rtf" << QByteArrayList{};
    QTest::newRow("PNG picture") << corpus + "rtf-simplepng.rtf" << QByteArrayList{"\\pngblip"};
    QTest::newRow("Windows metafiles")
        << corpus + "wmf-source.rtf" << QByteArrayList{"\\wmetafile8"};
    // Of each picture given in both kinds, the box shows the enhanced one.
    QTest::newRow("enhanced metafiles")
        << corpus + "wmf-and-emf-source.rtf" << QByteArrayList{"\\emfblip"};
}

// A file loaded and saved unchanged keeps its text, its formats and its
// pictures, in their own form and bytes.
void TestRichTextBoxFiles::unchangedFileSavedAgain() {
    QFETCH(QString, file);
    QFETCH(QByteArrayList, pictureWords);
    REQUIRE_HERE(QFileInfo::exists(file), "the sample file " + file);
    QTemporaryDir folder;
    const QString saved = folder.filePath("saved.rtf");

    RichTextBox original;
    original.LoadFile(file);
    original.SaveFile(saved);
    RichTextBox reloaded;
    reloaded.LoadFile(saved);

    QCOMPARE(reloaded.Text(), original.Text());
    QCOMPARE(describeDocument(*reloaded.document()), describeDocument(*original.document()));
    const QByteArray bytes = contents(saved);
    for (const QByteArray& word : pictureWords)
        QVERIFY2(bytes.contains(word), word.constData());
    // Every picture the box shows goes out with the bytes it came in with.
    const QList<QByteArray> before = pictureBytes(contents(file));
    for (const QByteArray& picture : pictureBytes(bytes))
        QVERIFY(before.contains(picture));
    QCOMPARE(pictureBytes(bytes).size(), int(describeDocument(*original.document())
                                                 .filter(QRegularExpression("^  picture "))
                                                 .size()));
}

void TestRichTextBoxFiles::plainText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");  // a null string: refused as not text
    QTest::newRow("UTF-8, Windows line ends") << QByteArray(
                                                     "Gr\xC3\xBC\xC3\x9F"
                                                     "e\r\nzweite Zeile\r\n")
                                              << "Grüße\nzweite Zeile\n";
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xEF\xBB\xBFtab\there") << "tab\there";
    QTest::newRow("Windows-1252") << QByteArray("caf\xE9 \x80 5\rnext") << "café € 5\nnext";
    QTest::newRow("binary") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << QString();
    QTest::newRow("UTF-16") << QByteArray("h\0i\0", 4) << QString();
    QTest::newRow("byte Windows-1252 leaves unassigned") << QByteArray("a\x81") << QString();
}

void TestRichTextBoxFiles::plainText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QTemporaryDir folder;
    put(folder.filePath("notes.txt"), bytes);
    RichTextBox box;
    box.LoadFile(dataFolder() + "/hello.rtf");
    const QString before = box.Text();
    if (text.isNull()) {
        const auto failure = failureOf([&] { box.LoadFile(folder.filePath("notes.txt"), 1); });
        QVERIFY(failure);
        QCOMPARE(failure->kind(), FailureKind::BadData);
        QCOMPARE(box.Text(), before);
        return;
    }
    box.LoadFile(folder.filePath("notes.txt"), 1);
    QCOMPARE(box.Text(), text);
    // Saved as text, it reads back the same, as UTF-8.
    box.SaveFile(folder.filePath("copy.txt"), 1);
    QCOMPARE(QString::fromUtf8(contents(folder.filePath("copy.txt"))), text);
}

// A FIFO or a folder under the expected name is refused at once: opening
// never waits for a writer.
void TestRichTextBoxFiles::onlyRegularFiles() {
    QTemporaryDir folder;
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("info.rtf")).constData(), 0600), 0);
    QVERIFY(QDir(folder.path()).mkdir("header.rtf"));
    RichTextBox box;
    box.LoadFile(dataFolder() + "/hello.rtf");
    for (const QString& name : QStringList{"info.rtf", "header.rtf"}) {
        const auto failure = failureOf([&] { box.LoadFile(folder.filePath(name)); });
        QVERIFY(failure);
        QCOMPARE(failure->kind(), FailureKind::Unreadable);
        QVERIFY2(QString(failure->what()).contains(name), failure->what());
        QVERIFY(box.Text().startsWith("Welcome"));
    }
}

// Files up to the cap load; a larger one is refused before it is read, with
// a line in the log, and the box keeps what it showed.
void TestRichTextBoxFiles::sizeCap() {
    QTemporaryDir folder;
    const QString atCap = folder.filePath("at-cap.rtf");
    QByteArray rtf = "{\\rtf1 fits";
    rtf += QByteArray(RichTextBox::kMaxFileBytes - rtf.size() - 1, '\n');
    rtf += '}';
    put(atCap, rtf);
    const QString tooLarge = folder.filePath("info.rtf");
    put(tooLarge, rtf + "\n");

    RichTextBox box;
    box.LoadFile(atCap);
    QCOMPARE(box.Text(), QString("fits"));
    box.LoadFile(dataFolder() + "/hello.rtf");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("info\\.rtf not loaded: 8388609 bytes, more than"));
    const auto failure = failureOf([&] { box.LoadFile(tooLarge); });
    QVERIFY(failure);
    QCOMPARE(failure->kind(), FailureKind::Refused);
    QVERIFY(box.Text().startsWith("Welcome"));
}

// Loading the file the box already shows, unchanged on disk and in the box,
// reads nothing; any change on either side loads it for real.
void TestRichTextBoxFiles::sameFileIsReadOnce() {
    QTemporaryDir folder;
    const QString info = folder.filePath("info.rtf");
    put(info, contents(dataFolder() + "/hello.rtf"));
    RichTextBox box;
    box.LoadFile(info);
    const QTextDocument* first = box.document();

    box.LoadFile(info);
    QCOMPARE(box.document(), first);

    // The configurator writes a selection into the box: the next load reads
    // the file again and drops what was written.
    box.moveCursor(QTextCursor::End);
    box.setSelRTF("{\\rtf1 written in}");
    QVERIFY(box.Text().endsWith("written in"));
    box.LoadFile(info);
    QVERIFY(box.document() != first);
    QVERIFY(box.Text().endsWith("Times."));

    const auto reloads = [&](const std::function<void()>& change) {
        const QTextDocument* before = box.document();
        change();
        box.LoadFile(info);
        return box.document() != before;
    };
    QVERIFY(!reloads([] {}));
    QVERIFY(reloads([&] { touch(info); }));
    QVERIFY(reloads([&] {
        // Replaced by another file of the same size and time: a new inode.
        put(folder.filePath("other.rtf"), contents(info));
        struct stat status {};
        ::stat(QFile::encodeName(info).constData(), &status);
        const timespec times[2] = {status.st_atim, status.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(folder.filePath("other.rtf")).constData(), times,
                    0);
        QFile::remove(info);
        QFile::rename(folder.filePath("other.rtf"), info);
    }));
    QVERIFY(!reloads([&] { box.setSelBold(true); }));  // the caret's format only
    QVERIFY(reloads([&] {
        box.selectAll();
        box.setSelBold(true);
    }));
    QVERIFY(reloads([&] {
        box.setLocked(false);
        box.moveCursor(QTextCursor::End);
        QTest::keyClicks(&box, "typed");
    }));
    QVERIFY(reloads([&] { box.setText(""); }));
    // The same file as plain text is another load.
    QVERIFY(!reloads([] {}));
    const QTextDocument* asRtf = box.document();
    box.LoadFile(info, 1);
    QVERIFY(box.document() != asRtf);
    QVERIFY(box.Text().startsWith("{\\rtf1"));
}

// A save that cannot be done says why, names the file, and leaves the old
// file whole.
void TestRichTextBoxFiles::failedSaveKeepsTheOldFile() {
    QTemporaryDir folder;
    const QString header = folder.filePath("header.rtf");
    put(header, "old header");
    RichTextBox box;
    box.LoadFile(dataFolder() + "/hello.rtf");
    {
        UnwritableFolder readOnly(folder.path());
        const auto failure = failureOf([&] { box.SaveFile(header); });
        QVERIFY(failure);
        QCOMPARE(failure->kind(), FailureKind::Unreadable);
        QVERIFY2(QString(failure->what()).contains(header) &&
                     QString(failure->what()).contains("Permission denied"),
                 failure->what());
    }
    QCOMPARE(contents(header), QByteArray("old header"));

    const QString small = qEnvironmentVariable("TOLVANE_SMALL_VOLUME");
    REQUIRE_HERE(!small.isEmpty(), QStringLiteral("a 1 MB volume (TOLVANE_SMALL_VOLUME)"));
    QTemporaryDir smallFolder(small + "/save-XXXXXX");
    const QString info = smallFolder.filePath("info.rtf");
    put(info, "old information");
    box.setText(QString(qsizetype{700} * 1024, QChar(u'é')));  // over 4 MB of RTF
    const auto failure = failureOf([&] { box.SaveFile(info); });
    QVERIFY(failure);
    QCOMPARE(failure->kind(), FailureKind::Unreadable);
    QVERIFY2(QString(failure->what()).contains("No space left on device"), failure->what());
    QCOMPARE(contents(info), QByteArray("old information"));
    QCOMPARE(QDir(smallFolder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"info.rtf"});
}

QTEST_MAIN(TestRichTextBoxFiles)
#include "test_rich_text_box_files.moc"
