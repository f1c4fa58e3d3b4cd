/*
 * Shows the entries of one inventory owner as a grid of icons, lets them be selected, dragged,
 * combined, equipped or taken, and adds equipment, spells, statistics and a load gauge on the
 * hero's page. Fill and FillSpells build the elements anew from the inventory's entries, and
 * Layout places them by the scroll bar. OnCommand answers buttons and clicks, Drop answers
 * released drags; both change the inventory first and then rebuild or redraw the lists. Elements
 * are short-lived, so the selection is kept as an item id, while entry pointers have to be given
 * up before a transfer or merge can delete them. The scroll bar has to exist before the first
 * Fill.
 */
#include "game/ui/KzInventoryPage.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMatrix.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSurface.h"
#include "game/frame/Sound.h"
#include "game/scene/KzHeroOutfit.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/ui/KzItemText.h"
#include "game/ui/KzKeyboard.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzModelView.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzTextBox.h"
#include "game/world/KzHero.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

// Static, so that they outlast the page: ShowItemDetails stores the ids and the destructor the
// view. An id of 0 matches no entry, so SelectFirstOr then takes the first element of the list.
int32_t KzInventoryPage::lastItemId = 0;
int32_t KzInventoryPage::lastSpellId = 0;
int32_t KzInventoryPage::lastView = 0;

namespace {

constexpr int32_t kButtonPicture = 120000;
constexpr int32_t kButtonStyle = 3;
constexpr int32_t kBackground = 101000;
constexpr int32_t kHeaderPicture = 120016;
constexpr int32_t kDetailPicture = 120013;
constexpr int32_t kEquipmentPicture = 120062;
constexpr int32_t kGaugePicture = 101003;
constexpr int32_t kScrollPicture = 120009;
constexpr int32_t kCloseSound = 60266;
constexpr int32_t kPlayOnce = 0x01; // the inventory icon's animation flags
constexpr int32_t kEnchantSound = 60028;
constexpr int32_t kSoundFade = 250;
constexpr int32_t kStaffClass = 20;
constexpr int32_t kShortcutKey = 9; // the game key of the quick-slot shortcut (Shift)
const KzVector kBlack{0.0, 0.0, 0.0};
const KzVector kGrey{0.8, 0.8, 0.8};
const KzVector kGreen{0.0, 1.0, 0.0};
const KzVector kRed{1.0, 0.0, 0.0};
const KzVector kYellow{1.0, 1.0, 0.0};

// The statistic rows: the statistic shown and its caption's text number.
constexpr int32_t kStatNumbers[KzInventoryPage::kStats] = {0, 2, 4, 6, 7, 8, 10, 12};
// Indexed together with kStatNumbers; each text number is the statistic plus 8, so statistic 7 has
// text 15. The constructor uses the same number twice, with noun 145 for the caption and noun 101
// for the hover text.
constexpr int32_t kStatTexts[KzInventoryPage::kStats] = {8, 10, 12, 14, 15, 16, 18, 20};
// The equipped elements' places by item kind (5 head, 2 and 7 hands, 4 body,
// 3 shield, 6 accessory).
int32_t iEquippedY(int32_t kind) {
    // The places lie 46 apart, the same step as the rows of the grid. A weapon and a staff can
    // share one because equipping either empties the slot of the other.
    switch (kind) {
    case kKzItemHeadArmour:
        return 126;
    case kKzItemWeapon:
    case kKzItemStaff:
        return 172;
    case kKzItemBodyArmour:
        return 218;
    case kKzItemShield:
        return 264;
    default:
        return 310;
    }
}

KzHero* iHero() {
    return gKzGame->hero;
}

bool iInMotion() {
    // Modes 4, 5 and 6 count as in motion; without a hero the answer is false, so nothing is held
    // back.
    const KzHero* hero = iHero();
    return hero != nullptr && hero->motion.mode >= 4 && hero->motion.mode <= 6;
}

// The interface text (noun, verb, condition, 1), or an empty one.
const char* iUiText(int32_t noun, int32_t verb, int32_t condition) {
    // A missing tree or text gives an empty string, so callers can hand the result to a label or
    // snprintf without a test.
    KzMessageTree* tree = gKzInterfaceMgr->uiTree;
    const char* text = tree != nullptr ? tree->GetText(noun, verb, condition, 1) : nullptr;
    return text != nullptr ? text : "";
}

KzButton* iButton(const KzPoint& at, int32_t text) {
    return new KzButton(at, gKzInterfaceMgr->UiText(text), kButtonPicture, 0, kButtonStyle);
}

void iShow(KzElement* element, bool shown) {
    // Null is accepted because the figure and the equipment elements are made only on the hero's
    // page, the figure only when there is a hero.
    if (element != nullptr) {
        element->visible = shown ? 1 : 0;
    }
}

// The combining table: selected, dropped, result, whether the dropped item is
// used up and whether the result comes from the dropped entry.
struct iRecipe {
    // Selected and dropped are compared in exactly these roles, so a pair that works both ways
    // needs two rows.
    int32_t selected;
    int32_t dropped;
    int32_t result;
    bool usedUp;
    bool fromDropped; // the dropped entry turns into the result
    int32_t award;    // points award
};
// With 101146 selected and 101147 dropped, the selected entry becomes 101148 and the dropped one
// is deleted. With 101154 selected and 101156 dropped, 101154 becomes 101157 and 101156 stays; the
// reverse row sets fromDropped so that 101154 is again the one that changes. The box rows work
// likewise: 101201 turns into 101202 whichever way round it is used, and 101161 stays.
constexpr iRecipe kRecipes[] = {
    {101146, 101147, 101148, true, false, 0},    {101147, 101146, 101148, true, false, 0},
    {101149, 101150, 101151, true, false, 0},    {101150, 101149, 101151, true, false, 0},
    {101154, 101156, 101157, false, false, 636}, {101155, 101156, 101157, false, false, 636},
    {101156, 101154, 101157, false, true, 636},  {101156, 101155, 101157, false, true, 636},
    {101161, 101201, 101202, false, true, 0},    {101201, 101161, 101202, false, false, 0},
};
constexpr int32_t kBoxSpell = 101504;
constexpr int32_t kEnchantSpell = 101519;
constexpr int32_t kEmptyBox = 101201;
constexpr int32_t kFullBox = 101202;

// Whether the hero may cast spell n now.
bool iCasts(int32_t spell) {
    // The spell is numbered from the first spell id, so 101504 is asked for as 4. The value
    // PrepareSpell writes is not used here, only whether it returned non-zero.
    KzHero* hero = iHero();
    int32_t value = 0;
    return hero != nullptr && hero->stats.PrepareSpell(spell, &value, 0) != 0;
}

// Whether the equipment view lists the item of an entry that is not
// equipped.
bool iListedForEquipping(int32_t id) {
    // The range from weapon (2) to staff (7) leaves out ordinary items (1) and spells (10). A
    // staff also needs a hero of class 20, and in motion only items with the kKzItemEquipInMotion
    // flag remain.
    const KzItemRecord& r = KzInventoryMgr::Record(id);
    const KzHero* hero = iHero();
    if (r.kind < kKzItemWeapon || r.kind > kKzItemStaff) {
        return false;
    }
    if (r.kind == kKzItemStaff && (hero == nullptr || hero->classCode != kStaffClass)) {
        return false;
    }
    return !iInMotion() || (r.flags & kKzItemEquipInMotion) != 0;
}

} // namespace

// Builds the fixed elements first, then the lists, then opens the wanted view. A negative
// startView means the view in use when a page last closed.
KzInventoryPage::KzInventoryPage(int32_t pageOwner, int32_t startView, int32_t silent)
    : quiet(silent), owner(pageOwner) {
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    gKzGame->gameMode = kKzModePage;
    if (startView < 0) {
        startView = lastView;
    }
    // Other holders have no equipment or spells button, so a view remembered from the hero's page
    // has to fall back to the items here.
    if (!HeroPage()) {
        startView = kItemsView;
    }
    // The page's rectangle is stretched down over the quick-slot row, because the quick elements
    // added below lie in that row.
    if (!ui.quickSlotRow.IsEmpty()) {
        rect.bottom = std::max(rect.bottom, ui.quickSlotRow.bottom);
    }
    LoadBackground(kBackground);
    AddElement(new KzPicture(KzPoint{120, 81}, kHeaderPicture));
    // The title depends on the owner: text 87 for the hero, 211 for owners 8 to 13 and 89 for
    // everyone else.
    const int32_t titleText = owner == 0 ? 87 : owner >= 8 && owner <= 13 ? 211 : 89;
    title = new KzLabel(KzPoint{320, 103}, ui.UiText(titleText), 1, kBlack, 1);
    AddElement(title);
    detailFrame = new KzPicture(KzPoint{118, 125}, kDetailPicture);
    AddElement(detailFrame);
    detailFrame->SetText(iUiText(148, 0, 47), KzPoint{180, 260}, 1, 0);
    doneButton = iButton(KzPoint{440, 368}, 154);
    AddElement(doneButton);
    KzHero* hero = iHero();
    if (HeroPage()) {
        equipmentFrame = new KzPicture(KzPoint{158, 125}, kEquipmentPicture);
        AddElement(equipmentFrame);
        equipmentFrame->SetText(iUiText(148, 0, 48), KzPoint{276, 322}, 1, 0);
        equipArea = equipmentFrame->graphic->GetRect();
        // The area is widened to x 112, where Layout puts the column of equipped icons, so that a
        // drop on that column equips just like a drop on the figure.
        equipArea.left = 112;
        if (hero != nullptr) {
            figure = new KzModelView(hero->classCode, KzRect{168, 134, 272, 342});
            AddElement(figure);
        }
        // Rows are 22 apart from y 138; the protection row at 314 continues the same step as row
        // 8.
        for (int32_t i = 0; i < kStats; ++i) {
            const int32_t y = 138 + 22 * i;
            statNames[i] = new KzLabel(KzPoint{336, y}, iUiText(145, 0, kStatTexts[i]), 3, kBlack, 2);
            AddElement(statNames[i]);
            statNames[i]->SetText(iUiText(101, 0, kStatTexts[i]), KzPoint{316, y - 28}, 1, 0);
            // These opening values stay fixed while the page is open; ShowStatistics compares
            // against them to colour each number.
            statsAtOpening[i] = hero != nullptr ? hero->stats.GetStat(kStatNumbers[i]) : 0;
            statValues[i] = new KzLabel(KzPoint{344, y}, "", 2, kGrey, 0);
            AddElement(statValues[i]);
        }
        protectionName = new KzLabel(KzPoint{336, 314}, iUiText(145, 0, 95), 3, kBlack, 2);
        AddElement(protectionName);
        protectionName->SetText(iUiText(101, 0, 95), KzPoint{316, 286}, 1, 0);
        protectionAtOpening = hero != nullptr ? hero->stats.ProtectionTotal() : 0;
        protectionValue = new KzLabel(KzPoint{344, 314}, "", 2, kGrey, 0);
        AddElement(protectionValue);
        itemsButton = iButton(KzPoint{224, 368}, 87);
        AddElement(itemsButton);
        itemsButton->Hold();
        equipmentButton = iButton(KzPoint{332, 368}, 98);
        AddElement(equipmentButton);
        // The button exists only when statistic 8 is non-zero or the class mask has bit 8.
        // Elsewhere spellsButton may be null and has to be tested, even on the hero's page.
        if (hero != nullptr && (hero->stats.GetStat(8) != 0 || (hero->stats.GetClassMask() & 8) != 0)) {
            spellsButton = iButton(KzPoint{116, 368}, 81);
            AddElement(spellsButton);
        }
        loadGauge = new KzPicture(KzPoint{83, 150}, kGaugePicture);
        AddElement(loadGauge);
        // The equipment elements were just created, so this hides them and shows the detail frame
        // for the items view.
        SetEquipmentView(false);
    } else {
        takeButton = iButton(KzPoint{138, 368}, 83);
        AddElement(takeButton);
        // Held until ShowItemDetails finds that the owner has the item being shown.
        takeButton->Hold();
        takeAllButton = iButton(KzPoint{264, 368}, 185);
        AddElement(takeAllButton);
    }
    // The quick slots' icons, while the icon bar shows them.
    for (int32_t i = 0; i < KzInterfaceMgr::kQuickSlots && !ui.quickSlotRow.IsEmpty(); ++i) {
        if (ui.quickSlots[i] != nullptr) {
            SetQuickElement(i, ui.quickSlots[i]);
        }
    }
    scrollBar = new KzScrollBar(KzPoint{536, 113}, 0, kScrollPicture);
    // The callback captures nothing, so it reaches the page through user; this has to be set
    // before the bar can report a change.
    scrollBar->user = this;
    scrollBar->change = [](KzSlider* bar) {
        auto* inventory = static_cast<KzInventoryPage*>(bar->user);
        inventory->Layout();
        if (inventory->itemPicture != nullptr) {
            // The flag is set just around this redraw and cleared right after, so it applies to
            // scrolling and not to later draws of the picture.
            inventory->itemPicture->freeze = 1;
        }
        inventory->Draw();
        if (inventory->itemPicture != nullptr) {
            inventory->itemPicture->freeze = 0;
        }
    };
    AddElement(scrollBar);
    // The lists start in the items view whatever was asked for, because Fill reads both flags.
    equipmentView = spellsView = 0;
    selectedId = 0;
    Fill();
    // The other views are opened through the button's own command, so title, held buttons and
    // selection end up just as after a click. A spells view without a spells button falls through
    // to the items.
    if (startView == kEquipmentView) {
        OnCommand(equipmentButton);
    } else if (startView == kSpellsView && spellsButton != nullptr) {
        OnCommand(spellsButton);
    } else {
        SelectFirstOr(lastItemId);
    }
}

KzInventoryPage::~KzInventoryPage() {
    // equipmentView is stored as a view number as it stands, so reopening on the equipment needs
    // kEquipmentView to be 1. A page without those buttons stores 0.
    lastView = spellsView != 0 ? kSpellsView : equipmentView;
    StopShownSound();
    // Brings the music back to full level after ShowItemDetails lowered it.
    KzFadeMusicChannel(1.0);
    if (HeroPage() && gKzInterfaceMgr != nullptr) {
        KzInterfaceMgr& ui = *gKzInterfaceMgr;
        // The bag closes: the icon plays on from frame 8, once, without the
        // end callback that opens the page.
        if (ui.inventoryIcon != nullptr) {
            // The position keeps the frame number above 16 fraction bits, so frame 8 is 8 << 16,
            // or 524288.
            ui.inventoryIcon->framePos = 8 << 16;
            ui.inventoryIcon->flags = kPlayOnce;
            ui.iconAnimations.Append(ui.inventoryIcon);
        }
        KzElement::PlaySound(kCloseSound);
    }
    if (HeroPage() && gKzGame != nullptr && gKzGame->hero != nullptr) {
        // Drop equips with notify 0, so the changes made on the page are sent once, here, and not
        // for each item tried on.
        gKzGame->hero->SendEquipmentUpdate();
    }
    // The dragged element may belong to one of the lists, so the pointer is cleared before they
    // delete their elements.
    dragged = nullptr;
    itemList.DeleteAll();
    equippedList.DeleteAll();
}

KzInventoryItem* KzInventoryPage::SelectedEntry() const {
    if (selectedId == 0 || gKzInventoryMgr == nullptr) {
        return nullptr;
    }
    // The holder's entry goes before the hero's. The second search matters on a holder's page when
    // the selected item has already moved to the hero.
    KzInventoryItem* held = HeroPage() ? nullptr : gKzInventoryMgr->Find(selectedId, owner);
    return held != nullptr ? held : gKzInventoryMgr->Find(selectedId, KzInventoryMgr::kHero);
}

bool KzInventoryPage::InItemList(const KzInventoryElement* element) const {
    // Membership is read from the list the element's link is in, so it stays right after elements
    // are moved or the lists rebuilt.
    return element != nullptr && element->List() == &itemList;
}

bool KzInventoryPage::InEquippedList(const KzInventoryElement* element) const {
    return element != nullptr && element->List() == &equippedList;
}

int32_t KzInventoryPage::QuickSlotOfElement(const KzInventoryElement* element) const {
    for (int32_t i = 0; i < KzInterfaceMgr::kQuickSlots; ++i) {
        if (element != nullptr && quickElements[i] == element) {
            return i;
        }
    }
    return -1;
}

void KzInventoryPage::SetQuickElement(int32_t slot, KzInventoryItem* entry) {
    if (slot < 0 || slot >= KzInterfaceMgr::kQuickSlots) {
        return;
    }
    // An element that already shows this entry is kept. A different entry, or null, removes the
    // old element first, so null empties the slot.
    if (quickElements[slot] != nullptr && (entry == nullptr || quickElements[slot]->entry != entry)) {
        KzInventoryElement* gone = quickElements[slot];
        // Both pointers to the element are cleared before the delete, so Update can't draw a
        // dragged icon that no longer exists.
        quickElements[slot] = nullptr;
        if (dragged == gone) {
            dragged = nullptr;
        }
        delete gone;
    }
    if (entry != nullptr && quickElements[slot] == nullptr) {
        const KzRect& row = gKzInterfaceMgr->quickSlotRow;
        quickElements[slot] =
            new KzInventoryElement(KzPoint{row.left + KzInterfaceMgr::kSlotWidth * slot, row.top}, entry,
                                   KzInventoryElement::kQuickFlags);
        AddElement(quickElements[slot]);
    }
}

// Has to run before the entry itself is deleted, because the quick elements hold plain pointers to
// their entries. The entry may show in several slots, so the loop doesn't stop at the first.
void KzInventoryPage::DeleteQuickElementsOf(const KzInventoryItem* entry) {
    for (int32_t i = 0; i < KzInterfaceMgr::kQuickSlots; ++i) {
        if (quickElements[i] != nullptr && quickElements[i]->entry == entry) {
            SetQuickElement(i, nullptr);
        }
    }
}

void KzInventoryPage::Fill() {
    if (spellsView != 0) {
        FillSpells();
        return;
    }
    // Every list element is deleted and made anew, so element pointers taken before a Fill are
    // dead after it and highlights are lost; Refill puts the highlight back.
    itemList.DeleteAll();
    equippedList.DeleteAll();
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    KzForEach<KzInventoryItem>(inventory.entries, [&](KzInventoryItem* entry) {
        if (entry->owner != owner || !KzInventoryMgr::IsItem(entry->item)) {
            return;
        }
        // Stays null for entries this view doesn't show: spells in the items view, and whatever
        // can't be equipped now in the equipment view.
        KzOwnedList* list = nullptr;
        if (equipmentView != 0) {
            const bool equipped = std::find(std::begin(inventory.equipment), std::end(inventory.equipment),
                                            entry) != std::end(inventory.equipment);
            const int32_t kind = KzInventoryMgr::Record(entry->item).kind;
            // Worn items are tested first and without the motion rule, so they stay in the left
            // column even when they couldn't be put on now.
            if (equipped && kind >= kKzItemWeapon && kind <= kKzItemStaff) {
                list = &equippedList;
            } else if (iListedForEquipping(entry->item)) {
                list = &itemList;
            }
        } else if (!KzInventoryMgr::IsSpell(entry->item)) {
            list = &itemList;
        }
        if (list != nullptr) {
            // The position is only a placeholder; Layout at the end sets the real one.
            auto* element = new KzInventoryElement(KzPoint{0, 0}, entry, KzInventoryElement::kListFlags);
            list->Append(element->Link());
            AddElement(element);
        }
    });
    const int32_t count = itemList.Count();
    // The maximum is the number of rows beyond the window, rounded up. Six columns show 30 items:
    // 30 gives (30 - 25) / 6 = 0, 31 gives 1 and 37 gives 2. The equipment view shows 15 in three
    // columns, so 15 gives 0 and 16 gives 1. Short lists would go negative and are raised to 0.
    scrollBar->maximum = equipmentView != 0 ? std::max(0, (count - 13) / 3) : std::max(0, (count - 25) / 6);
    scrollBar->SetValue(0);
    if (count == 0 && takeAllButton != nullptr) {
        takeAllButton->Hold();
    }
    Layout();
}

void KzInventoryPage::FillSpells() {
    itemList.DeleteAll();
    equippedList.DeleteAll();
    KzForEach<KzInventoryItem>(gKzInventoryMgr->entries, [&](KzInventoryItem* entry) {
        if (entry->owner == owner && KzInventoryMgr::IsItem(entry->item) &&
            KzInventoryMgr::IsSpell(entry->item)) {
            auto* element = new KzInventoryElement(KzPoint{0, 0}, entry, KzInventoryElement::kListFlags);
            itemList.Append(element->Link());
            AddElement(element);
        }
    });
    // The spells use the six-column grid of the items, hence the same formula as there.
    scrollBar->maximum = std::max(0, (itemList.Count() - 25) / 6);
    scrollBar->SetValue(0);
    if (itemList.IsEmpty() && takeAllButton != nullptr) {
        takeAllButton->Hold();
    }
    Layout();
}

void KzInventoryPage::Layout() {
    const int32_t columns = equipmentView != 0 ? 3 : 6;
    const int32_t shown = equipmentView != 0 ? 15 : 30;
    const int32_t left = equipmentView != 0 ? 392 : 254;
    // Drop tests this area, so its left edge has to follow the view.
    listArea.left = left;
    int32_t k = 0;
    for (KzListNode* node = itemList.First(); node != nullptr; node = node->Next(), ++k) {
        KzInventoryElement* element = KzInventoryElement::OfLink(node);
        // i is the place counted from the first visible row. With six columns and the bar at 1,
        // element 13 gets i = 7, which is column 1 of row 1, at 300, 172. Elements above the
        // window have a negative i and odd coordinates, but they are hidden.
        const int32_t i = k - columns * scrollBar->value;
        element->visible = i >= 0 && i < shown ? 1 : 0;
        element->MoveTo(KzPoint{left + 46 * (i % columns), 126 + 46 * (i / columns)});
    }
    for (KzListNode* node = equippedList.First(); node != nullptr; node = node->Next()) {
        KzInventoryElement* element = KzInventoryElement::OfLink(node);
        element->visible = 1;
        element->MoveTo(KzPoint{112, iEquippedY(KzInventoryMgr::Record(element->entry->item).kind)});
    }
}

// Moves the highlight and loads the details when the id changes. Null only clears the highlight;
// selectedId and the details stay.
void KzInventoryPage::Select(KzInventoryElement* element) {
    for (KzListNode* node = itemList.First(); node != nullptr; node = node->Next()) {
        KzInventoryElement::OfLink(node)->highlighted = 0;
    }
    if (element == nullptr) {
        return;
    }
    element->highlighted = 1;
    // The same id is skipped so that its picture and sound don't start again. Callers that need a
    // reload set selectedId to 0 first, as Combine does.
    if (element->entry->item != selectedId) {
        ShowItemDetails(element->entry->item);
    }
}

// Prefers the element with this id and otherwise takes the first one; an empty list ends in
// Select(nullptr).
void KzInventoryPage::SelectFirstOr(int32_t id) {
    KzInventoryElement* chosen = nullptr;
    for (KzListNode* node = itemList.First(); node != nullptr && chosen == nullptr; node = node->Next()) {
        if (KzInventoryElement::OfLink(node)->entry->item == id) {
            chosen = KzInventoryElement::OfLink(node);
        }
    }
    if (chosen == nullptr && itemList.First() != nullptr) {
        chosen = KzInventoryElement::OfLink(itemList.First());
    }
    Select(chosen);
}

void KzInventoryPage::ShowItemDetails(int32_t id) {
    if (!KzInventoryMgr::IsItem(id)) {
        return;
    }
    // Spells and items are remembered apart, so each view can return to its own last choice.
    selectedId = id;
    (KzInventoryMgr::IsSpell(id) ? lastSpellId : lastItemId) = id;
    const char* name = KzItemText(id, KzInventoryMgr::Record(id).textNumber, 1);
    const char* description = KzItemText(id, KzItemTextNumber(id), 5);
    // The picture is made anew for each item, while the name and description elements are kept and
    // only get new text.
    delete itemPicture;
    itemPicture = KzItemPicture(KzPoint{128, 134}, id);
    if (itemPicture != nullptr) {
        AddElement(itemPicture);
    }
    if (itemName == nullptr) {
        itemName = new KzLabel(KzPoint{120, 276}, name, 6, kBlack, 0);
        AddElement(itemName);
        itemDescription = new KzTextBox(KzRect{120, 282, 246, 344}, description, 5, kBlack, 0);
        AddElement(itemDescription);
    } else {
        itemName->SetLabelText(name);
        // The text is written into the box's own buffer and cut off there if it is too long.
        std::snprintf(itemDescription->text, sizeof itemDescription->text, "%s", description);
    }
    if (takeButton != nullptr && gKzInventoryMgr->Find(id, owner) != nullptr) {
        takeButton->Release();
    }
    Draw();
    const int32_t sound = KzInventoryMgr::Record(id).shownSound;
    if (sound != 0) {
        // Items may share a sound; one that is still playing goes on without a restart or a new
        // fade.
        if (shownSound != nullptr && shownSound->IsPlaying() != 0 && shownSound->Number() == sound) {
            return;
        }
        StopShownSound();
        // The sound repeats (-1) only when the picture's graphic has flags equal to 2; otherwise
        // it plays once through.
        const bool loops = itemPicture != nullptr && itemPicture->graphic->flags == 2;
        shownSound = KzStartHeldSound(sound, 0, loops ? -1 : 0, 0);
        if (shownSound != nullptr) {
            // Starts silent and fades in, to 0.2 on a quiet page and 0.85 otherwise, so that
            // changing items gives no hard start.
            shownSound->SetVolume(0.0);
            shownSound->FadeTo(quiet != 0 ? 0.2 : 0.85, kSoundFade, 0);
        }
    } else {
        StopShownSound();
    }
    if (quiet == 0) {
        KzFadeMusicChannel(gKzInterfaceMgr->speechMusicLevel);
    }
}

void KzInventoryPage::StopShownSound() {
    KzFadeOutHeldSound(shownSound, kSoundFade);
    // The page gives up the sound once its fade-out has been asked for, so the next item starts
    // with no sound of its own.
    shownSound = nullptr;
}

// Nulling the name and description makes ShowItemDetails create them again, and a selectedId of 0
// makes the next Select load details even for the same item.
void KzInventoryPage::ClearDetails() {
    StopShownSound();
    for (KzElement* gone : std::initializer_list<KzElement*>{itemPicture, itemName, itemDescription}) {
        delete gone;
    }
    itemPicture = nullptr;
    itemName = nullptr;
    itemDescription = nullptr;
    selectedId = 0;
}

// Switches only the flag and what is visible. Callers refill the lists afterwards and look after
// spellsView themselves.
void KzInventoryPage::SetEquipmentView(bool on) {
    equipmentView = on ? 1 : 0;
    iShow(detailFrame, !on);
    iShow(equipmentFrame, on);
    iShow(figure, on);
    for (int32_t i = 0; i < kStats; ++i) {
        iShow(statNames[i], on);
        iShow(statValues[i], on);
    }
    iShow(protectionName, on);
    iShow(protectionValue, on);
    if (!on) {
        equippedList.DeleteAll();
    }
}

void KzInventoryPage::DrawLoadGauge() {
    const KzHero* hero = iHero();
    if (loadGauge == nullptr || hero == nullptr) {
        return;
    }
    const int32_t load = gKzInventoryMgr->CarriedLoad();
    // At least 1, so that the division below is defined for a hero who can carry nothing.
    const int32_t maximum = std::max(hero->stats.MaxLoad(), 1);
    // The product is taken in 64 bits because load * 100 could overflow 32, and a load over the
    // maximum still counts as 100.
    const int32_t pct = static_cast<int32_t>(std::min<int64_t>(100, int64_t{load} * 100 / maximum));
    // 74 percent is still green, 75 to 94 yellow, and 95 upwards red; the hover text changes at
    // the same limits.
    const KzVector& colour = pct < 75 ? kGreen : pct < 95 ? kYellow : kRed;
    const int32_t text = pct < 75 ? 54 : pct < 95 ? 55 : 56;
    // The hover text changes with the load only (setting it hides a box
    // that shows).
    char now[sizeof gaugeText];
    std::snprintf(now, sizeof now, "%s\n\n%d / %d", iUiText(148, 0, text), load, maximum);
    if (std::strcmp(now, gaugeText) != 0 || loadGauge->hoverText == nullptr) {
        std::memcpy(gaugeText, now, sizeof gaugeText);
        loadGauge->SetText(gaugeText, KzPoint{100, 294}, 1, 0);
    }
    const KzRect r = loadGauge->graphic->GetRect();
    // The bar keeps 8 pixels clear at both ends. For a picture from y 150 to 350 the span is 184,
    // so 50 percent fills from 250 down to 342.
    const int32_t span = (r.bottom - 8) - (r.top + 8);
    const int32_t top = r.bottom - 8 - span * pct / 100;
    if (top < r.bottom - 8) {
        gKzGame->FillRect(KzRect{r.left + 7, top, r.right - 7, r.bottom - 8}, colour);
    }
}

void KzInventoryPage::Draw() {
    // The lock covers the whole redraw. The frames, the gauge and the quick slots come after the
    // base page so that they lie on top of it.
    const KzSurfaceLock lock(gKzGame->surface);
    KzPage::Draw();
    if (HeroPage()) {
        for (KzListNode* node = itemList.First(); node != nullptr; node = node->Next()) {
            const KzInventoryElement* element = KzInventoryElement::OfLink(node);
            // A black frame, one pixel outside a 40-pixel square, marks listed items that also sit
            // in a quick slot.
            if (element->visible != 0 && gKzInterfaceMgr->QuickSlotOf(element->entry) >= 0) {
                const KzPoint at = element->Position();
                gKzGame->FrameRect(KzRect{at.x - 1, at.y - 1, at.x + 41, at.y + 41}, kBlack);
            }
        }
        DrawLoadGauge();
    }
    gKzInterfaceMgr->DrawQuickSlots();
}

void KzInventoryPage::Update() {
    KzPage::Update();
    if (itemPicture != nullptr && itemPicture->visible != 0) {
        const KzSurfaceLock lock(gKzGame->surface);
        KzGraphic* graphic = itemPicture->graphic;
        const int32_t flags = graphic->flags;
        // The flags are zero for this one draw only. They have to be put back, because
        // ShowItemDetails reads them to decide whether a sound repeats.
        graphic->flags = 0;
        graphic->Draw(1);
        graphic->flags = flags;
        gKzGame->AddDirtyRect(graphic->GetRect());
    }
    if (dragged != nullptr) {
        const KzPoint own = dragged->Position();
        // The icon is drawn at the drag position, last and so on top, and then returned to its own
        // place, which stays its home until the drop is settled.
        dragged->MoveTo(dragged->dragPosition);
        dragged->Draw();
        dragged->MoveTo(own);
    }
}

void KzInventoryPage::OnKey(int32_t key) {
    // 27 is Escape, tested in the low byte only; it is ignored while an element has captured the
    // input.
    if ((key & 0xFF) == 27 && gKzInterfaceMgr->capturing == nullptr) {
        Close();
    }
}

void KzInventoryPage::SetCompletion(KzCallbackFn function, KzCallbackArg argument) {
    completion = KzCallback(function, argument);
}

void KzInventoryPage::Close() {
    // The completion may open pages or start scripts; the page is gone by then.
    const KzCallback done = completion;
    // Closing destroys the page and its completion member, which is why the call below uses the
    // local copy. Callers of Close must not touch the page afterwards either.
    gKzInterfaceMgr->ClosePage(this);
    done.Call(nullptr);
}

void KzInventoryPage::SetItemsView() {
    SetEquipmentView(false);
    spellsView = 0;
}

int32_t KzInventoryPage::OnCommand(KzElement* element) {
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    // This test has to come first: buttons that this page doesn't have are null, and a null
    // element would compare equal to them below.
    if (element == nullptr || element == KzNoElement()) {
        return 0;
    }
    if (element == doneButton) {
        gKzGame->UpdateDisplay();
        Close();
        return 1;
    }
    if (element == itemsButton) {
        SetItemsView();
        Fill();
        title->SetLabelText(ui.UiText(87));
        itemsButton->Hold();
        equipmentButton->Release();
        if (spellsButton != nullptr) {
            spellsButton->Release();
        }
        // A selected item stays selected. After a spell, or after the equipment view cleared the
        // selection, the last item shown is chosen.
        if (selectedId == 0 || KzInventoryMgr::IsSpell(selectedId)) {
            SelectFirstOr(lastItemId);
        } else {
            SelectFirstOr(selectedId);
        }
        Draw();
        return 1;
    }
    if (element == equipmentButton) {
        // The details go because their frame is hidden in this view. Both view flags are set
        // before UpdateEquipment, whose Fill picks the entries by them.
        ClearDetails();
        spellsView = 0;
        SetEquipmentView(true);
        UpdateEquipment();
        title->SetLabelText(ui.UiText(98));
        itemsButton->Release();
        if (spellsButton != nullptr) {
            spellsButton->Release();
        }
        equipmentButton->Hold();
        Draw();
        return 1;
    }
    if (element == spellsButton) {
        // Hides the equipment elements and clears spellsView, so the flag can only be set after
        // this call.
        SetItemsView();
        spellsView = 1;
        FillSpells();
        title->SetLabelText(ui.UiText(81));
        itemsButton->Release();
        equipmentButton->Release();
        spellsButton->Hold();
        if (selectedId == 0 || !KzInventoryMgr::IsSpell(selectedId)) {
            SelectFirstOr(lastSpellId);
        }
        Draw();
        return 1;
    }
    if (element == takeButton) {
        KzInventoryItem* held = selectedId != 0 ? gKzInventoryMgr->Find(selectedId, owner) : nullptr;
        if (held != nullptr) {
            // Transfer may merge the entry into one the hero already has, so held isn't used after
            // this. A result of 0 or more is the quick slot the item received, and the page's
            // element has to follow it.
            const int32_t slot = gKzInventoryMgr->Transfer(held, KzInventoryMgr::kHero);
            if (slot >= 0) {
                SetQuickElement(slot, ui.quickSlots[slot]);
            }
        }
        Fill();
        if (itemList.IsEmpty()) {
            takeButton->Hold();
            takeAllButton->Hold();
            ClearDetails();
        } else {
            Select(KzInventoryElement::OfLink(itemList.First()));
        }
        Draw();
        return 1;
    }
    if (element == takeAllButton) {
        while (KzListNode* node = itemList.First()) {
            KzInventoryElement* listed = KzInventoryElement::OfLink(node);
            KzInventoryItem* entry = listed->entry;
            // The element goes first, because Transfer may delete the entry it points to; its
            // leaving the list is also what lets the loop end.
            delete listed;
            gKzInventoryMgr->Transfer(entry, KzInventoryMgr::kHero);
        }
        gKzGame->UpdateDisplay();
        Close();
        return 1;
    }
    auto* listed = dynamic_cast<KzInventoryElement*>(element);
    if (listed == nullptr || !InItemList(listed)) {
        return 0;
    }
    if (ui.doubleClick != 0 && HeroPage()) {
        // The entry is read before the page closes, since the element is destroyed along with it.
        KzInventoryItem* entry = listed->entry;
        ui.ClosePage(this);
        ui.ShowPage(new KzItemInfoPage(KzItemInfoPage::kFromInventory, entry), 0);
        return 1;
    }
    // In the equipment view a click changes nothing, as there is no detail frame to show the item
    // in.
    if (equipmentView == 0) {
        Select(listed);
        Draw();
    }
    return 1;
}

// Rebuilds the lists and restores only the highlight, without going through Select, so neither the
// details nor the sound start again.
void KzInventoryPage::Refill() {
    Fill();
    // The selection stays; its element is highlighted again.
    for (KzListNode* node = itemList.First(); node != nullptr; node = node->Next()) {
        KzInventoryElement* element = KzInventoryElement::OfLink(node);
        element->highlighted = selectedId != 0 && element->entry->item == selectedId ? 1 : 0;
    }
}

KzInventoryElement* KzInventoryPage::ElementAt(const KzPoint& point, KzInventoryElement* except) {
    for (KzListNode* node = itemList.First(); node != nullptr; node = node->Next()) {
        KzInventoryElement* element = KzInventoryElement::OfLink(node);
        // The dragged element is passed as except, so that an item can't become its own drop
        // target.
        if (element != except && element->HitTest(point) != 0) {
            return element;
        }
    }
    return nullptr;
}

void KzInventoryPage::TakeOff(KzInventoryItem* entry) {
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    const bool equipped = std::find(std::begin(inventory.equipment), std::end(inventory.equipment), entry) !=
                          std::end(inventory.equipment);
    // The sound is for worn items only, so the test comes before Unequip empties the slot.
    // UpdateEquipment then rebuilds the lists, and the caller's element is gone on return.
    if (equipped) {
        KzElement::PlaySound(KzInventoryMgr::Record(entry->item).equipSound);
    }
    inventory.Unequip(entry);
    UpdateEquipment();
}

// Tries the possible targets in a fixed order, and the first that fits wins. Returns 1 when no
// target applied and nothing changed, and 0 when the drop was dealt with, which includes a refused
// equip or a combination without a result. After 0 the element may have been deleted.
int32_t KzInventoryPage::Drop(KzInventoryElement* element, KzPoint p) {
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    KzInventoryItem* e = element->entry;
    if (e == nullptr || !KzInventoryMgr::IsItem(e->item)) {
        return 1;
    }
    const KzRect& row = ui.quickSlotRow;
    const bool fromQuick = QuickSlotOfElement(element) >= 0;
    // 1: the shortcut while Shift (game key 9) is held.
    if (HeroPage() && gKzKeyboard != nullptr && gKzKeyboard->actionPressed[kShortcutKey] != 0) {
        // The shortcut only rewrites the drop point, and the steps below do the work. From the
        // quick row the point moves to the corner of the list.
        if (row.Contains(p)) {
            p = KzPoint{listArea.left, listArea.top};
        } else {
            for (int32_t i = 0; i < KzInterfaceMgr::kQuickSlots; ++i) {
                if (ui.quickSlots[i] == e) {
                    break;
                }
                // Takes the first empty slot, or the last one when all are full: with slots 0 and
                // 1 in use, the point moves to slot 2. An item that already has a slot leaves the
                // loop before this and keeps its real drop point.
                if (ui.quickSlots[i] == nullptr || i == KzInterfaceMgr::kQuickSlots - 1) {
                    p = KzPoint{row.left + KzInterfaceMgr::kSlotWidth * i, row.top};
                    break;
                }
            }
        }
    }
    // 2: into the quick slots.
    if (row.Contains(p)) {
        // A pixel beyond the last full slot width still counts as the last slot.
        const int32_t slot =
            std::min((p.x - row.left) / KzInterfaceMgr::kSlotWidth, KzInterfaceMgr::kQuickSlots - 1);
        inventory.PlayItemSound(e->item);
        // Noted now, because after the transfer e may no longer exist.
        const bool wasSelected = e->item == selectedId;
        // A quick slot refers to an entry of the hero, so a holder's item changes owner first. It
        // is then looked up again by id, since the transfer may have merged it into another entry.
        if (e->owner != KzInventoryMgr::kHero) {
            const int32_t id = e->item;
            inventory.Transfer(e, KzInventoryMgr::kHero); // e may be merged away
            e = inventory.Find(id, KzInventoryMgr::kHero);
            if (e == nullptr) {
                return 0;
            }
        }
        ui.SetQuickSlot(slot, e);
        if (fromQuick) {
            const int32_t from = QuickSlotOfElement(element);
            // Within the row the same element moves along. The one in the target slot is deleted
            // first and the old slot's pointer cleared, so no element is held by two slots.
            if (from != slot) {
                SetQuickElement(slot, nullptr);
                quickElements[from] = nullptr;
                quickElements[slot] = element;
                element->MoveTo(KzPoint{row.left + KzInterfaceMgr::kSlotWidth * slot, row.top});
            }
        } else {
            if (!HeroPage()) {
                if (wasSelected && inventory.Find(selectedId, owner) == nullptr && takeButton != nullptr) {
                    takeButton->Hold();
                }
                // The entry has left the holder, so its icon must leave the holder's list; the
                // Refill below rebuilds the rest.
                delete element;
            }
            // The page's quick elements follow the bar.
            for (int32_t i = 0; i < KzInterfaceMgr::kQuickSlots; ++i) {
                if (i != slot && quickElements[i] != nullptr && quickElements[i]->entry == e) {
                    SetQuickElement(i, nullptr);
                }
            }
            SetQuickElement(slot, e);
        }
        if (!HeroPage()) {
            Refill();
        }
        Draw();
        return 0;
    }
    // 3: combining on the detail frame.
    if (detailFrame->visible != 0 && detailFrame->HitTest(p) != 0) {
        Combine(e);
        return 0;
    }
    // 4: equipping on the figure.
    if (HeroPage() && equipmentView != 0 && equipArea.Contains(p)) {
        // Refused before the sound plays. The flag is tested again here because quick-slot items
        // never passed through the filtered list.
        if (iInMotion() && (KzInventoryMgr::Record(e->item).flags & kKzItemEquipInMotion) == 0) {
            return 0;
        }
        KzElement::PlaySound(KzInventoryMgr::Record(e->item).equipSound);
        inventory.Equip(e, 0);
        UpdateEquipment();
        Draw();
        return 0;
    }
    // 5: onto another list element.
    const bool listed = InItemList(element) || InEquippedList(element);
    if (listed) {
        if (KzInventoryElement* target = ElementAt(p, element)) {
            bool before = false;
            // Finds out whether the dragged element stands before the target. Moving down puts it
            // after the target and moving up before it: in A B C D, A dropped on C gives B C A D,
            // and D dropped on B gives A D B C.
            for (KzListNode* node = itemList.First(); node != nullptr && node != target->Link();
                 node = node->Next()) {
                before = before || node == element->Link();
            }
            // The inventory's own order changes too; without this the next Fill would bring the
            // old order back.
            inventory.MoveEntry(e, target->entry, before ? 1 : 0);
            // A worn item isn't in the grid, so its entry goes before the target, and the rebuild
            // in TakeOff then shows it there.
            if (InEquippedList(element)) {
                TakeOff(e);
            } else {
                if (before) {
                    itemList.InsertAfter(element->Link(), target->Link());
                } else {
                    itemList.InsertAfter(element->Link(), target->Link()->Previous());
                }
                Layout();
            }
            Draw();
            return 0;
        }
    }
    // 6: anywhere else.
    if (InItemList(element) || !listArea.Contains(p)) {
        // An item dropped back on empty grid space, or anything dropped outside the list area, is
        // left unchanged.
        return 1;
    }
    if (InEquippedList(element)) {
        TakeOff(e);
        Draw();
        return 0;
    }
    // Dragging out of the quick row empties the slot. For owner 0 the entry simply stays with the
    // hero; for owner 1 it is also handed back to the holder, unless it is a spell.
    if (fromQuick && (owner == 0 || owner == 1)) {
        const int32_t slot = QuickSlotOfElement(element);
        if (ui.selectedSlot == slot) {
            ui.selectedSlot = -1;
        }
        // The bar's slot and the page's pointer are both cleared before the element is deleted; e
        // remains valid, as only its icon goes.
        ui.quickSlots[slot] = nullptr;
        inventory.PlayItemSound(e->item);
        quickElements[slot] = nullptr;
        delete element;
        if (owner == 1 && !KzInventoryMgr::IsSpell(e->item)) {
            takeAllButton->Release();
            if (e->item == selectedId) {
                takeButton->Release();
            }
            // Comes after the last use of e, since a transfer may end the entry.
            inventory.Transfer(e, owner);
            Refill();
        }
        Draw();
        return 0;
    }
    return 1;
}

void KzInventoryPage::Combine(KzInventoryItem* dropped) {
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    KzInventoryItem* selected = SelectedEntry();
    // An entry can't be combined with itself, and without a selection there is nothing to combine
    // with.
    if (selected == nullptr || selected == dropped) {
        return;
    }
    KzHero* hero = iHero();
    if (dropped->item == kEnchantSpell) {
        // Works on whichever item is selected and only marks it; neither entry is used up, so the
        // lists needn't be rebuilt.
        if (iCasts(kEnchantSpell - KzInventoryMgr::kFirstSpell)) {
            KzElement::PlaySound(kEnchantSound);
            if (hero != nullptr) {
                hero->stats.ShowDefaultMessage(1, 8, 101, 1, 0);
            }
            selected->enchanted = 1;
            Draw();
        }
        return;
    }
    KzInventoryItem* converted = nullptr;
    KzInventoryItem* usedUp = nullptr;
    int32_t result = 0;
    bool refill = true;
    if (selected->item == kEmptyBox && dropped->item == kBoxSpell) {
        if (!iCasts(kBoxSpell - KzInventoryMgr::kFirstSpell)) {
            return;
        }
        converted = selected;
        result = kFullBox;
        refill = false;
    } else {
        for (const iRecipe& recipe : kRecipes) {
            if (recipe.selected == selected->item && recipe.dropped == dropped->item) {
                converted = recipe.fromDropped ? dropped : selected;
                usedUp = recipe.usedUp ? dropped : nullptr;
                result = recipe.result;
                if (recipe.award != 0 && hero != nullptr) {
                    hero->stats.AwardScoreEvent(recipe.award);
                }
                break;
            }
        }
    }
    // No recipe matched, so both entries stay as they are.
    if (converted == nullptr) {
        return;
    }
    KzInventoryItem* existing = inventory.Find(result, converted->owner);
    if (existing != nullptr && existing != converted) {
        // The result joins an entry of the same owner when there is one. The sum is taken in 64
        // bits and capped: 65000 and 1000 give 65535.
        existing->count =
            std::min<int64_t>(int64_t{existing->count} + converted->count, KzInventoryMgr::kMaxCount);
        DeleteQuickElementsOf(converted);
        delete converted;
    } else {
        // Changing the id in place keeps the entry's count, its position in the inventory and any
        // quick slot it has.
        converted->item = result;
    }
    if (usedUp != nullptr) {
        DeleteQuickElementsOf(usedUp);
        delete usedUp;
    }
    if (refill) {
        Fill();
    }
    gKzInterfaceMgr->DrawQuickSlots();
    // Clearing the id makes Select load the result's details anew. If the result isn't in the
    // current list, the first element is shown.
    selectedId = 0;
    SelectFirstOr(result);
    Draw();
}

void KzInventoryPage::UpdateEquipment() {
    KzHero* hero = iHero();
    if (figure != nullptr && hero != nullptr) {
        int32_t equipment[KzHeroOutfit::kEquipSlots];
        for (int32_t slot = 0; slot < KzHeroOutfit::kEquipSlots; ++slot) {
            equipment[slot] = gKzInventoryMgr->EquippedId(slot);
        }
        const KzHeroOutfit outfit = KzHeroOutfitOf(hero->classCode, equipment);
        // What the last call attached is removed first; otherwise tints would pile up with every
        // change of equipment.
        figure->DetachParts();
        figure->ClearItemModel1();
        figure->ClearItemModel2();
        KzModelInstance* body = figure->Body();
        body->SetAnimation(outfit.animation);
        body->SetFrame(0);
        for (int32_t i = 0; i < outfit.switchCount; ++i) {
            body->SetPartShowCount(outfit.switches[i].part, outfit.switches[i].count);
        }
        // The held items: a model the game does not have is not shown.
        const KzMatrix upright = KzMatrix::Identity();
        try {
            // An item id of 0 means an empty hand; otherwise the model number is the id less
            // kItemModelBase.
            if (outfit.held[0].item != 0) {
                figure->SetItemModel1(outfit.held[0].item - KzHeroOutfit::kItemModelBase, outfit.held[0].part,
                                      KzVector{}, upright);
            }
            if (outfit.held[1].item != 0) {
                figure->SetItemModel2(outfit.held[1].item - KzHeroOutfit::kItemModelBase, outfit.held[1].part,
                                      KzVector{}, upright);
            }
        } catch (const Kz::ResNotFound&) {
        }
        for (int32_t i = 0; i < outfit.tintCount; ++i) {
            const KzHeroOutfit::Tint& t = outfit.tints[i];
            auto* tint = new KzPartTint(t.colour, t.part, 0.0, 1.0, t.rate, 6);
            if (!t.onItem) {
                figure->AttachPart(tint);
            } else if (figure->Item1() != nullptr) {
                figure->AttachItemPart(tint);
            } else {
                delete tint;
            }
        }
    }
    // Both run even without a figure, so the numbers and lists follow the equipment in any case.
    ShowStatistics();
    Fill();
}

void KzInventoryPage::ShowStatistics() {
    const KzHero* hero = iHero();
    // The protection label is created after all the statistic labels, so when it exists they do
    // too.
    if (hero == nullptr || protectionValue == nullptr) {
        return;
    }
    const auto show = [](KzLabel* label, int32_t now, int32_t before) {
        // Room enough for any 32-bit number: at most 11 characters and the terminator.
        char text[16];
        FormatDecimal(now, text, sizeof text);
        label->SetLabelText(text);
        // Green, red or grey against the value at opening: from 40, a 45 is green, a 38 red and a
        // 40 grey.
        label->colour = now > before ? kGreen : now < before ? kRed : kGrey;
    };
    for (int32_t i = 0; i < kStats; ++i) {
        show(statValues[i], hero->stats.GetStat(kStatNumbers[i]), statsAtOpening[i]);
    }
    show(protectionValue, hero->stats.ProtectionTotal(), protectionAtOpening);
}
