// vxview: a sample host of the viewer control. It opens a 3DMF model in a
// viewer window on the desktop, or renders it headless into a PNG file.
//
//   vxview FILE.3dmf                 a window; drag to turn the model
//   vxview --png OUT.png FILE.3dmf   the model as the viewer shows it, 640 x 480
#include "viewer/VxWinViewer.h"

#include "platform/display/PlatPng.h"
#include "platform/fdio/PlatFd.h"
#include "platform/gdi/PlatScreen.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

int Usage() {
    std::fprintf(stderr, "usage: vxview [--png OUT.png] FILE.3dmf\n");
    return 2;
}

// Reads the model into the viewer; false with a message on stderr: the
// reason the library posted, or that the file holds nothing to show. What
// the read dropped with a warning is said too.
bool LoadModel(TVxWinViewerObject viewer, const char* path) {
    const int fd = PlatFd_OpenRegular(path, false);
    if (fd < 0) {
        std::fprintf(stderr, "vxview: %s: cannot be opened as a file\n", path);
        return false;
    }
    VxError_Get(nullptr);
    VxWarning_Get(nullptr);
    const bool ok = VxWinViewerUseFile(viewer, fd) == 1;
    PlatFd_Close(fd);
    const std::string error = VxError_Get(nullptr) != kVxErrorNone ? VxError_GetText() : "";
    const std::string warning = VxWarning_Get(nullptr) != kVxWarningNone ? VxWarning_GetText() : "";
    if (!warning.empty()) {
        std::fprintf(stderr, "vxview: %s: warning: %s\n", path, warning.c_str());
    }
    if (!ok) {
        std::fprintf(stderr, "vxview: %s: %s\n", path,
                     !error.empty() ? error.c_str() : "no 3DMF model the viewer can show");
    }
    return ok;
}

int RenderToPng(const char* model, const char* out) {
    const PlatRect bounds{0, 0, kWidth, kHeight};
    // No strip: the pane is the whole window.
    TVxWinViewerObject viewer = VxWinViewerNew(nullptr, &bounds, kVxWinViewerFlagActive);
    if (viewer == nullptr) {
        std::fprintf(stderr, "vxview: the viewer could not be made\n");
        return 1;
    }
    int status = 1;
    if (LoadModel(viewer, model)) {
        // Drawn into its window as the window shows it, background and all
        // (the colour of the model's view hints, where it has one).
        PlatBitmap* bitmap = VxWinViewerDraw(viewer) == 1
                                 ? PlatWindowBitmap(PlatGetDC(VxWinViewerGetWindow(viewer)))
                                 : nullptr;
        if (bitmap == nullptr) {
            std::fprintf(stderr, "vxview: the model could not be drawn\n");
        } else {
            std::vector<uint32_t> rgb;
            for (int32_t y = 0; y < bitmap->Height(); ++y) {
                for (int32_t x = 0; x < bitmap->Width(); ++x) {
                    rgb.push_back(bitmap->GetRGB(x, y));
                }
            }
            if (PlatWriteRgbPng(out, rgb.data(), bitmap->Width(), bitmap->Height())) {
                status = 0;
            } else {
                std::fprintf(stderr, "vxview: %s: cannot be written\n", out);
            }
        }
    }
    VxWinViewerDispose(viewer);
    return status;
}

int ShowInWindow(const char* model) {
    std::string why;
    if (!PlatOpenScreen(why)) {
        std::fprintf(stderr, "vxview: no window can be shown (%s); --png OUT.png renders without one\n",
                     why.c_str());
        return 1;
    }
    const PlatRect bounds{0, 0, kWidth, kHeight};
    // The default buttons, taking dropped files.
    TVxWinViewerObject viewer = VxWinViewerNew(
        nullptr, &bounds, kVxWinViewerFlagDefaults | kVxWinViewerFlagActive | kVxWinViewerFlagStrip);
    int status = 1;
    if (viewer == nullptr) {
        std::fprintf(stderr, "vxview: the viewer could not be made\n");
    } else if (LoadModel(viewer, model)) {
        PlatWindow* window = VxWinViewerGetWindow(viewer);
        PlatSetFocus(window);
        VxWinViewerDraw(viewer);
        while (PlatIsWindow(window) && PlatScreenPoll(15)) {
            PlatPumpMessages();
        }
        status = 0;
    }
    if (viewer != nullptr && PlatIsWindow(VxWinViewerGetWindow(viewer))) {
        VxWinViewerDispose(viewer);
    }
    PlatCloseScreen();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    const char* png = nullptr;
    const char* model = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else if (argv[i][0] == '-' || model != nullptr) {
            return Usage();
        } else {
            model = argv[i];
        }
    }
    if (model == nullptr) {
        return Usage();
    }
    return png != nullptr ? RenderToPng(model, png) : ShowInWindow(model);
}
