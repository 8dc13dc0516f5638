// The real game frame drawn on GL (llvmpipe on the build machines) at 1280 x 720: the game
// scene, headless with --gl --draw-every-frame, a seeded hide round (--start-mode 2), the
// quality level set when the scene loads. Per level:
//   p50, mean, p90   wall time of a whole frame (logic, drawing and the read-back), in ms, over
//                    the frames from kSkipSeconds on (the round has started and the caches are warm)
// Each level plays in a forked child, so the game's run-once state and the GL context start
// clean every time; this process never opens GL itself.

#include "Assets/Scenes/Scenes.h"

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSeconds = "3";
constexpr double kSkipSeconds = 1.5;
constexpr double kStep = 1.0 / 60.0;

// Stamps the start of every frame, in ms of wall time.
class FrameStamps final : public engine::EngineModule {
public:
    int slotOrder() const override { return INT_MIN; }
    void OnInput() override {
        if (stamps) stamps->push_back(std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count());
    }
    std::vector<double>* stamps = nullptr;
};

std::vector<double> PlayAt(int level) {
    const char* argv[] = {"hideseek", "--headless", "--gl", "--draw-every-frame", "--size", "1280x720",
                          "--start-mode", "2", "--seed", "3", "--seconds", kSeconds};
    engine::AppOptions options;
    std::string error;
    if (engine::AppOptions::Parse(static_cast<int>(std::size(argv)), argv, scenes::CommandLineFlags(), options, error) !=
        engine::ParseStatus::Run)
        std::fprintf(stderr, "bench_render_game: %s\n", error.c_str());
    engine::Log::SetEcho(false);
    std::vector<double> stamps;
    engine::App app(std::move(options));
    app.Run([&] {
        scenes::RegisterAll();
        engine::World::Current()->GetModule<FrameStamps>().stamps = &stamps;
        engine::SceneManager::OnSceneLoaded([level](engine::Scene&) { engine::QualitySettings::SetQualityLevel(level); });
    });
    std::vector<double> frames;
    for (size_t i = static_cast<size_t>(kSkipSeconds / kStep) + 1; i < stamps.size(); ++i)
        frames.push_back(stamps[i] - stamps[i - 1]);
    return frames;
}

// PlayAt in a forked child; empty when the child failed.
std::vector<double> PlayInChild(int level) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        const std::vector<double> frames = PlayAt(level);
        const size_t bytes = frames.size() * sizeof(double);
        const bool ok = write(fds[1], frames.data(), bytes) == static_cast<ssize_t>(bytes);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    std::vector<double> frames;
    double ms = 0.0;
    while (read(fds[0], &ms, sizeof ms) == static_cast<ssize_t>(sizeof ms)) frames.push_back(ms);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return frames;
}

double Percentile(std::vector<double> v, double q) {
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

void BM_GameFrameGL(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::vector<double> frames;
    for (auto _ : state) {
        frames = PlayInChild(level);
        if (frames.empty()) {
            state.SkipWithError("the game's child process failed (no GL?)");
            return;
        }
        state.SetIterationTime(Percentile(frames, 0.5) / 1000.0);
    }
    state.counters["p50"] = Percentile(frames, 0.5);
    state.counters["mean"] = std::accumulate(frames.begin(), frames.end(), 0.0) / static_cast<double>(frames.size());
    state.counters["p90"] = Percentile(frames, 0.9);
    state.counters["frames"] = static_cast<double>(frames.size());
    state.SetLabel(engine::QualitySettings::names()[static_cast<size_t>(level)]);
}
BENCHMARK(BM_GameFrameGL)->DenseRange(0, 2)->ArgName("quality")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
