// The player's controls and the camera rig of the game scene: the camera controller on the main
// camera, the joystick mover driving the player, and an in-round controls canvas with the
// joystick (bottom left), the rotate button "Btn_XoayNhanVat" and the scout button "ButtonCamera".

#include "IconArt.h"
#include "Wiring.h"

#include "CameraController.h"
#include "JoystickMover.h"
#include "SceneUI.h"
#include "ScoutCamButtonIcon.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteShapes.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace engine;
using scenes::icons::CircleDist;
using scenes::icons::Cover;
using scenes::icons::DrawIcon;
using scenes::icons::RoundRectDist;

namespace {

// Above the full-screen paint surface (0), the gun's aim zone (4) and the in-round status and
// HUD canvases (up to 11), below the lobby and every popup (38 and up).
constexpr int kControlsSortingOrder = 20;
const Vector2 kReference{1920.0f, 1080.0f};

// A camera: rounded body, viewfinder bump, a lens ring with a dot.
float CameraGlyph(float x, float y) {
    const float body = Cover(RoundRectDist(x, y, 30, 38, 98, 86, 9));
    const float bump = Cover(RoundRectDist(x, y, 48, 80, 74, 94, 4));
    const float lensHole = Cover(CircleDist(x, y, 64, 62, 17));
    const float lensDot = Cover(CircleDist(x, y, 64, 62, 9));
    return Mathf::Max(Mathf::Max(body, bump) * (1.0f - lensHole), lensDot);
}

// A circular arrow turning clockwise seen from above: an open ring whose clockwise end carries
// the head.
float RotateGlyph(float x, float y) {
    const float c = scenes::icons::kIconSize * 0.5f;
    const float ring = Cover(std::fabs(CircleDist(x, y, c, c, 30.0f)) - 5.0f);
    // Open between 60 and 110 degrees (counter-clockwise from +x); clockwise, the ring runs from
    // its 60-degree end round to its 110-degree end.
    const float angle = std::atan2(y - c, x - c) * Mathf::Rad2Deg;
    const float open = (angle > 60.0f && angle < 110.0f) ? 0.0f : 1.0f;
    const float endRad = 110.0f * Mathf::Deg2Rad;
    const Vector2 end{c + 30.0f * std::cos(endRad), c + 30.0f * std::sin(endRad)};
    const Vector2 along{std::sin(endRad), -std::cos(endRad)}; // the clockwise tangent
    const Vector2 d{x - end.x, y - end.y};
    const float t = d.x * along.x + d.y * along.y;            // ahead of the ring's end
    const float s = std::fabs(d.x * along.y - d.y * along.x); // off the tangent
    const float head = Cover(Mathf::Max(s - (14.0f - t) * 0.75f, Mathf::Max(-4.0f - t, t - 14.0f)));
    return Mathf::Max(ring * open, head);
}

RectTransform* Place(Object* o, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = RectTransform::Of(o);
    rt->Place(anchor, position, size);
    return rt;
}

Object* BuildControlsCanvas() {
    bool created = false;
    Object* canvasGo = SceneUI::GetOrCreateCanvas("PlayerControlsCanvas", &created);
    if (created) SceneUI::SetUpOverlayCanvas(canvasGo, kControlsSortingOrder, kReference, 1.0f);
    SceneUI::GetOrAdd<GraphicRaycaster>(canvasGo);
    return canvasGo;
}

void BuildJoystick(Transform* canvas) {
    bool created = false;
    Object* go = SceneUI::GetOrCreate("Joystick", canvas, &created);
    if (created) Place(go, {0.0f, 0.0f}, {40.0f, 40.0f}, {520.0f, 520.0f});
    SceneUI::GetOrAdd<Joystick>(go);
}

void BuildRotateButton(Transform* canvas) {
    bool created = false;
    Object* go = SceneUI::GetOrCreate("Btn_XoayNhanVat", canvas, &created);
    if (!created) return;
    Place(go, {1.0f, 0.0f}, {-330.0f, 60.0f}, {150.0f, 150.0f});
    go->AddComponent<Image>()->sprite = DrawIcon(scenes::icons::kPlateOff, RotateGlyph);
}

void BuildScoutButton(Transform* canvas, CameraController* camCtrl) {
    bool created = false;
    Object* go = SceneUI::GetOrCreate("ButtonCamera", canvas, &created);
    if (created) Place(go, {1.0f, 1.0f}, {-40.0f, -190.0f}, {130.0f, 130.0f});
    auto* image = SceneUI::GetOrAdd<Image>(go);
    auto* icon = SceneUI::GetOrAdd<ScoutCamButtonIcon>(go);
    icon->offSprite = DrawIcon(scenes::icons::kPlateOff, CameraGlyph);
    icon->onSprite = DrawIcon(scenes::icons::kPlateOn, CameraGlyph);
    if (!image->sprite) image->sprite = icon->offSprite;
    auto* button = SceneUI::GetOrAdd<Button>(go);
    button->targetGraphic = image;
    if (camCtrl) button->onClick.AddSceneListener(camCtrl, &CameraController::ToggleFreeLook);
}

} // namespace

namespace scenes {

void WirePlayerAndCamera(Scene& scene) {
    (void)scene;
    CameraController* camCtrl = nullptr;
    if (Camera* cam = Camera::main())
        camCtrl = SceneUI::GetOrAdd<CameraController>(cam->object());
    else
        Log::Warning("[Scene] No main camera: the camera rig stays off.");

    // The mover lives on an object of its own that is always active: the character it drives is
    // whichever one the character choice made active (the others are inactive), found when the
    // scene starts.
    Object* moverGo = Object::Find("PlayerMover");
    if (!moverGo) moverGo = Object::Create("PlayerMover");
    SceneUI::GetOrAdd<JoystickMover>(moverGo);

    Transform* canvas = BuildControlsCanvas()->transform();
    BuildJoystick(canvas);
    BuildRotateButton(canvas);
    BuildScoutButton(canvas, camCtrl);
}

} // namespace scenes
