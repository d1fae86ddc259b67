#pragma once

// Watches the heap while it lives: the most memory that was allocated above
// what there was when it started, and the largest single allocation. For
// tests of readers that must judge a size read from a file before they
// allocate for it. It counts through the address sanitizer's allocation
// hooks, so it is available in sanitizer builds only (the test build is
// one); elsewhere available() is false.

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_ALLOCATION_WATCH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_ALLOCATION_WATCH 1
#endif
#endif

#ifdef TOLVANE_ALLOCATION_WATCH
// The sanitizer's allocator interface (sanitizer/allocator_interface.h,
// which not every compiler ships); the names are the sanitizer's own.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
// NOLINTEND(bugprone-reserved-identifier)
#endif

namespace fixtures {

class AllocationWatch {
public:
    static bool available() {
#ifdef TOLVANE_ALLOCATION_WATCH
        return true;
#else
        return false;
#endif
    }

    AllocationWatch() {
#ifdef TOLVANE_ALLOCATION_WATCH
        // The hooks stay installed for the life of the process and count
        // only while a watch is active.
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
        Q_UNUSED(installed);
#endif
        state().current = 0;
        state().peak = 0;
        state().largest = 0;
        state().active = true;
    }
    ~AllocationWatch() {
        state().active = false;
    }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // The most bytes allocated at once above the start, so far.
    qint64 peakBytes() const {
        return state().peak;
    }
    // The largest single allocation so far.
    qint64 largestBytes() const {
        return state().largest;
    }

private:
    struct State {
        std::atomic<bool> active{false};
        std::atomic<qint64> current{0};
        std::atomic<qint64> peak{0};
        std::atomic<qint64> largest{0};
    };

    static State& state() {
        static State s;
        return s;
    }

    static void raise(std::atomic<qint64>& to, qint64 value) {
        qint64 seen = to.load();
        while (value > seen && !to.compare_exchange_weak(seen, value)) {
        }
    }

#ifdef TOLVANE_ALLOCATION_WATCH
    static void onMalloc(const volatile void*, size_t size) {
        State& s = state();
        if (!s.active)
            return;
        raise(s.peak, s.current += qint64(size));
        raise(s.largest, qint64(size));
    }

    static void onFree(const volatile void* p) {
        State& s = state();
        if (s.active && p)
            s.current -= qint64(__sanitizer_get_allocated_size(p));
    }
#endif
};

}  // namespace fixtures
