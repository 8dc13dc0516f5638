/*
 * Turns argv into an AppOptions and writes the help text, both from one table of flags, so a row
 * added there is parsed and listed alike. Parse looks a word up in that table first and then among
 * the game's flags, takes the next word when the flag wants a value, and hands it to the row's
 * apply function or stores it under the game flag's name. The readers refuse a value by returning
 * false, and Parse words the error. Words are applied from left to right, so a value given twice
 * keeps the later one, except that --screenshot adds an entry and --at changes the last entry.
 */
#include "engine/app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace engine {

namespace {

// The whole of `s` as a finite number in [min, max]. from_chars takes no spaces, '+' or hex
// prefix, so "nan", " 2", "2s" and "1e400" are all refused.
bool ReadNumber(std::string_view s, double min, double max, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // Success alone is not enough: from_chars stops at the first character it cannot use, so "2s"
    // gives 2 with p short of the end.
    return ec == std::errc() && p == end && std::isfinite(out) && out >= min && out <= max;
}

// The whole of `s` as an integer of T; one beyond T's range is refused, never wrapped.
template <class T>
bool ReadWhole(std::string_view s, T& out) {
    // The view can be a slice of a longer word, as the width in "1280x720" is, so the end comes
    // from its size and not from a terminator.
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Reads into a local first, so `out` keeps its old value when the number is malformed or out of
// range.
bool ReadWhole(std::string_view s, int min, int max, int& out) {
    int n = 0;
    if (!ReadWhole(s, n) || n < min || n > max) return false;
    out = n;
    return true;
}

// The range is checked on the double, before narrowing. Since negatives are refused, the -1 that
// means "run until quit" can only come from the default, while 0 is a real limit.
bool ReadSeconds(std::string_view s, float& out) {
    double v = 0;
    if (!ReadNumber(s, 0.0, AppOptions::kMaxSeconds, v)) return false;
    out = static_cast<float>(v);
    return true;
}

// Splits at the first 'x'; a second one stays in the height and gets it refused. Both sides are
// read before either is stored, so a refused size leaves `o` as it was.
bool ReadSize(std::string_view s, AppOptions& o) {
    const size_t x = s.find('x');
    int w = 0, h = 0;
    // The npos test must come first: npos + 1 wraps to 0, so without it a plain "800" would be
    // read twice and pass as 800x800.
    if (x == std::string_view::npos || !ReadWhole(s.substr(0, x), AppOptions::kMinSide, AppOptions::kMaxSide, w) ||
        !ReadWhole(s.substr(x + 1), AppOptions::kMinSide, AppOptions::kMaxSide, h))
        return false;
    o.width = w;
    o.height = h;
    return true;
}

// A flag's value may be anything but empty or another flag.
bool IsFlag(std::string_view a) { return a.size() > 2 && a.substr(0, 2) == "--"; }

// One row of the flag table. With an empty `value` the flag is a switch, and Parse calls apply
// with an empty view without consuming a word. `accepts` may stay empty only where apply cannot
// refuse, because the error line quotes it.
struct EngineFlag {
    std::string_view name;    // with the dashes
    std::string_view value;   // the value's name; empty: a switch
    std::string_view meaning; // for --help
    std::string_view fallback; // for --help
    std::string_view accepts; // what a refused value should have been
    // False: the value is refused.
    bool (*apply)(AppOptions& o, std::string_view value);
};

constexpr std::string_view kHelp = "--help";

// Help prints the rows in this order. The defaults and ranges here are only text: the real
// defaults are the initialisers in AppOptions and the real limits its constants, so change both
// together. The lambdas must capture nothing, or they would not convert to function pointers.
const EngineFlag kFlags[] = {
    {"--headless", "", "no window: a fixed time step, and no GPU unless --gl", "a window", "",
     [](AppOptions& o, std::string_view) { return o.headless = true; }},
    {"--gl", "", "with --headless: draw offscreen through Mesa (screenshots need it)", "off", "",
     [](AppOptions& o, std::string_view) { return o.gl = true; }},
    {"--draw-every-frame", "", "headless: draw every frame, not only the frames a screenshot reads", "off", "",
     [](AppOptions& o, std::string_view) { return o.drawEveryFrame = true; }},
    {"--dt", "SECONDS", "the fixed step of a headless run", "1/60", "seconds in [0.001, 1]",
     [](AppOptions& o, std::string_view v) {
         double dt = 0;
         if (!ReadNumber(v, AppOptions::kMinDt, AppOptions::kMaxDt, dt)) return false;
         o.dt = static_cast<float>(dt);
         return true;
     }},
    {"--seconds", "N", "stop after N seconds of run time (game time when headless)", "run until quit",
     "seconds in [0, 1e7]", [](AppOptions& o, std::string_view v) { return ReadSeconds(v, o.seconds); }},
    {"--frames", "N", "stop after N frames", "no limit", "a whole number in [0, 2147483647]",
     [](AppOptions& o, std::string_view v) { return ReadWhole(v, 0, INT_MAX, o.frames); }},
    {"--seed", "N", "seed of every random source, so a run repeats", "from the clock",
     "a whole number in [0, 18446744073709551615]",
     [](AppOptions& o, std::string_view v) {
         // For an unsigned type from_chars takes no minus sign, so "-1" is refused instead of
         // becoming a huge seed.
         uint64_t seed = 0;
         if (!ReadWhole(v, seed)) return false;
         o.seed = seed;
         return true;
     }},
    {"--data-dir", "DIR", "folder of the stored values (made when missing)", "$XDG_DATA_HOME/hideseek", "",
     [](AppOptions& o, std::string_view v) {
         o.dataDir = v;
         return true;
     }},
    {"--log", "FILE", "write the log to FILE too", "stderr only", "",
     [](AppOptions& o, std::string_view v) {
         o.logFile = v;
         return true;
     }},
    {"--size", "WxH", "window or offscreen size in pixels", "1280x720", "WxH, each side in [64, 8192]",
     [](AppOptions& o, std::string_view v) { return ReadSize(v, o); }},
    {"--screenshot", "FILE", "save a PNG of the screen at the time of the --at after it; repeatable", "none", "",
     [](AppOptions& o, std::string_view v) {
         // The time starts at 0 and a following --at replaces it: "--screenshot a.png --at 2
         // --screenshot b.png" takes a.png at 2 s and b.png at 0 s.
         o.screenshots.push_back({std::string(v), 0.f});
         return true;
     }},
    {"--at", "SECONDS", "run time of the screenshot named just before", "0", "seconds in [0, 1e7]",
     [](AppOptions& o, std::string_view v) { return ReadSeconds(v, o.screenshots.back().atSeconds); }},
    {"--script", "FILE", "scripted input: taps, drags, keys, waits, screenshots", "none", "",
     [](AppOptions& o, std::string_view v) {
         o.script = v;
         return true;
     }},
    {"--dump-scene", "", "print the object tree after the run, or after its first frame", "off", "",
     [](AppOptions& o, std::string_view) { return o.dumpScene = true; }},
    {"--scene", "NAME", "the first scene to load, e.g. RenderTest", "build index 0", "",
     [](AppOptions& o, std::string_view v) {
         o.scene = v;
         return true;
     }},
};

const EngineFlag* FindEngineFlag(std::string_view name) {
    for (const EngineFlag& f : kFlags)
        if (f.name == name) return &f;
    return nullptr;
}

// Game flags are declared without dashes, so they are added for the comparison. The result points
// into the caller's vector, and the first of two equal names wins.
const FlagDef* FindGameFlag(const std::vector<FlagDef>& flags, std::string_view name) {
    for (const FlagDef& f : flags)
        if ("--" + f.name == name) return &f;
    return nullptr;
}

std::string Range(int min, int max) { return "[" + std::to_string(min) + ", " + std::to_string(max) + "]"; }

} // namespace

ParseStatus AppOptions::Parse(int argc, const char* const* argv, const std::vector<FlagDef>& gameFlags,
                              AppOptions& o, std::string& error) {
    // Number flags start at their fallback, which is not checked against min and max. Text flags
    // get no entry, so a name missing from extraText means the flag was not given.
    for (const FlagDef& f : gameFlags)
        if (!f.text) o.extra[f.name] = f.fallback;
    auto bad = [&](std::string line) {
        error = std::move(line);
        return ParseStatus::Bad;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // Takes effect when reached: an error before --help is still reported, and words after it
        // are not looked at.
        if (a == kHelp) return ParseStatus::Help;
        const EngineFlag* flag = FindEngineFlag(a);
        // On a name clash the engine's flag wins, and the game's is never reached.
        const FlagDef* game = flag ? nullptr : FindGameFlag(gameFlags, a);
        if (!flag && !game) {
            if (IsFlag(a)) return bad("unknown flag " + std::string(a) + " (see --help)");
            return bad("unexpected argument \"" + std::string(a) + "\" (flags start with --; see --help)");
        }
        const std::string_view valueName = flag ? flag->value : std::string_view(game->value);
        std::string_view v;
        // A game number flag must name its value: with an empty `value` it would take no word and
        // then be refused for an empty number.
        if (!valueName.empty()) {
            const std::string need = std::string(a) + " needs a value (" + std::string(valueName) + ")";
            // The bound is tested first, since the entry past the last argument is a null pointer
            // in main's argv.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return bad(need);
            // Only two dashes with something after them count as a flag, so "-5" gets through to
            // the range check.
            if (IsFlag(argv[i + 1])) return bad(need + ", not the flag " + argv[i + 1]);
            v = argv[++i];
        }
        if (game && game->text) {
            o.extraText[game->name] = std::string(v);
            continue;
        }
        if (game) {
            int n = 0;
            if (!ReadWhole(v, game->min, game->max, n))
                return bad(std::string(a) + " takes a whole number in " + Range(game->min, game->max) + ", not \"" +
                           std::string(v) + "\"");
            o.extra[game->name] = n;
            continue;
        }
        // Must run before apply, which calls back() on the list of screenshots.
        if (a == "--at" && o.screenshots.empty()) return bad("--at follows a --screenshot FILE");
        if (!flag->apply(o, v))
            return bad(std::string(a) + " takes " + std::string(flag->accepts) + ", not \"" + std::string(v) + "\"");
    }
    // Checked after the loop because --gl may come later on the line than --screenshot.
    if (o.headless && !o.gl && !o.screenshots.empty())
        return bad("--screenshot needs --gl in a headless run (without it nothing is drawn)");
    return ParseStatus::Run;
}

std::string AppOptions::Help(const std::vector<FlagDef>& gameFlags) {
    struct Line {
        std::string flag, meaning, fallback;
    };
    std::vector<Line> lines;
    lines.push_back({std::string(kHelp), "print this list and exit", ""});
    for (const EngineFlag& f : kFlags)
        lines.push_back({std::string(f.name) + (f.value.empty() ? "" : " " + std::string(f.value)),
                         std::string(f.meaning) + (f.accepts.empty() ? "" : "; " + std::string(f.accepts)),
                         std::string(f.fallback)});
    for (const FlagDef& f : gameFlags) {
        if (f.text)
            lines.push_back({"--" + f.name + " " + f.value, f.meaning, ""});
        else
            lines.push_back({"--" + f.name + " " + f.value, f.meaning + "; a whole number in " + Range(f.min, f.max),
                             std::to_string(f.fallback)});
    }
    // Pads to the longest flag plus two spaces, so the meanings line up. If "--draw-every-frame"
    // (18) is the longest, "--help" (6) gets 14 spaces.
    size_t width = 0;
    for (const Line& l : lines) width = std::max(width, l.flag.size());
    std::string text = "usage: hideseek [flags]\n";
    for (const Line& l : lines) {
        text += "  " + l.flag + std::string(width + 2 - l.flag.size(), ' ') + l.meaning;
        if (!l.fallback.empty()) text += " (default: " + l.fallback + ")";
        text += '\n';
    }
    return text;
}

// Parse fills in the declared number flags, so `fallback` is also what a text flag's name returns.
int AppOptions::ExtraInt(const std::string& name, int fallback) const {
    auto it = extra.find(name);
    return it == extra.end() ? fallback : it->second;
}

std::string AppOptions::ExtraText(const std::string& name) const {
    auto it = extraText.find(name);
    return it == extraText.end() ? std::string() : it->second;
}

} // namespace engine
