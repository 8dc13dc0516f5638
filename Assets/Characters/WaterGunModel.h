#pragma once
// WaterGunModel: the toy water gun the characters hold, built from primitives.
//
// The model's origin is its grip, +z runs along the barrel (its longest side, the nozzle at the
// far end) and +y up. Under "mixamorig:RightHand" it sits in the fist at kLocalPosition with
// kLocalEuler, so that with the arm held straight ahead the barrel points ahead and the tank up.

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

class WaterGunModel {
public:
    static constexpr const char* kObjectName = "gun";
    // Offsets of the model under the hand bone; the seekers' copies ("BotGun") use the same.
    static constexpr engine::Vector3 kLocalPosition{0.0f, -0.42f, 0.05f};
    static constexpr engine::Vector3 kLocalEuler{90.0f, 0.0f, 0.0f};
    static constexpr engine::Vector3 kLocalScale{1.6f, 1.6f, 1.6f};

    // An object named "gun" with the model's parts as children, under `hand` at the offsets above.
    static engine::Object* Create(engine::Transform* hand);
};
