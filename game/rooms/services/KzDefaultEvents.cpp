// The engine's own rules for events aimed at the hero himself (a look at
// oneself, an item used on oneself) and for the items a room may have
// thrown: the spell-use check, the throw-or-use check of slot 58, and the
// event the interface builds for the hero.
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/rooms/pages/KzPicturePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/frame/KzTimer.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/KzAttack.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Rooms in which spells are refused; spell keys always allowed.
constexpr int32_t kNoSpellRooms[] = {240, 250, 270, 280, 290, 310, 340, 350, 355, 370, 380, 400, 470, 770};
constexpr int32_t kOverlandMap = 900;
// The hero under this effect is refused by CheckItemUse before the always-allowed keys are looked
// at, so the effect stops those too.
constexpr int32_t kBlockedEffect = 101512;
constexpr int32_t kHeldSpecial = 101237;
// Item ids above this one in slot 0 make CheckItemUse refuse, apart from kHeldSpecial: 101113
// still passes, 101114 does not.
constexpr int32_t kLastPlainItem = 101113;
constexpr int32_t kAnyHeldKey = 161;
constexpr int32_t kBlockedSound = 60919;
// While this flag is set, CanUseItemHere accepts spells alone, the drinks of keys 12 to 16 are
// kept, and equipment goes on only if its record carries kEquipUnderFlag.
constexpr int32_t kFlagNoEquip = 551;
constexpr uint16_t kThrowable = 0x02;
constexpr uint16_t kEquipUnderFlag = 0x20;
constexpr int32_t kArrowKey = 72;
constexpr int16_t kCategoryBow = 7;
constexpr uint32_t kAfter = 0xC0000000u;
constexpr int32_t kPictureKey = 121;
constexpr int32_t kBeltKey = 122;
// A one-time mark: the next drink that takes effect clears it and says condition 61 in place of
// 63.
constexpr int32_t kFlagRefreshed = 491;
constexpr uint32_t kSoundAtom = 0xE0000000u;
constexpr double kSelfCastHeight = 4.5;
// Scrolls: item key and the spell they teach.
constexpr int32_t kScrolls[][2] = {{140, 21}, {141, 28}, {142, 25}, {197, 22}, {198, 23},
                                   {199, 17}, {200, 15}, {201, 7},  {202, 19}, {203, 24}};

// The items that the rules of use on oneself name, with their keys; the
// rules go by these keys, by the item's own key for any other item.
constexpr int32_t kSelfUseKeys[][2] = {
    {101144, 11},  {101143, 12},  {101146, 13},  {101148, 14},  {101149, 15},  {101151, 16},  {101152, 19},
    {101176, 39},  {101145, 40},  {101133, 41},  {101129, 42},  {101139, 57},  {101131, 86},  {101134, 88},
    {101130, 85},  {101132, 87},  {101135, 89},  {101136, 90},  {101147, 96},  {101189, 121}, {101190, 122},
    {101194, 124}, {101195, 125}, {101216, 139}, {101220, 193}, {101224, 140}, {101225, 141}, {101226, 142},
    {101227, 197}, {101228, 198}, {101229, 199}, {101230, 200}, {101231, 201}, {101232, 202}, {101233, 203}};

// The first row with the item's id decides: 101133 gives key 41. An id without a row falls back to
// the record's textNumber, which is how key 46 can reach the switch in HandleDefaultEvent, since
// no row yields it.
int32_t iSelfUseKey(int32_t id, const KzItemRecord& record) {
    for (const auto& entry : kSelfUseKeys) {
        if (entry[0] == id) {
            return entry[1];
        }
    }
    return record.textNumber;
}

// Both ends of the range count, so 169 and 176 are allowed. CheckItemUse asks this after the block
// and the effect, so these keys are exempt only from the room list and the held-item rule.
bool iAlwaysAllowed(int32_t key) {
    return key == 30 || (key >= 169 && key <= 176);
}

KzInventoryItem* iItemInUse() {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->SelectedItem() : nullptr;
}

// The item-use block's timer deletes itself and lifts the block.
void iItemUseBlockEnds(void* timer, KzCallbackArg) {
    // The pointer is cleared only if it still names this timer; a different block that has taken
    // its place stays in force.
    if (gKzRoomServices != nullptr && gKzRoomServices->itemUseBlock == timer) {
        gKzRoomServices->itemUseBlock = nullptr;
    }
    delete static_cast<KzTimer*>(timer);
}

// The stance menu of the action on oneself.
constexpr int32_t kStanceOptions[] = {550, 560, 565, 570, 680, 681, 690, 691};
constexpr int32_t kStanceTree[] = {1, 120042, 120045};
constexpr int32_t kRestChoice = 40;

// The page calls this hook after HandleDefaultEvent has returned control to it, so services and
// hero are looked up anew on each call. On kKzTalkOffer the result answers for the option whose
// code is in args->condition; on kKzTalkChosen the choice is carried out.
int32_t iStanceMenu(KzConversationHookArgs* args, int32_t reason) {
    KzRoomServices* services = gKzRoomServices;
    KzHero* hero = services != nullptr && services->game != nullptr ? services->game->hero : nullptr;
    if (args == nullptr || hero == nullptr) {
        return 1;
    }
    const int32_t code = args->condition;
    if (reason == kKzTalkOffer) {
        // Without a room host the room counts as 0, which denies option 64 and matches none of the
        // rooms that rule out the rest choice.
        const int32_t room = services->game->roomHost != nullptr ? services->game->roomHost->room : 0;
        switch (code) {
        case 39:
            return hero->stats.UseSkill(12, 100, 0) != 0 ? 1 : 0;
        case 64:
            return room == 420 ? 1 : 0;
        case 66:
            return 0;
        case kRestChoice:
            // kStanceOptions is compared with the room number here: in room 560 the rest choice is
            // denied, in room 300 it depends on the motion mode and on this not being a network
            // game.
            return hero->motion.mode != 1 && hero->motion.mode != 0x8000 && !KzNetworkGame() &&
                           std::find(std::begin(kStanceOptions), std::end(kStanceOptions), room) ==
                               std::end(kStanceOptions)
                       ? 1
                       : 0;
        default:
            return 1;
        }
    }
    if (reason == kKzTalkChosen) {
        // Pairs of option code and motion mode: choosing 38 sets mode 2. The rest choice has no
        // row and falls through to the test below.
        constexpr int32_t kStances[][2] = {{37, 0}, {38, 2}, {39, 7}, {64, 4}};
        for (const auto& stance : kStances) {
            if (stance[0] == code) {
                hero->SetMotionMode(stance[1]);
                return 1;
            }
        }
        if (code == kRestChoice) {
            hero->stats.PassHours(1, 1);
        }
    }
    return 1;
}

// The notice of the key-40 item, a second after use.
void iNoticeDue(void* timer, KzCallbackArg) {
    // Nobody keeps a pointer to this timer, so it must free itself, and it does so before the
    // services are checked so that it goes even when they are gone.
    delete static_cast<KzTimer*>(timer);
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->ShowNoticeMessage(108, 0, -1);
    }
}

// The room change of the keys 124 and 125, once the hero's farewell ends.
void iLeaveDue(void*, KzCallbackArg) {
    if (gKzGame != nullptr) {
        // Only the flag is raised here; the destination must already be in pendingTarget, which
        // HandleDefaultEvent fills before the farewell command is given.
        gKzGame->roomChangePending = 1;
        if (gKzGame->hero != nullptr) {
            // Undoes the BlockInput made when the item was used; without it the hero would arrive
            // still blocked.
            gKzGame->hero->UnblockInput(1);
        }
    }
}
// Kept at namespace scope because the farewell command takes its address and may finish after
// HandleDefaultEvent has returned.
KzCallback gLeave{iLeaveDue, 0};

// The interface's remark on equipping an item, by its record; 0 none.
int32_t iEquipRemark(const KzItemRecord& record) {
    // Tested before the kind, so this item gets remark 99 whatever its kind would give.
    if (record.textNumber == 128) {
        return 99;
    }
    switch (record.kind) {
    case kKzItemWeapon:
    case kCategoryBow:
        return 49;
    case kKzItemShield:
        return 51;
    case kKzItemBodyArmour:
        return 50;
    case kKzItemHeadArmour:
        return 52;
    case kKzItemAccessory:
        return 53;
    default:
        return 0;
    }
}

} // namespace

// A new block replaces a running one, so the latest spell sets the length: 101508 blocks for 1000
// ms, a spell not listed for 250 ms. CheckItemUse takes a non-null itemUseBlock to mean that the
// block is on.
void KzRoomServices::StartItemUseBlock(int32_t spell) {
    delete itemUseBlock;
    itemUseBlock = CreateTimer(iItemUseBlockEnds, 0);
    const int32_t ms = spell == 101526                                         ? 2000
                       : spell == 101508 || spell == 101604 || spell == 101607 ? 1000
                                                                               : 250;
    itemUseBlock->Start(ms);
}

// Returns 1 if the use is allowed, or 0 after a message or sound. The order of the checks decides
// which refusal is given and what the exemptions cover: key 170 passes in room 240, yet is refused
// while a block runs or the effect holds.
int32_t KzRoomServices::CheckItemUse(int16_t key) {
    KzMessageTree* defaults = GetDefaultMessageTree();
    // Says the reason and yields 0, so that a check can return it directly.
    const auto refuse = [&](int32_t noun, int32_t verb, int32_t condition) {
        Say(defaults, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr);
        return 0;
    };
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    // This comes first because every later check relies on a valid game and room host.
    if (game == nullptr || game->roomHost == nullptr) {
        return refuse(1, 8, 111); // the overland map
    }
    // A running block answers with a sound at the hero and no message; without a hero it refuses
    // silently.
    if (itemUseBlock != nullptr) {
        if (hero != nullptr) {
            game->roomHost->PlaySoundAt(kBlockedSound, hero->position, 0);
        }
        return 0;
    }
    if (hero != nullptr && hero->stats.HasEffect(kBlockedEffect) != 0) {
        return refuse(1, 8, 98);
    }
    if (iAlwaysAllowed(key)) {
        return 1;
    }
    const int32_t room = game->roomHost->room;
    if (std::find(std::begin(kNoSpellRooms), std::end(kNoSpellRooms), room) != std::end(kNoSpellRooms)) {
        return refuse(1, 8, 73);
    }
    // With no inventory the held id is 0, which is below the limit and therefore passes.
    const int32_t held = inventory != nullptr ? inventory->EquippedId(0) : 0;
    // All three tests must hold for a refusal: holding 101114 refuses key 20, but key 161 passes
    // whatever is held, and holding 101237 refuses nothing.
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
    // Spells are accepted before the flag is read, so kFlagNoEquip does not affect them here.
    if (record->kind == kKzItemSpell) {
        return 1;
    }
    if (state.Flag(kFlagNoEquip)) {
        return 0;
    }
    // Arrows count as usable whenever slot 1 holds a bow, even if their own record lacks the
    // throwable bit. Otherwise they fall through to the common rule below.
    const int32_t second = inventory->EquippedId(1);
    if (record->textNumber == kArrowKey && KzInventoryMgr::IsItem(second)) {
        const KzItemRecord* bow = inventory->ItemInfo(second);
        if (bow != nullptr && bow->kind == kCategoryBow) {
            return 1;
        }
    }
    // The comparison is by item id, so a throwable item is refused while slot 0 holds one of the
    // same id.
    return (record->flags & kThrowable) != 0 && inventory->EquippedId(0) != item->item ? 1 : 0;
}

// The kind starts as a look, becomes an act in move mode, and turns into a cast or a use when the
// selected item has a record. The record's textNumber goes into verb, which HandleDefaultEvent
// later hands to CheckItemUse for a spell.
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
        // With no usable record the event stays an act with verb 0, and that leads to the stance
        // menu.
        if (record != nullptr) {
            out->kind = record->kind == kKzItemSpell ? kKzEventCastSpell : kKzEventUseItem;
            out->verb = record->textNumber;
        }
    }
}

// Returns 0 on every path, so the result tells a caller nothing about whether something happened.
// For an item, stats, flags and inventory change at once, while lines and most sounds are queued
// in a script that starts at the very end.
int32_t KzRoomServices::HandleDefaultEvent(KzRoomEvent* event) {
    KzHero* hero = game != nullptr ? game->hero : nullptr;
    // The order matters: the hero is tested before his fields are read, and his input hook is
    // called only when he is not busy.
    if (event == nullptr || hero == nullptr || hero->busy > 0 ||
        (hero->inputHook != nullptr && hero->inputHook(hero) != 0)) {
        return 0;
    }
    if (game->roomHost != nullptr) {
        hero->SetArrivalCallback(nullptr, 0);
        hero->ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    }
    event->character = hero;
    // Throw and shoot events look for their message in this tree first. It is filled in before
    // CommandFilter, which receives the event.
    if (event->messageTree == nullptr) {
        event->messageTree = roomMessageTree;
    }
    if (hero->CommandFilter(event->kind, event) == 0) {
        return 0;
    }
    KzMessageTree* defaults = GetDefaultMessageTree();
    // True only if the message exists and Say reports no failure, so calls can be chained with ||
    // to fall back on another message.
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
        // The message for the event's own noun, verb and condition is tried first; the general
        // line is spoken only if that one is missing or fails.
        say(event->messageTree, event->noun, event->verb, event->condition) || say(defaults, 2, 4, 0);
        return 0;
    case kKzEventAttack:
        say(defaults, 4, 37, 0);
        return 0;
    case kKzEventAct: {
        const int32_t motion = hero->motion.mode;
        // Mode 4 is what option 64 of the menu sets, so after that choice the menu stays closed
        // until the mode changes.
        if (motion == 4 || motion == 5 || motion == 6) {
            return 0;
        }
        if (KzConversationPage* page =
                CreateConversationPage(defaults, kStanceTree[0], kStanceTree[1], kStanceTree[2])) {
            // The hook is set before the conversation starts, so that iStanceMenu can judge the
            // options from the first offer on.
            page->hook = iStanceMenu;
            StartConversation(page, 4, 4, 0);
        }
        return 0;
    }
    case kKzEventCastSpell: {
        KzInventoryItem* spell = iItemInUse();
        // The selection is tested first, so with nothing selected no refusal is spoken.
        if (spell == nullptr || CheckItemUse(event->verb) == 0) {
            return 0;
        }
        const double heading = hero->heading;
        // The target lies 10 units ahead of the hero along his heading, which is in radians:
        // heading 0 adds (10, 0, 4.5) to his position.
        hero->cursorTarget =
            hero->position.Add(KzVector{10.0 * std::cos(heading), 10.0 * std::sin(heading), kSelfCastHeight});
        if (spells != nullptr) {
            spells->SendCast(hero, spell->item, hero, event->spellValue,
                             static_cast<int32_t>(reinterpret_cast<intptr_t>(event->spellObject)));
        }
        // Started after the check above has passed; a further cast before the timer ends is met
        // with the blocked sound.
        StartItemUseBlock(spell->item);
        return 0;
    }
    case kKzEventUseItem:
        break;
    default:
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
    const int32_t key = event->noun == kPictureKey ? kPictureKey : iSelfUseKey(item->item, *record);
    KzScript* script = CreateScript(20);
    if (script == nullptr) {
        return 0;
    }
    // Gives the script an atom even on paths that queue neither a line nor a sound.
    script->AddNoOp(0, 0);
    // The closing remark uses the item's own key as verb if the default tree has such an entry,
    // and the general verb 18 otherwise.
    int32_t verb = defaults != nullptr && defaults->Find(4, key, 0, 1) != nullptr ? key : 18;
    int32_t condition = 0;
    // The defaults are a closing remark and one item consumed, which is all that key 11 does. The
    // cases below switch either off when they speak for themselves or keep the item.
    bool remark = true;
    bool usedUp = true;
    bool leave = false;
    const auto line = [&](int32_t noun, int32_t v, int32_t c) {
        script->AddSay(kAfter, 0, defaults, noun, v, c, nullptr);
    };
    KzHeroStats& stats = hero->stats;
    // Queued as a script atom, unlike heroSound, which plays at once at the hero's position.
    const auto sound = [&](int32_t number) { script->AddPlaySample(kSoundAtom, 0, number, 1.0, 0); };
    const auto heroSound = [&](int32_t number) {
        if (game->roomHost != nullptr) {
            game->roomHost->PlaySoundAt(number, hero->position, 0);
        }
    };
    // With a maximum of 300 and an amount of 100, stamina 200 or more keeps the drink, while 199
    // rises to 299. The item is thus spent only when its full amount fits.
    const auto drink = [&](int32_t amount) {
        // A drink that the hero does not need is kept.
        if (stats.GetStat(KzStats::kStamina) >= stats.MaxStamina() - amount) {
            line(1, 8, 62);
            usedUp = false;
            return;
        }
        // A negative cost gives stamina back.
        stats.UseStamina(-amount, 0);
        // Find has to return this very entry, not merely one with the same id, before the line and
        // the sound are queued.
        if (inventory->Find(item->item, item->owner) == item) {
            if (state.Flag(kFlagRefreshed)) {
                state.SetFlag(kFlagRefreshed, false);
                line(1, 8, 61);
            } else {
                line(1, 8, 63);
            }
            sound(60886);
        }
    };
    // Healing goes through TakeDamage as an attack of negative strength: heal(100) is a blow of
    // -100.
    const auto heal = [&](int32_t amount) {
        KzAttackRecord cure;
        cure.kind = kKzAttackEnvironment;
        cure.strength = -amount;
        stats.TakeDamage(cure);
    };
    switch (key) {
    case 11:
        break;
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        remark = false;
        if (state.Flag(kFlagNoEquip)) {
            line(1, 8, 81);
            usedUp = false;
        } else {
            drink(100);
        }
        break;
    case 19:
        remark = false;
        // Key 19 restores less than keys 12 to 16 and, unlike them, works under kFlagNoEquip.
        drink(25);
        break;
    case 39: {
        remark = false;
        // The item is kept unless the one successful branch sets this back to true.
        usedUp = false;
        // The chain stops at the first match, so the award is not asked for while the hero has
        // full health.
        if (stats.GetStat(KzStats::kHealth) >= stats.MaxHealth()) {
            line(1, 8, 113);
        } else if (stats.AwardFlag(663) == 0) {
            line(1, 8, 114);
        } else if (state.Flag(627) && state.Flag(708)) {
            inventory->Add(101177, 1, 0);
            state.SetFlag(526, true);
            line(1, 8, 115);
            usedUp = true;
        } else {
            line(1, 8, 112);
        }
        break;
    }
    case 40: {
        remark = false;
        condition = stats.HasEffect(101130) != 0 ? 121 : 0;
        line(4, 40, condition);
        if (condition == 0) {
            // The timer is not stored anywhere; iNoticeDue deletes it.
            CreateTimer(iNoticeDue, 0)->Start(1000);
        }
        sound(61008);
        break;
    }
    case 41:
    case 42:
        // At full health both keys share the message of verb 42 and the item is kept.
        if (stats.GetStat(KzStats::kHealth) >= stats.MaxHealth()) {
            line(4, 42, 120);
            remark = usedUp = false;
            break;
        }
        sound(key == 41 ? 60998 : 60999);
        heal(key == 41 ? 1000 : 100);
        break;
    case 46:
    case 57:
    case 86:
    case 88:
        if (stats.GetStat(KzStats::kStamina) >= stats.MaxStamina()) {
            line(4, 46, 120);
            remark = usedUp = false;
            break;
        }
        sound(key == 88 ? 60998 : 60999);
        // Key 88 gives back the whole maximum, the other three keys 200.
        stats.UseStamina(key == 88 ? -stats.MaxStamina() : -200, 0);
        break;
    case 85:
        state.SetFlag(370, false);
        stats.AddTimedEffect(101130, 500);
        break;
    case 87:
    case 89:
        if (stats.GetStat(KzStats::kMagic) >= stats.MaxMagic()) {
            line(4, 87, 120);
            remark = usedUp = false;
            break;
        }
        // Key 89 adds 1000 and key 87 adds 100; the test above has already turned away a hero with
        // full magic.
        stats.SetMagic(stats.GetStat(KzStats::kMagic) + (key == 89 ? 1000 : 100));
        if (particles != nullptr) {
            const KzVector blue{0.0, 0.3, 1.0};
            particles->EmitGlitterOnObject(hero, &blue);
        }
        heroSound(60873);
        break;
    case 90:
        stats.AddTimedEffect(101136, 60000);
        break;
    case 96:
        sound(60886);
        break;
    case kPictureKey:
        remark = false;
        usedUp = false;
        KzPicturePage::Open();
        break;
    case 124:
    case 125: {
        remark = false;
        usedUp = false;
        // Either of the two items is enough, whichever key brought the event here.
        if (inventory->Find(101195, 1) == nullptr && inventory->Find(101194, 1) == nullptr) {
            line(1, 8, 82);
            break;
        }
        const bool network = KzNetworkGame();
        const KzRoomTarget home{network ? 260 : 300, 0, network ? 9 : 4};
        // Checked before the award and the flag, so using the item at its destination changes
        // nothing.
        if (game->roomHost != nullptr && game->roomHost->room == home.room) {
            line(1, 8, 97);
            break;
        }
        stats.AwardFlag(719);
        state.SetFlag(552, true);
        // With no room there is no farewell to wait for, so the change is made at once, through a
        // copy because home is const.
        if (game->roomHost == nullptr) {
            sound(60048);
            KzRoomTarget target = home;
            game->ChangeRoom(&target, 0, 0);
            break;
        }
        // Input stays blocked through the farewell until iLeaveDue lifts it. The command itself is
        // given near the end, once the script is complete.
        hero->BlockInput();
        game->pendingTarget = home;
        leave = true;
        break;
    }
    case 139:
        inventory->Add(101137, 1, 0);
        break;
    case 193:
        // Unlike the stamina items above, this one is used up even when stamina is already full.
        stats.UseStamina(-100, 0);
        break;
    default: {
        const auto* scroll = std::find_if(std::begin(kScrolls), std::end(kScrolls),
                                          [key](const int32_t(&s)[2]) { return s[0] == key; });
        if (scroll != std::end(kScrolls)) {
            remark = false;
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
        // Equipment: worn or held, with the interface's remark naming it.
        usedUp = false;
        // Leaving here keeps remark on, so the hero still gets the closing remark although nothing
        // was equipped.
        if (state.Flag(kFlagNoEquip) && (record->flags & kEquipUnderFlag) == 0) {
            break;
        }
        const int32_t remarkNumber = iEquipRemark(*record);
        if (remarkNumber != 0) {
            remark = false;
            KzMessageTree* texts = interfaceMgr != nullptr ? interfaceMgr->uiTree : nullptr;
            const char* format = texts != nullptr ? texts->GetText(149, 8, remarkNumber, 1) : nullptr;
            const char* name = inventory->itemTexts != nullptr
                                   ? inventory->itemTexts->GetText(1, record->textNumber, 1, 1)
                                   : nullptr;
            if (format != nullptr) {
                char text[256];
                // A missing name becomes an empty string, so the format never receives a null
                // pointer.
                FormatText(format, text, sizeof text, name != nullptr ? name : "");
                script->AddNarration(kAfter, 0, text);
            }
            // Read before Equip, so that nothing taken from the item or its record is needed once
            // the entry has moved.
            const int32_t equipSound = record->equipSound;
            inventory->Equip(item, 1);
            item = nullptr; // the entry may have moved into its slot
            if (equipSound != 0) {
                sound(equipSound);
            }
        } else if (key == kBeltKey) {
            // Reached under the flag only if the record has kEquipUnderFlag, as other items have
            // already left the case.
            if (state.Flag(kFlagNoEquip)) {
                condition = 100;
            } else if (stats.AwardFlag(710) != 0) {
                // Raises the raw value of skill 15 by 100, so 150 becomes 250. It depends on the
                // award being granted; otherwise the belt is kept and condition 69 is said.
                stats.RaiseSkill(15, stats.GetRaw(15) + 100);
                usedUp = true;
            } else {
                condition = 69;
            }
        }
        break;
    }
    }
    // Looked up again because condition may have changed since verb was chosen, to 69 or 100 for
    // example. If there is no such entry, nothing is said.
    if (remark && defaults != nullptr && defaults->Find(4, verb, condition, 1) != nullptr) {
        line(4, verb, condition);
    }
    // One unit is taken from the stack: a count of 3 becomes 2 and the entry stays, a count of 1
    // becomes 0 and the entry is deleted.
    if (usedUp && item != nullptr) {
        if (--item->count <= 0) {
            delete item;
        }
    }
    if (leave) {
        // The farewell first; the room change follows its end.
        if (hero->ExecuteCommand(KzCommand{25, 0, 0, &gLeave}, 0) == 0) {
            // If the farewell command is not accepted, its callback cannot be relied on, so the
            // room change is requested directly and the hero's input is released.
            iLeaveDue(hero, 0);
        }
    }
    // Started last, when all atoms are in place, including the closing remark.
    script->Start();
    return 0;
}
