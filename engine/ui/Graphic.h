#pragma once
// Graphic: base of everything a canvas draws (Image, RawImage, Text). A graphic on an active
// object under a canvas is drawn in hierarchy order and, when `raycastTarget` is set, takes
// pointers anywhere in its rect, whatever its colour's alpha (a fully transparent full-screen
// image blocks what lies behind it).

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/UIMesh.h"

#include <memory>

namespace engine {

class Canvas;
class RectTransform;
class Texture;

class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    // The object's RectTransform (added when missing).
    RectTransform* rectTransform() const;
    // The root canvas this graphic draws in, or nullptr.
    Canvas* canvas() const;

    // Appends the graphic's triangles in its own space. `pixelsPerUnit` is how many screen
    // pixels one canvas unit covers (text is rasterised at that size).
    virtual void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const;
    // The texture the triangles sample; null draws them in plain colour.
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
    // Whether a point in the element's own space takes the pointer.
    virtual bool HitTest(Vector2 local) const;
    // Coverage (0..1) of the graphic at a point in its own space, for masks.
    virtual float AlphaAt(Vector2 local) const;

    // The colour the triangles are drawn with: `color` times the tint of a Button.
    Color drawColor() const { return color * tint_; }
    Color tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }

private:
    Color tint_ = Color::white;
};

} // namespace engine
