#pragma once
// EventSystem: routes pointers to interface objects. One per scene, on an object named
// "EventSystem" together with a UIInputModule, which feeds it the frame's pointers; tests and
// tools may call Process directly.
//
// Per pointer (multi-touch): pointer down ray-casts the canvases that have a GraphicRaycaster
// from the highest sorting order down and, inside a canvas, takes the topmost drawn active
// raycast-target graphic containing the point (inside every mask above it). The first hit wins
// and each event goes to the nearest object, the hit one or an ancestor, that handles it; a hit
// with no handler swallows the event, so a full-screen dim layer blocks what lies behind.
// Pointer up and drags go to the objects that took the down, wherever the pointer is; a click
// needs the down and the up on the same object with the same pointer.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"

#include <vector>

namespace engine {

class Object;

struct PointerInput {
    enum class Phase {
        Down,
        Move,
        Up,
        // The pointer is gone (touch cancelled, mouse left the window): the pressed object gets
        // its up without a click, a hovered one its exit.
        Cancel,
    };
    int id = 0;
    Phase phase = Phase::Move;
    Vector2 position;
    // Touches have no hover: they get no exit.
    bool isTouch = true;
};

class EventSystem final : public Component {
public:
    EventSystem() = default;
    // Pointer state belongs to the running instance, never to a copy.
    EventSystem(const EventSystem& other) : Component(other) {}

    // The first active, enabled event system, or nullptr.
    static EventSystem* current();

    void Process(const PointerInput& input);

    // Whether pointer `pointerId` (pressed, or a hovering mouse) is over a raycast target.
    bool IsPointerOverGameObject(int pointerId) const;
    // Whether any pointer is.
    bool IsPointerOverGameObject() const;
    // Pointers held down now.
    int pressedPointerCount() const;

    // The topmost raycast-target object under a screen point, or nullptr.
    static Object* Raycast(Vector2 screenPoint);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct PointerState {
        int id = 0;
        bool isTouch = true;
        bool pressed = false;
        bool seen = false; // has had an event
        Vector2 position;
        Vector2 pressPosition;
        Handle<Object> downTarget, upTarget, clickTarget, dragTarget;
        bool dragging = false;
        // The hovered object of a mouse, for exits.
        Handle<Object> hover;
    };

    void Dispatch(const PointerInput& input);
    void CancelAll();
    PointerState& State(int id, bool isTouch);
    void Down(PointerState& s, Vector2 position);
    void Move(PointerState& s, Vector2 position);
    void Up(PointerState& s, Vector2 position, bool click);
    void Hover(PointerState& s, Object* now);
    void Forget(int id);

    std::vector<PointerState> pointers_;
    // Handlers run inside Process; pointer state changes wait until they return.
    bool processing_ = false;
    bool cancelAll_ = false;
};

} // namespace engine
