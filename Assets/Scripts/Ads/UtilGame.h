#pragma once
// UtilGame: integers and booleans in the prefs store under composed keys,
//   key + "_" + child + "_" + application identifier,
// each write saved at once.

#include <string>
#include <string_view>

class UtilGame {
public:
    static std::string ComposeKey(std::string_view key, std::string_view child);

    // `defaultValue` when the composed key is absent.
    static int GetDataInt(std::string_view key, int defaultValue, std::string_view child);
    static void SetDataInt(std::string_view key, int value, std::string_view child);

    // Stored as 1 (true) or 0 (false); true exactly when the stored integer is 1.
    static bool GetDataBool(std::string_view key, bool defaultValue, std::string_view child);
    static void SetDataBool(std::string_view key, bool value, std::string_view child);
};
