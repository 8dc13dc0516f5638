/*
 * Computes each rectangle on demand from its parent's and keeps only the pivot's place in the
 * Transform. reference_ and referenceParent_ record what the local position was last measured
 * against, which lets a later pass tell the anchored offset from a shift of the parent. Changes go
 * through Apply to write the position and then, where the rect may have changed, down to the
 * children. A rect driven by a Canvas takes the canvas's size and is not positioned here.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

const RectTransform* ParentRectTransform(const Component* c) {
    Transform* p = c->transform()->parent();
    return p ? p->object()->GetComponent<RectTransform>() : nullptr;
}

uint64_t ParentId(const Component* c) {
    Transform* p = c->transform()->parent();
    return p ? p->instanceId() : 0;
}

} // namespace

RectTransform* RectTransform::Of(Object* object) {
    if (!object) return nullptr;
    RectTransform* rt = object->GetComponent<RectTransform>();
    if (!rt) rt = object->AddComponent<RectTransform>();
    rt->Reconcile();
    return rt;
}

void RectTransform::Awake() { Reconcile(); }

const Canvas* RectTransform::drivingCanvas() const {
    const Canvas* c = GetComponent<Canvas>();
    return (c && c->drivesRect()) ? c : nullptr;
}

Rect RectTransform::parentRect() const {
    if (const RectTransform* p = ParentRectTransform(this)) return p->rect();
    // A canvas that has not woken yet (a template's) has no rect of its own so far.
    Transform* parent = transform()->parent();
    const Canvas* c = parent ? parent->object()->GetComponent<Canvas>() : nullptr;
    if (!c || !c->drivesRect()) return Rect{};
    const Vector2 s = c->size();
    return {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
}

// In a parent 800 wide, anchors 0.25 to 0.75 and a sizeDelta of 20 give 400 + 20 = 420. With both
// anchors at one point, sizeDelta is the whole size.
Vector2 RectTransform::size() const {
    if (const Canvas* c = drivingCanvas()) return c->size();
    const Rect p = parentRect();
    return Vector2::Scale(p.size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// With parent x from -400 to 400 and anchors 0.25 to 0.75, the anchor corners are at -200 and 200;
// pivot 0.5 gives 0, pivot 0 gives -200.
Vector2 RectTransform::AnchorReference() const {
    const Rect p = parentRect();
    const Vector2 lo = p.min() + Vector2::Scale(p.size(), anchorMin_);
    const Vector2 hi = p.min() + Vector2::Scale(p.size(), anchorMax_);
    return LerpV(lo, hi, pivot_);
}

// Prefers the stored reference to a fresh one, so a parent that has since resized is not mistaken
// for a move of this element.
Vector2 RectTransform::anchoredPosition() const {
    if (!bound_ || drivingCanvas()) return Vector2::zero;
    const Vector3& local = transform()->localPosition();
    // Moved to another parent since the last measure: measure against the new one.
    const Vector2 ref = referenceParent_ == ParentId(this) ? reference_ : AnchorReference();
    return Vector2(local.x, local.y) - ref;
}

void RectTransform::Apply(Vector2 anchored) {
    bound_ = true;
    referenceParent_ = ParentId(this);
    reference_ = AnchorReference();
    const Vector3& local = transform()->localPosition();
    const Vector3 wanted{reference_.x + anchored.x, reference_.y + anchored.y, local.z};
    if (wanted.x != local.x || wanted.y != local.y) transform()->SetLocalPosition(wanted);
}

void RectTransform::Reconcile() {
    if (!object() || drivingCanvas()) return;
    if (!bound_) {
        // A new rect keeps the object where it is; its anchored position is measured from there.
        bound_ = true;
        referenceParent_ = ParentId(this);
        reference_ = AnchorReference();
        return;
    }
    // For an element anchored 20 left of a right edge that goes from 400 to 500, the old reference
    // still yields -20; Apply then measures the new one and moves local x from 380 to 480.
    Apply(anchoredPosition());
}

// Each parent goes before its children, whose rects derive from it. The walk stops at a child
// without a RectTransform, so nothing below that child is visited.
void RectTransform::ReconcileChildren() {
    for (Transform* child : transform()->children())
        if (RectTransform* rt = child->object()->GetComponent<RectTransform>()) {
            rt->Reconcile();
            rt->ReconcileChildren();
        }
}

// Moving the pivot leaves the rect in its own space unchanged, so children need no pass.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (drivingCanvas()) return;
    Apply(v);
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Read before the anchors change: after a move to another parent, the reference is computed
    // from them.
    const Vector2 anchored = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    if (!drivingCanvas()) Apply(anchored);
    ReconcileChildren();
}

void RectTransform::SetPivot(Vector2 v) {
    const Vector2 anchored = anchoredPosition();
    pivot_ = v;
    if (!drivingCanvas()) Apply(anchored);
    ReconcileChildren();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    ReconcileChildren();
}

// sizeDelta 100, pivot 0.5 and anchored position 0 give offsets -50 and 50.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one - pivot_);
}

// The inverse of offsetMin and offsetMax: offsets 10 and -10 give sizeDelta -20 and, at pivot 0.5,
// anchored position 0.
void RectTransform::SetOffsets(Vector2 min, Vector2 max) {
    sizeDelta_ = max - min;
    const Vector2 anchored = min + Vector2::Scale(sizeDelta_, pivot_);
    if (!drivingCanvas()) Apply(anchored);
    ReconcileChildren();
}

void RectTransform::Stretch(float inset) {
    anchorMin_ = Vector2::zero;
    anchorMax_ = Vector2::one;
    SetOffsets({inset, inset}, {-inset, -inset});
}

// Since the pivot equals the anchor, position (-10, -10) at anchor (1, 1) leaves a 10-unit gap to
// both edges.
void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = anchor;
    sizeDelta_ = size;
    if (!drivingCanvas()) Apply(position);
    ReconcileChildren();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Transform* t = transform();
    return {t->TransformPoint({r.xMin(), r.yMin(), 0.0f}), t->TransformPoint({r.xMin(), r.yMax(), 0.0f}),
            t->TransformPoint({r.xMax(), r.yMax(), 0.0f}), t->TransformPoint({r.xMax(), r.yMin(), 0.0f})};
}

Vector3 RectTransform::worldCenter() const {
    const Rect r = rect();
    const Vector2 c = r.center();
    return transform()->TransformPoint({c.x, c.y, 0.0f});
}

// On failure `local` is left untouched, so callers must check the result.
bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform* rt, Vector2 screenPoint, Vector2& local) {
    if (!rt) return false;
    const Canvas* canvas = Canvas::RootOf(rt->object());
    if (!canvas || canvas->renderMode != RenderMode::ScreenSpaceOverlay) return false;
    const Vector3 p = rt->transform()->InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    local = {p.x, p.y};
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform* rt, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rt, screenPoint, local)) return false;
    const Rect r = rt->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

} // namespace engine
