/*
 * Loads the registered SampleScene and checks the painter as the scene itself sets it up: the
 * player's renderers share its canvas, painting starts closed, and the gate button opens it. The
 * order matters: scenes are registered before the load, two frames run before anything is read,
 * and the click comes last because it changes the drawing state and the gate sprite checked before
 * it.
 */
#include "VorliskPaint.h"
#include "VorliskPaintAccess.h"

#include "Assets/Scenes/Scenes.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIPaths.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PaintSceneTest, TheGameScenePaintsThePlayerAndFallsAtSeventy) {
    testkit::Harness h;
    scenes::RegisterAll();
    ASSERT_TRUE(SceneManager::LoadSceneNow("SampleScene"));
    h.Step(2);

    Object* holder = Object::Find("VorliskPaint");
    ASSERT_NE(holder, nullptr);
    auto* paint = holder->GetComponent<VorliskPaint>();
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(h.LogCount("[VorliskPaint] Found 'Player' with "), 1);
    const std::shared_ptr<Texture2D>& canvas = VorliskPaintAccess::Texture(*paint);
    ASSERT_TRUE(canvas);
    for (Renderer* r : Object::Find("Player")->GetComponentsInChildren<Renderer>(false))
        EXPECT_EQ(r->sharedMaterial()->GetTexture("_BaseMap"), canvas) << r->object()->name();
    Color avg;
    EXPECT_TRUE(paint->TryGetAverageBodyColor(avg));
    // White is the average of a canvas that nothing has been painted on yet.
    EXPECT_EQ(avg, Color::white);
    EXPECT_FALSE(paint->DrawingActive());

    // Its upload is the last step after the frame's animation.
    for (int order : {LateOrder::kBoneAim, LateOrder::kGunHolder, LateOrder::kCamera, LateOrder::kFacing})
        EXPECT_GT(VorliskPaint::kExecutionOrder, order);

    EXPECT_EQ(Physics::gravity(), Vector3(0.0f, -70.0f, 0.0f));

    // The gate on the player's controls, bound in the scene, opens painting with its own sprites.
    Object* gate = UIPaths::Find("UI/PaintUICanvas/PaintGateButton");
    ASSERT_NE(gate, nullptr);
    // Exactly one, since a toggle bound twice would open and close painting in a single click.
    EXPECT_EQ(gate->GetComponent<Button>()->onClick.sceneListenerCount(), 1);
    EXPECT_FALSE(h.LogContains("No scene Paint gate button"));
    // Without this stop, two null sprites would equal an empty image and the sprite checks below
    // would prove nothing.
    ASSERT_TRUE(paint->gateOnSprite && paint->gateOffSprite);
    EXPECT_EQ(gate->GetComponent<Image>()->sprite, paint->gateOffSprite);
    gate->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(paint->DrawingActive());
    EXPECT_EQ(gate->GetComponent<Image>()->sprite, paint->gateOnSprite);
}
