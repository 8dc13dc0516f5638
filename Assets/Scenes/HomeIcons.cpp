/*
 * Evaluates each icon as a pure function of a point, with y growing upward on the 128-pixel
 * square. The shape functions turn signed distances into coverage through Cover and then combine
 * the parts: Max joins them, and multiplying by one minus a coverage cuts a part out. CoinSprite
 * instead blends colours with its coverages and lets Paint turn the result into a sprite.
 */
#include "HomeIcons.h"

#include "IconShapes.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace scenes::icons {

using engine::Color;
using engine::Mathf;

namespace {

// The absolute distance to the circle makes a band `half` wide on both sides of it: r 38 with half
// 6 covers radii 32 to 44.
float Ring(float x, float y, float r, float half) { return Cover(std::fabs(CircleDist(x, y, 64, 64, r)) - half); }

} // namespace

float Crosshair(float x, float y) {
    const float ring = Ring(x, y, 38, 6);
    const float ticks = Mathf::Max(Cover(RoundRectDist(x, y, 58, 8, 70, 40, 4)),
                                   Mathf::Max(Cover(RoundRectDist(x, y, 58, 88, 70, 120, 4)),
                                              Mathf::Max(Cover(RoundRectDist(x, y, 8, 58, 40, 70, 4)),
                                                         Cover(RoundRectDist(x, y, 88, 58, 120, 70, 4)))));
    return Mathf::Max(Mathf::Max(ring, ticks), Cover(CircleDist(x, y, 64, 64, 8)));
}

float PaintDrop(float x, float y) {
    const float belly = CircleDist(x, y, 64, 50, 34);
    // The point: the two tangents from the tip (64, 118) to the belly.
    const float dx = std::fabs(x - 64), dy = 118 - y;
    const float cone = Mathf::Max(dx * 0.88f + (y - 118) * 0.47f, -dy);
    // The 50 - y term keeps the cone above the belly's centre. Without it the cone would go on
    // widening downwards, to about 54 pixels either side at y = 16.
    const float drop = Cover(Mathf::Min(belly, Mathf::Max(cone, 50 - y)));
    const float shine = Cover(RoundRectDist(x, y, 40, 40, 50, 62, 5));
    return drop * (1.0f - shine);
}

float Trophy(float x, float y) {
    const float cup = Mathf::Max(Cover(RoundRectDist(x, y, 36, 58, 92, 112, 26)) * (y > 58 ? 1.0f : 0.0f),
                                 Cover(RoundRectDist(x, y, 36, 86, 92, 112, 4)));
    // Ring is fixed at (64, 64), so the sample point is shifted instead: x - 34, y - 22 puts a
    // handle's centre at (98, 86), and x + 34 puts the other at (30, 86).
    const float handles = Mathf::Max(Ring(x - 34, y - 22, 14, 4), Ring(x + 34, y - 22, 14, 4)) * (y > 70 ? 1.0f : 0.0f);
    const float stem = Cover(RoundRectDist(x, y, 56, 34, 72, 62, 3));
    const float base = Cover(RoundRectDist(x, y, 38, 16, 90, 34, 6));
    return Mathf::Max(Mathf::Max(cup, handles), Mathf::Max(stem, base));
}

float Video(float x, float y) {
    const float screen = Cover(RoundRectDist(x, y, 14, 26, 114, 102, 16));
    const float tri = Mathf::Max(Mathf::Max(52 - x, (x - 52) * 0.5f + std::fabs(y - 64) - 20.0f), -1.0f);
    return screen * (1.0f - Cover(tri));
}

float Gear(float x, float y) {
    const float angle = std::atan2(y - 64, x - 64);
    const float r = std::hypot(x - 64, y - 64);
    // The cosine peaks eight times a turn, giving eight teeth. The factor must stay a whole
    // number, or the pattern would break where atan2 jumps from pi to -pi.
    const float teeth = std::cos(angle * 8.0f) > 0.2f ? 52.0f : 42.0f;
    return Cover(r - teeth) * (1.0f - Cover(r - 18.0f));
}

float Plus(float x, float y) {
    return Mathf::Max(Cover(RoundRectDist(x, y, 54, 22, 74, 106, 6)), Cover(RoundRectDist(x, y, 22, 54, 106, 74, 6)));
}

float MenuBars(float x, float y) {
    float bars = 0.0f;
    for (float cy : {36.0f, 64.0f, 92.0f})
        bars = Mathf::Max(bars, Cover(RoundRectDist(x, y, 26, cy - 8, 102, cy + 8, 8)));
    return bars;
}

std::shared_ptr<engine::Sprite> CoinSprite(const Color& gold) {
    const Color rim{0.85f, 0.58f, 0.1f, 1.0f};
    return Paint(kHomeGlyphSize, kHomeGlyphSize, [&](float x, float y) {
        const float disc = Cover(CircleDist(x, y, 64, 64, 60));
        const float face = Cover(CircleDist(x, y, 64, 64, 46));
        const float mark = Cover(RoundRectDist(x, y, 56, 36, 72, 92, 8));
        Color c = Color::Lerp(rim, gold, face);
        c = Color::Lerp(c, Color(1.0f, 0.95f, 0.65f, 1.0f), mark * 0.8f);
        // Set last, because the blends above mix alpha as well.
        c.a = disc;
        return c;
    });
}

} // namespace scenes::icons
