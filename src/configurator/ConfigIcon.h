#pragma once

#include <QIcon>

namespace configurator {

// The Screen Configurator's window icon, drawn by the program's own code: a
// small screen with a row of tabs on it and a pencil across its corner.
QIcon configuratorIcon();

}  // namespace configurator
