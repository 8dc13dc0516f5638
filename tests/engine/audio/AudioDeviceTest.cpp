/*
 * Checks that audio state keeps moving when the sound device cannot be opened, and that a later
 * World tries again. The driver is picked through an environment variable, which must be set
 * before a World is built.
 */
#include "AudioFixture.h"

#include "engine/audio/AudioListener.h"

namespace audiotest {
namespace {

using engine::AudioSource;

// A driver SDL does not have stands in for a machine whose sound device fails to open.
class FailingDeviceTest : public AudioTest {
protected:
    void SetUp() override {
        const char* driver = getenv("SDL_AUDIODRIVER");
        // Copied into a string because a later setenv may invalidate the pointer from getenv.
        saved_ = driver ? driver : "dummy";
        setenv("SDL_AUDIODRIVER", "hs_no_such_driver", 1);
        // The base SetUp does not overwrite a driver already set, so this name survives until its
        // World opens the device.
        AudioTest::SetUp();
    }
    void TearDown() override {
        AudioTest::TearDown();
        setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
    }
    std::string saved_;
};

TEST_F(FailingDeviceTest, SoundIsSilentWithOneLogLineAndStateStillTracks) {
    EXPECT_FALSE(module().deviceOpen());
    AudioSource* music = MakeSource("Music");
    music->SetClip(Tone("theme", 2.0));
    music->SetLoop(true);
    music->Play();
    AudioSource* sfx = MakeSource("Sfx");
    sfx->PlayOneShot(Tone("shot", 0.2));
    sfx->PlayOneShot(Tone("shot", 0.2));
    StepSeconds(0.5);
    music->SetMute(true);
    StepSeconds(0.5);
    engine::AudioListener::SetPaused(true);
    StepSeconds(0.5);

    EXPECT_TRUE(music->isPlaying());
    // Muted time counts and paused time does not: 0.5 + 0.5 + 0 = 1 s.
    EXPECT_NEAR(music->time(), 1.0, 1e-3);
    EXPECT_EQ(sfx->shotsPlaying(), 0);
    EXPECT_EQ(module().mixerChannelsPlaying(), 0);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("Audio: no sound device"), std::string::npos) << warnings()[0];
}

TEST_F(FailingDeviceTest, NextWorldTriesTheDeviceAgain) {
    EXPECT_FALSE(module().deviceOpen());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MakeWorld({});
    EXPECT_TRUE(module().deviceOpen());
    EXPECT_EQ(warnings().size(), 1u);
}

} // namespace
} // namespace audiotest
