#pragma once
// Round button icons of the game scene, drawn in code: a plate with a glyph over it. Glyphs are
// coverage functions over a kIconSize square, built from IconShapes' signed distances.

#include "IconShapes.h"

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <memory>

namespace scenes::icons {

// Plates of the round buttons: dark while off, orange while on.
inline constexpr engine::Color kPlateOff{0.2f, 0.22f, 0.28f, 0.9f};
inline constexpr engine::Color kPlateOn{1.0f, 0.6f, 0.18f, 1.0f};

// Texture side of an icon, pixels.
constexpr int kIconSize = 128;

// A round plate of `plate` with the glyph in `ink` over it.
std::shared_ptr<engine::Sprite> DrawIcon(const engine::Color& plate, const std::function<float(float, float)>& glyph,
                                         const engine::Color& ink = engine::Color::white);

} // namespace scenes::icons
