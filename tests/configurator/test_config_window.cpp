// The configurator window: its layout on eight tabs, its opening from the
// main screen (always on "OLE/Sec"), its load, and the three ways to close it
// (Apply All, Cancel All, the title bar's close box).
#include "ConfigSession.h"
#include "platform/Twips.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/disk/CurrentDirectory.h"

#include <QScreen>

using namespace configurator;
using namespace presentation;
using platform::MousePointer;
using platform::dialogs::ScriptedDialogs;

namespace {

// A control of the window by its name, for the tables below.
QWidget* controlNamed(Config* config, const QString& name) {
    // Built afresh on each call from the given window's members. An unknown name yields nullptr
    // through QHash::value, which the caller rejects. "Command6(0)" is found by calling Command6
    // with index 0.
    const QHash<QString, QWidget*> controls = {
        {"Label3", config->Label3},
        {"header", config->header},
        {"SSCommand4", config->SSCommand4},
        {"configtext", config->configtext},
        {"Command7", config->Command7},
        {"Frame2", config->Frame2},
        {"Command19", config->Command19},
        {"Image2", config->Image2},
        {"Frame1", config->Frame1},
        {"Frame3", config->Frame3},
        {"Frame4", config->Frame4},
        {"Shape1", config->Shape1},
        {"File5", config->File5},
        {"Frame7", config->Frame7},
        {"Frame5", config->Frame5},
        {"Frame6", config->Frame6},
        {"Command6(0)", config->Command6(0)},
    };
    return controls.value(name);
}

struct SampleRow {
    const char* tick;
    int row;
};

}  // namespace

class TestConfigWindow : public QObject {
    Q_OBJECT

private slots:
    // Every test starts with the default opener installed. cleanup deletes whatever main screen
    // Form1::instance() holds and clears the opener, so no test inherits either one.
    void init() { installConfiguratorOpener(); }

    void cleanup() {
        delete Form1::instance();
        Form1::setConfiguratorOpener({});
    }

    // Places are in twips from SSTab1's top-left corner, and the test converts them with
    // platform::twipsToPixels, so the table does not depend on screen resolution.
    void eachControlSitsOnItsTabAtItsDesignPlace_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QPoint>("twips");  // left and top, from the tab control's corner
        QTest::newRow("Label3") << "Label3" << 0 << QPoint(390, 600);
        QTest::newRow("header") << "header" << 0 << QPoint(360, 1800);
        QTest::newRow("SSCommand4") << "SSCommand4" << 0 << QPoint(420, 3120);
        QTest::newRow("configtext") << "configtext" << 1 << QPoint(330, 1680);
        QTest::newRow("Command6(0)") << "Command6(0)" << 1 << QPoint(360, 3450);
        QTest::newRow("Command7") << "Command7" << 1 << QPoint(360, 4980);
        QTest::newRow("Frame2") << "Frame2" << 2 << QPoint(360, 840);
        QTest::newRow("Command19") << "Command19" << 2 << QPoint(5670, 5760);
        QTest::newRow("Image2") << "Image2" << 3 << QPoint(480, 720);
        QTest::newRow("Frame1") << "Frame1" << 3 << QPoint(1560, 720);
        QTest::newRow("Frame3") << "Frame3" << 4 << QPoint(360, 480);
        QTest::newRow("Frame4") << "Frame4" << 5 << QPoint(240, 480);
        QTest::newRow("Shape1") << "Shape1" << 6 << QPoint(4440, 1800);
        QTest::newRow("File5") << "File5" << 6 << QPoint(240, 5520);
        QTest::newRow("Frame7") << "Frame7" << 7 << QPoint(3600, 720);
        QTest::newRow("Frame5") << "Frame5" << 7 << QPoint(240, 600);
        QTest::newRow("Frame6") << "Frame6" << 7 << QPoint(240, 3360);
    }
    void eachControlSitsOnItsTabAtItsDesignPlace() {
        QFETCH(QString, name);
        QFETCH(int, tab);
        QFETCH(QPoint, twips);
        MediaFixture media;
        Config config;
        QWidget* control = controlNamed(&config, name);
        QVERIFY(control != nullptr);
        // Every page is checked, so a control must be inside its own page and inside no other
        // page.
        for (int other = 0; other < config.SSTab1->Tabs(); ++other) {
            QCOMPARE(config.SSTab1->page(other)->isAncestorOf(control), other == tab);
        }
        // mapTo adds up the offsets of every parent between the control and SSTab1, so pages and
        // frames in between count toward the expected place.
        QCOMPARE(control->mapTo(config.SSTab1, QPoint(0, 0)),
                 QPoint(platform::twipsToPixels(twips.x()), platform::twipsToPixels(twips.y())));
        // Contents begin under the single row of tabs.
        QVERIFY(control->mapTo(config.SSTab1, QPoint(0, 0)).y() >= config.SSTab1->stripHeight());

        // Shown only while its tab is the current one.
        config.Show();
        // (tab + 1) % 8 always picks a different tab and wraps 7 to 0. For a control on tab 7, it
        // must be visible with tab 7 current and hidden with tab 0 current.
        for (int current : {tab, (tab + 1) % 8}) {
            config.SSTab1->setTab(current);
            QCOMPARE(control->isVisible(), current == tab);
        }
        // Unloaded explicitly because the window was shown; the Config on the stack is destroyed
        // when the test returns.
        config.Unload();
    }

    // Shown windows are compared by frame geometry, so the maximised window must fill the screen's
    // available area including its frame. A size equal to maximumSize shows that it cannot grow.
    void theWindowIsAMaximisedFixedDialogWithEightTabs() {
        MediaFixture media;
        Config config;
        QCOMPARE(config.windowTitle(), QString("Tolvane Music 2.01 Screen Configurator"));
        QCOMPARE(config.windowType(), Qt::Dialog);  // no task bar entry
        QVERIFY(!(config.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(config.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!config.windowIcon().isNull());
        QCOMPARE(config.ForeColor(), platform::OleColour(0x00000080));
        // Captions are compared exactly, including the trailing space in "Text Box ".
        const QStringList captions = {"Header Name", "Text Box ", "Picture SetUp", "Long Picture",
                                      "Video Clip",  ".WAV/MIDI", "Backcolor",     "OLE/Sec"};
        QCOMPARE(config.SSTab1->Tabs(), 8);
        for (int tab = 0; tab < 8; ++tab) {
            QCOMPARE(config.SSTab1->TabCaption(tab), captions[tab]);
        }
        QCOMPARE(config.Command27->text(), QString("Apply All"));
        QCOMPARE(config.Command26->text(), QString("Cancel All"));
        // The buttons sit under the tabs.
        QVERIFY(config.Command27->geometry().top() > config.SSTab1->geometry().bottom());
        config.Show();
        QCOMPARE(config.frameGeometry(), config.screen()->availableGeometry());
        QCOMPARE(config.size(), config.maximumSize());  // fixed: it cannot be resized
        config.Unload();
    }

    void opensOnOleSecEveryTimeWithTheSplashAndTheListsOnTheMediaFolder() {
        MediaFixture media;
        // The lists of the Picture SetUp tab start wherever the current folder
        // is, and the splash is read from there by its relative name.
        QTemporaryDir elsewhere;
        // The main screen is shown first, and the current folder is changed afterwards, so only
        // what the configurator reads from the current folder moves to elsewhere.
        Form1* main = shownMainScreen();
        platform::disk::changeFolder(elsewhere.path());
        // The image has one flat colour, so the centre pixel read by centreColour is that colour
        // whatever size Image1 shows it at.
        QImage splash(8, 30, QImage::Format_RGB32);
        splash.fill(QColor(40, 50, 60));
        QVERIFY(splash.save(elsewhere.filePath(mediafolder::kSplashPicture), "BMP"));
        MousePointer pointerWhileLoading = MousePointer::Default;
        // The hook runs on the new window before its load and connects to Dir5's Change signal, so
        // it records the pointer while the directory list is being set during loading. The test
        // expects the hourglass.
        installConfiguratorOpener([&](Config* config) {
            connect(
                config->Dir5, &platform::DirListBox::Change, config,
                [&pointerWhileLoading, config] { pointerWhileLoading = config->mousePointer(); });
        });

        MousePointer mainPointerWhileOpen = MousePointer::Default;
        // mainPointerWhileOpen records the main screen's pointer while the configurator is up. The
        // test expects Arrow, then Default again after the close.
        configure(main, [&](Config* config) {
            mainPointerWhileOpen = main->mousePointer();
            QCOMPARE(config->SSTab1->Tab(), int(OleSecTab));
            QCOMPARE(centreColour(config->Image1->Picture()), QColor(40, 50, 60));
            QCOMPARE(config->Dir1->Path(), media.dir.path());
            QCOMPARE(config->Dir5->Path(), media.dir.path());
            QCOMPARE(config->Drive1->Drive(), platform::disk::driveOf(media.dir.path()));
            QCOMPARE(config->Dir2->Path(), elsewhere.path());
            QCOMPARE(config->mousePointer(), MousePointer::Default);
            // Closed on another tab.
            QTest::mouseClick(config->SSTab1, Qt::LeftButton, {},
                              config->SSTab1->tabRect(PictureSetUpTab).center());
            QCOMPARE(config->SSTab1->Tab(), int(PictureSetUpTab));
        });
        QCOMPARE(pointerWhileLoading, MousePointer::Hourglass);
        QCOMPARE(mainPointerWhileOpen, MousePointer::Arrow);
        // The main screen's activation ran when the configurator closed.
        QCOMPARE(main->mousePointer(), MousePointer::Default);

        // Opened again, with no splash picture to show this time (the main
        // screen made the media folder current again).
        media.remove(mediafolder::kSplashPicture);
        // Guards against configure never calling the callback, which would otherwise let the
        // checks inside it pass unseen.
        bool opened = false;
        configure(main, [&](Config* config) {
            opened = true;
            QCOMPARE(config->SSTab1->Tab(), int(OleSecTab));
            QVERIFY(config->Image1->Picture().isEmpty());
        });
        QVERIFY(opened);
    }

    // ticked names the check boxes to click, typeNames says whether the eight sample names and two
    // clip names are typed, and visibleRows lists the SSOption rows (1 to 8) expected shown after
    // Apply All.
    void applyAllWritesNamesAndHidesUntickedRows_data() {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<bool>("typeNames");
        QTest::addColumn<QList<int>>("visibleRows");
        QTest::newRow("right after opening") << QStringList() << false << QList<int>();
        QTest::newRow("all ticked, names typed")
            << QStringList(
                   {"Check1", "Check2", "Check3", "Check4", "Check5", "Check6", "Check7", "Check8"})
            << true << QList<int>({1, 2, 3, 4, 5, 6, 7, 8});
        // The check boxes are not in slot order: Check1 is row 4, Check4 row 1.
        QTest::newRow("Check1 and Check8")
            << QStringList({"Check1", "Check8"}) << true << QList<int>({4, 8});
        // Check4 is row 1, so this case shows only SSOption1, and with no names typed, every
        // caption is written empty.
        QTest::newRow("Check4 alone, no names")
            << QStringList({"Check4"}) << false << QList<int>({1});
    }
    void applyAllWritesNamesAndHidesUntickedRows() {
        QFETCH(QStringList, ticked);
        QFETCH(bool, typeNames);
        QFETCH(QList<int>, visibleRows);
        MediaFixture media;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        // Index row - 1 maps rows 1 to 8 to SSOption1 to SSOption8 for the checks after closing.
        const std::array<platform::SSOption*, 8> buttons = {
            main->SSOption1, main->SSOption2, main->SSOption3, main->SSOption4,
            main->SSOption5, main->SSOption6, main->SSOption7, main->SSOption8};
        // Old captions are set so the checks show they were overwritten, including with empty text
        // when nothing was typed.
        main->Option1->setCaption("old video 1");
        for (platform::SSOption* button : buttons) {
            button->setCaption("old");
        }

        bool imageClearedBeforeClosing = false;
        configure(main, [&](Config* config) {
            config->SSTab1->setTab(WavMidiTab);
            const QHash<QString, platform::CheckBox*> ticks = {
                {"Check1", config->Check1}, {"Check2", config->Check2}, {"Check3", config->Check3},
                {"Check4", config->Check4}, {"Check5", config->Check5}, {"Check6", config->Check6},
                {"Check7", config->Check7}, {"Check8", config->Check8}};
            for (const QString& name : ticked) {
                // A real click is used, and the value is checked at once, so a click that missed
                // fails here instead of showing up later as a wrong row.
                QTest::mouseClick(ticks[name], Qt::LeftButton, {}, QPoint(4, 6));
                QCOMPARE(ticks[name]->Value(), 1);
            }
            if (typeNames) {
                const std::array<platform::TextBox*, 8> names = {
                    config->Text6,  config->Text7,  config->Text8,  config->Text9,
                    config->Text10, config->Text11, config->Text12, config->Text13};
                // Text6 to Text13 receive "Sample 1" to "Sample 8", which become the captions of
                // SSOption1 to SSOption8.
                for (int row = 0; row < 8; ++row) {
                    QTest::keyClicks(names[row]->editor(), QString("Sample %1").arg(row + 1));
                }
                config->SSTab1->setTab(VideoClipTab);
                QTest::keyClicks(config->Text1->editor(), "First clip");
                QTest::keyClicks(config->Text5->editor(), "Second clip");
            }
            // Read straight after Apply All, while the window still exists. It must have cleared
            // Image1 and restored the default pointer.
            QTest::mouseClick(config->Command27, Qt::LeftButton);
            imageClearedBeforeClosing = config->Image1->Picture().isEmpty() &&
                                        config->mousePointer() == MousePointer::Default;
        });
        QVERIFY(imageClearedBeforeClosing);
        QVERIFY(scripted.messageBoxes().isEmpty());
        // With no names typed, the empty text boxes still overwrite the old captions, so the
        // result is empty and not "old video 1".
        QCOMPARE(main->Option1->Caption(), typeNames ? QString("First clip") : QString());
        QCOMPARE(main->Option2->Caption(), typeNames ? QString("Second clip") : QString());
        for (int row = 1; row <= 8; ++row) {
            // A button is shown only if its row is listed. For Check1 and Check8, rows 4 and 8 are
            // shown, and rows 1, 2, 3, 5, 6 and 7 are hidden.
            QCOMPARE(!buttons[row - 1]->isHidden(), visibleRows.contains(row));
            // Hidden buttons take their names too.
            QCOMPARE(buttons[row - 1]->Caption(),
                     typeNames ? QString("Sample %1").arg(row) : QString());
        }
    }

    // Apply All is expected only to hide unticked rows, never to show ticked ones. SSOption3,
    // hidden before opening, stays hidden although every row is ticked, while rows 1 and 8 stay
    // shown.
    void aButtonHiddenEarlierStaysHiddenWhenItsRowIsTicked() {
        MediaFixture media;
        Form1* main = shownMainScreen();
        main->SSOption3->setVisible(false);
        configure(main, [](Config* config) {
            for (platform::CheckBox* tick :
                 {config->Check1, config->Check2, config->Check3, config->Check4, config->Check5,
                  config->Check6, config->Check7, config->Check8}) {
                // setValue and a direct Command27_Click skip the mouse, so only the apply logic is
                // tested here.
                tick->setValue(1);
            }
            config->Command27_Click();
        });
        QVERIFY(main->SSOption3->isHidden());
        QVERIFY(!main->SSOption1->isHidden());
        QVERIFY(!main->SSOption8->isHidden());
    }

    // Both cases close the same window; only Cancel All is expected to raise a message box.
    void cancelAllAndTheCloseBoxWriteNothing_data() {
        QTest::addColumn<bool>("cancelAll");
        QTest::newRow("Cancel All") << true;
        QTest::newRow("close box") << false;
    }
    void cancelAllAndTheCloseBoxWriteNothing() {
        QFETCH(bool, cancelAll);
        MediaFixture media;
        ScriptedDialogs scripted;
        Form1* main = shownMainScreen();
        main->Option1->setCaption("kept");
        // QPointer turns null when the window object is destroyed, which the last check waits for.
        QPointer<Config> closed;
        configure(main, [&](Config* config) {
            closed = config;
            // Edits on the WAV/MIDI and Video Clip tabs. Check4 is row 1, so applying it would
            // hide SSOption2, and the text would set captions; neither must happen.
            config->Check4->setValue(1);
            config->Text6->setText("not written");
            config->Text1->setText("not written either");
            if (cancelAll) {
                QTest::mouseClick(config->Command26, Qt::LeftButton);
                QVERIFY(config->Image1->Picture().isEmpty());
            } else {
                config->close();  // as the title bar's close box does
            }
            QVERIFY(!config->isVisible());
            QCOMPARE(config->mousePointer(), MousePointer::Default);
        });
        // Cancel All warns once. The close box closes with no message at all.
        if (cancelAll) {
            QCOMPARE(scripted.messageBoxes().size(), 1);
            QCOMPARE(scripted.messageBoxes()[0].text,
                     QString("Some Text and Color settings will be lost"));
            QCOMPARE(scripted.messageBoxes()[0].title, QString("Cancel Aspects"));
            QCOMPARE(scripted.messageBoxes()[0].style, 96);
        } else {
            QVERIFY(scripted.messageBoxes().isEmpty());
        }
        QCOMPARE(main->Option1->Caption(), QString("kept"));
        // SSOption1 keeps the empty caption it started with, and SSOption2 stays shown, so neither
        // the name nor the tick of row 1 was applied.
        QCOMPARE(main->SSOption1->Caption(), QString());
        QVERIFY(!main->SSOption2->isHidden());
        // Unloaded: the window goes once the event loop runs.
        QTRY_VERIFY(closed.isNull());
    }
};

QTEST_MAIN(TestConfigWindow)
#include "test_config_window.moc"
