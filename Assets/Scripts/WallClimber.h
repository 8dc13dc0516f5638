#pragma once
// WallClimber: the hiding player clings to walls and furniture. While a hide round runs (the
// seekers hunt the player) two hold buttons, Up and Down, show whenever a climbable surface is
// within reach or the player is already on a wall. Holding Up next to a wall attaches the
// player; on the wall gravity stops, the joystick moves the body sideways relative to the
// camera, Up and Down move it vertically, and holding Down near the floor lets go.
//
// ClimbHold: pointer relay of one climb button (down, then up).

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventHandlers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Animator;
class Camera;
class CharacterController;
class Collider;
class Joystick;
class Object;
class Renderer;
class Sprite;
class Transform;
} // namespace engine

class BotSeekController;
class CameraController;
class GameModeManager;
class PoseSelectorUI;

class ClimbHold : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // Empty delegates do nothing.
    std::function<void()> onDown;
    std::function<void()> onUp;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};

class WallClimber : public engine::Behaviour {
public:
    enum class State { Grounded = 0, OnWall = 1 };

    // Resolved through PlayerRef::Resolve.
    std::string characterRootName = "Player";
    // On the wall, vertical and sideways, world units/s. >= 0.
    float climbSpeed = 8.0f;
    // Turn rate in the wall state with no wall in reach: slerp factor per second; 0 keeps the
    // facing.
    float freeMoveTurnSpeed = 12.0f;
    // Any solid collider that is neither floor nor character is climbable; off: only colliders
    // tagged wallTag.
    bool climbAnySurface = true;
    std::string wallTag = "Wall";
    // Floors, never climbable.
    std::string groundTag = "Ground";
    // Reach of the wall probes, world units. > 0.
    float wallCheckDistance = 4.0f;
    // The ground probe starts 1 above the player's position and reaches this plus 1, world
    // units: Down lets go with ground at most this far below. >= 0.
    float groundCheckDistance = 9.0f;
    // Least angle between a surface's normal and straight up for it to count as a wall,
    // degrees 0..90 (walkable ramps and stairs stay below it).
    float minWallSteepness = 50.0f;
    // Optional button icons; without them the buttons draw a plate with an arrow.
    std::shared_ptr<engine::Sprite> climbUpIcon;
    std::shared_ptr<engine::Sprite> climbDownIcon;
    // Debug: log every change of the climb state.
    bool logStates = false;

    // Probes fire rays from these fractions of the capsule's height, bottom to top.
    static constexpr std::array<float, 4> kProbeHeights = {0.15f, 0.45f, 0.70f, 0.92f};
    // Hits kept per probe ray; a full buffer drops only the farthest hits.
    static constexpr int kMaxHits = 16;

    bool IsOnWall() const { return state == State::OnWall; }
    State CurrentState() const { return state; }
    // The rotate button is ignored: off the wall in an active hide round with a wall in reach.
    bool BlocksRotation();
    // The player back on the floor: the climb ends, both buttons are released and the chosen
    // pose is cleared. Nothing without a character.
    void DropToGround();

    // Angle between `normal` and straight up, degrees; 0 for a zero normal.
    static float SteepnessOf(const engine::Vector3& normal);
    // Joystick input (x, y) as a flat world direction relative to the camera's flattened
    // forward and right (world axes without a camera), of length min(|input|, 1).
    static engine::Vector3 CameraHorizontal(engine::Vector2 input, const engine::Camera* cam);

protected:
    void Start() override;
    void Update() override;

private:
    friend struct WallClimberAccess;

    void SetState(State s);
    void BuildButtons();
    // Finds or creates one hold button; direction > 0 is Up.
    void MakeButton(engine::Transform* canvas, const std::string& name, int direction,
                    const std::shared_ptr<engine::Sprite>& icon, engine::Vector2 position);
    void SetCanvasShown(bool show);
    void ReleaseButtons() { up = down = 0; }

    // The nearest wall around the character; `normal` is its normal, else the character's back.
    bool TryGetWall(engine::Vector3& normal);
    // Ground within groundCheckDistance below the character's position.
    bool IsGrounded();
    bool IsClimbable(const engine::Collider* col);
    // A character controller, or a collider under an animator (cached per collider).
    bool IsCharacter(const engine::Collider* col);
    bool IsOwnBody(const engine::Transform* t) const;
    bool HasUserPose() const;
    // Through the pose panel when there is one, else "Pose" straight to 0.
    void ClearPose();
    void SnapToFloor();
    void SetSpeed(float v);
    void SetPose(int pose);
    void MoveBy(const engine::Vector3& motion);

    State state = State::Grounded;
    engine::Handle<engine::Transform> character;
    std::vector<engine::Handle<engine::Renderer>> charRends;
    // 1 while the button is held, else 0.
    int up = 0;
    int down = 0;
    engine::Handle<engine::CharacterController> cc;
    engine::Handle<engine::Joystick> joystick;
    engine::Handle<engine::Camera> cam;
    engine::Handle<engine::Animator> anim;
    engine::Handle<GameModeManager> gmm;
    engine::Handle<CameraController> camCtrl;
    engine::Handle<BotSeekController> seek;
    engine::Handle<PoseSelectorUI> poseSel;
    engine::Handle<engine::Object> climbCanvas;
    std::array<engine::RaycastHit, kMaxHits> _hits;
    std::array<engine::Vector3, 4> _probeDirs;
    // Collider instance id -> belongs to a character; never cleared.
    std::unordered_map<uint64_t, bool> _isCharacterCache;
};
