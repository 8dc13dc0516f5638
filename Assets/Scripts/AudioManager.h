#pragma once
// AudioManager: the game's only sound player, one per scene, reached through static
// operations (each creates the player when the scene has none). Effects play on one source,
// the two themes on a second, looping one; the stored music and sound switches are read when
// it wakes; every button of every screen gets a soft tap unless its name excludes it.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

class AudioManager : public engine::Behaviour {
public:
    // Wakes before ordinary components, so a sound player placed in the scene is the one used.
    static constexpr int kExecutionOrder = -50;
    // Name of the object created on demand.
    static constexpr const char* ObjectName = "AudioManager";
    // Stored switches: 1 on (default), 0 off.
    static constexpr const char* MusicPref = "set_music";
    static constexpr const char* SfxPref = "set_sound";

    // Clips; an empty one is loaded from its resource path by ResolveClips.
    std::shared_ptr<engine::AudioClip> buttonTap, paintStroke, poseChange, waterGunShot;
    std::shared_ptr<engine::AudioClip> themeMenu, themeGame;
    std::shared_ptr<engine::AudioClip> clockTick, phaseBellStart, phaseBellSeek;

    // Volumes, 0..1.
    float buttonVolume = 0.2f;
    float paintVolume = 0.55f;
    float poseVolume = 0.7f;
    float gunVolume = 0.9f;
    // Minimum seconds between paint-stroke sounds while dragging (recommended 0.08–0.15);
    // unscaled time, 0.02..0.4.
    float paintCooldown = 0.1f;
    float musicVolume = 0.45f;
    float clockVolume = 0.6f;
    float bellVolume = 0.7f;
    // Play a clock tick during the final N seconds of the round timer.
    int countdownFrom = 5;
    // Add the soft tap to every UI Button automatically.
    bool autoHookButtons = true;
    // Buttons whose name CONTAINS any of these get NO auto tap (they have their own sound).
    std::vector<std::string> tapExcludeNames{"FireBtn", "Slot1", "Slot2", "Slot3", "Slot4"};

    // The registered sound player: the first active one in the loaded scenes, else one added to
    // an active object "AudioManager", else to a new object of that name.
    static AudioManager* Instance();

    static void ButtonTap();
    static void PoseChange();
    static void WaterGunShot();
    // Throttled by paintCooldown.
    static void PaintStroke();
    // Switch the music to a theme; a theme already playing is not restarted.
    static void MusicMenu();
    static void MusicGame();
    static void StopMusic();
    // The running app's switches; the settings popup stores them.
    static void SetMusicEnabled(bool on);
    static void SetSfxEnabled(bool on);
    // True while no sound player exists; reading never creates one.
    static bool IsMusicOn();
    static bool IsSfxOn();
    static void PhaseStart();
    static void PhaseSeek();
    static void ResetCountdown();
    // Ticks once per whole second (rounded up) from countdownFrom down to 1.
    static void Countdown(float secondsLeft);

    // Loads every empty clip field from its resource path.
    void ResolveClips();

    // Once per process: reads Instance when the scene being loaded (or the next one) is up.
    static void InstallStartupHook();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EnsureSource();
    void EnsureMusicSource();
    void EnsureListener();
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip, float volume);
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip);
    void HookButtons();

    engine::Handle<engine::AudioSource> _src;
    engine::Handle<engine::AudioSource> _music;
    float _lastPaint = -99.0f;
    int _lastTickSec = -1;
    // Instance ids of the buttons already examined.
    std::unordered_set<uint64_t> _hooked;
    bool _musicOn = true;
    bool _sfxOn = true;

    static engine::Handle<AudioManager> _instance;
};
