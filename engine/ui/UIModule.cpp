#include "engine/ui/UIModule.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIInputModule.h"

#include <cmath>
#include <vector>

namespace engine {

namespace {

struct DrawContext {
    Canvas2D& out;
    // World-space canvases are seen through this camera; null for overlays.
    const Camera* camera = nullptr;
    UIMesh mesh;
    int triangles = 0;
};

bool ToScreen(const DrawContext& ctx, const Matrix4x4& m, Vector2 local, Vector2& screen) {
    const Vector3 w = m.MultiplyPoint3x4({local.x, local.y, 0.0f});
    if (!ctx.camera) {
        screen = {w.x, w.y};
        return true;
    }
    const Vector3 s = ctx.camera->WorldToScreenPoint(w);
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

} // namespace

UIModule& UIModule::Current() { return World::Current()->GetModule<UIModule>(); }

void UIModule::OnInput() {
    EventSystem* es = EventSystem::current();
    if (!es) return;
    auto* input = es->GetComponent<UIInputModule>();
    if (input && input->enabled()) input->Process(*es);
}

void UIModule::OnRender() { DrawCanvases(); }

void UIModule::DrawCanvases() {
    Canvas::ForceUpdateCanvases();
    DrawContext ctx{Canvas2D::Current(), nullptr, {}, 0};
    const std::vector<Canvas*> order = Canvas::DrawOrder();
    // World-space canvases belong to the 3D view, so every overlay lies above them.
    ctx.camera = Camera::main();
    if (ctx.camera)
        for (Canvas* c : order)
            if (c->renderMode == RenderMode::WorldSpace) DrawTree(ctx, c->transform(), true);
    ctx.camera = nullptr;
    for (Canvas* c : order)
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) DrawTree(ctx, c->transform(), true);
    if (UIModule* m = World::Current()->FindModule<UIModule>()) m->lastTriangles_ = ctx.triangles;
}

} // namespace engine
