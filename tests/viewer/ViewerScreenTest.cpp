// The viewer on a virtual X server through the SDL2 desktop: its window shows
// the model and turns it under a mouse drag sent by X, and a plain window
// cleared by a view through its window draw context shows the clear colour.
// The camera menu's boxes stay on the screen in either language. Run under
// xvfb-run, which sets DISPLAY.
#include "ViewerTestSupport.h"
#include "ViewerXEvents.h"

#include "lib3d/view/VxDeviceDrawContext.h"
#include "platform/gdi/PlatScreen.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

class ViewerScreen : public ViewerHost {
protected:
    static void SetUpTestSuite() {
        std::string why;
        opened = PlatOpenScreen(why);
        x = ViewerXOpen();
    }
    static void TearDownTestSuite() {
        PlatCloseScreen();
        ViewerXClose();
    }
    void SetUp() override {
        ViewerHost::SetUp();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(x);
    }
    // Shows the windows and takes their messages for a while.
    static void Run(int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            PlatScreenPoll(5);
            PlatPumpMessages();
        }
    }
    static unsigned long Find(const char* title) {
        unsigned long found = 0;
        for (int i = 0; i < 100 && found == 0; ++i) {
            Run(30);
            found = ViewerXFind(title);
        }
        return found;
    }
    static void Send(unsigned long window, ViewerXMouse kind, int32_t px, int32_t py) {
        ViewerXSend(window, kind, px, py);
        Run(100);
    }
    static int NonWhite(const std::vector<uint32_t>& rgb) {
        int n = 0;
        for (uint32_t p : rgb) {
            n += p != 0xFFFFFF ? 1 : 0;
        }
        return n;
    }

    static inline bool opened = false;
    static inline bool x = false;
};

TEST_F(ViewerScreen, AViewerWindowShowsTheModelAndTurnsItUnderADrag) {
    const PlatRect bounds{0, 0, 320, 240};
    TVxWinViewerObject viewer = VxWinViewerNew(nullptr, &bounds, 0x0002);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(Use(viewer, ViewerStream(ViewerBoxMesh(-1, -1, -1, 1, 0.5f, 1))));
    ASSERT_EQ(VxWinViewerDraw(viewer), 1);
    const unsigned long window = Find("Vexel 3D Viewer");
    ASSERT_NE(window, 0u);
    std::vector<uint32_t> before;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(PlatScreenCapture(VxWinViewerGetWindow(viewer), before, w, h));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    EXPECT_GT(NonWhite(before), 500);

    const Point3D start = Camera(viewer).cameraData.placement.cameraLocation;
    Send(window, ViewerXMouse::Move, 160, 120);
    Send(window, ViewerXMouse::Press, 160, 120);
    for (int step = 1; step <= 5; ++step) {
        Send(window, ViewerXMouse::Move, 160 + 12 * step, 120);
    }
    Send(window, ViewerXMouse::Release, 220, 120);
    const Point3D end = Camera(viewer).cameraData.placement.cameraLocation;
    EXPECT_GT(std::fabs(end.x - start.x), 0.1f);
    std::vector<uint32_t> after;
    ASSERT_TRUE(PlatScreenCapture(VxWinViewerGetWindow(viewer), after, w, h));
    EXPECT_NE(after, before);
    VxWinViewerDispose(viewer);
}

// The window system centres a menu's box on the screen: each page of the
// camera menu must fit the 800 pixels of the virtual screen, in English and
// in Japanese. A helper thread watches the boxes while the menu waits for a
// choice, pages on with the return key and closes the last page with escape.
TEST_F(ViewerScreen, TheCameraMenusBoxesStayOnTheScreenInEitherLanguage) {
    const PlatRect bounds{0, 0, 320, 240};
    TVxWinViewerObject viewer = VxWinViewerNew(nullptr, &bounds, 0); // the default strip
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(Use(viewer, ViewerCube()));
    PlatRect r{};
    ASSERT_EQ(VxWinViewerGetButtonRect(viewer, 8, &r), 1);
    struct Place {
        int32_t x, y, w, h;
    };
    for (const char* language : {"C", "ja_JP.UTF-8"}) {
        ViewerLocale locale(language, nullptr, nullptr);
        std::vector<Place> shown;
        std::thread watcher([&shown] {
            // A menu of one page is titled "Menu", one of n pages "Menu 1/n" and so on.
            auto title = [](int page, int pages) {
                return pages == 1 ? std::string("Menu")
                                  : "Menu " + std::to_string(page) + "/" + std::to_string(pages);
            };
            int pages = 0;
            for (int page = 1; pages == 0 || page <= pages; ++page) {
                unsigned long box = 0;
                for (int i = 0; i < 500 && box == 0; ++i) {
                    for (int n = pages == 0 ? 1 : pages; n <= (pages == 0 ? 9 : pages) && box == 0; ++n) {
                        box = ViewerXFind(title(page, n).c_str());
                        pages = box != 0 ? n : pages;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                if (box == 0) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50)); // placed
                Place p{};
                if (ViewerXPlace(box, p.x, p.y, p.w, p.h)) {
                    shown.push_back(p);
                }
                // On to the next page, or closed; again while a box not yet
                // taking keys is still there.
                for (int i = 0; i < 50 && ViewerXFind(title(page, pages).c_str()) == box; ++i) {
                    ViewerXKey(box, page == pages);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            }
        });
        PlatSendMessage(VxWinViewerGetControlStrip(viewer), kPlatMsg_LButtonDown, kPlatMk_LButton,
                        PlatMakePoint(r.left + 2, r.top + 2));
        watcher.join();
        ASSERT_FALSE(shown.empty()) << language;
        for (const Place& p : shown) {
            EXPECT_GE(p.x, 0) << language;
            EXPECT_LE(p.x + p.w, 800) << language;
        }
    }
    VxWinViewerDispose(viewer);
}

TEST_F(ViewerScreen, APlainWindowClearedThroughItsDrawContextShowsTheClearColour) {
    static bool registered = false;
    if (!registered) {
        registered = PlatRegisterClass("ViewerScreenPlain", kPlatClassStyle_OwnDC);
    }
    PlatWindow* window = PlatCreateWindowEx(0, "ViewerScreenPlain", "ViewerScreenPlain", kPlatWs_Visible, 0,
                                            0, 64, 48, nullptr, 0, nullptr);
    ASSERT_NE(window, nullptr);
    Win32DCDrawContextData data{};
    data.drawContextData.clearImageMethod = kVxClearMethodWithColor;
    data.drawContextData.clearImageColor = {1, 0.0f, 0.5f, 1.0f};
    data.hdc = PlatGetDC(window);
    TVxDrawContextObject context = VxWin32DCDrawContext_New(&data);
    ASSERT_NE(context, nullptr);
    TVxViewObject view = VxView_New();
    const TVxViewAngleAspectCameraData camera{
        {{{0, 0, 5}, {0, 0, 0}, {0, 1, 0}}, {1, 10}, {{-1, 1}, 2, 2}}, 0.5f, 64.0f / 48.0f};
    TVxCameraObject cameraObject = VxViewAngleAspectCamera_New(&camera);
    VxView_SetCamera(view, cameraObject);
    VxView_SetRendererByType(view, VxFourCC("wrfr"));
    VxView_SetDrawContext(view, context);
    ASSERT_EQ(VxView_StartRendering(view), 1);
    EXPECT_EQ(VxView_EndRendering(view), kVxViewStatusDone);
    ASSERT_NE(Find("ViewerScreenPlain"), 0u);
    std::vector<uint32_t> shown;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(PlatScreenCapture(window, shown, w, h));
    ASSERT_EQ(shown.size(), 64u * 48u);
    EXPECT_EQ(shown[0], 0x0080FFu);
    EXPECT_EQ(shown[64 * 24 + 32], 0x0080FFu);
    VxObject_Dispose(cameraObject);
    VxObject_Dispose(view);
    VxObject_Dispose(context);
    PlatDestroyWindow(window);
}

} // namespace
