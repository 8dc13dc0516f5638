#pragma once
// Small signal-processing kit for the sound generator. Times are in seconds, frequencies
// in Hz, levels linear (1 = full scale). Everything is deterministic: the only randomness is
// Rng, seeded by the caller.

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// xorshift32: the same stream on every machine, unlike the standard distributions.
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    // Uniform in -1..1.
    float Noise();
    // Uniform in 0..1.
    float Unit() { return 0.5f * (Noise() + 1.f); }

private:
    uint32_t state_;
};

// MIDI note number to Hz (A4 = 69 = 440 Hz).
double NoteHz(double midi);
// "C4" = 60, "F#5", "Bb3"; -1 for anything else.
int ParseNote(std::string_view name);

// Chamberlin state-variable filter, stable for cutoffs up to about a sixth of the rate.
class Svf {
public:
    // `q` 0.5 (wide) .. 20 (ringing).
    void Set(double cutoffHz, double q);
    void Step(float in);
    float low() const { return low_; }
    float band() const { return band_; }
    float high() const { return high_; }

private:
    float f_ = 0.1f, damp_ = 1.f;
    float low_ = 0, band_ = 0, high_ = 0;
};

// One-pole lowpass.
class OnePole {
public:
    void Set(double cutoffHz);
    float Step(float in) { return state_ += a_ * (in - state_); }

private:
    float a_ = 1.f, state_ = 0.f;
};

// sin(2 pi cycles), reduced in double and evaluated in float: precise enough for sound and
// several times faster than the double routine.
inline float Sine(double cycles) { return std::sin(static_cast<float>(kTwoPi * (cycles - std::floor(cycles)))); }
// exp(-t / tau) in float.
inline float Fall(double t, double tau) { return std::exp(static_cast<float>(-t / tau)); }

// Exponential decay with time constant `tau` (s), after a linear attack of `attack` (s).
float Decay(double t, double attack, double tau);

// Largest absolute sample.
float Peak(const std::vector<float>& samples);
// Scales to the given peak (nothing for silence).
void Normalize(std::vector<float>& samples, float peak);
// Stereo version: both channels by the same factor.
void Normalize(std::vector<float>& left, std::vector<float>& right, float peak);

// Stereo reverb (parallel damped combs into allpasses) for the music's send bus.
class Reverb {
public:
    // `feedback` 0..1 sets the tail length, `damp` 0..1 darkens it.
    Reverb(float feedback, float damp);
    void Step(float in, float& outLeft, float& outRight);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t pos = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buffer;
        size_t pos = 0;
    };
    float CombStep(Comb& c, float in);
    static float AllpassStep(Allpass& a, float in);

    float feedback_, damp_;
    std::vector<Comb> combs_[2];
    std::vector<Allpass> allpasses_[2];
};

} // namespace sfx
