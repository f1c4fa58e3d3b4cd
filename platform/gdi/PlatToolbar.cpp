/*
 * Implements a strip of image buttons that sits along the bottom of its parent window.
 * PlatCreateToolbar copies the buttons and images into an iToolbar and hangs it on the window's
 * user data, where iToolbarProc finds it for each message until the destroy message frees it.
 * Mouse input and toolbar messages change state bits and invalidate the window, and iPaint later
 * draws from those bits. Painting, hit testing and the rectangle query share iItemRect, so they
 * agree on the layout. The parent learns of clicks by posted commands and is asked for tip text by
 * a sent notification.
 */
#include "PlatToolbar.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kClassName = "PlatToolbarWindow";
constexpr int32_t kSeparatorWidth = 8;
constexpr int32_t kPadding = 1; // around each button's image

// The button list keeps its size after creation, so the indexes in pressed and hover stay valid;
// -1 means none. The strip holds the images side by side in one block of pixels, imageWidth *
// imageCount wide.
struct iToolbar {
    std::vector<PlatToolbarButton> buttons;
    std::vector<uint32_t> strip;
    int32_t imageCount = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t pressed = -1; // index of the button held down
    int32_t hover = -1;
    std::string tip;
};

// Gives null until PlatCreateToolbar has attached the state, and again once the destroy message
// has cleared it.
iToolbar* iData(PlatWindow* window) {
    return reinterpret_cast<iToolbar*>(PlatGetWindowLong(window, kPlatLong_UserData));
}

int32_t iButtonWidth(const iToolbar& bar, const PlatToolbarButton& b) {
    // A 16-pixel image makes a 22-pixel button: iPaint starts the image 3 pixels from the left
    // edge, which leaves 3 on the right.
    return (b.style & kPlatTbStyle_Sep) != 0 ? kSeparatorWidth : bar.imageWidth + 2 * kPadding + 4;
}

int32_t iHeight(const iToolbar& bar) {
    // A 16-pixel image gives a height of 20. The buttons take rows 1 to 18, leaving one free row
    // above and one below.
    return bar.imageHeight + 2 * kPadding + 2;
}

// The rectangle of button i in strip coordinates; empty for a hidden button.
PlatRect iItemRect(const iToolbar& bar, int32_t index) {
    int32_t x = 2;
    for (int32_t i = 0; i < static_cast<int32_t>(bar.buttons.size()); ++i) {
        const PlatToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
        // A hidden button takes no width, so those after it move left. With 16-pixel images, a
        // button, a separator and a button span 2 to 24, 24 to 32 and 32 to 54; hiding the first
        // puts the last at 10 to 32.
        const int32_t w = (b.state & kPlatTbState_Hidden) != 0 ? 0 : iButtonWidth(bar, b);
        if (i == index) {
            return {x, 1, x + w, 1 + bar.imageHeight + 2 * kPadding};
        }
        x += w;
    }
    return {0, 0, 0, 0};
}

int32_t iIndexOf(const iToolbar& bar, PlatWParam command) {
    for (size_t i = 0; i < bar.buttons.size(); ++i) {
        // Separators are passed over, so one whose command value equals that of a real button
        // cannot be found in its place. Among equal commands the first button wins.
        if (static_cast<PlatWParam>(bar.buttons[i].command) == command &&
            (bar.buttons[i].style & kPlatTbStyle_Sep) == 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t iHit(const iToolbar& bar, int32_t x, int32_t y) {
    for (int32_t i = 0; i < static_cast<int32_t>(bar.buttons.size()); ++i) {
        const PlatToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
        const PlatRect r = iItemRect(bar, i);
        // The right and bottom edges are exclusive, so of two neighbours meeting at x 24 only the
        // right one is hit there. Disabled buttons are hit as well, which lets them show a tip;
        // the press handler checks the enabled bit itself.
        if ((b.style & kPlatTbStyle_Sep) == 0 && (b.state & kPlatTbState_Hidden) == 0 && x >= r.left &&
            x < r.right && y >= r.top && y < r.bottom) {
            return i;
        }
    }
    return -1;
}

// Checks button i and clears the other members of its run of group buttons.
void iCheckInGroup(iToolbar& bar, int32_t index) {
    // The whole mask is compared, so a style with only some of its bits is not a group member. The
    // bounds test comes first because the loops below step past both ends of the list.
    auto isGroup = [&](int32_t i) {
        return i >= 0 && i < static_cast<int32_t>(bar.buttons.size()) &&
               (bar.buttons[static_cast<size_t>(i)].style & kPlatTbStyle_CheckGroup) ==
                   kPlatTbStyle_CheckGroup;
    };
    // Each walk stops at the first button outside the group. With group buttons at 0, 1, 3 and 4
    // and a plain separator at 2, checking 3 clears 4 and leaves 0 and 1 as they were.
    for (int32_t i = index - 1; isGroup(i); --i) {
        bar.buttons[static_cast<size_t>(i)].state &= static_cast<uint8_t>(~kPlatTbState_Checked);
    }
    for (int32_t i = index + 1; isGroup(i); ++i) {
        bar.buttons[static_cast<size_t>(i)].state &= static_cast<uint8_t>(~kPlatTbState_Checked);
    }
    bar.buttons[static_cast<size_t>(index)].state |= kPlatTbState_Checked;
}

void iPaint(PlatWindow* window, iToolbar& bar) {
    PlatPaint paint{};
    if (PlatBeginPaint(window, &paint) == nullptr) {
        return;
    }
    PlatBitmap* frame = PlatWindowBitmap(paint.dc);
    const uint32_t face = PlatGetSysColor(15);
    for (int32_t y = 0; y < frame->Height(); ++y) {
        for (int32_t x = 0; x < frame->Width(); ++x) {
            frame->SetRGB(x, y, y == 0 ? 0xFFFFFF : face);
        }
    }
    // The bounds on the frame in the loops below matter when the parent is smaller than the bar,
    // since the window is then cut down while the button rectangles are not.
    for (int32_t i = 0; i < static_cast<int32_t>(bar.buttons.size()); ++i) {
        const PlatToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
        if ((b.style & kPlatTbStyle_Sep) != 0 || (b.state & kPlatTbState_Hidden) != 0) {
            continue;
        }
        const PlatRect r = iItemRect(bar, i);
        const bool down = (b.state & (kPlatTbState_Checked | kPlatTbState_Pressed)) != 0;
        const bool enabled = (b.state & kPlatTbState_Enabled) != 0;
        for (int32_t y = r.top; y < r.bottom && y < frame->Height(); ++y) {
            for (int32_t x = r.left; x < r.right && x < frame->Width(); ++x) {
                const bool edge = x == r.left || y == r.top || x == r.right - 1 || y == r.bottom - 1;
                // A raised button has white left and top edges and grey right and bottom ones;
                // comparing with down swaps the two, which makes it look sunken.
                const bool light = (x == r.left || y == r.top) != down;
                uint32_t rgb = edge ? (light ? 0xFFFFFF : 0x808080) : (down ? 0xE0E0E0 : face);
                // The image starts 2 pixels inside the left edge line and directly below the top
                // one. In height it fills the inside exactly.
                const int32_t ix = x - r.left - kPadding - 2, iy = y - r.top - kPadding;
                // An image number outside the strip leaves a blank button with its edges.
                if (!edge && b.image >= 0 && b.image < bar.imageCount && ix >= 0 && iy >= 0 &&
                    ix < bar.imageWidth && iy < bar.imageHeight) {
                    // Rows run across the whole strip. With three images 16 wide, pixel (5, 1) of
                    // image 2 is at 1 * 48 + 2 * 16 + 5 = 85.
                    rgb = bar.strip[static_cast<size_t>(iy) *
                                        static_cast<size_t>(bar.imageWidth * bar.imageCount) +
                                    static_cast<size_t>(b.image * bar.imageWidth + ix)];
                    if (!enabled) {
                        // A disabled image is drawn as a pale grey of its brightness.
                        const uint32_t level = ((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / 3;
                        // Black becomes 0x80 and white 0x80 + 127 = 0xFF, so the result always
                        // fits its byte.
                        const uint32_t pale = 0x80 + level / 2;
                        rgb = pale << 16 | pale << 8 | pale;
                    }
                }
                frame->SetRGB(x, y, rgb);
            }
        }
    }
    PlatEndPaint(window, &paint);
}

void iRequestTip(PlatWindow* window, iToolbar& bar, int32_t index) {
    // Set before the early return, so the caller's comparison with hover works even without tips,
    // and leaving the buttons clears the old text.
    bar.hover = index;
    bar.tip.clear();
    if (index < 0 || (PlatGetWindowLong(window, kPlatLong_Style) & kPlatTbs_ToolTips) == 0) {
        return;
    }
    PlatToolTipText request{};
    request.header = {window, static_cast<uintptr_t>(bar.buttons[static_cast<size_t>(index)].command),
                      kPlatNotify_NeedText};
    // The parent may fill the built-in array or point textPointer elsewhere. Only text left in the
    // array is used below; any other pointer gives an empty tip.
    request.textPointer = request.text;
    // Sent, not posted: the request lives on this stack frame and the answer is read as soon as
    // the call returns.
    PlatSendMessage(PlatGetParent(window), kPlatMsg_Notify, request.header.id,
                    reinterpret_cast<PlatLParam>(&request));
    // The parent may have filled the array to its last byte, so the end is forced before the text
    // is read as a string.
    request.text[sizeof request.text - 1] = '\0';
    bar.tip = request.textPointer == request.text ? request.text : "";
}

PlatLResult iToolbarProc(PlatWindow* window, uint32_t message, PlatWParam w, PlatLParam l) {
    iToolbar* bar = iData(window);
    // Messages that arrive while the window is still being created get the default handling, as
    // there is no state to work on yet.
    if (bar == nullptr) {
        return PlatDefWindowProc(window, message, w, l);
    }
    // Only messages from kPlatMsg_User up can carry a command in w; for the others it means
    // something else. The button count and item rectangle cases ignore this index.
    const int32_t index = message >= kPlatMsg_User ? iIndexOf(*bar, w) : -1;
    // Sets or clears one state bit of the button found above and requests a repaint. Gives 0 for
    // an unknown command, 1 otherwise, even if the bit already had that value.
    auto setBit = [&](uint8_t bit, bool on) {
        if (index < 0) {
            return PlatLResult{0};
        }
        uint8_t& state = bar->buttons[static_cast<size_t>(index)].state;
        state = on ? static_cast<uint8_t>(state | bit) : static_cast<uint8_t>(state & ~bit);
        PlatInvalidateRect(window, nullptr, false);
        return PlatLResult{1};
    };
    switch (message) {
    case kPlatMsg_Destroy:
        // Cleared before the delete, so a later message finds null instead of a freed pointer.
        PlatSetWindowLong(window, kPlatLong_UserData, 0);
        delete bar;
        return 0;
    case kPlatMsg_Paint:
        iPaint(window, *bar);
        return 0;
    case kPlatMsg_LButtonDown: {
        const int32_t hit = iHit(*bar, PlatPointX(l), PlatPointY(l));
        if (hit >= 0 && (bar->buttons[static_cast<size_t>(hit)].state & kPlatTbState_Enabled) != 0) {
            bar->pressed = hit;
            bar->buttons[static_cast<size_t>(hit)].state |= kPlatTbState_Pressed;
            // Capture brings the release here even when the pointer has left the window; without
            // it the button could stay drawn as pressed.
            PlatSetCapture(window);
            PlatInvalidateRect(window, nullptr, false);
        }
        return 0;
    }
    case kPlatMsg_LButtonUp: {
        const int32_t pressed = bar->pressed;
        bar->pressed = -1;
        // A release whose press did not start on an enabled button is ignored, and the capture is
        // left alone.
        if (pressed < 0) {
            return 0;
        }
        PlatReleaseCapture();
        PlatToolbarButton& b = bar->buttons[static_cast<size_t>(pressed)];
        b.state &= static_cast<uint8_t>(~kPlatTbState_Pressed);
        PlatInvalidateRect(window, nullptr, false);
        // The click counts only when released over the button that was pressed, so dragging away
        // cancels it.
        if (iHit(*bar, PlatPointX(l), PlatPointY(l)) == pressed) {
            // The group mask is tested before the plain check style. Clicking a checked group
            // member leaves it checked, while a plain check button toggles.
            if ((b.style & kPlatTbStyle_CheckGroup) == kPlatTbStyle_CheckGroup) {
                iCheckInGroup(*bar, pressed);
            } else if ((b.style & kPlatTbStyle_Check) != 0) {
                b.state ^= kPlatTbState_Checked;
            }
            // Posted after the state change, so a parent that asks for the checked state sees the
            // new one. The window in the last argument tells this command from a menu choice,
            // which passes 0 there.
            PlatPostMessage(PlatGetParent(window), kPlatMsg_Command,
                            static_cast<PlatWParam>(b.command & 0xFFFF),
                            reinterpret_cast<PlatLParam>(window));
        }
        return 0;
    }
    case kPlatMsg_MouseMove: {
        const int32_t hit = iHit(*bar, PlatPointX(l), PlatPointY(l));
        // The parent is asked once per button entered, not for every movement over it.
        if (hit != bar->hover) {
            iRequestTip(window, *bar, hit);
        }
        return 0;
    }
    case kPlatTb_EnableButton:
        return setBit(kPlatTbState_Enabled, l != 0);
    case kPlatTb_CheckButton:
        // Only checking affects the rest of the group. Clearing a member goes through setBit and
        // can leave the group with none checked.
        if (index >= 0 && l != 0 &&
            (bar->buttons[static_cast<size_t>(index)].style & kPlatTbStyle_CheckGroup) ==
                kPlatTbStyle_CheckGroup) {
            iCheckInGroup(*bar, index);
            PlatInvalidateRect(window, nullptr, false);
            return 1;
        }
        return setBit(kPlatTbState_Checked, l != 0);
    case kPlatTb_PressButton:
        // Changes only the look; bar->pressed stays as it is, so no click follows from it.
        return setBit(kPlatTbState_Pressed, l != 0);
    case kPlatTb_HideButton:
        return setBit(kPlatTbState_Hidden, l != 0);
    case kPlatTb_IsButtonChecked:
        return index >= 0 && (bar->buttons[static_cast<size_t>(index)].state & kPlatTbState_Checked) != 0;
    case kPlatTb_GetState:
        // An unknown command gives -1, which no state byte can equal, since a state of 0 is
        // possible.
        return index >= 0 ? bar->buttons[static_cast<size_t>(index)].state : -1;
    case kPlatTb_ButtonCount:
        return static_cast<PlatLResult>(bar->buttons.size());
    case kPlatTb_CommandToIndex:
        return index;
    case kPlatTb_GetItemRect: {
        auto* rect = reinterpret_cast<PlatRect*>(l);
        // Here w is a position in the list, not a command, and separators count. A hidden button
        // succeeds with a rectangle of zero width.
        if (rect == nullptr || w >= bar->buttons.size()) {
            return 0;
        }
        *rect = iItemRect(*bar, static_cast<int32_t>(w));
        return 1;
    }
    case kPlatTb_AutoSize: {
        PlatRect client{};
        if (!PlatGetClientRect(PlatGetParent(window), &client)) {
            return 0;
        }
        // In a parent area of 800 by 600 with 16-pixel images the bar is 20 high and lands at y
        // 580, 800 wide. The minimum keeps its top from going above the parent when that is lower
        // than the bar.
        const int32_t h = std::min(iHeight(*bar), client.bottom);
        PlatMoveWindow(window, 0, client.bottom - h, client.right, h, true);
        return 1;
    }
    default:
        return PlatDefWindowProc(window, message, w, l);
    }
}

} // namespace

PlatWindow* PlatCreateToolbar(PlatWindow* parent, uint32_t style, int32_t id, int32_t imageCount,
                              const uint32_t* stripRgb, const PlatToolbarButton* buttons, int32_t buttonCount,
                              int32_t imageWidth, int32_t imageHeight) {
    // Null arrays are allowed when their count is 0. The strip is limited to 16777216 pixels in
    // total.
    if (!PlatIsWindow(parent) || imageCount < 0 || imageWidth < 0 || imageHeight < 0 || buttonCount < 0 ||
        (buttonCount > 0 && buttons == nullptr) || (imageCount > 0 && stripRgb == nullptr) ||
        static_cast<int64_t>(imageCount) * imageWidth * imageHeight > (1 << 24)) {
        return nullptr;
    }
    static bool registered = false;
    if (!registered) {
        const PlatWindowClassInfo info{kClassName, 0, iToolbarProc, 0, 0, nullptr};
        // The class is registered once per process; if that fails, the next call tries again.
        registered = PlatRegisterClassEx(&info);
    }
    auto* bar = new iToolbar;
    // Buttons and pixels are copied, so the caller's arrays may go away after the call.
    bar->buttons.assign(buttons, buttons + buttonCount);
    bar->strip.assign(stripRgb, stripRgb + static_cast<size_t>(imageCount) * imageWidth * imageHeight);
    bar->imageCount = imageCount;
    bar->imageWidth = imageWidth;
    bar->imageHeight = imageHeight;
    PlatRect client{};
    PlatGetClientRect(parent, &client);
    const int32_t h = std::min(iHeight(*bar), client.bottom);
    PlatWindow* window = PlatCreateWindowEx(0, kClassName, "", style, 0, client.bottom - h, client.right, h,
                                            parent, id, nullptr);
    if (window == nullptr) {
        // No window took over the state, so it is freed here; after the attachment below the
        // destroy message does that.
        delete bar;
        return nullptr;
    }
    PlatSetWindowLong(window, kPlatLong_UserData, reinterpret_cast<intptr_t>(bar));
    // The repaint is requested after the state is attached, because iPaint cannot run without it.
    PlatInvalidateRect(window, nullptr, true);
    return window;
}

const char* PlatToolbarTipText(PlatWindow* strip) {
    iToolbar* bar =
        PlatIsWindow(strip) && PlatGetWindowLong(strip, kPlatLong_WndProc) != 0 ? iData(strip) : nullptr;
    // The text belongs to the toolbar: copy it to keep it, as the next change of hovered button or
    // the window's destruction invalidates the pointer.
    return bar != nullptr ? bar->tip.c_str() : "";
}
