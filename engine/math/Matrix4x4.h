#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// 4x4 float matrix, column-major like GL: element (row, col) is m[col * 4 + row], so m can be
// uploaded with glUniformMatrix4fv(..., GL_FALSE, m). Vectors are columns: M * v.
struct Matrix4x4 {
    float m[16] = {};

    static const Matrix4x4 zero, identity;

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }

    constexpr Vector4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
    constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetColumn(int col, const Vector4& v)
    {
        m[col * 4] = v.x;
        m[col * 4 + 1] = v.y;
        m[col * 4 + 2] = v.z;
        m[col * 4 + 3] = v.w;
    }
    // Translation part (column 3).
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);

    // GL perspective projection (what gluPerspective builds): view space looks down -z, clip depth
    // -1 (near) .. +1 (far). This matrix knows nothing of the game's left-handed space: the camera
    // turns its world-to-local matrix into a view matrix by negating z (Scale(1, 1, -1) * worldToLocal).
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    // GL orthographic projection (glOrtho), same view-space and clip conventions as Perspective.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world matrix of something at `from` whose +z faces `to` and +y leans to `up` (as
    // Quaternion::LookRotation). It is not a view matrix; see Perspective for the camera's conversion.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

    // Full transform with perspective divide by w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform (ignores the bottom row): faster for TRS matrices.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const
    {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Upper 3x3 only: directions are not translated.
    constexpr Vector3 MultiplyVector(const Vector3& v) const
    {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
                m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // General inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    // Rotation of the upper 3x3 with scale removed (from its z and y columns, as LookRotation).
    Quaternion rotation() const;
    // Lengths of the three basis columns; x is negated when the matrix mirrors (negative determinant).
    Vector3 lossyScale() const;
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a(row, k) * b(k, col);
            r(row, col) = sum;
        }
    return r;
}
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
// Exact elementwise comparison.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

} // namespace engine
