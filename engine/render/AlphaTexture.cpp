/*
 * A CPU-side byte image that tracks which rows changed. SetBlock clips and copies texels in, then
 * widens one dirty span; MarkUploaded empties that span once the device has the rows. Growing
 * makes a new texture through Taller.
 */
#include "engine/render/AlphaTexture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr int kMaxSide = 8192;

int ClampSide(int v) { return std::clamp(v, 1, kMaxSide); }

} // namespace

AlphaTexture::AlphaTexture(int width, int height) {
    width_ = ClampSide(width);
    height_ = ClampSide(height);
    texels_.assign(static_cast<size_t>(width_) * height_, 0);
    // All rows start marked, so the initial zeros get uploaded too.
    dirty_ = {0, height_};
}

uint8_t AlphaTexture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return texels_[static_cast<size_t>(y) * width_ + x];
}

void AlphaTexture::SetBlock(int x, int y, int blockWidth, int blockHeight, std::span<const uint8_t> block) {
    if (blockWidth <= 0 || blockHeight <= 0 || block.size() < static_cast<size_t>(blockWidth) * blockHeight) {
        Log::Error("AlphaTexture.SetBlock: the block does not match its texels");
        return;
    }
    // Clipping in texture coordinates: a block 5 wide at x = -2 covers columns 0 to 2, and the
    // copy starts at its source column 2.
    const int x0 = std::max(x, 0), x1 = std::min(x + blockWidth, width_);
    const int y0 = std::max(y, 0), y1 = std::min(y + blockHeight, height_);
    if (x0 >= x1 || y0 >= y1) return;
    for (int ty = y0; ty < y1; ++ty)
        std::memcpy(&texels_[static_cast<size_t>(ty) * width_ + x0],
                    &block[static_cast<size_t>(ty - y) * blockWidth + (x0 - x)], static_cast<size_t>(x1 - x0));
    // One span covers all writes: rows [2, 4) and then [10, 12) give [2, 12), including the
    // untouched rows between.
    dirty_ = dirty_.begin < dirty_.end ? RowSpan{std::min(dirty_.begin, y0), std::max(dirty_.end, y1)} : RowSpan{y0, y1};
    Touch();
}

std::shared_ptr<AlphaTexture> AlphaTexture::Taller(int height) const {
    auto taller = std::make_shared<AlphaTexture>(width_, std::max(height, height_));
    // The width is unchanged, so a flat copy keeps every texel at its x and y.
    std::copy(texels_.begin(), texels_.end(), taller->texels_.begin());
    taller->filterMode = filterMode;
    taller->wrapMode = wrapMode;
    return taller;
}

} // namespace engine
