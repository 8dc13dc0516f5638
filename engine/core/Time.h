#pragma once
// Game time, read by everyone; the World advances it once per frame.

#include "engine/core/Clock.h"

namespace engine {

class Time {
public:
    // Longest frame the game clocks accept (s): a hitch never turns into a leap.
    static constexpr float kMaxDeltaTime = 0.333f;
    // Fixed step of the physics slot (s): 50 Hz.
    static constexpr float kFixedDeltaTime = 0.02f;

    // Scaled frame time (s), clamped to kMaxDeltaTime; 0 while the app is held.
    static float deltaTime();
    // Scaled game time since start (s).
    static float time();
    static double timeAsDouble();
    // Real frame time (s), not scaled, not clamped.
    static float unscaledDeltaTime();
    static float unscaledTime();
    // Real time since start (s), read from the real clock at every call.
    static double realtimeSinceStartup();
    static float timeScale();
    // 0 stops scaled time; negative values are taken as 0.
    static void SetTimeScale(float scale);
    static int frameCount();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    // Where the render frame stands between the last two physics steps, 0..1.
    static float fixedInterpolation();

    static LocalDateTime localNow();

private:
    friend class World;
};

} // namespace engine
