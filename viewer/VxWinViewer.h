// Public interface of the viewer control (libViewpane.so): the window class
// "VX3DViewpaneWindow" that shows one 3DMF model through the Vexel 3D scene
// library, with a control strip for camera manipulation, undo, the clipboard,
// dropped files and bitmap capture. Loading the library registers the class
// and starts the scene library; unloading ends both.
//
// Every function takes the viewer object first (unless stated) and gives 0 or
// null for a null viewer or a null required pointer; a result 1/0 is 1 on
// success. Handles of the scene library are its opaque object handles:
// VxWinViewerGetGroup hands out a new reference, VxWinViewerGetView does not,
// and the bitmap of VxWinViewerGetBitmap belongs to the caller
// (PlatDeleteObject). Call everything on the thread that pumps the viewer
// window's messages.
#pragma once

#include "lib3d/core/math/VxMath.h"
#include "platform/gdi/PlatWindow.h"

#define VXV_API VX_API

typedef struct VxWinViewerObject* TVxWinViewerObject;

// Viewer flags: the low 16 bits of the viewer window's style.
enum VX_ENUM_TYPE(TVxUns32) {
    kVxWinViewerFlagBadge = 0x0001,        // the badge is drawn; a click on it shows the strip
    kVxWinViewerFlagActive = 0x0002,       // takes presses, drags and key steps; buttons enabled
    kVxWinViewerFlagStrip = 0x0004,        // the control strip is shown
    kVxWinViewerFlagCameraButton = 0x0008, // the buttons shown on the strip
    kVxWinViewerFlagDollyButton = 0x0010,
    kVxWinViewerFlagOrbitButton = 0x0020,
    kVxWinViewerFlagZoomButton = 0x0040,
    kVxWinViewerFlagPanButton = 0x0080,
    kVxWinViewerFlagResetButton = 0x0100,
    kVxWinViewerFlagTextOutput = 0x0400, // files and memory are written as text 3DMF
    kVxWinViewerFlagNoDrop = 0x0800,     // dropped files are not accepted
    kVxWinViewerFlagDefaults = 0x8000,   // the given flags are added to the default buttons
};

// Notification codes sent to the parent window with kPlatMsg_Notify.
enum VX_ENUM_TYPE(TVxInt32) {
    kVxWinViewerNotifyFileDropped = 20480, // extra value: the drop handle
    kVxWinViewerNotifyUndoSaved = 20481,
    kVxWinViewerNotifyDrawn = 20482,
    kVxWinViewerNotifyViewChosen = 20483,   // extra value: the view, 1 to 7
    kVxWinViewerNotifyCameraChosen = 20484, // extra value: the camera number
    kVxWinViewerNotifyModeChanged = 20485,  // extra value: the mode button
    kVxWinViewerNotifyStripShown = 20486,
};

// The record of a notification: the header, then one value for some codes
// (wide enough for the drop handle).
typedef struct TVxWinViewerNotice {
    struct PlatNotifyHeader header;
    uintptr_t value;
} TVxWinViewerNotice;

VXV_API TVxStatus VxWinViewerGetVersion(TVxUns32* major, TVxUns32* minor);
VXV_API TVxStatus VxWinViewerGetReleaseVersion(TVxUns32* release);

// A viewer window: a child of parent (a popup window without one) at the
// bounds; the high 16 bits of flags are window style bits.
VXV_API TVxWinViewerObject VxWinViewerNew(PlatWindow* parent, const PlatRect* bounds, TVxUns32 flags);
VXV_API TVxStatus VxWinViewerDispose(TVxWinViewerObject viewer);

// Models. A file is read from the descriptor's current position; the
// descriptor stays the caller's. A failed read leaves the current model.
VXV_API TVxStatus VxWinViewerUseFile(TVxWinViewerObject viewer, int fd);
VXV_API TVxStatus VxWinViewerUseData(TVxWinViewerObject viewer, const void* data, TVxUns32 size);
VXV_API TVxStatus VxWinViewerUseGroup(TVxWinViewerObject viewer, TVxGroupObject group);
VXV_API TVxGroupObject VxWinViewerGetGroup(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerWriteFile(TVxWinViewerObject viewer, int fd);
// With a null buffer only the size; a buffer too short for the stream fails.
VXV_API TVxStatus VxWinViewerWriteData(TVxWinViewerObject viewer, void* data, TVxUns32 size,
                                       TVxUns32* actualSize);
VXV_API TVxStatus VxWinViewerCut(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerCopy(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerPaste(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerClear(TVxWinViewerObject viewer);

// Drawing and capture.
VXV_API TVxStatus VxWinViewerDraw(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerDrawContent(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerDrawControlStrip(TVxWinViewerObject viewer);
// A 32-bit device-independent bitmap of the pane, upright, on white.
VXV_API PlatBitmap* VxWinViewerGetBitmap(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerSetBackgroundColor(TVxWinViewerObject viewer, const ColorARGB* color);
VXV_API TVxStatus VxWinViewerGetBackgroundColor(TVxWinViewerObject viewer, ColorARGB* color);
VXV_API TVxViewObject VxWinViewerGetView(TVxWinViewerObject viewer);

// Mouse and cursor, in client coordinates.
VXV_API TVxStatus VxWinViewerMouseDown(TVxWinViewerObject viewer, TVxInt32 x, TVxInt32 y);
VXV_API TVxStatus VxWinViewerContinueTracking(TVxWinViewerObject viewer, TVxInt32 x, TVxInt32 y);
VXV_API TVxStatus VxWinViewerMouseUp(TVxWinViewerObject viewer, TVxInt32 x, TVxInt32 y);
VXV_API TVxStatus VxWinViewerAdjustCursor(TVxWinViewerObject viewer, TVxInt32 x, TVxInt32 y);
VXV_API TVxStatus VxWinViewerCursorChanged(TVxWinViewerObject viewer);

// The strip: buttons by identifier (8 camera, 16 dolly, 32 orbit, 64 zoom,
// 128 pan, 256 reset, 512 no mode).
VXV_API TVxUns32 VxWinViewerGetCurrentButton(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerSetCurrentButton(TVxWinViewerObject viewer, TVxUns32 button);
VXV_API TVxStatus VxWinViewerGetButtonRect(TVxWinViewerObject viewer, TVxUns32 button, PlatRect* rect);
VXV_API PlatWindow* VxWinViewerGetControlStrip(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerGetMinimumDimension(TVxWinViewerObject viewer, TVxUns32* width,
                                                 TVxUns32* height);

// Flags, bounds and windows.
VXV_API TVxStatus VxWinViewerSetFlags(TVxWinViewerObject viewer, TVxUns32 flags);
VXV_API TVxUns32 VxWinViewerGetFlags(TVxWinViewerObject viewer);
// 1 has a model, 2 undo ready.
VXV_API TVxUns32 VxWinViewerGetState(TVxWinViewerObject viewer);
VXV_API TVxStatus VxWinViewerSetBounds(TVxWinViewerObject viewer, const PlatRect* bounds);
// The pane (the client area less the strip), not the window's bounds.
VXV_API TVxStatus VxWinViewerGetBounds(TVxWinViewerObject viewer, PlatRect* bounds);
VXV_API TVxStatus VxWinViewerSetDimension(TVxWinViewerObject viewer, TVxUns32 width, TVxUns32 height);
VXV_API TVxStatus VxWinViewerGetDimension(TVxWinViewerObject viewer, TVxUns32* width, TVxUns32* height);
VXV_API TVxStatus VxWinViewerSetWindow(TVxWinViewerObject viewer, PlatWindow* parent);
VXV_API PlatWindow* VxWinViewerGetWindow(TVxWinViewerObject viewer);
// The viewer of a viewer window; null for a window of another class.
VXV_API TVxWinViewerObject VxWinViewerGetViewer(PlatWindow* window);

// Cameras and undo. Views: 0 the model's first camera, 2 front, 3 back,
// 4 left, 5 right, 6 top, 7 bottom.
VXV_API TVxStatus VxWinViewerUndo(TVxWinViewerObject viewer);
// With a null buffer only the needed length (with the terminating zero); a
// shorter buffer gets a shortened, terminated text and the result 0.
VXV_API TVxStatus VxWinViewerGetUndoString(TVxWinViewerObject viewer, char* buffer, TVxUns32 length,
                                           TVxUns32* needed);
VXV_API TVxStatus VxWinViewerGetCameraCount(TVxWinViewerObject viewer, TVxUns32* count);
VXV_API TVxStatus VxWinViewerSetCameraNumber(TVxWinViewerObject viewer, TVxUns32 number);
VXV_API TVxStatus VxWinViewerSetCameraView(TVxWinViewerObject viewer, TVxUns32 view);
VXV_API TVxStatus VxWinViewerRestoreView(TVxWinViewerObject viewer);
