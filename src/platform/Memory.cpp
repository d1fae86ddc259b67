#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

namespace {

constexpr int kArenas = 2;
// Blocks up to this size come from the arenas (a 1920 x 1080 photo is 8 MB).
constexpr int kLargestArenaBlock = 64 * 1024 * 1024;
// Free memory at an arena's top is given back only beyond this much.
constexpr int kKeptFreeMemory = 256 * 1024 * 1024;

}  // namespace

void setUpMemory() {
    mallopt(M_ARENA_MAX, kArenas);
    mallopt(M_MMAP_THRESHOLD, kLargestArenaBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
}

}  // namespace platform
