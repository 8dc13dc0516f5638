/*
 * Gives each audio test a fresh World, a temporary data folder and a record of the warnings
 * logged. SetUp installs the log sink before it builds the World, so warnings from opening the
 * device are caught. Tests may call MakeWorld again for other resource paths, and they advance
 * time through StepSeconds.
 */
#pragma once
// A World with the audio module's device on the dummy driver, a captured log and tiny clips.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace audiotest {

class AudioTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        // CTest sets the dummy driver; a direct run of the binary gets it too.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Log::SetEcho(false);
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            // Log lines may arrive from another thread, so the list is guarded here and in
            // warnings().
            std::lock_guard lock(mutex_);
            if (level != engine::LogLevel::Info) warnings_.emplace_back(line);
        });
        std::string pattern = (std::filesystem::temp_directory_path() / "hs-audio-XXXXXX").string();
        // An empty name marks failure, and TearDown then removes nothing.
        dataDir_ = mkdtemp(pattern.data()) ? pattern : std::string();
        MakeWorld({});
    }

    void TearDown() override {
        // The World goes first, while the sink still listens and its data folder still exists.
        world_.reset();
        engine::Log::RemoveSink(sink_);
        engine::Log::SetEcho(true);
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }

    void MakeWorld(std::vector<std::string> resourcePaths) {
        // Destroys the old World before the new one is built, so the two never overlap.
        world_.reset();
        engine::WorldDef def;
        def.dataDir = dataDir_;
        def.resourcePaths = std::move(resourcePaths);
        world_ = std::make_unique<engine::World>(std::move(def));
    }

    void StepSeconds(double seconds) {
        // Rounding absorbs the float error in kDt: 0.5 / 0.02 gives 25 steps.
        for (long i = std::lround(seconds / kDt); i > 0; --i) world_->Step(kDt);
    }

    engine::AudioModule& module() { return world_->GetModule<engine::AudioModule>(); }

    static engine::AudioSource* MakeSource(const char* name) {
        return engine::Object::Create(name)->AddComponent<engine::AudioSource>();
    }

    // A quiet 440 Hz sine of `seconds`.
    static std::shared_ptr<engine::AudioClip> Tone(const char* name, double seconds, int channels = 1) {
        const int rate = 22050;
        // One value per channel and frame: 0.2 s in mono is 4410 values. Dividing by channels in
        // the loop gives both sides of a frame the same value.
        std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * rate)) * channels);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(3000 * std::sin(2 * M_PI * 440.0 * (i / channels) / rate));
        return engine::AudioClip::Create(name, std::move(samples), channels, rate);
    }

    std::vector<std::string> warnings() const {
        std::lock_guard lock(mutex_);
        // Returns a copy made under the lock, so callers can read it freely.
        return warnings_;
    }

    std::string dataDir_;
    std::unique_ptr<engine::World> world_;

private:
    uint64_t sink_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> warnings_;
};

} // namespace audiotest
