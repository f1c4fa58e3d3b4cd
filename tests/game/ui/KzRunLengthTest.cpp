/*
 * Checks the run-length decoders for depth maps and palette images against small streams written
 * by hand and against the writer's output. A positive count repeats the next byte, a negative one
 * copies that many bytes, and 0 closes a depth stream or an image row. Targets give their pitch in
 * bytes.
 */
#include "game/ui/KzRunLength.h"
#include "tools/formats/TvxPictureWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KzRunLength, DepthColumnsFillDownThenRight) {
    const uint8_t stream[] = {2, 10, static_cast<uint8_t>(-2), 20, 30, 0};
    std::vector<uint16_t> map(2 * 2, 0xFFFF);
    const KzRleTarget target{map.data(), 4, 2, 2};
    EXPECT_TRUE(DecodeRleDepthColumns(stream, sizeof stream, target));
    // A depth byte is widened by 257, which puts it in both halves of the word: 10 becomes 2570.
    EXPECT_EQ(map[0], 2570); // column 0
    EXPECT_EQ(map[2], 2570);
    EXPECT_EQ(map[1], 5140); // column 1
    EXPECT_EQ(map[3], 7710);
}

TEST(KzRunLength, DepthStreamsStopAtTheMapAndAtTheirEnd) {
    // A stream that would fill far past a 2 x 2 map writes only the map.
    const uint8_t flood[] = {127, 9, 127, 9, 0};
    // Four guard words on each side of the map show any write outside it.
    std::vector<uint16_t> guarded(12, 0xAAAA);
    const KzRleTarget target{guarded.data() + 4, 4, 2, 2};
    EXPECT_TRUE(DecodeRleDepthColumns(flood, sizeof flood, target));
    for (size_t i = 0; i < guarded.size(); ++i) {
        EXPECT_EQ(guarded[i], i >= 4 && i < 8 ? 9 * 257 : 0xAAAA) << i;
    }
    // Streams cut before their 0, or inside a literal, say so.
    const uint8_t cut[] = {static_cast<uint8_t>(-3), 1, 2};
    EXPECT_FALSE(DecodeRleDepthColumns(cut, sizeof cut, target));
    const uint8_t noEnd[] = {1, 4};
    // The map has six places and the stream fills one, so the missing 0 is noticed.
    EXPECT_FALSE(DecodeRleDepthColumns(noEnd, sizeof noEnd, KzRleTarget{guarded.data(), 4, 2, 3}));
    EXPECT_FALSE(DecodeRleDepthColumns(nullptr, 0, target));
}

TEST(KzRunLength, WrittenDepthMapsDecodeBack) {
    const int32_t width = 7;
    const int32_t rows = 5;
    std::vector<uint8_t> depth;
    for (int32_t i = 0; i < width * rows; ++i) {
        // A flat stretch gives the writer runs and the rising values give it literals; the
        // largest, 34 * 7 = 238, still fits a byte.
        depth.push_back(static_cast<uint8_t>(i < 12 ? 40 : i * 7));
    }
    const std::vector<uint8_t> stream = TvxWriteDepthColumns(depth, width, rows);
    std::vector<uint16_t> map(static_cast<size_t>(width * rows));
    ASSERT_TRUE(
        DecodeRleDepthColumns(stream.data(), stream.size(), KzRleTarget{map.data(), width * 2, width, rows}));
    for (size_t i = 0; i < map.size(); ++i) {
        EXPECT_EQ(map[i], depth[i] * 257) << i;
    }
}

TEST(KzRunLength, ImagesGoThroughThePaletteRowByRow) {
    uint16_t palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i] = static_cast<uint16_t>(i * 3);
    }
    // Row 0: 2 x index 5, literal 7 8; row 1: 3 x index 1 and one pixel too many.
    const uint8_t stream[] = {2, 5, static_cast<uint8_t>(-2), 7, 8, 0, 5, 1, 0};
    std::vector<uint16_t> out(2 * 5, 0xAAAA);
    const KzRleTarget target{out.data(), 11, 4, 2}; // odd pitch rounds down to 10 bytes
    EXPECT_TRUE(DecodeRleImage16(stream, sizeof stream, target, palette));
    const std::vector<uint16_t> want = {15, 15, 21, 24, 0xAAAA, 3, 3, 3, 3, 0xAAAA};
    EXPECT_EQ(out, want);
    // Six bytes hold exactly the first row with its closing 0.
    EXPECT_FALSE(DecodeRleImage16(stream, 6, target, palette)); // the second row is missing
}

} // namespace
