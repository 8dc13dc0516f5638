// seek_modes: the game as build/hideseek runs it, with the seekers' logModes on, so a run says
// when a seeker chases or investigates: every seeker line goes to standard output with the game
// time before it, with where that bot stands and where the camera looks from. A screenshot of that moment is then taken with build/hideseek and the same
// flags (a seeded headless run repeats).
//
//   build/bench/seek/seek_modes --headless --start-mode 2 --room 1 --seed 3 --seconds 40
//       | grep -E 'chasing|investigating'

#include "BotSeekController.h"
#include "Scenes.h"

#include "engine/app/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

class ModeLogger : public engine::Behaviour {
public:
    void Update() override {
        if (auto* seek = engine::Object::FindObjectOfType<BotSeekController>()) seek->logModes = true;
    }
};

// Where the bot a seeker line names stands, and where the camera looks from: " at (x, z), camera
// (x, y, z) facing (x, y, z)"; empty when the line names no bot.
std::string Where(std::string_view line) {
    const size_t from = line.find(' ');
    const size_t to = line.find(' ', from + 1);
    if (from == std::string_view::npos || to == std::string_view::npos) return {};
    const engine::Object* bot = engine::Object::Find(std::string(line.substr(from + 1, to - from - 1)));
    if (!bot) return {};
    const engine::Vector3 p = bot->transform()->position();
    char buf[160];
    int n = std::snprintf(buf, sizeof buf, " at (%.0f, %.0f)", static_cast<double>(p.x), static_cast<double>(p.z));
    if (const engine::Camera* cam = engine::Camera::main()) {
        const engine::Vector3 c = cam->transform()->position(), f = cam->transform()->forward();
        std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ", camera (%.0f, %.0f, %.0f) facing (%.2f, %.2f, %.2f)",
                      static_cast<double>(c.x), static_cast<double>(c.y), static_cast<double>(c.z),
                      static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.z));
    }
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<engine::FlagDef> flags = scenes::CommandLineFlags();
    engine::AppOptions options;
    std::string error;
    switch (engine::AppOptions::Parse(argc, argv, flags, options, error)) {
    case engine::ParseStatus::Help: std::fputs(engine::AppOptions::Help(flags).c_str(), stdout); return 0;
    case engine::ParseStatus::Bad: std::fprintf(stderr, "seek_modes: %s\n", error.c_str()); return 2;
    case engine::ParseStatus::Run: break;
    }
    engine::App app(std::move(options));
    return app.Run([] {
        scenes::RegisterAll();
        engine::Object* logger = engine::Object::Create("ModeLogger");
        logger->AddComponent<ModeLogger>();
        engine::Object::DontDestroyOnLoad(logger);
        engine::Log::AddSink([](engine::LogLevel, std::string_view line) {
            if (line.starts_with("[BotSeek]"))
                std::printf("t=%.2f %.*s%s\n", static_cast<double>(engine::Time::time()), static_cast<int>(line.size()),
                            line.data(), Where(line).c_str());
        });
    });
}
