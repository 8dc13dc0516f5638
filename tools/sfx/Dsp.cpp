/*
 * Makes noise, filters it and shapes levels one sample at a time, and scales finished buffers to a
 * chosen peak. The noise source, filters and reverb carry state between calls, so they must be
 * stepped once per sample, in order, and not shared between signals. Setting a filter changes its
 * coefficients but keeps its state, which lets a cutoff sweep while sound runs. The reverb sums
 * parallel combs, then passes the sum through its allpasses in series.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace sfx {

float Rng::Noise() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
}

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// "Bb3" starts at 11 for B, drops to 10 for the flat, and gives 12 * 4 + 10 = 58. The octave is a
// single digit, so "C10" is rejected.
int ParseNote(std::string_view name) {
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7}; // A..G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int note = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') note++, i++;
    else if (name[i] == 'b') note--, i++;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
    return 12 * (name[i] - '0' + 1) + note;
}

void Svf::Set(double cutoffHz, double q) {
    // The cutoff is capped at 7350 Hz, where the sine is 0.5 and the coefficient reaches 1.
    f_ = static_cast<float>(2.0 * std::sin(kPi * std::min(cutoffHz, kRate / 6.0) / kRate));
    damp_ = static_cast<float>(1.0 / std::max(q, 0.5));
}

void Svf::Step(float in) {
    // The order matters: low uses the previous band, high uses the new low, and band then uses the
    // new high.
    low_ += f_ * band_;
    high_ = in - low_ - damp_ * band_;
    band_ += f_ * high_;
}

void OnePole::Set(double cutoffHz) { a_ = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate)); }

float Decay(double t, double attack, double tau) {
    if (t < 0) return 0.f;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return static_cast<float>(a) * Fall(std::max(0.0, t - attack), tau);
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void Normalize(std::vector<float>& samples, float peak) {
    float p = Peak(samples);
    // Silence has no peak to scale from, and dividing by it would fill the buffer with invalid
    // numbers.
    if (p <= 0) return;
    for (float& s : samples) s *= peak / p;
}

void Normalize(std::vector<float>& left, std::vector<float>& right, float peak) {
    float p = std::max(Peak(left), Peak(right));
    if (p <= 0) return;
    for (float& s : left) s *= peak / p;
    for (float& s : right) s *= peak / p;
}

Reverb::Reverb(float feedback, float damp) : feedback_(feedback), damp_(damp) {
    // Mutually prime delays (frames); the right channel is spread a little longer.
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491};
    static constexpr int kAllpasses[] = {556, 441};
    static constexpr int kSpread = 23;
    for (int ch = 0; ch < 2; ++ch) {
        for (int d : kCombs) combs_[ch].push_back({std::vector<float>(static_cast<size_t>(d + ch * kSpread))});
        for (int d : kAllpasses) allpasses_[ch].push_back({std::vector<float>(static_cast<size_t>(d + ch * kSpread))});
    }
}

float Reverb::CombStep(Comb& c, float in) {
    // The old sample is read before its slot is overwritten, so the delay equals the buffer's
    // length.
    float out = c.buffer[c.pos];
    c.store = out * (1 - damp_) + c.store * damp_;
    c.buffer[c.pos] = in + c.store * feedback_;
    c.pos = (c.pos + 1) % c.buffer.size();
    return out;
}

float Reverb::AllpassStep(Allpass& a, float in) {
    float delayed = a.buffer[a.pos];
    float out = delayed - in;
    a.buffer[a.pos] = in + delayed * 0.5f;
    a.pos = (a.pos + 1) % a.buffer.size();
    return out;
}

void Reverb::Step(float in, float& outLeft, float& outRight) {
    float* outs[2] = {&outLeft, &outRight};
    for (int ch = 0; ch < 2; ++ch) {
        float sum = 0;
        for (Comb& c : combs_[ch]) sum += CombStep(c, in);
        for (Allpass& a : allpasses_[ch]) sum = AllpassStep(a, sum);
        *outs[ch] = sum / static_cast<float>(combs_[ch].size());
    }
}

} // namespace sfx
