/*
 * Finds where a ray meets a plane: from 5 above it, heading straight down, enter is -5 / -1 = 5.
 */
#include "engine/math/Plane.h"

#include <cmath>

namespace engine {

bool Plane::Raycast(const Ray& ray, float& enter) const
{
    const float along = Vector3::Dot(ray.direction, normal);
    const float height = -GetDistanceToPoint(ray.origin);
    if (std::fabs(along) < 1e-6f) {
        enter = 0.0f;
        return false;
    }
    enter = height / along;
    return enter > 0.0f;
}

} // namespace engine
