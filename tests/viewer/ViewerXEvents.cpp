#include <gtest/gtest.h>

#include "tests/platform/TestXWindow.h"

#include "ViewerXEvents.h"

namespace {

Display* gX = nullptr;

} // namespace

bool ViewerXOpen() {
    gX = XOpenDisplay(nullptr);
    return gX != nullptr;
}

void ViewerXClose() {
    if (gX != nullptr) {
        XCloseDisplay(gX);
        gX = nullptr;
    }
}

unsigned long ViewerXFind(const char* title) {
    return gX != nullptr ? TestFindXWindow(gX, DefaultRootWindow(gX), title) : 0;
}

void ViewerXSend(unsigned long window, ViewerXMouse kind, int32_t x, int32_t y) {
    XEvent e{};
    long mask = 0;
    if (kind == ViewerXMouse::Move) {
        e.xmotion = {MotionNotify, 0, True, gX, window, DefaultRootWindow(gX), 0, CurrentTime, x, y, x, y,
                     Button1Mask,  0, True};
        mask = PointerMotionMask;
    } else {
        const int type = kind == ViewerXMouse::Press ? ButtonPress : ButtonRelease;
        e.xbutton = {type, 0, True, gX,      window, DefaultRootWindow(gX), 0, CurrentTime, x, y,
                     x,    y, 0,    Button1, True};
        mask = kind == ViewerXMouse::Press ? ButtonPressMask : ButtonReleaseMask;
    }
    XSendEvent(gX, window, True, mask, &e);
    XFlush(gX);
}
