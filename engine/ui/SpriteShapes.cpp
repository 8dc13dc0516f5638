/*
 * Draws soft-edged shapes as white textures, which a tint can colour freely, and hands them out as
 * shared sprites. Each shape gives Paint a signed distance function; Paint turns it into alpha,
 * and Cached keeps the finished sprite in the current UIModule under its kind and parameters.
 * Callers with equal parameters get the same sprite, so altering it alters it for all of them.
 */
#include "engine/ui/SpriteShapes.h"

#include "engine/math/Mathf.h"
#include "engine/ui/UIModule.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

using Key = UIModule::ShapeKey; // kind, a, b, c, softness

// Fills a white texture whose alpha is the coverage of the shape, given as a signed distance
// (negative inside) at each pixel centre.
std::shared_ptr<Texture2D> Paint(int w, int h, float softness, const std::function<float(float, float)>& distance) {
    auto tex = std::make_shared<Texture2D>(w, h, TextureFormat::RGBA32, false);
    tex->wrapMode = TextureWrapMode::Clamp;
    const float soft = std::max(softness, 0.01f);
    Color32* px = tex->data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // With softness 2, distance -1 gives alpha 1, the edge itself 0.5 and distance 1 gives
            // 0.
            const float a = Mathf::Clamp01(0.5f - d / soft);
            px[y * w + x] = Color32(255, 255, 255, Color32::ToByte(a));
        }
    tex->Apply(false);
    return tex;
}

// For a 100 × 100 box with radius 20, the centre gives -30 - 20 = -50, and the box corner
// hypot(20, 20) - 20, about 8.3, so it lies outside the rounding.
float RoundedBoxDistance(float x, float y, float w, float h, float r) {
    // Distance to a box shrunk by r, minus r.
    const float qx = std::fabs(x - w * 0.5f) - (w * 0.5f - r);
    const float qy = std::fabs(y - h * 0.5f) - (h * 0.5f - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// The key must hold every value `make` depends on, or different shapes would share a sprite.
// `make` runs before this returns, so callers may capture locals by reference.
std::shared_ptr<Sprite> Cached(const Key& key, const std::function<std::shared_ptr<Sprite>()>& make) {
    auto& cache = UIModule::Current().shapeCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = make();
}

} // namespace

std::shared_ptr<Sprite> SpriteShapes::RoundedRect(int width, int height, int radius, float softness) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A soft edge reaches in by half the softness and out by the other half: keep both inside.
    const float pad = std::ceil(softness * 0.5f);
    // At 64 × 32 with softness 2, pad is 1 and the radius stops at 15, where the short sides
    // become half circles.
    const float r = Mathf::Clamp(static_cast<float>(radius), 0.0f, std::min(width, height) * 0.5f - pad);
    return Cached({0, width, height, radius, softness}, [&] {
        auto tex = Paint(width, height, softness, [&](float x, float y) {
            return RoundedBoxDistance(x - pad, y - pad, width - 2 * pad, height - 2 * pad, std::max(r, 0.0f));
        });
        // Covers the curve, the pad and one pixel more, so slicing stretches only straight edges:
        // radius 12 and softness 2 give 14. Half the shorter side is the limit, which keeps
        // opposite borders from overlapping.
        const float b = std::min(r + pad + 1.0f, std::min(width, height) * 0.5f);
        auto s = Sprite::Create(tex, Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), {0.5f, 0.5f},
                                100.0f, Vector4(b, b, b, b));
        s->SetName("RoundedRect");
        return s;
    });
}

std::shared_ptr<Sprite> SpriteShapes::Circle(int diameter, float softness) {
    diameter = std::max(diameter, 1);
    return Cached({1, diameter, 0, 0, softness}, [&] {
        const float c = diameter * 0.5f, r = c - std::ceil(softness * 0.5f);
        auto s = Sprite::Create(Paint(diameter, diameter, softness,
                                      [&](float x, float y) { return std::hypot(x - c, y - c) - r; }));
        s->SetName("Circle");
        return s;
    });
}

std::shared_ptr<Sprite> SpriteShapes::Ring(int diameter, int thickness, float softness) {
    diameter = std::max(diameter, 1);
    return Cached({2, diameter, thickness, 0, softness}, [&] {
        const float c = diameter * 0.5f, outer = c - std::ceil(softness * 0.5f);
        // Diameter 240, thickness 17 and softness 2 give outer 119, mid 110.5 and half 8.5: the
        // ring fills radii 102 to 119.
        const float mid = outer - thickness * 0.5f, half = thickness * 0.5f;
        auto s = Sprite::Create(Paint(diameter, diameter, softness,
                                      [&](float x, float y) { return std::fabs(std::hypot(x - c, y - c) - mid) - half; }));
        s->SetName("Ring");
        return s;
    });
}

std::shared_ptr<Sprite> SpriteShapes::RoundedFrame(int size, int radius, int thickness, float softness) {
    size = std::max(size, 1);
    const float pad = std::ceil(softness * 0.5f);
    const float inner = size - 2 * pad;
    const float r = Mathf::Clamp(static_cast<float>(radius), 0.0f, inner * 0.5f);
    const float half = std::max(thickness, 1) * 0.5f;
    return Cached({3, size, radius, thickness, softness}, [&] {
        auto s = Sprite::Create(Paint(size, size, softness, [&](float x, float y) {
            // Distance to the rim's middle line, a rounded square shrunk by half the thickness.
            return std::fabs(RoundedBoxDistance(x - pad - half, y - pad - half, inner - 2 * half, inner - 2 * half,
                                                std::max(r - half, 0.0f))) -
                   half;
        }));
        s->SetName("RoundedFrame");
        return s;
    });
}

} // namespace engine
