#pragma once

#include "platform/picture/LoadPicture.h"

#include <QIcon>

// Pictures that are part of the program itself, drawn by its own code.
namespace presentation {

// The main screen's tall long-box picture: 640 by 480 pixels, 256 colours.
// Drawn once, at the first call; safe to call from any thread.
platform::Picture longBoxPicture();

// The program's icon, at 32x32 and 16x16 in 16 colours.
QIcon programIcon();

}  // namespace presentation
