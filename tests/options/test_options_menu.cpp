// The main screen's hidden Options menu: when a mouse release opens it, and
// what its Configure, Print Pictures and Help entries do around the pointer,
// the folders and the help window.
#include "MediaFixture.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/help/HelpWindow.h"
#include "presentation/Form1.h"
#include "presentation/Pix.h"

#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using namespace presentation;
using platform::MousePointer;
using platform::help::HelpWindow;

namespace {

Form1* shownMainScreen() {
    auto* main = new Form1;
    main->Load();
    main->Show();
    return main;
}

// A point of the main screen's own surface, clear of every control.
QPoint bareSurface(const Form1* main) {
    for (int y = main->height() - 40; y > 0; y -= 7) {
        for (int x = main->width() - 5; x > 0; x -= 7) {
            if (main->childAt(QPoint(x, y)) == nullptr) {
                return QPoint(x, y);
            }
        }
    }
    return {};
}

QWidget* controlNamed(Form1* main, const QString& name) {
    const QHash<QString, QWidget*> controls = {
        {"RichTextBox1", main->RichTextBox1},
        {"storybox", main->storybox},
        {"Image1", main->Image1},
        {"Frame1", main->Frame1},
        {"SSOption3", main->SSOption3},
        {"Option1", main->Option1},
        {"SSFrame1", main->SSFrame1},
        {"TegoAnim1", main->TegoAnim1},
        {"OLE1", main->OLE1},
        {"SSPanel1", main->SSPanel1},
        {"StatusBar1", main->StatusBar1},
    };
    return controls.value(name, main);
}

void writeHelpFile(const MediaFixture& media) {
    QFile file(media.path(mediafolder::kHelpFile));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        "TOLVANE HELP 1\nTitle: Test Help\n\n== one | First\nBody one, see [[two]].\n"
        "\n== two | Second\nBody two.\n");
}

}  // namespace

class TestOptionsMenu : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        delete HelpWindow::instance();
        delete Form1::instance();
    }

    void releaseOpensTheMenuOnlyOnTheSurfaceWithTheRightButton_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        const int none = Qt::NoModifier;
        QTest::newRow("right on the surface") << "Form1" << int(Qt::RightButton) << none << true;
        QTest::newRow("right with shift")
            << "Form1" << int(Qt::RightButton) << int(Qt::ShiftModifier) << true;
        QTest::newRow("right with ctrl and alt")
            << "Form1" << int(Qt::RightButton) << int(Qt::ControlModifier | Qt::AltModifier)
            << true;
        QTest::newRow("left") << "Form1" << int(Qt::LeftButton) << none << false;
        QTest::newRow("middle") << "Form1" << int(Qt::MiddleButton) << none << false;
        // Over a control, the control has the press and the release, and
        // neither the Options menu nor a menu of the control's own opens (the
        // rich-text boxes' copy menu among them).
        for (const char* control :
             {"RichTextBox1", "storybox", "Image1", "Frame1", "SSOption3", "Option1", "SSFrame1",
              "TegoAnim1", "OLE1", "SSPanel1", "StatusBar1"}) {
            QTest::addRow("right over %s", control)
                << control << int(Qt::RightButton) << none << false;
        }
    }
    void releaseOpensTheMenuOnlyOnTheSurfaceWithTheRightButton() {
        QFETCH(QString, target);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        MediaFixture media;
        Form1* main = shownMainScreen();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QWidget* control = controlNamed(main, target);
        const QPoint at = control == main ? bareSurface(main)
                                          : control->mapTo(main, QPoint(3, control->height() / 2));
        QVERIFY(!at.isNull());
        QCOMPARE(main->childAt(at) == nullptr, control == main);
        // A real press and release, through the window system: the toolkit
        // delivers them to whatever lies under the pointer, as it does a click.
        const auto mouseButton = Qt::MouseButton(button);
        const auto keys = Qt::KeyboardModifiers(modifiers);
        QWindow* window = main->windowHandle();
        QTest::mousePress(window, mouseButton, keys, at);
        QTest::mouseRelease(window, mouseButton, keys, at);
        QCOMPARE(main->moptions->isVisible(), opens);
        QWidget* popup = QApplication::activePopupWidget();
        QCOMPARE(popup == main->moptions, opens);
        QCOMPARE(popup == nullptr, !opens);
        if (popup != nullptr) {
            popup->close();
        }
    }

    void configureSetsTheArrowAndOpensNothingYet() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        const qsizetype windows = QApplication::topLevelWidgets().size();
        main->mconfig->trigger();
        QCOMPARE(main->mousePointer(), MousePointer::Arrow);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    void printPicturesLeavesThePointerAlone() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        main->setMousePointer(MousePointer::Arrow);
        MousePointer whileOpen = MousePointer::Default;
        QPointer<Pix> pix;
        bool opened = false;
        QTimer::singleShot(20, main, [&] {
            whileOpen = main->mousePointer();
            pix = qobject_cast<Pix*>(QApplication::activeModalWidget());
            opened = !pix.isNull();
            if (opened) {
                pix->cexit->trigger();
            }
        });
        main->mprntpictures->trigger();
        QVERIFY(opened);
        QCOMPARE(whileOpen, MousePointer::Arrow);
        QTRY_VERIFY(pix.isNull());
        // The main screen's activation puts the default back once the window is gone.
        QCOMPARE(main->mousePointer(), MousePointer::Default);
    }

    void helpOpensTheFileOfTheMediaFolderWithoutWaiting() {
        MediaFixture media;
        writeHelpFile(media);
        Form1* main = shownMainScreen();
        QTemporaryDir elsewhere;
        platform::disk::changeFolder(elsewhere.path());

        main->mhelp->trigger();  // returns at once: the window is no modal one
        HelpWindow* help = HelpWindow::instance();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(main->CommonDialog1->HelpFile(), QString("tolvane.HLP"));
        QCOMPARE(main->CommonDialog1->HelpCommand(), 9);
        QCOMPARE(help->fileName(), media.path("tolvane.HLP"));
        QVERIFY(help->hasDocument());
        QCOMPARE(help->windowTitle(), QString("Test Help"));
        QCOMPARE(help->contentsList->count(), 2);
        QCOMPARE(help->currentTopic(), QString("one"));

        // A second call brings the same window to the front, still where the user left it.
        help->showTopic("two");
        main->mhelp->trigger();
        QCOMPARE(HelpWindow::instance(), help);
        QCOMPARE(help->currentTopic(), QString("two"));
        QVERIFY(help->isVisible());
    }

    void helpWithoutAFileSaysSoAndTheMainScreenStaysUsable() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        platform::dialogs::ScriptedDialogs dialogs;
        main->mhelp->trigger();
        HelpWindow* help = HelpWindow::instance();
        QVERIFY(help != nullptr);
        QVERIFY(!help->hasDocument());
        QVERIFY(help->browser->toPlainText().contains("cannot be read"));
        QVERIFY(help->browser->toPlainText().contains(media.path("tolvane.HLP")));
        QVERIFY(dialogs.messageBoxes().isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(main->isEnabled());

        // Once the file is there, asking again shows it in the same window.
        writeHelpFile(media);
        main->mhelp->trigger();
        QCOMPARE(HelpWindow::instance(), help);
        QVERIFY(help->hasDocument());
    }
};

QTEST_MAIN(TestOptionsMenu)
#include "test_options_menu.moc"
