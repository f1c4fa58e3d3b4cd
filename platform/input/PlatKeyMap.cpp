/*
 * Translates SDL keys into the two numberings the game uses. Virtual-key numbers come from
 * scancodes, which name the key's place on the keyboard, while game key codes come from keycodes,
 * which follow the keyboard layout. The two functions are independent lookups without state, and
 * both return 0 for a key they do not cover.
 */
#include "PlatKeyMap.h"

#include "PlatInput.h"

#include <SDL.h>

namespace {

struct iScanToVk {
    SDL_Scancode scancode;
    int vk;
};

// Each scancode appears once, so the order of entries does not matter. Numbers may repeat: both
// Shift keys give 16 and both Enter keys 13, so a number cannot be turned back into one physical
// key.
constexpr iScanToVk kScanToVk[] = {
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_HELP, 47},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_SEMICOLON, 186},
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_NONUSBACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
};

} // namespace

int PlatVirtualKeyOfScancode(int scancode) {
    // SDL numbers the letters without gaps, so an offset is enough: the third letter, C, gives 67.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return 'A' + (scancode - SDL_SCANCODE_A);
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return '1' + (scancode - SDL_SCANCODE_1);
    }
    // SDL places 0 after 9, whereas the character '0' comes before '1', so it cannot share the
    // range above.
    if (scancode == SDL_SCANCODE_0) {
        return '0';
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return 112 + (scancode - SDL_SCANCODE_F1);
    }
    // F13 to F24 are a separate range of scancodes, but their numbers carry on from F12: 123, then
    // 124.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
        return 124 + (scancode - SDL_SCANCODE_F13);
    }
    for (const iScanToVk& entry : kScanToVk) {
        if (entry.scancode == scancode) {
            return entry.vk;
        }
    }
    return 0;
}

int PlatGameKeyOfKeycode(int keycode) {
    switch (keycode) {
    case SDLK_BACKSPACE:
        return kPlatKeyBackspace;
    case SDLK_TAB:
        return kPlatKeyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return kPlatKeyEnter;
    case SDLK_ESCAPE:
        return kPlatKeyEscape;
    case SDLK_LEFT:
        return kPlatKeyLeft;
    case SDLK_RIGHT:
        return kPlatKeyRight;
    case SDLK_UP:
        return kPlatKeyUp;
    case SDLK_DOWN:
        return kPlatKeyDown;
    case SDLK_DELETE:
        return kPlatKeyDelete;
    default:
        // Printable keys end here on purpose of the text path: a code for them would make the SDL
        // input send the character twice, once for the key-down and once for the text.
        return 0;
    }
}
