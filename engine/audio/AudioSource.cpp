/*
 * Keeps a sound source's settings and forwards playback to the world's AudioModule, which files
 * voices under the source's instance id. Volume, mute and pause settings are pushed again on every
 * change, so voices already running follow them. Playing and waking may create the module; the
 * rest only look for an existing one.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"

#include <algorithm>

namespace engine {

AudioModule* AudioSource::Module() {
    World* w = World::Current();
    return w ? &w->GetModule<AudioModule>() : nullptr;
}

// May give null even with a world; callers then do nothing or report nothing playing.
AudioModule* AudioSource::PeekModule() {
    World* w = World::Current();
    return w ? w->FindModule<AudioModule>() : nullptr;
}

AudioSource::~AudioSource() {
    if (AudioModule* m = PeekModule()) m->StopAll(instanceId());
}

AudioMix AudioSource::Mix() const { return {volume_, mute_, ignoreListenerPause_}; }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again must not cut its playback.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    if (AudioModule* m = PeekModule()) m->StopMain(instanceId());
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioModule* m = PeekModule()) m->SetMainLoop(instanceId(), loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (AudioModule* m = PeekModule()) m->SetMix(instanceId(), Mix());
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (AudioModule* m = PeekModule()) m->SetMix(instanceId(), Mix());
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    ignoreListenerPause_ = ignore;
    if (AudioModule* m = PeekModule()) m->SetMix(instanceId(), Mix());
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    if (AudioModule* m = Module()) m->Start(instanceId(), Mix(), clip_, 1.f, loop_, true);
}

void AudioSource::Stop() {
    if (AudioModule* m = PeekModule()) m->StopMain(instanceId());
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    // Neither looping nor main, so shots overlap. With volume 0.5 and scale 0.5 a shot plays at
    // 0.25.
    if (AudioModule* m = Module()) m->Start(instanceId(), Mix(), clip, std::clamp(volumeScale, 0.f, 1.f), false, false);
}

bool AudioSource::isPlaying() const {
    AudioModule* m = PeekModule();
    // The position is -1 without a main voice, so a voice at exactly 0 s counts as playing.
    return m && m->MainPosition(instanceId()) >= 0;
}

float AudioSource::time() const {
    AudioModule* m = PeekModule();
    return m ? static_cast<float>(std::max(0.0, m->MainPosition(instanceId()))) : 0.f;
}

int AudioSource::shotsPlaying() const {
    AudioModule* m = PeekModule();
    return m ? m->ShotCount(instanceId()) : 0;
}

void AudioSource::Awake() { Module(); }

void AudioSource::OnDisable() {
    if (AudioModule* m = PeekModule()) m->StopAll(instanceId());
}

} // namespace engine
