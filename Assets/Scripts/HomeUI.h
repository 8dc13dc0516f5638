#pragma once
// HomeUI: the home screen's flow. It binds the authored home screen, decides once which
// interface objects belong to a round (every child of "UI" but the home screen and the popups:
// shown in a round, hidden at Home), resumes a match that a character change interrupted, and
// strings the screens of a match together: loading screen, loading screen, loading screen, round
// start. The character popup, the map popup and the lobby slot in between once they exist.
// GoHome ends the round and shows Home again.

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/UIEvent.h"

#include <string_view>
#include <vector>

namespace engine {
class Button;
class Object;
} // namespace engine

class GameModeManager;

class HomeUI : public engine::Behaviour {
public:
    // Starts after every other component, so the screens that build in code exist when it looks
    // for the round's interface.
    static constexpr int kExecutionOrder = 1000;
    // Stored match mode that survives a scene reload; -1 none.
    static constexpr const char* PendingModePref = "PendingMatchMode";

    // A mode card's tap: 1 the player seeks, 2 the player hides.
    void BeginMatch(int mode);
    // Ends whatever runs and shows Home.
    void GoHome();
    // A round at once, without popups, lobby or loading screen.
    void PlayAgainHide();
    void PlayAgainSeek();
    // Home buttons whose screens come later: each writes one line.
    void OnLeaderboard();
    void OnSettings();
    void OnAd();
    void OnAddCoins();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void AfterSelectPlayer(int mode);
    void RunMatch(int mode);
    void StartMode(int mode);
    void SetHome(bool visible);
    static void SetAll(const std::vector<engine::Handle<engine::Object>>& objects, bool active);
    // The home screen and the popups, which bring themselves up and down.
    static bool IsExcludedFromGameplayUI(std::string_view name);
    void FindGameplayUI();
    void BindModesButton();

    engine::Handle<engine::Object> homeCanvas;
    engine::Handle<engine::Object> menuDim;
    engine::Handle<GameModeManager> gmm;
    // Shown in a round, hidden at Home; filled once at start.
    std::vector<engine::Handle<engine::Object>> gameplayUI;
    // Shown only in a round where the player hides; filled once at start.
    std::vector<engine::Handle<engine::Object>> hideOnlyUI;
    engine::Handle<engine::Button> modesButton;
    engine::UIEvent::Token modesToken = 0;
};
