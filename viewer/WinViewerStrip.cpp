// The control strip with its subclass procedure, the camera and edit menus,
// tool tips and button texts, the mode buttons, and the cursor rule.
#include "viewer/WinViewer.h"

#include <cstdio>
#include <cstring>

namespace {

// The strip's buttons in order: flag of the button (0 for a separator), image, command, style.
struct iStripEntry {
    // Ties the button to a bit of the viewer flags: the button is hidden while that bit is clear.
    // Loops over kButtons test for 0 to pass over separators.
    uint32_t flag;
    // Index into the image strip, whose cells are 31 pixels wide: image 3, the zoom glass, starts
    // at x = 93.
    int32_t image;
    int32_t command;
    uint8_t style;
};
// The order here is relied on elsewhere: kInfoEntries holds positions in this table, and
// WinViewer_BuildStrip copies all 9 entries to the same positions in stripButtons. The four mode
// buttons stand together between separators as one check group, so that checking one releases the
// others. Camera and reset are plain buttons, since neither stays down.
constexpr iStripEntry kButtons[9] = {
    {0, 0, 0, kPlatTbStyle_Sep},
    {kVxWinViewerFlagCameraButton, 0, kWinViewerCmdCamera, kPlatTbStyle_Button},
    {0, 0, 0, kPlatTbStyle_Sep},
    {kVxWinViewerFlagDollyButton, 1, kWinViewerCmdDolly, kPlatTbStyle_CheckGroup},
    {kVxWinViewerFlagOrbitButton, 2, kWinViewerCmdOrbit, kPlatTbStyle_CheckGroup},
    {kVxWinViewerFlagZoomButton, 3, kWinViewerCmdZoom, kPlatTbStyle_CheckGroup},
    {kVxWinViewerFlagPanButton, 4, kWinViewerCmdPan, kPlatTbStyle_CheckGroup},
    {0, 0, 0, kPlatTbStyle_Sep},
    {kVxWinViewerFlagResetButton, 5, kWinViewerCmdReset, kPlatTbStyle_Button},
};

// The tool tip and button text of each command.
struct iButtonText {
    int32_t command;
    // Id in the string table that WinViewer_LoadString reads, so the text follows the user's
    // language.
    uint32_t string;
};
constexpr iButtonText kTexts[] = {
    {kWinViewerCmdDolly, 10}, {kWinViewerCmdCamera, 9}, {kWinViewerCmdOrbit, 11},
    {kWinViewerCmdPan, 12},   {kWinViewerCmdReset, 13}, {kWinViewerCmdZoom, 14},
};

// Customisation items 0 to 5: the entries of the camera, dolly, orbit, zoom, pan and reset buttons.
constexpr int32_t kInfoEntries[6] = {1, 3, 4, 5, 6, 8};
// Runs parallel to kInfoEntries. Item 3, for example, gives entry 5 of kButtons, the zoom button,
// and string 14, "Zoom"; a change to one array needs the same change in the other.
constexpr uint32_t kInfoStrings[6] = {9, 10, 11, 14, 12, 13};

// Gives the command of the strip button to show as checked for a mode, or 0 when no button should
// be. Camera mode has no case of its own and so gets the orbit command, which is why callers that
// must not touch orbit test the mode first.
uint32_t iModeCommand(uint8_t mode) {
    switch (mode) {
    case kWinViewerModeDolly:
        return kWinViewerCmdDolly;
    case kWinViewerModeZoom:
        return kWinViewerCmdZoom;
    case kWinViewerModePan:
        return kWinViewerCmdPan;
    case kWinViewerModeNone:
        return 0;
    default:
        return kWinViewerCmdOrbit;
    }
}

// Subclass procedure of the toolbar. It takes the camera menu's commands for itself, lets the
// saved toolbar procedure handle everything else, and opens the camera menu after a press on the
// camera button. The viewer object is found through the parent window's user data, as the strip
// holds no pointer of its own.
PlatLResult iStripProc(PlatWindow* strip, uint32_t message, PlatWParam w, PlatLParam l) {
    PlatWindow* parent = PlatGetParent(strip);
    auto* object = reinterpret_cast<VxWinViewerObject*>(PlatGetWindowLong(parent, kPlatLong_UserData));
    // A null stripProc means the strip is being set up or has been taken down; there is then no
    // procedure to pass the message to, so it is dropped.
    if (parent == nullptr || object == nullptr || object->stripProc == nullptr) {
        return 0;
    }
    if (message == kPlatMsg_Command) {
        // The low 16 bits of the word parameter carry the command id; the rest is masked off
        // before the range test.
        const uint32_t id = static_cast<uint32_t>(w & 0xFFFF);
        const uint32_t count = object->viewState != nullptr ? object->viewState->cameraCount : 0;
        // The range takes in the seven fixed entries, Fit to Fit + 6, and one more id for each
        // camera of the view state. With 2 cameras the last id accepted is Fit + 8.
        if (id >= kWinViewerCmdFit && id <= kWinViewerCmdFit + 6 + count) {
            WinViewer_CameraMenuCommand(object, id);
            return 0;
        }
        return PlatCallWindowProc(object->stripProc, strip, message, w, l);
    }
    // The toolbar handles the press first, so its button is already drawn as pressed when the menu
    // opens below.
    const PlatLResult result = PlatCallWindowProc(object->stripProc, strip, message, w, l);
    if (message != kPlatMsg_LButtonDown) {
        return result;
    }
    // The proc may have gone with a destroyed strip; read the object again.
    object = reinterpret_cast<VxWinViewerObject*>(PlatGetWindowLong(parent, kPlatLong_UserData));
    // Besides a missing object, this catches a strip that was replaced by another one during the
    // call, and a viewer that is not active.
    if (object == nullptr || object->stripWindow != strip ||
        (object->viewerFlags & kVxWinViewerFlagActive) == 0) {
        return 0;
    }
    // The position is packed as two 16-bit halves, x low and y high: 0x000A0020 gives x = 32 and y
    // = 10.
    const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(l) & 0xFFFF);
    const int32_t y = static_cast<int32_t>(static_cast<uint32_t>(l) >> 16 & 0xFFFF);
    // The rectangle is asked for by index, not by command, so the command has to be turned into an
    // index first; a negative index means the button is not there.
    const PlatLResult index = PlatSendMessage(strip, kPlatTb_CommandToIndex, kWinViewerCmdCamera, 0);
    PlatRect r{};
    if (index >= 0 &&
        PlatSendMessage(strip, kPlatTb_GetItemRect, static_cast<PlatWParam>(index),
                        reinterpret_cast<PlatLParam>(&r)) != 0 &&
        x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) {
        // The menu opens one pixel right of and below the button's top right corner, in strip
        // coordinates. The call returns once the menu is closed.
        WinViewer_CameraMenu(object, r.right + 1, r.top + 1);
        // The menu may have swallowed the button release, so the pressed look and the mouse
        // capture are undone by hand and the strip is repainted at once.
        PlatSendMessage(strip, kPlatTb_PressButton, kWinViewerCmdCamera, 0);
        PlatReleaseCapture();
        PlatUpdateWindow(strip);
    }
    return 0;
}

} // namespace

// Creates the strip from the flags, or destroys it when show is false. Creating does not look for
// an existing strip, so a caller must remove the old one first, as WinViewer_ApplyFlagChange does;
// otherwise its window handle would be overwritten.
void WinViewer_BuildStrip(VxWinViewerObject* object, uint32_t flags, bool show) {
    if (!show) {
        if (object->stripWindow != nullptr) {
            if (object->stripProc != nullptr) {
                // The toolbar's own procedure goes back in before the window is destroyed, so the
                // messages of the destruction do not pass through iStripProc.
                PlatSetWindowLong(object->stripWindow, kPlatLong_WndProc,
                                  reinterpret_cast<intptr_t>(object->stripProc));
            }
            PlatDestroyWindow(object->stripWindow);
            object->stripWindow = nullptr;
            object->stripProc = nullptr;
        }
        return;
    }
    const bool active = (flags & kVxWinViewerFlagActive) != 0;
    for (size_t i = 0; i < 9; ++i) {
        const iStripEntry& entry = kButtons[i];
        uint8_t state = kPlatTbState_Enabled;
        if (entry.flag != 0) {
            // An inactive viewer gets its buttons disabled, and a button whose flag is clear is
            // hidden as well. Separators skip this and stay enabled and visible.
            state = active ? kPlatTbState_Enabled : 0;
            if ((flags & entry.flag) == 0) {
                state |= kPlatTbState_Hidden;
            }
        }
        object->stripButtons[i] = {entry.image, entry.command, state, entry.style, 0, 0};
    }
    const WinViewerImage strip = WinViewer_StripBitmap();
    object->stripWindow = PlatCreateToolbar(object->viewerWindow,
                                            kPlatWs_Child | kPlatWs_Visible | kPlatWs_ClipSiblings |
                                                kPlatTbs_ToolTips | kPlatCcs_Bottom,
                                            kWinViewerStripId, 6, strip.rgb, object->stripButtons, 9, 31, 24);
    if (object->stripWindow == nullptr) {
        return;
    }
    PlatSendMessage(object->stripWindow, kPlatTb_AutoSize, 0, 0);
    // A new toolbar starts with no button checked, so the mode kept in the object is shown on it
    // again. This matters when the strip is rebuilt while a mode is in use.
    const uint32_t checked = iModeCommand(object->currentMode);
    if (checked != 0) {
        PlatSendMessage(object->stripWindow, kPlatTb_CheckButton, checked, 1);
    }
    // Installing iStripProc returns the procedure it replaces, which is kept both for forwarding
    // messages and for restoring it on removal.
    object->stripProc = reinterpret_cast<PlatWndProc>(
        PlatSetWindowLong(object->stripWindow, kPlatLong_WndProc, reinterpret_cast<intptr_t>(iStripProc)));
    PlatRect client{}, r{};
    if (PlatGetClientRect(object->viewerWindow, &client) && PlatGetWindowRect(object->stripWindow, &r)) {
        // The drawing pane is what the strip at the bottom leaves over, stored in the order top,
        // left, bottom, right. A client area 300 high with a strip 30 high gives a pane bottom of
        // 270.
        object->paneRect = {client.top, client.left, client.bottom - (r.bottom - r.top), client.right};
    }
}

// Brings the windows in line with a change of flags, working from the bits that differ. The new
// flags are passed down as arguments and are not stored in the object here.
void WinViewer_ApplyFlagChange(VxWinViewerObject* object, uint32_t oldFlags, uint32_t newFlags) {
    const uint32_t changed = oldFlags ^ newFlags;
    if ((changed & kVxWinViewerFlagStrip) != 0) {
        // The old strip is removed in either case. If the strip flag is now set, a fresh one is
        // built from newFlags with the right buttons hidden, so the single hide messages below are
        // needed only for a strip that stays.
        WinViewer_BuildStrip(object, newFlags, false);
        if ((newFlags & kVxWinViewerFlagStrip) != 0) {
            WinViewer_BuildStrip(object, newFlags, true);
        }
    } else if (object->stripWindow != nullptr) {
        for (const iStripEntry& entry : kButtons) {
            if (entry.flag != 0 && (changed & entry.flag) != 0) {
                // The last argument is 1 to hide and 0 to show, the reverse of the flag's sense.
                PlatSendMessage(object->stripWindow, kPlatTb_HideButton,
                                static_cast<PlatWParam>(entry.command), (newFlags & entry.flag) == 0);
            }
        }
    }
    if ((changed & kVxWinViewerFlagNoDrop) != 0) {
        // This flag forbids dropping, so files are accepted when it is clear.
        PlatDragAcceptFiles(object->viewerWindow, (newFlags & kVxWinViewerFlagNoDrop) == 0);
    }
    if ((changed & kVxWinViewerFlagActive) != 0 && object->stripWindow != nullptr) {
        for (const iStripEntry& entry : kButtons) {
            if (entry.flag != 0 && (newFlags & entry.flag) != 0) {
                PlatSendMessage(object->stripWindow, kPlatTb_EnableButton,
                                static_cast<PlatWParam>(entry.command),
                                (newFlags & kVxWinViewerFlagActive) != 0);
            }
        }
    }
}

// Builds and runs the popup of views and cameras at a point in the strip's client coordinates.
// Returns 1 if the menu was shown and 0 if it could not be built or tracked. The choice itself is
// not returned: it reaches iStripProc as a command, because the strip owns the menu.
int WinViewer_CameraMenu(VxWinViewerObject* object, int32_t x, int32_t y) {
    PlatMenu* menu = PlatCreatePopupMenu();
    if (menu == nullptr) {
        return 0;
    }
    bool built = true;
    for (uint32_t i = 0; i < 7 && built; ++i) {
        // String ids start at 1 where the commands start at Fit, so i = 0 pairs Fit with string 1
        // and i = 6 pairs Fit + 6 with string 7, "Bottom View". A failed append ends the loop and
        // the menu is not shown.
        built = PlatAppendMenu(menu, kPlatMf_String, kWinViewerCmdFit + i, WinViewer_String(i + 1));
    }
    WinViewerViewState* state = object->viewState;
    if (built && state != nullptr && (object->stateBits & kWinViewerStateModelCameras) != 0) {
        built = PlatAppendMenu(menu, kPlatMf_Separator, 0, nullptr);
        for (uint32_t i = 0; i < state->cameraCount && built; ++i) {
            char text[256];
            // This numbered text, counted from 1, remains in place if any step of the name lookup
            // below fails.
            std::snprintf(text, sizeof text, "Camera #%u", i + 1);
            TVxSetObject set = nullptr;
            if (VxShape_GetSet(state->cameras[i], &set) == kVxSuccess && set != nullptr) {
                char* name = nullptr;
                TVxStringObject string = nullptr;
                if (VxSet_Contains(set, VxFourCC("name")) == kVxTrue &&
                    VxSet_Get(set, VxFourCC("name"), &string) == kVxSuccess && string != nullptr) {
                    if (VxCString_GetString(string, &name) == kVxSuccess && name != nullptr) {
                        // A longer name is cut at the last whole character that fits.
                        size_t n = std::strlen(name);
                        if (n > sizeof text - 1) {
                            n = sizeof text - 1;
                            // Bytes of the form 10xxxxxx continue a UTF-8 character. If a
                            // three-byte character starts at byte 254, name[255] is such a byte
                            // and n steps back from 255 to 254, leaving the whole character out.
                            while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) {
                                --n;
                            }
                        }
                        std::memcpy(text, name, n);
                        text[n] = '\0';
                        // The characters, the string object and the set are each released
                        // separately, and only where the call that gave them succeeded.
                        VxCString_EmptyData(&name);
                    }
                    VxObject_Dispose(string);
                }
                VxObject_Dispose(set);
            }
            // These ids start at kWinViewerCmdCut, which the edit menu uses too. The two do not
            // mix, because this menu reports to the strip window and the edit menu to the viewer
            // window.
            built = PlatAppendMenu(menu, kPlatMf_String, kWinViewerCmdCut + i, text);
        }
    }
    int result = 0;
    if (built) {
        PlatDrawMenuBar(object->stripWindow);
        int32_t sx = x, sy = y;
        PlatClientToScreen(object->stripWindow, &sx, &sy);
        if (PlatTrackPopupMenu(menu, kPlatTpm_RightButton, sx, sy, object->stripWindow)) {
            object->stateBits &= ~kWinViewerStateTracking;
            result = 1;
        }
    }
    PlatDestroyMenu(menu);
    return result;
}

// Runs the edit popup. Unlike WinViewer_CameraMenu it hands x and y to the menu unconverted, so
// they must already be screen coordinates.
int WinViewer_EditMenu(VxWinViewerObject* object, int32_t x, int32_t y) {
    PlatMenu* menu = PlatCreatePopupMenu();
    if (menu == nullptr) {
        return 0;
    }
    // Entries that cannot be used are grayed, not left out, so the menu keeps its layout. Cut,
    // Copy and Clear need a model in the viewer; Paste depends on the clipboard alone.
    const uint32_t noModel =
        (object->stateBits & kWinViewerStateHasModel) == 0 ? static_cast<uint32_t>(kPlatMf_Grayed) : 0u;
    const uint32_t noPaste =
        WinViewer_ClipboardHasModel(object) == 1 ? 0u : static_cast<uint32_t>(kPlatMf_Grayed);
    const bool built = PlatAppendMenu(menu, noModel, kWinViewerCmdCut, WinViewer_String(40034)) &&
                       PlatAppendMenu(menu, noModel, kWinViewerCmdCopy, WinViewer_String(40035)) &&
                       PlatAppendMenu(menu, noPaste, kWinViewerCmdPaste, WinViewer_String(40036)) &&
                       PlatAppendMenu(menu, noModel, kWinViewerCmdClear, WinViewer_String(40037));
    const int result =
        built && PlatTrackPopupMenu(menu, kPlatTpm_RightButton, x, y, object->viewerWindow) ? 1 : 0;
    PlatDestroyMenu(menu);
    return result;
}

// Changes the mode and sends a notification that carries the button value, not the mode. A button
// without a mode, such as reset, returns 0 and changes nothing. The strip's checked button is not
// touched here; VxWinViewerSetCurrentButton does that, but sends no notification.
int WinViewer_SetMode(VxWinViewerObject* object, uint32_t button) {
    uint8_t mode = 0;
    switch (button) {
    case kWinViewerButtonCamera:
        mode = kWinViewerModeCamera;
        break;
    case kWinViewerButtonDolly:
        mode = kWinViewerModeDolly;
        break;
    case kWinViewerButtonOrbit:
        mode = kWinViewerModeOrbit;
        break;
    case kWinViewerButtonZoom:
        mode = kWinViewerModeZoom;
        break;
    case kWinViewerButtonPan:
        mode = kWinViewerModePan;
        break;
    default:
        return 0;
    }
    object->currentMode = mode;
    WinViewer_NotifyValue(object, kVxWinViewerNotifyModeChanged, button);
    return 1;
}

// Answers the toolbar's requests for tool tip text and for the buttons offered in its
// customisation dialog.
PlatLResult WinViewer_StripNotify(VxWinViewerObject* object, PlatNotifyHeader* header) {
    if (header == nullptr) {
        return 1;
    }
    if (header->code == kPlatNotify_NeedText) {
        auto* tip = reinterpret_cast<PlatToolTipText*>(header);
        // Emptied first, so that a command not found in kTexts gives an empty tip.
        tip->text[0] = '\0';
        for (const iButtonText& t : kTexts) {
            if (static_cast<uintptr_t>(t.command) == header->id) {
                WinViewer_LoadString(t.string, tip->text, sizeof tip->text);
            }
        }
        tip->textPointer = tip->text;
        return 1;
    }
    if (header->code == kPlatNotify_GetButtonInfo) {
        auto* info = reinterpret_cast<PlatToolbarButtonInfo*>(header);
        // Returning 0 past the last item tells the toolbar that there are no more buttons to list.
        if (info->item < 0 || info->item >= 6) {
            return 0;
        }
        // Copies what WinViewer_BuildStrip stored; the hide and enable messages of
        // WinViewer_ApplyFlagChange go to the toolbar and do not alter this array.
        info->button = object->stripButtons[kInfoEntries[info->item]];
        if (info->text != nullptr && info->textSize > 0) {
            WinViewer_LoadString(kInfoStrings[info->item], info->text, info->textSize);
        }
        return 1;
    }
    return 1;
}

int WinViewer_SetCursor(WinViewerCursor kind) {
    const PlatCursorShape* shape = nullptr;
    switch (kind) {
    case WinViewerCursor::Arrow:
        shape = PlatLoadSystemCursor(PlatSystemCursor::Arrow);
        break;
    case WinViewerCursor::Move:
        shape = PlatLoadSystemCursor(PlatSystemCursor::SizeAll);
        break;
    case WinViewerCursor::Wait:
        shape = PlatLoadSystemCursor(PlatSystemCursor::Wait);
        break;
    case WinViewerCursor::OffSphere:
        shape = WinViewer_LoadCursor(114);
        break;
    case WinViewerCursor::Dolly:
        shape = WinViewer_LoadCursor(115);
        break;
    case WinViewerCursor::Grab:
        shape = WinViewer_LoadCursor(116);
        break;
    }
    // If no shape could be loaded, the current cursor stays, and the result is still 1.
    if (shape != nullptr) {
        PlatSetCursor(shape);
    }
    return 1;
}

// Picks the cursor for a mouse position: the mode's own over the model pane, the arrow elsewhere
// and over the badge. Returns 0 without touching the cursor when the viewer is inactive, has no
// mode or is reading.
int WinViewer_AdjustCursor(VxWinViewerObject* object, int32_t x, int32_t y) {
    if ((object->viewerFlags & kVxWinViewerFlagActive) == 0 || object->currentMode == kWinViewerModeNone ||
        (object->stateBits & kWinViewerStateReading) != 0) {
        return 0;
    }
    // Stored before WinViewer_ModeCursor runs, as that call is given no position.
    object->lastX = x;
    object->lastY = y;
    if (WinViewer_InPane(object, x, y) && (object->stateBits & kWinViewerStateHasModel) != 0) {
        // A negative state means the key is held. The bit is refreshed on each call made over the
        // pane with a model, and keeps its last value otherwise.
        if (PlatGetAsyncKeyState(16) < 0) {
            object->stateBits |= kWinViewerStateConstrained;
        } else {
            object->stateBits &= ~kWinViewerStateConstrained;
        }
        if ((object->viewerFlags & kVxWinViewerFlagBadge) == 0 || !WinViewer_InBadge(object, x, y)) {
            return WinViewer_ModeCursor(object);
        }
    }
    WinViewer_SetCursor(WinViewerCursor::Arrow);
    return 1;
}

// Camera mode and no mode fall to the default, which leaves the cursor alone and returns 0.
int WinViewer_ModeCursor(VxWinViewerObject* object) {
    switch (object->currentMode) {
    case kWinViewerModeDolly:
    case kWinViewerModeZoom:
        return WinViewer_SetCursor(WinViewerCursor::Dolly);
    case kWinViewerModeOrbit: {
        // A constrained orbit shows the move cursor wherever the mouse is, so the sphere test is
        // skipped.
        if ((object->stateBits & kWinViewerStateConstrained) != 0) {
            return WinViewer_SetCursor(WinViewerCursor::Move);
        }
        Point3D hit{};
        // The cursor tells the user whether the mouse is over the orbit sphere or outside it.
        const bool on = WinViewer_RaySphere(object, object->orbitCentre, object->orbitRadius, &hit) == 1;
        return WinViewer_SetCursor(on ? WinViewerCursor::Move : WinViewerCursor::OffSphere);
    }
    case kWinViewerModePan:
        return WinViewer_SetCursor(WinViewerCursor::Move);
    default:
        return 0;
    }
}

// Sets the mode from the program's side and makes the strip agree with it. It works without a
// strip too: the mode is kept, and WinViewer_BuildStrip checks the button later.
VXV_API TVxStatus VxWinViewerSetCurrentButton(TVxWinViewerObject viewer, TVxUns32 button) {
    if (viewer == nullptr) {
        return kVxFailure;
    }
    switch (button) {
    case kWinViewerButtonCamera:
        viewer->currentMode = kWinViewerModeCamera;
        return kVxSuccess;
    case kWinViewerButtonDolly:
    case kWinViewerButtonOrbit:
    case kWinViewerButtonZoom:
    case kWinViewerButtonPan: {
        const uint8_t mode = button == kWinViewerButtonDolly   ? kWinViewerModeDolly
                             : button == kWinViewerButtonOrbit ? kWinViewerModeOrbit
                             : button == kWinViewerButtonZoom  ? kWinViewerModeZoom
                                                               : kWinViewerModePan;
        viewer->currentMode = mode;
        if (viewer->stripWindow != nullptr) {
            PlatSendMessage(viewer->stripWindow, kPlatTb_CheckButton, iModeCommand(mode), 1);
        }
        return kVxSuccess;
    }
    case kWinViewerButtonNone:
        // The range test relies on the order of the mode constants. It keeps iModeCommand from
        // returning orbit for camera mode, and it must come before currentMode is overwritten.
        if (viewer->stripWindow != nullptr && viewer->currentMode >= kWinViewerModeDolly &&
            viewer->currentMode <= kWinViewerModePan) {
            PlatSendMessage(viewer->stripWindow, kPlatTb_CheckButton, iModeCommand(viewer->currentMode), 0);
        }
        viewer->currentMode = kWinViewerModeNone;
        return kVxSuccess;
    default:
        return kVxFailure;
    }
}

// Gives the button's rectangle in the strip's own coordinates. It fails without a strip, and for a
// value that has no button.
VXV_API TVxStatus VxWinViewerGetButtonRect(TVxWinViewerObject viewer, TVxUns32 button, PlatRect* rect) {
    if (viewer == nullptr || rect == nullptr || viewer->stripWindow == nullptr) {
        return kVxFailure;
    }
    uint32_t command = 0;
    switch (button) {
    case kWinViewerButtonCamera:
        command = kWinViewerCmdCamera;
        break;
    case kWinViewerButtonDolly:
        command = kWinViewerCmdDolly;
        break;
    case kWinViewerButtonOrbit:
        command = kWinViewerCmdOrbit;
        break;
    case kWinViewerButtonZoom:
        command = kWinViewerCmdZoom;
        break;
    case kWinViewerButtonPan:
        command = kWinViewerCmdPan;
        break;
    case kWinViewerButtonReset:
        command = kWinViewerCmdReset;
        break;
    default:
        return kVxFailure;
    }
    const PlatLResult index = PlatSendMessage(viewer->stripWindow, kPlatTb_CommandToIndex, command, 0);
    return index >= 0 &&
                   PlatSendMessage(viewer->stripWindow, kPlatTb_GetItemRect, static_cast<PlatWParam>(index),
                                   reinterpret_cast<PlatLParam>(rect)) != 0
               ? kVxSuccess
               : kVxFailure;
}

VXV_API TVxStatus VxWinViewerGetMinimumDimension(TVxWinViewerObject viewer, TVxUns32* width,
                                                 TVxUns32* height) {
    if (viewer == nullptr || width == nullptr || height == nullptr || viewer->stripWindow == nullptr) {
        return kVxFailure;
    }
    // The right edge of the last button is the width needed to show them all. With the 9 entries
    // of kButtons the last index is 8, the reset button. The height is that of the whole strip,
    // and neither output is written on failure.
    const PlatLResult n = PlatSendMessage(viewer->stripWindow, kPlatTb_ButtonCount, 0, 0);
    PlatRect last{}, strip{};
    if (n <= 0 ||
        PlatSendMessage(viewer->stripWindow, kPlatTb_GetItemRect, static_cast<PlatWParam>(n - 1),
                        reinterpret_cast<PlatLParam>(&last)) == 0 ||
        !PlatGetWindowRect(viewer->stripWindow, &strip)) {
        return kVxFailure;
    }
    *width = static_cast<TVxUns32>(last.right);
    *height = static_cast<TVxUns32>(strip.bottom - strip.top);
    return kVxSuccess;
}

VXV_API TVxStatus VxWinViewerAdjustCursor(TVxWinViewerObject viewer, TVxInt32 x, TVxInt32 y) {
    // The 1 or 0 from WinViewer_AdjustCursor is passed on as the status, so a mode that leaves the
    // cursor alone reports 0 as well.
    return viewer != nullptr ? WinViewer_AdjustCursor(viewer, x, y) : kVxFailure;
}
