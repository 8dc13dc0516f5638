/*
 * Checks how the player object is looked up, how the shared UI roots are built and reused, and how
 * the default font is obtained. A harness opens each test, because the exact object counts hold
 * only if nothing is left over from another one. The lookup tests climb from the weakest candidate
 * to the strongest: an inactive object of the name, an active one, then the registered character.
 * Reuse is proved by comparing the pointers that repeated calls return.
 */
#include "PlayerRef.h"
#include "SceneUI.h"
#include "UIFont.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;

Object* Inactive(const char* name) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    return o;
}

TEST(PlayerRefResolve, InactiveByNameWhenNothingElse) {
    engine::testkit::Harness h;
    // The template shares the name and exists first, so a lookup that counted templates would
    // return it instead of null.
    Object::CreateTemplate("Player");
    EXPECT_EQ(PlayerRef::Resolve("Player"), nullptr) << "templates never count";
    Object* asleep = Inactive("Player");
    EXPECT_EQ(PlayerRef::Resolve("Player"), asleep);
    EXPECT_EQ(PlayerRef::ResolveTransform("Player"), asleep->transform());
}

TEST(PlayerRefResolve, ActiveNameWinsOverInactive) {
    engine::testkit::Harness h;
    // Created first, so a lookup that went by creation order alone would wrongly return this one.
    Inactive("Player");
    Object* awake = Object::Create("Player");
    EXPECT_EQ(PlayerRef::Resolve("Player"), awake);
}

TEST(PlayerRefResolve, RegisteredCharacterFirstUntilDestroyed) {
    engine::testkit::Harness h;
    Object* named = Object::Create("Player");
    // Inactive and under another name, so it can win below only through its registration.
    Object* chosen = Inactive("Player2");
    PlayerRef::SetActive(chosen->transform());
    EXPECT_EQ(PlayerRef::Active(), chosen->transform());
    EXPECT_EQ(PlayerRef::Resolve("Player"), chosen);
    EXPECT_EQ(PlayerRef::Resolve(""), chosen);

    // No frame is stepped after this: the registration has to read as null at once, and lookup
    // falls back to the name. An empty name then has nothing to fall back on.
    Object::Destroy(chosen);
    EXPECT_EQ(PlayerRef::Active(), nullptr);
    EXPECT_EQ(PlayerRef::Resolve("Player"), named);
    EXPECT_EQ(PlayerRef::Resolve(""), nullptr);
    EXPECT_EQ(PlayerRef::ResolveTransform("Nobody"), nullptr);
}

TEST(SceneUITree, RootsAreCreatedOnceAndReused) {
    engine::testkit::Harness h;
    engine::Transform* ui = SceneUI::UIRoot();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->parent(), nullptr);
    EXPECT_EQ(ui->object()->name(), "UI");
    EXPECT_EQ(ui->object()->components().size(), 1u) << "a plain object";
    EXPECT_EQ(SceneUI::UIRoot(), ui);

    engine::Transform* hud = SceneUI::HUDRoot();
    EXPECT_EQ(hud->parent(), ui);
    EXPECT_EQ(hud->object()->name(), "InGameHideCanvas");
    EXPECT_EQ(SceneUI::HUDRoot(), hud);
    EXPECT_EQ(engine::SceneManager::activeScene()->GetRootObjects().size(), 1u);
}

TEST(SceneUITree, GetOrCreateReusesADirectChild) {
    engine::testkit::Harness h;
    Object* authored = Object::Create("SettingsCanvas", SceneUI::UIRoot());
    // Starts as true so that the false below must have been written by the call. The null parent
    // still leads to the child of the UI root.
    bool created = true;
    EXPECT_EQ(SceneUI::GetOrCreate("SettingsCanvas", nullptr, &created), authored);
    EXPECT_FALSE(created);
    EXPECT_EQ(SceneUI::UIRoot()->childCount(), 1);

    Object* hud = SceneUI::GetOrCreateCanvas("MatchHudCanvas", &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(hud->transform()->parent(), SceneUI::HUDRoot());
    EXPECT_EQ(SceneUI::GetOrCreateCanvas("MatchHudCanvas", &created), hud);
    EXPECT_FALSE(created);

    auto* canvas = SceneUI::GetOrAdd<engine::Canvas>(hud);
    EXPECT_EQ(SceneUI::GetOrAdd<engine::Canvas>(hud), canvas);
    // One canvas is right whether it came with the object or from the first GetOrAdd.
    EXPECT_EQ(hud->GetComponents<engine::Canvas>().size(), 1u);
}

TEST(UIFontDefault, FallsBackToTheBuiltInFontAndCaches) {
    engine::testkit::Harness h;
    auto font = UIFont::Default();
    ASSERT_NE(font, nullptr) << "the built-in font is copied into the build's resources";
    EXPECT_EQ(UIFont::Default(), font);
}

} // namespace
