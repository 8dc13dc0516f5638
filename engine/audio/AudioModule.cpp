/*
 * Keeps a list of playing voices and mirrors them onto SDL_mixer channels. The list is the
 * authority: Advance moves the positions by elapsed time and decides when a voice ends or wraps,
 * so playback state goes on without a sound device or a free channel. Start adds voices, the Stop
 * methods remove them, and SetMix and SetPaused pass changes on to the channels. Clips are
 * converted to the device's format and cached as chunks, which Advance drops once their clip is
 * gone.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Device buffer in sample frames: about 23 ms at 44.1 kHz.
constexpr int kDeviceBufferFrames = 1024;

} // namespace

AudioModule::AudioModule() { Open(); }

AudioModule::~AudioModule() {
    if (!open_) return;
    // Channels are halted before their chunks are freed, and the chunks are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& c : chunks_) Mix_FreeChunk(c->chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioModule::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound device, sound is silent (") + SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kDeviceBufferFrames) != 0) {
        Log::Warning(std::string("Audio: no sound device, sound is silent (") + Mix_GetError() + ")");
        // Undoes the init above, as the destructor does nothing while open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    // The device may have settled on another format than the one asked for; ChunkFor converts to
    // this one.
    Mix_QuerySpec(&deviceFrequency_, &deviceFormat_, &deviceChannels_);
    channelHeld_.assign(kChannels, false);
    open_ = true;
}

int AudioModule::mixerChannelsPlaying() const { return open_ ? Mix_Playing(-1) : 0; }

int AudioModule::voicesOnChannels() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.channel >= 0; }));
}

void AudioModule::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (const Voice& v : voices_) {
        if (v.channel < 0 || v.mix.ignoreListenerPause) continue;
        if (paused) Mix_Pause(v.channel);
        else Mix_Resume(v.channel);
    }
}

void AudioModule::Start(uint64_t source, const AudioMix& mix, std::shared_ptr<AudioClip> clip, float volumeScale,
                        bool loop, bool main) {
    // Comes before the clip check, so starting a null or empty clip still stops the old main
    // voice. An empty clip must not get through: Advance takes fmod by its length.
    if (main) StopMain(source);
    if (!clip || clip->samples() == 0) return;
    Voice v;
    v.source = source;
    v.clip = std::move(clip);
    v.mix = mix;
    v.volumeScale = volumeScale;
    v.loop = loop;
    v.main = main;
    // May find no free channel; the voice is kept all the same, and Advance tries again when it
    // loops.
    StartChannel(v);
    voices_.push_back(std::move(v));
}

void AudioModule::StopMain(uint64_t source) {
    std::erase_if(voices_, [&](Voice& v) {
        if (v.source != source || !v.main) return false;
        // Gives the channel back before the voice is erased; otherwise channelHeld_ would stay set
        // and the channel be lost.
        ReleaseChannel(v, true);
        return true;
    });
}

void AudioModule::StopAll(uint64_t source) {
    std::erase_if(voices_, [&](Voice& v) {
        if (v.source != source) return false;
        ReleaseChannel(v, true);
        return true;
    });
}

void AudioModule::SetMix(uint64_t source, const AudioMix& mix) {
    for (Voice& v : voices_) {
        if (v.source != source) continue;
        // Compared with the state after the change, so the channel is paused or resumed only when
        // it flips.
        bool wasHeld = Held(v);
        v.mix = mix;
        ApplyVolume(v);
        if (v.channel >= 0 && Held(v) != wasHeld) {
            if (wasHeld) Mix_Resume(v.channel);
            else Mix_Pause(v.channel);
        }
    }
}

void AudioModule::SetMainLoop(uint64_t source, bool loop) {
    for (Voice& v : voices_)
        if (v.source == source && v.main) v.loop = loop;
}

double AudioModule::MainPosition(uint64_t source) const {
    for (const Voice& v : voices_)
        if (v.source == source && v.main) return v.position;
    return -1;
}

int AudioModule::ShotCount(uint64_t source) const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source && !v.main; }));
}

// Unscaled, because the device plays in real time whatever the game's time scale.
void AudioModule::OnInput() { Advance(Time::unscaledDeltaTime()); }

void AudioModule::Advance(double seconds) {
    std::erase_if(voices_, [&](Voice& v) {
        if (Held(v)) return false;
        double length = v.clip->length();
        v.position += seconds;
        if (v.position < length) return false;
        // A channel started as looping would go on by itself, so it is halted here if looping was
        // switched off meanwhile.
        if (!v.loop) {
            // A channel started once ends by itself; cutting it here would clip the tail
            // that the device has not played yet.
            ReleaseChannel(v, v.channelLoops);
            return true;
        }
        // A 2 s clip at 1.9 s advanced by 0.2 s wraps to 0.1 s.
        v.position = std::fmod(v.position, length);
        // Looping was switched on mid-play, or no channel was free at the start.
        if (open_ && (v.channel < 0 || !v.channelLoops)) {
            ReleaseChannel(v, true);
            StartChannel(v);
        }
        return false;
    });
    PruneChunks();
}

void AudioModule::StartChannel(Voice& v) {
    if (!open_) return;
    Mix_Chunk* chunk = ChunkFor(v.clip);
    int channel = FreeChannel();
    if (!chunk || channel < 0) return;
    // Silent until the voice's own volume is set, so a voice that starts held never leaks a buffer.
    Mix_Volume(channel, 0);
    if (Mix_PlayChannel(channel, chunk, v.loop ? -1 : 0) < 0) return;
    if (Held(v)) Mix_Pause(channel);
    v.channel = channel;
    v.channelLoops = v.loop;
    channelHeld_[static_cast<size_t>(channel)] = true;
    ApplyVolume(v);
}

void AudioModule::ReleaseChannel(Voice& v, bool halt) {
    if (v.channel < 0) return;
    if (halt) Mix_HaltChannel(v.channel);
    channelHeld_[static_cast<size_t>(v.channel)] = false;
    v.channel = -1;
}

void AudioModule::ApplyVolume(const Voice& v) const {
    if (v.channel < 0) return;
    // Volume 0.5 with scale 0.5 gives a gain of 0.25, or 32 of SDL_mixer's 128.
    float gain = v.mix.mute ? 0.f : std::clamp(v.mix.volume * v.volumeScale, 0.f, 1.f);
    Mix_Volume(v.channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

int AudioModule::FreeChannel() const {
    // Both tests are needed: a released channel may still be playing its tail, and one that has
    // fallen silent may still belong to a voice.
    for (int c = 0; c < kChannels; ++c)
        if (!channelHeld_[static_cast<size_t>(c)] && !Mix_Playing(c)) return c;
    return -1;
}

Mix_Chunk* AudioModule::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    // A new clip can be allocated at a dead one's address; the expired test keeps it from getting
    // the old sound.
    for (const auto& c : chunks_)
        if (c->key == clip.get() && !c->clip.expired()) return c->chunk;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), deviceFormat_,
                          static_cast<Uint8>(deviceChannels_), deviceFrequency_) < 0)
        return nullptr;
    auto entry = std::make_unique<Chunk>();
    entry->clip = clip;
    entry->key = clip.get();
    size_t bytes = clip->data().size() * sizeof(int16_t);
    entry->pcm.resize(bytes * static_cast<size_t>(cvt.len_mult));
    std::memcpy(entry->pcm.data(), clip->data().data(), bytes);
    size_t converted = bytes;
    if (cvt.needed) {
        cvt.buf = entry->pcm.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) < 0) return nullptr;
        converted = static_cast<size_t>(cvt.len_cvt);
    }
    // The chunk points into entry->pcm without copying, so the entry must live as long as the
    // chunk.
    entry->chunk = Mix_QuickLoad_RAW(entry->pcm.data(), static_cast<Uint32>(converted));
    if (!entry->chunk) return nullptr;
    chunks_.push_back(std::move(entry));
    return chunks_.back()->chunk;
}

// Voices share ownership of their clips, so a chunk goes only when no voice holds its clip.
void AudioModule::PruneChunks() {
    std::erase_if(chunks_, [](const std::unique_ptr<Chunk>& c) {
        if (!c->clip.expired()) return false;
        Mix_FreeChunk(c->chunk);
        return true;
    });
}

} // namespace engine
