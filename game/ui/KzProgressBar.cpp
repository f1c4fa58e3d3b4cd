/*
 * Draws a display-only bar: the frame, the black box, then six one-pixel green lines whose length
 * is worked out from value and maximum at each Draw.
 */
#include "game/ui/KzProgressBar.h"

#include "game/frame/KzGame.h"

#include <algorithm>

namespace {

constexpr int32_t kWidth = 176;
constexpr int32_t kHeight = 8;
constexpr int32_t kInside = 174; // the widest fill

} // namespace

KzProgressBar::KzProgressBar(const KzPoint& point, int32_t max) : maximum(max), position(point) {}

void KzProgressBar::Draw() {
    const int32_t x = position.x;
    const int32_t y = position.y;
    const KzRect box{x, y, x + kWidth, y + kHeight};
    // The bevel lies around the box: two pixels of frame outside it.
    gKzGame->BevelRect(KzRect{box.left - 2, box.top - 2, box.right + 2, box.bottom + 2},
                       KzVector{0.7, 0.5, 0.35});
    gKzGame->FillRect(box, KzVector{0.0, 0.0, 0.0});
    if (maximum <= 0) {
        return; // nothing to measure against
    }
    // Values above the maximum count as full, and the 64-bit product cannot overflow. Value 50 of
    // 200 gives 50 * 174 / 200 = 43.
    const int32_t fill = static_cast<int32_t>(int64_t{std::min(value, maximum)} * kInside / maximum);
    const KzVector middle[4] = {{0.8, 1.0, 0.8}, {0.2, 1.0, 0.2}, {0.0, 0.95, 0.0}, {0.0, 0.85, 0.0}};
    for (int32_t row = 0; row < 4; ++row) {
        gKzGame->HLine(x + 1, x + 1 + fill, y + 2 + row, middle[row]);
    }
    // The top and bottom lines start one pixel later, and end one earlier when the bar is full,
    // which rounds the corners.
    const int32_t from = fill == 0 ? x + 1 : x + 2;
    const int32_t to = x + 1 + std::min(fill, kInside - 1);
    gKzGame->HLine(from, to, y + 1, KzVector{0.0, 1.0, 0.0});
    gKzGame->HLine(from, to, y + 6, KzVector{0.0, 0.6, 0.0});
}

int32_t KzProgressBar::HitTest(const KzPoint&) {
    return 0;
}
