/*
 * Defines the looks of the two players and the bots. Each function starts from the defaults in
 * CharacterLook and RigProportions and overrides only what differs, so changing a default changes
 * every look that does not set it. The name also keys CharacterFactory's cache of built bodies, so
 * it must be unique to a look.
 */
#include "Assets/Characters/CharacterLook.h"

using engine::Color;

CharacterLook CharacterLook::Player() {
    CharacterLook l;
    l.name = "Player";
    // Sets the arm joints at 2.0, outside the chest's half-width of 1.65; a wider chest needs
    // wider shoulders.
    l.rig.shoulderHalfWidth = 2.0f;
    l.rig.hipHalfWidth = 0.95f;
    return l;
}

CharacterLook CharacterLook::Player2() {
    CharacterLook l;
    l.name = "Player2";
    l.hipRadius = 1.45f;
    l.chestRadius = 1.45f;
    l.armRadius = 0.6f;
    l.legRadius = 0.82f;
    l.handRadius = 0.6f;
    l.footRadius = 0.64f;
    l.headRadius = 1.92f;
    l.rig.shoulderHalfWidth = 1.8f;
    l.rig.hipHalfWidth = 0.86f;
    l.skin = Color(0.98f, 0.78f, 0.62f);
    l.shirt = Color(0.99f, 0.47f, 0.67f);
    l.shirtTrim = Color(1.0f, 0.93f, 0.55f);
    l.pants = Color(0.62f, 0.46f, 0.93f); // leggings
    l.shoes = Color(1.0f, 0.80f, 0.20f);
    l.headwear = Color(0.42f, 0.24f, 0.14f); // hair
    l.headwearTrim = Color(0.99f, 0.47f, 0.67f);
    l.hat = Headwear::HairBuns;
    l.skirt = true;
    // Measured up from the pivot, so a larger number means a shorter sleeve: 0.5 shorter than the
    // default 2.1.
    l.sleeveEnd = 2.6f;
    return l;
}

CharacterLook CharacterLook::Bot() {
    CharacterLook l;
    l.name = "Bot";
    l.hipRadius = 1.8f;
    // The widest torso of the three looks, so it sets the largest capsule radius: 1.9 + 0.15 =
    // 2.05.
    l.chestRadius = 1.9f;
    l.torsoDepth = 0.9f;
    l.armRadius = 0.76f;
    l.legRadius = 1.0f;
    l.handRadius = 0.72f;
    l.footRadius = 0.74f;
    l.headRadius = 1.66f;
    l.rig.shoulderHalfWidth = 2.3f;
    l.rig.hipHalfWidth = 1.05f;
    l.skin = Color(0.86f, 0.64f, 0.48f);
    l.shirt = Color(0.32f, 0.78f, 0.38f);
    l.shirtTrim = Color(0.22f, 0.60f, 0.28f);
    l.pants = Color(0.46f, 0.49f, 0.57f);
    l.shoes = Color(0.22f, 0.22f, 0.28f);
    l.headwear = Color(1.0f, 0.60f, 0.16f);
    l.headwearTrim = Color(1.0f, 0.96f, 0.90f);
    l.hat = Headwear::Beanie;
    l.longSleeves = true;
    return l;
}
