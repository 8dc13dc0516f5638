/*
 * Builds affine and projection matrices, applies them to vectors, and takes them apart again into
 * inverse, rotation and scale. The builders write single elements through (row, col), while the
 * adjugate and the vector product index the flat column-major array, so both depend on the same
 * layout. Rotations enter through Rotate and leave through rotation(), which hands two columns
 * back to Quaternion::LookRotation. Determinant and inverse share one adjugate helper. Nothing
 * here keeps state between calls.
 */
#include "engine/math/Matrix4x4.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale)
{
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns gives R * S without a full matrix product; scaling the rows would give S
    // * R and stretch along world axes instead. With scale.x = 2, the object's own x axis comes
    // out twice as long, whichever way it points.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    // The translation goes in after the scaling, so it is neither rotated nor scaled.
    r.SetColumn(3, Vector4(position, 1.0f));
    return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v)
{
    Matrix4x4 r = identity;
    r.SetColumn(3, Vector4(v, 1.0f));
    return r;
}

// Expects a unit quaternion and does not normalise it; another length gives a matrix that is no
// pure rotation. For a 90 degree yaw, q = (0, 0.7071, 0, 0.7071), column 2 becomes (1, 0, 0), so
// +z turns to +x.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r = identity;
    r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r(0, 1) = 2.0f * (x * y - w * z);
    r(0, 2) = 2.0f * (x * z + w * y);
    r(1, 0) = 2.0f * (x * y + w * z);
    r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r(1, 2) = 2.0f * (y * z - w * x);
    r(2, 0) = 2.0f * (x * z - w * y);
    r(2, 1) = 2.0f * (y * z + w * x);
    r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v)
{
    Matrix4x4 r = identity;
    r(0, 0) = v.x;
    r(1, 1) = v.y;
    r(2, 2) = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar)
{
    // The field of view spans the full vertical angle, hence the half: 90 degrees gives f = 1.
    const float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    // Starts from zeros rather than identity because element (3, 3) has to stay 0 for w to depend
    // on depth alone.
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With zNear = 1 and zFar = 3 these two elements are -2 and -3: z = -1 gives (2 - 3) / 1 = -1,
    // and z = -3 gives (6 - 3) / 3 = +1. The planes must differ, as their difference is the
    // divisor.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Puts -z into w, so the later divide shrinks things with distance in front of the viewer.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 r = identity;
    // Each axis is scaled to a span of 2 and then shifted to centre on 0. For left = 0 and right =
    // 800, the scale is 0.0025 and the shift -1, so x = 800 lands on +1.
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

// When from and to coincide, LookRotation gets a zero forward and the result is a plain
// translation.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up)
{
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const
{
    const Vector4 r = *this * Vector4(p, 1.0f);
    // A point with w = 0 has no finite image; it comes back as the zero vector instead of
    // infinities.
    const float w = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * w, r.y * w, r.z * w};
}

Matrix4x4 Matrix4x4::transpose() const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

namespace {

// Cofactor matrix (transposed: the adjugate) of a column-major 4x4.
void Adjugate(const float* m, float* inv)
{
    // The outputs are written while the inputs are still being read, so inv must not be the same
    // array as m.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
}

} // namespace

float Matrix4x4::determinant() const
{
    float adj[16];
    Adjugate(m, adj);
    // Expands along column 0: m[0..3] is that column, and elements 0, 4, 8 and 12 of the adjugate
    // are its row 0, which holds the matching cofactors.
    return m[0] * adj[0] + m[1] * adj[4] + m[2] * adj[8] + m[3] * adj[12];
}

Matrix4x4 Matrix4x4::inverse() const
{
    Matrix4x4 r;
    Adjugate(m, r.m);
    const float det = m[0] * r.m[0] + m[1] * r.m[4] + m[2] * r.m[8] + m[3] * r.m[12];
    // Only an exact zero or a non-finite value counts as singular. A fixed tolerance would reject
    // small but valid scales: a uniform scale of 0.001 already has a determinant of about 1e-9.
    if (det == 0.0f || !std::isfinite(det)) return zero;
    const float invDet = 1.0f / det;
    for (float& v : r.m) v *= invDet;
    return r;
}

Quaternion Matrix4x4::rotation() const
{
    // LookRotation normalises its inputs, which drops positive scale. The x column is not read, so
    // a mirror along x does not disturb the result.
    return Quaternion::LookRotation(GetColumn(2).xyz(), GetColumn(1).xyz());
}

Vector3 Matrix4x4::lossyScale() const
{
    const Vector3 cx = GetColumn(0).xyz();
    const Vector3 cy = GetColumn(1).xyz();
    const Vector3 cz = GetColumn(2).xyz();
    // The triple product is the determinant of the upper 3x3. Its sign shows that a mirror exists
    // but not on which axis, so x takes it: a scale of (1, -2, 3) reads back as (-1, 2, 3).
    const float mirror = Vector3::Dot(Vector3::Cross(cx, cy), cz) < 0.0f ? -1.0f : 1.0f;
    return {cx.magnitude() * mirror, cy.magnitude(), cz.magnitude()};
}

Vector4 operator*(const Matrix4x4& a, const Vector4& v)
{
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b)
{
    // Being exact, this treats 0 and -0 as equal, and a matrix holding NaN as unequal even to
    // itself.
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

} // namespace engine
