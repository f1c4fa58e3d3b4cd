/*
 * Feeds the game from SDL's event queue and answers key queries from SDL's current state. Poll and
 * Wait take SDL events until Translate makes a PlatEvent of one; the others are dropped, some
 * after acting on the display. Special keys come from key-down events and printable characters
 * from text input, so no key press is delivered by both ways. The display is not owned and may be
 * null; otherwise it must outlive this object.
 */
#include "PlatInput.h"
#include "PlatKeyMap.h"

#include "platform/display/PlatDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

class iSdlInput : public PlatInput {
public:
    explicit iSdlInput(PlatDisplay* display) : display(display) {
        for (size_t sc = 0; sc < vkOfScancode.size(); ++sc) {
            // The numbers from the key map stay below 256, so a byte holds each; 0 marks a
            // scancode without one.
            vkOfScancode[sc] = static_cast<uint8_t>(PlatVirtualKeyOfScancode(static_cast<int>(sc)));
        }
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        // Printable characters reach Translate only as text events, which SDL sends while text
        // input is on.
        SDL_StartTextInput();
    }
    ~iSdlInput() override {
        SDL_StopTextInput();
        // SDL counts the starts of a subsystem, so this gives back only the start made here.
        // SDL_Quit follows only when no other subsystem is still in use.
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();
        }
    }

    bool Poll(PlatEvent& event) override {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
            if (Translate(e, event)) {
                return true;
            }
        }
        return false;
    }

    bool Wait(PlatEvent& event, int timeoutMs) override {
        SDL_Event e;
        // A fixed end time keeps dropped events from extending the wait. The signed difference
        // below also holds when the 32-bit tick count wraps: until 5 and now 4294967291 leave 10
        // ms.
        const Uint32 until = SDL_GetTicks() + static_cast<Uint32>(timeoutMs);
        for (;;) {
            const int left = static_cast<int>(until - SDL_GetTicks());
            if (left <= 0 || SDL_WaitEventTimeout(&e, left) == 0) {
                return false;
            }
            if (Translate(e, event)) {
                return true;
            }
        }
    }

    bool IsKeyDown(int vk) const override {
        if (vk < 0 || vk >= 256) {
            return false;
        }
        // Brings SDL's key and button state up to date without removing events from the queue.
        SDL_PumpEvents();
        // Mouse buttons have no scancode, so they are read from the mouse state instead of the
        // table.
        if (vk == kPlatVkLeftButton || vk == kPlatVkRightButton || vk == kPlatVkMiddleButton) {
            const Uint32 mask = vk == kPlatVkLeftButton    ? SDL_BUTTON_LMASK
                                : vk == kPlatVkRightButton ? SDL_BUTTON_RMASK
                                                           : SDL_BUTTON_MMASK;
            return (SDL_GetMouseState(nullptr, nullptr) & mask) != 0;
        }
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        const int last = std::min(count, static_cast<int>(vkOfScancode.size()));
        for (int sc = 0; sc < last; ++sc) {
            // Several scancodes may share a number, so the search goes on past released keys:
            // either Shift key answers for 16.
            if (state[sc] != 0 && vkOfScancode[static_cast<size_t>(sc)] == vk) {
                return true;
            }
        }
        return false;
    }

private:
    static int Modifiers() {
        const SDL_Keymod mod = SDL_GetModState();
        return ((mod & KMOD_SHIFT) != 0 ? kPlatModShift : 0) |
               ((mod & KMOD_CTRL) != 0 ? kPlatModControl : 0) | ((mod & KMOD_ALT) != 0 ? kPlatModAlt : 0);
    }

    static int Button(Uint8 sdlButton) {
        return sdlButton == SDL_BUTTON_RIGHT ? 1 : sdlButton == SDL_BUTTON_MIDDLE ? 2 : 0;
    }

    bool Translate(const SDL_Event& e, PlatEvent& out) {
        // Clears what an earlier event left behind. It happens for dropped events too, so the
        // caller's event holds nothing useful after a false result.
        out = PlatEvent{};
        out.modifiers = Modifiers();
        switch (e.type) {
        case SDL_QUIT:
            out.type = PlatEventType::Quit;
            return true;
        case SDL_WINDOWEVENT:
            return TranslateWindow(e.window, out);
        case SDL_MOUSEMOTION:
            out.type = PlatEventType::MouseMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? PlatEventType::MouseDown : PlatEventType::MouseUp;
            out.x = e.button.x;
            out.y = e.button.y;
            out.button = Button(e.button.button);
            return true;
        case SDL_KEYDOWN:
            // Alt+Enter is used up here and never reaches the game as Enter. Repeats are ignored,
            // or holding the keys would keep switching the mode.
            if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0) {
                if (e.key.repeat == 0 && display != nullptr) {
                    display->ToggleFullScreen();
                }
                return false;
            }
            out.type = PlatEventType::Key;
            out.key = PlatGameKeyOfKeycode(e.key.keysym.sym);
            // Printable keys give 0 and are dropped here: for the A key the code 97 comes with the
            // text event that follows.
            return out.key != 0;
        case SDL_TEXTINPUT: {
            // Printable characters arrive as text so the keyboard layout holds;
            // only the plain ASCII range reaches the game.
            const auto c = static_cast<unsigned char>(e.text.text[0]);
            // A first byte above 126 includes the start of a multi-byte UTF-8 character, and text
            // of more than one byte is dropped whole.
            if (c < 32 || c > 126 || e.text.text[1] != '\0') {
                return false;
            }
            out.type = PlatEventType::Key;
            out.key = c;
            return true;
        }
        default:
            return false;
        }
    }

    bool TranslateWindow(const SDL_WindowEvent& w, PlatEvent& out) {
        switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.type = PlatEventType::Quit;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = PlatEventType::Activate;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = PlatEventType::Deactivate;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
        // The window needs its picture again; the display does that itself and the game gets no
        // event.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (display != nullptr) {
                display->Refresh();
            }
            return false;
        default:
            return false;
        }
    }

    PlatDisplay* display;
    // Polling asks for many keys every frame, so the translation is a table.
    std::array<uint8_t, SDL_NUM_SCANCODES> vkOfScancode{};
};

} // namespace

std::unique_ptr<PlatInput> PlatOpenWindowInput(PlatDisplay* display) {
    return std::make_unique<iSdlInput>(display);
}
