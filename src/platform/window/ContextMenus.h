#pragma once

class QWidget;

namespace platform {

// Keeps every control under `root` (its descendants, those there now and
// those added later) from opening a context menu of its own: a right click,
// or the menu key, over one of them opens nothing. The controls still get the
// mouse presses and releases themselves; nothing is passed on to `root`.
void preventContextMenus(QWidget* root);

}  // namespace platform
