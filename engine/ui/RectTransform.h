#pragma once
// RectTransform: the rectangle of an interface element, placed relative to its parent's rectangle.
//
// Units are canvas units (screen pixels divided by the canvas scale factor). The element's
// Transform stays the truth for its pose: its local position is the pivot's position relative to
// the parent's pivot, so on an overlay canvas transform()->SetPosition(screenPoint) puts the
// pivot at that screen point (world space of an overlay canvas is screen pixels, origin bottom
// left). anchoredPosition is the pivot's offset from the anchor reference point: the point
// between the parent-relative anchor corners picked by the pivot. Changing the parent's rect,
// the anchors or the pivot keeps anchoredPosition.

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Rect.h"

#include <array>

namespace engine {

class Canvas;
class Object;

class RectTransform final : public Component {
public:
    RectTransform() = default;

    // The object's RectTransform, added when it has none.
    static RectTransform* Of(Object* object);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 anchoredPosition() const;
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Lower-left and upper-right corners relative to the anchor corners.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsets(Vector2 min, Vector2 max);

    // The rectangle in the element's own space (the pivot at the origin).
    Rect rect() const;
    // The parent's rect; an empty rect at the origin when the parent has none.
    Rect parentRect() const;

    // Layout shorthands ---------------------------------------------------------
    // Stretched over the parent with `inset` units on every side.
    void Stretch(float inset = 0.0f);
    // Anchors and pivot at `anchor` (0,0 lower left ... 1,1 upper right, 0.5 centres): the
    // element keeps to that corner or edge of the parent, `position` away from it.
    void Place(Vector2 anchor, Vector2 position, Vector2 size);

    // Corners in world space (screen pixels on an overlay canvas): lower left, upper left,
    // upper right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Centre of the rect in world space.
    Vector3 worldCenter() const;

    // Screen point to the element's own space on an overlay canvas (false elsewhere).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint);

    // Re-applies anchoredPosition after the parent's rect, the anchors or the pivot changed
    // (or the element moved to a new parent); children follow. The canvas layout pass calls it.
    void Reconcile();

protected:
    void Awake() override;

private:
    friend class Canvas;

    // Writes the local position for `anchored` and remembers the reference it was measured from.
    void Apply(Vector2 anchored);
    void ReconcileChildren();
    Vector2 AnchorReference() const;
    Vector2 size() const;
    const Canvas* drivingCanvas() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    // The anchor reference the local position was last measured from, and for which parent.
    Vector2 reference_{};
    uint64_t referenceParent_ = 0;
    bool bound_ = false;
};

} // namespace engine
