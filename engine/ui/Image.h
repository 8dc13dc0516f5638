#pragma once
// Image: a sprite (or, without one, a plain rectangle of `color`) drawn in the element's rect,
// the colour multiplying the sprite.
//
// Types: Simple stretches the sprite over the rect; Sliced keeps the sprite's border (9-slice
// insets, 1 pixel = 1 canvas unit at 100 pixels per unit) at its size and stretches the middle;
// Filled draws only `fillAmount` of it: Horizontal from the left edge, cropping the sprite's
// uvs; Radial360 from the top, clockwise (fillClockwise). preserveAspect fits the sprite inside
// the rect (Simple and Filled), aligned by the pivot; the hit area stays the whole rect, as it
// does for filled images.

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const override;
    std::shared_ptr<Texture> mainTexture() const override;
    float AlphaAt(Vector2 local) const override;

    // The rect the sprite is drawn in, after preserveAspect.
    Rect drawRect() const;

private:
    float fillAmount_ = 1.0f;
};

} // namespace engine
