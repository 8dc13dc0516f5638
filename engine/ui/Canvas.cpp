/*
 * Lays out canvas trees and decides which canvases draw, and in what order. Canvases register with
 * the UI module on waking and leave it on destruction; the static passes work from that module's
 * list and pick the roots. A layout pass poses the root over the screen first, then walks down the
 * tree, since children are placed relative to their parents.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"

#include <algorithm>

namespace engine {

namespace {

Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// Grids place their children before the children measure their anchors.
void LayoutTree(Transform* t) {
    Object* o = t->object();
    // An inactive object ends the walk for its whole subtree.
    if (!o->activeSelf()) return;
    if (auto* grid = o->GetComponent<GridLayoutGroup>(); grid && grid->enabled()) grid->SetLayout();
    if (auto* rt = o->GetComponent<RectTransform>()) rt->Reconcile();
    for (Transform* child : t->children()) LayoutTree(child);
}

// No UI module: no canvas has woken in this World.
std::vector<Canvas*> ActiveCanvases() {
    const UIModule* ui = World::Current()->FindModule<UIModule>();
    return ui ? ui->ActiveCanvases() : std::vector<Canvas*>{};
}

} // namespace

bool Canvas::isRootCanvas() const {
    Transform* p = transform()->parent();
    // The search starts at the parent, so the canvas does not find itself.
    return !p || !p->object()->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::RootOf(const Object* object) {
    Canvas* root = nullptr;
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (Canvas* c = t->object()->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay) return 1.0f;
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    return (scaler && scaler->enabled()) ? scaler->FactorFor(ScreenSize()) : 1.0f;
}

Vector2 Canvas::size() const {
    // A 1920 pixel wide screen at factor 2 is 960 canvas units wide.
    if (drivesRect()) return ScreenSize() / scaleFactor();
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->rect().size() : Vector2::zero;
}

// The screen pose waits for the layout pass: a canvas made in code is often switched to world
// space after it is added, and its object's pose must survive that.
void Canvas::Awake() {
    UIModule::Current().Add(this);
    RectTransform::Of(object());
}

void Canvas::OnDestroy() { UIModule::Current().Remove(this); }

void Canvas::ApplyScreenPose() {
    if (!drivesRect()) return;
    if (auto* rt = GetComponent<RectTransform>()) {
        // With both anchors on one point, the size delta is the full size of the rect.
        rt->anchorMin_ = rt->anchorMax_ = Vector2::zero;
        rt->pivot_ = {0.5f, 0.5f};
        rt->sizeDelta_ = size();
    }
    Transform* t = transform();
    const Vector2 screen = ScreenSize();
    const Vector3 center{screen.x * 0.5f, screen.y * 0.5f, 0.0f};
    const float s = scaleFactor();
    const Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one;
    // Dividing by the parent's scale cancels it: factor 2 under a parent scaled by 4 gives a local
    // 0.5, which is 2 again in the world. A zero parent scale would divide by zero, so that axis
    // ignores the parent.
    const Vector3 local{parentScale.x != 0 ? s / parentScale.x : s, parentScale.y != 0 ? s / parentScale.y : s,
                        parentScale.z != 0 ? 1.0f / parentScale.z : 1.0f};
    // The pass runs every frame, so the transform is written only where the pose differs.
    if (t->position() != center) t->SetPosition(center);
    if (t->rotation() != Quaternion::identity) t->SetRotation(Quaternion::identity);
    if (t->localScale() != local) t->SetLocalScale(local);
}

void Canvas::UpdateLayout() {
    ApplyScreenPose();
    LayoutTree(transform());
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : ActiveCanvases())
        if (c->isRootCanvas()) c->UpdateLayout();
}

std::vector<Canvas*> Canvas::DrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : ActiveCanvases())
        if (c->enabled() && c->isRootCanvas()) out.push_back(c);
    // Stability keeps the module's order among equals: A with 5, B with 0 and C with 5 come out as
    // B, A, C.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

} // namespace engine
