#pragma once
// App: the hideseek main loop. It makes the World, lets the game register its scenes,
// loads the first one and steps frames through a FrameDriver until the run ends.

#include "engine/app/AppOptions.h"
#include "engine/app/FrameDriver.h"

#include <functional>
#include <memory>

namespace engine {

class App {
public:
    explicit App(AppOptions options);
    ~App();

    // `setup` runs with the World alive (register scenes, templates); returns the exit code.
    int Run(const std::function<void()>& setup);

    static App* Current() { return current_; }
    const AppOptions& options() const { return options_; }
    // Real seconds the run has gone (the sum of frame steps).
    double runTime() const { return runTime_; }
    int frames() const { return frames_; }

private:
    std::unique_ptr<FrameDriver> MakeDriver(std::string& error);
    bool Done() const;

    static App* current_;
    AppOptions options_;
    double runTime_ = 0.0;
    int frames_ = 0;
};

} // namespace engine
