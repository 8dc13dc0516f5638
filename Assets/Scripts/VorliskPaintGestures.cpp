// VorliskPaint: the scene image and its gestures, the paint ray, the orbit relay, opening and
// closing painting, the gate button and the cursor icon.

#include "VorliskPaint.h"

#include "AudioManager.h"
#include "CameraController.h"
#include "SceneUI.h"
#include "UIDrag.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

using engine::Color;
using engine::Object;
using engine::Vector2;

namespace {

// Climbs the parent chain from `t`. The start itself counts, so a collider sitting right on `root`
// passes. A null `t` or a null `root` gives false.
bool IsUnder(const engine::Transform* t, const engine::Transform* root) {
    for (; t; t = t->parent())
        if (t == root) return true;
    return false;
}

} // namespace

// ---- the scene image and the gate ---------------------------------------------------------

void VorliskPaint::BuildSceneImage(engine::Transform* canvas) {
    bool created = false;
    Object* scene = SceneUI::GetOrCreate("Scene", canvas, &created);
    // First child, so everything else on the canvas lies above it.
    scene->transform()->SetSiblingIndex(0);
    // The layout is applied on creation only. Colour, raycast flag and relays below are set again
    // on a found object too.
    if (created) engine::RectTransform::Of(scene)->Stretch(0.0f);
    auto* image = SceneUI::GetOrAdd<engine::Image>(scene);
    // Alpha 0 leaves the 3D view visible, while `raycastTarget` still lets the image receive the
    // pointer.
    image->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
    image->raycastTarget = true;
    auto* relay = SceneUI::GetOrAdd<UIDrag>(scene);
    using E = engine::PointerEventData&;
    // The relay callbacks are assigned, not added, so building again replaces them and a gesture
    // is not handled twice.
    relay->cb = Guarded<E>([](VorliskPaint& p, E e) { p.OnScenePointer(e); });
    relay->onMove = Guarded<E>([](VorliskPaint& p, E e) { p.OnScenePointerMove(e); });
    relay->onUp = Guarded<E>([](VorliskPaint& p, E e) { p.OnScenePointerUp(e); });
    relay->onExit = Guarded<E>([](VorliskPaint& p, E e) { p.OnScenePointerExit(e); });
}

void VorliskPaint::BindSceneGateButton() {
    // A button assigned in the scene wins; the search by name runs only while the field is empty.
    if (!paintGateButton)
        if (Object* go = Object::Find("PaintGateButton")) paintGateButton = go->GetComponent<engine::Button>();
    engine::Button* gate = paintGateButton.get();
    if (!gate) {
        engine::Log::Warning("[VorliskPaint] No scene Paint gate button is assigned (field 'paintGateButton') and "
                             "none named 'PaintGateButton' was found — painting cannot be opened.");
        return;
    }
    // May be null when the gate has no Image; ShowGateSprite then does nothing.
    paintGateImg = gate->object()->GetComponent<engine::Image>();
}

// ---- opening and closing ------------------------------------------------------------------

void VorliskPaint::ToggleDrawing() {
    // The ad switches are not part of the game yet: no interstitial request.
    if (drawingOn)
        CloseDrawing();
    else
        OpenDrawing();
}

// Counterpart of CloseDrawing: the collider begun, the panel shown and the gate sprite switched
// here are undone there, so the two must change together.
void VorliskPaint::OpenDrawing() {
    drawingOn = true;
    // A pointer-up lost while the canvas was hidden must not carry its route over.
    sceneGestureActive = false;
    sceneGestureOrbit = false;
    BeginPaintCollider();
    if (Object* panel = panelGO.get()) panel->SetActive(true);
    ShowGateSprite(true);
    SetMode(Mode::Paint);
}

void VorliskPaint::CloseDrawing() {
    // Cleared before the icon is hidden: MoveCursorIcon refuses to act while this is false, so a
    // later pointer event cannot bring the icon back.
    drawingOn = false;
    sceneGestureActive = false;
    sceneGestureOrbit = false;
    EndPaintCollider();
    // Set directly: the tool buttons keep their look until the next opening refreshes it.
    mode = Mode::Paint;
    if (Object* panel = panelGO.get()) panel->SetActive(false);
    ShowGateSprite(false);
    HideCursorIcon();
    HideLoupe();
}

void VorliskPaint::ShowGateSprite(bool on) {
    engine::Image* img = paintGateImg.get();
    // Both sprites are required. With one missing, the gate keeps its present look instead of
    // changing once and never changing back.
    if (!img || !gateOnSprite || !gateOffSprite) return;
    img->sprite = on ? gateOnSprite : gateOffSprite;
}

// ---- gestures ---------------------------------------------------------------------------

void VorliskPaint::OnScenePointer(engine::PointerEventData& e) {
    // With painting closed, a drag over the scene turns the camera, and no route is recorded.
    if (!drawingOn) {
        Orbit(e.delta);
        return;
    }
    MoveCursorIcon(e.position);
    // The eyedropper never orbits: the colour follows the finger while it is held.
    if (mode == Mode::Eyedrop) {
        EyedropAt(e.position);
        return;
    }
    // The first event of a gesture fixes its route until pointer-up. A stroke begun on the
    // character and dragged off it just stops stamping and does not turn the camera; a drag begun
    // beside the character keeps orbiting even when it crosses it.
    if (!sceneGestureActive) {
        sceneGestureActive = true;
        engine::RaycastHit hit;
        // The hit serves only to choose the route; StampOnCharacter casts its own ray.
        sceneGestureOrbit = !TryRaycastCharacter(e.position, hit);
        if (!sceneGestureOrbit) {
            StampOnCharacter(e.position);
            return;
        }
        Orbit(e.delta);
        return;
    }
    if (sceneGestureOrbit)
        Orbit(e.delta);
    else
        StampOnCharacter(e.position);
}

void VorliskPaint::OnScenePointerMove(engine::PointerEventData& e) {
    if (drawingOn) MoveCursorIcon(e.position);
}

void VorliskPaint::OnScenePointerUp(engine::PointerEventData&) {
    // The orbit flag needs no reset here, since the next gesture writes it before reading it.
    sceneGestureActive = false;
    // One pick per press.
    if (drawingOn && mode == Mode::Eyedrop) SetMode(Mode::Paint);
}

// The route is left alone, so a stroke that leaves the image and returns before pointer-up
// continues as it began.
void VorliskPaint::OnScenePointerExit(engine::PointerEventData&) {
    HideCursorIcon();
    HideLoupe();
}

void VorliskPaint::Orbit(Vector2 delta) {
    CameraController* rig = camCtrl.get();
    if (!rig) return;
    rig->OrbitYaw(delta.x);
    rig->OrbitPitch(delta.y);
}

// ---- the paint ray ----------------------------------------------------------------------

bool VorliskPaint::TryRaycastCharacter(Vector2 screenPos, engine::RaycastHit& hit) {
    if (!cam) cam = engine::Camera::main();
    engine::Camera* c = cam.get();
    engine::Transform* root = characterTf.get();
    if (!c || !root) return false;
    // Must precede the ray, which would otherwise meet the collider as it was before this bake. It
    // follows the null checks, so a call without camera or character costs no bake.
    RebakePaintCollider();
    const engine::Ray ray = c->ScreenPointToRay(engine::Vector3(screenPos.x, screenPos.y, 0.0f));
    bool found = false;
    // All hits are examined, not just the nearest, so scenery or the character's own capsule in
    // front does not block the brush. With a wall at 2.0, the capsule at 4.8 and the body at 5.0,
    // the body's hit is returned.
    for (const engine::RaycastHit& h : engine::Physics::RaycastAll(ray.origin, ray.direction, kPaintRayLength)) {
        if (!h.collider || dynamic_cast<engine::CharacterController*>(h.collider)) continue;
        if (!IsUnder(h.collider->transform(), root)) continue;
        // Of equal distances the first in the list stays.
        if (!found || h.distance < hit.distance) {
            hit = h;
            found = true;
        }
    }
    return found;
}

// A miss leaves both the texture and the sound alone. Erasing is a stamp in white instead of the
// brush colour.
void VorliskPaint::StampOnCharacter(Vector2 screenPos) {
    engine::RaycastHit hit;
    if (!TryRaycastCharacter(screenPos, hit)) return;
    StampAtUV(hit.textureCoord, mode == Mode::Erase ? Color::white : brush);
    AudioManager::PaintStroke();
}

// ---- cursor icon ------------------------------------------------------------------------

void VorliskPaint::MoveCursorIcon(Vector2 screenPos) {
    engine::Image* icon = cursorIcon.get();
    if (!drawingOn || !icon) return;
    icon->object()->SetActive(true);
    // The lift is added to y: a touch at y 500 with a lift of 80 puts the icon's pivot at 580.
    icon->transform()->SetPosition(engine::Vector3(screenPos.x, screenPos.y + cursorTouchLift, 0.0f));
}

void VorliskPaint::HideCursorIcon() {
    if (engine::Image* icon = cursorIcon.get()) icon->object()->SetActive(false);
}
