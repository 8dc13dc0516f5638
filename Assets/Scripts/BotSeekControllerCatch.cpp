// The catch: the spot sequence against the hiding player (freeze, spot view, the shot), the
// player caught and ragdolled, the caught popup, and a hider bot found by a shot.

#include "BotSeekController.h"

#include "BotLook.h"
#include "BotManager.h"
#include "CameraController.h"
#include "GameModeManager.h"
#include "Grounding.h"
#include "Ragdoll.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

#include <cstdio>

using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

// Key shared by the CancelInvoke and InvokeCall in Lose; both must use the same string, or a
// pending popup could not be cancelled.
const char* const kCaughtInvoke = "ShowCaughtDelayed";
// A miss still ends the sequence this long after the shot.
constexpr float kCatchAfterShot = 1.5f;
// Floor for spotShootDelay, so a zero or negative setting still leaves a moment of aiming before
// the shot.
constexpr float kMinShootDelay = 0.1f;
// Multiplied by the frame time to give the Slerp fraction: at 0.02 s a frame, the bot turns 16% of
// the remaining angle.
constexpr float kSpotTurnRate = 8.0f;
constexpr float kHiderHitRise = 6.0f;

std::string NameOf(const Transform* tf, const char* fallback) { return tf ? tf->object()->name() : fallback; }

// A number in its shortest text form: 3, 2.5, 0.25.
std::string Shortest(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

} // namespace

// ---- the spot sequence -------------------------------------------------------------------

void BotSeekController::BeginSpot(SeekBot& b) {
    _spotting = true;
    // The bot is kept as an index, not a pointer, and UpdateSpot range-checks it on each call.
    // This subtraction needs b to be an element of bots itself, not a copy.
    _spotBot = static_cast<int>(&b - bots.data());
    _spotTimer = 0.0f;
    _spotFired = false;
    // Nobody steps during the sequence: nobody walks on the spot either.
    for (SeekBot& other : bots) SetSpeed(other, 0.0f);
    SetMode(b, Mode::Aiming);
    if (GameModeManager* g = gmm.get()) g->SetPlayerFrozen(true);
    if (CameraController* cam = camCtrl.get(); cam && b.tf && playerTf) cam->SetSpotView(b.tf.get(), playerTf.get());
    SetStatusVisible(false);
    engine::Log::Info("[BotSeek] Player SPOTTED by " + NameOf(b.tf.get(), "?") + " — shot in " +
                      Shortest(spotShootDelay) + "s");
}

// Runs the sequence on one timer in two stages, the shot and then the loss. With spotShootDelay at
// 2, the shot comes at 2 s and Lose at 3.5 s if the state is still Searching. A missing bot or
// player skips the aiming and the shot, but the timer still runs on to the loss.
void BotSeekController::UpdateSpot() {
    const float dt = engine::Time::deltaTime();
    _spotTimer += dt;
    SeekBot* b = _spotBot >= 0 && _spotBot < static_cast<int>(bots.size()) ? &bots[static_cast<size_t>(_spotBot)]
                                                                            : nullptr;
    Transform* tf = b ? b->tf.get() : nullptr;
    Transform* player = playerTf.get();
    if (tf && player) {
        SetSpeed(*b, 0.0f);
        const Vector3 to = player->position() - tf->position();
        // Skips the turn when the two are within 0.1 units horizontally, where there is hardly a
        // direction to face. Height is dropped from the look direction so the body stays upright.
        if (to.x * to.x + to.z * to.z > 0.01f)
            tf->SetRotation(engine::Quaternion::Slerp(tf->rotation(),
                                                      engine::Quaternion::LookRotation(Vector3(to.x, 0.0f, to.z)),
                                                      kSpotTurnRate * dt));
        if (CameraController* cam = camCtrl.get()) cam->SetSpotView(tf, player);
        if (BotLook* look = b->look.get()) {
            look->LookAt(playerBounds.center);
            look->AimAt(playerBounds.center);
        }
    }
    if (!_spotFired) {
        if (_spotTimer >= engine::Mathf::Max(kMinShootDelay, spotShootDelay)) {
            // Set even when there is nobody to fire, otherwise the sequence would never reach the
            // stage that ends it.
            _spotFired = true;
            if (b && player) {
                b->fireTimer = 0.0f;
                FireAtTarget(*b, player, true);
            }
        }
    } else if (state == Searching && _spotTimer >= spotShootDelay + kCatchAfterShot) {
        Lose(b);
    }
}

// Undoes the freeze and the camera view set by BeginSpot. The bot's mode and the status display
// are left as they are.
void BotSeekController::ClearSpot() {
    _spotting = false;
    _spotBot = -1;
    _spotTimer = 0.0f;
    _spotFired = false;
    if (GameModeManager* g = gmm.get()) g->SetPlayerFrozen(false);
    if (CameraController* cam = camCtrl.get()) cam->ClearSpotView();
}

// ---- the catch ---------------------------------------------------------------------------

void BotSeekController::Lose(SeekBot* finder) {
    // Leaving Searching keeps UpdateSpot from calling Lose again, and ShowCaughtDelayed shows its
    // popup only in this state.
    state = Over;
    StopAllBots();
    const Transform* finderTf = finder ? finder->tf.get() : nullptr;
    engine::Log::Info("[BotSeek] Player was FOUND by " + NameOf(finderTf, "a bot") + "!");
    SetStatusText("");
    if (!chasePlayer) {
        SetResultText("SPOTTED!\nFound by " + NameOf(finderTf, "a bot") + ".");
        return;
    }
    // The player falls at every hide-mode catch; only the popup after it needs result popups.
    GroundPlayer();
    RagdollPlayer(finderTf);
    // Taken at the moment of the catch and rounded up to whole seconds: 12.3 becomes 13, and a
    // negative time becomes 0.
    _caughtTimeLeft = engine::Mathf::CeilToInt(engine::Mathf::Max(0.0f, timeLeft));
    CancelInvoke(kCaughtInvoke);
    if (HasResultPopups()) {
        SetStatusVisible(false);
        InvokeCall(kCaughtInvoke, engine::Mathf::Max(0.0f, caughtPopupDelay), [this] { ShowCaughtDelayed(); });
        return;
    }
    // Without popups the status canvas is the only place the catch shows.
    SetStatusVisible(true);
    SetResultText("SPOTTED!\nFound by " + NameOf(finderTf, "a bot") + ".");
}

void BotSeekController::ShowCaughtDelayed() {
    // Checked again because the round may have changed during the delay.
    if (state != Over || !chasePlayer) return;
    ShowCaughtPopup();
}

void BotSeekController::GroundPlayer() {
    // Grounding by renderers is only the fallback for when DropPlayerToGround reports failure.
    if (DropPlayerToGround() || !playerTf) return;
    std::vector<engine::Renderer*> rends;
    for (const auto& r : playerRends)
        if (r) rends.push_back(r.get());
    Grounding::ToFloor(playerTf.get(), rends);
}

void BotSeekController::RagdollPlayer(const Transform* finder) {
    Transform* player = playerTf.get();
    if (!player) return;
    Ragdoll* r = player->object()->GetComponent<Ragdoll>();
    // An existing component is reused, so a repeated catch doesn't stack ragdolls on the player.
    if (!r) r = player->object()->AddComponent<Ragdoll>();
    playerRagdoll = r;
    // Points from the finder to the player, so the push is away from the finder; with no finder it
    // is backwards. Flattened next: finder at (0,0,0) and player at (3,1,4) give (3,0,4).
    Vector3 dir = finder ? player->position() - finder->position() : -player->forward();
    dir.y = 0.0f;
    r->Activate(playerBounds.center, dir, 1.0f, false);
}

// Either argument may be null: the hider's half and the bot's half run independently.
void BotSeekController::FoundHider(SeekBot* b, Transform* hider) {
    if (hider) {
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i].get() == hider) {
                // Erasing shifts the later entries down, so the loop must stop here; only the
                // first match is removed.
                targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        const Transform* shooter = b ? b->tf.get() : nullptr;
        const Vector3 dir = shooter ? shooter->forward() : hider->forward();
        const auto* smr = hider->object()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
        const Vector3 hit = smr ? smr->bounds().center : hider->position() + Vector3(0.0f, kHiderHitRise, 0.0f);
        // If the ragdoll can't be triggered, the hider is hidden instead, so a found one doesn't
        // stay standing.
        if (!Ragdoll::Trigger(hider, hit, dir, 1.0f, true)) hider->object()->SetActive(false);
        if (BotManager* mgr = botMgr.get()) mgr->SetTagVisible(hider, false);
    }
    if (b) {
        ForgetPath(*b);
        // Only a chase is ended here; a bot in another mode keeps it.
        if (b->mode == Mode::Chasing) SetMode(*b, Mode::Patrolling);
        b->sightTimer = b->lostTimer = 0.0f;
        // The claim goes with the point, as at a reset, so the point can be chosen again.
        DropPoint(*b, false);
    }
    engine::Log::Info("[BotSeek] " + NameOf(b ? b->tf.get() : nullptr, "seeker") + " found " +
                      NameOf(hider, "?") + ".");
}
