/*
 * Composes a button icon per pixel, clipping the glyph to the plate's disc before blending.
 */
#include "IconArt.h"

#include "engine/math/Mathf.h"

using engine::Color;
using engine::Mathf;

namespace scenes::icons {

std::shared_ptr<engine::Sprite> DrawIcon(const Color& plate, const std::function<float(float, float)>& glyph,
                                         const Color& ink) {
    const float c = kIconSize * 0.5f;
    return Paint(kIconSize, kIconSize, [&](float x, float y) {
        const float disc = Cover(CircleDist(x, y, c, c, c - 2.0f));
        const float g = glyph(x, y) * disc;
        Color out = Color::Lerp(plate, ink, g);
        // Taking the larger alpha keeps the glyph solid on a translucent plate: with kPlateOff,
        // bare plate stays at 0.9 while full white ink reaches 1.
        out.a = Mathf::Max(plate.a * disc, g * ink.a);
        return out;
    });
}

} // namespace scenes::icons
