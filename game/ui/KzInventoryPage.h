// The inventory page on which the player handles items. For the hero (owner
// 0) it has three views: the items carried, the equipment (a turning figure
// of the hero wearing what is equipped, with eight statistics and the
// protection) and the spells known. For a holder (any other owner) it shows
// what the holder keeps, with buttons to take one or all of it.
//
// Items are icons (KzInventoryElement) that can be dragged onto the quick
// slots, onto the selected item's picture to combine the two, onto the
// figure to equip, back into the list to reorder or take off, and (for
// holder 1) from the quick slots into the holder. The selected item shows
// large with its name, description and sound.
//
// Scene modules call the page's operations by slot; the elements' slots keep
// the element order.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzRect.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"

#include <cstdint>

class KzButton;
class KzInventoryItem;
class KzInventoryPage;
class KzLabel;
class KzModelView;
class KzPicture;
class KzScrollBar;
class KzTextBox;
class Sound;

// The list links of an item icon (its element links are the page's).
class KzInventoryLink : public KzListNode {};

// One item icon of 40 x 40 pixels. Its list links put it into one of the
// inventory page's two item lists; its element links into the page.
class KzInventoryElement : public KzInventoryLink, public KzElement {
public:
    // Construction flags.
    enum : int32_t { kDraggable = 1, kInfoBox = 2, kNoPlace = 4 };
    static constexpr int32_t kSize = 40;
    // Flags of list elements and of quick-slot elements.
    static constexpr int32_t kListFlags = kDraggable | kInfoBox;
    static constexpr int32_t kQuickFlags = kDraggable | kNoPlace;

    KzInventoryElement(const KzPoint& at, KzInventoryItem* entry, int32_t flags);

    void Draw() override;
    int32_t HitTest(const KzPoint& point) override;
    void MouseDown(const KzPoint& point, int32_t hit) override;
    // The drop rules; 1 (a click) when none applies.
    int32_t MouseUp(const KzPoint& point) override;
    void MouseDrag(const KzPoint& point) override;
    // The hover info box.
    void Update() override;

    KzPoint Position() const { return position; }
    void MoveTo(const KzPoint& at) { position = at; }
    // The list link of an element, and the element of a list link.
    KzListNode* Link() { return static_cast<KzInventoryLink*>(this); }
    KzList* List() const { return static_cast<const KzInventoryLink*>(this)->Owner(); }
    static KzInventoryElement* OfLink(KzListNode* node) {
        return static_cast<KzInventoryElement*>(static_cast<KzInventoryLink*>(node));
    }

    int32_t highlighted = 0;
    KzInventoryItem* entry;
    int32_t draggable;
    int32_t infoBox;
    int32_t place;
    KzPoint dragPosition{};
    KzPoint grabOffset{};
    int32_t boxShown = 0;

private:
    KzInventoryPage* InventoryPage() const;
    void DrawInfoBox();
    KzPoint position;
};

class KzInventoryPage : public KzPage {
public:
    static constexpr int32_t kStats = 8;
    enum View : int32_t { kItemsView = 0, kEquipmentView = 1, kSpellsView = 2 };

    // The page of an owner; start view -1 is the view the last page left.
    KzInventoryPage(int32_t owner, int32_t startView, int32_t quiet);
    ~KzInventoryPage() override;

    int32_t PageType() override { return kKzPageInventory; }
    void Draw() override;
    void Update() override;
    // Esc closes the page unless an element holds the mouse.
    void OnKey(int32_t key) override;
    // May close the page.
    int32_t OnCommand(KzElement* element) override;
    // Slot 9, after the page's own: the completion run once the player has
    // closed the page (Done, Take all or Esc), the page already gone, with
    // (null, argument). A page closed by anything else (the interface
    // reset of a room change) runs nothing.
    virtual void SetCompletion(KzCallbackFn function, KzCallbackArg argument);

    // The item list for the current view (items or equipment), or the
    // spells; then the scroll bar and the layout.
    void Fill();
    void FillSpells();
    // Selects an item into the detail area.
    void ShowItemDetails(int32_t id);
    // Places the elements of the lists for the scroll value.
    void Layout();
    // Poses the figure by the equipment, then the statistics and the list.
    void UpdateEquipment();

    // The drop of a dragged element at a point (the element's MouseUp); 0
    // when a rule applied, else 1.
    int32_t Drop(KzInventoryElement* dragged, KzPoint point);

    // Remembered between pages.
    static int32_t lastItemId;
    static int32_t lastSpellId;
    static int32_t lastView;

    KzButton* doneButton = nullptr;
    KzButton* itemsButton = nullptr;
    KzButton* equipmentButton = nullptr;
    KzButton* spellsButton = nullptr;
    KzButton* takeButton = nullptr;
    KzButton* takeAllButton = nullptr;
    KzScrollBar* scrollBar = nullptr;
    KzLabel* title = nullptr;
    KzPicture* detailFrame = nullptr;
    KzPicture* equipmentFrame = nullptr;
    KzModelView* figure = nullptr;
    KzLabel* statNames[kStats] = {};
    KzLabel* statValues[kStats] = {};
    int32_t statsAtOpening[kStats] = {};
    KzLabel* protectionName = nullptr;
    KzLabel* protectionValue = nullptr;
    int32_t protectionAtOpening = 0;
    int32_t selectedId = 0;
    KzPicture* itemPicture = nullptr;
    KzLabel* itemName = nullptr;
    KzTextBox* itemDescription = nullptr;
    Sound* shownSound = nullptr;
    int32_t quiet;
    KzPicture* loadGauge = nullptr;
    int32_t equipmentView = 0;
    int32_t spellsView = 0;
    int32_t owner;
    KzOwnedList itemList;
    KzOwnedList equippedList;
    KzInventoryElement* dragged = nullptr;
    KzInventoryElement* quickElements[KzInterfaceMgr::kQuickSlots] = {};
    KzRect equipArea{};
    KzRect listArea{254, 126, 524, 350};
    char gaugeText[256] = {}; // the load gauge's hover text
    KzCallback completion;

private:
    bool HeroPage() const { return owner == 0; }
    // Closes the page as the player does, then runs the completion.
    void Close();
    // The entry of a holder page for an id, else the hero's.
    KzInventoryItem* SelectedEntry() const;
    void Select(KzInventoryElement* element);
    void SelectFirstOr(int32_t id);
    void SetItemsView();
    void SetEquipmentView(bool on);
    void ShowStatistics();
    void DrawLoadGauge();
    void StopShownSound();
    void ClearDetails();
    // The quick element of a slot is replaced by nothing or by one for the
    // entry.
    void SetQuickElement(int32_t slot, KzInventoryItem* entry);
    void DeleteQuickElementsOf(const KzInventoryItem* entry);
    // Combines an entry with the selected item by the combining table.
    void Combine(KzInventoryItem* dropped);
    // Takes an entry out of its equipment slot (with its sound).
    void TakeOff(KzInventoryItem* entry);
    void Refill();
    KzInventoryElement* ElementAt(const KzPoint& point, KzInventoryElement* except);
    bool InItemList(const KzInventoryElement* element) const;
    bool InEquippedList(const KzInventoryElement* element) const;
    int32_t QuickSlotOfElement(const KzInventoryElement* element) const;
};
