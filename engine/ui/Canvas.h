#pragma once
// Canvas: the root of an interface tree. Its graphics are drawn after the 3D scene, in
// hierarchy pre-order (parent before children, siblings in order), and canvases are drawn and
// hit in `sortingOrder` (higher on top; equal orders by hierarchy order). An inactive or
// disabled canvas is neither drawn nor hit, and it takes pointers only with a GraphicRaycaster.
//
// A screen-space overlay canvas covers the screen whatever its parents: its rect is the screen
// size divided by the scale factor (CanvasScaler), and its world space is screen pixels from
// the first layout pass on (every frame, or ForceUpdateCanvases). A
// world-space canvas is an ordinary object in the 3D scene (name tags), drawn through the
// main camera below every overlay, without depth test, and never hit by pointers. A canvas below another canvas is part of that one.

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

#include <vector>

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    // No canvas above it.
    bool isRootCanvas() const;
    // Screen pixels per canvas unit (from the CanvasScaler; 1 without one, and for world space).
    float scaleFactor() const;
    // The canvas rect's size in canvas units (overlay roots: screen size / scale factor).
    Vector2 size() const;
    // The canvas this element draws in: the root canvas above (or on) the object, or nullptr.
    static Canvas* RootOf(const Object* object);

    // The layout pass of this canvas's tree: its screen pose, grid layouts, anchors.
    void UpdateLayout();
    // The layout pass of every canvas; the engine runs it every frame before pointer events
    // and before drawing.
    static void ForceUpdateCanvases();
    // Root canvases that draw this frame, in draw order (bottom first).
    static std::vector<Canvas*> DrawOrder();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class RectTransform;
    // Overlay roots: places and scales the transform over the screen.
    void ApplyScreenPose();
    bool drivesRect() const { return renderMode == RenderMode::ScreenSpaceOverlay && isRootCanvas(); }
};

} // namespace engine
