// The start-up window and the way into the main screen.
#include "MediaFixture.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "presentation/Form1.h"
#include "presentation/Preload.h"

#include <QPointer>
#include <QtTest>

using namespace presentation;
using platform::MousePointer;

namespace {

// Calls `check` with every event that reaches `target`, before the target sees it.
class EventProbe : public QObject {
public:
    EventProbe(QObject* target, std::function<void(QEvent*)> check) : m_check(std::move(check)) {
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        m_check(event);
        return false;
    }

private:
    std::function<void(QEvent*)> m_check;
};

}  // namespace

class TestStartUp : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        if (Form1* main = Form1::instance()) {
            delete main;
        }
    }

    void loadShowsTheSplashPictureFoundThroughTheMediaFolder() {
        MediaFixture media;
        // Started in another folder of the same drive: the load makes the media folder current
        // first.
        platform::disk::changeFolder(QDir::tempPath());
        Preload preload;
        QCOMPARE(preload.mousePointer(), MousePointer::Hourglass);
        preload.Load();
        QCOMPARE(preload.Image1->Picture().size(), QSize(21, 56));
        QCOMPARE(preload.mousePointer(), MousePointer::Default);
        QCOMPARE(preload.Label1->text(), QString("Tolvane Music 2.01"));
        QCOMPARE(preload.Label2->text(), QString("Dunmarrow Works"));
        QCOMPARE(preload.Command1->text(), QString("  "));
        QVERIFY(preload.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(preload.geometry().size(), QSize(446, 310));
    }

    void missingSplashPictureLeavesTheImageEmptyWithoutAMessage() {
        MediaFixture media;
        media.remove(mediafolder::kSplashPicture);
        platform::dialogs::ScriptedDialogs dialogs;
        Preload preload;
        preload.Load();
        QVERIFY(preload.Image1->Picture().isEmpty());
        QCOMPARE(preload.mousePointer(), MousePointer::Default);
        QVERIFY(dialogs.messageBoxes().isEmpty());
    }

    void acceptanceLoadsTheMainScreenTwiceAndTakesTheStartUpWindowAway() {
        MediaFixture media;
        auto* preload = new Preload;
        QPointer<Preload> watch(preload);
        preload->Load();
        preload->Show();

        bool sawHourglass = false;
        bool sawHide = false;
        EventProbe probe(preload, [&](QEvent* event) {
            Form1* main = Form1::instance();
            if (event->type() == QEvent::CursorChange &&
                preload->mousePointer() == MousePointer::Hourglass) {
                // The main screen is loaded, filled, and not shown yet.
                sawHourglass = true;
                QVERIFY(main != nullptr && main->isLoaded() && !main->isVisible());
                QCOMPARE(centreColour(main->TegoAnim1->framePicture(5)),
                         MediaFixture::slotColour(5));
                QCOMPARE(main->storybox->Text().trimmed(), QString("Info one"));
            } else if (event->type() == QEvent::Hide) {
                // The splash picture is cleared before the window goes, and the
                // main screen is still hidden.
                sawHide = true;
                QVERIFY(preload->Image1->Picture().isEmpty());
                QVERIFY(!main->isVisible());
                // What lies in the folder now must reach the screen at its first activation.
                media.writePicture(5, Qt::white);
                media.writeText(mediafolder::kInfoText, "Info two");
            }
        });
        QTest::mouseClick(preload->Command1, Qt::LeftButton);
        QVERIFY(sawHourglass);
        QVERIFY(sawHide);

        Form1* main = Form1::instance();
        QVERIFY(main != nullptr);
        QVERIFY(main->isVisible());
        QVERIFY(main->isMaximized());
        QCOMPARE(platform::Window::activeProgramWindow(), main);
        QTRY_VERIFY(watch.isNull());  // the start-up window is unloaded for good

        for (int n = 0; n < 8; ++n) {
            const QColor expected = n == 5 ? QColor(Qt::white) : MediaFixture::slotColour(n);
            QCOMPARE(centreColour(main->TegoAnim1->framePicture(n)), expected);
            QCOMPARE(centreColour(main->TegoAnim2->framePicture(n)), expected);
        }
        QCOMPARE(main->RichTextBox1->Text().trimmed(), QString("Header one"));
        QCOMPARE(main->storybox->Text().trimmed(), QString("Info two"));
        QCOMPARE(main->mousePointer(), MousePointer::Default);
    }
};

QTEST_MAIN(TestStartUp)
#include "test_start_up.moc"
