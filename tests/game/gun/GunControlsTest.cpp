// The water gun's controls: built or bound under the HUD root, built twice without duplicates,
// an authored fire button kept as authored, the label with and without the gun icon, and the
// scene's wiring: the fire button and the joystick take their touches before the aim zone.

#include "GunFixture.h"

#include "Bullet.h"
#include "UIDrag.h"

#include "Assets/Scenes/Wiring.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Object;
using engine::Transform;
using engine::Vector2;
using guntest::GunWorld;

// Wraps a new 8x8 texture on every call, so two calls give two different sprites and a test can
// tell the button's background from its icon by pointer.
std::shared_ptr<engine::Sprite> Sprite() {
    auto tex = std::make_shared<engine::Texture2D>(8, 8, engine::TextureFormat::RGBA32, false);
    return engine::Sprite::Create(tex);
}

// Looks the path up from the "UI" root and gives null when either the root or the path is absent.
// Tests that dereference the result directly rely on the path being there.
Object* Find(const std::string& path) {
    Object* ui = Object::Find("UI");
    Transform* t = ui ? ui->transform()->Find(path) : nullptr;
    return t ? t->object() : nullptr;
}

// Counts direct children only, adding each name match as 0 or 1. A lookup by name returns a single
// object and would not reveal a duplicate, so the tests count instead.
int ChildrenNamed(const Transform* parent, const std::string& name) {
    int n = 0;
    for (const Transform* c : parent->children()) n += c->object()->name() == name;
    return n;
}

// The fixture's first step has already built the controls, so the explicit AuthorUI() call here is
// the second build over the same hierarchy.
TEST(GunControls, BuiltTwiceWithoutDuplicates) {
    GunWorld w;
    w.gun->AuthorUI();
    Transform* hud = Object::Find("UI")->transform()->Find("InGameHideCanvas");
    EXPECT_EQ(ChildrenNamed(hud, "FireButtonCanvas"), 1);
    EXPECT_EQ(ChildrenNamed(hud, "Mode1AimCanvas"), 1);
    Object* canvas = Find("InGameHideCanvas/FireButtonCanvas");
    EXPECT_EQ(ChildrenNamed(canvas->transform(), "FireBtn"), 1);
    EXPECT_EQ(ChildrenNamed(canvas->transform(), "Crosshair"), 1);
    // Counting objects is not enough: a rebuild could reuse the right object and still add a
    // second component to it, so components are counted too.
    EXPECT_EQ(canvas->GetComponents<engine::Canvas>().size(), 1u);
    Object* btn = w.gun->fireBtn.get();
    EXPECT_EQ(btn->GetComponents<engine::Button>().size(), 1u);
    EXPECT_EQ(btn->GetComponents<engine::Image>().size(), 1u);
    EXPECT_EQ(ChildrenNamed(btn->transform(), "L"), 1);
    Object* zone = Find("InGameHideCanvas/Mode1AimCanvas/AimZone");
    ASSERT_NE(zone, nullptr);
    // The gun's field must point at the zone that is in the hierarchy, not at another copy.
    EXPECT_EQ(zone, w.gun->aimZone.get());
    EXPECT_EQ(zone->GetComponents<UIDrag>().size(), 1u);

    Transform* cross = w.gun->crosshair->transform();
    // Exactly five children, together with one match for each of the five names below, rules out
    // stray extras under any other name.
    ASSERT_EQ(cross->childCount(), 5);
    for (const char* bar : {"Up", "Down", "Left", "Right", "Dot"}) {
        EXPECT_EQ(ChildrenNamed(cross, bar), 1) << bar;
        const Transform* outline = cross->Find(bar);
        ASSERT_EQ(outline->childCount(), 1) << bar;
        // The crosshair sits on the fire button's canvas, which sorts above the aim zone's. If the
        // outline or its fill took raycasts, touches on the crosshair would not reach the zone.
        EXPECT_FALSE(outline->object()->GetComponent<engine::Image>()->raycastTarget);
        EXPECT_FALSE(outline->GetChild(0)->object()->GetComponent<engine::Image>()->raycastTarget);
    }
    const auto* up = cross->Find("Up")->object()->GetComponent<engine::RectTransform>();
    EXPECT_EQ(up->anchoredPosition(), Vector2(0.0f, 18.0f));
    EXPECT_EQ(up->sizeDelta(), Vector2(7.0f, 21.0f)) << "the outline is 3 larger than the bar";
    // The fill is inset 1.5 from the outline's lower left corner. The same inset on every side
    // takes 3 off each dimension, so a 7 x 21 outline leaves a 4 x 18 bar.
    const auto* fill = cross->Find("Up/F")->object()->GetComponent<engine::RectTransform>();
    EXPECT_EQ(fill->offsetMin(), Vector2(1.5f, 1.5f));
}

TEST(GunControls, CreatedCanvasesSortBelowTheControlsAndScaleForLandscape) {
    GunWorld w;
    struct Row {
        const char* name;
        int order;
    };
    // The fire button's canvas has the higher order, 8 against 4, so where the two overlap the
    // button is hit before the full aim zone.
    for (const Row& r : {Row{"FireButtonCanvas", 8}, Row{"Mode1AimCanvas", 4}}) {
        Object* canvas = Find(std::string("InGameHideCanvas/") + r.name);
        ASSERT_NE(canvas, nullptr) << r.name;
        EXPECT_EQ(canvas->GetComponent<engine::Canvas>()->sortingOrder, r.order) << r.name;
        const auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
        EXPECT_EQ(scaler->referenceResolution, Vector2(1920.0f, 1080.0f)) << r.name;
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f);
    }
}

// Runs the same checks on two layouts: the one built without sprites when the fixture starts, and
// one rebuilt after both sprites are assigned.
TEST(GunControls, LabelShowsOnlyWithoutTheGunIcon) {
    struct Row {
        bool sprites;
        bool labelShown;
        Vector2 pivot, position, size;
    };
    const Row rows[] = {
        {false, true, {1.0f, 0.0f}, {-60.0f, 70.0f}, {190.0f, 190.0f}},
        {true, false, {1.0f, 0.5f}, {-110.0f, 20.0f}, {180.0f, 180.0f}},
    };
    for (const Row& r : rows) {
        GunWorld w;
        if (r.sprites) {
            // A fresh interface with the scene's sprites.
            Object::Destroy(Find("InGameHideCanvas/FireButtonCanvas"));
            Object::Destroy(Find("InGameHideCanvas/Mode1AimCanvas"));
            // Lets the destruction finish before the rebuild. Canvases that could still be found
            // would be bound again and keep the layout made without sprites.
            w.h.Step(1);
            // Both sprites must be set before AuthorUI(), which picks the button's layout, label
            // and icon from them.
            w.gun->fireBgSprite = Sprite();
            w.gun->gunIcon = Sprite();
            w.gun->AuthorUI();
        }
        Object* btn = w.gun->fireBtn.get();
        ASSERT_NE(btn, nullptr);
        // The label exists in both layouts; with an icon it is only switched off, so looking it up
        // is valid in either row.
        Object* label = btn->transform()->Find("L")->object();
        EXPECT_EQ(label->activeSelf(), r.labelShown);
        EXPECT_EQ(label->GetComponent<engine::Text>()->text, "FIRE");
        EXPECT_FALSE(label->GetComponent<engine::Text>()->raycastTarget);
        const auto* rt = btn->GetComponent<engine::RectTransform>();
        EXPECT_EQ(rt->pivot(), r.pivot);
        EXPECT_EQ(rt->anchoredPosition(), r.position);
        EXPECT_EQ(rt->sizeDelta(), r.size);
        auto* image = btn->GetComponent<engine::Image>();
        EXPECT_EQ(image->sprite, w.gun->fireBgSprite);
        const Transform* icon = btn->transform()->Find("GunIcon");
        // The icon object must be absent, not merely hidden, when no gun sprite was given.
        EXPECT_EQ(icon != nullptr, r.sprites);
        if (icon) {
            const auto* iconImage = icon->object()->GetComponent<engine::Image>();
            EXPECT_EQ(iconImage->sprite, w.gun->gunIcon);
            EXPECT_FALSE(iconImage->raycastTarget);
            EXPECT_TRUE(iconImage->preserveAspect);
        } else {
            EXPECT_EQ(image->color, engine::Color(0.85f, 0.25f, 0.2f, 0.95f)) << "a plain red box";
        }
        EXPECT_EQ(btn->GetComponent<engine::Button>()->targetGraphic.get(), image);
    }
}

// The game scene's own wiring of the player's controls and the gun, in the first room. Wiring
// runs when the scene is assembled, before the components start.
struct Wired {
    engine::testkit::Harness h;
    Mode1FirstPersonGun* gun = nullptr;
    engine::Object* player = nullptr;
    GameModeManager* gmm = nullptr;

    // Only the objects the wiring works on are made by hand. The gun comes from WireGun, so it is
    // looked up after that call, and the step comes last so that components start with their
    // references already wired.
    Wired() {
        maps::LoadRoom("Room");
        Object* ui = Object::Create("UI");
        Object::Create("InGameHideCanvas", ui->transform());
        player = CharacterFactory::CreatePlayer();
        // The position is that of the feet; Place raises the pivot by 7, so the player's transform
        // ends at (20, 7, 10).
        guntest::Place(player, {20.0f, 0.0f, 10.0f}, 90.0f);
        Object* camGo = Object::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->AddComponent<engine::Camera>();
        Object::Create("BotHideController")->AddComponent<BotHideController>();
        gmm = Object::Create("GameMode")->AddComponent<GameModeManager>();
        engine::Scene& scene = *engine::SceneManager::activeScene();
        scenes::WirePlayerAndCamera(scene);
        scenes::WirePaint(scene);
        scenes::WireGun(scene);
        gun = Object::FindObjectOfType<Mode1FirstPersonGun>();
        h.Step(1);
    }
};

TEST(GunWiring, TheAuthoredFireButtonKeepsItsLayoutAndFires) {
    Wired w;
    ASSERT_NE(w.gun, nullptr);
    Object* btn = Find("InGameHideCanvas/FireButtonCanvas/FireBtn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(w.gun->fireBtn.get(), btn);
    const auto* rt = btn->GetComponent<engine::RectTransform>();
    EXPECT_EQ(rt->anchorMin(), Vector2(1.0f, 0.5f));
    EXPECT_EQ(rt->pivot(), Vector2(1.0f, 0.5f));
    // A button built with sprites would sit at (-110, 20) and measure 180 x 180. These different
    // values show that the gun adopted the scene's button without laying it out again.
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-110.0f, -40.0f)) << "as authored, not as built";
    EXPECT_EQ(rt->sizeDelta(), Vector2(200.0f, 200.0f));
    ASSERT_NE(w.gun->fireBgSprite, nullptr);
    ASSERT_NE(w.gun->gunIcon, nullptr);
    EXPECT_EQ(btn->GetComponent<engine::Image>()->sprite, w.gun->fireBgSprite);
    EXPECT_FALSE(btn->transform()->Find("L")->object()->activeSelf());
    auto* button = btn->GetComponent<engine::Button>();
    // One listener means one call per tap; a second would run the handler twice.
    EXPECT_EQ(button->onClick.sceneListenerCount(), 1);
    EXPECT_EQ(Find("InGameHideCanvas/FireButtonCanvas")->GetComponent<engine::Canvas>()->sortingOrder, 8);

    auto* holder = Object::FindObjectOfType<GunHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Gun(), w.player->transform()->FindDeep("gun"));
    EXPECT_EQ(holder->localScale, WaterGunModel::kLocalScale);

    // Firing is tried inside a round, one frame in, once gun mode is on.
    w.gmm->StartMode1();
    w.h.Step(1);
    // Invokes the event directly, which tests the listener apart from any pointer routing.
    button->onClick.Invoke();
    EXPECT_EQ(Object::FindObjectsOfType<Bullet>().size(), 1u);
}

TEST(GunWiring, FireButtonAndJoystickWinOverTheAimZone) {
    Wired w;
    w.gmm->StartMode1();
    w.h.Step(2);
    // Gives the centre of a control as a screen point by dropping z. The path must exist, since
    // the result of Find is used unchecked.
    const auto centre = [](const char* path) {
        const engine::Vector3 c = Find(path)->GetComponent<engine::RectTransform>()->worldCenter();
        return Vector2(c.x, c.y);
    };
    struct Row {
        const char* name;
        Vector2 point;
        const char* wins;
    };
    const Row rows[] = {
        {"fire button", centre("InGameHideCanvas/FireButtonCanvas/FireBtn"), "FireBtn"},
        {"joystick", centre("InGameHideCanvas/PlayerControlsCanvas/Joystick"), "Joystick"},
        {"open view", {640.0f, 360.0f}, "AimZone"},
        {"top left", {60.0f, 660.0f}, "AimZone"},
    };
    for (const Row& r : rows) {
        Object* hit = engine::EventSystem::Raycast(r.point);
        ASSERT_NE(hit, nullptr) << r.name;
        EXPECT_EQ(hit->name(), r.wins) << r.name;
    }

    // Nothing of the player's controls (the paint gate among them) lies over the fire button.
    const auto corners = Find("InGameHideCanvas/FireButtonCanvas/FireBtn")->GetComponent<engine::RectTransform>()
                             ->GetWorldCorners();
    for (engine::Graphic* g : Find("InGameHideCanvas/PlayerControlsCanvas")->GetComponentsInChildren<engine::Graphic>()) {
        // Graphics that ignore raycasts cannot take a touch from the button, so they may overlap
        // it.
        if (!g->raycastTarget) continue;
        const auto c = g->rectTransform()->GetWorldCorners();
        // Corner 0 is the lower left and corner 2 the upper right. Two rectangles are apart when
        // one ends before the other begins on either axis, and touching edges count as apart: with
        // the button starting at x = 1000, a graphic ending at 1000 passes, while one ending at
        // 1001 at the same height fails.
        const bool apart = c[2].x <= corners[0].x || c[0].x >= corners[2].x || c[2].y <= corners[0].y ||
                           c[0].y >= corners[2].y;
        EXPECT_TRUE(apart) << g->object()->name() << " covers the fire button";
    }

    // A drag begun on the open view aims; one begun on the fire button does not.
    auto* es = engine::EventSystem::current();
    // Taken before any input, so both yaw checks below measure from the same start.
    const float yaw0 = w.player->transform()->eulerAngles().y;
    es->Process({7, engine::PointerInput::Phase::Down, {640.0f, 360.0f}, true});
    es->Process({7, engine::PointerInput::Phase::Move, {740.0f, 360.0f}, true});
    es->Process({7, engine::PointerInput::Phase::Up, {740.0f, 360.0f}, true});
    // The drag moves 100 to the right and turns the player 18 degrees, or 0.18 per unit.
    // DeltaAngle keeps the check valid across the wrap: from 350 to 8 it gives 18, not -342.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw0, w.player->transform()->eulerAngles().y), 18.0f, 1e-3f);
    const Vector2 fire = centre("InGameHideCanvas/FireButtonCanvas/FireBtn");
    es->Process({8, engine::PointerInput::Phase::Down, fire, true});
    es->Process({8, engine::PointerInput::Phase::Up, fire, true});
    // Still 18 from the first reading, so the press on the fire button added no turn.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(yaw0, w.player->transform()->eulerAngles().y), 18.0f, 1e-3f);
    // Exactly one bullet also shows that the earlier drag on the open view fired nothing.
    EXPECT_EQ(Object::FindObjectsOfType<Bullet>().size(), 1u) << "the tap fired";
}

} // namespace
