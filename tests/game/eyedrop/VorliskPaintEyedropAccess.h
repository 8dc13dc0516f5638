#pragma once
// The eyedropper's private steps, reached by the tests and the screenshot tool (the routing
// that calls them on pointer events lives with the paint gestures).

#include "VorliskPaint.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerEventData.h"

#include <cmath>

struct VorliskPaintEyedropAccess {
    static void EyedropAt(VorliskPaint& p, engine::Vector2 pos) { p.EyedropAt(pos); }
    // The "Scene" image's relay: a touch down or drag, its release, and the finger leaving.
    static void Touch(VorliskPaint& p, engine::PointerEventData& e) { p.OnScenePointer(e); }
    static void Release(VorliskPaint& p, engine::PointerEventData& e) { p.OnScenePointerUp(e); }
    static void Leave(VorliskPaint& p, engine::PointerEventData& e) { p.OnScenePointerExit(e); }
    static bool TryRaycastAlbedo(VorliskPaint& p, engine::Vector2 pos, engine::Color& c) {
        return p.TryRaycastAlbedo(pos, c);
    }
    static void RequestRead(VorliskPaint& p, engine::Vector2 pos) { p.RequestRead(pos); }
    static bool ReadPending(const VorliskPaint& p) { return p.readPending; }
    static engine::Vector2 ReadPos(const VorliskPaint& p) { return p.readPos; }
    static engine::Color NormalizeAlbedo(const VorliskPaint& p, const engine::Color& c) { return p.NormalizeAlbedo(c); }
    static engine::Color Brush(const VorliskPaint& p) { return p.brush; }
    static void SetBrush(VorliskPaint& p, const engine::Color& c) { p.SetBrush(c); }
    static void SetMode(VorliskPaint& p, VorliskPaint::Mode m) { p.mode = m; }
    static VorliskPaint::Mode Tool(const VorliskPaint& p) { return p.mode; }
    static void HideLoupe(VorliskPaint& p) { p.HideLoupe(); }
    static void EnsureRoomColliders(VorliskPaint& p) { p.EnsureRoomColliders(); }
    static engine::Camera* LoupeCamera(const VorliskPaint& p) { return p.loupeCam.get(); }
    static const std::shared_ptr<engine::RenderTexture>& LoupeTexture(const VorliskPaint& p) { return p.loupeRT; }
    static engine::Object* Loupe(const VorliskPaint& p) { return p.loupeGO.get(); }
};

// A whole-pixel screen point whose ray from the main camera meets a room wall ("Room_Wall…"),
// searched on a grid outward from the fractions (across, up) of the screen; false when the view
// shows no wall.
inline bool FindWallTouch(engine::Vector2& out, float across = 0.4f, float up = 0.5f) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    constexpr int kRings = 12;
    for (int ring = 0; ring <= kRings; ++ring)
        for (int i = -ring; i <= ring; ++i)
            for (int side = 0; side < 4; ++side) {
                const float r = static_cast<float>(ring), t = static_cast<float>(i);
                const float dx = side == 0 ? -r : side == 1 ? r : t;
                const float dy = side < 2 ? t : side == 2 ? r : -r;
                const engine::Vector2 p(std::round(w * (across + dx * 0.03f)), std::round(h * (up + dy * 0.035f)));
                if (p.x < 0.0f || p.y < 0.0f || p.x >= w || p.y >= h) continue;
                const engine::Ray ray = cam->ScreenPointToRay(engine::Vector3(p.x, p.y, 0.0f));
                engine::RaycastHit hit;
                if (engine::Physics::Raycast(ray.origin, ray.direction, hit, 1000.0f) &&
                    hit.collider->object()->name().starts_with("Room_Wall")) {
                    out = p;
                    return true;
                }
            }
    return false;
}
