// sfx_synth OUTPUT_DIR: writes the game's sound effects and music loops as WAV files.
// Runs at build time; the output is the same on every run.

#include "Dsp.h"
#include "Effects.h"
#include "Music.h"
#include "Wav.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

std::vector<float> Interleave(const sfx::Stereo& s) {
    std::vector<float> out(s.left.size() * 2);
    for (size_t i = 0; i < s.left.size(); ++i) {
        out[2 * i] = s.left[i];
        out[2 * i + 1] = s.right[i];
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfx_synth OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    struct Clip {
        const char* name;
        std::function<std::vector<float>()> render;
        int channels;
        std::future<std::vector<float>> samples;
    };
    Clip clips[] = {
        {"01_button_tap_soft", sfx::ButtonTap, 1, {}},
        {"02_paint_brush", sfx::PaintBrush, 1, {}},
        {"03_pose_change_soft", sfx::PoseChange, 1, {}},
        {"04_water_gun_shot", sfx::WaterGunShot, 1, {}},
        {"clock_tick_clear_countdown", sfx::ClockTick, 1, {}},
        {"phase_bell_start_two_tone", sfx::BellStart, 1, {}},
        {"phase_bell_2_rings_soft", sfx::BellTwoRings, 1, {}},
        {"Theme", [] { return Interleave(sfx::ThemeMenu()); }, 2, {}},
        {"Theme2", [] { return Interleave(sfx::ThemeGame()); }, 2, {}},
    };
    // Every clip is independent: render them side by side to keep the build quick.
    for (Clip& c : clips) c.samples = std::async(std::launch::async, c.render);
    for (Clip& c : clips) {
        std::string path = dir + "/" + c.name + ".wav";
        if (!sfx::WriteWav(path, c.samples.get(), c.channels, sfx::kRate)) {
            std::fprintf(stderr, "sfx_synth: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
