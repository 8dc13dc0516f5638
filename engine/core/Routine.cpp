/*
 * Drives coroutines by polling: co_await stores a RoutineWait in the suspended routine's promise,
 * and Step tests it on each wake and resumes the routine when it is over. A routine waiting for
 * another owns it through its promise, so stepping or destroying the outermost one reaches the
 * whole chain.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame held so far is destroyed first, since this object is its only owner and the
        // handle is about to be overwritten.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

void Routine::await_suspend(Handle parent) {
    auto& p = parent.promise();
    // Ownership moves to the parent's promise, whose destructor frees the child if the parent is
    // destroyed in mid-wait.
    p.child = Release();
    p.wait = RoutineWait{};
    p.wait.kind = RoutineWait::Kind::Child;
    p.wait.frameSet = Time::frameCount();
}

bool Routine::Step(Handle h, RoutineWake wake) {
    if (h.done()) return true;
    auto& p = h.promise();
    const RoutineWait& w = p.wait;
    // An EndOfFrame wake never satisfies the waits that need a later frame, even when their time
    // has passed.
    const bool laterFrame = wake == RoutineWake::Frame && Time::frameCount() > w.frameSet;
    bool ready = false;
    switch (w.kind) {
    case RoutineWait::Kind::None: ready = true; break;
    case RoutineWait::Kind::NextFrame: ready = laterFrame; break;
    case RoutineWait::Kind::ScaledUntil: ready = laterFrame && Time::timeAsDouble() >= w.until; break;
    case RoutineWait::Kind::RealUntil: ready = laterFrame && Time::realtimeSinceStartup() >= w.until; break;
    case RoutineWait::Kind::EndOfFrame: ready = wake == RoutineWake::EndOfFrame; break;
    case RoutineWait::Kind::Until: ready = laterFrame && w.predicate(); break;
    case RoutineWait::Kind::Child:
        // The same wake goes down to the innermost child. When that finishes, its parent resumes
        // within this call, without losing a frame.
        if (!Step(p.child, wake)) return false;
        p.child.destroy();
        p.child = nullptr;
        ready = true;
        break;
    }
    if (!ready) return false;
    // Cleared before resuming, because the routine records its next wait during resume; clearing
    // afterwards would erase it.
    p.wait = RoutineWait{};
    h.resume();
    return h.done();
}

namespace detail {

void WaitAwaiter::await_suspend(Routine::Handle h) {
    // The frame is stamped at suspension, whereas a timed wait's deadline was fixed when
    // WaitForSeconds was called.
    wait.frameSet = Time::frameCount();
    h.promise().wait = std::move(wait);
}

void UntilAwaiter::await_suspend(Routine::Handle h) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Until;
    w.frameSet = Time::frameCount();
    w.predicate = std::move(predicate);
    h.promise().wait = std::move(w);
}

} // namespace detail

namespace {
RoutineWait MakeWait(RoutineWait::Kind kind, double until = 0.0) {
    RoutineWait w;
    w.kind = kind;
    w.until = until;
    return w;
}
} // namespace

detail::WaitAwaiter NextFrame() { return {MakeWait(RoutineWait::Kind::NextFrame)}; }

detail::WaitAwaiter WaitForSeconds(float seconds) {
    return {MakeWait(RoutineWait::Kind::ScaledUntil, Time::timeAsDouble() + seconds)};
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {MakeWait(RoutineWait::Kind::RealUntil, Time::realtimeSinceStartup() + seconds)};
}

detail::WaitAwaiter WaitForEndOfFrame() { return {MakeWait(RoutineWait::Kind::EndOfFrame)}; }

detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

} // namespace engine
