/*
 * Forwards a component's lookups to its owning object, reports changes of the enabled flag to the
 * World, and runs the remapping of handles tracked during a clone.
 */
#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

Transform* Component::transform() const { return object_->transform(); }

const std::string& Component::name() const { return object_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && IsAlive() && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World* w = World::Current();
    // Without a world or an owner, or on a template, only the flag changes.
    if (!w || !object_ || object_->isTemplate()) return;
    if (enabled)
        w->Enable(this);
    else
        w->Disable(this);
}

void detail::CloneContext::PatchAll(const CloneMap& map) {
    for (auto& [handle, patch] : tracked_) patch(handle, map);
}

detail::CloneContext* detail::CloneContext::current = nullptr;

} // namespace engine
