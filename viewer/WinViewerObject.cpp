// The viewer object: creation and release, the flags and the pane, and the
// exports that only read or set the object's fields.
#include "viewer/WinViewer.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Creates and frees the viewer object, keeps its flags and pane in step with its window, and gives
// the host access to its fields. VxWinViewerNew only creates a window, whose create message makes
// the object; VxWinViewerDispose destroys the window, whose destroy message frees it. Flags and
// bounds set by the host go the same way round: the exports change the window, and the messages
// that follow call WinViewer_SetFlags and WinViewer_SetPane.
constexpr uint32_t kDefaultFlags = 0x09BE;
constexpr uint32_t kDefaultButtons = 0x01BE;

} // namespace

// Zero gives 0x09BE. The defaults bit adds kDefaultButtons to the caller's own bits and is then
// removed, so a second pass changes nothing. Other values are kept as they are, even a single
// button.
uint32_t WinViewer_ApplyFlagDefaults(uint32_t flags) {
    if (flags == 0) {
        return kDefaultFlags;
    }
    if ((flags & kVxWinViewerFlagDefaults) != 0) {
        return (flags | kDefaultButtons) & ~static_cast<uint32_t>(kVxWinViewerFlagDefaults);
    }
    return flags;
}

// The zeroed memory leaves the pointers null, which lets WinViewer_FreeObject run on an object
// that is only partly built. Null is returned when memory runs out.
VxWinViewerObject* WinViewer_NewObject(const WinViewerPane& rect, uint32_t flags) {
    auto* object = static_cast<VxWinViewerObject*>(std::calloc(1, sizeof(VxWinViewerObject)));
    if (object == nullptr) {
        return nullptr;
    }
    object->viewerFlags = WinViewer_ApplyFlagDefaults(flags);
    object->currentMode = kWinViewerModeOrbit;
    object->backgroundColor = {1, 1, 1, 1};
    object->modelCentre = {1, 1, 1};
    object->paneRect = {0, 0, 100, 100};
    // A rectangle that is empty, starts at a negative position or is less high than the strip
    // leaves the 100 by 100 pane in place. The strip's window does not exist yet, so an estimate
    // of its height is taken off.
    if (rect.left >= 0 && rect.top >= 0 && rect.Width() > 0 && rect.Height() >= kWinViewerStripGuess) {
        object->paneRect = rect;
        if ((object->viewerFlags & kVxWinViewerFlagStrip) != 0) {
            object->paneRect.bottom -= kWinViewerStripGuess;
        }
    }
    return object;
}

// Leaves the window and the strip alone: the caller takes the strip down first and clears the
// window's user data, as the destroy message does. Null is accepted.
void WinViewer_FreeObject(VxWinViewerObject* object) {
    if (object == nullptr) {
        return;
    }
    WinViewer_FreeViewState(object->viewState);
    WinViewer_ForgetCut(object);
    for (TVxObject held : {object->pickObject, object->windowDrawContext, object->boundsView}) {
        if (held != nullptr) {
            VxObject_Dispose(held);
        }
    }
    if (object->grabRecord != nullptr && object->grabRecord->camera != nullptr) {
        VxObject_Dispose(object->grabRecord->camera);
    }
    std::free(object->trackRecord);
    std::free(object->grabRecord);
    std::free(object);
}

int WinViewer_SetFlags(VxWinViewerObject* object, uint32_t flags) {
    const uint32_t newFlags = WinViewer_ApplyFlagDefaults(flags);
    const uint32_t oldFlags = object->viewerFlags;
    // The change is applied while the object still holds the old flags; the new ones must be
    // stored before WinViewer_SetPane below, which reads the strip flag from the object.
    WinViewer_ApplyFlagChange(object, oldFlags, newFlags);
    object->viewerFlags = newFlags;
    const bool wasShown = (oldFlags & kVxWinViewerFlagStrip) != 0;
    const bool isShown = (newFlags & kVxWinViewerFlagStrip) != 0;
    if (wasShown && !isShown) {
        WinViewerPane pane = object->paneRect;
        // paneRect already excludes the strip, so its height is added back to give
        // WinViewer_SetPane the whole area.
        pane.bottom += kWinViewerStripGuess;
        return WinViewer_SetPane(object, pane);
    }
    if (!wasShown && isShown) {
        return WinViewer_SetPane(object, object->paneRect);
    }
    return 1;
}

// Takes the whole client area, strip included, and sets the drawing area, the draw context's pane
// and the camera's aspect in that order. A refused rectangle changes nothing, but a view without a
// camera returns 0 after the pane has changed.
int WinViewer_SetPane(VxWinViewerObject* object, WinViewerPane rect) {
    if (rect.Width() <= 0 || rect.Height() <= kWinViewerStripGuess || object->viewState == nullptr ||
        object->viewState->view == nullptr) {
        return 0;
    }
    object->paneRect = rect;
    if ((object->viewerFlags & kVxWinViewerFlagStrip) != 0) {
        object->paneRect.bottom -= kWinViewerStripGuess;
    }
    if (object->stripWindow != nullptr) {
        // The strip is resized first so that its real height can be measured and replace the
        // estimate. Window rectangles are in screen coordinates, so only the difference counts: a
        // client bottom of 400 and a strip from 700 to 728 give a pane bottom of 372. If a query
        // fails, the estimate stays.
        PlatSendMessage(object->stripWindow, kPlatTb_AutoSize, 0, 0);
        PlatRect client{}, strip{};
        if (PlatGetClientRect(object->viewerWindow, &client) &&
            PlatGetWindowRect(object->stripWindow, &strip)) {
            object->paneRect = {client.top, client.left, client.bottom - (strip.bottom - strip.top),
                                client.right};
        }
    }
    const WinViewerPane& p = object->paneRect;
    if (object->windowDrawContext != nullptr) {
        const Area pane{{static_cast<float>(p.left), static_cast<float>(p.top)},
                        {static_cast<float>(p.left + p.Width()), static_cast<float>(p.top + p.Height())}};
        VxDrawContext_SetPane(object->windowDrawContext, &pane);
    }
    TVxCameraObject camera = nullptr;
    if (VxView_GetCamera(object->viewState->view, &camera) != kVxSuccess || camera == nullptr) {
        return 0;
    }
    const int result = WinViewer_SetAspect(object, camera);
    VxObject_Dispose(camera);
    return result;
}

bool WinViewer_InPane(const VxWinViewerObject* object, int32_t x, int32_t y) {
    const WinViewerPane& p = object->paneRect;
    return x >= p.left && x <= p.right && y >= p.top && y <= p.bottom;
}

// The badge is a 32 by 32 square, 20 from the left and 8 above the bottom: a pane with left 0 and
// bottom 300 takes x 20 to 52 and y 260 to 292. The badge flag is not looked at.
bool WinViewer_InBadge(const VxWinViewerObject* object, int32_t x, int32_t y) {
    const WinViewerPane& p = object->paneRect;
    return x >= p.left + 20 && x <= p.left + 52 && y >= p.bottom - 40 && y <= p.bottom - 8;
}

uint32_t WinViewer_BadgeFlags(const VxWinViewerObject* object) {
    return (object->viewerFlags & kVxWinViewerFlagBadge) != 0 ? static_cast<uint32_t>(kWinViewerDrawBadge)
                                                              : 0u;
}

VXV_API TVxStatus VxWinViewerGetVersion(TVxUns32* major, TVxUns32* minor) {
    if (major == nullptr || minor == nullptr) {
        return kVxFailure;
    }
    *major = 1;
    *minor = 5;
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerGetReleaseVersion(TVxUns32* release) {
    if (release == nullptr) {
        return kVxFailure;
    }
    *release = 0x01548000;
    return kVxSuccess;
}

// The low 16 bits of the window style carry the viewer flags to the create message. That message
// runs inside PlatCreateWindowEx, so the object is already in the user data when the call returns.
// With a parent the child style is added, unless the top bit of flags is set.
VXV_API TVxWinViewerObject VxWinViewerNew(PlatWindow* parent, const PlatRect* bounds, TVxUns32 flags) {
    if (bounds == nullptr) {
        return nullptr;
    }
    uint32_t style = flags;
    if (parent != nullptr) {
        style |= (flags & 0x80000000u) != 0
                     ? kPlatWs_Visible
                     : kPlatWs_Child | kPlatWs_Visible | kPlatWs_ClipSiblings | kPlatWs_ClipChildren;
    } else {
        style |= kPlatWs_Popup | kPlatWs_Visible | kPlatWs_OverlappedWindow;
    }
    const uint32_t exStyle =
        (flags & kVxWinViewerFlagNoDrop) == 0 ? static_cast<uint32_t>(kPlatWsEx_AcceptFiles) : 0u;
    PlatWindow* window =
        PlatCreateWindowEx(exStyle, kWinViewerClassName, "Vexel 3D Viewer", style, bounds->left, bounds->top,
                           bounds->right - bounds->left, bounds->bottom - bounds->top, parent, 0, nullptr);
    return window != nullptr
               ? reinterpret_cast<VxWinViewerObject*>(PlatGetWindowLong(window, kPlatLong_UserData))
               : nullptr;
}

VXV_API TVxStatus VxWinViewerDispose(TVxWinViewerObject viewer) {
    return viewer != nullptr && PlatDestroyWindow(viewer->viewerWindow) ? kVxSuccess : kVxFailure;
}

// No reference is added, unlike VxWinViewerGetGroup, so the caller must not dispose the view.
VXV_API TVxViewObject VxWinViewerGetView(TVxWinViewerObject viewer) {
    return viewer != nullptr && viewer->viewState != nullptr ? viewer->viewState->view : nullptr;
}

VXV_API TVxStatus VxWinViewerCursorChanged(TVxWinViewerObject viewer) {
    return viewer != nullptr ? kVxSuccess : kVxFailure;
}

VXV_API TVxUns32 VxWinViewerGetCurrentButton(TVxWinViewerObject viewer) {
    if (viewer == nullptr) {
        return 0;
    }
    switch (viewer->currentMode) {
    case kWinViewerModeCamera:
        return kWinViewerButtonCamera;
    case kWinViewerModeDolly:
        return kWinViewerButtonDolly;
    case kWinViewerModeOrbit:
        return kWinViewerButtonOrbit;
    case kWinViewerModeZoom:
        return kWinViewerButtonZoom;
    case kWinViewerModePan:
        return kWinViewerButtonPan;
    case kWinViewerModeNone:
        return kWinViewerButtonNone;
    default:
        return 0;
    }
}

VXV_API PlatWindow* VxWinViewerGetControlStrip(TVxWinViewerObject viewer) {
    return viewer != nullptr ? viewer->stripWindow : nullptr;
}

VXV_API TVxStatus VxWinViewerSetFlags(TVxWinViewerObject viewer, TVxUns32 flags) {
    if (viewer == nullptr) {
        return kVxFailure;
    }
    const auto style = static_cast<uint32_t>(PlatGetWindowLong(viewer->viewerWindow, kPlatLong_Style));
    // Only the style's low half is replaced: 0x500009BE with flags 0x01BE gives 0x500001BE. The
    // object's own flags change when the style message reaches WinViewer_SetFlags.
    PlatSetWindowLong(viewer->viewerWindow, kPlatLong_Style,
                      static_cast<intptr_t>((style & 0xFFFF0000u) | (flags & 0xFFFF)));
    return kVxSuccess;
}

VXV_API TVxUns32 VxWinViewerGetFlags(TVxWinViewerObject viewer) {
    return viewer != nullptr ? viewer->viewerFlags : 0;
}

VXV_API TVxUns32 VxWinViewerGetState(TVxWinViewerObject viewer) {
    return viewer != nullptr ? viewer->stateBits & 3 : 0;
}

VXV_API TVxStatus VxWinViewerSetBounds(TVxWinViewerObject viewer, const PlatRect* bounds) {
    if (viewer == nullptr || bounds == nullptr) {
        return kVxFailure;
    }
    return PlatMoveWindow(viewer->viewerWindow, bounds->left, bounds->top, bounds->right - bounds->left,
                          bounds->bottom - bounds->top, true)
               ? kVxSuccess
               : kVxFailure;
}

// Gives the drawing pane in client coordinates without the strip, not the rectangle passed to
// VxWinViewerSetBounds.
VXV_API TVxStatus VxWinViewerGetBounds(TVxWinViewerObject viewer, PlatRect* bounds) {
    if (viewer == nullptr || bounds == nullptr) {
        return kVxFailure;
    }
    const WinViewerPane& p = viewer->paneRect;
    *bounds = {p.left, p.top, p.right, p.bottom};
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerSetDimension(TVxWinViewerObject viewer, TVxUns32 width, TVxUns32 height) {
    if (viewer == nullptr || viewer->viewState == nullptr) {
        return kVxFailure;
    }
    viewer->viewState->hintWidth = width;
    viewer->viewState->hintHeight = height;
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerGetDimension(TVxWinViewerObject viewer, TVxUns32* width, TVxUns32* height) {
    if (viewer == nullptr || width == nullptr || height == nullptr) {
        return kVxFailure;
    }
    if (viewer->viewState == nullptr) {
        *width = *height = 0;
        return kVxFailure;
    }
    *width = viewer->viewState->hintWidth;
    *height = viewer->viewState->hintHeight;
    // Only two zeros mean that no size was set: 0 by 480 is returned as it is, while 0 by 0
    // becomes the pane's size.
    if (*width == 0 && *height == 0) {
        *width = static_cast<TVxUns32>(viewer->paneRect.Width());
        *height = static_cast<TVxUns32>(viewer->paneRect.Height());
    }
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerSetWindow(TVxWinViewerObject viewer, PlatWindow* parent) {
    return viewer != nullptr && PlatSetParent(viewer->viewerWindow, parent) != nullptr ? kVxSuccess
                                                                                       : kVxFailure;
}

VXV_API PlatWindow* VxWinViewerGetWindow(TVxWinViewerObject viewer) {
    return viewer != nullptr ? viewer->viewerWindow : nullptr;
}

VXV_API TVxWinViewerObject VxWinViewerGetViewer(PlatWindow* window) {
    char name[32];
    // The user data of a window of another class could be any value, so the class is checked
    // before it is read as a viewer.
    if (PlatGetClassName(window, name, sizeof name) == 0 || std::strcmp(name, kWinViewerClassName) != 0) {
        return nullptr;
    }
    return reinterpret_cast<VxWinViewerObject*>(PlatGetWindowLong(window, kPlatLong_UserData));
}
