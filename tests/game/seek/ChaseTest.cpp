// Seeker chase, investigation and back-up: the lead and allowance figures by table, the predicted
// point and the back-up calls in a room, the target's velocity after a gap and after a switch of
// target, a player lost behind a wall (the chase, then the investigation of where it was
// heading, then patrol), an investigation whose path ends short of its point, and the bots that
// stand for a spot sequence begun by a bot before them in the list.

#include "SeekFixture.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Vector3;
using Mode = BotSeekController::Mode;
using SeekBot = BotSeekController::SeekBot;

// The frame time handed to detection and loss calls that are made without a harness step, and the
// unit for tolerances on times.
constexpr float kDt = 1.0f / 60.0f;

// Reads what the animator shows, not how far the bot moved. The tests take more than 0.5 as
// walking and compare it with the real movement to find a bot that walks on the spot.
float Speed(const SeekBot& b) { return b.anim->GetFloat(engine::Animator::StringToHash("Speed")); }

using ChaseRound = seektest::Round;
using seektest::Place;

// The lead is the flat velocity times 1.2 s, cut to a length of 30. For (6, 0, -8) the speed is
// 10, so the lead is 12 long, or (7.2, 0, -9.6). At 30 units/s it would be 36 and is cut to 30.
TEST(SeekChaseFigures, LeadPoint) {
    struct Row {
        const char* what;
        Vector3 velocity;
        Vector3 lead;
    };
    const Row rows[] = {
        {"10 units/s: 12 units along its heading", {10, 0, 0}, {12, 0, 0}},
        {"at an angle", {6, 0, -8}, {7.2f, 0, -9.6f}},
        {"30 units/s: the cap of 30", {0, 0, 30}, {0, 0, 30}},
        {"height does not count", {10, 50, 0}, {12, 0, 0}},
        {"no flat motion", {0, 5, 0}, {0, 0, 0}},
    };
    // Supplies the default lead time and cap, so a change to either default shows up in this
    // table.
    const BotSeekController c;
    const Vector3 from{3, 7, -4};
    for (const Row& r : rows) {
        const Vector3 p = BotSeekController::LeadPoint(from, r.velocity, c.predictLead, c.predictMaxDist);
        EXPECT_NEAR(p.x, from.x + r.lead.x, 1e-4f) << r.what;
        EXPECT_NEAR(p.y, from.y, 1e-6f) << r.what;
        EXPECT_NEAR(p.z, from.z + r.lead.z, 1e-4f) << r.what;
    }
    // Distance over speed plus the extra time: 45 / 9 + 3 = 8. In the second call the speed of 0.5
    // is raised to 1, which gives 10 / 1 + 3 = 13 instead of 23.
    EXPECT_FLOAT_EQ(BotSeekController::WalkAllowance(45.0f, 9.0f, 3.0f), 8.0f);
    EXPECT_FLOAT_EQ(BotSeekController::WalkAllowance(10.0f, 0.5f, 3.0f), 13.0f) << "walking speed counts as 1 at least";
}

// Checks three steps in turn: whether there is a lead at all, how long it is, and whether it is
// moved onto the mesh. The crate row leads to (12, 0), the crate's centre, and has to be moved.
// The last row leads from z = 40 to 70, which is 20 past the floor's edge and beyond the reach of
// 12, so it stays where it is.
TEST(SeekChase, PredictedPoint) {
    struct Row {
        const char* what;
        bool predictive;
        bool hasVel;
        Vector3 lastSeen, velocity;
        Vector3 expected; // flat; y is lastSeen's
        bool snapped;     // somewhere on the mesh within 12 of the unsnapped lead instead
    };
    // The floor spans -50..50; a crate stands on 7..17 in x, -5..5 in z.
    const Row rows[] = {
        {"a target standing still: its last spot", true, true, {0, 7, 0}, {0.5f, 0, 0.5f}, {0, 7, 0}, false},
        {"no velocity sample: its last spot", true, false, {0, 7, 0}, {10, 0, 0}, {0, 7, 0}, false},
        {"prediction off: its last spot", false, true, {0, 7, 0}, {10, 0, 0}, {0, 7, 0}, false},
        {"10 units/s on open floor", true, true, {0, 7, 0}, {-10, 0, 0}, {-12, 7, 0}, false},
        {"40 units/s: 30 ahead", true, true, {0, 7, 10}, {0, 0, -40}, {0, 7, -20}, false},
        {"into the crate: onto the mesh beside it", true, true, {0, 7, 0}, {10, 0, 0}, {12, 7, 0}, true},
        {"no mesh within 12: the lead itself", true, true, {0, 7, 40}, {0, 0, 25}, {0, 7, 70}, false},
    };
    for (const Row& r : rows) {
        ChaseRound t({{-30, 0, -30}});
        seektest::MakeBox("Crate", t.room->transform(), {10, 10, 10}, 12, 0);
        t.Start({{-30, 0, 30}});
        t.c->predictiveSearch = r.predictive;
        SeekBot& b = t.bot();
        // Fills in by hand what a sighting would have left behind, so each row tests the
        // prediction alone.
        b.lastSeen = r.lastSeen;
        b.seenVel = r.velocity;
        b.seenHasVel = r.hasVel;
        const Vector3 p = BotSeekAccess::PredictLostPoint(*t.c, b);
        EXPECT_FLOAT_EQ(p.y, r.lastSeen.y) << r.what;
        // Open floor allows 0.2 for the small shift that a lookup on the mesh may cause.
        if (!r.snapped) {
            EXPECT_NEAR(BotSeekController::HorizDist(p, r.expected), 0.0f, 0.2f) << r.what << ": " << p.x << ", " << p.z;
            continue;
        }
        // Which side of the crate is chosen is left open: the point only has to be within 12 of
        // the lead and outside the crate's outline.
        EXPECT_LE(BotSeekController::HorizDist(p, r.expected), 12.0f) << r.what;
        const bool inCrate = p.x > 7.0f && p.x < 17.0f && p.z > -5.0f && p.z < 5.0f;
        EXPECT_FALSE(inCrate) << r.what << ": " << p.x << ", " << p.z;
    }
}

// Runs the same prediction against the mesh of a real room. In the first row the lead ends at x =
// 60, 5 past the wall's face at 55, so floor is within reach. In the second the lead of 36 is cut
// to 30 and ends at z = 62, 17 past the floor's edge at 45.
TEST(SeekChase, PredictedPointInTheGameRoom) {
    struct Row {
        const char* what;
        Vector3 lastSeen, velocity;
        bool onMeshInside; // else: the lead itself
    };
    // "Room": the floor spans -55..55 in x and -45..45 in z inside its walls.
    const Row rows[] = {
        {"running into the east wall: onto the floor inside it", {48, 7, -8}, {10, 0, 0}, true},
        {"far beyond the north wall, no mesh within 12: the lead itself", {0, 7, 32}, {0, 0, 30}, false},
    };
    for (const Row& r : rows) {
        engine::testkit::Harness h;
        const maps::LoadedRoom room = maps::LoadRoom("Room");
        ASSERT_NE(room.root, nullptr);
        // The -7 brings the height of the spawn's pivot down to the floor, because the helpers
        // take the position of the feet.
        seektest::MakePlayer(room.def.spawn.position + Vector3(0, -7, -8));
        seektest::MakeBot("Bot1", room.def.spawn.position + Vector3(8, -7, 0));
        BotSeekController* c = seektest::MakeController(h);
        c->roomRootName = "Room";
        c->chasePlayer = false;
        c->SetBots({"Bot1"});
        c->StartSeeking();
        SeekBot& b = BotSeekAccess::Bots(*c).front();
        b.lastSeen = r.lastSeen;
        b.seenVel = r.velocity;
        b.seenHasVel = true;
        // 1.2 and 30 are written out here and must agree with the controller's defaults, which
        // PredictLostPoint uses.
        const Vector3 lead = BotSeekController::LeadPoint(r.lastSeen, r.velocity, 1.2f, 30.0f);
        const Vector3 p = BotSeekAccess::PredictLostPoint(*c, b);
        EXPECT_FLOAT_EQ(p.y, r.lastSeen.y) << r.what;
        if (r.onMeshInside) {
            EXPECT_LE(BotSeekController::HorizDist(p, lead), 12.0f) << r.what;
            EXPECT_LT(p.x, 55.0f) << r.what << ": inside the wall's face";
            EXPECT_GT(BotSeekController::HorizDist(p, lead), 1.0f) << r.what << ": moved off the wall";
        } else {
            EXPECT_NEAR(BotSeekController::HorizDist(p, lead), 0.0f, 1e-4f) << r.what;
        }
        // Mesh data is shared by the whole process, so it goes before the next row loads the room
        // again.
        engine::NavMesh::RemoveAllNavMeshData();
    }
}

// One bot chasing a target at `from`, detected at once.
struct Sampling : ChaseRound {
    Object* hider = nullptr;
    Sampling() : ChaseRound({{-30, 0, -30}}) {
        hider = seektest::MakeBareCharacter("Hider", {0, 0, 0});
        Start({{-30, 0, 30}});
    }
    // Moves the target and reports one sighting that lasts one frame. The harness does not step,
    // so the only time that passes for the bot is what these calls hand in.
    void Seen(Object* o, const Vector3& at) {
        Place(o, at);
        BotSeekAccess::OnTargetDetected(*c, bot(), o->transform(), kDt);
    }
    // Reports the loss frame by frame, 60 calls for one second, so the bot's lost timer adds up as
    // it would in play.
    void Lost(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) BotSeekAccess::OnTargetLost(*c, bot(), kDt);
    }
};

TEST(SeekChase, VelocityAfterAGap) {
    Sampling t;
    t.Seen(t.player, {0, 7, 0});
    EXPECT_EQ(t.bot().mode, Mode::Chasing);
    EXPECT_FALSE(t.bot().seenHasVel) << "a new alert has no sample yet";
    t.Seen(t.player, {0.1f, 7, 0});
    ASSERT_TRUE(t.bot().seenHasVel);
    // 0.1 units in 1/60 s is 6 units/s. The first sample is taken as it is, with nothing to smooth
    // it against.
    EXPECT_NEAR(t.bot().seenVel.x, 6.0f, 1e-3f);

    // Out of sight for a second, then 5 units on: 5 / (1 + one frame), not 5 / one frame.
    t.Lost(1.0f);
    EXPECT_NEAR(t.bot().lostTimer, 1.0f, 1e-3f);
    t.Seen(t.player, {5.1f, 7, 0});
    const float raw = 5.0f / (1.0f + kDt);
    // A new sample moves the velocity 0.4 of the way: from 6 towards 4.918 gives about 5.57. Had
    // the gap been left out, 5 units in one frame would read as 300 units/s and the lead would hit
    // its cap.
    EXPECT_NEAR(t.bot().seenVel.x, 6.0f + (raw - 6.0f) * 0.4f, 1e-3f);
    EXPECT_NEAR(t.bot().seenVel.z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(t.bot().lostTimer, 0.0f);
    const Vector3 p = BotSeekAccess::PredictLostPoint(*t.c, t.bot());
    EXPECT_NEAR(p.x - 5.1f, t.bot().seenVel.x * 1.2f, 0.2f) << "led by its real pace, far from the cap of 30";
}

TEST(SeekChase, VelocityAfterASwitchOfTarget) {
    Sampling t;
    t.Seen(t.player, {0, 7, 0});
    t.Seen(t.player, {0.1f, 7, 0});
    ASSERT_NEAR(t.bot().seenVel.x, 6.0f, 1e-3f);

    // The hider bot, 20 units away, is the nearer target now: no motion from the player's spot.
    t.Seen(t.hider, {20, 7, 0});
    // Measured from the player's last spot the hider would seem to cover 19.9 units in one frame,
    // about 1194 units/s. A change of target therefore has to drop the velocity along with the old
    // position.
    EXPECT_FALSE(t.bot().seenHasVel);
    EXPECT_FLOAT_EQ(t.bot().seenVel.magnitude(), 0.0f);
    const Vector3 p = BotSeekAccess::PredictLostPoint(*t.c, t.bot());
    EXPECT_NEAR(BotSeekController::HorizDist(p, {20, 7, 0}), 0.0f, 1e-4f) << "looked for where it was seen";

    // Its own first sample, unsmoothed by the player's.
    t.Seen(t.hider, {20, 7, -0.05f});
    ASSERT_TRUE(t.bot().seenHasVel);
    EXPECT_NEAR(t.bot().seenVel.x, 0.0f, 1e-4f);
    // 0.05 units in a frame is 3 units/s. Smoothing against the cleared zero would give only -1.2.
    EXPECT_NEAR(t.bot().seenVel.z, -3.0f, 1e-3f);
}

// An ally answers by taking the call's point, with max(5, distance / 9 + 3) seconds to look into
// it: 45 away gives 8, 20 away gives 5.22 and 30 away gives 6.33. The rows also bracket two
// limits: an ally 45 away comes and one 61 away does not, and a point 4 from the call is kept
// while one 6 away is given up.
TEST(SeekBackup, WhoAnswersACall) {
    struct Row {
        const char* what;
        Vector3 allyFeet;
        Mode mode;
        Vector3 investigating; // the ally's own point, when investigating
        bool sensing;
        bool converge;
        bool answers;
        float seconds; // its investigation time when it answers
    };
    // The call's point is the player's pivot at (0, 7, 0); the caller stands far off.
    const Vector3 none{};
    const Row rows[] = {
        {"45 away: walks there with time to arrive", {45, 0, 0}, Mode::Patrolling, none, false, true, true, 8.0f},
        {"20 away, scanning: the investigation time", {0, 0, 20}, Mode::Scanning, none, false, true, true, 5.2222f},
        {"61 away: too far", {0, 0, -61}, Mode::Patrolling, none, false, true, false, 0.0f},
        {"investigating 4 from the point: keeps it", {30, 0, 0}, Mode::Investigating, {4, 0, 0}, false, true, false, 0.0f},
        {"investigating 6 from the point: takes it", {30, 0, 0}, Mode::Investigating, {6, 0, 0}, false, true, true, 6.3333f},
        {"still waiting to start", {20, 0, 0}, Mode::Waiting, none, false, true, false, 0.0f},
        {"chasing", {20, 0, 0}, Mode::Chasing, none, false, true, false, 0.0f},
        {"checking a target of its own", {20, 0, 0}, Mode::Sensing, none, true, true, false, 0.0f},
        {"checking on the way of an investigation", {30, 0, 0}, Mode::Investigating, {20, 0, 0}, true, true, false, 0.0f},
        {"pack convergence off", {20, 0, 0}, Mode::Patrolling, none, false, false, false, 0.0f},
    };
    for (const Row& r : rows) {
        ChaseRound t({{-80, 0, -80}, r.allyFeet}, 200.0f);
        t.Start({{-80, 0, 80}});
        t.c->packConverge = r.converge;
        SeekBot& ally = t.bot(1);
        // Put back on the row's spot after the start, since the expected time depends on the exact
        // distance.
        Place(ally.tf->object(), r.allyFeet + Vector3(0, 7, 0));
        BotSeekAccess::SetMode(*t.c, ally, r.mode);
        if (r.mode == Mode::Investigating) ally.investigatePoint = r.investigating;
        // A running hold timer is what marks a bot as busy with a target of its own, whatever its
        // mode.
        ally.sniffHoldTimer = r.sensing ? 0.5f : 0.0f;
        const Vector3 before = ally.investigatePoint;

        Place(t.player, {0, 7, 0});
        // The first sighting by bot 0 sends the call at once, within this one call and without a
        // step.
        BotSeekAccess::OnTargetDetected(*t.c, t.bot(0), t.player->transform(), kDt);
        if (r.answers) {
            EXPECT_EQ(ally.mode, Mode::Investigating) << r.what;
            EXPECT_NEAR(BotSeekController::HorizDist(ally.investigatePoint, {0, 0, 0}), 0.0f, 1e-4f) << r.what;
            const float walked = BotSeekController::HorizDist(ally.tf->position(), {0, 0, 0});
            // Checked twice: against the formula with the ally's real distance, then against the
            // number in the table, so an error in both the code and the formula here would still
            // be noticed.
            EXPECT_NEAR(ally.investigateTimer, engine::Mathf::Max(5.0f, walked / 9.0f + 3.0f), 1e-3f) << r.what;
            EXPECT_NEAR(ally.investigateTimer, r.seconds, 0.01f) << r.what;
            EXPECT_EQ(t.bot(0).mode, Mode::Chasing) << "the caller itself chases";
        } else {
            // A refusal must leave both the mode and the ally's own point as they were.
            EXPECT_EQ(ally.mode, r.mode) << r.what;
            EXPECT_NEAR(BotSeekController::HorizDist(ally.investigatePoint, before), 0.0f, 1e-4f) << r.what;
        }
    }
}

TEST(SeekBackup, AContinuingSightingCallsAgainEveryInterval) {
    ChaseRound t({{-80, 0, -80}, {30, 0, 0}}, 200.0f);
    t.Start({{-80, 0, 80}});
    t.h.StepSeconds(0.2f); // the ally's start delay
    SeekBot& ally = t.bot(1);
    ASSERT_EQ(ally.mode, Mode::Patrolling);
    // The target walks along x at 6 units/s; the ally takes the first call at once.
    float x = 0.0f;
    // The target starts at x = 0, so the first call leaves a point with x = 0. Any x above 0 later
    // can only come from a second call.
    Place(t.player, {x, 7, 0});
    BotSeekAccess::OnTargetDetected(*t.c, t.bot(0), t.player->transform(), kDt);
    ASSERT_EQ(ally.mode, Mode::Investigating);
    float recalledAt = -1.0f;
    // Gives up after 120 frames, or 2 s. No harness step runs in this loop, so the ally's point
    // changes only through calls.
    for (int f = 1; f <= 120 && recalledAt < 0.0f; ++f) {
        x += 6.0f * kDt;
        Place(t.player, {x, 7, 0});
        BotSeekAccess::OnTargetDetected(*t.c, t.bot(0), t.player->transform(), kDt);
        if (ally.investigatePoint.x > 0.0f) recalledAt = static_cast<float>(f) * kDt;
    }
    // Within one and a half frames of 1.5 s, by which time the target has walked 6 * 1.5 = 9
    // units.
    EXPECT_NEAR(recalledAt, 1.5f, 1.5f * kDt) << "to the target's current spot, 1.5 s after the first call";
    EXPECT_NEAR(ally.investigatePoint.x, x, 1e-4f);
}

TEST(SeekChase, APlayerLostBehindAWall) {
    // The bot faces the player across open floor; the player walks along x at 10 units/s behind
    // a wall, then slips into a closed closet far off.
    ChaseRound t({{0, 0, -20}}, 200.0f);
    t.c->chasePlayer = true;
    t.c->spotHold = 1000.0f; // this is about the chase, not the shot
    t.c->proximityReveal = false;
    // Spans x from 8 to 40 at z = 10, between the bot and the player's path at z = 20. Seen from
    // the bot's start at z = -20, the player passes behind its edge at about x = 11, which
    // explains the bounds of 5 and 20 checked below.
    seektest::MakeBox("Walls_Inner", t.room->transform(), {32, 20, 2}, 24, 10);
    const Vector3 closet{-80, 0, 80};
    // Four walls 6 from the centre close the closet on all sides, so the bot cannot pick up the
    // player again by sight.
    seektest::MakeBox("Walls_Inner", t.room->transform(), {12, 20, 1}, closet.x, closet.z + 6);
    seektest::MakeBox("Walls_Inner", t.room->transform(), {12, 20, 1}, closet.x, closet.z - 6);
    seektest::MakeBox("Walls_Inner", t.room->transform(), {1, 20, 12}, closet.x + 6, closet.z);
    seektest::MakeBox("Walls_Inner", t.room->transform(), {1, 20, 12}, closet.x - 6, closet.z);
    t.c->logModes = true;
    Place(t.player, {0, 7, 20});
    t.Start({{0, 0, 0}});
    SeekBot& b = t.bot();

    // Seconds since the start of the loop; -1 means it has not happened yet.
    float lastSightAt = -1.0f, chaseEndedAt = -1.0f, patrolAt = -1.0f;
    Vector3 lastSeen;
    float x = 0.0f;
    const float t0 = engine::Time::time();
    while (engine::Time::time() - t0 < 15.0f && patrolAt < 0.0f) {
        // The walk takes 3 s. At x = 30, well behind the wall, the player is moved to the closet
        // and stays there.
        if (x < 30.0f) {
            x += 10.0f * t.h.dt();
            Place(t.player, x < 30.0f ? Vector3(x, 7, 20) : closet + Vector3(0, 7, 0));
        }
        // The mode is read before and after the step, so a change is seen in the very frame it
        // happens.
        const Mode before = b.mode;
        t.h.Step(1);
        const float now = engine::Time::time() - t0;
        // A lost timer of 0 during the chase means the player was seen in this frame. Each such
        // frame overwrites the last, which leaves the final sighting.
        if (b.mode == Mode::Chasing && b.lostTimer == 0.0f) {
            lastSightAt = now;
            lastSeen = b.lastSeen;
        }
        if (before == Mode::Chasing && b.mode != Mode::Chasing) chaseEndedAt = now;
        // Counts only after the chase has ended, so an investigation before it could not be taken
        // for the return to patrol.
        if (chaseEndedAt >= 0.0f && before == Mode::Investigating && b.mode == Mode::Patrolling) patrolAt = now;
    }
    ASSERT_GT(lastSightAt, 0.0f) << "never saw the player";
    EXPECT_GT(lastSeen.x, 5.0f) << "seen walking";
    EXPECT_LT(lastSeen.x, 20.0f) << "not through the wall";
    ASSERT_GT(chaseEndedAt, 0.0f);
    EXPECT_NEAR(chaseEndedAt - lastSightAt, 4.0f, 2.0f * kDt) << "chases for loseTrack after its last sighting";
    EXPECT_TRUE(t.h.LogContains("[BotSeek] Bot1 chasing -> investigating"));
    // Where the player was heading: 1.2 s at 10 units/s ahead of its last spot.
    EXPECT_NEAR(BotSeekController::HorizDist(b.investigatePoint, lastSeen + Vector3(12, 0, 0)), 0.0f, 0.5f);
    ASSERT_GT(patrolAt, 0.0f) << "never went back to its patrol";
    EXPECT_NEAR(patrolAt - chaseEndedAt, 5.0f, 2.0f * kDt) << "looks for investigateTime";
    EXPECT_TRUE(t.h.LogContains("[BotSeek] Bot1 investigating -> patrolling"));
    EXPECT_LT(BotSeekController::HorizDist(b.tf->position(), b.investigatePoint), 2.5f * 2.5f + 0.5f)
        << "looked around at the point";
    // One more step lets the bot, now on patrol, pick its only point again.
    t.h.Step(1);
    EXPECT_EQ(b.targetIdx, 0) << "patrols again";
}

TEST(SeekChase, AtTheLastSightingTheBotStandsUntilItGivesUp) {
    ChaseRound t({{0, 0, 0}}, 200.0f);
    t.Start({{-80, 0, -80}});
    SeekBot& b = t.bot();
    Place(t.player, {0, 7, 15});
    // One sighting by hand starts the chase. The player is moved away before any step runs, so the
    // bot has nothing but this one spot to go to.
    BotSeekAccess::OnTargetDetected(*t.c, b, t.player->transform(), kDt);
    Place(t.player, {90, 7, 90}); // gone, and never seen in the seek mode
    ASSERT_EQ(b.mode, Mode::Chasing);
    int walkingInPlace = 0;
    float arrivedAt = -1.0f;
    Vector3 last = b.tf->position();
    const float t0 = engine::Time::time();
    while (b.mode == Mode::Chasing && engine::Time::time() - t0 < 5.0f) {
        t.h.Step(1);
        const Vector3 p = b.tf->position();
        // The animator shows a stride while the bot moved less than 0.01 in the frame. A few such
        // frames are allowed for starting and stopping.
        if (Speed(b) > 0.5f && BotSeekController::HorizDist(p, last) < 0.01f) ++walkingInPlace;
        // Within 2.5 units counts as arrived, so 12.5 of the 15 units have to be walked in less
        // than 2.5 s.
        if (arrivedAt < 0.0f && BotSeekController::HorizDist(p, {0, 0, 15}) <= 2.5f) arrivedAt = engine::Time::time() - t0;
        last = p;
    }
    ASSERT_GT(arrivedAt, 0.0f) << "walked to where it last saw the player";
    EXPECT_LT(arrivedAt, 2.5f);
    // The 4 s run from the sighting, not from the arrival, so the time spent walking is part of
    // them.
    EXPECT_NEAR(engine::Time::time() - t0, 4.0f, 2.0f * kDt) << "gave up loseTrack after the sighting";
    EXPECT_EQ(b.mode, Mode::Investigating);
    EXPECT_LE(walkingInPlace, 3) << "stood there, not walking on the spot";
}

TEST(SeekInvestigate, APathThatEndsShortOfItsPointEndsInALookAround) {
    // The point lies 8 beyond the floor's edge: the path ends at the edge.
    ChaseRound t({{0, 0, 30}});
    t.Start({{0, 0, -30}});
    SeekBot& b = t.bot();
    const float t0 = engine::Time::time();
    // Skips the chase and sends the bot straight to a point it cannot reach.
    BotSeekAccess::BeginInvestigate(*t.c, b, {0, 0, 58});
    int walkingInPlace = 0;
    float stoodAt = -1.0f;
    Vector3 last = b.tf->position();
    float patrolAt = -1.0f;
    while (engine::Time::time() - t0 < 6.0f && patrolAt < 0.0f) {
        t.h.Step(1);
        const Vector3 p = b.tf->position();
        const float moved = BotSeekController::HorizDist(p, last);
        last = p;
        // Leaves before the counters below, so the first stride of the new patrol is not counted
        // as walking on the spot.
        if (b.mode != Mode::Investigating) {
            patrolAt = engine::Time::time() - t0;
            break;
        }
        if (Speed(b) > 0.5f && moved < 0.01f) ++walkingInPlace;
        // Keeps the first frame without a stride, the moment the bot accepts the end of its path
        // as its goal.
        if (stoodAt < 0.0f && Speed(b) < 0.5f) stoodAt = engine::Time::time() - t0;
    }
    ASSERT_GT(stoodAt, 0.0f) << "never stopped";
    EXPECT_LT(stoodAt, 3.0f) << "about 18 units of walk";
    EXPECT_GT(b.tf->position().z, 40.0f) << "walked to the edge";
    EXPECT_LE(walkingInPlace, 3) << "one frame at a corner, not the rest of the investigation";
    // Stopping early does not shorten the investigation: the full 5 s pass before patrol.
    EXPECT_NEAR(patrolAt, 5.0f, 2.0f * kDt) << "looks around until its time is up";
    EXPECT_EQ(b.mode, Mode::Patrolling);
}

TEST(SeekSpot, TheBotsAfterTheSpotterStandForTheShot) {
    ChaseRound t({{0, 0, -8}, {-60, 0, -60}}, 200.0f);
    t.c->chasePlayer = true;
    Place(t.player, {60, 7, 60});
    t.Start({{0, 0, 30}, {-60, 0, 60}});
    t.h.StepSeconds(0.3f);
    // The second bot must be walking by now, or its standing still later would prove nothing.
    ASSERT_GT(Speed(t.bot(1)), 0.5f) << "the second bot walks to its point";
    ASSERT_FALSE(BotSeekAccess::Spotting(*t.c));

    // Ahead of the first bot, within its catch distance: spotted at once.
    Place(t.player, {0, 7, 0});
    // Both changes have to fall in the same step: the first bot begins the spot, and the second,
    // whose turn in the list comes after it, already has to drop its stride.
    t.h.Step(1);
    ASSERT_TRUE(BotSeekAccess::Spotting(*t.c));
    EXPECT_EQ(t.bot(0).mode, Mode::Aiming);
    EXPECT_LT(Speed(t.bot(1)), 0.5f) << "no stride held through the sequence";
    const Vector3 held = t.bot(1).tf->position();
    // A second into the sequence, still before the shot at 3 s, the second bot must not have moved
    // either.
    t.h.StepSeconds(1.0f);
    EXPECT_LT(Speed(t.bot(1)), 0.5f);
    EXPECT_LT(BotSeekController::HorizDist(t.bot(1).tf->position(), held), 0.01f);
}

} // namespace
