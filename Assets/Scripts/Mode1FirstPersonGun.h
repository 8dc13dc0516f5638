#pragma once
// Mode1FirstPersonGun: the player's water gun while the player seeks. Gun mode follows the
// round (active, player seeking): the animator's "Gun" layer, the camera's over-the-shoulder
// view, the gun model in the hand and the gun controls (fire button, full-screen aim zone,
// crosshair) come and go together. Drags on the aim zone turn the player and tilt the aim; after
// the frame's animation the right upper arm follows the aim and the crosshair goes onto what the
// barrel points at. Every press of the fire button fires: a visible bullet from the muzzle, and
// at once the hider controller's verdict on the shot. Aim and fire are dead while the hiders'
// countdown runs.
//
// The controls are found by name under the HUD root, else built (Mode1FirstPersonGunControls.cpp).
//
// Lengths are world units, angles degrees, drags screen pixels, sizes of controls canvas units.

#include "LateOrder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

#include <array>
#include <memory>
#include <string>

namespace engine {
class Animator;
class Camera;
class Font;
class Object;
class RectTransform;
class Sprite;
class Transform;
struct PointerEventData;
} // namespace engine

class BotHideController;
class CameraController;
class GameModeManager;
class GunHolder;

class Mode1FirstPersonGun : public engine::Behaviour {
public:
    // The arm is bent with the other bones; the crosshair is placed by FacingStep.
    static constexpr int kExecutionOrder = LateOrder::kBoneAim;
    static constexpr int kAimHitBuffer = 64;

    std::string playerName = "Player";
    // Degrees the player turns per pixel of horizontal drag.
    float aimYawSpeed = 0.18f;
    // Degrees of aim pitch per pixel of vertical drag.
    float aimPitchSpeed = 0.12f;
    // Aim pitch limits; positive aims up.
    float aimMinPitch = -35.0f;
    float aimMaxPitch = 55.0f;
    // Dragging up aims down.
    bool aimInvertY = false;
    // The bone tilted with the aim, and degrees of tilt per degree of aim pitch.
    std::string armBoneName = "mixamorig:RightArm";
    float armPitchFactor = 1.0f;
    // Outside barrel mode: turn the held gun toward the camera's aim point every frame, or with
    // gunAimsForward along the player's level facing.
    bool aimGunAtCrosshair = true;
    bool gunAimsForward = false;
    // Shots and crosshair follow the barrel: fired from the muzzle along the shot direction,
    // crosshair on what that line meets.
    bool aimAlongBarrel = true;
    // Crosshair on the barrel line's first stopping hit; off: never farther than
    // crosshairAimDistance ahead of the muzzle.
    bool crosshairAtImpact = true;
    float crosshairAimDistance = 3.0f;
    // Highest crosshair position, share of the screen height (0.3..1).
    float crosshairMaxScreenY01 = 0.78f;
    // Shot direction = the player's facing tilted by the aim pitch, not the swaying muzzle's.
    bool aimStabilized = true;
    // Bullet template; without one the resource "Bullet" is loaded at start, else a sphere is made.
    engine::Handle<engine::Object> bulletPrefab;
    // Units/s, units (diameter), seconds.
    float bulletSpeed = 160.0f;
    float bulletSize = 1.2f;
    float bulletLife = 3.0f;
    // The fallback bullet's colour and the tracer's.
    engine::Color bulletColor{1.0f, 0.85f, 0.2f, 1.0f};
    // Aim forgiveness handed to the hider controller's verdict, world units.
    float aimAssist = 2.5f;
    // Fire point at the barrel tip; found or created under the gun on demand.
    engine::Handle<engine::Transform> muzzlePoint;
    // Added to the computed barrel tip when the muzzle is created (gun space).
    engine::Vector3 muzzleLocalOffset{0.0f, 0.0f, 0.0f};
    // Outside barrel mode: the bullet flies toward the crosshair target, or along the muzzle.
    bool aimAtCrosshair = true;
    // Fire origin without a muzzle: ahead of and above (negative: below) the camera.
    float muzzleForward = 2.5f;
    float muzzleUp = -0.5f;

    // Fire button look: the ring behind the icon (without it a plain red box) and the gun icon
    // (without it the label "FIRE").
    std::shared_ptr<engine::Sprite> fireBgSprite;
    std::shared_ptr<engine::Sprite> gunIcon;
    // Font of the label; the default interface font when unset.
    std::shared_ptr<engine::Font> font;
    // The built or bound controls.
    engine::Handle<engine::Object> fireBtn;
    engine::Handle<engine::Object> aimZone;
    engine::Handle<engine::Object> crosshair;

    // The fire button's press; the scene binds it to "FireBtn".
    void Fire();
    // The aim zone's pointer-down and drag handler; uses the movement since the last event.
    void OnAimDrag(engine::PointerEventData& e);
    // Switches gun mode on or off.
    void Apply(bool on);
    // Builds or binds the controls on demand, as the scene start does.
    void AuthorUI();

    float AimPitch() const { return aimPitch; }

    // The after-animation step placed against the final camera (the crosshair, the gun's turn
    // toward the camera's aim point); added beside the gun at start.
    class FacingStep : public engine::Behaviour {
    public:
        static constexpr int kExecutionOrder = LateOrder::kFacing;
        engine::Handle<Mode1FirstPersonGun> gun;

    protected:
        void LateUpdate() override;
    };

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    friend struct GunAccess;

    // A point the aim rays reach and the object that stopped them (nullptr: none).
    struct AimHit {
        engine::Vector3 point;
        engine::Object* object = nullptr;
    };

    void Resolve();
    bool GunMode() const;
    void LateFacing();

    // Controls (Mode1FirstPersonGunControls.cpp): the fire button canvas with the fire button,
    // the aim zone canvas and the crosshair.
    void BuildFireButton();
    void BuildAimZone();
    void BuildCrosshair(engine::Transform* canvas);

    void TurnGunTowardAim(engine::Camera* cam);
    void PlaceCrosshair(engine::Camera* cam);
    engine::Vector3 ShotDirection() const;
    AimHit AimRay(const engine::Vector3& origin, const engine::Vector3& dir);
    AimHit CameraAimPoint(engine::Camera* cam);
    AimHit BarrelAimPoint();
    engine::Transform* FindGun();
    void EnsureMuzzle();
    // The barrel's far end in the gun's own space.
    engine::Vector3 BarrelTip(engine::Transform* gun) const;
    void SpawnBullet(const engine::Vector3& origin, const engine::Vector3& dir);

    engine::Handle<BotHideController> hide;
    engine::Handle<GameModeManager> gmm;
    engine::Handle<CameraController> camCtrl;
    engine::Handle<GunHolder> gunHolder;
    engine::Handle<engine::Animator> playerAnim;
    engine::Handle<engine::Transform> playerTf;
    engine::Handle<engine::Transform> rightArm;
    // Index of the animator layer "Gun"; -1 when none.
    int gunLayer = -1;
    float aimPitch = 0.0f;
    bool wasGunMode = false;
    engine::Handle<engine::Transform> gunTf;
    engine::Handle<engine::RectTransform> crosshairRt;
    engine::Handle<engine::RectTransform> crosshairParentRt;
    std::array<engine::RaycastHit, kAimHitBuffer> _aimHits{};
};
