#pragma once

#include "formats/Failure.h"

#include <QString>

#include <utility>
#include <variant>

namespace formats {

// Why a reader stopped: the kind its caller will see, and a reason for people.
struct Error {
    FailureKind kind = FailureKind::BadData;
    QString reason;

    // The failure a reader's entry point throws for this error.
    Failure toFailure() const { return Failure(kind, reason.toStdString()); }
};

// Shorthand for the commonest error of a reader: bytes that are not what they claim.
inline Error badData(const QString& reason) {
    return Error{FailureKind::BadData, reason};
}

// Shorthand for a file a reader will not read, though it may be well formed:
// sizes over the reader's caps.
inline Error refused(const QString& reason) {
    return Error{FailureKind::Refused, reason};
}

// A value or the error that kept a reader from producing it. Inside a reader,
// errors travel as Result with early return:
//
//     Result<quint32> size = reader.readU32();
//     if (!size)
//         return size.error();
//
// or, where the error needs no new words, with TRY:
//
//     TRY(quint32 size, reader.readU32());
//
// The reader's entry point turns the first error into the Failure its caller
// sees (Error::toFailure).
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    bool hasValue() const { return m_state.index() == 0; }

    // The value; only when hasValue().
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // The error; only when !hasValue().
    const Error& error() const { return std::get<1>(m_state); }

    // The value, or `fallback` when there is none. For fields a reader may
    // do without (a parameter past a record's end reads as zero).
    T valueOr(T fallback) const& { return hasValue() ? value() : std::move(fallback); }

    // The value, or the reader's Failure when there is none.
    T valueOrThrow() && {
        if (!hasValue())
            throw error().toFailure();
        return std::get<0>(std::move(m_state));
    }

private:
    std::variant<T, Error> m_state;
};

// A step that gives no value: success, or an error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    explicit operator bool() const { return !m_failed; }
    bool hasValue() const { return !m_failed; }
    const Error& error() const { return m_error; }

    void valueOrThrow() const {
        if (m_failed)
            throw m_error.toFailure();
    }

private:
    Error m_error;
    bool m_failed = false;
};

}  // namespace formats

// Declares `declaration` from the value of a Result expression, or returns its
// error from the enclosing function (which returns a Result too).
#define TOLVANE_RESULT_CONCAT_INNER(a, b) a##b
#define TOLVANE_RESULT_CONCAT(a, b) TOLVANE_RESULT_CONCAT_INNER(a, b)
#define TRY(declaration, expression)                                      \
    auto TOLVANE_RESULT_CONCAT(tolvane_result_, __LINE__) = (expression); \
    if (!TOLVANE_RESULT_CONCAT(tolvane_result_, __LINE__))                \
        return TOLVANE_RESULT_CONCAT(tolvane_result_, __LINE__).error();  \
    declaration = /* NOLINT(bugprone-macro-parentheses): a declaration */ \
        std::move(TOLVANE_RESULT_CONCAT(tolvane_result_, __LINE__)).value()

// Returns the error of a Result expression from the enclosing function (which
// returns a Result too); a value, if any, is dropped. For steps that give
// none, such as a Result<void> check:
//
//     TRY_VOID(checkDimensions(width, height));
#define TRY_VOID(expression)                                               \
    do {                                                                   \
        if (auto tolvane_result_step = (expression); !tolvane_result_step) \
            return tolvane_result_step.error();                            \
    } while (false)
