#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Query, Smoke) {
    World world;
    Object* o = Object::Create("Box");
    o->AddComponent<BoxCollider>(Vector3::zero, Vector3(2, 2, 2));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -10), Vector3::forward, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
}
