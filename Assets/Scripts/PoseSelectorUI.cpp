/*
 * Binds an authored pose panel and its gate button, then turns slot taps into the animator's
 * "Pose" number. Start finds the animator, binds the objects and closes the panel. A tap enters at
 * PickSlot and reaches ApplyPick directly or through a rewarded ad; ApplyPick stores activeSlot,
 * sets the animator and redraws the overlays. activeSlot is the one record of the choice and
 * slotPicks follows it by index. Closing the panel leaves the chosen pose in force.
 */
#include "PoseSelectorUI.h"

#include "AudioManager.h"
#include "PlayerRef.h"
#include "SceneUI.h"
#include "UIFont.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

int PoseHash() {
    static const int hash = Animator::StringToHash("Pose");
    return hash;
}

// A button on `go` (added when missing) drawn through the object's image.
void EnsureButton(Object* go) {
    auto* button = SceneUI::GetOrAdd<Button>(go);
    button->targetGraphic = go->GetComponent<Image>();
}

} // namespace

// ---- scene start ---------------------------------------------------------------------------

void PoseSelectorUI::Start() {
    if (Object* o = PlayerRef::Resolve(characterRootName)) anim = o->GetComponentInChildren<Animator>(true);
    if (!anim) Log::Warning("[PoseSelector] No Animator on '" + characterRootName + "'.");
    SceneUI::EnsureEventSystem();
    BindAll();
    // Has to follow BindAll: Close works through the handles bound there, hiding a panel that was
    // authored visible and giving the gate its closed look.
    Close();
}

void PoseSelectorUI::AuthorUI() {
    if (!font) font = UIFont::Default();
    SceneUI::EnsureEventSystem();
    BindAll();
    Close();
}

void PoseSelectorUI::BindAll() {
    // Start and AuthorUI both bind. Without the clear, a second binding would append four more
    // entries behind the first four.
    slotPicks.clear();
    Object* panel = nullptr;
    if (Object* canvas = SceneUI::FindInScene(paintCanvasName))
        if (Transform* child = canvas->transform()->Find(posePanelName)) panel = child->object();
    // Reached when the canvas is absent or the panel is not found under it.
    if (!panel) panel = SceneUI::FindInScene(posePanelName);

    if (!panel) {
        Log::Warning("[PoseSelector] '" + posePanelName + "' not found under '" + paintCanvasName + "'.");
    } else {
        panelRoot = panel;
        if (Transform* close = panel->transform()->Find("CloseBtn")) EnsureButton(close->object());
        for (int i = 1; i <= kSlotCount; ++i) {
            const std::string slotName = "Slot" + std::to_string(i);
            Transform* slot = panel->transform()->Find(slotName);
            if (!slot) {
                Log::Warning("[PoseSelector] '" + slotName + "' missing.");
                // The empty entry holds the place: with Slot2 missing, Slot3 still lands at index
                // 2, the number its tap passes.
                slotPicks.emplace_back();
                continue;
            }
            bool created = false;
            Object* pickGo = SceneUI::GetOrCreate("Pick", slot, &created);
            auto* pick = SceneUI::GetOrAdd<Image>(pickGo);
            pick->raycastTarget = false;
            if (pickSprite) pick->sprite = pickSprite;
            if (created) {
                pick->color = Color::white;
                RectTransform::Of(pickGo)->Stretch();
            }
            pickGo->transform()->SetAsLastSibling();
            pickGo->SetActive(false);
            slotPicks.emplace_back(pick);
            EnsureButton(slot->object());
        }
    }
    BindGate();
    RefreshPicks();
}

void PoseSelectorUI::BindGate() {
    Object* gate = SceneUI::FindInScene(doiDangButtonName);
    if (!gate) {
        Log::Warning("[PoseSelector] '" + doiDangButtonName + "' not found.");
        return;
    }
    // Update reads this handle every frame. If no gate was ever bound it stays empty, and an
    // opened panel is closed again at the next Update.
    gateTf = gate->transform();
    gateBtn = SceneUI::GetOrAdd<Button>(gate);
    if (Image* image = gate->GetComponent<Image>()) {
        gateBtn->targetGraphic = image;
        gateImg = image;
    }
}

// ---- panel ---------------------------------------------------------------------------------

bool PoseSelectorUI::PanelShown() const { return panelRoot && panelRoot->activeSelf(); }

void PoseSelectorUI::Toggle() {
    // Asked before the panel is checked, so a tap that closes the panel requests an ad just as an
    // opening one does.
    if (ads) ads->ShowInterAds_Native();
    if (!panelRoot) return;
    if (PanelShown())
        Close();
    else
        Open();
}

void PoseSelectorUI::Open() {
    if (Object* panel = panelRoot.get()) {
        panel->transform()->SetAsLastSibling();
        panel->SetActive(true);
    }
    if (Image* image = gateImg.get(); image && gateOnSprite) image->sprite = gateOnSprite;
    RefreshPicks();
}

void PoseSelectorUI::Close() {
    if (Object* panel = panelRoot.get()) panel->SetActive(false);
    if (Image* image = gateImg.get(); image && gateOffSprite) image->sprite = gateOffSprite;
}

void PoseSelectorUI::Update() {
    // The panel never stays open without its gate.
    if (PanelShown() && !(gateTf && gateTf->object()->activeInHierarchy())) Close();
}

// ---- poses ---------------------------------------------------------------------------------

void PoseSelectorUI::PickSlot(int slotIndex) {
    if (slotIndex < 0 || slotIndex >= kSlotCount) return;
    if (slotIndex < 2) {
        ApplyPick(slotIndex);
        return;
    }
    // Choosing and dropping the third or fourth pose alike goes through an ad.
    if (!ads || !ads->IsRewardReady()) return;
    // The reward can arrive after this component is gone; the handle then yields null and the
    // callback does nothing.
    Handle<PoseSelectorUI> self(this);
    ads->OnRewardView(
        [self, slotIndex] {
            if (PoseSelectorUI* p = self.get()) p->ApplyPick(slotIndex);
        },
        [] {});
}

void PoseSelectorUI::ApplyPick(int slot) {
    // Tapping the chosen slot drops it. With slot 2 active, another tap on 2 gives -1 and "Pose"
    // 0, while a tap on 0 moves the choice there and sets "Pose" 4.
    if (slot == activeSlot) slot = -1;
    activeSlot = slot;
    SetPose(slot < 0 ? 0 : PoseForSlot[static_cast<size_t>(slot)]);
    RefreshPicks();
    AudioManager::PoseChange();
}

void PoseSelectorUI::ClearSelection() {
    activeSlot = -1;
    SetPose(0);
    RefreshPicks();
}

// At most one overlay shows. With activeSlot -1 no index matches, so all of them are hidden.
void PoseSelectorUI::RefreshPicks() {
    for (size_t i = 0; i < slotPicks.size(); ++i)
        if (Image* pick = slotPicks[i].get()) pick->object()->SetActive(static_cast<int>(i) == activeSlot);
}

void PoseSelectorUI::SetPose(int pose) {
    if (Animator* a = anim.get()) a->SetInteger(PoseHash(), pose);
}
