// A control strip: a child window along its parent's bottom edge with a row of
// buttons whose images come from one strip bitmap. Buttons are plain push
// buttons, separators, or members of a check group (one of a run of
// neighbouring group buttons is checked at a time); each can be hidden or
// disabled. A click sends kPlatMsg_Command with the button's command to the
// parent; resting the mouse on a button asks the parent for its tool-tip text
// with a kPlatNotify_NeedText notification.
#pragma once

#include "platform/gdi/PlatWindow.h"

enum PLAT_ENUM_TYPE(uint8_t) {
    kPlatTbState_Checked = 0x1,
    kPlatTbState_Pressed = 0x2,
    kPlatTbState_Enabled = 0x4,
    kPlatTbState_Hidden = 0x8
};
enum PLAT_ENUM_TYPE(uint8_t) {
    kPlatTbStyle_Button = 0x0,
    kPlatTbStyle_Sep = 0x1,
    kPlatTbStyle_Check = 0x2,
    kPlatTbStyle_Group = 0x4,
    kPlatTbStyle_CheckGroup = 0x6
};
enum PLAT_ENUM_TYPE(uint32_t) { kPlatTbs_ToolTips = 0x100, kPlatCcs_Bottom = 0x3 };

typedef struct PlatToolbarButton {
    int32_t image;
    int32_t command;
    uint8_t state;
    uint8_t style;
    uintptr_t data;
    intptr_t string;
} PlatToolbarButton;

// Messages of the strip (wParam: the button's command unless stated).
enum PLAT_ENUM_TYPE(uint32_t) {
    kPlatTb_EnableButton = kPlatMsg_User + 1, // lParam: enable
    kPlatTb_CheckButton = kPlatMsg_User + 2,  // lParam: check
    kPlatTb_PressButton = kPlatMsg_User + 3,  // lParam: press
    kPlatTb_HideButton = kPlatMsg_User + 4,   // lParam: hide
    kPlatTb_IsButtonChecked = kPlatMsg_User + 10,
    kPlatTb_GetState = kPlatMsg_User + 18,    // the state bits, -1 for an unknown command
    kPlatTb_GetItemRect = kPlatMsg_User + 29, // wParam: index; lParam: the PlatRect
    kPlatTb_ButtonCount = kPlatMsg_User + 24,
    kPlatTb_CommandToIndex = kPlatMsg_User + 25, // the index, -1 for an unknown command
    kPlatTb_AutoSize = kPlatMsg_User + 33,
};

// Notification codes the strip and its tool tips send to the parent.
enum PLAT_ENUM_TYPE(int32_t) {
    kPlatNotify_NeedText = -520,
    kPlatNotify_GetButtonInfo = -700,
    kPlatNotify_QueryInsert = -706,
    kPlatNotify_QueryDelete = -707,
};

// The tool-tip request: the parent copies up to 79 bytes into text.
typedef struct PlatToolTipText {
    PlatNotifyHeader header; // id: the button's command
    const char* textPointer;
    char text[80];
} PlatToolTipText;

// A customisation request for item `item`.
typedef struct PlatToolbarButtonInfo {
    PlatNotifyHeader header;
    int32_t item;
    PlatToolbarButton button;
    int32_t textSize;
    char* text;
} PlatToolbarButtonInfo;

PLAT_EXTERN_C_BEGIN
// Makes the strip as a child of parent with the buttons (copied) and the
// strip bitmap (imageCount images of imageWidth x imageHeight side by side,
// 0x00RRGGBB, copied). Null when the window cannot be made.
PlatWindow* PlatCreateToolbar(PlatWindow* parent, uint32_t style, int32_t id, int32_t imageCount,
                              const uint32_t* stripRgb, const PlatToolbarButton* buttons, int32_t buttonCount,
                              int32_t imageWidth, int32_t imageHeight);
// The text the strip shows for the button under the mouse; "" for none, and
// for a window that is no strip.
const char* PlatToolbarTipText(PlatWindow* strip);
PLAT_EXTERN_C_END
