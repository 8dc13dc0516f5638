#pragma once
// Event: a multicast, parameterless event. Listeners are added under an identity (any
// pointer, typically the subscriber) and removed by it.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class Event {
public:
    void Subscribe(const void* identity, std::function<void()> listener) {
        listeners_.emplace_back(identity, std::move(listener));
    }
    // Removes every listener added under `identity`.
    void Unsubscribe(const void* identity) {
        std::erase_if(listeners_, [&](const auto& l) { return l.first == identity; });
    }
    void Clear() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }
    // Listeners added or removed while invoking take effect from the next Invoke.
    void Invoke() const {
        auto snapshot = listeners_;
        for (auto& l : snapshot) l.second();
    }

private:
    std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};

} // namespace engine
