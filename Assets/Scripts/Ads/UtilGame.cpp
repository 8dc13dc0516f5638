/*
 * Joins a key and a child into one prefs key and keeps booleans as integers, so the bool pair
 * rests on the int pair.
 */
#include "Ads/UtilGame.h"

#include "engine/core/Application.h"
#include "engine/core/Prefs.h"

std::string UtilGame::ComposeKey(std::string_view key, std::string_view child) {
    // Key "Coin" with child "none" gives "Coin_none_" followed by the application identifier.
    std::string composed(key);
    composed += '_';
    composed += child;
    composed += '_';
    composed += engine::Application::identifier();
    return composed;
}

int UtilGame::GetDataInt(std::string_view key, int defaultValue, std::string_view child) {
    return engine::Prefs::GetInt(ComposeKey(key, child), defaultValue);
}

void UtilGame::SetDataInt(std::string_view key, int value, std::string_view child) {
    engine::Prefs::SetInt(ComposeKey(key, child), value);
    engine::Prefs::Save();
}

bool UtilGame::GetDataBool(std::string_view key, bool defaultValue, std::string_view child) {
    // An absent key with a default of true yields 1 and so reads true.
    return GetDataInt(key, defaultValue ? 1 : 0, child) == 1;
}

void UtilGame::SetDataBool(std::string_view key, bool value, std::string_view child) {
    SetDataInt(key, value ? 1 : 0, child);
}
