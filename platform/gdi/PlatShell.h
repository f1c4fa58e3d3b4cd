// The services around windows that a viewer needs of its desktop: popup
// menus, the clipboard with named binary formats, files dropped on a window
// (with shortcut resolution), mouse cursors and the tick count. Like the
// windows themselves their state is process-wide.
//
// Headless, a test scripts the choice of each popup menu and reads the cursor
// that was set; with a screen opened (PlatScreen.h) menus and cursors show on
// the desktop. The clipboard stays in-process in both back ends: the desktop's
// clipboard carries only text between programs.
//
// The menu, clipboard and drop handles, the constants and the calls that take
// plain values are C as well as C++; the rest is C++.
#pragma once

#include "platform/cursors/PlatCursors.h"
#include "platform/gdi/PlatWindow.h"

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#endif

// ---------------------------------------------------------------------------
// Popup menus.

enum PLAT_ENUM_TYPE(uint32_t) { kPlatMf_String = 0x0, kPlatMf_Grayed = 0x1, kPlatMf_Separator = 0x800 };
enum PLAT_ENUM_TYPE(uint32_t) { kPlatTpm_RightButton = 0x2 };

typedef struct PlatMenu PlatMenu;

PLAT_EXTERN_C_BEGIN
PlatMenu* PlatCreatePopupMenu(void);
// False for a null menu or text on a string item.
bool PlatAppendMenu(PlatMenu* menu, uint32_t flags, uint32_t id, const char* text);
bool PlatDestroyMenu(PlatMenu* menu);
// Shows the menu at the desktop point; when an enabled item is chosen, posts
// kPlatMsg_Command with its identifier to owner. False when the menu could not
// be shown (no items, or no owner).
bool PlatTrackPopupMenu(PlatMenu* menu, uint32_t flags, int32_t x, int32_t y, PlatWindow* owner);
bool PlatDrawMenuBar(PlatWindow* window);
// The scripted chooser answers the queued choices in order, then 0.
void PlatScriptMenuChoice(uint32_t id);
PLAT_EXTERN_C_END

#ifdef __cplusplus
struct PlatMenuItem {
    uint32_t flags;
    uint32_t id;
    std::string text;
};

const std::vector<PlatMenuItem>* PlatMenuItems(const PlatMenu* menu);

// What picks an item of a shown menu: the identifier, 0 for none.
using PlatMenuChooser = uint32_t (*)(const std::vector<PlatMenuItem>& items, int32_t x, int32_t y);
// Installs the chooser (null: the scripted one).
void PlatSetMenuChooser(PlatMenuChooser chooser);
// The items and desktop point of the menu shown last (empty before any).
struct PlatShownMenu {
    std::vector<PlatMenuItem> items;
    int32_t x = 0;
    int32_t y = 0;
    PlatWindow* owner = nullptr;
    int32_t count = 0; // menus shown so far
};
const PlatShownMenu& PlatLastShownMenu();
#endif

// ---------------------------------------------------------------------------
// Clipboard. Formats are registered by name (without case) from 0xC000 on.

PLAT_EXTERN_C_BEGIN
uint32_t PlatRegisterClipboardFormat(const char* name);
// Only one owner opens it at a time; false while it is open.
bool PlatOpenClipboard(PlatWindow* owner);
bool PlatCloseClipboard(void);
// The calls below need the clipboard open.
bool PlatEmptyClipboard(void);
// Keeps a copy of the bytes under the format.
bool PlatSetClipboardData(uint32_t format, const void* data, size_t size);
int32_t PlatCountClipboardFormats(void);
// The format after `format` (0: the first); 0 at the end.
uint32_t PlatEnumClipboardFormats(uint32_t format);
PLAT_EXTERN_C_END

#ifdef __cplusplus
// The bytes kept under the format, valid until the clipboard changes; null when there are none.
const std::vector<uint8_t>* PlatGetClipboardData(uint32_t format);
#endif

// ---------------------------------------------------------------------------
// Dropped files.

typedef struct PlatDrop PlatDrop;

PLAT_EXTERN_C_BEGIN
// Windows that accept drops have kPlatWsEx_AcceptFiles in their extended style.
bool PlatDragAcceptFiles(PlatWindow* window, bool accept);
// The count of files for index 0xFFFFFFFF; else copies path `index` (cut to
// fit, terminated) and gives its length, 0 for an index past the end.
uint32_t PlatDragQueryFile(PlatDrop* drop, uint32_t index, char* buffer, uint32_t size);
void PlatDragFinish(PlatDrop* drop);
// A dropped shortcut: a name that is a symbolic link is replaced by the path
// of its target, when that fits the buffer. False for anything else.
bool PlatResolveShortcut(char* path, size_t size);
PLAT_EXTERN_C_END

#ifdef __cplusplus
// Posts kPlatMsg_DropFiles with a new drop listing the paths to a window that
// accepts drops; false otherwise.
bool PlatDropFiles(PlatWindow* window, const std::vector<std::string>& paths);
#endif

// ---------------------------------------------------------------------------
// Mouse cursors.

#ifdef __cplusplus
enum class PlatSystemCursor : uint8_t { Arrow, SizeAll, Wait };

// A cursor: a system shape, or an image of the program's own.
struct PlatCursorShape {
    bool system = true;
    PlatSystemCursor id = PlatSystemCursor::Arrow;
    PlatCursorImage image; // for a cursor of the program's own
};

const PlatCursorShape* PlatLoadSystemCursor(PlatSystemCursor id);
// Makes the shape the current cursor; the previous one. The shape must live
// while it is current.
const PlatCursorShape* PlatSetCursor(const PlatCursorShape* shape);
const PlatCursorShape* PlatGetCursor();
#endif

PLAT_EXTERN_C_BEGIN
// How many times PlatSetCursor was called (for tests that look for a change).
int32_t PlatCursorSetCount(void);

// ---------------------------------------------------------------------------
// Milliseconds of the steady clock, or of a clock the test drives.

uint32_t PlatGetTickCount(void);
PLAT_EXTERN_C_END

#ifdef __cplusplus
class PlatClock;
// The clock PlatGetTickCount reads from now on; null: the host's steady clock.
void PlatSetTickClock(PlatClock* clock);
#endif
