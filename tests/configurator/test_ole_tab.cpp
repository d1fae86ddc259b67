// The OLE/Sec tab: inserting an object into the main screen's container
// through the insert-object dialog and removing it again, what the main screen
// shows of it and how long it stays, and the tab's two placeholders (the
// password box of a feature this version does not have, the reserved option
// buttons).
#include "ConfigSession.h"
#include "DesktopFixture.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/ole/OleContainer.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <cstdio>
#include <functional>

using namespace configurator;
using namespace presentation;
using namespace platform::dialogs;
using platform::OleContainer;

namespace {

using Messages = QList<ScriptedDialogs::MessageBoxCall>;

// Fields go in the order messageBox receives them: text, style, title. The expected boxes are
// matched against them exactly.
const ScriptedDialogs::MessageBoxCall kNoObject{"No OLE Object was created", 32, "No OLE Object"};
const ScriptedDialogs::MessageBoxCall kOleError{"OLE Error 431, Use Different Application", 32,
                                                "Fatal OLE Error"};
const ScriptedDialogs::MessageBoxCall kRemoved{"OLE Object Removed", 48, "OLE Link Removed"};
const ScriptedDialogs::MessageBoxCall kNotIncluded{"Feature Not Included", 48,
                                                   "This Feature Is Not Included In This Version"};

// Messages compared whole, so that a failure names the box that differs.
QStringList described(const Messages& messages) {
    // Turns each call into one "text | style | title" string, so QCOMPARE can print the whole box.
    // For example, kRemoved becomes "OLE Object Removed | 48 | OLE Link Removed".
    QStringList lines;
    for (const auto& message : messages) {
        lines << QString("%1 | %2 | %3").arg(message.text).arg(message.style).arg(message.title);
    }
    return lines;
}

// The scripted dialogs, which also run `onMessage` as each message box shows,
// to see what the program has done by then.
class WatchingDialogs : public ScriptedDialogs {
public:
    // When empty, the message boxes are only recorded.
    std::function<void()> onMessage;

    // Calls onMessage before the base class records the box, so the callback sees the program's
    // state at the moment the box appears. removeEmptiesTheMainScreenThenSaysSo relies on this.
    void messageBox(const QString& text, int style, const QString& title) override {
        if (onMessage) {
            onMessage();
        }
        ScriptedDialogs::messageBox(text, style, title);
    }
};

// A 40 by 20 BMP in a single colour, built in memory. Because every pixel is the same colour, the
// centre of the container or a share of its pixels shows whether the object is drawn.
QByteArray bitmap(const QColor& colour) {
    QImage image(QSize(40, 20), QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Large blue letters, so that what is drawn of them is plain to see.
const QByteArray kBlueRichText =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
    "\\f0\\fs48\\cf1 WWWW\\par}";

// QVERIFY and QCOMPARE inside this void helper return only from the helper, not from the test.
// Permissions default to owner read and write; callers add ExeOwner to make a file executable.
void writeFile(const QString& path, const QByteArray& bytes,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// grab() renders the container as it would appear on screen, including the object it draws.
QImage shown(OleContainer* container) {
    return container->grab().toImage();
}

// Centre pixel; for a 100 by 60 image this is (50, 30).
QColor centreOf(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// How many pixels are close to `colour`.
int pixelsNear(const QImage& image, const QColor& colour) {
    // Each channel may differ by less than 60, so edges drawn smooth still count. An exact colour
    // would miss such pixels.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) < 60 &&
                std::abs(pixel.green() - colour.green()) < 60 &&
                std::abs(pixel.blue() - colour.blue()) < 60) {
                ++count;
            }
        }
    }
    return count;
}

// The answer is queued before the click, so it is waiting when Command28 opens the insert-object
// dialog.
void clickInsert(Config* config, ScriptedDialogs& dialogs, const InsertObjectAnswer& answer) {
    dialogs.answerInsertObjectDialog(answer);
    QTest::mouseClick(config->Command28, Qt::LeftButton);
}

// Chooses Paste from the box's own context menu, opened with the right button.
void pasteWithTheMouse(QLineEdit* box) {
    // The right button's press brings the menu, as the X server's does.
    const QPoint point = box->rect().center();
    // QTest's press does not raise a context-menu event on its own. One is sent by hand between
    // the press and the release, at the same point and its global position.
    QTest::mousePress(box, Qt::RightButton, {}, point);
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, box->mapToGlobal(point));
    QApplication::sendEvent(box, &request);
    QTest::mouseRelease(box, Qt::RightButton, {}, point);
    // The open menu is the active popup. When it is null, QVERIFY2 ends the helper and leaves a
    // test failure behind.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY2(menu != nullptr, "no context menu opened");
    const QList<QAction*> actions = menu->actions();
    // The line edit's menu names the action with its mnemonic and shortcut, so only the start of
    // the text is matched.
    const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
        return action->text().startsWith("&Paste");
    });
    QVERIFY2(paste != actions.end(), "the context menu offers no Paste");
    QVERIFY((*paste)->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*paste).center());
    // Waits for the menu to close after the click, so later checks see the pasted text.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

// Child mode (see main): the program's own road to an embedded object and to
// its end. The main screen, the configurator, "Insert OLE Object" with a
// picture embedded, "Cancel All", then Exit from the Options menu. Prints the
// object's file before the program ends.
int insertThenExit(int argc, char** argv) {
    // Runs in a child process with its own application. argv[2] is the picture path that
    // privateFolderIsGoneAfterExit passes in.
    QApplication application(argc, argv);
    MediaFixture media;
    ScriptedDialogs dialogs;
    installConfiguratorOpener();
    Form1* main = shownMainScreen();
    configure(main, [&](Config* config) {
        clickInsert(
            config, dialogs,
            InsertObjectAnswer::fromFile(QString::fromLocal8Bit(argv[2]), ObjectLinking::Embedded));
        QTest::mouseClick(config->Command26, Qt::LeftButton);
    });
    // Prints SourceDoc, the embedded copy's path, on stdout for the parent to read. The flush
    // pushes it out before the program ends.
    std::printf("%s\n", qPrintable(main->OLE1->SourceDoc()));
    std::fflush(stdout);
    // The timer fires once exec has started, so Exit runs from the event loop just as a menu
    // choice would. exec's return value becomes the exit code the parent expects to be 0.
    QTimer::singleShot(0, main->mexit, &QAction::trigger);
    return QApplication::exec();
}

}  // namespace

// QTest runs init and cleanup around each slot. Each *_data slot supplies the rows that its test
// runs once for.
class TestOleTab : public QObject {
    Q_OBJECT

private slots:
    void init() { installConfiguratorOpener(); }

    void cleanup() {
        delete Form1::instance();
        Form1::setConfiguratorOpener({});
    }

    void cancelledInsertSaysSoOnlyWhenTheContainerIsEmpty() {
        MediaFixture media;
        DesktopFixture desktop;
        const QString picture = desktop.path("red.bmp");
        writeFile(picture, bitmap(Qt::red));
        ScriptedDialogs dialogs;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            // The configurator opens on the OLE/Sec tab, so Command28 can be clicked directly
            // without clickInsert switching tabs.
            QCOMPARE(config->SSTab1->Tab(), int(OleSecTab));
            clickInsert(config, dialogs, InsertObjectAnswer::cancel());
            QCOMPARE(dialogs.insertObjectDialogs().size(), 1);
            QCOMPARE(described(dialogs.messageBoxes()), described({kNoObject}));
            QCOMPARE(main->OLE1->ObjectType(), OleContainer::kNone);

            // With an object in place a cancel shows nothing and keeps it.
            clickInsert(config, dialogs,
                        InsertObjectAnswer::fromFile(picture, ObjectLinking::Linked));
            clickInsert(config, dialogs, InsertObjectAnswer::cancel());
            // There have been three dialogs: a cancel, the linked insert and a cancel. There is
            // still only the single kNoObject box, because the second cancel found an object in
            // place.
            QCOMPARE(dialogs.insertObjectDialogs().size(), 3);
            QCOMPARE(described(dialogs.messageBoxes()), described({kNoObject}));
            QCOMPARE(main->OLE1->ObjectType(), OleContainer::kLinked);
            QCOMPARE(main->OLE1->SourceDoc(), picture);
        });
    }

    // Two rows: an embedded red picture and linked blue rich text. Each gives the object type
    // expected and the colour to look for.
    void insertedFileShowsItsContentInTheMainScreen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ObjectLinking>("linking");
        QTest::addColumn<qint16>("objectType");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("picture, embedded")
            << "red.bmp" << bitmap(Qt::red) << ObjectLinking::Embedded << OleContainer::kEmbedded
            << QColor(Qt::red);
        QTest::newRow("rich text, linked") << "blue.rtf" << kBlueRichText << ObjectLinking::Linked
                                           << OleContainer::kLinked << QColor(Qt::blue);
    }
    void insertedFileShowsItsContentInTheMainScreen() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(ObjectLinking, linking);
        QFETCH(qint16, objectType);
        QFETCH(QColor, colour);
        MediaFixture media;
        DesktopFixture desktop;
        const QString path = desktop.path(name);
        writeFile(path, bytes);
        ScriptedDialogs dialogs;
        Form1* main = shownMainScreen();
        // Counted before inserting; it must be 0, so that a later count above the threshold proves
        // the object drew the colour.
        const int before = pixelsNear(shown(main->OLE1), colour);
        configure(main, [&](Config* config) {
            clickInsert(config, dialogs, InsertObjectAnswer::fromFile(path, linking));
            QVERIFY(dialogs.messageBoxes().isEmpty());
            QCOMPARE(main->OLE1->ObjectType(), objectType);
        });
        QVERIFY(dialogs.messageBoxes().isEmpty());
        // Drawn by the main screen's container: a good part of it is the
        // object's colour, which the empty container did not show.
        const QImage image = shown(main->OLE1);
        QCOMPARE(before, 0);
        // More than a fiftieth of the pixels must match. For a 300 by 200 container that is over
        // 1200 pixels.
        QVERIFY2(pixelsNear(image, colour) > image.width() * image.height() / 50,
                 "the object does not show in the main screen");
    }

    // Four ways for an insert to fail, each expected to give one kOleError and nothing else.
    void failedInsertSaysOleError431Once_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("executable file") << "executable";
        QTest::newRow("desktop entry") << "desktop entry";
        QTest::newRow("missing file") << "missing";
        QTest::newRow("application that cannot start") << "application";
    }
    void failedInsertSaysOleError431Once() {
        QFETCH(QString, failure);
        MediaFixture media;
        DesktopFixture desktop;
        // Its program is there and may be run, but its interpreter is not.
        const QString broken = desktop.path("bin/broken");
        // The script is executable, but its interpreter path does not exist. It becomes the
        // default for text/plain, so creating a new text object tries to start it.
        writeFile(broken, "#!/nonexistent/interpreter\n",
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        desktop.addEntry("broken.desktop", broken + " %f");
        desktop.setDefault("text/plain", "broken.desktop");
        const QString executable = desktop.path("picture.bmp");
        // Real bitmap content, but with the owner execute bit set.
        writeFile(executable, bitmap(Qt::red),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString entry = desktop.path("open.desktop");
        // A desktop entry file offered as the object to link.
        writeFile(entry, "[Desktop Entry]\nType=Application\nName=x\nExec=/bin/true\n");
        const QString kept = desktop.path("kept.bmp");
        // Green, so the object kept after the failures is easy to tell apart from the red
        // executable picture.
        writeFile(kept, bitmap(Qt::green));
        const std::map<QString, InsertObjectAnswer> answers = {
            {"executable", InsertObjectAnswer::fromFile(executable, ObjectLinking::Embedded)},
            {"desktop entry", InsertObjectAnswer::fromFile(entry, ObjectLinking::Linked)},
            {"missing",
             InsertObjectAnswer::fromFile(desktop.path("gone.bmp"), ObjectLinking::Linked)},
            {"application", InsertObjectAnswer::createNew("text/plain")},
        };
        // at() throws for an unknown key. Every row name in the _data slot has an entry here.
        const InsertObjectAnswer answer = answers.at(failure);

        ScriptedDialogs dialogs;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            // Into an empty container: the failed step ends the handler, so
            // the empty container is not reported as well.
            clickInsert(config, dialogs, answer);
            // Only kOleError appears; kNoObject is absent even though the container stayed empty.
            QCOMPARE(described(dialogs.messageBoxes()), described({kOleError}));
            QCOMPARE(main->OLE1->ObjectType(), OleContainer::kNone);

            // Over an object: it stays.
            clickInsert(config, dialogs, InsertObjectAnswer::fromFile(kept, ObjectLinking::Linked));
            clickInsert(config, dialogs, answer);
            QCOMPARE(described(dialogs.messageBoxes()), described({kOleError, kOleError}));
            // The failed insert leaves the linked green picture in place.
            QCOMPARE(main->OLE1->SourceDoc(), kept);
        });
        // The green centre after the window has closed shows that the kept object is still drawn
        // on the main screen.
        QCOMPARE(centreOf(shown(main->OLE1)), QColor(Qt::green));
    }

    void removeEmptiesTheMainScreenThenSaysSo() {
        MediaFixture media;
        DesktopFixture desktop;
        const QString picture = desktop.path("red.bmp");
        writeFile(picture, bitmap(Qt::red));
        WatchingDialogs dialogs;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            clickInsert(config, dialogs,
                        InsertObjectAnswer::fromFile(picture, ObjectLinking::Embedded));
            // Path of the embedded copy, so the test can check afterwards that removing the object
            // deletes the file.
            const QString copy = main->OLE1->SourceDoc();
            QCOMPARE(centreOf(shown(main->OLE1)), QColor(Qt::red));

            // By the time the message shows, the object is gone from the main screen.
            QStringList seen;
            // Records the object type, with " red" added if the object is still drawn, at the
            // moment each message box appears.
            dialogs.onMessage = [&] {
                seen << QString::number(main->OLE1->ObjectType()) +
                            (centreOf(shown(main->OLE1)) == QColor(Qt::red) ? " red" : "");
            };
            QTest::mouseClick(config->Command4, Qt::LeftButton);
            // Exactly one entry and no " red": the object had already been taken off the screen
            // when kRemoved showed.
            QCOMPARE(seen, QStringList{"3"});
            // Removing the embedded object also deletes its copied file.
            QVERIFY(!QFile::exists(copy));

            // On an empty container: the same message, nothing else.
            QTest::mouseClick(config->Command4, Qt::LeftButton);
            // A second removal on the empty container shows the same box with the same type, and
            // nothing else.
            QCOMPARE(seen, QStringList({"3", "3"}));

            // And an insertion cancelled after it finds the container empty.
            clickInsert(config, dialogs, InsertObjectAnswer::cancel());
        });
        // Two removal boxes, then kNoObject from the cancel that found the container empty.
        QCOMPARE(described(dialogs.messageBoxes()), described({kRemoved, kRemoved, kNoObject}));
        QCOMPARE(main->OLE1->ObjectType(), OleContainer::kNone);
    }

    // Three ways to close the configurator. In each one the embedded object must survive.
    void objectStaysInTheMainScreenWhenTheConfiguratorCloses_data() {
        QTest::addColumn<QString>("closing");
        QTest::newRow("Cancel All") << "cancel";
        QTest::newRow("Apply All") << "apply";
        QTest::newRow("close box") << "close";
    }
    void objectStaysInTheMainScreenWhenTheConfiguratorCloses() {
        QFETCH(QString, closing);
        MediaFixture media;
        DesktopFixture desktop;
        const QString picture = desktop.path("red.bmp");
        writeFile(picture, bitmap(Qt::red));
        ScriptedDialogs dialogs;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            clickInsert(config, dialogs,
                        InsertObjectAnswer::fromFile(picture, ObjectLinking::Embedded));
            if (closing == "cancel") {
                QTest::mouseClick(config->Command26, Qt::LeftButton);
            } else if (closing == "apply") {
                QTest::mouseClick(config->Command27, Qt::LeftButton);
            } else {
                config->close();
            }
        });
        // After closing, the copy must still exist and still be drawn in red.
        const QString copy = main->OLE1->SourceDoc();
        QCOMPARE(main->OLE1->ObjectType(), OleContainer::kEmbedded);
        QVERIFY(QFile::exists(copy));
        QCOMPARE(centreOf(shown(main->OLE1)), QColor(Qt::red));

        // The next opening finds it there and can remove it.
        configure(main, [&](Config* config) {
            // The reopened configurator sees the same SourceDoc, and its Command4 removes the
            // object and the file.
            QCOMPARE(main->OLE1->SourceDoc(), copy);
            QTest::mouseClick(config->Command4, Qt::LeftButton);
        });
        QCOMPARE(main->OLE1->ObjectType(), OleContainer::kNone);
        QVERIFY(!QFile::exists(copy));
    }

    // A linked object follows its file. Rewriting the file green changes what the main screen
    // shows, and QTRY_COMPARE waits for that with its default timeout.
    void linkedFileChangedOnDiskShowsTheChangeInTheMainScreen() {
        MediaFixture media;
        DesktopFixture desktop;
        const QString picture = desktop.path("linked.bmp");
        writeFile(picture, bitmap(Qt::red));
        ScriptedDialogs dialogs;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            clickInsert(config, dialogs,
                        InsertObjectAnswer::fromFile(picture, ObjectLinking::Linked));
        });
        QCOMPARE(centreOf(shown(main->OLE1)), QColor(Qt::red));
        writeFile(picture, bitmap(Qt::green));
        QTRY_COMPARE(centreOf(shown(main->OLE1)), QColor(Qt::green));
    }

    void privateFolderIsGoneAfterExit() {
        DesktopFixture desktop;
        const QString picture = desktop.path("red.bmp");
        writeFile(picture, bitmap(Qt::red));
        QProcess child;
        // The same test executable is started again; main sends "--insert-then-exit" to
        // insertThenExit.
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--insert-then-exit", picture});
        // stderr goes to the parent's stderr, while stdout is kept so the printed path can be
        // read.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start();
        // Allows the child 120000 ms, that is two minutes, to insert, print and exit.
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // trimmed() drops the newline that printf added after the path.
        const QString copy = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
        // The embedded copy was the program's own, in its private folder,
        // and the folder went with the program.
        QVERIFY2(copy.endsWith("/red.bmp") && copy != picture, qPrintable(copy));
        // The copy's folder and that folder's parent must both be gone after exit, while the
        // original picture stays.
        const QString objectFolder = QFileInfo(copy).absolutePath();
        const QString privateFolder = QFileInfo(objectFolder).absolutePath();
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(!QFileInfo::exists(objectFolder));
        QVERIFY(!QFileInfo::exists(privateFolder));
        QVERIFY(QFile::exists(picture));
    }

    void typingIntoThePasswordBoxOnlySaysTheFeatureIsMissing() {
        MediaFixture media;
        ScriptedDialogs dialogs;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            // The editor must be a QLineEdit, so that displayText can be read and its context menu
            // opened.
            QLineEdit* box = qobject_cast<QLineEdit*>(config->Text2->editor());
            QVERIFY(box != nullptr);
            QCOMPARE(config->Text2->Text(), QString());
            QCOMPARE(config->Text3->Text(), QString());
            box->setFocus();

            // Text3 gets what Text2 held before each character.
            QTest::keyClick(box, Qt::Key_A);
            QCOMPARE(described(dialogs.messageBoxes()), described({kNotIncluded}));
            QCOMPARE(config->Text3->Text(), QString());
            QTest::keyClick(box, Qt::Key_B);
            QCOMPARE(described(dialogs.messageBoxes()), described({kNotIncluded, kNotIncluded}));
            QCOMPARE(config->Text3->Text(), QString("a"));
            QCOMPARE(config->Text2->Text(), QString("ab"));
            // The box echoes each character as an asterisk, while Text2 still holds the real text.
            QCOMPARE(box->displayText(), QString("**"));

            // Backspace delivers a character too.
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(dialogs.messageBoxes().size(), 3);
            QCOMPARE(config->Text3->Text(), QString("ab"));
            QCOMPARE(config->Text2->Text(), QString("a"));

            // Delete and a paste with the mouse deliver none: the message
            // shows, Text3 stays.
            QTest::keyClick(box, Qt::Key_Home);
            QTest::keyClick(box, Qt::Key_Delete);
            QCOMPARE(config->Text2->Text(), QString());
            QCOMPARE(dialogs.messageBoxes().size(), 4);
            QCOMPARE(config->Text3->Text(), QString("ab"));
            QApplication::clipboard()->setText("xy");
            pasteWithTheMouse(box);
            // A QVERIFY that fails inside pasteWithTheMouse returns only from that helper. This
            // check stops the lambda before it compares against a paste that never happened.
            if (QTest::currentTestFailed()) {
                return;
            }
            QCOMPARE(config->Text2->Text(), QString("xy"));
            // The paste shows the fifth box, which is kNotIncluded, and Text3 still keeps "ab".
            QCOMPARE(described(dialogs.messageBoxes()).last(), described({kNotIncluded}).first());
            QCOMPARE(dialogs.messageBoxes().size(), 5);
            QCOMPARE(config->Text3->Text(), QString("ab"));
        });

        // The next opening starts empty.
        configure(main, [&](Config* config) {
            QCOMPARE(config->Text2->Text(), QString());
            QCOMPARE(config->Text3->Text(), QString());
        });
        // Reopening adds no boxes; the count is still the five from the typing above.
        QCOMPARE(dialogs.messageBoxes().size(), 5);
    }

    void placeholdersCannotBeUsed() {
        MediaFixture media;
        ScriptedDialogs dialogs;
        Form1* main = shownMainScreen();
        configure(main, [&](Config* config) {
            // Each option is tried with a click 6 pixels from its left edge at half its height,
            // and then with Space. Neither one checks it.
            for (auto* option : {config->Option1, config->Option2}) {
                QCOMPARE(option->Caption(), QString("Reserved For Future Use"));
                QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
                option->setFocus();
                QTest::keyClick(option, Qt::Key_Space);
                QVERIFY(!option->isChecked());
            }
            // The instruction text and Text3 take no typing.
            for (platform::TextBox* box : {config->Text4, config->Text3}) {
                const QString before = box->Text();
                box->editor()->setFocus();
                QTest::keyClicks(box->editor(), "zz");
                QCOMPARE(box->Text(), before);
            }
            // The instruction text's full length is checked, so any change to it shows up here.
            QCOMPARE(config->Text4->Text().size(), 188);
        });
        QVERIFY(dialogs.messageBoxes().isEmpty());
    }
};

// Child mode is taken only when exactly one path follows "--insert-then-exit". Otherwise QTest
// runs TestOleTab with its own QApplication and the given options.
int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--insert-then-exit") == 0) {
        return insertThenExit(argc, argv);
    }
    QApplication application(argc, argv);
    TestOleTab test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_ole_tab.moc"
