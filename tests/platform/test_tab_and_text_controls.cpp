// The tab control, text box, check box, three-dimensional button, control
// array and progress bar, driven with real mouse and key events.
#include "platform/Failure.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/ControlArray.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/SSCommand.h"
#include "platform/controls/SSTab.h"
#include "platform/controls/TextBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace platform;

namespace {

// Receives a control array's clicks, as a window's handler would.
struct ArrayHandler {
    // Every index the array passed, in arrival order, for comparison with the expected list.
    QList<int> indexes;
    // The array calls this with the clicked element's index as its only argument.
    void Command6_Click(int Index) { indexes << Index; }
};

}  // namespace

class TestTabAndTextControls : public QObject {
    Q_OBJECT

private slots:
    void tabShowsOnlyTheCurrentTabsControlsAndAClickChangesIt() {
        SSTab tabs(8);
        tabs.resize(560, 400);
        for (int n = 0; n < 8; ++n) {
            tabs.setTabCaption(n, QStringLiteral("Tab %1").arg(n));
        }
        auto* onFirst = new QWidget(tabs.page(0));
        auto* onThird = new QWidget(tabs.page(2));
        auto* hiddenOnThird = new QWidget(tabs.page(2));
        // Hidden by its own flag before the tabs ever change, so the test can tell a control's own
        // hiding apart from the tab's.
        hiddenOnThird->setVisible(false);
        for (QWidget* control : {onFirst, onThird, hiddenOnThird}) {
            control->setGeometry(10, 40, 50, 20);
        }
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        QCOMPARE(tabs.Tab(), 0);
        QVERIFY(onFirst->isVisible());
        QVERIFY(!onThird->isVisible());

        // All eight tabs sit in one row across the top.
        for (int n = 1; n < 8; ++n) {
            QCOMPARE(tabs.tabRect(n).top(), tabs.tabRect(0).top());
            // QRect::right() is left plus width minus one, so each tab starting at the previous
            // right() + 1 means no gap and no overlap.
            QCOMPARE(tabs.tabRect(n).left(), tabs.tabRect(n - 1).right() + 1);
        }

        QSignalSpy clicks(&tabs, &SSTab::Click);
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
        QCOMPARE(tabs.Tab(), 2);
        QCOMPARE(clicks.count(), 1);
        // Click carries the tab that was current before the change: 0 here, though tab 2 was hit.
        QCOMPARE(clicks.first().first().toInt(), 0);
        QVERIFY(!onFirst->isVisible());
        QVERIFY(onThird->isVisible());
        // A control's own hidden state outlasts the tab changes.
        QVERIFY(!hiddenOnThird->isVisible());
        tabs.setTab(0);
        tabs.setTab(2);
        QVERIFY(!hiddenOnThird->isVisible());
        // isVisible() is also false when a parent is hidden; isHidden() shows the control's own
        // hidden flag is still set.
        QVERIFY(hiddenOnThird->isHidden());

        // A click on the current tab, or below the strip, changes nothing.
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(2).center());
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(300, 300));
        // Three Clicks: the mouse click on tab 2 and one each from setTab(0) and setTab(2); the
        // two clicks just above added none.
        QCOMPARE(clicks.count(), 3);
        QCOMPARE(tabs.Tab(), 2);

        // A page covers the control, strip included, yet the strip takes the clicks.
        QCOMPARE(tabs.page(2)->geometry(), tabs.rect());
        // childAt finds no child under a tab even though the page's geometry covers it, so a press
        // there reaches SSTab itself.
        QCOMPARE(tabs.childAt(tabs.tabRect(5).center()), nullptr);
    }

    void textBoxRaisesKeyPressBeforeTheCharacterAndChangeOnEveryChange() {
        TextBox box;
        box.resize(200, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QStringList events;
        connect(&box, &TextBox::KeyPress, [&](int key) {
            // Text() is read inside the handler, so each entry records the text as it stood when
            // the signal came.
            events << QStringLiteral("KeyPress %1 before \"%2\"").arg(key).arg(box.Text());
        });
        connect(&box, &TextBox::Change,
                [&] { events << QStringLiteral("Change \"%1\"").arg(box.Text()); });

        QTest::keyClicks(box.editor(), "ab");
        QCOMPARE(events, QStringList({"KeyPress 97 before \"\"", "Change \"a\"",
                                      "KeyPress 98 before \"a\"", "Change \"ab\""}));

        // Backspace delivers a character; Delete does not, yet both change the text.
        events.clear();
        QTest::keyClick(box.editor(), Qt::Key_Backspace);
        QTest::keyClick(box.editor(), Qt::Key_Home);
        QTest::keyClick(box.editor(), Qt::Key_Delete);
        // 8 is the Backspace character; Home raises neither event, and the Delete after it removes
        // the a and raises only Change.
        QCOMPARE(events, QStringList({"KeyPress 8 before \"ab\"", "Change \"a\"", "Change \"\""}));

        // A change by code raises Change too.
        events.clear();
        box.setText("set by code");
        // No KeyPress here: that comes only from keys, Change from any change.
        QCOMPARE(events, QStringList({"Change \"set by code\""}));
    }

    void textBoxShowsItsPasswordCharacterButKeepsTheText() {
        TextBox box;
        box.setPasswordChar("*");
        box.show();
        QTest::keyClicks(box.editor(), "secret");
        QCOMPARE(box.Text(), QString("secret"));
        auto* line = qobject_cast<QLineEdit*>(box.editor());
        QVERIFY(line != nullptr);
        QCOMPARE(line->echoMode(), QLineEdit::Password);
        // One asterisk per character of secret, while Text() keeps the real letters.
        QCOMPARE(line->displayText(), QString("******"));
        box.setLocked(true);
        QTest::keyClicks(box.editor(), "x");
        QCOMPARE(box.Text(), QString("secret"));
    }

    void multiLineTextBoxKeepsItsLineBreaks() {
        TextBox box(nullptr, TextLines::Multi);
        // CR LF pairs and a trailing break: the editor holds three blocks, the last one empty, and
        // Text() must give back the same CR LF text.
        const QString text = "first line \r\nsecond line\r\n";
        box.setText(text);
        QCOMPARE(box.Text(), text);
        auto* edit = qobject_cast<QTextEdit*>(box.editor());
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->document()->blockCount(), 3);
        box.setAlignment(Alignment::Centre);
        // The mask drops any vertical flags so only the horizontal alignment is compared.
        QCOMPARE(
            edit->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
        QCOMPARE(box.Text(), text);
    }

    void checkBoxTicksOnAClickAndTakesValuesFromCode() {
        CheckBox box("Check4");
        box.resize(9, 17);  // as narrow as the sample rows' boxes
        box.show();
        QSignalSpy clicks(&box, &CheckBox::Click);
        QCOMPARE(box.Value(), 0);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, 8));
        QCOMPARE(box.Value(), 1);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, 8));
        QCOMPARE(box.Value(), 0);
        box.setValue(1);
        QCOMPARE(box.Value(), 1);
        // Three Clicks: two from the mouse and one from setValue(1), which moved the value from 0
        // to 1.
        QCOMPARE(clicks.count(), 3);
        // The square fits the narrow control: its right edge is drawn inside it.
        const QImage shot = box.grab().toImage();
        // grab() paints the widget at its own 9-pixel width, so column 7 is the second column from
        // the right.
        QCOMPARE(QColor(shot.pixel(7, 8)), QColor(Qt::white));
    }

    void threeDimensionalButtonClicksAndShowsItsAmpersand() {
        SSCommand button("Update Main & Save Header");
        button.resize(180, 24);
        button.show();
        QSignalSpy clicks(&button, &SSCommand::Click);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        // The "&" is part of the caption, not an access key.
        QCOMPARE(button.Caption(), QString("Update Main & Save Header"));
        // Qt buttons normally turn the letter after an ampersand in their text into an access key;
        // an empty shortcut shows none was made.
        QVERIFY(button.shortcut().isEmpty());
    }

    void controlArrayPassesTheElementsIndex() {
        QWidget window;
        ControlArray<CommandButton> Command6;
        Command6.add(0, new CommandButton("Set Font ", &window));
        QCOMPARE(Command6.count(), 1);
        // An index with no element gives nullptr rather than a Failure.
        QVERIFY(Command6(1) == nullptr);
        ArrayHandler handler;
        // connectEach hooks every element's Click to the handler, adding that element's index as
        // the argument.
        Command6.connectEach(&CommandButton::Click, &handler, &ArrayHandler::Command6_Click);
        window.show();
        Command6(0)->resize(80, 24);
        QTest::mouseClick(Command6(0), Qt::LeftButton);
        QCOMPARE(handler.indexes, QList<int>({0}));
    }

    void progressBarReportsEverySettingAndRefusesValuesOutsideItsRange() {
        ProgressBar bar;
        QSignalSpy sets(&bar, &ProgressBar::ValueSet);
        // 25 comes twice, so the repeat shows that a setting which leaves the value unchanged is
        // still reported.
        for (int value : {5, 10, 25, 25, 100, 0}) {
            bar.setValue(value);
        }
        QCOMPARE(sets.count(), 6);
        QCOMPARE(sets.at(3).first().toInt(), 25);
        QCOMPARE(bar.Value(), 0);
        QVERIFY_THROWS_EXCEPTION(Failure, bar.setValue(101));
        QVERIFY_THROWS_EXCEPTION(Failure, bar.setValue(-1));
        // Outside 0 to 100 setValue throws Failure and leaves the value at 0.
        QCOMPARE(bar.Value(), 0);

        // The blocks fill the track in proportion to the value.
        bar.resize(200, 17);
        bar.setValue(50);
        const QImage shot = bar.grab().toImage();
        // At 50 on a 200-pixel track the fill colour reaches x = 5 but not x = 180, past the
        // middle.
        QCOMPARE(QColor(shot.pixel(5, 8)), QColor(0, 0, 128));
        QVERIFY(QColor(shot.pixel(180, 8)) != QColor(0, 0, 128));
    }
};

QTEST_MAIN(TestTabAndTextControls)
#include "test_tab_and_text_controls.moc"
