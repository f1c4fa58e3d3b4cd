// The library's load and unload hooks (class registration and the scene
// library's start and end), the window procedure that turns messages into the
// viewer's operations, and the notifications to the parent window.
#include "viewer/WinViewer.h"

#include "lib3d/view/VxDeviceDrawContext.h"

namespace {

// Connects the viewer to the windowing system: the class registered at load names
// WinViewer_WindowProc, and messages drive the viewer from then on. The create message builds a
// VxWinViewerObject and stores its address in the window's user data; later messages fetch it from
// there, and the destroy message clears the slot before the object is freed. Input, size and style
// messages are unpacked here and passed to functions that take the object, while news for the host
// goes to the parent window through WinViewer_Notify.
bool gLoaded = false;

// These are the Win32 virtual key codes, so they compare directly with the w value of a key
// message, and iKeyDown hands the arrow codes on to WinViewer_KeyStep as they are.
enum : uint32_t { kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkControl = 0x11 };

VxWinViewerObject* iObject(PlatWindow* window) {
    return reinterpret_cast<VxWinViewerObject*>(PlatGetWindowLong(window, kPlatLong_UserData));
}

// Makes the viewer of a new window: object, strip, window draw context and view.
VxWinViewerObject* iCreate(PlatWindow* window, const PlatRect& client, uint32_t flags) {
    const WinViewerPane pane{client.top, client.left, client.bottom, client.right};
    VxWinViewerObject* object = WinViewer_NewObject(pane, flags);
    if (object == nullptr) {
        return nullptr;
    }
    object->viewerWindow = window;
    // The flags are read back from the object, since WinViewer_NewObject may have filled in
    // defaults: a style with a low half of 0 arrives here as 0x09BE.
    if ((object->viewerFlags & kVxWinViewerFlagStrip) != 0) {
        WinViewer_BuildStrip(object, object->viewerFlags, true);
    }
    PlatDC* dc = PlatGetDC(window);
    if (dc != nullptr) {
        Win32DCDrawContextData data{};
        data.drawContextData.clearImageMethod = kVxClearMethodWithColor;
        data.drawContextData.clearImageColor = object->backgroundColor;
        data.drawContextData.pane.min = {static_cast<float>(object->paneRect.left),
                                         static_cast<float>(object->paneRect.top)};
        data.drawContextData.pane.max = {
            static_cast<float>(object->paneRect.left + object->paneRect.Width()),
            static_cast<float>(object->paneRect.top + object->paneRect.Height())};
        data.drawContextData.paneState = kVxTrue;
        data.drawContextData.maskState = kVxFalse;
        data.drawContextData.doubleBufferState = kVxTrue;
        data.hdc = dc;
        object->windowDrawContext = VxWin32DCDrawContext_New(&data);
    }
    if (object->windowDrawContext != nullptr) {
        object->viewState = WinViewer_NewViewState(object->windowDrawContext, VxFourCC("irnd"));
    }
    // One check covers a missing device context, draw context or view state, because the object
    // starts zeroed and each step runs only if the one before it worked. The strip goes first,
    // while the object that holds its window still exists.
    if (object->viewState == nullptr) {
        WinViewer_BuildStrip(object, object->viewerFlags, false);
        WinViewer_FreeObject(object);
        return nullptr;
    }
    return object;
}

PlatLResult iKeyDown(VxWinViewerObject* object, PlatWindow* window, PlatWParam key) {
    switch (key) {
    case kVkLeft:
    case kVkRight:
    case kVkUp:
    case kVkDown:
        return WinViewer_KeyStep(object, static_cast<uint32_t>(key), 5) == 1 ? 0 : 1;
    case 'B':
    case 'D':
        if (PlatGetAsyncKeyState(kVkControl) == 0) {
            return 1;
        }
        WinViewer_ChangeBrightness(object->viewState, key == 'B');
        PlatInvalidateRect(window, nullptr, false);
        return 0;
    default:
        return 1;
    }
}

PlatLResult iCommand(VxWinViewerObject* object, PlatWindow* window, uint32_t message, PlatWParam w,
                     PlatLParam l) {
    // The low 16 bits of w carry the command number; the high bits can hold a notification code
    // and must not take part in the match.
    switch (static_cast<uint32_t>(w & 0xFFFF)) {
    case kWinViewerCmdCut:
        VxWinViewerCut(object);
        return 0;
    case kWinViewerCmdCopy:
        VxWinViewerCopy(object);
        return 0;
    case kWinViewerCmdPaste:
        VxWinViewerPaste(object);
        return 0;
    case kWinViewerCmdClear:
        VxWinViewerClear(object);
        return 0;
    case kWinViewerCmdDolly:
        WinViewer_SetMode(object, kWinViewerButtonDolly);
        return 0;
    case kWinViewerCmdOrbit:
        WinViewer_SetMode(object, kWinViewerButtonOrbit);
        return 0;
    case kWinViewerCmdPan:
        WinViewer_SetMode(object, kWinViewerButtonPan);
        return 0;
    case kWinViewerCmdZoom:
        WinViewer_SetMode(object, kWinViewerButtonZoom);
        return 0;
    case kWinViewerCmdReset:
        WinViewer_SetCameraView(object, 0);
        WinViewer_Redraw(object, WinViewer_BadgeFlags(object));
        return 0;
    case kWinViewerCmdExit:
        // Destroying the window sends the destroy message at once, which frees the object, so
        // nothing may use it after this call.
        PlatDestroyWindow(window);
        return 0;
    case kWinViewerCmdSaveAs:
    case kWinViewerCmdOpen:
        return 0;
    default:
        return PlatDefWindowProc(window, message, w, l);
    }
}

} // namespace

void WinViewer_NotifyValue(VxWinViewerObject* object, int32_t code, uintptr_t value) {
    PlatWindow* window = object->viewerWindow;
    PlatWindow* parent = PlatGetParent(window);
    if (parent == nullptr || (PlatGetWindowLong(window, kPlatLong_ExStyle) & kPlatWsEx_NoParentNotify) != 0) {
        return;
    }
    const auto id = static_cast<uintptr_t>(PlatGetWindowLong(window, kPlatLong_Id));
    // The notice lives on the stack. That works because PlatSendMessage returns only after the
    // parent has handled it; a parent that needs the values later must copy them.
    TVxWinViewerNotice notice{{window, id, code}, value};
    PlatSendMessage(parent, kPlatMsg_Notify, id, reinterpret_cast<PlatLParam>(&notice));
}

void WinViewer_Notify(VxWinViewerObject* object, int32_t code) {
    WinViewer_NotifyValue(object, code, 0);
}

PlatLResult WinViewer_WindowProc(PlatWindow* window, uint32_t message, PlatWParam w, PlatLParam l) {
    if (message == kPlatMsg_Create) {
        const auto* create = reinterpret_cast<const PlatCreateStruct*>(l);
        PlatRect client{};
        PlatGetClientRect(window, &client);
        VxWinViewerObject* object = iCreate(window, client, create->style & 0xFFFF);
        if (object == nullptr) {
            // In Win32, -1 from the create message makes window creation fail, so VxWinViewerNew
            // then returns null.
            return -1;
        }
        PlatSetWindowLong(window, kPlatLong_UserData, reinterpret_cast<intptr_t>(object));
        return 1;
    }
    VxWinViewerObject* object = iObject(window);
    if (object == nullptr) {
        // Messages before the object exists, and after it is gone, never touch it.
        return PlatDefWindowProc(window, message, w, l);
    }
    switch (message) {
    case kPlatMsg_Destroy:
        WinViewer_BuildStrip(object, object->viewerFlags, false);
        // The slot is cleared before the object is freed, so messages that still follow during
        // destruction find null and go to the default procedure.
        PlatSetWindowLong(window, kPlatLong_UserData, 0);
        WinViewer_FreeObject(object);
        return 0;
    case kPlatMsg_SetFocus:
        WinViewer_Notify(object, -7);
        return 0;
    case kPlatMsg_KillFocus:
        WinViewer_Notify(object, -8);
        return 0;
    case kPlatMsg_Paint: {
        PlatPaint paint{};
        // Begin and end must pair up: they clear the window's update region, and without that the
        // system would keep sending paint messages.
        if (PlatBeginPaint(window, &paint) == nullptr) {
            return 1;
        }
        VxWinViewerDrawContent(object);
        PlatEndPaint(window, &paint);
        return 0;
    }
    case kPlatMsg_SysColorChange: {
        const uint32_t rgb = PlatGetSysColor(kPlatColor_Window);
        // The factor is 1/255 and maps a colour byte to the range 0 to 1: 128 becomes about 0.502.
        const float k = 0.003921569f;
        const ColorARGB color{0.0f, static_cast<float>(rgb >> 16 & 0xFF) * k,
                              static_cast<float>(rgb >> 8 & 0xFF) * k, static_cast<float>(rgb & 0xFF) * k};
        VxWinViewerSetBackgroundColor(object, &color);
        if (object->stripWindow != nullptr) {
            PlatSendMessage(object->stripWindow, kPlatMsg_SysColorChange, w, l);
        }
        return 0;
    }
    case kPlatMsg_WindowPosChanged: {
        const auto* pos = reinterpret_cast<const PlatWindowPos*>(l);
        // A pure move keeps the pane, which is in client coordinates. A null position counts as a
        // size change.
        if (pos != nullptr && (pos->flags & kPlatSwp_NoSize) != 0) {
            return 1;
        }
        PlatRect client{};
        PlatGetClientRect(window, &client);
        PlatInvalidateRect(window, nullptr, true);
        // The full client area is passed; WinViewer_SetPane takes the strip off. The repaint asked
        // for above comes as a later message, so it already sees the new pane.
        WinViewer_SetPane(object, {client.top, client.left, client.bottom, client.right});
        return 0;
    }
    case kPlatMsg_Notify:
        return WinViewer_StripNotify(object, reinterpret_cast<PlatNotifyHeader*>(l));
    case kPlatMsg_ContextMenu:
        WinViewer_EditMenu(object, static_cast<int32_t>(static_cast<uint32_t>(l) & 0xFFFF),
                           static_cast<int32_t>(static_cast<uint32_t>(l) >> 16 & 0xFFFF));
        return 0;
    case kPlatMsg_StyleChanged:
        // This is the second half of VxWinViewerSetFlags, which only writes the window style.
        // Changes of the extended style carry another index in w and are ignored; the cast keeps
        // the sign, as Win32's indexes are negative.
        if (static_cast<intptr_t>(w) == kPlatLong_Style) {
            WinViewer_SetFlags(object, reinterpret_cast<const PlatStyleStruct*>(l)->newStyle & 0xFFFF);
        }
        return 0;
    case kPlatMsg_KeyDown:
        return iKeyDown(object, window, w);
    case kPlatMsg_Command:
        return iCommand(object, window, message, w, l);
    case kPlatMsg_MouseMove:
        if ((w & kPlatMk_LButton) != 0) {
            VxWinViewerContinueTracking(object, PlatPointX(l), PlatPointY(l));
        } else if ((VxWinViewerGetState(object) & 1) != 0) {
            WinViewer_AdjustCursor(object, PlatPointX(l), PlatPointY(l));
        }
        return 0;
    case kPlatMsg_LButtonDown:
        VxWinViewerMouseDown(object, PlatPointX(l), PlatPointY(l));
        // The capture keeps moves and the button release coming to this window when the pointer
        // leaves it; without it a drag could miss its VxWinViewerMouseUp.
        PlatSetCapture(window);
        WinViewer_Notify(object, -2);
        return 0;
    case kPlatMsg_LButtonUp:
        VxWinViewerMouseUp(object, PlatPointX(l), PlatPointY(l));
        PlatReleaseCapture();
        return 0;
    case kPlatMsg_LButtonDblClk:
        WinViewer_Notify(object, -3);
        return 0;
    case kPlatMsg_RButtonDown:
        WinViewer_Notify(object, -5);
        return 0;
    case kPlatMsg_RButtonDblClk:
        WinViewer_Notify(object, -6);
        return 0;
    case kPlatMsg_DropFiles:
        // WinViewer_DropFiles also finishes the drop, so the handle in w is dead when it returns.
        WinViewer_DropFiles(object, reinterpret_cast<PlatDrop*>(w));
        return 0;
    default:
        return PlatDefWindowProc(window, message, w, l);
    }
}

// Loading the library registers the class and starts the scene library;
// unloading ends the scene library and unregisters the class.
__attribute__((constructor)) static void iLibraryLoad() {
    const PlatWindowClassInfo info{kWinViewerClassName,   kPlatClassStyle_OwnDC, WinViewer_WindowProc, 4,
                                   kPlatColor_Window + 1, WinViewer_Icon()};
    if (!PlatRegisterClassEx(&info)) {
        return;
    }
    gLoaded = VxInitialize() == kVxSuccess;
}

__attribute__((destructor)) static void iLibraryUnload() {
    // VxExit must pair with a VxInitialize that succeeded; gLoaded is also false when the class
    // could not be registered and the scene library was never started.
    if (gLoaded) {
        VxExit();
    }
    PlatUnregisterClass(kWinViewerClassName);
    gLoaded = false;
}
