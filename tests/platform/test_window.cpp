// Load, show, modal show, unload and the program's own notion of the active window.
#include "platform/window/Window.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace platform;

Q_DECLARE_METATYPE(platform::WindowBorder)

namespace {

class CountingWindow : public Window {
public:
    int loads = 0;
    int activations = 0;
    int unloads = 0;

protected:
    void Form_Load() override { ++loads; }
    void Form_Activate() override { ++activations; }
    void Form_Unload() override { ++unloads; }
};

}  // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void bordersSayWhetherTheWindowCanBeResized_data() {
        QTest::addColumn<WindowBorder>("border");
        QTest::addColumn<Qt::WindowType>("type");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("sizable") << WindowBorder::Sizable << Qt::Window << false;
        QTest::newRow("fixed single") << WindowBorder::FixedSingle << Qt::Window << true;
        QTest::newRow("fixed dialog") << WindowBorder::FixedDialog << Qt::Dialog << true;
    }
    void bordersSayWhetherTheWindowCanBeResized() {
        QFETCH(WindowBorder, border);
        QFETCH(Qt::WindowType, type);
        QFETCH(bool, fixed);
        CountingWindow window;
        window.setBorderStyle(border);
        window.setTwipsGeometry({1500, 750, 3000, 1500});
        QCOMPARE(window.windowType(), type);
        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), !fixed);
        QCOMPARE(bool(flags & Qt::WindowMaximizeButtonHint), !fixed);
        // The outer position and the client size of the design.
        QCOMPARE(window.pos(), QPoint(100, 50));
        QCOMPARE(window.size(), QSize(200, 100));
        // A fixed window's least and greatest sizes are its size, which is
        // what keeps a window manager and the user from resizing it.
        QCOMPARE(window.minimumSize() == window.maximumSize(), fixed);
        window.resize(300, 300);
        QCOMPARE(window.size(), fixed ? QSize(200, 100) : QSize(300, 300));

        // The program still places it; it stays fixed at its new size, also
        // maximised, where its frame (which this platform draws 2 pixels wide)
        // covers the screen's available area.
        window.setTwipsGeometry({0, 0, 1500, 1500});
        QCOMPARE(window.size(), QSize(100, 100));
        window.setWindowState(WindowState::Maximised);
        window.Show();
        const QRect area = window.screen()->availableGeometry();
        QTRY_COMPARE(window.frameGeometry(), area);
        QCOMPARE(window.minimumSize() == window.maximumSize(), fixed);
        window.Unload();
    }

    void activationRunsOnShowAndWhenAModalWindowOverItCloses() {
        auto* main = new CountingWindow;
        main->Load();
        main->Load();
        QCOMPARE(main->loads, 1);
        QCOMPARE(main->activations, 0);
        main->Show();
        QCOMPARE(main->activations, 1);
        main->Show();  // already the active window
        QCOMPARE(main->activations, 1);

        auto* modal = new CountingWindow;
        QPointer<CountingWindow> watch(modal);
        bool mainBlockedWhileOpen = false;
        QTimer::singleShot(20, modal, [&] {
            mainBlockedWhileOpen = QApplication::activeModalWidget() == modal;
            modal->Unload();
        });
        modal->ShowModal();  // returns once the modal window is unloaded
        QVERIFY(mainBlockedWhileOpen);
        QCOMPARE(main->activations, 2);
        QCOMPARE(Window::activeProgramWindow(), main);
        QTRY_VERIFY(watch.isNull());  // unloading deletes the window

        // Switching to another program and back is no activation of ours.
        QEvent deactivate(QEvent::WindowDeactivate);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(main, &deactivate);
        QApplication::sendEvent(main, &activate);
        QCOMPARE(main->activations, 2);

        main->Unload();
        QCOMPARE(main->unloads, 1);
        QCOMPARE(Window::activeProgramWindow(), nullptr);
    }

    void closeBoxUnloadsModalWindow() {
        auto* main = new CountingWindow;
        main->Show();
        auto* modal = new CountingWindow;
        QTimer::singleShot(20, modal, [modal] { modal->close(); });
        modal->ShowModal();
        QCOMPARE(modal->unloads, 1);
        QCOMPARE(main->activations, 2);
        main->Unload();
    }

    void pointerBackColourAndPicture() {
        CountingWindow window;
        QCOMPARE(window.mousePointer(), MousePointer::Default);
        window.setMousePointer(MousePointer::Hourglass);
        QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
        window.setMousePointer(MousePointer::Arrow);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        window.setMousePointer(MousePointer::Default);
        QCOMPARE(window.mousePointer(), MousePointer::Default);
        QVERIFY(window.cursor().shape() != Qt::WaitCursor);

        window.setBackColor(0x000000FF);  // red, in the low byte
        QCOMPARE(window.palette().color(QPalette::Window), QColor(255, 0, 0));
        window.setBackColor(systemColour(SystemColour::ButtonFace));
        QCOMPARE(window.palette().color(QPalette::Window),
                 QApplication::palette().color(QPalette::Button));

        // The picture is drawn at the top-left corner at its own size, over the back colour.
        window.setBackColor(0x00FFFFFF);
        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        window.setPicture(Picture(blue));
        window.resize(40, 40);
        const QImage shot = window.grab().toImage();
        QCOMPARE(QColor(shot.pixel(5, 5)), QColor(Qt::blue));
        QCOMPARE(QColor(shot.pixel(30, 30)), QColor(Qt::white));
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
