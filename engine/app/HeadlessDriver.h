#pragma once
// Headless: no window and no GPU, a fixed dt per frame, so a seeded run repeats exactly.

#include "engine/app/FrameDriver.h"

namespace engine {

class HeadlessDriver final : public FrameDriver {
public:
    explicit HeadlessDriver(float dt) : dt_(dt) {}
    bool Open(std::string&) override { return true; }
    bool BeginFrame(float& dt) override {
        dt = dt_;
        return true;
    }
    void EndFrame() override {}

private:
    float dt_;
};

} // namespace engine
