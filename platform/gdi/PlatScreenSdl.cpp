/*
 * Shows the window model's memory frames in SDL windows and turns SDL's events back into posted
 * messages or direct calls on the model. A poll compares the model's counters with those of the
 * last showing, composes the visible top-level windows with their children if something moved on,
 * then waits for events and passes them on. Presenting, event routing and capture meet in one map
 * that holds a record per shown window. While the desktop is open, popup menus go through a
 * chooser that pages their items into message boxes. Opening comes first; closing releases the SDL
 * objects before SDL's video part.
 */
#include "PlatScreen.h"

#include "PlatShell.h"
#include "PlatToolbar.h"

#include "platform/input/PlatKeyMap.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What the desktop holds for one top-level window. sdl is owned here and stays null when SDL could
// not make the window, in which case the next showing tries again. title is the text last given to
// SDL, so that it is set only on a change.
struct iShown {
    SDL_Window* sdl = nullptr;
    std::vector<uint32_t> composite; // 0x00RRGGBB, the window with its children over it
    int32_t width = 0;
    int32_t height = 0;
    std::string title;
};

bool gOpen = false;
// What the desktop showed last: the windows are shown again only when
// messages were handled or something was copied into a window since.
uint64_t gShownDispatches = ~0ull;
// All ones here and -1 below match no real count, so the first poll after opening shows the
// windows.
uint64_t gShownCopies = ~0ull;
int32_t gShownWindows = -1;
// Set when the window system uncovered a window: its pixels must go out again though no counter
// moved.
bool gExposed = false;
std::map<PlatWindow*, iShown> gShown;
// Paths of the drop in progress, one SDL event each, held until SDL reports the drop complete.
std::vector<std::string> gDropped;
const PlatCursorShape* gShownCursor = nullptr;
// The cursor made last, owned here; the shape above is merely compared by address.
SDL_Cursor* gSdlCursor = nullptr;

bool iVisible(PlatWindow* window) {
    return (PlatGetWindowLong(window, kPlatLong_Style) & kPlatWs_Visible) != 0;
}

// Draws the window's frame at (ox, oy) of the composite, then its visible children over it.
void iCompose(PlatWindow* window, int32_t ox, int32_t oy, iShown& shown) {
    PlatBitmap* frame = PlatWindowBitmap(PlatGetDC(window));
    // Without a frame the children are left out as well.
    if (frame == nullptr) {
        return;
    }
    for (int32_t y = 0; y < frame->Height(); ++y) {
        // Clipped to the composite, since a child may reach past the top-level window.
        const int32_t ty = oy + y;
        if (ty < 0 || ty >= shown.height) {
            continue;
        }
        for (int32_t x = 0; x < frame->Width(); ++x) {
            const int32_t tx = ox + x;
            if (tx >= 0 && tx < shown.width) {
                shown.composite[static_cast<size_t>(ty) * static_cast<size_t>(shown.width) +
                                static_cast<size_t>(tx)] = frame->GetRGB(x, y);
            }
        }
    }
    // A later sibling covers an earlier one, and iHit picks the same way. Both rectangles share
    // one coordinate system, so their difference is the child's offset: with the parent at (100,
    // 50) drawn at (0, 0), a child at (130, 90) is drawn at (30, 40).
    for (PlatWindow* child = PlatGetFirstChild(window); child != nullptr; child = PlatGetNextSibling(child)) {
        if (iVisible(child)) {
            PlatRect parentRect{}, childRect{};
            PlatGetWindowRect(window, &parentRect);
            PlatGetWindowRect(child, &childRect);
            iCompose(child, ox + childRect.left - parentRect.left, oy + childRect.top - parentRect.top,
                     shown);
        }
    }
}

// The window's title, with the tool tip of a strip under the mouse after it.
std::string iTitle(PlatWindow* window) {
    std::string title = PlatGetWindowText(window);
    // Direct children alone are asked; an empty text means there is no tip to show.
    for (PlatWindow* child = PlatGetFirstChild(window); child != nullptr; child = PlatGetNextSibling(child)) {
        const char* tip = PlatToolbarTipText(child);
        if (tip[0] != '\0') {
            title += std::string(" - ") + tip;
        }
    }
    return title;
}

// Creates the SDL window on first use, refreshes its title, rebuilds the composite and copies it
// to the window's surface. Failing to get a window or a surface ends this showing and leaves the
// record usable for the next one.
void iPresent(PlatWindow* window, iShown& shown) {
    PlatRect client{};
    PlatGetClientRect(window, &client);
    if (shown.sdl == nullptr) {
        // An empty client area still gets a window of 1 x 1.
        shown.sdl =
            SDL_CreateWindow(PlatGetWindowText(window), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(client.right, 1), std::max(client.bottom, 1), SDL_WINDOW_RESIZABLE);
        if (shown.sdl == nullptr) {
            return;
        }
        if (const PlatCursorImage* icon = PlatGetClassIcon(window); icon != nullptr && !icon->argb.empty()) {
            // The surface borrows the icon's pixels, which SDL just reads here. SDL_SetWindowIcon
            // takes its own copy, so the surface can go at once.
            SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(icon->argb.data()), icon->width, icon->height, 32, icon->width * 4,
                SDL_PIXELFORMAT_ARGB8888);
            if (image != nullptr) {
                SDL_SetWindowIcon(shown.sdl, image);
                SDL_FreeSurface(image);
            }
        }
    }
    const std::string title = iTitle(window);
    if (title != shown.title) {
        SDL_SetWindowTitle(shown.sdl, title.c_str());
        shown.title = title;
    }
    shown.width = client.right;
    shown.height = client.bottom;
    // Zero first: black shows where no frame covers the client area, and nothing remains of the
    // previous picture.
    shown.composite.assign(static_cast<size_t>(shown.width) * static_cast<size_t>(shown.height), 0);
    iCompose(window, 0, 0, shown);
    // Fetched on each showing because SDL replaces the surface when the window is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(shown.sdl);
    if (surface == nullptr) {
        return;
    }
    // The two sizes can differ around a resize, so just their overlap is copied.
    const int32_t w = std::min(shown.width, surface->w), h = std::min(shown.height, surface->h);
    if (w > 0 && h > 0 && SDL_LockSurface(surface) == 0) {
        // SDL's RGB888 has 32 bits per pixel with the top byte unused, which matches the
        // composite's 0x00RRGGBB.
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, shown.composite.data(), shown.width * 4,
                          surface->format->format, surface->pixels, surface->pitch);
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(shown.sdl);
}

void iPresentAll() {
    // The first call counts the windows, the second fills the list.
    std::vector<PlatWindow*> windows(static_cast<size_t>(PlatTopLevelWindows(nullptr, 0)));
    PlatTopLevelWindows(windows.data(), static_cast<int32_t>(windows.size()));
    for (auto it = gShown.begin(); it != gShown.end();) {
        // The search comes first, so that iVisible is not called on a window that has left the
        // list and may be gone.
        const bool keep =
            std::find(windows.begin(), windows.end(), it->first) != windows.end() && iVisible(it->first);
        if (!keep) {
            SDL_DestroyWindow(it->second.sdl);
            it = gShown.erase(it);
        } else {
            ++it;
        }
    }
    for (PlatWindow* window : windows) {
        if (iVisible(window)) {
            iPresent(window, gShown[window]);
        }
    }
}

PlatWindow* iWindowOf(uint32_t sdlId) {
    SDL_Window* sdl = SDL_GetWindowFromID(sdlId);
    for (auto& [window, shown] : gShown) {
        if (shown.sdl == sdl) {
            return window;
        }
    }
    return nullptr;
}

// The deepest visible window under a point of the top-level window's client
// area; the point comes back in that window's client coordinates.
PlatWindow* iHit(PlatWindow* top, int32_t& x, int32_t& y) {
    PlatWindow* at = top;
    PlatRect topRect{};
    PlatGetWindowRect(top, &topRect);
    // Into the coordinates PlatGetWindowRect reports, so that one point serves the whole descent.
    const int32_t sx = x + topRect.left, sy = y + topRect.top;
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (PlatWindow* child = PlatGetFirstChild(at); child != nullptr; child = PlatGetNextSibling(child)) {
            PlatRect r{};
            if (iVisible(child) && PlatGetWindowRect(child, &r) && sx >= r.left && sx < r.right &&
                sy >= r.top && sy < r.bottom) {
                // The loop goes on after a hit, so the last sibling under the point wins, the one
                // iCompose drew on top. The outer loop then descends into it and ends at a window
                // with no visible child there.
                at = child;
                deeper = true;
            }
        }
    }
    PlatRect r{};
    PlatGetWindowRect(at, &r);
    x = sx - r.left;
    y = sy - r.top;
    return at;
}

// Reads buttons and modifiers as SDL holds them when the event is handled, not from the event
// itself.
PlatWParam iMouseKeys() {
    const uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mod = SDL_GetModState();
    PlatWParam keys = 0;
    keys |= (buttons & SDL_BUTTON_LMASK) != 0 ? kPlatMk_LButton : 0u;
    keys |= (buttons & SDL_BUTTON_RMASK) != 0 ? kPlatMk_RButton : 0u;
    keys |= (mod & KMOD_SHIFT) != 0 ? kPlatMk_Shift : 0u;
    keys |= (mod & KMOD_CTRL) != 0 ? kPlatMk_Control : 0u;
    return keys;
}

void iPostMouse(uint32_t sdlId, int32_t x, int32_t y, uint32_t message) {
    PlatWindow* top = iWindowOf(sdlId);
    if (top == nullptr) {
        return;
    }
    // A capturing window receives the mouse wherever it is, so the coordinates may be negative or
    // past its sides: with top at (100, 50) and the capture at (130, 90), the point (10, 20)
    // becomes (-20, -20).
    PlatWindow* target = PlatGetCapture();
    if (target != nullptr) {
        PlatRect topRect{}, r{};
        PlatGetWindowRect(top, &topRect);
        PlatGetWindowRect(target, &r);
        x += topRect.left - r.left;
        y += topRect.top - r.top;
    } else {
        target = iHit(top, x, y);
    }
    PlatPostMessage(target, message, iMouseKeys(), PlatMakePoint(x, y));
}

void iDropOn(uint32_t sdlId) {
    PlatWindow* top = iWindowOf(sdlId);
    if (top == nullptr || gDropped.empty()) {
        // Paths left here would join the next drop.
        gDropped.clear();
        return;
    }
    int32_t x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    // Offers the files to the window under the mouse, then to its parents in turn until one takes
    // them; if none does, they are discarded.
    for (PlatWindow* w = iHit(top, x, y); w != nullptr; w = PlatGetParent(w)) {
        if (PlatDropFiles(w, gDropped)) {
            break;
        }
    }
    gDropped.clear();
}

void iHandle(const SDL_Event& e) {
    const SDL_Keymod mod = SDL_GetModState();
    // Shift and Ctrl follow the modifier state at each event, so they stay right even when their
    // own key event went elsewhere.
    PlatSetAsyncKeyState(16, (mod & KMOD_SHIFT) != 0);
    PlatSetAsyncKeyState(17, (mod & KMOD_CTRL) != 0);
    switch (e.type) {
    case SDL_WINDOWEVENT: {
        PlatWindow* window = iWindowOf(e.window.windowID);
        if (window == nullptr) {
            break;
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            PlatPostMessage(window, kPlatMsg_Close, 0, 0);
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // Keeps the model's position and takes over the new size.
            PlatRect r{};
            PlatGetWindowRect(window, &r);
            PlatMoveWindow(window, r.left, r.top, e.window.data1, e.window.data2, true);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            PlatSetFocus(window);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            gExposed = true;
        }
        break;
    }
    case SDL_MOUSEMOTION:
        iPostMouse(e.motion.windowID, e.motion.x, e.motion.y, kPlatMsg_MouseMove);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // SDL counts quick presses: 1, 2, 3 give down, double-click, down, so the double-click
        // replaces the second down instead of following it.
        const bool twice = down && e.button.clicks == 2;
        uint32_t message = 0;
        if (e.button.button == SDL_BUTTON_LEFT) {
            message = down ? (twice ? kPlatMsg_LButtonDblClk : kPlatMsg_LButtonDown) : kPlatMsg_LButtonUp;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            message = down ? (twice ? kPlatMsg_RButtonDblClk : kPlatMsg_RButtonDown) : kPlatMsg_RButtonUp;
        }
        // Buttons other than left and right have no message and are ignored.
        if (message != 0) {
            iPostMouse(e.button.windowID, e.button.x, e.button.y, message);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int vk = PlatVirtualKeyOfScancode(e.key.keysym.scancode);
        if (vk == 0) {
            break;
        }
        PlatSetAsyncKeyState(vk, e.type == SDL_KEYDOWN);
        // Without a focus window the key goes to the top-level window that SDL names.
        PlatWindow* target = PlatGetFocus() != nullptr ? PlatGetFocus() : iWindowOf(e.key.windowID);
        if (target != nullptr) {
            PlatPostMessage(target, e.type == SDL_KEYDOWN ? kPlatMsg_KeyDown : kPlatMsg_KeyUp,
                            static_cast<PlatWParam>(vk), 1);
        }
        break;
    }
    case SDL_DROPFILE:
        // SDL hands over the path's memory with the event, so it is copied and then freed here.
        if (e.drop.file != nullptr) {
            gDropped.emplace_back(e.drop.file);
            SDL_free(e.drop.file);
        }
        break;
    case SDL_DROPCOMPLETE:
        iDropOn(e.drop.windowID);
        break;
    case SDL_QUIT:
        PlatPostQuitMessage();
        break;
    default:
        break;
    }
}

void iShowCursor() {
    const PlatCursorShape* shape = PlatGetCursor();
    // The shape is compared by address, and null leaves the present cursor in place.
    if (shape == gShownCursor || shape == nullptr) {
        return;
    }
    SDL_Cursor* cursor = nullptr;
    if (shape->system) {
        // Indexed by the shape's id, which wraps round the three entries: an id of 4 gives entry
        // 1.
        const SDL_SystemCursor ids[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_SIZEALL,
                                        SDL_SYSTEM_CURSOR_WAIT};
        cursor = SDL_CreateSystemCursor(ids[static_cast<size_t>(shape->id) % std::size(ids)]);
    } else if (!shape->image.argb.empty()) {
        const PlatCursorImage& own = shape->image;
        SDL_Surface* image =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(own.argb.data()), own.width, own.height,
                                               32, own.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (image != nullptr) {
            cursor = SDL_CreateColorCursor(image, own.hotX, own.hotY);
            SDL_FreeSurface(image);
        }
    }
    if (cursor != nullptr) {
        // The new cursor is set before the old one is freed, since freeing the active cursor makes
        // SDL fall back to its default.
        SDL_SetCursor(cursor);
        if (gSdlCursor != nullptr) {
            SDL_FreeCursor(gSdlCursor);
        }
        gSdlCursor = cursor;
    }
    // Recorded even when no cursor could be made: the old one stays, and the attempt is not
    // repeated at each poll.
    gShownCursor = shape;
}

// Popup menus as boxes with one button per enabled item. The window system
// lays a box's buttons out in one row, each as wide as the widest label, and
// centres the box on the first display, whatever its width: so the items are
// cut into pages that fit that display, "More" (also the return key) going
// on to the next page, whose number the title shows, and a label too long for
// a button is cut. The widths are estimated from character cells, a wide
// (East Asian) character taking two, on the generous side so that a box is
// never wider than estimated.
constexpr int kMenuLabelCells = 20; // the longest label kept
constexpr int kMenuCellPx = 9;
constexpr int kMenuButtonPx = 96;  // a button's least width
constexpr int kMenuPaddingPx = 40; // around a button's label
constexpr int kMenuSpacingPx = 16; // between buttons and at the box's sides
constexpr int kMenuMarginPx = 16;  // kept clear on each side of the display
// No item can carry this id: iChooseFromBox accepts ids from 1 up, and 0 is "Cancel".
constexpr int kMenuMoreId = -1;

// One button: the id its box returns, the text after cutting, and the cells that text takes, which
// help set the width of the whole page's buttons.
struct iMenuLabel {
    int id;
    std::string text;
    int cells;
};

// The next character of a UTF-8 string and the cells it takes; a broken
// sequence counts as one narrow character.
size_t iNextCharacter(const std::string& text, size_t at, int& cells) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // The lead byte gives the length; a stray continuation byte, below 0xC0, passes as one narrow
    // character.
    const size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > text.size()) {
        cells = 1;
        return 1;
    }
    // Keeps the lead byte's payload bits. For E4 B8 AD the length is 3, the mask 0x0F leaves 4,
    // and the loop builds 0x4E2D, which takes two cells.
    uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
    }
    cells = point >= 0x1100 ? 2 : 1;
    return length;
}

iMenuLabel iLabel(int id, const std::string& text) {
    iMenuLabel label{id, {}, 0};
    for (size_t at = 0; at < text.size();) {
        int cells = 0;
        const size_t length = iNextCharacter(text, at, cells);
        // Room for the three dots is kept back, but the last character goes in without them: 18
        // narrow characters stay whole, while of 19 the first 17 are kept and the dots make 20
        // cells. The cut falls between characters, so a multi-byte one is not split.
        if (label.cells + cells > kMenuLabelCells - 3 && at + length < text.size()) {
            label.text += "...";
            label.cells += 3;
            break;
        }
        label.text.append(text, at, length);
        label.cells += cells;
        at += length;
    }
    return label;
}

// Counts a gap after each button and one at the start. For three buttons whose widest label has 6
// cells, 6 * 9 + 40 = 94 is raised to 96, and the box takes 3 * (96 + 16) + 16 = 352.
int iBoxWidth(size_t buttons, int widestCells) {
    const int button = std::max(kMenuButtonPx, widestCells * kMenuCellPx + kMenuPaddingPx);
    return static_cast<int>(buttons) * (button + kMenuSpacingPx) + kMenuSpacingPx;
}

// The items of each page, at least one: as many as fit beside "Cancel" and,
// when there is more than one page, "More" (from the last to the first). A
// menu with nothing to choose is one page with "Cancel" alone.
std::vector<std::vector<iMenuLabel>> iMenuPages(const std::vector<iMenuLabel>& items, int width) {
    const iMenuLabel more = iLabel(kMenuMoreId, "More"), cancel = iLabel(0, "Cancel");
    std::vector<std::vector<iMenuLabel>> pages;
    if (items.empty()) {
        pages.push_back({cancel});
    }
    for (size_t start = 0; start < items.size();) {
        // The first item is taken without a width check, so each round moves forward even on a
        // narrow display.
        size_t end = start + 1;
        int widest = std::max({more.cells, cancel.cells, items[start].cells});
        while (end < items.size()) {
            const int next = std::max(widest, items[end].cells);
            // Only a menu that fits on one page does without "More", so just there one extra
            // button is counted. With short labels and a width of 608, five buttons (576) fit:
            // four items share one page with "Cancel", while five items split into three and two,
            // each page with both extras.
            const size_t extras = start == 0 && end + 1 == items.size() ? 1 : 2;
            if (iBoxWidth(end + 1 - start + extras, next) > width) {
                break;
            }
            widest = next;
            ++end;
        }
        pages.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                           items.begin() + static_cast<std::ptrdiff_t>(end));
        // The page just added is counted, so the last of several pages gets "More" too.
        if (pages.size() > 1 || end < items.size()) {
            pages.back().push_back(more);
        }
        pages.back().push_back(cancel);
        start = end;
    }
    return pages;
}

// Shows pages until an item or "Cancel" is chosen; returns the item's id, or 0 for "Cancel" or a
// box that could not be shown.
uint32_t iChooseFromBox(const std::vector<PlatMenuItem>& items, int32_t, int32_t) {
    std::vector<iMenuLabel> labels;
    for (const PlatMenuItem& item : items) {
        // An identifier that is no positive int could not be told from
        // "Cancel" or "More"; no menu uses one.
        if ((item.flags & (kPlatMf_Separator | kPlatMf_Grayed)) == 0 && item.id - 1u < 0x7FFFFFFFu) {
            labels.push_back(iLabel(static_cast<int>(item.id), item.text));
        }
    }
    // Stands when SDL cannot tell the display's bounds: 640 less two margins leaves 608 for a box.
    SDL_Rect display{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &display);
    const std::vector<std::vector<iMenuLabel>> pages =
        iMenuPages(labels, std::max(kMenuButtonPx, display.w - 2 * kMenuMarginPx));
    for (size_t page = 0;;) {
        std::vector<SDL_MessageBoxButtonData> buttons;
        for (const iMenuLabel& label : pages[page]) {
            const Uint32 flags = label.id == 0             ? SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT
                                 : label.id == kMenuMoreId ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
                                                           : 0;
            // The button borrows the label's text, which stays in place because pages does not
            // change while boxes are shown.
            buttons.push_back({flags, label.id, label.text.c_str()});
        }
        const std::string title =
            pages.size() == 1 ? std::string("Menu")
                              : "Menu " + std::to_string(page + 1) + "/" + std::to_string(pages.size());
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,       nullptr,        title.c_str(), "",
                                     static_cast<int>(buttons.size()), buttons.data(), nullptr};
        int chosen = 0;
        if (SDL_ShowMessageBox(&box, &chosen) != 0 || chosen == 0) {
            return 0;
        }
        if (chosen != kMenuMoreId) {
            return static_cast<uint32_t>(chosen);
        }
        page = (page + 1) % pages.size();
    }
}

} // namespace

bool PlatOpenScreen(std::string& error) {
    if (gOpen) {
        return true;
    }
    // Without a display server the window system falls back to windows nobody
    // sees; that counts as no desktop unless a driver was asked for.
    auto set = [](const char* name) {
        // A variable that is set but empty counts as unset.
        const char* value = std::getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    const bool driverChosen = set("SDL_VIDEODRIVER");
    if (!driverChosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        error = "no display";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        // Video did start, so it is stopped again before refusing; gOpen is still false and
        // PlatCloseScreen would not do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display";
        return false;
    }
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    PlatSetMenuChooser(iChooseFromBox);
    gOpen = true;
    return true;
}

void PlatCloseScreen() {
    if (!gOpen) {
        return;
    }
    // Windows and cursor go first, while the video part they depend on is still running.
    for (auto& [window, shown] : gShown) {
        SDL_DestroyWindow(shown.sdl);
    }
    gShown.clear();
    // Back to the starting values, so that the first poll after reopening shows the windows.
    gShownDispatches = gShownCopies = ~0ull;
    gShownWindows = -1;
    if (gSdlCursor != nullptr) {
        SDL_FreeCursor(gSdlCursor);
        gSdlCursor = nullptr;
    }
    gShownCursor = nullptr;
    PlatSetMenuChooser(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gOpen = false;
}

bool PlatScreenIsOpen() {
    return gOpen;
}

bool PlatScreenPoll(int32_t timeoutMs) {
    if (!gOpen) {
        return !PlatQuitRequested();
    }
    const int32_t windows = PlatTopLevelWindows(nullptr, 0);
    // Any one difference presents the windows again; when nothing moved on, a poll draws nothing.
    if (gExposed || windows != gShownWindows || PlatDispatchedCount() != gShownDispatches ||
        PlatWindowCopyCount() != gShownCopies) {
        iPresentAll();
        gShownWindows = windows;
        gShownDispatches = PlatDispatchedCount();
        gShownCopies = PlatWindowCopyCount();
        gExposed = false;
    }
    iShowCursor();
    SDL_Event e;
    // SDL takes a timeout of -1 as forever, so a negative one becomes 0, a check without waiting.
    if (SDL_WaitEventTimeout(&e, std::max(timeoutMs, 0)) != 0) {
        iHandle(e);
        // The rest of the queue is drained without waiting, so a burst of events is handled in one
        // poll.
        while (SDL_PollEvent(&e) != 0) {
            iHandle(e);
        }
    }
    return !PlatQuitRequested();
}

bool PlatScreenCapture(PlatWindow* window, std::vector<uint32_t>& rgb, int32_t& width, int32_t& height) {
    rgb.clear();
    width = height = 0;
    const auto found = gShown.find(window);
    // Fails for a window that has no record from an earlier poll, such as a child, which is shown
    // within its top-level window.
    if (!gOpen || found == gShown.end() || found->second.sdl == nullptr) {
        return false;
    }
    // Reads the surface given to SDL rather than the composite, so size and pixels are the desktop
    // window's, even where they differ from the client area.
    SDL_Surface* surface = SDL_GetWindowSurface(found->second.sdl);
    if (surface == nullptr || SDL_LockSurface(surface) != 0) {
        return false;
    }
    width = surface->w;
    height = surface->h;
    rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const bool ok = SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                                      SDL_PIXELFORMAT_RGB888, rgb.data(), width * 4) == 0;
    SDL_UnlockSurface(surface);
    for (uint32_t& p : rgb) {
        // The format leaves the top byte unused, so it is cleared to give plain 0x00RRGGBB.
        p &= 0xFFFFFF;
    }
    return ok;
}
