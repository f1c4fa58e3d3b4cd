// The pictures of two room pages: the staged memory game (its board, the
// dial of 48 cels with its shutter, the 35-cel time gauge, eight symbols,
// eight tile bases with their lids, the success light and its two buttons) and
// room 420's framed picture with its five small animations.
#include "tools/picc/TvxSamplePictures.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;
const TvxRgb kWood{112, 78, 46};
const TvxRgb kBrass{196, 160, 72};
const TvxRgb kSlate{52, 58, 70};

constexpr int32_t kLidCels = 5;
constexpr int32_t kDialCels = 48;
constexpr int32_t kDialSize = 64;
constexpr int32_t kSymbolSize = 18;

// Where the game puts each tile's base, symbol and lid: every lid is made
// to cover its symbol with a small margin, and each base to lie under its
// lid, so that the tiles round the dial stay apart.
struct iTile {
    int32_t baseX, baseY, symbolX, symbolY, lidX, lidY;
    int32_t LidW() const { return std::max(symbolX + kSymbolSize + 3 - lidX, 24); }
    int32_t LidH() const { return std::max(symbolY + kSymbolSize + 3 - lidY, 24); }
    int32_t BaseW() const { return lidX + LidW() - baseX; }
    int32_t BaseH() const { return lidY + LidH() - baseY; }
};
constexpr iTile kTiles[8] = {
    {316, 80, 317, 113, 317, 80},   {348, 121, 374, 166, 346, 121}, {348, 240, 371, 244, 346, 240},
    {320, 269, 318, 295, 320, 269}, {214, 266, 240, 294, 214, 266}, {155, 235, 189, 241, 159, 238},
    {152, 114, 190, 166, 158, 124}, {201, 82, 241, 111, 201, 84},
};
constexpr int32_t kGaugeCels = 35;
constexpr int32_t kLightCels = 4;

TvxCanvas iBoard() {
    TvxCanvas c(480, 320, 0);
    c.Each([](int32_t x, int32_t y, uint32_t) {
        const int32_t edge = std::min({x, y, 479 - x, 319 - y});
        if (edge < 6) {
            return kBrass.Scaled(edge < 2 ? 0.5 : 0.9).Word();
        }
        const double grain = 0.9 + 0.1 * std::sin(y / 3.0 + std::sin(x / 40.0) * 2.0);
        return kWood.Scaled(grain).Word();
    });
    return c;
}

// Symbol s: a disc, a square, a diamond, a ring, a cross, a bar, a triangle
// or a star point, each in a colour of its own.
TvxCanvas iSymbol(int32_t s) {
    const TvxRgb colours[8] = {{230, 60, 50},  {60, 160, 230}, {240, 210, 60},  {90, 200, 90},
                               {200, 90, 220}, {240, 140, 40}, {240, 240, 240}, {40, 200, 200}};
    constexpr int32_t size = kSymbolSize;
    TvxCanvas c(size, size);
    c.Each([&](int32_t x, int32_t y, uint32_t p) {
        const double dx = x + 0.5 - size / 2.0;
        const double dy = y + 0.5 - size / 2.0;
        const double r = std::sqrt(dx * dx + dy * dy);
        bool on = false;
        switch (s) {
        case 0:
            on = r < 8;
            break;
        case 1:
            on = std::fabs(dx) < 7 && std::fabs(dy) < 7;
            break;
        case 2:
            on = std::fabs(dx) + std::fabs(dy) < 8;
            break;
        case 3:
            on = r < 8 && r > 5;
            break;
        case 4:
            on = std::fabs(dx) < 2.5 || std::fabs(dy) < 2.5;
            break;
        case 5:
            on = std::fabs(dy) < 3.5;
            break;
        case 6:
            on = dy > -7 && std::fabs(dx) < (dy + 7) / 2;
            break;
        default:
            on = std::fabs(dx * dy) < 5 && r < 9;
            break;
        }
        return on ? colours[s].Word() : p;
    });
    return c;
}

// A tile's base: a sunk brass plate.
TvxCanvas iBase(int32_t tile) {
    const iTile& t = kTiles[tile];
    TvxCanvas c(t.BaseW(), t.BaseH(), 0);
    c.Bevel(0, 0, t.BaseW(), t.BaseH(), kBrass.Scaled(0.55 + 0.03 * tile), false);
    return c;
}

// A lid in kLidCels cels: closed, sliding up, and open (only its rim left).
std::vector<TvxCanvas> iLid(int32_t tile) {
    std::vector<TvxCanvas> frames;
    const TvxRgb lid = kSlate.Scaled(1.1 + 0.05 * tile);
    const int32_t w = kTiles[tile].LidW();
    const int32_t h = kTiles[tile].LidH();
    for (int32_t f = 0; f < kLidCels; ++f) {
        TvxCanvas c(w, h);
        const int32_t bottom = h - h * f / (kLidCels - 1);
        if (bottom > 0) {
            c.Bevel(0, 0, w, bottom, lid, true);
        }
        c.Fill(0, 0, w, 3, kBrass.Word());
        frames.push_back(std::move(c));
    }
    return frames;
}

// The dial: a face with eight marks and a hand that goes once round over
// the cels, on a square plate (its shutter draws over the whole square).
std::vector<TvxCanvas> iDial() {
    std::vector<TvxCanvas> frames;
    const double r = kDialSize / 2.0;
    for (int32_t f = 0; f < kDialCels; ++f) {
        TvxCanvas c(kDialSize, kDialSize);
        const double hand = 2 * kPi * f / kDialCels - kPi / 2;
        c.Each([&](int32_t x, int32_t y, uint32_t) {
            const double dx = x + 0.5 - r;
            const double dy = y + 0.5 - r;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > r) {
                return kWood.Scaled(0.6).Word();
            }
            const double along = dx * std::cos(hand) + dy * std::sin(hand);
            const double across = -dx * std::sin(hand) + dy * std::cos(hand);
            if (along > 0 && along < r - 6 && std::fabs(across) < 2) {
                return TvxRgb{200, 40, 30}.Word();
            }
            const double a = std::atan2(dy, dx) + kPi / 2;
            const double mark = std::fmod(a + 2 * kPi, kPi / 4);
            if (d > r - 8 && (mark < 0.08 || mark > kPi / 4 - 0.08)) {
                return kBrass.Word();
            }
            return (d > r - 3 ? kBrass.Scaled(0.6) : TvxRgb{226, 214, 180}).Word();
        });
        frames.push_back(std::move(c));
    }
    return frames;
}

// The dial's shutter: two halves that part over its cels. It stands one
// pixel left of and six above the dial and draws only over the dial, which
// is drawn beneath it first: what an opening cel leaves is painted over.
std::vector<TvxCanvas> iShutter() {
    std::vector<TvxCanvas> frames;
    constexpr int32_t left = 1, top = 6;
    constexpr int32_t w = kDialSize + left, h = kDialSize + top;
    for (int32_t f = 0; f < kLidCels; ++f) {
        TvxCanvas c(w, h);
        const int32_t half = (kDialSize / 2) * (kLidCels - 1 - f) / (kLidCels - 1);
        if (half > 0) {
            c.Bevel(left, top, left + half, h, kWood.Scaled(0.8), true);
            c.Bevel(w - half, top, w, h, kWood.Scaled(0.8), true);
        }
        frames.push_back(std::move(c));
    }
    return frames;
}

// The time gauge: a bar that empties over its cels.
std::vector<TvxCanvas> iGauge() {
    std::vector<TvxCanvas> frames;
    constexpr int32_t w = 104, h = 16;
    for (int32_t f = 0; f < kGaugeCels; ++f) {
        TvxCanvas c(w, h, kBrass.Scaled(0.5).Word());
        const int32_t full = 2 + (w - 4) * (kGaugeCels - 1 - f) / (kGaugeCels - 1);
        c.Fill(2, 2, w - 2, h - 2, TvxRgb{30, 24, 20}.Word());
        c.Fill(2, 2, full, h - 2, TvxRgb{90, 200, 110}.Word());
        frames.push_back(std::move(c));
    }
    return frames;
}

// A light that comes on over its cels.
std::vector<TvxCanvas> iLight(TvxRgb on) {
    std::vector<TvxCanvas> frames;
    for (int32_t f = 0; f < kLightCels; ++f) {
        TvxCanvas c(24, 24);
        c.Disc(12, 12, 12, kBrass.Scaled(0.6).Word());
        c.Disc(12, 12, 9, on.Scaled(0.25 + 0.25 * f).Word());
        frames.push_back(std::move(c));
    }
    return frames;
}

// Room 420's small animations: a flame that flickers over four cels, in
// the colour of its place; their quiet doubles are the outlines beneath.
std::vector<TvxCanvas> iFlame(TvxRgb glow, int32_t cels) {
    std::vector<TvxCanvas> frames;
    for (int32_t f = 0; f < cels; ++f) {
        TvxCanvas c(20, 28);
        c.Each([&](int32_t x, int32_t y, uint32_t p) {
            const double sway = (f % 2 == 0 ? 1.5 : -1.5) * (28 - y) / 28.0;
            const double dx = x + 0.5 - 10 - sway;
            const double width = 8.0 * std::sin(kPi * (y + 0.5) / 28.0) * (0.8 + 0.1 * f);
            return std::fabs(dx) < width ? glow.Scaled(0.6 + 0.4 * y / 28.0).Word() : p;
        });
        frames.push_back(std::move(c));
    }
    return frames;
}

} // namespace

bool TvxStagePictures(std::vector<TvxResourceItem>& items, std::string& error) {
    bool ok =
        TvxAddPicture(items, 140000, 2, {TvxCel(80, 80, {iBoard()})}, error) &&
        TvxAddPicture(items, 140001, 3, {TvxCel(0, 0, iDial(), 40)}, error) &&
        TvxAddPicture(items, 140030, 3, {TvxCel(0, 0, iShutter(), 60)}, error) &&
        TvxAddPicture(items, 140031, 2, {TvxCel(0, 0, iGauge(), 1000)}, error) &&
        TvxAddPicture(items, 140032, 3, {TvxCel(0, 0, TvxButtonFrames(86, 28, kBrass.Scaled(0.8)))}, error) &&
        TvxAddPicture(items, 140033, 3, {TvxCel(0, 0, TvxButtonFrames(86, 28, kBrass.Scaled(0.8)))}, error) &&
        TvxAddPicture(items, 140034, 3, {TvxCel(0, 0, iLight(TvxRgb{80, 240, 90}), 60)}, error);
    // Its failure lights are the bet page's small button (140035), whose
    // three cels light up in turn.
    for (int32_t i = 0; ok && i < 8; ++i) {
        ok = TvxAddPicture(items, 140011 + i, 3, {TvxCel(0, 0, {iSymbol(i)})}, error) &&
             TvxAddPicture(items, 140021 + i, 3, {TvxCel(0, 0, iLid(i), 50)}, error) &&
             TvxAddPicture(items, 140041 + i, 2, {TvxCel(0, 0, {iBase(i)})}, error);
    }
    // Room 420: the framed picture, the five flames and their outlines.
    TvxCanvas frame(480, 280, 0);
    frame.Each([](int32_t x, int32_t y, uint32_t) {
        const int32_t edge = std::min({x, y, 479 - x, 279 - y});
        if (edge < 8) {
            return kBrass.Scaled(edge < 3 ? 0.5 : 0.85).Word();
        }
        return TvxRgb{40 + y / 8, 36 + y / 10, 70 + y / 6}.Word();
    });
    ok = ok && TvxAddPicture(items, 143000, 2, {TvxCel(0, 0, {frame})}, error);
    const TvxRgb glows[5] = {
        {250, 180, 60}, {250, 120, 60}, {240, 220, 120}, {120, 200, 250}, {250, 150, 200}};
    for (int32_t i = 0; ok && i < 5; ++i) {
        ok = TvxAddPicture(items, 143001 + i, 3, {TvxCel(0, 0, iFlame(glows[i], 4), 200)}, error) &&
             TvxAddPicture(items, 144001 + i, 3, {TvxCel(0, 0, iFlame(glows[i].Scaled(0.4), 1))}, error);
    }
    return ok;
}
