/*
 * Drives an Animator frame by frame through a World and reads the outcome from bone yaws and state
 * queries. The fixture builds a rig with bone B under bone A, and a controller whose base layer
 * moves A and whose Gun layer moves B, so each layer can be checked apart. Parameters set by a
 * test take effect on the bones at the next Step. The last test needs no rig and checks what the
 * controller drops while it is being built.
 */
#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Reads the local rotation, so B's yaw does not include that of its parent A.
float YawOf(const Transform* t) {
    const Vector3 f = t->localRotation() * Vector3::forward;
    return Vector3::SignedAngle(Vector3::forward, f, Vector3::up);
}

// A looping clip holding one bone at a yaw.
std::shared_ptr<AnimationClip> Still(const std::string& name, const std::string& bone, float yaw, float length = 1.0f,
                                     bool loop = true) {
    // With a single key the pose is the same at any time; the length matters for when a state
    // ends.
    auto c = std::make_shared<AnimationClip>(name, length, loop);
    c->AddRotationKey(bone, 0.0f, Quaternion::Euler(0, yaw, 0));
    return c;
}

// Shaped like the characters' controller, on a two-bone rig: bone "A" for the base layer
// (idle 0, walk 60 by "Speed"; poses 1 and 3 at -30 and 90) and bone "B" for the "Gun" layer
// (hold 40, a 0.2 s "Fire" at 80).
std::shared_ptr<const AnimatorController> TestController() {
    AnimatorControllerDef def;
    def.parameters = {{"Speed", AnimatorParameterType::Float, 0},
                      {"Pose", AnimatorParameterType::Int, 0},
                      {"GunFire", AnimatorParameterType::Trigger, 0}};

    AnimatorLayerDef base{"Base", 1, "Locomotion", {}, {}};
    // Speed blends between the two thresholds, Idle at 0 and Walk at 1, so 0.5 gives 30 degrees.
    AnimatorStateDef loco{"Locomotion", nullptr, "Speed", {{Still("Idle", "A", 0), 0}, {Still("Walk", "A", 60), 1}}, 1};
    base.states = {loco, {"Pose1", Still("P1", "A", -30), "", {}, 1}, {"Pose3", Still("P3", "A", 90), "", {}, 1}};
    // An empty source name lets a pose be entered from any state, even another pose. The way back
    // to Locomotion needs Pose to be 0. Both fade over 0.2 s.
    for (int p : {1, 3}) {
        const std::string s = "Pose" + std::to_string(p);
        base.transitions.push_back({"", s, {{"Pose", AnimatorConditionMode::Equals, float(p)}}, 0.2f, -1, false});
        base.transitions.push_back({s, "Locomotion", {{"Pose", AnimatorConditionMode::Equals, 0}}, 0.2f, -1, false});
    }

    // The layer starts at weight 0, so its states advance but B does not show them until a test
    // raises the weight.
    AnimatorLayerDef gun{"Gun", 0, "Hold", {}, {}};
    gun.states = {{"Hold", Still("Hold", "B", 40), "", {}, 1}, {"Fire", Still("Fire", "B", 80, 0.2f, false), "", {}, 1}};
    // Fire cuts in with no fade on the trigger. It has no condition for leaving and returns to
    // Hold once its 0.2 s clip has played through.
    gun.transitions = {{"", "Fire", {{"GunFire", AnimatorConditionMode::If, 0}}, 0, -1, true},
                       {"Fire", "Hold", {}, 0, 1.0f, false}};
    def.layers = {base, gun};
    return AnimatorController::Create(def);
}

// Turns a bone 10 degrees further in LateUpdate, on top of whatever rotation it finds. If the bone
// were not rewritten each frame, the turns would add up.
class Bender : public Behaviour {
public:
    Handle<Transform> bone;

protected:
    void LateUpdate() override {
        if (bone) bone->SetLocalRotation(Quaternion::AngleAxis(10, Vector3::up) * bone->localRotation());
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    // The bones must carry the names used in the controller's clips, as that is how the Animator
    // finds them.
    void SetUp() override {
        root = Object::Create("Rig");
        a = Object::Create("A", root->transform())->transform();
        b = Object::Create("B", a)->transform();
        anim = root->AddComponent<Animator>(TestController());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Rounds to the nearest frame, so 0.3 s gives 18 steps even if the float quotient falls just
    // short of 18.
    void StepSeconds(float s) { Step(static_cast<int>(s / kDt + 0.5f)); }

    // Exists before SetUp creates the objects; the pointers below refer to things living in it and
    // own nothing.
    World world;
    Object* root = nullptr;
    Transform* a = nullptr;
    Transform* b = nullptr;
    Animator* anim = nullptr;
};

} // namespace

TEST_F(AnimatorTest, ParametersKeepTheirValuesAndIdsMatchNames) {
    anim->SetFloat("Speed", 0.75f);
    // Values written by name are read by hash and the other way round, so both must reach the same
    // parameter.
    anim->SetInteger(Animator::StringToHash("Pose"), 2);
    EXPECT_FLOAT_EQ(anim->GetFloat(Animator::StringToHash("Speed")), 0.75f);
    EXPECT_EQ(anim->GetInteger("Pose"), 2);
    EXPECT_TRUE(anim->HasParameter("GunFire"));
    EXPECT_FALSE(anim->HasParameter("Jump"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterIsIgnoredWithOneWarning) {
    int warnings = 0;
    const uint64_t sink = Log::AddSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    anim->SetFloat("Speed", 0.5f);
    anim->SetFloat("Jump", 1.0f);
    anim->SetInteger("Speed", 3); // Speed is a float
    anim->SetTrigger("Nope");
    EXPECT_EQ(anim->GetInteger("Missing"), 0);
    // The sink captures a local by reference, so it has to go before the test returns.
    Log::RemoveSink(sink);
    // Four bad accesses (Jump, Speed as an integer, Nope, Missing) give one warning between them,
    // not one each.
    EXPECT_EQ(warnings, 1);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.5f);
}

TEST_F(AnimatorTest, TriggerIsConsumedOnce) {
    const int gun = anim->GetLayerIndex("Gun");
    anim->SetTrigger("GunFire");
    anim->SetTrigger("GunFire"); // twice before a frame: still one shot
    int entries = 0;
    bool wasFiring = false;
    // 60 frames are 1 s, five times the length of the shot, so a trigger left set would show up as
    // a second entry.
    for (int i = 0; i < 60; ++i) {
        Step();
        const bool firing = anim->IsInState(gun, "Fire");
        // Counts the frames where Fire begins, not those where it lasts.
        entries += firing && !wasFiring;
        wasFiring = firing;
        if (i == 0) {
            EXPECT_FALSE(anim->IsTriggerSet("GunFire"));
        }
    }
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(anim->IsInState(gun, "Hold"));
}

TEST_F(AnimatorTest, TriggerWhileFiringRestartsTheShot) {
    const int gun = anim->GetLayerIndex("Gun");
    anim->SetTrigger("GunFire");
    Step(6); // 0.1 s into the 0.2 s shot
    anim->SetTrigger("GunFire");
    Step();
    EXPECT_TRUE(anim->IsInState(gun, "Fire"));
    // Without a restart the shot would be about 7/12 through, near 0.58; starting over puts it
    // close to 0.
    EXPECT_LT(anim->GetNormalizedTime(gun), 0.2f);
}

TEST_F(AnimatorTest, LayerWeightBlendsTheOverride) {
    const int gun = anim->GetLayerIndex("Gun");
    ASSERT_EQ(gun, 1);
    EXPECT_EQ(anim->GetLayerIndex("Legs"), -1);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(gun), 0.0f);

    struct Case {
        float weight;
        float yawB;
    };
    // B rests at 0 and Hold is at 40, so weight 0.5 gives 20. Weight 3 is clamped to 1 and gives
    // 40.
    for (Case c : {Case{0.0f, 0.0f}, Case{1.0f, 40.0f}, Case{0.5f, 20.0f}, Case{3.0f, 40.0f}}) {
        anim->SetLayerWeight(gun, c.weight);
        Step();
        EXPECT_NEAR(YawOf(b), c.yawB, 1e-2f) << "weight " << c.weight;
    }
    anim->SetLayerWeight(0, 0.0f); // the base layer always counts fully
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1.0f);
}

TEST_F(AnimatorTest, SpeedBlendsIdleAndWalk) {
    for (float speed : {0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) {
        anim->SetFloat("Speed", speed);
        Step();
        // Speeds above the last threshold stay on Walk: 0.25 gives 15 degrees, while 1 and 2 both
        // give 60.
        const float expected = 60.0f * std::min(speed, 1.0f);
        EXPECT_NEAR(YawOf(a), expected, 1e-2f) << "Speed " << speed;
    }
}

TEST_F(AnimatorTest, PoseIsReachedAfterTheFadeAndZeroReturnsToLocomotion) {
    anim->SetFloat("Speed", 1.0f);
    Step();
    anim->SetInteger("Pose", 3);
    Step();
    // The target counts as the current state as soon as the fade begins, while IsInTransition is
    // still true.
    EXPECT_TRUE(anim->IsInState(0, "Pose3"));
    EXPECT_TRUE(anim->IsInTransition(0));
    const float midway = YawOf(a);
    // One frame into a 0.2 s fade the yaw has left 60 but is short of 90; the bounds leave the
    // shape of the fade open.
    EXPECT_GT(midway, 60.0f);
    EXPECT_LT(midway, 90.0f);
    // Longer than the 0.2 s fade, so the target pose is fully reached.
    StepSeconds(0.3f);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_NEAR(YawOf(a), 90.0f, 1e-2f);

    anim->SetInteger("Pose", 1); // from one pose straight to another
    StepSeconds(0.3f);
    EXPECT_TRUE(anim->IsInState(0, "Pose1"));
    EXPECT_NEAR(YawOf(a), -30.0f, 1e-2f);

    anim->SetInteger("Pose", 0);
    StepSeconds(0.3f);
    EXPECT_TRUE(anim->IsInState(0, "Locomotion"));
    EXPECT_NEAR(YawOf(a), 60.0f, 1e-2f);
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesBonesAndResumesOnEnable) {
    anim->SetFloat("Speed", 1.0f);
    Step();
    EXPECT_NEAR(YawOf(a), 60.0f, 1e-2f);

    anim->SetEnabled(false);
    a->SetLocalRotation(Quaternion::Euler(0, -45, 0)); // as a ragdoll would
    anim->SetFloat("Speed", 0.0f);                      // parameters still take values
    Step(10);
    EXPECT_NEAR(YawOf(a), -45.0f, 1e-2f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.0f);

    anim->SetEnabled(true);
    Step();
    // The Speed of 0 set while disabled shows on the first frame after enabling and overwrites the
    // -45.
    EXPECT_NEAR(YawOf(a), 0.0f, 1e-2f);
}

TEST_F(AnimatorTest, InactiveObjectIsNotEvaluated) {
    anim->SetFloat("Speed", 1.0f);
    root->SetActive(false);
    Step();
    // A keeps its rest yaw of 0 rather than the 60 that Speed 1 asks for.
    EXPECT_NEAR(YawOf(a), 0.0f, 1e-2f);
    root->SetActive(true);
    Step();
    EXPECT_NEAR(YawOf(a), 60.0f, 1e-2f);
}

TEST_F(AnimatorTest, LateUpdateBendDoesNotAccumulate) {
    // A is animated by the base layer; B only by the gun layer, at weight 0: it gets its rest pose.
    auto* bendA = root->AddComponent<Bender>();
    bendA->bone = a;
    auto* bendB = root->AddComponent<Bender>();
    bendB->bone = b;
    anim->SetFloat("Speed", 0.5f);
    Step(30);
    // The animator rewrites the bone before each LateUpdate, so one bend remains after 30 frames;
    // adding up would give 300 degrees.
    EXPECT_NEAR(YawOf(a), 30.0f + 10.0f, 1e-2f);
    EXPECT_NEAR(YawOf(b), 10.0f, 1e-2f);
}

TEST_F(AnimatorTest, CopiesDriveTheirOwnBones) {
    Object* tmpl = Object::CreateTemplate("Tmpl");
    // There is no bone B here although the controller's Gun layer names one; the base layer still
    // has to work.
    Object::Create("A", tmpl->transform());
    tmpl->AddComponent<Animator>(TestController());

    Object* one = Object::Instantiate(tmpl);
    Object* two = Object::Instantiate(tmpl);
    one->GetComponent<Animator>()->SetFloat("Speed", 1.0f);
    two->GetComponent<Animator>()->SetInteger("Pose", 3);
    StepSeconds(0.5f);
    EXPECT_NEAR(YawOf(one->transform()->Find("A")), 60.0f, 1e-2f);
    EXPECT_NEAR(YawOf(two->transform()->Find("A")), 90.0f, 1e-2f);
    // The template itself is not animated, so its bone stays at rest while the copies move.
    EXPECT_NEAR(YawOf(tmpl->transform()->Find("A")), 0.0f, 1e-2f);

    // A copy of an animator that has already bound its bones still drives its own.
    Object* three = Object::Instantiate(one);
    // If the copy had kept the bone bindings of its source, this would move the bone of the source
    // and leave its own at 60.
    three->GetComponent<Animator>()->SetFloat("Speed", 0.0f);
    Step();
    EXPECT_NEAR(YawOf(three->transform()->Find("A")), 0.0f, 1e-2f);
    EXPECT_NEAR(YawOf(one->transform()->Find("A")), 60.0f, 1e-2f);
}

TEST(AnimatorControllerTest, DropsWhatNamesMissingThings) {
    AnimatorControllerDef def;
    def.parameters = {{"Speed", AnimatorParameterType::Float, 0}, {"Speed", AnimatorParameterType::Int, 0}};
    AnimatorLayerDef base{"Base", 1, "", {}, {}};
    base.states = {{"Idle", Still("Idle", "A", 0), "", {}, 1},
                   {"Blend", nullptr, "Missing", {{Still("x", "A", 1), 0}}, 1}};
    base.transitions = {{"Idle", "Nowhere", {}, 0.1f, -1, false},
                        {"", "Idle", {{"Ghost", AnimatorConditionMode::If, 0}}, 0.1f, -1, false}};
    def.layers = {base, AnimatorLayerDef{"Empty", 1, "", {}, {}}};
    int warnings = 0;
    const uint64_t sink = Log::AddSink([&](LogLevel level, std::string_view) { warnings += level == LogLevel::Warning; });
    auto c = AnimatorController::Create(def);
    Log::RemoveSink(sink);
    // One warning each for the second Speed, the blend on Missing, the transition to Nowhere, the
    // condition on Ghost and the layer without states.
    EXPECT_EQ(warnings, 5);
    EXPECT_EQ(c->parameters().size(), 1u);
    ASSERT_EQ(c->layers().size(), 1u);
    EXPECT_EQ(c->layers()[0].states.size(), 1u);
    EXPECT_TRUE(c->layers()[0].transitions.empty());
    EXPECT_EQ(c->bones(), std::vector<std::string>{"A"});
}
