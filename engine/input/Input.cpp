/*
 * Turns queued platform events into a snapshot of pointers, mouse buttons, wheel and keys that
 * holds for one frame. The Feed calls only append to the module's queue; OnInput clears the
 * previous frame's edges, then drains the queue through Apply until an event has to wait. The
 * query calls read the state this leaves, so a fed event stays invisible until the next OnInput.
 * SetMousePresent and SetTouchSupported bypass the queue and act at once.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

namespace {

// Looked up on each call, so Input follows a change of the current World; one must exist before
// any Input call.
InputModule& M() { return World::Current()->GetModule<InputModule>(); }

size_t KeyIndex(Key k) { return static_cast<size_t>(k); }

} // namespace

// The result points into pointers_, so adding or erasing a pointer invalidates it. Null when the
// id is not live.
Pointer* InputModule::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

// Applies one event unless it would change the press state of a pointer (or key) that has
// already changed this frame: then it waits for the next frame, with everything behind it.
bool InputModule::Apply(const Event& e, std::vector<int>& changed, std::array<bool, static_cast<int>(Key::Count)>& keysChanged) {
    // True means the event is used up, even if it was ignored. False is returned before any state
    // changes, so the same event can be tried again next frame.
    const bool touch = e.id != kMousePointerId;
    switch (e.kind) {
    case Event::Kind::Down: {
        // Tested before the held check, so down, up, down queued together for one finger take
        // three frames instead of losing the last press.
        if (std::find(changed.begin(), changed.end(), e.id) != changed.end()) return false;
        Pointer* p = Find(e.id);
        if (!p) {
            pointers_.push_back({});
            p = &pointers_.back();
            p->id = e.id;
            p->isTouch = touch;
            // Starting at the event's own position makes the delta added below zero, not a jump.
            p->position = e.value;
        }
        // A second down while held is dropped whole, its position included.
        if (p->pressed) return true;
        p->delta += e.value - p->position;
        p->position = e.value;
        p->pressed = true;
        p->pressedThisFrame = true;
        changed.push_back(e.id);
        // A real touch press turns the flag on even after SetTouchSupported(false).
        if (touch) touchSupported_ = true;
        else {
            // Button 0 mirrors the mouse pointer's press, so both views change in the same frame.
            mouseButtons_[0] = true;
            mouseDown_[0] = true;
        }
        return true;
    }
    case Event::Kind::Move: {
        Pointer* p = Find(e.id);
        if (!p) {
            if (touch) return true; // a touch that never went down
            pointers_.push_back({});
            p = &pointers_.back();
            p->id = e.id;
            p->position = e.value;
        }
        // Deltas add up over the frame: moves from x = 10 to 12 and then 15 leave a delta of 5.
        p->delta += e.value - p->position;
        p->position = e.value;
        return true;
    }
    case Event::Kind::Up: {
        if (std::find(changed.begin(), changed.end(), e.id) != changed.end()) return false;
        Pointer* p = Find(e.id);
        if (!p || !p->pressed) return true;
        p->delta += e.value - p->position;
        p->position = e.value;
        p->pressed = false;
        // A released touch stays listed for this frame so the release can be seen; the next
        // OnInput erases it.
        p->releasedThisFrame = true;
        changed.push_back(e.id);
        if (!touch) {
            mouseButtons_[0] = false;
            mouseUp_[0] = true;
        }
        return true;
    }
    case Event::Kind::MouseButton: {
        // For this kind, id holds a button number, not a pointer id.
        if (e.id == 0) {
            // The left button is the mouse pointer's press.
            Pointer* p = Find(kMousePointerId);
            // Reusing the last known position leaves the delta alone. With no mouse pointer yet, a
            // press creates one at Vector2{} and a release is ignored.
            return Apply({e.down ? Event::Kind::Down : Event::Kind::Up, kMousePointerId, p ? p->position : Vector2{}},
                         changed, keysChanged);
        }
        // A negative button wraps to a huge index here and fails the range check below.
        const auto b = static_cast<size_t>(e.id);
        if (b >= mouseButtons_.size() || mouseButtons_[b] == e.down) return true;
        // Buttons share the changed list with pointers, so they get ids of their own: button 1 is
        // -101 and button 2 is -102, clear of the mouse's -1 and of touch ids from 0 up.
        const int token = -100 - e.id;
        if (std::find(changed.begin(), changed.end(), token) != changed.end()) return false;
        mouseButtons_[b] = e.down;
        (e.down ? mouseDown_ : mouseUp_)[b] = true;
        changed.push_back(token);
        return true;
    }
    case Event::Kind::Scroll: scroll_ += e.value; return true;
    case Event::Kind::Key: {
        const size_t k = KeyIndex(e.key);
        // Index 0 is Key::None, which is never held. Repeated downs of a held key are dropped too,
        // so they raise no new down edge.
        if (k == 0 || k >= keys_.size() || keys_[k] == e.down) return true;
        if (keysChanged[k]) return false;
        keys_[k] = e.down;
        (e.down ? keysDown_ : keysUp_)[k] = true;
        keysChanged[k] = true;
        return true;
    }
    }
    return true;
}

void InputModule::OnInput() {
    // Touches released last frame are gone; per-frame flags and movement start afresh.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const Pointer& p) { return p.isTouch && p.releasedThisFrame; }),
                    pointers_.end());
    // The mouse pointer survives from frame to frame and keeps its position and held state.
    for (Pointer& p : pointers_) {
        p.delta = Vector2::zero;
        p.pressedThisFrame = p.releasedThisFrame = false;
    }
    // Only the edge arrays are cleared; mouseButtons_ and keys_ carry held state over.
    mouseDown_ = {};
    mouseUp_ = {};
    keysDown_ = {};
    keysUp_ = {};
    scroll_ = Vector2::zero;

    std::vector<int> changed;
    std::array<bool, static_cast<int>(Key::Count)> keysChanged{};
    while (!queue_.empty()) {
        // Stopping, rather than skipping the event, keeps the order across devices: if a tap's
        // release must wait, a key press queued after it waits as well.
        if (!Apply(queue_.front(), changed, keysChanged)) break;
        queue_.pop_front();
    }
    // Rebuilt after the queue is drained, so touches_ holds copies of this frame's final state.
    touches_.clear();
    for (const Pointer& p : pointers_)
        if (p.isTouch) touches_.push_back(p);
}

const std::vector<Pointer>& Input::pointers() {
    InputModule& m = M();
    if (!m.mousePresent_) {
        // Static so that the returned reference outlives the call. Each call on this thread
        // refills it, which can invalidate pointers from an earlier FindPointer.
        static thread_local std::vector<Pointer> touchesOnly;
        touchesOnly = m.touches_;
        return touchesOnly;
    }
    return m.pointers_;
}

const Pointer* Input::FindPointer(int id) {
    for (const Pointer& p : pointers())
        if (p.id == id) return &p;
    return nullptr;
}

bool Input::mousePresent() { return M().mousePresent_; }

Vector2 Input::mousePosition() {
    // Ignores mousePresent_, so the last position stays readable after the mouse is marked absent.
    const Pointer* p = M().Find(kMousePointerId);
    return p ? p->position : Vector2::zero;
}

bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && M().mouseButtons_[static_cast<size_t>(button)]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < 3 && M().mouseDown_[static_cast<size_t>(button)]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < 3 && M().mouseUp_[static_cast<size_t>(button)]; }
Vector2 Input::mouseScrollDelta() { return M().scroll_; }

bool Input::touchSupported() { return M().touchSupported_; }
int Input::touchCount() { return static_cast<int>(M().touches_.size()); }
// at() throws std::out_of_range for a bad index, negative ones included. The reference holds only
// until the next OnInput.
const Pointer& Input::GetTouch(int index) { return M().touches_.at(static_cast<size_t>(index)); }

bool Input::GetKey(Key key) { return KeyIndex(key) < M().keys_.size() && M().keys_[KeyIndex(key)]; }
bool Input::GetKeyDown(Key key) { return KeyIndex(key) < M().keysDown_.size() && M().keysDown_[KeyIndex(key)]; }
bool Input::GetKeyUp(Key key) { return KeyIndex(key) < M().keysUp_.size() && M().keysUp_[KeyIndex(key)]; }

// Mouse buttons count as keys here, but touch presses do not, since they never set mouseDown_.
bool Input::anyKeyDown() {
    const InputModule& m = M();
    return std::any_of(m.keysDown_.begin(), m.keysDown_.end(), [](bool b) { return b; }) ||
           std::any_of(m.mouseDown_.begin(), m.mouseDown_.end(), [](bool b) { return b; });
}

void Input::FeedPointerDown(int id, const Vector2& position) {
    M().queue_.push_back({InputModule::Event::Kind::Down, id, position});
}
void Input::FeedPointerMove(int id, const Vector2& position) {
    M().queue_.push_back({InputModule::Event::Kind::Move, id, position});
}
void Input::FeedPointerUp(int id, const Vector2& position) {
    M().queue_.push_back({InputModule::Event::Kind::Up, id, position});
}
void Input::FeedMouseButton(int button, bool down) {
    InputModule::Event e{InputModule::Event::Kind::MouseButton, button, {}};
    e.down = down;
    M().queue_.push_back(e);
}
void Input::FeedScroll(const Vector2& delta) { M().queue_.push_back({InputModule::Event::Kind::Scroll, 0, delta}); }
void Input::FeedKey(Key key, bool down) {
    InputModule::Event e{InputModule::Event::Kind::Key, 0, {}};
    e.down = down;
    e.key = key;
    M().queue_.push_back(e);
}
void Input::SetMousePresent(bool present) { M().mousePresent_ = present; }
void Input::SetTouchSupported(bool supported) { M().touchSupported_ = supported; }

} // namespace engine
