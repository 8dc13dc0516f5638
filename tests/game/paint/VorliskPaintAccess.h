/*
 * Lets tests drive single painting steps and read the results without going through gestures or
 * the panel. It keeps no state: the functions take the painter and forward to its members. Some
 * write a field directly and others run the painter's own method, so the choice decides which side
 * effects a test gets.
 */
#pragma once
// The body painter's private steps and state, reached by the tests.

#include "VorliskPaint.h"

#include "engine/math/Vector3.h"
#include "engine/physics/MeshCollider.h"

#include <vector>

struct VorliskPaintAccess {
    static void Stamp(VorliskPaint& p, engine::Vector2 uv, const engine::Color& col) { p.StampAtUV(uv, col); }
    // A reference to the live buffer, so a write changes the painter's pixels but does not by
    // itself upload them to the texture.
    static std::vector<engine::Color32>& Canvas(VorliskPaint& p) { return p.paintBuf; }
    static const std::shared_ptr<engine::Texture2D>& Texture(const VorliskPaint& p) { return p.paintTex; }
    static void SetBrushRadius(VorliskPaint& p, int px) { p.brushPx = px; }
    static int BrushRadius(const VorliskPaint& p) { return p.brushPx; }
    static void SetMaterial(VorliskPaint& p, float metallic, float roughness) {
        p.metallic = metallic;
        p.roughness = roughness;
        p.ApplyMaterialParams();
    }
    static void SetBrush(VorliskPaint& p, const engine::Color& c) { p.SetBrush(c); }
    static engine::Color Brush(const VorliskPaint& p) { return p.brush; }
    // Sets the bare field; SetModeThroughPanel runs the painter's own SetMode.
    static void SetMode(VorliskPaint& p, VorliskPaint::Mode m) { p.mode = m; }
    static VorliskPaint::Mode Mode(const VorliskPaint& p) { return p.mode; }
    static void BeginPaintCollider(VorliskPaint& p) { p.BeginPaintCollider(); }
    static void RebakePaintCollider(VorliskPaint& p) { p.RebakePaintCollider(); }
    // Empty entries are left out, and the pointers do not own the colliders.
    static std::vector<engine::MeshCollider*> PaintColliders(const VorliskPaint& p) {
        std::vector<engine::MeshCollider*> out;
        for (const auto& c : p.skinnedColliders)
            if (c) out.push_back(c.get());
        return out;
    }
    static void SetBrushSize(VorliskPaint& p, float t) { p.SetBrushSize(t); }
    static engine::Vector3 HSV(const VorliskPaint& p) { return {p.H, p.S, p.V}; }
    static void SetModeThroughPanel(VorliskPaint& p, VorliskPaint::Mode m) { p.SetMode(m); }
    static bool GestureActive(const VorliskPaint& p) { return p.sceneGestureActive; }
    static bool GestureOrbit(const VorliskPaint& p) { return p.sceneGestureOrbit; }
    // A copy that keeps the meshes alive, so a test can compare them across a rebake.
    static std::vector<std::shared_ptr<engine::Mesh>> BakedMeshes(const VorliskPaint& p) {
        return p.bakedColliderMeshes;
    }
};
