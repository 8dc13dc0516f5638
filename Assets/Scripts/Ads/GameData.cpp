/*
 * Gives each service value a named getter and setter over small helpers that supply the fixed
 * child and the fallback for reads. A getter and its setter are tied only by their key text, so
 * both literals must stay identical or a written value is never read back. Integers are stored as
 * given, without a range check; flags are mapped to 1 and 0.
 */
#include "Ads/GameData.h"

#include "Ads/UtilGame.h"

namespace {

constexpr const char* kChild = "none";

int Get(const char* key, int defaultValue) { return UtilGame::GetDataInt(key, defaultValue, kChild); }
void Set(const char* key, int value) { UtilGame::SetDataInt(key, value, kChild); }
// The default of 1 makes a flag that was never stored read as on; a stored number other than 1
// reads as off.
bool GetBool(const char* key) { return Get(key, 1) == 1; }
void SetBool(const char* key, bool value) { Set(key, value ? 1 : 0); }

} // namespace

engine::Event GameData::OnMusicChanged;

int GameData::Coin() { return Get("Coin", 100); }
void GameData::SetCoin(int value) { Set("Coin", value); }
int GameData::GameSession1() { return Get("GameSession1", 0); }
void GameData::SetGameSession1(int value) { Set("GameSession1", value); }
int GameData::FloorInter() { return Get("FloorInter", 0); }
void GameData::SetFloorInter(int value) { Set("FloorInter", value); }

bool GameData::Music() { return GetBool("Music"); }
void GameData::SetMusic(bool value) {
    SetBool("Music", value);
    // Raised after the store so that a listener calling Music() reads the new value; it fires even
    // when the value did not change.
    OnMusicChanged.Invoke();
}
bool GameData::Sound() { return GetBool("Sound"); }
void GameData::SetSound(bool value) { SetBool("Sound", value); }
bool GameData::Vibrate() { return GetBool("Vibrate"); }
void GameData::SetVibrate(bool value) { SetBool("Vibrate", value); }
int GameData::IndexPlayer() { return Get("IndexPlayer", 0); }
void GameData::SetIndexPlayer(int value) { Set("IndexPlayer", value); }
int GameData::Tutorial() { return Get("Tutorial", 0); }
void GameData::SetTutorial(int value) { Set("Tutorial", value); }
int GameData::Rate() { return Get("Rate", 0); }
void GameData::SetRate(int value) { Set("Rate", value); }
int GameData::AOAFisrt() { return Get("AOAFisrt", 0); }
void GameData::SetAOAFisrt(int value) { Set("AOAFisrt", value); }
int GameData::Native() { return Get("Native", 0); }
void GameData::SetNative(int value) { Set("Native", value); }
int GameData::InterSplash() { return Get("InterSplash", 0); }
void GameData::SetInterSplash(int value) { Set("InterSplash", value); }
int GameData::AOAInter() { return Get("AOAInter", 0); }
void GameData::SetAOAInter(int value) { Set("AOAInter", value); }
int GameData::TimeInterAds() { return Get("TimeInterAds", 0); }
void GameData::SetTimeInterAds(int value) { Set("TimeInterAds", value); }
