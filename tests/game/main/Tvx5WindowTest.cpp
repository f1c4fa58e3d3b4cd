// tvx5 in a real window on a virtual X server: the window shows the same
// frame as a headless run, and its close button ends the program cleanly.
// Run under xvfb-run, which sets DISPLAY.
#include "platform/display/PlatPng.h"
#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include "tests/platform/TestXWindow.h"

#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Pixels of the window that differ from the stored picture. The renderer
// widens the 5- and 6-bit channels itself; it is allowed a step.
size_t iCountDifferences(Display* x, Window window, const std::vector<uint32_t>& stored) {
    XImage* image = XGetImage(x, window, 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return stored.size();
    }
    size_t differ = 0;
    for (int py = 0; py < 480; ++py) {
        for (int px = 0; px < 640; ++px) {
            const auto shown = static_cast<uint32_t>(XGetPixel(image, px, py));
            const uint32_t want = stored[static_cast<size_t>(py * 640 + px)];
            for (int shift = 0; shift < 24; shift += 8) {
                if (std::abs(static_cast<int>((shown >> shift) & 0xFF) -
                             static_cast<int>((want >> shift) & 0xFF)) > 2) {
                    ++differ;
                    break;
                }
            }
        }
    }
    XDestroyImage(image);
    return differ;
}

bool iWaitForExit(pid_t pid, int& status, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(Tvx5Window, ShowsTheFrameAndClosesOnItsCloseButton) {
    ScratchFolder dir;
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "data/Tvx5.CFG", std::ios::binary) << '\x01';
    // The resources the game needs to start (its fonts) from the sample data set.
    std::filesystem::copy(std::string(TVX_SAMPLE_DATA_DIR) + "/DATA", dir / "data/DATA",
                          std::filesystem::copy_options::recursive);
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "no X server";

    const std::string program = std::string(std::getenv("TVX_RUNTIME_DIR")) + "/tvx5";
    const std::string data = dir / "data";
    const std::string xdg = dir / "xdg";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        // The host's GL and D-Bus libraries keep blocks until the very end;
        // leaks of the game's own code are checked by the headless runs.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(program.c_str(), program.c_str(), "--data", data.c_str(), "--pixel-format", "565",
              static_cast<char*>(nullptr));
        _exit(127);
    }

    Window window = 0;
    for (int i = 0; i < 200 && window == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window = TestFindXWindow(x, DefaultRootWindow(x), "Thornvale V");
    }
    if (window == 0) {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        FAIL() << "tvx5 opened no window";
    }
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, window, &attributes);
    EXPECT_EQ(attributes.width, 640);
    EXPECT_EQ(attributes.height, 480);
    std::vector<uint32_t> stored;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatReadPng(std::string(TVX_TEST_DATA) + "/start565.png", stored, w, h));
    // The first frames may take a while to reach the window (a sanitizer build
    // on a busy machine starts slowly): look again until the picture is there.
    size_t differ = 0;
    for (int attempt = 0; attempt < 150; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        differ = iCountDifferences(x, window, stored);
        if (differ == 0) {
            break;
        }
    }
    EXPECT_EQ(differ, 0u);

    // The close button: the window manager's delete request.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &close);
    XFlush(x);
    int status = 0;
    const bool ended = iWaitForExit(pid, status, 30);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    XCloseDisplay(x);
    ASSERT_TRUE(ended) << "tvx5 did not close";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
