// Room 460, the speaker's audience: the greetings on the region lines, the
// stand-still watch, the speaker's answers to the hand and to items, its
// conversations and their endings, the gift, and the speaker under attack.
#include "scenes/temple/stage460/KzStage460Room.h"

#include "game/frame/KzTimer.h"
#include "game/world/KzAttack.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzTalkHook.h"

#include <iterator>

namespace {

using Step = KzStage460Step;
// A kAt step counts its delay from the start of the script, a kAfter step from the step before it.
// The order of a table's rows therefore matters for kAfter steps: moving one changes what it waits
// for.
constexpr uint32_t kAt = kKzFromStart;
constexpr uint32_t kAfter = kKzAfterPrevious;

constexpr int32_t fAtlantisDefeat = 34;
constexpr int32_t fAtlantisPeace = 36;
constexpr int32_t fKnowsQueen = 262;
constexpr int32_t fUnderWater = 551;
constexpr int32_t fTritonDead = 525;
constexpr int32_t kPeaceItem = 101169;
constexpr int32_t kGiftItem = 101162;
constexpr int32_t kPeaceRoom = 440;
constexpr int32_t kWrathNotice = 98;
constexpr int32_t kGiftVerb = 9;
// Noun 1 marks a reply the hero picks and noun 2 the answer to it, both under verb 29.
// OnSpeakerConverse tests noun 1 when a reply is chosen and noun 2 when a line has ended.
constexpr int32_t kReplyNoun = 1;
constexpr int32_t kAnswerNoun = 2;
constexpr int32_t kReplyVerb = 29;

// The hand (or a weapon) on the speaker, an item shown before the walk, an
// item used on it.
constexpr int32_t kTouch = KzQueryOf(kKzEventAttack);
// The query form of the use-item event, a separate value from the event itself. AnswerSpeaker lets
// the query through with 1 and deals with the gift only when kKzEventUseItem arrives.
constexpr int32_t kShowItem = KzQueryOf(kKzEventUseItem);

// These numbers travel as step.a of a kCode step, with step.b as their argument. A table that
// holds one must be run with withCodes set. The endings also use code 110, written out, with the
// item number as its argument.
constexpr int32_t kCalm = 111, kWatch = 112, kMark = 113, kFade = 115, kShake = 116, kFace = 119,
                  kHoldWatch = 121;

// The greetings: welcomed or stranger, on line 0 or line 1.
constexpr Step kWelcomedLine0[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kCalm, 0},
    {Step::kSpeakerMode, kAfter, 0, 0},
    {Step::kStop, kAt, 0},
    {Step::kTurn, kAfter, 0},
    {Step::kSay, kAfter, 100, 1, 8, 39},
    {Step::kCode, kAt, 0, kFace},
    {Step::kUnlock, kAfter, 0},
    {Step::kCode, kAfter, 0, kMark},
    {Step::kCode, kAfter, 0, kWatch},
};
constexpr Step kWelcomedLine1[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kCalm, 0},
    {Step::kCode, kAt, 0, kHoldWatch},
    {Step::kSpeakerMode, kAfter, 0, 0},
    {Step::kStop, kAt, 0},
    {Step::kTurn, kAfter, 0},
    {Step::kSay, kAfter, 0, 1, 8, 46},
    {Step::kCode, kAfter, 0, kMark},
    {Step::kCode, kAfter, 0, kWatch},
    {Step::kUnlock, kAfter, 0},
};
constexpr Step kStrangerLine0[] = {
    {Step::kLock, kAt, 0},      {Step::kCode, kAt, 0, kCalm, 0}, {Step::kSpeakerMode, kAfter, 0, 0},
    {Step::kStop, kAt, 0},      {Step::kTurn, kAfter, 0},        {Step::kSay, kAfter, 0, 1, 8, 46},
    {Step::kUnlock, kAfter, 0}, {Step::kCode, kAfter, 0, kMark}, {Step::kCode, kAfter, 0, kWatch},
};
constexpr Step kStrangerLine1[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kHoldWatch},
    {Step::kSpeakerMode, kAfter, 0, 0},
    {Step::kCode, kAt, 0, kCalm, 0},
    {Step::kStop, kAt, 0},
    {Step::kTurn, kAfter, 0},
    {Step::kSay, kAfter, 0, 1, 8, 47},
    {Step::kUnlock, kAfter, 0},
    {Step::kCode, kAfter, 0, kMark},
    {Step::kCode, kAfter, 0, kWatch},
};
// No codes and no input lock: the table runs on a plain script and the player keeps control while
// the line is spoken.
constexpr Step kHostileLine0[] = {
    {Step::kStop, kAt, 0}, {Step::kTurn, kAfter, 0}, {Step::kSay, kAfter, 0, 1, 4, 51}};

// The watch, ten seconds after a greeting.
constexpr Step kStoodStill[] = {
    {Step::kLock, kAt, 0},      {Step::kStop, kAt, 0},
    {Step::kTurn, kAfter, 0},   {Step::kSay, kAfter, 100, 1, 8, 42},
    {Step::kUnlock, kAfter, 0}, {Step::kSay, kAfter, 100, 1, 8, 43},
};
// The hero is marked again but no kWatch step follows, so this reaction does not ask for another
// round of watching. The same holds for kStrangerMoved.
constexpr Step kStrangerStill[] = {
    {Step::kLock, kAt, 0},           {Step::kStop, kAt, 0},
    {Step::kTurn, kAfter, 0},        {Step::kSay, kAfter, 1000, 1, 8, 49},
    {Step::kCode, kAfter, 0, kMark}, {Step::kUnlock, kAfter, 0},
};
constexpr Step kStrangerMoved[] = {
    {Step::kLock, kAt, 0},           {Step::kStop, kAt, 0},
    {Step::kTurn, kAfter, 0},        {Step::kCode, kAfter, 0, kCalm, 4},
    {Step::kCode, kAfter, 0, kMark}, {Step::kUnlock, kAfter, 0},
};
constexpr Step kWatchedMoved[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kCalm, 4},
    {Step::kTurn, kAfter, 0},
    {Step::kSay, kAfter, 100, 1, 8, 36},
    {Step::kSpeakerMode, kAfter, 0, 10},
    {Step::kUnlock, kAfter, 0},
};

// The hand on the speaker: the conversation of the temple's mood.
constexpr Step kDefeatTalkHeld[] = {{Step::kStop, kAt, 0},
                                    {Step::kLock, kAt, 0},
                                    {Step::kConverse, kAfter, 0, 52},
                                    {Step::kUnlock, kAfter, 0}};
// Used when the tritons are defeated but the fish is not. Unlike kDefeatTalkHeld it leaves input
// unlocked around the same conversation, 52.
constexpr Step kDefeatTalk[] = {{Step::kStop, kAt, 0}, {Step::kConverse, kAfter, 0, 52}};
constexpr Step kWelcomeTalk[] = {
    {Step::kLock, kAt, 0}, {Step::kConverse, kAfter, 0, 53}, {Step::kUnlock, kAfter, 0}};
constexpr Step kStrangerTalk[] = {{Step::kLock, kAt, 0},
                                  {Step::kStop, kAfter, 0},
                                  {Step::kConverse, kAfter, 0, 54},
                                  {Step::kUnlock, kAfter, 0}};
constexpr Step kHostileWarning[] = {
    {Step::kStop, kAt, 0}, {Step::kTurn, kAfter, 0}, {Step::kSay, kAfter, 0, 1, 4, 51}};

// The gift accepted.
constexpr Step kGiftTaken[] = {
    {Step::kStop, kAt, 0},      {Step::kSay, kAfter, 0, 1, 9, 34},      {Step::kTurn, kAfter, 0},
    {Step::kLock, kAfter, 100}, {Step::kGiftConverse, kAfter, 100, 55}, {Step::kUnlock, kAfter, 0},
};

// Every peaceful way out: the view fades and the hero leaves for room 440.
constexpr Step kLeave[] = {{Step::kCode, kAfter, 0, kFade},
                           {Step::kRoomChange, kAfter, 500, kPeaceRoom},
                           {Step::kUnlock, kAfter, 0}};

// This table and the four after it lock input and never unlock it themselves. Ending appends
// kLeave, whose last step does that, so running one of them alone would leave the player without
// control.
constexpr Step kEndingA[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kCalm, 0},
    {Step::kTurn, kAfter, 0},
    {Step::kCode, kAfter, 0, 110, kPeaceItem},
    {Step::kSay, kAfter, 100, 1, 8, 1},
    {Step::kRoomSay, kAfter, 100, 28, 8, 2},
};
constexpr Step kEndingB[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kCalm, 0},
    {Step::kTurn, kAfter, 0},
    {Step::kSay, kAfter, 100, 1, 8, 12},
    {Step::kCode, kAfter, 500, 110, kPeaceItem},
    {Step::kRoomSay, kAfter, 1000, 28, 8, 2},
};
constexpr Step kEndingC[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kCalm, 0},
    {Step::kTurn, kAfter, 0},
    {Step::kSay, kAfter, 100, 1, 8, 23},
    {Step::kCode, kAfter, 0, 110, kPeaceItem},
    {Step::kRoomSay, kAfter, 100, 28, 8, 2},
};
constexpr Step kEndingD[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kCalm, 0},
    {Step::kTurn, kAfter, 0},
    {Step::kRoomSay, kAfter, 100, 28, 8, 4},
    {Step::kSay, kAfter, 100, 1, 8, 23},
    {Step::kCode, kAfter, 0, 110, kPeaceItem},
    {Step::kRoomSay, kAfter, 100, 28, 8, 2},
};
// The line with noun 2, verb 29 and condition 33 is the answer to the reply that OnGiftConverse
// waits for. The script speaks it itself, because this ending starts when the reply is chosen and
// not when its answer has ended.
constexpr Step kGiftEnding[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAt, 0, kCalm, 0},
    {Step::kTurn, kAfter, 0},
    {Step::kCode, kAfter, 0, 110, kPeaceItem},
    {Step::kSay, kAfter, 100, 2, 29, 33},
    {Step::kSay, kAfter, 100, 1, 8, 12},
    {Step::kRoomSay, kAfter, 100, 28, 8, 2},
};

// The speaker's first death: the god's wrath.
constexpr Step kWrath[] = {
    {Step::kLock, kAt, 0},
    {Step::kCode, kAfter, 0, kShake},
    {Step::kCode, kAfter, 3500, kFade},
    {Step::kNotice, kAfter, 0, kWrathNotice},
    {Step::kUnlock, kAfter, 0},
};

// The span only points at a step table; the tables are constants with static lifetime, so it stays
// valid.
struct iEnding {
    std::span<const Step> steps;
    // Must cover the ending's own steps and the three of kLeave. The gift ending has 7 + 3 = 10
    // steps against a capacity of 12, so a longer table may need a larger number here.
    int32_t capacity;
    int32_t experience;
};
// These values index kEndings, so both lists must keep the same order.
enum : int32_t { kEndA, kEndB, kEndC, kEndD, kEndGift };
const iEnding kEndings[] = {
    {kEndingA, 15, 0}, {kEndingB, 12, 100}, {kEndingC, 15, 100}, {kEndingD, 15, 100}, {kGiftEnding, 12, 100},
};

} // namespace

// A script of the steps, started; steps that name a missing speaker or
// hero are left out.
KzScript* KzStage460Room::RunSteps(int32_t capacity, bool withCodes, std::span<const Step> steps) {
    // NewScript is needed for tables with kCode steps; those without any use a plain script from
    // the services. Every caller must choose the flag to suit its table.
    KzScript* script = withCodes ? NewScript(capacity) : services->CreateScript(capacity);
    if (script == nullptr) {
        return nullptr;
    }
    for (const Step& step : steps) {
        AddStep(script, step);
    }
    script->Start();
    return script;
}

// Turns one table row into one script action. Hero and speaker are looked up now, while the script
// is being built, and not when the step runs. A turn needs both of them, a stop only the hero, a
// speaker mode only the speaker; the other steps are added regardless.
void KzStage460Room::AddStep(KzScript* script, const Step& step) {
    KzHero* h = Hero();
    KzCombatant* s = speaker;
    const uint32_t when = step.when;
    const intptr_t delay = step.delay;
    switch (step.op) {
    case Step::kLock:
        script->AddBlockInput(when, delay);
        break;
    case Step::kUnlock:
        script->AddUnblockInput(when, delay, 1);
        break;
    case Step::kStop:
        if (h != nullptr) {
            script->AddStopAction(when, delay, h);
        }
        break;
    case Step::kTurn:
        if (h != nullptr && s != nullptr) {
            script->AddFaceObject(when, delay, h, s);
        }
        break;
    case Step::kSpeakerMode:
        if (s != nullptr) {
            script->AddSendProperty17(when, delay, s, step.a);
        }
        break;
    case Step::kCode:
        AddCode(script, when, delay, step.a, step.b);
        break;
    case Step::kSay:
        script->AddSay(when, delay, speakerTree, step.a, step.b, step.c, nullptr);
        break;
    case Step::kRoomSay:
        script->AddSay(when, delay, roomTree, step.a, step.b, step.c, nullptr);
        break;
    case Step::kConverse:
    case Step::kGiftConverse:
        // Both conversation steps open noun 1, verb 4 with step.a as the condition. The op decides
        // only which hook listens: kConverse 52 to 54 go to OnSpeakerConverse, kGiftConverse 55 to
        // OnGiftConverse.
        script->AddConversation(when, delay, speakerTree, 1, 4, step.a,
                                KzTalkHook(step.op == Step::kConverse ? OnSpeakerConverse : OnGiftConverse),
                                1);
        break;
    case Step::kRoomChange:
        script->AddRoomChange(when, delay, step.a, 0, 0, 0);
        break;
    case Step::kNotice:
        script->AddNoticeMessage(when, delay, step.a, 0, -1);
        break;
    }
}

// The greetings, one a frame at most, by the temple's mood and the lines
// the hero has crossed.
void KzStage460Room::Update() {
    // Once an ending has begun, lines still pending must not start a greeting script beside the
    // departure.
    if (state.sceneOver == 0 && endingStarted == 0) {
        GreetOnce();
    }
}

bool KzStage460Room::GreetOnce() {
    KzStage460State& s = state;
    if (s.templeState == kHostile) {
        if (s.event1Pending != 0) {
            if (Flag(fTritonDead)) {
                s.event1Pending = 0;
                SummonFish();
                return true;
            }
            return false; // waits for a Triton's death
        }
        if (s.event0Pending != 0) {
            s.event0Pending = 0;
            RunSteps(12, false, kHostileLine0);
            return true;
        }
        return false;
    }
    const bool welcomed = s.templeState == kWelcomed;
    if (s.event0Pending != 0) {
        s.event0Pending = 0;
        // The stage tells Watch how to judge the hero, and also tells AnswerTouch that he has been
        // greeted, since only 2 and 4 count there.
        watchStage = 2;
        RunSteps(12, true,
                 welcomed ? std::span<const Step>(kWelcomedLine0) : std::span<const Step>(kStrangerLine0));
        return true;
    }
    if (s.event1Pending != 0) {
        s.event1Pending = 0;
        watchStage = welcomed ? 2 : 4;
        RunSteps(12, true,
                 welcomed ? std::span<const Step>(kWelcomedLine1) : std::span<const Step>(kStrangerLine1));
        return true;
    }
    if (s.event2Pending != 0) {
        s.event2Pending = 0;
        for (int32_t i : {0, 1}) { // the sentinels
            // A sentinel may be gone, so each slot is tested before use.
            if (KzCombatant* t = tritons[i]) {
                t->SetCombatMode(4);
            }
        }
        return true;
    }
    return false;
}

// The hero has not moved when he stands exactly where code 113 marked him.
bool KzStage460Room::HeroMoved() const {
    const KzHero* h = Hero();
    // A missing hero counts as moved, so the lines for standing still are not played without him.
    // The coordinates are compared exactly: the smallest change on one axis is a move.
    return h == nullptr || h->position.x != heroMark.x || h->position.y != heroMark.y ||
           h->position.z != heroMark.z;
}

void KzStage460Room::OnTimer(void*, intptr_t) {
    // The callback carries no room of its own, so the current one is looked up, and nothing
    // happens if there is none.
    if (KzStage460Room* room = Current()) {
        room->Watch();
    }
}

void KzStage460Room::Watch() {
    // The timer goes first: the scripts below may start a new one.
    DeleteTimer();
    // An item already shown or an ending under way makes the watch pointless. The timer has been
    // deleted by then, so nothing is left running.
    if (itemShown != 0 || endingStarted != 0) {
        return;
    }
    const bool moved = HeroMoved();
    if (state.templeState == kWelcomed && watchStage == 2) {
        if (!moved) {
            RunSteps(12, false, kStoodStill);
            // Stage 4 has no branch for a welcomed hero, so the remark is not repeated by a later
            // watch unless a new greeting sets stage 2 again. AnswerTouch still takes him as
            // greeted.
            watchStage = 4;
        }
    } else if (state.templeState == kStranger && watchStage == 2) {
        RunSteps(12, true,
                 moved ? std::span<const Step>(kStrangerMoved) : std::span<const Step>(kStrangerStill));
    } else if (state.templeState == kStranger && watchStage == 4 && moved) {
        RunSteps(12, true, kWatchedMoved);
    }
}

int32_t KzStage460Room::OnSpeakerNotify(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage460Room* room = Current();
    return room != nullptr ? room->AnswerSpeaker(type, event) : 1;
}

// Returns 0 where the room settles the event itself and 1 where it leaves it to the caller.
// Outside view 0, or while a scene plays, everything is left to the caller except a first touch in
// the hostile temple.
int32_t KzStage460Room::AnswerSpeaker(int32_t type, const KzRoomEvent* event) {
    const KzRoomHost* host = services->game != nullptr ? services->game->roomHost : nullptr;
    const int32_t view = host != nullptr ? host->view : 0;
    if (view != 0 || scenePlaying != 0) {
        if (type == kTouch && scenePlaying == 0 && state.templeState == kHostile &&
            state.event0Pending != 0) {
            RunSteps(12, false, kHostileWarning);
            // The warning says the same line as the hostile greeting, 1, 4, 51. Clearing the
            // pending event keeps GreetOnce from saying it a second time.
            state.event0Pending = 0;
            return 0;
        }
        return 1;
    }
    DeleteTimer(); // any word with the speaker ends the watch
    switch (type) {
    case kTouch:
        return AnswerTouch();
    case kKzEventQueryReach:
        return 0; // the speaker is reached from anywhere
    case kShowItem:
        return 1;
    case kKzEventUseItem: {
        // A stranger's every item counts as shown; elsewhere only the gift.
        const bool gift = event != nullptr && event->verb == kGiftVerb;
        // Set before Gift decides, so even a refused gift silences Watch.
        if (state.templeState == kStranger || gift) {
            itemShown = 1;
        }
        if (!gift) {
            return 1;
        }
        Gift();
        return 0;
    }
    default:
        return 1;
    }
}

// Picks the conversation from the temple's mood. A hostile temple talks only after the fish or the
// tritons are defeated, a peaceful one only after a greeting. Otherwise 1 goes back and no
// conversation starts.
int32_t KzStage460Room::AnswerTouch() {
    const bool greeted = watchStage == 2 || watchStage == 4;
    switch (state.templeState) {
    case kHostile:
        if (state.fishDefeated == 0 && state.tritonsDefeated == 0) {
            return 1;
        }
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(fAtlantisDefeat);
        }
        RunSteps(12, false,
                 state.fishDefeated != 0 ? std::span<const Step>(kDefeatTalkHeld)
                                         : std::span<const Step>(kDefeatTalk));
        return 0;
    case kWelcomed:
        if (!greeted) {
            return 1;
        }
        RunSteps(12, false, kWelcomeTalk);
        return 0;
    case kStranger:
        if (!greeted) {
            return 1;
        }
        RunSteps(12, false, kStrangerTalk);
        return 0;
    default:
        return 1;
    }
}

// The gift: with the queen's word the speaker takes one of the item from
// the pack and opens the gift's conversation; a hero without the item in
// the pack has nothing to hand over and gets the refusal.
void KzStage460Room::Gift() {
    // All the conditions are checked before anything changes, so a refusal leaves the pack, the
    // tritons and the gift's state as they were. On success exactly one item goes: a count of 3
    // becomes 2.
    KzInventoryMgr* pack = services->inventory;
    KzInventoryItem* entry = pack != nullptr ? pack->Find(kGiftItem, KzInventoryMgr::kHero) : nullptr;
    if (!Flag(fKnowsQueen) || entry == nullptr || entry->count <= 0) {
        services->Say(speakerTree, 1, 9, 35, nullptr, 0, nullptr, -1, nullptr);
        return;
    }
    state.giftShown = 1;
    SetTritonsState(0);
    pack->Add(kGiftItem, -1, KzInventoryMgr::kHero);
    state.giftTaken = 1;
    RunSteps(12, false, kGiftTaken);
}

int32_t KzStage460Room::OnSpeakerConverse(KzConversationHookArgs* reply, int32_t phase) {
    KzStage460Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    const bool paladin = room->services->heroStats != nullptr && room->services->heroStats->IsPaladin() != 0;
    const int32_t condition = reply->condition;
    // Each reply is put to the hook before it is offered, and 0 hides it. A paladin is offered 18
    // and 20 but not 19; any other hero gets 19 but neither 18 nor 20. The remaining conditions
    // are open to both.
    if (phase == kKzTalkOffer) {
        if (condition == 18 || condition == 20) {
            return paladin ? 1 : 0;
        }
        return condition == 19 && paladin ? 0 : 1;
    }
    // Choosing one of these replies already stands the tritons and the speaker down, before the
    // answer is spoken. The ending itself waits for the answer's line below.
    if (phase == kKzTalkChosen && reply->noun == kReplyNoun && reply->verb == kReplyVerb &&
        (condition == 11 || condition == 18 || condition == 22)) {
        room->SetTritonsState(0);
        if (KzCombatant* s = room->speaker) {
            s->SetCombatMode(0);
        }
        return 1;
    }
    if (phase == kKzTalkLineEnded && reply->noun == kAnswerNoun && reply->verb == kReplyVerb) {
        const int32_t sequence = reply->sequence;
        // An ending starts only when the right line of the answer has finished, so the speaker is
        // not cut short. Condition 11, for instance, passes sequences 1 and 2 and ends on 3.
        // Condition 20 names no sequence: its first finished line is enough, and the guard in
        // Ending ignores later ones.
        if (condition == 3 && sequence == 2) {
            room->Ending(kEndA);
        } else if (condition == 11 && sequence == 3) {
            room->Ending(kEndB);
        } else if ((condition == 18 && sequence == 2) || (condition == 22 && sequence == 4)) {
            room->Ending(kEndC);
        } else if (condition == 20 && paladin) {
            room->Ending(kEndD);
        }
    }
    return 1;
}

int32_t KzStage460Room::OnGiftConverse(KzConversationHookArgs* reply, int32_t phase) {
    KzStage460Room* room = Current();
    if (room != nullptr && reply != nullptr && phase == kKzTalkChosen && reply->verb == kReplyVerb &&
        reply->condition == 33) {
        room->Ending(kEndGift);
    }
    return 1;
}

// A peaceful ending, once a visit: the item of peace, the points, and the
// way out to room 440.
void KzStage460Room::Ending(int32_t which) {
    if (endingStarted != 0 || which < 0 || which >= static_cast<int32_t>(std::size(kEndings))) {
        return;
    }
    // Set before the script is built, so a second call from a conversation hook returns at once.
    // It also stops the greetings in Update and the reactions in Watch.
    endingStarted = 1;
    const iEnding& e = kEndings[which];
    if (which != kEndGift) {
        SetFlag(fUnderWater, false); // the gift's way leaves it to the tear-down
    }
    // The ending's steps and kLeave go into one script, so the fade, a kAfter step, waits for the
    // last spoken line. The experience and the peace flag below do not depend on the script and
    // are given even if none could be created.
    if (KzScript* script = NewScript(e.capacity)) {
        for (const Step& step : e.steps) {
            AddStep(script, step);
        }
        for (const Step& step : kLeave) {
            AddStep(script, step);
        }
        script->Start();
    }
    if (e.experience != 0 && services->heroStats != nullptr) {
        services->heroStats->AddExperience(e.experience);
    }
    SetFlag(fAtlantisPeace, true);
}

// The speaker under attack: the harmless spells do not touch it; its first
// death is refused and brings the god's wrath.
int32_t KzStage460Room::OnSpeakerHit(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    // The conditional applies to the whole test: 0 for the two listed items, 1 for any other
    // attack and for a missing record.
    return attack != nullptr && (attack->item == 101302 || attack->item == 101703) ? 0 : 1;
}

int32_t KzStage460Room::OnSpeakerDeath(KzCharacter*) {
    KzStage460Room* room = Current();
    // The first death returns 0 and the next returns 1, which lets it happen. Without a current
    // room there is nowhere to play the wrath, so the death is not refused either.
    if (room == nullptr || room->speakerStruck != 0) {
        return 1;
    }
    room->RunSteps(12, true, kWrath);
    room->speakerStruck = 1;
    return 0;
}
