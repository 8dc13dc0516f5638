#pragma once
// The home flow's icons, drawn in code on a kHomeGlyphSize square: white shapes (coverage 0..1 at
// a pixel centre) for images to tint, and the coin in its own colours.

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace scenes::icons {

inline constexpr int kHomeGlyphSize = 128;

float Crosshair(float x, float y);
// A drop: a round belly under a point, with a highlight cut out.
float PaintDrop(float x, float y);
float Trophy(float x, float y);
// A video: a rounded screen with a play triangle cut out.
float Video(float x, float y);
float Gear(float x, float y);
float Plus(float x, float y);
float MenuBars(float x, float y);
// A coin: a `gold` disc with a darker rim and a light mark.
std::shared_ptr<engine::Sprite> CoinSprite(const engine::Color& gold);

} // namespace scenes::icons
