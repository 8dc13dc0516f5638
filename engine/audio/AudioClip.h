#pragma once
// AudioClip: a decoded sound, 16-bit PCM in memory.
//
// Clips are resources: Resources::Load<AudioClip>("Sfx/Theme") reads "Sfx/Theme.wav" from the
// resource folders. A missing file gives null without a log line; a file that is there but
// cannot be decoded gives null with one warning. Linking engine_audio registers the loader.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip from interleaved samples (content made in code, tests). `channels` 1 or 2,
    // `frequency` in Hz; null when either is out of range.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels,
                                             int frequency);
    // Decodes a WAV file (any PCM or float layout SDL reads). Null with one warning on failure.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& file, std::string name);

    // Last part of the resource path ("Theme" for "Sfx/Theme").
    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Sample frames per second (Hz).
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    int samples() const { return static_cast<int>(data_.size()) / channels_; }
    // Seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    // Interleaved samples, channels() per frame.
    const std::vector<int16_t>& data() const { return data_; }

    AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency);

private:
    std::string name_;
    std::vector<int16_t> data_;
    int channels_;
    int frequency_;
};

} // namespace engine
