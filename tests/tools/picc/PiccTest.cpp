// The picture tool as a program: PNG frames in, pictures, depth maps and
// hot-spot resources out that the game's readers take; bad input is refused
// with its reason.
#include "game/ui/KzRunLength.h"
#include "game/ui/KzSpritePicture.h"
#include "platform/display/PlatPng.h"
#include "tests/platform/TestFolder.h"
#include "tools/formats/TvxByteWriter.h"
#include "tools/formats/TvxPictureWriter.h"
#include "tools/picc/TvxSamplePictures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

namespace {

// Runs the picc program through the shell and reads its output with the game's own check and
// decode functions, or compares it with the format writer's bytes. A fixture test writes its input
// into a scratch folder, calls Run, then looks at the exit status, the output through Read or the
// messages through Errors. Run overwrites one stderr file, so Errors speaks for the latest run
// only. The arrow test starts no program: it builds the sample pictures in memory and decodes
// them.
class PiccTest : public ::testing::Test {
protected:
    int Run(const std::string& args) const {
        const char* bin = std::getenv("TVX_RUNTIME_DIR");
        // The shell splits args itself, so callers put single quotes around each path they pass.
        const std::string command =
            "'" + std::string(bin ? bin : ".") + "/picc' " + args + " 2>'" + (dir / "stderr.txt") + "'";
        const int raw = std::system(command.c_str());
        // std::system gives a wait status, not an exit code: an exit with 1 usually arrives as
        // 256. -1 is no exit code, so an abnormal end can match none of the expected 0, 1 and 2.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string Errors() const {
        std::ifstream in(dir / "stderr.txt");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // A PNG of 5-5-5 pixels.
    std::string Png(const std::string& name, int width, int height,
                    const std::vector<uint16_t>& pixels) const {
        const std::string path = dir / name;
        EXPECT_TRUE(PlatWritePng(path, pixels.data(), width, height, width * 2, PlatPixelFormat::RGB555));
        return path;
    }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(TvxReadFile(dir / name, bytes));
        return bytes;
    }

    ScratchFolder dir;
};

constexpr uint16_t kMagenta = 0x7C1F;

TEST_F(PiccTest, PicturesFromPngFrames) {
    const std::vector<uint16_t> a = {0x7FFF, 0x7FFF, 0x001F, kMagenta, 0x03E0, 0x03E0, 0x03E0, 0x7C00};
    const std::vector<uint16_t> b = {0x001F, 0x001F, 0x001F, 0x001F, kMagenta, kMagenta, 0x7FFF, 0x7FFF};
    const std::string fa = Png("a.png", 4, 2, a);
    const std::string fb = Png("b.png", 4, 2, b);
    // Two PNGs after one --cel make two frames of one cel. Its four numbers are x, y, delay and
    // flags, as the checks below read them back.
    ASSERT_EQ(Run("picture '" + (dir / "out.SPR") + "' --format 3 --cel 5 6 100 2 '" + fa + "' '" + fb + "'"),
              0)
        << Errors();
    const std::vector<uint8_t> bytes = Read("out.SPR");
    int32_t cels = 0;
    std::string why;
    ASSERT_TRUE(KzCheckPicture(bytes.data(), bytes.size(), cels, why)) << why;
    ASSERT_EQ(cels, 1);
    EXPECT_EQ(KzReadI32(bytes.data()), 3);
    const KzCelView cel(bytes.data() + KzReadI32(bytes.data() + KzPictureLayout::kCelTable));
    EXPECT_EQ(cel.X(), 5);
    EXPECT_EQ(cel.Y(), 6);
    EXPECT_EQ(cel.Width(), 4);
    EXPECT_EQ(cel.Height(), 2);
    EXPECT_EQ(cel.FrameCount(), 2);
    EXPECT_EQ(cel.Delay(), 100);
    EXPECT_EQ(cel.Flags(), 2);
    // Each frame decodes back to its colours; magenta is index 255.
    uint16_t palette[256];
    std::memcpy(palette, bytes.data() + KzPictureLayout::kPalette, sizeof palette);
    // Keyed pixels decode through entry 255, so setting it to magenta makes the output equal to
    // the source PNG, key included.
    palette[255] = kMagenta;
    for (int f = 0; f < 2; ++f) {
        std::vector<uint16_t> out(8);
        const uint8_t* frame = cel.Frame(f);
        // The decoder gets the bytes left from the frame's start to the file's end, not the
        // frame's own length. The target's 8 is the row stride in bytes, 4 pixels of 2.
        ASSERT_TRUE(DecodeRleImage16(frame, bytes.size() - (frame - bytes.data()),
                                     KzRleTarget{out.data(), 8, 4, 2}, palette));
        EXPECT_EQ(out, f == 0 ? a : b) << f;
    }
}

// The arrows of the sample data point where their pages use them: 120002
// up and 120003 down (amounts), 120004 left and 120005 right, and the class
// arrows of hero creation (the trade's quantity arrows) 120006 to the
// previous, left, and 120007 to the next, right.
TEST(SamplePictures, EachArrowPointsItsWay) {
    std::vector<TvxResourceItem> items;
    std::string error;
    ASSERT_TRUE(TvxSamplePictures(items, error)) << error;
    enum Way { kUp, kDown, kLeft, kRight };
    for (const auto& [number, way] :
         {std::pair{120002, kUp}, std::pair{120003, kDown}, std::pair{120004, kLeft},
          std::pair{120005, kRight}, std::pair{120006, kLeft}, std::pair{120007, kRight}}) {
        SCOPED_TRACE(number);
        const TvxResourceItem* item = nullptr;
        for (const TvxResourceItem& i : items) {
            item = i.number == number ? &i : item;
        }
        ASSERT_NE(item, nullptr);
        const std::vector<uint8_t>& bytes = item->bytes;
        const KzCelView cel(bytes.data() + KzReadI32(bytes.data() + KzPictureLayout::kCelTable));
        const int32_t w = cel.Width(), h = cel.Height();
        uint16_t palette[256];
        std::memcpy(palette, bytes.data() + KzPictureLayout::kPalette, sizeof palette);
        constexpr uint16_t kClear = 0x8000; // no 5-5-5 colour: the key
        // Bit 15 lies outside the three five-bit channels, so keyed pixels stay apart from drawn
        // ones, black included, when they are counted below.
        palette[255] = kClear;
        std::vector<uint16_t> out(static_cast<size_t>(w) * h);
        const uint8_t* frame = cel.Frame(0);
        ASSERT_TRUE(DecodeRleImage16(frame, bytes.size() - (frame - bytes.data()),
                                     KzRleTarget{out.data(), 2 * w, w, h}, palette));
        // The arrow is narrow at its tip and wide at its foot.
        const auto shown = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
            int32_t n = 0;
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    n += out[static_cast<size_t>(y) * w + x] != kClear ? 1 : 0;
                }
            }
            return n;
        };
        // Both bands have the same depth even when the size does not divide by 3: a height of 20
        // gives rows 0 to 5 and 14 to 19. Equal bands make the counts comparable.
        const int32_t top = shown(0, 0, w, h / 3), bottom = shown(0, h - h / 3, w, h);
        const int32_t left = shown(0, 0, w / 3, h), right = shown(w - w / 3, 0, w, h);
        switch (way) {
        case kUp:
            EXPECT_LT(top, bottom);
            break;
        case kDown:
            EXPECT_GT(top, bottom);
            break;
        case kLeft:
            EXPECT_LT(left, right);
            break;
        case kRight:
            EXPECT_GT(left, right);
            break;
        }
    }
}

TEST_F(PiccTest, DepthFramesAndDepthMapsTakeTheRedChannel) {
    const std::vector<uint16_t> colour = {0x001F, 0x03E0, 0x7C00, 0x7FFF};
    const std::vector<uint16_t> depth = {0x0000, 0x2000, 0x4000, 0x7C00}; // red 0, 8, 16, 31
    const std::string fc = Png("c.png", 4, 1, colour);
    const std::string fd = Png("d.png", 4, 1, depth);
    ASSERT_EQ(Run("picture '" + (dir / "z.SPR") + "' --format 1 --cel 0 0 0 0 '" + fc + "+" + fd + "'"), 0)
        << Errors();
    const std::vector<uint8_t> bytes = Read("z.SPR");
    int32_t cels = 0;
    std::string why;
    ASSERT_TRUE(KzCheckPicture(bytes.data(), bytes.size(), cels, why)) << why;
    const KzCelView cel(bytes.data() + KzReadI32(bytes.data() + KzPictureLayout::kCelTable));
    const uint8_t* pairs = cel.Frame(0);
    // A pixel is two bytes here with its depth in the second, so pixel 1 has its depth at 3 and
    // pixel 3 at 7.
    EXPECT_EQ(pairs[1], 0);
    EXPECT_EQ(pairs[3], 66);  // 8 widened: 8 << 3 | 8 >> 2
    EXPECT_EQ(pairs[7], 255); // 31 widened

    ASSERT_EQ(Run("depth '" + (dir / "map.DEP") + "' '" +
                  Png("m.png", 2, 2, {0x0000, 0x2000, 0x4000, 0x7C00}) + "'"),
              0)
        << Errors();
    const std::vector<uint8_t> stream = Read("map.DEP");
    std::vector<uint16_t> map(4);
    ASSERT_TRUE(DecodeRleDepthColumns(stream.data(), stream.size(), KzRleTarget{map.data(), 4, 2, 2}));
    // Each depth byte fills both halves of its 16-bit value: 66 times 257 is 0x4242. The values
    // stand in the PNG's row order, so a map with rows and columns swapped would exchange the
    // middle two.
    EXPECT_EQ(map, (std::vector<uint16_t>{0, 66 * 257, 132 * 257, 255 * 257}));
}

TEST_F(PiccTest, HotSpotsFromText) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the tool opens it.
    std::ofstream(dir / "spots.txt") << "# a door and a window\n1 1 0,0 10,0 10,10 0,10\n2 0 5,5 9,5 9,9\n";
    ASSERT_EQ(Run("hotspots '" + (dir / "s.HOT") + "' '" + (dir / "spots.txt") + "'"), 0) << Errors();
    std::vector<TvxHotSpotDesc> want(2);
    want[0] = {1, 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}};
    want[1] = {2, 0, {{5, 5}, {9, 5}, {9, 9}}};
    // The expected bytes come from the format writer, so this test covers the parsing of the text
    // and leaves the byte layout to that writer. The comment line yields no hot spot.
    EXPECT_EQ(Read("s.HOT"), TvxWriteHotSpots(want));
}

TEST_F(PiccTest, BadInputIsRefusedWithItsReason) {
    const std::string six = Png("six.png", 6, 1, std::vector<uint16_t>(6, 0x1234));
    EXPECT_EQ(Run("picture '" + (dir / "x.SPR") + "' --format 0 --cel 0 0 0 0 '" + six + "'"), 1);
    EXPECT_NE(Errors().find("not a multiple of 4"), std::string::npos) << Errors();
    std::vector<uint16_t> many;
    // The 300 values run from 0 to 897 in steps of 3, all different and none of them magenta, and
    // a width of 300 divides by 4, so the colour count is the limit reached.
    for (int i = 0; i < 300; ++i) {
        many.push_back(static_cast<uint16_t>(i * 3));
    }
    const std::string rainbow = Png("many.png", 300, 1, many);
    EXPECT_EQ(Run("picture '" + (dir / "x.SPR") + "' --format 2 --cel 0 0 0 0 '" + rainbow + "'"), 1);
    EXPECT_NE(Errors().find("more than 255 colours"), std::string::npos) << Errors();
    EXPECT_EQ(Run("picture '" + (dir / "x.SPR") + "' --format 2 --cel 0 0 0 0 '" + (dir / "none.png") + "'"),
              1);
    EXPECT_NE(Errors().find("cannot read"), std::string::npos);
    std::ofstream(dir / "bad.txt") << "1 1 0,0 10;0\n";
    EXPECT_EQ(Run("hotspots '" + (dir / "s.HOT") + "' '" + (dir / "bad.txt") + "'"), 1);
    EXPECT_NE(Errors().find("line 1: a point is X,Y"), std::string::npos) << Errors();
    // An unknown command ends with 2, apart from the 1 for refused input.
    EXPECT_EQ(Run("frobnicate x y"), 2);
}

} // namespace
