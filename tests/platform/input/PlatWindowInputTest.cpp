// The window's input on a virtual X server: key presses become the game's
// key codes and key states, a button press a mouse event in frame pixels.
// Run under xvfb-run, which sets DISPLAY.
// gtest first: the X headers define macros such as None and Bool.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "tests/platform/TestXWindow.h"

#include "platform/display/PlatDisplay.h"
#include "platform/input/PlatInput.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// Two clients meet on the X server: display and input are the code under test, while x is a second
// connection that finds their window by its title and sends it made-up events. The results are
// then read back through input.
class PlatWindowInputTest : public ::testing::Test {
protected:
    // One window for the whole suite, as a game opens it once.
    static void SetUpTestSuite() {
        std::string why;
        // The title given here is what TestFindXWindow searches for. The objects are released into
        // plain pointers because the suite owns them until TearDownTestSuite.
        display = PlatOpenWindowDisplay(PlatPixelFormat::RGB565, "PlatWindowInputTest", why).release();
        input = display != nullptr ? PlatOpenWindowInput(display).release() : nullptr;
        x = XOpenDisplay(nullptr);
        // The window may take a while to appear, so the search runs up to 100 times with 50 ms of
        // polling before each try, about five seconds. If something failed to open, the loop does
        // not run and SetUp reports it.
        for (int i = 0; i < 100 && window == 0 && input != nullptr && x != nullptr; ++i) {
            Drain(50);
            window = TestFindXWindow(x, DefaultRootWindow(x), "PlatWindowInputTest");
        }
        if (window != 0) {
            // Sets the focus directly, since a bare virtual server runs no window manager to do
            // so. XSync waits until the server has handled the request.
            XSetInputFocus(x, window, RevertToParent, CurrentTime);
            XSync(x, False);
        }
    }
    static void TearDownTestSuite() {
        // The input was opened on the display, so it goes first.
        delete input;
        delete display;
        if (x != nullptr) {
            XCloseDisplay(x);
        }
    }
    void SetUp() override {
        ASSERT_NE(display, nullptr);
        ASSERT_NE(input, nullptr);
        ASSERT_NE(x, nullptr);
        ASSERT_NE(window, 0u);
        // Discards what an earlier test left behind, so that Await does not match an old event.
        Drain(300);
    }

    // Polls for the whole time instead of stopping at the first empty queue, because events from
    // the other connection arrive with a delay. It throws the events away, but what they did to
    // the key states remains.
    static void Drain(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        PlatEvent e;
        while (std::chrono::steady_clock::now() < until) {
            while (input->Poll(e)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void SendKey(KeySym sym, bool press) {
        XEvent e{};
        e.xkey.type = press ? KeyPress : KeyRelease;
        e.xkey.display = x;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(x);
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        // The server's own keyboard map supplies the keycode, so the tests can name keys by
        // symbol.
        e.xkey.keycode = XKeysymToKeycode(x, sym);
        XSendEvent(x, window, True, press ? KeyPressMask : KeyReleaseMask, &e);
        // Xlib buffers requests; without the flush the event could stay in this client while the
        // test waits for it.
        XFlush(x);
    }

    void SendMotion(int px, int py) {
        XEvent e{};
        e.xmotion.type = MotionNotify;
        e.xmotion.display = x;
        e.xmotion.window = window;
        e.xmotion.root = DefaultRootWindow(x);
        e.xmotion.x = px;
        e.xmotion.y = py;
        e.xmotion.same_screen = True;
        XSendEvent(x, window, True, PointerMotionMask, &e);
        XFlush(x);
    }

    void SendButton(int px, int py, bool press) {
        XEvent e{};
        e.xbutton.type = press ? ButtonPress : ButtonRelease;
        e.xbutton.display = x;
        e.xbutton.window = window;
        e.xbutton.root = DefaultRootWindow(x);
        e.xbutton.x = px;
        e.xbutton.y = py;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        XSendEvent(x, window, True, press ? ButtonPressMask : ButtonReleaseMask, &e);
        XFlush(x);
    }

    // The first event that matches, waiting up to two seconds.
    bool Await(const std::function<bool(const PlatEvent&)>& match, PlatEvent& found) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < until) {
            PlatEvent e;
            while (input->Poll(e)) {
                if (match(e)) {
                    found = e;
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    static inline PlatDisplay* display = nullptr;
    static inline PlatInput* input = nullptr;
    static inline Display* x = nullptr;
    static inline Window window = 0;
};

TEST_F(PlatWindowInputTest, KeysArriveAsGameCodes) {
    struct Case {
        KeySym sym;
        int key;
    };
    const Case cases[] = {{XK_Left, 28},     {XK_Down, 31},    {XK_Return, 13}, {XK_Escape, 27},
                          {XK_BackSpace, 8}, {XK_Delete, 127}, {XK_a, 'a'},     {XK_5, '5'}};
    for (const Case& c : cases) {
        SendKey(c.sym, true);
        // The release is sent at once so that no key stays held for the next case. It yields no
        // Key event that the next Await could mistake for a press.
        SendKey(c.sym, false);
        PlatEvent e;
        ASSERT_TRUE(Await([](const PlatEvent& ev) { return ev.type == PlatEventType::Key; }, e)) << c.key;
        EXPECT_EQ(e.key, c.key);
    }
}

TEST_F(PlatWindowInputTest, HeldKeysShowInTheirVirtualKeyState) {
    SendKey(XK_Up, true);
    // Gives the press time to arrive and be polled before the state is read.
    Drain(200);
    EXPECT_TRUE(input->IsKeyDown(38));
    EXPECT_FALSE(input->IsKeyDown(40));
    SendKey(XK_Up, false);
    Drain(200);
    EXPECT_FALSE(input->IsKeyDown(38));
}

TEST_F(PlatWindowInputTest, ButtonPressIsAMouseDownInFramePixels) {
    // The motion and the button event carry the same point. It must come back as (100, 50), so the
    // test relies on a window that shows the frame unscaled.
    SendMotion(100, 50);
    PlatEvent e;
    ASSERT_TRUE(Await([](const PlatEvent& ev) { return ev.type == PlatEventType::MouseMove; }, e));
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(e.y, 50);
    SendButton(100, 50, true);
    ASSERT_TRUE(Await([](const PlatEvent& ev) { return ev.type == PlatEventType::MouseDown; }, e));
    EXPECT_EQ(e.x, 100);
    EXPECT_EQ(e.y, 50);
    // The X server counts buttons from 1, the game's events from 0, so Button1 arrives as 0.
    EXPECT_EQ(e.button, 0);
    SendButton(100, 50, false);
    ASSERT_TRUE(Await([](const PlatEvent& ev) { return ev.type == PlatEventType::MouseUp; }, e));
}

} // namespace
