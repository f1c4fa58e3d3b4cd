// The one interface manager: everything of the 2D interface that is not a
// page. This part holds the stack of open pages, the routing of presses,
// releases, drags and keys to the current page, the mouse capture, the
// double-click detection and the choice of the mouse cursor. The game object
// hands it every event first; only what it does not use reaches the room.
//
// The icon bar, gauges, quick slots, narration, captions and talkers are the
// manager's too and join with their own code; the virtual table is already
// complete in slot order, because scene modules call it, and the operations
// of those parts do nothing until then.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"

#include <cstdint>

class KzCharacter;
class KzElement;
class KzGraphic;
class KzInventoryItem;
class KzPage;

// Cursor indices of KzGame::SetCursor as the interface chooses them.
enum KzCursorIndex : int32_t {
    kKzCursorDefault = 0,
    kKzCursorBusy = 1,
    kKzCursorAction = 2,
    kKzCursorWalk = 3,
    kKzCursorCross = 4, // loaded, not chosen here
    kKzCursorUseItem = 5,
    kKzCursorTalk = 6,
};

class KzInterfaceMgr final {
public:
    // Creates the frame-tile sprite (picture 120063) that framed pages paint
    // with. Throws Kz::ResNotFound when it is missing.
    KzInterfaceMgr();
    // Deletes its sprites, then every open page.
    ~KzInterfaceMgr();
    KzInterfaceMgr(const KzInterfaceMgr&) = delete;
    KzInterfaceMgr& operator=(const KzInterfaceMgr&) = delete;

    // The virtual table, in slot order.
    virtual void ActivatePanel();                                         // 0
    virtual void UpdateHealthGauge(KzCharacter* character);               // 1
    virtual void UpdateStaminaGauge(KzCharacter* character);              // 2
    virtual void UpdateMagicGauge(KzCharacter* character);                // 3
    virtual void UpdateGauges(KzCharacter* character);                    // 4
    virtual void ShowNarration(const char* text, const KzVector& colour); // 5
    virtual void ShowCaption(const char* text, const KzVector& colour);   // 6
    virtual void DebugText(const char* text);                             // 7: discards developer notices
    virtual void EraseNarration();                                        // 8
    virtual void RemoveFromQuickSlots(KzInventoryItem* item);             // 9
    virtual KzInventoryItem* SelectedItem();                              // 10: the chosen item, else none
    virtual void Deselect();                                              // 11
    virtual void ClearTalkers(int32_t all);                               // 12

    // For a new or loaded game: nothing chosen or selected.
    void Reset();

    // Makes a page current: pushed on top with its view flag when it is not
    // on the stack yet (a set flag with the full-width view clears the view),
    // game mode 1, drawn, the default cursor. Nothing for the current page.
    void ShowPage(KzPage* page, int32_t viewFlag);
    // Deletes the current page (nothing without one) or the given one, and
    // shows the page then on top; an empty stack gives game mode 0.
    void CloseTopPage();
    void ClosePage(KzPage* page);
    // Takes a page off the stack without deleting it, and shows the top one.
    void RemovePage(KzPage* page);
    // Deletes every page on the stack (a room change); game mode 0.
    void CloseAllPages();
    // Non-zero when a page on the stack was shown with the view flag.
    int32_t IsViewCovered() const;

    // A press: non-zero when the interface used it.
    int32_t OnMouseDown(const KzPoint& point);
    // A release: the current page's OnCommand result for a completed click,
    // else 0.
    int32_t OnMouseUp(const KzPoint& point);
    void SetMousePos(const KzPoint& point) { mousePos = point; }
    // Before every frame: the element holding the mouse gets MouseDrag.
    void TrackMouse();
    // A key: non-zero when used (always, while a page is open).
    int32_t OnKey(int32_t key);
    // The default cursor again (the window asked for its cursor).
    void RestoreCursor();
    // Per frame: the current page's update, or the cursor for the view.
    void Update();

    // The double-click state is cleared (a page opened or closed between two
    // clicks never makes them a double click).
    void ClearDoubleClick();
    // A page or element that goes is let go of.
    void Forget(const KzPage* page);
    void Forget(const KzElement* element);

    int32_t panelActive = 0;
    int32_t capture = 0;
    KzElement* capturing = nullptr;
    KzPoint mousePos{-1, -1};
    KzPoint lastClickPos{-16, -16};
    int32_t keyboardMoving = 0;
    int32_t doubleClick = 0;
    int32_t doubleClickTime = 500;
    int32_t lastClickTime = 0;
    int32_t moveMode = 1;   // 0 walk, 1 action
    int32_t cursorMode = 2; // the view's cursor in the move mode: 3 walk, 2 action
    int32_t cursorShown = kKzCursorDefault;
    int32_t speechSkip = 1;
    KzPage* currentPage = nullptr;
    KzOwnedList pageStack; // top first
    KzInventoryItem* chosenItem = nullptr;
    // Whether the room accepts an item where the cursor is (the rooms set
    // it); without it no item is accepted.
    int32_t (*canUseItemHere)(KzInventoryItem* item) = nullptr;

private:
    // Shows the page on top, or ends page mode with an empty stack.
    void ShowTop();
    void ChooseCursor();
    void SetCursor(int32_t index);
};

// The interface manager while it exists.
extern KzInterfaceMgr* gKzInterfaceMgr;
// The frame tiles of framed pages (picture 120063), made by the manager.
extern KzGraphic* gKzFrameTiles;
