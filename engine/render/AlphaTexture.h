#pragma once
// AlphaTexture: one byte of coverage per texel, kept on the CPU, for glyph atlases (a quarter of
// an RGBA texture's memory). It samples as white with that byte as alpha, as an RGBA texture of
// (255, 255, 255, a) would (GL: an R8 texture read through a 1, 1, 1, red swizzle). Row 0 is
// the bottom row. Writes mark their rows, and the device uploads only the marked rows.

#include "engine/render/Texture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class AlphaTexture final : public Texture {
public:
    // Sizes below 1 become 1, above 8192 become 8192; texels start at 0.
    AlphaTexture(int width, int height);

    // Texels row-major from the bottom row, width × height bytes.
    const std::vector<uint8_t>& texels() const { return texels_; }
    // 0 outside the texture.
    uint8_t At(int x, int y) const;

    // A block of blockWidth × blockHeight texels (rows from the bottom) with its lower-left corner
    // at (x, y), clipped to the texture. Short or empty blocks are refused with a log line.
    void SetBlock(int x, int y, int blockWidth, int blockHeight, std::span<const uint8_t> block);
    // This texture's texels at the same places in a taller copy, the new rows at 0.
    std::shared_ptr<AlphaTexture> Taller(int height) const;

    // Rows written since the device's last upload, [begin, end); begin >= end when none.
    struct RowSpan {
        int begin = 0, end = 0;
    };
    RowSpan dirtyRows() const { return dirty_; }
    // The device's: the marked rows are on the device now.
    void MarkUploaded() const { dirty_ = {}; }

private:
    std::vector<uint8_t> texels_;
    mutable RowSpan dirty_;
};

} // namespace engine
