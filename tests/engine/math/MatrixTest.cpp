/*
 * Checks 4x4 matrices for storage layout, inversion, agreement with quaternion maths, and view and
 * projection conventions. A shared table of position, rotation and scale sets feeds both the
 * inverse test and the comparison with quaternions. The comparison computes each point without a
 * matrix and then requires the matrix routes to match. Position serves as the label for a failing
 * table row.
 */
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"

#include "MathTestUtil.h"

#include <cmath>

using namespace engine;

namespace {

struct TrsCase {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

const TrsCase trsCases[] = {
    {Vector3::zero, Quaternion::identity, Vector3::one},
    {{1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{-4, 0.5f, 10}, Quaternion::Euler(30, -45, 12), {2, 0.5f, 3}},
    {{0, 7, 0}, Quaternion::Euler(-80, 170, 0), {0.5f, 0.5f, 0.5f}},
};

// Compares element by element, so the tolerance applies to each of the 16 entries separately.
bool NearIdentity(const Matrix4x4& m, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m.m[i] - Matrix4x4::identity.m[i]) > tolerance) return false;
    return true;
}

TEST(Matrix4x4, ColumnMajorLayout)
{
    const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    // Elements are stored column by column, so row r of column c sits at r + 4c. Translation fills
    // column 3, and its x is at 0 + 4 * 3 = 12.
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_TRUE(Near(t.GetPosition(), {1, 2, 3}));
    EXPECT_EQ(t.transpose()(3, 0), 1.0f);

    Matrix4x4 m = Matrix4x4::identity;
    m.SetColumn(2, {4, 5, 6, 7});
    EXPECT_EQ(m(1, 2), 5.0f);
    EXPECT_EQ(m.GetColumn(2), Vector4(4, 5, 6, 7));
    // Of the new column only its last value, 7, falls in row 3; the other entries are those of the
    // identity.
    EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 7, 1));
}

TEST(Matrix4x4, TrsTimesInverseIsIdentity)
{
    for (const TrsCase& c : trsCases) {
        const Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        // Both orders are tested, since an inverse has to work from either side.
        EXPECT_TRUE(NearIdentity(m * m.inverse())) << c.position;
        EXPECT_TRUE(NearIdentity(m.inverse() * m)) << c.position;
    }
    // A scale of 0 on one axis cannot be undone, and such a matrix yields all zeros instead of
    // dividing by zero.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4, AgreesWithQuaternionRotation)
{
    const Vector3 v(0.5f, -2, 1.5f);
    for (const TrsCase& c : trsCases) {
        const Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        // Scale is applied first, then rotation, then translation. Any other order would differ
        // for the rows with uneven scale or an offset.
        const Vector3 expected = c.position + c.rotation * Vector3::Scale(c.scale, v);
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), expected)) << c.position;
        EXPECT_TRUE(Near(m.MultiplyPoint(v), expected)) << c.position;
        // Directions take rotation and scale but no translation.
        EXPECT_TRUE(Near(m.MultiplyVector(v), c.rotation * Vector3::Scale(c.scale, v))) << c.position;
        // With w = 1 the translation column is added in full, so the product matches the point
        // functions.
        EXPECT_TRUE(Near((m * Vector4(v, 1)).xyz(), expected)) << c.position;

        EXPECT_TRUE(Near(m.GetPosition(), c.position));
        EXPECT_TRUE(SameRotation(m.rotation(), c.rotation)) << c.position;
        EXPECT_TRUE(Near(m.lossyScale(), c.scale)) << c.position;
    }
    // Composing matrices composes the transforms in the same order as quaternions.
    const Quaternion a = Quaternion::Euler(10, 20, 30), b = Quaternion::Euler(-40, 50, 0);
    // The right-hand factor acts first in both forms.
    EXPECT_TRUE(Near((Matrix4x4::Rotate(a) * Matrix4x4::Rotate(b)).MultiplyVector(v), (a * b) * v));
    // Column lengths alone would give (1, 1, 1), so the mirroring has to be recovered and reported
    // on x.
    EXPECT_TRUE(Near(Matrix4x4::Scale({-1, 1, 1}).lossyScale(), {-1, 1, 1}));
}

TEST(Matrix4x4, LookAtPlacesAndFaces)
{
    const Vector3 from(1, 2, 3), to(4, 2, 7);
    // The result places an object in the world and is not a view matrix, so its position is the
    // eye point itself. The offset (3, 0, 4) has length 5, making forward (0.6, 0, 0.8).
    const Matrix4x4 m = Matrix4x4::LookAt(from, to, Vector3::up);
    EXPECT_TRUE(Near(m.GetPosition(), from));
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::forward), (to - from).normalized()));
    // Both points have the same height, so up needs no tilt and stays exactly vertical.
    EXPECT_TRUE(Near(m.MultiplyVector(Vector3::up), Vector3::up));
}

TEST(Matrix4x4, PerspectiveIsGlClipSpace)
{
    const float fov = 60, aspect = 16.0f / 9.0f, zNear = 0.3f, zFar = 1000;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    // GL view space looks down -z; depth goes -1 at near to +1 at far.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -zNear}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -zFar}).z, 1.0f, 1e-4f);
    const float d = 10;
    // The field of view is vertical and in degrees: at distance 10 the visible half height is 10 *
    // tan 30 = 5.77, and the width follows from the aspect ratio. That corner must land on (1, 1)
    // after the divide by w.
    const float halfHeight = d * std::tan(fov * 0.5f * Mathf::Deg2Rad);
    EXPECT_TRUE(Near(p.MultiplyPoint({halfHeight * aspect, halfHeight, -d}).x * Vector3::right +
                         p.MultiplyPoint({halfHeight * aspect, halfHeight, -d}).y * Vector3::up,
                     {1, 1, 0}));

    const Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
    // The near and far arguments are distances ahead of the viewer, so their points have negative
    // z: -0.1 maps to depth -1 and -10 to depth +1.
    EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, -0.1f}), {1, 1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, -10}), {-1, -1, 1}));
}

} // namespace
