/*
 * Synthesises short mono sound effects, each returned as a buffer of samples. Each effect starts
 * from a silent buffer, adds decaying tones, filtered noise or struck notes sample by sample, then
 * fades the end and scales the peak. The noise generators have fixed seeds, so an effect comes out
 * the same on each run. Their draws are taken in sequence, so adding or moving one changes the
 * noise after it.
 */
#include "Effects.h"

#include "Dsp.h"
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

// The length is cut down to whole samples: 0.09 s gives 3969.
std::vector<float> Silence(double seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate)); }

double TimeOf(size_t i) { return static_cast<double>(i) / kRate; }

// A short linear fade at the end, so the last sample is zero.
void FadeOut(std::vector<float>& x, double seconds) {
    // Capped at the buffer's length, so a fade longer than the sound covers all of it and an empty
    // buffer is left alone.
    size_t n = std::min(x.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
}

void Finish(std::vector<float>& x, double fade, float peak) {
    // Fading comes first because it can lower the loudest sample; scaling afterwards makes the
    // final peak exact.
    FadeOut(x, fade);
    Normalize(x, peak);
}

} // namespace

std::vector<float> ButtonTap() {
    auto x = Silence(0.09);
    Rng rng(11);
    OnePole soft;
    soft.Set(3000);
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = TimeOf(i);
        // The pitch glides from 1300 Hz towards 800, so the phase is summed step by step.
        // Multiplying the current pitch by t would bend the glide.
        phase += kTwoPi * (800 + 500 * std::exp(-t / 0.012)) / kRate;
        float tone = 0.8f * Decay(t, 0.001, 0.016) * static_cast<float>(std::sin(phase));
        float body = 0.5f * Decay(t, 0.002, 0.022) * static_cast<float>(std::sin(kTwoPi * 320 * t));
        float click = 0.3f * Decay(t, 0.0003, 0.002) * soft.Step(rng.Noise());
        x[i] = tone + body + click;
    }
    Finish(x, 0.005, 0.6f);
    return x;
}

std::vector<float> PaintBrush() {
    constexpr double kLength = 0.28;
    auto x = Silence(kLength);
    Rng rng(22);
    Svf bristles;
    OnePole grain, squish;
    grain.Set(35);
    squish.Set(500);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = TimeOf(i);
        // Reset for each sample to sweep the cutoff from 1800 Hz up to 3400 at the midpoint, 0.14
        // s, and back.
        bristles.Set(1800 + 1600 * std::sin(kPi * t / kLength), 1.5);
        bristles.Step(rng.Noise());
        double env = t < 0.05 ? t / 0.05 : std::pow(1 - (t - 0.05) / (kLength - 0.05), 1.6);
        // Very slow noise roughens the level, and its absolute value keeps the factor at 0.55 or
        // more.
        float texture = 0.55f + 3.f * std::fabs(grain.Step(rng.Noise()));
        x[i] = static_cast<float>(env) * (bristles.band() * texture + 0.3f * squish.Step(rng.Noise()));
    }
    Finish(x, 0.01, 0.6f);
    return x;
}

std::vector<float> PoseChange() {
    auto x = Silence(0.5);
    Rng rng(33);
    Svf air;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = TimeOf(i);
        air.Set(500 + 2000 * std::min(1.0, t / 0.22), 2.0);
        air.Step(rng.Noise());
        double swell = t < 0.22 ? std::pow(std::sin(kPi * t / 0.22), 2) : 0;
        float whoosh = 0.5f * static_cast<float>(swell) * air.band();
        // Decay gives 0 for negative times, which keeps each pop silent until its start at 0.08 or
        // 0.15 s.
        float pop = 0.5f * Mallet(t - 0.08, NoteHz(79)) * Decay(t - 0.08, 0, 0.12);
        float pop2 = 0.55f * Mallet(t - 0.15, NoteHz(84)) * Decay(t - 0.15, 0, 0.14);
        x[i] = whoosh + pop + pop2;
    }
    Finish(x, 0.03, 0.65f);
    return x;
}

std::vector<float> WaterGunShot() {
    auto x = Silence(0.38);
    Rng rng(44);
    Svf spray;
    spray.Set(3200, 0.8);
    struct Bubble {
        double at, hz;
    };
    std::vector<Bubble> bubbles;
    // Bubbles start between 0.07 and 0.30 s at 700 to 1300 Hz. They are drawn before the spray
    // noise from the same generator, so changing their number also changes the hiss.
    for (int b = 0; b < 6; ++b) bubbles.push_back({0.07 + 0.23 * rng.Unit(), 700 + 600 * rng.Unit()});
    double phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        double t = TimeOf(i);
        phase += kTwoPi * (350 + 1100 * std::exp(-t / 0.035)) / kRate;
        float pew = 0.6f * Decay(t, 0.002, 0.06) * static_cast<float>(std::sin(phase + 0.8 * std::sin(2 * phase)));
        spray.Step(rng.Noise());
        float hiss = 0.8f * Decay(t, 0.003, 0.07) * spray.band();
        float thump = 0.5f * Decay(t, 0.002, 0.03) * static_cast<float>(std::sin(kTwoPi * 90 * t));
        float pops = 0;
        for (const Bubble& b : bubbles) {
            double u = t - b.at;
            if (u < 0 || u > 0.1) continue;
            // A bubble's pitch rises as it closes.
            pops += 0.25f * Decay(u, 0.002, 0.018) *
                    static_cast<float>(std::sin(kTwoPi * b.hz * (u + u * u)));
        }
        x[i] = pew + hiss + thump + pops;
    }
    Finish(x, 0.02, 0.75f);
    return x;
}

std::vector<float> ClockTick() {
    auto x = Silence(0.12);
    Rng rng(55);
    Svf edge;
    edge.Set(5000, 0.7);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = TimeOf(i);
        edge.Step(rng.Noise());
        // The lowest partial rings longest, 0.02 s against 0.005 for the highest, and the noise
        // edge is gone almost at once.
        x[i] = Decay(t, 0.0005, 0.010) * static_cast<float>(std::sin(kTwoPi * 2300 * t)) +
               0.5f * Decay(t, 0.0005, 0.005) * static_cast<float>(std::sin(kTwoPi * 3700 * t)) +
               0.6f * Decay(t, 0.001, 0.02) * static_cast<float>(std::sin(kTwoPi * 1150 * t)) +
               0.4f * Decay(t, 0.0002, 0.0015) * edge.high();
    }
    Finish(x, 0.01, 0.7f);
    return x;
}

std::vector<float> BellStart() {
    auto x = Silence(1.7);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = TimeOf(i);
        x[i] = Bell(t, NoteHz(79), 1.0, 0.001) + (t >= 0.32 ? 0.9f * Bell(t - 0.32, NoteHz(84), 1.0, 0.001) : 0.f);
    }
    Finish(x, 0.15, 0.7f);
    return x;
}

std::vector<float> BellTwoRings() {
    auto x = Silence(1.9);
    // Note 81 is 880 Hz. The second strike is 0.17 % higher, about 881.5 Hz, so the pair beats
    // roughly 1.5 times a second.
    const double hz = NoteHz(81);
    // Two slightly detuned strikes of one bell shimmer against each other.
    auto ring = [&](double t) { return 0.5f * (Bell(t, hz, 0.5, 0.006) + Bell(t, hz * 1.0017, 0.5, 0.006)); };
    for (size_t i = 0; i < x.size(); ++i) {
        double t = TimeOf(i);
        // The second ring overlaps the first one's tail, and the guard keeps it from being
        // evaluated at negative times.
        x[i] = ring(t) + (t >= 0.5 ? 0.85f * ring(t - 0.5) : 0.f);
    }
    Finish(x, 0.2, 0.6f);
    return x;
}

} // namespace sfx
