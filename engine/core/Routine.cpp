#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

void Routine::await_suspend(Handle parent) {
    auto& p = parent.promise();
    p.child = Release();
    p.wait = RoutineWait{};
    p.wait.kind = RoutineWait::Kind::Child;
    p.wait.frameSet = Time::frameCount();
}

bool Routine::Step(Handle h, RoutineWake wake) {
    if (h.done()) return true;
    auto& p = h.promise();
    const RoutineWait& w = p.wait;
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
        if (!Step(p.child, wake)) return false;
        p.child.destroy();
        p.child = nullptr;
        ready = true;
        break;
    }
    if (!ready) return false;
    p.wait = RoutineWait{};
    h.resume();
    return h.done();
}

namespace detail {

void WaitAwaiter::await_suspend(Routine::Handle h) {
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

detail::WaitAwaiter NextFrame() { return {RoutineWait{RoutineWait::Kind::NextFrame}}; }

detail::WaitAwaiter WaitForSeconds(float seconds) {
    RoutineWait w{RoutineWait::Kind::ScaledUntil};
    w.until = Time::timeAsDouble() + seconds;
    return {std::move(w)};
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    RoutineWait w{RoutineWait::Kind::RealUntil};
    w.until = Time::realtimeSinceStartup() + seconds;
    return {std::move(w)};
}

detail::WaitAwaiter WaitForEndOfFrame() { return {RoutineWait{RoutineWait::Kind::EndOfFrame}}; }

detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

} // namespace engine
