// The drawing primitives of KzGame: rectangles filled, outlined, dimmed and
// highlighted on the frame surface, in either pixel format.
#include "KzGame.h"

#include "KzPixel.h"

namespace {

// Right and bottom are excluded, so x runs from 0 to 639 and y from 0 to 479.
constexpr KzRect kWholeScreen{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight};

// The channels are halved apart so that no low bit of one slips into the next. Halves round down:
// 31 becomes 15 and 1 becomes 0.
template <typename F> uint16_t iHalve(uint16_t p) {
    return KzPackPixel<F>(KzRedOf<F>(p) >> 1, KzGreenOf<F>(p) >> 1, KzBlueOf(p) >> 1);
}

// Halfway towards white with the blend table: weights 16 and 15 add up to 31.
template <typename F> uint16_t iTowardsWhite(uint16_t p, const uint8_t (*blend)[32]) {
    // c picks a table row, so it must lie in 0 to 31. The second term is always 15: 0 becomes 15,
    // 10 becomes 5 + 15 = 20, and 31 stays 31.
    auto lift = [blend](int c) { return blend[c][16] + blend[31][15]; };
    return KzPackPixel<F>(lift(KzRedOf<F>(p)), lift(KzGreenOf<F>(p)), lift(KzBlueOf(p)));
}

KzVector iLighter(const KzVector& c) {
    return c.Add(KzVector{1.0, 1.0, 1.0}.Subtract(c).Multiply(0.5));
}

} // namespace

// op gets the old pixel and returns the new one. Only the clipped part is marked dirty; a
// rectangle wholly off screen touches nothing.
template <typename Op> void KzGame::ForEachPixel(const KzRect& rect, Op op) {
    const KzRect r = rect.Intersection(kWholeScreen);
    if (r.IsEmpty()) {
        return;
    }
    // Outline and BevelRect already hold the lock when they get here, so every Lock is paired with
    // its own Unlock.
    surface.Lock();
    if (surface.pixels != nullptr) {
        auto* base = reinterpret_cast<uint8_t*>(surface.pixels);
        for (int32_t y = r.top; y < r.bottom; ++y) {
            // The pitch counts bytes, so the row is found from a byte pointer before pixels are
            // indexed.
            auto* row = reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(y) * surface.pitch);
            for (int32_t x = r.left; x < r.right; ++x) {
                row[x] = op(row[x]);
            }
        }
    }
    surface.Unlock();
    AddDirtyRect(r);
}

// The one-pixel border of rect, each pixel once.
template <typename Op> void KzGame::Outline(const KzRect& rect, Op op) {
    if (rect.IsEmpty()) {
        return;
    }
    surface.Lock();
    ForEachPixel(KzRect{rect.left, rect.top, rect.right, rect.top + 1}, op);
    // With a height of 1 the bottom row is the top row, and a second pass would lighten it twice.
    if (rect.bottom - 1 > rect.top) {
        ForEachPixel(KzRect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, op);
    }
    // The sides leave the corners to the rows above. A 4 by 3 rectangle gets 4 + 4 + 1 + 1 = 10
    // pixels.
    ForEachPixel(KzRect{rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, op);
    if (rect.right - 1 > rect.left) {
        ForEachPixel(KzRect{rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}, op);
    }
    surface.Unlock();
}

void KzGame::FillRect(const KzRect& rect, const KzVector& colour) {
    const uint16_t pixel = KzPixelOfColour(colour, is555);
    ForEachPixel(rect, [pixel](uint16_t) { return pixel; });
}

void KzGame::FrameRect(const KzRect& rect, const KzVector& colour) {
    const uint16_t pixel = KzPixelOfColour(colour, is555);
    Outline(rect, [pixel](uint16_t) { return pixel; });
}

void KzGame::DimRect(const KzRect& rect) {
    if (is555 != 0) {
        ForEachPixel(rect, iHalve<KzPixel555>);
    } else {
        ForEachPixel(rect, iHalve<KzPixel565>);
    }
}

void KzGame::HighlightFrame(const KzRect& rect) {
    if (is555 != 0) {
        Outline(rect, [this](uint16_t p) { return iTowardsWhite<KzPixel555>(p, blend); });
    } else {
        Outline(rect, [this](uint16_t p) { return iTowardsWhite<KzPixel565>(p, blend); });
    }
}

// Lit from the top left: the outer top and left edges lighter, the bottom
// and right edges darker, and a line of the colour itself inside them.
void KzGame::BevelRect(const KzRect& rect, const KzVector& colour) {
    if (rect.IsEmpty()) {
        return;
    }
    const KzVector light = iLighter(colour);
    const KzVector dark = colour.Multiply(0.5);
    surface.Lock();
    // The top edge stops one pixel short, so the top right and bottom left corners are both dark.
    FillRect(KzRect{rect.left, rect.top, rect.right - 1, rect.top + 1}, light);
    FillRect(KzRect{rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, light);
    FillRect(KzRect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, dark);
    FillRect(KzRect{rect.right - 1, rect.top, rect.right, rect.bottom - 1}, dark);
    FrameRect(KzRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, colour);
    surface.Unlock();
}

void KzGame::HLine(int32_t xFrom, int32_t xTo, int32_t y, const KzVector& colour) {
    if (xFrom < xTo) {
        FillRect(KzRect{xFrom, y, xTo, y + 1}, colour);
    }
}
