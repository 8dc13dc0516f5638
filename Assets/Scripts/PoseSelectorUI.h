#pragma once
// PoseSelectorUI: the hiding player's pose panel. It binds the panel authored in the scene,
// opens and closes it from its gate button, maps the four slot buttons to the animator's poses
// (the third and fourth behind a rewarded ad) and tells wall climbing whether a pose is chosen.
// The taps are scene bindings: "Btn_DoiDang" -> Toggle, "CloseBtn" -> Close, "Slot1".."Slot4"
// -> PickSlot(0..3).

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Button;
class Font;
class Image;
class Object;
class Sprite;
class Transform;
} // namespace engine

class PoseSelectorUI : public engine::Behaviour {
public:
    // The ad calls of the panel: the interstitial entry and the rewarded ad. Until the game
    // has its ad services none is set, so the gate asks for no interstitial and the third and
    // fourth slot do nothing.
    struct AdServices {
        virtual ~AdServices() = default;
        virtual void ShowInterAds_Native() = 0;
        virtual bool IsRewardReady() = 0;
        // onSuccess runs once the reward is earned, onFail when the ad cannot show.
        virtual void OnRewardView(std::function<void()> onSuccess, std::function<void()> onFail) = 0;
    };

    static constexpr int kSlotCount = 4;
    // The animator's "Pose" of each slot: Slot1 -> 4, Slot2 -> 1, Slot3 -> 3, Slot4 -> 2.
    static constexpr std::array<int, kSlotCount> PoseForSlot = {4, 1, 3, 2};

    // Resolved through PlayerRef::Resolve.
    std::string characterRootName = "Player";
    // The gate button that opens and closes the panel.
    std::string doiDangButtonName = "Btn_DoiDang";
    // The canvas holding the panel, and the panel among its direct children.
    std::string paintCanvasName = "PaintUICanvas";
    std::string posePanelName = "PosePanel";
    // Selection overlay shown on the chosen slot.
    std::shared_ptr<engine::Sprite> pickSprite;
    // Gate background while the panel is open / closed; used only when both are set.
    std::shared_ptr<engine::Sprite> gateOnSprite;
    std::shared_ptr<engine::Sprite> gateOffSprite;
    std::shared_ptr<AdServices> ads;

    // A slot is chosen.
    bool HasPose() const { return activeSlot >= 0; }
    // The chosen slot 0..3, -1 for none.
    int ActiveSlot() const { return activeSlot; }
    // No pose: "Pose" 0, overlays hidden, no sound. Safe before the panel has started.
    void ClearSelection();
    // The gate's tap: an interstitial request, then Close or Open.
    void Toggle();
    // Drawn above its siblings and shown.
    void Open();
    void Close();
    // A slot's tap, 0..3; other indices do nothing.
    void PickSlot(int slotIndex);
    // Authoring command: font, event system, binding, closed. No code calls it.
    void AuthorUI();

protected:
    void Start() override;
    void Update() override;

private:
    void BindAll();
    void BindGate();
    void ApplyPick(int slot);
    void RefreshPicks();
    void SetPose(int pose);
    bool PanelShown() const;

    engine::Handle<engine::Animator> anim;
    engine::Handle<engine::Button> gateBtn;
    engine::Handle<engine::Image> gateImg;
    engine::Handle<engine::Transform> gateTf;
    engine::Handle<engine::Object> panelRoot;
    std::shared_ptr<engine::Font> font;
    int activeSlot = -1;
    // One per slot, index = slot index; empty for a missing slot.
    std::vector<engine::Handle<engine::Image>> slotPicks;
};
