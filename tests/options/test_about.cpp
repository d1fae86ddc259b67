// The About box: centring, what it shows, the ways to close it, and the main
// screen's pointer around it.
#include "MediaFixture.h"
#include "platform/window/Centring.h"
#include "presentation/About.h"
#include "presentation/BuiltInPictures.h"
#include "presentation/Form1.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace presentation;
using platform::MousePointer;
using platform::TwipsPosition;

Q_DECLARE_METATYPE(platform::TwipsPosition)

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function. It deletes whatever main screen a test left behind so none
    // reaches the next test. When no main screen exists, deleting a null pointer does nothing.
    void cleanup() { delete Form1::instance(); }

    void centringArithmetic_data() {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<TwipsPosition>("expected");
        // Each coordinate is half the size difference: (12000 − 6690) / 2 = 2655 and (9000 − 4140)
        // / 2 = 2430.
        QTest::newRow("even differences")
            << QSizeF(12000, 9000) << QSizeF(6690, 4140) << TwipsPosition{2655, 2430};
        // 5309 / 2 gives 2654.5, so the position is not rounded to whole twips.
        QTest::newRow("odd differences keep the half")
            << QSizeF(12000, 9000) << QSizeF(6691, 4141) << TwipsPosition{2654.5, 2429.5};
        QTest::newRow("same size")
            << QSizeF(6690, 4140) << QSizeF(6690, 4140) << TwipsPosition{0, 0};
        // Nothing clamps the result to the screen edge, so a box wider than the screen goes
        // negative: (4000 − 6690) / 2 = −1345 and (3000 − 4141) / 2 = −570.5.
        QTest::newRow("box larger than the screen")
            << QSizeF(4000, 3000) << QSizeF(6690, 4141) << TwipsPosition{-1345, -570.5};
    }
    void centringArithmetic() {
        QFETCH(QSizeF, screen);
        QFETCH(QSizeF, box);
        QFETCH(TwipsPosition, expected);
        QCOMPARE(
            platform::centredPosition(screen.width(), screen.height(), box.width(), box.height()),
            expected);
    }

    void layoutAndLoad() {
        MediaFixture media;
        QTemporaryDir elsewhere;
        // Moving the current folder away from the media folder lets the resolve check below show
        // that Load switches folders itself.
        platform::disk::changeFolder(elsewhere.path());
        About about;
        QCOMPARE(about.windowTitle(), QString("About Tolvane Music"));
        QCOMPARE(about.windowType(), Qt::Dialog);
        QVERIFY(!(about.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QCOMPARE(about.size(), QSize(446, 276));
        QVERIFY(!about.windowIcon().isNull());
        QCOMPARE(about.Label1->text(), QString("Tolvane Music (2.01)\nDunmarrow Works"));
        QCOMPARE(about.Label1->font().pointSizeF(), 18.0);
        QCOMPARE(about.Command1->text(), QString("OK"));
        QCOMPARE(about.Command1->font().pointSizeF(), 13.5);
        QCOMPARE(about.SSPanel1->Caption(), QString("Dunmarrow Works"));
        QVERIFY(about.SSPanel2->Caption().contains("@"));
        // The y of −6 puts the icon's top edge above the client area.
        QCOMPARE(about.Image2->geometry(), QRect(112, -6, 33, 41));
        QCOMPARE(about.Image2->Picture().image(), programIcon().pixmap(32, 32).toImage());
        QVERIFY(about.Image1->Picture().isEmpty());  // nothing before the load

        // Setting the hourglass before Load makes the Default pointer checked afterwards prove
        // that Load restores it.
        about.setMousePointer(MousePointer::Hourglass);
        about.Load();
        // Centred on the screen, from the outer size, in twips.
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const QSize box = about.frameGeometry().size();
        // Fifteen twips make one pixel. For example, a 1920-pixel-wide screen and a 452-pixel-wide
        // frame give (1920 − 452) × 15 / 2 = 11010.
        QCOMPARE(about.Left(), (screen.width() - box.width()) * 15 / 2.0);
        QCOMPARE(about.Top(), (screen.height() - box.height()) * 15 / 2.0);
        // The pixel position uses integer division and drops the half that Left and Top keep in
        // twips.
        QCOMPARE(about.pos(),
                 QPoint((screen.width() - box.width()) / 2, (screen.height() - box.height()) / 2));
        QCOMPARE(about.mousePointer(), MousePointer::Default);
        // The media folder was made current and the splash picture read from it.
        QCOMPARE(platform::disk::resolve("x"), media.path("x"));
        QCOMPARE(centreColour(about.Image1->Picture()), QColor(10, 20, 30));
    }

    void shownItIsCentredOnItsOuterSize() {
        MediaFixture media;
        auto* about = new About;
        // The QPointer sets itself to null when the box is destroyed. QTRY_VERIFY waits on that,
        // because Unload deletes the box only later.
        QPointer<About> watch(about);
        about->Show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // Once framed (this platform draws a 2-pixel frame), the frame is centred.
        QTRY_VERIFY(about->frameGeometry() != about->geometry());
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const QRect outer = about->frameGeometry();
        QTRY_COMPARE(
            about->frameGeometry().topLeft(),
            QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
        // Unloading here keeps the box from outliving the test. The destruction is deferred, so
        // the check below has to spin the event loop.
        about->Unload();
        QTRY_VERIFY(watch.isNull());
    }

    void readsTheSplashPictureAnewEachTime() {
        MediaFixture media;
        {
            About first;
            first.Load();
            QCOMPARE(centreColour(first.Image1->Picture()), QColor(10, 20, 30));
        }
        // The picture is overwritten between two instances, so the second Load must read the file
        // again rather than reuse the first result.
        media.writePicture(mediafolder::kSplashPicture, QColor(200, 100, 0));
        {
            About second;
            second.Load();
            QCOMPARE(centreColour(second.Image1->Picture()), QColor(200, 100, 0));
        }
        QFile broken(media.path(mediafolder::kSplashPicture));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // These bytes are no image format. The test expects an empty picture rather than an
        // exception.
        broken.write("not a picture");
        broken.close();
        About third;
        third.Load();
        QVERIFY(third.Image1->Picture().isEmpty());
    }

    void okClearsThePictureAndUnloads() {
        MediaFixture media;
        auto* about = new About;
        QPointer<About> watch(about);
        about->Show();
        QVERIFY(!about->Image1->Picture().isEmpty());
        QTest::mouseClick(about->Command1, Qt::LeftButton);
        // The OK handler hides the box and clears the picture at once. It only schedules the
        // deletion, which the QTRY_VERIFY below lets the event loop carry out.
        QVERIFY(!watch.isNull());  // deleted only when the event loop runs
        QVERIFY(about->Image1->Picture().isEmpty());
        QVERIFY(!about->isVisible());
        QTRY_VERIFY(watch.isNull());
    }

    void closesOverTheMainScreenAndThePointerComesBack_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "OK";
        QTest::newRow("splash picture") << "Image1";
        QTest::newRow("icon") << "Image2";
        QTest::newRow("close button") << "close";
    }
    void closesOverTheMainScreenAndThePointerComesBack() {
        QFETCH(QString, how);
        MediaFixture media;
        auto* main = new Form1;
        main->Load();
        main->Show();
        QPointer<About> about;
        MousePointer pointerWhileOpen = MousePointer::Default;
        // The timer fires inside the modal loop that the trigger call below starts. It records the
        // box and the main screen's pointer while the box is open, then closes the box the way the
        // row asks.
        QTimer::singleShot(20, main, [&] {
            about = qobject_cast<About*>(QApplication::activeModalWidget());
            pointerWhileOpen = main->mousePointer();
            // If no About box is modal, nothing is clicked and the watchdog is left to end the
            // wait.
            if (about.isNull()) {
                return;
            }
            if (how == "OK") {
                QTest::mouseClick(about->Command1, Qt::LeftButton);
            } else if (how == "Image1") {
                QTest::mouseClick(about->Image1, Qt::LeftButton);
            } else if (how == "Image2") {
                QTest::mouseClick(about->Image2, Qt::LeftButton);
            } else {
                about->close();
            }
        });
        // After 5 seconds the watchdog unloads a box that the chosen path failed to close, so the
        // modal call cannot hang the test. The isActive check after the call shows it never had to
        // fire.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [&] {
            if (!about.isNull()) {
                about->Unload();
            }
        });
        watchdog.start(5000);
        main->mabout->trigger();  // modal: returns once the box is gone
        QVERIFY(watchdog.isActive());
        // While the box was open, the main screen showed the hourglass.
        QCOMPARE(pointerWhileOpen, MousePointer::Hourglass);
        QTRY_VERIFY(about.isNull());
        QCOMPARE(main->mousePointer(), MousePointer::Default);
        // After the box is gone, the main screen is again the program's active window.
        QCOMPARE(platform::Window::activeProgramWindow(), main);
    }

    void aRightClickOnAnImageDoesNotClose() {
        MediaFixture media;
        auto* about = new About;
        QPointer<About> watch(about);
        about->Show();
        // Unlike the left click in the test above, a right click on the picture leaves the box
        // open.
        QTest::mouseClick(about->Image1, Qt::RightButton);
        QVERIFY(about->isVisible());
        about->Unload();
        QTRY_VERIFY(watch.isNull());
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
