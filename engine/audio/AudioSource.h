#pragma once
// AudioSource: plays clips, non-positional (every source is heard the same wherever it is).
//
// Two ways to play:
//   Play()             the source's own clip from its start, looping when loop() is set; one
//                      such playback at a time (Play again restarts it). isPlaying() and time()
//                      describe it.
//   PlayOneShot(c, v)  a fire-and-forget playback of any clip at volume() * v; shots overlap
//                      each other and the source's own playback.
// Mute silences everything the source plays while positions keep running, so unmuting resumes
// mid-clip. Sources never play on wake. A disabled or inactive source ignores play calls, and
// disabling it stops everything it plays. While the listener is paused (AudioListener) the
// source stands still unless ignoreListenerPause() is set; isPlaying() stays true meanwhile.

#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioClip;
class AudioModule;
struct AudioMix;

class AudioSource : public Component {
public:
    AudioSource() = default;
    // Copies the settings; playback stays with the original.
    AudioSource(const AudioSource&) = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Another clip stops the current playback of the old one (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    // Applies to the current playback too.
    void SetLoop(bool loop);
    // 0..1, clamped.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool ignore);

    // The clip from its start; nothing without a clip.
    void Play();
    // Stops the source's own playback; one-shots go on.
    void Stop();
    // `volumeScale` 0..1 multiplies volume(); nothing without a clip.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);

    // The source's own playback is running (paused by the listener counts).
    bool isPlaying() const;
    // Seconds into the clip of the source's own playback; 0 when it is not playing.
    float time() const;
    // One-shots still playing.
    int shotsPlaying() const;

protected:
    // Opens the device when the first source wakes, not on the first sound of a match.
    void Awake() override;
    void OnDisable() override;

private:
    AudioMix Mix() const;
    static AudioModule* Module();
    static AudioModule* PeekModule();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.f;
    bool loop_ = false;
    bool mute_ = false;
    bool ignoreListenerPause_ = false;
};

} // namespace engine
