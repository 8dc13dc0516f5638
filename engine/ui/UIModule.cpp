#include "engine/ui/UIModule.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIInputModule.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Camera::WorldToScreenPoint with the camera's matrices taken once a frame, not once a vertex.
struct Projection {
    Matrix4x4 view, projection;
    Rect pixels;

    explicit Projection(const Camera& camera)
        : view(camera.worldToCameraMatrix()), projection(camera.projectionMatrix()), pixels(camera.pixelRect()) {}
    Vector3 ToScreen(const Vector3& world) const {
        const Vector4 eye = view * Vector4(world, 1.0f);
        const Vector4 clip = projection * eye;
        const float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
        const Vector3 viewport{(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
        return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
    }
};

struct DrawContext {
    Canvas2D& out;
    // World-space canvases are seen through the main camera; null for overlays.
    const Projection* camera = nullptr;
    UIMesh mesh;
    int triangles = 0;
};

bool ToScreen(const DrawContext& ctx, const Matrix4x4& m, Vector2 local, Vector2& screen) {
    const Vector3 w = m.MultiplyPoint3x4({local.x, local.y, 0.0f});
    if (!ctx.camera) {
        screen = {w.x, w.y};
        return true;
    }
    const Vector3 s = ctx.camera->ToScreen(w);
    screen = {s.x, s.y};
    return s.z > 0.0f;
}

// Screen pixels covered by one unit of the element's x axis.
float PixelsPerUnit(const DrawContext& ctx, const Matrix4x4& m) {
    Vector2 a, b;
    if (!ToScreen(ctx, m, Vector2::zero, a) || !ToScreen(ctx, m, Vector2::right, b)) return 1.0f;
    float ppu = Vector2::Distance(a, b);
    if (ppu <= 1e-4f) return 1.0f;
    // A world-space element's scale on screen changes every frame as things move; raster its
    // text at quarter-octave steps so the glyph atlas is not refilled with every new size.
    if (ctx.camera) ppu = std::exp2(std::round(std::log2(ppu) * 4.0f) / 4.0f);
    return ppu;
}

// The graphic's triangles in screen pixels; false when any vertex is behind the camera.
bool ScreenVertices(DrawContext& ctx, const Graphic& g, const Matrix4x4& m, std::vector<Vertex2D>& out) {
    ctx.mesh.Clear();
    g.PopulateMesh(ctx.mesh, PixelsPerUnit(ctx, m));
    out.clear();
    out.reserve(ctx.mesh.vertices.size());
    for (const UIVertex& v : ctx.mesh.vertices) {
        Vector2 p;
        if (!ToScreen(ctx, m, v.position, p)) return false;
        out.push_back({p, v.uv, v.color});
    }
    return !out.empty();
}

void DrawTree(DrawContext& ctx, Transform* t, bool isRoot) {
    Object* o = t->object();
    if (!o->activeSelf()) return;
    if (!isRoot)
        if (Canvas* nested = o->GetComponent<Canvas>(); nested && !nested->enabled()) return;
    Graphic* g = o->GetComponent<Graphic>();
    if (g && !g->enabled()) g = nullptr;
    Mask* mask = o->GetComponent<Mask>();
    if (mask && !mask->enabled()) mask = nullptr;

    std::vector<Vertex2D> shape;
    std::vector<uint32_t> shapeIndices;
    std::shared_ptr<Texture> shapeTexture;
    bool masked = false;
    if (g) {
        std::vector<Vertex2D> verts;
        if (ScreenVertices(ctx, *g, t->localToWorldMatrix(), verts)) {
            const std::shared_ptr<Texture> tex = g->mainTexture();
            if (!mask || mask->showMaskGraphic) {
                ctx.out.DrawTriangles(verts, ctx.mesh.indices, tex);
                ctx.triangles += ctx.mesh.triangleCount();
            }
            if (mask) {
                // The stencil takes the sprite's shape, whatever the graphic's own alpha.
                for (Vertex2D& v : verts) v.color = Color32(255, 255, 255, 255);
                shape = std::move(verts);
                shapeIndices = ctx.mesh.indices;
                shapeTexture = tex;
                ctx.out.PushMask(shape, shapeIndices, shapeTexture, false);
                masked = true;
            }
        } else if (mask) {
            return; // a mask that cannot be drawn shows none of its children
        }
    }
    for (Transform* child : t->children()) DrawTree(ctx, child, false);
    if (masked) ctx.out.PopMask(shape, shapeIndices, shapeTexture);
}

// Where an object comes in a walk of the loaded scenes: its scene's place among them, then its
// sibling index at every level from the root down. Empty outside the loaded scenes.
std::vector<int> HierarchyPath(const Object* o, const std::vector<Scene*>& scenes) {
    std::vector<int> path;
    const Transform* t = o->transform();
    for (; t->parent(); t = t->parent()) path.push_back(t->GetSiblingIndex());
    path.push_back(t->GetSiblingIndex());
    const auto scene = std::find(scenes.begin(), scenes.end(), t->object()->scene());
    if (scene == scenes.end()) return {};
    path.push_back(static_cast<int>(scene - scenes.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

template <class T>
std::vector<T*> InHierarchyOrder(const std::vector<T*>& registered) {
    std::vector<T*> out;
    for (T* c : registered)
        if (c->IsAlive() && c->object()->activeInHierarchy()) out.push_back(c);
    if (out.size() < 2) return out;
    const std::vector<Scene*> scenes = World::Current()->loadedScenes();
    std::vector<std::pair<std::vector<int>, T*>> keyed;
    keyed.reserve(out.size());
    for (T* c : out)
        if (std::vector<int> path = HierarchyPath(c->object(), scenes); !path.empty()) keyed.emplace_back(std::move(path), c);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.clear();
    for (auto& [path, c] : keyed) out.push_back(c);
    return out;
}

} // namespace

UIModule& UIModule::Current() { return World::Current()->GetModule<UIModule>(); }

void UIModule::OnInput() {
    EventSystem* es = EventSystem::current();
    if (!es) return;
    auto* input = es->GetComponent<UIInputModule>();
    if (input && input->enabled()) input->Process(*es);
}

void UIModule::OnRender() { DrawCanvases(); }

void UIModule::Add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}
void UIModule::Remove(Canvas* canvas) { std::erase(canvases_, canvas); }

void UIModule::Add(EventSystem* eventSystem) {
    if (std::find(eventSystems_.begin(), eventSystems_.end(), eventSystem) == eventSystems_.end())
        eventSystems_.push_back(eventSystem);
}
void UIModule::Remove(EventSystem* eventSystem) { std::erase(eventSystems_, eventSystem); }

std::vector<Canvas*> UIModule::ActiveCanvases() const { return InHierarchyOrder(canvases_); }
std::vector<EventSystem*> UIModule::ActiveEventSystems() const { return InHierarchyOrder(eventSystems_); }

void UIModule::DrawCanvases() {
    Canvas::ForceUpdateCanvases();
    DrawContext ctx{Canvas2D::Current(), nullptr, {}, 0};
    const std::vector<Canvas*> order = Canvas::DrawOrder();
    // World-space canvases belong to the 3D view, so every overlay lies above them.
    const bool worldSpace = std::any_of(order.begin(), order.end(), [](const Canvas* c) { return c->renderMode == RenderMode::WorldSpace; });
    if (const Camera* camera = worldSpace ? Camera::main() : nullptr) {
        const Projection projection(*camera);
        ctx.camera = &projection;
        for (Canvas* c : order)
            if (c->renderMode == RenderMode::WorldSpace) DrawTree(ctx, c->transform(), true);
    }
    ctx.camera = nullptr;
    for (Canvas* c : order)
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) DrawTree(ctx, c->transform(), true);
    if (UIModule* m = World::Current()->FindModule<UIModule>()) m->lastTriangles_ = ctx.triangles;
}

} // namespace engine
