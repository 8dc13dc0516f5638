// The pose panel as the game scene authors it ("UI/PaintUICanvas" with "Btn_DoiDang" and
// "PosePanel"), tapped through the interface like a finger: the gate, the close button, the four
// slots with the rewarded ad in front of the third and fourth, and the panel closing with its gate.

#include "ClimbFixture.h"

#include "AudioManager.h"
#include "PoseSelectorUI.h"
#include "Assets/Scenes/Wiring.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIPaths.h"

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace climbtest;

namespace {

// The trailing slash lets tests append a child name directly, as in kPanel + "Slot3". Panel()
// strips that slash to reach the panel object itself.
const std::string kPanel = "UI/PaintUICanvas/PosePanel/";
const std::string kGate = "UI/PaintUICanvas/Btn_DoiDang";

// Builds a mono clip of zero samples, sized as seconds times the rate: 20 s at 8000 Hz gives
// 160000 samples. Only the length matters, because the tests count shots that are still playing.
std::shared_ptr<AudioClip> Silence(float seconds) {
    const int rate = 8000;
    return AudioClip::Create("pose", std::vector<int16_t>(static_cast<size_t>(seconds * rate)), 1, rate);
}

// One wired climb scene per instance. The harness is the first member, so it is constructed before
// the player and the scene objects and destroyed after the other members. The raw pointers are
// borrowed from the scene and must not be used once their objects are destroyed.
struct PanelWorld {
    testkit::Harness h;
    Object* player = nullptr;
    PoseSelectorUI* pose = nullptr;
    std::shared_ptr<StandInAds> ads = std::make_shared<StandInAds>();
    AudioSource* effects = nullptr;

    explicit PanelWorld(bool withAds = true) {
        ScreenForScripts();
        player = CharacterFactory::CreatePlayer();
        scenes::WireClimb(*SceneManager::activeScene());
        pose = Object::FindObjectOfType<PoseSelectorUI>();
        // Passing false leaves the panel's ads field unassigned, which is how the test without ad
        // services gets its scene.
        if (withAds) pose->ads = ads;
        AudioManager* audio = AudioManager::Instance();
        // Long enough that every pose sound is still playing when counted.
        audio->poseChange = Silence(20.0f);
        // The component at index 0 is the source that effect shots play on; counting shots on
        // another source would miss the pose sounds.
        effects = audio->object()->GetComponents<AudioSource>().at(0);
        // One frame must pass before the first tap, because the panel looks up its objects when it
        // starts, not when it is added.
        h.Step(1);
    }

    // Presses and releases at the object's centre, as a finger would.
    void Tap(const std::string& path) { RunScript(h, "tap " + path, 0.1f); }

    Object* Panel() const { return UIPaths::Find(kPanel.substr(0, kPanel.size() - 1)); }
    bool PanelShown() const { return Panel()->activeSelf(); }
    Image* GateImage() const { return UIPaths::Find(kGate)->GetComponent<Image>(); }
    // Object names count slots from 1, while PickSlot() and ActiveSlot() count from 0, so "Slot2"
    // here is index 1 there.
    bool PickShown(int slot) const { return UIPaths::Find(kPanel + "Slot" + std::to_string(slot) + "/Pick")->activeSelf(); }
    // Reads the animator parameter, so the tests check what the character is told to do and not
    // just the panel's own state. A value of 0 means no pose.
    int Pose() const { return player->GetComponent<engine::Animator>()->GetInteger("Pose"); }
    // This works as a running total of pose sounds only while no clip has ended, so a test must
    // stay shorter than the 20 s clip.
    int Sounds() const { return effects->shotsPlaying(); }
};

} // namespace

TEST(PosePanelTest, AuthoredHiddenOnTheCanvasAndBoundInTheScene) {
    PanelWorld w;
    Object* canvas = UIPaths::Find("UI/PaintUICanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->sortingOrder, 6);
    EXPECT_FALSE(w.PanelShown());
    EXPECT_EQ(w.GateImage()->sprite, w.pose->gateOffSprite);
    // Every tap is a scene binding; the panel adds no listener of its own.
    for (const std::string& path : {kGate, kPanel + "CloseBtn", kPanel + "Slot1", kPanel + "Slot2",
                                    kPanel + "Slot3", kPanel + "Slot4"}) {
        SCOPED_TRACE(path);
        auto* button = UIPaths::Find(path)->GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->onClick.sceneListenerCount(), 1);
        EXPECT_EQ(button->onClick.listenerCount(), 0);
    }
    for (int slot = 1; slot <= 4; ++slot) EXPECT_FALSE(w.PickShown(slot)) << slot;
}

TEST(PosePanelTest, TheGateOpensAndClosesAndAsksForAnInterstitialEachTime) {
    PanelWorld w;
    w.Tap(kGate);
    EXPECT_TRUE(w.PanelShown());
    EXPECT_EQ(w.GateImage()->sprite, w.pose->gateOnSprite);
    EXPECT_EQ(w.Panel()->transform()->GetSiblingIndex(), w.Panel()->transform()->parent()->childCount() - 1)
        << "drawn above its siblings";
    w.Tap(kGate);
    EXPECT_FALSE(w.PanelShown());
    EXPECT_EQ(w.GateImage()->sprite, w.pose->gateOffSprite);
    // Opening and closing by the gate each count, giving 2. The third gate tap below raises it to
    // 3, and the close button leaves it there.
    EXPECT_EQ(w.ads->interstitials, 2);

    w.Tap(kGate);
    w.Tap(kPanel + "CloseBtn");
    EXPECT_FALSE(w.PanelShown());
    EXPECT_EQ(w.ads->interstitials, 3) << "the close button asks for none";
}

TEST(PosePanelTest, SlotTaps) {
    // The lists taps and poses run in parallel: poses[i] is read after taps[i], so a row needs at
    // least as many poses as taps.
    struct Case {
        const char* name;
        bool ready, earns;
        std::vector<std::string> taps; // under the panel
        std::vector<int> poses;        // "Pose" after each tap
        int slot;                      // chosen at the end, 1-based; 0 none
        int rewardViews;
        int sounds;
    };
    // Slot number and "Pose" value differ: Slot1 gives 4, Slot2 gives 1, Slot3 gives 3 and Slot4
    // gives 2. Tapping the chosen slot again returns to 0 and still plays a sound, so "Slot2
    // twice" ends with two sounds and no slot. A refused or unearned ad changes neither the pose
    // nor the sound count, though an ad that was shown still counts as a view.
    const std::vector<Case> cases = {
        {"Slot2 twice", true, true, {"Slot2", "Slot2"}, {1, 0}, 0, 0, 2},
        {"Slot1 while Slot2 is chosen", true, true, {"Slot2", "Slot1"}, {1, 4}, 1, 0, 2},
        {"Slot3 with no ad ready", false, true, {"Slot3"}, {0}, 0, 0, 0},
        {"Slot3 when the ad earns nothing", true, false, {"Slot3"}, {0}, 0, 1, 0},
        {"Slot3 while Slot3 is chosen needs another ad", true, true, {"Slot3", "Slot3"}, {3, 0}, 0, 2, 2},
        {"Slot1 while Slot4 is chosen is free", true, true, {"Slot4", "Slot1"}, {2, 4}, 1, 1, 2},
        {"Slot4 tapped on its video badge", true, true, {"Slot4/AdBadge"}, {2}, 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row starts the ad and sound counts at zero and leaves no pose
        // chosen from the row before.
        PanelWorld w;
        w.ads->ready = c.ready;
        w.ads->earns = c.earns;
        w.Tap(kGate);
        ASSERT_TRUE(w.PanelShown());
        for (size_t i = 0; i < c.taps.size(); ++i) {
            w.Tap(kPanel + c.taps[i]);
            EXPECT_EQ(w.Pose(), c.poses[i]) << "after tap " << i + 1;
        }
        // The row's 1-based slot becomes an index here, so the "none" value 0 turns into -1, which
        // ActiveSlot() returns when nothing is chosen.
        EXPECT_EQ(w.pose->ActiveSlot(), c.slot - 1);
        EXPECT_EQ(w.pose->HasPose(), c.slot > 0);
        for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(w.PickShown(slot), slot == c.slot) << "overlay " << slot;
        EXPECT_EQ(w.ads->rewardViews, c.rewardViews);
        EXPECT_EQ(w.Sounds(), c.sounds);
        EXPECT_TRUE(w.PanelShown()) << "picking keeps the panel open";
    }
}

TEST(PosePanelTest, WithoutAdServicesTheThirdAndFourthSlotDoNothing) {
    PanelWorld w(false);
    w.Tap(kGate);
    EXPECT_TRUE(w.PanelShown()) << "the gate still works";
    w.Tap(kPanel + "Slot3");
    w.Tap(kPanel + "Slot4");
    // Neither tap may fall back to granting the pose for free when there is no ad service. Slot1
    // below still sets pose 4, since it needs no ad.
    EXPECT_EQ(w.Pose(), 0);
    EXPECT_FALSE(w.pose->HasPose());
    w.Tap(kPanel + "Slot1");
    EXPECT_EQ(w.Pose(), 4);
}

TEST(PosePanelTest, PickSlotOutsideTheFourSlotsDoesNothing) {
    PanelWorld w;
    // A direct call skips the gate, so the panel stays closed. Index 1 is Slot2, hence pose 1.
    w.pose->PickSlot(1);
    ASSERT_EQ(w.Pose(), 1);
    // -1 and 4 sit just outside the valid range 0 to 3, and 99 lies far beyond it. Each must leave
    // the earlier choice standing rather than clear it.
    for (const int index : {-1, 4, 99}) {
        SCOPED_TRACE(index);
        w.pose->PickSlot(index);
        EXPECT_EQ(w.pose->ActiveSlot(), 1);
        EXPECT_EQ(w.Pose(), 1);
    }
    EXPECT_EQ(w.Sounds(), 1);
    EXPECT_EQ(w.ads->rewardViews, 0);
}

TEST(PosePanelTest, ClearSelectionDropsThePoseSilently) {
    PanelWorld w;
    w.Tap(kGate);
    w.Tap(kPanel + "Slot1");
    ASSERT_EQ(w.Pose(), 4);
    w.pose->ClearSelection();
    EXPECT_FALSE(w.pose->HasPose());
    EXPECT_EQ(w.Pose(), 0);
    EXPECT_FALSE(w.PickShown(1));
    // The single sound comes from the Slot1 tap. Clearing by a second tap on the slot would have
    // made it two.
    EXPECT_EQ(w.Sounds(), 1);
}

TEST(PosePanelTest, ThePanelClosesWithItsGate) {
    struct Case {
        const char* name;
        bool destroy;
    };
    for (const Case& c : {Case{"gate hidden", false}, Case{"gate destroyed", true}}) {
        SCOPED_TRACE(c.name);
        PanelWorld w;
        w.Tap(kGate);
        ASSERT_TRUE(w.PanelShown());
        // Fetched before the gate goes away. The pointer is read again only in the hidden case,
        // because a destroyed gate must not be touched after the step.
        Image* gate = w.GateImage();
        if (c.destroy)
            Object::Destroy(gate->object());
        else
            gate->object()->SetActive(false);
        // The panel is checked after a frame has run, so closing may happen in its update and need
        // not be immediate.
        w.h.Step(1);
        EXPECT_FALSE(w.PanelShown());
        if (!c.destroy) {
            EXPECT_EQ(gate->sprite, w.pose->gateOffSprite);
        }
    }
    // The canvas above the gate hidden (Home hides it) closes the panel too.
    PanelWorld w;
    w.Tap(kGate);
    UIPaths::Find("UI/PaintUICanvas")->SetActive(false);
    w.h.Step(1);
    // PanelShown() reads the panel's own active flag, so a panel merely invisible under its
    // inactive canvas would fail here; it has to be switched off itself.
    EXPECT_FALSE(w.PanelShown());
}

TEST(PosePanelTest, ClearSelectionIsSafeBeforeThePanelHasStarted) {
    testkit::Harness h;
    CharacterFactory::CreatePlayer();
    // No scene is wired here, so there is neither canvas nor gate. ClearSelection() runs before
    // the first step and therefore before any lookup; the two messages below are expected once
    // that step has run.
    auto* pose = Object::Create("PoseSelectorUI")->AddComponent<PoseSelectorUI>();
    pose->ClearSelection();
    EXPECT_FALSE(pose->HasPose());
    h.Step(1);
    EXPECT_TRUE(h.LogContains("[PoseSelector] 'PosePanel' not found under 'PaintUICanvas'."));
    EXPECT_TRUE(h.LogContains("[PoseSelector] 'Btn_DoiDang' not found."));
    pose->PickSlot(1);
    EXPECT_TRUE(pose->HasPose()) << "a pose still works without a panel";
    // With no panel to show or hide, Toggle() must still return normally, and the selection must
    // remain clearable afterwards.
    pose->Toggle();
    pose->ClearSelection();
    EXPECT_FALSE(pose->HasPose());
}
