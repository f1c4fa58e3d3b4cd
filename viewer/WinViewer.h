// Inside of the viewer control: the viewer object, its view state, the
// manipulation records and the operations the library's files share.
#pragma once

#include "viewer/VxWinViewer.h"

#include "lib3d/core/VxShader.h"
#include "lib3d/core/VxStyle.h"
#include "lib3d/geometry/VxGeometry.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/metafile/VxFile.h"
#include "lib3d/view/VxView.h"
#include "lib3d/view/VxViewHints.h"
#include "platform/gdi/PlatShell.h"
#include "platform/gdi/PlatToolbar.h"

#include <cstdint>

constexpr const char* kWinViewerClassName = "VX3DViewpaneWindow";

// State bits.
enum : uint32_t {
    kWinViewerStateHasModel = 0x001,
    kWinViewerStateUndoReady = 0x002,
    kWinViewerStateModelCameras = 0x004,
    kWinViewerStateReading = 0x010,
    kWinViewerStateConstrained = 0x080,
    kWinViewerStateKeyStep = 0x100,
    kWinViewerStateTracking = 0x200,
};

// Manipulation modes (currentMode) and the button identifiers of the exports.
enum : uint8_t {
    kWinViewerModeCamera = 0,
    kWinViewerModeDolly = 1,
    kWinViewerModeOrbit = 2,
    kWinViewerModeZoom = 3,
    kWinViewerModePan = 4,
    kWinViewerModeNone = 6
};
enum : uint32_t {
    kWinViewerButtonCamera = 8,
    kWinViewerButtonDolly = 16,
    kWinViewerButtonOrbit = 32,
    kWinViewerButtonZoom = 64,
    kWinViewerButtonPan = 128,
    kWinViewerButtonReset = 256,
    kWinViewerButtonNone = 512
};

// Strip commands.
enum : uint32_t {
    kWinViewerCmdDolly = 40001,
    kWinViewerCmdCamera = 40003,
    kWinViewerCmdOrbit = 40004,
    kWinViewerCmdPan = 40005,
    kWinViewerCmdSaveAs = 40011,
    kWinViewerCmdExit = 40012,
    kWinViewerCmdOpen = 40014,
    kWinViewerCmdReset = 40016,
    kWinViewerCmdZoom = 40017
};
// Edit menu and camera menu commands.
enum : uint32_t {
    kWinViewerCmdCut = 10007,
    kWinViewerCmdCopy = 10008,
    kWinViewerCmdPaste = 10009,
    kWinViewerCmdClear = 10010,
    kWinViewerCmdFit = 10000
};

// After-draw flags.
enum : uint32_t { kWinViewerDrawStrip = 1, kWinViewerDrawCircle = 2, kWinViewerDrawBadge = 4 };

enum : int32_t { kWinViewerStripId = 4013, kWinViewerStripGuess = 28 };

// The most cameras the 8-bit list holds; the rest of a model's are ignored.
constexpr int32_t kWinViewerMaxCameras = 255;

struct WinViewerViewState {
    TVxViewObject view = nullptr;
    TVxCameraObject* cameras = nullptr;
    uint8_t cameraCapacity = 0;
    uint8_t cameraCount = 0;
    uint32_t hintFlags = 0;
    uint32_t hintWidth = 0;
    uint32_t hintHeight = 0;
    TVxShaderObject phongShader = nullptr;
    TVxShaderObject nullShader = nullptr;
    TVxStyleObject interpStyle = nullptr;
    TVxStyleObject subdivisionStyle = nullptr;
    TVxGroupObject model = nullptr;
    TVxObjectType rendererType = 0;
    ColorARGB hintBackground{1, 1, 1, 1};
};

struct WinViewerTrack {
    float panWidth;
    float panHeight;
    Point3D pickedPoint;
    int32_t planeMode;
    int32_t sphereSide;
    Vector3D planeNormal;
    Matrix4x4 toOrigin;
    Matrix4x4 fromOrigin;
    Vector3D lastVector;
    uint32_t drawFlags;
};

struct WinViewerGrab {
    TVxCameraObject camera;
    TVxViewAngleAspectCameraData data;
};

// The pane keeps top, left, bottom, right.
struct WinViewerPane {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

struct VxWinViewerObject {
    uint32_t viewerFlags;
    uint32_t stateBits;
    ColorARGB backgroundColor;
    WinViewerPane paneRect;
    uint8_t currentMode;
    PlatWindow* viewerWindow;
    PlatWindow* stripWindow;
    PlatToolbarButton stripButtons[9];
    PlatWndProc stripProc;
    uint32_t clipboardFormat;
    TVxDrawContextObject windowDrawContext;
    Point3D modelCentre;
    BoundingBox modelBox;
    Point3D orbitCentre;
    float orbitRadius;
    TVxObject pickObject;
    TVxViewObject boundsView;
    WinViewerViewState* viewState;
    int32_t lastY;
    int32_t lastX;
    uint8_t undoKind;
    TVxViewAngleAspectCameraData undoCamera;
    uint8_t trackKind;
    WinViewerTrack* trackRecord;
    WinViewerGrab* grabRecord;
    // The stream a cut put on the clipboard, which its undo reads back
    // (whatever the clipboard holds by then); null otherwise.
    unsigned char* cutStream;
    uint32_t cutSize;
};

// Cursor kinds.
enum class WinViewerCursor : uint8_t { Arrow, Move, OffSphere, Dolly, Grab, Wait };

// Object, flags and pane.
VxWinViewerObject* WinViewer_NewObject(const WinViewerPane& rect, uint32_t flags);
void WinViewer_FreeObject(VxWinViewerObject* object);
uint32_t WinViewer_ApplyFlagDefaults(uint32_t flags);
int WinViewer_SetFlags(VxWinViewerObject* object, uint32_t flags);
int WinViewer_SetPane(VxWinViewerObject* object, WinViewerPane rect);
bool WinViewer_InPane(const VxWinViewerObject* object, int32_t x, int32_t y);
bool WinViewer_InBadge(const VxWinViewerObject* object, int32_t x, int32_t y);
// Sends a notification to the parent (when it has one and may be told).
void WinViewer_Notify(VxWinViewerObject* object, int32_t code);
void WinViewer_NotifyValue(VxWinViewerObject* object, int32_t code, uintptr_t value);
PlatLResult WinViewer_WindowProc(PlatWindow* window, uint32_t message, PlatWParam w, PlatLParam l);

// Strip, menus and cursors.
void WinViewer_BuildStrip(VxWinViewerObject* object, uint32_t flags, bool show);
void WinViewer_ApplyFlagChange(VxWinViewerObject* object, uint32_t oldFlags, uint32_t newFlags);
int WinViewer_CameraMenu(VxWinViewerObject* object, int32_t x, int32_t y);
int WinViewer_EditMenu(VxWinViewerObject* object, int32_t x, int32_t y);
int WinViewer_SetMode(VxWinViewerObject* object, uint32_t button);
PlatLResult WinViewer_StripNotify(VxWinViewerObject* object, PlatNotifyHeader* header);
int WinViewer_SetCursor(WinViewerCursor kind);
int WinViewer_AdjustCursor(VxWinViewerObject* object, int32_t x, int32_t y);
int WinViewer_ModeCursor(VxWinViewerObject* object);

// Manipulation.
int WinViewer_KeyStep(VxWinViewerObject* object, uint32_t key, int32_t step);
int WinViewer_RaySphere(VxWinViewerObject* object, const Point3D& centre, float radius, Point3D* hit);
int WinViewer_RayPlane(VxWinViewerObject* object, const Point3D& onPlane, const Vector3D& normal,
                       Point3D* hit);

// Model data.
int WinViewer_ApplyModel(VxWinViewerObject* object);
int WinViewer_UseStorage(VxWinViewerObject* object, TVxStorageObject storage);
// Reads a model from a copy of the bytes; 1 when the read succeeded (the model is not applied yet).
int WinViewer_ReadMemory(VxWinViewerObject* object, const unsigned char* data, uint32_t size);
void WinViewer_ForgetCut(VxWinViewerObject* object);
int WinViewer_ClipboardHasModel(VxWinViewerObject* object);
void WinViewer_DropFiles(VxWinViewerObject* object, PlatDrop* drop);

// View, drawing and capture.
WinViewerViewState* WinViewer_NewViewState(TVxDrawContextObject drawContext, TVxObjectType type);
void WinViewer_FreeViewState(WinViewerViewState* state);
int WinViewer_RenderFrame(VxWinViewerObject* object, uint32_t flags);
int WinViewer_Redraw(VxWinViewerObject* object, uint32_t flags);
int WinViewer_FitClipPlanes(TVxViewAngleAspectCameraData* data, BoundingBox* box);
int WinViewer_AfterDraw(VxWinViewerObject* object, uint32_t flags);
int WinViewer_ChangeBrightness(WinViewerViewState* state, bool brighter);
// The after-draw flags of a camera command: the badge when it is shown.
uint32_t WinViewer_BadgeFlags(const VxWinViewerObject* object);

// Cameras, views and undo.
int WinViewer_ModelChanged(VxWinViewerObject* object);
int WinViewer_SetAspect(VxWinViewerObject* object, TVxCameraObject camera);
TVxCameraObject WinViewer_StandardViewCamera(VxWinViewerObject* object, uint32_t view);
int WinViewer_SetCameraView(VxWinViewerObject* object, uint32_t view);
int WinViewer_CameraMenuCommand(VxWinViewerObject* object, uint32_t id);
void WinViewer_EmptyCameras(WinViewerViewState* state);
int WinViewer_AppendCamera(WinViewerViewState* state, TVxCameraObject camera);
void WinViewer_SaveUndo(VxWinViewerObject* object);

// Resources of the library: texts (UTF-8) and images.
// Copies string `id` (cut to fit, terminated); its length in bytes, 0 for none.
int32_t WinViewer_LoadString(uint32_t id, char* buffer, int32_t size);
const char* WinViewer_String(uint32_t id);
struct WinViewerImage {
    int32_t width;
    int32_t height;
    const uint32_t* rgb; // 0x00RRGGBB rows top down
};
WinViewerImage WinViewer_StripBitmap();
WinViewerImage WinViewer_BadgeBitmap();
const PlatCursorShape* WinViewer_LoadCursor(int32_t id);
// The class icon (128), 32 x 32.
const PlatCursorImage* WinViewer_Icon();

// Small vector arithmetic on the scene library's records (points and vectors
// share one layout).
inline Vector3D WvSub(const Point3D& a, const Point3D& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Point3D WvAdd(const Point3D& p, const Vector3D& v) {
    return {p.x + v.x, p.y + v.y, p.z + v.z};
}
inline Vector3D WvScale(const Vector3D& v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
inline Vector3D WvPlus(const Vector3D& a, const Vector3D& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline float WvDot(const Vector3D& a, const Vector3D& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3D WvCross(const Vector3D& a, const Vector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float WvLength(const Vector3D& v);
// A zero vector stays zero.
Vector3D WvNormalize(const Vector3D& v);
inline Vector3D WvVec(const Point3D& p) {
    return {p.x, p.y, p.z};
}
inline Point3D WvPoint(const Vector3D& v) {
    return {v.x, v.y, v.z};
}
