// The desktop of the window system. Without it (headless) windows exist only
// in memory: a test posts their messages and reads their frames. Once opened
// (SDL2), every visible top-level window shows on the desktop with its
// children drawn over it, the mouse and keys of the desktop arrive as posted
// messages, files dropped on a window become kPlatMsg_DropFiles, popup menus
// show as choice boxes, the tool tip of a control strip shows in its window's
// title and cursors take the shapes they are given.
#pragma once

#include "platform/gdi/PlatWindow.h"

#ifdef __cplusplus
#include <cstdint>
#include <string>
#include <vector>

// Opens the desktop; false with the reason when there is no window system or
// no SDL2 in this build.
bool PlatOpenScreen(std::string& error);
void PlatCloseScreen();
bool PlatScreenIsOpen();
// Shows the windows' frames, then waits up to timeoutMs for the desktop's
// events and posts them as messages; false once the desktop asked to quit.
bool PlatScreenPoll(int32_t timeoutMs);
// What the desktop shows of a top-level window now, as 0x00RRGGBB rows top down.
bool PlatScreenCapture(PlatWindow* window, std::vector<uint32_t>& rgb, int32_t& width, int32_t& height);
#endif
