/*
 * Covers how clips are found, decoded and refused, and that unusual formats still play. The
 * loading tests write a file under the temporary data folder, then build a new World with that
 * folder as a resource path, which replaces the one from SetUp.
 */
#include "AudioFixture.h"

#include "engine/core/Resources.h"

#include <fstream>

namespace audiotest {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Resources;

// Minimal RIFF/WAVE writer for hand-built fixtures.
void WriteWav(const std::string& file, const std::vector<int16_t>& samples, int channels, int rate) {
    // Copies the value's bytes as they lie in memory. WAV fields are little-endian, so this writer
    // suits little-endian machines.
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(file, std::ios::binary);
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    o.write("RIFF", 4);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36, plus the samples.
    u32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, static_cast<uint16_t>(channels));
    u32(o, static_cast<uint32_t>(rate));
    // Bytes per second, at 2 bytes a sample: 16000 Hz in stereo gives 64000.
    u32(o, static_cast<uint32_t>(rate * channels * 2));
    u16(o, static_cast<uint16_t>(channels * 2));
    u16(o, 16);
    o.write("data", 4);
    u32(o, bytes);
    o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

TEST_F(AudioTest, ClipLoadsByPathWithoutExtension) {
    std::filesystem::create_directories(dataDir_ + "/res/Sfx");
    WriteWav(dataDir_ + "/res/Sfx/blip.wav", std::vector<int16_t>(8000 * 2, 100), 2, 16000);
    MakeWorld({dataDir_ + "/res"});
    auto clip = Resources::Load<AudioClip>("Sfx/blip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "blip");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 16000);
    // Counts frames, not single values: 16000 values in 2 channels are 8000 frames, or 0.5 s at
    // 16000 Hz.
    EXPECT_EQ(clip->samples(), 8000);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(clip->data()[0], 100);
    EXPECT_EQ(Resources::Load<AudioClip>("Sfx/blip"), clip) << "loads are cached";
    EXPECT_TRUE(warnings().empty());
}

TEST_F(AudioTest, MissingClipIsEmptyAndQuiet) {
    MakeWorld({dataDir_});
    EXPECT_EQ(Resources::Load<AudioClip>("Sfx/none"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("../etc/passwd"), nullptr);
    EXPECT_TRUE(warnings().empty());
    // Playing the null clip is accepted and starts no voice.
    MakeSource("Src")->PlayOneShot(Resources::Load<AudioClip>("Sfx/none"));
    EXPECT_EQ(module().voiceCount(), 0);
}

TEST_F(AudioTest, CorruptClipIsEmptyWithOneWarning) {
    std::filesystem::create_directories(dataDir_ + "/res/Sfx");
    // The file is found but cannot be decoded, which earns a warning where a missing one stays
    // quiet.
    std::ofstream(dataDir_ + "/res/Sfx/bad.wav") << "RIFF junk, not a wave file";
    MakeWorld({dataDir_ + "/res"});
    EXPECT_EQ(Resources::Load<AudioClip>("Sfx/bad"), nullptr);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("bad.wav"), std::string::npos) << warnings()[0];
}

TEST_F(AudioTest, CreateRejectsImpossibleLayouts) {
    EXPECT_EQ(AudioClip::Create("x", {1, 2}, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("x", {1, 2}, 3, 44100), nullptr);
    EXPECT_EQ(AudioClip::Create("x", {1, 2}, 1, 0), nullptr);
    // Three values in stereo make one whole frame, with one value left over.
    auto odd = AudioClip::Create("x", {1, 2, 3}, 2, 44100);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->samples(), 1) << "a half frame is dropped";
}

TEST_F(AudioTest, ClipsOfAnyRateAndLayoutPlayOnTheDevice) {
    AudioSource* src = MakeSource("Src");
    for (int channels : {1, 2})
        for (int rate : {8000, 22050, 48000}) {
            std::vector<int16_t> samples(static_cast<size_t>(rate / 10 * channels), 500);
            src->PlayOneShot(AudioClip::Create("c", std::move(samples), channels, rate));
        }
    // Two layouts times three rates give 6 shots of 0.1 s; no frame is stepped, so none has ended.
    EXPECT_EQ(src->shotsPlaying(), 6);
    EXPECT_EQ(module().voicesOnChannels(), 6);
}

} // namespace
} // namespace audiotest
