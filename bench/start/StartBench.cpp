// The start of the game: the bakes it does before its first frame (the three body looks' atlas
// textures, the procedural textures of every room material, baked in one batch as a room does),
// and the whole process from launch to the end of its first headless frame, with the peak memory
// of that process.

#include "Assets/Characters/BodyMesh.h"
#include "Assets/Characters/BodyParts.h"
#include "Assets/Characters/CharacterLook.h"
#include "Assets/Maps/MapLoader.h"
#include "Assets/Maps/RoomTextures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// The size the character factory bakes at.
constexpr int kBodyTextureSize = 1024;

void BM_BodyBake(benchmark::State& state) {
    const CharacterLook looks[] = {CharacterLook::Player(), CharacterLook::Player2(), CharacterLook::Bot()};
    const CharacterLook& look = looks[state.range(0)];
    const std::vector<BodyPartDef> parts = BodyParts::For(look);
    for (auto _ : state) benchmark::DoNotOptimize(BodyMesh::Build(look.name, parts, look.rig, kBodyTextureSize));
    state.SetLabel(look.name);
}
BENCHMARK(BM_BodyBake)->DenseRange(0, 2)->ArgName("look")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoomTextures(benchmark::State& state) {
    std::vector<maps::MaterialDef> materials;
    for (const char* name : maps::kRoomMaps) {
        std::ifstream file(std::string(HS_SOURCE_DIR) + "/Assets/" + maps::MapResourcePath(name) + ".json");
        std::stringstream text;
        text << file.rdbuf();
        maps::MapDef def;
        if (!maps::ParseMap(text.str(), def).ok()) {
            state.SkipWithError((std::string("cannot read map ") + name).c_str());
            return;
        }
        materials.insert(materials.end(), def.materials.begin(), def.materials.end());
    }
    std::vector<const maps::MaterialDef*> batch;
    for (const maps::MaterialDef& m : materials) batch.push_back(&m);
    for (auto _ : state) benchmark::DoNotOptimize(maps::MakePatternTextures(batch));
    state.counters["materials"] = static_cast<double>(materials.size());
}
BENCHMARK(BM_RoomTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

// Launch to exit of `hideseek --headless --frames 1`; peakMiB is the largest child's peak
// resident memory so far.
void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string exe = std::string(HS_BUILD_DIR) + "/hideseek";
    std::vector<std::string> args = {exe, "--headless", "--frames", "1", "--log", "/dev/null"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv.data(), environ) != 0 || waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(("the game did not run: " + exe).c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    posix_spawn_file_actions_destroy(&quiet);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peakMiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
