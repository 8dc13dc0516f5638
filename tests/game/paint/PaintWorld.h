#pragma once
// The painter over the real player, seen by the main camera with its rig, for the gesture and
// panel tests; taps and drags go through the real input and event system.

#include "VorliskPaint.h"
#include "VorliskPaintAccess.h"

#include "CameraController.h"

#include "Assets/Characters/CharacterFactory.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPaths.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace paintworld {

using namespace engine;

// The player at the origin, the main camera with its rig (no round control: it follows in the
// orbit view), a controls canvas above the paint canvas with the gate button bound to
// ToggleDrawing, and the painter, started.
struct GestureWorld {
    testkit::Harness h;
    Object* player = CharacterFactory::CreatePlayer();
    Camera* cam = nullptr;
    CameraController* rig = nullptr;
    Button* gate = nullptr;
    VorliskPaint* paint = nullptr;

    GestureWorld() {
        Object* camGo = Object::Create("Main Camera");
        camGo->SetTag("MainCamera");
        cam = camGo->AddComponent<Camera>();
        rig = camGo->AddComponent<CameraController>();
        Object* controls = Object::Create("Controls");
        controls->AddComponent<Canvas>()->sortingOrder = 20;
        controls->AddComponent<GraphicRaycaster>();
        Object* gateGo = Object::Create("PaintGateButton", controls->transform());
        RectTransform::Of(gateGo)->Place({1.0f, 0.5f}, {-40.0f, 0.0f}, {130.0f, 130.0f});
        gate = gateGo->AddComponent<Button>();
        gate->targetGraphic = gateGo->AddComponent<Image>();
        paint = Object::Create("VorliskPaint")->AddComponent<VorliskPaint>();
        gate->onClick.AddSceneListener(paint, &VorliskPaint::ToggleDrawing);
        h.Step(3);
    }

    // The chest of the player on screen.
    Vector2 Body() const {
        const Vector3 s = cam->WorldToScreenPoint(player->transform()->position() + Vector3(0.0f, 2.0f, 0.0f));
        return {s.x, s.y};
    }
    Vector2 GatePoint() const {
        const Vector3 c = RectTransform::Of(gate->object())->worldCenter();
        return {c.x, c.y};
    }

    void Tap(Vector2 at, int id = 0) {
        Input::FeedPointerDown(id, at);
        h.Step();
        Input::FeedPointerUp(id, at);
        h.Step();
    }
    // Press, move in even steps, release.
    void Drag(Vector2 from, Vector2 to, int steps = 8) {
        Input::FeedPointerDown(0, from);
        h.Step();
        for (int i = 1; i <= steps; ++i) {
            Input::FeedPointerMove(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            h.Step();
        }
        Input::FeedPointerUp(0, to);
        h.Step();
    }

    // A point at fraction f (0..1 on each axis) of an element's rectangle on screen.
    static Vector2 At(std::string_view path, Vector2 f = {0.5f, 0.5f}) {
        Object* o = UIPaths::Find(path);
        if (!o) return {-1.0f, -1.0f};
        const auto c = RectTransform::Of(o)->GetWorldCorners();
        return {c[0].x + (c[2].x - c[0].x) * f.x, c[0].y + (c[2].y - c[0].y) * f.y};
    }

    int PaintedPixels() {
        const std::vector<Color32>& c = VorliskPaintAccess::Canvas(*paint);
        return static_cast<int>(std::count_if(c.begin(), c.end(), [](Color32 p) { return p.g < 200; }));
    }
};

} // namespace paintworld
