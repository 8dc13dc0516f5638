#include "engine/app/App.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/app/SceneDump.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#if __has_include("engine/app/WindowDriver.h")
#include "engine/app/WindowDriver.h"
#define HS_HAS_WINDOW_DRIVER 1
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace engine {

App* App::current_ = nullptr;

App::App(AppOptions options) : options_(std::move(options)) { current_ = this; }

App::~App() { current_ = nullptr; }

std::unique_ptr<FrameDriver> App::MakeDriver([[maybe_unused]] std::string& error) {
    if (options_.headless && !options_.gl) return std::make_unique<HeadlessDriver>(options_.dt);
#ifdef HS_HAS_WINDOW_DRIVER
    return MakeWindowDriver(options_);
#else
    error = options_.headless ? "offscreen GL (--gl) is not available in this build"
                              : "the window is not available in this build yet; run with --headless";
    return nullptr;
#endif
}

bool App::Done() const {
    if (Application::isQuitRequested()) return true;
    if (options_.frames >= 0 && frames_ >= options_.frames) return true;
    // Half a step of slack so "--seconds 2" at 1/60 s runs 120 frames, not 121.
    if (options_.seconds >= 0.f && runTime_ + options_.dt * 0.5 >= options_.seconds) return true;
    return false;
}

int App::Run(const std::function<void()>& setup) {
    // A run without a window needs no sound card, and offscreen GL needs no display.
    if (options_.headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (options_.gl) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!options_.logFile.empty() && !Log::SetFile(options_.logFile)) {
        std::fprintf(stderr, "cannot write the log file %s\n", options_.logFile.c_str());
        return 2;
    }
    WorldDef def;
    def.seed = options_.seed ? *options_.seed
                             : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    def.dataDir = options_.dataDir;
    def.headless = options_.headless;
    def.simulatedClock = options_.headless;
    World world(std::move(def));

    std::string error;
    std::unique_ptr<FrameDriver> driver = MakeDriver(error);
    if (!driver || !driver->Open(error)) {
        Log::Error(error);
        return 1;
    }
    setup();
    const std::string first = options_.scene.empty() ? SceneManager::NameOf(0) : options_.scene;
    if (first.empty() || !SceneManager::LoadSceneNow(first)) {
        Log::Error("no scene to start: " + (first.empty() ? std::string("build index 0") : "\"" + first + "\""));
        return 1;
    }

    // A dump without a run length shows the scene after its first frame.
    if (options_.dumpScene && options_.frames < 0 && options_.seconds < 0.f) options_.frames = 1;
    while (!Done()) {
        float dt = 0.f;
        if (!driver->BeginFrame(dt)) break;
        world.Step(dt);
        runTime_ += dt;
        ++frames_;
        driver->EndFrame();
    }
    if (options_.dumpScene) std::fputs(DumpScenes().c_str(), stdout);
    Prefs::Save();
    return 0;
}

} // namespace engine
