#pragma once
// Routines: C++20 coroutines resumed by the engine once per frame.
//
//   Routine Blink() {
//       while (true) { Toggle(); co_await WaitForSeconds(0.5f); }
//   }
//   StartCoroutine(Blink());
//
// The first step runs inside the call that creates the routine (before StartCoroutine
// returns). Waits that end "next frame" never resume in the frame that set them.
// `co_await OtherRoutine()` waits for a child routine, which runs on its own clock.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

enum class RoutineWake { Frame, EndOfFrame };

struct RoutineWait {
    enum class Kind { None, NextFrame, ScaledUntil, RealUntil, EndOfFrame, Until, Child };
    Kind kind = Kind::None;
    double until = 0.0;       // ScaledUntil: game time; RealUntil: real time (seconds)
    int frameSet = 0;         // frame in which the wait began
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;
        ~promise_type() {
            if (child) child.destroy();
        }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool done() const { return !h_ || h_.done(); }
    // Hands the coroutine over (the caller destroys it).
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // co_await on a routine waits until it has finished.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

    // Advances `h` if its wait is over for this wake. Returns true once it has finished.
    static bool Step(Handle h, RoutineWake wake);

private:
    Handle h_ = nullptr;
};

// Handle of a started routine, for StopCoroutine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct RoutineSlot {
    uint64_t id = 0;
    Routine::Handle handle;
    bool stopped = false;
};

namespace detail {
// The awaiters all record their wait on the suspended routine's promise.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes in the next frame, after Update.
detail::WaitAwaiter NextFrame();
// Resumes once `seconds` of scaled game time have passed (at least one frame later).
detail::WaitAwaiter WaitForSeconds(float seconds);
// Resumes once `seconds` of real time have passed (at least one frame later).
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
// Resumes at the end of this frame, after rendering.
detail::WaitAwaiter WaitForEndOfFrame();
// Goes on at once if `predicate` holds, else checks it each frame after Update.
detail::UntilAwaiter WaitUntil(std::function<bool()> predicate);

} // namespace engine
