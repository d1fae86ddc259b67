// Finding the desktop's application for a type of document and the command
// that starts it: Exec lines split and expanded without a shell, and the
// precedence of mimeapps.list files and desktop entries.
#include "DesktopFixture.h"
#include "platform/Failure.h"
#include "platform/ole/DesktopApplications.h"
#include "platform/ole/ExecLine.h"

#include <QMimeDatabase>
#include <QtTest>

using platform::Failure;
using platform::FailureKind;
using platform::ole::DesktopApplications;
using platform::ole::ExecContext;
using platform::ole::expandExec;

namespace {

// A document path with every character a shell or a careless splitter would
// act on.
const QString kAwkwardFile = QStringLiteral("/tmp/my \"notes\"; $(rm -rf x) `id` %f.txt");

QString defaultId(const QString& mimeType) {
    const auto entry =
        DesktopApplications::scan().defaultFor(QMimeDatabase().mimeTypeForName(mimeType));
    return entry ? entry->id() : QString();
}

}  // namespace

class TestDesktopApplications : public QObject {
    Q_OBJECT

private slots:
    void execLinesExpand_data() {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("takesFile");
        QTest::newRow("file code") << "editor %f" << QStringList{"editor", kAwkwardFile} << true;
        QTest::newRow("URL list code, extra spaces")
            << "  viewer  --new-window   %U " << QStringList{"viewer", "--new-window", kAwkwardFile}
            << true;
        QTest::newRow("quoted program with escapes")
            << "\"/opt/My App/run\" \"a \\\"b\\\" \\$c \\`d\\` \\\\e\" %F"
            << QStringList{"/opt/My App/run", "a \"b\" $c `d` \\e", kAwkwardFile} << true;
        QTest::newRow("code inside an argument")
            << "tool --file=%f" << QStringList{"tool", "--file=" + kAwkwardFile} << true;
        QTest::newRow("percent signs")
            << "tool 100%% \"50%%\"" << QStringList{"tool", "100%", "50%"} << false;
        QTest::newRow("icon, name and entry")
            << "tool %i --title=%c %k %u"
            << QStringList{"tool",      "--icon", "tool-icon", "--title=Tool", "/apps/tool.desktop",
                           kAwkwardFile}
            << true;
        QTest::newRow("deprecated codes dropped")
            << "tool %d %m -x%n %f" << QStringList{"tool", "-x", kAwkwardFile} << true;
        QTest::newRow("no file") << "tool --daemon" << QStringList{"tool", "--daemon"} << false;
    }

    void execLinesExpand() {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        QFETCH(bool, takesFile);
        const auto command =
            expandExec(exec, ExecContext{kAwkwardFile, "tool-icon", "Tool", "/apps/tool.desktop"});
        QCOMPARE(command.arguments, arguments);
        QCOMPARE(command.takesFile, takesFile);
    }

    void malformedExecLinesAreRefused_data() {
        QTest::addColumn<QString>("exec");
        QTest::newRow("file code inside quotes") << "sh -c \"cat %f\"";
        QTest::newRow("unknown code") << "tool %x";
        QTest::newRow("lone percent") << "tool %";
        QTest::newRow("unterminated quote") << "tool \"a b";
        QTest::newRow("backslash outside quotes") << "tool a\\ b %f";
        QTest::newRow("bad escape inside quotes") << "tool \"a\\nb\" %f";
        QTest::newRow("list code inside an argument") << "tool --files=%F";
        QTest::newRow("empty") << "   ";
    }

    void malformedExecLinesAreRefused() {
        QFETCH(QString, exec);
        try {
            expandExec(exec, ExecContext{kAwkwardFile, {}, {}, {}});
            QFAIL("a malformed Exec line was accepted");
        } catch (const Failure& failure) {
            QCOMPARE(failure.kind(), FailureKind::BadData);
        }
    }

    void defaultApplicationFollowsPrecedence() {
        DesktopFixture desktop;
        for (const char* id : {"one.desktop", "two.desktop", "three.desktop", "four.desktop"}) {
            desktop.addEntry(id, "sh %f");
        }
        desktop.addEntry("listed.desktop", "sh %f", "text/csv;image/x-bmp;");
        // An entry in a subfolder is known as "sub-app.desktop".
        QDir(desktop.path("data/applications")).mkpath("sub");
        desktop.addEntry("sub/app.desktop", "sh %f");

        // Nothing chosen: an entry that lists the type (by an alias too).
        QCOMPARE(defaultId("text/csv"), QString("listed.desktop"));
        QCOMPARE(defaultId("image/bmp"), QString("listed.desktop"));

        // The system's list, the user's data-folder list and the user's
        // config list, in rising precedence; the current desktop's own list
        // before the plain one in the same folder.
        desktop.write("etc/mimeapps.list",
                      "[Default Applications]\ntext/csv=one.desktop\napplication/rtf=one.desktop\n"
                      "text/html=missing.desktop;one.desktop;\n");
        QCOMPARE(defaultId("text/csv"), QString("one.desktop"));
        QCOMPARE(defaultId("text/html"), QString("one.desktop"));  // the first one there
        desktop.write("data/applications/mimeapps.list",
                      "[Default Applications]\ntext/csv=four.desktop\n");
        QCOMPARE(defaultId("text/csv"), QString("one.desktop"));
        desktop.write("config/mimeapps.list",
                      "[Default Applications]\ntext/csv=two.desktop\ntext/rtf=sub-app.desktop\n");
        QCOMPARE(defaultId("text/csv"), QString("two.desktop"));
        QCOMPARE(defaultId("application/rtf"), QString("sub-app.desktop"));
        desktop.write("config/tolvanetest-mimeapps.list",
                      "[Default Applications]\ntext/csv=three.desktop\n");
        qputenv("XDG_CURRENT_DESKTOP", "Other:TolvaneTest");
        QCOMPARE(defaultId("text/csv"), QString("three.desktop"));
    }

    void associationsAddRemoveAndInherit() {
        DesktopFixture desktop;
        desktop.addEntry("listed.desktop", "sh %f", "text/plain;");
        desktop.addEntry("added.desktop", "sh %f");
        desktop.addEntry("terminal.desktop", "sh %f", "image/bmp;", "Terminal=true\n");
        desktop.addEntry("nofile.desktop", "sh", "image/bmp;");
        QCOMPARE(defaultId("text/plain"), QString("listed.desktop"));
        // A type without an application of its own takes its parent's.
        QCOMPARE(defaultId("application/rtf"), QString("listed.desktop"));
        // Entries that cannot open a document here are passed over.
        QCOMPARE(defaultId("image/bmp"), QString());

        desktop.write("config/mimeapps.list",
                      "[Removed Associations]\ntext/plain=listed.desktop;\n"
                      "[Added Associations]\napplication/rtf=added.desktop;\n");
        QCOMPARE(defaultId("text/plain"), QString());
        QCOMPARE(defaultId("application/rtf"), QString("added.desktop"));

        // The system's entries count, but one of the user's hides the
        // system's entry of the same id.
        QDir(desktop.path("system")).mkpath("applications");
        desktop.write("system/applications/system.desktop",
                      "[Desktop Entry]\nType=Application\nName=system\nExec=sh %f\n"
                      "MimeType=text/markdown;\n");
        desktop.write("system/applications/added.desktop",
                      "[Desktop Entry]\nType=Application\nName=system\nExec=sh %f\n"
                      "MimeType=text/csv;\n");
        QCOMPARE(defaultId("text/markdown"), QString("system.desktop"));
        QCOMPARE(defaultId("text/csv"), QString());
    }
};

QTEST_MAIN(TestDesktopApplications)
#include "test_desktop_applications.moc"
