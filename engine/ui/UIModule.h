#pragma once
// UIModule: the interface's slots in the World. In the input slot (after engine/input) it runs
// the canvas layout pass and hands the frame's pointers to the current event system's input
// module; in the render slot (after the 3D pass) it runs the layout pass again and draws every
// canvas through the render module's Canvas2D. Made on first use by canvases and event systems,
// which register themselves from their wake to their destroy, so the frame's passes never walk
// the whole scene.

#include "engine/core/World.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace engine {

class Canvas;
class EventSystem;
class Sprite;

class UIModule final : public EngineModule {
public:
    static constexpr int kSlotOrder = 100;

    static UIModule& Current();

    int slotOrder() const override { return kSlotOrder; }
    void OnInput() override;
    void OnRender() override;

    // Records every canvas into the current Canvas2D now (the render slot does it each frame).
    static void DrawCanvases();

    // Sprites drawn in code, kept per World (their device copies die with it).
    using ShapeKey = std::tuple<int, int, int, int, float>;
    std::map<ShapeKey, std::shared_ptr<Sprite>>& shapeCache() { return shapes_; }

    // Triangles recorded by the last draw, for tests and stats.
    int lastTriangleCount() const { return lastTriangles_; }

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);
    void Add(EventSystem* eventSystem);
    void Remove(EventSystem* eventSystem);
    // The registered ones on objects active in the hierarchy, not destroyed, in hierarchy
    // pre-order with scenes in load order: what a lookup of the scene by type finds.
    std::vector<Canvas*> ActiveCanvases() const;
    std::vector<EventSystem*> ActiveEventSystems() const;

private:
    std::map<ShapeKey, std::shared_ptr<Sprite>> shapes_;
    std::vector<Canvas*> canvases_;
    std::vector<EventSystem*> eventSystems_;
    int lastTriangles_ = 0;
};

} // namespace engine
