#pragma once
// BotHideController: the hider bots of both modes and, while the player seeks, the referee of
// the round. Round control hands it the room and the hider bots; BeginCountdown shrinks the
// bots, runs the hide countdown while they take their spots, then the seek phase until every
// hider is found or the clock runs out. It also judges the player's shots.
//
// The hiding routine scores one candidate spot behind each piece of furniture (and points of a
// coarse floor grid when there are few), sorts them, hands the best to the bots one by one while
// keeping them apart, and places each bot on its spot or, by chance, on a wall. The furniture
// pass is sliced by the real clock; everything after it runs in the frame in which it ends.
//
// Lengths are world units, times seconds.

#include "SurfaceColorSampler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class CharacterController;
class Font;
class Object;
class Renderer;
class SkinnedMeshRenderer;
class Text;
class Transform;
} // namespace engine

class BotManager;
class GameModeManager;
class Ragdoll;

class BotHideController : public engine::Behaviour {
public:
    // What one hider bot is doing. A bot is in one mode at a time, and SetMode is the one place
    // where it changes.
    enum class Mode : uint8_t {
        // At its recorded place, untinted, no pose: before its spot, or without one.
        Standing,
        // Posed and tinted on its floor spot.
        Hidden,
        // Posed and tinted, clinging to a wall.
        Clinging,
        // Shot by the player.
        Dead,
    };
    static const char* ModeName(Mode m);

    // One hider bot of the round.
    struct Bot {
        engine::Handle<engine::Transform> tf;
        // First animator and skinned renderer in the bot's tree, inactive ones included; the
        // renderer's material instance carries the tint.
        engine::Handle<engine::Animator> anim;
        engine::Handle<engine::SkinnedMeshRenderer> smr;
        engine::Handle<engine::CharacterController> cc;
        // Looked up again by BotCount while absent (the seekers' shots add one later).
        mutable engine::Handle<Ragdoll> ragdoll;
        // Where and how the bot stood when it was looked up.
        engine::Vector3 originPos;
        engine::Quaternion originRot;
        engine::Color originColor = engine::Color::white;
        engine::Vector3 originScale = engine::Vector3::one;
        // Height of the root above the lowest point of its skinned renderer; 0 without one.
        float pivotToFeet = 0.0f;
        Mode mode = Mode::Standing;
    };

    // One candidate hiding spot.
    struct Cand {
        // Where a bot would stand; always at the bots' standing height.
        engine::Vector3 spot;
        // Higher is better.
        float score = 0.0f;
        bool taken = false;
    };
    // A bot (index into the round's bots) and its assigned spot.
    struct Pair {
        int bot = 0;
        engine::Vector3 spot;
    };

    // What the last hiding routine did and what it cost (real milliseconds), for the benches.
    struct SpotPass {
        int frames = 0;
        int furnitureCands = 0;
        int gridCands = 0;
        // Bots of the round that got no spot.
        int unplaced = 0;
        double totalMs = 0.0;
        // Longest furniture slice, and the last candidate scored in it.
        double longestSliceMs = 0.0;
        double longestSliceLastCandMs = 0.0;
        // The frame in which the furniture pass ended, and its steps after the furniture.
        double lastFrameMs = 0.0;
        double gridMs = 0.0;
        double sortMs = 0.0;
        double assignMs = 0.0;
        double placeMs = 0.0;
    };

    // ---- timing ----
    // Seconds of the hide countdown. >= 0.
    float hideDelay = 30.0f;
    // Seconds the player has to find + shoot every hider once they're hidden. Hits 0 -> Time's Up.
    float seekTime = 60.0f;

    // ---- hide spread ----
    // Bots won't hide closer than this (world units) to another bot, so they spread across the
    // room instead of clumping. If the room can't fit them all this far apart, each takes the
    // farthest free spot available.
    float minHideSeparation = 20.0f;
    // Random jitter added to each hiding-spot's score so the bots pick DIFFERENT spots every
    // replay (0 = always the same best spots; higher = more varied). Comparable to the score range
    // (~0-5); too high and they may use less-hidden spots.
    float spotRandomness = 2.5f;

    // ---- wall hiding (cling up a wall/surface, like the player climbing) ----
    // PLAY NOW: chance (0-1) each hider clings up a wall/tall surface at height instead of hiding
    // on the floor. 0 = always floor.
    float wallHideChance = 0.5f;
    // Lowest / highest a wall-hider clings ABOVE its normal standing height (world units).
    float wallHideMinHeight = 6.0f;
    float wallHideMaxHeight = 16.0f;
    // How far the bot's pivot stands OUT from the wall face (so it isn't buried in the surface).
    float wallClingOffset = 2.0f;

    // ---- scene ----
    // The room the bots hide in; round control writes the selected level's room each round.
    std::string roomRootName = "Room";
    // The player's name when no active player is registered (the viewpoint).
    std::string playerName = "Player";
    // The hider bots' object names; the bot spawner writes its names once, SetBots each round.
    std::vector<std::string> botNames{"Bot1", "Bot2", "Bot3", "Bot4"};

    // ---- mode control ----
    // When NO GameModeManager is in the scene, auto-run the hide countdown on Start
    // (standalone). With a manager present, the manager starts this mode on a button press
    // instead.
    bool autoStartIfStandalone = true;
    // Bots are scaled to this while Mode 1 is active (player seeks). Feet are auto-anchored to the
    // floor so they don't float. 1 = no scaling. (0, 1].
    float botScaleInMode1 = 0.5f;
    // Debug: log every change of a bot's mode.
    bool logModes = false;

    BotHideController();

    // ---- round control (BotHideController.cpp) ----
    // Stops the hiding routine, replaces botNames (a missing list counts as empty), looks the
    // bots up and strips their guns.
    void SetBots(const std::vector<std::string>& names);
    // The hide countdown and the hiding routine, whose first slice runs inside this call.
    void BeginCountdown();
    // Ends whatever runs and restores the bots.
    void StopMode();
    // Starts the hiding routine once per round.
    void StartHiding();
    // Takes the default font when none is set, makes sure an event system exists and builds or
    // binds the status interface.
    void AuthorUI();

    bool Active() const { return armed; }
    bool HideCountdownActive() const { return hideCountdown; }
    int TimerSeconds() const { return ClockSeconds(seeking, seekTimer, timer); }
    float TimerFraction() const { return ClockFraction(seeking, seekTimer, seekTime, timer, hideDelay); }
    // Living hider bots.
    int BotCount() const;
    // Hider bots of the round, dead or alive.
    int FugitivesLeft() const { return static_cast<int>(bots.size()); }
    int HuntersLeft() const { return 1; }

    // Whole seconds left (rounded up, never below 0) of the seek clock while seeking, else of the
    // hide countdown; the fraction left, 0..1.
    static int ClockSeconds(bool seeking, float seekTimer, float timer);
    static float ClockFraction(bool seeking, float seekTimer, float seekTime, float timer, float hideDelay);

    // The clock the furniture pass is sliced by; null: the engine's real-time clock, which moves
    // within a frame (a seeded headless run simulates it, so its slices repeat). Tests inject one.
    void SetSliceClock(std::unique_ptr<engine::RealClock> clock) { sliceClock = std::move(clock); }
    // The controller's own random stream: jitter, poses and wall chances.
    void SeedRandom(uint64_t seed) { rng.Seed(seed); }
    const SpotPass& LastSpotPass() const { return spotPass; }

    // ---- hiding spots (BotHideControllerSpots.cpp) ----
    // Score terms of a spot: cover 1.5 or 0, out of view 0.8 or 0 (view dot strictly below 0.2),
    // colour match 0..2 for an RGB distance, distance from the player 0..0.6.
    static constexpr float kCoverScore = 1.5f;
    static constexpr float kOutOfViewScore = 0.8f;
    static constexpr float kOutOfViewDot = 0.2f;
    static constexpr float kColorScore = 2.0f;
    static constexpr float kColorSpan = 0.9f;
    static constexpr float kDistanceScore = 0.6f;
    static constexpr float kDistanceSpan = 60.0f;
    static float ViewTerm(const engine::Vector3& spot, const engine::Vector3& eye, const engine::Vector3& fwd);
    static float ColorTerm(float colorDistance);
    static float DistanceTerm(const engine::Vector3& spot, const engine::Vector3& pPos);
    // The spot just beyond a piece of furniture on the side away from the player, at height botY.
    static engine::Vector3 HideSpotBehind(const engine::Renderer* obj, const engine::Vector3& playerPos, float botY);
    // Pairs for `botCount` bots from a list sorted best first: the first free spot at least
    // `minSeparation` from every taken one, else the free spot farthest from them; none once the
    // list runs out.
    static std::vector<Pair> AssignFromCands(std::vector<Cand>& cands, int botCount, float minSeparation);
    // Distance from p to the nearest of pts; the largest float when pts is empty.
    static float MinDistanceTo(const engine::Vector3& p, const std::vector<engine::Vector3>& pts);
    // Keeps furniture: footprint 2..22, at least 3 high, no room-structure or flat-piece name.
    static bool IsHideObject(const engine::Renderer* r);
    // The score of a spot for a body of colour `camo`, seen from `eye` looking along `fwd`.
    float ScoreSpot(const engine::Vector3& spot, const engine::Color& camo, const engine::Vector3& pPos,
                    const engine::Vector3& eye, const engine::Vector3& fwd);
    // Places every bot at once, without slicing and without walls (a developer action).
    void DebugHideAllInstant();

    // ---- placement and shot verdicts (BotHideControllerPlace.cpp) ----
    // Every bot back to its recorded state, shrunk while scaleBots is set.
    void ResetBots();
    // Shrinks one bot to botScaleInMode1 with its feet kept where they were.
    void ApplyBotScale(Bot& b);
    // Hitscan with aim assist (a box grown by aimAssist around each hider): true when a hider died.
    bool TryShootAim(engine::Vector3 origin, engine::Vector3 dir, float maxRange, float aimAssist);
    // A bullet's impact on `hitGo`: true when it belongs to a living hider, who dies.
    bool TryShoot(engine::Object* hitGo);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct BotHideAccess;
    // The wall-cling tests and soak.
    friend struct WallClingAccess;

    // Animator parameters and the tint property of the character contract.
    static const int SpeedHash;
    static const int PoseHash;

    // ---- round control (BotHideController.cpp) ----
    void LookUpBots();
    void StripGuns();
    void StopHiding();
    void BeginSeekPhase();
    void Win();
    void TimeUp();
    // The time-up popup's choices: 30 more seconds behind a rewarded ad, or giving up.
    void AddSeekTime();
    void ShowSeekDefeat();
    void SeekTimeGranted();
    // Results show (popups or status texts) and sounds play only then.
    bool PlayerSeeks() const;
    void SetStatusVisible(bool visible);
    void SetStatusText(const std::string& text);
    // The one place where a bot's mode changes.
    void SetMode(Bot& b, Mode mode);

    // ---- room set-up (BotHideControllerRoom.cpp) ----
    void BuildHideObjects();
    void EnsureRoomColliders();
    void BakeNavMesh();

    // ---- hiding spots (BotHideControllerSpots.cpp) ----
    engine::Routine AssignAndHideRoutine();
    // The viewpoint of one run: the player, the viewer's eye and its forward, the bots' height.
    struct View {
        engine::Vector3 pPos, eye, fwd;
        float botY = -1.1f;
    };
    View TakeView() const;
    // The candidate behind one piece of furniture; false when it has none (the spot would stand
    // inside the piece once kept out of the room's structure).
    bool ScoreObject(engine::Renderer* o, const View& v, Cand& out);
    void AddGridHideCands(std::vector<Cand>& cands, const View& v);
    // The grid pass when the furniture gave fewer than bots + 3 candidates, the sort and the
    // assignment, timed into spotPass.
    std::vector<Pair> PairsFrom(std::vector<Cand>& cands, const View& v);
    // The pairs from the furniture, the grid and the sort, in one step.
    std::vector<Pair> AssignSpots(const View& v);
    void PlacePairs(const std::vector<Pair>& pairs, const View& v);
    double SliceNow() { return sliceClock ? sliceClock->Now() : engine::Time::realtimeSinceStartup(); }

    // ---- wall cling (BotHideControllerWall.cpp) ----
    void BuildClimbSurfaces();
    bool TryWallSpot(engine::Renderer* surf, const engine::Vector3& pPos, float botY, engine::Vector3& spot,
                     engine::Quaternion& rot, engine::Color& camo);
    // Whether the bot's capsule, moved to `spot`, stays out of everything but characters. The one
    // clearance ray of a wall spot runs at the pivot's height only, and a bot above a sideboard or
    // beside a window box would otherwise stand in it.
    bool CapsuleClearAt(const Bot& b, const engine::Vector3& spot);

    // ---- placement and shot verdicts (BotHideControllerPlace.cpp) ----
    void TeleportAndHide(Bot& b, const engine::Vector3& spot);
    void Camouflage(Bot& b);
    void TeleportAndHideWall(Bot& b, const engine::Vector3& spot, const engine::Quaternion& rot,
                             const engine::Color& camo);
    void KillHider(Bot& b, const engine::Vector3& impulseDir);
    // Room structure (Bullet::BlocksShot) between two points.
    bool WallBetween(const engine::Vector3& origin, const engine::Vector3& target);
    static bool IsLiving(const Bot& b);
    static void SetTint(Bot& b, const engine::Color& c);
    // Moves a bot with its controller off, so the capsule neither collides nor pushes.
    static void Teleport(Bot& b, const engine::Vector3& pos, const engine::Quaternion* rot);

    // ---- later collaborators (BotHideControllerLinks.cpp) ----
    // The result popups and the ad facade arrive with later parts of the game and are reached
    // only through these; until a class exists, its function does what an absent one does.
    void FindLaterCollaborators();
    // Victory popup (rank, seconds left, hiders); false without result popups.
    bool ShowVictoryPopup(const std::string& rank, int secondsLeft, int hiders);
    // Time-up popup whose choices run `onExtra` and `onGiveUp`; false without result popups.
    bool ShowTimeUpPopup(std::function<void()> onExtra, std::function<void()> onGiveUp);
    // Defeat popup (rank, seconds left, hiders found); nothing without result popups.
    void ShowDefeatPopup(const std::string& rank, int secondsLeft, int found);
    void HideResultPopups();
    // The ad facade's rewarded ad: false when none is ready (or there is no facade); otherwise
    // shows it and runs `onSuccess` once the reward is earned.
    bool ShowRewarded(std::function<void()> onSuccess);

    // ---- round state ----
    std::vector<Bot> bots;
    float timer = 30.0f;
    bool triggered = false;
    float seekTimer = 0.0f;
    bool seeking = false;
    bool over = false;
    int hiderTotal = 0;
    bool armed = false;
    bool hideCountdown = false;
    bool scaleBots = false;
    int _lastHideSec = -1;

    // The furniture and the climb surfaces of the current room.
    std::vector<engine::Handle<engine::Renderer>> hideObjects;
    std::vector<engine::Handle<engine::Renderer>> climbSurfaces;
    // The hiders' colour sampling: caches, read-back block and the one hit buffer of every ray
    // cast of the controller. Its character answers are never forgotten.
    SurfaceColorSampler sampler;
    engine::RoutineHandle hiding;
    std::unique_ptr<engine::RealClock> sliceClock;
    engine::RandomStream rng;
    SpotPass spotPass;

    engine::Handle<GameModeManager> gmm;
    engine::Handle<BotManager> botMgr;
    engine::Handle<engine::Object> statusCanvas;
    engine::Handle<engine::Text> statusText;
    std::shared_ptr<engine::Font> font;

    // The mesh baked when the scene starts (owned; removed when the controller goes).
    engine::NavMeshData _navData;
    engine::NavMeshDataInstance _navInstance;
};
