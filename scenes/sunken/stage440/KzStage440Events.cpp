// Room 440: the player's actions at the gate (looks, the hand, the items and
// spells on the hinges and the doors), the throw at the gate, the gate's
// conversation and the knock-out blow on a guard.
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/sunken/stage440/KzStage440Keys.h"
#include "scenes/sunken/stage440/KzStage440Room.h"

#include <algorithm>

using namespace stage440;

namespace {

// Both query types are derived with KzQueryOf from the event they precede, so HandleEvent can
// answer the question and the event itself in one switch.
constexpr int32_t kQueryThrow = KzQueryOf(kKzEventThrow);
constexpr int32_t kQueryAct = KzQueryOf(kKzEventAct);
constexpr int32_t kEquipSlots = 5;
constexpr int32_t kThiefBit = 4; // the class mask's bit 2

// kGateNoun is not among these four nouns, so code that means the gate as a whole has to test for
// it separately.
bool IsGateNoun(int32_t noun) {
    return noun == kHingeNoun || noun == kHinge14Noun || noun == kDoorLeftNoun || noun == kDoorRightNoun;
}

bool IsDoor(int32_t noun) {
    return noun == kDoorLeftNoun || noun == kDoorRightNoun;
}

// The verbs of items that bounce off the doors, and those thrown at them.
bool IsBouncingVerb(int32_t verb) {
    // The ranges leave gaps at 73 to 76 and at 82. OnDoorItem asks this before it looks for a
    // throw verb, so a verb that stood in both sets would bounce and never be thrown.
    return (verb >= 66 && verb <= 72) || (verb >= 77 && verb <= 81) || verb == 83 || verb == 84 ||
           verb == kBlackjack || verb == 138;
}

// ThrowAtGate treats these two items apart: a hit with one of them uses up an item and leaves the
// gate shut, while a hit with any other throw item opens it.
bool IsFirstKind(int32_t item) {
    return item == 101117 || item == 101118;
}

} // namespace

void KzStage440Room::ShowText(int32_t noun, int32_t verb, int32_t condition) {
    services->ShowMessageText(roomTree, noun, verb, condition, 1);
}

void KzStage440Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    services->Say(roomTree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Returns 0 when the room has dealt with the event and 1 to leave it to the engine. The On...
// handlers called from here keep the same convention, so their results are passed straight back.
int32_t KzStage440Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    if (hero != nullptr && hero->motion.motion == kHeroSlowMotion && IsGateNoun(noun)) {
        Say(kHeroNoun, kSays, 23);
        return 0;
    }
    switch (type) {
    case kQueryThrow: {
        // Only a shut gate, a door noun and a selected throw item together start the throw from
        // the query; if one is missing, the query goes on to the engine.
        KzInventoryItem* item =
            services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
        if (gateOpen == 0 && IsDoor(noun) && item != nullptr && IsThrowItem(item->item)) {
            ThrowAtGate(item->item);
            return 0;
        }
        return 1;
    }
    case kQueryAct:
        // The doors get the throw entry whether the gate is open or shut, while the gate noun gets
        // the inside entry only once it is open. The query is still left to the engine, which
        // receives the changed entry point.
        if (IsDoor(noun)) {
            event->entryPoint = kThrowEntry;
        } else if (gateOpen != 0 && noun == kGateNoun) {
            event->entryPoint = kInsideEntry;
        }
        return 1;
    case kKzEventLook:
        return OnLook(event);
    case kKzEventAct:
        return OnHand(event);
    case kKzEventUseItem:
        return OnItem(event);
    case kKzEventCastSpell:
        return OnSpell(event);
    case kKzEventQueryReach: {
        if (noun != kGateNoun && noun != kHingeNoun) {
            return 0;
        }
        // The gate and the main hinge are in reach (0) only from the strip of z between -2.5 and
        // 5.0, both ends included: z = 5.0 gives 0, z = 6.0 gives 1. Without a hero z counts as
        // 0.0, which lies inside the strip.
        const double z = hero != nullptr ? hero->position.z : 0.0;
        return z >= -2.5 && z <= 5.0 ? 0 : 1;
    }
    default:
        return 1;
    }
}

int32_t KzStage440Room::OnLook(KzRoomEvent* event) {
    const int32_t noun = event->noun;
    if (noun == kGateNoun || IsDoor(noun) || noun == kWallNoun) {
        // Only the condition is changed here. The event still returns 1, so the engine carries on
        // with the look under condition 1.
        if (Flag(fHingeOff)) {
            event->condition = 1;
        }
        return 1;
    }
    if (noun == kHingeNoun && Flag(fAtlantisPeace)) {
        ShowText(kHingeNoun, kLook, 19);
        return 0;
    }
    return 1;
}

// An open gate swallows the hand on kGateNoun, but leaves it to the engine on the hinges and
// doors. For hinges peace is tested before the open gate and for doors after it, so at peace with
// the gate open a door goes to the engine while the main hinge still shows text 19.
int32_t KzStage440Room::OnHand(KzRoomEvent* event) {
    const int32_t noun = event->noun;
    if (noun == kGateNoun) {
        return gateOpen != 0 ? 0 : 1;
    }
    if (noun == kHingeNoun || noun == kHinge14Noun) {
        if (Flag(fAtlantisPeace)) {
            if (noun == kHinge14Noun) {
                return 1;
            }
            ShowText(kHingeNoun, kHand, 19);
            return 0;
        }
        if (gateOpen != 0) {
            return 1;
        }
        StartGateTalk(noun);
        return 0;
    }
    if (IsDoor(noun)) {
        if (gateOpen != 0) {
            return 1;
        }
        if (Flag(fAtlantisPeace)) {
            ShowText(noun, kHand, 19);
            return 0;
        }
        StartGateTalk(noun);
        return 0;
    }
    return 1;
}

int32_t KzStage440Room::OnItem(KzRoomEvent* event) {
    switch (event->noun) {
    case kHingeNoun:
        return OnHingeItem(event->verb);
    case kHinge14Noun:
        return OnHinge14Item(event->verb);
    case kDoorLeftNoun:
    case kDoorRightNoun:
        return OnDoorItem(event->noun, event->verb);
    default:
        return 1;
    }
}

// The main hinge is worked in a fixed order, kept in the state. kTool clears hingeUntreated, kOil
// then clears hingeFast, and only after that do the pry verbs work. Oil used first just shows text
// 0 and changes nothing. Once fHingeOff is set, every verb is left to the engine.
int32_t KzStage440Room::OnHingeItem(int32_t verb) {
    if (Flag(fHingeOff)) {
        return 1;
    }
    switch (verb) {
    case kOil:
        if (Flag(fAtlantisPeace)) {
            ShowText(kHingeNoun, kOil, 19);
        } else if (state.hingeUntreated != 0) {
            ShowText(kHingeNoun, kOil, 0);
        } else {
            ShowText(kHingeNoun, kOil, 13);
            if (Sound* creak = services->CreateSound(kCreakSound, 0)) {
                creak->Play();
            }
            if (Sound* give = services->CreateSound(kGiveSound, 0)) {
                give->PlayAfter(1000, 0);
            }
            state.hingeFast = 0;
        }
        return 0;
    case kTool:
        if (state.hingeUntreated == 0) {
            ShowText(kHingeNoun, kHand, 13);
        } else if (hero != nullptr) {
            if (KzScript* script = NewScript(3, false)) {
                script->AddWalkToEntryFacing(kKzFromStart, 0, hero, kHingeEntry, 0);
                script->AddPlaySample(kKzAfterPrevious, 0, kOilSound, 1.0, 0);
                script->AddSay(kKzAfterPrevious, 0, roomTree, kHingeNoun, kTool, 0, nullptr);
                script->Start();
            }
            // Cleared at once rather than at the end of the walk, and even if no script could be
            // made, so oil counts from this moment. Without a hero this branch is not entered and
            // the hinge stays untreated.
            state.hingeUntreated = 0;
        }
        return 0;
    case kPryA:
    case kPryB:
        // A gate that is already open or a hinge that is still fast leaves the pry to the engine.
        // Past this test the flag is set for good, door A opens and the guards are called.
        if (gateOpen != 0 || state.hingeFast != 0) {
            return 1;
        }
        ShowText(kHingeNoun, kPryA, 18);
        SetFlag(fHingeOff, true);
        if (hero != nullptr) {
            hero->GoToLocation(kPryEntry, 0);
        }
        OpenGateA(1);
        CallGuards();
        return 0;
    default:
        return 1;
    }
}

// This hinge has just one step: kTool marks it treated, and a second use shows text 13. Unlike the
// main hinge, it is marked even when there is no hero to walk there, and nothing here opens the
// gate.
int32_t KzStage440Room::OnHinge14Item(int32_t verb) {
    if (verb != kTool) {
        return 1;
    }
    if (state.hinge14Treated != 0) {
        ShowText(kHinge14Noun, kHand, 13);
        return 0;
    }
    if (hero != nullptr) {
        if (KzScript* script = NewScript(3, false)) {
            script->AddWalkToEntryFacing(kKzFromStart, 0, hero, kHinge14Entry, 0);
            script->AddPlaySample(kKzAfterPrevious, 0, kOilSound, 1.0, 0);
            script->AddSay(kKzAfterPrevious, 0, roomTree, kHinge14Noun, kTool, 0, nullptr);
            script->Start();
        }
    }
    state.hinge14Treated = 1;
    return 0;
}

int32_t KzStage440Room::OnDoorItem(int32_t noun, int32_t verb) {
    // The place of the verb in kThrowVerbs is also the place of its item in kThrowItems: a verb
    // found at index 2 throws kThrowItems[2]. The two tables must keep the same order and length.
    const auto thrown = std::find(std::begin(kThrowVerbs), std::end(kThrowVerbs), verb);
    const bool throwVerb = thrown != std::end(kThrowVerbs);
    if (Flag(fAtlantisPeace)) {
        // The peace range 66 to 84 has no gaps, so it also catches 73 to 76 and 82, which
        // IsBouncingVerb leaves out. At peace nothing is thrown, because this block returns before
        // the throw is looked at.
        if ((verb >= 66 && verb <= 84) || verb == kBlackjack || verb == 138) {
            ShowText(noun, 37, 19);
            return 0;
        }
        return 1;
    }
    if (IsBouncingVerb(verb)) {
        ShowText(noun, 37, 0);
        return 0;
    }
    if (throwVerb) {
        ThrowAtGate(kThrowItems[thrown - std::begin(kThrowVerbs)]);
        return 0;
    }
    return 1;
}

int32_t KzStage440Room::OnSpell(KzRoomEvent* event) {
    const int32_t noun = event->noun;
    // The peace spell is tested before the noun, so it is answered the same way whatever it is
    // cast on. The open spell works on the gate and the doors, but not on the hinges.
    if (event->verb == kPeaceSpell) {
        if (Flag(fAtlantisPeace)) {
            ShowText(kPeaceNoun, kPeaceSpell, 3);
            return 0;
        }
        return 1;
    }
    if (event->verb != kOpenSpell || (noun != kGateNoun && !IsDoor(noun))) {
        return 1;
    }
    if (Flag(fAtlantisPeace)) {
        ShowText(noun, kOpenSpell, 19);
        return 0;
    }
    if (gateOpen != 0) {
        return 1;
    }
    OpenGateB(1);
    CallGuards();
    return 0;
}

// The throw.

bool KzStage440Room::IsThrowItem(int32_t item) {
    return std::find(std::begin(kThrowItems), std::end(kThrowItems), item) != std::end(kThrowItems);
}

namespace {
// The sound of the throw under way (its hit sound when it hits).
Sound* gThrowSound = nullptr;
} // namespace

// Builds the whole throw as one script and returns before it has played. An item that is not in
// the hero's inventory is simply not equipped; the throw goes on without it.
void KzStage440Room::ThrowAtGate(int32_t item) {
    if (hero == nullptr) {
        return;
    }
    if (services->inventory != nullptr) {
        if (KzInventoryItem* entry = services->inventory->Find(item, KzInventoryMgr::kHero)) {
            services->inventory->Equip(entry, 1);
        }
    }
    KzScript* script = NewScript(13, false);
    if (script == nullptr) {
        return;
    }
    // Input is blocked for the length of the throw. Both branches below must therefore add their
    // own unblock step, or the player would be left without control.
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kThrowEntry, 0);
    KzHeroStats* stats = services->heroStats;
    // The outcome is rolled now, before the hero has walked to the spot, because the steps added
    // to the script depend on it.
    const bool hits = stats != nullptr && stats->SkillCheck(0, 350, 0) != 0;
    script->AddAnimate(kKzAfterPrevious, 500, hero, 72, -1);
    // The script gets the address of this pointer and fills it when the sound step runs, after
    // this function has returned, so a local variable would not do. Clearing it first keeps a
    // sound of an earlier throw from being taken for this one.
    gThrowSound = nullptr;
    if (hits) {
        script->AddPlaySound(kKzWithPrevious, 400, kGiveSound, 1.0, 0,
                             reinterpret_cast<void**>(&gThrowSound));
        if (IsFirstKind(item)) {
            script->AddCallWithValue(kKzWithPrevious, 300, OnThrowHits, item);
            script->AddSay(kKzAfterPrevious, 0, roomTree, kHeroNoun, kSays, 10, nullptr);
        } else {
            script->AddCallWithValue(kKzAfterPrevious, 0, OpenGateFromThrow, kDoorBPicture);
        }
        script->AddAnimate(kKzAfterPrevious, 0, hero, 0, -1);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    } else {
        script->AddPlaySound(kKzWithPrevious, 400, kCreakSound, 1.0, 0,
                             reinterpret_cast<void**>(&gThrowSound));
        script->AddAnimate(kKzAfterPrevious, 400, hero, 0, -1);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->AddSay(kKzAfterPrevious, 0, roomTree, kHeroNoun, kSays, 11, nullptr);
        const bool skilled =
            stats != nullptr && (stats->HasSkills12And13() != 0 || (stats->classMask & kThiefBit) != 0);
        if (!IsFirstKind(item) && skilled) {
            script->AddSay(kKzAfterPrevious, 7000, roomTree, kHeroNoun, kSays, 12, nullptr);
        }
    }
    script->Start();
}

// Runs as a script step, so it finds the room through Current() and finishes quietly if there is
// none.
uint32_t KzStage440Room::OnThrowHits(KzScriptAtom*, int32_t item) {
    KzStage440Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    if (Sound* sound = room->services->CreateSound(kHitSound, 0)) {
        sound->Play();
    }
    if (gThrowSound != nullptr) {
        gThrowSound->Channel().keep = 0;
        gThrowSound = nullptr;
    }
    KzInventoryMgr* inventory = room->services->inventory;
    // The item is looked up again because the script runs later than the throw began, and by then
    // it may be gone. It is unequipped before one is taken off the count, and the entry is not
    // used after that.
    KzInventoryItem* entry = inventory != nullptr ? inventory->Find(item, KzInventoryMgr::kHero) : nullptr;
    if (entry != nullptr && entry->count > 0) {
        inventory->Unequip(entry);
        inventory->Add(item, -1, KzInventoryMgr::kHero);
    }
    return kKzAtomDone;
}

// The picture number chooses the door; ThrowAtGate passes kDoorBPicture, which leads to OpenGateB.
// A number that matches neither door opens nothing, yet the guards are still called.
uint32_t KzStage440Room::OpenGateFromThrow(KzScriptAtom*, int32_t picture) {
    KzStage440Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    if (picture == kDoorAPicture) {
        room->OpenGateA(1);
    } else if (picture == kDoorBPicture) {
        room->OpenGateB(1);
    }
    room->CallGuards();
    return kKzAtomDone;
}

// The gate's conversation.

void KzStage440Room::StartGateTalk(int32_t noun) {
    KzConversationPage* page = services->CreateConversationPage(roomTree, 1, 120042, 120045);
    if (page == nullptr) {
        return;
    }
    // The hook has to be in place before the conversation starts, since it is what routes offered
    // and chosen replies back to this room.
    page->hook = OnGateConverse;
    services->StartConversation(page, noun, kHand, 0);
}

int32_t KzStage440Room::OnGateConverse(KzConversationHookArgs* reply, int32_t phase) {
    KzStage440Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    switch (phase) {
    case kKzTalkOffer:
        return room->GateReplyOffered(*reply);
    case kKzTalkChosen:
        return room->GateReplyChosen(*reply);
    default:
        return 1;
    }
}

// Answers 0 for a reply that does not apply. Without the skills these are the oil and the skilled
// replies. With them it is only the oil reply on the main hinge, once hingeFast is 0 and there is
// nothing left to loosen.
int32_t KzStage440Room::GateReplyOffered(const KzConversationHookArgs& reply) const {
    KzHeroStats* stats = services->heroStats;
    const bool skilled = stats != nullptr && stats->HasSkills12And13() != 0;
    if (!skilled) {
        return reply.condition == kOilReply || reply.condition == kSkilledReply ? 0 : 1;
    }
    return reply.condition == kOilReply && reply.noun == kHingeNoun && state.hingeFast == 0 ? 0 : 1;
}

int32_t KzStage440Room::GateReplyChosen(KzConversationHookArgs& reply) {
    switch (reply.condition) {
    case kTapReply:
        if (KzScript* script = NewScript(4, false)) {
            script->AddPlaySample(kKzFromStart, 0, kTapSound, 0.6, 0);
            script->AddPlaySample(kKzWithPrevious, 350, kTapSound, 0.72, 0);
            script->AddPlaySample(kKzWithPrevious, 352, kTapSound, 0.65, 0);
            script->AddPlaySample(kKzWithPrevious, 372, kLastTapSound, 0.8, 0);
            script->Start();
        }
        return 1;
    case kThrowReply: {
        KzInventoryMgr* inventory = services->inventory;
        // The first throw item found in the five equipment slots is used. With no inventory or no
        // such item the loop ends without a throw and the reply returns 1 like the others.
        for (int32_t slot = 0; inventory != nullptr && slot < kEquipSlots; ++slot) {
            KzInventoryItem* entry = inventory->equipment[slot];
            if (entry != nullptr && IsThrowItem(entry->item)) {
                // One throw: the page closes for it.
                ThrowAtGate(entry->item);
                services->CloseTopPage();
                return 0;
            }
        }
        return 1;
    }
    case kOilReply:
        // The same step as kOil in OnHingeItem, without its sounds: it needs the hinge to have
        // been treated first. The reply is passed by reference, so the caller sees its noun set to
        // 0.
        if (state.hingeUntreated == 0 && reply.noun == kHingeNoun) {
            ShowText(kHingeNoun, kOil, 13);
            state.hingeFast = 0;
            reply.noun = 0;
        }
        return 1;
    default:
        return 1;
    }
}

// Knocking out a guard.

int32_t KzStage440Room::OnGuardNotify(KzCharacter* guard, int32_t type, KzRoomEvent* event) {
    // Only the blackjack used on a guard who is not already lying dead is taken here; everything
    // else returns 1.
    KzStage440Room* room = Current();
    if (room == nullptr || guard == nullptr || event == nullptr || type != kKzEventUseItem ||
        event->verb != kBlackjack || guard->motion.motion == kLyingDead) {
        return 1;
    }
    return room->KnockOutGuard(guard);
}

int32_t KzStage440Room::KnockOutGuard(KzCharacter* guard) {
    if (hero != nullptr) {
        hero->PlayAnimation(15, 0);
    }
    // The cast is not checked at run time, so having stats serves as the sign that the character
    // is a combatant. A guard without stats skips the Evaluate test.
    auto* combatant = guard->GetStats() != nullptr ? static_cast<KzCombatant*>(guard) : nullptr;
    if (combatant != nullptr && combatant->Evaluate(0, 0, 0) != 0) {
        Say(kHeroNoun, kSays, 22);
        return 0;
    }
    KzHeroStats* stats = services->heroStats;
    const auto attack = [&] {
        guard->SetCombatMode(kEngaged);
        if (hero != nullptr) {
            guard->SetTarget(hero);
        }
    };
    if (stats == nullptr || stats->SkillCheck(12, 400, 0) == 0) {
        Say(kGuardNoun, kSays, 21);
        attack();
        return 0;
    }
    if (stats->SkillCheck(6, 370, 0) == 0) {
        if (hero != nullptr) {
            guard->FaceCharacter(hero);
        }
        attack();
        return 0;
    }
    stats->ScoreFlag(pfDidBlackJack);
    // Combat mode and health are set at once, before the script plays the fall, so the guard is
    // out of the fight while he is still dropping.
    guard->SetCombatMode(0);
    if (KzStats* guardStats = guard->GetStats()) {
        guardStats->SetHealth(0);
    }
    if (KzScript* script = NewScript(4, false)) {
        script->AddSetMotion(kKzFromStart, 1000, guard, kLyingDead);
        script->AddAnimate(kKzAfterPrevious, 0, guard, 22, 2);
        script->AddSendProperty17(kKzAfterPrevious, 0, guard, 0);
        // Added last but timed from the start of the script, so the knock sounds at once and the
        // guard takes the lying motion 1000 later.
        script->AddPlaySample(kKzFromStart, 0, kKnockSound, 1.0, 0);
        script->Start();
    }
    // From here on the guard's messages come from the room's own tree under kDownGuardNoun. The
    // count of standing guards is held at zero or above.
    guard->SetMessageTree(roomTree, kDownGuardNoun);
    guardsUp = std::max(0, guardsUp - 1);
    return 0;
}
