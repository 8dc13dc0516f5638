/*
 * Reads the clock state kept in the current World. Without a World the getters return neutral
 * values (zeros, and a scale of 1) and SetTimeScale does nothing.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace {
const World* W() { return World::Current(); }
} // namespace

float Time::deltaTime() { return W() ? W()->time_.deltaTime : 0.f; }
// The total is kept as a double; as a float it grows coarser with time, in steps of about 0.002 s
// after 16384 s.
float Time::time() { return W() ? static_cast<float>(W()->time_.time) : 0.f; }
double Time::timeAsDouble() { return W() ? W()->time_.time : 0.0; }
float Time::unscaledDeltaTime() { return W() ? W()->time_.unscaledDeltaTime : 0.f; }
float Time::unscaledTime() { return W() ? static_cast<float>(W()->time_.unscaledTime) : 0.f; }
double Time::realtimeSinceStartup() { return W() ? World::Current()->clock_->Now() : 0.0; }
float Time::timeScale() { return W() ? W()->time_.timeScale : 1.f; }
void Time::SetTimeScale(float scale) {
    if (World* w = World::Current()) w->time_.timeScale = std::max(0.f, scale);
}
int Time::frameCount() { return W() ? W()->time_.frameCount : 0; }
float Time::fixedInterpolation() {
    // With 0.005 s left over from a 0.02 s step this gives 0.25; the clamp covers a backlog of
    // more than one step.
    return W() ? std::clamp(W()->time_.fixedAccumulator / kFixedDeltaTime, 0.f, 1.f) : 0.f;
}
LocalDateTime Time::localNow() { return W() ? World::Current()->dateTimeClock_->Now() : LocalDateTime{}; }

} // namespace engine
