#pragma once

#include "platform/Twips.h"

#include <QFont>
#include <QString>

class QPainter;
class QRect;
class QWidget;

namespace platform {

enum class BorderStyle { None, FixedSingle };
enum class Alignment { Left, Right, Centre };
enum class Bevel { Raised, Inset };
enum class FontWeight { Normal, Bold };

// Places a control at a rectangle given in twips, relative to its parent.
void placeTwips(QWidget* control, const TwipsRect& rect);

// A font by its classic name; the names are mapped to installed fonts once,
// by installFontSubstitutions().
QFont classicFont(const QString& family, double pointSize, FontWeight weight);

// Maps the classic font names the windows use to fonts Debian installs.
void installFontSubstitutions();

// Draws the classic three-dimensional edge: light on top and left, dark on
// bottom and right for a raised edge, the other way round for an inset one.
void drawBevel(QPainter& painter, const QRect& rect, Bevel bevel, int width);

// Draws the single black line of a fixed single border just inside `rect`.
void drawFixedSingleBorder(QPainter& painter, const QRect& rect);

}  // namespace platform
