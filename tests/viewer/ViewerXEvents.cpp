/*
 * Drives another client's window through Xlib over one display connection, gX, which all the
 * functions share. ViewerXOpen has to succeed before ViewerXSend or ViewerXKey; the search and the
 * placement report failure without a connection. Events are addressed to a window ID, so the real
 * pointer does not move.
 */
#include <gtest/gtest.h>

#include "tests/platform/TestXWindow.h"

#include <X11/keysym.h>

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
    // The mask must fit the event type, as the server delivers the event to clients that selected
    // that mask on the window.
    XSendEvent(gX, window, True, mask, &e);
    // Xlib buffers requests, so without the flush the event could wait here until a later call.
    XFlush(gX);
}

bool ViewerXPlace(unsigned long window, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    XWindowAttributes a{};
    Window child = 0;
    int rx = 0, ry = 0;
    // The attributes give a position relative to the parent window, so corner 0,0 is translated to
    // the root instead.
    if (gX == nullptr || XGetWindowAttributes(gX, window, &a) == 0 ||
        XTranslateCoordinates(gX, window, DefaultRootWindow(gX), 0, 0, &rx, &ry, &child) == 0) {
        return false;
    }
    x = rx;
    y = ry;
    width = a.width;
    height = a.height;
    return true;
}

void ViewerXKey(unsigned long window, bool escape) {
    const KeyCode code = XKeysymToKeycode(gX, escape ? XK_Escape : XK_Return);
    for (const int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey = {type, 0, True, gX,   window, DefaultRootWindow(gX), 0, CurrentTime, 1, 1,
                  1,    1, 0,    code, True};
        XSendEvent(gX, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    }
    XFlush(gX);
}
