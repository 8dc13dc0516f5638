// The build's generated clips, measured: length, peak and loudness for every clip, and for
// the music loops the seam (the step from the last sample to the first, and how the spectrum
// across the seam compares with the spectrum across the loop's inner bar lines).
// The measurements are printed so the clips can be judged without listening.

#include "AudioFixture.h"

#include "engine/core/Resources.h"

#include <algorithm>
#include <complex>
#include <cstdio>

namespace audiotest {
namespace {

using engine::AudioClip;

// Mono mix in -1..1.
std::vector<float> Mono(const AudioClip& clip) {
    const auto& d = clip.data();
    const int ch = clip.channels();
    std::vector<float> out(static_cast<size_t>(clip.samples()));
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < ch; ++c) sum += d[i * static_cast<size_t>(ch) + static_cast<size_t>(c)];
        out[i] = sum / static_cast<float>(ch) / 32768.f;
    }
    return out;
}

float PeakOf(const AudioClip& clip) {
    int peak = 0;
    for (int16_t s : clip.data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32768.f;
}

float RmsOf(const AudioClip& clip) {
    double sum = 0;
    for (int16_t s : clip.data()) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(clip.data().size())) / 32768.0);
}

float Db(float level) { return 20.f * std::log10(std::max(level, 1e-6f)); }

// Largest step between a sample and the next in any channel; `seam` takes the last and the first.
float LargestStep(const AudioClip& clip, bool seamOnly, float percentile) {
    const auto& d = clip.data();
    const size_t ch = static_cast<size_t>(clip.channels()), n = static_cast<size_t>(clip.samples());
    if (seamOnly) {
        float step = 0;
        for (size_t c = 0; c < ch; ++c)
            step = std::max(step, std::abs(static_cast<float>(d[c]) - d[(n - 1) * ch + c]) / 32768.f);
        return step;
    }
    std::vector<float> steps;
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t c = 0; c < ch; ++c) steps.push_back(std::abs(static_cast<float>(d[(i + 1) * ch + c]) - d[i * ch + c]));
    auto k = static_cast<size_t>(percentile * static_cast<float>(steps.size() - 1));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(k), steps.end());
    return steps[k] / 32768.f;
}

void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Energies (dB) in 8 log-spaced bands from 2 to 16 kHz of a Hann-windowed 512-frame window
// centred on `centre`, read circularly: the range where a click stands out over the music.
std::vector<double> HighBands(const std::vector<float>& x, long centre, int rate) {
    constexpr size_t kN = 512;
    constexpr int kBands = 8;
    std::vector<std::complex<double>> a(kN);
    const auto n = static_cast<long>(x.size());
    for (size_t i = 0; i < kN; ++i) {
        long j = ((centre - static_cast<long>(kN / 2) + static_cast<long>(i)) % n + n) % n;
        a[i] = x[static_cast<size_t>(j)] * (0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / kN));
    }
    Fft(a);
    std::vector<double> bands(kBands, 1e-12);
    for (size_t k = 1; k < kN / 2; ++k) {
        double hz = static_cast<double>(k) * rate / kN;
        int b = static_cast<int>(std::floor(std::log2(hz / 2000.0) / 3.0 * kBands));
        if (b >= 0 && b < kBands) bands[static_cast<size_t>(b)] += std::norm(a[k]);
    }
    for (double& e : bands) e = 10 * std::log10(e);
    return bands;
}

// How far the spectrum across `at` rises over the mean of the spectra just before and after
// it (mean over bands, dB). A click or a cut at `at` spreads energy over the high bands.
double SpectralJump(const std::vector<float>& x, long at, int rate) {
    auto before = HighBands(x, at - 512, rate), across = HighBands(x, at, rate), after = HighBands(x, at + 512, rate);
    double sum = 0;
    for (size_t b = 0; b < across.size(); ++b) sum += across[b] - 0.5 * (before[b] + after[b]);
    return sum / static_cast<double>(across.size());
}

struct Seam {
    float step = 0;        // largest step from the last frame to the first, any channel
    float typicalStep = 0; // 99th percentile of all steps between neighbouring frames
    double spectrum = 0;   // SpectralJump across the seam (dB)
    double innerSpectrum = 0; // median SpectralJump across the loop's inner bar lines (both loops are 16 bars)
};

Seam MeasureSeam(const AudioClip& clip) {
    Seam s;
    s.step = LargestStep(clip, true, 0);
    s.typicalStep = LargestStep(clip, false, 0.99f);
    std::vector<float> mono = Mono(clip);
    const auto n = static_cast<long>(mono.size());
    s.spectrum = SpectralJump(mono, 0, clip.frequency());
    std::vector<double> bars;
    for (long bar = 1; bar < 16; ++bar) bars.push_back(SpectralJump(mono, n * bar / 16, clip.frequency()));
    std::nth_element(bars.begin(), bars.begin() + 7, bars.end());
    s.innerSpectrum = bars[7];
    return s;
}

bool Seamless(const Seam& s) { return s.step < s.typicalStep && s.spectrum < s.innerSpectrum + 5.0; }

struct Expected {
    const char* path;
    float minSeconds, maxSeconds;
    bool loop;
};

constexpr Expected kClips[] = {
    {"Sfx/01_button_tap_soft", 0.03f, 0.3f, false},
    {"Sfx/02_paint_brush", 0.1f, 0.6f, false},
    {"Sfx/03_pose_change_soft", 0.15f, 1.0f, false},
    {"Sfx/04_water_gun_shot", 0.1f, 0.8f, false},
    {"Sfx/clock_tick_clear_countdown", 0.03f, 0.4f, false},
    {"Sfx/phase_bell_start_two_tone", 0.5f, 3.0f, false},
    {"Sfx/phase_bell_2_rings_soft", 0.5f, 3.0f, false},
    {"Sfx/Theme", 20.f, 40.f, true},
    {"Sfx/Theme2", 20.f, 40.f, true},
};

TEST_F(AudioTest, GeneratedClipsMeasureWell) {
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.path);
        auto clip = engine::Resources::Load<AudioClip>(e.path);
        ASSERT_NE(clip, nullptr) << "the build generates it";
        const float peak = PeakOf(*clip), rms = RmsOf(*clip);
        std::printf("%-32s %6.2f s  %s  peak %5.1f dBFS  rms %5.1f dBFS", e.path, clip->length(),
                    clip->channels() == 2 ? "stereo" : "mono  ", Db(peak), Db(rms));
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);
        EXPECT_GT(peak, 0.3f) << "audible at the game's volumes";
        EXPECT_LT(peak, 0.95f) << "headroom, no clipping";

        std::vector<float> mono = Mono(*clip);
        if (!e.loop) {
            std::printf("  first %.4f  last %.4f\n", std::fabs(mono.front()), std::fabs(mono.back()));
            EXPECT_LT(std::fabs(mono.back()), 0.005f) << "ends in silence, no click";
            continue;
        }
        const Seam seam = MeasureSeam(*clip);
        std::printf("  seam step %.4f (99%% of steps below %.4f)  seam spectrum %.1f dB (median bar line %.1f dB)\n",
                    seam.step, seam.typicalStep, seam.spectrum, seam.innerSpectrum);
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_GT(Db(rms), -24.f) << "a full arrangement, not a sketch";
        EXPECT_TRUE(Seamless(seam)) << "the seam sounds like any other bar line";
    }
}

// The seam check catches a loop cut at the wrong place: the same theme a quarter beat short.
TEST_F(AudioTest, SeamCheckFlagsABadCut) {
    auto theme = engine::Resources::Load<AudioClip>("Sfx/Theme");
    ASSERT_NE(theme, nullptr);
    ASSERT_TRUE(Seamless(MeasureSeam(*theme)));
    std::vector<int16_t> cut = theme->data();
    cut.resize(cut.size() - static_cast<size_t>(theme->frequency() / 8) * 2);
    auto shortened = AudioClip::Create("cut", std::move(cut), 2, theme->frequency());
    Seam seam = MeasureSeam(*shortened);
    std::printf("cut loop: seam step %.4f (typical %.4f)  seam spectrum %.1f dB (median bar line %.1f dB)\n", seam.step,
                seam.typicalStep, seam.spectrum, seam.innerSpectrum);
    EXPECT_FALSE(Seamless(seam));
}

TEST_F(AudioTest, GeneratedClipsPlayOnTheMixer) {
    engine::AudioSource* sfx = MakeSource("Sfx");
    engine::AudioSource* music = MakeSource("Music");
    for (const Expected& e : kClips) sfx->PlayOneShot(engine::Resources::Load<AudioClip>(e.path));
    music->SetClip(engine::Resources::Load<AudioClip>("Sfx/Theme2"));
    music->SetLoop(true);
    music->Play();
    EXPECT_EQ(module().voicesOnChannels(), 10) << "every clip was put on a mixer channel";
    StepSeconds(1.0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(sfx->shotsPlaying(), 4) << "the bells and the two themes are still sounding";
}

} // namespace
} // namespace audiotest
