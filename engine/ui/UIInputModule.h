#pragma once
// UIInputModule: feeds the frame's pointers (engine/input: the mouse and every touch) to the
// EventSystem on the same object. A pointer that disappears without a release is cancelled.

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

#include <vector>

namespace engine {

class EventSystem;

class UIInputModule final : public Component {
public:
    UIInputModule() = default;
    // What was fed belongs to the running instance.
    UIInputModule(const UIInputModule& other) : Component(other) {}

    // Called by the UI module in the input slot.
    void Process(EventSystem& eventSystem);

private:
    struct Fed {
        int id;
        Vector2 position;
        bool isTouch;
        bool released;
    };
    std::vector<Fed> fed_;
};

} // namespace engine
