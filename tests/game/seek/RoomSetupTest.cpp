// The seekers' room set-up: colliders, the bake at every round start, the floor height, the
// bot reset, the player's size and the search points (furniture, floor grid, fallback circle).

#include "SeekFixture.h"

#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/MeshCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using engine::Object;
using engine::Vector3;

// A room scene with one controller. The room, player and bots are created before MakeController
// runs its single frame, so they already exist when the controller starts. StartSeeking is left to
// the tests, which can first add furniture or change settings that the round start reads.
struct RoomRound {
    engine::testkit::Harness h;
    Object* room = nullptr;
    Object* player = nullptr;
    BotSeekController* c = nullptr;

    // With withRoom false, room stays null, so only a test that never touches r.room may pass it.
    explicit RoomRound(int botCount = 3, bool withRoom = true) {
        if (withRoom) room = seektest::MakeRoom();
        player = seektest::MakePlayer({-30.0f, 0.0f, 30.0f});
        seektest::MakeBots(botCount);
        c = seektest::MakeController(h);
        // Bots are handed over by name. Names and MakeBots both number from Bot1, so the same
        // count must go to both for the names to match objects in the scene.
        c->SetBots(seektest::Names(botCount));
    }
    // A reference to the controller's own list, not a copy; the tests read it after StartSeeking
    // has filled it.
    std::vector<Vector3>& points() { return BotSeekAccess::Points(*c); }
};

TEST(SeekRoom, BakesOnceEveryRoundAfterTheMeshIsCleared) {
    RoomRound r;
    // The last argument leaves the box without a collider. The room then holds just the floor slab
    // and this table, which are the two sources expected in the log line below.
    Object* table = seektest::MakeBox("Table", r.room->transform(), {10, 4, 6}, 20, 20, 0, false);
    r.c->StartSeeking();
    EXPECT_TRUE(r.h.LogContains("[BotSeek] NavMesh baked (no existing one found): sources=2 valid=True"));
    EXPECT_NE(table->GetComponent<engine::MeshCollider>(), nullptr) << "collider-less furniture gets a mesh collider";
    EXPECT_NEAR(BotSeekAccess::FloorY(*r.c), 0.0f, 0.5f);

    // A mesh that is still there is used as it is.
    r.c->StopMode();
    // The count stays at 1 because StopMode leaves the mesh in place and the second start finds
    // it.
    r.c->StartSeeking();
    EXPECT_EQ(r.h.LogCount("[BotSeek] NavMesh baked"), 1);

    // Round control clears every mesh before each round: the seekers bake again.
    r.c->StopMode();
    // The mesh data is global to NavMesh rather than owned by the controller, so stopping the
    // round is not enough to force a new bake.
    engine::NavMesh::RemoveAllNavMeshData();
    r.c->StartSeeking();
    EXPECT_EQ(r.h.LogCount("[BotSeek] NavMesh baked"), 2);
    engine::NavMeshHit hit;
    // Sampling the middle of the floor shows that the second bake left a usable mesh, beyond
    // merely writing its log line.
    EXPECT_TRUE(engine::NavMesh::SamplePosition({0, 0, 0}, hit, 3.0f));
}

TEST(SeekRoom, FurnitureGetsOnePointBesideIt) {
    struct Row {
        const char* name;
        Vector3 size;
        bool point;
    };
    const Row rows[] = {
        {"Table", {10, 4, 6}, true},
        {"Wardrobe", {25, 10, 5}, false},      // footprint above 22
        {"Bench", {6, 2, 3}, false},           // lower than 3
        {"Vase", {1.5f, 6, 1.5f}, false},      // footprint below 2
        {"FrontDoorFrame", {6, 12, 1}, false}, // room structure by name
        {"CeilLampBox", {4, 4, 4}, false},
        {"Stage", {20, 5, 20}, false},         // its only nearby mesh is its own top, 5 above the floor
    };
    for (const Row& row : rows) {
        RoomRound r(1);
        // With the default cell, grid points could land near the box and pass for its furniture
        // point.
        r.c->searchGridCell = 1000.0f; // one grid sample at most
        seektest::MakeBox(row.name, r.room->transform(), row.size, 20, 20);
        r.c->StartSeeking();
        const auto& pts = r.points();
        // Furniture points come before grid points, so only the first entry is tested. The allowed
        // distance grows with the footprint: the 10 x 6 table gives max(10, 6) + 6 = 16, while the
        // 1.5 wide vase is raised to the minimum of 6 and gives 12.
        const bool first = !pts.empty() && BotSeekController::HorizDist(pts[0], {20, 0, 20}) <=
                                               engine::Mathf::Max(engine::Mathf::Max(row.size.x, row.size.z), 6.0f) + 6.0f;
        EXPECT_EQ(first, row.point) << row.name;
        // This holds for grid points too. A point on top of the stage would be 5 above the floor
        // and break the limit of 3.
        for (const Vector3& p : pts) EXPECT_LE(p.y, BotSeekAccess::FloorY(*r.c) + 3.0f) << row.name;
    }
}

TEST(SeekRoom, FloorGridCoversTheMeshOncePerCell) {
    struct Row {
        float cell;
        size_t points;
    };
    // The 100 x 100 floor's mesh spans 95 x 95 (agent radius 2.5): 4 samples a side at 28 and
    // 12 at 8; a cell below 8 behaves as 8.
    const Row rows[] = {{28.0f, 16}, {8.0f, 144}, {5.0f, 144}};
    for (const Row& row : rows) {
        RoomRound r(1);
        // Has to be set before StartSeeking, which builds the points.
        r.c->searchGridCell = row.cell;
        r.c->StartSeeking();
        EXPECT_EQ(r.points().size(), row.points) << row.cell;
        std::set<int64_t> keys;
        // The key uses the same lower limit of 8 as the grid. Keys made with a cell of 5 would be
        // finer than the real grid, and two samples sharing an 8-wide cell could pass as distinct.
        for (const Vector3& p : r.points()) keys.insert(BotSeekController::GridKey(p, engine::Mathf::Max(8.0f, row.cell)));
        EXPECT_EQ(keys.size(), r.points().size()) << row.cell;
    }
}

TEST(SeekRoom, GridDropsSamplesInTheCellOfAFurniturePoint) {
    RoomRound r(1);
    seektest::MakeBox("Table", r.room->transform(), {10, 4, 6}, 20, 20);
    r.c->StartSeeking();
    const auto& pts = r.points();
    // Stops here if there is no grid point to compare, since the loop below would otherwise pass
    // without checking anything.
    ASSERT_GE(pts.size(), 2u);
    // searchGridCell is left at its default in this test, so the 28 here has to agree with that
    // default for the keys to describe the grid's real cells.
    const int64_t furnitureKey = BotSeekController::GridKey(pts[0], 28.0f);
    for (size_t i = 1; i < pts.size(); ++i) EXPECT_NE(BotSeekController::GridKey(pts[i], 28.0f), furnitureKey);
}

TEST(SeekRoom, GridKey) {
    struct Row {
        Vector3 p;
        float cell;
        int64_t key;
    };
    // The key is the x cell times 100000 plus the z cell, and height plays no part. (56, -3, 1)
    // lies in x cell 2 and z cell 0, giving 200000. Cells round down, not towards zero: -0.1 falls
    // in cell -1 on both axes, giving -100000 - 1 = -100001. Rounding towards zero would merge the
    // cells on either side of an axis.
    const Row rows[] = {
        {{0, 0, 0}, 28, 0},
        {{27.9f, 50, 56}, 28, 2},
        {{56, -3, 1}, 28, 200000},
        {{-0.1f, 0, -0.1f}, 28, -100001},
    };
    for (const Row& r : rows) EXPECT_EQ(BotSeekController::GridKey(r.p, r.cell), r.key);
}

TEST(SeekRoom, EmptyWorldFallsBackToACircle) {
    RoomRound r(0, false);
    r.c->StartSeeking();
    const auto& pts = r.points();
    ASSERT_EQ(pts.size(), 6u);
    const float floor = BotSeekAccess::FloorY(*r.c);
    // The controller stands at the origin, so its guess is 0 - 7.
    EXPECT_FLOAT_EQ(floor, -7.0f) << "the guess below the controller";
    for (int i = 0; i < 6; ++i) {
        // The index is used directly as an angle in radians, so the points are 1 radian apart, not
        // a sixth of a turn. Point 1 lies at about (13.5, 21.0).
        EXPECT_NEAR(pts[i].x, 25.0f * std::cos(static_cast<float>(i)), 1e-4f);
        EXPECT_NEAR(pts[i].z, 25.0f * std::sin(static_cast<float>(i)), 1e-4f);
        EXPECT_FLOAT_EQ(pts[i].y, floor);
    }
}

TEST(SeekRoom, ResetPutsBotsOnTheirSpawnsAndStaggersThem) {
    RoomRound r(3);
    r.c->StartSeeking();
    auto& bots = BotSeekAccess::Bots(*r.c);
    ASSERT_EQ(bots.size(), 3u);
    // Moves the bots about 23.3 away horizontally, so the 0.5 tolerance below can only be met if
    // ResetBots really brings them back.
    for (auto& b : bots) b.tf->SetPosition(b.originPos + Vector3(12, 0, 20));
    r.c->ResetBots();
    // Both timers grow with the bot's place in the list, by 0.12 and 0.1 a bot, so the first bot
    // starts at once and the others follow one after another.
    const float activate[] = {0.0f, 0.12f, 0.24f};
    const float camo[] = {0.0f, 0.1f, 0.2f};
    for (size_t i = 0; i < bots.size(); ++i) {
        EXPECT_LT(BotSeekController::HorizDist(bots[i].tf->position(), bots[i].originPos), 0.5f) << i;
        EXPECT_FLOAT_EQ(bots[i].tf->position().y, bots[i].originPos.y) << i;
        EXPECT_NEAR(bots[i].activateTimer, activate[i], 1e-6f) << i;
        EXPECT_NEAR(bots[i].camoTimer, camo[i], 1e-6f) << i;
        // An index of -1 means the bot has no search point.
        EXPECT_EQ(bots[i].targetIdx, -1) << i;
        EXPECT_FLOAT_EQ(bots[i].targetBudget, 8.0f) << i;
    }
}

TEST(SeekRoom, ResetReleasesEveryClaim) {
    RoomRound r(3);
    r.c->chasePlayer = false;
    r.c->StartSeeking();
    // Seek mode leaves its grace on the first frame here, and the last bot's activation delay is
    // 0.24, so one second is enough for all three to pick a point.
    r.h.StepSeconds(1.0f);
    // Claims run parallel to the search points, so a bot's targetIdx indexes this list directly.
    // Being a reference, it also shows the state after ResetBots.
    auto& claimed = BotSeekAccess::Claimed(*r.c);
    int held = 0;
    for (const auto& b : BotSeekAccess::Bots(*r.c))
        if (b.targetIdx >= 0) {
            ++held;
            EXPECT_TRUE(claimed[static_cast<size_t>(b.targetIdx)]);
        }
    ASSERT_EQ(held, 3) << "every bot walks to a point of its own";

    r.c->ResetBots(); // as the revive does: the points and their bookkeeping stay
    for (size_t i = 0; i < claimed.size(); ++i) EXPECT_FALSE(claimed[i]) << i;
}

TEST(SeekRoom, HidingPlayerIsScaledAndRestored) {
    RoomRound r(1);
    // A size other than 1 tells a real restore from a reset to the default. It also shows that
    // hiding sets 0.5 outright, since multiplying would give 2 x 0.5 = 1.
    r.player->transform()->SetLocalScale({2, 2, 2});
    r.c->StartSeeking();
    EXPECT_EQ(r.player->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    r.c->StopMode();
    EXPECT_EQ(r.player->transform()->localScale(), Vector3(2, 2, 2));

    r.c->chasePlayer = false;
    r.c->StartSeeking();
    EXPECT_EQ(r.player->transform()->localScale(), Vector3(2, 2, 2)) << "seek mode keeps the size";
}

} // namespace
