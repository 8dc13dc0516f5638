#pragma once
// Command line of the hideseek executable: the engine's flags, plus whole-number flags the game
// declares (`--room 2`). Every value is read whole, finite and in range, or the line is refused.
// A game flag may instead take text, kept as given for the game to read (`--brush FF3030`).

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

// A flag the game adds to the engine's: a whole number, or text.
struct FlagDef {
    std::string name;    // without the dashes: "room"
    std::string value;   // the value's name in --help: "N"
    std::string meaning; // one line for --help
    int min = 0, max = 0; // accepted values, inclusive
    int fallback = 0;    // the value when the flag is not given, in [min, max]
    // The value is text, any non-empty word; min, max and fallback play no part.
    bool text = false;
};

enum class ParseStatus {
    Run,  // start the game
    Help, // --help: print Help() and exit 0
    Bad,  // refused: print the error line and exit 2
};

struct AppOptions {
    // Limits of the numbers a command line may give.
    static constexpr double kMinDt = 0.001;       // s; below this a headless run barely moves
    static constexpr double kMaxDt = 1.0;          // s
    static constexpr double kMaxSeconds = 1e7;    // s of run time (about 115 days)
    static constexpr int kMinSide = 64, kMaxSide = 8192; // pixels of --size

    bool headless = false;     // no window; a fixed dt per frame
    bool gl = false;           // with --headless: render offscreen for screenshots
    bool drawEveryFrame = false; // headless: draw every frame, not only the ones read
    float dt = 1.f / 60.f;     // headless frame step (s), [kMinDt, kMaxDt]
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
    // The game's flags by name (without dashes), each given or at its fallback.
    std::map<std::string, int> extra;
    // The game's text flags that were given, by name.
    std::map<std::string, std::string> extraText;

    // Reads argv against the engine's flags and `gameFlags`; on Bad, `error` is one line naming
    // the flag or value refused.
    static ParseStatus Parse(int argc, const char* const* argv, const std::vector<FlagDef>& gameFlags,
                             AppOptions& out, std::string& error);
    // Every flag with its meaning and default, one a line.
    static std::string Help(const std::vector<FlagDef>& gameFlags);
    // A game flag's value, or `fallback` when the game did not declare it.
    int ExtraInt(const std::string& name, int fallback) const;
    // A text flag's value, or empty when it was not given.
    std::string ExtraText(const std::string& name) const;
};

} // namespace engine
