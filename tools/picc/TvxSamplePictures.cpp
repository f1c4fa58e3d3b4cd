#include "tools/picc/TvxSamplePictures.h"

#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxPictureWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr uint32_t kKey = 0xFF00FF; // transparent in keyed pictures

struct Rgb {
    int r, g, b;
    uint32_t Word() const {
        auto c = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
        return c(r) << 16 | c(g) << 8 | c(b);
    }
    Rgb Scaled(double f) const {
        return Rgb{static_cast<int>(r * f), static_cast<int>(g * f), static_cast<int>(b * f)};
    }
};

// A frame being drawn.
class Canvas {
public:
    Canvas(int32_t width, int32_t height, uint32_t fill = kKey)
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
    void Bevel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb body, bool raised) {
        Fill(x0, y0, x1, y1, body.Word());
        const uint32_t light = body.Scaled(1.45).Word();
        const uint32_t dark = body.Scaled(0.5).Word();
        Fill(x0, y0, x1, y0 + 2, raised ? light : dark);
        Fill(x0, y0, x0 + 2, y1, raised ? light : dark);
        Fill(x0, y1 - 2, x1, y1, raised ? dark : light);
        Fill(x1 - 2, y0, x1, y1, raised ? dark : light);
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

TvxCelImages Cel(int32_t x, int32_t y, std::vector<Canvas> frames, int32_t delay = 0, int32_t flags = 0) {
    TvxCelImages cel;
    cel.x = x;
    cel.y = y;
    cel.width = frames.empty() ? 0 : frames[0].width;
    cel.height = frames.empty() ? 0 : frames[0].height;
    cel.delay = delay;
    cel.flags = flags;
    for (Canvas& f : frames) {
        cel.frames.push_back(std::move(f.pixels));
    }
    return cel;
}

// A push button of three frames: up, pressed, lit; the corners are cut.
std::vector<Canvas> ButtonFrames(int32_t w, int32_t h, Rgb body) {
    std::vector<Canvas> frames;
    for (int state = 0; state < 3; ++state) {
        Canvas c(w, h);
        const Rgb face = state == 2 ? body.Scaled(1.2) : state == 1 ? body.Scaled(0.85) : body;
        c.Bevel(0, 0, w, h, face, state != 1);
        for (const auto& [cx, cy] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            c.Fill(cx, cy, cx + 1, cy + 1, kKey);
        }
        frames.push_back(std::move(c));
    }
    return frames;
}

// An arrow of three frames pointing up (0), down (1), left (2) or right (3).
std::vector<Canvas> ArrowFrames(int32_t size, int direction, Rgb colour) {
    std::vector<Canvas> frames;
    for (int state = 0; state < 3; ++state) {
        Canvas c(size, size);
        const Rgb face = state == 2 ? colour.Scaled(1.3) : state == 1 ? colour.Scaled(0.7) : colour;
        c.Each([&](int32_t x, int32_t y, uint32_t) {
            // Distance along the arrow from its tip, and across from its axis.
            const int32_t along = direction == 0   ? y
                                  : direction == 1 ? size - 1 - y
                                  : direction == 2 ? x
                                                   : size - 1 - x;
            const int32_t across = direction <= 1 ? x : y;
            const double half = (along + 1) * 0.5;
            if (std::abs(across - (size - 1) / 2.0) > half || along >= size - 2) {
                return kKey;
            }
            return (std::abs(across - (size - 1) / 2.0) > half - 1.5 ? face.Scaled(0.5) : face).Word();
        });
        frames.push_back(std::move(c));
    }
    return frames;
}

// The nine 32 x 32 tiles of a frame: corners, edges and the inside, in the
// frame order the framed pages use (0 top left, 1 left, 2 bottom left, 3
// bottom, 4 bottom right, 5 right, 6 top right, 7 top, 8 inside).
std::vector<Canvas> FrameTiles(Rgb edge, Rgb inside) {
    // Which sides of the tile carry the border: left, top, right, bottom.
    const bool sides[9][4] = {{1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 1},
                              {0, 0, 1, 0}, {0, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}};
    std::vector<Canvas> tiles;
    for (const auto& s : sides) {
        Canvas c(32, 32);
        c.Each([&](int32_t x, int32_t y, uint32_t) {
            const int32_t d =
                std::min({s[0] ? x : 99, s[1] ? y : 99, s[2] ? 31 - x : 99, s[3] ? 31 - y : 99});
            if (d < 2) {
                return edge.Scaled(1.3).Word();
            }
            if (d < 6) {
                return edge.Scaled(1.0 - 0.1 * (d - 2)).Word();
            }
            const bool grain = ((x * 7 + y * 3) % 11) == 0;
            return (grain ? inside.Scaled(1.15) : inside).Word();
        });
        tiles.push_back(std::move(c));
    }
    return tiles;
}

bool Add(std::vector<TvxResourceItem>& items, int32_t number, int32_t format,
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

} // namespace

bool TvxSamplePictures(std::vector<TvxResourceItem>& items, std::string& error) {
    const Rgb tan{196, 164, 112};
    const Rgb slate{112, 132, 164};
    bool ok = Add(items, 120000, 3, {Cel(0, 0, ButtonFrames(100, 30, tan))}, error) &&
              Add(items, 120001, 3, {Cel(0, 0, ButtonFrames(140, 30, slate))}, error);
    // Arrows: 120002-120004 are tested on their pixels.
    const int directions[6] = {0, 1, 2, 3, 0, 1};
    for (int i = 0; ok && i < 6; ++i) {
        ok = Add(items, 120002 + i, 3, {Cel(0, 0, ArrowFrames(i < 4 ? 20 : 14, directions[i], tan))}, error);
    }
    // The scroll bar: the bar with its two buttons (and greyed, with nothing
    // to scroll), each button pressed, the thumb.
    Canvas bar(16, 160, 0), barIdle(16, 160, 0);
    for (const auto& [canvas, face] : {std::pair{&bar, tan}, {&barIdle, Rgb{120, 116, 110}}}) {
        canvas->Bevel(0, 0, 16, 160, Rgb{60, 50, 40}, false);
        canvas->Bevel(0, 0, 16, 16, face, true);
        canvas->Bevel(0, 144, 16, 160, face, true);
    }
    Canvas upPressed(16, 16), downPressed(16, 16), thumb(16, 24);
    upPressed.Bevel(0, 0, 16, 16, tan.Scaled(0.8), false);
    downPressed.Bevel(0, 0, 16, 16, tan.Scaled(0.8), false);
    thumb.Bevel(0, 0, 16, 24, tan.Scaled(1.1), true);
    ok = ok && Add(items, 120009, 3,
                   {Cel(0, 0, {bar, barIdle}), Cel(0, 0, {upPressed}), Cel(0, 0, {downPressed}),
                    Cel(0, 0, {thumb})},
                   error);
    // The check box: empty, ticked, and both pressed.
    std::vector<Canvas> box;
    for (int frame = 0; frame < 4; ++frame) {
        Canvas c(14, 14);
        c.Bevel(0, 0, 14, 14, frame >= 2 ? Rgb{150, 140, 120} : Rgb{230, 220, 200}, false);
        if ((frame & 1) != 0) {
            c.Each([](int32_t x, int32_t y, uint32_t p) {
                const bool tick = (x >= 3 && x <= 6 && std::abs(y - (x + 4)) <= 1) ||
                                  (x >= 6 && x <= 11 && std::abs(y - (16 - x)) <= 1);
                return tick ? Rgb{40, 110, 30}.Word() : p;
            });
        }
        box.push_back(std::move(c));
    }
    ok = ok && Add(items, 120011, 3, {Cel(0, 0, box)}, error) &&
         Add(items, 120012, 0, {Cel(0, 0, FrameTiles(Rgb{150, 120, 70}, Rgb{60, 44, 30}))}, error) &&
         Add(items, 120063, 0, {Cel(0, 0, FrameTiles(Rgb{170, 140, 90}, Rgb{40, 36, 52}))}, error);
    // The page background: a dusk gradient inside a double border.
    Canvas back(480, 320, 0);
    back.Each([](int32_t x, int32_t y, uint32_t) {
        const int32_t edge = std::min({x, y, 479 - x, 319 - y});
        if (edge < 3 || (edge >= 5 && edge < 7)) {
            return Rgb{180, 150, 90}.Word();
        }
        const int shade = y / 10;
        return Rgb{24 + shade * 2, 20 + shade, 60 + shade * 3}.Word();
    });
    ok = ok && Add(items, 101000, 2, {Cel(80, 80, {back})}, error);
    // The demo page's slider (bar with its buttons, each button pressed, the
    // thumb) and its picture, a looping turn of four frames.
    Canvas track(160, 16, 0), trackIdle(160, 16, 0);
    for (const auto& [canvas, face] : {std::pair{&track, slate}, {&trackIdle, Rgb{120, 116, 110}}}) {
        canvas->Bevel(0, 0, 160, 16, Rgb{50, 60, 50}, false);
        canvas->Bevel(0, 0, 16, 16, face, true);
        canvas->Bevel(144, 0, 160, 16, face, true);
    }
    Canvas leftPressed(16, 16), rightPressed(16, 16), knob(12, 16);
    leftPressed.Bevel(0, 0, 16, 16, slate.Scaled(0.8), false);
    rightPressed.Bevel(0, 0, 16, 16, slate.Scaled(0.8), false);
    knob.Bevel(0, 0, 12, 16, Rgb{220, 200, 120}, true);
    ok = ok && Add(items, kTvxDemoSlider, 3,
                   {Cel(0, 0, {track, trackIdle}), Cel(0, 0, {rightPressed}), Cel(0, 0, {leftPressed}),
                    Cel(0, 0, {knob})},
                   error);
    std::vector<Canvas> turn;
    for (int frame = 0; frame < 4; ++frame) {
        Canvas c(48, 48);
        c.Each([frame](int32_t x, int32_t y, uint32_t) {
            const double dx = x - 23.5;
            const double dy = y - 23.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r > 23) {
                return kKey;
            }
            const double a = std::atan2(dy, dx) + frame * 3.14159265358979 / 8;
            const int sector = static_cast<int>(std::floor(a / (3.14159265358979 / 4))) & 1;
            return (sector != 0 ? Rgb{200, 80, 60} : Rgb{240, 200, 80})
                .Scaled(1.0 - std::floor(r / 3) / 20)
                .Word();
        });
        turn.push_back(std::move(c));
    }
    ok = ok && Add(items, kTvxDemoPicture, 3, {Cel(0, 0, turn, 150, 0x02)}, error);
    if (!ok) {
        return false;
    }
    // The hot spots of the test room's first view: a door and a window.
    std::vector<TvxHotSpotDesc> spots(2);
    spots[0] = {1, 1, {{100, 120}, {180, 120}, {180, 300}, {100, 300}}};
    spots[1] = {2, 1, {{400, 80}, {480, 60}, {520, 140}, {430, 170}}};
    items.push_back(TvxResourceItem{kKzResHotSpots, kTvxSampleView, "", TvxWriteHotSpots(spots)});
    return true;
}
