#pragma once
// BotSeekController: the seeker bots of both modes and, while the player hides, the referee of
// the round. Round control hands it the room, the mode, the seeker bots and the hider bots;
// StartSeeking prepares the room (colliders, ramps, navigation mesh, search points) and runs a
// grace period, then the seekers patrol the room's search points until the clock runs out.
//
// Frame order: the clock and the search heat, the poll of the painted body's colour, then for
// each seeker in list order its movement, its detection and its look target. While a spot
// sequence runs (a seeker has spotted the hiding player), only the sequence advances.
//
// Lengths are world units, times seconds, angles degrees. Distances called flat ignore height.

#include "SurfaceColorSampler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Bounds.h"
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

class BotLook;
class BotManager;
class CameraController;
class GameModeManager;
class Ragdoll;
class VorliskPaint;
class WallClimber;

class BotSeekController : public engine::Behaviour {
public:
    enum State : int { Idle = 0, Grace = 1, Searching = 2, Over = 3 };

    // What one seeker is doing. A bot is in one mode at a time, and SetMode is the one place
    // where it changes.
    enum class Mode : uint8_t {
        // Its start delay of the round runs.
        Waiting,
        // Walking to its search point (a new one when it has none).
        Patrolling,
        // Standing at its reached search point, glancing around.
        Scanning,
        // Standing and checking a close target it cannot see.
        Sensing,
        // Walking to a suspicious point (or back to its spawn) and looking around there.
        Investigating,
        // Walking to where it last detected its target.
        Chasing,
        // The catch sequence: facing the frozen player, then shooting.
        Aiming,
    };
    static const char* ModeName(Mode m);

    // One seeker bot of the round.
    struct SeekBot {
        engine::Handle<engine::Transform> tf;
        // First animator and skinned renderer in the bot's tree, inactive ones included; the
        // renderer's bounds centre is the bot's eye.
        engine::Handle<engine::Animator> anim;
        engine::Handle<engine::SkinnedMeshRenderer> smr;
        engine::Handle<engine::CharacterController> cc;
        engine::Handle<Ragdoll> ragdoll;
        // The spawn: where the bot stood when it was looked up.
        engine::Vector3 originPos;
        engine::Quaternion originRot;
        engine::Color originColor = engine::Color::white;
        Mode mode = Mode::Waiting;

        // Current navigation path (empty: none) and the corner being walked to.
        std::vector<engine::Vector3> corners;
        int ci = 0;
        // Claimed search point, -1 for none.
        int targetIdx = -1;
        float repathTimer = 0.0f;
        float scanTimer = 0.0f;
        // Accumulated sight; time since the target was last detected.
        float sightTimer = 0.0f;
        float lostTimer = 0.0f;
        // Unsticking: time pressed against something, a running sidestep and its side (+1 right).
        float stuckTimer = 0.0f;
        float sidestepTimer = 0.0f;
        int sidestepDir = 0;
        // Give-up rules for a search point: time without getting 0.5 closer, the closest flat
        // distance so far, time spent on the point and the time allowed.
        float noProgressTimer = 0.0f;
        float bestDist = std::numeric_limits<float>::max();
        float targetTimer = 0.0f;
        float targetBudget = 8.0f;
        // The 1.4-second headway check.
        engine::Vector3 progressAnchor;
        float progressTimer = 0.0f;
        // The escape-to-spawn check.
        engine::Vector3 idleAnchor;
        float idleTimer = 0.0f;
        // The player's camouflage as this bot sees it, 0..1, and its refresh timer.
        float camo01 = 0.0f;
        float camoTimer = 0.0f;
        // Searching time left before the bot's first step.
        float activateTimer = 0.0f;
        // Shot cool-down and the bot's copy of the gun.
        float fireTimer = 0.0f;
        engine::Handle<engine::Transform> gunTf;
        // Vertical speed under gravity, units/s.
        float vy = 0.0f;
        // Chase: where the target was last detected, and which target that was; its smoothed
        // flat velocity, units/s (seenHasVel: a sample exists); time to the next back-up call.
        engine::Vector3 lastSeen;
        engine::Handle<engine::Transform> seenTarget;
        engine::Vector3 seenVel;
        bool seenHasVel = false;
        float backupTimer = 0.0f;
        // Investigation of a suspicious point.
        float investigateTimer = 0.0f;
        engine::Vector3 investigatePoint;
        // Close-range sensing.
        float sniff01 = 0.0f;
        float sniffHoldTimer = 0.0f;
        float sniffSuppressTimer = 0.0f;
        float sniffPathTimer = 0.0f;
        bool sniffReachable = false;
        // The target sniffReachable answers for.
        engine::Handle<engine::Transform> sniffCandidate;
        // Head and arm aiming.
        engine::Handle<BotLook> look;
        // Looking around in place, and the idle look point.
        float glanceTimer = 0.0f;
        float glanceTargetYaw = 0.0f;
        float poiTimer = 0.0f;
        engine::Vector3 poiPoint;
    };

    // ---- round control ----
    // The room's root object (colliders, navigation mesh, search points); round control writes
    // the selected level's room each round.
    std::string roomRootName = "Room";
    // The player's name when no active player is registered.
    std::string playerName = "Player";
    // The seeker bots' object names; the bot spawner writes its names once, SetBots each round.
    std::vector<std::string> botNames{"Bot1", "Bot2", "Bot3", "Bot4"};
    // PLAY NOW only: the button the hider taps to END the hide countdown early so the seekers
    // start hunting immediately. Shown only while you (the hider) are in the grace/paint window.
    std::string startButtonName = "Button Start";
    // PLAY NOW (you hide): seconds you get to hide before the seeker bots start hunting you. NOT
    // used in Seeker mode — there the seeker bots wait exactly as long as the opening hide
    // countdown and start hunting together with you.
    float graceTime = 8.0f;
    // PLAY NOW (you hide): seconds you must survive (unseen) once the seekers start hunting, to win.
    float roundTime = 45.0f;
    // SEEKER MODE (you hunt): seconds the ally seeker-bots keep hunting the hiders once searching
    // begins. Separate from roundTime — set it to match the player's hunt time
    // (BotHideController.seekTime) so the bots don't stop early.
    float seekerHuntTime = 60.0f;
    // When false (Mode 1 ally seekers), the bots roam/search but never lock onto the player.
    bool chasePlayer = true;

    // ---- room set-up ----
    // Player is scaled to this while Mode 2 is active (smaller = easier to hide). Feet are
    // auto-anchored to the floor so the character doesn't float. 1 = no scaling.
    float playerScaleInMode2 = 0.5f;
    // Spacing (world units) of the auto search-point grid sampled straight from the baked
    // NavMesh floor. This supplements the furniture-based points so seekers roam ANY map — incl.
    // big maps like the warehouse Room2 whose props are far larger than the furniture-size
    // heuristic (which there yields ~1 point). Smaller = denser coverage.
    float searchGridCell = 28.0f;

    // ---- patrol and locomotion ----
    float walkSpeed = 9.0f;
    // A path corner is reached within this flat distance; a search point within twice this.
    float arriveDistance = 2.5f;
    float repathInterval = 1.0f;
    // Time a bot stands and glances around at a reached search point.
    float scanTime = 1.4f;
    // SEEKER ANTI-FREEZE: if a searching bot hasn't ACTUALLY moved for this many seconds (e.g. it
    // wandered somewhere from which no search point is reachable and just cycles them), it's
    // popped back to its spawn so it can never stay frozen mid-round. 0 = disable.
    float stuckEscapeTime = 4.0f;
    // SEEKER PATROL: seconds a checked search spot stays 'done' before it re-opens for patrol.
    // Seekers continuously re-sweep — heading back toward the start and re-checking OLD spots on
    // a rolling basis — so no spot stays safe forever once a bot has passed it. Larger = old
    // spots stay safe longer between visits.
    float recheckTime = 25.0f;
    // Downward gravity applied to seeker bots while searching. The CharacterController has no
    // gravity of its own, so without this a bot that rode UP a ramp/step (CC climbs slopes on a
    // horizontal move) would float over lower ground forever. World is large -> needs to be
    // strong (matches the player's JoystickMover gravity).
    float botGravity = 70.0f;
    // Bots steer away from each other within this distance so two of them don't clump / stick
    // together.
    float botAvoidRadius = 9.0f;
    // How hard the bot-vs-bot separation steering pushes (0 = off).
    float botAvoidStrength = 1.3f;
    // PLAY NOW: when ON, the longer a round runs WITHOUT finding the player, the more often a
    // seeker aims its NEXT search spot right where you actually are, so the pack physically
    // closes in on your area instead of maybe never wandering over. It only brings them TO your
    // area — whether they then SEE you is UNCHANGED (camo / hiding position / proximity-sense
    // still decide the catch).
    bool homeInWhenLost = true;
    // Once homing is active (past homeInStartFraction of the hunt), the chance (0..1) that a
    // bot's NEXT search target is a spot near the player instead of a normal patrol point. ~0.8 =
    // most picks head toward you, the rest keep patrolling (so it isn't a robotic beeline).
    // Applied per target-pick, so a bot reliably reaches your area over a few picks.
    float homeInChance = 0.8f;
    // Fraction of the hunt (0..1) that must elapse before homing turns on. 0.667 = only in the
    // LAST THIRD of the round do the bots start heading to your area; before that it's a fair
    // blind search. From this mark to the end, each search-target pick has homeInChance to head
    // toward you. Lower = bots start converging earlier.
    float homeInStartFraction = 0.667f;

    // ---- detection: camouflage ----
    // When on, a player whose paint matches the surface behind them is seen from a SHORTER range.
    bool camoAffectsVision = true;
    // Effective vision range against a PERFECTLY camouflaged player. Must stay > catchRange so
    // it's never fully invisible.
    float minVisionRange = 14.0f;
    // RGB colour-distance at/above which camouflage gives ZERO benefit (lower = stricter match
    // needed). 0.05..1.
    float camoMatchTolerance = 0.45f;
    // Fraction of the vision-range drop a perfect match may apply (1 = full). 0..1.
    float camoStrength = 0.85f;
    // Seconds between per-bot background colour re-samples (perf throttle).
    float camoRefresh = 0.3f;
    // Seconds between recomputing the player's average body colour (perf throttle).
    float playerColorRefresh = 0.75f;

    // ---- detection: senses ----
    // How far a bot can spot the player.
    float visionRange = 46.0f;
    // Full field-of-view angle of the vision cone (degrees).
    float visionAngle = 100.0f;
    // Within this distance a bot notices the player even outside its cone (and spots them
    // instantly). Camo (paint match) shrinks this toward minCatchRange, so good paint matters
    // even up close.
    float catchRange = 11.0f;
    // Instant-catch distance against a PERFECTLY camouflaged player. Good paint lets you stand
    // much closer before being caught point-blank. Keep > 0 so you can never be invisible while
    // touching a bot.
    float minCatchRange = 3.0f;
    // Seconds of continuous sight before the player is declared spotted.
    float spotHold = 1.4f;

    // ---- detection: exposed high targets ----
    // A player/hider clinging high on a wall or up near the ceiling is out in the open — a
    // silhouette camo can't hide. When ON, a bot with a CLEAR line of sight sees such a HIGH
    // target from much farther (highVisionRange) so it can be shot. Hiding high BEHIND cover
    // still works (blocked sight); low/mid hiding is unchanged.
    bool highExposureBoost = true;
    // Height ABOVE THE FLOOR (world units) at which a target counts as 'exposed high' and gets
    // the extended see-range. Keep above the normal wall-cling height (~16u) so ordinary
    // wall-hiding isn't affected — only near-ceiling camping.
    float exposedHeightAboveFloor = 25.0f;
    // See-range used against an exposed HIGH target that has clear line of sight (large, to spot
    // a ceiling-camper from across the room). Camo does NOT reduce this — a silhouette up high
    // can't be painted away; cover (blocked sight) is the only escape.
    float highVisionRange = 200.0f;

    // ---- detection: proximity sense ----
    // When ON, a seeker that comes CLOSE to a target it can't directly see stops and 'checks' the
    // spot. Whether it FINDS you is driven by your CAMO accuracy (good paint = much harder) and
    // your HIDING POSITION (behind cover + tucked away = harder; exposed = easier). Lets bots
    // eventually find a concealed player WITHOUT being omniscient.
    bool proximityReveal = true;
    // How close (world units) a bot must be to start sensing/checking a nearby concealed target.
    float sniffRadius = 10.0f;
    // Base seconds to detect a CONCEALED, UN-painted target at close range. The core difficulty
    // dial. Good camo multiplies this up a lot; a target the bot has line of sight to (exposed)
    // is found sooner.
    float sniffTime = 5.0f;
    // Max seconds a bot will hold and 'check' one spot before giving up and moving on. If
    // detection would take longer than this (great camo / well hidden), the bot fails to find
    // you and leaves. Keep > sniffTime so a poorly-hidden target is still caught.
    float sniffMaxHold = 8.0f;
    // Detect-time multiplier at PERFECT camo. LOW = paint matters a lot: perfect paint makes
    // detection take ~1/this as long (usually longer than sniffMaxHold -> you survive the
    // check). 0.05..1.
    float sniffCamoMul = 0.3f;
    // How many times FASTER a bot senses a target it has clear line of sight to (exposed) vs one
    // fully behind cover. 1 = position doesn't matter; higher = hiding behind cover is much safer.
    float sniffExposedSpeedup = 2.5f;
    // Seconds a bot waits before re-checking the same area after giving up (so it doesn't
    // instantly re-hold the same failed spot).
    float sniffCooldown = 4.0f;
    // Targets higher than this above the floor are exempt from proximity sensing (climbers are
    // handled by highExposureBoost instead).
    float sniffMaxHeight = 12.0f;
    // When ON, a bot can sense a target within sniffRadius that's blocked ONLY by FURNITURE (a
    // counter/shelf it peers past) even if it can't navmesh-path there — lets bots find a player
    // squeezed into a pocket they can't physically enter (small Mode-2 player fits gaps the
    // full-size bot doesn't). A real room WALL still blocks sensing (no seeing into sealed rooms).
    bool sniffThroughFurniture = true;

    // ---- detection: search escalation ----
    // When ON, the longer a round runs WITHOUT finding the target, the better the seekers get —
    // camo protects less, vision/sense reach grows, and close sensing speeds up — so a
    // well-hidden player is EVENTUALLY found instead of hiding forever. Early game plays normally
    // (full camo/hiding advantage).
    bool searchEscalation = true;
    // Seconds of SEARCHING after which escalation reaches FULL strength (the 'heat' ramps 0->1
    // over this time). Keep below the round length so the final stretch is max-intensity. Larger
    // = the player stays safe longer.
    float escalationFullTime = 90.0f;
    // At full heat, fraction of the CAMO benefit eroded (0 = camo always works, 1 = camo useless
    // late game). Good paint keeps you safe EARLY but matters less as the net closes in. 0..1.
    float escalationCamoErode = 0.6f;
    // At full heat, the proximity-sense detect-time multiplier (LOWER = senses much faster late
    // in the round). 0.1..1.
    float escalationSniffSpeedup = 0.35f;
    // At full heat, how much the see-range / sense-range grows (0.5 = +50%). Bots reach farther
    // as the round wears on.
    float escalationRangeBoost = 0.5f;
    // Debug: log every change of a bot's mode.
    bool logModes = false;

    // ---- guns, shots and the catch ----
    // The scene object whose copy each seeker holds (the player's gun model).
    std::string gunObjectName = "gun";
    // The bone under which the copy is placed.
    std::string handBoneName = "mixamorig:RightHand";
    // Seconds between a seeker bot's shots while it keeps a target locked. The bullet's impact —
    // not the spotting — is what catches the player / removes a hider.
    float fireInterval = 0.7f;
    // Bullet travel speed (world units / second). Matches the player's gun.
    float bulletSpeed = 160.0f;
    // Bullet visual diameter (world units) — the scene is large-scale, keep it chunky.
    float bulletSize = 1.2f;
    // Seconds before a bullet that hit nothing despawns.
    float bulletLife = 3.0f;
    // Colour of the fallback bullet and of every seeker tracer.
    engine::Color bulletColor{1.0f, 0.55f, 0.15f, 1.0f};
    // PLAY NOW: seconds the player's ragdoll flops in view after being caught BEFORE the
    // CaughtPopup appears.
    float caughtPopupDelay = 3.0f;
    // PLAY NOW: when a seeker SPOTS you, the camera swings to that bot's point of view and you're
    // frozen (joystick hidden); the bot fires this many seconds later.
    float spotShootDelay = 3.0f;

    // ---- chase and investigation ----
    // Seconds an alerted bot keeps chasing after losing sight before giving up. >= 0
    float loseTrack = 4.0f;
    // SEEKER SUSPICION: after losing a target, seconds a bot spends walking to the last spot it
    // saw them and looking around before giving up and resuming its blind sweep. Makes bots read
    // as actually searching instead of forgetting instantly. Difficulty-neutral — it only runs
    // AFTER you've broken line of sight. At least 0.5 is used.
    float investigateTime = 5.0f;
    // When ON, the moment a seeker SPOTS or senses the target, nearby ally seekers drop their
    // patrol and CONVERGE on that spot to help corner it. Only allies within convergeRadius
    // respond, so it reads as a coordinated pack rather than every bot swarming you from across
    // the map. Difficulty-neutral senses — bots just react to a REAL sighting together instead of
    // alone.
    bool packConverge = true;
    // Only ally seekers within this distance (world units) of a sighting respond to it. Larger = a
    // bigger chunk of the pack swarms; smaller = only the immediate neighbours help. Flat, >= 0
    float convergeRadius = 60.0f;
    // While a seeker keeps a target engaged, it re-calls its allies to the target's CURRENT
    // position this often (seconds) so the converging pack tracks a moving target instead of
    // piling onto a stale spot. > 0
    float convergeInterval = 1.5f;
    // When ON, a seeker that LOSES sight heads to where the target was MOVING (extrapolated from
    // its last velocity) instead of the exact last-seen spot — it reads as guessing your escape
    // route and cutting it off. Difficulty-neutral: only runs AFTER you break line of sight.
    bool predictiveSearch = true;
    // Seconds of the target's motion to extrapolate ahead when guessing its escape point (larger =
    // the bot leads farther in front of where you were seen). >= 0
    float predictLead = 1.2f;
    // Cap (world units) on how far ahead of the last-seen spot the predicted escape point may be,
    // so a fast sprint doesn't fling the guess across the map. >= 0
    float predictMaxDist = 30.0f;
    // Only predict a lead point if the target was moving at least this fast (world units/sec)
    // when sight was lost; a near-stationary target is investigated right at its last-seen spot.
    float predictMinSpeed = 2.0f;

    // Replaces botNames (a missing list counts as empty), looks the bots up, then the floor height.
    void SetBots(const std::vector<std::string>& names);
    // The hider bots the seekers may hunt; missing transforms are left out.
    void SetTargets(const std::vector<engine::Transform*>& ts);
    // Prepares the room and starts the grace period.
    void StartSeeking();
    // Ends whatever runs: bots back on their spawns, the player's size restored, the interface hidden.
    void StopMode();
    // Ends the grace period of a hide round early (the start button). Always asks for an interstitial.
    void SkipGrace();
    // Puts every seeker bot back on its spawn and clears its round state.
    void ResetBots();
    // Builds or binds the status interface and hides it.
    void AuthorUI();
    // Copies the scene's gun into every seeker's hand and gives each its head and arm aiming.
    void AttachGunsToSeekers();
    // The animator layer "Gun" at weight 1 (on) or 0 (off); nothing without the layer.
    static void SetGunPose(engine::Animator* anim, bool on);
    // The caught popup's two choices: a rewarded revive, or giving up.
    void RevivePlayer();
    void ShowDefeatFromCaught();

    bool Active() const { return state == Grace || state == Searching; }
    int TimerSeconds() const { return ClockSeconds(state, graceLeft, timeLeft); }
    float TimerFraction() const { return ClockFraction(state, graceLeft, graceTime, timeLeft, roundTime); }
    int BotCount() const { return static_cast<int>(bots.size()); }
    int FugitivesLeft() const { return state == Over ? 0 : 1; }
    int HuntersLeft() const { return static_cast<int>(bots.size()); }

    // The clock read-outs: whole seconds left (rounded up) of the grace period in Grace, of the
    // round clock otherwise; the fraction left, 0..1 (the round clock measured against roundTime).
    static int ClockSeconds(State s, float graceLeft, float timeLeft);
    static float ClockFraction(State s, float graceLeft, float graceTime, float timeLeft, float roundTime);
    // Seconds a bot may spend walking to a search point `distance` away.
    static float TargetBudget(float distance, float walkSpeed);
    // Seconds to walk `distance` at `walkSpeed` (at least 1), with `spare` seconds to look around.
    static float WalkAllowance(float distance, float walkSpeed, float spare);
    // Where a target seen at `from` moving at `velocity` (flat) is `leadSeconds` later, at most
    // `maxDist` away.
    static engine::Vector3 LeadPoint(const engine::Vector3& from, const engine::Vector3& velocity, float leadSeconds,
                                     float maxDist);
    // Cell of a point in the search-point grid (height ignored).
    static int64_t GridKey(const engine::Vector3& point, float cell);
    static float HorizDist(const engine::Vector3& a, const engine::Vector3& c);
    // `v` with its height dropped: the seekers measure and turn on the floor plane.
    static engine::Vector3 Flat(const engine::Vector3& v) { return {v.x, 0.0f, v.z}; }
    // A bot's soles: the bottom of its controller (its pivot without one). Paths start here.
    static engine::Vector3 Feet(const SeekBot& b);

    // Vision range and catch distance against the player.
    struct Reach {
        float range = 0.0f;
        float catchDistance = 0.0f;
    };
    // Camouflage, 0..1, of paint `rgbDistance` away from the background.
    static float CamoFactor(float rgbDistance, float tolerance, float strength);
    // Reach at camouflage `camo` (0..1) and search heat `heat` (0..1).
    Reach SightReach(float camo, float heat) const;
    // Seconds of close-range sensing a target needs.
    float SniffSeconds(bool isPlayer, float camo, bool covered, float heat) const;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct BotSeekAccess;

    // Animator parameters of the character contract.
    static const int SpeedHash;
    static const int PoseHash;

    // ---- round control (BotSeekController.cpp) ----
    void LookUpBots();
    void ResolvePlayer();
    void UpdateStartButton();
    void SetStatusVisible(bool visible);
    void SetStatusText(const std::string& text);
    void SetResultText(const std::string& text);
    void Win();
    void StopAllBots();
    // After a granted revive: a new grace period and a full round clock.
    void ReviveGranted();

    // ---- room set-up (BotSeekControllerRoom.cpp) ----
    void EnsureColliders();
    void ScalePlayerForMode2();
    void RestorePlayer();
    void EnsureNavMesh();
    void ComputeFloorY();
    void BuildSearchPoints();
    void AddFloorGridPoints();
    void RestorePlayerRagdoll();
    // A point of the navigation mesh within `radius` of (x, floorY, z) no higher than floorY + rise.
    bool SampleFloor(const engine::Vector3& at, float radius, float rise, engine::Vector3& out) const;

    // ---- patrol and locomotion (BotSeekControllerPatrol.cpp) ----
    void StepBot(SeekBot& b, float dt);
    // The steps of StepBot. The first three return whether the bot's frame goes on.
    // The claimed point (a new one when it has none), or the arrival scan at it.
    bool PatrolDestination(SeekBot& b, float dt, engine::Vector3& dest);
    // The path toward dest and the walking direction along it, with separation and sidestep.
    bool SteerAlongPath(SeekBot& b, float dt, const engine::Vector3& dest, bool patrolling, engine::Vector3& dir);
    // The headway check, the sidestep and the snap after a move of `moved` units.
    bool Unstick(SeekBot& b, float dt, float moved, bool patrolling);
    // Gives the point up (true) when the bot stops getting closer or runs out of time for it.
    bool GiveUpSlowPoint(SeekBot& b, float dt, const engine::Vector3& dest);
    int PickSearchIndex(SeekBot& b);
    int NearestFree(const SeekBot& b, bool respectChecked) const;
    int OldestFree(const SeekBot& b) const;
    int NearestSearchPointTo(const engine::Vector3& pos) const;
    void MarkChecked(int idx);
    // A finished scan covers every free point within arrival distance of the bot: they are
    // marked checked too, so a bot never scans one spot again for each point near it.
    void MarkScannedAround(const engine::Vector3& pos);
    void ReleaseClaim(int idx);
    // The bot lets its search point go: marked checked (which frees it too), or only freed.
    void DropPoint(SeekBot& b, bool checked);
    // The one place where a bot's mode changes.
    void SetMode(SeekBot& b, Mode mode);
    // Corners of a path over the navigation mesh (ends snapped within 18); empty for none.
    std::vector<engine::Vector3> ComputePath(const engine::Vector3& from, const engine::Vector3& to) const;
    bool PathReaches(const engine::Vector3& from, const engine::Vector3& to) const;
    engine::Vector3 SeparationFrom(const SeekBot& b) const;
    void LookAroundInPlace(SeekBot& b, float dt);
    void AbandonPursuit(SeekBot& b);
    void EscapeIdle(SeekBot& b);
    bool FindMainNavmeshNear(const engine::Vector3& pos, const engine::Vector3& mainRef,
                             engine::Vector3& result) const;
    void UpdateLookTarget(SeekBot& b, float dt);
    engine::Vector3 PickPOI(const SeekBot& b) const;
    // Moves by `motion` through the character controller when it is on, else the transform.
    static void MoveBot(SeekBot& b, const engine::Vector3& motion);
    // Moves the bot to (x, its height, z) with its controller switched off.
    static void PlaceFlat(SeekBot& b, const engine::Vector3& xz);
    static void SetSpeed(SeekBot& b, float speed);
    // The facing, flat and normalised; world forward when it looks straight up or down.
    static engine::Vector3 FlatFacing(const engine::Transform* tf);
    static void ForgetPath(SeekBot& b);

    // ---- chase and investigation (BotSeekControllerChase.cpp) ----
    // The alert bookkeeping of a detection of `target` and the handling of a frame without one.
    void OnTargetDetected(SeekBot& b, engine::Transform* target, float dt);
    void OnTargetLost(SeekBot& b, float dt);
    // Where a lost target is looked for: the last sighting, or ahead of it when the target moved.
    engine::Vector3 PredictLostPoint(const SeekBot& b) const;
    void BeginInvestigate(SeekBot& b, const engine::Vector3& point);
    void StepInvestigate(SeekBot& b, float dt);
    void EndInvestigate(SeekBot& b);
    // Sends idle allies within convergeRadius of `point` to investigate it.
    void CallForBackup(const SeekBot& caller, const engine::Vector3& point);

    // ---- detection (BotSeekControllerDetect.cpp) ----
    void Detect(SeekBot& b, float dt);
    engine::Bounds PlayerBounds() const;
    float SearchHeat() const;
    void PollPlayerColor(float dt);
    // The centre of the bot's skinned renderer's bounds, else its position + 8 up.
    static engine::Vector3 Eye(const SeekBot& b);
    // The surface behind the player seen from `eye`; false, with gray, when there is none.
    bool ColorBehindPlayer(const engine::Vector3& eye, engine::Color& out);
    float ComputeCamo01(const engine::Vector3& eye);
    // True when every hit within `dist` along the ray is a character.
    bool LineClear(const engine::Vector3& origin, const engine::Vector3& dir, float dist);
    bool CanSee(SeekBot& b, float dt);
    engine::Transform* NearestVisibleHiderBot(const SeekBot& b);
    engine::Vector3 HiderAimPoint(engine::Transform* t);
    bool TargetIsCorpse(engine::Transform* t);
    // Removes target i when it is gone or switched off; true when it was removed.
    bool DropDeadTarget(size_t i);
    engine::Transform* ProximitySniff(SeekBot& b, float dt, bool& isPlayer, bool& sniffed);
    engine::Transform* NearestSniffTarget(SeekBot& b, float dt, bool& isPlayer);
    bool SniffBarrierOK(const SeekBot& b, const engine::Vector3& centre);
    bool SniffReachable(const engine::Vector3& from, const engine::Vector3& target) const;
    // Sensing ends: its progress is forgotten and a bot that stood to check walks on.
    void StopSensing(SeekBot& b);

    // ---- guns and shots (BotSeekControllerShots.cpp) ----
    void FireAtTarget(SeekBot& b, engine::Transform* target, bool targetIsPlayer);
    // The gun copy's position when it has a clear line to `aim`, else the bot's eye.
    engine::Vector3 SeekerMuzzle(const SeekBot& b, const engine::Vector3& aim);
    void SpawnSeekerBullet(const SeekBot& b, const engine::Vector3& origin, const engine::Vector3& dir,
                           engine::Transform* target, bool targetIsPlayer);
    // The callback one shot reports its hit to; it holds the shooter and target by handle.
    std::function<void(engine::Object*)> ImpactHandler(engine::Transform* shooter, engine::Transform* target,
                                                      bool targetIsPlayer);
    void OnImpact(engine::Transform* shooter, engine::Transform* target, bool targetIsPlayer, engine::Object* hit);
    // The round's record of the bot with that root; null for a bot that is gone.
    SeekBot* BotOf(const engine::Transform* tf);

    // ---- the catch (BotSeekControllerCatch.cpp) ----
    void BeginSpot(SeekBot& b);
    // Ends the spot sequence: the player is unfrozen and the camera leaves the spot view.
    void ClearSpot();
    // The frame of a running spot sequence: the bot turns to the player and shoots.
    void UpdateSpot();
    // The player is caught by `finder` (null: by no bot still known).
    void Lose(SeekBot* finder);
    void FoundHider(SeekBot* b, engine::Transform* hider);
    void GroundPlayer();
    void RagdollPlayer(const engine::Transform* finder);
    void ShowCaughtDelayed();

    // ---- later collaborators (BotSeekControllerLinks.cpp) ----
    // The body painter, the result popups, wall climbing and the ad services arrive with later
    // parts of the game and are reached only through these. Until a class exists, its function
    // does what an absent component does.
    void FindLaterCollaborators();
    // The body painter's average colour; false without an answer.
    bool TryGetAverageBodyColor(engine::Color& out);
    bool HasBodyPainter() const;
    bool HasResultPopups() const;
    // The caught popup with the revive and the give-up; nothing without result popups.
    void ShowCaughtPopup();
    // Victory popup (rank, seconds survived, found); false without result popups.
    bool ShowVictoryPopup(int secondsSurvived);
    // Defeat popup after giving up; nothing without result popups.
    void ShowDefeatPopup(int secondsLeft);
    void HideResultPopups();
    // Wall climbing's DropToGround; false without a wall climber.
    bool DropPlayerToGround();
    // The root manager's interstitial request; nothing without the root manager.
    void RequestInterstitial();
    // The ad facade's rewarded ad: false when none is ready (or there is no facade); otherwise
    // shows it and runs `onSuccess` once the reward is earned.
    bool ShowRewarded(std::function<void()> onSuccess);

    // ---- round state ----
    State state = Idle;
    float graceLeft = 0.0f;
    float timeLeft = 0.0f;
    float _searchHeat = 0.0f;
    int _lastGraceSec = -1;
    std::vector<SeekBot> bots;
    std::vector<engine::Handle<engine::Transform>> targets;
    // Each target's ragdoll once looked up (absent ones are asked again).
    struct TargetRagdoll {
        engine::Handle<engine::Transform> target;
        engine::Handle<Ragdoll> ragdoll;
    };
    std::vector<TargetRagdoll> targetRagdoll;
    // The seekers' own colour sampling: caches, read-back block and the one hit buffer of every
    // ray cast of the controller.
    SurfaceColorSampler sampler;

    // Patrol points (furniture first, then the floor grid) with the game time each was last
    // checked (-9999: never) and whether a bot has claimed it.
    std::vector<engine::Vector3> searchPoints;
    std::vector<float> checkedAt;
    std::vector<bool> claimed;
    float floorY = 0.0f;

    engine::Handle<engine::Transform> playerTf;
    std::vector<engine::Handle<engine::Renderer>> playerRends;
    engine::Bounds playerBounds;
    engine::Color playerAvgColor{0.5f, 0.5f, 0.5f, 1.0f};
    float playerColorTimer = 0.0f;
    engine::Handle<Ragdoll> playerRagdoll;
    // The bullet template (the resource "Bullet"), looked up when the scene starts.
    engine::Handle<engine::Object> bulletPrefab;
    // The spot sequence: running, its bot (index into bots), seconds since it began, shot fired.
    bool _spotting = false;
    int _spotBot = -1;
    float _spotTimer = 0.0f;
    bool _spotFired = false;
    // Whole seconds of the round clock that were left at the catch.
    int _caughtTimeLeft = 0;
    engine::Vector3 _playerOrigScale = engine::Vector3::one;
    bool _playerScaled = false;

    engine::Handle<GameModeManager> gmm;
    engine::Handle<BotManager> botMgr;
    engine::Handle<CameraController> camCtrl;
    engine::Handle<VorliskPaint> painter;
    engine::Handle<WallClimber> climber;

    engine::Handle<engine::Object> startBtnGO;
    bool startBtnResolved = false;
    engine::Handle<engine::Object> statusCanvas;
    engine::Handle<engine::Text> statusText;
    engine::Handle<engine::Text> resultText;
    std::shared_ptr<engine::Font> font;

    // The baked navigation mesh of the round (owned; removed when the controller goes).
    engine::NavMeshData navData;
    engine::NavMeshDataInstance navInstance;
};
