/*
 * Runs a headless World on a simulated clock and records what it logs. The constructor sets up the
 * folder and the log sink before making the World, and the destructor drops the World first, so
 * start-up and shutdown messages are captured too. The sink and the log readers share lines_ under
 * mutex_.
 */
#include "engine/testing/Harness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine::testkit {

namespace fs = std::filesystem;

Harness::Harness(HarnessDef def) : dt_(def.dt), seed_(def.seed) {
    if (def.dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "hideseek-test-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself; if it fails, a fixed folder
        // name is used.
        dataDir_ = mkdtemp(pattern.data()) ? pattern : (fs::temp_directory_path() / "hideseek-test").string();
        ownsDataDir_ = true;
    } else {
        dataDir_ = def.dataDir;
    }
    Log::SetEcho(def.echoLog);
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
    MakeWorld();
}

Harness::~Harness() {
    world_.reset();
    Log::RemoveSink(sink_);
    Log::SetEcho(true);
    if (ownsDataDir_) {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

void Harness::MakeWorld() {
    WorldDef def;
    def.seed = seed_;
    def.dataDir = dataDir_;
    def.simulatedClock = true;
    def.headless = true;
    world_ = std::make_unique<World>(std::move(def));
}

void Harness::Restart() {
    // Without this reset the new World would be constructed while the old one still existed.
    world_.reset();
    MakeWorld();
}

void Harness::Step(int frames) {
    for (int i = 0; i < frames; ++i) world_->Step(dt_);
}

// Rounds to whole frames, so a quotient of 29.9999 still steps 30.
void Harness::StepSeconds(float seconds) { Step(static_cast<int>(std::lround(seconds / dt_))); }

std::vector<LogLine> Harness::logLines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool Harness::LogContains(std::string_view text) const { return LogCount(text) > 0; }

int Harness::LogCount(std::string_view text) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

void Harness::ClearLog() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace engine::testkit
