// The player's water gun in the game scene: the gun (object "Mode1FirstPersonGun") with its fire
// button sprites, the gun holder on an object of its own (no animator there, so it holds the
// player's gun), and the gun's controls authored in the scene, the fire button
// "UI/InGameHideCanvas/FireButtonCanvas/FireBtn" placed and bound to Fire.

#include "IconArt.h"
#include "Wiring.h"

#include "GunHolder.h"
#include "Mode1FirstPersonGun.h"

#include "Assets/Characters/WaterGunModel.h"

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace scenes {

namespace {

using engine::Color;
using engine::Mathf;
using engine::Object;
using namespace icons;

// The seek mode's accent: warm orange-red, with a light ring.
const Color kFirePlate{0.97f, 0.36f, 0.2f, 1.0f};
const Color kFireRing{1.0f, 0.92f, 0.78f, 1.0f};
const Color kNoPlate{1.0f, 1.0f, 1.0f, 0.0f};

float RingGlyph(float x, float y) {
    const float c = kIconSize * 0.5f;
    return Cover(std::fabs(CircleDist(x, y, c, c, 54.0f)) - 3.5f);
}

// A toy water gun seen from the side, nozzle to the right: tank on top, body, barrel and nozzle,
// a pump under the barrel, a slanted grip and the trigger.
float WaterGunGlyph(float x, float y) {
    const float tank = Cover(RoundRectDist(x, y, 34, 76, 70, 98, 10));
    const float body = Cover(RoundRectDist(x, y, 22, 56, 90, 80, 9));
    const float barrel = Cover(RoundRectDist(x, y, 86, 63, 110, 75, 4));
    const float nozzle = Cover(CircleDist(x, y, 110, 69, 7));
    const float pump = Cover(RoundRectDist(x, y, 64, 48, 96, 59, 5));
    // The grip leans back: sample it in a frame sheared along x.
    const float gx = x + (y - 40.0f) * 0.32f;
    const float grip = Cover(RoundRectDist(gx, y, 28, 20, 48, 60, 6));
    const float trigger = Cover(RoundRectDist(x, y, 52, 42, 58, 58, 2));
    return Mathf::Max(Mathf::Max(Mathf::Max(tank, body), Mathf::Max(barrel, nozzle)),
                      Mathf::Max(Mathf::Max(pump, grip), trigger));
}

} // namespace

void WireGun(engine::Scene& scene) {
    (void)scene;
    // The player's gun pose in its hand; the seekers' copies sit in their hands the same way.
    auto* holder = Object::Create("GunHolder")->AddComponent<GunHolder>();
    holder->localPosition = WaterGunModel::kLocalPosition;
    holder->localEuler = WaterGunModel::kLocalEuler;
    holder->localScale = WaterGunModel::kLocalScale;

    auto* gun = Object::Create("Mode1FirstPersonGun")->AddComponent<Mode1FirstPersonGun>();
    gun->fireBgSprite = DrawIcon(kFirePlate, RingGlyph, kFireRing);
    gun->gunIcon = DrawIcon(kNoPlate, WaterGunGlyph);
    // The controls as authored: the fire button at the right edge, a little below the middle,
    // where the right thumb rests.
    gun->AuthorUI();
    engine::Object* btn = gun->fireBtn.get();
    engine::RectTransform::Of(btn)->Place({1.0f, 0.5f}, {-110.0f, -40.0f}, {200.0f, 200.0f});
    btn->GetComponent<engine::Button>()->onClick.AddSceneListener(gun, &Mode1FirstPersonGun::Fire);
}

} // namespace scenes
