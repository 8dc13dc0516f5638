// Round control of the hider bots: scene start, the round's start and stop, the hide countdown,
// the seek phase with its win and time-up, the extra time and the status interface.

#include "BotHideController.h"

#include "AudioManager.h"
#include "BotManager.h"
#include "GameModeManager.h"
#include "Ragdoll.h"
#include "SceneUI.h"
#include "UIFont.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"

using engine::Object;
using engine::Transform;

namespace {

// CountdownText puts the whole seconds and an "s" after this label, so 30 gives "Hiders are
// hiding: 30s".
const char* const kHideLabel = "Hiders are hiding: ";
const char* const kWinText = "ALL FOUND!  You win.";
const char* const kTimeUpText = "TIME'S UP!";
// The player's rank on the result popups.
const char* const kWinRank = "#1/8";
const char* const kDefeatRank = "#5/8";
// Seconds the extra-time reward adds.
constexpr float kExtraSeekTime = 30.0f;

std::string CountdownText(int seconds) { return kHideLabel + std::to_string(seconds) + "s"; }

} // namespace

const int BotHideController::SpeedHash = engine::Animator::StringToHash("Speed");
const int BotHideController::PoseHash = engine::Animator::StringToHash("Pose");

// The stream gets its seed from the engine's global random source, so two controllers draw
// different spots and poses unless SeedRandom fixes the seed.
BotHideController::BotHideController() : rng(engine::Random::NextU32()) {}

const char* BotHideController::ModeName(Mode m) {
    switch (m) {
    case Mode::Standing: return "standing";
    case Mode::Hidden: return "hidden";
    case Mode::Clinging: return "clinging";
    case Mode::Dead: return "dead";
    }
    // Reached only by a value outside the enum, since every enumerator returns above.
    return "?";
}

void BotHideController::SetMode(Bot& b, Mode mode) {
    // ResetBots sets Standing on bots that may already stand, so equal modes leave early and the
    // log holds real changes only.
    if (b.mode == mode) return;
    if (logModes) {
        const Transform* tf = b.tf.get();
        engine::Log::Info(std::string("[BotHide] ") + (tf ? tf->object()->name() : std::string("?")) + " " +
                          ModeName(b.mode) + " -> " + ModeName(mode));
    }
    b.mode = mode;
}

// ---- clock formulas ----------------------------------------------------------------------

int BotHideController::ClockSeconds(bool seeking, float seekTimer, float timer) {
    // Rounding up keeps 1 on display until the clock has really run out: 0.2 gives 1, 0 gives 0,
    // and an overshoot of -0.3 is raised to 0 first.
    return engine::Mathf::CeilToInt(engine::Mathf::Max(0.0f, seeking ? seekTimer : timer));
}

float BotHideController::ClockFraction(bool seeking, float seekTimer, float seekTime, float timer, float hideDelay) {
    // The duration is held at 0.01 or more, so a zero hideDelay or seekTime cannot divide by zero.
    // With 15 of 60 seconds left the fraction is 0.25.
    const float f = seeking ? seekTimer / engine::Mathf::Max(seekTime, 0.01f)
                            : timer / engine::Mathf::Max(hideDelay, 0.01f);
    return engine::Mathf::Clamp01(f);
}

// ---- scene start -------------------------------------------------------------------------

void BotHideController::Start() {
    botMgr = Object::FindObjectOfType<BotManager>();
    gmm = Object::FindObjectOfType<GameModeManager>();
    FindLaterCollaborators();
    // With a spawner the names arrive through SetBots.
    if (!botMgr) LookUpBots();
    BuildHideObjects();
    BuildClimbSurfaces();
    EnsureRoomColliders();
    BakeNavMesh();
    font = UIFont::Default();
    AuthorUI();

    timer = hideDelay;
    armed = autoStartIfStandalone && !gmm;
    SetStatusVisible(armed);
    engine::Log::Info("[BotHide] bots=" + std::to_string(bots.size()) +
                      " hideObjects=" + std::to_string(hideObjects.size()) + " armed=" + (armed ? "True" : "False"));
}

void BotHideController::OnDestroy() {
    if (_navInstance.valid()) engine::NavMesh::RemoveNavMeshData(_navInstance);
}

// Rebuilds the list from botNames. A name that isn't found is skipped, so the list can be shorter
// than botNames and its indices need not match. The transform found now becomes the origin that
// ResetBots restores, so the bots have to stand at their proper place and size when this runs.
void BotHideController::LookUpBots() {
    bots.clear();
    for (const std::string& name : botNames) {
        Object* go = Object::Find(name);
        if (!go) {
            engine::Log::Warning("[BotHide] '" + name + "' not found.");
            continue;
        }
        Bot b;
        Transform* tf = go->transform();
        b.tf = tf;
        b.anim = go->GetComponentInChildren<engine::Animator>(true);
        engine::SkinnedMeshRenderer* smr = go->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
        b.smr = smr;
        b.cc = go->GetComponent<engine::CharacterController>();
        b.ragdoll = go->GetComponent<Ragdoll>();
        b.originPos = tf->position();
        b.originRot = tf->rotation();
        b.originScale = tf->localScale();
        if (smr) {
            // Read from the shared material, so the lookup alone makes no instance. Without the
            // property the recorded colour stays white, and ResetBots tints with that.
            if (const auto& m = smr->sharedMaterial(); m && m->HasProperty("_BaseColor"))
                b.originColor = m->GetColor("_BaseColor");
            b.pivotToFeet = tf->position().y - smr->bounds().min().y;
        }
        bots.push_back(std::move(b));
    }
}

void BotHideController::StripGuns() {
    for (Bot& b : bots) {
        Transform* tf = b.tf.get();
        if (!tf) continue;
        // The seekers' copy of the gun, left from a round in which this bot sought.
        if (Transform* gun = tf->FindDeep("BotGun")) Object::Destroy(gun->object());
        if (engine::Animator* anim = b.anim.get()) {
            // A negative index means that the animator has no such layer, and there is no weight
            // to clear.
            const int layer = anim->GetLayerIndex("Gun");
            if (layer >= 0) anim->SetLayerWeight(layer, 0.0f);
        }
    }
}

// ---- round control -----------------------------------------------------------------------

void BotHideController::SetBots(const std::vector<std::string>& names) {
    // The routine's pairs refer to bots by index, so it has to end before the list is rebuilt
    // beneath it.
    StopHiding();
    botNames = names;
    // Lets the next StartHiding run for the new bots.
    triggered = false;
    LookUpBots();
    StripGuns();
}

// Order matters here. The old routine ends before the room lists are rebuilt, scaleBots is set
// before ResetBots so that the reset also shrinks the bots, and the new routine starts last
// because it begins placing work at once and needs reset bots and fresh lists.
void BotHideController::BeginCountdown() {
    StopHiding();
    BuildHideObjects();
    BuildClimbSurfaces();
    scaleBots = true;
    ResetBots();

    // StartHiding at the end returns without doing anything unless triggered is cleared here.
    seeking = over = triggered = false;
    armed = hideCountdown = true;
    timer = hideDelay;
    // No countdown second is ever -1, so the first Update writes the text whatever the second.
    _lastHideSec = -1;

    SetStatusVisible(!gmm || gmm->PlayerIsSeeker());
    SetStatusText(CountdownText(engine::Mathf::CeilToInt(hideDelay)));
    if (gmm && gmm->PlayerIsSeeker()) {
        AudioManager::ResetCountdown();
        AudioManager::PhaseStart();
    }
    StartHiding();
}

// The routine is stopped first so that it cannot move a bot after the reset, and scaleBots is
// cleared before ResetBots so that the bots get their full size back.
void BotHideController::StopMode() {
    StopHiding();
    armed = hideCountdown = triggered = seeking = over = scaleBots = false;
    ResetBots();
    SetStatusVisible(false);
    SetStatusText("");
    HideResultPopups();
}

void BotHideController::StartHiding() {
    if (triggered) return;
    triggered = true;
    hiding = StartCoroutine(AssignAndHideRoutine());
}

// Leaves triggered as it is; SetBots, BeginCountdown and StopMode clear it themselves.
void BotHideController::StopHiding() {
    if (hiding) StopCoroutine(hiding);
    hiding = {};
}

// A scene without a GameModeManager counts as one in which the player seeks.
bool BotHideController::PlayerSeeks() const { return !gmm || gmm->PlayerIsSeeker(); }

// ---- frame -------------------------------------------------------------------------------

void BotHideController::Update() {
    if (!armed) return;
    const float dt = engine::Time::deltaTime();
    if (hideCountdown) {
        timer -= dt;
        const int s = engine::Mathf::CeilToInt(engine::Mathf::Max(timer, 0.0f));
        // The text is rebuilt only when the whole second changes: 29.4 and 29.1 both show 30, and
        // 28.9 shows 29.
        if (statusText && s != _lastHideSec) {
            SetStatusText(CountdownText(s));
            _lastHideSec = s;
        }
        // The return below follows even when the phase changes, so the seek clock loses its first
        // slice in the next frame and starts with the full seekTime.
        if (timer <= 0.0f) BeginSeekPhase();
        return;
    }
    // After a win or a time-up the clock rests here until extra time is granted or a new round
    // begins.
    if (!seeking || over) return;
    // A frame with no hider left wins, even when the clock has also run out.
    if (BotCount() == 0) {
        Win();
        return;
    }
    seekTimer -= dt;
    if (gmm && gmm->PlayerIsSeeker()) AudioManager::Countdown(seekTimer);
    if (seekTimer <= 0.0f) TimeUp();
}

// Setting seeking also opens the shot verdicts, which refuse every shot outside this phase.
// hiderTotal is fixed now, so later deaths don't change the total that the results report.
void BotHideController::BeginSeekPhase() {
    hideCountdown = false;
    seeking = true;
    over = false;
    seekTimer = seekTime;
    hiderTotal = static_cast<int>(bots.size());
    if (gmm && gmm->PlayerIsSeeker()) AudioManager::PhaseSeek();
    SetStatusText("");
}

void BotHideController::Win() {
    seeking = false;
    over = true;
    SetStatusText("");
    const int secondsLeft = engine::Mathf::CeilToInt(engine::Mathf::Max(seekTimer, 0.0f));
    // The popup is tried only when the player seeks, and the plain text appears only when the
    // popup reports that it could not show.
    if (PlayerSeeks() && !ShowVictoryPopup(kWinRank, secondsLeft, hiderTotal)) SetStatusText(kWinText);
    engine::Log::Info("[BotHide] All hiders found — WIN.");
}

void BotHideController::TimeUp() {
    seeking = false;
    over = true;
    // Drops the last frame's overshoot, so that extra time adds to exactly 0: -0.02 becomes 0, and
    // then 30.
    seekTimer = 0.0f;
    SetStatusText("");
    // The popup may call back long after this frame, so the choices hold a handle and do nothing
    // once the controller is gone.
    const engine::Handle<BotHideController> self(this);
    const auto onExtra = [self] {
        if (BotHideController* c = self.get()) c->AddSeekTime();
    };
    const auto onGiveUp = [self] {
        if (BotHideController* c = self.get()) c->ShowSeekDefeat();
    };
    if (PlayerSeeks() && !ShowTimeUpPopup(onExtra, onGiveUp)) SetStatusText(kTimeUpText);
    engine::Log::Info("[BotHide] Time's up.");
}

void BotHideController::AddSeekTime() {
    // Time is added only in the success callback; an ad that isn't ready leaves the round over.
    ShowRewarded([self = engine::Handle<BotHideController>(this)] {
        if (BotHideController* c = self.get()) c->SeekTimeGranted();
    });
}

void BotHideController::SeekTimeGranted() {
    HideResultPopups();
    // With over cleared as well, Update counts down again and shots count again. Hiders already
    // shot stay dead, because no bot is reset.
    seeking = true;
    over = false;
    seekTimer += kExtraSeekTime;
    engine::Log::Info("[BotHide] +30s — keep hunting!");
}

// Found hiders are the total less the living: 4 hiders with 1 alive reports 3.
void BotHideController::ShowSeekDefeat() { ShowDefeatPopup(kDefeatRank, 0, hiderTotal - BotCount()); }

// Counts afresh on each call. Update polls it in every seeking frame, so a kill needs no notice of
// its own to bring the win.
int BotHideController::BotCount() const {
    int living = 0;
    for (const Bot& b : bots) {
        if (!b.ragdoll && b.tf) b.ragdoll = b.tf->object()->GetComponent<Ragdoll>();
        living += IsLiving(b);
    }
    return living;
}

// ---- status interface --------------------------------------------------------------------

void BotHideController::AuthorUI() {
    if (!font) font = UIFont::Default();
    SceneUI::EnsureEventSystem();
    Object* canvasGo = SceneUI::BindStatusCanvas("HideStatusCanvas", 9);
    statusCanvas = canvasGo;

    statusText = SceneUI::BindText(canvasGo, "HideStatus", font,
                                   {40, engine::TextAnchor::UpperCenter, {0.5f, 1.0f}, {0.0f, -90.0f}, {800.0f, 60.0f}});
}

void BotHideController::SetStatusVisible(bool visible) {
    // Without a canvas, before AuthorUI has run or after the canvas is destroyed, this does
    // nothing.
    if (Object* canvas = statusCanvas.get()) canvas->SetActive(visible);
}

void BotHideController::SetStatusText(const std::string& text) {
    if (engine::Text* t = statusText.get()) t->text = text;
}
