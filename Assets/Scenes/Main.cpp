// hideseek: the game's executable.

#include "Scenes.h"

#include "engine/app/App.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    engine::AppOptions options;
    std::string error;
    if (!engine::AppOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "hideseek: %s\n", error.c_str());
        return 2;
    }
    engine::App app(std::move(options));
    return app.Run([] { scenes::RegisterAll(); });
}
