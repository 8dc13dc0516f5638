// Round control of the seekers: scene start, the round's start and stop, the clocks, the win,
// the revive and the status interface.

#include "BotSeekController.h"

#include "AudioManager.h"
#include "BotLook.h"
#include "BotManager.h"
#include "CameraController.h"
#include "GameModeManager.h"
#include "Grounding.h"
#include "PlayerRef.h"
#include "Ragdoll.h"
#include "SceneUI.h"
#include "UIFont.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"

using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

// Update appends the whole seconds and an "s", giving for example "Hide now! Seekers come in 8s".
const char* const kGraceLabel = "Hide now! Seekers come in ";
const char* const kWinText = "YOU WIN!\nThe seekers never found you.";

} // namespace

const int BotSeekController::SpeedHash = engine::Animator::StringToHash("Speed");
const int BotSeekController::PoseHash = engine::Animator::StringToHash("Pose");

// The switch has no default, so a compiler can warn about a mode left out; the final return covers
// values outside the enum.
const char* BotSeekController::ModeName(Mode m) {
    switch (m) {
    case Mode::Waiting: return "waiting";
    case Mode::Patrolling: return "patrolling";
    case Mode::Scanning: return "scanning";
    case Mode::Sensing: return "sensing";
    case Mode::Investigating: return "investigating";
    case Mode::Chasing: return "chasing";
    case Mode::Aiming: return "aiming";
    }
    return "?";
}

// Asking for the current mode returns early, so the log holds real transitions only.
void BotSeekController::SetMode(SeekBot& b, Mode mode) {
    if (b.mode == mode) return;
    if (logModes) {
        const engine::Transform* tf = b.tf.get();
        engine::Log::Info(std::string("[BotSeek] ") + (tf ? tf->object()->name() : std::string("?")) + " " +
                          ModeName(b.mode) + " -> " + ModeName(mode));
    }
    b.mode = mode;
}

// ---- clock formulas ----------------------------------------------------------------------

int BotSeekController::ClockSeconds(State s, float graceLeft, float timeLeft) {
    const float c = s == Grace ? graceLeft : timeLeft;
    // Rounding up keeps 1 on display until the time is really out: 0.2 gives 1, while -0.1 is
    // raised to 0.
    return engine::Mathf::CeilToInt(engine::Mathf::Max(0.0f, c));
}

// The floor of 0.01 keeps a zero duration from dividing by zero. With the default settings an ally
// hunt starts at 60 / 45, so the fraction stays clamped at 1 until 45 seconds are left.
float BotSeekController::ClockFraction(State s, float graceLeft, float graceTime, float timeLeft, float roundTime) {
    const float f = s == Grace ? graceLeft / engine::Mathf::Max(0.01f, graceTime)
                               : timeLeft / engine::Mathf::Max(0.01f, roundTime);
    return engine::Mathf::Clamp01(f);
}

// ---- scene start -------------------------------------------------------------------------

void BotSeekController::Start() {
    font = UIFont::Default();
    LookUpBots();
    ComputeFloorY();
    ResolvePlayer();
    gmm = Object::FindObjectOfType<GameModeManager>();
    botMgr = Object::FindObjectOfType<BotManager>();
    camCtrl = Object::FindObjectOfType<CameraController>();
    FindLaterCollaborators();
    bulletPrefab = engine::Resources::LoadTemplate("Bullet");
    AuthorUI();
}

void BotSeekController::OnDestroy() {
    // The mesh instance is registered with the navigation system, not with this object, so it has
    // to be removed explicitly.
    if (navInstance.valid()) engine::NavMesh::RemoveNavMeshData(navInstance);
}

void BotSeekController::LookUpBots() {
    // The records are rebuilt from scratch: modes, claims and timers are lost, and the pose a bot
    // has now becomes its spawn. A lookup after the bots have moved therefore changes where they
    // are returned to.
    bots.clear();
    for (const std::string& name : botNames) {
        Object* go = Object::Find(name);
        // A name that is not found is left out, so bots can be shorter than botNames.
        if (!go) continue;
        SeekBot b;
        b.tf = go->transform();
        b.anim = go->GetComponentInChildren<engine::Animator>(true);
        b.smr = go->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
        b.cc = go->GetComponent<engine::CharacterController>();
        b.ragdoll = go->GetComponent<Ragdoll>();
        b.originPos = go->transform()->position();
        b.originRot = go->transform()->rotation();
        const engine::SkinnedMeshRenderer* smr = b.smr.get();
        if (smr && smr->sharedMaterial()) b.originColor = smr->sharedMaterial()->GetColor("_BaseColor");
        bots.push_back(std::move(b));
    }
}

void BotSeekController::ResolvePlayer() {
    Object* player = PlayerRef::Resolve(playerName);
    // A failed lookup keeps the transform and renderers found earlier.
    if (!player) return;
    playerTf = player->transform();
    playerRends.clear();
    for (engine::Renderer* r : player->GetComponentsInChildren<engine::Renderer>(false)) playerRends.emplace_back(r);
}

// ---- round control -----------------------------------------------------------------------

void BotSeekController::SetBots(const std::vector<std::string>& names) {
    botNames = names;
    LookUpBots();
    ComputeFloorY();
}

void BotSeekController::SetTargets(const std::vector<Transform*>& ts) {
    targets.clear();
    for (Transform* t : ts)
        if (t) targets.emplace_back(t);
}

void BotSeekController::StartSeeking() {
    // Covers a player who was not in the scene yet when Start ran.
    if (!playerTf) ResolvePlayer();
    EnsureColliders();
    if (chasePlayer) ScalePlayerForMode2();
    EnsureNavMesh();
    ComputeFloorY();
    ResetBots();
    AttachGunsToSeekers();
    BuildSearchPoints();

    // Both lists run parallel to searchPoints, so they are sized only after the points have been
    // built.
    checkedAt.assign(searchPoints.size(), -9999.0f);
    claimed.assign(searchPoints.size(), false);

    graceLeft = graceTime;
    // By default this gives 45 seconds when the player hides and 60 when the bots hunt as allies.
    timeLeft = chasePlayer ? roundTime : seekerHuntTime;
    state = Grace;

    SetStatusVisible(chasePlayer);
    SetResultText("");
    if (chasePlayer) {
        AudioManager::ResetCountdown();
        AudioManager::PhaseStart();
    }
}

void BotSeekController::StopMode() {
    state = Idle;
    // Drops delayed calls still pending on this component, so none fires after the round has been
    // cleared.
    CancelInvoke();
    sampler.ClearCharacterCache();
    RestorePlayerRagdoll();
    ResetBots();
    RestorePlayer();
    SetStatusVisible(false);
    if (Object* btn = startBtnGO.get(); btn && btn->activeSelf()) btn->SetActive(false);
    SetResultText("");
}

void BotSeekController::SkipGrace() {
    RequestInterstitial();
    // The state is not changed here: the next Update sees the empty grace clock and enters
    // Searching by its usual path, sound and status text included. An ally round is unaffected,
    // since its grace period does not use this clock.
    if (state == Grace && chasePlayer) graceLeft = 0.0f;
}

// ---- frame -------------------------------------------------------------------------------

void BotSeekController::Update() {
    // Runs before the early return, so the button is also hidden once the round is idle or over.
    UpdateStartButton();
    if (state == Idle || state == Over || !playerTf) return;

    const float dt = engine::Time::deltaTime();
    // Refreshed ahead of the spot sequence and the seekers, so both work with this frame's bounds.
    playerBounds = PlayerBounds();
    if (_spotting) {
        UpdateSpot();
        return;
    }

    if (state == Grace) {
        if (chasePlayer) {
            graceLeft -= dt;
            const int s = engine::Mathf::CeilToInt(engine::Mathf::Max(0.0f, graceLeft));
            // Rewrites the label only when the displayed second changes: 7.9 and 7.1 both read 8.
            if (statusText && s != _lastGraceSec) {
                SetStatusText(kGraceLabel + std::to_string(s) + "s");
                _lastGraceSec = s;
            }
            if (graceLeft > 0.0f) return;
        } else if (gmm && gmm->SeekerHideCountdown()) {
            // In an ally round the grace period lasts as long as the game mode manager reports its
            // hide countdown; without a manager it ends at once.
            return;
        }
        state = Searching;
        SetStatusText("");
        if (chasePlayer) AudioManager::PhaseSeek();
        // The hunt begins on the next frame, so this frame's time is not taken from the round
        // clock.
        return;
    }

    timeLeft -= dt;
    _searchHeat = SearchHeat();
    if (chasePlayer) AudioManager::Countdown(timeLeft);
    PollPlayerColor(dt);

    for (SeekBot& b : bots) {
        // A waiting bot neither walks nor detects. When its delay runs out it only changes mode
        // here, and its first step follows a frame later.
        if (b.mode == Mode::Waiting) {
            b.activateTimer -= dt;
            SetSpeed(b, 0.0f);
            if (b.activateTimer <= 0.0f) SetMode(b, Mode::Patrolling);
        } else {
            if (b.fireTimer > 0.0f) b.fireTimer -= dt;
            StepBot(b, dt);
            // Detection comes after the step, so it judges from where the bot now stands.
            Detect(b, dt);
            UpdateLookTarget(b, dt);
        }
        // A spot sequence that began with this bot runs alone from now on: the bots after it in
        // the list do not take a step they would then hold, walking on the spot, through the shot.
        if (state == Over || _spotting) return;
    }
    // Reached only if no seeker ended the round or began a spot sequence in the loop, so a
    // sighting in the last frame beats the clock.
    if (timeLeft <= 0.0f) Win();
}

void BotSeekController::Win() {
    state = Over;
    StopAllBots();
    SetStatusText("");
    // A win means the whole round was survived, so the full roundTime is reported. If no popup
    // appears, the result text takes its place.
    if (chasePlayer && ShowVictoryPopup(engine::Mathf::RoundToInt(roundTime))) {
        SetStatusVisible(false);
        return;
    }
    SetResultText(kWinText);
}

// Update no longer steps the bots once the round is over, so without this their last animator
// speed would keep them walking on the spot.
void BotSeekController::StopAllBots() {
    for (SeekBot& b : bots) {
        SetSpeed(b, 0.0f);
        if (BotLook* look = b.look.get()) look->LookForward();
    }
}

// ---- the caught popup's choices ----------------------------------------------------------

void BotSeekController::RevivePlayer() {
    // The reward may arrive after this controller is gone, so the callback holds a handle and does
    // nothing when it is empty. With no ad ready the callback does not run and the player stays
    // caught.
    ShowRewarded([self = engine::Handle<BotSeekController>(this)] {
        if (BotSeekController* c = self.get()) c->ReviveGranted();
    });
}

// The mesh, the search points and the guns are kept from StartSeeking; only the player, the bots,
// the clocks and the interface are set back.
void BotSeekController::ReviveGranted() {
    HideResultPopups();
    RestorePlayerRagdoll();
    // The floor snap is the fallback for when wall climbing did not drop the player. Renderers
    // that have gone are filtered out before their raw pointers are passed on.
    if (!DropPlayerToGround() && playerTf) {
        std::vector<engine::Renderer*> rends;
        for (const auto& r : playerRends)
            if (r) rends.push_back(r.get());
        Grounding::ToFloor(playerTf.get(), rends);
    }
    ResetBots();
    // -1 matches no displayed second, so the countdown label is certain to be rewritten on the
    // next grace frame.
    _lastGraceSec = -1;
    state = Grace;
    timeLeft = roundTime;
    graceLeft = graceTime;
    if (chasePlayer) SetStatusVisible(true);
    SetResultText("");
    engine::Log::Info("[BotSeek] Player revived — hide again!");
}

// Reports the seconds stored at the catch, not the present clock.
void BotSeekController::ShowDefeatFromCaught() { ShowDefeatPopup(_caughtTimeLeft); }

// ---- start button ------------------------------------------------------------------------

void BotSeekController::UpdateStartButton() {
    if (!startBtnResolved) {
        // Marked before the search, so a scene without the button is searched once and not every
        // frame.
        startBtnResolved = true;
        if (!startButtonName.empty()) {
            Object* btn = Object::Find(startButtonName);
            // The second lookup finds a button that is switched off in the scene.
            startBtnGO = btn ? btn : Object::FindIncludingInactive(startButtonName);
        }
    }
    Object* btn = startBtnGO.get();
    if (!btn) return;
    const bool want = chasePlayer && state == Grace;
    if (btn->activeSelf() != want) btn->SetActive(want);
}

// ---- status interface --------------------------------------------------------------------

void BotSeekController::AuthorUI() {
    // AuthorUI is public and may be called before Start has fetched the font.
    if (!font) font = UIFont::Default();
    Object* canvasGo = SceneUI::BindStatusCanvas("SeekStatusCanvas", 11);
    statusCanvas = canvasGo;
    statusText = SceneUI::BindText(
        canvasGo, "SeekStatus", font,
        {40, engine::TextAnchor::UpperCenter, {0.5f, 1.0f}, {0.0f, -150.0f}, {980.0f, 60.0f}, true});
    resultText = SceneUI::BindText(
        canvasGo, "SeekResult", font,
        {72, engine::TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0.0f, 120.0f}, {1000.0f, 320.0f}, true});
    SetStatusVisible(false);
}

void BotSeekController::SetStatusVisible(bool visible) {
    if (Object* canvas = statusCanvas.get()) canvas->SetActive(visible);
}

// Without a bound text the call does nothing, so the round logic runs the same with no interface.
void BotSeekController::SetStatusText(const std::string& text) {
    if (engine::Text* t = statusText.get()) t->text = text;
}

void BotSeekController::SetResultText(const std::string& text) {
    if (engine::Text* t = resultText.get()) t->text = text;
}
