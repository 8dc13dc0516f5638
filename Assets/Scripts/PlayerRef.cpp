/*
 * Keeps one registered character for the whole program and answers player lookups from it, turning
 * to a search by name only when no registered character is alive.
 */
#include "PlayerRef.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

engine::Handle<engine::Transform> PlayerRef::_active;

engine::Transform* PlayerRef::Active() { return _active.get(); }

void PlayerRef::SetActive(engine::Transform* character) { _active = character; }

engine::Object* PlayerRef::Resolve(std::string_view fallbackName) {
    if (engine::Transform* active = Active()) return active->object();
    // An empty name ends the search here, so callers must be ready for nullptr.
    if (fallbackName.empty()) return nullptr;
    if (engine::Object* found = engine::Object::Find(fallbackName)) return found;
    return FindInSceneByName(fallbackName);
}

engine::Transform* PlayerRef::ResolveTransform(std::string_view fallbackName) {
    engine::Object* o = Resolve(fallbackName);
    return o ? o->transform() : nullptr;
}

engine::Object* PlayerRef::FindInSceneByName(std::string_view name) {
    // Loaded scenes only: templates and resources never count as the player.
    return engine::Object::FindIncludingInactive(name);
}
