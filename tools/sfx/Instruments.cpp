/*
 * Turns notes and drum hits into samples and mixes them into a circular stereo Track. PlayNote
 * calls a stateless tonal voice for each frame with the time since the strike, applies velocity
 * and release, and passes the result to Track::Add. The drums run loops of fixed length that also
 * end in Track::Add. Clap, Hat and Shaker draw noise from the caller's Rng, so the order of those
 * calls affects the samples.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

namespace sfx {

namespace {

long FrameAt(double seconds) { return std::lround(seconds * kRate); }

} // namespace

Pan Pan::At(float position) {
    // Maps -1..1 to 0..pi/2, so the squares of the two gains always sum to 2: -1 gives (1.41, 0)
    // and 0 gives (1, 1).
    double angle = (position + 1.0) * kPi / 4.0;
    return {static_cast<float>(std::sqrt(2.0) * std::cos(angle)), static_cast<float>(std::sqrt(2.0) * std::sin(angle))};
}

Track::Track(int frameCount)
    : frames(frameCount), left(static_cast<size_t>(frameCount)), right(static_cast<size_t>(frameCount)),
      send(static_cast<size_t>(frameCount)) {}

void Track::Add(long frame, float value, Pan pan, float sendAmount) {
    // In C++ % keeps the sign of the dividend, hence the second wrap: with 100 frames, -3 becomes
    // 97 and 205 becomes 5. `frames` must not be 0.
    auto i = static_cast<size_t>(((frame % frames) + frames) % frames);
    left[i] += value * pan.left;
    right[i] += value * pan.right;
    send[i] += value * sendAmount;
}

float ToyPiano(double t, double hz) {
    float index = 1.6f * Fall(t, 0.09) + 0.25f;
    // Whole cycles are removed in double before the cast, as a float phase would lose precision
    // late in a note.
    float body = std::sin(static_cast<float>(kTwoPi * (hz * t - std::floor(hz * t))) + index * Sine(2 * hz * t));
    float tine = 0.12f * Sine(3.5 * hz * t) * Fall(t, 0.035);
    return Decay(t, 0.002, 0.55) * (body + tine);
}

float Mallet(double t, double hz) {
    float v = Sine(hz * t) * Fall(t, 0.35) + 0.35f * Sine(4 * hz * t) * Fall(t, 0.04) +
              0.08f * Sine(9.2 * hz * t) * Fall(t, 0.012);
    // A decay of 1e9 s leaves only the attack at work; the fading comes from each partial's own
    // Fall.
    return Decay(t, 0.001, 1e9) * v;
}

float Glock(double t, double hz) {
    float v = Sine(hz * t) * Fall(t, 0.8) + 0.25f * Sine(2.76 * hz * t) * Fall(t, 0.2) +
              0.1f * Sine(5.4 * hz * t) * Fall(t, 0.07);
    return Decay(t, 0.0005, 1e9) * v;
}

float PulseLead(double t, double hz) {
    // Vibrato: instantaneous frequency hz * (1 + depth * sin(2 pi rate t)), integrated.
    constexpr double kDepth = 0.004, kRateHz = 5.5;
    double cycles = hz * (t + kDepth / (kTwoPi * kRateHz) * (1 - std::cos(kTwoPi * kRateHz * t)));
    auto phase = static_cast<float>(kTwoPi * (cycles - std::floor(cycles)));
    // Odd harmonics by the recurrence sin((k+2)p) = 2 cos(2p) sin(kp) - sin((k-2)p), each
    // a little softer than a true square's.
    float twoCos = 2 * std::cos(2 * phase);
    // Seeds the recurrence with sin(-p) and sin(p), so the first `next` is sin(3p).
    float prev = -std::sin(phase), cur = -prev, v = 0;
    // Keeps the harmonics below 9 kHz: a 440 Hz note sums ten of them, up to k = 19 at 8360 Hz.
    for (int k = 1; k * hz < 9000; k += 2) {
        v += cur / static_cast<float>(k) * std::exp(-static_cast<float>(k) / 9.f);
        float next = twoCos * cur - prev;
        prev = cur;
        cur = next;
    }
    // Settles at 0.7 and stays there, so the note ends only through PlayNote's release.
    float level = 0.7f + 0.3f * Fall(t, 0.15);
    return Decay(t, 0.005, 1e9) * v * level;
}

float Bass(double t, double hz) {
    float v = Sine(hz * t) + 0.35f * Sine(2 * hz * t) * Fall(t, 0.15) + 0.18f * Sine(3 * hz * t) * Fall(t, 0.08);
    return Decay(t, 0.004, 0.8) * v;
}

float Pad(double t, double hz) {
    static constexpr double kDetune[] = {0.996, 1.0, 1.004};
    double v = 0;
    for (double d : kDetune) {
        double cycle = hz * d * t;
        v += 4 * std::fabs(cycle - std::floor(cycle) - 0.5) - 1; // triangle
    }
    // All three triangles start at their +1 peak, so without this ramp from 0 each note would
    // begin with a click.
    double attack = std::min(1.0, t / 0.15);
    return static_cast<float>(attack * v / 3);
}

float Bell(double t, double hz, double brightness, double attack) {
    struct Partial {
        double ratio, level, tau;
    };
    static constexpr Partial kPartials[] = {{0.5, 0.15, 1.4}, {1.0, 1.0, 1.1},  {2.0, 0.4, 0.5},
                                            {2.76, 0.25, 0.3}, {4.07, 0.12, 0.18}, {5.4, 0.08, 0.1}};
    float v = 0;
    for (const Partial& p : kPartials) {
        double level = p.ratio > 1.5 ? p.level * brightness : p.level;
        v += static_cast<float>(level) * Sine(p.ratio * hz * t) * Fall(t, p.tau);
    }
    return Decay(t, attack, 1e9) * v;
}

void PlayNote(Track& track, const Note& note, Tone tone, double release) {
    constexpr long kBlock = kRate / 100;  // 10 ms
    constexpr float kSilent = 1e-3f;      // -60 dB
    long first = FrameAt(note.start);
    Pan pan = Pan::At(note.pan);
    float blockPeak = 0;
    // There is no upper bound: the loop ends because the release fades, so `release` must be
    // positive. With 0.15 s the gate passes 1e-3 about 1.04 s after the key is let go.
    for (long i = 0;; ++i) {
        double t = static_cast<double>(i) / kRate;
        float gate = t < note.length ? 1.f : Fall(t - note.length, release);
        float v = note.velocity * gate * tone(t, note.hz);
        track.Add(first + i, v, pan, note.send);
        // Released and faded, or rung out on its own after the key was let go.
        blockPeak = std::max(blockPeak, std::fabs(v));
        // The peak is judged over a whole block, because one sample near a zero crossing says
        // nothing about the level.
        if (i % kBlock != kBlock - 1) continue;
        if (gate < kSilent || (t > note.length && blockPeak < kSilent * note.velocity)) break;
        blockPeak = 0;
    }
}

void Kick(Track& track, double start, float velocity) {
    long first = FrameAt(start);
    for (long i = 0; i < FrameAt(0.4); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Pitch falls from 158 Hz to 48 Hz; the phase is its integral.
        double phase = kTwoPi * (48 * t + 110 * 0.03 * (1 - std::exp(-t / 0.03)));
        float v = Decay(t, 0.001, 0.16) * static_cast<float>(std::sin(phase));
        track.Add(first + i, velocity * v, Pan::At(0), 0);
    }
}

void Clap(Track& track, double start, float velocity, Rng& rng) {
    Svf band;
    band.Set(1500, 1.4);
    const Pan pan = Pan::At(0.1f);
    long first = FrameAt(start);
    for (long i = 0; i < FrameAt(0.3); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Three quick slaps, then the room.
        float env = 0;
        // The loudest envelope wins instead of a sum, so overlapping slaps do not add up in level.
        for (double slap : {0.0, 0.011, 0.022}) env = std::max(env, Decay(t - slap, 0.0005, 0.004));
        env = std::max(env, 0.6f * Decay(t - 0.022, 0.001, 0.07));
        band.Step(rng.Noise());
        track.Add(first + i, velocity * env * band.band() * 2.5f, pan, 0.3f);
    }
}

void Hat(Track& track, double start, float velocity, bool open, Rng& rng) {
    Svf filter;
    filter.Set(7000, 0.9);
    const Pan pan = Pan::At(0.25f);
    long first = FrameAt(start);
    double tau = open ? 0.12 : 0.025;
    // Seven time constants leave about 0.1 % of the level: 0.84 s open, 0.175 s closed.
    for (long i = 0; i < FrameAt(tau * 7); ++i) {
        double t = static_cast<double>(i) / kRate;
        filter.Step(rng.Noise());
        track.Add(first + i, velocity * Decay(t, 0.0005, tau) * filter.high(), pan, 0.1f);
    }
}

void Shaker(Track& track, double start, float velocity, Rng& rng) {
    Svf filter;
    filter.Set(6000, 1.5);
    const Pan pan = Pan::At(-0.35f);
    long first = FrameAt(start);
    for (long i = 0; i < FrameAt(0.12); ++i) {
        double t = static_cast<double>(i) / kRate;
        filter.Step(rng.Noise());
        track.Add(first + i, velocity * Decay(t, 0.008, 0.025) * filter.band(), pan, 0.1f);
    }
}

void Tom(Track& track, double start, float velocity, double hz) {
    const Pan pan = Pan::At(-0.2f);
    long first = FrameAt(start);
    for (long i = 0; i < FrameAt(0.45); ++i) {
        double t = static_cast<double>(i) / kRate;
        // Integral of hz * (1 + 0.5 * exp(-t / 0.08)): a 220 Hz tom starts at 330 Hz and sinks
        // towards 220.
        double phase = kTwoPi * (hz * t + hz * 0.5 * 0.08 * (1 - std::exp(-t / 0.08)));
        track.Add(first + i, velocity * Decay(t, 0.001, 0.13) * static_cast<float>(std::sin(phase)), pan, 0.2f);
    }
}

} // namespace sfx
