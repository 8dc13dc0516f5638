#pragma once
// PrefsFile: the text of the prefs file and back, apart from the files themselves, so that the
// loader's rules can be tested and fuzzed on bare bytes.
//
// A store is one JSON object of whole numbers in the range of int: {"Coin": 150}. Any other
// text is a foreign store (not JSON, not an object, a value that is not a whole number or is
// beyond int, such as 4294967298), read not at all rather than in part, so that a save never
// writes back a changed copy of it.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

using PrefsValues = std::map<std::string, int, std::less<>>;

// Fills `out` from `text` and returns true; for a foreign store returns false, leaves `out`
// empty and says why in `why`, one line naming the key when a value is at fault.
bool ParsePrefs(std::string_view text, PrefsValues& out, std::string& why);

// The file's text for `values`; ParsePrefs reads it back unchanged (keys in UTF-8).
std::string FormatPrefs(const PrefsValues& values);

} // namespace engine
