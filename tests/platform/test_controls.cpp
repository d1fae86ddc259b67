// The controls' own behaviour, driven with real mouse events.
#include "platform/controls/CommandButton.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/SSOption.h"
#include "platform/controls/StatusBar.h"

#include <QSignalSpy>
#include <QtTest>

using namespace platform;

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void threeDimensionalOptionRaisesClickThenAfterClick() {
        QWidget frame;
        auto* first = new SSOption(&frame);
        auto* second = new SSOption(&frame);
        first->setGeometry(0, 0, 100, 20);
        second->setGeometry(0, 30, 100, 20);
        frame.show();
        QStringList order;
        connect(second, &SSOption::Click,
                [&](int value) { order << QString("Click %1").arg(value); });
        connect(second, &SSOption::AfterClick,
                [&](int value) { order << QString("AfterClick %1").arg(value); });
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(order, QStringList({"Click -1", "AfterClick -1"}));
        QVERIFY(second->isChecked());

        // Choosing it again raises both again; the other button was never chosen.
        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(order.size(), 4);
        QVERIFY(!first->isChecked());

        // A hidden button raises nothing.
        second->hide();
        second->click();
        QCOMPARE(order.size(), 4);
    }

    void optionButtonSelectsOnClickAndPlaysOnlyOnDoubleClick() {
        QWidget frame;
        auto* button = new OptionButton("Play Full Screen", &frame);
        button->setGeometry(0, 0, 150, 20);
        frame.show();
        QSignalSpy doubleClicks(button, &OptionButton::DblClick);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, 10));
        QVERIFY(button->isChecked());
        QCOMPARE(doubleClicks.count(), 0);
        QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(8, 10));
        QCOMPARE(doubleClicks.count(), 1);
        QTest::mouseDClick(button, Qt::RightButton, {}, QPoint(8, 10));
        QCOMPARE(doubleClicks.count(), 1);
    }

    void commandButtonWrapsItsCaptionAndTakesItsColour() {
        CommandButton button("one two three four five six seven eight nine ten");
        button.setBackColor(0x00C000C0);
        button.resize(120, 80);
        QSignalSpy clicks(&button, &CommandButton::Click);
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        const QImage shot = button.grab().toImage();
        // The face is magenta (the style shades it); the wrapped caption puts ink on more than one
        // line.
        const QColor face(shot.pixel(6, shot.height() - 8));
        QVERIFY2(qAbs(face.red() - face.blue()) < 24 && face.green() < face.red() / 2,
                 qPrintable(face.name()));
        int inkRows = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 10; x < shot.width() - 10; ++x) {
                if (qGray(shot.pixel(x, y)) < 40) {
                    ++inkRows;
                    break;
                }
            }
        }
        QVERIFY2(inkRows > 2 * button.fontMetrics().ascent(), "caption did not wrap");
    }

    void statusBarDateFollowsTheClockAcrossMidnight() {
        QWidget window;
        window.resize(600, 200);
        window.show();
        QDateTime now(QDate(2026, 12, 31), QTime(23, 59, 59, 900));
        StatusBar bar(&window, QIcon(), "Dunmarrow Works", 16, 259);
        bar.setClock([&] { return now; });
        const QString before = bar.panelText(2);
        QCOMPARE(before, QLocale::system().toString(QDate(2026, 12, 31), QLocale::ShortFormat));
        now = QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0, 10));
        // The bar wakes by itself just after midnight.
        QTRY_COMPARE_WITH_TIMEOUT(
            bar.panelText(2), QLocale::system().toString(QDate(2027, 1, 1), QLocale::ShortFormat),
            3000);
        QCOMPARE(bar.panelText(1), QString("Dunmarrow Works"));

        // Aligned to the bottom, full width; the spring panel takes what the date leaves.
        window.resize(800, 300);
        QCOMPARE(bar.geometry(), QRect(0, 284, 800, 16));
        QVERIFY(bar.panelRect(1).width() > 600);
        // Never narrower than its minimum.
        window.resize(200, 300);
        QCOMPARE(bar.panelRect(1).width(), 259);
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
