// A seeker of the game's own bot template walks up each room's staircase on the mesh its round
// bakes: the stage in "Room", the bunk in "Room2", the loft in "Room3". It gets there in one walk,
// without being put anywhere, and stands on the level it reached.

#include "SeekFixture.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Vector3;

struct Level {
    const char* room;
    const char* object; // what the level lies on
    float height;       // above the floor
    Vector3 point;      // the seeker's search point on it
};

class SeekStairs : public ::testing::TestWithParam<Level> {};

TEST_P(SeekStairs, ABotWalksUpTheStaircaseToItsPoint) {
    const Level& level = GetParam();
    engine::testkit::Harness h;
    const maps::LoadedRoom room = maps::LoadRoom(level.room);
    ASSERT_NE(room.root, nullptr);
    const Vector3 spawn = room.def.spawn.position;
    seektest::MakePlayer(spawn + Vector3(0.0f, -7.0f, -8.0f));
    Object* bot = seektest::MakeBot("Bot1", spawn + Vector3(8.0f, -7.0f, 0.0f));
    BotSeekController* c = seektest::MakeController(h);
    c->roomRootName = level.room;
    c->chasePlayer = false;
    c->SetBots({"Bot1"});
    c->StartSeeking();
    BotSeekAccess::SetPoints(*c, {level.point});
    const engine::Bounds footprint = Object::Find(level.object)->GetComponent<engine::Renderer>()->bounds();
    const float levelY = BotSeekAccess::FloorY(*c) + level.height;

    auto& b = BotSeekAccess::Bots(*c).front();
    const float start = engine::Time::time();
    float arrived = -1.0f;
    Vector3 last = bot->transform()->position();
    float longestJump = 0.0f;
    while (arrived < 0.0f && engine::Time::time() - start < 15.0f) {
        h.Step(1);
        const Vector3 p = bot->transform()->position();
        longestJump = engine::Mathf::Max(longestJump, BotSeekController::HorizDist(p, last));
        last = p;
        const Vector3 feet = BotSeekController::Feet(b);
        if (feet.y > levelY - 1.0f && footprint.Contains({feet.x, footprint.center.y, feet.z}))
            arrived = engine::Time::time() - start;
    }
    EXPECT_GE(arrived, 0.0f) << "never stood on the " << level.object << "; feet at " << BotSeekController::Feet(b).x
                             << ", " << BotSeekController::Feet(b).y << ", " << BotSeekController::Feet(b).z;
    EXPECT_LT(longestJump, 1.0f) << "put somewhere on the way";
    EXPECT_LT(BotSeekAccess::CheckedAt(*c)[0], 0.0f) << "gave the point up";
    engine::NavMesh::RemoveAllNavMeshData();
}

INSTANTIATE_TEST_SUITE_P(Rooms, SeekStairs,
                         ::testing::Values(Level{"Room", "Floor_Stage", 14.0f, {42.0f, 14.0f, -35.0f}},
                                           Level{"Room2", "BunkBed", 17.5f, {-37.5f, 17.5f, 38.0f}},
                                           Level{"Room3", "Floor_Loft", 21.0f, {29.0f, 21.0f, 24.0f}}),
                         [](const auto& info) { return std::string(info.param.room); });

} // namespace
