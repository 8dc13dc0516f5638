#pragma once
// AudioModule: the World's sound service over SDL2_mixer. Made on first use (any audio
// source or listener call); it opens the mixer once and closes it with the World.
//
// Voices are kept here, not in the sources: a voice is one playing clip with its own
// playback position. Positions advance with the engine's unscaled time at the start of
// every frame, so a silent run (no device, a dummy driver, a test stepping fast) reports
// the same positions and playing states as one with a sound card. When the device cannot
// be opened, one warning is logged and every voice stays silent but tracked.

#include "engine/core/World.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip;

// What a source applies to all of its voices.
struct AudioMix {
    float volume = 1;              // 0..1
    bool mute = false;             // silent, positions keep running
    bool ignoreListenerPause = false;
};

class AudioModule final : public EngineModule {
public:
    // Mixer channels: voices beyond this many play silently (still tracked).
    static constexpr int kChannels = 32;
    // Device request; SDL may hand back another rate.
    static constexpr int kFrequency = 44100;

    AudioModule();
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // True when the mixer runs on a device (the dummy driver counts); false: silent.
    bool deviceOpen() const { return open_; }
    // Mixer channels sounding now, paused ones included (0 while silent). The mixer thread ends
    // a channel when its clip has played out, so this can drop between two frames.
    int mixerChannelsPlaying() const;
    // Voices holding a mixer channel: started on the device and not yet released by the engine.
    // Unlike the count above it changes only on the main thread, at the engine's own times.
    int voicesOnChannels() const;
    // Voices being tracked (every source).
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // The listener's global pause: voices of sources that do not ignore it stand still.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    // ---- used by AudioSource; `source` is the source's instance id -------------------
    // Starts a voice from the clip's start. A main voice replaces the source's previous one;
    // one-shots (main false) pile up. `volumeScale` multiplies the source volume.
    void Start(uint64_t source, const AudioMix& mix, std::shared_ptr<AudioClip> clip, float volumeScale, bool loop,
               bool main);
    void StopMain(uint64_t source);
    void StopAll(uint64_t source);
    void SetMix(uint64_t source, const AudioMix& mix);
    void SetMainLoop(uint64_t source, bool loop);
    // Playback position of the main voice (s), or -1 when it has none.
    double MainPosition(uint64_t source) const;
    int ShotCount(uint64_t source) const;

    // Advances every voice by the frame's unscaled time.
    void OnInput() override;

private:
    struct Voice {
        uint64_t source = 0;
        std::shared_ptr<AudioClip> clip;
        AudioMix mix;
        float volumeScale = 1;
        double position = 0;       // seconds into the clip
        bool loop = false;
        bool main = false;
        int channel = -1;          // mixer channel, -1 while silent
        bool channelLoops = false; // the channel was started looping
    };
    struct Chunk {
        std::weak_ptr<AudioClip> clip;
        const AudioClip* key = nullptr;
        std::vector<uint8_t> pcm;  // device format; the chunk points into it
        Mix_Chunk* chunk = nullptr;
    };

    void Open();
    void Advance(double seconds);
    bool Held(const Voice& v) const { return paused_ && !v.mix.ignoreListenerPause; }
    void StartChannel(Voice& v);
    // `halt` cuts the sound; otherwise a channel started once plays out its tail.
    void ReleaseChannel(Voice& v, bool halt);
    void ApplyVolume(const Voice& v) const;
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
    void PruneChunks();
    int FreeChannel() const;

    bool open_ = false;
    bool paused_ = false;
    int deviceFrequency_ = 0;
    uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    std::vector<Voice> voices_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<bool> channelHeld_;
};

} // namespace engine
