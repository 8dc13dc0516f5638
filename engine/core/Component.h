#pragma once
// Component: a piece of behaviour or data attached to an Object.
//
// Lifecycle, as the engine calls it (see World.h for the frame order):
//   Awake      once: inside AddComponent when the object is active, else on first activation;
//              during a scene load all wakes of the scene run after it is built, before any Start.
//   OnEnable   each time the component becomes enabled on an active object.
//   Start      once, before the component's first Update (Behaviour only).
//   OnDisable  when it stops being enabled and active (also before OnDestroy).
//   OnDestroy  at the end of the frame in which it (or its object) was destroyed.
// A component destroyed in its own Awake gets no OnEnable and no Start.

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class Transform;

class Component : public Entity {
public:
    Component() = default;
    // Copies carry the fields of the original, never its attachment or lifecycle state.
    Component(const Component& other) : Entity(other), enabled_(other.enabled_) {}
    ~Component() override = default;

    Object* object() const { return object_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, attached to an object that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    // Conveniences that forward to the owning object.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Lower runs first among Awake, Start, Update and LateUpdate; set from a class's
    // `static constexpr int kExecutionOrder` when it is added.
    int executionOrder() const { return executionOrder_; }
    // Demangled class name, for scene dumps and log lines.
    const std::string& typeName() const { return *typeName_; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class Object;
    friend class World;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not yet
    int executionOrder_ = 0;
    uint64_t sequence_ = 0;     // creation order, ties broken by it
    Cloner cloner_ = nullptr;
    const std::string* typeName_ = nullptr;
};

} // namespace engine
