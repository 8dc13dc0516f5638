/*
 * Checks the shared sound player through its static calls: creation on first use, theme changes,
 * muting, countdown ticks, throttled paint strokes and the tap sound added to buttons. The player
 * keeps effects and music on separate audio sources of one object, and the second source appears
 * only when music is first asked for. Tests assign long silent clips, make static calls, step the
 * harness to let time pass, and then read the sources. Effects are judged by the number of shots
 * still playing, so the clips must outlast each test.
 */
#include "AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::AudioSource;
using engine::Object;

std::shared_ptr<engine::AudioClip> Silence(const char* name, float seconds) {
    const int rate = 8000;
    return engine::AudioClip::Create(name, std::vector<int16_t>(static_cast<size_t>(seconds * rate)), 1, rate);
}

class Sound : public ::testing::Test {
protected:
    // The last argument 0 keeps a driver already set in the environment; otherwise SDL's dummy
    // driver allows a run without a sound device.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }

    // The sound player with long test clips, so every shot is still counted at the end.
    AudioManager* Player() {
        AudioManager* a = AudioManager::Instance();
        a->themeMenu = Silence("Theme", 20);
        a->themeGame = Silence("Theme2", 20);
        a->clockTick = Silence("tick", 10);
        a->paintStroke = Silence("brush", 10);
        return a;
    }
    static AudioSource* Effects(AudioManager* a) { return a->object()->GetComponents<AudioSource>().at(0); }
    // Valid only after MusicMenu() or MusicGame() has run, since index 1 does not exist before
    // that.
    static AudioSource* Music(AudioManager* a) { return a->object()->GetComponents<AudioSource>().at(1); }

    engine::testkit::Harness h;
};

// Reading a switch must not bring the player into being as a side effect. With nothing stored,
// both switches count as on.
TEST_F(Sound, SwitchesReadWithoutCreatingThePlayer) {
    EXPECT_TRUE(AudioManager::IsMusicOn());
    EXPECT_TRUE(AudioManager::IsSfxOn());
    EXPECT_EQ(Object::FindObjectOfType<AudioManager>(), nullptr);
    EXPECT_EQ(Object::Find(AudioManager::ObjectName), nullptr);
}

TEST_F(Sound, CreatedOnFirstUseWithSourceAndListener) {
    AudioManager* a = AudioManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->object()->name(), "AudioManager");
    EXPECT_EQ(AudioManager::Instance(), a);
    ASSERT_EQ(a->object()->GetComponents<AudioSource>().size(), 1u) << "music source only on first music";
    EXPECT_TRUE(Effects(a)->ignoreListenerPause());
    EXPECT_NE(Object::FindObjectOfType<engine::AudioListener>(), nullptr);
}

TEST_F(Sound, SecondPlayerLosesItsComponentWhenItWakes) {
    AudioManager* a = AudioManager::Instance();
    Object* other = Object::Create("Other");
    // The result is not kept, because the duplicate component is already gone when AddComponent
    // returns.
    other->AddComponent<AudioManager>();
    EXPECT_EQ(other->GetComponent<AudioManager>(), nullptr);
    EXPECT_EQ(Object::Find("Other"), other) << "only the component goes";
    EXPECT_EQ(AudioManager::Instance(), a);
}

TEST_F(Sound, SameThemeIsNotRestartedAndMuteKeepsThePosition) {
    AudioManager* a = Player();
    AudioManager::MusicGame();
    AudioSource* music = Music(a);
    EXPECT_TRUE(music->loop());
    EXPECT_EQ(music->clip(), a->themeGame);
    EXPECT_FLOAT_EQ(music->volume(), 0.45f);
    h.StepSeconds(1.0f);
    const float t1 = music->time();
    EXPECT_GT(t1, 0.9f);

    AudioManager::MusicGame();
    EXPECT_GE(music->time(), t1) << "not restarted";

    AudioManager::SetMusicEnabled(false);
    EXPECT_TRUE(music->mute());
    EXPECT_FALSE(AudioManager::IsMusicOn());
    // Time passes while muted, so the position should reach about t1 + 1.0. The check below allows
    // 0.1 s of slack, and a paused theme would stay near t1.
    h.StepSeconds(1.0f);
    AudioManager::SetMusicEnabled(true);
    EXPECT_FALSE(music->mute());
    EXPECT_GT(music->time(), t1 + 0.9f) << "the muted theme kept running";

    AudioManager::MusicMenu();
    EXPECT_EQ(music->clip(), a->themeMenu);
    EXPECT_LT(music->time(), 0.05f) << "another theme starts from its beginning";
}

TEST_F(Sound, StoredMusicOffStartsTheThemeMuted) {
    // Stored before the player is created, so the switch has to come from the preference and not
    // from a call to SetMusicEnabled().
    engine::Prefs::SetInt(AudioManager::MusicPref, 0);
    AudioManager* a = Player();
    EXPECT_FALSE(AudioManager::IsMusicOn());
    EXPECT_TRUE(AudioManager::IsSfxOn());
    AudioManager::MusicMenu();
    EXPECT_TRUE(Music(a)->mute());
    EXPECT_TRUE(Music(a)->isPlaying());
    h.StepSeconds(0.5f);
    AudioManager::SetMusicEnabled(true);
    EXPECT_FALSE(Music(a)->mute());
    EXPECT_GT(Music(a)->time(), 0.4f) << "audible mid-track";
}

TEST_F(Sound, CountdownTicksOncePerWholeSecond) {
    AudioManager* a = Player();
    AudioSource* fx = Effects(a);
    // Sixty calls fall in each second, but only a new rounded-up value ticks: 5, 4, 3, 2 and 1
    // make five. The calls with 0 and -1 add nothing.
    for (float v = 5.0f; v >= 0.0f; v -= 1.0f / 60.0f) AudioManager::Countdown(v);
    AudioManager::Countdown(0.0f);
    AudioManager::Countdown(-1.0f);
    EXPECT_EQ(fx->shotsPlaying(), 5);

    AudioManager::ResetCountdown();
    AudioManager::Countdown(5.4f);
    EXPECT_EQ(fx->shotsPlaying(), 5) << "5.4 rounds up to 6";
    // The limit decides whether the 6 is heard: 5.4 was silent before, and now ticks as the sixth
    // shot.
    a->countdownFrom = 6;
    AudioManager::ResetCountdown();
    AudioManager::Countdown(5.4f);
    EXPECT_EQ(fx->shotsPlaying(), 6);
}

TEST_F(Sound, PaintStrokesAreThrottledAndEffectsSwitchOff) {
    AudioManager* a = Player();
    AudioSource* fx = Effects(a);
    AudioManager::PaintStroke();
    h.Step(3); // 0.05 s
    AudioManager::PaintStroke();
    EXPECT_EQ(fx->shotsPlaying(), 1);
    // Nine steps, or 0.15 s, now separate this stroke from the first, against 0.05 s for the
    // dropped one. The throttle interval must lie between the two.
    h.Step(6);
    AudioManager::PaintStroke();
    EXPECT_EQ(fx->shotsPlaying(), 2);

    AudioManager::SetSfxEnabled(false);
    EXPECT_FALSE(AudioManager::IsSfxOn());
    // Waiting 0.2 s rules out the throttle, so the unchanged count can only come from the effects
    // switch.
    h.Step(12);
    AudioManager::PaintStroke();
    AudioManager::Countdown(3.0f);
    EXPECT_EQ(fx->shotsPlaying(), 2);
}

TEST_F(Sound, ButtonsGetTheTapUnlessTheirNameExcludesThem) {
    auto button = [](const char* name) { return Object::Create(name)->AddComponent<engine::Button>(); };
    engine::Button* fire = button("GunFireBtnLeft");
    engine::Button* slot = button("Slot3");
    engine::Button* lower = button("firebtn");
    engine::Button* play = button("Play");
    // The tap sound is added as a runtime listener, so this scene binding must survive beside it:
    // one of each kind.
    play->onClick.AddSceneListener([] {});
    engine::Button* hidden = button("Settings");
    hidden->object()->SetActive(false);

    // The buttons exist before the player does, so it has to find them by itself during the
    // following steps.
    AudioManager::Instance();
    h.StepSeconds(0.2f);
    EXPECT_EQ(fire->onClick.listenerCount(), 0);
    EXPECT_EQ(slot->onClick.listenerCount(), 0);
    EXPECT_EQ(lower->onClick.listenerCount(), 1) << "case-sensitive";
    EXPECT_EQ(play->onClick.listenerCount(), 1);
    EXPECT_EQ(play->onClick.sceneListenerCount(), 1);
    EXPECT_EQ(hidden->onClick.listenerCount(), 1) << "inactive buttons too";

    h.StepSeconds(1.0f);
    EXPECT_EQ(play->onClick.listenerCount(), 1) << "each button is examined once";
}

} // namespace
