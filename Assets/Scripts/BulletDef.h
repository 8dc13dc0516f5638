#pragma once
// BulletDef: how a shooter's visible bullet is made. A copy of the template keeps its own speed,
// life and radius where they are set (> 0) and gets the shooter's tracer when it has no trail;
// without a template a glowing sphere of `color` stands in. The spawned bullet is not armed:
// the shooter calls Init or InitShot before its first flight step.

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {
class Object;
}

class Bullet;

struct BulletDef {
    std::string name = "Bullet";
    // Bullet template; nullptr: the fallback sphere.
    const engine::Object* prefab = nullptr;
    // Units/s, > 0.
    float speed = 160.0f;
    // Seconds of flight before a bullet that hit nothing removes itself, > 0.
    float life = 3.0f;
    // Diameter of the fallback sphere and of the swept sphere, units, > 0.
    float size = 1.2f;
    // The fallback sphere's colour and the tracer's (fading to transparent).
    engine::Color color = engine::Color::white;
    // Least start width of the tracer, units.
    float minTracerWidth = 0.0f;

    // A bullet at `origin` facing `dir` (a zero `dir` keeps the identity rotation).
    Bullet* Spawn(const engine::Vector3& origin, const engine::Vector3& dir) const;
};
