#pragma once
// Behaviour: a component the engine updates every frame, with routines and delayed calls.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Behaviour : public Component {
public:
    Behaviour() = default;
    // Running routines and pending delayed calls belong to the instance, never to a copy.
    Behaviour(const Behaviour& other) : Component(other) {}
    ~Behaviour() override;

    // Runs the routine's first step (already done when `routine` was created) and keeps
    // resuming it each frame until it ends, is stopped, or this behaviour is disabled,
    // deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    bool IsRunning(RoutineHandle handle) const;

    // Delayed calls by name, in scaled time; they die with the behaviour.
    template <class T>
    void Invoke(std::string name, float delaySeconds, void (T::*method)()) {
        Schedule(std::move(name), delaySeconds, -1.f, [self = static_cast<T*>(this), method] { (self->*method)(); });
    }
    template <class T>
    void InvokeRepeating(std::string name, float delaySeconds, float repeatSeconds, void (T::*method)()) {
        Schedule(std::move(name), delaySeconds, repeatSeconds, [self = static_cast<T*>(this), method] { (self->*method)(); });
    }
    // Same, with any callable (called with no arguments).
    void InvokeCall(std::string name, float delaySeconds, std::function<void()> call) {
        Schedule(std::move(name), delaySeconds, -1.f, std::move(call));
    }
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

protected:
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

private:
    friend class World;

    struct PendingCall {
        std::string name;
        double dueTime;      // scaled game time
        float repeatSeconds; // < 0: once
        uint64_t order;      // scheduling order, for equal due times
        std::function<void()> call;
    };

    void Schedule(std::string name, float delay, float repeat, std::function<void()> call);
    void ResumeRoutines(RoutineWake wake);
    void RunDueCalls(double now);

    bool started_ = false;
    bool resuming_ = false;
    std::vector<RoutineSlot> routines_;
    std::vector<PendingCall> calls_;
};

} // namespace engine
