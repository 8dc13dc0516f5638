#pragma once
// JoystickMover: walks the player's character from the on-screen joystick. Gravity goes through
// the character controller; the walk is camera-relative and turns the body, strafes in the
// over-the-shoulder view, hands the stick to the camera in the scout view, keeps the climbable
// riser constant in world units whatever the character's scale, and frees a character wedged in
// furniture by putting it back on its last free spot.
//
// JoyDrag: pointer relay of the rotate button (spins the character while held).

#include "Assets/Characters/CharacterClimb.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventHandlers.h"

#include <functional>
#include <string>

namespace engine {
class Animator;
class Camera;
class CharacterController;
class Joystick;
class Object;
class Transform;
} // namespace engine

class CameraController;
class GameModeManager;
class WallClimber;

// Relays pointer down and every drag to onPointer, pointer up to onUp; an empty delegate does
// nothing.
class JoyDrag : public engine::Component,
                public engine::IPointerDownHandler,
                public engine::IDragHandler,
                public engine::IPointerUpHandler {
public:
    std::function<void(engine::PointerEventData&)> onPointer;
    std::function<void(engine::PointerEventData&)> onUp;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};

class JoystickMover : public engine::Behaviour {
public:
    // Resolved through PlayerRef::Resolve.
    std::string characterRootName = "Player";
    // Walking speed at full deflection, world units/s.
    float moveSpeed = 12.0f;
    // Joystick up walks away from the camera (flattened); off: stick x/y map to world x/z.
    bool moveRelativeToCamera = true;
    // Turn the character towards where it walks.
    bool faceMovement = true;
    // Turn rate: slerp factor turnSpeed * dt per frame.
    float turnSpeed = 12.0f;
    // Tallest riser the player walks up, world units (whatever the character's scale).
    float climbStepHeight = CharacterClimb::kStep;
    // Downward acceleration, world units/s².
    float gravity = 70.0f;
    // Seconds of pushing without progress before the wedge rescue; <= 0 switches it off.
    float unstickAfter = 0.6f;
    // Looked up by type when the scene starts if left empty.
    engine::Handle<engine::Joystick> joystick;
    std::string rotateButtonName = "Btn_XoayNhanVat";
    // Degrees per second while the rotate button is held.
    float rotateButtonSpeed = 90.0f;
    // +1 clockwise seen from above, -1 counter-clockwise.
    int rotateButtonDir = 1;

    // Round control moved the player (a spawn, Home): the last free spot belongs to the old
    // place, so the rescue waits for a new one.
    void ForgetFreeSpot();

    // The controller's step offset, in its local units, for a character of world scale `scaleY`
    // and controller height `height` (local): the world riser is climbStepHeight, at most the
    // capsule's world height less 0.5, and never under 0.1 local.
    static float StepOffsetFor(float climbStepHeight, float scaleY, float height);

protected:
    void Start() override;
    void Update() override;

private:
    static int SpeedHash();

    void WireRotateButton();
    void MoveWithGravity(const engine::Vector3& horizVel);
    void UnstickIfWedged(const engine::Vector3& horizVel, const engine::Vector3& posBefore, float speedAnim);
    void SetSpeed(float v);
    engine::Vector3 CameraRelative(const engine::Vector2& inp) const;
    // Wall climbing's answers; "not on a wall, rotation free" without a climber.
    bool ClimberOnWall() const;
    bool ClimberBlocksRotation() const;

    float _vy = 0.0f;
    engine::Vector3 _lastFreePos;
    bool _haveFreePos = false;
    float _stuckTimer = 0.0f;
    bool _joyHidden = false;
    bool rotatingByButton = false;
    engine::Handle<engine::Object> rotateButtonGo;

    engine::Handle<engine::Transform> character;
    engine::Handle<engine::CharacterController> cc;
    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Camera> cam;
    engine::Handle<CameraController> camCtrl;
    engine::Handle<GameModeManager> gmm;
    engine::Handle<WallClimber> climber;
};
