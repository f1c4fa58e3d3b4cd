// Room 210: the dock trader, the passage agent, the night caller and the
// passer-by. Each is on the docks by a schedule of the time of day (latched
// in the state block for the visit), greets by a stage worked out from game
// flags, and answers the hero's acts, items and replies through filters and
// conversation hooks.
#include "scenes/city/stage210/KzStage210Room.h"

#include "scenes/city/stage210/KzStage210Keys.h"
#include "scenes/framework/KzFlagRules.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <iterator>

using namespace stage210;

namespace {

constexpr double kTraderHeading = 0.1;
// The trader can be dealt with from below this distance; at exactly 20 the normal reach rule
// applies again.
constexpr double kTraderReach = 20.0;
// Shared by the two tricks, the one on the trader and the one on the agent.
constexpr int32_t kTrickAnimation = 52;
constexpr int32_t kClassBit1 = 1 << 1;
constexpr int32_t kClassBit4 = 1 << 4;
constexpr int32_t kClassBit5 = 1 << 5;
constexpr int32_t kNightCallerFirstDay = 5;
// Days counted from the one stored in word1480. With a first visit on day 6, he can come again
// from day 11.
constexpr int32_t kNightCallerPause = 5;

// The dock trader's greeting by stage 1-7 (stage 8 goes by the class).
constexpr int32_t kTraderGreeting[] = {16, 23, 28, 33, 38, 42, 46};
// The passage agent's greeting by stage 1-7.
constexpr int32_t kAgentGreeting[] = {6, 10, 16, 22, 27, 32, 37};
// The night caller's greeting by stage 1-3.
constexpr int32_t kNightGreeting[] = {2, 11, 14};

// Replies whose offer marks what the trader and the agent were asked about.
struct iAsked {
    // The number of the reply within its conversation. Noun and verb are not part of the entry.
    int32_t condition;
    int32_t flag;
};
// The first entry matters for the stage: once reply 21 has been offered, flag 564 is set and
// ComputeTraderStage no longer falls back to stage 1.
constexpr iAsked kTraderAsked[] = {{21, 564}, {27, 565}, {32, 566}, {37, 567}, {41, 568}, {45, 569}};
// Each flag closes the stage of the same number in ComputeAgentStage. Offering reply 7 sets
// fAgentStep1, for example, and stage 1 is then not chosen again.
constexpr iAsked kAgentAsked[] = {{7, fAgentStep1},  {14, fAgentStep2}, {21, fAgentStep3},
                                  {26, fAgentStep4}, {31, fAgentStep5}, {36, fAgentStep6}};

// Sets the flag of every entry with this condition and does nothing for a condition that is not
// listed. Calling it again for the same reply is harmless, since the flag is simply set once more.
void iMarkAsked(KzRoomServices* services, const iAsked* table, size_t count, int32_t condition) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].condition == condition) {
            services->state.SetFlag(table[i].flag, true);
        }
    }
}

// The wares the trader buys from the hero (his sell session opens after his
// line on them), and the gifts he and the agent answer with a line of their
// own.
constexpr int32_t kWares[] = {101101, 101102, 101104, 101105, 101106, 101107, 101108, 101109, 101110, 101113,
                              101116, 101117, 101118, 101119, 101120, 101121, 101122, 101124, 101125, 101126,
                              101127, 101128, 101178, 101179, 101181, 101212, 101213, 101214};
// The same four items that AgentUseItem accepts as gifts under fAgentGift.
constexpr int32_t kDeclinedGifts[] = {101146, 101148, 101149, 101151};

// Searches from first up to but not including last, one by one, so the tables need not be sorted.
bool iIn(const int32_t* first, const int32_t* last, int32_t item) {
    return std::find(first, last, item) != last;
}

// The night caller's gifts: the flag each sets and the verb of his thanks.
struct iNightGift {
    int32_t item;
    int32_t flag;
    int32_t verb;
};
// NightUseItem looks items up here. The four flags are the ones counted in the table of the first
// hint, so a new gift needs a place in both tables.
constexpr iNightGift kNightGifts[] = {{101173, fNightGift1, 53},
                                      {101144, fNightGift2, 11},
                                      {101162, fNightGift3, 9},
                                      {101186, fNightGift4, 52}};

// The night caller's hints: {award flag, how many, the flags counted..., 0}.
constexpr int32_t kHint1[] = {fNightHint1, 3, fNightGift3, fNightGift4, fNightGift1, fNightGift2, 0};
// Four of these six flags are wanted. OnNightTalk sets topics 2, 3, 4 and 6, which is already
// enough for the hint.
constexpr int32_t kHint2[] = {
    fNightHint2, 4, fNightTopic3, fNightTopic1, fNightTopic6, fNightTopic2, fNightTopic4, fNightTopic5, 0};

} // namespace

// Stages.

void KzStage210Room::ComputeTraderStage() {
    // A stage is open while its first flag is set and its second is still clear. The tests run
    // from stage 6 down and the first hit wins, so with the pairs of 2 and 4 both open the result
    // is 4.
    const auto pair = [this](int32_t a, int32_t b) { return Flag(a) && !Flag(b); };
    // What remains when no pair is open and the trader has already been asked about the first
    // matter.
    int32_t stage = 7;
    if (!SinglePlayer()) {
        // With several players the story flags are passed over, and the greeting is picked by
        // class in OnTraderEvent.
        stage = 8;
    } else if (pair(fTraderStage6a, fTraderStage6b)) {
        stage = 6;
    } else if (pair(fTraderStage5a, fTraderStage5b)) {
        stage = 5;
    } else if (pair(fTraderStage4a, fTraderStage4b)) {
        stage = 4;
    } else if (pair(fTraderStage3a, fTraderStage3b)) {
        stage = 3;
    } else if (pair(fExtendedWares, fTraderStage2b)) {
        stage = 2;
    } else if (!Flag(fTraderAsked1)) {
        stage = 1;
    }
    state.traderStage = stage;
}

void KzStage210Room::ComputeAgentStage() {
    const auto clear = [this](int32_t flag) { return !Flag(flag); };
    // Stage 7 is the rest case. The tests run from the latest stage to the earliest, and each
    // wants its own step flag clear, so finishing a step lets an earlier unfinished one show or
    // ends at 7.
    int32_t stage = 7;
    if (Flag(fHalfFare) && clear(fAgentStep6)) {
        stage = 6;
    } else if (Flag(fTraderStage6a) && clear(fTraderStage6b) && clear(fAgentStep5)) {
        stage = 5;
    } else if (Flag(fTraderStage4b) && clear(fAgentStep4)) {
        stage = 4;
    } else if (Flag(fTraderStage3a) && clear(fTraderStage3b) && clear(fAgentStep3)) {
        stage = 3;
    } else if (Flag(fExtendedWares) && clear(fTraderStage2b) && clear(fAgentStep2)) {
        stage = 2;
    } else if (clear(fAgentStep1)) {
        stage = 1;
    }
    // Read later by OnAgentEvent for the greeting, by OnAgentTalk for the topic page and by
    // OnPassageAnswer for the step that a payment marks.
    state.agentStage = stage;
}

// Works out which visit this is, and marks it as made only when commit is true. Committing changes
// the next answer: after stage 1 is committed, fNightVisit1 is set and another call would give 2.
// A caller that only wants the stage must therefore pass false.
void KzStage210Room::ComputeNightStage(bool commit) {
    GameStateBlock& game = services->state;
    // The day of the night caller's first visit; a saved value of any size
    // is only compared with.
    const int64_t firstDay = game.word1480;
    // Needs the second visit made and the third not. Once the third is committed,
    // NightCallerScheduled refuses him for good.
    if (Flag(fNightVisit2) && !Flag(fNightVisit3) && int64_t{Day()} >= firstDay) {
        state.nightStage = 3;
        if (commit) {
            SetFlag(fNightVisit3, true);
        }
    } else if (Flag(fNightVisit1)) {
        state.nightStage = 2;
        if (commit) {
            SetFlag(fNightVisit2, true);
        }
    } else {
        state.nightStage = 1;
        if (commit) {
            SetFlag(fNightVisit1, true);
        }
        // Written without commit as well. That does no harm, because NightCallerScheduled reads
        // the day only once fNightVisit1 is set.
        game.word1480 = Day();
    }
}

// Schedules.

bool KzStage210Room::TraderScheduled() {
    const double t = Time();
    // A latch: once set, the trader stays for the whole visit, so a hero who arrives just before
    // five still finds him after five. Both ends of the span from seven to five are included.
    if (state.traderHere != 0 || (t >= kSeven && t <= kFive) || people[kTrader] != nullptr) {
        state.traderHere = 1;
    }
    return state.traderHere != 0;
}

bool KzStage210Room::AgentScheduled() {
    const double t = Time();
    // The conditions count only until the latch is set. An agent who is already here does not
    // vanish at noon, or when a raid begins, by way of this method.
    if (state.agentHere != 0 || (SinglePlayer() && t >= kSeven && t <= kNoon && !Raid())) {
        state.agentHere = 1;
    }
    return state.agentHere != 0;
}

bool KzStage210Room::NightCallerScheduled() const {
    const int64_t day = Day();
    // A caller who has never come needs no pause. The sum is made in 64 bits, so a very large
    // saved day cannot overflow.
    const bool rested = !Flag(fNightVisit1) || day >= int64_t{services->state.word1480} + kNightCallerPause;
    // The small hours only, from midnight up to and including four, and not before day 5.
    return day >= kNightCallerFirstDay && !Raid() && Time() <= kFour && !Flag(fNightVisit3) && rested;
}

bool KzStage210Room::PasserByScheduled() const {
    KzHeroStats* stats = services->heroStats;
    // Either test admits the hero. Without hero stats neither can be answered, and the passer-by
    // does not come.
    const bool classed = stats != nullptr && (stats->IsClass3() != 0 || (ClassMask() & kClassBit1) != 0);
    return SinglePlayer() && classed && Flag(fPasserByDue) && !Flag(fPasserByDone);
}

// The people made.

const char* KzStage210Room::Name(int32_t noun) const {
    const char* name = tree199 != nullptr ? tree199->GetText(noun, 4, 1, 1) : nullptr;
    // Callers get an empty name instead of a null pointer when the tree or the text is missing.
    return name != nullptr ? name : "";
}

// The slot in people is written even when the creation fails, so a null slot reliably means that
// the person is absent. The tests for the trader and the agent elsewhere in the room rest on this.
KzCharacter* KzStage210Room::MakePerson(Person who, int32_t kind, int32_t nameNoun, int32_t entry,
                                        KzCharacter::NotifyHookFn filter, KzMessageTree* tree, int32_t noun) {
    KzCharacter* person = services->CreateNpc(kind, Name(nameNoun), entry, filter);
    people[who] = person;
    if (person != nullptr) {
        person->SetMessageTree(tree, noun);
    }
    return person;
}

void KzStage210Room::SetUpTrader() {
    // Kept apart from the raid: in a raid the trader is not made, but the shutters still follow
    // his hours.
    const bool due = TraderScheduled();
    if (due && !Raid()) {
        if (KzCharacter* trader =
                MakePerson(kTrader, kTraderKind, 18, kTraderEntry, OnTraderEvent, tree210, kTraderNoun)) {
            trader->attackCallback = OnPeacefulAttacked;
            trader->heading = kTraderHeading;
            // Nothing else of the room arms his greeting: he greets at the
            // first talk of each visit.
            state.traderGreeting = 1;
        }
    }
    for (Kz2DObject* shutter : shutters) {
        if (shutter != nullptr) {
            // State 0 goes with the trader's hours and 1 with the rest of the day.
            shutter->SetState(due ? 0 : 1);
        }
    }
    ComputeTraderStage();
}

void KzStage210Room::SetUpAgent() {
    if (AgentScheduled()) {
        if (KzCharacter* agent =
                MakePerson(kAgent, kAgentKind, 29, kAgentEntry, OnAgentEvent, tree211, kAgentNoun)) {
            agent->attackCallback = OnPeacefulAttacked;
            state.agentGreeting = 1;
        }
    }
    // Done whether or not he was made, so the stage in the state block is current in either case.
    ComputeAgentStage();
}

void KzStage210Room::SetUpNightCaller() {
    state.nightCallerHere = NightCallerScheduled() ? 1 : 0;
    if (state.nightCallerHere == 0) {
        return;
    }
    if (KzCharacter* caller =
            MakePerson(kNightCaller, kNightKind, 23, kNightEntry, OnNightEvent, tree212, kNightNoun)) {
        caller->attackCallback = OnPeacefulAttacked;
        // Only looks: the stage is needed for the greeting, but being placed in the room does not
        // yet count as a visit made.
        ComputeNightStage(false);
        state.nightGreeting = 1;
    }
}

void KzStage210Room::SetUpPasserBy() {
    if (!PasserByScheduled()) {
        return;
    }
    // Made without an event filter, so he has no answers of his own. His whole part is the walk
    // below.
    KzCharacter* passer =
        MakePerson(kPasserBy, kPasserByKind, 24, kPasserByEntry, nullptr, tree210, kPasserByNoun);
    if (passer == nullptr) {
        return;
    }
    if (KzScript* script = NewScript(10)) {
        script->AddNoOp(kKzFromStart, 0);
        script->AddWalkToEntryPositionFacing(kKzFromStart, 0, passer, kPasserByGoal);
        // Runs after the walk has ended, when he has reached his goal.
        AddCode(script, kKzAfterPrevious, 0, kPasserByLeaves);
        script->Start();
    }
}

void KzStage210Room::StartPasserByTimer() {
    // One timer: started again, it counts from the new start.
    if (passerByTimer == nullptr) {
        passerByTimer = services->CreateTimer(OnPasserByTimer, 0);
    }
    if (passerByTimer != nullptr) {
        passerByTimer->Start(10000);
    }
}

// The timer is deleted here on every path, even when the room is already gone. The room is touched
// only if this is still its timer, and its pointer is cleared first so that StartPasserByTimer
// makes a new timer instead of restarting a deleted one.
void KzStage210Room::OnPasserByTimer(void* timer, KzCallbackArg) {
    KzStage210Room* room = Current();
    if (room != nullptr && room->passerByTimer == timer) {
        // Ends his chance: PasserByScheduled needs this flag.
        room->SetFlag(fPasserByDue, false);
        room->passerByTimer = nullptr;
    }
    delete static_cast<KzTimer*>(timer);
}

// Conversations.

void KzStage210Room::OpenPage(KzMessageTree* tree, KzConversationHook hook, int32_t noun, int32_t verb,
                              int32_t condition) {
    // The pointer is kept so that a reply can end the conversation later through it.
    page = services->CreateConversationPage(tree, 1, kTalkBackground, kTalkScrollBar);
    if (page != nullptr) {
        // Set before the conversation starts, so that its first replies already pass through the
        // hook.
        page->hook = hook;
        services->StartConversation(page, noun, verb, condition);
    }
}

// Only forgets the pointer and deletes nothing. The hooks call it when the conversation reports
// its end.
void KzStage210Room::EndPage() {
    page = nullptr;
}

void KzStage210Room::TakeOne(int32_t item) {
    if (services->inventory != nullptr) {
        services->inventory->Add(item, -1, KzInventoryMgr::kHero);
    }
}

// The dock trader.

int32_t KzStage210Room::OnTraderEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage210Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventAttack):
    case KzQueryOf(kKzEventAct):
    case KzQueryOf(kKzEventUseItem):
        // Whatever the hero intends, he is first sent to the front of the stall.
        event->entryPoint = kStallWalk;
        return 1;
    case kKzEventQueryReach:
        return event->distance >= kTraderReach ? 1 : 0;
    case kKzEventUseItem:
        return room->TraderUseItem(event);
    case kKzEventAct: {
        KzScript* script = room->NewScript(4);
        if (script == nullptr) {
            return 0;
        }
        if (room->state.traderGreeting != 0) {
            // Cleared as the greeting is queued, so the next act in this visit goes straight to
            // the conversation.
            room->state.traderGreeting = 0;
            const int32_t stage = std::clamp(room->state.traderStage, 1, 8);
            int32_t line = 50;
            if (stage < 8) {
                line = kTraderGreeting[stage - 1];
            } else if ((room->ClassMask() & kClassBit4) != 0) {
                line = 51;
            } else if ((room->ClassMask() & kClassBit5) != 0) {
                line = 52;
            }
            script->AddSay(kKzFromStart, 0, room->tree210, kTraderNoun, kLine, line, nullptr);
            AddCode(script, kKzAfterPrevious, 0, kTraderTalkCode);
        } else {
            AddCode(script, kKzFromStart, 0, kTraderTalkCode);
        }
        script->Start();
        return 0;
    }
    default:
        return 1;
    }
}

// The order of the tests decides: refused gifts, the item only looked at, money, then wares.
// Whatever is left falls through to a line for the event's own verb.
int32_t KzStage210Room::TraderUseItem(KzRoomEvent* event) {
    KzInventoryItem* used =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    if (used == nullptr) {
        return 1;
    }
    const int32_t item = used->item;
    if (iIn(std::begin(kDeclinedGifts), std::end(kDeclinedGifts), item)) {
        Say(tree210, kTraderNoun, 16, 0);
        return 0;
    }
    if (item == kShownOnly) {
        Say(tree210, kTraderNoun, 18, 0);
        return 0;
    }
    if (item == kMoney) {
        OpenBuySession();
        return 0;
    }
    // This ware stands outside kWares because it has a condition: until fTraderStage4b is set he
    // answers with a line, and after that it is sold like the others.
    if (item == kSpecialWare && !Flag(fTraderStage4b)) {
        Say(tree210, 8, kLine, 98);
        return 0;
    }
    if (item == kSpecialWare || iIn(std::begin(kWares), std::end(kWares), item)) {
        // A ware he wears is not for sale; another one he looks at, then the
        // sell session opens.
        if (services->FindEquippedItem(item).found != 0) {
            return 0;
        }
        if (KzScript* script = NewScript(4)) {
            script->AddSay(kKzFromStart, 0, tree210, kTraderNoun, kShowWare, 0, nullptr);
            // The sell session opens only after his line has ended.
            AddCode(script, kKzAfterPrevious, 0, kSellCode);
            script->Start();
        }
        return 0;
    }
    // Turns the result round: if Say gives 0, the event is passed on with 1; otherwise it counts
    // as answered.
    return Say(tree210, kTraderNoun, event->verb, 0) == 0 ? 1 : 0;
}

void KzStage210Room::TalkToTrader() {
    OpenPage(tree210, OnTraderTalk, kTraderNoun, kAct, 0);
}

// Two jobs in one hook. When a reply is offered, it records what was asked about and hides the
// trick where it does not apply; when one is chosen, replies 91 to 94 open the wares, the buying,
// the selling or the trick.
int32_t KzStage210Room::OnTraderTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage210Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    if (kind == kKzTalkEnds) {
        room->EndPage();
        return 1;
    }
    if (kind == kKzTalkOffer) {
        iMarkAsked(services, kTraderAsked, std::size(kTraderAsked), reply->condition);
        if (reply->noun == 1 && reply->verb == kAct && reply->condition == 94) {
            const bool skilled =
                services->heroStats != nullptr && services->heroStats->HasSkills12And13() != 0;
            // Shown only to a hero with the skills, and no longer once the trick flag is set.
            return skilled && !room->Flag(fTraderTrick) ? 1 : 0;
        }
        return 1;
    }
    if (kind != kKzTalkChosen || reply->noun != 1 || reply->verb != kAct) {
        return 1;
    }
    switch (reply->condition) {
    case 91: {
        // The trader's wares by his stage: the page opens again there.
        services->EndConversation(room->page);
        // The old page is ended first, because OpenPage overwrites the room's page pointer. The
        // new one starts at 83 for stage 1 and reaches 90 for stage 8.
        const int32_t stage = std::clamp(room->state.traderStage, 1, 8);
        room->OpenPage(room->tree210, OnTraderTalk, kTraderNoun, kLine, 83 + stage - 1);
        return 0;
    }
    case 92:
        // The conversation is closed before the session opens, as with the sale below.
        services->EndConversation(room->page);
        room->OpenBuySession();
        return 0;
    case 93:
        services->EndConversation(room->page);
        room->OpenSellSession();
        return 0;
    case 94:
        if (KzScript* script = room->HeroScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddStopAction(kKzAfterPrevious, 0, room->hero);
            script->AddAnimate(kKzAfterPrevious, 500, room->hero, kTrickAnimation, -1);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            // The outcome is left to this code, which runs after the hero's animation and after
            // the input is free again.
            AddCode(script, kKzAfterPrevious, 0, kTraderTrickCode);
            script->Start();
        }
        return 1;
    default:
        return 1;
    }
}

// The passage agent.

int32_t KzStage210Room::OnAgentEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage210Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventAct):
        event->entryPoint = kAgentTalk;
        return 1;
    case KzQueryOf(kKzEventUseItem):
        // Items he only looks at are answered with his verb-18 line.
        for (int16_t verb : {12, 40, 96, 19, 17}) {
            if (event->verb == verb) {
                // Changed in the query, on the event itself, so five different verbs end in one
                // answer.
                event->verb = 18;
            }
        }
        return 1;
    case kKzEventUseItem:
        return room->AgentUseItem(event);
    case kKzEventAct: {
        KzScript* script = room->NewScript(4);
        if (script == nullptr) {
            return 0;
        }
        // Unlike the trader's, this greeting is not cleared when spoken. It returns at each act
        // until the hero chooses reply 52 in OnAgentTalk.
        if (room->state.agentGreeting != 0) {
            const int32_t stage = std::clamp(room->state.agentStage, 1, 7);
            script->AddSay(kKzFromStart, 0, room->tree211, kAgentNoun, kLine, kAgentGreeting[stage - 1],
                           nullptr);
            AddCode(script, kKzAfterPrevious, 0, kAgentTalkCode);
        } else {
            AddCode(script, kKzFromStart, 0, kAgentTalkCode);
        }
        script->Start();
        return 0;
    }
    default:
        return 1;
    }
}

int32_t KzStage210Room::AgentUseItem(KzRoomEvent* event) {
    KzInventoryItem* used =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    if (used == nullptr) {
        return 1;
    }
    const int32_t item = used->item;
    KzHeroStats* stats = services->heroStats;
    // A gift he takes: his thanks, the standing once, and one of it.
    const auto take = [&](int32_t verb, int32_t flag) {
        Say(tree211, kAgentNoun, verb, 0);
        // Items 101146, 101148, 101149 and kAgentGift share one flag, so the first of them raises
        // the standing by 50 and the others earn only thanks. The item is taken each time.
        if (!Flag(flag)) {
            SetFlag(flag, true);
            if (stats != nullptr) {
                stats->AdjustStanding(50);
            }
        }
        TakeOne(item);
    };
    switch (item) {
    case kAgentGift:
        take(16, fAgentGift);
        return 0;
    case 101146:
    case 101148:
    case 101149:
        take(15, fAgentGift);
        return 0;
    case 101144:
        take(11, fAgentGift2);
        return 0;
    case kMoney: {
        // Money is the passage talk.
        KzRoomEvent passage = *event;
        // Changed in a copy, so the caller's event keeps its own noun. HandleAct then treats the
        // money like a click on the quay.
        passage.noun = kQuayNoun;
        return HandleEvent(kKzEventAct, &passage);
    }
    case kShownOnly:
        Say(tree211, kAgentNoun, 18, 0);
        return 0;
    case 101162:
        Say(tree211, kAgentNoun, 9, 0);
        return 0;
    case kToken:
        Say(tree211, kAgentNoun, 10, 0);
        return 0;
    default:
        return 1;
    }
}

void KzStage210Room::TalkToAgent() {
    OpenPage(tree211, OnAgentTalk, kAgentNoun, kAct, 0);
}

int32_t KzStage210Room::OnAgentTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage210Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    // Fixes the noun at 1 and compares the other two, so each test below names just verb and
    // condition.
    const auto is = [reply](int32_t verb, int32_t condition) {
        return reply->noun == 1 && reply->verb == verb && reply->condition == condition;
    };
    if (kind == kKzTalkEnds) {
        room->EndPage();
        return 1;
    }
    if (kind == kKzTalkOffer) {
        iMarkAsked(services, kAgentAsked, std::size(kAgentAsked), reply->condition);
        if (is(kTalkTopic, 42)) {
            const bool carried = services->inventory != nullptr &&
                                 services->inventory->Find(kPassageTicket, KzInventoryMgr::kHero) != nullptr;
            // The topic that leads to the ticket is hidden while the hero already carries one.
            return carried ? 0 : 1;
        }
        if (is(kAct, 53)) {
            const bool skilled =
                services->heroStats != nullptr && services->heroStats->HasSkills12And13() != 0;
            return skilled && !room->Flag(fAgentTrick) ? 1 : 0;
        }
        return 1;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    if (is(kTalkTopic, 11)) {
        room->SetFlag(fAgentAsked, true);
    } else if (is(kTalkTopic, 42)) {
        if (KzScript* script = room->NewScript(5)) {
            script->AddSay(kKzFromStart, 0, room->tree211, 2, kTalkTopic, 42, nullptr);
            // The ticket's code comes after the line, so the talk is finished before anything is
            // handed over.
            AddCode(script, kKzAfterPrevious, 0, kTicketCode);
            script->Start();
        }
        return 0;
    } else if (is(kAct, 52)) {
        const int32_t stage = std::clamp(room->state.agentStage, 1, 7);
        // One page for each stage: 45 for stage 1 up to 51 for stage 7.
        room->OpenPage(room->tree211, OnAgentTalk, kAgentNoun, kLine, 45 + stage - 1);
        room->state.agentGreeting = 0;
    } else if (is(kAct, 53)) {
        if (KzScript* script = room->HeroScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddStopAction(kKzAfterPrevious, 0, room->hero);
            script->AddAnimate(kKzAfterPrevious, 500, room->hero, kTrickAnimation, -1);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            AddCode(script, kKzAfterPrevious, 0, kAgentTrickCode);
            script->Start();
        }
    } else if (is(kAct, 54)) {
        // The offer's text stands in the room's tree and not in the agent's, so tree215 is passed
        // although the reply came from tree211.
        room->OfferPassage(room->tree215);
    }
    return 1;
}

// The night caller.

int32_t KzStage210Room::OnNightEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage210Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    switch (type) {
    case KzQueryOf(kKzEventAct):
    case KzQueryOf(kKzEventLook):
        event->entryPoint = kNightTalk;
        return 1;
    case kKzEventUseItem:
        return room->NightUseItem(event);
    case kKzEventAct:
        room->TalkToNightCaller();
        return 0;
    default:
        return 1;
    }
}

// The first talk of a visit goes through a script, so that the greeting is heard before the page
// opens. Later talks open the page directly.
void KzStage210Room::TalkToNightCaller() {
    if (state.nightGreeting == 0) {
        OpenNightTalk(nullptr, 0);
        return;
    }
    state.nightGreeting = 0;
    if (KzScript* script = NewScript(4)) {
        const int32_t stage = std::clamp(state.nightStage, 1, 3);
        script->AddSay(kKzFromStart, 0, tree212, kNightNoun, kLine, kNightGreeting[stage - 1], nullptr);
        script->AddCallWithValue(kKzAfterPrevious, 0, OpenNightTalk, 0);
        script->Start();
    }
}

// Serves both as a script step and as a direct call, which is why the atom may be null and is not
// used. The room is looked up afresh, since a script step may run some time after it was queued.
// Stages 1 to 3 open 28 to 30.
uint32_t KzStage210Room::OpenNightTalk(KzScriptAtom*, int32_t) {
    if (KzStage210Room* room = Current()) {
        const int32_t stage = std::clamp(room->state.nightStage, 1, 3);
        room->OpenPage(room->tree212, OnNightTalk, kNightNoun, kLine, 28 + stage - 1);
    }
    return kKzAtomDone;
}

int32_t KzStage210Room::OnNightTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage210Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        room->EndPage();
        return 1;
    }
    if (kind != kKzTalkChosen || reply->noun != 1 || reply->verb != kTalkTopic) {
        return 1;
    }
    // Replies 5, 10 and 17 lead to the same topic, so choosing all three counts once towards the
    // hint.
    static constexpr iAsked kTopics[] = {{5, fNightTopic3}, {10, fNightTopic3}, {17, fNightTopic3},
                                         {9, fNightTopic6}, {16, fNightTopic2}, {18, fNightTopic4}};
    for (const iAsked& topic : kTopics) {
        if (topic.condition == reply->condition) {
            room->SetFlag(topic.flag, true);
            // Called after the flag is set, so that the topic just chosen is counted.
            room->AwardHint(2);
        }
    }
    return 1;
}

int32_t KzStage210Room::NightUseItem(KzRoomEvent*) {
    KzInventoryItem* used =
        services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    if (used == nullptr) {
        return 1;
    }
    const int32_t item = used->item;
    for (const iNightGift& gift : kNightGifts) {
        if (gift.item != item) {
            continue;
        }
        if (services->heroStats != nullptr) {
            services->heroStats->AdjustStanding(50);
        }
        // Set before the script starts, so that the hint code at its end already finds this gift
        // among the flags.
        SetFlag(gift.flag, true);
        TakeOne(item);
        if (KzScript* script = NewScript(3)) {
            script->AddSay(kKzFromStart, 0, tree212, kNightNoun, gift.verb, 0, nullptr);
            AddCode(script, kKzAfterPrevious, 0, kNightHintCode);
            script->Start();
        }
        return 0;
    }
    if (item == kMoney) {
        // Asks for a single coin. If the payment fails the matter ends here without any change of
        // standing.
        if (services->PayMoney(1, 1, 1) == 0) {
            return 0;
        }
        if (services->heroStats != nullptr) {
            services->heroStats->AdjustStanding(20);
        }
        return 1;
    }
    if (item == kToken) {
        AnswerToken();
    }
    // Items he has no answer for end here as well, so nothing else responds to them.
    return 0;
}

void KzStage210Room::AwardHint(int32_t which) {
    if (which == 1) {
        SayWhenFlagsSet(tree212, kNightNoun, kLine, 1, kHint1);
    } else {
        SayWhenFlagsSet(tree212, kNightNoun, kLine, 21, kHint2);
    }
}

void KzStage210Room::AnswerToken() {
    // What he still wants to hear of, in order; when nothing is left he
    // takes the token.
    struct Answer {
        int32_t flag;
        KzMessageTree* tree;
        int32_t noun, verb, condition;
    };
    const Answer answers[] = {
        {fNightHint1, tree212, 1, 10, 22},
        {fNightHint2, tree212, 1, 10, 23},
        {fNightVisit3, tree250, kTokenTopic, kLine, 12},
        {fBrawled, tree212, 1, 10, 25},
        {fNightCallerWarned, tree212, 1, 10, 26},
    };
    // All five are read before anything is set or said, so the choice rests on how things stood
    // when the token was shown.
    const bool before[] = {Flag(answers[0].flag), Flag(answers[1].flag), Flag(answers[2].flag),
                           Flag(answers[3].flag), Flag(answers[4].flag)};
    SetFlag(fTokenShown, true);
    for (size_t i = 0; i < std::size(answers); ++i) {
        if (!before[i]) {
            const Answer& a = answers[i];
            Say(a.tree, a.noun, a.verb, a.condition);
            return;
        }
    }
    // Reached only when all five flags were set. The token is then finished with and taken away.
    Say(tree212, 1, 10, 27);
    SetFlag(fTokenDone, true);
    if (services->inventory != nullptr) {
        // The token is removed by deleting the item object itself. If none is found the pointer is
        // null, and deleting null does nothing.
        delete services->inventory->Find(kToken, KzInventoryMgr::kHero);
    }
}
