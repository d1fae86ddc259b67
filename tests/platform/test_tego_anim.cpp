// The animation control keeps any frame number safe and cycles both ways.
#include "platform/controls/TegoAnim.h"

#include <QtTest>
#include <limits>

using namespace platform;

// Each test makes its own TegoAnim, so no frame count or frame number passes from one test to the
// next.
class TestTegoAnim : public QObject {
    Q_OBJECT

private slots:
    void numbersOutsideTheFramesContinueFromTheOtherEnd_data() {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("shown");
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 7 << 7;
        QTest::newRow("one past the last") << 8 << 0;
        QTest::newRow("one below zero") << -1 << 7;
        QTest::newRow("far past") << 8 * 1000 + 3 << 3;
        // -8003 leaves a remainder of -3, and adding 8 brings it to 5: a number below zero comes
        // back from the top end.
        QTest::newRow("far below") << -8 * 1000 - 3 << 5;
        // 32767 % 8 is 7, and -32768 is an exact multiple of 8, so it shows 0.
        QTest::newRow("16-bit maximum") << 32767 << 32767 % 8;
        QTest::newRow("16-bit minimum") << -32768 << 0;
    }
    void numbersOutsideTheFramesContinueFromTheOtherEnd() {
        QFETCH(int, written);
        QFETCH(int, shown);
        TegoAnim anim;
        anim.SetFrameCount(8);
        anim.setCurrentFrame(written);
        // Cast so both sides of QCOMPARE are int.
        QCOMPARE(int(anim.CurrentFrame()), shown);
    }

    void counterStepsCycleInOppositeDirectionsWithoutOverflow() {
        TegoAnim forward;
        TegoAnim backward;
        // Stepped once before the frames exist, as the main screen's load does.
        forward.setCurrentFrame(forward.CurrentFrame() + 1);
        backward.setCurrentFrame(backward.CurrentFrame() + 1);
        // Both were stepped once before any frame existed, so once the count is 8 the expected
        // values start from 1.
        forward.SetFrameCount(8);
        backward.SetFrameCount(8);
        int expectForward = 1;
        int expectBackward = 1;
        for (int tick = 0; tick < 70000; ++tick) {  // more ticks than 16 bits hold
            forward.setCurrentFrame(forward.CurrentFrame() + 1);
            backward.setCurrentFrame(backward.CurrentFrame() - 1);
            expectForward = (expectForward + 1) % 8;
            // Adding 7 modulo 8 steps back by one without going negative: from 1 the backward
            // counter expects 0, then 7, then 6.
            expectBackward = (expectBackward + 7) % 8;
            QCOMPARE(int(forward.CurrentFrame()), expectForward);
            QCOMPARE(int(backward.CurrentFrame()), expectBackward);
        }
    }

    void writesBeforeAnyFrameStayBounded() {
        TegoAnim anim;
        anim.setCurrentFrame(std::numeric_limits<std::int16_t>::max());
        const int held = anim.CurrentFrame();
        // Without frames the test asks only that the held number is small and not negative, so the
        // next +1 cannot overflow.
        QVERIFY(held >= 0 && held < 1000);
        anim.setCurrentFrame(anim.CurrentFrame() + 1);  // no overflow on the way
        anim.SetFrameCount(8);
        QVERIFY(anim.CurrentFrame() >= 0 && anim.CurrentFrame() < 8);
    }

    void framePicturesAreReplacedOneByOne() {
        TegoAnim anim;
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        anim.SetFramePicture(0, Picture(red));  // no frames yet: ignored
        QCOMPARE(anim.frameCount(), 0);
        anim.SetFrameCount(8);
        anim.SetFramePicture(3, Picture(red));
        QVERIFY(anim.framePicture(3).image() == red);
        QVERIFY(anim.framePicture(2).isEmpty());
        // An empty Picture clears that one frame and leaves the count at 8.
        anim.SetFramePicture(3, Picture());
        QVERIFY(anim.framePicture(3).isEmpty());
        // Shrinking drops frames past the new count and folds the current number into it.
        anim.setCurrentFrame(6);
        anim.SetFrameCount(4);
        QCOMPARE(anim.frameCount(), 4);
        // 6 folds into four frames as 6 % 4 = 2.
        QCOMPARE(int(anim.CurrentFrame()), 2);
    }
};

QTEST_MAIN(TestTegoAnim)
#include "test_tego_anim.moc"
