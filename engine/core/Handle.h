#pragma once
// Handle<T>: the reference the game keeps to an object or component. It reads empty once
// its target is destroyed, so a stale handle is never a dangling pointer.
//
// Handles copied while an object tree is being instantiated are remapped afterwards: a
// handle inside the copy that pointed into the original tree points into the copy.

#include "engine/core/Entity.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <unordered_map>

namespace engine {

namespace detail {

using CloneMap = std::unordered_map<const Entity*, Entity*>;
using PatchFn = void (*)(void* handle, const CloneMap& map);

// Collects handles constructed during one Instantiate so they can be remapped.
class CloneContext {
public:
    static CloneContext* current;
    void Track(void* handle, PatchFn fn) { tracked_[handle] = fn; }
    void Untrack(void* handle) { tracked_.erase(handle); }
    void PatchAll(const CloneMap& map);

private:
    std::unordered_map<void*, PatchFn> tracked_;
};

} // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : entity_(other.entity_), token_(other.token_), id_(other.id_) { Track(); }

    Handle(const Handle& other) : entity_(other.entity_), token_(other.token_), id_(other.id_) { Track(); }
    Handle& operator=(const Handle& other) = default;
    Handle& operator=(T* target) { Reset(target); return *this; }
    ~Handle() {
        if (detail::CloneContext::current) detail::CloneContext::current->Untrack(this);
    }

    // The target, or nullptr once it has been destroyed (or was never set).
    T* get() const {
        auto token = token_.lock();
        return (token && token->alive) ? static_cast<T*>(entity_) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // The id of the entity this handle was set to, even after it died (0 if never set).
    uint64_t id() const { return id_; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }
    bool operator!=(const Handle& o) const { return id_ != o.id_; }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Handle;

    void Reset(T* target) {
        entity_ = target;
        token_ = target ? target->lifeToken() : std::weak_ptr<LifeToken>{};
        id_ = target ? target->instanceId() : 0;
    }
    void Track() {
        if (detail::CloneContext::current) detail::CloneContext::current->Track(this, &Patch);
    }
    static void Patch(void* self, const detail::CloneMap& map) {
        auto* h = static_cast<Handle*>(self);
        if (!h->entity_) return;
        auto it = map.find(h->entity_);
        if (it == map.end()) return;
        h->entity_ = it->second;
        h->token_ = it->second->lifeToken();
        h->id_ = it->second->instanceId();
    }

    Entity* entity_ = nullptr;
    std::weak_ptr<LifeToken> token_;
    uint64_t id_ = 0;
};

} // namespace engine

template <class T>
struct std::hash<engine::Handle<T>> {
    size_t operator()(const engine::Handle<T>& h) const noexcept { return std::hash<uint64_t>{}(h.id()); }
};
