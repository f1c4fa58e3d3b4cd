// The engine's own rules for events aimed at the hero himself (a look at
// oneself, an item used on oneself) and for the items a room may have
// thrown: the spell-use check, the throw-or-use check of slot 58, and the
// event the interface builds for the hero.
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/rooms/KzPicturePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <iterator>

namespace {

// Rooms in which spells are refused; spell keys always allowed.
constexpr int32_t kNoSpellRooms[] = {240, 250, 270, 280, 290, 310, 340, 350, 355, 370, 380, 400, 470, 770};
constexpr int32_t kOverlandMap = 900;
constexpr int32_t kBlockedEffect = 101512;
constexpr int32_t kHeldSpecial = 101237;
// Held items with a higher id refuse the use, except kHeldSpecial, or when the key asked about is
// kAnyHeldKey.
constexpr int32_t kLastPlainItem = 101113;
constexpr int32_t kAnyHeldKey = 161;
constexpr int32_t kBlockedSound = 60919;
constexpr int32_t kFlagNoEquip = 551;
constexpr uint16_t kThrowable = 0x02;
constexpr uint16_t kEquipUnderFlag = 0x20;
constexpr int32_t kArrowKey = 72;
constexpr int16_t kCategoryBow = 7;
constexpr uint32_t kAfter = 0xC0000000u;
constexpr int32_t kPictureKey = 121;
// Scrolls: item key and the spell they teach.
constexpr int32_t kScrolls[][2] = {{140, 21}, {141, 28}, {142, 25}, {197, 22}, {198, 23},
                                   {199, 17}, {200, 15}, {201, 7},  {202, 19}, {203, 24}};

// These keys skip the room list and the held item test in CheckItemUse, but not the tests that
// come before them.
bool iAlwaysAllowed(int32_t key) {
    return key == 30 || (key >= 169 && key <= 176);
}

// Null without an interface manager as well as with nothing selected, so callers test the result
// before they read its item id.
KzInventoryItem* iItemInUse() {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->SelectedItem() : nullptr;
}

} // namespace

// Gives 1 to allow and 0 to refuse. The tests run from the general to the particular and the first
// that fails decides which line is spoken, so their order is part of the behaviour.
int32_t KzRoomServices::CheckItemUse(int16_t key) {
    KzMessageTree* defaults = GetDefaultMessageTree();
    const auto refuse = [&](int32_t noun, int32_t verb, int32_t condition) {
        Say(defaults, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr);
        return 0;
    };
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    if (game == nullptr || game->roomHost == nullptr) {
        return refuse(1, 8, 111); // the overland map
    }
    // This refusal is heard as a sound at the hero's position instead of a spoken line; without a
    // hero it is silent.
    if (itemUseBlock != nullptr) {
        if (hero != nullptr) {
            game->roomHost->PlaySoundAt(kBlockedSound, hero->position, 0);
        }
        return 0;
    }
    if (hero != nullptr && hero->stats.HasEffect(kBlockedEffect) != 0) {
        return refuse(1, 8, 98);
    }
    // Placed after the block and the effect, which therefore refuse even these keys, and before
    // the room list, which does not.
    if (iAlwaysAllowed(key)) {
        return 1;
    }
    const int32_t room = game->roomHost->room;
    if (std::find(std::begin(kNoSpellRooms), std::end(kNoSpellRooms), room) != std::end(kNoSpellRooms)) {
        return refuse(1, 8, 73);
    }
    // A missing inventory counts as an empty hand: 0 is below the limit and passes.
    const int32_t held = inventory != nullptr ? inventory->EquippedId(0) : 0;
    // Holding 101113 passes; holding 101114 is refused unless the key is 161.
    if (held > kLastPlainItem && held != kHeldSpecial && key != kAnyHeldKey) {
        return refuse(1, 8, 68);
    }
    return 1;
}

int32_t KzRoomServices::CanUseItemHere(KzInventoryItem* item) {
    if (item == nullptr || inventory == nullptr || !KzInventoryMgr::IsItem(item->item)) {
        return 0;
    }
    const KzItemRecord* record = inventory->ItemInfo(item->item);
    if (record == nullptr) {
        return 0;
    }
    // Spells are settled before the flag is read, so the flag does not stop them here.
    if (record->kind == kKzItemSpell) {
        return 1;
    }
    if (state.Flag(kFlagNoEquip)) {
        return 0;
    }
    const int32_t second = inventory->EquippedId(1);
    // An arrow with a bow in slot 1 is accepted at once, whatever its throwable bit says and even
    // if it is itself in slot 0.
    if (record->textNumber == kArrowKey && KzInventoryMgr::IsItem(second)) {
        const KzItemRecord* bow = inventory->ItemInfo(second);
        if (bow != nullptr && bow->kind == kCategoryBow) {
            return 1;
        }
    }
    // Other items need the throwable bit and must not already be the one in slot 0.
    return (record->flags & kThrowable) != 0 && inventory->EquippedId(0) != item->item ? 1 : 0;
}

// Starts from a plain look and refines it: move mode makes it an act, and a selected item with a
// known record makes it a spell or an item use, with the item's text number as verb.
void KzRoomServices::GetCursorState(KzRoomEvent* out) {
    if (out == nullptr) {
        return;
    }
    *out = KzRoomEvent{};
    out->verb = 0;
    out->kind = kKzEventLook;
    out->itemObjectId = 0;
    if (interfaceMgr != nullptr && interfaceMgr->moveMode != 0) {
        out->kind = kKzEventAct;
        KzInventoryItem* item = iItemInUse();
        const KzItemRecord* record =
            item != nullptr && inventory != nullptr && KzInventoryMgr::IsItem(item->item)
                ? inventory->ItemInfo(item->item)
                : nullptr;
        if (record != nullptr) {
            out->kind = record->kind == kKzItemSpell ? kKzEventCastSpell : kKzEventUseItem;
            out->verb = record->textNumber;
        }
    }
}

// Every path returns 0, so the result tells the caller nothing; the work shows in the hero, the
// inventory and the started script. The event itself is changed on the way.
int32_t KzRoomServices::HandleDefaultEvent(KzRoomEvent* event) {
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    // The hook runs only for a hero who is not busy, and a nonzero answer from it ends the
    // handling before anything is changed.
    if (event == nullptr || hero == nullptr || hero->busy > 0 ||
        (hero->inputHook != nullptr && hero->inputHook(hero) != 0)) {
        return 0;
    }
    if (game->roomHost != nullptr) {
        hero->SetArrivalCallback(nullptr, 0);
        hero->ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    }
    // The character and the message tree are filled in before CommandFilter gets the event, so the
    // filter sees it complete.
    event->character = hero;
    if (event->messageTree == nullptr) {
        event->messageTree = roomMessageTree;
    }
    if (hero->CommandFilter(event->kind, event) == 0) {
        return 0;
    }
    KzMessageTree* defaults = GetDefaultMessageTree();
    // Looks the message up before saying it, so a missing one is passed over quietly, and the
    // result tells whether a line was spoken.
    const auto say = [&](KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
        return tree != nullptr && tree->Find(noun, verb, condition, 1) != nullptr &&
               Say(tree, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr) >= 0;
    };
    switch (event->kind) {
    case kKzEventLook:
        say(defaults, 4, 1, 0);
        return 0;
    case kKzEventThrow:
    case kKzEventShoot:
        // The event's own message comes first; the default line is tried only if that one could
        // not be said.
        say(event->messageTree, event->noun, event->verb, event->condition) || say(defaults, 2, 4, 0);
        return 0;
    case kKzEventAttack:
        say(defaults, 4, 37, 0);
        return 0;
    // The one kind that goes on to the item code below the switch.
    case kKzEventUseItem:
        break;
    default:
        // The stances' menu and spells cast on oneself come with the
        // conversation page of stances and the spells.
        return 0;
    }

    // An item used on oneself: its rule by the item's key, then the closing
    // remark and the item used up, as atoms of one script.
    KzInventoryItem* item = iItemInUse();
    if (item == nullptr || inventory == nullptr || !KzInventoryMgr::IsItem(item->item)) {
        return 0;
    }
    const KzItemRecord* record = inventory->ItemInfo(item->item);
    if (record == nullptr) {
        return 0;
    }
    // The picture page answers to its item's key and to the noun it is
    // asked for by.
    const int32_t key = event->noun == kPictureKey ? kPictureKey : record->textNumber;
    KzScript* script = CreateScript(20);
    if (script == nullptr) {
        return 0;
    }
    // Gives the script an atom even when no remark is queued later.
    script->AddNoOp(0, 0);
    // The item's own remark under noun 4 if the default tree has one, otherwise the general verb
    // 18.
    int32_t verb = defaults != nullptr && defaults->Find(4, key, 0, 1) != nullptr ? key : 18;
    int32_t condition = 0;
    bool remark = true;
    bool usedUp = true;
    const auto line = [&](int32_t noun, int32_t v, int32_t c) {
        script->AddSay(kAfter, 0, defaults, noun, v, c, nullptr);
    };
    KzHeroStats& stats = hero->stats;
    switch (key) {
    case 11:
    case 96:
        break;
    case 19: {
        constexpr int32_t amount = 25;
        remark = false;
        // With a maximum of 100, a stamina of 75 or more gets the refusing line and the item is
        // kept; at 74 the item is used.
        if (stats.GetStat(KzStats::kStamina) >= stats.MaxStamina() - amount) {
            line(1, 8, 62);
            usedUp = false;
            break;
        }
        stats.UseStamina(-amount, 0);
        line(1, 8, 63);
        break;
    }
    case 85:
        state.SetFlag(370, false);
        stats.AddTimedEffect(101130, 500);
        break;
    case 90:
        stats.AddTimedEffect(101136, 60000);
        break;
    case kPictureKey:
        remark = false;
        usedUp = false;
        KzPicturePage::Open();
        break;
    case 139:
        inventory->Add(101137, 1, 0);
        break;
    case 193:
        stats.UseStamina(-100, 0);
        break;
    default: {
        // Looks the key up in the first column; key 140, for example, leads to spell 21.
        const auto* scroll = std::find_if(std::begin(kScrolls), std::end(kScrolls),
                                          [key](const int32_t(&s)[2]) { return s[0] == key; });
        if (scroll != std::end(kScrolls)) {
            remark = false;
            // The skill is tried before the spell is looked up, so it is exercised even for a
            // spell already known. Both refusals keep the scroll.
            if (stats.UseSkill(8, 100, 0) == 0) {
                line(1, 8, 140);
                usedUp = false;
            } else if (stats.GetSpellValue((*scroll)[1]) > 0) {
                line(1, 8, 103);
                usedUp = false;
            } else {
                stats.LearnSpell((*scroll)[1], 200);
                line(1, 8, 102);
            }
            break;
        }
        // Equipment: worn or held, with a remark of the interface's texts.
        usedUp = false;
        // Leaves remark set, so equipment stopped by the flag still gets its remark although
        // nothing is worn.
        if (state.Flag(kFlagNoEquip) && (record->flags & kEquipUnderFlag) == 0) {
            break;
        }
        if ((record->kind >= kKzItemWeapon && record->kind <= kKzItemAccessory) ||
            record->kind == kCategoryBow) {
            remark = false;
            // Equip may invalidate the pointer, so nothing after it may read item; usedUp is
            // already false for all equipment.
            inventory->Equip(item, 1);
            item = nullptr; // the entry may have moved into its slot
        }
        break;
    }
    }
    // The search is repeated because the fallback verb 18 was never checked against the tree.
    if (remark && defaults != nullptr && defaults->Find(4, verb, condition, 1) != nullptr) {
        line(4, verb, condition);
    }
    if (usedUp && item != nullptr) {
        // A stack of 3 becomes 2 and stays; a single item reaches 0 and is destroyed, so item must
        // not be read after this.
        if (--item->count <= 0) {
            delete item;
        }
    }
    // Started once all lines are queued. The changes to stats, flags and inventory above were made
    // directly and do not wait for the script.
    script->Start();
    return 0;
}
