#pragma once
// PlayerRef: which object is the player. The character choice registers the active character;
// everyone else resolves the player through Resolve, falling back to a lookup by name.

#include "engine/core/Handle.h"

#include <string_view>

namespace engine {
class Object;
class Transform;
} // namespace engine

class PlayerRef {
public:
    // The registered character while its object still exists, else nullptr.
    static engine::Transform* Active();
    static void SetActive(engine::Transform* character);

    // The registered character's object; else (for a non-empty name) an active object of that
    // name; else the first object of that name in a loaded scene, inactive ones included.
    static engine::Object* Resolve(std::string_view fallbackName);
    static engine::Transform* ResolveTransform(std::string_view fallbackName);

private:
    static engine::Object* FindInSceneByName(std::string_view name);

    static engine::Handle<engine::Transform> _active;
};
