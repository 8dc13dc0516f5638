#pragma once
// MainThread: a queue any thread may post work to; the engine drains it once per frame
// on the main thread (service callbacks arrive this way).

#include <functional>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> work);
    // Runs everything posted so far, in posting order. Work posted while draining waits
    // for the next drain.
    static void Drain();
};

} // namespace engine
