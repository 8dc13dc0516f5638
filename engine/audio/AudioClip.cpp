/*
 * Reads WAV files into 16-bit sample buffers and makes them loadable by resource path. A static
 * initialiser registers LoadResource, which finds the file and passes it to LoadWav; that decodes
 * it through SDL, keeping rate and channel count, and hands the samples to Create, where the
 * ranges are checked.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <SDL.h>

#include <cstring>

namespace engine {

namespace {

constexpr int kMaxFrequency = 192000;

std::shared_ptr<AudioClip> LoadResource(std::string_view path) {
    std::string file = Resources::FindFile(path, {".wav"});
    if (file.empty()) return nullptr;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
    // the name.
    std::string_view name = path.substr(path.find_last_of('/') + 1);
    return AudioClip::LoadWav(file, std::string(name));
}

// Registered when the program starts; engine_audio's link options keep this file in every
// program that links the module, so Resources::Load<AudioClip> works before any source exists.
[[maybe_unused]] const bool kLoaderRegistered = [] {
    Resources::RegisterLoader<AudioClip>(LoadResource);
    return true;
}();

} // namespace

extern "C" void hs_audio_link_anchor() {}

// Checks nothing, though samples() and length() divide by these values; Create is the way in that
// refuses a zero.
AudioClip::AudioClip(std::string name, std::vector<int16_t> samples, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(samples)), channels_(channels), frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels,
                                             int frequency) {
    if (channels < 1 || channels > 2 || frequency < 1 || frequency > kMaxFrequency) return nullptr;
    // Drops a trailing partial frame: 7 stereo samples become 6.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& file, std::string name) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) {
        Log::Warning("Audio: cannot read '" + file + "': " + SDL_GetError());
        return nullptr;
    }
    if (spec.channels < 1 || spec.channels > 2) {
        SDL_FreeWAV(buffer);
        Log::Warning("Audio: '" + file + "' has " + std::to_string(spec.channels) + " channels; 1 or 2 expected");
        return nullptr;
    }
    // Same rate and layout, only the sample format changes to 16 bit.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq) < 0) {
        SDL_FreeWAV(buffer);
        Log::Warning("Audio: cannot convert '" + file + "': " + SDL_GetError());
        return nullptr;
    }
    // SDL converts in place and needs len_mult times the input as room. For 1000 bytes of 8-bit
    // input len_cvt ends as 2000, giving 1000 samples.
    std::vector<Uint8> bytes(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(bytes.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = bytes.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Warning("Audio: cannot convert '" + file + "': " + SDL_GetError());
        return nullptr;
    }
    // With nothing to convert, SDL_ConvertAudio did not run to set len_cvt, and the bytes are
    // already 16 bit.
    size_t converted = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    std::vector<int16_t> samples(converted / sizeof(int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    return Create(std::move(name), std::move(samples), spec.channels, spec.freq);
}

} // namespace engine
