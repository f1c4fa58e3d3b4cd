// Finding a program's window by its title on an X server, for the tests that
// run under a virtual X server. Include after gtest: the X headers define
// macros such as None and Bool.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

// Windows come and go while the tree is walked; a request on one that has
// just gone is no failure of the test.
inline int TestIgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// The first window below (or at) `at` whose name is title; 0 when none.
inline Window TestFindXWindow(Display* x, Window at, const char* title) {
    XSetErrorHandler(TestIgnoreXError);
    char* name = nullptr;
    if (XFetchName(x, at, &name) != 0 && name != nullptr) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match) {
            return at;
        }
    }
    Window root = 0, parent = 0, found = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, at, &root, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            found = TestFindXWindow(x, children[i], title);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}
