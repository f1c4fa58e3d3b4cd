// The base class of every dialog, menu, screen and room page: a rectangle of
// the screen with an optional background picture and an owning list of
// elements. The interface manager keeps the open pages on its stack, routes
// presses inside the rectangle to the page and keys to the current one.
//
// Pages come from the pool "KzPage" (whatever their class). Scene modules
// call the virtual operations by slot, so their order is fixed.
//
// A page may delete itself from its own OnCommand (by closing itself through
// the interface manager): nothing that calls OnCommand touches the page
// afterwards.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzPools.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"

#include <cstdint>

class KzElement;
class KzGraphic;

// Page kinds (PageType) that the interface acts on.
enum KzPageKind : int32_t {
    kKzPagePlain = 0,
    kKzPageScreen = 1,
    kKzPageHeroCreation = 2,
    kKzPageInventory = 3,
    kKzPageItem = 4,
    kKzPageCharacterSheet = 5,
    kKzPageItemInfo = 6,
    kKzPagePicture = 7,
    kKzPageConversation = 8,
};

// What OnCommand receives for a press inside the page on no element.
inline KzElement* KzNoElement() {
    return reinterpret_cast<KzElement*>(static_cast<intptr_t>(-1));
}

class KzPage : public KzListNode {
public:
    KZ_POOL_OPERATORS(KzPagePool())

    // Rectangle 80, 80, 560, 400; the next serial; no double click pending.
    KzPage();
    // Deletes the background and every element, leaves the page stack.
    ~KzPage() override;

    // Slot 2: 0; subclasses answer their kind.
    virtual int32_t PageType();
    // Slot 3: the background sprite from a picture, replacing (and deleting)
    // a previous one.
    virtual KzGraphic* LoadBackground(int32_t picture);
    // Slot 4: appends, numbers (1-based) and adopts the element.
    virtual void AddElement(KzElement* element);
    // Slot 5: background, the page rectangle marked dirty, visible elements.
    virtual void Draw();
    // Slot 6: Update of every visible element.
    virtual void Update();
    // Slot 7: Tab (low byte 9) walks the focus; other keys go to the focused
    // element.
    virtual void OnKey(int32_t key);
    // Slot 8: a completed click on an element, or KzNoElement() for a press on
    // no element. The page may delete itself here.
    virtual int32_t OnCommand(KzElement* element) = 0;

    // A press inside the rectangle: the last visible element in list order
    // that is hit takes the mouse; with none, OnCommand(KzNoElement()).
    void OnMouseDown(const KzPoint& point);
    void UpdateElements();

    // Drawing around the frame surface lock (usable without a page).
    static int32_t DrawGraphic(KzGraphic* graphic, int32_t force);
    static int32_t DrawGraphicBlended(KzGraphic* graphic, double factor);
    static void DrawText(const char* text, int32_t style, const KzPoint& point, const KzVector& colour,
                         int32_t alignment);
    static void DrawWrappedText(const char* text, int32_t style, const KzRect& rect, const KzVector& colour,
                                int32_t alignment);

    int32_t viewFlag = 0; // the flag the page was shown with
    KzOwnedList elements;
    KzElement* focus = nullptr;
    KzGraphic* background = nullptr;
    KzRect rect{80, 80, 560, 400};
    int32_t serial = 0;

    // Pages constructed so far; the first page gets serial 1.
    static int32_t pagesMade;
};

// first followed by second, cut to 63 characters, copied to out (which holds
// at least 64 bytes); returns out.
char* JoinText(const char* first, char* out, const char* second);
