/*
 * Refuses to open a desktop and gives the reason, leaving windows in memory only.
 */
#include "PlatScreen.h"

bool PlatOpenScreen(std::string& error) {
    error = "this build has no window system (SDL2 was not found)";
    return false;
}

void PlatCloseScreen() {}

bool PlatScreenIsOpen() {
    return false;
}

bool PlatScreenPoll(int32_t timeoutMs) {
    (void)timeoutMs;
    // Returns at once; the timeout is not waited out.
    return !PlatQuitRequested();
}

bool PlatScreenCapture(PlatWindow* window, std::vector<uint32_t>& rgb, int32_t& width, int32_t& height) {
    (void)window;
    rgb.clear();
    width = height = 0;
    return false;
}
