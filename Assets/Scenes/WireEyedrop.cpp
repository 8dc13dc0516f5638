// The eyedropper's magnifier rim, the resource sprite "LoupeCircle": a disc whose outer band is
// a bevelled ring, lit from the top left. The disc is opaque to its edge, so the same sprite
// masks the magnified view into a circle.

#include "Wiring.h"

#include "engine/core/Resources.h"
#include "engine/math/Mathf.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <cmath>
#include <memory>

namespace scenes {

namespace {

using engine::Color;

// Texture side, pixels; the magnifier draws it at 240 canvas units.
constexpr int kSide = 256;
// Width of the bevelled band, pixels: the part of the disc the magnified view leaves showing.
constexpr float kBand = 9.0f;
// Dark lines at the band's outer and inner edges, pixels.
constexpr float kOuterLine = 1.6f;
constexpr float kInnerLine = 1.2f;
const Color kFace{0.95f, 0.96f, 0.98f, 1.0f};
const Color kLine{0.16f, 0.17f, 0.20f, 1.0f};

std::shared_ptr<engine::Sprite> DrawLoupeCircle() {
    auto tex = std::make_shared<engine::Texture2D>(kSide, kSide, engine::TextureFormat::RGBA32, false);
    tex->wrapMode = engine::TextureWrapMode::Clamp;
    const float c = kSide * 0.5f, radius = c - 0.5f;
    // Light from the top left (rows count up from the bottom).
    const float lx = -0.7071f, ly = 0.7071f;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float alpha = engine::Mathf::Clamp01(radius - d + 0.5f);
            Color col = Color::white;
            const float intoBand = radius - d; // 0 at the rim, kBand at the band's inner edge
            if (intoBand < kBand + kInnerLine && d > 0.0f) {
                // Across the band the surface rises then falls: its outer half faces out, its inner half in.
                const float facing = (dx * lx + dy * ly) / d;
                const float slope = 1.0f - 2.0f * engine::Mathf::Clamp01(intoBand / kBand);
                const float lit = facing * slope;
                col = Color::Lerp(kFace, lit > 0.0f ? Color::white : kLine, std::fabs(lit) * 0.55f);
                col = Color::Lerp(col, kLine, 1.0f - intoBand / kOuterLine);
                col = Color::Lerp(col, kLine, 1.0f - std::fabs(intoBand - kBand) / kInnerLine);
            }
            col.a = alpha;
            tex->SetPixel(x, y, col);
        }
    tex->Apply(false);
    auto sprite = engine::Sprite::Create(tex);
    sprite->SetName("LoupeCircle");
    return sprite;
}

} // namespace

void WireEyedrop(engine::Scene& scene) {
    (void)scene;
    engine::Resources::Add<engine::Sprite>("LoupeCircle", DrawLoupeCircle());
}

} // namespace scenes
