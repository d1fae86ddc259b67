// The controls' own behaviour, driven with real mouse events.
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Image.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/SSOption.h"
#include "platform/controls/StatusBar.h"

#include <QSignalSpy>
#include <QtTest>

using namespace platform;

namespace {

// The smallest rectangle of the pixels in `area` that differ from `background`.
QRect inkBounds(const QImage& image, const QRect& area, const QColor& background) {
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(qGray(pixel.rgb()) - qGray(background.rgb())) > 24) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

}  // namespace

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

    void lowThreeDimensionalOptionsShowTheirWholeIndicator_data() {
        QTest::addColumn<int>("height");
        // SSOption6, SSOption2 and SSOption8 of the main screen, and a usual one.
        QTest::newRow("11 px") << 11;
        QTest::newRow("12 px") << 12;
        QTest::newRow("13 px") << 13;
        QTest::newRow("15 px") << 15;
    }
    void lowThreeDimensionalOptionsShowTheirWholeIndicator() {
        QFETCH(int, height);
        QWidget frame;
        auto* button = new SSOption(&frame);
        button->setGeometry(0, 0, 121, height);
        frame.show();
        const QColor background = frame.palette().color(QPalette::Window);
        for (const bool chosen : {false, true}) {
            button->setChecked(chosen);
            const QImage shot = button->grab().toImage();
            // The indicator is round and whole: as wide as it is high, inside the control.
            const QRect ink = inkBounds(shot, QRect(0, 0, 16, height), background);
            QVERIFY2(ink.height() >= 9, qPrintable(QString::number(ink.height())));
            QVERIFY2(qAbs(ink.width() - ink.height()) <= 1,
                     qPrintable(QString("%1x%2").arg(ink.width()).arg(ink.height())));
            QVERIFY(ink.top() >= 0 && ink.bottom() <= height - 1);
            // Chosen, it shows a dot in its middle.
            const int middle = qGray(shot.pixel(ink.center()));
            QCOMPARE(middle < 100, chosen);
        }
    }

    void frameSetsItsCaptionIntoItsTopLine() {
        QWidget window;
        window.resize(600, 100);
        auto* frame = new Frame("Select Sound Sample", &window);
        frame->setGeometry(10, 10, 547, 55);
        // The first row of sample buttons, 225 twips below the frame's top.
        auto* button = new SSOption(frame);
        button->setGeometry(9, 15, 105, 14);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(frame->Caption(), QString("Select Sound Sample"));
        const QImage shot = frame->grab().toImage();
        const QRgb line = frame->palette().color(QPalette::Dark).rgb();
        // The top line is the first row drawn in the line's colour at the right.
        int top = -1;
        for (int y = 0; y < shot.height() && top < 0; ++y) {
            if (shot.pixel(shot.width() - 10, y) == line) {
                top = y;
            }
        }
        QCOMPARE(top, frame->topLineY());
        QVERIFY2(top < button->y(), "the buttons would sit on the frame's line");
        // The caption stands across the line, with the line broken under it.
        const int advance = frame->fontMetrics().horizontalAdvance(frame->Caption());
        const QRect caption = inkBounds(shot, QRect(8, 0, advance + 4, button->y()),
                                        frame->palette().color(QPalette::Window));
        QVERIFY(caption.top() < top && caption.bottom() > top);
        QVERIFY(shot.pixel(8 + advance / 2, top) != line ||
                shot.pixel(8 + advance / 2 + 1, top) != line);
        // Controls inside are placed from the frame's outer top-left corner.
        QCOMPARE(button->mapTo(frame, QPoint(0, 0)), QPoint(9, 15));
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

    // A double click raises Click for its first press and release, then
    // DblClick; its own release is no second Click.
    void imageRaisesOneClickThenDblClickOnADoubleClick() {
        QWidget window;
        auto* image = new Image(&window);
        image->setGeometry(0, 0, 40, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList events;
        connect(image, &Image::Click, [&] { events << "Click"; });
        connect(image, &Image::DblClick, [&] { events << "DblClick"; });
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 15));
        QCOMPARE(events, QStringList({"Click", "DblClick"}));
        QTest::mouseDClick(window.windowHandle(), Qt::RightButton, {}, QPoint(20, 15));
        QCOMPARE(events.size(), 2);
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
