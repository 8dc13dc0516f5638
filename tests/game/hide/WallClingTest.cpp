// Hider bots clinging to walls: which of a room's renderers are climb surfaces, the spot on one
// surface (band, face, the ray back onto it, the stand-off, clearance, rotation), and the chance
// that sends the bots up the walls at all.

#include "BotHideController.h"

#include "tests/game/seek/SeekFixture.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <string>
#include <vector>

// The controller's wall-cling state, for tests.
struct WallClingAccess {
    static std::vector<engine::Handle<engine::Renderer>>& Surfaces(BotHideController& c) { return c.climbSurfaces; }
    static void Build(BotHideController& c) { c.BuildClimbSurfaces(); }
    static bool TryWallSpot(BotHideController& c, engine::Renderer* surf, const engine::Vector3& pPos, float botY,
                            engine::Vector3& spot, engine::Quaternion& rot, engine::Color& camo) {
        return c.TryWallSpot(surf, pPos, botY, spot, rot, camo);
    }
    static const std::vector<BotHideController::Bot>& Bots(const BotHideController& c) { return c.bots; }
    static bool Hiding(const BotHideController& c) { return c.IsRunning(c.hiding); }
    static bool CapsuleClear(BotHideController& c, const engine::Vector3& spot) {
        return c.CapsuleClearAt(c.bots.front(), spot);
    }
};

namespace {

using engine::Object;
using engine::Vector3;
using Mode = BotHideController::Mode;

constexpr float kEps = 1e-3f;

// A hider controller in `room`, started, with its own stream seeded.
BotHideController* MakeHider(engine::testkit::Harness& h, const std::string& room, uint64_t seed = 7) {
    auto* c = Object::Create("BotHideController")->AddComponent<BotHideController>();
    c->roomRootName = room;
    c->SeedRandom(seed);
    h.Step(1);
    return c;
}

engine::Renderer* RendererOf(Object* o) { return o->GetComponent<engine::MeshRenderer>(); }

bool Listed(BotHideController& c, const Object* o) {
    for (const auto& r : WallClingAccess::Surfaces(c))
        if (r.get() && r->object() == o) return true;
    return false;
}

// ---- the climb-surface list ------------------------------------------------------------------

TEST(WallCling, ClimbSurfacesAreTheRoomsTallRenderersButFloorsCeilingsAndFlatPieces) {
    engine::testkit::Harness h;
    const maps::LoadedRoom room = maps::LoadRoom("Room");
    ASSERT_NE(room.root, nullptr);
    engine::Transform* root = room.root->transform();
    struct Row {
        const char* name;
        float height;
        bool listed;
    };
    const Row rows[] = {
        {"PillarLow", 8.9f, false}, // below wallHideMinHeight + 3
        {"PillarTall", 9.0f, true},
        {"CeilBeam", 20.0f, false},
        {"RoofPost", 20.0f, false},
        {"FloorStand", 20.0f, false},
        {"RugRoll", 20.0f, false},
        {"CardsTower", 20.0f, false},
        {"ceilingpole", 20.0f, true}, // the names are matched case by case
    };
    std::vector<Object*> made;
    for (const Row& row : rows) made.push_back(seektest::MakeBox(row.name, root, {3, row.height, 3}, -200, 0, 0, false));
    Object* hidden = seektest::MakeBox("PillarInactive", root, {3, 20, 3}, -200, 10, 0, false);
    hidden->SetActive(false);

    BotHideController* c = MakeHider(h, "Room");
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(Listed(*c, made[i]), rows[i].listed) << rows[i].name;
    EXPECT_FALSE(Listed(*c, hidden)) << "inactive objects are skipped";

    // The room's walls qualify; every entry is tall enough, named right and in hierarchy order.
    std::vector<engine::MeshRenderer*> order = room.root->GetComponentsInChildren<engine::MeshRenderer>(false);
    size_t last = 0;
    int walls = 0;
    for (const auto& r : WallClingAccess::Surfaces(*c)) {
        ASSERT_TRUE(r.get());
        EXPECT_GE(r->bounds().size().y, 9.0f);
        const std::string& name = r->object()->name();
        walls += name.find("Wall") != std::string::npos;
        const size_t at = static_cast<size_t>(std::find(order.begin(), order.end(), r.get()) - order.begin());
        ASSERT_LT(at, order.size());
        EXPECT_GE(at, last) << name;
        last = at;
    }
    EXPECT_GE(walls, 4);

    // A higher cling floor raises the bar with it.
    c->wallHideMinHeight = 7.0f;
    WallClingAccess::Build(*c);
    EXPECT_FALSE(Listed(*c, made[1]));
}

TEST(WallCling, NoRoomMeansNoClimbSurfacesAndNoWarningOfItsOwn) {
    engine::testkit::Harness h;
    seektest::MakeBox("Wall", Object::Create("Room")->transform(), {40, 30, 2}, 0, 20);
    BotHideController* c = MakeHider(h, "Room");
    ASSERT_EQ(WallClingAccess::Surfaces(*c).size(), 1u);
    c->roomRootName = "Nowhere";
    const int warnings = h.LogCount("Nowhere");
    WallClingAccess::Build(*c);
    EXPECT_TRUE(WallClingAccess::Surfaces(*c).empty());
    EXPECT_EQ(h.LogCount("Nowhere"), warnings);
}

// ---- one spot on one surface -----------------------------------------------------------------

// A room with a floor at y = 0 and a wall 40 wide (x), 30 high and 2 thick (z) centred on
// (0, 15, 20): its faces are z = 19 and z = 21, x = -20 and x = 20.
struct WallWorld {
    engine::testkit::Harness h;
    Object* room = seektest::MakeRoom();
    Object* wall = seektest::MakeBox("Wall", room->transform(), {40, 30, 2}, 0, 20);
    BotHideController* c = MakeHider(h, "Room");

    struct Try {
        bool ok = false;
        Vector3 spot;
        engine::Quaternion rot;
        engine::Color camo;
    };
    Try At(Object* surf, const Vector3& player, float botY = 0.0f) {
        Try t;
        t.ok = WallClingAccess::TryWallSpot(*c, RendererOf(surf), player, botY, t.spot, t.rot, t.camo);
        return t;
    }
};

TEST(WallCling, TheSpotStandsOutFromTheFaceTowardThePlayerAndFacesAway) {
    struct Row {
        const char* label;
        Vector3 player;
        // The face's outward normal; the spot's depth coordinate is fixed, the other ranges over
        // 0.7 of the half-width.
        Vector3 out;
        float depth;
        float halfWidth;
    };
    const Row rows[] = {
        {"player in front (-z)", {5, 0, -30}, {0, 0, -1}, 17.0f, 20.0f},
        {"player to the side (+x)", {50, 0, 22}, {1, 0, 0}, 22.0f, 1.0f},
        {"player to the side (-x)", {-50, 0, 18}, {-1, 0, 0}, -22.0f, 1.0f},
        {"player straight above the centre", {0.05f, 60, 20.05f}, {0, 0, 1}, 23.0f, 20.0f},
        {"a tie goes to x", {30, 0, 50}, {1, 0, 0}, 22.0f, 1.0f},
        {"a tie on the negative side", {-30, 0, -10}, {-1, 0, 0}, -22.0f, 1.0f},
    };
    for (const Row& row : rows) {
        WallWorld w;
        const WallWorld::Try t = w.At(w.wall, row.player);
        ASSERT_TRUE(t.ok) << row.label;
        const bool xFace = row.out.x != 0.0f;
        EXPECT_NEAR(xFace ? t.spot.x : t.spot.z, row.depth, kEps) << row.label;
        const float lateral = xFace ? t.spot.z - 20.0f : t.spot.x;
        EXPECT_LE(std::abs(lateral), 0.7f * row.halfWidth + kEps) << row.label;
        EXPECT_GE(t.spot.y, 6.0f) << row.label;
        EXPECT_LE(t.spot.y, 16.0f) << row.label;
        const Vector3 fwd = t.rot * Vector3(0, 0, 1);
        EXPECT_NEAR(Vector3::Distance(fwd, row.out), 0.0f, kEps) << row.label << ": faces away from the wall";
        EXPECT_NEAR(Vector3::Distance(t.rot * Vector3::up, Vector3::up), 0.0f, kEps) << row.label;
    }
}

TEST(WallCling, HeightsSpanTheBandAndASeedRepeatsTheSpot) {
    WallWorld w;
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 200; ++i) {
        const WallWorld::Try t = w.At(w.wall, {0, 0, -30}, 2.0f);
        ASSERT_TRUE(t.ok);
        lo = engine::Mathf::Min(lo, t.spot.y);
        hi = engine::Mathf::Max(hi, t.spot.y);
    }
    EXPECT_GE(lo, 8.0f);
    EXPECT_LE(hi, 18.0f);
    EXPECT_LT(lo, 9.0f);
    EXPECT_GT(hi, 17.0f);

    // A low wall caps the band 2 below its top.
    Object* low = seektest::MakeBox("WallLow", w.room->transform(), {20, 12, 2}, 0, -20);
    for (int i = 0; i < 50; ++i) {
        const WallWorld::Try t = w.At(low, {0, 0, -40});
        ASSERT_TRUE(t.ok);
        EXPECT_LE(t.spot.y, 10.0f + kEps);
    }

    w.c->SeedRandom(99);
    const WallWorld::Try a = w.At(w.wall, {0, 0, -30});
    w.c->SeedRandom(99);
    const WallWorld::Try b = w.At(w.wall, {0, 0, -30});
    EXPECT_EQ(a.spot, b.spot);
}

TEST(WallCling, ABandThatClosesFailsAtItsEdge) {
    struct Row {
        float botY;
        bool ok;
    };
    // Top at 30: the band closes once top - 2 <= botY + 6.
    const Row rows[] = {{21.9f, true}, {22.0f, false}, {25.0f, false}};
    for (const Row& row : rows) {
        WallWorld w;
        const WallWorld::Try t = w.At(w.wall, {0, 0, -30}, row.botY);
        EXPECT_EQ(t.ok, row.ok) << "botY " << row.botY;
        if (!t.ok) {
            EXPECT_EQ(t.spot, Vector3::zero);
            EXPECT_EQ(t.camo, SurfaceColorSampler::Gray);
        }
    }
    WallWorld w;
    Vector3 spot{1, 2, 3};
    engine::Quaternion rot;
    engine::Color camo;
    EXPECT_FALSE(WallClingAccess::TryWallSpot(*w.c, nullptr, {0, 0, -30}, 0.0f, spot, rot, camo));
    EXPECT_EQ(spot, Vector3::zero);
}

TEST(WallCling, TheRayHoldsTheFirstThingThatIsNoCharacter) {
    // A wall without a collider, 2 wide and 10 deep, faced from -z at z = 15: the ray back runs
    // from z = 11 to 19, and only what stands on it can be held.
    struct Row {
        const char* label;
        bool bot;   // a bot of the game stands across the ray, z 11.5 to 16.5
        bool panel; // a panel stands inside the wall's bounds, its face at z = 17
        bool ok;
    };
    const Row rows[] = {
        {"nothing to hold", false, false, false},
        {"only a character", true, false, false},
        {"a panel", false, true, true},
        {"a bot before the panel", true, true, true},
    };
    for (const Row& row : rows) {
        WallWorld w;
        Object* bare = seektest::MakeBox("WallBare", w.room->transform(), {2, 30, 10}, 60, 20, 0, false);
        if (row.bot) seektest::MakeBot("Bot1", {60, 3, 14});
        if (row.panel) seektest::MakeBox("Panel", w.room->transform(), {10, 30, 1}, 60, 17.5f);
        const WallWorld::Try t = w.At(bare, {60, 0, -30});
        EXPECT_EQ(t.ok, row.ok) << row.label;
        if (t.ok) {
            EXPECT_NEAR(t.spot.z, 17.0f - 2.0f, kEps) << row.label << ": the panel's point";
        }
    }
}

TEST(WallCling, SomethingWithinThreeInFrontOfTheSpotFails) {
    struct Row {
        const char* label;
        float frontFace; // z of the obstacle's face toward the spot at z = 17
        bool character;
        bool ok;
    };
    const Row rows[] = {
        {"furniture 2.5 in front", 14.5f, false, false},
        {"furniture 2.9 in front", 14.1f, false, false},
        {"furniture 3.2 in front", 13.8f, false, true},
        {"a bot 2.5 in front", 14.5f, true, true},
    };
    for (const Row& row : rows) {
        WallWorld w;
        if (row.character) seektest::MakeBot("Bot1", {0, 4, row.frontFace - 2.5f});
        else seektest::MakeBox("Wardrobe", w.room->transform(), {40, 30, 1}, 0, row.frontFace - 0.5f);
        const WallWorld::Try t = w.At(w.wall, {0, 0, -30});
        EXPECT_EQ(t.ok, row.ok) << row.label;
    }
}

TEST(WallCling, ASpotWhoseCapsuleWouldStandInFurnitureIsRefused) {
    // The bot's full-size capsule moved to a spot 30 up spans about 23 to 37, radius 2.5.
    struct Row {
        const char* label;
        std::function<void(Object* room)> add;
        bool clear;
    };
    const Row rows[] = {
        {"open air", [](Object*) {}, true},
        {"a sideboard under the spot, its top in the legs",
         [](Object* room) { seektest::MakeBox("Sideboard", room->transform(), {10, 25, 10}, 0, 0); }, false},
        {"a lamp pole beside the axis",
         [](Object* room) { seektest::MakeBox("StandingLamp", room->transform(), {1, 60, 1}, 1.5f, 0); }, false},
        {"a bot beside the axis", [](Object*) { seektest::MakeBot("Bot9", {1.5f, 23, 0}); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        engine::testkit::Harness h;
        Object* room = Object::Create("Room");
        seektest::MakeBot("Bot1", {100, 0, 100});
        row.add(room);
        BotHideController* c = MakeHider(h, "Room");
        c->SetBots({"Bot1"});
        EXPECT_EQ(WallClingAccess::CapsuleClear(*c, {0, 30, 0}), row.clear);
    }
}

TEST(WallCling, AFaceThatLooksUpSendsTheBotOutAlongTheFaceNormalNotIntoTheSurface) {
    // A slab tilted 2.9 degrees stands before the +x face of a wall without a collider: the ray
    // back toward the wall meets the slab's top, whose normal is nearly vertical.
    WallWorld w;
    w.c->wallHideMinHeight = 6.0f;
    w.c->wallHideMaxHeight = 6.1f;
    Object* bare = seektest::MakeBox("WallBare", w.room->transform(), {2, 30, 2}, 60, 20, 0, false);
    Object* slab = seektest::MakeBox("Slab", w.room->transform(), {40, 1, 6}, 0, 0);
    engine::Quaternion tilt = engine::Quaternion::Euler(0, 0, 2.9f);
    if ((tilt * Vector3::up).x < 0.0f) tilt = engine::Quaternion::Euler(0, 0, -2.9f);
    const Vector3 top(63.0f, 6.05f, 20.0f);
    slab->transform()->SetPositionAndRotation(top - tilt * Vector3(0, 0.5f, 0), tilt);

    for (int i = 0; i < 20; ++i) {
        const WallWorld::Try t = w.At(bare, {100, 0, 20});
        ASSERT_TRUE(t.ok);
        // Where the slab's top crosses the band.
        EXPECT_GT(t.spot.x, 61.0f + 2.0f);
        EXPECT_LT(t.spot.x, 65.5f + 2.0f);
        const Vector3 fwd = t.rot * Vector3(0, 0, 1);
        EXPECT_NEAR(Vector3::Distance(fwd, {1, 0, 0}), 0.0f, kEps);
    }
}

// ---- the chance ------------------------------------------------------------------------------

// A room with a long clear wall and furniture for each bot's floor spot, the game's bots in it.
struct ClingRound {
    engine::testkit::Harness h;
    Object* room = seektest::MakeRoom("Room", 200, 200);
    BotHideController* c = nullptr;

    explicit ClingRound(float chance, int bots = 4) {
        seektest::MakeBox("Wall", room->transform(), {160, 40, 2}, 0, 90);
        for (int i = 0; i < bots; ++i) seektest::MakeBox("Table", room->transform(), {6, 4, 6}, -60.0f + 40.0f * i, 0);
        seektest::MakePlayer({0, 0, -60});
        seektest::MakeBots(bots, -30.0f, -40.0f);
        c = MakeHider(h, "Room");
        c->wallHideChance = chance;
        c->SetBots(seektest::Names(bots));
        c->BeginCountdown();
        for (int i = 0; i < 600 && WallClingAccess::Hiding(*c); ++i) h.Step(1);
    }
    int Count(Mode m) const {
        int n = 0;
        for (const auto& b : WallClingAccess::Bots(*c)) n += b.mode == m;
        return n;
    }
};

TEST(WallCling, ChanceZeroKeepsEveryBotOnTheFloor) {
    ClingRound r(0.0f);
    EXPECT_EQ(r.Count(Mode::Clinging), 0);
    EXPECT_EQ(r.Count(Mode::Hidden), 4);
}

TEST(WallCling, ChanceOneSendsEveryBotUpAClearWall) {
    ClingRound r(1.0f);
    ASSERT_EQ(r.Count(Mode::Clinging), 4);
    const int poseHash = engine::Animator::StringToHash("Pose");
    for (const auto& b : WallClingAccess::Bots(*r.c)) {
        const Vector3 p = b.tf->position();
        EXPECT_NEAR(p.z, 89.0f - 2.0f, kEps) << "on the face toward the player";
        EXPECT_EQ(b.anim->GetInteger(poseHash), 1);
    }
}

TEST(WallCling, InARealRoomChanceZeroNeverClingsAndChanceOneDoes) {
    for (float chance : {0.0f, 1.0f}) {
        engine::testkit::Harness h(engine::testkit::HarnessDef{1.0f / 60.0f, 11, {}, false});
        const maps::LoadedRoom room = maps::LoadRoom("Room2");
        ASSERT_NE(room.root, nullptr);
        seektest::MakePlayer(room.def.spawn.position - Vector3(0, 7, 0));
        for (int i = 0; i < 5; ++i)
            seektest::MakeBot("Bot" + std::to_string(i + 1), room.def.spawn.position + Vector3(3.0f * i, -7.0f, 6.0f));
        BotHideController* c = MakeHider(h, "Room2", 5);
        ASSERT_FALSE(WallClingAccess::Surfaces(*c).empty());
        c->wallHideChance = chance;
        c->SetBots(seektest::Names(5));
        c->BeginCountdown();
        for (int i = 0; i < 600 && WallClingAccess::Hiding(*c); ++i) h.Step(1);
        int clinging = 0;
        for (const auto& b : WallClingAccess::Bots(*c)) clinging += b.mode == Mode::Clinging;
        if (chance == 0.0f) {
            EXPECT_EQ(clinging, 0);
        } else {
            EXPECT_GE(clinging, 3) << "most of the bots find a wall in eight tries";
        }
    }
}

} // namespace
