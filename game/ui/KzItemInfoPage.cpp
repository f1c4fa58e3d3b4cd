/*
 * Builds and runs a framed page about one inventory entry, either as an info view with figures, an
 * action and a drop button, or as a choice of how many to drop. The constructors settle the entry,
 * copy its id and add the elements; the action fixed at that point is carried out later by
 * RunAction. Clicks arrive in OnCommand, which tells buttons apart by pointer and treats a set
 * amountField as the sign that the amount choice is showing. Changing the inventory can end the
 * life of the entry, and closing can end the page, so the order of steps in RunAction and Drop
 * matters.
 */
#include "game/ui/KzItemInfoPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/Sound.h"
#include "game/scene/KzMovingEffect.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzItemText.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzTextBox.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

constexpr KzRect kFrame{144, 112, 496, 368};
constexpr int32_t kButtonPicture = 120000;
constexpr int32_t kButtonStyle = 3;
constexpr int32_t kFramePicture = 120013;
constexpr int32_t kAmountPicture = 120012;
constexpr int32_t kUpPicture = 120002;
constexpr int32_t kDownPicture = 120003;
constexpr int32_t kRowStyle = 6;
// Statistic s is named by interface message (101, 0, 8 + s).
constexpr int32_t kStatNames = 101;
constexpr int32_t kFirstStatName = 8;
// RunAction trades one item of this id for one of kOpenBox.
constexpr int32_t kOpenedBox = 101201;
constexpr int32_t kOpenBox = 101202;
constexpr int32_t kUndroppable = 101103;
constexpr int32_t kDart = 101116;
constexpr int32_t kUncastable = 101528;
constexpr int32_t kLastFigureSpell = 101599;
constexpr int32_t kEquipInMotion = 0x20;
constexpr int32_t kStaffClass = 20;
constexpr double kSoundLevel = 0.85;
constexpr int32_t kSoundFade = 250;
// Rooms in which nothing may be dropped.
constexpr int32_t kNoDropRooms[] = {700, 701, 702, 703, 704, 705, 760, 761, 762,
                                    765, 766, 767, 790, 795, 805, 806, 420, 570};
// Interface texts.
enum : int32_t {
    kCancelText = 2,
    kDropText = 12,
    kUseText = 13,
    kCastText = 14,
    kEquipText = 99,
    kEnchantedText = 150,
    kCloseText = 154,
    kTakeOffText = 181,
    kDrinkText = 193,
    kEatText = 194,
    kReadText = 203,
    kOpenText = 208,
};

const KzVector kGold{1.0, 0.9, 0.4};

KzHero* iHero() {
    return gKzGame != nullptr ? gKzGame->hero : nullptr;
}

KzRoomHost* iRoom() {
    return gKzGame != nullptr ? gKzGame->roomHost : nullptr;
}

// A missing hero counts as mode 0 and so as not in motion.
bool iInMotion(const KzHero* hero) {
    const int32_t mode = hero != nullptr ? hero->motion.mode : 0;
    return mode >= 4 && mode <= 6;
}

// The use text of an item by its flags.
int32_t iUseText(uint16_t flags) {
    // The first matching bit wins, so flags 0x0C (bits 4 and 8) give the drink text and not the
    // eat text.
    return (flags & 4) != 0      ? kDrinkText
           : (flags & 8) != 0    ? kEatText
           : (flags & 0x10) != 0 ? kReadText
                                 : kUseText;
}

KzButton* iButton(const KzPoint& at, int32_t text) {
    return new KzButton(at, gKzInterfaceMgr->UiText(text), kButtonPicture, 0, kButtonStyle);
}

} // namespace

// A slot number within range decides the entry and shown is ignored. With any other number the
// page takes shown, and adopts the quick slot that already holds it, if there is one.
KzItemInfoPage::KzItemInfoPage(int32_t slot, KzInventoryItem* shown) : KzFramePage(kFrame), quickSlot(slot) {
    arrowClickTime = gKzGame->gameClock;
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    if (quickSlot >= 0 && quickSlot < KzInterfaceMgr::kQuickSlots) {
        entry = ui.quickSlots[quickSlot];
    } else {
        entry = shown;
        const int32_t held = ui.QuickSlotOf(entry);
        if (held >= 0) {
            quickSlot = held;
        }
    }
    if (entry == nullptr || !KzInventoryMgr::IsItem(entry->item)) {
        // Nothing to show: the page offers only its close button.
        entry = nullptr;
        closeButton = iButton(KzPoint{380, 312}, kCloseText);
        AddElement(closeButton);
        return;
    }
    // Has to be set before the Add calls below, which look up texts and the record by it. It also
    // outlives the entry, which RunAction may give up while the page still exists.
    itemId = entry->item;
    AddHeader();
    AddFigures();
    AddItemPicture(kSoundLevel);
    closeButton = iButton(KzPoint{380, 312}, kCloseText);
    AddElement(closeButton);
    AddActionButton();
    AddDropButton();
}

// Opens directly as the amount choice: no figures and no action button are made, and the sound
// fades up to full level instead of kSoundLevel.
KzItemInfoPage::KzItemInfoPage(KzInventoryItem* shown) : KzFramePage(kFrame), entry(shown) {
    arrowClickTime = gKzGame->gameClock;
    if (entry == nullptr || !KzInventoryMgr::IsItem(entry->item)) {
        entry = nullptr;
        closeButton = iButton(KzPoint{284, 312}, kCancelText);
        AddElement(closeButton);
        return;
    }
    itemId = entry->item;
    AddHeader();
    AddItemPicture(1.0);
    AddAmountChoice();
}

KzItemInfoPage::~KzItemInfoPage() {
    if (itemSound != nullptr) {
        // A sound that is still playing is handed over to fade out, so closing the page doesn't
        // cut it off; a finished one is deleted here. Either way the page gives up its pointer.
        if (itemSound->IsPlaying() != 0) {
            KzFadeOutHeldSound(itemSound, kSoundFade);
        } else {
            delete itemSound;
        }
        itemSound = nullptr;
    }
    // Undoes the lowering done in AddItemPicture. It runs for a silent item as well.
    KzFadeMusicChannel(1.0);
}

void KzItemInfoPage::AddHeader() {
    AddElement(new KzPicture(KzPoint{172, 140}, kFramePicture));
    nameLabel = new KzLabel(KzPoint{310, 148}, gKzInventoryMgr->ItemName(itemId), kRowStyle, kGold, 0);
    AddElement(nameLabel);
}

void KzItemInfoPage::AddItemPicture(double soundLevel) {
    const KzItemRecord& r = KzInventoryMgr::Record(itemId);
    itemPicture = KzItemPicture(KzPoint{182, 149}, itemId);
    if (itemPicture != nullptr) {
        AddElement(itemPicture);
    }
    // The music is lowered before the item's sound begins. The sound loops (-1) when the picture's
    // graphic has flags 2, and otherwise plays once; without a picture it still plays, once.
    if (r.shownSound != 0) {
        KzFadeMusicChannel(gKzInterfaceMgr->speechMusicLevel);
        const bool loops = itemPicture != nullptr && itemPicture->graphic->flags == 2;
        itemSound = KzStartHeldSound(r.shownSound, 0, loops ? -1 : 0, 0);
        if (itemSound != nullptr) {
            // Starts silent so that the fade raises it from nothing to the wanted level.
            itemSound->SetVolume(0.0);
            itemSound->FadeTo(soundLevel, kSoundFade, 0);
        }
    }
}

void KzItemInfoPage::AddRow(int32_t& row, const KzPoint& at, const char* text, int32_t alignment) {
    // Rows beyond kRows are dropped without notice. The caller's counter moves on with each label
    // stored, and OnCommand later deletes the labels through rowLabels, so a row added any other
    // way would stay on screen in the amount choice.
    if (row < kRows) {
        rowLabels[row] = new KzLabel(at, text, kRowStyle, kGold, alignment);
        AddElement(rowLabels[row++]);
    }
}

void KzItemInfoPage::AddFigures() {
    const KzItemRecord& r = KzInventoryMgr::Record(itemId);
    int32_t row = 0;
    const int32_t textNumber = KzItemTextNumber(itemId);
    descriptionBox =
        new KzTextBox(KzRect{310, 160, 470, 260}, KzItemText(itemId, textNumber, 5), 5, kGold, 0);
    AddElement(descriptionBox);
    char value[32];
    if (KzInventoryMgr::IsSpell(itemId)) {
        // Spells up to this id show a figure taken from the hero's statistics, or 0 without a
        // hero; later ones show just their description.
        if (itemId <= kLastFigureSpell) {
            const KzHero* hero = iHero();
            FormatDecimal(hero != nullptr ? hero->stats.GetSpellValue(itemId - KzInventoryMgr::kFirstSpell)
                                          : 0,
                          value, sizeof value);
            AddRow(row, KzPoint{310, 278}, KzItemText(itemId, 28, 11), 0);
            AddRow(row, KzPoint{432, 278}, value, 2);
        }
        return;
    }
    const bool weaponLike = r.kind == kKzItemWeapon || itemId == kDart;
    const bool armourLike = r.kind >= kKzItemShield && r.kind <= kKzItemHeadArmour;
    // The rows are placed so that, without bonuses, the last one lands at 278. An enchanted weapon
    // starts at 242 - 12 = 230, with count, weight, total and value at 230, 242, 254 and 266 and
    // the enchanted line at 278. A plain item starts at 254 and ends with its total at 278. Bonus
    // rows push on below that.
    int32_t y = entry->enchanted != 0 ? 242 : 254;
    if (weaponLike || armourLike) {
        y -= 12;
    }
    const auto figure = [&](int32_t at, int32_t caption, int64_t number, const char* unit) {
        std::snprintf(value, sizeof value, "%lld%s", static_cast<long long>(number), unit);
        AddRow(row, KzPoint{310, at}, KzItemText(itemId, 28, caption), 0);
        AddRow(row, KzPoint{432, at}, value, 2);
    };
    figure(y, 4, entry->count, "");
    figure(y + 12, 19, r.weight, " q");
    // Multiplied in 64 bits, so a large stack can't overflow the total. A weight of 30 and a count
    // of 5 show "150 q".
    figure(y + 24, 2, int64_t{r.weight} * entry->count, " q");
    int32_t next = y + 36;
    if (weaponLike || armourLike) {
        figure(y + 36, weaponLike ? 3 : 9, r.value, "");
        next = y + 48;
    }
    // What the item adds to the hero's statistics while worn, captioned with
    // the statistic's name.
    for (int32_t stat = 0; stat < KzStats::kAttributeCount; ++stat) {
        const int32_t bonus = KzInventoryMgr::ItemBonus(itemId, stat);
        if (bonus == 0) {
            continue;
        }
        const char* name = gKzInterfaceMgr->uiTree != nullptr
                               ? gKzInterfaceMgr->uiTree->GetText(kStatNames, 0, kFirstStatName + stat, 1)
                               : nullptr;
        // The sign is printed for gains too: a bonus of 5 reads "+5", one of -3 reads "-3".
        std::snprintf(value, sizeof value, "%+d", bonus);
        AddRow(row, KzPoint{310, next}, name != nullptr ? name : "", 0);
        AddRow(row, KzPoint{432, next}, value, 2);
        next += 12;
    }
    if (entry->enchanted != 0) {
        AddRow(row, KzPoint{310, next}, gKzInterfaceMgr->UiText(kEnchantedText), 0);
    }
}

void KzItemInfoPage::AddActionButton() {
    const KzItemRecord& r = KzInventoryMgr::Record(itemId);
    const KzHero* hero = iHero();
    int32_t text = 0;
    if (iRoom() != nullptr) {
        // What cannot be worn now (or by this class) is offered for use.
        const bool wearable = (r.kind >= kKzItemWeapon && r.kind <= kKzItemAccessory) ||
                              (r.kind == kKzItemStaff && hero != nullptr && hero->classCode == kStaffClass);
        if (wearable && (!iInMotion(hero) || (r.flags & kEquipInMotion) != 0)) {
            // The search goes by item id, not by entry, and stops at the first slot that matches.
            // The slot found is kept, because RunAction empties exactly that one when taking off.
            equipSlot = -1;
            for (int32_t s = 0; s < KzInventoryMgr::kEquipSlots; ++s) {
                if (gKzInventoryMgr->EquippedId(s) == itemId) {
                    equipSlot = s;
                    break;
                }
            }
            action = equipSlot >= 0 ? kTakeOff : kEquip;
            text = equipSlot >= 0 ? kTakeOffText : kEquipText;
        } else if (r.kind == kKzItemSpell) {
            action = kCast, text = kCastText;
        } else if (itemId == kOpenedBox) {
            action = kOpen, text = kOpenText;
        } else {
            action = kUse, text = iUseText(r.flags);
        }
    } else if (r.kind == kKzItemOrdinary || r.kind == 8 || r.kind == 9) {
        action = kUse, text = iUseText(r.flags);
    } else {
        return;
    }
    actionButton = iButton(KzPoint{188, 312}, text);
    AddElement(actionButton);
}

void KzItemInfoPage::AddDropButton() {
    const KzRoomHost* room = iRoom();
    // Dropping needs a room to drop into and bit 0x01 in the item's record; otherwise the page has
    // no drop button.
    if (room == nullptr || (KzInventoryMgr::Record(itemId).flags & 0x01) == 0) {
        return;
    }
    dropButton = iButton(KzPoint{284, 312}, kDropText);
    AddElement(dropButton);
    const KzInterfaceMgr& ui = *gKzInterfaceMgr;
    // The view's hook is optional, and one that isn't set refuses nothing. A refused drop still
    // shows its button, held and with a hover text if the text tree has one.
    const bool refused =
        (ui.viewRefusesDrops != nullptr && ui.viewRefusesDrops() != 0) || itemId == kUndroppable ||
        std::find(std::begin(kNoDropRooms), std::end(kNoDropRooms), room->room) != std::end(kNoDropRooms);
    if (refused) {
        dropButton->Hold();
        const char* hover = ui.uiTree != nullptr ? ui.uiTree->GetText(175, 8, 107, 1) : nullptr;
        if (hover != nullptr) {
            dropButton->SetText(hover, KzPoint{328, 360}, 1, 0);
        }
    }
}

void KzItemInfoPage::AddAmountChoice() {
    // Drop and cancel stand the other way round than in the info view: drop is now where close
    // was, and cancel where drop was. A second click on the same spot therefore cancels.
    dropButton = iButton(KzPoint{380, 312}, kDropText);
    AddElement(dropButton);
    closeButton = iButton(KzPoint{284, 312}, kCancelText);
    AddElement(closeButton);
    upArrow = new KzButton(KzPoint{376, 172}, nullptr, kUpPicture, 0, kButtonStyle);
    downArrow = new KzButton(KzPoint{376, 241}, nullptr, kDownPicture, 0, kButtonStyle);
    for (KzButton* arrow : {upArrow, downArrow}) {
        // The callback receives just the button, so user carries the page to it.
        arrow->repeat = ArrowStep;
        arrow->user = this;
        AddElement(arrow);
    }
    // Held until ArrowStep takes the first step up.
    downArrow->Hold();
    AddElement(new KzPicture(KzPoint{363, 208}, kAmountPicture));
    AddElement(new KzLabel(KzPoint{356, 228}, gKzInterfaceMgr->UiText(kDropText), 3, kGold, 2));
    amountField = new KzNumberField(KzRect{372, 216, 442, 228}, 1, 2, KzVector{1.0, 1.0, 1.0}, 1);
    AddElement(amountField);
    // A stack of one has nothing to choose.
    if (entry->count <= 1) {
        upArrow->Hold();
    }
}

void KzItemInfoPage::ArrowStep(KzButton* arrow) {
    auto* page = static_cast<KzItemInfoPage*>(arrow->user);
    if (page == nullptr || page->amountField == nullptr || page->entry == nullptr) {
        return;
    }
    int32_t v = page->amountField->value;
    const int32_t held = gKzGame->gameClock - page->arrowClickTime;
    // Steps grow with time, but only from round numbers, so the amount stays round. At 37 after
    // 2500 the next values are 38, 39, 40 and then 50; at 300 after 4500 the next is 400.
    const int32_t step = held > 4000 && v % 100 == 0 ? 100 : held > 2000 && v % 10 == 0 ? 10 : 1;
    const int32_t count = page->entry->count;
    if (arrow == page->upArrow) {
        // The sum is made in 64 bits and capped, so a step close to the largest int32_t can't wrap
        // to a negative amount.
        v = static_cast<int32_t>(std::min<int64_t>(int64_t{v} + step, INT32_MAX));
        // With a count of 25, a step of 10 from 20 gives 30, which is cut to 25, and the arrow is
        // held. Reaching the count exactly holds it too.
        if (v >= count) {
            v = count;
            page->upArrow->Hold();
        }
        page->downArrow->Release();
    } else {
        v -= step;
        // A step of 10 down from 10 gives 0 and is raised to 1, the least that can be dropped.
        if (v <= 1) {
            v = 1;
            page->downArrow->Hold();
        }
        page->upArrow->Release();
    }
    page->amountField->SetValue(v);
}

void KzItemInfoPage::Update() {
    // The freeze covers the page's own Draw and is lifted again before UpdateElements runs.
    if (itemPicture != nullptr) {
        itemPicture->freeze = 1;
    }
    Draw();
    if (itemPicture != nullptr) {
        itemPicture->freeze = 0;
    }
    UpdateElements();
}

void KzItemInfoPage::OnKey(int32_t key) {
    // Just the low byte is compared, so a key code with higher bits set, such as 0x11B, still
    // counts as Esc (27).
    if ((key & 0xFF) == 27) {
        gKzInterfaceMgr->ClosePage(this);
    }
}

int32_t KzItemInfoPage::OnCommand(KzElement* element) {
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    // Null must be turned away first, since a button the page doesn't have is a null pointer and
    // would match it.
    if (element == nullptr || element == KzNoElement()) {
        return 0;
    }
    if (element == closeButton) {
        ui.ClosePage(this);
        return 1;
    }
    if (element == upArrow || element == downArrow) {
        // Restarts the time that ArrowStep measures, which puts its steps back to 1 until 2000 has
        // passed.
        arrowClickTime = gKzGame->gameClock;
        return 1;
    }
    if (element == actionButton) {
        const KzHero* hero = iHero();
        // While the hero is occupied the action is skipped, and the click just closes the page.
        if (hero != nullptr && hero->busy < 1 && hero->hold < 1 && hero->motion.mode != 9) {
            RunAction(); // may have closed this page and opened another
            // The open action may have replaced this page already, and it must not be closed a
            // second time.
            if (!ui.IsOnStack(this)) {
                return 1;
            }
        }
        ui.ClosePage(this);
        return 1;
    }
    if (element == dropButton && entry != nullptr) {
        // A stack gets the amount choice on the first click, and nothing is dropped yet. The next
        // click on the new drop button finds amountField set and goes on to Drop, as a single item
        // does at once.
        if (amountField == nullptr && entry->count > 1) {
            // The info view turns into the amount choice.
            for (KzElement* gone :
                 std::initializer_list<KzElement*>{closeButton, actionButton, dropButton, descriptionBox}) {
                delete gone;
            }
            // Cleared so that later clicks can't match deleted buttons. AddAmountChoice makes new
            // close and drop buttons; the action button stays null.
            closeButton = actionButton = dropButton = nullptr;
            descriptionBox = nullptr;
            for (KzLabel*& label : rowLabels) {
                delete label;
                label = nullptr;
            }
            AddAmountChoice();
            Draw();
            return 1;
        }
        Drop();
        return 1;
    }
    return 0;
}

void KzItemInfoPage::RunAction() {
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    const KzItemRecord& r = KzInventoryMgr::Record(itemId);
    const auto itemEvent = [&](int32_t kind, int32_t value, int32_t flags) {
        if (ui.runItemEvent == nullptr) {
            return;
        }
        // Set just for the length of the call, so the event's handler can find the entry that was
        // used.
        ui.chosenItem = entry;
        ui.runItemEvent(kind, r.textNumber, value, flags);
        ui.chosenItem = nullptr;
    };
    switch (action) {
    case kEquip:
        inventory.Equip(entry, 1);
        KzElement::PlaySound(r.equipSound);
        break;
    case kTakeOff:
        inventory.SetEquipSlot(equipSlot, nullptr, 1);
        KzElement::PlaySound(r.equipSound);
        break;
    case kCast: {
        KzHero* hero = iHero();
        // The use check comes before PrepareSpell, so a refused spell is not prepared at all.
        // PrepareSpell counts spells from kFirstSpell, fills in value and returns flags; 0 means
        // no cast event is run.
        if (ui.checkItemUse == nullptr || ui.checkItemUse(r.textNumber) == 0 || itemId == kUncastable ||
            hero == nullptr) {
            break;
        }
        int32_t value = 0;
        const int32_t flags = hero->stats.PrepareSpell(itemId - KzInventoryMgr::kFirstSpell, &value, 0);
        if (flags != 0) {
            itemEvent(kKzEventCastSpell, value, flags);
        }
        break;
    }
    case kUse:
        itemEvent(kKzEventUseItem, 0, 0);
        break;
    case kOpen: {
        // Removing the last one can destroy the entry, so the quick slot has to let go of it
        // beforehand.
        if (entry->count == 1 && quickSlot >= 0) {
            ui.quickSlots[quickSlot] = nullptr;
        }
        inventory.Add(kOpenedBox, -1, KzInventoryMgr::kHero); // entry may be gone now
        entry = nullptr;
        KzInventoryItem* opened = inventory.Add(kOpenBox, 1, KzInventoryMgr::kHero);
        ui.DrawQuickSlots();
        const int32_t slot = ui.QuickSlotOf(opened);
        // The new item's page replaces this one if the item has a quick slot; if not, OnCommand
        // closes this page. After ClosePage nothing here uses the page's members.
        if (slot >= 0) {
            ui.ClosePage(this);
            ui.ShowPage(new KzItemInfoPage(slot, nullptr), 0);
        }
        break;
    }
    default:
        break;
    }
}

void KzItemInfoPage::Drop() {
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    KzInventoryMgr& inventory = *gKzInventoryMgr;
    // Keeps the upper bound at 1 or more, as std::clamp requires bounds in order.
    const int32_t count = std::max(entry->count, 1);
    const int32_t chosen = std::clamp(amountField != nullptr ? amountField->value : 1, 1, count);
    KzInventoryItem* leaving = entry;
    // Dropping 3 of 5 leaves the entry with 2, and 3 are added under kInFlight. Dropping all moves
    // the entry itself, so it must first leave the quick slots and the equipment, which would
    // otherwise still point to an item the hero no longer has.
    if (chosen < entry->count) {
        entry->count -= chosen;
        leaving = inventory.Add(itemId, chosen, KzInventoryMgr::kInFlight);
    } else {
        ui.RemoveFromQuickSlots(entry);
        ui.selectedSlot = -1;
        inventory.Unequip(entry);
        entry->owner = KzInventoryMgr::kInFlight;
    }
    // In this mode nothing is thrown. The completion keeps its function and receives the leaving
    // entry as its argument, so what becomes of it is up to the module that opened the page.
    if (quickSlot == kAmountMode) {
        completion.Set(completion.Function(), reinterpret_cast<KzCallbackArg>(leaving));
        completion.Call(&completion);
        // The module may have closed the page itself.
        if (ui.IsOnStack(this)) {
            ui.ClosePage(this);
        }
        ui.DrawQuickSlots();
        return;
    }
    KzHero* hero = iHero();
    KzRoomHost* room = iRoom();
    if (hero != nullptr && room != nullptr && leaving != nullptr && gKzWorldMgr != nullptr) {
        // Spreads the throw around the hero's heading: draws from 0 to 255 turn it by -0.508 to
        // 0.512 radians, about 29 degrees to either side.
        const double heading = hero->heading + (gKzGame->RandomInclusive(255) - 127) * 0.004;
        KzVector from = hero->position;
        from.z += 4.0;
        auto* thrown = new KzThrownObject(
            itemId, from, KzVector{0.005 * std::cos(heading), 0.005 * std::sin(heading), 0.02});
        // The whole amount travels as one object.
        thrown->count = leaving->count;
        thrown->region = hero->region;
        gKzWorldMgr->AddObject(room->room, thrown, 0); // into the room's list, and active
    }
    // The quick slots are drawn after closing, since the entry may have left them above; this uses
    // the manager and no member of the page.
    ui.ClosePage(this);
    ui.DrawQuickSlots();
}
