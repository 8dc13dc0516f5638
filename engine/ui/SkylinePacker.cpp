#include "engine/ui/SkylinePacker.h"

#include <algorithm>

namespace engine {

SkylinePacker::SkylinePacker(int width) : width_(std::max(width, 1)) { Clear(); }

void SkylinePacker::Clear() {
    skyline_.assign(1, Segment{0, width_, 0});
    height_ = 0;
}

int SkylinePacker::RestingY(size_t i, int w) const {
    int y = 0;
    for (int covered = 0; covered < w; covered += skyline_[i].width, ++i) y = std::max(y, skyline_[i].y);
    return y;
}

bool SkylinePacker::Place(int w, int h, int maxHeight, int& x, int& y) {
    if (w <= 0 || h <= 0 || w > width_) return false;
    size_t best = skyline_.size();
    int bestY = 0;
    for (size_t i = 0; i < skyline_.size() && skyline_[i].x + w <= width_; ++i) {
        const int resting = RestingY(i, w);
        if (resting + h > maxHeight) continue;
        if (best == skyline_.size() || resting < bestY) {
            best = i;
            bestY = resting;
        }
    }
    if (best == skyline_.size()) return false;
    x = skyline_[best].x;
    y = bestY;

    // The new segment starts where segment `best` starts and covers [x, x + w); the segments
    // under it go, and the last one it cuts keeps its rest.
    std::vector<Segment> next;
    next.reserve(skyline_.size() + 2);
    for (const Segment& s : skyline_) {
        const int end = s.x + s.width;
        if (end <= x || s.x >= x + w) {
            next.push_back(s);
            continue;
        }
        if (s.x == x) next.push_back({x, w, y + h});
        if (end > x + w) next.push_back({x + w, end - (x + w), s.y});
    }
    // Neighbours at one height are one segment.
    skyline_.clear();
    for (const Segment& s : next) {
        if (!skyline_.empty() && skyline_.back().y == s.y)
            skyline_.back().width += s.width;
        else
            skyline_.push_back(s);
    }
    height_ = std::max(height_, y + h);
    return true;
}

} // namespace engine
