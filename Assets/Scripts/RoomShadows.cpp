/*
 * Turns casting off renderer by renderer below a root object. The overload by name only looks the
 * object up and passes it on, relying on the other's null check when nothing is found.
 */
#include "RoomShadows.h"

#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

void RoomShadows::DisableCasting(engine::Object* roomRoot) {
    if (!roomRoot) return;
    using engine::ShadowCastingMode;
    for (engine::Renderer* r : roomRoot->GetComponentsInChildren<engine::Renderer>(true))
        if (r->shadowCastingMode != ShadowCastingMode::Off && r->shadowCastingMode != ShadowCastingMode::ShadowsOnly)
            r->shadowCastingMode = ShadowCastingMode::Off;
}

void RoomShadows::DisableCasting(std::string_view roomName) {
    if (roomName.empty()) return;
    DisableCasting(engine::Object::Find(roomName));
}
