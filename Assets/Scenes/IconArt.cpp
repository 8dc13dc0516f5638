#include "IconArt.h"

#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"

#include <cmath>

using engine::Color;
using engine::Mathf;

namespace scenes::icons {

float Cover(float signedDistance) { return Mathf::Clamp01(0.5f - signedDistance); }

float CircleDist(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float RoundRectDist(float x, float y, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(Mathf::Max(qx, 0.0f), Mathf::Max(qy, 0.0f)) + Mathf::Min(Mathf::Max(qx, qy), 0.0f) - r;
}

std::shared_ptr<engine::Sprite> DrawIcon(const Color& plate, const std::function<float(float, float)>& glyph,
                                         const Color& ink) {
    auto tex = std::make_shared<engine::Texture2D>(kIconSize, kIconSize, engine::TextureFormat::RGBA32, false);
    tex->wrapMode = engine::TextureWrapMode::Clamp;
    const float c = kIconSize * 0.5f;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float disc = Cover(CircleDist(px, py, c, c, c - 2.0f));
            const float g = glyph(px, py) * disc;
            Color out = Color::Lerp(plate, ink, g);
            out.a = Mathf::Max(plate.a * disc, g * ink.a);
            tex->SetPixel(x, y, out);
        }
    }
    tex->Apply();
    return engine::Sprite::Create(tex);
}

} // namespace scenes::icons
