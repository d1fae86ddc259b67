#pragma once

#include "platform/Failure.h"

#include <utility>

namespace platform {

// Step-by-step mode: a step that fails is skipped without a word and the
// handler goes on with the next one. A step is one assignment or one call,
// including the work of building its arguments, so the whole lambda is skipped.
// Returns whether the step ran to its end.
template <typename Step>
bool step(Step&& body) {
    try {
        std::forward<Step>(body)();
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// Stop-on-failure mode: the first step that fails ends the handler; the
// closing step (if any) runs at that point. Steps already done stay done.
template <typename Steps, typename Closing>
bool stopOnFailure(Steps&& steps, Closing&& closing) {
    try {
        std::forward<Steps>(steps)();
        return true;
    } catch (const Failure&) {
        std::forward<Closing>(closing)();
        return false;
    }
}

template <typename Steps>
bool stopOnFailure(Steps&& steps) {
    return stopOnFailure(std::forward<Steps>(steps), [] {});
}

}  // namespace platform
