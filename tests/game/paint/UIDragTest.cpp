// The pointer relay: down and every drag reach cb (down with a zero delta, no drag threshold),
// hover reaches onMove, a lifted touch sends up but no exit, a leaving mouse sends exit.

#include "UIDrag.h"

#include "engine/core/Object.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using Phase = PointerInput::Phase;

namespace {

// A zone under a canvas whose callbacks write down their names in order of arrival, with deltas
// kept for cb alone. The callbacks capture this, so a Relay must stay where it was built and not
// be copied or moved.
struct Relay {
    // Declared first so that it exists before the EventSystem below is created, since members are
    // initialised in order of declaration.
    testkit::Harness h;
    EventSystem* es = Object::Create("EventSystem")->AddComponent<EventSystem>();
    UIDrag* drag = nullptr;
    std::vector<std::string> calls;
    std::vector<Vector2> deltas;

    Relay() {
        Object* canvas = Object::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        Object* zone = Object::Create("Zone", canvas->transform());
        RectTransform::Of(zone)->Place({0, 0}, {0, 0}, {400, 400});
        // The raycaster needs a graphic to hit; the zone would receive no pointer events without
        // it.
        zone->AddComponent<Image>();
        drag = zone->AddComponent<UIDrag>();
        drag->cb = [this](PointerEventData& e) {
            calls.push_back("cb");
            deltas.push_back(e.delta);
        };
        drag->onMove = [this](PointerEventData&) { calls.push_back("move"); };
        drag->onUp = [this](PointerEventData&) { calls.push_back("up"); };
        drag->onExit = [this](PointerEventData&) { calls.push_back("exit"); };
        h.Step();
    }
};

} // namespace

TEST(UIDragTest, TouchDownAndEveryDragReachCbAndALiftedTouchSendsNoExit) {
    Relay r;
    // The fields are pointer id, phase, position and whether it is a touch; the hovering mouse
    // below uses id -1 and false.
    r.es->Process({0, Phase::Down, {100, 100}, true});
    r.es->Process({0, Phase::Move, {101, 100}, true});
    r.es->Process({0, Phase::Move, {900, 100}, true}); // off the zone: still its drag
    r.es->Process({0, Phase::Up, {900, 100}, true});
    ASSERT_GE(r.deltas.size(), 3u);
    EXPECT_EQ(r.deltas[0], Vector2(0, 0)) << "down carries no delta";
    EXPECT_EQ(r.deltas[1], Vector2(1, 0)) << "no drag threshold";
    // Deltas count from the previous event, not from the press: 900 - 101 = 799.
    EXPECT_EQ(r.deltas[2], Vector2(799, 0));
    EXPECT_EQ(r.calls.back(), "up");
    EXPECT_EQ(std::count(r.calls.begin(), r.calls.end(), "exit"), 0);
}

TEST(UIDragTest, AHoveringMouseMovesAndLeavesAndUnsetCallbacksAreSkipped) {
    Relay r;
    r.es->Process({-1, Phase::Move, {100, 100}, false});
    r.es->Process({-1, Phase::Move, {900, 100}, false});
    EXPECT_EQ(r.calls, (std::vector<std::string>{"move", "exit"}));
    r.drag->cb = nullptr;
    r.drag->onUp = nullptr;
    r.es->Process({0, Phase::Down, {100, 100}, true});
    r.es->Process({0, Phase::Up, {100, 100}, true});
    // Still the two hover calls, so the press and release passed through the empty callbacks
    // without a record or a crash.
    EXPECT_EQ(r.calls.size(), 2u);
}
