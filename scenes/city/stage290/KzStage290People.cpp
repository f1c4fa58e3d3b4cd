// Room 290: the innkeeper's answers, her greeting and conversation, the
// items handed to her, the evening performance and the two guests whose
// pockets the hero may try.
#include "scenes/city/stage290/KzStage290Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

namespace {

constexpr int32_t kKey = 101208;
constexpr int32_t kKnife = 101153;
constexpr int32_t kFrame = 120042;
constexpr int32_t kScrollBar = 120045;

// Items Fiddock takes, with what each does.
enum Gift : int32_t { kGiftStanding, kGiftDeed, kGiftSheet, kGiftPicture, kGiftRecipe };
struct iGift {
    int32_t item;
    Gift gift;
};
// An item missing from this table is still answered: GiveToFiddock speaks its message, but gives
// no effect and leaves it in the inventory. Each item number stands here once, so the search order
// doesn't matter.
constexpr iGift kGifts[] = {
    {101150, kGiftStanding}, {101162, kGiftStanding}, {101173, kGiftStanding}, {101188, kGiftDeed},
    {101203, kGiftSheet},    {101205, kGiftPicture},  {101215, kGiftRecipe},
};

// The greeting line of each visit event (event 8 and 9 are worked out).
constexpr int32_t kGreetings[11] = {0, 1, 25, 33, 38, 0, 53, 59, 0, 0, 0};
// The follow-up page of each visit event after a greeting without a page.
constexpr int32_t kFollowUps[11] = {0, 91, 92, 94, 95, 96, 101, 102, 103, 105, 105};

// Class masks are tested by bit: a mask of 16 or 48 passes the first test, 32 fails it. Without
// hero stats the callers use a mask of 0, which matches neither bit.
constexpr int32_t kClassBit4 = 1 << 4;
constexpr int32_t kClassBit5 = 1 << 5;

} // namespace

// The two query cases only fill in where the hero must stand and return 1; the actual act or item
// event then does the work. Look and act return 0 because they are answered here, while the item
// event passes on the result of GiveToFiddock.
int32_t KzStage290Room::OnFiddockEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage290Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    switch (type) {
    case kKzEventLook:
        room->services->ShowMessageText(room->tree290, 1, 1, 0, 1);
        return 0;
    case KzQueryOf(kKzEventAct):
    case KzQueryOf(kKzEventUseItem):
        event->entryPoint = 14;
        return 1;
    case kKzEventAct:
        room->TalkToFiddock();
        return 0;
    case kKzEventUseItem:
        return room->GiveToFiddock();
    default:
        return 1;
    }
}

// The item on the cursor handed to Fiddock.
int32_t KzStage290Room::GiveToFiddock() {
    // Every lookup is checked before anything changes, so an empty cursor, a missing manager or a
    // cursor entry that is no item returns 1 with no gift applied.
    KzInterfaceMgr* ui = services->interfaceMgr;
    KzInventoryMgr* inventory = services->inventory;
    KzInventoryItem* entry = ui != nullptr ? ui->SelectedItem() : nullptr;
    if (entry == nullptr || inventory == nullptr || !KzInventoryMgr::IsItem(entry->item)) {
        return 1;
    }
    const int32_t item = entry->item;
    const KzItemRecord* record = inventory->ItemInfo(item);
    // The line spoken is chosen by the item's own text number as the verb. The sheet is the
    // exception: it replaces the verb with 54 and picks between two conditions.
    int32_t verb = record != nullptr ? record->textNumber : 0;
    int32_t condition = 0;
    bool consumed = false;
    KzHeroStats* stats = services->heroStats;
    const iGift* gift = nullptr;
    for (const iGift& g : kGifts) {
        gift = g.item == item ? &g : gift;
    }
    // An item without a table entry is sent to the picture case, the one case that checks gift
    // again, so nothing happens there and control goes on to the spoken line.
    switch (gift != nullptr ? gift->gift : kGiftPicture) {
    case kGiftStanding:
        if (stats != nullptr) {
            stats->AdjustStanding(20);
        }
        consumed = true;
        break;
    case kGiftDeed:
        if (stats != nullptr) {
            stats->AwardFlag(628);
            stats->AdjustStanding(50);
        }
        SetFlag(517, true);
        consumed = true;
        break;
    case kGiftSheet:
        verb = 54;
        // Both -1 and 0 count as no sheet handed in, and flag 455 must be set first. The stored
        // day starts the wait for the finished sheet: taken on day 12, it fails the test 12 < 12
        // that day and passes on day 13. In the other branch the item stays with the hero.
        if (Flag(455) && services->state.word1220 <= 0) {
            services->state.word1220 = Day();
            condition = 18;
            consumed = true;
        } else {
            condition = 17;
        }
        break;
    case kGiftPicture:
        // This test keeps items that came here by default from setting flag 455, which unlocks the
        // sheet and the paint topic.
        if (gift != nullptr) {
            SetFlag(455, true);
        }
        break;
    case kGiftRecipe:
        if (stats != nullptr) {
            stats->AwardFlag(176);
            stats->AdjustStanding(50);
        }
        // ChooseEvent wants a day other than word1212 for visit event 3, so storing today holds
        // that event back until a later day.
        services->state.word1212 = Day();
        consumed = true;
        break;
    }
    if (consumed) {
        // One of the stack goes; the manager deletes the entry at 0.
        inventory->Add(item, -1, entry->owner);
    }
    // By now the entry may be gone, so only the copied item data is used. Say returns 0 when it
    // has no message tree, and that becomes 1 here.
    return Say(tree290, 1, verb, condition) == 0 ? 1 : 0;
}

// A talk with Fiddock: the visit's greeting first, then her page.
void KzStage290Room::TalkToFiddock() {
    // The greeting is spoken once a visit. AfterGreeting clears the mark, so a second talk opens
    // the standard page at once.
    if (state.greetingPending == 0) {
        OpenFiddockPage(4, 0, true);
        return;
    }
    int32_t sequence = 1;
    const int32_t line = GreetingLine(&sequence);
    if (line != 0 && sequence != 1) {
        if (KzMessage* message = services->FindMessage(tree290, 1, 8, line, 1)) {
            message->sequencePosition = sequence;
        }
    }
    KzScript* script = services->CreateScript(4);
    if (script == nullptr) {
        return;
    }
    if (line != 0) {
        script->AddSay(kKzFromStart, 0, tree290, 1, 8, line, nullptr);
    } else {
        // With no greeting line a no-op takes the first place, so the callback still has a
        // previous step to follow.
        script->AddNoOp(kKzFromStart, 0);
    }
    // The value 1 makes AfterGreeting open the standard page; 0 would choose the follow-up page of
    // the visit event.
    script->AddCallWithValue(kKzAfterPrevious, 0, AfterFiddockGreeting, 1);
    script->Start();
}

// The greeting of the visit event (0: none) and its sequence.
int32_t KzStage290Room::GreetingLine(int32_t* sequence) {
    *sequence = 1;
    // Choosing a line has side effects: it can set flag 517, advance the remark counter or hand
    // over the key. Call it once for a greeting that will really be spoken, not to look ahead.
    const int32_t event = state.visitEvent;
    KzHeroStats* stats = services->heroStats;
    const int32_t mask = stats != nullptr ? stats->GetClassMask() : 0;
    GameStateBlock& game = services->state;
    if (event == 8) {
        if (game.word1220 > 0 && game.word1220 < Day() && !Flag(188)) {
            return 0;
        }
        if (Flag(518) && !Flag(517)) {
            SetFlag(517, true);
            return 66;
        }
        // The counter runs through six sequences and starts over: 0 gives 1, 5 gives 6 and 6 gives
        // 1 again. It stops at kMostRemarks, which also keeps the byte from wrapping.
        if (game.byte1492 < kMostRemarks) {
            const int32_t counter = game.byte1492;
            game.byte1492 = static_cast<uint8_t>(counter + 1);
            *sequence = counter % 6 + 1;
            return 67;
        }
        return 0;
    }
    // Heroes with one of the two class bits get a line and no key. The others receive the key
    // here, then a line by network slot: slot 0 gives 76 and slot 2 gives 78. Another slot gives
    // no line, but the key has been handed over all the same.
    if (event == 9) {
        if ((mask & kClassBit4) != 0) {
            return 79;
        }
        if ((mask & kClassBit5) != 0) {
            return 80;
        }
        GiveKey();
        const int32_t slot = services->network != nullptr ? services->network->ownSlot : -1;
        return slot >= 0 && slot <= 2 ? 76 + slot : 0;
    }
    // The table has eleven entries, so kEvents must not exceed 10 unless the table grows with it.
    return event >= 1 && event <= kEvents ? kGreetings[event] : 0;
}

uint32_t KzStage290Room::AfterFiddockGreeting(KzScriptAtom*, int32_t value) {
    if (KzStage290Room* room = Current()) {
        room->AfterGreeting(value);
    }
    return kKzAtomDone;
}

// Both ways of going on after a greeting meet here. A value of 1 comes from TalkToFiddock; 0 comes
// from choice 89 and from the script of choice 90, and leads to a page that depends on the visit
// event.
void KzStage290Room::AfterGreeting(int32_t value) {
    state.greetingPending = 0;
    if (value == 1) {
        OpenFiddockPage(4, 0, true);
        return;
    }
    const int32_t event = state.visitEvent;
    if (event == 9 || event == 10) {
        KzHeroStats* stats = services->heroStats;
        const int32_t mask = stats != nullptr ? stats->GetClassMask() : 0;
        if ((mask & (kClassBit4 | kClassBit5)) != 0) {
            Say(tree290, 1, 8, 82);
            return;
        }
    }
    // Visit event 5 normally leads to page 96; once the dance has been accepted, 98 replaces it. A
    // result of 0 opens nothing.
    int32_t c = event >= 1 && event <= kEvents ? kFollowUps[event] : 0;
    if (event == 5 && state.danceAccepted == 1) {
        c = 98;
    }
    if (c != 0) {
        OpenFiddockPage(8, c, false);
    }
}

// A page of Fiddock's talk at (1, verb, condition); the standard page is kept.
void KzStage290Room::OpenFiddockPage(int32_t verb, int32_t condition, bool keep, int32_t closeButton) {
    KzConversationPage* page = services->CreateConversationPage(tree290, closeButton, kFrame, kScrollBar);
    if (page == nullptr) {
        return;
    }
    page->hook = OnFiddockChoice;
    // Only a kept page is stored, because choice 90 has to end it from within the hook. The other
    // pages use the same hook but leave fiddockPage as it is.
    if (keep) {
        fiddockPage = page;
    }
    services->StartConversation(page, 1, verb, condition);
}

uint32_t KzStage290Room::StartArrivalTalkAtom(KzScriptAtom*, int32_t) {
    if (KzStage290Room* room = Current()) {
        room->StartArrivalTalk();
    }
    return kKzAtomDone;
}

void KzStage290Room::StartArrivalTalk() {
    // The last argument is the close button, passed as 0 here, while the other callers leave it at
    // its default. This is the talk in which the dance is accepted or declined.
    OpenFiddockPage(8, 43, false, 0);
    state.arrivalTalkStarted = 1;
}

// One hook serves all of Fiddock's pages and is called for three kinds of event: a topic about to
// be offered, a page that ends and a topic chosen. The dance is only noted when chosen and starts
// when the page ends.
int32_t KzStage290Room::OnFiddockChoice(KzConversationHookArgs* reply, int32_t kind) {
    KzStage290Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    KzHeroStats* stats = room->services->heroStats;
    const int32_t n = reply->noun, v = reply->verb, c = reply->condition;
    const bool paint = n == 1 && v == 29 && (c == 32 || c == 93 || c == 104);
    if (kind == kKzTalkOffer) {
        // The paint topic has three places in the talk under one rule: flag 455 must be set and
        // flag 322 clear. Choosing it sets 322, which withdraws all three.
        if (paint) {
            return room->Flag(455) && !room->Flag(322) ? 1 : 0;
        }
        if (n == 1 && v == 4 && c == 90) {
            return stats != nullptr && stats->HasSkills12And13() != 0 && !room->Flag(528) ? 1 : 0;
        }
        return 1;
    }
    if (kind == kKzTalkEnds) {
        room->fiddockPage = nullptr;
        // The show waits until the page has ended, so its script does not run while the talk is
        // still open.
        if (room->performancePending != 0) {
            room->StartPerformance();
        }
        // Closing a talk retires the visit event: 2 sets 228, 3 sets 229, 6 sets 232 and 7 sets
        // 233, the flags ChooseEvent tests. Events 1, 5 and 9 have 0 here because ChooseEvent
        // marks them when it picks them.
        constexpr int32_t kClosing[11] = {0, 0, 228, 229, 230, 0, 232, 233, 0, 0, 0};
        const int32_t event = room->state.visitEvent;
        if (event >= 1 && event <= kEvents && kClosing[event] != 0) {
            room->SetFlag(kClosing[event], true);
        }
        return 1;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    if (n == 1 && v == 29 && c == 30) {
        room->SetFlag(313, true);
        return 1;
    }
    if (n == 1 && v == 4 && c == 90) {
        // The flag withdraws the topic from later offers. The page is ended before the script is
        // built, since the script speaks and then opens a page of its own.
        room->SetFlag(528, true);
        room->EndPage(room->fiddockPage);
        KzHero* hero = room->Hero();
        KzScript* script = room->services->CreateScript(6);
        // A script that is not started still belongs to this function, so it is deleted when the
        // hero is missing; deleting a null script does nothing.
        if (script == nullptr || hero == nullptr) {
            delete script;
            return 0;
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddAnimate(kKzAfterPrevious, 500, hero, 52, 0);
        script->AddSay(kKzWithPrevious, 1000, room->tree290, 1, 38, 0, nullptr);
        script->AddCallWithValue(kKzAfterPrevious, 0, AfterFiddockGreeting, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
        return 0;
    }
    if (n == 1 && v == 4 && c == 89) {
        room->AfterGreeting(0);
        return 0;
    }
    // Condition 44 declines and 45 accepts, for 10 standing down or up. Nothing moves yet:
    // performancePending is picked up when the page ends.
    if ((n == 1 && v == 29 && c == 44) || (n == 1 && v == 8 && c == 45)) {
        const bool accepted = c == 45;
        if (stats != nullptr) {
            stats->AdjustStanding(accepted ? 10 : -10);
        }
        room->state.danceAccepted = accepted ? 1 : 0;
        room->performancePending = 1;
        return 1;
    }
    if (paint) {
        room->SetFlag(322, true);
        // The stored day times two later events. With the paint chosen on day 12, event 4 can come
        // from day 13 and event 5 from day 17.
        room->services->state.word1216 = room->Day();
        return 1;
    }
    if (c == 2) {
        if (room->MealServed()) {
            room->StartMeal();
            return 1;
        }
        room->Say(room->tree290, 1, 8, 15);
        return 0;
    }
    return 1;
}

// The evening's show after a closed talk: with the dance declined Fiddock
// only goes back behind her counter; accepted, Strutwell takes the stage.
void KzStage290Room::StartPerformance() {
    // The request is cleared first, so closing a later page does not start the show again.
    performancePending = 0;
    KzHero* hero = Hero();
    if (hero == nullptr || fiddock == nullptr) {
        return;
    }
    if (state.danceAccepted == 0) {
        KzScript* script = services->CreateScript(10);
        if (script == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        // Region 37 is opened for Fiddock's walk to entry 2 and soft-blocked again after it.
        // Leaving out either step would bar her way or leave the region open.
        script->AddUnblockRegion(kKzAfterPrevious, 0, 37);
        script->AddUnblockInput(kKzAfterPrevious | kKzDetached, 3000, 1);
        script->AddWalkToEntryFacing(kKzWithPrevious, 0, fiddock, 2, 0);
        script->AddSoftBlockRegion(kKzAfterPrevious, 0, 37);
        script->Start();
        return;
    }
    KzScript* script = services->CreateScript(48);
    if (script == nullptr) {
        return;
    }
    const KzVector black{0.0, 0.0, 0.0};
    const KzVector normal{1.0, 1.0, 1.0};
    // The script gets the address of the room's music pointer, not its value: the play step and
    // the fade at the end share that slot. It must be a member, as a local variable would be gone
    // while the script still runs. CreateCast starts no music in event 5, so the slot is unused
    // until now.
    auto** song = reinterpret_cast<void**>(&music);
    script->AddBlockInput(kKzFromStart, 0);
    script->AddUnblockRegion(kKzAfterPrevious, 0, 51);
    script->AddUnblockRegion(kKzAfterPrevious, 0, 37);
    if (venna != nullptr) {
        script->AddAnimate(kKzAfterPrevious | kKzDetached, 0, venna, 25, 3);
    }
    script->AddPlaySound(kKzAfterPrevious | kKzDetached, 0, 70059, 1.0, -1, song);
    script->AddWalkToEntryFacing(kKzAfterPrevious | kKzDetached, 1500, fiddock, 2, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 7, 0);
    script->AddPlaySample(kKzAfterPrevious, 0, 60329, 1.0, 0);
    // A missing stage, Venna or Strutwell drops only the steps that need them; the remaining steps
    // still run in order.
    if (stage != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious | kKzDetached, 0, stage, 1);
    }
    script->AddClearRegion(kKzWithPrevious | kKzDetached, 0, hero);
    script->AddWalkToEntryPosition(kKzWithPrevious | kKzDetached, 0, hero, 6);
    if (stage != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious | kKzDetached, 100, stage, 8);
    }
    script->AddPlaySample(kKzAfterPrevious, 100, 61012, 1.0, 0);
    // The hero's model stays hidden until the second fade to black, so the hero is out of sight
    // for the whole dance.
    script->AddHideModel(kKzAfterPrevious, 0, hero);
    script->AddViewLightFade(kKzAfterPrevious, 200, black, 1000);
    // The guests and Strutwell are put in place between the fade to black and the fade back, so
    // they do not pop up in view.
    script->AddCallWithValue(kKzAfterPrevious, 400, BringDanceGuestsAtom, 0);
    script->AddCallWithValue(kKzAfterPrevious, 0, DoNothing, 0);
    if (strutwell != nullptr) {
        script->AddShowModel(kKzAfterPrevious, 0, strutwell);
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, strutwell, 6, 0);
    }
    script->AddViewLightFade(kKzAfterPrevious, 1000, normal, 2000);
    if (stage != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious | kKzDetached, 0, stage, 1);
    }
    script->AddPlaySample(kKzAfterPrevious | kKzDetached, 0, 60329, 1.0, 0);
    if (strutwell != nullptr) {
        script->AddWalkToEntryPosition(kKzAfterPrevious | kKzDetached, 500, strutwell, 7);
    }
    script->AddNoOp(kKzAfterPrevious, 1600);
    if (stage != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious | kKzDetached, 0, stage, 8);
    }
    script->AddPlaySample(kKzAfterPrevious, 0, 61012, 1.0, 0);
    if (strutwell != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, strutwell, 25, 0);
        script->AddAnimate(kKzAfterPrevious, 0, strutwell, 26, 0);
    }
    if (stage != nullptr) {
        script->AddAnimateGraphic(kKzWithPrevious, 15000, stage, 1);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60329, 1.0, 0);
    if (strutwell != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, strutwell, 25, 1);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, strutwell, 6);
        script->AddHideModel(kKzAfterPrevious, 0, strutwell);
    }
    // The second dark spell covers the change back: Strutwell has been hidden and the hero's model
    // returns before the light does.
    script->AddViewLightFade(kKzAfterPrevious, 1000, black, 2000);
    script->AddShowModel(kKzAfterPrevious, 0, hero);
    script->AddViewLightFade(kKzAfterPrevious, 1000, normal, 2000);
    script->AddWalkToEntryPosition(kKzAfterPrevious | kKzDetached, 0, hero, 7);
    script->AddPlaySample(kKzAfterPrevious | kKzDetached, 500, 60426, 1.0, 0);
    if (stage != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious | kKzDetached, 2000, stage, 8);
    }
    script->AddPlaySample(kKzAfterPrevious, 2000, 61012, 1.0, 0);
    // This answers the earlier AddClearRegion for the hero. Only after he has walked to entry 20
    // are regions 51 and 37 blocked again, since his way leads through the opened room.
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 20, 1);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 51);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 37);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // The song is lowered to 0.4, not stopped; Shutdown fades it out when the room is left.
    script->AddFadeSound(kKzWithPrevious, 0, song, 0.4, 5000);
    script->Start();
    if (KzHeroStats* stats = services->heroStats) {
        // The award is given as soon as the script has started, not at its end.
        stats->AwardFlag(631);
    }
}

uint32_t KzStage290Room::BringDanceGuestsAtom(KzScriptAtom*, int32_t) {
    if (KzStage290Room* room = Current()) {
        room->BringDanceGuests();
    }
    return kKzAtomDone;
}

// The audience of the dance; once each, however often the atom runs.
void KzStage290Room::BringDanceGuests() {
    if (snuffet == nullptr) {
        snuffet = services->CreateNpc(39, "Snuffet", 10, OnSnuffetEvent);
        if (snuffet != nullptr) {
            snuffet->SetMotion(1);
        }
    }
    if (townPerson == nullptr) {
        townPerson = services->CreateNpc(71, "Town Person", 27, nullptr);
    }
}

int32_t KzStage290Room::OnSnuffetEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    return GuestEvent(false, type, event);
}

int32_t KzStage290Room::OnVennaEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    return GuestEvent(true, type, event);
}

// Both guests share this handler, and the flag picks noun 5 for Venna or 3 for Snuffet. Talking
// opens a page only in certain visits: Snuffet has 95 in event 4 and 97 in event 5, Venna has 97
// in event 5.
int32_t KzStage290Room::GuestEvent(bool venna, int32_t type, KzRoomEvent* event) {
    KzStage290Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    const int32_t noun = venna ? 5 : 3;
    const int32_t visit = room->state.visitEvent;
    switch (type) {
    case kKzEventLook:
        room->services->ShowMessageText(room->tree290, noun, 1, 0, 1);
        return venna ? 1 : 0;
    case kKzEventAct:
        if (!venna && (visit == 4 || visit == 5)) {
            room->OpenGuestPage(3, visit == 4 ? 95 : 97);
        } else if (venna && visit == 5) {
            room->OpenGuestPage(5, 97);
        }
        return 0;
    case kKzEventUseItem: {
        KzInterfaceMgr* ui = room->services->interfaceMgr;
        KzInventoryItem* entry = ui != nullptr ? ui->SelectedItem() : nullptr;
        // The knife is the one item that does something here; another item or an empty cursor
        // returns 1.
        if (entry != nullptr && entry->item == kKnife) {
            return room->PickPocket(venna);
        }
        return 1;
    }
    case KzQueryOf(kKzEventAct):
    case KzQueryOf(kKzEventUseItem):
        if (!venna) {
            event->entryPoint = 28;
        }
        return 1;
    default:
        return 1;
    }
}

void KzStage290Room::OpenGuestPage(int32_t noun, int32_t condition) {
    KzConversationPage* page = services->CreateConversationPage(tree290, 1, kFrame, kScrollBar);
    if (page == nullptr) {
        return;
    }
    page->hook = OnGuestChoice;
    services->StartConversation(page, noun, 8, condition);
}

int32_t KzStage290Room::OnGuestChoice(KzConversationHookArgs*, int32_t) {
    return 1;
}

// A try at a guest's purse with the knife: standing suffers every time;
// one who saw the knife before is on guard; the skill decides the rest.
int32_t KzStage290Room::PickPocket(bool venna) {
    // Two skill tests decide the outcome. Passing the first takes the purse, passing the second
    // means an unnoticed failure, and failing both puts the guest on guard for good.
    KzHeroStats* stats = services->heroStats;
    if (stats == nullptr) {
        return 0;
    }
    stats->AdjustStanding(-100);
    const int32_t sawKnife = venna ? 430 : 582;
    const int32_t robbed = venna ? 358 : 365;
    if (Flag(sawKnife)) {
        Say(tree290, 7, 8, venna ? 109 : 108);
        return 0;
    }
    if (stats->UseSkill(14, venna ? 250 : 275, 0) != 0) {
        // Each purse pays once. The first success sets the guest's flag, pays 35 from Venna or 40
        // from Snuffet (a negative payment is a gain) and grants the award; later successes only
        // get a line.
        if (!Flag(robbed)) {
            SetFlag(robbed, true);
            services->PayMoney(venna ? -35 : -40, 1, 1);
            Say(tree290, 7, 8, venna ? 112 : 110);
            stats->AwardFlag(667);
        } else {
            Say(tree290, 7, 8, venna ? 113 : 111);
        }
        return 0;
    }
    // Passing this test leaves the sawKnife flag clear, so the hero may try again, though each try
    // costs the standing above.
    if (stats->UseSkill(12, 400, 0) != 0) {
        Say(tree290, 7, 8, 114);
    } else {
        Say(tree290, venna ? 5 : 3, 8, 115);
        SetFlag(sawKnife, true);
    }
    return 0;
}
