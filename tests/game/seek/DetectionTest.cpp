// Seeker detection: the camouflage, range, catch distance and sensing figures by table, then a
// tiny room (structure walls, a counter, a bot, the player) for sight, sensing, the camouflage
// ray beside a wall, a gray wall and a change of the nearest sensing candidate.

#include "SeekFixture.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::Object;
using engine::Vector3;
using Mode = BotSeekController::Mode;

constexpr float kDt = 1.0f / 60.0f;

TEST(SeekDetectFigures, CamouflageByColourDistance) {
    struct Row {
        float distance, camo;
    };
    const Row rows[] = {{0.0f, 0.85f}, {0.1f, 0.743f}, {0.225f, 0.425f}, {0.3f, 0.220f}, {0.45f, 0.0f}, {0.6f, 0.0f}};
    const BotSeekController c;
    for (const Row& r : rows)
        EXPECT_NEAR(BotSeekController::CamoFactor(r.distance, c.camoMatchTolerance, c.camoStrength), r.camo, 0.001f)
            << "distance " << r.distance;
}

// Heat acts twice on the range but once on the catch distance. At heat 0.5 the 0.85 match counts
// as 0.595, so the catch distance is 11 - 8 * 0.595 = 6.24. The range is 46 - 32 * 0.595 = 26.96,
// then stretched by 1.25 to 33.7. The slopes 8 and 32 follow from the two heat 0 rows.
TEST(SeekDetectFigures, RangeAndCatchDistanceByHeat) {
    struct Row {
        const char* what;
        float camo, heat, range, catchDistance;
    };
    const Row rows[] = {
        {"no camouflage", 0.0f, 0.0f, 46.0f, 11.0f},
        {"perfect match, heat 0", 0.85f, 0.0f, 18.8f, 4.2f},
        {"perfect match, end of a default hide round", 0.85f, 0.5f, 33.7f, 6.24f},
        {"no camouflage at full heat reaches half as far again", 0.0f, 1.0f, 69.0f, 11.0f},
    };
    const BotSeekController c;
    for (const Row& r : rows) {
        const BotSeekController::Reach reach = c.SightReach(r.camo, r.heat);
        EXPECT_NEAR(reach.range, r.range, 0.01f) << r.what;
        EXPECT_NEAR(reach.catchDistance, r.catchDistance, 0.01f) << r.what;
    }
}

TEST(SeekDetectFigures, SensingSeconds) {
    struct Row {
        const char* what;
        bool isPlayer;
        float camo;
        bool covered;
        float heat, seconds;
    };
    const Row rows[] = {
        {"unpainted behind cover", true, 0.0f, true, 0.0f, 5.0f},
        {"unpainted in the open", true, 0.0f, false, 0.0f, 2.0f},
        {"perfect match behind cover: longer than the hold", true, 0.85f, true, 0.0f, 12.35f},
        {"perfect match in the open", true, 0.85f, false, 0.0f, 4.94f},
        {"perfect match behind cover at heat 0.5", true, 0.85f, true, 0.5f, 5.78f},
        {"a hider bot wears no paint", false, 0.85f, true, 0.0f, 5.0f},
    };
    const BotSeekController c;
    for (const Row& r : rows)
        EXPECT_NEAR(c.SniffSeconds(r.isPlayer, r.camo, r.covered, r.heat), r.seconds, 0.01f) << r.what;
}

// A room 200 across with the bot at the origin facing +z, the player, a counter and walls
// placed by each test.
struct TinyRoom {
    engine::testkit::Harness h;
    Object* room = nullptr;
    Object* player = nullptr;
    BotSeekController* c = nullptr;

    // The order matters: the bot is made before SetBots is given its name, and the player's bounds
    // are taken once both the player and the controller exist.
    explicit TinyRoom(const Vector3& playerFeet) {
        room = seektest::MakeRoom("Room", 400.0f, 400.0f);
        player = seektest::MakePlayer(playerFeet);
        seektest::MakeBots(1, 0.0f, 0.0f);
        c = seektest::MakeController(h);
        c->SetBots({"Bot1"});
        BotSeekAccess::TakePlayerBounds(*c);
    }
    BotSeekAccess::SeekBot& bot() { return BotSeekAccess::Bots(*c)[0]; }
    // Room structure: its name is one the bullets stop at.
    Object* Wall(float x, float z, const Vector3& size) {
        return seektest::MakeBox("Walls_Inner", room->transform(), size, x, z);
    }
    // The same kind of box as Wall under another name. Both stop sight, but sensing passes a
    // counter and not a wall, so choose the helper by the rule under test.
    Object* Counter(float x, float z, const Vector3& size) {
        return seektest::MakeBox("Counter", room->transform(), size, x, z);
    }
    // Takes the feet and puts the pivot 7 higher, so feet at 6 give a centre at 13. The bounds
    // must be taken again after the move, or the controller would keep those of the old place.
    void PlacePlayer(const Vector3& feet) {
        seektest::Place(player, feet + Vector3(0.0f, 7.0f, 0.0f));
        BotSeekAccess::TakePlayerBounds(*c);
    }
    bool Sees() { return BotSeekAccess::CanSee(*c, bot(), kDt); }
};

void Paint(Object* o, const Color& color) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Lit"));
    m->SetColor("_BaseColor", color);
    o->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
}

// Two rows bracket the edge of the view cone: {20, 25} lies 38.7 degrees off the bot's forward
// axis and is seen; {30, 20} lies 56.3 degrees off and is not, though its 36 units are within the
// range of 46. Behind the back the catch distance of 11 decides. The clinging rows show that
// height lifts the range limit but not the need for a clear line.
TEST(SeekSight, RangeConeAndClearLine) {
    struct Row {
        const char* what;
        Vector3 feet;
        bool wallBetween;
        bool seen;
    };
    const Row rows[] = {
        {"ahead within range", {0.0f, 0.0f, 40.0f}, false, true},
        {"ahead beyond range", {0.0f, 0.0f, 60.0f}, false, false},
        {"ahead behind a wall", {0.0f, 0.0f, 30.0f}, true, false},
        {"behind the bot within the catch distance", {0.0f, 0.0f, -9.0f}, false, true},
        {"behind the bot beyond it", {0.0f, 0.0f, -20.0f}, false, false},
        {"beside the cone's edge, outside it", {30.0f, 0.0f, 20.0f}, false, false},
        {"inside the cone at 45 degrees", {20.0f, 0.0f, 25.0f}, false, true},
        {"clinging 30 above the floor, 150 away in open view", {0.0f, 30.0f, 150.0f}, false, true},
        {"clinging 30 above the floor behind a wall", {0.0f, 30.0f, 150.0f}, true, false},
    };
    for (const Row& r : rows) {
        TinyRoom t(r.feet);
        if (r.wallBetween) t.Wall(0.0f, r.feet.z * 0.5f, {60.0f, 80.0f, 2.0f});
        EXPECT_EQ(t.Sees(), r.seen) << r.what;
    }
}

TEST(SeekSight, HiderBotsByCatchDistanceBehindTheBack) {
    struct Row {
        float aimDistance;
        bool seen;
    };
    // A hider's aim point is 6 above its pivot; the bot's eye is the centre of its body's bounds.
    for (const Row r : {Row{11.0f, true}, Row{12.0f, false}}) {
        TinyRoom t({200.0f, 0.0f, 200.0f});
        Object* hider = seektest::MakeBareCharacter("Hider", {0.0f, 0.0f, 0.0f});
        const Vector3 eye = BotSeekAccess::Eye(t.bot());
        // Lowering the pivot by 6 puts the aim point level with the eye, so the distance runs
        // purely along -z, behind the bot. 11 is seen and 12 is not: the catch distance itself
        // counts as inside.
        hider->transform()->SetPosition({eye.x, eye.y - 6.0f, eye.z - r.aimDistance});
        t.c->SetTargets({hider->transform()});
        EXPECT_EQ(BotSeekAccess::NearestVisibleHiderBot(*t.c, t.bot()) == hider->transform(), r.seen)
            << r.aimDistance;
    }
}

// Both hiders stand 22.4 units away, mirrored about the bot's forward axis, so the order given to
// SetTargets decides. An equal distance replaces the earlier candidate; a strict comparison in
// that search would return HiderA instead.
TEST(SeekSight, TwoHiderBotsAtOneDistanceTheLaterOneIsChosen) {
    TinyRoom t({200.0f, 0.0f, 200.0f});
    Object* a = seektest::MakeBot("HiderA", {-10.0f, 0.0f, 20.0f});
    Object* b = seektest::MakeBot("HiderB", {10.0f, 0.0f, 20.0f});
    t.c->SetTargets({a->transform(), b->transform()});
    EXPECT_EQ(BotSeekAccess::NearestVisibleHiderBot(*t.c, t.bot()), b->transform());
}

// The ray starts at the eye, passes through the player and takes the colour of what it meets
// behind. The match is as good with the wall 10 units back as with it 2 back. When the ray meets
// nothing the result is 0 even for gray paint, so a missing background is not treated as gray.
TEST(SeekCamouflage, BehindThePlayerFromItsSightPoint) {
    const Color wallColor{0.2f, 0.4f, 0.6f, 1.0f};
    const Color gray{0.5f, 0.5f, 0.5f, 1.0f};
    struct Row {
        const char* what;
        float feetY;
        float wallGap; // from the player's centre to the wall's face; < 0: no wall
        Color wall, paint;
        float camo;
    };
    const Row rows[] = {
        {"a player 2 units from a wall it matches", 0.0f, 2.0f, wallColor, wallColor, 0.85f},
        {"a player 10 units from a wall it matches", 0.0f, 10.0f, wallColor, wallColor, 0.85f},
        {"an unpainted player before a coloured wall", 0.0f, 2.0f, wallColor, Color::white, 0.0f},
        {"a gray wall is a colour: matching gray paint", 0.0f, 2.0f, gray, gray, 0.85f},
        {"nothing behind a gray-painted player (seen from below)", 20.0f, -1.0f, wallColor, gray, 0.0f},
    };
    for (const Row& r : rows) {
        TinyRoom t({0.0f, r.feetY, 30.0f});
        // The box is 2 deep, so its centre goes one unit beyond the wanted face: a gap of 10 gives
        // centre 41 and face 40.
        if (r.wallGap >= 0.0f) Paint(t.Wall(0.0f, 30.0f + r.wallGap + 1.0f, {60.0f, 40.0f, 2.0f}), r.wall);
        BotSeekAccess::PlayerAvgColor(*t.c) = r.paint;
        EXPECT_NEAR(BotSeekAccess::ComputeCamo01(*t.c, BotSeekAccess::Eye(t.bot())), r.camo, 0.001f) << r.what;
    }
}

// With the eye at the player's own position there is no direction to send the ray in, so exactly 0
// is expected rather than something computed from a zero-length vector.
TEST(SeekCamouflage, APlayerOnTheEyeHasNone) {
    TinyRoom t({0.0f, 0.0f, 30.0f});
    BotSeekAccess::PlayerAvgColor(*t.c) = Color::white;
    EXPECT_EQ(BotSeekAccess::ComputeCamo01(*t.c, t.player->transform()->position()), 0.0f);
}

// The number of frames Detect runs on the bot until it starts the spot sequence (-1: not in
// `seconds`).
int FramesToSpot(TinyRoom& t, float seconds) {
    // The cast drops the fraction, and 1/60 is not exact in float, so the count can be one frame
    // short of seconds * 60. The bot keeps its sensing state after a -1, so a later call goes on
    // from where this one ended.
    const int frames = static_cast<int>(seconds / kDt);
    for (int i = 1; i <= frames; ++i) {
        BotSeekAccess::Detect(*t.c, t.bot(), kDt);
        if (BotSeekAccess::Spotting(*t.c)) return i;
    }
    return -1;
}

TEST(SeekSensing, APlayerBehindACounterIsSensedInFiveSeconds) {
    TinyRoom t({0.0f, 0.0f, 8.0f});
    t.Counter(0.0f, 5.0f, {12.0f, 16.0f, 1.0f});
    // At 8 units the player is inside the catch distance of 11, so without the counter sight would
    // spot it first and the time measured would not be that of sensing.
    ASSERT_FALSE(t.Sees()) << "the counter hides the player from sight";
    const int frames = FramesToSpot(t, 6.0f);
    EXPECT_NEAR(frames * kDt, 5.0f, 2.0f * kDt);
    EXPECT_EQ(t.bot().mode, Mode::Aiming);
}

TEST(SeekSensing, WellPaintedBehindCoverTheBotGivesUpAndMarksItsPoint) {
    TinyRoom t({0.0f, 0.0f, 8.0f});
    t.Counter(0.0f, 5.0f, {12.0f, 16.0f, 1.0f});
    BotSeekAccess::SetPoints(*t.c, {{0.0f, 0.0f, 1.0f}});
    t.bot().targetIdx = 0;
    BotSeekAccess::Claimed(*t.c)[0] = true;
    t.bot().camo01 = 0.85f;
    t.bot().mode = Mode::Patrolling;
    t.c->logModes = true;

    EXPECT_EQ(FramesToSpot(t, 7.9f), -1);
    EXPECT_EQ(t.bot().mode, Mode::Sensing) << "the bot stands and checks";
    // 12.35 s would be needed: it gives up at 8.
    for (int i = 0; i < 12 && t.bot().mode == Mode::Sensing; ++i) BotSeekAccess::Detect(*t.c, t.bot(), kDt);
    EXPECT_FALSE(BotSeekAccess::Spotting(*t.c));
    EXPECT_EQ(t.bot().mode, Mode::Patrolling);
    EXPECT_EQ(t.h.LogCount("[BotSeek] Bot1 patrolling -> sensing"), 1);
    EXPECT_EQ(t.h.LogCount("[BotSeek] Bot1 sensing -> patrolling"), 1);
    // The loop stopped on the frame the bot left Sensing and Detect has not run since, so the
    // cool-down still shows its full 4 s.
    EXPECT_FLOAT_EQ(t.bot().sniffSuppressTimer, 4.0f);
    EXPECT_EQ(t.bot().targetIdx, -1);
    EXPECT_FALSE(BotSeekAccess::Claimed(*t.c)[0]);
    EXPECT_GT(BotSeekAccess::CheckedAt(*t.c)[0], -9999.0f) << "its point counts as checked";
    // 3.9 s stays inside the cool-down. This player would take 12.35 s to sense anyway, so it is
    // sniff01 staying at 0 that shows sensing is held off.
    EXPECT_EQ(FramesToSpot(t, 3.9f), -1);
    EXPECT_FLOAT_EQ(t.bot().sniff01, 0.0f) << "the cool-down holds sensing off";
}

TEST(SeekSensing, WallsBlockFurnitureDoesNot) {
    struct Row {
        const char* what;
        bool wall;
        float feetY;
        bool sensed;
    };
    const Row rows[] = {
        {"behind a counter, no walkable path", false, 0.0f, true},
        {"in a sealed room behind a wall", true, 0.0f, false},
        {"centre 13 above the floor", false, 6.0f, false},
    };
    for (const Row& r : rows) {
        TinyRoom t({0.0f, r.feetY, 8.0f});
        if (r.wall) t.Wall(0.0f, 5.0f, {40.0f, 40.0f, 1.0f});
        else t.Counter(0.0f, 5.0f, {12.0f, 16.0f, 1.0f});
        bool isPlayer = false;
        const engine::Transform* got = BotSeekAccess::NearestSniffTarget(*t.c, t.bot(), kDt, isPlayer);
        EXPECT_EQ(got == t.player->transform(), r.sensed) << r.what;
    }
}

TEST(SeekSensing, ReachabilityIsAskedAgainWhenTheNearestCandidateChanges) {
    // A hider bot in the open, then the player nearer but behind a wall, within 0.4 s.
    TinyRoom t({0.0f, 0.0f, 200.0f});
    Object* hider = seektest::MakeBot("Hider", {-8.0f, 0.0f, -3.0f});
    t.c->SetTargets({hider->transform()});
    t.Wall(0.0f, 4.0f, {40.0f, 40.0f, 1.0f});
    bool isPlayer = false;
    EXPECT_EQ(BotSeekAccess::NearestSniffTarget(*t.c, t.bot(), kDt, isPlayer), hider->transform());

    // The player is now 6 away against the hider's 8.5, so it becomes the nearest candidate. The
    // expected result is null and not the hider: a nearest candidate that cannot be reached is not
    // replaced by the next one.
    t.PlacePlayer({0.0f, 0.0f, 6.0f});
    EXPECT_EQ(BotSeekAccess::NearestSniffTarget(*t.c, t.bot(), kDt, isPlayer), nullptr)
        << "the hider's answer must not let sensing through the wall";
}

} // namespace
