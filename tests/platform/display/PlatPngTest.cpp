/*
 * Writes 16-bit frames as PNG files and reads them back as 24-bit colours, with the single-pixel
 * conversion as the measure. Damaged, foreign and missing files must fail to read.
 */
#include "platform/display/PlatPng.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(PlatPng, WidensBothPixelFormatsExactly) {
    struct Case {
        uint16_t pixel;
        PlatPixelFormat format;
        uint32_t rgb;
    };
    // Each channel is stretched to the full eight bits: blue 16 of 31 gives 16 * 8 + 16 / 4 = 132,
    // or 0x84, and green 62 of 63 gives 62 * 4 + 62 / 16 = 251, or 0xFB.
    const Case cases[] = {
        {0x7FFF, PlatPixelFormat::RGB555, 0xFFFFFF}, {0x7C00, PlatPixelFormat::RGB555, 0xFF0000},
        {0x03E0, PlatPixelFormat::RGB555, 0x00FF00}, {0x0010, PlatPixelFormat::RGB555, 0x000084},
        {0xFFFF, PlatPixelFormat::RGB565, 0xFFFFFF}, {0xF800, PlatPixelFormat::RGB565, 0xFF0000},
        {0x07C0, PlatPixelFormat::RGB565, 0x00FB00}, {0x0000, PlatPixelFormat::RGB565, 0x000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatPixelToRgb(c.pixel, c.format), c.rgb) << std::hex << c.pixel;
    }
}

TEST(PlatPng, WrittenFrameReadsBackPixelForPixel) {
    ScratchFolder dir;
    // The buffer holds four rows but only three are written, so the height passed decides the size
    // of the picture.
    std::vector<uint16_t> pixels(8 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The step adds 1 to red, 2 to green and 1 to blue, so all 32 pixels differ and a
        // misplaced one shows.
        pixels[i] = static_cast<uint16_t>(i * 0x0841);
    }
    ASSERT_TRUE(PlatWritePng(dir / "f.png", pixels.data(), 8, 3, 16, PlatPixelFormat::RGB565));
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatReadPng(dir / "f.png", rgb, w, h));
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 3);
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(rgb[static_cast<size_t>(i)],
                  PlatPixelToRgb(pixels[static_cast<size_t>(i)], PlatPixelFormat::RGB565));
    }
}

TEST(PlatPng, DamagedFilesAreRefused) {
    ScratchFolder dir;
    std::vector<uint16_t> pixels(64 * 64, 0x1234);
    ASSERT_TRUE(PlatWritePng(dir / "good.png", pixels.data(), 64, 64, 128, PlatPixelFormat::RGB555));
    std::ifstream in(dir / "good.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before it is read.
    std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(PlatReadPng(dir / "cut.png", rgb, w, h));
    std::ofstream(dir / "junk.png", std::ios::binary) << "not a picture at all";
    EXPECT_FALSE(PlatReadPng(dir / "junk.png", rgb, w, h));
    EXPECT_FALSE(PlatReadPng(dir / "missing.png", rgb, w, h));
    EXPECT_FALSE(PlatWritePng(dir / "no/folder.png", pixels.data(), 64, 64, 128, PlatPixelFormat::RGB555));
}

} // namespace
