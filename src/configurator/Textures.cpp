#include "configurator/Textures.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace configurator {

namespace {

constexpr float kTau = 2.0F * std::numbers::pi_v<float>;

struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scaled(const Rgb& colour, float factor) {
    return {colour.r * factor, colour.g * factor, colour.b * factor};
}

QRgb toPixel(const Rgb& colour) {
    const auto channel = [](float value) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0F, 255.0F)));
    };
    return qRgb(channel(colour.r), channel(colour.g), channel(colour.b));
}

float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F);
    return t * t * (3.0F - 2.0F * t);
}

float fraction(float x) {
    return x - std::floor(x);
}

int wrap(int value, int period) {
    const int rest = value % period;
    return rest < 0 ? rest + period : rest;
}

// A repeatable pseudo-random value in [0, 1) for one lattice point.
float latticeValue(int x, int y, quint32 seed) {
    quint32 h = seed * 0x27D4EB2FU;
    h ^= static_cast<quint32>(x) * 0x9E3779B1U;
    h = (h ^ (h >> 16)) * 0x85EBCA6BU;
    h ^= static_cast<quint32>(y) * 0xC2B2AE35U;
    h = (h ^ (h >> 13)) * 0x27D4EB2FU;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) / static_cast<float>(1U << 24);
}

// Value noise over a lattice of cellsX by cellsY cells laid over the tile
// ((u, v) in [0, 1)); the lattice wraps at the tile's edges, which is what
// makes every texture below seamless.
float tileNoise(float u, float v, int cellsX, int cellsY, quint32 seed) {
    const float x = u * static_cast<float>(cellsX);
    const float y = v * static_cast<float>(cellsY);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const auto fade = [](float t) { return t * t * t * (t * (t * 6.0F - 15.0F) + 10.0F); };
    const float fx = fade(x - static_cast<float>(x0));
    const float fy = fade(y - static_cast<float>(y0));
    const int xa = wrap(x0, cellsX);
    const int xb = wrap(x0 + 1, cellsX);
    const int ya = wrap(y0, cellsY);
    const int yb = wrap(y0 + 1, cellsY);
    const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float top = lerp(latticeValue(xa, ya, seed), latticeValue(xb, ya, seed), fx);
    const float bottom = lerp(latticeValue(xa, yb, seed), latticeValue(xb, yb, seed), fx);
    return lerp(top, bottom, fy);
}

// Octaves of tileNoise, each with twice the cells and half the weight of the
// one before; in [0, 1].
float tileFractal(float u, float v, int cellsX, int cellsY, int octaves, quint32 seed) {
    float sum = 0;
    float total = 0;
    float weight = 1;
    for (int k = 0; k < octaves; ++k) {
        sum += weight * tileNoise(u, v, cellsX << k, cellsY << k, seed + 101U * k);
        total += weight;
        weight *= 0.5F;
    }
    return sum / total;
}

// One pixel of a texture: (u, v) its place in the tile in [0, 1), (x, y) its
// pixel, for the textures built on whole pixels.
struct Place {
    float u;
    float v;
    int x;
    int y;
};

// White marble with dark veins wandering across it.
Rgb marble(const Place& p) {
    const float turbulence = tileFractal(p.u, p.v, 3, 3, 4, 11);
    // Whole turns along u and v, so the veins meet themselves across the edges.
    const float wave = std::sin(kTau * (p.u + 2.0F * p.v + 1.7F * turbulence));
    const float vein = std::pow(std::abs(wave), 0.3F);
    const Rgb stone = mix({200, 203, 200}, {242, 240, 234}, tileFractal(p.u, p.v, 8, 8, 3, 12));
    return mix({92, 100, 106}, stone, vein);
}

// Wood: rings bent by the grain, with fine streaks along the boards.
Rgb wood(const Place& p) {
    const float bend = tileFractal(p.u, p.v, 2, 8, 4, 21);
    const float rings = 0.5F + 0.5F * std::sin(kTau * (5.0F * p.v + 1.6F * bend));
    const float streaks = tileFractal(p.u, p.v, 4, 64, 2, 22);
    return mix({112, 68, 36}, {202, 148, 92}, 0.62F * rings + 0.38F * streaks);
}

// Canvas: a plain weave of 32 threads each way, warp and weft taking turns on top.
Rgb canvas(const Place& p) {
    constexpr float kThreads = 32.0F;
    const float across = p.u * kThreads;
    const float down = p.v * kThreads;
    const bool warpOnTop =
        (static_cast<int>(std::floor(across)) + static_cast<int>(std::floor(down))) % 2 == 0;
    const float withinThread = warpOnTop ? fraction(across) : fraction(down);
    const float roundness = std::sin(std::numbers::pi_v<float> * withinThread);
    const float slub = tileFractal(p.u, p.v, 8, 8, 3, 31);
    return scaled({224, 210, 178}, 0.74F + 0.24F * roundness + 0.12F * (slub - 0.5F));
}

// Brushed metal: long horizontal scratches over a cool grey.
Rgb brushedMetal(const Place& p) {
    const float scratches = tileFractal(p.u, p.v, 2, 64, 3, 41);
    const float speckle = latticeValue(p.x, p.y, 42);
    return scaled({178, 184, 192}, 0.86F + 0.30F * (scratches - 0.5F) + 0.06F * (speckle - 0.5F));
}

// Paper: a warm off-white with a soft cloudiness and fibres both ways.
Rgb paper(const Place& p) {
    const float cloud = tileFractal(p.u, p.v, 8, 8, 5, 51);
    const float fibres =
        std::max(tileFractal(p.u, p.v, 64, 8, 2, 52), tileFractal(p.u, p.v, 8, 64, 2, 53));
    const float grain = latticeValue(p.x, p.y, 54);
    return scaled({246, 240, 224}, 0.95F + 0.08F * (cloud - 0.5F) + 0.06F * (fibres - 0.5F) +
                                       0.03F * (grain - 0.5F));
}

// Stone: rounded cobbles of several shades set in darker mortar (a cell
// pattern whose cells wrap at the tile's edges).
Rgb stone(const Place& p) {
    constexpr int kCells = 5;
    const float gx = p.u * kCells;
    const float gy = p.v * kCells;
    const int cx = static_cast<int>(std::floor(gx));
    const int cy = static_cast<int>(std::floor(gy));
    float nearest = 1e9F;
    float second = 1e9F;
    float tone = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int ix = wrap(cx + dx, kCells);
            const int iy = wrap(cy + dy, kCells);
            const float px = static_cast<float>(cx + dx) + 0.2F + 0.6F * latticeValue(ix, iy, 61);
            const float py = static_cast<float>(cy + dy) + 0.2F + 0.6F * latticeValue(ix, iy, 62);
            const float distance = std::hypot(gx - px, gy - py);
            if (distance < nearest) {
                second = nearest;
                nearest = distance;
                tone = latticeValue(ix, iy, 63);
            } else if (distance < second) {
                second = distance;
            }
        }
    }
    const float edge = second - nearest;  // 0 on the line between two cobbles
    const float set = smoothstep(0.03F, 0.16F, edge);
    const float dome = smoothstep(0.0F, 0.6F, edge);
    const float grain = tileFractal(p.u, p.v, 16, 16, 3, 64);
    const Rgb cobble = scaled(mix({118, 110, 98}, {184, 174, 156}, tone),
                              0.84F + 0.16F * dome + 0.24F * (grain - 0.5F));
    return mix({78, 74, 70}, cobble, set);
}

// Fabric: a blue twill, its ribs running diagonally, with pale flecks.
Rgb fabric(const Place& p) {
    constexpr int kRib = 8;  // pixels from one rib to the next; a divisor of the tile
    const float along = static_cast<float>((p.x + p.y) % kRib) / kRib;
    const float rib = 0.5F + 0.5F * std::cos(kTau * along);
    const float weft = (p.y % 2 == 0) ? 1.0F : 0.0F;
    const float fade = tileFractal(p.u, p.v, 4, 4, 4, 71);
    const Rgb cloth =
        mix({38, 58, 104}, {92, 122, 172},
            std::clamp(0.25F + 0.45F * rib + 0.08F * weft + 0.4F * (fade - 0.5F), 0.0F, 1.0F));
    const bool fleck = latticeValue(p.x, p.y, 72) > 0.94F;
    return fleck ? mix(cloth, {176, 190, 214}, 0.45F) : cloth;
}

// Sky: white clouds drifting over a blue sky.
Rgb sky(const Place& p) {
    const Rgb blue = mix({84, 142, 218}, {128, 178, 236}, tileFractal(p.u, p.v, 2, 2, 2, 81));
    const float cloud = smoothstep(0.44F, 0.74F, tileFractal(p.u, p.v, 4, 4, 6, 82));
    return mix(blue, {248, 250, 252}, 0.95F * cloud);
}

Rgb shade(Texture texture, const Place& place) {
    switch (texture) {
        case Texture::Marble:
            return marble(place);
        case Texture::Wood:
            return wood(place);
        case Texture::Canvas:
            return canvas(place);
        case Texture::BrushedMetal:
            return brushedMetal(place);
        case Texture::Paper:
            return paper(place);
        case Texture::Stone:
            return stone(place);
        case Texture::Fabric:
            return fabric(place);
        case Texture::Sky:
            return sky(place);
    }
    return {};
}

}  // namespace

QImage drawTexture(Texture texture) {
    QImage image(kTextureSize, kTextureSize, QImage::Format_RGB32);
    for (int y = 0; y < kTextureSize; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kTextureSize; ++x) {
            const Place place{static_cast<float>(x) / kTextureSize,
                              static_cast<float>(y) / kTextureSize, x, y};
            row[x] = toPixel(shade(texture, place));
        }
    }
    return image;
}

platform::Picture texturePicture(Texture texture) {
    // The interface thread alone draws tiles, so a plain cache serves.
    static std::array<std::optional<platform::Picture>, kTextureCount> drawn;
    auto& slot = drawn[static_cast<std::size_t>(texture)];
    if (!slot) {
        slot = platform::Picture(drawTexture(texture));
    }
    return *slot;
}

}  // namespace configurator
