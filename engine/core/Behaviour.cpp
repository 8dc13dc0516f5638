/*
 * Runs a behaviour's routines and delayed calls. Routines sit in slots that own their coroutine
 * frames; stopping marks a slot, and its frame is destroyed at once or, during a resume pass, when
 * the pass ends. Delayed calls wait in an unsorted list that is searched for the earliest one due.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
uint64_t g_nextRoutineId = 1;
uint64_t g_nextCallOrder = 1;
} // namespace

Behaviour::~Behaviour() {
    for (auto& slot : routines_)
        if (slot.handle) slot.handle.destroy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    // A routine that finished in its first step needs no slot.
    if (routine.done()) return {};
    if (!isActiveAndEnabled()) {
        Log::Warning("[Routine] " + typeName() + " on \"" + name() + "\" is inactive; the routine was not started");
        return {};
    }
    RoutineSlot slot;
    slot.id = g_nextRoutineId++;
    // From here the slot owns the frame, and this class must destroy it.
    slot.handle = routine.Release();
    routines_.push_back(slot);
    return {slot.id};
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    for (auto& slot : routines_)
        if (slot.id == handle.id) slot.stopped = true;
    // During a pass a routine may stop itself or a sibling. Destroying a frame that is executing,
    // or shifting the slots under the loop, would break the pass, so it does the erasing
    // afterwards.
    if (!resuming_) std::erase_if(routines_, [](RoutineSlot& s) {
        if (!s.stopped) return false;
        s.handle.destroy();
        return true;
    });
}

void Behaviour::StopAllCoroutines() {
    for (auto& slot : routines_) slot.stopped = true;
    if (!resuming_) {
        for (auto& slot : routines_) slot.handle.destroy();
        routines_.clear();
    }
}

bool Behaviour::IsRunning(RoutineHandle handle) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RoutineSlot& s) { return s.id == handle.id && !s.stopped; });
}

void Behaviour::ResumeRoutines(RoutineWake wake) {
    if (routines_.empty()) return;
    resuming_ = true;
    // Routines started while resuming wait for the next pass.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (routines_[i].stopped) continue;
        // Taken by value because a step may start another routine, and the push can reallocate
        // routines_.
        Routine::Handle h = routines_[i].handle;
        if (Routine::Step(h, wake)) routines_[i].stopped = true;
        if (!IsAlive()) break;
    }
    resuming_ = false;
    std::erase_if(routines_, [](RoutineSlot& s) {
        if (!s.stopped) return false;
        s.handle.destroy();
        return true;
    });
}

void Behaviour::Schedule(std::string name, float delay, float repeat, std::function<void()> call) {
    calls_.push_back({std::move(name), Time::timeAsDouble() + std::max(0.f, delay), repeat, g_nextCallOrder++,
                      std::move(call)});
}

void Behaviour::CancelInvoke() { calls_.clear(); }

void Behaviour::CancelInvoke(std::string_view name) {
    std::erase_if(calls_, [&](const PendingCall& c) { return c.name == name; });
}

bool Behaviour::IsInvoking() const { return !calls_.empty(); }

bool Behaviour::IsInvoking(std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const PendingCall& c) { return c.name == name; });
}

void Behaviour::RunDueCalls(double now) {
    // The search restarts after each call, since a call may schedule, cancel or destroy this
    // behaviour.
    while (IsAlive()) {
        auto due = calls_.end();
        for (auto it = calls_.begin(); it != calls_.end(); ++it)
            if (it->dueTime <= now && (due == calls_.end() || it->dueTime < due->dueTime ||
                                       (it->dueTime == due->dueTime && it->order < due->order)))
                due = it;
        if (due == calls_.end()) return;
        // Copied out first: the entry may be erased below, or by the call itself through
        // CancelInvoke.
        std::function<void()> call = due->call;
        if (due->repeatSeconds > 0.f) {
            // Counts from the due time, not from now, so repeats don't drift and missed ones are
            // caught up. Due at 1.0 with repeat 0.5 and now 2.1, it runs for 1.0, 1.5 and 2.0,
            // then waits for 2.5.
            due->dueTime += due->repeatSeconds;
            due->order = g_nextCallOrder++;
        } else {
            calls_.erase(due);
        }
        call();
    }
}

} // namespace engine
