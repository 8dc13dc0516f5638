#pragma once
// SkylinePacker: places rectangles in a strip of fixed width, each as low as it fits, then as far
// left (bottom-left skyline). It keeps only the top edge of what is placed, as segments from left
// to right, so a tall glyph next to small ones wastes only the space under the skyline, not a
// whole shelf. Units are texels.

#include <cstddef>
#include <vector>

namespace engine {

class SkylinePacker {
public:
    explicit SkylinePacker(int width);

    // The lower-left corner for a w × h rectangle whose top stays at or under maxHeight; false
    // (and nothing placed) when it does not fit.
    bool Place(int w, int h, int maxHeight, int& x, int& y);
    void Clear();

    int width() const { return width_; }
    // The highest top of anything placed.
    int height() const { return height_; }

private:
    struct Segment {
        int x = 0, width = 0, y = 0; // y: the top of what lies under [x, x + width)
    };
    // The lowest y at which [x, x + w) is clear, starting at segment i.
    int RestingY(size_t i, int w) const;

    int width_;
    int height_ = 0;
    std::vector<Segment> skyline_;
};

} // namespace engine
