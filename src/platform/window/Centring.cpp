/*
 * Computes a box's centred top-left in twips; for example, a screen 9600 wide and a box 4801 wide
 * give left 2399.5.
 */
#include "platform/window/Centring.h"

namespace platform {

TwipsPosition centredPosition(double screenWidth, double screenHeight, double boxWidth,
                              double boxHeight) {
    TwipsPosition position;
    position.left = (screenWidth - boxWidth) / 2;
    position.top = (screenHeight - boxHeight) / 2;
    return position;
}

}  // namespace platform
