#pragma once

#include <stdexcept>
#include <string>

namespace formats {

// What kind of thing went wrong. Callers branch on the kind; the reason is for
// people (a notice, a log line) and is never compared.
enum class FailureKind {
    Cancelled,   // the user closed a dialog without choosing
    NotFound,    // a file, folder, drive, printer or device that is not there
    Unreadable,  // it is there but cannot be read or written (rights, I/O error, not a regular
                 // file)
    BadData,     // the bytes are not what they claim to be, or not what was asked for
    Refused,     // a request this program will not carry out (too large, unsafe, out of range)
};

// The one exception type of the program: any operation that cannot do what it
// was asked throws it, with its kind and a reason. Handlers decide what a
// failure means through the helpers in platform/ErrorMode.h.
class Failure : public std::runtime_error {
public:
    Failure(FailureKind kind, const std::string& reason)
        : std::runtime_error(reason), m_kind(kind) {}

    FailureKind kind() const { return m_kind; }

private:
    FailureKind m_kind;
};

}  // namespace formats
