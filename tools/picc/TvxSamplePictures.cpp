#include "tools/picc/TvxSamplePictures.h"

#include "game/frame/KzResourceNames.h"
#include "tools/formats/TvxPictureWriter.h"
#include "tools/picc/TvxCanvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

std::vector<TvxCanvas> TvxButtonFrames(int32_t w, int32_t h, TvxRgb body) {
    std::vector<TvxCanvas> frames;
    for (int state = 0; state < 3; ++state) {
        TvxCanvas c(w, h);
        const TvxRgb face = state == 2 ? body.Scaled(1.2) : state == 1 ? body.Scaled(0.85) : body;
        c.Bevel(0, 0, w, h, face, state != 1);
        for (const auto& [cx, cy] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
            c.Fill(cx, cy, cx + 1, cy + 1, kTvxKey);
        }
        frames.push_back(std::move(c));
    }
    return frames;
}

std::vector<TvxCelImages> TvxScrollBarCels(int32_t breadth, int32_t length, TvxRgb face) {
    // The bar with its two buttons (and greyed, with nothing to scroll), each
    // button pressed, the thumb.
    TvxCanvas bar(breadth, length, 0), barIdle(breadth, length, 0);
    for (const auto& [canvas, colour] : {std::pair{&bar, face}, {&barIdle, TvxRgb{120, 116, 110}}}) {
        canvas->Bevel(0, 0, breadth, length, TvxRgb{60, 50, 40}, false);
        canvas->Bevel(0, 0, breadth, breadth, colour, true);
        canvas->Bevel(0, length - breadth, breadth, length, colour, true);
    }
    TvxCanvas upPressed(breadth, breadth), downPressed(breadth, breadth), thumb(breadth, breadth * 3 / 2);
    upPressed.Bevel(0, 0, breadth, breadth, face.Scaled(0.8), false);
    downPressed.Bevel(0, 0, breadth, breadth, face.Scaled(0.8), false);
    thumb.Bevel(0, 0, breadth, breadth * 3 / 2, face.Scaled(1.1), true);
    return {TvxCel(0, 0, {bar, barIdle}), TvxCel(0, 0, {upPressed}), TvxCel(0, 0, {downPressed}),
            TvxCel(0, 0, {thumb})};
}

namespace {

// An arrow of three frames pointing up (0), down (1), left (2) or right (3).
std::vector<TvxCanvas> ArrowFrames(int32_t size, int direction, TvxRgb colour) {
    std::vector<TvxCanvas> frames;
    for (int state = 0; state < 3; ++state) {
        TvxCanvas c(size, size);
        const TvxRgb face = state == 2 ? colour.Scaled(1.3) : state == 1 ? colour.Scaled(0.7) : colour;
        c.Each([&](int32_t x, int32_t y, uint32_t) {
            // Distance along the arrow from its tip, and across from its axis.
            const int32_t along = direction == 0   ? y
                                  : direction == 1 ? size - 1 - y
                                  : direction == 2 ? x
                                                   : size - 1 - x;
            const int32_t across = direction <= 1 ? x : y;
            const double half = (along + 1) * 0.5;
            if (std::abs(across - (size - 1) / 2.0) > half || along >= size - 2) {
                return kTvxKey;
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
std::vector<TvxCanvas> FrameTiles(TvxRgb edge, TvxRgb inside) {
    // Which sides of the tile carry the border: left, top, right, bottom.
    const bool sides[9][4] = {{1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 1},
                              {0, 0, 1, 0}, {0, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}};
    std::vector<TvxCanvas> tiles;
    for (const auto& s : sides) {
        TvxCanvas c(32, 32);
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

// A horizontal slider of a length: the bar with its two buttons (and its
// look with nothing to slide), each button pressed, the thumb.
std::vector<TvxCelImages> iSliderCels(int32_t length, TvxRgb face) {
    TvxCanvas track(length, 16, 0), trackIdle(length, 16, 0);
    for (const auto& [canvas, colour] : {std::pair{&track, face}, {&trackIdle, TvxRgb{120, 116, 110}}}) {
        canvas->Bevel(0, 0, length, 16, TvxRgb{50, 60, 50}, false);
        canvas->Bevel(0, 0, 16, 16, colour, true);
        canvas->Bevel(length - 16, 0, length, 16, colour, true);
    }
    TvxCanvas leftPressed(16, 16), rightPressed(16, 16), knob(12, 16);
    leftPressed.Bevel(0, 0, 16, 16, face.Scaled(0.8), false);
    rightPressed.Bevel(0, 0, 16, 16, face.Scaled(0.8), false);
    knob.Bevel(0, 0, 12, 16, TvxRgb{220, 200, 120}, true);
    return {TvxCel(0, 0, {track, trackIdle}), TvxCel(0, 0, {rightPressed}), TvxCel(0, 0, {leftPressed}),
            TvxCel(0, 0, {knob})};
}

} // namespace

bool TvxSamplePictures(std::vector<TvxResourceItem>& items, std::string& error) {
    const TvxRgb tan{196, 164, 112};
    const TvxRgb slate{112, 132, 164};
    bool ok = TvxAddPicture(items, 120000, 3, {TvxCel(0, 0, TvxButtonFrames(100, 30, tan))}, error) &&
              TvxAddPicture(items, 120001, 3, {TvxCel(0, 0, TvxButtonFrames(140, 30, slate))}, error);
    // Arrows: 120002 up, 120003 down, 120004 left, 120005 right (tested on
    // their pixels); the class arrows of hero creation, 120006 to the
    // previous (left) and 120007 to the next (right).
    const int directions[6] = {0, 1, 2, 3, 2, 3};
    for (int i = 0; ok && i < 6; ++i) {
        ok = TvxAddPicture(items, 120002 + i, 3,
                           {TvxCel(0, 0, ArrowFrames(i < 4 ? 20 : 14, directions[i], tan))}, error);
    }
    ok = ok && TvxAddPicture(items, 120009, 3, TvxScrollBarCels(16, 160, tan), error);
    // The check box: empty, ticked, and both pressed.
    std::vector<TvxCanvas> box;
    for (int frame = 0; frame < 4; ++frame) {
        TvxCanvas c(14, 14);
        c.Bevel(0, 0, 14, 14, frame >= 2 ? TvxRgb{150, 140, 120} : TvxRgb{230, 220, 200}, false);
        if ((frame & 1) != 0) {
            c.Each([](int32_t x, int32_t y, uint32_t p) {
                const bool tick = (x >= 3 && x <= 6 && std::abs(y - (x + 4)) <= 1) ||
                                  (x >= 6 && x <= 11 && std::abs(y - (16 - x)) <= 1);
                return tick ? TvxRgb{40, 110, 30}.Word() : p;
            });
        }
        box.push_back(std::move(c));
    }
    ok = ok && TvxAddPicture(items, 120011, 3, {TvxCel(0, 0, box)}, error) &&
         TvxAddPicture(items, 120063, 0, {TvxCel(0, 0, FrameTiles(TvxRgb{170, 140, 90}, TvxRgb{40, 36, 52}))},
                       error);
    // The demo page's background: a dusk gradient inside a double border.
    TvxCanvas back(480, 320, 0);
    back.Each([](int32_t x, int32_t y, uint32_t) {
        const int32_t edge = std::min({x, y, 479 - x, 319 - y});
        if (edge < 3 || (edge >= 5 && edge < 7)) {
            return TvxRgb{180, 150, 90}.Word();
        }
        const int shade = y / 10;
        return TvxRgb{24 + shade * 2, 20 + shade, 60 + shade * 3}.Word();
    });
    ok = ok && TvxAddPicture(items, kTvxDemoBackground, 2, {TvxCel(80, 80, {back})}, error);
    // The game's page background (hero creation, keys, files, the character
    // sheet): parchment in a wooden frame, for their black texts.
    TvxCanvas page(480, 320, 0);
    page.Each([](int32_t x, int32_t y, uint32_t) {
        const int32_t edge = std::min({x, y, 479 - x, 319 - y});
        if (edge < 6) {
            return TvxRgb{120, 82, 48}.Scaled(edge < 2 ? 0.6 : 1.0).Word();
        }
        const bool grain = ((x * 5 + y * 11) % 23) == 0 || ((x * 3 + y * 17) % 41) == 0;
        return TvxRgb{206, 186, 140}.Scaled(grain ? 0.92 : 1.0 - y / 2400.0).Word();
    });
    ok = ok && TvxAddPicture(items, 101000, 2, {TvxCel(80, 80, {page})}, error);
    // The demo page's slider and the options page's shorter one, and the
    // demo page's picture, a looping turn of four frames.
    ok = ok && TvxAddPicture(items, kTvxDemoSlider, 3, iSliderCels(160, slate), error) &&
         TvxAddPicture(items, 120060, 3, iSliderCels(120, slate), error);
    std::vector<TvxCanvas> turn;
    for (int frame = 0; frame < 4; ++frame) {
        TvxCanvas c(48, 48);
        c.Each([frame](int32_t x, int32_t y, uint32_t) {
            const double dx = x - 23.5;
            const double dy = y - 23.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r > 23) {
                return kTvxKey;
            }
            const double a = std::atan2(dy, dx) + frame * 3.14159265358979 / 8;
            const int sector = static_cast<int>(std::floor(a / (3.14159265358979 / 4))) & 1;
            return (sector != 0 ? TvxRgb{200, 80, 60} : TvxRgb{240, 200, 80})
                .Scaled(1.0 - std::floor(r / 3) / 20)
                .Word();
        });
        turn.push_back(std::move(c));
    }
    ok = ok && TvxAddPicture(items, kTvxDemoPicture, 3, {TvxCel(0, 0, turn, 150, 0x02)}, error);
    if (!ok) {
        return false;
    }
    // The hot spots of the test room's first view: a door and a window.
    std::vector<TvxHotSpotDesc> spots(2);
    spots[0] = {1, 1, {{100, 120}, {180, 120}, {180, 300}, {100, 300}}};
    spots[1] = {2, 1, {{400, 80}, {480, 60}, {520, 140}, {430, 170}}};
    items.push_back(TvxResourceItem{kKzResHotSpots, kTvxSampleView, "", TvxWriteHotSpots(spots)});
    return TvxPlayPictures(items, error) && TvxFrontPictures(items, error) && TvxRoomPictures(items, error) &&
           TvxRoomPagePictures(items, error) && TvxCasinoPictures(items, error) &&
           TvxStagePictures(items, error);
}
