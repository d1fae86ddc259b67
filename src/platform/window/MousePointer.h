#pragma once

namespace platform {

// The pointer shapes a window can ask for; the values are the classic codes.
enum class MousePointer { Default = 0, Arrow = 1, Hourglass = 11 };

}  // namespace platform
