#pragma once
// CameraController: drives the main camera after each frame's animation. Outside a round it eases
// to the authored home shot; in a round it shows, first match wins: the spot view (a slow
// pull-back from the caught player), the scout view (detached, panned with the joystick), the
// over-the-shoulder view (the water gun) and the orbit follow view. Wheel and pinch zoom the
// orbit and scout distance.
//
// SeekerCamProfile: a character's own over-the-shoulder offsets.
//
// Lengths are world units, angles degrees, rates per second. Views ease with 1 - e^(-rate*dt).

#include "LateOrder.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
class Transform;
} // namespace engine

class GameModeManager;

// On a character object: replaces the camera's six over-the-shoulder values while it is the
// active character. With tpsBack near 0 the view is nearly first person.
class SeekerCamProfile : public engine::Component {
public:
    float tpsHeight = 4.99f;
    float tpsBack = 0.12f;
    float tpsSide = -0.07f;
    float tpsLookAhead = 10.7f;
    float tpsLookHeight = 2.5f;
    float tpsLookSide = 0.5f;
};

class CameraController : public engine::Behaviour {
public:
    static constexpr int kExecutionOrder = LateOrder::kCamera;

    // The character to follow, resolved through PlayerRef::Resolve when the scene starts.
    std::string characterRootName = "Player";
    // Look point above the followed pivot (orbit and scout).
    float targetHeight = 2.0f;
    // Orbit pitch; positive looks down.
    float pitch = 22.0f;
    // Orbit and scout distance from the look point; zoom changes it.
    float distance = 33.0f;
    // Easing rate of the home, orbit, scout and over-the-shoulder views.
    float followLerp = 8.0f;
    // Easing rate of the followed pivot's height (absorbs stair steps).
    float stairCamSmooth = 6.0f;
    // Degrees of yaw or pitch per pixel of scene drag.
    float orbitDragSpeed = 0.22f;
    float minPitch = 5.0f;
    float maxPitch = 80.0f;
    float minDistance = 12.0f;
    float maxDistance = 60.0f;
    // Distance per wheel step.
    float zoomScrollSpeed = 5.0f;
    // Distance per pixel of pinch.
    float zoomPinchSpeed = 0.08f;
    // Over the shoulder: behind, above the pivot (hips), to the right (+).
    float tpsBack = 10.0f;
    float tpsHeight = 5.5f;
    float tpsSide = 2.5f;
    // Aim point: ahead of the character, above the pivot, to the side.
    float tpsLookAhead = 11.5f;
    float tpsLookHeight = 1.7f;
    float tpsLookSide = 0.5f;
    // Pull the over-the-shoulder camera in front of walls.
    bool tpsAvoidWalls = true;
    // Outside a round hold the authored home shot.
    bool staticCameraInMenu = true;
    // Spot view: extra pull-back, its duration (s), look point above the caught pivot, ease rate.
    float spotZoomOutBy = 30.0f;
    float spotZoomTime = 3.0f;
    float spotFocusHeight = 3.0f;
    float spotLerp = 6.0f;
    // Scout pan speed at full deflection.
    float freePanSpeed = 40.0f;
    // Keep the scout camera between floor and roof.
    bool scoutClampToRoom = true;
    // Least height of the scout pivot above the floor.
    float scoutFloorMargin = 2.0f;
    // Least distance of the scout camera below the roof.
    float scoutCeilMargin = 3.0f;

    // The scout view is on.
    bool FreeLook() const { return _freeLook; }
    // The over-the-shoulder view is on.
    bool IsFirstPerson() const { return firstPerson; }
    bool IsSpotView() const { return spotView; }

    // Leaving the over-the-shoulder view zeroes the aim pitch.
    void SetFirstPerson(bool v);
    // Extra pitch of the over-the-shoulder look; positive raises the view.
    void SetAimPitch(float deg);
    void OrbitYaw(float deltaPixels);
    // Pitch stays within minPitch..maxPitch.
    void OrbitPitch(float deltaPixels);
    // distance stays within minDistance..maxDistance.
    void Zoom(float deltaDistance);
    // Starts the pull-back from `target`, or only retargets it while one runs. `bot` is the
    // catcher; it does not enter the framing. A null target ends the spot view.
    void SetSpotView(engine::Transform* bot, engine::Transform* target);
    void ClearSpotView();
    void SetFreeLook(bool on);
    void ToggleFreeLook();
    // Moves the scout pivot; `input` is the joystick direction.
    void PanFree(const engine::Vector2& input, float dt);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    struct TpsValues {
        float height, back, side, lookAhead, lookHeight, lookSide;
    };

    // Where each pressed touch began: over the interface or over the 3D view.
    struct TouchOrigin {
        int id;
        bool overInterface;
    };

    bool InMenu() const;
    void TrackTouchOrigins();
    bool BeganOverInterface(int touchId) const;
    void HandleZoomInput();
    void UpdateCam(bool snap);
    engine::Vector3 FollowPivot(bool snap);
    void OrbitAround(const engine::Vector3& pivot, float k);
    void CacheScoutBounds();
    TpsValues ActiveTpsValues();

    float yaw = 0.0f;
    bool firstPerson = false;
    float aimPitchDeg = 0.0f;
    engine::Handle<SeekerCamProfile> _camProfile;
    engine::Handle<engine::Transform> _camProfileFor;
    engine::Handle<engine::Transform> spotBot;
    engine::Handle<engine::Transform> spotTarget;
    bool spotView = false;
    float _spotZoomT = 0.0f;
    engine::Vector3 _spotDir3;
    float _spotStartDist = 0.0f;
    bool _freeLook = false;
    engine::Vector3 _freePivot;
    float _scoutFloorY = 0.0f;
    float _scoutRoofY = 0.0f;
    float _smoothY = 0.0f;
    bool _smoothYInit = false;
    float prevPinchDist = -1.0f;
    std::vector<TouchOrigin> _touchOrigins;

    engine::Handle<engine::Transform> character;
    engine::Handle<engine::Camera> cam;
    engine::Handle<GameModeManager> gmm;

    engine::Vector3 homePos;
    engine::Quaternion homeRot;
    bool homeCaptured = false;
};
