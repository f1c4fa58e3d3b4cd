/*
 * Serves popup menus, the clipboard, dropped files, cursors and the tick count from process-wide
 * variables, which have no locking here. Menus and drops end in a message posted to a window, so
 * the receiver handles the result later from its queue. A menu choice comes from an installed
 * chooser or from a queue filled beforehand. Clipboard data is read and changed between an open
 * and a close, and stays stored after the close. A few objects pass between caller and callee by
 * pointer, so who frees a menu, a drop or a clock matters.
 */
#include "PlatShell.h"

#include "platform/clock/PlatClock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <strings.h>
#include <sys/stat.h>

class PlatMenu {
public:
    std::vector<PlatMenuItem> items;
};

class PlatDrop {
public:
    std::vector<std::string> paths;
};

namespace {

std::deque<uint32_t> gScriptedChoices;
PlatMenuChooser gChooser = nullptr;
PlatShownMenu gLastMenu;

// Each shown menu takes one entry, so choices must be queued before the menu is tracked. An empty
// queue gives 0, which selects nothing. Entries stay queued while another chooser is installed.
uint32_t iScriptedChoice(const std::vector<PlatMenuItem>&, int32_t, int32_t) {
    if (gScriptedChoices.empty()) {
        return 0;
    }
    const uint32_t id = gScriptedChoices.front();
    gScriptedChoices.pop_front();
    return id;
}

// Names are only appended, so an identifier stays valid for the life of the process.
std::vector<std::string> gFormatNames; // format 0xC000 + i
PlatWindow* gClipboardOwner = nullptr;
bool gClipboardOpen = false;
std::map<uint32_t, std::vector<uint8_t>> gClipboard;

const PlatCursorShape* gCursor = nullptr;
int32_t gCursorSets = 0;

std::unique_ptr<PlatClock> gSystemClock;
PlatClock* gTickClock = nullptr;

} // namespace

PlatMenu* PlatCreatePopupMenu() {
    return new PlatMenu;
}

bool PlatAppendMenu(PlatMenu* menu, uint32_t flags, uint32_t id, const char* text) {
    if (menu == nullptr || ((flags & kPlatMf_Separator) == 0 && text == nullptr)) {
        return false;
    }
    // A separator may come without text; it is stored with an empty string so that readers never
    // meet a null.
    menu->items.push_back({flags, id, text != nullptr ? text : ""});
    return true;
}

bool PlatDestroyMenu(PlatMenu* menu) {
    delete menu;
    return menu != nullptr;
}

const std::vector<PlatMenuItem>* PlatMenuItems(const PlatMenu* menu) {
    return menu != nullptr ? &menu->items : nullptr;
}

bool PlatTrackPopupMenu(PlatMenu* menu, uint32_t flags, int32_t x, int32_t y, PlatWindow* owner) {
    (void)flags;
    if (menu == nullptr || menu->items.empty() || !PlatIsWindow(owner)) {
        return false;
    }
    // The record is filled before the chooser runs, so a chooser can already read this menu
    // through PlatLastShownMenu. It holds a copy of the items and therefore outlives
    // PlatDestroyMenu.
    gLastMenu.items = menu->items;
    gLastMenu.x = x;
    gLastMenu.y = y;
    gLastMenu.owner = owner;
    ++gLastMenu.count;
    const uint32_t chosen = (gChooser != nullptr ? gChooser : iScriptedChoice)(menu->items, x, y);
    // The first enabled item with the chosen identifier wins. A choice of 0, an unknown identifier
    // or a grayed item posts nothing, yet the call still returns true because the menu was shown.
    const auto item = std::find_if(menu->items.begin(), menu->items.end(), [&](const PlatMenuItem& i) {
        return chosen != 0 && i.id == chosen && (i.flags & (kPlatMf_Grayed | kPlatMf_Separator)) == 0;
    });
    if (item != menu->items.end()) {
        // Only the low 16 bits travel in the command: identifier 0x12345 arrives as 0x2345.
        PlatPostMessage(owner, kPlatMsg_Command, item->id & 0xFFFF, 0);
    }
    return true;
}

bool PlatDrawMenuBar(PlatWindow* window) {
    return PlatIsWindow(window);
}

void PlatSetMenuChooser(PlatMenuChooser chooser) {
    gChooser = chooser;
}

void PlatScriptMenuChoice(uint32_t id) {
    gScriptedChoices.push_back(id);
}

const PlatShownMenu& PlatLastShownMenu() {
    return gLastMenu;
}

uint32_t PlatRegisterClipboardFormat(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        return 0;
    }
    // A name already known in another letter case gives its first identifier again, so independent
    // callers agree on one format.
    for (size_t i = 0; i < gFormatNames.size(); ++i) {
        if (strcasecmp(gFormatNames[i].c_str(), name) == 0) {
            return static_cast<uint32_t>(0xC000 + i);
        }
    }
    // The last name accepted has index 0x3FFE and gets 0xFFFE, which keeps every identifier within
    // 16 bits.
    if (gFormatNames.size() >= 0x3FFF) {
        return 0;
    }
    gFormatNames.emplace_back(name);
    return static_cast<uint32_t>(0xC000 + gFormatNames.size() - 1);
}

bool PlatOpenClipboard(PlatWindow* owner) {
    if (gClipboardOpen) {
        return false;
    }
    gClipboardOpen = true;
    gClipboardOwner = owner;
    return true;
}

bool PlatCloseClipboard() {
    const bool wasOpen = gClipboardOpen;
    // The stored data is left alone, so the next opener finds what this one put there.
    gClipboardOpen = false;
    gClipboardOwner = nullptr;
    return wasOpen;
}

bool PlatEmptyClipboard() {
    if (!gClipboardOpen) {
        return false;
    }
    gClipboard.clear();
    return true;
}

bool PlatSetClipboardData(uint32_t format, const void* data, size_t size) {
    // Format 0 is refused because PlatEnumClipboardFormats uses it for both start and end. Null
    // data with size 0 is accepted and stores an empty entry that still counts as a format.
    if (!gClipboardOpen || format == 0 || (data == nullptr && size != 0)) {
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    gClipboard[format].assign(bytes, bytes + size);
    return true;
}

const std::vector<uint8_t>* PlatGetClipboardData(uint32_t format) {
    if (!gClipboardOpen) {
        return nullptr;
    }
    const auto found = gClipboard.find(format);
    // The pointer leads into the map itself; emptying the clipboard or setting this format again
    // invalidates it.
    return found != gClipboard.end() ? &found->second : nullptr;
}

int32_t PlatCountClipboardFormats() {
    return static_cast<int32_t>(gClipboard.size());
}

uint32_t PlatEnumClipboardFormats(uint32_t format) {
    if (!gClipboardOpen) {
        return 0;
    }
    // The formats come in ascending order, and the one passed in need not exist. With 0xC000 and
    // 0xC002 stored, 0 gives 0xC000, 0xC001 gives 0xC002, and 0xC002 gives 0.
    const auto next = format == 0 ? gClipboard.begin() : gClipboard.upper_bound(format);
    return next != gClipboard.end() ? next->first : 0;
}

bool PlatDragAcceptFiles(PlatWindow* window, bool accept) {
    if (!PlatIsWindow(window)) {
        return false;
    }
    const auto ex = static_cast<uint32_t>(PlatGetWindowLong(window, kPlatLong_ExStyle));
    const uint32_t wanted = accept ? ex | kPlatWsEx_AcceptFiles : ex & ~kPlatWsEx_AcceptFiles;
    if (wanted != ex) {
        PlatSetWindowLong(window, kPlatLong_ExStyle, static_cast<intptr_t>(wanted));
    }
    return true;
}

bool PlatDropFiles(PlatWindow* window, const std::vector<std::string>& paths) {
    if (!PlatIsWindow(window) ||
        (PlatGetWindowLong(window, kPlatLong_ExStyle) & kPlatWsEx_AcceptFiles) == 0) {
        return false;
    }
    auto* drop = new PlatDrop{paths};
    // Once posted, the drop belongs to the receiver, which frees it with PlatDragFinish. If
    // posting fails nobody else knows the pointer, so it is freed here.
    if (!PlatPostMessage(window, kPlatMsg_DropFiles, reinterpret_cast<PlatWParam>(drop), 0)) {
        delete drop;
        return false;
    }
    return true;
}

uint32_t PlatDragQueryFile(PlatDrop* drop, uint32_t index, char* buffer, uint32_t size) {
    if (drop == nullptr) {
        return 0;
    }
    if (index == 0xFFFFFFFFu) {
        return static_cast<uint32_t>(drop->paths.size());
    }
    if (index >= drop->paths.size()) {
        return 0;
    }
    const std::string& path = drop->paths[index];
    // Without a buffer the full length is returned, not counting the terminator, so a caller
    // allocates one byte more.
    if (buffer == nullptr || size == 0) {
        return static_cast<uint32_t>(path.size());
    }
    // One byte is kept for the terminator: a six-character path into a buffer of 4 copies three
    // characters and returns 3.
    const size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, path.data(), n);
    buffer[n] = '\0';
    return static_cast<uint32_t>(n);
}

void PlatDragFinish(PlatDrop* drop) {
    delete drop;
}

bool PlatResolveShortcut(char* path, size_t size) {
    struct stat link {};
    // lstat looks at the link itself; stat would follow it and never report a link.
    if (path == nullptr || size == 0 || lstat(path, &link) != 0 || !S_ISLNK(link.st_mode)) {
        return false;
    }
    // realpath follows the whole chain of links and fails when the target does not exist. Given a
    // null buffer it allocates the result, hence the free below.
    char* target = realpath(path, nullptr);
    if (target == nullptr) {
        return false;
    }
    const size_t n = std::strlen(target);
    // The terminator must fit too, so a 9-character target needs a size of 10. When it does not
    // fit, path keeps its old contents.
    const bool fits = n < size;
    if (fits) {
        std::memcpy(path, target, n + 1);
    }
    std::free(target);
    return fits;
}

const PlatCursorShape* PlatLoadSystemCursor(PlatSystemCursor id) {
    // The enum value is the index, so the rows must keep the order of PlatSystemCursor. Static
    // storage lets a shape stay current for as long as needed.
    static const PlatCursorShape shapes[] = {
        {true, PlatSystemCursor::Arrow, {}},
        {true, PlatSystemCursor::SizeAll, {}},
        {true, PlatSystemCursor::Wait, {}},
    };
    const auto i = static_cast<size_t>(id);
    return i < std::size(shapes) ? &shapes[i] : nullptr;
}

const PlatCursorShape* PlatSetCursor(const PlatCursorShape* shape) {
    const PlatCursorShape* old = gCursor;
    gCursor = shape;
    // Counts calls, not changes: setting the same shape again still adds one.
    ++gCursorSets;
    return old;
}

const PlatCursorShape* PlatGetCursor() {
    return gCursor;
}

int32_t PlatCursorSetCount() {
    return gCursorSets;
}

uint32_t PlatGetTickCount() {
    if (gTickClock != nullptr) {
        return gTickClock->Ticks();
    }
    // The system clock is made on first use and then kept. A clock set through PlatSetTickClock
    // takes precedence and is not owned here, so it must live until it is replaced.
    if (gSystemClock == nullptr) {
        gSystemClock = PlatMakeSystemClock();
    }
    return gSystemClock->Ticks();
}

void PlatSetTickClock(PlatClock* clock) {
    gTickClock = clock;
}
