#pragma once
// CharacterLook: what tells the characters apart: proportions, girths, colours and headwear.
// Sizes are world units at scale 1 (see HumanoidRig).

#include "Assets/Characters/HumanoidRig.h"

#include "engine/math/Color.h"

#include <string>

enum class Headwear { Cap, HairBuns, Beanie };

struct CharacterLook {
    std::string name;
    RigProportions rig;

    float hipRadius = 1.55f;   // torso half-width at the hips
    float chestRadius = 1.65f; // torso half-width at the chest
    float torsoDepth = 0.84f;  // torso front-to-back, as a share of its width
    float armRadius = 0.68f;   // at the shoulder; thinner towards the wrist
    float legRadius = 0.92f;   // at the hip; thinner towards the ankle
    float handRadius = 0.66f;
    float footRadius = 0.7f;
    float headRadius = 1.8f;

    engine::Color skin{1.0f, 0.80f, 0.64f};
    engine::Color shirt{0.22f, 0.56f, 0.96f};
    engine::Color shirtTrim{1, 1, 1};
    engine::Color pants{0.17f, 0.22f, 0.45f};
    engine::Color skirtColor{0.56f, 0.33f, 0.86f};
    engine::Color shoes{0.92f, 0.26f, 0.22f};
    engine::Color soles{0.96f, 0.96f, 0.94f};
    engine::Color headwear{0.93f, 0.27f, 0.22f};
    engine::Color headwearTrim{1, 1, 1};
    engine::Color eyes{0.12f, 0.10f, 0.16f};
    engine::Color blush{1.0f, 0.55f, 0.55f};

    Headwear hat = Headwear::Cap;
    bool skirt = false;       // a flared skirt over the hips
    bool longSleeves = false; // sleeves down to the wrists
    float sleeveEnd = 2.1f;   // short sleeves end at this height above the pivot

    // The two players and the bots: clearly apart by colour and silhouette.
    static CharacterLook Player();  // blue shirt, red cap with a brim
    static CharacterLook Player2(); // pink top, purple skirt, brown hair with buns
    static CharacterLook Bot();     // green hoodie, orange beanie with a pom-pom, stockier
};
