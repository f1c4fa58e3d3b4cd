/*
 * Fits a page's rectangle to whole 32-pixel tiles and paints corners, edges and inside from one
 * shared tile graphic before the base page draws on top. The constructor's rounding is what lets
 * the loops in Draw meet the far edges exactly. Update draws after the elements have been updated,
 * so their new state shows in the same frame.
 */
#include "game/ui/KzFramePage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"

#include <algorithm>

namespace {

constexpr int32_t kTile = 32;
// DrawBlended turns this into 0.3 * 32 = 9.6, cut to 9 thirty-seconds of the target showing
// through.
constexpr double kTileBlend = 0.3;

// Frames of the tile picture.
enum : int32_t {
    kTopLeft = 0,
    kLeft = 1,
    kBottomLeft = 2,
    kBottom = 3,
    kBottomRight = 4,
    kRight = 5,
    kTopRight = 6,
    kTop = 7,
    kInside = 8,
};

void iTile(int32_t frame, int32_t x, int32_t y) {
    // The frame number goes into the upper 16 bits, where KzGraphic keeps the whole frame; the
    // graphic is shared, so position and frame are set anew for each tile.
    gKzFrameTiles->framePos = frame << 16;
    gKzFrameTiles->x = x;
    gKzFrameTiles->y = y;
    gKzFrameTiles->DrawBlended(kTileBlend);
}

} // namespace

KzFramePage::KzFramePage(const KzRect& r) {
    const int32_t left = r.left & ~3;
    // Measured from the rounded left: 203 to 330 becomes left 200, width 130 cut to 128, right
    // 328. A reversed rectangle gives 0.
    const int32_t width = std::max(r.right - left, 0) / kTile * kTile;
    const int32_t height = std::max(r.bottom - r.top, 0) / kTile * kTile;
    rect = KzRect{left, r.top, left + width, r.top + height};
}

void KzFramePage::Draw() {
    const KzSurfaceLock lock(gKzGame->surface);
    if (gKzFrameTiles != nullptr) {
        const KzRect& r = rect;
        iTile(kTopLeft, r.left, r.top);
        iTile(kBottomLeft, r.left, r.bottom - kTile);
        iTile(kBottomRight, r.right - kTile, r.bottom - kTile);
        iTile(kTopRight, r.right - kTile, r.top);
        for (int32_t x = r.left + kTile; x < r.right - kTile; x += kTile) {
            iTile(kTop, x, r.top);
            iTile(kBottom, x, r.bottom - kTile);
        }
        for (int32_t y = r.top + kTile; y < r.bottom - kTile; y += kTile) {
            iTile(kLeft, r.left, y);
            iTile(kRight, r.right - kTile, y);
            for (int32_t x = r.left + kTile; x < r.right - kTile; x += kTile) {
                iTile(kInside, x, y);
            }
        }
    }
    KzPage::Draw();
}

void KzFramePage::Update() {
    UpdateElements();
    Draw();
}
