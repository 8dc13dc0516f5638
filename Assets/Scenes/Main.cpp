// hideseek: the game's executable.

#include "Scenes.h"

#include "engine/app/App.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::vector<engine::FlagDef> flags = scenes::CommandLineFlags();
    engine::AppOptions options;
    std::string error;
    // Help and a bad command line both return before an App is constructed: help goes to stdout
    // with exit code 0, a parse error to stderr with 2. Only Run reaches the code below.
    switch (engine::AppOptions::Parse(argc, argv, flags, options, error)) {
    case engine::ParseStatus::Help: std::fputs(engine::AppOptions::Help(flags).c_str(), stdout); return 0;
    case engine::ParseStatus::Bad: std::fprintf(stderr, "hideseek: %s\n", error.c_str()); return 2;
    case engine::ParseStatus::Run: break;
    }
    engine::App app(std::move(options));
    return app.Run([] { scenes::RegisterAll(); });
}
