// seek_modes: the game as build/hideseek runs it, with the seekers' logModes on, so a run says
// when a seeker chases or investigates: every seeker line goes to standard output with the game
// time before it. A screenshot of that moment is then taken with build/hideseek and the same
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

#include <cstdio>
#include <string_view>

namespace {

class ModeLogger : public engine::Behaviour {
public:
    void Update() override {
        if (auto* seek = engine::Object::FindObjectOfType<BotSeekController>()) seek->logModes = true;
    }
};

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
                std::printf("t=%.2f %.*s\n", static_cast<double>(engine::Time::time()), static_cast<int>(line.size()),
                            line.data());
        });
    });
}
