// The sample pictures of the pages before and around play, drawn in code:
// the start screen (background, title, credits button), the heading strip
// and the panels of hero creation, the key and file pages, the game menu,
// the chat line, the message list, the options page, the bank, the betting
// office and the weekly account.
#include "tools/picc/TvxSamplePictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const TvxRgb kWood{120, 82, 48};
const TvxRgb kGold{220, 180, 60};
const TvxRgb kParchment{214, 196, 150};

// Capitals of five columns by seven rows, a bit per column (bit 4 the
// left), for the few words the pictures carry.
struct iGlyph {
    char c;
    uint8_t rows[7];
};
constexpr iGlyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
};

const uint8_t* iGlyphRows(char c) {
    for (const iGlyph& g : kGlyphs) {
        if (g.c == c) {
            return g.rows;
        }
    }
    return nullptr; // a blank
}

// Width of a word in the block letters at a scale (a column of space after
// each letter).
int32_t iWordWidth(const char* word, int32_t scale) {
    return static_cast<int32_t>(std::strlen(word)) * 6 * scale - scale;
}

// The word's letters with their top left at (x, y), each pixel scale x scale.
void iWord(TvxCanvas& c, const char* word, int32_t x, int32_t y, int32_t scale, uint32_t colour) {
    for (int32_t i = 0; word[i] != '\0'; ++i) {
        const uint8_t* rows = iGlyphRows(word[i]);
        for (int32_t r = 0; rows != nullptr && r < 7; ++r) {
            for (int32_t col = 0; col < 5; ++col) {
                if ((rows[r] >> (4 - col) & 1) != 0) {
                    const int32_t px = x + (i * 6 + col) * scale;
                    const int32_t py = y + r * scale;
                    c.Fill(px, py, px + scale, py + scale, colour);
                }
            }
        }
    }
}

// Parchment with a darker grain, framed in wood.
TvxCanvas iParchmentPanel(int32_t w, int32_t h, int32_t border) {
    TvxCanvas c(w, h, 0);
    c.Each([&](int32_t x, int32_t y, uint32_t) {
        const int32_t edge = std::min({x, y, w - 1 - x, h - 1 - y});
        if (edge < border) {
            return kWood.Scaled(edge == 0 ? 0.6 : 1.1).Word();
        }
        const bool grain = ((x * 5 + y * 11) % 23) == 0;
        return (grain ? kParchment.Scaled(0.92) : kParchment).Word();
    });
    return c;
}

// Dark wood in a lighter frame, for the message list's light texts.
TvxCanvas iDarkPanel(int32_t w, int32_t h) {
    TvxCanvas c(w, h, 0);
    c.Each([&](int32_t x, int32_t y, uint32_t) {
        const int32_t edge = std::min({x, y, w - 1 - x, h - 1 - y});
        if (edge < 6) {
            return kWood.Scaled(edge == 0 ? 0.6 : 1.2).Word();
        }
        const bool grain = ((x * 3 + y * 17) % 41) == 0;
        return kWood.Scaled(grain ? 0.3 : 0.36).Word();
    });
    return c;
}

// A sunken well for a number field, w x h.
TvxCanvas iWell(int32_t w, int32_t h) {
    TvxCanvas c(w, h, 0);
    c.Bevel(0, 0, w, h, kWood.Scaled(0.9), false);
    c.Fill(2, 2, w - 2, h - 2, TvxRgb{30, 24, 18}.Word());
    return c;
}

// The start screen: a night sky over dark hills and a castle on the right.
TvxCanvas iStartBackground() {
    TvxCanvas c(640, 480, 0);
    c.Each([](int32_t x, int32_t y, uint32_t) {
        const double hill = 360 + 30 * std::sin(x / 70.0) + 14 * std::sin(x / 23.0);
        if (y > hill) {
            return TvxRgb{18, 26, 20}.Scaled(1.0 + (y - hill) / 400.0).Word();
        }
        const bool castle = x > 470 && x < 580 && y > 250 &&
                            (y > 290 || (x - 470) % 22 < 11 || (x > 505 && x < 545 && y > 200));
        if (castle) {
            return TvxRgb{12, 12, 20}.Word();
        }
        const bool star = ((x * 73 + y * 151) % 997) == 0 && y < 300;
        if (star) {
            return TvxRgb{230, 230, 200}.Word();
        }
        return TvxRgb{10 + y / 16, 14 + y / 12, 40 + y / 6}.Word();
    });
    return c;
}

// The title: the name in block letters on a banner.
TvxCanvas iTitle() {
    const char* name = "THORNVALE V";
    constexpr int32_t kW = 434;
    constexpr int32_t kH = 80;
    constexpr int32_t kScale = 6;
    TvxCanvas c(kW, kH);
    c.Fill(8, 10, kW - 8, kH - 10, kWood.Scaled(0.45).Word());
    c.Fill(8, 10, kW - 8, 13, kGold.Word());
    c.Fill(8, kH - 13, kW - 8, kH - 10, kGold.Word());
    const int32_t x = (kW - iWordWidth(name, kScale)) / 2;
    const int32_t y = (kH - 7 * kScale) / 2;
    iWord(c, name, x + 2, y + 2, kScale, 0x100C08);
    iWord(c, name, x, y, kScale, kGold.Word());
    return c;
}

// The credits button: a plaque of three frames (up, pressed, lit).
std::vector<TvxCanvas> iCreditsFrames() {
    std::vector<TvxCanvas> frames = TvxButtonFrames(60, 22, kWood);
    for (size_t i = 0; i < frames.size(); ++i) {
        iWord(frames[i], "CREDITS", (60 - iWordWidth("CREDITS", 1)) / 2 + (i == 1 ? 1 : 0),
              7 + (i == 1 ? 1 : 0), 1, (i == 2 ? kGold.Scaled(1.2) : kGold).Word());
    }
    return frames;
}

} // namespace

// The bank's coin turning on its edge in eight frames.
std::vector<TvxCanvas> iCoinFrames() {
    std::vector<TvxCanvas> frames;
    for (int frame = 0; frame < 8; ++frame) {
        TvxCanvas c(40, 40);
        const double half = std::max(2.0, 18.0 * std::abs(std::cos(frame * 3.14159265 / 8.0)));
        c.Each([half](int32_t x, int32_t y, uint32_t p) {
            const double dx = (x + 0.5 - 20.0) / half, dy = (y + 0.5 - 20.0) / 18.0;
            const double r = dx * dx + dy * dy;
            return r <= 1.0 ? (r > 0.7 ? kGold.Scaled(0.7) : kGold).Word() : p;
        });
        frames.push_back(std::move(c));
    }
    return frames;
}

bool TvxFrontPictures(std::vector<TvxResourceItem>& items, std::string& error) {
    // The game menu and the chat line stand over the view, which shows
    // through the menu.
    TvxCanvas menu = iParchmentPanel(280, 250, 6);
    TvxCanvas chat = iParchmentPanel(340, 130, 5);
    return TvxAddPicture(items, 120075, 2, {TvxCel(0, 0, {iStartBackground()})}, error) &&
           // The network pages and session screens stand on the same ground.
           TvxAddPicture(items, 160000, 2, {TvxCel(0, 0, {iStartBackground()})}, error) &&
           TvxAddPicture(items, 120074, 3, {TvxCel(103, 81, {iTitle()})}, error) &&
           TvxAddPicture(items, 120066, 3, {TvxCel(0, 0, iCreditsFrames())}, error) &&
           TvxAddPicture(items, 120016, 2, {TvxCel(120, 81, {iParchmentPanel(400, 34, 3)})}, error) &&
           // Hero creation's inner panel holds the captions of the bottom
           // row (baseline 362) above the buttons.
           TvxAddPicture(items, 120048, 2, {TvxCel(118, 122, {iParchmentPanel(404, 246, 3)})}, error) &&
           TvxAddPicture(items, 120025, 2, {TvxCel(134, 295, {iParchmentPanel(68, 18, 2)})}, error) &&
           TvxAddPicture(items, 120046, 2, {TvxCel(0, 0, {iWell(48, 26)})}, error) &&
           // The frame of a name, an amount or a price: the pages put their
           // fields and labels some 9 pixels into it and up to 90 wide.
           TvxAddPicture(items, 120012, 2, {TvxCel(0, 0, {iWell(92, 26)})}, error) &&
           TvxAddPicture(items, 120028, 2, {TvxCel(0, 0, {iWell(36, 21)})}, error) &&
           TvxAddPicture(items, 120015, 2, {TvxCel(180, 118, {menu})}, error) &&
           TvxAddPicture(items, 120043, 2, {TvxCel(150, 92, {chat})}, error) &&
           TvxAddPicture(items, 120030, 2, {TvxCel(80, 80, {iDarkPanel(480, 320)})}, error) &&
           TvxAddPicture(items, 120026, 2, {TvxCel(0, 0, {iParchmentPanel(428, 50, 3)})}, error) &&
           TvxAddPicture(items, 120035, 3, TvxScrollBarCels(16, 160, kParchment.Scaled(0.8)), error) &&
           TvxAddPicture(items, 120020, 2, {TvxCel(0, 0, {iWell(140, 26)})}, error) &&
           TvxAddPicture(items, 120044, 2, {TvxCel(80, 80, {iParchmentPanel(480, 320, 6)})}, error) &&
           // The bank page's coin well and its two panels.
           TvxAddPicture(items, 120013, 2, {TvxCel(0, 0, {iWell(110, 110)})}, error) &&
           TvxAddPicture(items, 120014, 2, {TvxCel(0, 0, {iParchmentPanel(256, 100, 3)})}, error) &&
           TvxAddPicture(items, 101191, 3, {TvxCel(0, 0, iCoinFrames(), 80, 2)}, error) &&
           // The weekly account's panel, its two row icons and the money frame.
           TvxAddPicture(items, 120019, 2, {TvxCel(0, 0, {iParchmentPanel(466, 270, 3)})}, error) &&
           TvxAddPicture(items, 120021, 2, {TvxCel(0, 0, {iWell(14, 24)})}, error) &&
           TvxAddPicture(items, 120022, 2, {TvxCel(0, 0, {iWell(14, 24)})}, error) &&
           TvxAddPicture(items, 120059, 2, {TvxCel(0, 0, {iWell(160, 26)})}, error) &&
           // The bet page's side buttons and its small clear button (which the
           // staged game also lights up, cel by cel, as a failure light).
           TvxAddPicture(items, 120047, 3, {TvxCel(0, 0, TvxButtonFrames(172, 40, kParchment))}, error) &&
           TvxAddPicture(items, 140035, 3, {TvxCel(0, 0, TvxButtonFrames(26, 26, kWood), 60)}, error);
}
