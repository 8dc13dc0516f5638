#pragma once
// The instruments the effects and the music share. Tonal voices are closed-form functions
// of the time since the strike `t` (s) and the pitch `hz`, so any note can be rendered from
// any start; drums keep filter state and render a whole hit into a Track.

#include "Dsp.h"

#include <vector>

namespace sfx {

// Equal-power stereo gains.
struct Pan {
    // `position` -1 (left) .. 1 (right).
    static Pan At(float position);
    float left = 1, right = 1;
};

// A circular stereo bus of `frames` frames: whatever runs past the end continues at the
// start, so a piece rendered into it loops without a seam. `send` feeds the reverb.
struct Track {
    explicit Track(int frameCount);
    // `send` 0..1 of the value goes to the reverb.
    void Add(long frame, float value, Pan pan, float send);

    int frames;
    std::vector<float> left, right, send;
};

using Tone = float (*)(double t, double hz);

// Tonal voices, about unit level.
float ToyPiano(double t, double hz);  // bright FM piano with a glassy tine
float Mallet(double t, double hz);    // marimba-like wooden bar
float Glock(double t, double hz);     // small metal bar, long ring
float PulseLead(double t, double hz); // soft square with a little vibrato, sustains
float Bass(double t, double hz);      // round plucked bass
float Pad(double t, double hz);       // three detuned soft triangles, slow attack
// Bell with partials for a struck bar; `brightness` 0..1 scales the upper partials,
// `attack` (s) softens the strike.
float Bell(double t, double hz, double brightness, double attack);

struct Note {
    double start = 0;  // s
    double length = 0; // s the key is held
    double hz = 440;
    float velocity = 1;
    float pan = 0; // -1 (left) .. 1 (right)
    float send = 0;
};

// Renders `tone` held for the note's length, then fading with time constant `release` (s).
void PlayNote(Track& track, const Note& note, Tone tone, double release);

// Drum hits at `start` (s) of loudness `velocity`.
void Kick(Track& track, double start, float velocity);
void Clap(Track& track, double start, float velocity, Rng& rng);
void Hat(Track& track, double start, float velocity, bool open, Rng& rng);
void Shaker(Track& track, double start, float velocity, Rng& rng);
void Tom(Track& track, double start, float velocity, double hz);

} // namespace sfx
