#pragma once

#include <QIcon>

// The window icons of the program's smaller windows, drawn by its own code.
namespace presentation {

// The picture-print window's icon: a printer with a framed picture on its sheet.
QIcon picturePrintIcon();

// The About box's icon: a white "i" on a blue disc.
QIcon aboutIcon();

}  // namespace presentation
