#pragma once

#include <QtTest>

// Skips a test whose outside requirement (a sound server, a print queue, the
// public sample files, a helper program) is missing on this machine. Under CI
// (the CI variable set), where the test script provides every requirement, a
// missing one fails the test instead, so that a skip can never hide there.
#define REQUIRE_HERE(available, what)                                             \
    do {                                                                          \
        if (!(available)) {                                                       \
            if (qEnvironmentVariableIsSet("CI")) {                                \
                QFAIL(qPrintable(QStringLiteral("missing under CI: ") + (what))); \
            }                                                                     \
            QSKIP(qPrintable(QStringLiteral("not available here: ") + (what)));   \
        }                                                                         \
    } while (false)
