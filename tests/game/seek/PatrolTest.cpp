// Seeker patrol: the point choice, walking a path to a point and scanning it, giving up an
// unreachable point, separation, and the unsticking layers (sidestep, snap, turn-around,
// escape to spawn).

#include "SeekFixture.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Object;
using engine::Vector3;
using SeekBot = BotSeekController::SeekBot;

using PatrolRound = seektest::Round;

// The budget is distance / speed * 2.2 + 2.5 seconds, held between 4 and 12: 40 units at speed 9
// give 12.28, cut to 12, and 2 units give 2.99, raised to 4. The speed is raised to 1 before
// dividing, so 3 units at 0.5 give 3 * 2.2 + 2.5 = 9.1; dividing by 0.5 would run into the cap.
TEST(SeekPatrol, TargetBudget) {
    EXPECT_FLOAT_EQ(BotSeekController::TargetBudget(40.0f, 9.0f), 12.0f);
    EXPECT_FLOAT_EQ(BotSeekController::TargetBudget(2.0f, 9.0f), 4.0f);
    EXPECT_NEAR(BotSeekController::TargetBudget(20.0f, 9.0f), 20.0f / 9.0f * 2.2f + 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(BotSeekController::TargetBudget(3.0f, 0.5f), 9.1f) << "walking speed counts as 1 at least";
}

TEST(SeekPatrol, PointChoice) {
    const float kFresh = -9999.0f;
    struct Row {
        const char* what;
        bool homing;                  // hide mode, 31 s into a 45-s round, homing always taken
        std::vector<float> checkedAgo; // seconds since each point was checked (kFresh: never)
        std::vector<bool> claimed;
        int expected; // -2: any index
    };
    // Points at 10, 5, 20 and 5 (the tie) units from the bot at the origin; the player
    // stands beside the third.
    const Row rows[] = {
        {"nearest free point, ties to the lower index", false, {kFresh, kFresh, kFresh, kFresh}, {false, false, false, false}, 1},
        {"a point checked 24 s ago is skipped", false, {kFresh, 24, kFresh, kFresh}, {false, false, false, false}, 3},
        {"claimed points are skipped", false, {kFresh, kFresh, kFresh, kFresh}, {false, true, false, true}, 0},
        {"none qualifies: the least recently checked free point", false, {3, 24, 20, 1}, {false, false, false, false}, 1},
        {"checked 26 s ago qualifies again", false, {3, 26, 20, 1}, {false, false, false, false}, 1},
        {"every point claimed: any point", false, {kFresh, kFresh, kFresh, kFresh}, {true, true, true, true}, -2},
        {"homing: the free point nearest the player, checked or not", true, {3, 1, 1, 1}, {false, false, false, false}, 2},
        {"homing skips claimed points", true, {3, 1, 1, 1}, {false, false, true, false}, 1},
    };
    for (const Row& row : rows) {
        PatrolRound r({{0, 0, 0}});
        r.c->chasePlayer = row.homing;
        r.c->homeInChance = 1.0f;
        r.c->StartSeeking();
        BotSeekAccess::SetPoints(*r.c, {{10, 0, 0}, {5, 0, 0}, {0, 0, 20}, {-5, 0, 0}});
        SeekBot& b = r.bot();
        b.tf->SetPosition({0, 7, 0});
        // The player's centre is at x = 1, not 0, which settles the homing row whose third point
        // is claimed: point 1 is then 22.4 from the player and point 3 is 22.8, so 1 wins without
        // leaning on the tie rule.
        BotSeekAccess::PlayerBoundsOfFrame(*r.c) = engine::Bounds({1, 7, 22}, {4, 14, 4});
        BotSeekAccess::TimeLeft(*r.c) = row.homing ? 14.0f : 45.0f;
        const float now = engine::Time::time();
        for (size_t i = 0; i < 4; ++i) {
            // Turns an age from the table into an absolute time. Early in a run now - 26 can be
            // negative; that still counts as checked, since the mark for an unchecked point is far
            // lower.
            r.checkedAt()[i] = row.checkedAgo[i] == kFresh ? kFresh : now - row.checkedAgo[i];
            r.claimed()[i] = row.claimed[i];
        }
        const int got = BotSeekAccess::PickSearchIndex(*r.c, b);
        if (row.expected == -2) EXPECT_TRUE(got >= 0 && got < 4) << row.what;
        else EXPECT_EQ(got, row.expected) << row.what;
        // Picking also claims: where the expected point was free beforehand, the claim found here
        // was set by PickSearchIndex itself.
        if (got >= 0) {
            EXPECT_TRUE(r.claimed()[static_cast<size_t>(got)]) << row.what;
        }
    }
}

// The player stands beside point 1 and the homing chance is 1, so a homing pick would be 1. At
// 0.644 of the round the bot still takes the point nearest to itself, while PointChoice expects
// homing at 31 / 45 = 0.689.
TEST(SeekPatrol, HomingWaitsForTheLastThird) {
    PatrolRound r({{0, 0, 0}});
    r.c->chasePlayer = true;
    r.c->homeInChance = 1.0f;
    r.c->StartSeeking();
    BotSeekAccess::SetPoints(*r.c, {{5, 0, 0}, {0, 0, 20}});
    BotSeekAccess::PlayerBoundsOfFrame(*r.c) = engine::Bounds({1, 7, 22}, {4, 14, 4});
    r.bot().tf->SetPosition({0, 7, 0});
    BotSeekAccess::TimeLeft(*r.c) = 16.0f; // 29 s in: fraction 0.644
    EXPECT_EQ(BotSeekAccess::PickSearchIndex(*r.c, r.bot()), 0);
}

TEST(SeekPatrol, WalksAroundAWallToItsPointAndScansIt) {
    PatrolRound r({{0, 0, -35}});
    // The wall is made before Start, which bakes the walkable mesh, so the path bends around it.
    // Made after Start, as in Caged, it would be missing from the mesh and the path would run
    // straight through it.
    seektest::MakeBox("Wall", r.room->transform(), {30, 20, 2}, 0, 0);
    const Vector3 point{0, 0, 35};
    r.Start({point});
    float arrivedAt = -1.0f;
    bool crossedThroughWall = false;
    Vector3 last = r.bot().tf->position();
    for (int f = 0; f < 60 * 15 && r.checkedAt()[0] < 0.0f; ++f) {
        r.h.Step(1);
        const Vector3 p = r.bot().tf->position();
        // The wall spans x from -15 to 15, so a change in the sign of z within 16 of the middle
        // means the bot did not go round the end.
        if ((last.z < 0.0f) != (p.z < 0.0f) && std::fabs(p.x) < 16.0f) crossedThroughWall = true;
        if (arrivedAt < 0.0f && BotSeekController::HorizDist(p, point) <= 5.0f) arrivedAt = engine::Time::time();
        last = p;
    }
    EXPECT_FALSE(crossedThroughWall);
    ASSERT_GE(arrivedAt, 0.0f) << "never reached the point";
    ASSERT_GT(r.checkedAt()[0], 0.0f) << "never scanned it";
    EXPECT_NEAR(r.checkedAt()[0] - arrivedAt, 1.4f, 0.1f) << "scans for scanTime after arriving";
    EXPECT_FALSE(r.h.LogContains("deeply stranded"));
}

TEST(SeekPatrol, OneScanCoversEveryPointAtThatSpot) {
    // Two pieces of furniture can give the same point, and grid points lie beside them.
    PatrolRound r({{0, 0, -35}});
    r.Start({{0, 0, 20}, {0, 0, 20}, {2, 0, 18}, {0, 0, -20}});
    const float t0 = engine::Time::time();
    while (r.checkedAt()[0] < 0.0f && engine::Time::time() - t0 < 15.0f) r.h.Step(1);
    // The first point the bot scans is the one nearest to it; the three at the far spot wait.
    ASSERT_GT(r.checkedAt()[3], 0.0f);
    while (r.checkedAt()[0] < r.checkedAt()[3] + 0.01f && engine::Time::time() - t0 < 15.0f) r.h.Step(1);
    EXPECT_FLOAT_EQ(r.checkedAt()[1], r.checkedAt()[0]) << "the twin point is covered by the same scan";
    EXPECT_FLOAT_EQ(r.checkedAt()[2], r.checkedAt()[0]) << "a point beside the bot too";
    // One more step lets the bot choose again. These scans are less than 24 s old, so no point is
    // due, and the rule of the least recently checked favours point 3 over the ones just covered.
    r.h.Step(1);
    EXPECT_NE(r.bot().targetIdx, 1);
    EXPECT_NE(r.bot().targetIdx, 2);
}

TEST(SeekPatrol, UnreachablePointIsCheckedAtOnce) {
    PatrolRound r({{0, 0, 0}});
    // Off the floor: the path ends at the mesh's edge, 10 units short of it.
    r.Start({{0, 0, 58}});
    const Vector3 before = r.bot().tf->position();
    SeekBot& b = r.bot();
    // One StepBot call has to do it all: pick the point, find that the path stops short, stamp it
    // as checked, drop the claim and stand still. The stamp makes later picks prefer other points.
    BotSeekAccess::StepBot(*r.c, b, r.h.dt());
    EXPECT_GT(r.checkedAt()[0], -9999.0f);
    EXPECT_FALSE(r.claimed()[0]);
    EXPECT_EQ(b.targetIdx, -1);
    EXPECT_LT(BotSeekController::HorizDist(b.tf->position(), before), 0.01f) << "no step toward it";
}

// The push is 1 - distance / radius, directed away from the other bot in the floor plane: 4.5 of 9
// gives 0.5, 3 of 9 gives 2/3, and at the radius it reaches 0. Bots 0.005 apart offer no usable
// direction, so the push is 0 there rather than its near-full strength.
TEST(SeekPatrol, Separation) {
    struct Row {
        const char* what;
        Vector3 other; // the second bot's offset from the first
        float radius;
        Vector3 push;
    };
    const Row rows[] = {
        {"half the radius away", {-4.5f, 0, 0}, 9.0f, {0.5f, 0, 0}},
        {"height does not count", {0, 30, -3}, 9.0f, {0, 0, 2.0f / 3.0f}},
        {"at the radius", {9.0f, 0, 0}, 9.0f, {0, 0, 0}},
        {"on top of each other", {0.005f, 0, 0}, 9.0f, {0, 0, 0}},
        {"switched off", {-4.5f, 0, 0}, 0.01f, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        PatrolRound r({{0, 0, 0}, {20, 0, 0}});
        r.c->botAvoidRadius = row.radius;
        r.bot(0).tf->SetPosition({0, 7, 0});
        r.bot(1).tf->SetPosition(Vector3(0, 7, 0) + row.other);
        const Vector3 push = BotSeekAccess::SeparationFrom(*r.c, r.bot(0));
        EXPECT_NEAR(push.x, row.push.x, 1e-4f) << row.what;
        EXPECT_NEAR(push.y, 0.0f, 1e-6f) << row.what;
        EXPECT_NEAR(push.z, row.push.z, 1e-4f) << row.what;
    }
}

TEST(SeekPatrol, ConvergingBotsKeepApart) {
    PatrolRound r({{-12, 0, -35}, {12, 0, -35}});
    r.Start({{-1, 0, 40}, {1, 0, 40}});
    float closest = 1e9f;
    for (int f = 0; f < 60 * 7; ++f) {
        r.h.Step(1);
        // Keeps the smallest gap of the whole walk, so a brief meeting on the way fails the test
        // even if the bots part again.
        closest = engine::Mathf::Min(closest, BotSeekController::HorizDist(r.bot(0).tf->position(), r.bot(1).tf->position()));
    }
    // Without separation they meet at about 6 (both stop 5 from points 2 apart).
    EXPECT_GT(closest, 7.0f);
}

// A bot boxed in by walls added after the bake: its path runs straight through them.
struct Caged : PatrolRound {
    // The order makes the trap: Start bakes the mesh first, then the walls go up without being
    // part of it. Their inner faces are 4 units from the bot, and the 12-long walls overlap at the
    // corners, leaving no gap.
    Caged() : PatrolRound({{0, 0, 0}}) {
        Start({{0, 0, 40}});
        const float h = 20.0f, s = 4.5f;
        seektest::MakeBox("CageN", nullptr, {12, h, 1}, 0, s);
        seektest::MakeBox("CageS", nullptr, {12, h, 1}, 0, -s);
        seektest::MakeBox("CageE", nullptr, {1, h, 12}, s, 0);
        seektest::MakeBox("CageW", nullptr, {1, h, 12}, -s, 0);
    }
};

TEST(SeekPatrol, PressedAgainstAWallSidestepsThenTurnsAround) {
    Caged r;
    float stalledAt = -1.0f, sidestepAt = -1.0f;
    bool moved = false;
    const float t0 = engine::Time::time();
    const Vector3 start = r.bot().tf->position();
    Vector3 last = start;
    for (int f = 0; f < 60 * 2 && r.checkedAt()[0] < -1.0f; ++f) {
        r.h.Step(1);
        const float step = BotSeekController::HorizDist(r.bot().tf->position(), last);
        last = r.bot().tf->position();
        // A walking bot covers about 0.15 a frame at 9 units a second, so a step of 0.05 or less
        // means it is held. The moved flag keeps frames before it sets off from being taken for
        // the stall.
        if (step > 0.05f) moved = true;
        else if (moved && stalledAt < 0.0f) stalledAt = engine::Time::time();
        if (sidestepAt < 0.0f && r.bot().sidestepTimer > 0.0f) sidestepAt = engine::Time::time();
    }
    ASSERT_GT(stalledAt, 0.0f) << "walked into the cage wall";
    EXPECT_NEAR(sidestepAt - stalledAt, 0.3f, 0.05f) << "a sidestep 0.3 s after it stopped";
    ASSERT_GT(r.checkedAt()[0], -1.0f) << "the turn-around drops the point";
    EXPECT_NEAR(engine::Time::time() - t0, 1.4f + 1.0f / 60.0f, 0.1f);
    const Vector3 end = r.bot().tf->position();
    // Inside the cage even a corner is just 5.7 from the middle, so more than 6 means the bot was
    // put beyond the walls.
    EXPECT_GT(BotSeekController::HorizDist(end, start), 6.0f) << "moved backwards onto the mesh";
    EXPECT_LT(end.z, start.z) << "away from its way";
}

TEST(SeekPatrol, StuckForLongSnapsToTheMesh) {
    Caged r;
    // The turn-around at 1.4 s would come just ahead of the snap at 1.5 s and drop the point
    // first; starting this timer at -100 keeps it out of the way.
    r.bot().progressTimer = -100.0f; // no headway check in this test
    const float t0 = engine::Time::time();
    while (r.checkedAt()[0] < -1.0f && engine::Time::time() - t0 < 3.0f) r.h.Step(1);
    EXPECT_NEAR(engine::Time::time() - t0, 1.5f, 0.1f);
    EXPECT_EQ(r.bot().targetIdx, -1);
    EXPECT_FLOAT_EQ(r.bot().stuckTimer, 0.0f);
    EXPECT_TRUE(r.bot().corners.empty());
}

TEST(SeekPatrol, EscapeToSpawn) {
    struct Row {
        const char* what;
        Vector3 feet;
        bool investigates;
        bool onMainFloor;
        bool stranded;
    };
    // The main floor spans -50..50; a near island 60..80 (10 beyond it) and a far one 100..120.
    const Row rows[] = {
        {"spawn reachable: walks there", {-30, 0, 20}, true, false, false},
        {"near island: put on the main mesh", {70, 0, 0}, false, true, false},
        {"far island: teleported to spawn", {110, 0, 0}, false, false, true},
    };
    for (const Row& row : rows) {
        PatrolRound r({{0, 0, -20}});
        // Both islands are made before Start so that they are baked too: the bot then stands on
        // walkable mesh that has no path to its spawn.
        seektest::MakeBox("IslandNear", r.room->transform(), {20, 2, 20}, 70, 0, -2);
        seektest::MakeBox("IslandFar", r.room->transform(), {20, 2, 20}, 110, 0, -2);
        r.Start({{0, 0, 40}});
        SeekBot& b = r.bot();
        b.cc->SetEnabled(false);
        b.tf->SetPosition(row.feet + Vector3(0, 7, 0));
        b.cc->SetEnabled(true);
        BotSeekAccess::EscapeIdle(*r.c, b);
        EXPECT_EQ(b.mode == BotSeekController::Mode::Investigating, row.investigates) << row.what;
        const Vector3 p = b.tf->position();
        if (row.investigates) {
            EXPECT_LT(BotSeekController::HorizDist(b.investigatePoint, b.originPos), 0.5f) << row.what;
            // The time allowed is the straight walk at 9 units a second plus 4 s, and at least 5
            // s: the 50 units from {-30, 20} to the spawn give 9.56 s.
            const float walk = BotSeekController::HorizDist(p, b.originPos) / 9.0f + 4.0f;
            EXPECT_NEAR(b.investigateTimer, engine::Mathf::Max(5.0f, walk), 0.01f) << row.what;
        }
        if (row.onMainFloor) {
            // Just inside the main floor's edge: the bot is shifted across the gap to the near
            // side, not carried all the way to its spawn at x = 0.
            EXPECT_TRUE(p.x < 50.0f && p.x > 40.0f) << row.what << " x=" << p.x;
        }
        EXPECT_EQ(r.h.LogContains("[BotSeek] Bot1 deeply stranded — teleported to spawn."), row.stranded) << row.what;
        if (row.stranded) {
            EXPECT_LT(Vector3::Distance(p, b.originPos), 0.5f) << row.what;
        }
    }
}

TEST(SeekPatrol, EscapeAtTheSpawnPatrolsOn) {
    PatrolRound r({{0, 0, -20}});
    r.Start({{0, 0, 40}});
    SeekBot& b = r.bot();
    b.targetIdx = 0;
    r.claimed()[0] = true;
    const Vector3 before = b.tf->position();
    BotSeekAccess::EscapeIdle(*r.c, b);
    EXPECT_NE(b.mode, BotSeekController::Mode::Investigating) << "no walk of zero length with seconds of looking around after it";
    EXPECT_EQ(b.targetIdx, -1);
    EXPECT_GT(r.checkedAt()[0], -9999.0f);
    EXPECT_LT(BotSeekController::HorizDist(b.tf->position(), before), 0.01f);
    EXPECT_FALSE(r.h.LogContains("deeply stranded"));
    r.h.Step(1);
    // The one point was stamped a moment ago, so none is due and the choice falls back to the
    // least recently checked free point, which is the same one. That needs the escape to have
    // released the claim set above.
    EXPECT_EQ(b.targetIdx, 0) << "picks its next point at once";
}

TEST(SeekPatrol, EscapeNeverRunsWhenSwitchedOff) {
    PatrolRound r({{0, 0, 0}});
    // Zero switches the escape off; it does not mean a wait of no length. The 6 s run below goes
    // well past the 4 s after which an idle bot is otherwise sent back.
    r.c->stuckEscapeTime = 0.0f;
    r.Start({}); // no points: the bot stands where it is
    r.h.StepSeconds(6.0f);
    EXPECT_NE(r.bot().mode, BotSeekController::Mode::Investigating);
    EXPECT_FALSE(r.h.LogContains("deeply stranded"));
}

TEST(SeekPatrol, IdleBotIsSentBackToItsSpawn) {
    PatrolRound r({{0, 0, 0}});
    r.Start({}); // nothing to walk to: it stands, and after 4 s walks back to its spawn
    SeekBot& b = r.bot();
    b.cc->SetEnabled(false);
    b.tf->SetPosition({-30, 7, 30});
    b.cc->SetEnabled(true);
    // The anchor moves with the bot, so the jump made by hand leaves no distance between the two
    // that could pass for movement and upset the 4 s wait.
    b.idleAnchor = b.tf->position();
    r.h.StepSeconds(3.9f);
    EXPECT_NE(b.mode, BotSeekController::Mode::Investigating);
    r.h.StepSeconds(0.2f);
    EXPECT_EQ(b.mode, BotSeekController::Mode::Investigating);
    // The spawn is 42.4 units away, about 4.7 s at 9 units a second, so 6 s cover the walk.
    r.h.StepSeconds(6.0f);
    EXPECT_LT(BotSeekController::HorizDist(b.tf->position(), b.originPos), 2.5f * 2.5f + 0.5f);
}

} // namespace
