#pragma once
// AudioListener: the ear of the scene. Sound is non-positional, so the listener only carries
// the global pause that every listener shares.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // While paused, every source stands still (position kept) except those that ignore the
    // listener pause. Belongs to the running World; a new World starts unpaused.
    static void SetPaused(bool paused);
    static bool isPaused();
};

} // namespace engine
