#include "engine/app/App.h"

#include "engine/app/HeadlessDriver.h"
#include "engine/app/SceneDump.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UIPaths.h"

#if __has_include("engine/app/WindowDriver.h")
#include "engine/app/WindowDriver.h"
#define HS_HAS_WINDOW_DRIVER 1
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace engine {

namespace {

// The stored values' folder must take a file before anything is played, or the run would lose
// every save without a word.
bool CheckDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot use the data folder " + dir + ": " + ec.message();
        return false;
    }
    std::string probe = (std::filesystem::path(dir) / ".write-test-XXXXXX").string();
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        error = "cannot write in the data folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    std::filesystem::remove(probe, ec);
    return true;
}

} // namespace

App* App::current_ = nullptr;

App::App(AppOptions options) : options_(std::move(options)) { current_ = this; }

App::~App() { current_ = nullptr; }

std::unique_ptr<FrameDriver> App::MakeDriver([[maybe_unused]] std::string& error) {
    if (options_.headless && !options_.gl)
        return std::make_unique<HeadlessDriver>(options_.dt, options_.width, options_.height);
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
    // A headless run with a script or screenshots ends once they are done, unless told how long to run.
    if (!options_.headless || options_.seconds >= 0.f || options_.frames >= 0) return false;
    if (!hasScript_ && shotTaken_.empty()) return false;
    return std::all_of(shotTaken_.begin(), shotTaken_.end(), [](bool taken) { return taken; }) &&
           (!hasScript_ || script_.finished());
}

std::vector<std::string> App::ScreenshotsDue(float dt) {
    std::vector<std::string> files = hasScript_ ? script_.TakeScreenshots() : std::vector<std::string>{};
    for (size_t i = 0; i < options_.screenshots.size(); ++i) {
        // A screenshot is taken at the first frame that ends at or after its time.
        if (shotTaken_[i] || runTime_ + dt + 1e-6 < options_.screenshots[i].atSeconds) continue;
        shotTaken_[i] = true;
        files.push_back(options_.screenshots[i].file);
    }
    return files;
}

int App::Run(const std::function<void()>& setup) {
    // A run without a window needs no sound card, and offscreen GL needs no display.
    if (options_.headless) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (options_.gl) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!options_.logFile.empty() && !Log::SetFile(options_.logFile)) {
        Log::Error("cannot write the log file " + options_.logFile + ": " + std::strerror(errno));
        return 2;
    }
    std::string error;
    if (!options_.dataDir.empty() && !CheckDataDir(options_.dataDir, error)) {
        Log::Error(error);
        return 2;
    }
    hasScript_ = !options_.script.empty();
    if (hasScript_ && !script_.Load(options_.script, error)) {
        Log::Error(error);
        return 2;
    }
    shotTaken_.assign(options_.screenshots.size(), false);

    WorldDef def;
    def.seed = options_.seed ? *options_.seed
                             : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    def.dataDir = options_.dataDir;
    def.headless = options_.headless;
    def.simulatedClock = options_.headless;
    World world(std::move(def));

    std::unique_ptr<FrameDriver> driver = MakeDriver(error);
    if (!driver || !driver->Open(error)) {
        Log::Error(error);
        return 1;
    }
    if (hasScript_)
        ScriptRunner::SetPathResolver([](const std::string& path, Vector2& point) {
            const std::optional<Vector2> p = UIPaths::ScreenPoint(path);
            if (p) point = *p;
            return p.has_value();
        });
    setup();
    const std::string first = options_.scene.empty() ? SceneManager::NameOf(0) : options_.scene;
    if (first.empty() || !SceneManager::LoadSceneNow(first)) {
        Log::Error("no scene to start: " + (first.empty() ? std::string("build index 0") : "\"" + first + "\""));
        return 1;
    }

    // A dump without a run length shows the scene after its first frame.
    if (options_.dumpScene && options_.frames < 0 && options_.seconds < 0.f) options_.frames = 1;
    RenderModule& render = world.GetModule<RenderModule>();
    bool shotsWritten = true;
    while (!Done()) {
        float dt = 0.f;
        if (!driver->BeginFrame(dt)) break;
        if (hasScript_) script_.Update(runTime_);
        const std::vector<std::string> shots = ScreenshotsDue(dt);
        // Software GL costs about a second per game second: a headless run draws what it reads.
        render.drawFrames = !options_.headless || options_.drawEveryFrame || !shots.empty();
        world.Step(dt);
        runTime_ += dt;
        ++frames_;
        shotsWritten = driver->EndFrame(shots) && shotsWritten;
    }
    if (options_.dumpScene) std::fputs(DumpScenes().c_str(), stdout);
    Prefs::Save();
    for (size_t i = 0; i < shotTaken_.size(); ++i) {
        if (shotTaken_[i]) continue;
        Log::Error("screenshot " + options_.screenshots[i].file + " not taken: the run ended at " +
                   std::to_string(runTime_) + " s, before its time");
        shotsWritten = false;
    }
    return shotsWritten ? 0 : 1;
}

} // namespace engine
