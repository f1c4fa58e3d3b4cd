/*
 * Keeps the process-wide registry of window classes and live windows, and carries messages to
 * their procedures. Sending calls the procedure at once through PlatSendMessage; posting puts a
 * record in a queue that PlatPeekMessage drains before it makes up paint messages from the
 * windows' invalid flags. Creation enters a window in the registry before its first message, and
 * destruction takes it out just before the memory is freed, so the liveness test in the public
 * calls turns stale handles away. A procedure may destroy windows or move the focus while it runs,
 * so state has to be checked again after a send. The shared state has no lock, so calls must not
 * overlap across threads.
 */
#include "PlatWindow.h"

#include "PlatGdiObjects.h"
#include "PlatShell.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_set>
#include <vector>

struct PlatWindowClass {
    std::string name;
    uint32_t style;
    PlatWndProc proc;
    int32_t windowExtra;
    int32_t background;
    const PlatCursorImage* icon;
    // Counts the windows that point at this class: iCreate raises it, iFree lowers it, and
    // PlatUnregisterClass refuses while it is not zero, because those windows hold a bare pointer
    // to the class.
    int32_t windows = 0;
};

class PlatWindow {
public:
    PlatWindowClass* windowClass = nullptr;
    // Belongs to the window: iCreate makes it and iFree deletes it, so a caller must not keep it
    // past the window's life.
    PlatDC* dc = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // Relative to the parent's top-left corner, or to the desktop without a parent; iScreenOrigin
    // adds up the chain.
    int32_t x = 0;
    int32_t y = 0;
    PlatWindow* parent = nullptr;
    std::vector<PlatWindow*> children;
    // Starts as the class's procedure and can be replaced for this one window through
    // PlatSetWindowLong, which leaves the class as it is.
    PlatWndProc proc = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    intptr_t id = 0;
    intptr_t userData = 0;
    std::string title;
    std::vector<uint8_t> extra;
    // Marks the window as waiting for a paint. No paint message is queued for it; PlatPeekMessage
    // finds the flag, so many invalidations end in one paint.
    bool invalid = false;
    // Asks the next PlatBeginPaint to send the erase message first; kept apart from invalid
    // because a repaint may be wanted without an erase.
    bool erase = false;
    // Set at the start of PlatDestroyWindow, so a second call from inside a destroy handler
    // returns false instead of freeing the window twice.
    bool destroying = false;
};

namespace {

// Held by pointer so that a class keeps its address when the vector grows or another class is
// erased; windows store that address.
std::vector<std::unique_ptr<PlatWindowClass>> gClasses;
std::vector<PlatWindow*> gWindows; // every live window, in creation order
// Holds the same windows as gWindows, hashed for quick lookup. The two must change together, as
// they do in iCreate and iFree.
std::unordered_set<PlatWindow*> gLive;
std::deque<PlatMessage> gQueue;
PlatWindow* gFocus = nullptr;
PlatWindow* gCapture = nullptr;
bool gQuit = false;
uint64_t gDispatched = 0;
bool gKeys[256] = {};

std::vector<std::unique_ptr<PlatWindowClass>>::iterator iFindClass(const char* name) {
    return std::find_if(gClasses.begin(), gClasses.end(), [&](const std::unique_ptr<PlatWindowClass>& c) {
        return strcasecmp(c->name.c_str(), name) == 0;
    });
}

// Looks only at the pointer's value and never reads through it, so a handle to a freed window can
// be asked about.
bool iAlive(PlatWindow* window) {
    return window != nullptr && gLive.count(window) != 0;
}

PlatWindow* iCreate(uint32_t exStyle, const char* className, const char* title, uint32_t style, int32_t x,
                    int32_t y, int32_t width, int32_t height, PlatWindow* parent, int32_t id, void* params,
                    PlatPixelLayout layout) {
    if (className == nullptr || (parent != nullptr && !iAlive(parent))) {
        return nullptr;
    }
    const auto found = iFindClass(className);
    if (found == gClasses.end()) {
        return nullptr;
    }
    // Made before the window is allocated, so a refused size or layout returns with nothing to
    // undo.
    PlatDC* dc = PlatCreateWindowDC(width, height, layout);
    if (dc == nullptr) {
        return nullptr;
    }
    PlatWindowClass* windowClass = found->get();
    auto* window = new PlatWindow;
    window->windowClass = windowClass;
    window->dc = dc;
    window->width = width;
    window->height = height;
    window->x = x;
    window->y = y;
    window->parent = parent;
    window->proc = windowClass->proc != nullptr ? windowClass->proc : PlatDefWindowProc;
    window->style = style;
    window->exStyle = exStyle;
    window->id = id;
    window->title = title != nullptr ? title : "";
    window->extra.assign(static_cast<size_t>(std::max(0, windowClass->windowExtra)), 0);
    PlatAttachWindowDC(dc, window);
    ++windowClass->windows;
    // The window must be registered before the creation messages go out: PlatSendMessage answers 0
    // for a window not in gLive, which would read as a refusal of kPlatMsg_NcCreate.
    gWindows.push_back(window);
    gLive.insert(window);
    if (parent != nullptr) {
        parent->children.push_back(window);
    }
    // This record lives on the stack and borrows the title and class name, so a procedure must
    // copy what it wants to keep. The fields put height before width and y before x.
    PlatCreateStruct create{params,    parent, id, height, width, y, x, style, window->title.c_str(),
                            className, exStyle};
    const PlatLParam record = reinterpret_cast<PlatLParam>(&create);
    // A zero answer to kPlatMsg_NcCreate also ends the creation, so a procedure that handles every
    // message itself must return non-zero there or pass it on to PlatDefWindowProc. The refused
    // window goes through PlatDestroyWindow, so its procedure still receives kPlatMsg_Destroy.
    if (PlatSendMessage(window, kPlatMsg_NcCreate, 0, record) == 0 ||
        PlatSendMessage(window, kPlatMsg_Create, 0, record) == -1) {
        PlatDestroyWindow(window);
        return nullptr;
    }
    // A window without the visible bit starts valid and gets no paint until something invalidates
    // it.
    if ((style & kPlatWs_Visible) != 0) {
        window->invalid = window->erase = true;
    }
    return window;
}

// Removes every reference the registry holds before the memory goes. Focus and capture are dropped
// without a message. Posted messages for the window stay in the queue, where PlatPeekMessage
// discards them later.
void iFree(PlatWindow* window) {
    if (gFocus == window) {
        gFocus = nullptr;
    }
    if (gCapture == window) {
        gCapture = nullptr;
    }
    if (window->parent != nullptr) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    }
    gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), window), gWindows.end());
    gLive.erase(window);
    --window->windowClass->windows;
    delete window->dc; // not through PlatDeleteDC, which a planted fault could fail
    delete window;
}

// The window's top-left corner on the desktop.
void iScreenOrigin(PlatWindow* window, int32_t& x, int32_t& y) {
    x = y = 0;
    // Starts with the window itself: a child at (10, 20) in a top-level window at (100, 50) gives
    // (110, 70).
    for (PlatWindow* w = window; w != nullptr; w = w->parent) {
        x += w->x;
        y += w->y;
    }
}

} // namespace

bool PlatRegisterClassEx(const PlatWindowClassInfo* info) {
    if (info == nullptr || info->name == nullptr || info->name[0] == '\0' ||
        iFindClass(info->name) != gClasses.end()) {
        return false;
    }
    // The name is copied, but the icon pointer is stored as given. The window count is left to its
    // default of zero.
    gClasses.push_back(std::make_unique<PlatWindowClass>(PlatWindowClass{
        info->name, info->style, info->proc, info->windowExtra, info->backgroundColor, info->icon}));
    return true;
}

// Gives the class no procedure and background 0, so its windows run PlatDefWindowProc and are not
// filled on erase.
bool PlatRegisterClass(const char* name, uint32_t style) {
    const PlatWindowClassInfo info{name, style, nullptr, 0, 0, nullptr};
    return PlatRegisterClassEx(&info);
}

bool PlatUnregisterClass(const char* name) {
    if (name == nullptr) {
        return false;
    }
    const auto found = iFindClass(name);
    if (found == gClasses.end() || (*found)->windows != 0) {
        return false;
    }
    gClasses.erase(found);
    return true;
}

PlatWindow* PlatCreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                               int32_t x, int32_t y, int32_t width, int32_t height, PlatWindow* parent,
                               int32_t id, void* createParams) {
    return iCreate(exStyle, className, title, style, x, y, width, height, parent, id, createParams,
                   PlatPixelLayout::RGB32);
}

PlatWindow* PlatCreateWindow(const char* className, int32_t width, int32_t height, PlatPixelLayout display) {
    return iCreate(0, className, nullptr, 0, 0, 0, width, height, nullptr, 0, nullptr, display);
}

// The handler runs while the window and its children still exist, so it can reach them; the
// children then go through this same function, each with its own kPlatMsg_Destroy, before the
// window is freed.
bool PlatDestroyWindow(PlatWindow* window) {
    if (!iAlive(window) || window->destroying) {
        return false;
    }
    window->destroying = true;
    PlatSendMessage(window, kPlatMsg_Destroy, 0, 0);
    // A child may destroy its siblings, so take them one at a time.
    while (!window->children.empty()) {
        // iFree takes a destroyed child out of this vector, so the front is read afresh in each
        // round and no iterator is held across the call.
        PlatWindow* child = window->children.front();
        if (!PlatDestroyWindow(child)) {
            window->children.erase(window->children.begin());
        }
    }
    iFree(window);
    return true;
}

bool PlatIsWindow(PlatWindow* window) {
    return iAlive(window);
}

PlatDC* PlatGetDC(PlatWindow* window) {
    return iAlive(window) ? window->dc : nullptr;
}

const PlatCursorImage* PlatGetClassIcon(PlatWindow* window) {
    return iAlive(window) ? window->windowClass->icon : nullptr;
}

// A class whose style is 0 gives the same answer as a failure.
uint32_t PlatGetClassLong(PlatWindow* window, int32_t index) {
    if (PlatGdiFaultFires(PlatGdiCall::GetClassLong) || !iAlive(window) || index != kPlatClassLong_Style) {
        return 0;
    }
    return window->windowClass->style;
}

int32_t PlatGetClassName(PlatWindow* window, char* buffer, int32_t size) {
    if (!iAlive(window) || buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string& name = window->windowClass->name;
    // One byte is kept for the terminator: with size 4 the name "Strip" is stored as "Str" and 3
    // is returned.
    const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

bool PlatGetClientRect(PlatWindow* window, PlatRect* rect) {
    if (PlatGdiFaultFires(PlatGdiCall::GetClientRect) || !iAlive(window) || rect == nullptr) {
        return false;
    }
    *rect = {0, 0, window->width, window->height};
    return true;
}

bool PlatGetWindowRect(PlatWindow* window, PlatRect* rect) {
    if (!iAlive(window) || rect == nullptr) {
        return false;
    }
    int32_t x = 0, y = 0;
    iScreenOrigin(window, x, y);
    *rect = {x, y, x + window->width, y + window->height};
    return true;
}

bool PlatClientToScreen(PlatWindow* window, int32_t* x, int32_t* y) {
    if (!iAlive(window) || x == nullptr || y == nullptr) {
        return false;
    }
    int32_t ox = 0, oy = 0;
    iScreenOrigin(window, ox, oy);
    *x += ox;
    *y += oy;
    return true;
}

bool PlatResizeWindow(PlatWindow* window, int32_t width, int32_t height) {
    // The device context is resized first, so when that fails the recorded width and height still
    // match the frame.
    if (!iAlive(window) || !PlatResizeWindowDC(window->dc, width, height)) {
        return false;
    }
    window->width = width;
    window->height = height;
    return true;
}

bool PlatMoveWindow(PlatWindow* window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
    if (!iAlive(window)) {
        return false;
    }
    const bool sized = width != window->width || height != window->height;
    // A failed resize returns before the position changes, so the move is either done whole or not
    // at all.
    if (sized && !PlatResizeWindow(window, width, height)) {
        return false;
    }
    const bool moved = x != window->x || y != window->y;
    window->x = x;
    window->y = y;
    // The position is already stored when the procedure sees this. The message goes out even when
    // nothing changed, then with both flags set (0x1 | 0x2 = 0x3).
    PlatWindowPos pos{window, x,      y,
                      width,  height, (sized ? 0u : kPlatSwp_NoSize) | (moved ? 0u : kPlatSwp_NoMove)};
    PlatSendMessage(window, kPlatMsg_WindowPosChanged, 0, reinterpret_cast<PlatLParam>(&pos));
    if (repaint) {
        PlatInvalidateRect(window, nullptr, true);
    }
    return true;
}

PlatWindow* PlatGetParent(PlatWindow* window) {
    return iAlive(window) ? window->parent : nullptr;
}

PlatWindow* PlatSetParent(PlatWindow* window, PlatWindow* parent) {
    if (!iAlive(window) || (parent != nullptr && !iAlive(parent))) {
        return nullptr;
    }
    // The walk begins at the new parent itself, so making a window its own parent is refused too.
    // A cycle would keep iScreenOrigin from ever ending.
    for (PlatWindow* p = parent; p != nullptr; p = p->parent) {
        if (p == window) {
            return nullptr; // a window cannot become its own descendant
        }
    }
    PlatWindow* old = window->parent;
    if (old != nullptr) {
        old->children.erase(std::remove(old->children.begin(), old->children.end(), window),
                            old->children.end());
    }
    // The stored x and y are kept and now count from the new parent, so the window shifts on the
    // desktop if the two origins differ. It becomes the last child, even when the parent is the
    // same as before, and no message is sent.
    window->parent = parent;
    if (parent != nullptr) {
        parent->children.push_back(window);
    }
    return old;
}

PlatWindow* PlatGetFirstChild(PlatWindow* window) {
    return iAlive(window) && !window->children.empty() ? window->children.front() : nullptr;
}

PlatWindow* PlatGetNextSibling(PlatWindow* window) {
    if (!iAlive(window) || window->parent == nullptr) {
        return nullptr;
    }
    const auto& siblings = window->parent->children;
    const auto at = std::find(siblings.begin(), siblings.end(), window);
    return at != siblings.end() && at + 1 != siblings.end() ? *(at + 1) : nullptr;
}

// The pointer leads into the window's own string and dies with the window.
const char* PlatGetWindowText(PlatWindow* window) {
    return iAlive(window) ? window->title.c_str() : "";
}

intptr_t PlatGetWindowLong(PlatWindow* window, int32_t index) {
    if (!iAlive(window)) {
        return 0;
    }
    switch (index) {
    case kPlatLong_WndProc:
        return reinterpret_cast<intptr_t>(window->proc);
    case kPlatLong_Id:
        return window->id;
    case kPlatLong_Style:
        return static_cast<intptr_t>(window->style);
    case kPlatLong_ExStyle:
        return static_cast<intptr_t>(window->exStyle);
    case kPlatLong_UserData:
        return window->userData;
    default:
        return 0;
    }
}

intptr_t PlatSetWindowLong(PlatWindow* window, int32_t index, intptr_t value) {
    if (!iAlive(window)) {
        return 0;
    }
    // Read before the change and kept in a local, so the return does not touch the window after a
    // style handler that may have destroyed it.
    const intptr_t old = PlatGetWindowLong(window, index);
    switch (index) {
    case kPlatLong_WndProc:
        // A zero value leaves the procedure in place, since PlatSendMessage calls it without a
        // null test.
        if (value != 0) {
            window->proc = reinterpret_cast<PlatWndProc>(value);
        }
        break;
    case kPlatLong_Id:
        window->id = value;
        break;
    case kPlatLong_Style:
    case kPlatLong_ExStyle: {
        PlatStyleStruct change{static_cast<uint32_t>(old), static_cast<uint32_t>(value)};
        (index == kPlatLong_Style ? window->style : window->exStyle) = change.newStyle;
        // The new style is already stored when this arrives. The negative index is sign-extended
        // into wParam, so a receiver should cast it back to a signed type before comparing.
        PlatSendMessage(window, kPlatMsg_StyleChanged, static_cast<PlatWParam>(static_cast<intptr_t>(index)),
                        reinterpret_cast<PlatLParam>(&change));
        break;
    }
    case kPlatLong_UserData:
        window->userData = value;
        break;
    default:
        return 0;
    }
    return old;
}

// The bytes are sized once at creation, so the address stays the same for the window's life; null
// also when the class asks for no extra bytes.
void* PlatWindowExtra(PlatWindow* window) {
    return iAlive(window) && !window->extra.empty() ? window->extra.data() : nullptr;
}

PlatLResult PlatSendMessage(PlatWindow* window, uint32_t message, PlatWParam wParam, PlatLParam lParam) {
    if (!iAlive(window)) {
        return 0;
    }
    return window->proc(window, message, wParam, lParam);
}

// Lets a replacement procedure hand a message to the one it replaced; PlatSendMessage would run
// the replacement again.
PlatLResult PlatCallWindowProc(PlatWndProc proc, PlatWindow* window, uint32_t message, PlatWParam wParam,
                               PlatLParam lParam) {
    if (proc == nullptr || !iAlive(window)) {
        return 0;
    }
    return proc(window, message, wParam, lParam);
}

PlatLResult PlatDefWindowProc(PlatWindow* window, uint32_t message, PlatWParam wParam, PlatLParam lParam) {
    (void)wParam;
    switch (message) {
    case kPlatMsg_NcCreate:
        // Non-zero lets iCreate go on to kPlatMsg_Create.
        return 1;
    case kPlatMsg_Paint: {
        PlatPaint paint{};
        if (PlatBeginPaint(window, &paint) != nullptr) {
            PlatEndPaint(window, &paint);
        }
        return 0;
    }
    case kPlatMsg_Close:
        PlatDestroyWindow(window);
        return 0;
    case kPlatMsg_RButtonUp: {
        // The context menu follows the release, at the desktop point.
        int32_t x = PlatPointX(lParam), y = PlatPointY(lParam);
        PlatClientToScreen(window, &x, &y);
        PlatSendMessage(window, kPlatMsg_ContextMenu, reinterpret_cast<PlatWParam>(window),
                        PlatMakePoint(x, y));
        return 0;
    }
    case kPlatMsg_EraseBackground: {
        // The class stores index + 1 so that 0 can mean no fill: 6 selects index 5, the white
        // window colour.
        if (!iAlive(window) || window->windowClass->background <= 0) {
            return 0;
        }
        const uint32_t rgb = PlatGetSysColor(window->windowClass->background - 1);
        PlatBitmap* frame = PlatWindowBitmap(window->dc);
        for (int32_t y = 0; y < frame->Height(); ++y) {
            for (int32_t x = 0; x < frame->Width(); ++x) {
                frame->SetRGB(x, y, rgb);
            }
        }
        return 1;
    }
    default:
        return 0;
    }
}

// Only the four values are queued, so whatever a pointer in wParam or lParam leads to must last
// until the message is dispatched.
bool PlatPostMessage(PlatWindow* window, uint32_t message, PlatWParam wParam, PlatLParam lParam) {
    if (!iAlive(window)) {
        return false;
    }
    gQueue.push_back({window, message, wParam, lParam});
    return true;
}

bool PlatPeekMessage(PlatMessage* message) {
    if (message == nullptr) {
        return false;
    }
    while (!gQueue.empty()) {
        const PlatMessage next = gQueue.front();
        gQueue.pop_front();
        if (iAlive(next.window)) {
            *message = next;
            return true;
        }
        if (next.message == kPlatMsg_DropFiles) {
            PlatDragFinish(reinterpret_cast<PlatDrop*>(next.wParam)); // its window went before it could
        }
    }
    // Reached only when the queue is empty, so painting comes after posted work. The invalid flag
    // is left set here, so peeking again without dispatching gives the same paint message.
    for (PlatWindow* window : gWindows) {
        if (window->invalid) {
            *message = {window, kPlatMsg_Paint, 0, 0};
            return true;
        }
    }
    return false;
}

PlatLResult PlatDispatchMessage(const PlatMessage* message) {
    if (message == nullptr) {
        return 0;
    }
    // Counts messages handed over by the host's loop; those passed straight to PlatSendMessage,
    // such as the paint from PlatUpdateWindow, are not included.
    ++gDispatched;
    const PlatLResult result =
        PlatSendMessage(message->window, message->message, message->wParam, message->lParam);
    // A paint procedure that did not validate the window must not be called for ever.
    if (message->message == kPlatMsg_Paint && iAlive(message->window)) {
        message->window->invalid = false;
    }
    return result;
}

// Also runs what the procedures post meanwhile, so it does not return while each handled message
// posts another. A quit request does not stop it; the host has to ask PlatQuitRequested.
int32_t PlatPumpMessages() {
    int32_t count = 0;
    PlatMessage message{};
    while (PlatPeekMessage(&message)) {
        PlatDispatchMessage(&message);
        ++count;
    }
    return count;
}

uint64_t PlatDispatchedCount() {
    return gDispatched;
}

void PlatPostQuitMessage() {
    gQuit = true;
}

bool PlatQuitRequested() {
    return gQuit;
}

bool PlatInvalidateRect(PlatWindow* window, const PlatRect* rect, bool erase) {
    (void)rect; // the whole window is repainted
    if (!iAlive(window)) {
        return false;
    }
    window->invalid = true;
    // A pending erase survives a later call with erase false and is cleared only when
    // PlatBeginPaint acts on it.
    window->erase = window->erase || erase;
    return true;
}

bool PlatIsInvalid(PlatWindow* window) {
    return iAlive(window) && window->invalid;
}

bool PlatUpdateWindow(PlatWindow* window) {
    if (!iAlive(window)) {
        return false;
    }
    if (window->invalid) {
        PlatSendMessage(window, kPlatMsg_Paint, 0, 0);
        // The paint procedure may have destroyed the window, so it is tested again before the flag
        // is written.
        if (iAlive(window)) {
            window->invalid = false;
        }
    }
    return true;
}

PlatDC* PlatBeginPaint(PlatWindow* window, PlatPaint* paint) {
    if (!iAlive(window) || paint == nullptr) {
        return nullptr;
    }
    paint->dc = window->dc;
    // Records whether an erase was pending, since the flag itself is cleared below.
    paint->erase = window->erase;
    paint->area = {0, 0, window->width, window->height};
    if (window->erase) {
        // Cleared before the send, so an erase handler that begins a paint of its own does not set
        // off the erase again.
        window->erase = false;
        PlatSendMessage(window, kPlatMsg_EraseBackground, reinterpret_cast<PlatWParam>(window->dc), 0);
    }
    window->invalid = false;
    return paint->dc;
}

// Has nothing to finish, because PlatBeginPaint already validated the window; it only checks its
// arguments.
bool PlatEndPaint(PlatWindow* window, const PlatPaint* paint) {
    return iAlive(window) && paint != nullptr;
}

uint32_t PlatGetSysColor(int32_t index) {
    switch (index) {
    case kPlatColor_Window:
        return 0xFFFFFF;
    case 15: // button face
        return 0xC0C0C0;
    default:
        return 0x000000;
    }
}

PlatWindow* PlatSetFocus(PlatWindow* window) {
    if (window != nullptr && !iAlive(window)) {
        return nullptr;
    }
    PlatWindow* old = gFocus;
    if (old == window) {
        return old;
    }
    // Changed before either message goes out, so a handler that calls PlatGetFocus sees the new
    // window.
    gFocus = window;
    if (iAlive(old)) {
        PlatSendMessage(old, kPlatMsg_KillFocus, reinterpret_cast<PlatWParam>(window), 0);
    }
    // The handler for the loss may have destroyed this window or given the focus to another; then
    // the gain is not announced.
    if (iAlive(window) && gFocus == window) {
        PlatSendMessage(window, kPlatMsg_SetFocus, reinterpret_cast<PlatWParam>(old), 0);
    }
    return old;
}

PlatWindow* PlatGetFocus() {
    return gFocus;
}

PlatWindow* PlatSetCapture(PlatWindow* window) {
    PlatWindow* old = gCapture;
    // A null or dead window releases the capture, and no message tells the old holder.
    gCapture = iAlive(window) ? window : nullptr;
    return old;
}

bool PlatReleaseCapture() {
    gCapture = nullptr;
    return true;
}

PlatWindow* PlatGetCapture() {
    return gCapture;
}

int16_t PlatGetAsyncKeyState(int32_t vk) {
    // As a signed 16-bit value 0x8000 is -32768, which makes the result negative for a held key;
    // numbers outside 0 to 255 read as not held.
    return vk >= 0 && vk < 256 && gKeys[vk] ? static_cast<int16_t>(0x8000) : 0;
}

void PlatSetAsyncKeyState(int32_t vk, bool down) {
    if (vk >= 0 && vk < 256) {
        gKeys[vk] = down;
    }
}

int32_t PlatTopLevelWindows(PlatWindow** windows, int32_t capacity) {
    int32_t n = 0;
    for (PlatWindow* window : gWindows) {
        if (window->parent == nullptr) {
            if (windows != nullptr && n < capacity) {
                windows[n] = window;
            }
            // Counts past the capacity too, so the result can exceed what was written: three
            // windows with room for two store two and return 3. Passing null for the array just
            // gives the count.
            ++n;
        }
    }
    return n;
}
