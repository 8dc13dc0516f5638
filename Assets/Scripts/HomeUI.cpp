/*
 * Switches the scene between Home and a round by toggling lists of interface objects gathered at
 * start and by telling round control and the music to follow. A match passes from
 * AfterSelectPlayer to RunMatch to StartMode, each step handed to a loading screen as a callback.
 * Those callbacks and the button listener hold a handle to this component, so they do nothing once
 * it is gone. GoHome is the way back, and also the state from which a stored match is resumed.
 */
#include "HomeUI.h"

#include "AudioManager.h"
#include "GameModeManager.h"
#include "LoadingScreen.h"
#include "SceneUI.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

#include <array>
#include <string>

using engine::Handle;
using engine::Object;

static_assert(GameModeManager::kExecutionOrder < HomeUI::kExecutionOrder,
              "Home starts last, over the Home that round control shows at its start");

namespace {

constexpr int kSeek = 1;
constexpr int kHide = 2;

} // namespace

// ---- scene start -------------------------------------------------------------------------

void HomeUI::Start() {
    gmm = Object::FindObjectOfType<GameModeManager>();
    homeCanvas = SceneUI::FindInScene("HomeCanvas");
    // Needs homeCanvas to be set already: a home screen lying under "UI" would otherwise be
    // collected as round interface and shown by StartMode.
    FindGameplayUI();
    for (const char* name : {"PaintGateButton", "Btn_DoiDang", "Btn_XoayNhanVat", "ButtonCamera"})
        if (Object* o = SceneUI::FindInScene(name)) hideOnlyUI.emplace_back(o);
    BindModesButton();

    const int pending = engine::Prefs::GetInt(PendingModePref, -1);
    if (pending < 0) {
        GoHome();
        return;
    }
    // Cleared and saved before the match is resumed, so another scene load does not start the same
    // match again.
    engine::Prefs::SetInt(PendingModePref, -1);
    engine::Prefs::Save();
    // Puts round control, interface and music into their Home state first; AfterSelectPlayer then
    // takes the home screen away again for the loading screen.
    GoHome();
    AfterSelectPlayer(pending);
}

void HomeUI::OnDestroy() {
    // The token removes just the listener added in BindModesButton. The button may already be
    // destroyed, or may never have been found, and then there is nothing to undo.
    if (engine::Button* button = modesButton.get()) button->onClick.RemoveListener(modesToken);
}

void HomeUI::FindGameplayUI() {
    Object* ui = Object::Find("UI");
    if (!ui) return;
    // Looks at direct children only; deeper objects follow the visibility of their parent.
    for (engine::Transform* child : ui->transform()->children()) {
        Object* o = child->object();
        if (o == homeCanvas.get() || IsExcludedFromGameplayUI(o->name())) continue;
        gameplayUI.emplace_back(o);
    }
}

bool HomeUI::IsExcludedFromGameplayUI(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kExcluded{"ModeSelectCanvas", "MatchmakingCanvas",
                                                               "MapCanvas",        "SettingsCanvas",
                                                               "LoadingCanvas",    "SelectPlayerCanvas"};
    for (std::string_view excluded : kExcluded)
        if (name == excluded) return true;
    return false;
}

void HomeUI::BindModesButton() {
    Object* modes = nullptr;
    // Inactive objects are searched too, since the menu may be closed at start. With duplicate
    // names the last one found is kept.
    for (engine::Transform* t : Object::FindObjectsOfType<engine::Transform>(true)) {
        if (t->object()->name() == "ModesButton") modes = t->object();
        if (t->object()->name() == "MenuDim") menuDim = t->object();
    }
    engine::Button* button = modes ? modes->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // Only our own listener: the tap sound and the scene's bindings stay.
    modesButton = button;
    modesToken = button->onClick.AddListener([self = Handle<HomeUI>(this)] {
        if (HomeUI* home = self.get()) home->GoHome();
    });
}

// ---- the road of one match ---------------------------------------------------------------

void HomeUI::BeginMatch(int mode) {
    // The character popup comes first once it is in the game.
    AfterSelectPlayer(mode);
}

void HomeUI::AfterSelectPlayer(int mode) {
    SetHome(false);
    // The map popup comes after this loading screen once it is in the game.
    LoadingScreen::Run([self = Handle<HomeUI>(this), mode] {
        if (HomeUI* home = self.get()) home->RunMatch(mode);
    });
}

void HomeUI::RunMatch(int mode) {
    SetHome(false);
    // The lobby fills its slots between these two loading screens once it is in the game.
    LoadingScreen::Run([self = Handle<HomeUI>(this), mode] {
        // If the component died during the first loading screen, the chain ends here and the
        // second one is not opened.
        if (!self) return;
        LoadingScreen::Run([self, mode] {
            if (HomeUI* home = self.get()) home->StartMode(mode);
        });
    });
}

void HomeUI::StartMode(int mode) {
    // Hidden here as well, because PlayAgainHide and PlayAgainSeek enter at this step without
    // passing through the earlier ones.
    SetHome(false);
    SetAll(gameplayUI, true);
    // Must follow the line above: an object in both lists is first switched on with the round
    // interface, then off again when the player seeks.
    SetAll(hideOnlyUI, mode == kHide);
    if (GameModeManager* g = gmm.get()) {
        if (mode == kSeek)
            g->StartMode1();
        else
            g->StartMode2();
    }
    AudioManager::MusicGame();
}

void HomeUI::GoHome() {
    // The round is ended before the interface changes, so its controls do not disappear while it
    // still counts as active.
    if (GameModeManager* g = gmm.get()) g->ShowMenu();
    if (Object* dim = menuDim.get()) dim->SetActive(false);
    SetAll(gameplayUI, false);
    SetHome(true);
    AudioManager::MusicMenu();
}

void HomeUI::PlayAgainHide() { StartMode(kHide); }

void HomeUI::PlayAgainSeek() { StartMode(kSeek); }

void HomeUI::OnLeaderboard() { engine::Log::Info("[Home] Leaderboard — TODO"); }

void HomeUI::OnSettings() { engine::Log::Info("[Home] Settings — TODO"); }

void HomeUI::OnAd() { engine::Log::Info("[Home] Rewarded ad — TODO"); }

void HomeUI::OnAddCoins() { engine::Log::Info("[Home] Add coins — TODO"); }

// ---- steps -------------------------------------------------------------------------------

void HomeUI::SetHome(bool visible) {
    if (Object* canvas = homeCanvas.get()) canvas->SetActive(visible);
}

void HomeUI::SetAll(const std::vector<Handle<Object>>& objects, bool active) {
    // Objects destroyed since the lists were filled leave empty handles, which are passed over.
    for (const Handle<Object>& o : objects)
        if (o) o->SetActive(active);
}
