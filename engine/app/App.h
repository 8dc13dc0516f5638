#pragma once
// App: the hideseek main loop. It checks what the command line names (log file, data folder,
// script), makes the World, lets the game register its scenes, loads the first one and steps
// frames through a FrameDriver until the run ends. It feeds the script and says which frames
// are read: a headless run draws only those, unless told to draw every frame.

#include "engine/app/AppOptions.h"
#include "engine/app/FrameDriver.h"
#include "engine/app/ScriptRunner.h"

#include <functional>
#include <memory>

namespace engine {

class App {
public:
    explicit App(AppOptions options);
    ~App();

    // `setup` runs with the World alive (register scenes, templates); returns the exit code:
    // 0 done, 1 the run failed (no display, no scene, a screenshot not written), 2 a file or
    // folder the command line names cannot be used.
    int Run(const std::function<void()>& setup);

    static App* Current() { return current_; }
    const AppOptions& options() const { return options_; }
    // Real seconds the run has gone (the sum of frame steps).
    double runTime() const { return runTime_; }
    int frames() const { return frames_; }

private:
    std::unique_ptr<FrameDriver> MakeDriver(std::string& error);
    bool Done() const;
    // Screenshots to write at the end of the coming frame of `dt` seconds.
    std::vector<std::string> ScreenshotsDue(float dt);

    static App* current_;
    AppOptions options_;
    ScriptRunner script_;
    bool hasScript_ = false;
    std::vector<bool> shotTaken_; // per --screenshot
    double runTime_ = 0.0;
    int frames_ = 0;
};

} // namespace engine
