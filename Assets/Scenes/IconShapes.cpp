/*
 * Measures shapes as signed distances, turns those into soft-edged coverage, and rasterises a
 * colour or coverage callback into a sprite.
 */
#include "IconShapes.h"

#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"

#include <cmath>

namespace scenes::icons {

using engine::Mathf;

// A distance of -0.5 or less gives 1, 0 gives one half, and 0.5 or more gives 0.
float Cover(float signedDistance) { return Mathf::Clamp01(0.5f - signedDistance); }

float CircleDist(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float RoundRectDist(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // Half extents of the inner box that is left once r is taken off each side; the last line
    // grows it back by r, which rounds the corners. Keep r within half the shorter side, or these
    // turn negative.
    const float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(Mathf::Max(qx, 0.0f), Mathf::Max(qy, 0.0f)) + Mathf::Min(Mathf::Max(qx, qy), 0.0f) - r;
}

std::shared_ptr<engine::Sprite> Paint(int width, int height, const std::function<engine::Color(float, float)>& paint) {
    auto tex = std::make_shared<engine::Texture2D>(width, height, engine::TextureFormat::RGBA32, false);
    tex->wrapMode = engine::TextureWrapMode::Clamp;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) tex->SetPixel(x, y, paint(x + 0.5f, y + 0.5f));
    tex->Apply();
    return engine::Sprite::Create(tex);
}

std::shared_ptr<engine::Sprite> Glyph(int size, const std::function<float(float, float)>& coverage) {
    return Paint(size, size, [&](float x, float y) { return engine::Color(1.0f, 1.0f, 1.0f, coverage(x, y)); });
}

} // namespace scenes::icons
