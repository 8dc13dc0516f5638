/*
 * Plays generated tones through AudioSource components and checks two views of the same sound:
 * what the source reports (isPlaying, time, shotsPlaying) and what SDL_mixer holds on its channels
 * (volume, paused flag, number playing). StepSeconds moves engine time forward between the checks,
 * so the expected values are sums of the steps taken since a play call. Clip playback and
 * one-shots are tracked apart, and several tests check that a call for one leaves the other alone.
 */
#include "AudioFixture.h"

#include "engine/audio/AudioListener.h"

#include <SDL_mixer.h>

#include <algorithm>

namespace audiotest {
namespace {

using engine::AudioListener;
using engine::AudioSource;

TEST_F(AudioTest, MixerPlaysOnTheDummyDriver) {
    // An ASSERT, because the channel count below means nothing unless the device opened.
    ASSERT_TRUE(module().deviceOpen());
    AudioSource* src = MakeSource("Sfx");
    src->PlayOneShot(Tone("beep", 0.5));
    EXPECT_EQ(module().voicesOnChannels(), 1);
    EXPECT_TRUE(warnings().empty());
}

TEST_F(AudioTest, OneShotsOverlapWithTheirOwnVolumes) {
    AudioSource* src = MakeSource("Sfx");
    src->SetVolume(0.5f);
    auto clip = Tone("beep", 0.3);
    src->PlayOneShot(clip, 1.f);
    StepSeconds(0.1);
    src->PlayOneShot(clip, 0.5f);
    // Channel volume is source volume times shot volume on the mixer's 0 to 128 scale: 0.5 * 1 *
    // 128 = 64 for the first shot, 0.5 * 0.5 * 128 = 32 for the second, and 64 again here once 2
    // is clamped to 1.
    src->PlayOneShot(clip, 2.f); // clamped to 1
    EXPECT_EQ(src->shotsPlaying(), 3);
    EXPECT_FALSE(src->isPlaying()) << "one-shots are not the source's own playback";
    ASSERT_EQ(module().voicesOnChannels(), 3);
    // Voices take the lowest free channels; the mixer thread may have ended the first one already.
    std::vector<int> volumes;
    // Passing -1 reads the volume without changing it. The values are sorted afterwards, so the
    // test doesn't depend on which shot got which channel.
    for (int c = 0; c < 3; ++c) volumes.push_back(Mix_Volume(c, -1));
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(volumes, (std::vector<int>{32, 64, 64}));

    // The shots began at 0, 0.1 and 0.1 s and last 0.3 s each. At 0.32 s only the first has ended;
    // at 0.42 s the others have too.
    StepSeconds(0.22); // the first shot is over, the other two are not
    EXPECT_EQ(src->shotsPlaying(), 2);
    StepSeconds(0.1);
    EXPECT_EQ(src->shotsPlaying(), 0);
}

TEST_F(AudioTest, MuteKeepsTheLoopRunning) {
    AudioSource* music = MakeSource("Music");
    music->SetClip(Tone("theme", 2.0, 2));
    music->SetLoop(true);
    music->Play();
    StepSeconds(0.5);
    // Muting must not stop the clock: 0.5 s before and 0.5 s after add up to the 1.0 s expected
    // below.
    music->SetMute(true);
    StepSeconds(0.5);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 1.0, 1e-3);
    EXPECT_EQ(Mix_Volume(0, -1), 0) << "muted voices stay on their channel at volume 0";
    EXPECT_EQ(module().mixerChannelsPlaying(), 1);

    music->SetMute(false);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    // Playback stands at 1.0 s of a 2.0 s clip, so 1.5 s more reaches 2.5 s, which wraps to 0.5 s.
    StepSeconds(1.5); // past the end: wraps
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.5, 1e-3);
}

TEST_F(AudioTest, PlayRestartsAndStopEndsOnlyTheOwnPlayback) {
    AudioSource* src = MakeSource("Src");
    src->SetClip(Tone("clip", 1.0));
    src->Play();
    StepSeconds(0.6);
    EXPECT_NEAR(src->time(), 0.6, 1e-3);
    // A second Play rewinds at once: time reads 0 before any step, then counts from there rather
    // than from 0.6 s.
    src->Play();
    EXPECT_EQ(src->time(), 0.f);
    StepSeconds(0.2);
    EXPECT_NEAR(src->time(), 0.2, 1e-3);

    src->PlayOneShot(Tone("shot", 1.0));
    // Stop ends the clip and resets its time, while the one-shot started just before keeps
    // sounding.
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0.f);
    EXPECT_EQ(src->shotsPlaying(), 1);
}

TEST_F(AudioTest, PlaybackWithoutLoopEndsAfterTheClip) {
    AudioSource* src = MakeSource("Src");
    src->SetClip(Tone("clip", 0.5));
    src->Play();
    // The checks sit 0.02 s either side of the 0.5 s clip end, at 0.48 and 0.52 s. The voice must
    // also be gone from the module, not merely reported as finished.
    StepSeconds(0.48);
    EXPECT_TRUE(src->isPlaying());
    StepSeconds(0.04);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(module().voiceCount(), 0);
}

TEST_F(AudioTest, LoopSwitchedOffMidPlayEndsAtTheClipEnd) {
    AudioSource* src = MakeSource("Src");
    src->SetClip(Tone("clip", 0.5));
    src->SetLoop(true);
    src->Play();
    StepSeconds(0.3);
    // Clearing the loop flag affects the pass already running: it ends at 0.5 s, inside the second
    // step, which reaches 0.6 s.
    src->SetLoop(false);
    StepSeconds(0.3);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(module().mixerChannelsPlaying(), 0) << "the looping channel is halted";
}

TEST_F(AudioTest, ListenerPauseHoldsMusicButNotTheIgnoringSource) {
    AudioSource* music = MakeSource("Music");
    music->SetClip(Tone("theme", 2.0));
    music->SetLoop(true);
    AudioSource* sfx = MakeSource("Sfx");
    sfx->SetIgnoreListenerPause(true);
    sfx->SetClip(Tone("fx", 2.0));
    // Music plays first and so takes channel 0, with sfx on channel 1. The Mix_Paused checks below
    // rely on this order.
    music->Play();
    sfx->Play();
    StepSeconds(0.4);

    AudioListener::SetPaused(true);
    EXPECT_TRUE(AudioListener::isPaused());
    // Only the ignoring source advances: sfx reaches 0.4 + 0.6 = 1.0 s while music stays at 0.4 s.
    StepSeconds(0.6);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.4, 1e-3);
    EXPECT_NEAR(sfx->time(), 1.0, 1e-3);
    EXPECT_EQ(Mix_Paused(0), 1);
    EXPECT_EQ(Mix_Paused(1), 0);

    // A shot started during the pause waits on a source that honours it.
    music->PlayOneShot(Tone("shot", 0.1));
    // Twice the length of the 0.1 s shot, so it would have ended by now had its clock been
    // running.
    StepSeconds(0.2);
    EXPECT_EQ(music->shotsPlaying(), 1);

    AudioListener::SetPaused(false);
    // With -1, Mix_Paused counts the paused channels, so 0 means that none was left behind.
    EXPECT_EQ(Mix_Paused(-1), 0);
    StepSeconds(0.3);
    EXPECT_NEAR(music->time(), 0.7, 1e-3);
    EXPECT_EQ(music->shotsPlaying(), 0);
}

TEST_F(AudioTest, DisablingTheSourceStopsEverything) {
    AudioSource* src = MakeSource("Src");
    src->SetClip(Tone("clip", 1.0));
    src->Play();
    src->PlayOneShot(Tone("shot", 1.0));
    // Disabling drops the clip and the one-shot alike, unlike Stop, which spares the shots.
    src->SetEnabled(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->shotsPlaying(), 0);
    src->Play();
    EXPECT_FALSE(src->isPlaying()) << "a disabled source ignores play calls";
    EXPECT_EQ(module().mixerChannelsPlaying(), 0);
}

TEST_F(AudioTest, DestroyedSourceReleasesItsVoices) {
    AudioSource* src = MakeSource("Src");
    src->SetClip(Tone("clip", 1.0));
    src->Play();
    engine::Object::Destroy(src->object());
    // Destroy takes effect at the end of the frame, so a step is needed before the voices are
    // counted.
    world_->Step(kDt);
    EXPECT_EQ(module().voiceCount(), 0);
}

TEST_F(AudioTest, InstantiateCopiesSettingsNotPlayback) {
    AudioSource* src = MakeSource("Src");
    auto clip = Tone("clip", 1.0);
    src->SetClip(clip);
    src->SetLoop(true);
    src->SetVolume(0.3f);
    // Loop, mute and the pause flag are all switched on here, so a copy that fell back to a new
    // source's settings would fail below.
    src->SetMute(true);
    src->SetIgnoreListenerPause(true);
    src->Play();
    auto* copy = engine::Object::Instantiate(src->object())->GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clip(), clip);
    EXPECT_TRUE(copy->loop());
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    EXPECT_TRUE(copy->mute());
    EXPECT_TRUE(copy->ignoreListenerPause());
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioTest, NewClipStopsTheOldOneAndSameClipKeepsIt) {
    AudioSource* src = MakeSource("Src");
    auto a = Tone("a", 1.0);
    src->SetClip(a);
    src->Play();
    StepSeconds(0.2);
    // Setting the clip it already has must not interrupt playback; only a different clip does.
    src->SetClip(a);
    EXPECT_TRUE(src->isPlaying());
    src->SetClip(Tone("b", 1.0));
    EXPECT_FALSE(src->isPlaying());
    // With no clip, Play starts nothing, and a null one-shot adds no voice.
    src->SetClip(nullptr);
    src->Play();
    src->PlayOneShot(nullptr);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->shotsPlaying(), 0);
}

} // namespace
} // namespace audiotest
