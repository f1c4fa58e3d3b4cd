// The sample pictures of the play interface, drawn in code: the icon bar in
// its two layouts, the compass and clock, the speaking portraits and their
// frames, the message frame, the conversation's scroll bar, the inventory's
// slot and item icons and the game-over page.
#include "tools/picc/TvxSamplePictures.h"

#include <cmath>

const int32_t kTvxSampleItems[] = {101101, 101104, 101108, 101110, 101114, 101116, 101143,
                                   101173, 101185, 101191, 101237, 101500, 101501};
const size_t kTvxSampleItemCount = sizeof kTvxSampleItems / sizeof kTvxSampleItems[0];

namespace {

constexpr double kPi = 3.14159265358979;
const TvxRgb kStone{92, 84, 74};
const TvxRgb kWood{120, 82, 48};
const TvxRgb kGold{220, 180, 60};
const TvxRgb kParchment{214, 196, 150};

// Stone in four shades, the same pattern wherever it is laid.
void iStone(TvxCanvas& c, int32_t offsetX, int32_t offsetY) {
    c.Each([&](int32_t x, int32_t y, uint32_t) {
        const int32_t gx = x + offsetX;
        const int32_t gy = y + offsetY;
        const int32_t course = gy / 16;
        const bool joint = gy % 16 == 0 || (gx + (course & 1) * 24) % 48 == 0;
        const int32_t grain = (gx * 13 + gy * 7 + (gx * gy) % 5) % 11;
        return (joint       ? kStone.Scaled(0.6)
                : grain < 2 ? kStone.Scaled(1.12)
                : grain < 4 ? kStone.Scaled(0.9)
                            : kStone)
            .Word();
    });
}

// A sunken well in which something sits.
void iWell(TvxCanvas& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    c.Bevel(x0 - 2, y0 - 2, x1 + 2, y1 + 2, kStone.Scaled(0.8), false);
    c.Fill(x0, y0, x1, y1, 0);
}

// The framed layout's panel: stone around the view, wells for the gauges, the
// quick slots, the compass and the clock.
TvxCanvas iPanelA() {
    TvxCanvas c(640, 480, 0);
    iStone(c, 0, 0);
    c.Bevel(76, 76, 564, 404, kWood, false);
    c.Fill(80, 80, 560, 400, 0);
    iWell(c, 6, 84, 74, 146);
    iWell(c, 140, 420, 500, 460);
    iWell(c, 563, 88, 637, 128);
    return c;
}

// The full-width layout's bar beneath the view.
TvxCanvas iPanelB() {
    TvxCanvas c(640, 64, 0);
    iStone(c, 0, 416);
    c.Fill(0, 0, 640, 2, kWood.Scaled(1.3).Word());
    iWell(c, 63, 4, 135, 60);
    iWell(c, 138, 11, 498, 51);
    return c;
}

// A bag whose flap opens over the frames.
std::vector<TvxCanvas> iBagFrames(int32_t w, int32_t h, int32_t frames, int32_t clearLeft, int32_t clearTop) {
    std::vector<TvxCanvas> out;
    for (int32_t f = 0; f < frames; ++f) {
        TvxCanvas c(w, h);
        const double cx = w / 2.0;
        const double cy = h * 0.62;
        const double r = std::min(w, h) * 0.34;
        c.Disc(cx, cy, r + 2, kWood.Scaled(0.5).Word());
        c.Disc(cx, cy, r, kWood.Word());
        const int32_t flap = static_cast<int32_t>(cy - r) - f * 2;
        c.Fill(static_cast<int32_t>(cx - r * 0.7), flap, static_cast<int32_t>(cx + r * 0.7), flap + 6,
               kWood.Scaled(1.3).Word());
        c.Fill(static_cast<int32_t>(cx - 3), static_cast<int32_t>(cy - 3), static_cast<int32_t>(cx + 3),
               static_cast<int32_t>(cy + 3), kGold.Word());
        // Nothing of the icon over the view's corner.
        c.Fill(0, 0, clearLeft, clearTop, kTvxKey);
        out.push_back(std::move(c));
    }
    return out;
}

// The move-mode icon over 26 frames: a boot on green at 13 (walk) turning into
// a sword on red at 25 (action).
std::vector<TvxCanvas> iModeFrames(int32_t w, int32_t h) {
    std::vector<TvxCanvas> out;
    for (int32_t f = 0; f < 26; ++f) {
        TvxCanvas c(w, h);
        const double t = std::clamp((f - 13) / 12.0, 0.0, 1.0);
        const int32_t step = static_cast<int32_t>(t * 4 + 0.5); // five looks
        const TvxRgb face{60 + step * 35, 150 - step * 25, 60};
        const double cx = w / 2.0;
        const double cy = h / 2.0;
        const double r = std::min(w, h) / 2.0 - 3;
        c.Disc(cx, cy, r + 2, face.Scaled(0.5).Word());
        c.Disc(cx, cy, r, face.Word());
        const uint32_t mark = TvxRgb{235, 230, 210}.Word();
        if (step < 3) {
            c.Fill(static_cast<int32_t>(cx - 6), static_cast<int32_t>(cy - 12), static_cast<int32_t>(cx + 2),
                   static_cast<int32_t>(cy + 8), mark);
            c.Fill(static_cast<int32_t>(cx - 6), static_cast<int32_t>(cy + 4), static_cast<int32_t>(cx + 10),
                   static_cast<int32_t>(cy + 10), mark);
        } else {
            for (int32_t i = -14; i <= 14; ++i) {
                c.Fill(static_cast<int32_t>(cx + i) - 1, static_cast<int32_t>(cy - i) - 1,
                       static_cast<int32_t>(cx + i) + 2, static_cast<int32_t>(cy - i) + 2, mark);
            }
            c.Fill(static_cast<int32_t>(cx - 10), static_cast<int32_t>(cy + 4), static_cast<int32_t>(cx - 2),
                   static_cast<int32_t>(cy + 8), kGold.Word());
        }
        out.push_back(std::move(c));
    }
    return out;
}

// The character icon: frames (unlit, lit) for the classes at offsets 0, 2, 4.
std::vector<TvxCanvas> iCharacterFrames(int32_t w, int32_t h) {
    const TvxRgb classes[3] = {{70, 100, 170}, {70, 150, 80}, {130, 80, 160}};
    std::vector<TvxCanvas> out;
    for (int32_t f = 0; f < 6; ++f) {
        TvxCanvas c(w, h, 0);
        const TvxRgb body = classes[f / 2];
        c.Bevel(0, 0, w, h, (f & 1) != 0 ? kGold : kWood, (f & 1) == 0);
        c.Fill(3, 3, w - 3, h - 3, body.Scaled(0.4).Word());
        c.Disc(w / 2.0, h * 0.32, w * 0.16, TvxRgb{230, 190, 150}.Word());
        c.Fill(w / 4, static_cast<int32_t>(h * 0.52), w - w / 4, h - 6, body.Word());
        out.push_back(std::move(c));
    }
    return out;
}

// The compass over 36 frames, one for each 36th of a turn: the needle keeps
// to the north as the hero turns.
std::vector<TvxCanvas> iCompassFrames(int32_t size) {
    std::vector<TvxCanvas> out;
    for (int32_t f = 0; f < 36; ++f) {
        TvxCanvas c(size, size);
        const double m = size / 2.0;
        c.Disc(m, m, m - 1, kWood.Scaled(0.6).Word());
        c.Disc(m, m, m - 4, kParchment.Word());
        const double a = -f * kPi / 18.0;
        for (int32_t i = -static_cast<int32_t>(m) + 6; i < static_cast<int32_t>(m) - 6; ++i) {
            const int32_t x = static_cast<int32_t>(m + std::sin(a) * i);
            const int32_t y = static_cast<int32_t>(m - std::cos(a) * i);
            c.Fill(x - 1, y - 1, x + 1, y + 1, (i > 0 ? TvxRgb{200, 40, 30} : TvxRgb{40, 40, 50}).Word());
        }
        c.Disc(m, m, 2.5, kGold.Word());
        out.push_back(std::move(c));
    }
    return out;
}

// A face over four mouth frames, inside the portrait frame's ring.
std::vector<TvxCanvas> iPortraitFrames(TvxRgb skin, TvxRgb hair) {
    std::vector<TvxCanvas> out;
    for (int32_t f = 0; f < 4; ++f) {
        TvxCanvas c(80, 70);
        c.Disc(40, 45, 20, skin.Word());
        c.Fill(22, 25, 58, 33, hair.Word());
        c.Fill(32, 40, 36, 44, 0x202020);
        c.Fill(44, 40, 48, 44, 0x202020);
        c.Fill(34, 53, 46, 54 + 2 * f, TvxRgb{120, 40, 40}.Word());
        out.push_back(std::move(c));
    }
    return out;
}

// The portrait ring.
TvxCanvas iPortraitRing() {
    TvxCanvas c(48, 48);
    c.Disc(24, 24, 24, kGold.Scaled(0.7).Word());
    c.Disc(24, 24, 22, kGold.Word());
    c.Disc(24, 24, 20, 0x181818);
    return c;
}

// The gauge frame: the name plate and 0 to 3 bar wells.
std::vector<TvxCanvas> iGaugeFrames() {
    std::vector<TvxCanvas> out;
    for (int32_t g = 0; g < 4; ++g) {
        TvxCanvas c(76, 48, 0);
        c.Bevel(0, 0, 76, 48, kWood.Scaled(0.8), true);
        c.Fill(3, 3, 73, 17, kWood.Scaled(0.4).Word());
        for (int32_t k = 0; k < g; ++k) {
            c.Fill(5, 20 + 9 * k, 71, 26 + 9 * k, 0x101010);
        }
        out.push_back(std::move(c));
    }
    return out;
}

// An icon of 32 x 32 for a sample item, its shape by the kind of thing.
TvxCanvas iItemIcon(int32_t item) {
    TvxCanvas c(32, 32);
    const uint32_t steel = TvxRgb{190, 196, 206}.Word();
    const uint32_t dark = TvxRgb{60, 60, 70}.Word();
    switch (item) {
    case 101101: // a shield
        c.Disc(16, 16, 13, dark);
        c.Disc(16, 16, 11, TvxRgb{150, 40, 40}.Word());
        c.Disc(16, 16, 4, kGold.Word());
        break;
    case 101104: // body armour
        c.Fill(6, 6, 26, 28, dark);
        c.Fill(8, 8, 24, 26, steel);
        c.Fill(2, 6, 8, 14, steel);
        c.Fill(24, 6, 30, 14, steel);
        break;
    case 101108: // a helm
        c.Disc(16, 18, 11, steel);
        c.Fill(4, 18, 28, 30, kTvxKey);
        c.Fill(6, 18, 26, 22, dark);
        break;
    case 101110:
    case 101237: // swords, the second a violet one
        for (int32_t i = 4; i < 26; ++i) {
            c.Fill(i, 30 - i, i + 3, 33 - i, item == 101237 ? TvxRgb{170, 100, 230}.Word() : steel);
        }
        c.Fill(4, 22, 12, 26, kWood.Word());
        break;
    case 101114: // a staff
        c.Fill(14, 8, 18, 31, kWood.Word());
        c.Disc(16, 7, 6, TvxRgb{80, 160, 230}.Word());
        break;
    case 101143: // a potion
        c.Disc(16, 20, 9, TvxRgb{60, 180, 90}.Word());
        c.Fill(13, 4, 19, 12, TvxRgb{170, 200, 210}.Word());
        break;
    case 101173:
    case 101185: // amulets
        c.Disc(16, 16, 10, kGold.Word());
        c.Disc(16, 16, 6, item == 101185 ? TvxRgb{60, 120, 220}.Word() : TvxRgb{200, 40, 60}.Word());
        break;
    case 101191: // coins
        for (int32_t i = 0; i < 4; ++i) {
            c.Disc(12 + 3 * i, 24 - 5 * i, 7, kGold.Scaled(0.7).Word());
            c.Disc(12 + 3 * i, 23 - 5 * i, 6, kGold.Word());
        }
        break;
    case 101500:
    case 101501: // spells: a star
        c.Each([&](int32_t x, int32_t y, uint32_t p) {
            const double dx = x - 15.5, dy = y - 15.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx);
            const double edge = 8 + 5 * std::cos(5 * a + (item == 101501 ? kPi : 0));
            return r < edge ? (item == 101500 ? TvxRgb{240, 120, 40} : TvxRgb{110, 200, 240}).Word() : p;
        });
        break;
    default: // something plain
        c.Bevel(6, 6, 26, 26, kWood.Scaled(1.2), true);
        break;
    }
    return c;
}

} // namespace

bool TvxPlayPictures(std::vector<TvxResourceItem>& items, std::string& error) {
    bool ok = TvxAddPicture(items, 121003, 0, {TvxCel(0, 0, {iPanelA()})}, error) &&
              TvxAddPicture(items, 121000, 2, {TvxCel(0, 416, {iPanelB()})}, error) &&
              TvxAddPicture(items, 121004, 3, {TvxCel(556, 372, iBagFrames(76, 100, 6, 4, 28))}, error) &&
              TvxAddPicture(items, 121001, 3, {TvxCel(574, 416, iBagFrames(64, 64, 6, 0, 0))}, error) &&
              TvxAddPicture(items, 100004, 3, {TvxCel(7, 398, iModeFrames(64, 72))}, error) &&
              TvxAddPicture(items, 121002, 3, {TvxCel(501, 419, iModeFrames(70, 58))}, error) &&
              TvxAddPicture(items, 121007, 2, {TvxCel(3, 5, iCharacterFrames(72, 80))}, error) &&
              TvxAddPicture(items, 121006, 2, {TvxCel(2, 416, iCharacterFrames(60, 64))}, error) &&
              TvxAddPicture(items, 121005, 3, {TvxCel(572, 24, iCompassFrames(60))}, error) &&
              TvxAddPicture(items, 121008, 3, {TvxCel(556, 2, iCompassFrames(80))}, error);
    TvxCanvas clock(74, 40, 0);
    clock.Bevel(0, 0, 74, 40, kWood.Scaled(0.7), true);
    clock.Fill(3, 3, 71, 37, TvxRgb{30, 26, 40}.Word());
    ok = ok && TvxAddPicture(items, 120077, 2, {TvxCel(563, 88, {clock})}, error) &&
         TvxAddPicture(items, 100006, 3, {TvxCel(0, 0, {iPortraitRing()})}, error) &&
         TvxAddPicture(items, 100005, 2, {TvxCel(0, 0, iGaugeFrames())}, error);
    // Portraits of the sample talkers and the one for a missing portrait.
    const struct {
        int32_t picture;
        TvxRgb skin, hair;
    } portraits[] = {{100020, {210, 170, 130}, {60, 40, 30}},
                     {100077, {230, 190, 150}, {150, 100, 40}},
                     {100103, {200, 150, 110}, {30, 30, 30}},
                     {100104, {235, 200, 170}, {200, 170, 60}},
                     {25, {150, 150, 150}, {90, 90, 90}}};
    for (const auto& p : portraits) {
        ok = ok && TvxAddPicture(items, p.picture, 3, {TvxCel(0, 0, iPortraitFrames(p.skin, p.hair))}, error);
    }
    // The message frame, which the message box and the conversations use.
    TvxCanvas frame(340, 180, 0);
    frame.Bevel(0, 0, 340, 180, kWood, true);
    frame.Bevel(6, 6, 334, 174, kParchment, false);
    frame.Fill(8, 8, 332, 172, kParchment.Word());
    ok = ok && TvxAddPicture(items, 120042, 2, {TvxCel(150, 150, {frame})}, error) &&
         TvxAddPicture(items, 120045, 3, TvxScrollBarCels(14, 110, TvxRgb{196, 164, 112}), error);
    // The inventory's places (empty, highlighted) and one icon cel per item
    // id from 101100 on; ids without a sample icon have an empty cel.
    TvxCanvas place(40, 40), lit(40, 40);
    place.Bevel(0, 0, 40, 40, kStone.Scaled(0.7), false);
    place.Fill(2, 2, 38, 38, 0x101010);
    lit.Bevel(0, 0, 40, 40, kGold, true);
    lit.Fill(3, 3, 37, 37, kTvxKey);
    ok = ok && TvxAddPicture(items, 101001, 3, {TvxCel(0, 0, {place}), TvxCel(0, 0, {lit})}, error);
    std::vector<TvxCelImages> icons(101607 - 101100 + 1);
    for (size_t i = 0; i < kTvxSampleItemCount; ++i) {
        icons[static_cast<size_t>(kTvxSampleItems[i] - 101100)] =
            TvxCel(0, 0, {iItemIcon(kTvxSampleItems[i])});
    }
    ok = ok && TvxAddPicture(items, 101002, 3, icons, error);
    // The large picture of each sample item (its picture number is the item
    // id): the icon three times over; the coins have their own.
    for (size_t i = 0; i < kTvxSampleItemCount; ++i) {
        const int32_t item = kTvxSampleItems[i];
        if (item == 101191) {
            continue;
        }
        const TvxCanvas icon = iItemIcon(item);
        TvxCanvas large(96, 96);
        large.Each([&](int32_t x, int32_t y, uint32_t) {
            return icon.pixels[static_cast<size_t>(y / 3) * 32 + static_cast<size_t>(x / 3)];
        });
        ok = ok && TvxAddPicture(items, item, 3, {TvxCel(0, 0, {large})}, error);
    }
    // The inventory page's frame around the hero's figure and its load gauge.
    TvxCanvas figureFrame(124, 226, 0);
    figureFrame.Bevel(0, 0, 124, 226, kWood, false);
    figureFrame.Fill(6, 6, 118, 220, TvxRgb{24, 22, 30}.Word());
    TvxCanvas gauge(30, 150, 0);
    gauge.Bevel(0, 0, 30, 150, kStone, false);
    gauge.Fill(7, 8, 23, 142, TvxRgb{16, 16, 16}.Word());
    ok = ok && TvxAddPicture(items, 120062, 2, {TvxCel(0, 0, {figureFrame})}, error) &&
         TvxAddPicture(items, 101003, 2, {TvxCel(0, 0, {gauge})}, error);
    // The game-over page.
    TvxCanvas dusk(480, 320, 0);
    dusk.Each([](int32_t, int32_t y, uint32_t) {
        return TvxRgb{40 + y / 12, 10 + y / 32, 20 + y / 24}.Word();
    });
    return ok && TvxAddPicture(items, 130000, 2, {TvxCel(80, 80, {dusk})}, error) &&
           TvxAddPicture(items, 130001, 3, {TvxCel(0, 0, TvxButtonFrames(100, 30, TvxRgb{150, 60, 50}))},
                         error);
}
