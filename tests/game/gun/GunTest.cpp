// The water gun in the first room with the game's own player and bot template: gun mode
// following the round, aiming by drag, the muzzle, shots and their bullets, the aim rays past
// furniture and the crosshair's cap.

#include "GunFixture.h"

#include "AudioManager.h"
#include "Bullet.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using engine::Object;
using engine::Transform;
using engine::Vector3;
using guntest::GunWorld;

// Degrees above the horizon.
float Pitch(const Vector3& dir) { return std::asin(dir.normalized().y) * engine::Mathf::Rad2Deg; }

// Searches the scene afresh on each call. The list is a snapshot, so the tests ask again after a
// shot or a step.
std::vector<Bullet*> Bullets() { return Object::FindObjectsOfType<Bullet>(); }

// The layer is looked up by name, so its position in the animator may change without breaking the
// tests. The tests expect 1 in gun mode and 0 outside it.
float GunLayerWeight(const GunWorld& w) {
    auto* anim = w.player->GetComponent<engine::Animator>();
    return anim->GetLayerWeight(anim->GetLayerIndex("Gun"));
}

// True only when all three controls are on. A false result therefore says that at least one of
// them is off, not that all are.
bool ControlsShown(const GunWorld& w) {
    return w.gun->fireBtn->activeSelf() && w.gun->aimZone->activeSelf() && w.gun->crosshair->activeSelf();
}

// The gun's sound: a one-shot on the sound player's effects source.
int ShotsPlaying() {
    // The effects source is the first AudioSource on the manager's object, so this count depends
    // on the order in which the sources were added there.
    AudioManager* a = AudioManager::Instance();
    return a->object()->GetComponents<engine::AudioSource>().at(0)->shotsPlaying();
}

// The clip is 8000 * 10 silent samples, mono at 8000 per second, so it lasts 10 seconds and a shot
// is still playing when it is counted. The last argument 0 of setenv keeps an audio driver that
// the environment has already chosen. The sound player must exist, so the tests build their world
// first.
void UseLongShotSound() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioManager::Instance()->waterGunShot =
        engine::AudioClip::Create("shot", std::vector<int16_t>(8000 * 10), 1, 8000);
}

// Walks one world through idle, a seek round, the menu, a second seek round and a round in which
// the player hides, so state left over from one phase would show up in the next.
TEST(GunMode, FollowsTheSeekRound) {
    GunWorld w;
    ASSERT_NE(w.gun->fireBtn.get(), nullptr);
    EXPECT_FALSE(ControlsShown(w));
    EXPECT_FALSE(w.cam->IsFirstPerson());
    EXPECT_FALSE(w.Gun()->object()->activeSelf());

    w.StartSeekRound();
    EXPECT_TRUE(ControlsShown(w));
    EXPECT_TRUE(w.cam->IsFirstPerson());
    EXPECT_FLOAT_EQ(GunLayerWeight(w), 1.0f);
    EXPECT_TRUE(w.Gun()->object()->activeSelf()) << "shown after the first gun-mode frame's animation";

    // At 0.12 degrees per pixel the 100 pixels give 12 degrees. The tilt is left in place so that
    // the next seek round has something to level.
    engine::PointerEventData up = guntest::Drag(0.0f, 100.0f);
    w.gun->OnAimDrag(up);
    EXPECT_NEAR(w.gun->AimPitch(), 12.0f, 1e-4f);
    w.gmm->ShowMenu();
    w.h.Step(1);
    EXPECT_FALSE(ControlsShown(w));
    EXPECT_FALSE(w.cam->IsFirstPerson());
    EXPECT_FLOAT_EQ(GunLayerWeight(w), 0.0f);
    EXPECT_FALSE(w.Gun()->object()->activeSelf());

    w.StartSeekRound();
    EXPECT_FLOAT_EQ(w.gun->AimPitch(), 0.0f) << "every switch on levels the aim";
    w.gmm->ShowMenu();
    // The second mode is entered from the menu after a seek round, so gun mode has been on just
    // before and has to stay off now.
    w.gmm->StartMode2();
    w.h.Step(2);
    EXPECT_FALSE(ControlsShown(w)) << "no gun while the player hides";
    EXPECT_FALSE(w.cam->IsFirstPerson());
}

TEST(GunAim, DragTurnsThePlayerAndTiltsTheAim) {
    struct Row {
        float startPitch, dx, dy;
        bool invert;
        float yaw, pitch;
    };
    // Sideways drags turn 0.18 degrees per pixel and upward drags tilt 0.12. From 50 degrees, 100
    // pixels up would reach 62 and are held at 55; 1000 pixels down would reach -120 and are held
    // at -35.
    const Row rows[] = {
        {0.0f, 100.0f, 0.0f, false, 18.0f, 0.0f},     // 100 px right: 18 degrees
        {0.0f, -50.0f, 0.0f, false, -9.0f, 0.0f},
        {0.0f, 0.0f, 100.0f, false, 0.0f, 12.0f},     // 100 px up: 12 degrees up
        {0.0f, 0.0f, 100.0f, true, 0.0f, -12.0f},     // inverted: up aims down
        {0.0f, 0.00005f, 0.0f, false, 0.0f, 0.0f},    // below the turn threshold
        {50.0f, 0.0f, 100.0f, false, 0.0f, 55.0f},    // capped up
        {55.0f, 0.0f, 100.0f, false, 0.0f, 55.0f},    // already at the top
        {0.0f, 0.0f, -1000.0f, false, 0.0f, -35.0f},  // capped down
    };
    for (const Row& r : rows) {
        GunWorld w;
        w.StartSeekRound();
        w.gun->aimInvertY = r.invert;
        if (r.startPitch != 0.0f) {
            // The starting pitch is reached by a drag as well: 50 degrees need 50 / 0.12, about
            // 417 pixels. The rows with a starting pitch are not inverted, as the same drag would
            // then tilt the aim down.
            engine::PointerEventData up = guntest::Drag(0.0f, r.startPitch / w.gun->aimPitchSpeed);
            w.gun->OnAimDrag(up);
        }
        ASSERT_NEAR(w.gun->AimPitch(), r.startPitch, 1e-3f);
        // The camera follows the aim over several frames, so it is given time to settle before its
        // pitch is taken as the baseline.
        w.h.Step(60);
        const float yaw0 = w.player->transform()->eulerAngles().y;
        const float camPitch0 = Pitch(w.camera->transform()->forward());
        engine::PointerEventData e = guntest::Drag(r.dx, r.dy);
        w.gun->OnAimDrag(e);
        // DeltaAngle gives the signed shortest turn. From a yaw of 0, a turn of 9 degrees to the
        // left reads -9 and not 351.
        const float turned = engine::Mathf::DeltaAngle(yaw0, w.player->transform()->eulerAngles().y);
        EXPECT_NEAR(turned, r.yaw, 1e-3f) << "dx " << r.dx;
        EXPECT_NEAR(w.gun->AimPitch(), r.pitch, 1e-3f) << "dy " << r.dy << " from " << r.startPitch;

        // The over-the-shoulder look rises and falls with the aim.
        w.h.Step(60);
        // Only the change since the baseline is compared, so the camera's own resting tilt drops
        // out. From 50 to the cap at 55 it must rise 5 degrees, and from 55 to 55 not at all.
        EXPECT_NEAR(Pitch(w.camera->transform()->forward()) - camPitch0, r.pitch - r.startPitch, 0.5f)
            << "dy " << r.dy << " from " << r.startPitch;
    }
}

TEST(GunAim, TheShotFollowsTheFacingTiltedByTheAim) {
    GunWorld w;
    w.StartSeekRound();
    engine::PointerEventData e = guntest::Drag(0.0f, 100.0f);
    w.gun->OnAimDrag(e);
    const Vector3 d = GunAccess::ShotDirection(*w.gun);
    EXPECT_NEAR(d.magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(Pitch(d), 12.0f, 1e-3f) << "aiming up tilts the shot up";
    // The height is removed and the rest made unit length again, so the heading is judged apart
    // from the tilt. A dot product above 0.9999 allows a little under one degree of error.
    const Vector3 flat = Vector3(d.x, 0.0f, d.z).normalized();
    EXPECT_GT(Vector3::Dot(flat, w.player->transform()->forward()), 0.9999f);
}

// The pitch of the line from shoulder to hand stands for the arm. Its value at level aim is
// subtracted, because the gun pose need not hold the arm exactly level.
TEST(GunAim, TheArmRisesAndFallsWithTheAim) {
    GunWorld w;
    w.StartSeekRound();
    const Transform* hand = w.player->transform()->FindDeep("mixamorig:RightHand");
    const Transform* shoulder = w.player->transform()->FindDeep("mixamorig:RightArm");
    w.h.Step(1);
    const float level = Pitch(hand->position() - shoulder->position());
    for (float pitch : {30.0f, -30.0f}) {
        // The drag covers the difference from the current aim. The first goes from 0 to 30 with
        // 250 pixels, the second from 30 to -30 with -500, and both targets lie inside the caps.
        engine::PointerEventData e = guntest::Drag(0.0f, (pitch - w.gun->AimPitch()) / w.gun->aimPitchSpeed);
        w.gun->OnAimDrag(e);
        w.h.Step(1);
        // Three degrees are allowed, since the arm is posed by animation and only has to follow
        // the aim closely.
        EXPECT_NEAR(Pitch(hand->position() - shoulder->position()) - level, pitch, 3.0f) << pitch;
    }
}

TEST(GunAim, OutsideBarrelModeTheGunTurnsToTheCameraAimAndShootsThere) {
    GunWorld w;
    // The switch is set before the round starts, so the first gun-mode frame already runs without
    // barrel aiming.
    w.gun->aimAlongBarrel = false;
    w.StartSeekRound();
    w.h.Step(30);
    const Transform* camTf = w.camera->transform();
    // The target is the point that the camera's line of sight meets. Gun and bullet start
    // elsewhere, so each must turn towards this point and cannot just copy the camera's direction.
    const Vector3 target = GunAccess::AimRay(*w.gun, camTf->position(), camTf->forward()).point;
    const Transform* gun = w.Gun();
    EXPECT_GT(Vector3::Dot(gun->forward(), (target - gun->position()).normalized()), 0.999f);

    w.gun->Fire();
    ASSERT_EQ(Bullets().size(), 1u);
    const Transform* b = Bullets()[0]->transform();
    // The direction is measured from the bullet's own position, as it does not start at the gun's
    // origin.
    EXPECT_GT(Vector3::Dot(b->forward(), (target - b->position()).normalized()), 0.9999f);

    // With this switch on, the gun drops the camera's target and points level along the player's
    // facing. One frame is enough for it to turn.
    w.gun->gunAimsForward = true;
    w.h.Step(1);
    Vector3 level = w.player->transform()->forward();
    level.y = 0.0f;
    EXPECT_GT(Vector3::Dot(gun->forward(), level.normalized()), 0.9999f);
}

TEST(GunShot, LaunchesAPlayerBulletFromTheMuzzleAlongTheAim) {
    GunWorld w;
    UseLongShotSound();
    w.StartSeekRound();
    // The muzzle is already there before any shot, because placing the crosshair needs it too.
    Transform* muzzle = w.Muzzle();
    ASSERT_NE(muzzle, nullptr) << "made by the first crosshair placement";
    EXPECT_EQ(w.h.LogCount("[Mode1Gun] Muzzle point created at gun barrel tip (local ("), 1);
    EXPECT_GT(muzzle->localPosition().z, 2.0f) << "at the nozzle, the far end of the barrel";
    // 40 pixels right and 60 up turn and tilt the aim by 7.2 degrees each, so a shot that ignored
    // either of them would miss the expected direction. The frame after it lets the gun and its
    // muzzle follow.
    engine::PointerEventData e = guntest::Drag(40.0f, 60.0f);
    w.gun->OnAimDrag(e);
    w.h.Step(1);

    // Muzzle position and shot direction are read before firing, so the bullet is compared with
    // the state the shot started from.
    const Vector3 from = muzzle->position();
    const Vector3 along = GunAccess::ShotDirection(*w.gun);
    // The count is taken relative to what is already playing, so that other effects on the same
    // source do not matter.
    const int sounding = ShotsPlaying();
    w.gun->Fire();
    std::vector<Bullet*> shots = Bullets();
    ASSERT_EQ(shots.size(), 1u);
    Bullet* b = shots[0];
    EXPECT_EQ(b->object()->name(), "Bullet");
    EXPECT_EQ(b->owner.get(), w.player->transform());
    EXPECT_TRUE(b->passThroughProps);
    EXPECT_LT(Vector3::Distance(b->transform()->position(), from), 1e-4f);
    EXPECT_GT(Vector3::Dot(b->transform()->forward(), along), 0.9999f);
    EXPECT_EQ(ShotsPlaying(), sounding + 1);

    // No frame passes between the three shots, so even a limit of one shot per frame would fail
    // here.
    w.gun->Fire();
    w.gun->Fire();
    EXPECT_EQ(Bullets().size(), 3u) << "no rate limit";
    EXPECT_EQ(w.h.LogCount("[Mode1Gun] Muzzle point created"), 1) << "the muzzle is kept";
}

TEST(GunShot, CountdownSilencesAimAndFire) {
    GunWorld w;
    UseLongShotSound();
    w.StartSeekRound();
    // The hiders' controller needs a bot to hide, and this one stands far from the player. The
    // manager then reports the countdown that silences the gun.
    seektest::MakeBot("Bot1", {-30.0f, 0.0f, -30.0f});
    w.hide->SetBots({"Bot1"});
    w.hide->BeginCountdown();
    ASSERT_TRUE(w.gmm->SeekerHideCountdown());

    const float yaw0 = w.player->transform()->eulerAngles().y;
    engine::PointerEventData e = guntest::Drag(100.0f, 100.0f);
    w.gun->OnAimDrag(e);
    // Outside the countdown this drag would turn the player by 18 degrees and raise the aim by 12.
    // Here both must stay exactly as they were.
    EXPECT_FLOAT_EQ(w.player->transform()->eulerAngles().y, yaw0);
    EXPECT_FLOAT_EQ(w.gun->AimPitch(), 0.0f);
    // The countdown's own bell may be ringing on the same source.
    const int sounding = ShotsPlaying();
    w.gun->Fire();
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(ShotsPlaying(), sounding) << "not even the sound";
    EXPECT_TRUE(ControlsShown(w)) << "the controls show through the countdown";
}

TEST(GunShot, AShotKillsTheHiderItPointsAt) {
    GunWorld w;
    w.StartSeekRound();
    Object* bot = seektest::MakeBot("Bot1", {-30.0f, 0.0f, -30.0f});
    // Without a hide delay the seek phase begins on the first frame, so shots count as soon as the
    // world has settled.
    w.hide->hideDelay = 0.0f;
    w.hide->SetBots({"Bot1"});
    w.hide->BeginCountdown();
    // The countdown ends at once; the hiding routine places the hider within a few frames, and
    // the camera settles behind the player's shoulder.
    w.h.Step(60);
    ASSERT_FALSE(w.gmm->SeekerHideCountdown());
    ASSERT_EQ(w.hide->BotCount(), 1);

    // The hider stands with its middle on the camera's line of sight, which judges the shot, 20 ahead.
    const Transform* eye = w.camera->transform();
    // The middle is taken from the mesh bounds and not from the transform, whose pivot need not be
    // the body's centre. Moving the transform by the gap between the two points puts the middle on
    // the line.
    const Vector3 onLine = eye->position() + eye->forward() * 20.0f;
    const Vector3 middle = bot->GetComponentInChildren<engine::Renderer>(true)->bounds().center;
    bot->transform()->SetPosition(bot->transform()->position() + (onLine - middle));
    w.h.Step(1);
    w.gun->Fire();
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_EQ(Bullets()[0]->owner.get(), w.player->transform());
    // No frame is stepped after Fire, so the hider dies within that call. The bullet seen in
    // flight has not travelled yet and does not decide this kill.
    EXPECT_EQ(w.hide->BotCount(), 0);
    EXPECT_EQ(w.h.LogCount("[BotHide] Hider shot: Bot1"), 1);
}

TEST(GunShot, APressBeforeTheGunShowsShootsWithoutAMuzzle) {
    GunWorld w;
    // The mode is started straight from the manager and no frame is stepped, which leaves the time
    // between the press and the first gun-mode frame open for the test.
    w.gmm->StartMode1();
    // The first gun-mode frame has not run: the gun is still hidden in the hand.
    ASSERT_FALSE(w.Gun()->object()->activeInHierarchy());
    w.gun->Fire();
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_EQ(w.Muzzle(), nullptr) << "no muzzle on the hidden gun's origin";
    const Transform* camTf = w.camera->transform();
    // Without a muzzle the bullet starts 2.5 ahead of the camera and 0.5 below it.
    const Vector3 fallback = camTf->position() + camTf->forward() * 2.5f - camTf->up() * 0.5f;
    EXPECT_LT(Vector3::Distance(Bullets()[0]->transform()->position(), fallback), 1e-3f);

    w.h.Step(1);
    ASSERT_NE(w.Muzzle(), nullptr);
    // The muzzle must be measured on the shown gun. One made during the early shot would have been
    // kept, in the wrong place.
    EXPECT_GT(w.Muzzle()->localPosition().z, 2.0f) << "at the barrel tip once the gun shows";
}

TEST(GunShot, WithoutAHiderControllerOnlyAnimatesAndSounds) {
    guntest::GunWorldDef def;
    // The world is built without the hiders' controller. Firing must then get past the missing
    // controller and still do the parts that do not need it.
    def.hider = false;
    GunWorld w(def);
    UseLongShotSound();
    w.StartSeekRound();
    w.gun->Fire();
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(ShotsPlaying(), 1);
    // The trigger is read before a frame is stepped, while the animator has not yet had a chance
    // to use it up.
    EXPECT_TRUE(w.player->GetComponent<engine::Animator>()->IsTriggerSet("GunFire"));
}

// A hider standing behind the first room's sofa, in the gap before the east wall, and the line
// from the room's middle through the sofa's back to it.
struct SofaLine {
    // The line starts at x = 30 and runs along +x at z = 10. The hider in the test below is placed
    // at the same z, so the line meets it beyond the sofa.
    Vector3 origin{30.0f, 6.0f, 10.0f};
    Vector3 dir{1.0f, 0.0f, 0.0f};
};

TEST(GunAimRays, PassTheSofaAndStopOnAHiderOrTheWall) {
    struct Row {
        bool hider;
        const char* stopsOn;
    };
    // With the hider in place the line must end on it. Without it the same line must go on to the
    // wall, which shows that the hider alone stops it early.
    for (const Row& r : {Row{true, "Bot1"}, Row{false, "Room_WallEast"}}) {
        GunWorld w;
        w.StartSeekRound();
        if (r.hider) {
            seektest::MakeBot("Bot1", {52.8f, 0.0f, 10.0f});
            w.h.Step(1);
        }
        const SofaLine line;
        engine::RaycastHit first;
        // A plain raycast comes first as a control. If the sofa were moved off the line, the
        // checks after it would pass without proving anything, so the test stops here instead.
        ASSERT_TRUE(engine::Physics::Raycast(line.origin, line.dir, first, 100.0f));
        ASSERT_EQ(first.collider->object()->name(), "Sofa") << "the sofa stands in the way";

        const GunAccess::AimHit aim = GunAccess::AimRay(*w.gun, line.origin, line.dir);
        ASSERT_NE(aim.object, nullptr);
        EXPECT_EQ(aim.object->name(), r.stopsOn);
        EXPECT_GT(aim.point.x, 50.0f) << "beyond the sofa's back";

        // The bullet flies the same line: through the sofa, to the hider or the wall.
        w.h.ClearLog();
        GunAccess::SpawnBullet(*w.gun, line.origin, line.dir);
        // Thirty frames are enough for the bullet to reach the wall and be removed. The log,
        // cleared just before, then names what it struck.
        w.h.Step(30);
        EXPECT_TRUE(Bullets().empty());
        EXPECT_TRUE(w.h.LogContains(std::string("[Bullet] Trúng mục tiêu: ") + r.stopsOn)) << r.stopsOn;
    }
}

TEST(GunAimRays, OpenSpaceAimsTwoHundredAhead) {
    GunWorld w;
    // Outside the room, looking away from it.
    const Vector3 origin{0.0f, 30.0f, -300.0f};
    const GunAccess::AimHit aim = GunAccess::AimRay(*w.gun, origin, Vector3::back);
    EXPECT_EQ(aim.object, nullptr);
    EXPECT_LT(Vector3::Distance(aim.point, origin + Vector3::back * 200.0f), 1e-3f);
}

TEST(GunCrosshair, SitsWhereTheBarrelPointsCappedAt78PercentOfTheHeight) {
    GunWorld w;
    w.StartSeekRound();
    w.h.Step(1);
    auto* rt = w.gun->crosshair->GetComponent<engine::RectTransform>();
    // The point the barrel aims at is projected to screen pixels, and the centre of the crosshair
    // must lie within one pixel of it on both axes.
    const Vector3 level = w.camera->WorldToScreenPoint(GunAccess::BarrelAimPoint(*w.gun).point);
    const engine::Vector3 levelCentre = rt->worldCenter();
    EXPECT_NEAR(levelCentre.x, level.x, 1.0f);
    EXPECT_NEAR(levelCentre.y, level.y, 1.0f);

    // 1000 pixels would raise the aim by 120 degrees, so it stops at the upper cap of 55.
    engine::PointerEventData e = guntest::Drag(0.0f, 1000.0f);
    w.gun->OnAimDrag(e);
    ASSERT_FLOAT_EQ(w.gun->AimPitch(), 55.0f);
    // The camera held level: the barrel's line then leaves the top of the screen.
    w.cam->SetAimPitch(0.0f);
    w.h.Step(60);
    const Vector3 aimed = w.camera->WorldToScreenPoint(GunAccess::BarrelAimPoint(*w.gun).point);
    // On a screen 1000 pixels high the cap lies at 780. The check after it makes sure that the
    // barrel's point is really above the cap, as the cap would otherwise go untested.
    const float cap = 0.78f * static_cast<float>(engine::Screen::height());
    ASSERT_GT(aimed.y, cap) << "the barrel points above the cap";
    EXPECT_NEAR(rt->worldCenter().y, cap, 1.0f);
    EXPECT_NEAR(rt->worldCenter().x, aimed.x, 1.0f) << "x is not limited";

    w.gun->Fire();
    ASSERT_EQ(Bullets().size(), 1u);
    // The cap moves only the crosshair. The bullet must still leave at the full 55 degrees and not
    // towards the lowered mark.
    EXPECT_NEAR(Pitch(Bullets()[0]->transform()->forward()), 55.0f, 0.01f)
        << "the shot keeps the true line";
}

} // namespace
