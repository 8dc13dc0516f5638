#pragma once
// Headless: no window and no GPU, a fixed dt per frame, so a seeded run repeats exactly.
// Scripted input still works (taps need no pixels); screenshots have none to take.

#include "engine/app/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace engine {

class HeadlessDriver final : public FrameDriver {
public:
    HeadlessDriver(float dt, int width, int height) : dt_(dt), width_(width), height_(height) {}
    bool Open(std::string&) override {
        // Scripted taps land on interface paths laid out for this size.
        Screen::SetSize(width_, height_);
        return true;
    }
    bool BeginFrame(float& dt) override {
        dt = dt_;
        return true;
    }
    bool EndFrame(const std::vector<std::string>& screenshots) override {
        for (const std::string& file : screenshots)
            Log::Warning("screenshot " + file + " skipped: a headless run draws nothing without --gl");
        return true;
    }

private:
    float dt_;
    int width_, height_;
};

} // namespace engine
