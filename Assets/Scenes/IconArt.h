#pragma once
// Icons of the game scene's buttons, drawn in code: a round plate with a glyph. Glyphs are
// coverage functions over a kIconSize square (pixel centres, origin bottom left), built from the
// signed distances below (negative inside).

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <memory>

namespace scenes::icons {

// Plates of the scene's round buttons: dark while off, orange while on.
inline constexpr engine::Color kPlateOff{0.2f, 0.22f, 0.28f, 0.9f};
inline constexpr engine::Color kPlateOn{1.0f, 0.6f, 0.18f, 1.0f};

// Texture side of an icon, pixels.
constexpr int kIconSize = 128;

// Coverage 0..1 of a pixel by a shape with a one-pixel soft edge.
float Cover(float signedDistance);
float CircleDist(float x, float y, float cx, float cy, float r);
float RoundRectDist(float x, float y, float x0, float y0, float x1, float y1, float r);

// A round plate of `plate` with the glyph in `ink` over it.
std::shared_ptr<engine::Sprite> DrawIcon(const engine::Color& plate, const std::function<float(float, float)>& glyph,
                                         const engine::Color& ink = engine::Color::white);

} // namespace scenes::icons
