// Windows of registered classes, each with a client area that can be resized
// and a device context of its own over the window's frame: the memory bitmap
// that PlatWindowBitmap gives (headless, the window shows nothing else). The
// class style word is kept as given; kPlatClassStyle_OwnDC marks classes
// whose windows promise their own device context to a drawing library.
#pragma once

#include "platform/gdi/PlatGdi.h"

#include <cstdint>

enum : uint32_t { kPlatClassStyle_OwnDC = 0x20 };
enum : int32_t { kPlatClassLong_Style = -26 }; // PlatGetClassLong index of the style word

// Registers a window class by name (compared without case); false when a
// class of that name exists or the name is empty.
bool PlatRegisterClass(const char* name, uint32_t style);
// False while windows of the class exist, or for an unknown name.
bool PlatUnregisterClass(const char* name);

// A window of a registered class with a width x height client area, on a
// display of `display` layout; null for an unknown class or a side out of
// range (0 to 16384).
PlatWindow* PlatCreateWindow(const char* className, int32_t width, int32_t height, PlatPixelLayout display);
void PlatDestroyWindow(PlatWindow* window);

// The window's own device context; it lives as long as the window.
PlatDC* PlatGetDC(PlatWindow* window);
// The window whose own device context dc is; null for any other context.
PlatWindow* PlatWindowFromDC(PlatDC* dc);
// A word of the window's class (kPlatClassLong_Style); 0 on failure.
uint32_t PlatGetClassLong(PlatWindow* window, int32_t index);
// The client area: (0, 0) to its width and height.
bool PlatGetClientRect(PlatWindow* window, PlatRect* rect);
// Gives the client area a new size; the frame is cleared.
bool PlatResizeWindow(PlatWindow* window, int32_t width, int32_t height);
