#pragma once
// Harness: a World for tests. It uses a fresh temporary data folder, a seeded random
// source, a simulated real clock and a fixed dt, and captures the log.
//
//   engine::testkit::Harness h;
//   auto* o = engine::Object::Create("Box");
//   h.Step(3);
//   EXPECT_TRUE(h.LogContains("[Box] woke"));

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testkit {

struct HarnessDef {
    float dt = 1.f / 60.f;
    uint64_t seed = 0;
    // Empty: a new temporary folder, removed with the harness.
    std::string dataDir;
    bool echoLog = false;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

class Harness {
public:
    explicit Harness(HarnessDef def = {});
    explicit Harness(float dt) : Harness(HarnessDef{dt, 0, {}, false}) {}
    ~Harness();

    World& world() { return *world_; }
    void Step(int frames = 1);
    void StepSeconds(float seconds);
    float dt() const { return dt_; }
    void SetDt(float dt) { dt_ = dt; }
    const std::string& dataDir() const { return dataDir_; }

    std::vector<LogLine> logLines() const;
    bool LogContains(std::string_view text) const;
    int LogCount(std::string_view text) const;
    void ClearLog();

    // Drops the World and makes a new one on the same data folder (a restart).
    void Restart();

private:
    void MakeWorld();

    float dt_;
    uint64_t seed_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<World> world_;
    uint64_t sink_ = 0;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

} // namespace engine::testkit
