// A small window system: registered classes with a window procedure, windows
// with a parent, a style word, an identifier and a user pointer, and messages
// that are sent (the procedure runs at once) or posted (queued until the host
// pumps them). Each window has a client area that can be resized and a device
// context of its own over the window's frame: the memory bitmap that
// PlatWindowBitmap gives. Headless, a test posts messages and reads the frame;
// with a screen opened (PlatScreen.h) top-level windows show on the desktop and
// the mouse and keys arrive as posted messages.
//
// Windows and classes are process-wide, like the system's own window manager:
// the host and every library that makes windows share one registry and one
// message queue, so this service is a shared library.
//
// Everything here is C as well as C++ but PlatCreateWindow, which takes a
// pixel layout of the device contexts.
#pragma once

#include "platform/cursors/PlatCursors.h"
#include "platform/gdi/PlatGdi.h"

enum PLAT_ENUM_TYPE(uint32_t) { kPlatClassStyle_OwnDC = 0x20 };
enum PLAT_ENUM_TYPE(int32_t) { kPlatClassLong_Style = -26 }; // PlatGetClassLong index of the style word

typedef uintptr_t PlatWParam;
typedef intptr_t PlatLParam;
typedef intptr_t PlatLResult;
typedef PlatLResult (*PlatWndProc)(PlatWindow* window, uint32_t message, PlatWParam wParam,
                                   PlatLParam lParam);

// Messages, in the numbering the window procedures of the library set expect.
enum PLAT_ENUM_TYPE(uint32_t) {
    kPlatMsg_Null = 0x0000,
    kPlatMsg_Create = 0x0001,  // lParam: the PlatCreateStruct; a result of -1 fails the creation
    kPlatMsg_Destroy = 0x0002, // children are destroyed after their parent has seen this
    kPlatMsg_Move = 0x0003,
    kPlatMsg_Size = 0x0005,
    kPlatMsg_SetFocus = 0x0007,  // wParam: the window that lost the focus
    kPlatMsg_KillFocus = 0x0008, // wParam: the window that gains it
    kPlatMsg_Paint = 0x000F,
    kPlatMsg_Close = 0x0010,
    kPlatMsg_EraseBackground = 0x0014,
    kPlatMsg_SysColorChange = 0x0015,
    kPlatMsg_SetCursor = 0x0020,
    kPlatMsg_WindowPosChanged = 0x0047, // lParam: the PlatWindowPos
    kPlatMsg_Notify = 0x004E,           // wParam: control identifier; lParam: the PlatNotifyHeader
    kPlatMsg_ContextMenu = 0x007B,      // wParam: the window; lParam: screen x (low 16 bits), y (high)
    kPlatMsg_StyleChanged = 0x007D, // wParam: kPlatLong_Style or kPlatLong_ExStyle; lParam: PlatStyleStruct
    kPlatMsg_NcCreate = 0x0081,
    kPlatMsg_KeyDown = 0x0100, // wParam: virtual key
    kPlatMsg_KeyUp = 0x0101,
    kPlatMsg_Command = 0x0111, // wParam: identifier (low 16 bits); lParam: the control window or 0
    kPlatMsg_MouseMove = 0x0200,
    kPlatMsg_LButtonDown = 0x0201,
    kPlatMsg_LButtonUp = 0x0202,
    kPlatMsg_LButtonDblClk = 0x0203,
    kPlatMsg_RButtonDown = 0x0204,
    kPlatMsg_RButtonUp = 0x0205,
    kPlatMsg_RButtonDblClk = 0x0206,
    kPlatMsg_DropFiles = 0x0233, // wParam: the PlatDrop handle
    kPlatMsg_User = 0x0400,
};

// Key and button state bits in the wParam of mouse messages.
enum PLAT_ENUM_TYPE(uint32_t) {
    kPlatMk_LButton = 0x1,
    kPlatMk_RButton = 0x2,
    kPlatMk_Shift = 0x4,
    kPlatMk_Control = 0x8
};

// Window style bits (the high word; the low word belongs to the window's class).
#define kPlatWs_Popup ((uint32_t)0x80000000u) // beyond the range of a C enum
enum PLAT_ENUM_TYPE(uint32_t) {
    kPlatWs_Child = 0x40000000,
    kPlatWs_Visible = 0x10000000,
    kPlatWs_ClipSiblings = 0x04000000,
    kPlatWs_ClipChildren = 0x02000000,
    kPlatWs_OverlappedWindow = 0x00CF0000,
};
enum PLAT_ENUM_TYPE(uint32_t) { kPlatWsEx_NoParentNotify = 0x4, kPlatWsEx_AcceptFiles = 0x10 };

// PlatGetWindowLong / PlatSetWindowLong indexes.
enum PLAT_ENUM_TYPE(int32_t) {
    kPlatLong_WndProc = -4,
    kPlatLong_Id = -12,
    kPlatLong_Style = -16,
    kPlatLong_ExStyle = -20,
    kPlatLong_UserData = -21,
};

// PlatWindowPos flags.
enum PLAT_ENUM_TYPE(uint32_t) { kPlatSwp_NoSize = 0x1, kPlatSwp_NoMove = 0x2 };

// System colour indexes.
enum PLAT_ENUM_TYPE(int32_t) { kPlatColor_Window = 5 };

typedef struct PlatCreateStruct {
    void* createParams;
    PlatWindow* parent;
    int32_t id;
    int32_t cy;
    int32_t cx;
    int32_t y;
    int32_t x;
    uint32_t style;
    const char* name;
    const char* className;
    uint32_t exStyle;
} PlatCreateStruct;

typedef struct PlatWindowPos {
    PlatWindow* window;
    int32_t x;
    int32_t y;
    int32_t cx;
    int32_t cy;
    uint32_t flags;
} PlatWindowPos;

typedef struct PlatStyleStruct {
    uint32_t oldStyle;
    uint32_t newStyle;
} PlatStyleStruct;

// The head of every kPlatMsg_Notify record.
typedef struct PlatNotifyHeader {
    PlatWindow* from;
    uintptr_t id;
    int32_t code;
} PlatNotifyHeader;

typedef struct PlatPaint {
    PlatDC* dc;
    bool erase;
    PlatRect area;
} PlatPaint;

// A queued message.
typedef struct PlatMessage {
    PlatWindow* window;
    uint32_t message;
    PlatWParam wParam;
    PlatLParam lParam;
} PlatMessage;

typedef struct PlatWindowClassInfo {
    const char* name;
    uint32_t style;
    PlatWndProc proc;            // null: PlatDefWindowProc
    int32_t windowExtra;         // bytes kept with each window (zeroed)
    int32_t backgroundColor;     // system colour index + 1 the default erase fills with; 0 none
    const PlatCursorImage* icon; // the class's icon (kept by the caller), or null
} PlatWindowClassInfo;

PLAT_EXTERN_C_BEGIN

// Packs and unpacks the signed 16-bit coordinates of mouse messages.
PLAT_INLINE PlatLParam PlatMakePoint(int32_t x, int32_t y) {
    return (PlatLParam)(((uint32_t)y & 0xFFFF) << 16 | ((uint32_t)x & 0xFFFF));
}
PLAT_INLINE int32_t PlatPointX(PlatLParam l) {
    return (int16_t)((uint32_t)l & 0xFFFF);
}
PLAT_INLINE int32_t PlatPointY(PlatLParam l) {
    return (int16_t)((uint32_t)l >> 16 & 0xFFFF);
}

// Registers a window class by name (compared without case); false when a
// class of that name exists or the name is empty.
bool PlatRegisterClassEx(const PlatWindowClassInfo* info);
bool PlatRegisterClass(const char* name, uint32_t style);
// False while windows of the class exist, or for an unknown name.
bool PlatUnregisterClass(const char* name);

// A window of a registered class at (x, y) of its parent's client area (of the
// desktop without a parent) with a width x height client area. The class
// procedure receives kPlatMsg_NcCreate and kPlatMsg_Create (with the creation
// record) before the call returns; a result of -1 to the latter destroys the
// window again and gives null. Null too for an unknown class or a side out of
// range (0 to 16384). The window's own device context has 32-bit pixels.
PlatWindow* PlatCreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                               int32_t x, int32_t y, int32_t width, int32_t height, PlatWindow* parent,
                               int32_t id, void* createParams);
// Sends kPlatMsg_Destroy, then destroys the children, then frees the window;
// false for a window that is not alive.
bool PlatDestroyWindow(PlatWindow* window);
// Whether the handle names a window that exists.
bool PlatIsWindow(PlatWindow* window);

// The window's own device context; it lives as long as the window.
PlatDC* PlatGetDC(PlatWindow* window);
// The window whose own device context dc is; null for any other context.
PlatWindow* PlatWindowFromDC(PlatDC* dc);
// The icon of the window's class; null for none.
const PlatCursorImage* PlatGetClassIcon(PlatWindow* window);
// A word of the window's class (kPlatClassLong_Style); 0 on failure.
uint32_t PlatGetClassLong(PlatWindow* window, int32_t index);
// Copies the class name with its terminating zero (cut to fit); its length, 0 on failure.
int32_t PlatGetClassName(PlatWindow* window, char* buffer, int32_t size);
// The client area: (0, 0) to its width and height.
bool PlatGetClientRect(PlatWindow* window, PlatRect* rect);
// The window's area in desktop coordinates.
bool PlatGetWindowRect(PlatWindow* window, PlatRect* rect);
bool PlatClientToScreen(PlatWindow* window, int32_t* x, int32_t* y);
// Gives the client area a new size; the frame is cleared. Sends nothing.
bool PlatResizeWindow(PlatWindow* window, int32_t width, int32_t height);
// Moves and sizes the window and sends kPlatMsg_WindowPosChanged
// (kPlatSwp_NoSize when the size stays); with repaint, invalidates it.
bool PlatMoveWindow(PlatWindow* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
PlatWindow* PlatGetParent(PlatWindow* window);
// Gives the window a new parent (null: the desktop); the previous parent, or
// null when it had none or the call failed.
PlatWindow* PlatSetParent(PlatWindow* window, PlatWindow* parent);
// The first child, and the next sibling, in creation order.
PlatWindow* PlatGetFirstChild(PlatWindow* window);
PlatWindow* PlatGetNextSibling(PlatWindow* window);
// The title the window was created with.
const char* PlatGetWindowText(PlatWindow* window);

// Window words. Setting kPlatLong_Style or kPlatLong_ExStyle sends
// kPlatMsg_StyleChanged; setting kPlatLong_WndProc replaces the procedure
// (subclassing) and returns the old one. The previous value is returned.
intptr_t PlatGetWindowLong(PlatWindow* window, int32_t index);
intptr_t PlatSetWindowLong(PlatWindow* window, int32_t index, intptr_t value);
// The extra bytes of the window (the class's windowExtra of them).
void* PlatWindowExtra(PlatWindow* window);

// Messages.
PlatLResult PlatSendMessage(PlatWindow* window, uint32_t message, PlatWParam wParam, PlatLParam lParam);
PlatLResult PlatCallWindowProc(PlatWndProc proc, PlatWindow* window, uint32_t message, PlatWParam wParam,
                               PlatLParam lParam);
// The default answers: paints validate, a close destroys the window, the
// right button's release sends kPlatMsg_ContextMenu, the erase fills the class
// background.
PlatLResult PlatDefWindowProc(PlatWindow* window, uint32_t message, PlatWParam wParam, PlatLParam lParam);
bool PlatPostMessage(PlatWindow* window, uint32_t message, PlatWParam wParam, PlatLParam lParam);
// Takes the next queued message for a live window; when none is queued, a
// paint message for the first window whose area is invalid. False when there
// is nothing to do.
bool PlatPeekMessage(PlatMessage* message);
PlatLResult PlatDispatchMessage(const PlatMessage* message);
// Dispatches messages until none is left; the number dispatched.
int32_t PlatPumpMessages(void);
// How many messages were dispatched so far.
uint64_t PlatDispatchedCount(void);
// Ends the host's message loop: PlatQuitRequested answers true from now on.
void PlatPostQuitMessage(void);
bool PlatQuitRequested(void);

// Painting: invalidation marks the window for a kPlatMsg_Paint; begin and end
// of paint validate it (the erase fills the class background first).
bool PlatInvalidateRect(PlatWindow* window, const PlatRect* rect, bool erase);
bool PlatIsInvalid(PlatWindow* window);
// Sends kPlatMsg_Paint now when the window is invalid.
bool PlatUpdateWindow(PlatWindow* window);
PlatDC* PlatBeginPaint(PlatWindow* window, PlatPaint* paint);
bool PlatEndPaint(PlatWindow* window, const PlatPaint* paint);
// A system colour as 0x00RRGGBB.
uint32_t PlatGetSysColor(int32_t index);

// Focus, capture and the keys held now.
PlatWindow* PlatSetFocus(PlatWindow* window);
PlatWindow* PlatGetFocus(void);
PlatWindow* PlatSetCapture(PlatWindow* window);
bool PlatReleaseCapture(void);
PlatWindow* PlatGetCapture(void);
// Negative (bit 15 set) while the key of the virtual-key number is held.
int16_t PlatGetAsyncKeyState(int32_t vk);
// Headless tests, and the screen back end, say which keys are held.
void PlatSetAsyncKeyState(int32_t vk, bool down);

// The top-level windows that exist, in creation order (for the screen back end).
int32_t PlatTopLevelWindows(PlatWindow** windows, int32_t capacity);

PLAT_EXTERN_C_END

#ifdef __cplusplus
// A top-level window without a style on a display of `display` layout.
PlatWindow* PlatCreateWindow(const char* className, int32_t width, int32_t height, PlatPixelLayout display);
#endif
