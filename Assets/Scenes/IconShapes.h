#pragma once
// Shapes of the icons and fills that scene assembly draws in code. Distances are in texture
// pixels, signed (negative inside); a pixel is measured at its centre.

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <memory>

namespace scenes::icons {

// Coverage 0..1 of a pixel by a shape with a one-pixel soft edge, from the signed distance.
float Cover(float signedDistance);
float CircleDist(float x, float y, float cx, float cy, float r);
float RoundRectDist(float x, float y, float x0, float y0, float x1, float y1, float r);

// A width x height sprite painted by `paint` at each pixel centre (clamped at its edges).
std::shared_ptr<engine::Sprite> Paint(int width, int height, const std::function<engine::Color(float, float)>& paint);
// A size x size white sprite whose alpha is `coverage`, for an image to tint.
std::shared_ptr<engine::Sprite> Glyph(int size, const std::function<float(float, float)>& coverage);

} // namespace scenes::icons
