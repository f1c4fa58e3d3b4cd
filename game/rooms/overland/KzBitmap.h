// The overland map picture (resource type 4, number 9000; layout in
// docs/formats/overland-picture.md) and its scrolling view. The picture is
// never decoded whole: a cache a fifth wider than the view holds its 8-bit
// pixels, scrolled by moving rows in place and reading the uncovered strips
// from the file. The view draws the lit area in full colour, the rest dim.
#pragma once

#include "game/frame/KzFile.h"
#include "game/frame/KzRect.h"
#include "game/rooms/overland/KzSpanList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KzSurface;

class KzBitmap {
public:
    static constexpr int32_t kResourceNumber = 9000;

    // Opens the picture resource and sets the view to the rectangle (left,
    // top, right, bottom) of target; the name is not used. The display's
    // format is the game's. False with the reason in Error() when the
    // resource is missing or refused; the view is then drawn from an empty
    // cache, which draws nothing.
    bool Load(const char* name, KzSurface* target, const int rect[4]);
    // The same over a file already open (the bitmap takes it) and an
    // explicit display format (is555 non-zero: 5-5-5, else 5-6-5).
    bool Open(std::unique_ptr<KzFile> file, KzSurface* target, const int rect[4], int32_t is555);
    void Free();

    // Centres the view on the picture point (x, y), kept inside the picture,
    // scrolls the cache to cover it and draws the view into the target.
    void CenterOn(int x, int y, int ignored = 0, int ignored2 = 0);

    // The area drawn in full colour, by picture row.
    KzSpanList& LitArea() { return lit; }

    bool IsLoaded() const { return file != nullptr; }
    const std::string& Error() const { return error; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t ViewLeft() const { return viewLeft; }
    int32_t ViewTop() const { return viewTop; }
    int32_t ViewWidth() const { return viewWidth; }
    int32_t ViewHeight() const { return viewHeight; }
    int32_t CacheLeft() const { return cacheLeft; }
    int32_t CacheTop() const { return cacheTop; }
    int32_t CacheWidth() const { return cacheWidth; }
    int32_t CacheHeight() const { return cacheHeight; }
    // The cached pixel of a picture point inside the cache.
    uint8_t CachedPixel(int32_t x, int32_t y) const {
        return cache[static_cast<size_t>(y - cacheTop) * cacheWidth + (x - cacheLeft)];
    }
    KzRect ScreenRect() const { return KzRect{screen[0], screen[1], screen[2], screen[3]}; }
    // Rebuilds both colour tables from the picture's own colours under a
    // light: each channel 255 x (c / 255)^exponent x light, at most 255, for
    // the lit table, and 0.6 of that for the dim one.
    void Tint(const double exponent[3], const double light[3]);
    uint16_t NormalColour(int index) const { return normal[index & 255]; }
    uint16_t DimColour(int index) const { return dim[index & 255]; }

private:
    bool Refuse(const std::string& why);
    void MoveCache(int32_t left, int32_t top);
    void ReadStrip(int32_t x0, int32_t x1, int32_t y);
    void Draw();

    std::unique_ptr<KzFile> file;
    std::string error;
    int32_t width = 0, height = 0;
    int32_t cacheLeft = -1, cacheTop = -1; // -1, -1: empty
    int32_t cacheWidth = 0, cacheHeight = 0;
    int32_t viewLeft = 0, viewTop = 0, viewWidth = 0, viewHeight = 0;
    int32_t screen[4] = {}; // left, top, right, bottom on the target
    KzSurface* target = nullptr;
    int32_t rowsAt = 0; // file position of the bottom pixel row
    std::vector<uint8_t> cache;
    KzSpanList lit;
    uint8_t ownColours[256][3] = {}; // the picture's own, red, green, blue
    int32_t format555 = 0;
    uint16_t normal[256] = {};
    uint16_t dim[256] = {};
};
