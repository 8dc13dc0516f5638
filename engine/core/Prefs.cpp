#include "engine/core/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/PrefsFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

struct PrefsState {
    std::string dir;
    PrefsValues values;
    bool dirty = false;
    // What kept a foreign file from being set aside ("could not be set aside as ... (why)");
    // while it is still in place no save may write over it. Empty when there is none.
    std::string stuck;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

fs::path FilePath() { return fs::path(State().dir) / "prefs.json"; }

std::string ErrnoText() { return std::error_code(errno, std::generic_category()).message(); }

// Moves a bad file out of the way, unchanged, so that the next save cannot destroy what a
// person may still want to recover. Empty when it moved, else why not; `aside` is its new name.
std::string SetAside(const fs::path& file, fs::path& aside) {
    std::error_code ec;
    aside = file;
    aside += ".corrupt";
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += ".corrupt" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    return ec ? ec.message() : "";
}

void KeepForeign(const fs::path& file, const std::string& why) {
    fs::path aside;
    const std::string failed = SetAside(file, aside);
    const std::string head = "[Prefs] " + file.string() + ": " + why + "; ";
    if (failed.empty()) {
        Log::Error(head + "kept as " + aside.filename().string() + ", starting on defaults");
        return;
    }
    State().stuck = "could not be set aside as " + aside.filename().string() + " (" + failed + ")";
    Log::Error(head + State().stuck + ", so it stays as it is and no save writes over it; starting on defaults");
}

void Load() {
    PrefsState& s = State();
    s.values.clear();
    s.dirty = false;
    s.stuck.clear();
    const fs::path file = FilePath();
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    if (ec) {
        s.stuck = "could not be looked at (" + ec.message() + ")";
        Log::Error("[Prefs] " + file.string() + ": " + s.stuck + ", so no save writes over it; starting on defaults");
        return;
    }
    if (!exists) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) return KeepForeign(file, "cannot be read (" + ErrnoText() + ")");
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    if (!ParsePrefs(text.str(), s.values, why)) KeepForeign(file, why);
}

// Writes `text` to a temporary file, flushes it to the disk and renames it over `file`, so
// that a crash at any moment leaves either the old file or the new one. Empty when it did,
// else why not.
std::string WriteReplacing(const fs::path& file, const std::string& text) {
    fs::path tmp = file;
    tmp += ".tmp";
    const std::string tmpName = tmp.filename().string();
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return "cannot create " + tmpName + " (" + ErrnoText() + ")";
    std::string failed;
    if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0)
        failed = "cannot write " + tmpName + " (" + ErrnoText() + ")";
    else if (fsync(fileno(f)) != 0)
        failed = "cannot flush " + tmpName + " to the disk (" + ErrnoText() + ")";
    if (std::fclose(f) != 0 && failed.empty()) failed = "cannot close " + tmpName + " (" + ErrnoText() + ")";
    std::error_code ec;
    if (failed.empty()) {
        fs::rename(tmp, file, ec);
        if (ec) failed = "cannot rename " + tmpName + " to " + file.filename().string() + " (" + ec.message() + ")";
    }
    if (!failed.empty()) fs::remove(tmp, ec);
    return failed;
}

} // namespace

std::string Prefs::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/hideseek";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/hideseek";
}

void Prefs::Open(const std::string& dataDir) {
    State().dir = dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) Log::Error("[Prefs] cannot create data folder " + dataDir + ": " + ec.message());
    Load();
}

const std::string& Prefs::dataDir() { return State().dir; }

int Prefs::GetInt(std::string_view key, int defaultValue) {
    auto& v = State().values;
    auto it = v.find(key);
    return it == v.end() ? defaultValue : it->second;
}

void Prefs::SetInt(std::string_view key, int value) {
    auto& s = State();
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == value) return;
    s.values[std::string(key)] = value;
    s.dirty = true;
}

bool Prefs::HasKey(std::string_view key) { return State().values.find(key) != State().values.end(); }

void Prefs::DeleteKey(std::string_view key) {
    auto& s = State();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Prefs::DeleteAll() {
    State().values.clear();
    State().dirty = true;
}

bool Prefs::hasUnsavedChanges() { return State().dirty; }

bool Prefs::Save() {
    PrefsState& s = State();
    if (!s.dirty) return true;
    const fs::path file = FilePath();
    std::string failed;
    if (s.dir.empty())
        failed = "no data folder is open";
    else if (!s.stuck.empty())
        failed = "the file there " + s.stuck + " and would be lost";
    else
        failed = WriteReplacing(file, FormatPrefs(s.values));
    if (!failed.empty()) {
        Log::Error("[Prefs] cannot save " + file.string() + ": " + failed);
        return false;
    }
    s.dirty = false;
    return true;
}

} // namespace engine
