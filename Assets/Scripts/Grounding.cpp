/*
 * Measures the vertical gap between the body's lowest point and the highest acceptable surface on
 * a downward ray, then moves the character by that gap in one step.
 */
#include "Grounding.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

#include <cmath>

using namespace engine;

namespace {

bool IsCharacterCollider(const Collider* col) {
    if (dynamic_cast<const CharacterController*>(col)) return true;
    return col->object()->GetComponentInParent<Animator>(true) != nullptr;
}

// Bottom of the union of the renderers' world boxes, grown in array order.
bool LowestBodyPoint(const std::vector<Renderer*>& rends, float& lowest) {
    bool any = false;
    Bounds box;
    for (Renderer* r : rends) {
        if (!r) continue;
        if (!any) {
            // The first real box replaces the default one, which would otherwise stretch the union
            // toward a place where no body is.
            box = r->bounds();
            any = true;
        } else {
            box.Encapsulate(r->bounds());
        }
    }
    if (any) lowest = box.min().y;
    return any;
}

} // namespace

void Grounding::ToFloor(Transform* player, const std::vector<Renderer*>& rends) {
    if (!player) return;
    const Vector3 pos = player->position();

    // LowestBodyPoint leaves this value alone when the list holds no live renderer, so the pivot
    // height stands in.
    float lowest = pos.y;
    LowestBodyPoint(rends, lowest);

    const std::vector<RaycastHit> hits =
        Physics::RaycastAll(pos + Vector3::up * kProbeLift, Vector3::down, kProbeLength);
    bool found = false;
    float floorY = 0.0f;
    for (const RaycastHit& hit : hits) {
        if (!hit.collider || IsCharacterCollider(hit.collider)) continue;
        // With the pivot at y 2, a ceiling hit at 3.5 is skipped, and of floors at 0.4 and -3 the
        // higher one, 0.4, wins.
        if (hit.point.y > pos.y + kMaxStepUp) continue;
        if (!found || hit.point.y > floorY) {
            floorY = hit.point.y;
            found = true;
        }
    }
    if (!found) return;
    // Positive when floating, negative when sunk: lowest 0.3 over a floor at 0.5 gives -0.2, which
    // raises the player by 0.2.
    const float gap = lowest - floorY;
    if (std::fabs(gap) < kRestTolerance) return;

    CharacterController* cc = player->object()->GetComponent<CharacterController>();
    if (cc) cc->SetEnabled(false);
    player->SetPosition(pos - Vector3::up * gap);
    if (cc) cc->SetEnabled(true);
}
