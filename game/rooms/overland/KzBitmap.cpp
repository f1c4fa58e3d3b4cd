/*
 * Checks the picture's headers and palette once, keeps the file open, and afterwards reads pixels
 * only as the view moves. Load and Open share one set-up. CenterOn then places the view, has
 * MoveCache and ReadStrip bring the cache round it, and ends in Draw, which turns colour numbers
 * into display pixels through a normal and a dim table. Positions are kept in picture coordinates;
 * subtracting cacheLeft and cacheTop gives a place in the cache, subtracting viewLeft and viewTop
 * one in the view.
 */
#include "game/rooms/overland/KzBitmap.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSurface.h"
#include "game/rooms/host/KzRoomView.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint16_t kMagic = 0x4D42; // "BM"
// Map coordinates are int16 throughout the map's polygons and tokens.
constexpr int32_t kMaxSide = 32767;

} // namespace

// Frees first, so a refused picture also drops the one loaded before. Free leaves the error text
// alone.
bool KzBitmap::Refuse(const std::string& why) {
    Free();
    error = why;
    return false;
}

bool KzBitmap::Load(const char* /*name*/, KzSurface* surface, const int rect[4]) {
    if (gKzResourceMgr == nullptr) {
        return Refuse("no resources to read the map picture from");
    }
    std::unique_ptr<KzFile> opened(gKzResourceMgr->Open(kKzResPicture, kResourceNumber));
    if (opened == nullptr) {
        return Refuse("the map picture " + KzResourceLoosePath(kKzResPicture, kResourceNumber) +
                      " is missing");
    }
    return Open(std::move(opened), surface, rect, gKzGame != nullptr ? gKzGame->is555 : 0);
}

bool KzBitmap::Open(std::unique_ptr<KzFile> opened, KzSurface* surface, const int rect[4], int32_t is555) {
    Free();
    uint8_t header[kFileHeaderSize + kInfoHeaderSize];
    if (opened == nullptr || opened->Seek(0, 0) != 0 || opened->Read(sizeof(header), header) != 0) {
        return Refuse("the map picture is shorter than its headers");
    }
    KzByteReader in(header, sizeof(header));
    if (in.U16() != kMagic) {
        return Refuse("the map picture is not a bitmap (bad magic)");
    }
    // Passes the rest of the file header and the size field of the info header: 2 + 16 puts the
    // reader at byte 18, the width.
    in.Skip(kFileHeaderSize - 2 + 4);
    const int32_t w = in.I32();
    const int32_t h = in.I32();
    in.Skip(2);
    const uint16_t bits = in.U16();
    const uint32_t compression = in.U32();
    // Passes the image size and the two resolutions, from byte 34 to the colour count at byte 46.
    in.Skip(12);
    const uint32_t used = in.U32();
    // A count of 0 stands for the full palette of an 8-bit bitmap.
    const uint32_t colours = used == 0 ? 256 : used;
    if (compression != 0) {
        return Refuse("the map picture is compressed");
    }
    if (bits != 8) {
        return Refuse("the map picture has " + std::to_string(bits) + " bits per pixel, not 8");
    }
    // Must come before the palette is read: the colour arrays below have 256 entries.
    if (colours > 256) {
        return Refuse("the map picture uses " + std::to_string(colours) + " colours, more than 256");
    }
    // A negative height marks a bitmap stored top-down, while ReadStrip counts rows from the
    // bottom.
    if (h <= 0) {
        return Refuse("the map picture's height " + std::to_string(h) + " is not a bottom-up height");
    }
    // Bitmap rows are padded to 4 bytes, so a width of 6 would take 8 bytes a row. With a multiple
    // of 4 the width is also the row length, which the length check and ReadStrip rely on. The
    // side limit keeps file positions within 32 bits: 32764 x 32767 is about 1.07 thousand
    // million.
    if (w <= 0 || w % 4 != 0 || w > kMaxSide || h > kMaxSide) {
        return Refuse("the map picture's size " + std::to_string(w) + " x " + std::to_string(h) +
                      " is not usable (the width must be a multiple of 4)");
    }
    std::vector<uint8_t> palette(4 * static_cast<size_t>(colours));
    if (opened->Read(static_cast<int32_t>(palette.size()), palette.data()) != 0) {
        return Refuse("the map picture's palette is cut short");
    }
    const int32_t pixelsAt = opened->Tell();
    if (int64_t{opened->Length()} - pixelsAt < int64_t{w} * h) {
        return Refuse("the map picture's pixel rows are cut short");
    }

    // Each colour twice in the display's format: as it is and dimmed to two
    // thirds for the land not yet seen.
    uint8_t bright[256][4] = {};
    uint8_t dark[256][4] = {};
    for (uint32_t i = 0; i < colours; ++i) {
        for (int c = 0; c < 3; ++c) {
            const uint8_t value = palette[4 * i + 2 - c]; // stored blue, green, red
            bright[i][c] = value;
            ownColours[i][c] = value;
            dark[i][c] = static_cast<uint8_t>(value * 2 / 3);
        }
    }
    KzPackPalette(bright, is555, normal);
    KzPackPalette(dark, is555, dim);
    // Clears what an earlier picture may have left, so that Tint makes the unused colour numbers
    // black, as they are in the tables just packed.
    for (uint32_t i = colours; i < 256; ++i) {
        std::fill(std::begin(ownColours[i]), std::end(ownColours[i]), uint8_t{0});
    }
    format555 = is555;

    // Nothing can be refused from here on, so the members change together.
    file = std::move(opened);
    width = w;
    height = h;
    rowsAt = pixelsAt;
    target = surface;
    std::copy(rect, rect + 4, screen);
    // The view is never larger than the picture, which keeps the upper bounds of the clamps in
    // CenterOn from going below 0.
    viewWidth = std::clamp(rect[2] - rect[0], 0, width);
    viewHeight = std::clamp(rect[3] - rect[1], 0, height);
    viewLeft = 0;
    viewTop = 0;
    // A view 640 wide gets a cache of 768, a slack of 128 columns. The height gets no slack, as
    // viewHeight is already cut to the picture.
    cacheWidth = std::min(width, 6 * viewWidth / 5);
    cacheHeight = std::min(height, viewHeight);
    cacheLeft = -1;
    cacheTop = -1;
    cache.assign(static_cast<size_t>(cacheWidth) * cacheHeight, 0);
    lit = KzSpanList(1);
    error.clear();
    return true;
}

// Starts from ownColours and not from the current tables, so repeated calls do not add up. It
// needs the format kept by Open, and the screen changes only at the next CenterOn. Under a neutral
// light a full 255 dims to 153 here, against 170 in Open.
void KzBitmap::Tint(const double exponent[3], const double light[3]) {
    uint8_t bright[256][4] = {};
    uint8_t dark[256][4] = {};
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) {
            const double lit = std::min(255.0, 255.0 * std::pow(ownColours[i][c] / 255.0, exponent[c]) *
                                                   std::max(light[c], 0.0));
            const double value = std::isfinite(lit) ? std::max(lit, 0.0) : 0.0;
            // Fractions are cut off, and the dim value comes from the uncut one: 255 at light 0.5
            // is 127.5, stored as 127 and dimmed to 76.
            bright[i][c] = static_cast<uint8_t>(value);
            dark[i][c] = static_cast<uint8_t>(std::min(255.0, 0.6 * value));
        }
    }
    KzPackPalette(bright, format555, normal);
    KzPackPalette(dark, format555, dim);
}

void KzBitmap::Free() {
    file.reset();
    cache.clear();
    cache.shrink_to_fit();
    lit = KzSpanList(0);
    width = height = 0;
    cacheLeft = cacheTop = -1;
    cacheWidth = cacheHeight = 0;
    viewLeft = viewTop = viewWidth = viewHeight = 0;
    target = nullptr;
}

void KzBitmap::CenterOn(int x, int y, int /*ignored*/, int /*ignored2*/) {
    if (file == nullptr) {
        return;
    }
    // In a picture 2000 wide with a view of 640, x = 100 gives -220 and so 0, and x = 1900 gives
    // 1580 and so 1360.
    viewLeft = std::clamp(x - viewWidth / 2, 0, width - viewWidth);
    viewTop = std::clamp(y - viewHeight / 2, 0, height - viewHeight);
    // The cache moves only when the view leaves it; moving right it leaves a
    // quarter of its slack on the left, so a steady walk scrolls in steps.
    const bool empty = cacheLeft < 0;
    int32_t left = cacheLeft;
    int32_t top = cacheTop;
    if (empty || viewLeft + viewWidth > cacheLeft + cacheWidth) {
        // With a cache of 768 at 0 and a view of 640 now at 200, the view ends at 840. The cache
        // goes to 200 - 32 = 168 and ends at 936, enough for 96 more columns to the right.
        left = std::clamp(viewLeft - (cacheWidth - viewWidth) / 4, 0, width - cacheWidth);
    } else if (viewLeft < cacheLeft) {
        // Lines up the right edges, so going left all the slack lies ahead: a view at 200 puts the
        // cache at 72.
        left = std::max(0, viewLeft + viewWidth - cacheWidth);
    }
    // Without slack in the height both branches come to viewTop, so any vertical move scrolls the
    // cache.
    if (empty || viewTop + viewHeight > cacheTop + cacheHeight) {
        top = std::clamp(viewTop - (cacheHeight - viewHeight) / 4, 0, height - cacheHeight);
    } else if (viewTop < cacheTop) {
        top = std::max(0, viewTop + viewHeight - cacheHeight);
    }
    if (empty || left != cacheLeft || top != cacheTop) {
        MoveCache(left, top);
    }
    Draw();
}

void KzBitmap::MoveCache(int32_t left, int32_t top) {
    const int32_t oldLeft = cacheLeft;
    const int32_t oldTop = cacheTop;
    // The overlap of the old and new cache in picture coordinates. Moving from 0 to 168 at width
    // 768 keeps columns 168 to 768 and reads 768 to 936.
    const int32_t keepLeft = std::max(oldLeft, left);
    const int32_t keepRight = std::min(oldLeft + cacheWidth, left + cacheWidth);
    const int32_t keepTop = std::max(oldTop, top);
    const int32_t keepBottom = std::min(oldTop + cacheHeight, top + cacheHeight);
    const bool keep = oldLeft >= 0 && keepLeft < keepRight && keepTop < keepBottom;
    if (keep) {
        // Moving down the picture the kept rows move up in the cache, so they
        // go in ascending order; moving up, in descending order.
        const int32_t count = keepBottom - keepTop;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t y = top > oldTop ? keepTop + i : keepBottom - 1 - i;
            const uint8_t* from = &cache[static_cast<size_t>(y - oldTop) * cacheWidth + (keepLeft - oldLeft)];
            uint8_t* to = &cache[static_cast<size_t>(y - top) * cacheWidth + (keepLeft - left)];
            // On a purely sideways move source and destination overlap within one row, which
            // memcpy does not allow.
            std::memmove(to, from, static_cast<size_t>(keepRight - keepLeft));
        }
    }
    // Set before the strips are read, because ReadStrip finds its place in the cache from these
    // two.
    cacheLeft = left;
    cacheTop = top;
    for (int32_t y = top; y < top + cacheHeight; ++y) {
        if (keep && y >= keepTop && y < keepBottom) {
            // The cache keeps its width, so at most one of these two strips has any columns;
            // ReadStrip passes over an empty one.
            ReadStrip(left, keepLeft, y);
            ReadStrip(keepRight, left + cacheWidth, y);
        } else {
            ReadStrip(left, left + cacheWidth, y);
        }
    }
}

void KzBitmap::ReadStrip(int32_t x0, int32_t x1, int32_t y) {
    if (x1 <= x0) {
        return;
    }
    uint8_t* to = &cache[static_cast<size_t>(y - cacheTop) * cacheWidth + (x0 - cacheLeft)];
    // Rows are stored bottom-up; the length check of Open keeps every strip
    // inside the file, so a failed read means the file went away: the strip
    // is then shown as colour 0.
    const int64_t at = int64_t{rowsAt} + int64_t{height - 1 - y} * width + x0;
    if (file->Seek(static_cast<int32_t>(at), 0) < 0 || file->Read(x1 - x0, to) != 0) {
        std::memset(to, 0, static_cast<size_t>(x1 - x0));
    }
}

void KzBitmap::Draw() {
    if (target == nullptr) {
        return;
    }
    KzSurfaceLock lock(*target);
    if (target->pixels == nullptr) {
        return;
    }
    // Columns are counted from the view's left edge. A view placed at -10 starts at column 10, and
    // one at 700 on a target 800 wide ends at column 100 at the latest.
    const int32_t first = std::max(0, -screen[0]);
    const int32_t end = std::min(viewWidth, target->width - screen[0]);
    for (int32_t r = 0; r < viewHeight; ++r) {
        const int32_t sy = screen[1] + r;
        if (sy < 0 || sy >= target->height || first >= end) {
            continue;
        }
        const int32_t py = viewTop + r;
        const uint8_t* src = &cache[static_cast<size_t>(py - cacheTop) * cacheWidth + (viewLeft - cacheLeft)];
        // The pitch is in bytes and a pixel takes two. With a negative screen[0] this points
        // before the row's start, but painting begins at first, which makes up for it.
        uint16_t* dst = target->pixels + static_cast<ptrdiff_t>(sy) * (target->pitch / 2) + screen[0];
        const auto paint = [&](int32_t from, int32_t to, const uint16_t* table) {
            for (int32_t c = from; c < to; ++c) {
                dst[c] = table[src[c]];
            }
        };
        // The lit pairs are sorted and disjoint: dim up to each, normal inside.
        const KzSpanRow spans = lit.Row(py);
        int32_t c = first;
        for (int i = 0; i < spans.count && c < end; ++i) {
            // A pair 150, 200 with the view at 100 paints dim up to column 50 and normal from 50
            // up to, not including, 100. Clamping to c makes pairs left of the view come out
            // empty.
            const int32_t litFrom = std::clamp(spans.pairs[2 * i] - viewLeft, c, end);
            const int32_t litTo = std::clamp(spans.pairs[2 * i + 1] - viewLeft, litFrom, end);
            paint(c, litFrom, dim);
            paint(litFrom, litTo, normal);
            c = litTo;
        }
        // Paints what lies right of the last pair, or the whole row when it has none.
        paint(c, end, dim);
    }
}
