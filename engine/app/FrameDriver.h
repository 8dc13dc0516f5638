#pragma once
// FrameDriver: what paces the main loop. The headless driver steps a fixed dt; the window
// driver pumps the platform's events, presents the frame and measures real time.

#include <string>

namespace engine {

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Called once the World exists, before the first scene loads.
    virtual bool Open(std::string& error) = 0;
    // The coming frame's real time step (s); false ends the run (window closed).
    virtual bool BeginFrame(float& dt) = 0;
    // After the World's frame: present, capture screenshots, feed scripted input.
    virtual void EndFrame() = 0;
};

} // namespace engine
