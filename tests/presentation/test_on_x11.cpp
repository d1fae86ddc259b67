// The windows on a real X server (scripts/with-x11.sh starts one for this
// program): bare, as at a kiosk, and under a window manager (openbox), which
// frames the windows, honours their size hints and closes them on Alt+F4.
// What the X server itself reports is read back with xdotool, so the checks do
// not rest on the toolkit's own bookkeeping.
#include "MediaFixture.h"
#include "Requirement.h"
#include "platform/media/FullScreenVideo.h"
#include "platform/window/TaskbarHint.h"
#include "presentation/About.h"
#include "presentation/Form1.h"
#include "presentation/Pix.h"

#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QtTest>

using namespace presentation;

namespace {

bool underWindowManager() {
    return qEnvironmentVariable("TOLVANE_WINDOW_MANAGER") == QLatin1String("openbox");
}

#define REQUIRE_WINDOW_MANAGER()                                          \
    do {                                                                  \
        if (!underWindowManager()) {                                      \
            QSKIP("needs a window manager: runs in test_on_x11_openbox"); \
        }                                                                 \
    } while (false)

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The window's place and size as the X server has them (client area, root coordinates).
QRect serverGeometry(WId window) {
    const QString info = run("xwininfo", {"-id", QString::number(window)});
    const auto value = [&](const QString& label) {
        const qsizetype at = info.indexOf(label);
        return at < 0 ? -1 : info.mid(at + label.size()).section('\n', 0, 0).trimmed().toInt();
    };
    return QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"),
                 value("Height:"));
}

QRect screenRect() {
    return QGuiApplication::primaryScreen()->geometry();
}

}  // namespace

class TestOnX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        REQUIRE_HERE(QGuiApplication::platformName() == "xcb",
                     QStringLiteral("an X server (run through scripts/with-x11.sh)"));
    }
    void cleanup() { delete Form1::instance(); }

    void fullScreenVideoCoversTheScreen() {
        auto* video = new platform::FullScreenVideo;
        QPointer<platform::FullScreenVideo> watch(video);
        video->showOverEverything();
        QVERIFY(QTest::qWaitForWindowExposed(video));
        QTRY_COMPARE(serverGeometry(video->winId()), screenRect());
        video->close();
        QTRY_VERIFY(watch.isNull());
    }

    void mainScreenCoversTheScreenWithItsFrame() {
        MediaFixture media;
        auto* main = new Form1;
        main->Load();
        main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        const QRect area = main->screen()->availableGeometry();
        QTRY_COMPARE(main->frameGeometry(), area);
        QTRY_COMPARE(serverGeometry(main->winId()), main->geometry());
        if (underWindowManager()) {
            QVERIFY(main->geometry().top() > area.top());  // under its title bar
        }
    }

    void fixedWindowsKeepTheirSize() {
        REQUIRE_WINDOW_MANAGER();
        MediaFixture media;
        auto* main = new Form1;
        main->Load();
        main->Show();
        auto* about = new About;
        about->Show();
        auto* pix = new Pix;  // sizable: the control
        pix->Show();
        for (QWidget* window : {static_cast<QWidget*>(main), static_cast<QWidget*>(about),
                                static_cast<QWidget*>(pix)}) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        QTRY_VERIFY(about->frameGeometry() != about->geometry());
        const QSize mainSize = serverGeometry(main->winId()).size();
        const QSize aboutSize = serverGeometry(about->winId()).size();
        const QSize pixSize = serverGeometry(pix->winId()).size();
        // The same request of each, in this order: the window manager answers
        // them in turn, so once the sizable window has its new size, the fixed
        // ones have had their answer.
        for (QWidget* window : {static_cast<QWidget*>(main), static_cast<QWidget*>(about),
                                static_cast<QWidget*>(pix)}) {
            run("xdotool", {"windowsize", QString::number(window->winId()), "300", "200"});
        }
        QTRY_COMPARE(serverGeometry(pix->winId()).size(), QSize(300, 200));
        QVERIFY(pixSize != QSize(300, 200));
        QCOMPARE(serverGeometry(main->winId()).size(), mainSize);
        QCOMPARE(serverGeometry(about->winId()).size(), aboutSize);
        about->Unload();
        pix->Unload();
    }

    void aboutIsCentredOnItsOuterSizeAndLeftOutOfTheTaskBar() {
        REQUIRE_WINDOW_MANAGER();
        MediaFixture media;
        auto* about = new About;
        QPointer<About> watch(about);
        about->Show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // Framed: a title bar above the client area.
        QTRY_VERIFY(about->geometry().top() - about->frameGeometry().top() > 10);
        const QRect screen = screenRect();
        QTRY_VERIFY(qAbs(about->frameGeometry().center().x() - screen.center().x()) <= 1 &&
                    qAbs(about->frameGeometry().center().y() - screen.center().y()) <= 1);
        QCOMPARE(serverGeometry(about->winId()).topLeft(), about->geometry().topLeft());
        QVERIFY(platform::hasSkipTaskbarHint(about));
        about->Unload();
        QTRY_VERIFY(watch.isNull());

        auto* main = new Form1;
        main->Load();
        main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QVERIFY(!platform::hasSkipTaskbarHint(main));
    }

    void pixIsPlacedByItsOuterPosition() {
        REQUIRE_WINDOW_MANAGER();
        MediaFixture media;
        auto* pix = new Pix;
        QPointer<Pix> watch(pix);
        pix->Show();
        QVERIFY(QTest::qWaitForWindowExposed(pix));
        QTRY_VERIFY(pix->geometry().top() - pix->frameGeometry().top() > 10);
        // 2205, 1890 twips: the frame's top-left corner, the title bar below it.
        QTRY_COMPARE(pix->frameGeometry().topLeft(), QPoint(147, 126));
        pix->Unload();
        QTRY_VERIFY(watch.isNull());
    }

    void closingTheLastWindowEndsTheProgram_data() {
        QTest::addColumn<bool>("mainScreen");
        QTest::newRow("start-up window") << false;
        QTest::newRow("main screen") << true;
    }
    void closingTheLastWindowEndsTheProgram() {
        QFETCH(bool, mainScreen);
        REQUIRE_WINDOW_MANAGER();
        // The real program, closed with Alt+F4, which the window manager turns
        // into its close request.
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(TOLVANE_PROGRAM, {});
        QVERIFY(program.waitForStarted());
        const auto windowOfProgram = [&] {
            return run("xdotool", {"search", "--sync", "--onlyvisible", "--pid",
                                   QString::number(program.processId())})
                .section('\n', 0, 0)
                .trimmed();
        };
        QString window = windowOfProgram();
        QVERIFY(!window.isEmpty());
        if (mainScreen) {
            // The acceptance button lies in the middle of the start-up window.
            run("xdotool", {"mousemove", "--window", window, "280", "215", "click", "1"});
            QTRY_VERIFY(windowOfProgram() != window);
            window = windowOfProgram();
        }
        run("xdotool", {"windowactivate", "--sync", window});
        run("xdotool", {"key", "alt+F4"});
        QVERIFY2(program.waitForFinished(20000), "the program went on without a window");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_MAIN(TestOnX11)
#include "test_on_x11.moc"
