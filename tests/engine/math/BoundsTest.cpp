/*
 * Checks axis-aligned boxes, rays and planes against results worked out by hand. Most box cases
 * start from one box reaching from -1 to 1 on each axis, so expected faces and distances are easy
 * to follow. Boxes are built from a centre and a full size, while extents are half sizes.
 * Comparisons of computed vectors allow a small tolerance.
 */
#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"

#include "MathTestUtil.h"

#include <cmath>

using namespace engine;

namespace {

// A 2x2x2 box centred on the origin.
const Bounds unitBox(Vector3::zero, {2, 2, 2});

TEST(Bounds, ExpandGrowsSizeByAmount)
{
    Bounds b = unitBox;
    // The amount is added to the full size, so each face moves out by half of it: 1 becomes 1.5.
    b.Expand(1);
    EXPECT_TRUE(Near(b.size(), {3, 3, 3}));
    EXPECT_TRUE(Near(b.min(), {-1.5f, -1.5f, -1.5f}));
    b.Expand({0, 2, 0});
    EXPECT_TRUE(Near(b.size(), {3, 5, 3}));
    EXPECT_TRUE(Near(b.center, Vector3::zero));
}

TEST(Bounds, Encapsulate)
{
    Bounds b = unitBox;
    b.Encapsulate(Vector3(3, 0, 0));
    EXPECT_TRUE(Near(b.min(), {-1, -1, -1}));
    EXPECT_TRUE(Near(b.max(), {3, 1, 1}));
    b.Encapsulate(Vector3(0, 0, 0)); // inside: unchanged
    EXPECT_TRUE(Near(b.max(), {3, 1, 1}));
    b.Encapsulate(Bounds({0, -5, 0}, {1, 1, 1}));
    EXPECT_TRUE(Near(b.min(), {-1, -5.5f, -1}));
    // The box now runs from -1 to 3 in x and from -5.5 to 1 in y, which puts the centre at 1 and
    // -2.25.
    EXPECT_TRUE(Near(b.center, {1, -2.25f, 0}));

    Bounds s;
    s.SetMinMax({1, 2, 3}, {3, 6, 9});
    EXPECT_TRUE(Near(s.center, {2, 4, 6}));
    EXPECT_TRUE(Near(s.extents, {1, 2, 3}));
}

TEST(Bounds, ContainsAndIntersectsIncludeTheBoundary)
{
    struct Case {
        Vector3 point;
        bool inside;
    };
    const Case cases[] = {{{0, 0, 0}, true}, {{1, 1, 1}, true}, {{-1, 0.5f, 0}, true}, {{1.01f, 0, 0}, false},
                          {{0, -2, 0}, false}};
    for (const Case& c : cases) EXPECT_EQ(unitBox.Contains(c.point), c.inside) << c.point;

    // The second box covers x from 1 to 3 and shares only the plane x = 1. Moved to 2.1 it starts
    // at 1.1, and the overlap is gone.
    EXPECT_TRUE(unitBox.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));   // touching faces
    EXPECT_TRUE(unitBox.Intersects(Bounds({0.5f, 0.5f, 0}, {1, 1, 1})));
    EXPECT_FALSE(unitBox.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
}

TEST(Bounds, IntersectRay)
{
    struct Case {
        Vector3 origin, direction;
        bool hit;
        float distance;
    };
    // The two diagonal rays differ only in their start. From (-5, -5) the ray enters at the edge
    // (-1, -1), 4 * sqrt(2) = sqrt(32) away; from (-5, 0) it is already at y = 4 when x reaches
    // -1, so it misses.
    const Case cases[] = {
        {{-5, 0, 0}, Vector3::right, true, 4},
        {{-5, 0, 0}, {10, 0, 0}, true, 4},         // distance is in world units, not in direction lengths
        {{0, 5, 0}, Vector3::down, true, 4},
        {{0.5f, 0, 0}, Vector3::right, true, 0},   // starting inside
        {{-5, 0, 0}, Vector3::left, false, 0},     // box behind
        {{-5, 3, 0}, Vector3::right, false, 0},    // parallel, passing above
        {{-5, -5, 0}, {1, 1, 0}, true, std::sqrt(32.0f)},
        {{-5, 0, 0}, {1, 1, 0}, false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value no hit expects, so a hit that failed to write the distance would
        // show.
        float distance = -1;
        EXPECT_EQ(unitBox.IntersectRay(c.origin, c.direction, &distance), c.hit) << c.origin << " " << c.direction;
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f) << c.origin << " " << c.direction;
        }
    }
    EXPECT_TRUE(unitBox.IntersectRay(Ray({0, 0, -3}, Vector3::forward)));
}

TEST(Bounds, ClosestPointCornersAndTransform)
{
    // Each coordinate is clamped to the box on its own: 5 becomes 1, 0.5 stays, -3 becomes -1.
    EXPECT_TRUE(Near(unitBox.ClosestPoint({5, 0.5f, -3}), {1, 0.5f, -1}));
    EXPECT_TRUE(Near(unitBox.ClosestPoint({0.2f, 0.3f, 0.4f}), {0.2f, 0.3f, 0.4f}));
    // The nearest point is (1, 1, 0), leaving gaps of 3 and 4.
    EXPECT_FLOAT_EQ(unitBox.SqrDistance({4, 5, 0}), 9 + 16);
    EXPECT_EQ(unitBox.SqrDistance({0, 0, 0}), 0.0f);

    // This box runs from the origin to (2, 4, 6). In the corner index, bit 0 picks the maximum in
    // x, bit 1 in y and bit 2 in z.
    const auto corners = Bounds({1, 2, 3}, {2, 4, 6}).corners();
    EXPECT_TRUE(Near(corners[0], {0, 0, 0}));
    EXPECT_TRUE(Near(corners[1], {2, 0, 0}));
    EXPECT_TRUE(Near(corners[2], {0, 4, 0}));
    EXPECT_TRUE(Near(corners[4], {0, 0, 6}));
    EXPECT_TRUE(Near(corners[7], {2, 4, 6}));

    const Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 45, 0), {1, 3, 1});
    const Bounds t = Bounds::TransformBounds(m, unitBox);
    EXPECT_TRUE(Near(t.center, {10, 0, 0}));
    // A half size of 1 in both x and z, turned by 45 degrees, reaches cos 45 + sin 45 = sqrt(2)
    // along each axis; y is only scaled by 3.
    EXPECT_TRUE(Near(t.extents, {std::sqrt(2.0f), 3, std::sqrt(2.0f)}));
    // Every transformed corner lies inside the result.
    for (const Vector3& c : unitBox.corners()) {
        Bounds grown = t;
        // Corners lie exactly on the faces, so a little slack absorbs rounding.
        grown.Expand(1e-4f);
        EXPECT_TRUE(grown.Contains(m.MultiplyPoint3x4(c))) << c;
    }
}

TEST(RayAndPlane, DirectionIsUnitAndRaycastHitsAhead)
{
    const Ray ray({0, 10, 0}, {0, -5, 0});
    EXPECT_TRUE(Near(ray.direction, Vector3::down));
    // Since the direction was normalised, 4 means four world units: 10 - 4 = 6.
    EXPECT_TRUE(Near(ray.GetPoint(4), {0, 6, 0}));

    const Plane ground(Vector3::up, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({3, 4, 5}), 3);
    float enter = -1;
    EXPECT_TRUE(ground.Raycast(ray, enter));
    EXPECT_FLOAT_EQ(enter, 9);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::up), enter));
    // The distance is written even when the result is false: negative for a plane behind the ray,
    // 0 for a parallel one. Callers need the return value to tell these apart from a hit.
    EXPECT_LT(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::right), enter));
    EXPECT_EQ(enter, 0.0f);
}

} // namespace
