// The help file format, the help window, and the help file the demo tool writes.
#include "HelpText.h"
#include "formats/help/HelpFile.h"
#include "platform/Failure.h"
#include "platform/help/HelpWindow.h"

#include <sys/stat.h>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace formats::help;
using platform::help::HelpWindow;

namespace {

// A valid file with CRLF line ends: the magic line, header fields, a blank line, then topics
// opened by "== id | title". The body covers a heading, list items, bold text and links with and
// without a label. It also has a link to a missing topic, an escaped topic-like line holding an
// angle bracket, and trailing blank lines.
const QByteArray kSample =
    "TOLVANE HELP 1\r\n"
    "Title: Sample Help\r\n"
    "Version: 3\r\n"
    "\r\n"
    "== intro | Introduction\r\n"
    "First line\r\n"
    "goes on.\r\n"
    "\r\n"
    "## More\r\n"
    "- item with **bold** and [[usage]]\r\n"
    "- [[usage|named link]] and [[nowhere|lost link]]\r\n"
    "\\== not a topic <b>\r\n"
    "\r\n"
    "\r\n"
    "== usage | Usage & more\r\n"
    "Body.\r\n";

// Writes the bytes into dir and returns the full path. If the open fails, nothing is written but
// the path is still returned, so the later read reports the failure.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
    return file.fileName();
}

}  // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    // Deletes the one help window after each test. Deleting a null pointer does nothing, so tests
    // that made no window pass through.
    void cleanup() { delete HelpWindow::instance(); }

    void readsTopicsInOrder() {
        const HelpDocument doc = readHelp(kSample);
        QCOMPARE(doc.title, QString("Sample Help"));
        QCOMPARE(doc.topics.size(), 2);
        // Topics come back in file order, each split at the bar into its id and title.
        QCOMPARE(doc.topics[0].id, QString("intro"));
        QCOMPARE(doc.topics[0].title, QString("Introduction"));
        // Line ends normalised, the escape removed, trailing blank lines dropped.
        QCOMPARE(doc.topics[0].body,
                 QString("First line\ngoes on.\n\n## More\n- item with **bold** and [[usage]]\n"
                         "- [[usage|named link]] and [[nowhere|lost link]]\n== not a topic <b>"));
        QCOMPARE(doc.topics[1].title, QString("Usage & more"));
        // topic() returns a pointer into the topics list, or null for an id no topic has.
        QVERIFY(doc.topic("usage") == &doc.topics[1]);
        QVERIFY(doc.topic("nowhere") == nullptr);
    }

    void rejectsWhatIsNoHelpFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Each row must make readHelp throw platform::Failure instead of returning a partial
        // document.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no magic") << QByteArray("Title: x\n== a | A\n");
        QTest::newRow("other version") << QByteArray("TOLVANE HELP 2\n== a | A\n");
        // The two high bytes do not form valid UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("TOLVANE HELP 1\n== a | A\n\xff\xfe\n");
        QTest::newRow("no topics") << QByteArray("TOLVANE HELP 1\nTitle: x\n");
        QTest::newRow("topic without title") << QByteArray("TOLVANE HELP 1\n== a\n");
        // An id may not contain a space.
        QTest::newRow("bad id") << QByteArray("TOLVANE HELP 1\n== a b | A\n");
        QTest::newRow("duplicate id") << QByteArray("TOLVANE HELP 1\n== a | A\n== a | B\n");
        // Text between the header and the first topic line counts as an error.
        QTest::newRow("stray text before topics")
            << QByteArray("TOLVANE HELP 1\nhello\n== a | A\n");
    }
    void rejectsWhatIsNoHelpFile() {
        QFETCH(QByteArray, bytes);
        QVERIFY_THROWS_EXCEPTION(platform::Failure, readHelp(bytes));
    }

    void writesWhatItReads() {
        const HelpDocument doc = readHelp(kSample);
        // The round trip relies on HelpDocument's equality comparing the title and every topic.
        QCOMPARE(readHelp(writeHelp(doc)), doc);
        // A body line that looks like a topic line, or starts with a backslash, survives.
        HelpDocument tricky;
        tricky.title = "T";
        // Topic a's body holds a line shaped like topic b's heading and a line starting with a
        // backslash. writeHelp has to escape both, or the reread would give different topics.
        tricky.topics = {{"a", "A", "== b | B\n\\x\nplain"}, {"b", "B", QString()}};
        QCOMPARE(readHelp(writeHelp(tricky)), tricky);
        HelpDocument bad;
        bad.topics = {{"two words", "A", QString()}};
        // writeHelp refuses an id with a space, just as readHelp does.
        QVERIFY_THROWS_EXCEPTION(platform::Failure, writeHelp(bad));
    }

    void rendersMarkupAsEscapedHtml() {
        const HelpDocument doc = readHelp(kSample);
        const QString html = topicHtml(doc, doc.topics[0]);
        QVERIFY(html.contains("<h1>Introduction</h1>"));
        // Consecutive body lines join into one paragraph, separated by a space.
        QVERIFY(html.contains("<p>First line goes on.</p>"));
        QVERIFY(html.contains("<h2>More</h2>"));
        // An unlabelled link shows the target topic's title, with its ampersand escaped to &amp;.
        QVERIFY(
            html.contains("<li>item with <b>bold</b> and <a href=\"help:usage\">Usage &amp; "
                          "more</a></li>"));
        QVERIFY(html.contains("<a href=\"help:usage\">named link</a>"));
        // A link to a missing topic keeps its label as plain text and gets no help: link.
        QVERIFY(html.contains("lost link"));
        QVERIFY(!html.contains("help:nowhere"));
        // The unescaped line stays as text, and its angle bracket is HTML-escaped.
        QVERIFY(html.contains("== not a topic &lt;b&gt;"));
        QCOMPARE(topicIdOfUrl("help:usage"), QString("usage"));
        // A URL with any scheme other than help: gives an empty id.
        QVERIFY(topicIdOfUrl("http://example.org").isEmpty());
    }

    void windowNavigatesWithContentsLinksBackAndForward() {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "tolvane.HLP", kSample);
        // In ForceFile mode, showHelp reads the file and shows the window at the first topic.
        HelpWindow* help = HelpWindow::showHelp(path, HelpWindow::ForceFile);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->windowTitle(), QString("Sample Help"));
        QCOMPARE(help->currentTopic(), QString("intro"));
        // Back starts disabled because there is no history yet.
        QVERIFY(!help->backButton->isEnabled());
        QVERIFY(help->browser->toPlainText().contains("First line goes on."));

        // A click in the contents list.
        QListWidget* list = help->contentsList;
        // The click lands at the centre of row 1, which selects the second topic.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        QCOMPARE(help->currentTopic(), QString("usage"));
        QVERIFY(help->backButton->isEnabled());

        QTest::mouseClick(help->backButton, Qt::LeftButton);
        QCOMPARE(help->currentTopic(), QString("intro"));
        // Going back also moves the contents selection to the topic shown.
        QCOMPARE(list->currentRow(), 0);
        QTest::mouseClick(help->forwardButton, Qt::LeftButton);
        QCOMPARE(help->currentTopic(), QString("usage"));
        // Contents brings back the first topic, here intro.
        QTest::mouseClick(help->contentsButton, Qt::LeftButton);
        QCOMPARE(help->currentTopic(), QString("intro"));

        // A link in the text, followed as the browser follows an activated anchor.
        help->browser->setSource(QUrl("help:usage"));
        QCOMPARE(help->currentTopic(), QString("usage"));
        QVERIFY(help->browser->toPlainText().contains("Body."));

        // Quit closes the one window.
        QPointer<HelpWindow> watch(help);
        // Quit returns null and closes the existing window. The deletion happens later, hence the
        // QTRY_VERIFY.
        QCOMPARE(HelpWindow::showHelp(path, HelpWindow::Quit), nullptr);
        QTRY_VERIFY(watch.isNull());
    }

    void windowReportsABadFileItself_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing"
                                 << "No such file";
        QTest::newRow("not a help file") << "GIF89a"
                                         << "no help file";
        // Neither blocks the program: the FIFO is never read, the large file
        // is refused by its size before any of it is read.
        QTest::newRow("FIFO") << "fifo"
                              << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("1 GB") << "large"
                              << "larger than 4 MB";
    }
    void windowReportsABadFileItself() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("tolvane.HLP");
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("tolvane.HLP"));
        } else if (kind == "large") {
            // A sparse file: a valid start, then nothing written up to 1 GB.
            QFile file(writeFile(dir, "tolvane.HLP", kSample));
            // Growing the file to 1 << 30 bytes, which is 1073741824, puts it far past the 4 MB
            // limit without writing data.
            QVERIFY(file.resize(qint64(1) << 30));
        } else if (kind != "missing") {
            // For any other row, the row's own text becomes the file's content.
            writeFile(dir, "tolvane.HLP", kind.toLatin1());
        }
        HelpWindow* help = HelpWindow::showHelp(path, HelpWindow::ForceFile);
        QVERIFY(help->isVisible());
        // Even for a bad file, the window opens. It has no topics and shows a message naming the
        // path and the reason.
        QVERIFY(!help->hasDocument());
        QCOMPARE(help->contentsList->count(), 0);
        QVERIFY(help->browser->toPlainText().contains("Help is not available"));
        QVERIFY(help->browser->toPlainText().contains(path));
        QVERIFY2(help->browser->toPlainText().contains(reason),
                 qPrintable(help->browser->toPlainText()));
    }

    void demoHelpFileCoversTheProgram() {
        // The demo's help bytes must parse without throwing.
        const HelpDocument doc = readHelp(demo::helpFileBytes());
        QCOMPARE(doc.title, QString("Tolvane Music Help"));
        QStringList ids;
        for (const HelpTopic& topic : doc.topics) {
            ids << topic.id;
            // Every link leads to a topic of the file.
            QVERIFY2(!topicHtml(doc, topic).contains("[["), qPrintable(topic.id));
            qsizetype at = 0;
            // Scans the raw body for each bracketed link and keeps the part before a bar as the
            // target. For example, "[[usage|named link]]" gives "usage", which must be a topic of
            // the same file.
            while ((at = topic.body.indexOf("[[", at)) >= 0) {
                const qsizetype end = topic.body.indexOf("]]", at);
                const QString target = topic.body.mid(at + 2, end - at - 2).section('|', 0, 0);
                QVERIFY2(doc.topic(target) != nullptr, qPrintable(topic.id + " -> " + target));
                at = end;
            }
        }
        // Every one of these topic ids must be present in the demo file.
        for (const char* id :
             {"start-up", "main-screen", "pictures", "samples", "videos", "options", "printing",
              "about", "configurator", "cfg-text", "cfg-video", "cfg-samples", "cfg-pictures",
              "cfg-long-picture", "cfg-back-colour", "cfg-ole"}) {
            QVERIFY2(ids.contains(id), id);
        }

        // Written into a folder, the window reads it back.
        QTemporaryDir dir;
        // The file written to the folder is named tolvane.HLP. Reading it back in the window must
        // give the same number of topics as parsing the bytes directly.
        demo::writeHelpFile(dir.path());
        HelpWindow* help = HelpWindow::showHelp(dir.filePath("tolvane.HLP"), HelpWindow::ForceFile);
        QVERIFY(help->hasDocument());
        QCOMPARE(help->contentsList->count(), doc.topics.size());
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
