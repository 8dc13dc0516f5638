#pragma once
// SingletonMonoBehavior<T>: base of the per-scene lazy singletons. Instance() takes the first
// active T in the loaded scenes, else creates an object named after T with a T on it. There is
// no wake step: duplicates stay, nothing is kept across scene loads, and after a load the next
// access finds or creates the new scene's instance.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

#include <typeinfo>

template <class T>
class SingletonMonoBehavior : public engine::Behaviour {
public:
    static T* Instance() {
        if (!instance) {
            T* found = engine::Object::FindObjectOfType<T>();
            if (!found) found = engine::Object::Create(*engine::detail::TypeNameOf(typeid(T)))->template AddComponent<T>();
            instance = found;
        }
        return instance.get();
    }

private:
    static inline engine::Handle<T> instance;
};
