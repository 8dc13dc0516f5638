/*
 * Checks a one-channel texture that is written in blocks and tracks which rows still need
 * uploading. SetBlock widens the dirty range, MarkUploaded empties it, and Taller gives a higher
 * copy while the source keeps its height.
 */
#include "engine/render/AlphaTexture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::AlphaTexture;

TEST(AlphaTexture, BlocksAreClippedAndMarkTheirRowsForUpload) {
    AlphaTexture t(8, 6);
    EXPECT_EQ(t.texels().size(), 48u);
    EXPECT_EQ(t.dirtyRows().begin, 0);
    EXPECT_EQ(t.dirtyRows().end, 6) << "a new texture goes up whole";
    t.MarkUploaded();
    EXPECT_GE(t.dirtyRows().begin, t.dirtyRows().end);

    const std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6}; // 3 wide, 2 high, bottom row first
    const uint64_t version = t.version();
    // Columns 6 to 8 meet a width of 8, so values 3 and 6 are lost. Rows 1 and 2 become the
    // half-open dirty range 1 to 3.
    t.SetBlock(6, 1, 3, 2, block); // its right column falls outside
    EXPECT_GT(t.version(), version);
    EXPECT_EQ(t.At(6, 1), 1);
    EXPECT_EQ(t.At(7, 2), 5);
    EXPECT_EQ(t.At(8, 1), 0);
    EXPECT_EQ(t.At(5, 1), 0);
    EXPECT_EQ(t.dirtyRows().begin, 1);
    EXPECT_EQ(t.dirtyRows().end, 3);
    t.SetBlock(0, 4, 1, 1, block);
    EXPECT_EQ(t.dirtyRows().end, 5) << "marks add up until the device takes them";

    const std::shared_ptr<AlphaTexture> taller = t.Taller(12);
    EXPECT_EQ(taller->height(), 12);
    EXPECT_EQ(taller->At(7, 2), 5);
    EXPECT_EQ(taller->At(0, 4), 1);
    EXPECT_EQ(taller->At(0, 11), 0);
    EXPECT_EQ(t.height(), 6);

    t.SetBlock(0, 0, 3, 3, block); // short: refused
    EXPECT_EQ(t.At(0, 0), 0);
}

} // namespace
