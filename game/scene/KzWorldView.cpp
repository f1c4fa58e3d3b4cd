/*
 * Grows and resets the per-column dirty spans of a view, ignoring columns outside 0 to 639, and
 * finds the current view through the game's room host.
 */
#include "game/scene/KzWorldView.h"

#include "game/frame/KzGame.h"
#include "game/world/KzRoomHost.h"

#include <algorithm>
#include <iterator>

void KzWorldView::ClipSpan(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t x = std::max(left, 0); x < std::min(right, kColumns); ++x) {
        dirtyTop[x] = std::min(dirtyTop[x], top);
        dirtyBottom[x] = std::max(dirtyBottom[x], bottom);
    }
}

void KzWorldView::ClearSpans() {
    // The reset span is inverted, so the first ClipSpan on a column sets both ends by plain min
    // and max.
    std::fill(std::begin(dirtyTop), std::end(dirtyTop), kNoSpan);
    std::fill(std::begin(dirtyBottom), std::end(dirtyBottom), 0);
}

KzWorldView* KzCurrentView() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->CurrentView() : nullptr;
}
