// The result type readers pass their errors in.
#include "formats/Result.h"

#include <QtTest>

using formats::Error;
using formats::FailureKind;
using formats::Result;

namespace {

// Any char outside '0'..'9' gives a BadData error that names it. Otherwise the int converts
// straight to a Result<int>.
Result<int> parseDigit(char c) {
    if (c < '0' || c > '9')
        return formats::badData(QStringLiteral("not a digit: %1").arg(c));
    return c - '0';
}

// Two digits through TRY: the first error ends the function with that error.
Result<int> parseTwoDigits(const char* text) {
    // With "4x", tens becomes 4 and the second TRY returns the error "not a digit: x" from
    // parseTwoDigits.
    TRY(const int tens, parseDigit(text[0]));
    TRY(const int units, parseDigit(text[1]));
    return tens * 10 + units;
}

// A check that gives no value, through TRY_VOID.
Result<void> checkEven(int value) {
    // A failure of kind Refused, so the tests can tell it apart from parseDigit's BadData.
    if (value % 2 != 0)
        return formats::refused(QStringLiteral("odd: %1").arg(value));
    // A default-constructed Result<void> counts as success.
    return {};
}

// "42" gives 42, which is even, so the result is 21. "43" passes both digit checks and then fails
// as Refused with "odd: 43".
Result<int> halfOfTwoDigits(const char* text) {
    TRY(const int value, parseTwoDigits(text));
    TRY_VOID(checkEven(value));
    return value / 2;
}

}  // namespace

class TestResult : public QObject {
    Q_OBJECT

private slots:
    void valuesAndEarlyReturn() {
        const Result<int> good = parseTwoDigits("42");
        QVERIFY(good);
        QCOMPARE(*good, 42);

        const Result<int> bad = parseTwoDigits("4x");
        QVERIFY(!bad);
        QCOMPARE(bad.error().kind, FailureKind::BadData);
        QCOMPARE(bad.error().reason, QStringLiteral("not a digit: x"));
    }

    void theEntryPointThrowsTheFirstErrorWithItsKind() {
        try {
            // valueOrThrow on an error throws formats::Failure with the error's kind and its
            // reason as what().
            static_cast<void>(Result<int>(Error{FailureKind::Refused, "too large"}).valueOrThrow());
            QFAIL("an error must throw");
        } catch (const formats::Failure& failure) {
            QCOMPARE(failure.kind(), FailureKind::Refused);
            QCOMPARE(QString::fromStdString(failure.what()), QStringLiteral("too large"));
        }
        // On success valueOrThrow gives the value: "07" parses to 0 * 10 + 7.
        QCOMPARE(parseTwoDigits("07").valueOrThrow(), 7);
        const Result<void> done;
        QVERIFY(done);
        QVERIFY_THROWS_EXCEPTION(formats::Failure,
                                 Result<void>(formats::badData("x")).valueOrThrow());
    }

    void stepsWithoutValuesAndFallbacks() {
        QCOMPARE(*halfOfTwoDigits("42"), 21);
        const Result<int> odd = halfOfTwoDigits("43");
        QVERIFY(!odd);
        QCOMPARE(odd.error().kind, FailureKind::Refused);
        QCOMPARE(odd.error().reason, QStringLiteral("odd: 43"));
        // The first error wins: a bad digit never reaches the evenness check.
        QCOMPARE(halfOfTwoDigits("x3").error().kind, FailureKind::BadData);

        // valueOr gives the value on success and the fallback on any error.
        QCOMPARE(parseDigit('7').valueOr(-1), 7);
        QCOMPARE(parseDigit('?').valueOr(-1), -1);
    }
};

QTEST_GUILESS_MAIN(TestResult)
#include "test_result.moc"
