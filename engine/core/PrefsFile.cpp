#include "engine/core/PrefsFile.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdint>

namespace engine {

namespace {

// The library's reason, without its tag or the text it last read (which may run long).
std::string Reason(const nlohmann::json::exception& e) {
    if (e.id == 406) return "a number out of range";
    std::string what = e.what();
    if (const auto tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
    if (const auto last = what.find("; last read"); last != std::string::npos) what.erase(last);
    return what;
}

} // namespace

bool ParsePrefs(std::string_view text, PrefsValues& out, std::string& why) {
    out.clear();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        why = "is not a valid prefs file (" + Reason(e) + ")";
        return false;
    }
    if (!doc.is_object()) {
        why = "is not a valid prefs file (not a JSON object)";
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        bool inRange = false;
        if (value.is_number_unsigned())
            inRange = value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
        else if (value.is_number_integer())
            inRange = value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
        if (!inRange) {
            const std::string held = value.is_number() ? value.dump() : std::string("a ") + value.type_name();
            why = Log::Quote(key) + " holds " + held + ", not an integer from " + std::to_string(INT_MIN) + " to " +
                  std::to_string(INT_MAX);
            out.clear();
            return false;
        }
        out[key] = value.get<int>();
    }
    return true;
}

std::string FormatPrefs(const PrefsValues& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    // Keys come from the game's code or from a parsed file, so they are UTF-8; a stray byte
    // is written as U+FFFD rather than failing the save.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace engine
