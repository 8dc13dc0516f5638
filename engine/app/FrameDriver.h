#pragma once
// FrameDriver: what paces the main loop. The headless driver steps a fixed dt; the window
// driver pumps the platform's events, presents the frame and measures real time.

#include <string>
#include <vector>

namespace engine {

class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Called once the World exists, before the first scene loads.
    virtual bool Open(std::string& error) = 0;
    // The coming frame's real time step (s); false ends the run (window closed).
    virtual bool BeginFrame(float& dt) = 0;
    // After the World's frame: write the screenshots due now, then present. False when a
    // screenshot could not be written.
    virtual bool EndFrame(const std::vector<std::string>& screenshots) = 0;
};

} // namespace engine
