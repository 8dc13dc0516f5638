#pragma once
// The game's two music loops, stereo at kRate. Each is rendered into a circular bus, so
// note tails and the reverb running past the end ring on at the start: the loops are seamless.

#include <vector>

namespace sfx {

struct Stereo {
    std::vector<float> left, right;
};

// Menu theme: 16 bars at 112 BPM in C major (34.3 s), toy piano melody over a marimba
// arpeggio, soft pad, round bass and a relaxed kick/clap/hat groove.
Stereo ThemeMenu();
// In-game theme: 16 bars at 128 BPM in F major (30.0 s), a square-wave lead with a glockenspiel
// answer, off-beat marimba chords, bouncing octave bass, four-on-the-floor with shaker.
Stereo ThemeGame();

} // namespace sfx
