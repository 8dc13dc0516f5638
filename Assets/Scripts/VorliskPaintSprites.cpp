// VorliskPaint: the picker panel's sprites, drawn in code over 8-bit textures without mipmaps,
// whole-texture, centred, 100 pixels per unit.

#include "VorliskPaint.h"

#include "engine/math/Mathf.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <cmath>
#include <functional>

using engine::Color;
using engine::Mathf;

namespace {

constexpr int kSolidSide = 4;
constexpr int kCircleSide = 96;
constexpr int kWheelSide = 256;
constexpr int kGradientWidth = 64;
// Inner radius of the ring, as a share of its outer one.
constexpr float kRingInner = 0.7f;

std::shared_ptr<engine::Texture2D> NewTexture(int w, int h, bool clamp) {
    auto tex = std::make_shared<engine::Texture2D>(w, h, engine::TextureFormat::RGBA32, false);
    // Without clamping, filtering at a border would blend in pixels from the opposite side, such
    // as a gradient's bright end into its dark one.
    if (clamp) tex->wrapMode = engine::TextureWrapMode::Clamp;
    return tex;
}

// A white disc (ring) of the texture's side with a one-pixel soft rim.
std::shared_ptr<engine::Sprite> Round(bool ring) {
    auto tex = NewTexture(kCircleSide, kCircleSide, true);
    const float c = kCircleSide * 0.5f;
    for (int y = 0; y < kCircleSide; ++y)
        for (int x = 0; x < kCircleSide; ++x) {
            // Distance from the pixel's centre, hence the half, to the middle of the texture.
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // With c = 48, a distance of 47.25 gives alpha 0.75, while 47 or less is opaque and 48
            // or more is clear.
            float a = Mathf::Clamp01(c - d);
            // The same ramp at the inner edge, 48 * 0.7 = 33.6: a distance of 34.1 gives 0.5. The
            // smaller alpha wins, leaving just the band between the edges.
            if (ring) a = Mathf::Min(a, Mathf::Clamp01(d - c * kRingInner));
            tex->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, a));
        }
    tex->Apply(false);
    return engine::Sprite::Create(tex);
}

} // namespace

void VorliskPaint::MakeSprites() {
    solidSprite = MakeSolid();
    lineSprite = MakeSolid();
    circleSprite = MakeCircle();
    ringSprite = MakeRing();
    wheelSprite = MakeWheel();
}

std::shared_ptr<engine::Sprite> VorliskPaint::MakeSolid() {
    auto tex = NewTexture(kSolidSide, kSolidSide, false);
    for (int y = 0; y < kSolidSide; ++y)
        for (int x = 0; x < kSolidSide; ++x) tex->SetPixel(x, y, Color::white);
    tex->Apply(false);
    return engine::Sprite::Create(tex);
}

std::shared_ptr<engine::Sprite> VorliskPaint::MakeCircle() { return Round(false); }

std::shared_ptr<engine::Sprite> VorliskPaint::MakeRing() { return Round(true); }

std::shared_ptr<engine::Sprite> VorliskPaint::MakeWheel() {
    auto tex = NewTexture(kWheelSide, kWheelSide, true);
    const float half = kWheelSide * 0.5f;
    for (int row = 0; row < kWheelSide; ++row)
        for (int col = 0; col < kWheelSide; ++col) {
            const float x = (col + 0.5f - half) / half, y = (row + 0.5f - half) / half;
            const float d = std::sqrt(x * x + y * y);
            // Corners lie outside the unit circle; the first pixel is about 1.41 from the centre.
            if (d > 1.0f) {
                tex->SetPixel(col, row, Color::clear);
                continue;
            }
            float h = std::atan2(y, x) / (2.0f * Mathf::PI);
            // atan2 covers -0.5 to 0.5 of a turn. Subtracting the floor moves the negative half
            // up, so -0.25 becomes 0.75.
            h = Mathf::Clamp01(h - std::floor(h));
            // Angle is hue and distance is saturation, at full value: white in the middle, pure
            // colours at the rim.
            Color c = Color::HSVToRGB(h, d, 1.0f, false);
            // Scaled back to pixels, so the fade spans the outermost pixel.
            c.a = Mathf::Clamp01((1.0f - d) * half);
            tex->SetPixel(col, row, c);
        }
    tex->Apply(false);
    return engine::Sprite::Create(tex);
}

std::shared_ptr<engine::Sprite> VorliskPaint::GradSprite(const std::function<Color(float)>& f) {
    auto tex = NewTexture(kGradientWidth, 1, true);
    for (int i = 0; i < kGradientWidth; ++i) {
        // Dividing by width - 1 makes both ends exact: pixel 0 gets 0 and pixel 63 gets 1.
        Color c = f(static_cast<float>(i) / (kGradientWidth - 1));
        // The bar stays opaque whatever alpha `f` returns.
        c.a = 1.0f;
        tex->SetPixel(i, 0, c);
    }
    tex->Apply(false);
    return engine::Sprite::Create(tex);
}
