/*
 * Counts nested locks so that only the outermost pair reaches the display.
 */
#include "KzSurface.h"

#include "platform/display/PlatDisplay.h"

void KzSurface::Attach(PlatDisplay* attached) {
    display = attached;
    pixels = nullptr;
    pitch = 0;
    lockCount = 0;
}

void KzSurface::Lock() {
    // The count rises even without a display, so the matching Unlock still balances it.
    if (lockCount++ == 0 && display != nullptr) {
        pixels = display->LockFrame(pitch);
    }
}

void KzSurface::Unlock() {
    if (lockCount <= 0) {
        return;
    }
    if (--lockCount == 0) {
        if (display != nullptr) {
            display->UnlockFrame();
        }
        pixels = nullptr;
        pitch = 0;
    }
}
