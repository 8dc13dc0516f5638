/*
 * Reads and writes the pause state of the current World's AudioModule; without a World, setting
 * does nothing and isPaused is false.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"

namespace engine {

void AudioListener::SetPaused(bool paused) {
    if (World* w = World::Current()) w->GetModule<AudioModule>().SetPaused(paused);
}

bool AudioListener::isPaused() {
    World* w = World::Current();
    AudioModule* m = w ? w->FindModule<AudioModule>() : nullptr;
    return m && m->paused();
}

} // namespace engine
