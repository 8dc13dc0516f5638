#pragma once
// Prefs: the integer key-value store behind every stored value of the game.
//
// One file, <data dir>/prefs.json (its text: PrefsFile.h). Save writes a temporary file,
// flushes it and renames it over the old one, so a crash mid-write never leaves a torn file.
// A foreign file (corrupt, truncated, unreadable, or holding a value that is not an int) is
// kept aside unchanged as prefs.json.corrupt (numbered if that exists), reported in one log
// line, and the game starts on defaults. When it cannot be moved (a read-only folder), the
// line says so and why, and no save of this run writes over it. A failed save logs why.
// Unsaved writes are saved at pause and at quit.

#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Opens the store in `dataDir` (created if missing), dropping whatever was loaded.
    static void Open(const std::string& dataDir);
    // $XDG_DATA_HOME/hideseek, else ~/.local/share/hideseek.
    static std::string DefaultDataDir();
    static const std::string& dataDir();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file if anything changed since the last save. False, with a log line giving
    // the reason, when it cannot.
    static bool Save();
    static bool hasUnsavedChanges();
};

} // namespace engine
