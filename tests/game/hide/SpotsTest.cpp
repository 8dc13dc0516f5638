// Hiding spots: the score's terms, the furniture filter, the spot behind a piece kept out of the
// room's structure (hand-built and in the game's rooms), the floor grid, the assignment and the
// slicing of the furniture pass.

#include "HideFixture.h"

#include "Bullet.h"

#include "Assets/Maps/MapLoader.h"

#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Object;
using engine::Vector3;
using Cand = BotHideController::Cand;

// A direction whose unit dot product with +z, as the engine computes it, is exactly `want`.
Vector3 DirAtDot(float want) {
    // For (x, 0, 1) the unit vector's z is 1 / sqrt(x * x + 1), so solving for `want` gives this
    // x: about 4.9 for 0.2. It needs a `want` above 0 and at most 1.
    float x = std::sqrt(1.0f / (want * want) - 1.0f);
    // Rounding in normalized() can leave the product a little off `want`, so x moves one
    // representable float at a time. A larger x turns the vector away from +z and lowers the dot,
    // hence a dot above `want` pushes x up and one below pulls it toward 0. The bound ends the
    // search if no x hits the value.
    for (int i = 0; i < 1000; ++i) {
        const Vector3 v(x, 0.0f, 1.0f);
        const float d = Vector3::Dot(Vector3::forward, v.normalized());
        if (d == want) return v;
        x = std::nextafter(x, d > want ? std::numeric_limits<float>::max() : 0.0f);
    }
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and the caller goes on with a placeholder direction.
    ADD_FAILURE() << "no direction at dot " << want;
    return Vector3::forward;
}

TEST(HideSpots, ScoreTerms) {
    const Vector3 eye = Vector3::zero;
    const Vector3 fwd = Vector3::forward;
    struct ViewRow {
        const char* what;
        Vector3 spot, fwd;
        float term;
    };
    // The term is 0.8 for a dot below 0.2 and 0 otherwise. The two DirAtDot rows sit on either
    // side of that comparison, and the last row's zero vector yields a dot of 0, which lands below
    // the limit even though the spot is on the +z axis.
    const ViewRow views[] = {
        {"straight ahead", {0, 0, 30}, fwd, 0.0f},
        {"behind", {0, 0, -30}, fwd, 0.8f},
        {"square to the view", {30, 0, 0}, fwd, 0.8f},
        {"a dot of exactly 0.2 is not below it", DirAtDot(0.2f) * 10.0f, fwd, 0.0f},
        {"just below 0.2", DirAtDot(0.19f) * 10.0f, fwd, 0.8f},
        {"no view direction counts as a dot of 0", {0, 0, 30}, Vector3::zero, 0.8f},
    };
    // The row's own fwd is passed, not the outer one, because the last row replaces it with zero.
    for (const ViewRow& r : views) EXPECT_FLOAT_EQ(BotHideController::ViewTerm(r.spot, eye, r.fwd), r.term) << r.what;

    struct ColorRow {
        float dist, term;
    };
    // The rows fit a straight fall from 2 at distance 0 to 0 at 0.9, with 0.45 halfway at 1. Past
    // 0.9 the term stays at 0 and does not go negative.
    for (const ColorRow& r : {ColorRow{0.0f, 2.0f}, ColorRow{0.45f, 1.0f}, ColorRow{0.9f, 0.0f}, ColorRow{1.7f, 0.0f}})
        EXPECT_NEAR(BotHideController::ColorTerm(r.dist), r.term, 1e-6f) << r.dist;

    struct DistanceRow {
        Vector3 spot;
        float term;
    };
    // One hundredth per unit, capped at 0.6: 30 gives 0.3, 60 gives 0.6 and 200 still gives 0.6.
    // The row with 30 on y shows that height counts as distance too.
    for (const DistanceRow& r : {DistanceRow{{0, 0, 0}, 0.0f}, DistanceRow{{30, 0, 0}, 0.3f},
                                 DistanceRow{{0, 30, 0}, 0.3f}, DistanceRow{{0, 0, 60}, 0.6f},
                                 DistanceRow{{0, 0, 200}, 0.6f}})
        EXPECT_NEAR(BotHideController::DistanceTerm(r.spot, Vector3::zero), r.term, 1e-6f) << r.spot.y;
}

TEST(HideSpots, ScoreSpotAddsCoverToTheOtherTerms) {
    engine::testkit::Harness h;
    Object* room = seektest::MakeRoom();
    seektest::MakeBots(1, 0.0f, -45.0f);
    BotHideController* c = hidetest::MakeController(h, seektest::Names(1));
    const Vector3 eye(0, 10, -40), fwd = Vector3::forward, pPos(0, 7, -40), spot(0, 3.5f, 0);
    const engine::Color camo(0.2f, 0.6f, 0.3f, 1.0f);
    // A lambda rather than a stored sum, so that the colour behind the spot is sampled again once
    // the sofa has changed the scene. The difference left over is then the cover term alone.
    const auto others = [&] {
        const engine::Color behind = BotHideAccess::Sampler(*c).ColorBehind(spot, eye);
        return BotHideController::ViewTerm(spot, eye, fwd) +
               BotHideController::ColorTerm(SurfaceColorSampler::ColorDist(camo, behind)) +
               BotHideController::DistanceTerm(spot, pPos);
    };
    EXPECT_NEAR(c->ScoreSpot(spot, camo, pPos, eye, fwd), others(), 1e-5f) << "in the open";

    // The line from the eye at height 10 to the spot at height 3.5 passes z = -10 at about 5.1,
    // well below the sofa's top at 12, so the view is blocked and cover adds 1.5.
    seektest::MakeBox("Sofa", room->transform(), {12, 12, 3}, 0, -10);
    EXPECT_NEAR(c->ScoreSpot(spot, camo, pPos, eye, fwd), others() + 1.5f, 1e-5f) << "behind a sofa";
}

TEST(HideSpots, HideObjectsAreMidSizedFurniture) {
    engine::testkit::Harness h;
    Object* room = seektest::MakeRoom();
    struct Row {
        const char* name;
        Vector3 size;
        bool kept;
    };
    // The first three rows fit the size limits, with Shelf at the small end and Bed at the large
    // one. The next three each break one limit: a footprint under 2, a side over 22, a height
    // under 3. The remaining rows turn on the name, and wallCabinet shows that the match is
    // case-sensitive.
    const Row rows[] = {
        {"Table", {10, 4, 6}, true},        {"Shelf", {2, 3, 2}, true},          {"Bed", {22, 5, 10}, true},
        {"Stool", {1.9f, 5, 1.9f}, false},  {"Stage", {22.5f, 5, 10}, false},    {"Mat", {10, 2.9f, 10}, false},
        {"Room_Wall", {10, 10, 2}, false},  {"Floor_Stage", {10, 4, 10}, false}, {"Ceiling", {10, 4, 10}, false},
        {"Wallpaper", {10, 4, 1}, false},   {"WindowSill", {6, 4, 2}, false},    {"FrontDoor", {6, 14, 2}, false},
        {"RugRound", {10, 4, 10}, false},   {"CardsBox", {4, 4, 4}, false},      {"wallCabinet", {6, 8, 3}, true},
    };
    float x = -40.0f;
    for (const Row& r : rows) {
        Object* o = seektest::MakeBox(r.name, room->transform(), r.size, x, 30.0f);
        // At steps of 6 the wider pieces overlap, which does no harm here: the filter judges one
        // renderer at a time.
        x += 6.0f;
        EXPECT_EQ(BotHideController::IsHideObject(o->GetComponent<engine::Renderer>()), r.kept) << r.name;
    }
    EXPECT_FALSE(BotHideController::IsHideObject(nullptr));
}

// The game's rooms: no walls, floors, doors or windows, and plenty of furniture (pillars count).
TEST(HideSpots, RoomsHavePlentyOfFurniture) {
    for (const char* name : maps::kRoomMaps) {
        // A harness per map keeps the rooms from sharing a scene, and the room name is set before
        // the step that starts the controller.
        engine::testkit::Harness hr;
        const maps::LoadedRoom loaded = maps::LoadRoom(name);
        ASSERT_NE(loaded.root, nullptr) << name;
        auto* c = Object::Create("BotHideController")->AddComponent<BotHideController>();
        c->roomRootName = name;
        hr.Step(1);
        const auto& objects = BotHideAccess::HideObjects(*c);
        EXPECT_GE(objects.size(), 10u) << name;
        for (const auto& o : objects)
            for (const char* word : {"Wall", "Floor", "Door", "Window"})
                EXPECT_EQ(o->object()->name().find(word), std::string::npos) << name << " " << o->object()->name();
    }
}

TEST(HideSpots, SpotBehindFurnitureStopsShortOfTheRoomStructure) {
    engine::testkit::Harness h;
    Object* room = seektest::MakeRoom();
    seektest::MakeBots(1, 0.0f, -45.0f);
    // The north wall's face at z = 37.
    seektest::MakeBox("Room_WallNorth", room->transform(), {100, 30, 2}, 0, 38);
    BotHideController* c = hidetest::MakeController(h, seektest::Names(1));
    const auto view = BotHideAccess::MakeView({0, 7, -40}, {0, 10, -40}, Vector3::forward, 3.5f);

    struct Row {
        const char* what;
        const char* name;
        Vector3 size;
        float x, z;
        bool kept;
        float spotZ;
    };
    // The worked depths: the first cabinet is 8 wide, so its spot lies 4 + 2 = 6 past its centre.
    // The second would reach z = 36 but is held at 37 - 1.5 = 35.5. The third has its back at z =
    // 36, so 35.5 would fall inside the cabinet itself and the piece is dropped.
    const Row rows[] = {
        {"free standing: 2 past the wider half of its footprint", "Cabinet", {8, 10, 4}, -30, 0, true, 6.0f},
        {"near the wall: 1.5 before its face", "Cabinet", {8, 10, 4}, 0, 30, true, 35.5f},
        {"flush with the wall: no spot", "Cabinet", {8, 10, 4}, 30, 34, false, 0.0f},
    };
    for (const Row& r : rows) {
        Object* o = seektest::MakeBox(r.name, room->transform(), r.size, r.x, r.z);
        auto* rend = o->GetComponent<engine::Renderer>();
        Cand cand;
        // The player straight in front of the piece.
        const auto v = BotHideAccess::MakeView({r.x, 7, -40}, view.eye, view.fwd, view.botY);
        ASSERT_EQ(BotHideAccess::ScoreObject(*c, rend, v, cand), r.kept) << r.what;
        if (r.kept) {
            EXPECT_NEAR(cand.spot.z, r.spotZ, 1e-3f) << r.what;
            EXPECT_NEAR(cand.spot.x, r.x, 1e-3f) << r.what;
            EXPECT_FLOAT_EQ(cand.spot.y, 3.5f) << r.what;
        }
        // The step lets the destroyed piece leave the scene before the next row adds its own.
        Object::Destroy(o);
        h.Step(1);
    }

    // Other furniture behind a piece is no structure: the spot stays where it was.
    seektest::MakeBox("Bookcase", room->transform(), {20, 12, 2}, 0, 4);
    // The bookcase spans z 3 to 5, between the sofa and its spot at 4 + 2 = 6. Were it treated
    // like the wall, the spot would be pulled in front of it.
    Object* sofa = seektest::MakeBox("Sofa", room->transform(), {8, 6, 4}, 0, 0);
    Cand cand;
    ASSERT_TRUE(BotHideAccess::ScoreObject(*c, sofa->GetComponent<engine::Renderer>(), view, cand));
    EXPECT_NEAR(cand.spot.z, 6.0f, 1e-3f);
}

// No spot behind the furniture of the game's rooms lies inside or behind their structure.
TEST(HideSpots, RoomSpotsStayInsideTheRooms) {
    for (const char* name : maps::kRoomMaps) {
        engine::testkit::Harness h;
        const maps::LoadedRoom loaded = maps::LoadRoom(name);
        ASSERT_NE(loaded.root, nullptr) << name;
        auto* c = Object::Create("BotHideController")->AddComponent<BotHideController>();
        c->roomRootName = name;
        h.Step(1);
        const Vector3 spawn = loaded.def.spawn.position;
        const Vector3 eye = loaded.def.homeView.position;
        const Vector3 fwd = engine::Quaternion::Euler(loaded.def.homeView.euler) * Vector3::forward;
        // A hider at half size stands 3.5 above the floor, the player at full size 7.
        const auto view = BotHideAccess::MakeView(spawn, eye, fwd, spawn.y - 3.5f);
        std::vector<engine::Collider*> structure;
        // Structure is whatever Bullet::BlocksShot accepts among the room's active colliders.
        for (engine::Collider* col : loaded.root->GetComponentsInChildren<engine::Collider>(false))
            if (Bullet::BlocksShot(col->object())) structure.push_back(col);

        int kept = 0;
        for (const auto& o : BotHideAccess::HideObjects(*c)) {
            Cand cand;
            if (!BotHideAccess::ScoreObject(*c, o.get(), view, cand)) continue;
            ++kept;
            for (const engine::Collider* col : structure)
                EXPECT_FALSE(col->bounds().Contains(cand.spot))
                    << name << ": the spot behind " << o->object()->name() << " lies in " << col->object()->name();
            bool floor = false;
            // The ray collects every hit, so a character under the spot cannot hide the floor. A
            // spot outside the room would find nothing below it within 60 units.
            for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(cand.spot, Vector3::down, 60.0f))
                floor = floor || (hit.collider && !Bullet::IsCharacter(hit.collider));
            EXPECT_TRUE(floor) << name << ": no floor below the spot behind " << o->object()->name();
        }
        // Pieces without a spot are skipped above, so this minimum keeps the loop from passing on
        // no spots at all.
        EXPECT_GE(kept, 10) << name;
    }
}

TEST(HideSpots, GridOnlyBelowBotsPlusThree) {
    engine::testkit::Harness h;
    seektest::MakeRoom();
    seektest::MakeBots(2, 0.0f, -45.0f);
    BotHideController* c = hidetest::MakeController(h, seektest::Names(2));
    const auto view = BotHideAccess::MakeView({0, 7, -40}, {0, 10, -40}, Vector3::forward, 3.5f);
    // PairsFrom appends its grid candidates to the list it is given, so the lambda returns the
    // list: entries from index n on came from the grid.
    const auto withCands = [&](int n) {
        std::vector<Cand> cands(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) cands[static_cast<size_t>(i)].spot = Vector3(-40.0f + 8.0f * i, 3.5f, 40.0f);
        BotHideAccess::PairsFrom(*c, cands, view);
        return cands;
    };
    // The controller baked its room's mesh when the scene started.
    withCands(5);
    EXPECT_EQ(c->LastSpotPass().gridCands, 0) << "bots + 3 furniture candidates";
    const std::vector<Cand> cands = withCands(4);
    EXPECT_GT(c->LastSpotPass().gridCands, 0) << "bots + 2";
    for (size_t i = 4; i < cands.size(); ++i) {
        EXPECT_FLOAT_EQ(cands[i].spot.y, 3.5f);
        EXPECT_LE(std::abs(cands[i].spot.x), 50.0f);
        EXPECT_LE(std::abs(cands[i].spot.z), 50.0f);
    }

    engine::NavMesh::RemoveAllNavMeshData();
    // With neither furniture nor a mesh there is nothing to assign, so both bots are counted as
    // unplaced.
    withCands(0);
    EXPECT_EQ(c->LastSpotPass().gridCands, 0) << "no mesh, no grid";
    EXPECT_EQ(c->LastSpotPass().unplaced, 2);
}

TEST(HideSpots, AssignmentKeepsTheBotsApart) {
    const auto cands = [](std::initializer_list<float> xs) {
        std::vector<Cand> out;
        for (float x : xs) out.push_back({Vector3(x, 0, 0), 0.0f, false});
        return out;
    };
    const auto spots = [](const std::vector<BotHideController::Pair>& pairs) {
        std::vector<float> xs;
        for (const auto& p : pairs) xs.push_back(p.spot.x);
        return xs;
    };
    struct Row {
        const char* what;
        std::vector<Cand> cands;
        int bots;
        float sep;
        std::vector<float> taken;
    };
    // All scores are equal, so list order ranks the candidates. In the first row bot 0 takes 0,
    // then 5 is skipped as closer than 20 and 30 is taken. In the second nothing is 20 away, so
    // bot 1 gets 12, the farthest from 0, and bot 2 the remaining 5.
    const Row rows[] = {
        {"the best spot far enough from the taken ones", cands({0, 5, 30}), 2, 20, {0, 30}},
        {"nothing far enough: the farthest free spot", cands({0, 5, 12}), 3, 20, {0, 12, 5}},
        {"the earlier of two equally far", cands({0, -12, 12}), 2, 20, {0, -12}},
        {"more bots than candidates: the rest get none", cands({0, 40}), 4, 20, {0, 40}},
        {"separation 0: the best remaining spot", cands({0, 1, 2}), 3, 0, {0, 1, 2}},
        {"a negative separation counts as 0", cands({0, 1}), 2, -5, {0, 1}},
        {"no candidates", {}, 2, 20, {}},
    };
    // Each row is copied, so the call works on a list of its own and the table stays const.
    for (Row r : rows) {
        const auto pairs = BotHideController::AssignFromCands(r.cands, r.bots, r.sep);
        EXPECT_EQ(spots(pairs), r.taken) << r.what;
        for (size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(pairs[i].bot, static_cast<int>(i)) << r.what;
    }
    // With nothing taken the distance is the largest float, so the first bot's choice passes any
    // separation.
    EXPECT_EQ(BotHideController::MinDistanceTo(Vector3::zero, {}), std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(BotHideController::MinDistanceTo(Vector3::zero, {{3, 4, 0}, {0, 0, 10}}), 5.0f);
}

// Ten pieces of furniture and a clock that moves 1.5 ms at every read: three pieces a frame.
struct SlicedRound {
    engine::testkit::Harness h;
    BotHideController* c = nullptr;
    // A step of 0 freezes the clock, so the time budget never runs out and the pass finishes in
    // one go.
    explicit SlicedRound(double msPerRead) {
        Object* room = seektest::MakeRoom();
        for (int i = 0; i < 10; ++i)
            seektest::MakeBox("Crate" + std::to_string(i), room->transform(), {6, 6, 6}, -45.0f + 10.0f * i, 20.0f);
        seektest::MakePlayer({0.0f, 0.0f, -40.0f});
        seektest::MakeBots(3, -20.0f, -30.0f);
        c = hidetest::MakeController(h, seektest::Names(3));
        // StepClock is given seconds, hence the division.
        c->SetSliceClock(std::make_unique<hidetest::StepClock>(msPerRead / 1000.0));
    }
    bool AnyPlaced() {
        for (const auto& b : BotHideAccess::Bots(*c))
            if (b.mode != BotHideController::Mode::Standing) return true;
        return false;
    }
};

TEST(HideSpots, FurniturePassIsSlicedAndPlacesInItsLastFrame) {
    SlicedRound r(1.5);
    r.c->BeginCountdown();
    // BeginCountdown already runs the first slice, so counting starts at 1. Ten crates at three a
    // frame go 3, 3, 3, 1, which makes four frames, and no bot may leave Standing before the last.
    int frames = 1;
    while (BotHideAccess::Hiding(*r.c)) {
        EXPECT_FALSE(r.AnyPlaced()) << "frame " << frames;
        r.h.Step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(r.c->LastSpotPass().frames, 4);
    EXPECT_EQ(r.c->LastSpotPass().furnitureCands, 10);
    for (const auto& b : BotHideAccess::Bots(*r.c)) EXPECT_EQ(b.mode, BotHideController::Mode::Hidden);
}

TEST(HideSpots, SpotsRepeatHoweverThePassIsSliced) {
    std::vector<Vector3> sliced, whole;
    {
        SlicedRound r(1.5);
        r.c->BeginCountdown();
        // Three more frames finish the pass, so five steps are enough.
        r.h.Step(5);
        // Positions are copied out because the harness and its scene end with this block.
        for (const auto& b : BotHideAccess::Bots(*r.c)) sliced.push_back(b.tf->position());
    }
    {
        SlicedRound r(0.0);
        r.c->BeginCountdown();
        EXPECT_EQ(r.c->LastSpotPass().frames, 1);
        for (const auto& b : BotHideAccess::Bots(*r.c)) whole.push_back(b.tf->position());
    }
    // The sizes must match before the loop indexes both lists. The comparison is then exact, with
    // no tolerance, since slicing may not change the result at all.
    ASSERT_EQ(sliced.size(), whole.size());
    for (size_t i = 0; i < sliced.size(); ++i) EXPECT_EQ(sliced[i], whole[i]) << i;
}

} // namespace
