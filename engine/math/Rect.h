/*
 * Describes rectangles by a minimum corner and a size, in float and in whole-pixel form. The
 * maximum edges are computed on demand rather than stored, so moving x or y shifts the whole
 * rectangle. Containment is half-open in both types, which lets adjoining rectangles share an edge
 * without both claiming a point on it.
 */
#pragma once
#include "engine/math/Vector2.h"

namespace engine {

// Axis-aligned rectangle: (x, y) is the minimum corner (bottom left in screen and texture space).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const Vector2& position, const Vector2& size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    // Includes the minimum edges, excludes the maximum ones.
    constexpr bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool Overlaps(const Rect& o) const
    {
        // Strict comparisons make touching edges no overlap: x 0 to 10 beside x 10 to 15 fails on
        // 10 < 10.
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax)
    {
        // Corners are not sorted. From 2 to 5 gives width 3, but swapped corners give a negative
        // width, and then Contains is false for every point.
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
};

constexpr bool operator==(const Rect& a, const Rect& b)
{
    // Exact float comparison, without tolerance.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

// Rectangle of whole pixels.
struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr RectInt() = default;
    constexpr RectInt(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}

    // One past the last pixel: x = 0 with width 4 covers columns 0 to 3 and returns 4.
    constexpr int xMax() const { return x + width; }
    constexpr int yMax() const { return y + height; }
    constexpr bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

constexpr bool operator==(const RectInt& a, const RectInt& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const RectInt& a, const RectInt& b) { return !(a == b); }

} // namespace engine
