#pragma once
// Bullet: the one projectile of the game. It flies along its forward axis, sweeps a sphere ahead
// of itself every frame, stops at the nearest valid hit, reports it and removes itself; with
// nothing hit it removes itself when its life runs out. The shooter builds the visible bullet
// and arms it with Init (player) or InitShot (seekers) before its first flight step.
//
// BlocksShot is the game's one test of room structure by object name (walls, doors, windows,
// roof; never the floor); IsCharacter its one test of whether a collider belongs to a character.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/Physics.h"

#include <array>
#include <functional>

namespace engine {
class Collider;
class Object;
class Transform;
} // namespace engine

class BotHideController;

class Bullet : public engine::Behaviour {
public:
    static constexpr int kHitBuffer = 32;

    // World units per second.
    float speed = 160.0f;
    // Seconds of flight before a bullet that hit nothing removes itself.
    float maxLife = 3.0f;
    // Radius of the swept sphere, world units.
    float radius = 0.6f;
    // Judges player bullet impacts (set by Init).
    engine::Handle<BotHideController> hide;
    // The shooter: its colliders and those below it are never hit.
    engine::Handle<engine::Transform> owner;
    // The seekers' impact handler (set by InitShot).
    std::function<void(engine::Object*)> onHitCb;
    // Seconds flown so far.
    float life = 0.0f;
    // Only characters and room structure stop the bullet (the water gun sets it).
    bool passThroughProps = false;

    // A player bullet: impacts go to the hider controller `h`.
    void Init(BotHideController* h, engine::Transform* shooter);
    // A seeker bullet: impacts go to `onHit`.
    void InitShot(engine::Transform* shooter, std::function<void(engine::Object*)> onHit);

    static bool BlocksShot(const engine::Object* go);
    // A character controller, or a collider with an animator on its object or a parent.
    static bool IsCharacter(const engine::Collider* col);

protected:
    void Update() override;

private:
    bool IsValidHit(const engine::RaycastHit& hit) const;
    void OnHit(engine::Object* target);

    void SetHider(BotHideController* h);
    // The hider controller's verdict on a player's bullet (nothing without one).
    void ReportToHider(engine::Object* target);

    std::array<engine::RaycastHit, kHitBuffer> _hits{};
};
