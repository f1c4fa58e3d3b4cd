// A host for viewer windows in tests: a parent window that records the
// viewer's notifications, model streams written as text 3DMF, and helpers
// that pump messages and read cameras.
#pragma once

#include "viewer/VxWinViewer.h"

#include "lib3d/core/VxCamera.h"
#include "lib3d/view/VxView.h"
#include "platform/gdi/PlatShell.h"
#include "platform/gdi/PlatToolbar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Records what a viewer tells its parent and supplies the models and calls that drive it. The
// ViewerHost fixture opens a host window, whose procedure turns each notify message into an entry
// of one shared list; a test makes viewers as children of that window, loads a text stream, sends
// messages, then reads the list. The list and the two values beside it outlive a test, and SetUp
// empties the list alone. ViewerLocale stands apart and changes the environment of the whole
// process.
struct ViewerNotice {
    int32_t code;
    uintptr_t value;
};

// The static of an inline function is one object for the whole program, so the window procedure
// and the tests of every source file share this list.
inline std::vector<ViewerNotice>& ViewerNotices() {
    static std::vector<ViewerNotice> notices;
    return notices;
}

// The camera of the viewer as it was when it told of a chosen view (before its redraw).
inline TVxViewAngleAspectCameraData& ViewerCameraAtViewChosen() {
    static TVxViewAngleAspectCameraData data{};
    return data;
}

// The number of files of the last drop, as the parent reads it from the drop handle.
inline uint32_t& ViewerDroppedFiles() {
    static uint32_t count = 0;
    return count;
}

inline PlatLResult ViewerHostProc(PlatWindow* window, uint32_t message, PlatWParam w, PlatLParam l) {
    if (message == kPlatMsg_Notify) {
        const auto* notice = reinterpret_cast<const TVxWinViewerNotice*>(l);
        const int32_t code = notice->header.code;
        // Just these four codes have their value read; any other notice is recorded with 0.
        const bool hasValue = code == kVxWinViewerNotifyFileDropped || code == kVxWinViewerNotifyViewChosen ||
                              code == kVxWinViewerNotifyCameraChosen || code == kVxWinViewerNotifyModeChanged;
        // A drop's value is a handle, so 0 is recorded in its place and the handle's number stays
        // out of logs compared as text.
        ViewerNotices().push_back(
            {code, hasValue && code != kVxWinViewerNotifyFileDropped ? notice->value : 0});
        if (code == kVxWinViewerNotifyFileDropped) {
            ViewerDroppedFiles() =
                PlatDragQueryFile(reinterpret_cast<PlatDrop*>(notice->value), 0xFFFFFFFFu, nullptr, 0);
        }
        // The viewer is found from the sending window, so this works for whichever viewer sent the
        // notice. The camera that VxView_GetCamera hands out is a reference of its own and is
        // released here.
        if (code == kVxWinViewerNotifyViewChosen) {
            TVxCameraObject camera = nullptr;
            VxView_GetCamera(VxWinViewerGetView(VxWinViewerGetViewer(notice->header.from)), &camera);
            VxViewAngleAspectCamera_GetData(camera, &ViewerCameraAtViewChosen());
            VxObject_Dispose(camera);
        }
        return 0;
    }
    return PlatDefWindowProc(window, message, w, l);
}

// A triangle mesh box from lo to hi, as text 3DMF.
inline std::string ViewerBoxMesh(float x0, float y0, float z0, float x1, float y1, float z1) {
    // 12 triangles and 8 points, with no attributes and no edges; the counts must match the two
    // tables below.
    std::string text = "TriMesh ( 12 0 0 0 8 0\n";
    // Each face is two triangles wound counter-clockwise seen from outside: 0, 2, 1 gives a normal
    // towards -z for the z0 face. This holds while the first corner is the lower one on each axis.
    const int tris[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                             {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    for (const auto& t : tris) {
        text += std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]) + "\n";
    }
    const float corners[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                                 {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    char line[96];
    for (const auto& c : corners) {
        std::snprintf(line, sizeof line, "%g %g %g\n", c[0], c[1], c[2]);
        text += line;
    }
    // The bounding box ends the mesh: its low corner, its high corner and False for not empty. It
    // is written as passed, so the arguments must be in order.
    std::snprintf(line, sizeof line, "%g %g %g %g %g %g False )\n", x0, y0, z0, x1, y1, z1);
    return text + line;
}

inline std::string ViewerStream(const std::string& objects) {
    return "3DMetafile ( 1 6 Normal tableofcontents0> )\n" + objects;
}

// The cube of side 2 about the origin.
inline std::string ViewerCube() {
    return ViewerStream(ViewerBoxMesh(-1, -1, -1, 1, 1, 1));
}

// The messages locale for a case's length: LC_ALL, LC_MESSAGES and LANG as
// given, a null one unset, and each restored at the end.
class ViewerLocale {
public:
    ViewerLocale(const char* all, const char* messages, const char* lang) {
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~ViewerLocale() {
        // An empty optional means the variable was not set before, so it is unset again rather
        // than set to an empty text.
        for (const auto& [name, value] : kept) {
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
    }
    // A copy would restore the variables a second time, perhaps over later changes.
    ViewerLocale(const ViewerLocale&) = delete;
    ViewerLocale& operator=(const ViewerLocale&) = delete;

private:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old text is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer from getenv. The name is kept as a bare pointer, which is enough for the
        // literals passed here.
        kept.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> kept;
};

class ViewerHost : public ::testing::Test {
protected:
    void SetUp() override {
        // The class is registered once per process, while each test gets a host window of its own.
        static bool registered = false;
        if (!registered) {
            const PlatWindowClassInfo info{"ViewerHostWindow", 0, ViewerHostProc, 0, 0, nullptr};
            registered = PlatRegisterClassEx(&info);
        }
        host = PlatCreateWindowEx(0, "ViewerHostWindow", "host", kPlatWs_Visible, 0, 0, 640, 480, nullptr, 0,
                                  nullptr);
        ASSERT_NE(host, nullptr);
        ViewerNotices().clear();
        // Every test starts with an empty clipboard.
        if (PlatOpenClipboard(nullptr)) {
            PlatEmptyClipboard();
            PlatCloseClipboard();
        }
        // Key states outlast a test, so two keys that an earlier one may have left down are
        // released.
        PlatSetAsyncKeyState(16, false);
        PlatSetAsyncKeyState(17, false);
    }
    void TearDown() override {
        // Messages still queued are handled while the host exists. The tick clock is then reset,
        // so that one set by a test does not reach the next.
        PlatPumpMessages();
        PlatDestroyWindow(host);
        PlatSetTickClock(nullptr);
    }
    TVxWinViewerObject Make(TVxUns32 flags, PlatRect bounds = {0, 0, 200, 150}) {
        TVxWinViewerObject viewer = VxWinViewerNew(host, &bounds, flags);
        EXPECT_NE(viewer, nullptr);
        return viewer;
    }
    static bool Use(TVxWinViewerObject viewer, const std::string& stream) {
        return VxWinViewerUseData(viewer, stream.data(), static_cast<TVxUns32>(stream.size())) == 1;
    }
    // The result is a copy, all zeros when the view has no camera; changing it does nothing until
    // it goes through SetCamera.
    static TVxViewAngleAspectCameraData Camera(TVxWinViewerObject viewer) {
        TVxViewAngleAspectCameraData data{};
        TVxCameraObject camera = nullptr;
        VxView_GetCamera(VxWinViewerGetView(viewer), &camera);
        if (camera != nullptr) {
            VxViewAngleAspectCamera_GetData(camera, &data);
            VxObject_Dispose(camera);
        }
        return data;
    }
    static void SetCamera(TVxWinViewerObject viewer, const TVxViewAngleAspectCameraData& data) {
        TVxCameraObject camera = nullptr;
        VxView_GetCamera(VxWinViewerGetView(viewer), &camera);
        ASSERT_NE(camera, nullptr);
        VxViewAngleAspectCamera_SetData(camera, &data);
        VxObject_Dispose(camera);
    }
    // The message reaches the window procedure at once; the pump then handles whatever it posted,
    // so a test can check the outcome straight after.
    static void Send(TVxWinViewerObject viewer, uint32_t message, PlatWParam w, PlatLParam l) {
        PlatSendMessage(VxWinViewerGetWindow(viewer), message, w, l);
        PlatPumpMessages();
    }
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const ViewerNotice& n : ViewerNotices()) {
            codes.push_back(n.code);
        }
        return codes;
    }

    PlatWindow* host = nullptr;
};
