/*
 * Gives graphics their default shape: one quad filling the element's rect, hit anywhere inside it
 * and with full coverage there for masks.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(object()); }

Canvas* Graphic::canvas() const { return Canvas::RootOf(object()); }

void Graphic::PopulateMesh(UIMesh& mesh, float /*pixelsPerUnit*/) const {
    mesh.AddQuad(rectTransform()->rect(), {0, 0, 1, 1}, drawColor());
}

// All four edges count as inside, so a point on a border shared by two rects hits both.
bool Graphic::HitTest(Vector2 local) const {
    const Rect r = rectTransform()->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

float Graphic::AlphaAt(Vector2 local) const { return HitTest(local) ? 1.0f : 0.0f; }

} // namespace engine
