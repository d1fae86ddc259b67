#pragma once

#include "platform/picture/LoadPicture.h"

#include <QImage>

// The background textures of the "Backcolor" tab's tiles, drawn by this
// program's own code (no picture file is read): each a square tile whose
// right edge runs on into its left edge and its bottom edge into its top, so
// that repeated across a screen it shows no seams.
namespace configurator {

enum class Texture { Marble, Wood, Canvas, BrushedMetal, Paper, Stone, Fabric, Sky };

inline constexpr int kTextureCount = 8;
// The side of a tile, in pixels.
inline constexpr int kTextureSize = 128;

// Draws `texture` afresh: a kTextureSize square, opaque, in RGB32. The same
// texture always comes out the same, pixel for pixel.
QImage drawTexture(Texture texture);

// `texture` as a picture, drawn at its first use in a run and kept.
platform::Picture texturePicture(Texture texture);

}  // namespace configurator
