#pragma once
// Each area of the game binds its components into the game scene through one function here,
// called by BuildSampleScene after the scene's objects exist.

namespace engine {
class Scene;
}

namespace scenes {

// (wiring functions are declared below this line, one per area)

// The camera rig on the main camera, the joystick mover (object "PlayerMover"), the player's
// controls canvas.
void WirePlayerAndCamera(engine::Scene& scene);

// Round control, the level list of the three rooms, the sound player's start-up hook and the
// development flag --start-mode 1|2.
void WireRoundControl(engine::Scene& scene);

// The bot spawner with the bot template under "Characters", and the bullet template "Bullet".
void WireBots(engine::Scene& scene);

// The seeker controller with its status canvas, and the "Button Start" button bound to SkipGrace.
void WireSeekers(engine::Scene& scene);

// The hider controller with its status canvas.
void WireHiders(engine::Scene& scene);

// The body painter (object "VorliskPaint") over the player's body.
void WirePaint(engine::Scene& scene);

// The home flow (objects "HomeUI" and "LoadingScreen"), the home screen "UI/HomeCanvas" with its
// mode cards, the loading overlay "UI/LoadingCanvas" and the round menu
// "UI/InGameHideCanvas/RoundMenuCanvas".
void WireHome(engine::Scene& scene);

// Wall climbing (object "WallClimber") and the pose panel (object "PoseSelectorUI") with its gate
// "Btn_DoiDang" and the authored "PosePanel" on "UI/PaintUICanvas".
void WireClimb(engine::Scene& scene);

// The player's water gun, its gun holder and the authored fire button bound to Fire.
void WireGun(engine::Scene& scene);

// The eyedropper magnifier's rim sprite, the resource "LoupeCircle".
void WireEyedrop(engine::Scene& scene);

} // namespace scenes
