/*
 * Turns the stick's deflection into movement of the character, gravity included. Update tries the
 * cases in a fixed order: rotate button, frozen or waiting player, free camera, wall climbing,
 * then ordinary walking. An earlier case returns before the later ones, so one frame has one owner
 * of the stick. The fall speed _vy persists between frames and is zeroed wherever gravity is
 * suspended. After a walking move, UnstickIfWedged compares the real travel with the wanted travel
 * and can put the body back on the last spot where it moved freely.
 */
#include "JoystickMover.h"

#include "CameraController.h"
#include "GameModeManager.h"
#include "PlayerRef.h"
#include "SceneUI.h"
#include "WallClimber.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"

using namespace engine;

namespace {

// Movement never integrates more than this per frame: a hitch must not tunnel through walls.
constexpr float kMaxMoveStep = 0.05f;
// Grounded characters keep a small downward speed so they stay glued to slopes and steps.
constexpr float kGroundedVy = -2.0f;
// Least step offset the controller keeps, local units.
constexpr float kMinStepOffset = 0.1f;
// Deflections at or below this never count as pushing (the wedge rescue stays quiet).
constexpr float kPushDeflection = 0.1f;
// Less than this share of the expected travel counts as no progress.
constexpr float kProgressShare = 0.25f;

const char* Word(bool b) { return b ? "True" : "False"; }

// Shortens a tilted vector, so callers normalize the result where only its direction matters.
Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

} // namespace

// ---- JoyDrag -------------------------------------------------------------------------------

void JoyDrag::OnPointerDown(PointerEventData& e) {
    if (onPointer) onPointer(e);
}

void JoyDrag::OnDrag(PointerEventData& e) {
    if (onPointer) onPointer(e);
}

void JoyDrag::OnPointerUp(PointerEventData& e) {
    if (onUp) onUp(e);
}

// ---- JoystickMover -------------------------------------------------------------------------

int JoystickMover::SpeedHash() {
    static const int hash = Animator::StringToHash("Speed");
    return hash;
}

void JoystickMover::ForgetFreeSpot() {
    // No rescue can happen after this until a frame with real progress records a new spot, so the
    // body is not pulled back to a place it has left.
    _haveFreePos = false;
    _stuckTimer = 0.0f;
}

void JoystickMover::Start() {
    if (Object* o = PlayerRef::Resolve(characterRootName)) {
        character = o->transform();
        cc = o->GetComponent<CharacterController>();
        anim = o->GetComponent<Animator>();
    } else {
        Log::Warning("[JoystickMover] Character '" + characterRootName + "' not found.");
    }
    cam = Camera::main();
    // A joystick that is already assigned wins over the search.
    if (!joystick) joystick = Object::FindObjectOfType<Joystick>();
    if (!joystick) Log::Warning("[JoystickMover] No joystick assigned or found in the scene.");
    camCtrl = Object::FindObjectOfType<CameraController>();
    gmm = Object::FindObjectOfType<GameModeManager>();
    climber = Object::FindObjectOfType<WallClimber>();
    WireRotateButton();
    Log::Info(std::string("[JoystickMover] Ready (character=") + Word(bool(character)) +
              ", joystick=" + Word(bool(joystick)) + ").");
}

void JoystickMover::WireRotateButton() {
    Object* go = SceneUI::FindInScene(rotateButtonName);
    if (!go) {
        Log::Warning("[JoystickMover] Rotate button '" + rotateButtonName + "' not found.");
        return;
    }
    rotateButtonGo = go;
    JoyDrag* drag = go->GetComponent<JoyDrag>();
    if (!drag) drag = go->AddComponent<JoyDrag>();
    Handle<JoystickMover> self(this);
    // Press and drag both raise the flag, so a drag that goes on after the flag was cleared starts
    // the turning again.
    drag->onPointer = [self](PointerEventData&) {
        if (self) self->rotatingByButton = true;
    };
    drag->onUp = [self](PointerEventData&) {
        if (self) self->rotatingByButton = false;
    };
}

bool JoystickMover::ClimberOnWall() const { return climber && climber->IsOnWall(); }
bool JoystickMover::ClimberBlocksRotation() const { return climber && climber->BlocksRotation(); }

float JoystickMover::StepOffsetFor(float climbStepHeight, float scaleY, float height) {
    // The floor on the scale keeps the divisions below finite for a flat or zero-scaled character.
    const float s = Mathf::Max(scaleY, 0.1f);
    const float b = climbStepHeight / s;
    if (b < kMinStepOffset) return kMinStepOffset;
    // The cap is the capsule less half a unit of the world, in the controller's local units.
    return Mathf::Min(b, height - 0.5f / s);
}

void JoystickMover::Update() {
    const float dt = Time::deltaTime();
    Transform* ch = character.get();

    // Repeated each frame because the offset depends on the character's current scale and capsule
    // height.
    if (CharacterController* c = cc.get(); c && ch)
        c->SetStepOffset(StepOffsetFor(climbStepHeight, ch->lossyScale().y, c->height()));

    // Runs before every block below, so the button also turns a frozen character.
    if (rotatingByButton) {
        // A button hidden while held may never report the release, which would leave the character
        // spinning.
        if (rotateButtonGo && !rotateButtonGo->activeInHierarchy()) {
            rotatingByButton = false;
        } else if (ch && !ClimberBlocksRotation()) {
            ch->Rotate(Vector3::up, rotateButtonSpeed * static_cast<float>(rotateButtonDir) * dt, Space::World);
        }
    }

    Joystick* joy = joystick.get();
    if (!ch || !joy) return;

    const bool hidden = gmm && gmm->PlayerFrozen();
    // The stick object is touched only when the frozen state changes, not each frame.
    if (hidden != _joyHidden) {
        joy->object()->SetActive(!hidden);
        _joyHidden = hidden;
    }

    // The body is not moved at all here, not even by gravity; clearing _vy keeps an old fall speed
    // from striking when control returns.
    if (hidden || (gmm && gmm->SeekerHideCountdown())) {
        SetSpeed(0.0f);
        _vy = 0.0f;
        return;
    }

    if (camCtrl && camCtrl->FreeLook()) {
        camCtrl->PanFree(joy->Direction(), dt);
        // The stick now steers the camera, but a body in the air must still fall, so it gets a
        // move without horizontal speed.
        if (ClimberOnWall())
            _vy = 0.0f;
        else
            MoveWithGravity(Vector3::zero);
        SetSpeed(0.0f);
        return;
    }

    // The climber moves the body and drives the animator while on a wall.
    if (ClimberOnWall()) {
        _vy = 0.0f;
        return;
    }

    Vector3 v = Vector3::zero;
    float a = 0.0f;
    const Vector2 d = joy->Direction();
    if (camCtrl && camCtrl->IsFirstPerson()) {
        // Over the shoulder the body keeps its facing: the stick's x strafes.
        a = Mathf::Clamp(d.magnitude(), 0.0f, 1.0f);
        if (a < 0.01f) {
            a = 0.0f;
        } else {
            Vector3 fwd = Flat(ch->forward());
            Vector3 right = Flat(ch->right());
            if (fwd.sqrMagnitude() > 0.001f) fwd = fwd.normalized();
            if (right.sqrMagnitude() > 0.001f) right = right.normalized();
            // Not normalized again, so speed follows the deflection: a stick at (0.6, 0.8) has
            // length 1 and gives full moveSpeed, mostly forward.
            v = moveSpeed * (d.y * fwd + d.x * right);
        }
    } else if (d.x * d.x + d.y * d.y >= 0.0001f) {
        Vector3 m = (moveRelativeToCamera && cam) ? CameraRelative(d) : Vector3(d.x, 0.0f, d.y);
        // Can fail even with the stick pushed: a camera looking straight down has no flat forward,
        // so pushing up yields no direction and the body stands still.
        if (m.sqrMagnitude() >= 0.0001f) {
            a = Mathf::Clamp(d.magnitude(), 0.0f, 1.0f);
            m = m.normalized();
            // Direction and strength are kept apart: a half-pushed stick gives a = 0.5, hence half
            // of moveSpeed and 0.5 for the animator.
            v = m * a * moveSpeed;
            if (faceMovement)
                ch->SetRotation(Quaternion::Slerp(ch->rotation(), Quaternion::LookRotation(m, Vector3::up),
                                                  turnSpeed * dt));
        }
    }

    // Taken before the move, since the wedge check needs the distance this frame really covered.
    const Vector3 p0 = ch->position();
    MoveWithGravity(v);
    SetSpeed(a);
    UnstickIfWedged(v, p0, a);
}

Vector3 JoystickMover::CameraRelative(const Vector2& inp) const {
    Camera* c = cam.get();
    if (!c) return Vector3::zero;
    Vector3 fwd = Flat(c->transform()->forward());
    Vector3 right = Flat(c->transform()->right());
    fwd = fwd.magnitude() > 0.00001f ? fwd.normalized() : Vector3::zero;
    right = right.magnitude() > 0.00001f ? right.normalized() : Vector3::zero;
    return fwd * inp.y + right * inp.x;
}

void JoystickMover::MoveWithGravity(const Vector3& horizVel) {
    const float dt = Time::deltaTime();
    if (CharacterController* c = cc.get(); c && c->enabled()) {
        const float t = Mathf::Min(dt, kMaxMoveStep);
        // Applies only while falling, so an upward speed is not cancelled on the ground. It also
        // stops gravity from piling up while the character stands.
        if (c->isGrounded() && _vy < 0.0f) _vy = kGroundedVy;
        _vy -= t * gravity;
        c->Move((horizVel + Vector3::up * _vy) * t);
    } else if (Transform* ch = character.get()) {
        // Without an enabled controller the body slides by the full frame time, with neither
        // gravity nor collision.
        ch->SetPosition(ch->position() + horizVel * dt);
    }
}

void JoystickMover::UnstickIfWedged(const Vector3& horizVel, const Vector3& posBefore, float speedAnim) {
    CharacterController* c = cc.get();
    Transform* ch = character.get();
    if (unstickAfter <= 0.0f || !c || !c->enabled() || !ch) return;
    if (speedAnim <= kPushDeflection) {
        _stuckTimer = 0.0f;
        return;
    }
    const Vector3 now = ch->position();
    const float moved = Flat(now - posBefore).magnitude();
    // Uses the same time cap as the move. With the full length of a 0.2 s frame the expected
    // travel would be four times too long, and a free walk could look blocked.
    const float expected = Flat(horizVel).magnitude() * Mathf::Min(Time::deltaTime(), kMaxMoveStep);
    // At speed 4 and a 0.02 s frame 0.08 is expected, so travel under 0.02 counts as stuck. Height
    // is left out, so falling beside a wall is no progress.
    if (expected > 0.001f && moved < kProgressShare * expected) {
        _stuckTimer += Time::deltaTime();
        if (_stuckTimer >= unstickAfter && _haveFreePos) {
            // The controller is off while the position is written, so the jump back is not treated
            // as a move that walls could stop.
            c->SetEnabled(false);
            ch->SetPosition(_lastFreePos);
            c->SetEnabled(true);
            _vy = 0.0f;
            _stuckTimer = 0.0f;
        }
        // Leaves before the spot is recorded, so a wedged position never becomes the place to
        // return to.
        return;
    }
    _stuckTimer = 0.0f;
    _lastFreePos = now;
    _haveFreePos = true;
}

void JoystickMover::SetSpeed(float v) {
    if (Animator* a = anim.get()) a->SetFloat(SpeedHash(), v);
}
