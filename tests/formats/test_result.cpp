// The result type readers pass their errors in.
#include "formats/Result.h"

#include <QtTest>

using formats::Error;
using formats::FailureKind;
using formats::Result;

namespace {

Result<int> parseDigit(char c) {
    if (c < '0' || c > '9')
        return formats::badData(QStringLiteral("not a digit: %1").arg(c));
    return c - '0';
}

// Two digits through TRY: the first error ends the function with that error.
Result<int> parseTwoDigits(const char* text) {
    TRY(const int tens, parseDigit(text[0]));
    TRY(const int units, parseDigit(text[1]));
    return tens * 10 + units;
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
            static_cast<void>(Result<int>(Error{FailureKind::Refused, "too large"}).valueOrThrow());
            QFAIL("an error must throw");
        } catch (const formats::Failure& failure) {
            QCOMPARE(failure.kind(), FailureKind::Refused);
            QCOMPARE(QString::fromStdString(failure.what()), QStringLiteral("too large"));
        }
        QCOMPARE(parseTwoDigits("07").valueOrThrow(), 7);
        const Result<void> done;
        QVERIFY(done);
        QVERIFY_THROWS_EXCEPTION(formats::Failure,
                                 Result<void>(formats::badData("x")).valueOrThrow());
    }
};

QTEST_GUILESS_MAIN(TestResult)
#include "test_result.moc"
