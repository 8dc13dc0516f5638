/*
 * Plays one-shot effects on one audio source and a looping theme on another, the second being
 * added only when a theme is first requested. The static operations fetch the registered instance,
 * creating it if necessary, and pass a clip with its volume to PlayClip or PlayMusic. The effects
 * switch is tested before a clip plays, whereas the music switch only mutes. While the component
 * is enabled, a repeating scan attaches the tap sound to buttons it has not examined yet.
 */
#include "AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

#include <cmath>

using engine::AudioClip;
using engine::AudioSource;
using engine::Object;

engine::Handle<AudioManager> AudioManager::_instance;

// ---- instance and lifetime --------------------------------------------------------------

AudioManager* AudioManager::Instance() {
    // The handle reads empty once its player is destroyed, so a later call falls through to the
    // search and, failing that, to creation.
    if (_instance) return _instance.get();
    if (AudioManager* found = Object::FindObjectOfType<AudioManager>()) {
        _instance = found;
        return found;
    }
    Object* host = Object::Find(ObjectName);
    if (!host) host = Object::Create(ObjectName);
    AudioManager* added = host->AddComponent<AudioManager>();
    // Inside a scene build the wake is deferred; register now so this call has its player.
    if (!_instance && added->IsAlive()) _instance = added;
    return _instance.get();
}

void AudioManager::InstallStartupHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The lambda carries its own fired flag, so it stays subscribed but does its work only for the
    // first load it sees.
    engine::SceneManager::OnSceneLoaded([fired = false](engine::Scene&) mutable {
        if (fired) return;
        fired = true;
        Instance();
    });
}

void AudioManager::Awake() {
    // A second player removes just its own component, not the object, and returns before it
    // touches clips, sources or switches.
    if (_instance && _instance.get() != this) {
        Object::Destroy(this);
        return;
    }
    _instance = this;
    ResolveClips();
    EnsureSource();
    EnsureListener();
    _musicOn = engine::Prefs::GetInt(MusicPref, 1) == 1;
    _sfxOn = engine::Prefs::GetInt(SfxPref, 1) == 1;
}

// Scanning repeatedly catches buttons created later: first 0.1 s after enabling, then every 0.5 s,
// until OnDisable cancels the call under the same name.
void AudioManager::OnEnable() { InvokeRepeating("HookButtons", 0.1f, 0.5f, &AudioManager::HookButtons); }

void AudioManager::OnDisable() { CancelInvoke("HookButtons"); }

void AudioManager::ResolveClips() {
    struct Entry {
        std::shared_ptr<AudioClip>* clip;
        const char* path;
    };
    const Entry entries[] = {
        {&buttonTap, "Sfx/01_button_tap_soft"},
        {&paintStroke, "Sfx/02_paint_brush"},
        {&poseChange, "Sfx/03_pose_change_soft"},
        {&waterGunShot, "Sfx/04_water_gun_shot"},
        {&themeMenu, "Sfx/Theme"},
        {&themeGame, "Sfx/Theme2"},
        {&clockTick, "Sfx/clock_tick_clear_countdown"},
        {&phaseBellStart, "Sfx/phase_bell_start_two_tone"},
        {&phaseBellSeek, "Sfx/phase_bell_2_rings_soft"},
    };
    // Clips already assigned are kept; a field still empty afterwards is simply skipped by
    // PlayClip and PlayMusic.
    for (const Entry& e : entries)
        if (!*e.clip) *e.clip = engine::Resources::Load<AudioClip>(e.path);
}

// ---- sources and listener -----------------------------------------------------------------

void AudioManager::EnsureSource() {
    if (_src) return;
    // Adopts a source already on the object, but not the music one, since effects played there
    // would share the theme's mute and volume.
    for (AudioSource* s : object()->GetComponents<AudioSource>())
        if (_music.get() != s) {
            _src = s;
            break;
        }
    if (!_src) _src = object()->AddComponent<AudioSource>();
    // Taps must sound while the game's audio is paused.
    _src->SetIgnoreListenerPause(true);
}

void AudioManager::EnsureMusicSource() {
    if (_music) return;
    EnsureSource();
    _music = object()->AddComponent<AudioSource>();
    _music->SetLoop(true);
}

void AudioManager::EnsureListener() {
    if (Object::FindObjectOfType<engine::AudioListener>()) return;
    engine::Camera* cam = engine::Camera::main();
    (cam ? cam->object() : object())->AddComponent<engine::AudioListener>();
}

// ---- playing --------------------------------------------------------------------------------

void AudioManager::PlayClip(const std::shared_ptr<AudioClip>& clip, float volume) {
    if (!_sfxOn || !clip) return;
    EnsureSource();
    _src->PlayOneShot(clip, engine::Mathf::Clamp01(volume));
}

void AudioManager::PlayMusic(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    EnsureMusicSource();
    // Comes before the early return so that a theme already playing also follows the current
    // switch. With music off a new theme still starts, but silent, ready for SetMusicEnabled to
    // unmute it.
    _music->SetMute(!_musicOn);
    if (_music->isPlaying() && _music->clip() == clip) return;
    _music->SetClip(clip);
    _music->SetVolume(engine::Mathf::Clamp01(musicVolume));
    _music->Play();
}

void AudioManager::HookButtons() {
    if (!autoHookButtons) return;
    for (engine::Button* button : Object::FindObjectsOfType<engine::Button>(true)) {
        // The insert fails for an id seen before, so repeated scans add at most one tap listener
        // to a button. Excluded buttons are recorded too, so changing their name or the exclude
        // list later has no effect on them.
        if (!_hooked.insert(button->instanceId()).second) continue;
        bool excluded = false;
        for (const std::string& part : tapExcludeNames)
            if (!part.empty() && button->name().find(part) != std::string::npos) excluded = true;
        if (!excluded) button->onClick.AddListener([] { ButtonTap(); });
    }
}

// ---- static operations ----------------------------------------------------------------------

void AudioManager::ButtonTap() {
    if (AudioManager* a = Instance()) a->PlayClip(a->buttonTap, a->buttonVolume);
}

void AudioManager::PoseChange() {
    if (AudioManager* a = Instance()) a->PlayClip(a->poseChange, a->poseVolume);
}

void AudioManager::WaterGunShot() {
    if (AudioManager* a = Instance()) a->PlayClip(a->waterGunShot, a->gunVolume);
}

void AudioManager::PaintStroke() {
    AudioManager* a = Instance();
    if (!a) return;
    const float now = engine::Time::unscaledTime();
    // With the default of 0.1, a stroke at 2.00 s sounds, one at 2.05 s is dropped and one at 2.12
    // s sounds. Dropped strokes leave the mark alone, so steady dragging keeps sounding; the
    // initial mark of -99 lets the first stroke through.
    if (now - a->_lastPaint < a->paintCooldown) return;
    // The throttle advances even while effects are off.
    a->_lastPaint = now;
    a->PlayClip(a->paintStroke, a->paintVolume);
}

void AudioManager::MusicMenu() {
    if (AudioManager* a = Instance()) a->PlayMusic(a->themeMenu);
}

void AudioManager::MusicGame() {
    if (AudioManager* a = Instance()) a->PlayMusic(a->themeGame);
}

void AudioManager::StopMusic() {
    if (AudioManager* a = Instance(); a && a->_music) a->_music->Stop();
}

void AudioManager::SetMusicEnabled(bool on) {
    AudioManager* a = Instance();
    if (!a) return;
    a->_musicOn = on;
    // Muting keeps the theme running, so switching back on resumes it where it is.
    if (a->_music) a->_music->SetMute(!on);
}

void AudioManager::SetSfxEnabled(bool on) {
    if (AudioManager* a = Instance()) a->_sfxOn = on;
}

bool AudioManager::IsMusicOn() { return _instance ? _instance->_musicOn : true; }

bool AudioManager::IsSfxOn() { return _instance ? _instance->_sfxOn : true; }

void AudioManager::PhaseStart() {
    if (AudioManager* a = Instance()) a->PlayClip(a->phaseBellStart, a->bellVolume);
}

void AudioManager::PhaseSeek() {
    if (AudioManager* a = Instance()) a->PlayClip(a->phaseBellSeek, a->bellVolume);
}

void AudioManager::ResetCountdown() {
    // No ticking second equals -1, so a new countdown ticks even if it begins on the second where
    // the last one stopped.
    if (AudioManager* a = Instance()) a->_lastTickSec = -1;
}

void AudioManager::Countdown(float secondsLeft) {
    AudioManager* a = Instance();
    if (!a) return;
    // 4.2 seconds left rounds up to 5 and ticks with the default countdownFrom; further calls are
    // ignored until 4.0 gives 4. At 0 the second is recorded but stays silent.
    const int s = static_cast<int>(std::ceil(secondsLeft));
    if (s == a->_lastTickSec) return;
    a->_lastTickSec = s;
    if (s >= 1 && s <= a->countdownFrom) a->PlayClip(a->clockTick, a->clockVolume);
}
