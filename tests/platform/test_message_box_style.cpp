// Style values split into buttons and icon; undefined values fall back sensibly.
#include "platform/dialogs/MessageBoxStyle.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QtTest>

using namespace platform::dialogs;

// QTest::addColumn needs each column type to be a registered metatype, so both enums are declared
// before the data table uses them.
Q_DECLARE_METATYPE(MessageButtons)
Q_DECLARE_METATYPE(MessageIcon)

class TestMessageBoxStyle : public QObject {
    Q_OBJECT

private slots:
    // Rows that are not listed styles pin the fallbacks: 12 expects Ok with no icon, 24 expects
    // Stop, and 80, 96 and 240 all expect Information, the icon of the nearest listed value below
    // each.
    void styles_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<MessageIcon>("icon");
        QTest::newRow("0 OK") << 0 << MessageButtons::Ok << MessageIcon::None;
        QTest::newRow("16 stop") << 16 << MessageButtons::Ok << MessageIcon::Stop;
        QTest::newRow("36 yes/no question") << 36 << MessageButtons::YesNo << MessageIcon::Question;
        QTest::newRow("48 exclamation") << 48 << MessageButtons::Ok << MessageIcon::Exclamation;
        QTest::newRow("64 information") << 64 << MessageButtons::Ok << MessageIcon::Information;
        QTest::newRow("12 no such buttons") << 12 << MessageButtons::Ok << MessageIcon::None;
        QTest::newRow("80 no such icon") << 80 << MessageButtons::Ok << MessageIcon::Information;
        QTest::newRow("96 no such icon") << 96 << MessageButtons::Ok << MessageIcon::Information;
        QTest::newRow("240 far past the icons")
            << 240 << MessageButtons::Ok << MessageIcon::Information;
        QTest::newRow("24 between stop and question")
            << 24 << MessageButtons::Ok << MessageIcon::Stop;
    }
    void styles() {
        QFETCH(int, style);
        QFETCH(MessageButtons, buttons);
        QFETCH(MessageIcon, icon);
        const MessageBoxStyle result = interpretStyle(style);
        QCOMPARE(result.buttons, buttons);
        QCOMPARE(result.icon, icon);
    }

    void scriptedStandInRecordsAndUninstalls() {
        {
            // The inner block bounds this object's life: while it exists MsgBox goes to it and is
            // recorded with text, style and title, and once it is destroyed at the closing brace
            // dialogService() is a QtDialogService again.
            ScriptedDialogs scripted;
            MsgBox("Copied.", 64, "Tolvane");
            QCOMPARE(scripted.messageBoxes().size(), 1);
            QCOMPARE(scripted.messageBoxes()[0].text, QString("Copied."));
            QCOMPARE(scripted.messageBoxes()[0].style, 64);
            QCOMPARE(scripted.messageBoxes()[0].title, QString("Tolvane"));
            // The cast gives both sides the same pointer type for QCOMPARE.
            QCOMPARE(&dialogService(), static_cast<DialogService*>(&scripted));
        }
        QVERIFY(dynamic_cast<QtDialogService*>(&dialogService()) != nullptr);
    }
};

QTEST_MAIN(TestMessageBoxStyle)
#include "test_message_box_style.moc"
