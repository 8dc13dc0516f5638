#pragma once
// Grounding: drops (or lifts) a character vertically so that the lowest point of its visible
// body rests on the floor beneath it. Characters (controllers, colliders under an animated rig)
// never count as floor.

#include <vector>

namespace engine {
class Renderer;
class Transform;
} // namespace engine

class Grounding {
public:
    // `rends` stand for the body (their world bounds); empty: the pivot itself is put on the
    // floor. Moves `player` on y only, or not at all.
    static void ToFloor(engine::Transform* player, const std::vector<engine::Renderer*>& rends);

    // Floor hits count only up to this far above the player's pivot.
    static constexpr float kMaxStepUp = 1.0f;
    // The probe starts this far above the pivot and reaches kProbeLength down.
    static constexpr float kProbeLift = 5.0f;
    static constexpr float kProbeLength = 300.0f;
    // Closer than this to the floor counts as resting on it.
    static constexpr float kRestTolerance = 0.01f;
};
