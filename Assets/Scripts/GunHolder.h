#pragma once
// GunHolder: owns the gun model in the player's hand (an object named "gun" under the player).
// The model stays hidden except while the water gun forces it visible; the change is applied
// after the frame's animation. It also holds the hand offsets with which the seekers fit their
// copies of the gun into their bots' hands.

#include "LateOrder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {
class Transform;
}

class GunHolder : public engine::Behaviour {
public:
    static constexpr int kExecutionOrder = LateOrder::kGunHolder;

    // The player character, resolved through PlayerRef when the holder's own object carries no
    // animated character.
    std::string characterRootName = "Player";
    std::string gunObjectName = "gun";
    // Pose of a seeker's gun copy under its hand bone: local position, Euler degrees, scale.
    engine::Vector3 localPosition{-0.07f, -0.18f, -1.23f};
    engine::Vector3 localEuler{-84.97f, 0.0f, 0.0f};
    engine::Vector3 localScale{10.0f, 10.0f, 10.0f};
    // Whether the gun model is to be shown (the water gun writes it whenever gun mode switches).
    bool forceVisible = false;

    // The gun model; nullptr when it was not found.
    engine::Transform* Gun() const { return gun.get(); }
    void SetForceVisible(bool v) { forceVisible = v; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    // Touches the gun object only when its own active flag differs from `visible`.
    void SetVisible(bool visible);

    engine::Handle<engine::Transform> gun;
};
