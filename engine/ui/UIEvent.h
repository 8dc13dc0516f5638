#pragma once
// UIEvent: the listeners of an interface event (Button::onClick).
//
// Scene-bound listeners are the bindings stored with an authored screen: they run first, in the
// order bound, and code never removes them. Run-time listeners are added by code and removed by
// the token AddListener returned, or all at once by RemoveAllListeners (which leaves the
// scene-bound ones alone). Listeners added or removed while the event runs take effect from the
// next Invoke.

#include "engine/core/Handle.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class UIEvent {
public:
    using Token = uint64_t;

    void AddSceneListener(std::function<void()> listener) { scene_.push_back(std::move(listener)); }
    // Calls target->method() while the target lives; a destroyed target's binding does nothing.
    template <class T>
    void AddSceneListener(T* target, void (T::*method)()) {
        scene_.push_back([target = Handle<T>(target), method] {
            if (T* t = target.get()) (t->*method)();
        });
    }

    Token AddListener(std::function<void()> listener) {
        runtime_.emplace_back(++lastToken_, std::move(listener));
        return lastToken_;
    }
    // Unknown tokens are ignored.
    void RemoveListener(Token token) {
        std::erase_if(runtime_, [token](const auto& l) { return l.first == token; });
    }
    void RemoveAllListeners() { runtime_.clear(); }

    int sceneListenerCount() const { return static_cast<int>(scene_.size()); }
    int listenerCount() const { return static_cast<int>(runtime_.size()); }

    void Invoke() const {
        const auto scene = scene_;
        const auto runtime = runtime_;
        for (const auto& l : scene) l();
        for (const auto& l : runtime) l.second();
    }

private:
    std::vector<std::function<void()>> scene_;
    std::vector<std::pair<Token, std::function<void()>>> runtime_;
    Token lastToken_ = 0;
};

} // namespace engine
