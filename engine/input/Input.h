#pragma once
// Input: pointers (the mouse and every touch, each with its own id), the wheel and keys, as
// seen by the current frame. Positions are pixels with the origin at the bottom left.
//
// Platform events (the window driver, the script runner, tests) are queued with the Feed*
// calls and applied in the World's input slot. A pointer changes press state at most once per
// frame: a press and a release queued for the same frame are seen in two frames, so every
// tap is a down frame followed by an up frame.

#include "engine/core/World.h"
#include "engine/input/Key.h"
#include "engine/math/Vector2.h"

#include <array>
#include <deque>
#include <vector>

namespace engine {

// The mouse's pointer id; touches use their finger ids (0 and up).
inline constexpr int kMousePointerId = -1;

struct Pointer {
    int id = kMousePointerId;
    bool isTouch = false;
    Vector2 position;
    Vector2 delta;              // movement since the last frame
    bool pressed = false;       // held now (mouse: left button)
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

class Input {
public:
    // Live pointers this frame: the mouse when present, pressed touches, and touches released
    // this frame (gone the frame after), in the order they first appeared.
    static const std::vector<Pointer>& pointers();
    static const Pointer* FindPointer(int id);

    // Mouse.
    static bool mousePresent();
    static Vector2 mousePosition();
    // Button 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Wheel movement this frame (y up = away from the user).
    static Vector2 mouseScrollDelta();

    // Touches (pointers other than the mouse), in the order they began.
    static bool touchSupported();
    static int touchCount();
    static const Pointer& GetTouch(int index);

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKeyDown();

    // Platform events, applied at the next input slot.
    static void FeedPointerDown(int id, const Vector2& position);
    static void FeedPointerMove(int id, const Vector2& position);
    static void FeedPointerUp(int id, const Vector2& position);
    static void FeedMouseButton(int button, bool down);
    static void FeedScroll(const Vector2& delta);
    static void FeedKey(Key key, bool down);
    // Whether the platform has these at all.
    static void SetMousePresent(bool present);
    static void SetTouchSupported(bool supported);
};

// The World's input state; Input's static calls reach it through World::Current().
class InputModule final : public EngineModule {
public:
    // First in the input slot.
    int slotOrder() const override { return -1000; }
    void OnInput() override;

private:
    friend class Input;

    struct Event {
        enum class Kind { Down, Move, Up, MouseButton, Scroll, Key } kind;
        int id = 0;
        Vector2 value;
        bool down = false;
        Key key = Key::None;
    };

    Pointer* Find(int id);
    bool Apply(const Event& e, std::vector<int>& changedPointers, std::array<bool, static_cast<int>(Key::Count)>& changedKeys);

    std::deque<Event> queue_;
    std::vector<Pointer> pointers_;
    std::vector<Pointer> touches_;
    bool mousePresent_ = true;
    bool touchSupported_ = true;
    std::array<bool, 3> mouseButtons_{};
    std::array<bool, 3> mouseDown_{};
    std::array<bool, 3> mouseUp_{};
    Vector2 scroll_;
    std::array<bool, static_cast<int>(Key::Count)> keys_{};
    std::array<bool, static_cast<int>(Key::Count)> keysDown_{};
    std::array<bool, static_cast<int>(Key::Count)> keysUp_{};
};

} // namespace engine
