// Frame time of a room-sized scene (about 200 boxes, 8 skinned columns, a shadowing sun) at
// 1280 x 720 on whatever GL the machine has (llvmpipe on the build machines), and the CPU time
// of the render submission alone (scene walk, culling, skinning, sorting) on the null device;
// submitMs is the same on the GL device, GL calls included.

#include "engine/app/RenderTestScene.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/GLDevice.h"
#include "engine/render/GLWindow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace engine {
namespace {

constexpr int kBoxes = 200;
constexpr int kColumns = 8;

void BuildScene() {
    SceneManager::Register("RenderBench", 98, [](Scene&) { BuildRenderBenchScene(kBoxes, kColumns); });
    SceneManager::LoadSceneNow("RenderBench");
}

void ReportCounters(benchmark::State& state, const RenderModule& rm) {
    state.counters["draws"] = rm.lastStats().drawCalls;
    state.counters["shadowDraws"] = rm.lastStats().shadowDrawCalls;
    state.counters["triangles"] = rm.lastStats().triangles;
}

void BM_FrameGL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    GLWindowDef def;
    def.visible = false;
    def.vsync = false;
    auto window = GLWindow::Create(def, error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    {
        World world;
        RenderModule& rm = world.GetModule<RenderModule>();
        auto device = CreateGLDevice(error);
        if (!device) {
            state.SkipWithError(("no GL device: " + error).c_str());
            return;
        }
        rm.SetDevice(std::move(device));
        Screen::SetSize(1280, 720);
        QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
        BuildScene();
        world.Step(1.0f / 60.0f);
        double submitMs = 0.0;
        for (auto _ : state) {
            world.Step(1.0f / 60.0f);
            rm.device().Present(1280, 720);
            glFinish();
            submitMs += rm.lastSubmitMs();
        }
        state.counters["submitMs"] = submitMs / static_cast<double>(state.iterations());
        ReportCounters(state, rm);
        rm.SetDevice(nullptr);
    }
}
BENCHMARK(BM_FrameGL)->Arg(0)->Arg(1)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SubmitCPU(benchmark::State& state) {
    World world;
    RenderModule& rm = world.GetModule<RenderModule>();
    Screen::SetSize(1280, 720);
    BuildScene();
    world.Step(1.0f / 60.0f);
    // Whole frames run so the columns move (and skin again); only the render slot is timed.
    for (auto _ : state) {
        world.Step(1.0f / 60.0f);
        state.SetIterationTime(rm.lastSubmitMs() / 1000.0);
    }
    ReportCounters(state, rm);
}
BENCHMARK(BM_SubmitCPU)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
} // namespace engine
