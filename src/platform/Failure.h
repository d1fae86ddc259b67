#pragma once

#include "formats/Failure.h"

namespace platform {

// The program's one failure type, defined with the file formats at the bottom
// of the layers, is the platform's too.
using formats::Failure;
using formats::FailureKind;

}  // namespace platform
