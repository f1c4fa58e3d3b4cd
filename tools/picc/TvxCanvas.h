// Drawing the sample pictures in code: colours, a frame being painted, cels
// made of frames and the picture resource they go into.
#pragma once

#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxPackageWriter.h"
#include "tools/formats/TvxPictureWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr uint32_t kTvxKey = 0xFF00FF; // transparent in keyed pictures

struct TvxRgb {
    int r, g, b;
    uint32_t Word() const {
        auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
        return c(r) << 16 | c(g) << 8 | c(b);
    }
    TvxRgb Scaled(double f) const {
        return TvxRgb{static_cast<int>(r * f), static_cast<int>(g * f), static_cast<int>(b * f)};
    }
};

// A frame being drawn.
class TvxCanvas {
public:
    TvxCanvas(int32_t width, int32_t height, uint32_t fill = kTvxKey)
        : width(width), height(height), pixels(static_cast<size_t>(width) * height, fill) {}
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) {
        for (int32_t y = std::max(y0, 0); y < std::min(y1, height); ++y) {
            for (int32_t x = std::max(x0, 0); x < std::min(x1, width); ++x) {
                pixels[static_cast<size_t>(y) * width + x] = c;
            }
        }
    }
    // A bevelled box: lit from the top left when raised, from the bottom
    // right when sunk.
    void Bevel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, TvxRgb body, bool raised) {
        Fill(x0, y0, x1, y1, body.Word());
        const uint32_t light = body.Scaled(1.45).Word();
        const uint32_t dark = body.Scaled(0.5).Word();
        Fill(x0, y0, x1, y0 + 2, raised ? light : dark);
        Fill(x0, y0, x0 + 2, y1, raised ? light : dark);
        Fill(x0, y1 - 2, x1, y1, raised ? dark : light);
        Fill(x1 - 2, y0, x1, y1, raised ? dark : light);
    }
    // A filled disc around (cx, cy).
    void Disc(double cx, double cy, double radius, uint32_t c) {
        Each([&](int32_t x, int32_t y, uint32_t p) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            return dx * dx + dy * dy <= radius * radius ? c : p;
        });
    }
    void Each(const std::function<uint32_t(int32_t, int32_t, uint32_t)>& paint) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
                p = paint(x, y, p);
            }
        }
    }

    int32_t width, height;
    std::vector<uint32_t> pixels;
};

inline TvxCelImages TvxCel(int32_t x, int32_t y, std::vector<TvxCanvas> frames, int32_t delay = 0,
                           int32_t flags = 0) {
    TvxCelImages cel;
    cel.x = x;
    cel.y = y;
    cel.width = frames.empty() ? 0 : frames[0].width;
    cel.height = frames.empty() ? 0 : frames[0].height;
    cel.delay = delay;
    cel.flags = flags;
    for (TvxCanvas& f : frames) {
        cel.frames.push_back(std::move(f.pixels));
    }
    return cel;
}

// The picture of the cels as resource (6, number); false (with a reason)
// when it does not fit its format.
inline bool TvxAddPicture(std::vector<TvxResourceItem>& items, int32_t number, int32_t format,
                          const std::vector<TvxCelImages>& cels, std::string& error) {
    TvxPictureDesc desc;
    TvxResourceItem item{kKzResSprite, number, "", {}};
    if (!TvxPictureFromImages(format, cels, desc, error) || !TvxWritePicture(desc, item.bytes, error)) {
        error = "picture " + std::to_string(number) + ": " + error;
        return false;
    }
    items.push_back(std::move(item));
    return true;
}
