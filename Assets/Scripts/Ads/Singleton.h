#pragma once
// Singleton<T>: base of the persistent services. The first instance to wake registers as
// Instance and gets Init(); a later one destroys its whole object while it wakes. A derived
// class that brings its own Awake replaces that step (Init is then never called); the
// registration is still cleared when the registered instance is destroyed. Keeping the
// object across scene loads is the derived class's own choice.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

template <class T>
class Singleton : public engine::Behaviour {
public:
    // Empty until an instance registers; reads empty again once it is destroyed.
    static inline engine::Handle<T> Instance;

    virtual void Init() {}

protected:
    void Awake() override {
        if (!Instance) {
            Instance = static_cast<T*>(this);
            Init();
        } else if (Instance.get() != this) {
            engine::Object::Destroy(object());
        }
    }

    void OnDestroy() override {
        // The handle already reads empty here, so compare identities.
        if (Instance.id() == instanceId()) Instance = nullptr;
    }
};
