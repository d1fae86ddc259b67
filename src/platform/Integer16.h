#pragma once

#include "platform/Failure.h"

#include <QtGlobal>
#include <limits>

namespace platform {

// A whole number as a 16-bit integer; a value outside -32768..32767 is an
// overflow and throws Failure.
inline qint16 toInteger16(long long value) {
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max()) {
        throw Failure(FailureKind::Refused, "Overflow");
    }
    return static_cast<qint16>(value);
}

}  // namespace platform
