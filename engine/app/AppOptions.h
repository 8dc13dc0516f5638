#pragma once
// Command line of the hideseek executable.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScreenshotRequest {
    std::string file;
    float atSeconds = 0.f; // game-start-relative real seconds of the run
};

struct AppOptions {
    bool headless = false;     // no window; a fixed dt per frame
    bool gl = false;           // with --headless: render offscreen for screenshots
    float dt = 1.f / 60.f;     // headless frame step (s)
    float seconds = -1.f;      // stop after this much run time (s); < 0: run until quit
    int frames = -1;           // stop after this many frames; < 0: no limit
    std::optional<uint64_t> seed;
    std::string dataDir;       // prefs folder; empty: the user's data folder
    std::string logFile;
    int width = 1280, height = 720;
    std::vector<ScreenshotRequest> screenshots;
    std::string script;        // scripted input file
    bool dumpScene = false;    // print the object tree and exit
    std::string scene;         // first scene to load; empty: build index 0
    // Flags the engine does not know ("--room 2"), for the game to read.
    std::map<std::string, std::string> extra;

    // Parses argv; on a bad flag returns false with a message in `error`.
    static bool Parse(int argc, const char* const* argv, AppOptions& out, std::string& error);
    // A game flag's value, or `fallback`.
    std::string Extra(const std::string& name, const std::string& fallback = "") const;
    int ExtraInt(const std::string& name, int fallback) const;
};

} // namespace engine
