#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The one exception type of the platform layer: any platform operation that
// cannot do what it was asked (a missing file, an unreadable picture, a folder
// that cannot be made current) throws it. Handlers decide what a failure means
// through the helpers in ErrorMode.h.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace platform
