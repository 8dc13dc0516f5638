#include "engine/core/Prefs.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

struct PrefsState {
    std::string dir;
    std::map<std::string, int, std::less<>> values;
    bool dirty = false;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

fs::path FilePath() { return fs::path(State().dir) / "prefs.json"; }

// Moves a bad file out of the way so the next save cannot destroy what a person may
// still want to recover.
void SetAside(const fs::path& file, const std::string& why) {
    fs::path aside = file;
    aside += ".corrupt";
    for (int n = 1; fs::exists(aside); ++n) {
        aside = file;
        aside += ".corrupt" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    Log::Error("[Prefs] " + file.string() + ": " + why + "; kept as " + aside.filename().string() +
               ", starting on defaults");
}

void Load() {
    PrefsState& s = State();
    s.values.clear();
    s.dirty = false;
    const fs::path file = FilePath();
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SetAside(file, "cannot be read");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        SetAside(file, "is not a valid prefs file");
        return;
    }
    for (auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) {
            SetAside(file, "holds a non-integer value under \"" + key + "\"");
            s.values.clear();
            return;
        }
        s.values[key] = value.get<int>();
    }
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
    if (s.dir.empty()) return false;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [k, v] : s.values) doc[k] = v;
    const std::string text = doc.dump(1);
    const fs::path file = FilePath();
    fs::path tmp = file;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = f && std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
    if (f) std::fclose(f);
    std::error_code ec;
    if (ok) fs::rename(tmp, file, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        Log::Error("[Prefs] cannot save " + file.string());
        return false;
    }
    s.dirty = false;
    return true;
}

} // namespace engine
