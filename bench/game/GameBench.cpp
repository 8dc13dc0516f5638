// The game's own frame: the real game scene, headless, a seeded 45 s hide round (--start-mode 2),
// as build/hideseek plays it. Each repetition measures, side by side:
//   p50, mean, p99   logic frames of the round (everything a headless frame does), in ms of the
//                    main thread's CPU time, so that a busy shared machine does not count, over
//                    the frames after the round-start frame, with the match's eight characters
//   perExtra         extra logic time per frame for each character beyond eight (ms), from the
//                    same round with twelve characters
//   startFrame       the round-start frame (ms)
//   maxAfter, maxAt  the largest frame after the round-start frame (ms) and when it came (s of
//                    run time); over4 the frames after it longer than 4 ms (HS_BENCH_HITCHES=1
//                    prints each)
//   process          the whole 45 s round as a process: build/hideseek started and ended (s of
//                    wall time), and processCpu its user and system time (s)
// Rounds run in child processes, each a fresh copy of this one, so the game's run-once state starts
// clean every time. A fingerprint of where every character ends up shows that a change left the
// round as it was: the same seed gives the same fingerprint.

#include "BotManager.h"
#include "Assets/Scenes/Scenes.h"

#include "engine/anim/Animator.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <spawn.h>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The calling thread's CPU time, in ms.
double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

constexpr int kCharacters = 8;
constexpr int kMoreCharacters = 12;
constexpr const char* kSeed = "3";
constexpr const char* kSeconds = "45";

uint64_t Fingerprint();

// What the frame clock records; it outlives the World.
struct FrameLog {
    std::vector<double> starts; // ms of thread CPU time
    int lastFrame = 0;
    uint64_t fingerprint = 0;
};

// Stamps the start of every frame (the first module of the input slot) and takes the fingerprint
// at the end of the last one.
class FrameClock final : public engine::EngineModule {
public:
    int slotOrder() const override { return INT_MIN; }
    void OnInput() override { log->starts.push_back(ThreadMs()); }
    void OnEndOfFrame() override {
        if (static_cast<int>(log->starts.size()) == log->lastFrame) log->fingerprint = Fingerprint();
    }
    FrameLog* log = nullptr;
};

// What one round's child sends back.
struct RoundResult {
    std::vector<double> frameMs; // frame i's length; the last frame is not measured
    int startFrame = -1;         // frame in which "Round start" was logged
    uint64_t fingerprint = 0;
};

uint64_t Fingerprint() {
    uint64_t h = 1469598103934665603ull;
    for (const engine::Animator* a : engine::Object::FindObjectsOfType<engine::Animator>(true)) {
        const engine::Vector3 p = a->transform()->position();
        for (float f : {p.x, p.y, p.z}) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    return h;
}

// Plays the round in this process; `characters` = the player and its bots.
RoundResult PlayRound(int characters) {
    const char* argv[] = {"hideseek", "--headless", "--start-mode", "2", "--seed", kSeed, "--seconds", kSeconds};
    engine::AppOptions options;
    std::string error;
    if (engine::AppOptions::Parse(static_cast<int>(std::size(argv)), argv, scenes::CommandLineFlags(), options, error) !=
        engine::ParseStatus::Run)
        std::fprintf(stderr, "bench_game: %s\n", error.c_str());
    engine::Log::SetEcho(false);

    RoundResult result;
    FrameLog frames;
    engine::Log::AddSink([&](engine::LogLevel, std::string_view line) {
        if (result.startFrame < 0 && line.find("Round start") != std::string_view::npos)
            result.startFrame = static_cast<int>(frames.starts.size()) - 1;
    });
    engine::App app(std::move(options));
    app.Run([&] {
        scenes::RegisterAll();
        engine::World::Current()->GetModule<FrameClock>().log = &frames;
        frames.lastFrame = static_cast<int>(std::lround(app.options().seconds / app.options().dt));
        engine::SceneManager::OnSceneLoaded([characters](engine::Scene&) {
            for (BotManager* m : engine::Object::FindObjectsOfType<BotManager>(true)) m->botCount = characters - 1;
        });
    });
    for (size_t i = 1; i < frames.starts.size(); ++i)
        result.frameMs.push_back(frames.starts[i] - frames.starts[i - 1]);
    result.fingerprint = frames.fingerprint;
    return result;
}

bool WriteAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t r = read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// PlayRound in a forked child; false when the child failed.
bool PlayRoundInChild(int characters, RoundResult& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        const RoundResult r = PlayRound(characters);
        const uint64_t n = r.frameMs.size();
        const int64_t start = r.startFrame;
        const bool ok = WriteAll(fds[1], &n, sizeof n) && WriteAll(fds[1], &start, sizeof start) &&
                        WriteAll(fds[1], &r.fingerprint, sizeof r.fingerprint) &&
                        WriteAll(fds[1], r.frameMs.data(), n * sizeof(double));
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    uint64_t n = 0;
    int64_t start = -1;
    bool ok = ReadAll(fds[0], &n, sizeof n) && ReadAll(fds[0], &start, sizeof start) &&
              ReadAll(fds[0], &out.fingerprint, sizeof out.fingerprint);
    if (ok) {
        out.frameMs.resize(n);
        ok = ReadAll(fds[0], out.frameMs.data(), n * sizeof(double));
    }
    out.startFrame = static_cast<int>(start);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0 && out.startFrame >= 0;
}

// Seconds build/hideseek takes for the round, start to exit, and its CPU seconds; false when it
// could not run.
bool ProcessSeconds(double& wall, double& cpu) {
    const std::string exe = std::string(HS_BUILD_DIR) + "/hideseek";
    const char* argv[] = {exe.c_str(), "--headless", "--start-mode", "2", "--seed", kSeed,
                          "--seconds", kSeconds, "--log", "/dev/null", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = Clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    wall = std::chrono::duration<double>(Clock::now() - t0).count();
    cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// Frames after the round-start frame.
std::vector<double> RoundFrames(const RoundResult& r) {
    return {r.frameMs.begin() + std::min<std::ptrdiff_t>(r.startFrame + 1, static_cast<std::ptrdiff_t>(r.frameMs.size())),
            r.frameMs.end()};
}

double Mean(const std::vector<double>& v) {
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

void BM_HideRound(benchmark::State& state) {
    RoundResult eight, twelve;
    double process = 0.0, processCpu = 0.0;
    for (auto _ : state) {
        if (!PlayRoundInChild(kCharacters, eight) || !PlayRoundInChild(kMoreCharacters, twelve)) {
            state.SkipWithError("a round's child process failed");
            return;
        }
        if (!ProcessSeconds(process, processCpu)) {
            state.SkipWithError("build/hideseek did not run the round");
            return;
        }
    }
    const std::vector<double> round = RoundFrames(eight);
    const auto worst = std::max_element(round.begin(), round.end());
    const double dt = 1.0 / 60.0;
    const int worstFrame = eight.startFrame + 1 + static_cast<int>(worst - round.begin());
    const double perExtra = (Mean(RoundFrames(twelve)) - Mean(round)) / (kMoreCharacters - kCharacters);

    state.counters["p50"] = Percentile(round, 0.5);
    state.counters["mean"] = Mean(round);
    state.counters["p99"] = Percentile(round, 0.99);
    state.counters["perExtra"] = perExtra;
    state.counters["startFrame"] = eight.frameMs[static_cast<size_t>(eight.startFrame)];
    state.counters["maxAfter"] = worst == round.end() ? 0.0 : *worst;
    state.counters["maxAt"] = worstFrame * dt;
    state.counters["over4"] = static_cast<double>(std::count_if(round.begin(), round.end(), [](double ms) { return ms > 4.0; }));
    if (std::getenv("HS_BENCH_HITCHES"))
        for (size_t i = 0; i < round.size(); ++i)
            if (round[i] > 4.0) std::printf("[hitch] %.3f s: %.1f ms\n", (eight.startFrame + 1 + static_cast<int>(i)) * dt, round[i]);
    state.counters["process"] = process;
    state.counters["processCpu"] = processCpu;
    char label[64];
    std::snprintf(label, sizeof label, "fingerprint %016" PRIx64 " %016" PRIx64, eight.fingerprint, twelve.fingerprint);
    state.SetLabel(label);
}

BENCHMARK(BM_HideRound)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true)->Unit(benchmark::kSecond);

} // namespace
