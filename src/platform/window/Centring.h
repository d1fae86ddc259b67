#pragma once

namespace platform {

struct TwipsPosition {
    double left = 0;
    double top = 0;

    friend bool operator==(const TwipsPosition&, const TwipsPosition&) = default;
};

// The position that centres a box on the screen, all in twips: left first,
// then top, each half the difference of the sizes. Halves are kept (an odd
// difference gives a half twip) and nothing is clamped, so a box larger than
// the screen gets a negative edge.
TwipsPosition centredPosition(double screenWidth, double screenHeight, double boxWidth,
                              double boxHeight);

}  // namespace platform
