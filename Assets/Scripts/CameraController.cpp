/*
 * Places the main camera once per frame in LateUpdate, after noting where each touch began and
 * applying zoom. UpdateCam picks one view and returns as soon as it is placed, so the order of its
 * branches is the priority of the views. The public operations don't move the camera: they change
 * angles, distance, flags or pivots that the next UpdateCam reads. Position and rotation approach
 * their goals by the share that Ease gives, except on the first placement in Start, which snaps.
 * Start must capture the home shot before that placement overwrites it.
 */
#include "CameraController.h"

#include "Bullet.h"
#include "GameModeManager.h"
#include "PlayerRef.h"
#include "SceneUI.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

#include <cmath>

using namespace engine;

namespace {

// A spot view never starts closer than this to its look point.
constexpr float kSpotMinStartDist = 6.0f;
// Pull-back direction when the camera sits on the look point: up and back at 45 degrees.
constexpr Vector3 kSpotFallbackDir{0.0f, 0.70710677f, -0.70710677f};
// A height change beyond this is a teleport: the pivot jumps instead of easing.
constexpr float kPivotJump = 20.0f;
// The over-the-shoulder camera stops this far in front of a wall hit.
constexpr float kWallClearance = 0.5f;
// Scout bounds probes: the floor below, the roof above, and a roof too low to be one.
constexpr float kFloorProbeLift = 2.0f;
constexpr float kFloorProbeLength = 80.0f;
constexpr float kRoofProbeLength = 300.0f;
constexpr float kMinRoofHeight = 5.0f;
constexpr float kDefaultRoofHeight = 60.0f;

// How far the spot view may pull back from `focus` along `dir`: room structure behind the caught
// character stops it in front of the wall, so the catch stays in view instead of the wall's outside.
float SpotReach(const Vector3& focus, const Vector3& dir, float wanted) {
    // The ray runs kWallClearance past the wanted spot, so a wall just behind it counts too: for a
    // wanted 36, a wall at 36.3 gives 35.8 and one at 20 gives 19.5. All hits are examined because
    // props in front of the wall do not block.
    float reach = wanted;
    for (const RaycastHit& h : Physics::RaycastAll(focus, dir, wanted + kWallClearance))
        if (h.collider && Bullet::BlocksShot(h.collider->object()))
            reach = Mathf::Min(reach, h.distance - kWallClearance);
    // Structure nearer than the clearance would give a negative reach and put the camera on the
    // far side of the focus; zero holds it at the focus.
    return Mathf::Max(reach, 0.0f);
}

bool UnderAnimatedRig(const Collider* col) { return col->object()->GetComponentInParent<Animator>(true) != nullptr; }

bool IsCharacter(const Collider* col) {
    return dynamic_cast<const CharacterController*>(col) != nullptr || UnderAnimatedRig(col);
}

// The share of the remaining way to cover in this frame. Rate 8 gives about 0.125 at 1/60 s and
// 0.234 at 1/30 s; two of the short steps also cover 0.234, so the motion does not depend on the
// frame rate.
float Ease(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

// A vector whose flat part is too short comes back unnormalised, which avoids dividing by a length
// near zero.
Vector3 FlatNormalized(Vector3 v, float minSqr) {
    v.y = 0.0f;
    return v.sqrMagnitude() > minSqr ? v.normalized() : v;
}

// The body painter's full-screen "Scene" image catches drags for the view, it is no control: a
// touch begun on it counts as begun on the view, like one begun on nothing.
bool IsControl(const Object* hit) {
    if (!hit) return false;
    const Transform* parent = hit->transform()->parent();
    return hit->name() != "Scene" || !parent || parent->object()->name() != "VorliskPaintCanvas";
}

} // namespace

// ---- operations ----------------------------------------------------------------------------

void CameraController::SetFirstPerson(bool v) {
    firstPerson = v;
    if (!v) aimPitchDeg = 0.0f;
}

void CameraController::SetAimPitch(float deg) { aimPitchDeg = deg; }

void CameraController::OrbitYaw(float deltaPixels) { yaw += orbitDragSpeed * deltaPixels; }

void CameraController::OrbitPitch(float deltaPixels) {
    // The minus makes a positive drag lower the pitch: 50 pixels at 0.22 take 22 degrees down to
    // 11.
    pitch = Mathf::Clamp(pitch - orbitDragSpeed * deltaPixels, minPitch, maxPitch);
}

void CameraController::Zoom(float deltaDistance) {
    distance = Mathf::Clamp(distance + deltaDistance, minDistance, maxDistance);
}

void CameraController::SetSpotView(Transform* bot, Transform* target) {
    _freeLook = false;
    // Start distance and direction are taken from the current camera just once, when the view
    // begins. Calling again with another target while it runs keeps both and the elapsed time, so
    // the pull-back continues instead of starting over.
    if (!spotView && target) {
        _spotZoomT = 0.0f;
        const Vector3 focus = target->position() + Vector3(0.0f, spotFocusHeight, 0.0f);
        const Vector3 from = cam ? cam->transform()->position() : transform()->position();
        const Vector3 v = from - focus;
        _spotStartDist = Mathf::Max(v.magnitude(), kSpotMinStartDist);
        _spotDir3 = v.sqrMagnitude() > 0.01f ? v.normalized() : kSpotFallbackDir;
    }
    spotBot = bot;
    spotTarget = target;
    spotView = target != nullptr;
}

void CameraController::ClearSpotView() {
    spotView = false;
    spotBot = nullptr;
    spotTarget = nullptr;
}

void CameraController::SetFreeLook(bool on) {
    // A repeated call must not pass: switching on again would throw the panned pivot back to the
    // character and probe the room anew.
    if (_freeLook == on) return;
    _freeLook = on;
    if (on && character) {
        _freePivot = character->position();
        CacheScoutBounds();
    }
}

void CameraController::ToggleFreeLook() { SetFreeLook(!FreeLook()); }

void CameraController::PanFree(const Vector2& input, float dt) {
    if (!_freeLook || !cam) return;
    // The forward keeps its tilt: pushing ahead with the camera looking down also lowers the
    // pivot (the room clamp keeps it above the floor).
    const Vector3 fwd = cam->transform()->forward();
    // Flattened, so sideways input never changes the pivot's height even if the camera is rolled.
    const Vector3 right = FlatNormalized(cam->transform()->right(), 0.001f);
    _freePivot += (fwd * input.y + right * input.x) * freePanSpeed * dt;
}

// ---- frame ---------------------------------------------------------------------------------

void CameraController::Start() {
    Object* o = PlayerRef::Resolve(characterRootName);
    character = o ? o->transform() : nullptr;
    cam = Camera::main();
    gmm = Object::FindObjectOfType<GameModeManager>();
    SceneUI::EnsureEventSystem();
    // The authored pose is saved before UpdateCam(true) below moves the camera; afterwards it
    // could no longer be read. InMenu also needs gmm, which is why the manager is looked up first.
    if (cam) {
        homePos = cam->transform()->position();
        homeRot = cam->transform()->rotation();
        homeCaptured = true;
    }
    if (character && cam && !InMenu()) UpdateCam(true);
}

// Without a GameModeManager this is false, so the camera follows the character as in a round.
bool CameraController::InMenu() const { return staticCameraInMenu && gmm && !gmm->RoundActive(); }

void CameraController::LateUpdate() {
    // Runs ahead of the early returns, so a touch that begins in the menu or without a camera is
    // still judged at its start and not later, when it may have moved elsewhere.
    TrackTouchOrigins();
    Camera* c = cam.get();
    if (!c) return;
    if (InMenu()) {
        // Dropped on every menu frame, so a scout view left on does not carry over into the next
        // round.
        _freeLook = false;
        if (homeCaptured) {
            Transform* t = c->transform();
            const float f = Ease(followLerp, Time::deltaTime());
            t->SetPosition(Vector3::Lerp(t->position(), homePos, Mathf::Clamp01(f)));
            t->SetRotation(Quaternion::Slerp(t->rotation(), homeRot, f));
        }
        return;
    }
    if (character) {
        HandleZoomInput();
        UpdateCam(false);
    }
}

void CameraController::TrackTouchOrigins() {
    // Released touches are forgotten before new ones are added; an id that is used again then gets
    // a fresh verdict.
    std::erase_if(_touchOrigins, [](const TouchOrigin& o) {
        const Pointer* p = Input::FindPointer(o.id);
        return !p || !p->pressed;
    });
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Pointer& t = Input::GetTouch(i);
        if (!t.pressed) continue;
        bool known = false;
        for (const TouchOrigin& o : _touchOrigins) known = known || o.id == t.id;
        // A touch is judged where it is first seen: the frame it began.
        if (!known) _touchOrigins.push_back({t.id, IsControl(EventSystem::Raycast(t.position))});
    }
}

bool CameraController::BeganOverInterface(int touchId) const {
    for (const TouchOrigin& o : _touchOrigins)
        if (o.id == touchId) return o.overInterface;
    // A touch with no record counts as begun on the interface, so it cannot take part in a pinch.
    return true;
}

void CameraController::HandleZoomInput() {
    if (Input::mousePresent()) {
        const float y = Input::mouseScrollDelta().y;
        // One step per frame in which the wheel moves, whatever its magnitude.
        if (std::fabs(y) > 0.01f)
            distance = Mathf::Clamp(distance - zoomScrollSpeed * (y >= 0.0f ? 1.0f : -1.0f), minDistance, maxDistance);
    }
    if (Input::touchSupported()) {
        // Only fingers on the 3D view pinch: a thumb on the joystick plus a finger on a button
        // must not zoom.
        Vector2 pos[2];
        int n = 0;
        for (int i = 0; i < Input::touchCount() && n < 2; ++i) {
            const Pointer& t = Input::GetTouch(i);
            if (t.pressed && !BeganOverInterface(t.id)) pos[n++] = t.position;
        }
        if (n == 2) {
            const float d = Vector2::Distance(pos[0], pos[1]);
            // A negative previous distance means no pinch is running, so the first frame with two
            // fingers just records their gap. After that, spreading from 200 to 250 pixels brings
            // the camera 50 * 0.08 = 4 units closer.
            if (prevPinchDist > 0.0f)
                distance = Mathf::Clamp(distance - (d - prevPinchDist) * zoomPinchSpeed, minDistance, maxDistance);
            prevPinchDist = d;
        } else {
            // Reset when a finger lifts, or the next pinch would be measured against the old gap
            // and the zoom would jump.
            prevPinchDist = -1.0f;
        }
    }
}

CameraController::TpsValues CameraController::ActiveTpsValues() {
    Transform* active = PlayerRef::Active();
    // The profile is looked up when the active character changes, not each frame; one added later
    // to the same character goes unnoticed until the next change.
    if (_camProfileFor.get() != active) {
        _camProfileFor = active;
        _camProfile = active ? active->object()->GetComponent<SeekerCamProfile>() : nullptr;
    }
    if (const SeekerCamProfile* p = _camProfile.get())
        return {p->tpsHeight, p->tpsBack, p->tpsSide, p->tpsLookAhead, p->tpsLookHeight, p->tpsLookSide};
    return {tpsHeight, tpsBack, tpsSide, tpsLookAhead, tpsLookHeight, tpsLookSide};
}

// Only the height is eased; x and z follow the character at once. The spot and scout views do not
// call this, so after them the height resumes from its old value, or jumps if the gap exceeds
// kPivotJump.
Vector3 CameraController::FollowPivot(bool snap) {
    const Vector3 p = character->position();
    if (snap || !_smoothYInit) {
        _smoothY = p.y;
        _smoothYInit = true;
    } else if (std::fabs(p.y - _smoothY) > kPivotJump) {
        _smoothY = p.y;
    } else {
        _smoothY += (p.y - _smoothY) * Mathf::Clamp01(Ease(stairCamSmooth, Time::deltaTime()));
    }
    return {p.x, _smoothY, p.z};
}

// Behind and above the look point by `distance`, looking down by `pitch`, turned by `yaw`.
void CameraController::OrbitAround(const Vector3& pivot, float k) {
    Transform* t = cam->transform();
    const Vector3 look = pivot + Vector3(0.0f, targetHeight, 0.0f);
    // With distance 33 and pitch 22 the goal lies about 12.4 units above the look point and 30.6
    // behind it.
    const Vector3 wanted = look + Quaternion::Euler(pitch, yaw, 0.0f) * Vector3(0.0f, 0.0f, -distance);
    const Vector3 pos = Vector3::Lerp(t->position(), wanted, Mathf::Clamp01(k));
    t->SetPosition(pos);
    // Aimed from the eased position, not the wanted one, so the look point stays centred while the
    // camera is still catching up.
    t->SetRotation(Quaternion::LookRotation(look - pos, Vector3::up));
}

void CameraController::UpdateCam(bool snap) {
    Camera* c = cam.get();
    if (!c || !character) return;
    Transform* t = c->transform();
    const float dt = Time::deltaTime();
    auto factor = [&](float rate) { return snap ? 1.0f : Ease(rate, dt); };

    // A target that has ceased to exist fails this test, and the views below take over although
    // spotView is still set.
    if (spotView && spotTarget) {
        _spotZoomT += dt;
        float s = 1.0f;
        if (spotZoomTime > 0.01f) {
            const float u = Mathf::Clamp01(_spotZoomT / spotZoomTime);
            // Smooth start and stop: a quarter of the time gives 0.156 of the extra pull-back (4.7
            // of 30 units), half gives 15. The clamp on u keeps the full distance once the time is
            // over.
            s = 3.0f * u * u - 2.0f * u * u * u;
        }
        const Vector3 focus = spotTarget->position() + Vector3(0.0f, spotFocusHeight, 0.0f);
        const Vector3 wanted = focus + _spotDir3 * SpotReach(focus, _spotDir3, _spotStartDist + s * spotZoomOutBy);
        const float k = factor(spotLerp);
        const Vector3 pos = Vector3::Lerp(t->position(), wanted, Mathf::Clamp01(k));
        t->SetPosition(pos);
        t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::LookRotation(focus - pos, Vector3::up), k));
        return;
    }

    if (_freeLook) {
        if (scoutClampToRoom) {
            // Height of the camera above the look point. The roof limit is for the camera, so this
            // and targetHeight come off the pivot's limit: floor 0, roof 60, distance 33 and pitch
            // 22 allow the pivot 2 to about 42.6. If the room is too low for both, the floor limit
            // wins. Clamping here rather than in PanFree also covers changes of zoom and pitch.
            const float o = distance * std::sin(pitch * Mathf::Deg2Rad);
            const float lo = _scoutFloorY + scoutFloorMargin;
            const float hi = Mathf::Max(lo, _scoutRoofY - scoutCeilMargin - Mathf::Max(0.0f, targetHeight + o));
            _freePivot.y = Mathf::Clamp(_freePivot.y, lo, hi);
        }
        OrbitAround(_freePivot, factor(followLerp));
        return;
    }

    const Vector3 pivot = FollowPivot(snap);
    if (!firstPerson) {
        OrbitAround(pivot, factor(followLerp));
        return;
    }

    const TpsValues tv = ActiveTpsValues();
    Vector3 f = character->forward();
    f.y = 0.0f;
    // A character facing straight up or down has no flat forward; the world's forward stands in.
    f = f.sqrMagnitude() < 0.001f ? Vector3::forward : f.normalized();
    // The character's right: a forward of (0, 0, 1) gives (1, 0, 0).
    const Vector3 r = Vector3::Cross(Vector3::up, f);

    const Vector3 head = pivot + Vector3(0.0f, tv.height, 0.0f);
    Vector3 wanted = head - f * tv.back + r * tv.side;
    if (tpsAvoidWalls) {
        const Vector3 v = wanted - head;
        const float len = v.magnitude();
        // Offsets near zero leave the camera at the head, with no direction to probe and no length
        // to divide by.
        if (len > 0.01f) {
            const Vector3 dir = v / len;
            RaycastHit hit;
            // A character in the way does not pull the camera in; anything else with a collider
            // does.
            if (Physics::Raycast(head, dir, hit, len + kWallClearance) && hit.collider && !IsCharacter(hit.collider))
                wanted = hit.point - dir * kWallClearance;
        }
    }
    const float k = factor(followLerp);
    const Vector3 pos = Vector3::Lerp(t->position(), wanted, Mathf::Clamp01(k));
    t->SetPosition(pos);

    const Vector3 aim = pivot + Vector3(0.0f, tv.lookHeight, 0.0f) + f * tv.lookAhead + r * tv.lookSide;
    Vector3 d = aim - pos;
    // A positive turn about the right axis tips the view down, so the sign is flipped to let a
    // positive aim pitch raise it.
    if (std::fabs(aimPitchDeg) > 0.01f) d = Quaternion::AngleAxis(-aimPitchDeg, r) * d;
    t->SetRotation(Quaternion::Slerp(t->rotation(), Quaternion::LookRotation(d, Vector3::up), k));
}

void CameraController::CacheScoutBounds() {
    Transform* ch = character.get();
    // Fallback bounds, replaced below when the probes find something better: the character's own
    // height as floor, and a roof 60 units above it.
    _scoutFloorY = ch ? ch->position().y : 0.0f;
    _scoutRoofY = _scoutFloorY + kDefaultRoofHeight;
    if (!ch) return;
    const Vector3 p = ch->position();

    RaycastHit down;
    if (Physics::Raycast(p + Vector3(0.0f, kFloorProbeLift, 0.0f), Vector3::down, down, kFloorProbeLength) &&
        down.collider && !UnderAnimatedRig(down.collider))
        _scoutFloorY = down.point.y;

    bool any = false;
    float highest = 0.0f;
    // Starts one unit above the floor found before, so the order of the probes matters. The
    // highest hit wins because lamps or beams may hang below the roof. With a floor at 0, a
    // highest hit at 3 is rejected and the roof stays at its default.
    for (const RaycastHit& h :
         Physics::RaycastAll(Vector3(p.x, _scoutFloorY + 1.0f, p.z), Vector3::up, kRoofProbeLength)) {
        if (!h.collider || UnderAnimatedRig(h.collider)) continue;
        if (!any || h.point.y > highest) highest = h.point.y;
        any = true;
    }
    if (any && highest > _scoutFloorY + kMinRoofHeight) _scoutRoofY = highest;
}
