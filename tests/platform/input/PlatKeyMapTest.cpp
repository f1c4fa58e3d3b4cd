/*
 * Checks the two ways an SDL key is translated: scancodes, which name a place on the keyboard,
 * become virtual keys, and keycodes, which name what the key means, become game codes. Both are
 * plain lookups here, with no window or event queue.
 */
#include "platform/input/PlatKeyMap.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(PlatKeyMap, ScancodesGiveTheVirtualKeysOfTheDefaultBindings) {
    struct Case {
        SDL_Scancode scancode;
        int vk;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, 38},         {SDL_SCANCODE_KP_8, 104},      {SDL_SCANCODE_KP_DIVIDE, 111},
        {SDL_SCANCODE_A, 65},          {SDL_SCANCODE_Z, 90},          {SDL_SCANCODE_LSHIFT, 16},
        {SDL_SCANCODE_RCTRL, 17},      {SDL_SCANCODE_0, 48},          {SDL_SCANCODE_9, 57},
        {SDL_SCANCODE_BACKSLASH, 220}, {SDL_SCANCODE_KP_PERIOD, 110}, {SDL_SCANCODE_F1, 112},
        {SDL_SCANCODE_F24, 135},       {SDL_SCANCODE_RETURN, 13},     {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlatVirtualKeyOfScancode(c.scancode), c.vk) << c.scancode;
    }
}

TEST(PlatKeyMap, ArrowsBecomeGameCodes28To31) {
    EXPECT_EQ(PlatGameKeyOfKeycode(SDLK_LEFT), 28);
    EXPECT_EQ(PlatGameKeyOfKeycode(SDLK_RIGHT), 29);
    EXPECT_EQ(PlatGameKeyOfKeycode(SDLK_UP), 30);
    EXPECT_EQ(PlatGameKeyOfKeycode(SDLK_DOWN), 31);
    EXPECT_EQ(PlatGameKeyOfKeycode(SDLK_DELETE), 127);
    // The letter gives 0 in this map, although its scancode has a virtual key, 65.
    EXPECT_EQ(PlatGameKeyOfKeycode(SDLK_a), 0);
}

} // namespace
