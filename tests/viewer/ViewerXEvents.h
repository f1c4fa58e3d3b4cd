// Mouse events sent to a window of the virtual X server, kept apart from the
// scene library's headers (the X headers define Pixmap, Bool and None).
#pragma once

#include <cstdint>

bool ViewerXOpen();
void ViewerXClose();
// The X window whose name is title; 0 when there is none.
unsigned long ViewerXFind(const char* title);
enum class ViewerXMouse { Move, Press, Release };
// With the left button held for Move.
void ViewerXSend(unsigned long window, ViewerXMouse kind, int32_t x, int32_t y);
// The window's place on the screen and its size; false when it has gone.
bool ViewerXPlace(unsigned long window, int32_t& x, int32_t& y, int32_t& width, int32_t& height);
// A press and release of the return key, or of escape.
void ViewerXKey(unsigned long window, bool escape);
