/*
 * Turns text drawings into 32 x 32 ARGB images and finds them by resource number. The first
 * PlatLoadCursor call runs iBuild over the whole of kArt and keeps the results in a static array;
 * later calls only search it. Callers get pointers into that array, so they must not free them,
 * and the pointers stay good until static destruction.
 */
#include "PlatCursors.h"

#include <array>
#include <cstring>

namespace {

// 16 x 16 drawings: '#' black outline, 'o' white fill, '.' clear. Each pixel
// becomes a 2 x 2 block so the cursors keep their size on today's screens.
struct iCursorArt {
    int resource;
    // In cells of the 16 x 16 drawing; iBuild scales it together with the picture.
    int hotX, hotY;
    // All 16 rows need at least 16 characters: iBuild indexes them without a length check, and an
    // omitted row would be a null pointer.
    const char* rows[16];
};

// The image array takes its size from this table, so a new entry needs no other change to be
// found. If two entries shared a number, the first would win.
constexpr iCursorArt kArt[] = {
    {115,
     0,
     0,
     {"#...............", "##..............", "#o#.............", "#oo#............", "#ooo#...........",
      "#oooo#..........", "#ooooo#.........", "#oooooo#........", "#ooooooo#.......", "#oooooooo#......",
      "#ooooo#####.....", "#oo#oo#.........", "#o#.#oo#........", "##..#oo#........", ".....#oo#.......",
      ".....####......."}},
    {117,
     7,
     7,
     {"################", "#oooooooooooooo#", ".#oooooooooooo#.", "..#oooooooooo#..", "...#oooooooo#...",
      "....#oooooo#....", ".....#oooo#.....", "......#oo#......", "......#oo#......", ".....#o##o#.....",
      "....#oooooo#....", "...#oo#oo#oo#...", "..#oooooooooo#..", ".#oooooooooooo#.", "#oooooooooooooo#",
      "################"}},
    {102,
     5,
     0,
     {".....##.........", "....#oo#........", "....#oo#........", "....#oo#........", "....#oo###......",
      "....#oo#oo###...", "....#oo#oo#oo##.", "##..#oo#oo#oo#o#", "#o#.#oooooooo#o#", "#oo##oooooooooo#",
      ".#oooooooooooo#.", "..#ooooooooooo#.", "...#oooooooooo#.", "....#oooooooo#..", ".....#oooooo#...",
      ".....########..."}},
    {101,
     7,
     15,
     {"......####......", ".....#oooo#.....", ".....#oooo#.....", "......#oo#......", "....##oooo##....",
      "...#oooooooo#...", "..#oo#oooo#oo#..", "..#o#.#oo#.#o#..", "...#..#oo#..#...", "......#oo#......",
      ".....#oooo#.....", ".....#o##o#.....", "....#oo#.#o#....", "....#o#..#oo#...", "...#oo#...#o#...",
      "...####...####.."}},
    {103,
     7,
     7,
     {"......####......", "......#oo#......", "......#oo#......", "......#oo#......", "......#oo#......",
      "......#oo#......", "#######oo#######", "#oooooooooooooo#", "#oooooooooooooo#", "#######oo#######",
      "......#oo#......", "......#oo#......", "......#oo#......", "......#oo#......", "......#oo#......",
      "......####......"}},
    {110,
     5,
     0,
     {".....##.........", "....#oo#........", "....#oo#........", "....#oo#........", "....#oo###......",
      "....#oo#oo###...", "....#oo#oo#oo##.", "##..#oo#oo#oo#o#", "#o#.#oooooooo#o#", "#oo##ooo##ooooo#",
      ".#oooo#..#oooo#.", "..#ooo#..#oooo#.", "...#ooo##ooooo#.", "....#oooooooo#..", ".....#oooooo#...",
      ".....########..."}},
    {118,
     2,
     14,
     {"...##########...", "..#oooooooooo#..", ".#oooooooooooo#.", "#oooooooooooooo#", "#ooo########ooo#",
      "#oooooooooooooo#", "#ooo######oooo#.", "#oooooooooooooo#", ".#oooooooooooo#.", "..#oooooooooo#..",
      "...#ooo######...", "...#oo#.........", "..#oo#..........", "..#o#...........", ".#o#............",
      ".##............."}},
};

PlatCursorImage iBuild(const iCursorArt& art) {
    constexpr int kScale = 2;
    PlatCursorImage image;
    image.resource = art.resource;
    image.width = 16 * kScale;
    image.height = 16 * kScale;
    // The hot spot lands on the top left pixel of its 2 x 2 block: (7, 15) of cursor 101 becomes
    // (14, 30).
    image.hotX = art.hotX * kScale;
    image.hotY = art.hotY * kScale;
    image.argb.resize(static_cast<size_t>(image.width * image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Integer division makes the blocks: x = 14 and x = 15 both read column 7.
            const char c = art.rows[y / kScale][x / kScale];
            // Any character other than '#' and 'o' becomes a fully transparent pixel, not just
            // '.'.
            image.argb[static_cast<size_t>(y * image.width + x)] = c == '#'   ? 0xFF000000u
                                                                   : c == 'o' ? 0xFFFFFFFFu
                                                                              : 0x00000000u;
        }
    }
    return image;
}

} // namespace

const PlatCursorImage* PlatLoadCursor(int resource) {
    // Built once, on the first call; other threads calling meanwhile wait until the array is
    // complete.
    static const auto images = [] {
        std::array<PlatCursorImage, std::size(kArt)> all;
        for (size_t i = 0; i < all.size(); ++i) {
            all[i] = iBuild(kArt[i]);
        }
        return all;
    }();
    for (const PlatCursorImage& image : images) {
        if (image.resource == resource) {
            return &image;
        }
    }
    return nullptr;
}
