// Room 250: the inn's seven named people: how each is made and looks, how
// each answers the cursor through its event filter, their conversations and
// what the replies change, the host's errands and reward, the old woman's
// gifts, and the pickpocketing of two of them.
#include "scenes/city/stage250/KzStage250Room.h"

#include "game/rooms/trade/KzTradeController.h"
#include "scenes/city/stage250/KzStage250Keys.h"
#include "scenes/framework/KzFlagRules.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cstdio>
#include <cstring>

using namespace KzInn;

namespace {

constexpr int32_t kFrame = 120042;
constexpr int32_t kScrollBar = 120045;
// Reply condition 222 is answered by SharedTalk for the six persons with a talk hook, while 221 is
// answered in each person's own hook, for all but noun 1 by opening the conversation of the
// current scene.
constexpr int32_t kThiefReply = 222;
constexpr int32_t kSceneReply = 221;

bool iIsDrinkVerb(int32_t verb) {
    // The five drink verbs must stay contiguous, because iDrinkOf subtracts 191 to index a table
    // of exactly five items.
    return verb >= 191 && verb <= 195;
}

// The drink a drinking verb names.
int32_t iDrinkOf(int32_t verb) {
    // Ordered by verb, not by item number: verb 191 gives index 0 and so 101219, verb 193 gives
    // 101220, verb 195 gives 101221. Any other verb yields 0 without touching the table.
    constexpr int32_t kDrinks[5] = {101219, 101218, 101220, 101217, 101221};
    return iIsDrinkVerb(verb) ? kDrinks[verb - 191] : 0;
}

KzHeroStats* iStats() {
    // Null when the services or their hero stats are absent, so callers test the result before
    // using it.
    return gKzServices != nullptr ? gKzServices->heroStats : nullptr;
}

bool iThiefSkills() {
    // Without stats the hero counts as having no thief skills, which hides the thief reply and
    // sends the talk methods down their ordinary branches.
    const KzHeroStats* stats = iStats();
    return stats != nullptr && stats->HasSkills12And13() != 0;
}

void iAdjustStanding(int32_t amount) {
    if (KzHeroStats* stats = iStats()) {
        stats->AdjustStanding(amount);
    }
}

// Takes one of an item from the hero, when he has it.
bool iTakeOne(int32_t item) {
    KzInventoryMgr* inventory = gKzServices != nullptr ? gKzServices->inventory : nullptr;
    // The lookup comes first so that the count is lowered only for an item the hero really has.
    // Callers that pay standing for a gift rely on the false returned here.
    if (inventory == nullptr || inventory->Find(item, KzInventoryMgr::kHero) == nullptr) {
        return false;
    }
    inventory->Add(item, -1, KzInventoryMgr::kHero);
    return true;
}

// The flag rules of the host's errands.
constexpr int32_t kRule297[] = {297, 4, 307, 305, 310, 306, 308, 309, 0};
// The flag to set, how many are needed, then the flags that count towards it, ended by 0. Here any
// three of 298 to 301 are enough for 302; those four are the flags ErrandItem sets.
constexpr int32_t kRule302[] = {302, 3, 300, 301, 298, 299, 0};
// Flag 294 comes from the host's verb 110 and flag 111 from GiftStep. Both places call
// CheckFlag293 right after setting theirs, as any new place that sets one of these flags must.
constexpr int32_t kRule293[] = {293, 3, 290, 171, 294, 585, 111, 0};
// Each row pairs a flag with the noun, verb and condition of its hint, and the zero row ends the
// list. Row order matters: with 302 set but 297 and 290 both unset, the hero hears the line of
// 297.
constexpr KzHintLine kRewardHints[] = {
    {302, 4, 8, 226}, {297, 4, 8, 11}, {290, 4, 8, 12}, {171, 4, 8, 13}, {293, 4, 8, 15}, {0, 0, 0, 0},
};

} // namespace

KzNpc* KzStage250Room::MakePerson(Person who, int32_t model, int32_t nameNoun, int32_t entry,
                                  KzCharacter::NotifyHookFn hook, int32_t noun) {
    // The displayed name comes from tree199 under the person's name noun, which differs from the
    // noun used for talk in tree250: noun 4, for instance, is named by 23. Without a text the name
    // is empty.
    const char* name = tree199 != nullptr ? tree199->GetText(nameNoun, 4, 1, 1) : nullptr;
    KzNpc* npc = services->CreateNpc(model, name != nullptr ? name : "", entry, hook);
    if (npc != nullptr) {
        npc->SetMessageTree(tree250, noun);
    }
    // The slot is written even when creation failed, so it may hold null. Whoever reads people
    // later has to test it, and the SetUp methods stop early on it.
    people[who] = npc;
    return npc;
}

void KzStage250Room::SetLight(KzWorldObject* object, const KzVector& colour) {
    // The cast is unchecked, so callers may pass only objects that really are a KzModelObject,
    // such as the persons and the seat. A null object or one without a scene model is skipped.
    auto* model = object != nullptr ? static_cast<KzModelObject*>(object) : nullptr;
    if (KzSceneModel* scene = model != nullptr ? model->SceneModel() : nullptr) {
        scene->SetLightColour(colour);
    }
}

void KzStage250Room::ScaleBaseColours(KzWorldObject* object, const KzVector& factor) {
    auto* model = object != nullptr ? static_cast<KzModelObject*>(object) : nullptr;
    if (KzSceneModel* scene = model != nullptr ? model->SceneModel() : nullptr) {
        // The factor works per component on both ambient and diffuse colours: 1.0, 0.63, 0.4
        // leaves the first component alone and cuts the third to 40 percent, which gives a warmer
        // tint.
        scene->SetBaseColours(scene->ambientFactor.MultiplyComponents(factor),
                              scene->diffuseFactor.MultiplyComponents(factor), 1);
    }
}

// The bench at entry point 5 that the old woman or the tinker sits on.
KzFreeModel* KzStage250Room::MakeSeat(int32_t entry, double scale) {
    // There is one seat at a time. The old one is deleted before a new one is made, so calling
    // this for a second sitter replaces the first bench; deleting a null seat does nothing.
    delete seat;
    seat = services->CreateFreeModel(600, entry, 0, 0);
    if (seat != nullptr) {
        // The callers' numbers are divided by 12, so 1.3 for noun 5 becomes about 0.108 and 1.1
        // for noun 6 about 0.092.
        seat->scale = scale / 12.0;
        SetLight(seat, KzVector{0.03, 0.03, 0.03});
        ScaleBaseColours(seat, KzVector{0.98, 0.6, 0.4});
    }
    return seat;
}

void KzStage250Room::SetUpNoun3() {
    KzNpc* npc = MakePerson(kNoun3, 48, 22, noun3Mode == 1 ? 31 : 24, OnNoun3Event, 3);
    if (npc == nullptr) {
        return;
    }
    // Mode 1 places the person at entry 31 with an endlessly repeated animation. Any other mode
    // uses entry 24 without a script and hides model parts 0 to 5.
    if (noun3Mode == 1) {
        if (KzScript* script = NewScript(1)) {
            script->AddAnimate(kKzFromStart, 0, npc, 25, 0);
            script->SetRepeat(kKzRepeatForever, 0);
            script->Start();
        }
    } else if (KzSceneModel* scene = npc->SceneModel()) {
        for (int32_t part = 0; part < 6; ++part) {
            scene->HidePart(part);
        }
    }
}

void KzStage250Room::SetUpNoun4() {
    MakePerson(kNoun4, 49, 23, kEntryHost, OnNoun4Event, 4);
}

void KzStage250Room::SetUpNoun5() {
    KzNpc* npc = MakePerson(kNoun5, 46, 20, 61, OnNoun5Event, 5);
    if (npc == nullptr) {
        return;
    }
    if (KzScript* script = NewScript(2)) {
        // The motion is set before the animation starts, and the animation follows it in the
        // chain, so the order of these two steps counts.
        script->AddSetMotion(kKzFromStart, 0, npc, 1);
        script->AddAnimate(kKzAfterPrevious, 0, npc, 25, 0);
        script->Start();
    }
    MakeSeat(5, 1.3);
    ScaleBaseColours(npc, KzVector{1.0, 0.63, 0.4});
}

void KzStage250Room::SetUpNoun6() {
    // Scenes 2 and 5 seat him at entry 5 and need the bench; in other scenes he stands at entry 4
    // with motion 0 and no seat is made. The same test must drive position, motion and bench
    // together.
    const bool seated = state.visitScene == 2 || state.visitScene == 5;
    KzNpc* npc = MakePerson(kNoun6, 47, 21, seated ? 5 : 4, OnNoun6Event, 6);
    if (npc == nullptr) {
        return;
    }
    SetLight(npc, KzVector{0.98, 0.88, 0.59});
    ScaleBaseColours(npc, KzVector{1.0, 0.63, 0.4});
    npc->SetMotion(seated ? 1 : 0);
    if (seated) {
        MakeSeat(5, 1.1);
    }
}

void KzStage250Room::SetUpNoun7() {
    KzNpc* npc = MakePerson(kNoun7, 51, 24, noun7Mode == 1 ? 28 : 29, OnNoun7Event, 7);
    if (npc == nullptr) {
        return;
    }
    KzScript* script = NewScript(3);
    if (script == nullptr) {
        return;
    }
    if (noun7Mode == 1) {
        // Only passing through: out by the door, and gone.
        script->AddWalkToEntryPositionFacing(kKzFromStart, 0, npc, kEntryDoor);
        // The step gets the address of the slot, not the person, so it looks up the pointer when
        // it runs. The cast does not adjust the pointer, so it relies on the KzWorldObject part
        // lying at the very start of KzNpc.
        script->AddDeleteObject(kKzAfterPrevious, 0, reinterpret_cast<KzWorldObject**>(&people[kNoun7]));
        // Follows the deletion, so the departure timer starts only once the guest is gone.
        script->AddCall(kKzAfterPrevious, 0, OnDeparted);
    } else {
        script->AddSetMotion(kKzFromStart, 0, npc, 1);
        script->AddAnimate(kKzAfterPrevious, 0, npc, 25, 0);
    }
    script->Start();
}

uint32_t KzStage250Room::OnDeparted(KzScriptAtom*) {
    if (KzStage250Room* room = Current()) {
        // Departure goes to 0 here and back to 1 in OnDepartureTimer, after the timer's 10000.
        // Both callbacks fetch the room through Current() and do nothing if there is none by then.
        room->departure = 0;
        if (room->departureTimer != nullptr) {
            room->departureTimer->Start(10000);
        }
    }
    return kKzAtomDone;
}

void KzStage250Room::OnDepartureTimer(void*, KzCallbackArg) {
    if (KzStage250Room* room = Current()) {
        room->departure = 1;
    }
}

// The rows every named person shares: spells other than two are refused, and
// the reach is no limit. -1 when the person's own rows decide.
int32_t KzStage250Room::CommonFilter(int32_t type, KzRoomEvent* event) {
    // Zero is a real answer here, meaning refused or no limit, so callers must test for a result
    // of 0 or more and not for nonzero. Verbs 30 and 174 are the two spells let through.
    if (type == KzQueryOf(kKzEventCastSpell)) {
        if (event->verb == 30 || event->verb == 174) {
            return 1;
        }
        Say(tree255, 65, 8, 2);
        return 0;
    }
    if (type == kKzEventQueryReach) {
        return 0;
    }
    return -1;
}

// A drink handed to a person is taken back, which the hero's standing likes.
void KzStage250Room::TakeDrinkBack(int32_t verb) {
    // Standing rises only if the drink was really in the inventory: verb 191 removes one 101219
    // and adds 20, while without the item nothing changes.
    if (iTakeOne(iDrinkOf(verb))) {
        iAdjustStanding(20);
    }
}

// The last row of a person's items: a drink handed over comes back with the
// person's refusal (noun, 135, 0), said by the room (0) or left in the event
// for the engine to say (1); any other item is the engine's (1).
int32_t KzStage250Room::RefuseDrink(int32_t noun, KzRoomEvent* event, bool roomSays) {
    if (!iIsDrinkVerb(event->verb)) {
        return 1;
    }
    TakeDrinkBack(event->verb);
    if (!roomSays) {
        // Rewriting the verb makes the engine look up the refusal under 135 instead of the drink's
        // own verb. The noun argument is not used on this path, which is why nouns 5 and 6 can
        // pass 0.
        event->verb = 135;
        return 1;
    }
    Say(tree250, noun, 135, 0);
    return 0;
}

void KzStage250Room::OpenTalk(int32_t noun, int32_t verb, int32_t condition, KzConversationHook hook) {
    KzConversationPage* page = services->CreateConversationPage(tree250, 1, kFrame, kScrollBar);
    if (page == nullptr) {
        return;
    }
    // The hook must be on the page before the conversation starts, since from then on it decides
    // which replies are offered and what a chosen one does.
    page->hook = hook;
    services->StartConversation(page, noun, verb, condition);
}

void KzStage250Room::StartConversationScript(int32_t noun, int32_t verb, int32_t condition,
                                             KzConversationHook hook) {
    // A follow-up node of condition 0 is none (the scene table's empty
    // scene); a person's own menu (verb 4) opens at condition 0.
    if (condition == 0 && verb != 4) {
        return;
    }
    if (KzScript* script = NewScript(1)) {
        script->AddConversation(kKzFromStart, 0, tree250, noun, verb, condition, HookAsCallback(hook), 1);
        script->Start();
    }
}

// The thief's reply: the hero's reaction and line, a flag awarded at its end
// (none for 0), and the page closed.
void KzStage250Room::ThiefReply(int32_t noun, int32_t awardFlag) {
    // The flag travels as the callback's argument and returns in OnHeroReactEnded. With flag 0 no
    // callback is passed, so nothing is awarded when the line ends.
    services->HeroReactAndSay(tree250, noun, 38, 0, awardFlag != 0 ? OnHeroReactEnded : nullptr, awardFlag);
    services->CloseTopPage();
}

void KzStage250Room::OnHeroReactEnded(void*, KzCallbackArg flag) {
    if (KzHeroStats* stats = iStats(); stats != nullptr && flag > 0) {
        stats->AwardFlag(static_cast<int32_t>(flag));
    }
}

// The thief's reply every person's conversation has: offered only to a hero
// with both thief skills who has not given it yet; chosen, the hero's
// reaction and line (its flag set at once, or awarded at the line's end),
// and the page closes. -1 for every other reply, which the person's own
// rows decide.
int32_t KzStage250Room::SharedTalk(const KzConversationHookArgs* reply, int32_t kind, int32_t noun,
                                   int32_t flag, bool award) {
    // Person hooks call this before their own rows and stop on any result of 0 or more. Nouns 3
    // and 4 have their flag set at once; nouns 1, 5, 6 and 7 have it awarded when the line ends.
    if (reply->condition != kThiefReply) {
        return -1;
    }
    if (kind == kKzTalkOffer) {
        // The same skills and flag are tested in the StartTalk methods of nouns 5, 6 and 7 to
        // choose the menu that can hold this reply. Changing the condition in one place means
        // changing it in the others.
        return iThiefSkills() && !Flag(flag) ? 1 : 0;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    // For noun 3 flag 531 is set here and ThiefReply gets 0; for noun 1 nothing is set yet and
    // ThiefReply gets 716. Zero is returned because the room has handled the choice and closed the
    // page itself.
    if (!award) {
        SetFlag(flag, true);
    }
    ThiefReply(noun, award ? flag : 0);
    return 0;
}

// Noun 1: the sailor at the window table.

int32_t KzStage250Room::OnNoun1Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    // In these event filters 0 means the room has dealt with the event and 1 leaves it to the
    // engine. The shared rows go first so that a spell or reach query does not get into the
    // person's own rows.
    if (const int32_t common = room->CommonFilter(type, event); common >= 0) {
        return common;
    }
    if (type == kKzEventLook) {
        room->Say(room->tree250, 1, 1, 0);
        return 0;
    }
    if (type == kKzEventAct) {
        room->OpenTalk(1, 4, 0, OnNoun1Talk);
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    if (event->verb == 97) {
        room->Say(room->tree250, 1, 97, 0);
        return 0;
    }
    if (iIsDrinkVerb(event->verb)) {
        // Noun 1 accepts the drink where others refuse it: the drink leaves the inventory,
        // drinkGivenNoun1 records it, and after the 135 line the talk opens at node (1, 8, 185)
        // rather than at his menu.
        room->TakeDrinkBack(event->verb);
        room->state.drinkGivenNoun1 = 1;
        room->Say(room->tree250, 1, 135, 0);
        room->OpenTalk(1, 8, 185, OnNoun1Talk);
        return 0;
    }
    return 1;
}

int32_t KzStage250Room::OnNoun1Talk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage250Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (const int32_t shared = room->SharedTalk(reply, kind, 1, 716, true); shared >= 0) {
        return shared;
    }
    if (kind == kKzTalkChosen && reply->condition == kSceneReply) {
        // Noun 1 only says a line for this reply, and the result stays 1, so the engine also goes
        // on with the reply as usual.
        room->Say(room->tree250, 1, 8, 221);
    }
    return 1;
}

// Noun 3: the drinker at the bar (or, in scene 15, the one at the far table).

int32_t KzStage250Room::OnNoun3Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (type >= 1 && type <= 6) {
        // Types 1 to 6 only redirect the hero to the bar's entry point and go on to the engine.
        // They return before CommonFilter and the person's rows, which therefore never see them.
        event->entryPoint = kEntryBar;
        return 1;
    }
    if (const int32_t common = room->CommonFilter(type, event); common >= 0) {
        return common;
    }
    const bool seated = room->noun3Mode == 1;
    if (type == kKzEventLook) {
        room->Say(room->tree250, 3, 1, seated ? 196 : 224);
        return 0;
    }
    if (type == kKzEventAct) {
        if (seated) {
            // In the seated mode he does not talk: the hero gets a room line, and flag 340 records
            // the attempt.
            room->Say(room->tree255, 65, 8, 8);
            room->SetFlag(340, true);
        } else {
            room->StartNoun3Talk();
        }
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    switch (event->verb) {
    case 47:
        if (seated) {
            return 1;
        }
        if (Sound* coin = room->services->CreateSound(kCoinSound, 0)) {
            coin->Play();
        }
        // Handing him money opens the bar after a coin sound, and no coin is taken here. In the
        // seated mode there is no bar, so the verb goes to the engine.
        room->OpenBar();
        return 0;
    case 97:
        room->Say(room->tree250, 3, 97, 0);
        return 0;
    case 9:
        // Verb 9 is the same item 101162 that the host takes in ErrandItem. Given to noun 3 it is
        // used up and raises standing by 50, but flag 300 is not set here; the engine says the
        // answer.
        iAdjustStanding(50);
        iTakeOne(101162);
        return 1;
    default:
        break;
    }
    return room->RefuseDrink(3, event, true);
}

int32_t KzStage250Room::OnNoun3Talk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage250Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (const int32_t shared = room->SharedTalk(reply, kind, 3, 531, false); shared >= 0) {
        return shared;
    }
    if (kind == kKzTalkLineEnded) {
        // Leaving waits for the end of the line at condition 64, not for the choice, so that the
        // line is heard in full. Flag 190 is set before the room is left.
        if (reply->condition == 64) {
            room->SetFlag(190, true);
            room->LeaveTo240();
        }
        return 1;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    switch (reply->condition) {
    case kSceneReply:
        room->StartConversationScript(3, 8, room->SceneLine(), OnNoun3Talk);
        return 1;
    case 223:
        room->OpenBar();
        return 1;
    default:
        return 1;
    }
}

// The drinker's talk waits for the host's greeting; the host turns to the
// hero meanwhile and back to the bar afterwards.
void KzStage250Room::StartNoun3Talk() {
    KzHero* hero = Hero();
    KzNpc* host = people[kNoun4];
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    // Holds the whole chain until greetingDone becomes 1. StartGreeting has to set that value on
    // every path, or this talk would never open.
    script->AddWaitUntil(kKzFromStart, 0, &state.greetingDone, 0, 1);
    if (host != nullptr && hero != nullptr) {
        script->AddFaceObject(kKzAfterPrevious, 0, host, hero);
    }
    script->AddConversation(kKzAfterPrevious, 0, tree250, 3, 4, 0, HookAsCallback(OnNoun3Talk), 1);
    // Runs alongside the conversation step, so noun3Talked is set when the talk is reached and not
    // already when the script is queued behind the greeting.
    script->AddSetInt(kKzWithPrevious, 0, &state.noun3Talked, 1);
    if (host != nullptr) {
        KzVector at;
        // Starts from the host's present heading, so he has a usable value to turn to if the entry
        // point leaves it unwritten. Only the heading is used; position and region are just
        // required by the call.
        double heading = host->heading;
        int32_t region = -1;
        services->GetEntryPoint(kEntryHost, &at, &heading, &region);
        script->AddFaceHeading(kKzWithPrevious, 2000, host, heading);
    }
    script->Start();
}

// The bar: five drinks at fixed prices, and the drinker's remark.
void KzStage250Room::OpenBar() {
    KzTradeController* bar = services->CreateTradeController(nullptr, 1);
    if (bar == nullptr) {
        return;
    }
    // Pairs of drink item and price, cheapest first. The items are the same five that iDrinkOf
    // names.
    constexpr int32_t kPrices[5][2] = {{101220, 5}, {101219, 10}, {101217, 15}, {101218, 20}, {101221, 25}};
    for (const auto& offer : kPrices) {
        bar->AddGoods(offer[0], offer[1], -1, -1);
    }
    KzPage* page = services->CreateItemPage(bar);
    if (page == nullptr) {
        // The controller is deleted here only when no page could be made for it. Once the page
        // exists this method no longer frees it.
        delete bar;
        return;
    }
    services->ShowPage(page);
    const KzHeroStats* stats = iStats();
    // Bit 16 of the class mask selects the remark at condition 232; every other hero, and one
    // without stats, hears condition 0.
    const int32_t remark = stats != nullptr && (stats->GetClassMask() & 16) != 0 ? 232 : 0;
    if (KzScript* script = NewScript(1)) {
        script->AddSay(kKzFromStart, 300, tree250, 3, 47, remark, nullptr);
        script->Start();
    }
}

// Noun 4: the host, who keeps the casino.

int32_t KzStage250Room::OnNoun4Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (const int32_t common = room->CommonFilter(type, event); common >= 0) {
        return common;
    }
    // Mode 0 is the busy host: he has another look text and turns a talk away with a room line.
    // The item rows below do not check this, so errands and the reward work in both modes.
    const bool busy = room->noun4Mode == 0;
    if (type == kKzEventLook) {
        room->Say(room->tree250, 4, 1, busy ? 196 : 224);
        return 0;
    }
    if (type == kKzEventAct) {
        if (busy) {
            room->Say(room->tree255, 65, 8, 7);
        } else {
            room->StartNoun4Talk();
        }
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    switch (event->verb) {
    case 9:
    case 11:
    case 52:
    case 53:
        return room->ErrandItem(event->verb);
    case 10:
        room->Reward();
        return 0;
    case 47:
        room->services->OpenCasinoMenu();
        return 1;
    case 97:
        room->Say(room->tree250, 4, 97, 0);
        return 0;
    case 110:
        // The rule for 293 counts flag 294, so it is checked straight after the flag is set;
        // otherwise the task could stay open until some other flag of it changed.
        room->SetFlag(294, true);
        room->CheckFlag293();
        return 1;
    default:
        break;
    }
    return room->RefuseDrink(4, event, true);
}

int32_t KzStage250Room::OnNoun4Talk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage250Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    const int32_t c = reply->condition;
    if (const int32_t shared = room->SharedTalk(reply, kind, 4, 537, false); shared >= 0) {
        return shared;
    }
    if (kind == kKzTalkLineEnded) {
        // What the host has told is recorded when a line ends, so an unheard line does not count.
        // Condition 32 sets 307, 122 sets 305 and 124 sets 309, each one of the six flags of which
        // kRule297 wants four.
        if (c == 32 || c == 33 || c == 36 || c == 38) {
            room->SetFlag(307, true);
            room->CheckFlag297();
        } else if (c == 122) {
            room->SetFlag(305, true);
            room->CheckFlag297();
        } else if (c == 124 || c == 126 || c == 127) {
            room->SetFlag(309, true);
            room->CheckFlag297();
        } else if (c == 64 && reply->sequence == 2) {
            // This row also asks for sequence 2, so an earlier line of the same node does not end
            // the visit; only then is flag 190 set and the room left.
            room->SetFlag(190, true);
            room->LeaveTo240();
        }
        return 1;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    // Happens once: flag 297 must be earned and 303 not yet set. The page is closed and his line
    // is said by a script instead, so 0 is returned. Later choices of reply 95 fall through to the
    // switch and return 1.
    if (c == 95 && !room->Flag(303) && room->Flag(297)) {
        room->SetFlag(303, true);
        room->services->CloseTopPage();
        if (KzScript* script = room->NewScript(3)) {
            script->AddSetInterfaceValue(kKzFromStart, 0, 0);
            script->AddSay(kKzAfterPrevious, 0, room->tree250, 4, 8, 12, nullptr);
            script->AddSetInterfaceValue(kKzAfterPrevious, 0, 1);
            script->Start();
        }
        return 0;
    }
    switch (c) {
    case kSceneReply:
        room->StartConversationScript(4, 8, room->SceneLine(), OnNoun4Talk);
        return 1;
    case 230:
        room->services->OpenCasinoMenu();
        return 1;
    default:
        return 1;
    }
}

void KzStage250Room::StartNoun4Talk() {
    KzHero* hero = Hero();
    KzNpc* host = people[kNoun4];
    KzScript* script = NewScript(4);
    if (script == nullptr || host == nullptr) {
        // The script is created before the host is checked, so it must be deleted when it will not
        // be started. Deleting a null script is harmless.
        delete script;
        return;
    }
    if (hero != nullptr) {
        script->AddFaceObject(kKzFromStart, 0, host, hero);
    }
    if (state.visitScene == 1 && state.noun4SceneLine == 0) {
        // Marked when the script is built, not when the line is spoken, so the extra line of scene
        // 1 is queued at most once while this state lasts.
        state.noun4SceneLine = 1;
        script->AddSay(kKzAfterPrevious, 0, tree250, 4, 8, 17, nullptr);
    }
    script->AddConversation(kKzAfterPrevious, 0, tree250, 4, 4, 0, HookAsCallback(OnNoun4Talk), 1);
    KzVector at;
    double heading = host->heading;
    int32_t region = -1;
    services->GetEntryPoint(kEntryHost, &at, &heading, &region);
    script->AddFaceHeading(kKzWithPrevious, 2000, host, heading);
    script->Start();
}

// The host's greeting of the first scene, when the hero first steps into the
// taproom.
void KzStage250Room::StartGreeting() {
    KzHero* hero = Hero();
    KzNpc* host = people[kNoun4];
    // The 7 equals the number of steps added below when the host is present; a step added later
    // should be counted in.
    KzScript* script = NewScript(7);
    if (script == nullptr || hero == nullptr) {
        delete script;
        // Without a greeting the value is still set, because StartNoun3Talk waits for it and would
        // otherwise hang.
        state.greetingDone = 1;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (host != nullptr) {
        script->AddFaceObject(kKzWithPrevious, 0, host, hero);
    }
    script->AddStopAction(kKzWithPrevious, 0, hero);
    script->AddSay(kKzAfterPrevious, 0, tree250, 3, 8, 17, nullptr);
    // Set before input is unblocked, so by the time the hero can act again the drinker's talk no
    // longer has anything to wait for. The host turns back only afterwards.
    script->AddSetInt(kKzAfterPrevious, 0, &state.greetingDone, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    if (host != nullptr) {
        KzVector at;
        double heading = host->heading;
        int32_t region = -1;
        services->GetEntryPoint(kEntryHost, &at, &heading, &region);
        script->AddFaceHeading(kKzAfterPrevious, 2000, host, heading);
    }
    script->Start();
}

// The host's errands: each item sets its flag and, carried, goes to him for
// standing; three of the four complete the task (flag 302), which he
// answers with two lines.
int32_t KzStage250Room::ErrandItem(int32_t verb) {
    struct Errand {
        int32_t verb, item, flag;
    };
    constexpr Errand kErrands[] = {{9, 101162, 300}, {11, 101144, 299}, {52, 101186, 301}, {53, 101173, 298}};
    const Errand* errand = nullptr;
    for (const Errand& e : kErrands) {
        errand = e.verb == verb ? &e : errand;
    }
    if (errand == nullptr) {
        return 1;
    }
    // The flag is set whether or not the item is still in the inventory; only the standing depends
    // on taking it. Verb 11, for example, sets 299, then removes one 101144 and adds 50.
    SetFlag(errand->flag, true);
    if (iTakeOne(errand->item)) {
        iAdjustStanding(50);
    }
    // Must be read before the rule runs, since the rule can set 302. With 300 and 299 set, verb 52
    // adds 301 as the third: done is true and both lines play. The fourth item finds 302 already
    // set and returns 1, leaving the answer to the engine.
    const bool doneBefore = Flag(302);
    const bool done = SayWhenFlagsSet(nullptr, 0, 0, 0, kRule302) != 0 && !doneBefore;
    if (!done) {
        return 1;
    }
    if (KzScript* script = NewScript(2)) {
        script->AddSay(kKzFromStart, 0, tree250, 4, verb, 0, nullptr);
        script->AddSay(kKzAfterPrevious, 0, tree250, 4, 8, 8, nullptr);
        script->Start();
    }
    return 0;
}

// The token for the host's reward: a hint of the first task left, or, all
// done, the token is his and the hero's deed is counted.
void KzStage250Room::Reward() {
    SetFlag(304, true);
    // A result of 0 means a flag in the list was still unset and its hint has been given, so the
    // token stays with the hero. Flag 304 is set beforehand and so records even a failed try.
    if (SayFirstUnsetFlagLine(kRewardHints, tree250) == 0) {
        return;
    }
    KzInventoryMgr* inventory = services->inventory;
    if (KzInventoryItem* token =
            inventory != nullptr ? inventory->Find(kItemToken, KzInventoryMgr::kHero) : nullptr) {
        // Deletes the inventory entry itself rather than lowering its count through iTakeOne. If
        // the hero has no token, the award and the closing line still follow.
        delete token;
    }
    if (KzHeroStats* stats = iStats()) {
        stats->AwardFlag(288);
    }
    Say(tree250, 4, 8, 16);
}

void KzStage250Room::CheckFlag297() {
    // Passes the node (4, 8, 9) as the line for completing the task, whereas CheckFlag293 passes
    // no tree and so evaluates its rule without a line.
    SayWhenFlagsSet(tree250, 4, 8, 9, kRule297);
}

void KzStage250Room::CheckFlag293() {
    SayWhenFlagsSet(nullptr, 0, 0, 0, kRule293);
}

// Noun 5: the old woman on the bench.

int32_t KzStage250Room::OnNoun5Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (type >= 1 && type <= 6) {
        event->entryPoint = 58;
        return 1;
    }
    if (const int32_t common = room->CommonFilter(type, event); common >= 0) {
        return common;
    }
    if (type == kKzEventAct) {
        room->StartNoun5Talk();
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    switch (event->verb) {
    case 36:
        room->Potion();
        return 0;
    case 97:
        room->Say(room->tree250, 5, 97, 0);
        return 0;
    case 110:
        room->Letter();
        return 0;
    default:
        break;
    }
    return room->RefuseDrink(0, event, false);
}

int32_t KzStage250Room::OnNoun5Talk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage250Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    const int32_t c = reply->condition;
    if (const int32_t shared = room->SharedTalk(reply, kind, 5, 717, true); shared >= 0) {
        return shared;
    }
    if (kind == kKzTalkOffer) {
        // The condition groups as (c is not 160, or thief skills) and then 1 or 0: every other
        // reply is offered to all, reply 160 only to a hero with both skills.
        return c != 160 || iThiefSkills() ? 1 : 0;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    switch (c) {
    case 82:
        // Flag 111 means her gift has been given. Only then does reply 82 close the page and play
        // the line of noun 10; before that the engine handles it as an ordinary reply.
        if (!room->Flag(111)) {
            return 1;
        }
        if (KzScript* script = room->NewScript(1)) {
            script->AddSay(kKzFromStart, 1, room->tree250, 10, 29, 74, nullptr);
            script->Start();
        }
        room->services->CloseTopPage();
        return 0;
    case 149:
    case 153:
        if (KzHeroStats* stats = iStats()) {
            // Flag 599 has a later effect in Potion: a hero with the thief skills who has it is
            // turned away there and gets no gift for the potion.
            stats->AwardFlag(599);
        }
        return 1;
    case 159:
        room->SetFlag(518, true);
        return 1;
    case 160:
        room->SetFlag(70, true);
        return 1;
    case kSceneReply: {
        const int32_t scene = room->state.visitScene;
        int32_t line = room->SceneLine();
        if (iThiefSkills() && (scene == 7 || scene == 8)) {
            // A thief hears 205 in scene 7 and 211 in scene 8 instead of the usual scene line.
            // StartNoun5Talk makes the same choice, so the two must be changed together.
            line = scene == 7 ? 205 : 211;
        }
        room->StartConversationScript(5, 8, line, OnNoun5Talk);
        return 1;
    }
    default:
        return 1;
    }
}

// The old woman's talk: her line of the scene once a stay, then the
// conversation.
void KzStage250Room::StartNoun5Talk() {
    KzNpc* woman = people[kNoun5];
    KzScript* script = NewScript(6);
    if (script == nullptr) {
        return;
    }
    const int32_t scene = state.visitScene;
    // Indexed by scene minus 1, with 0 for no line: scene 1 gives 43, scene 4 gives 56, scene 3
    // nothing. The range test on the next line keeps a scene outside 1 to kScenes from reading
    // past the table.
    constexpr int32_t kLines[kScenes] = {43, 47, 0, 56, 60, 0, 68, 73, 0, 79, 81, 84, 0, 0, 0, 0};
    const int32_t line = scene >= 1 && scene <= kScenes ? kLines[scene - 1] : 0;
    // Gives the chain a first step, because each step after it is optional and is added as
    // following the previous one.
    script->AddNoOp(kKzFromStart, 0);
    if (state.noun5Talked == 0 && line != 0) {
        script->AddBlockInput(kKzAfterPrevious, 0);
        // With flag 26 set, her first scene's line is replaced by numbers 2 and 3 of node 43,
        // spoken by her own figure. If she is missing, the plain line is used instead.
        if (line == 43 && Flag(26) && woman != nullptr) {
            script->AddTalkerSay(kKzAfterPrevious, 0, woman, tree250, 5, 8, 43, 2, nullptr);
            script->AddTalkerSay(kKzAfterPrevious, 0, woman, tree250, 5, 8, 43, 3, nullptr);
        } else {
            script->AddSay(kKzAfterPrevious, 0, tree250, 5, 8, line, nullptr);
        }
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    int32_t verb = 8;
    int32_t condition = 0;
    // The order decides: a thief who has not used the thief reply gets the menu (verb 4, condition
    // 0) where it is offered. Once 717 is awarded, the next talk goes to the scene nodes, with 215
    // in scene 11 if the letter was delivered.
    if (iThiefSkills() && !Flag(717)) {
        verb = 4;
    } else if (iThiefSkills() && (scene == 7 || scene == 8)) {
        condition = scene == 7 ? 205 : 211;
    } else if (scene == 11 && Flag(169)) {
        condition = 215;
    } else {
        condition = SceneLine();
    }
    // Condition 0 is valid only for the menu. For verb 8 it means the scene has no node, so no
    // conversation is added and just her line, if any, is played.
    if (verb == 4 || condition != 0) {
        script->AddConversation(kKzAfterPrevious, 0, tree250, 5, verb, condition, HookAsCallback(OnNoun5Talk),
                                1);
    }
    state.noun5Talked = 1;
    script->Start();
}

// The potion for the old woman: her thanks and her gift.
void KzStage250Room::Potion() {
    // This refusal comes before any change, so the potion is kept, standing stays as it was and
    // flag 336 is not set.
    if (iThiefSkills() && Flag(599)) {
        Say(tree250, 5, 36, 6);
        return;
    }
    iAdjustStanding(20);
    SetFlag(336, true);
    iTakeOne(kItemPotion);
    if (KzScript* script = NewScript(2)) {
        if (Flag(404)) {
            script->AddSay(kKzFromStart, 0, tree250, 5, 36, 7, nullptr);
        } else {
            script->AddSay(kKzFromStart, 0, tree255, 65, 8, 16, nullptr);
        }
        // The gift step follows the line, so the charm appears after she has spoken. GiftStep
        // itself decides whether there is still something to give.
        script->AddCall(kKzAfterPrevious, 0, OnGiftStep);
        script->Start();
    }
}

// The letter for her: read aloud, and her gift (offered a second time later,
// should the first find the hero's hands full).
void KzStage250Room::Letter() {
    if (Flag(169)) {
        Say(tree250, 5, 110, 235);
        return;
    }
    SetFlag(336, true);
    iTakeOne(kItemLetter);
    if (KzHeroStats* stats = iStats()) {
        stats->AwardFlag(169);
    }
    if (KzScript* script = NewScript(3)) {
        script->AddSay(kKzFromStart, 0, tree250, 5, 110, 0, nullptr);
        script->AddCall(kKzAfterPrevious, 0, OnGiftStep);
        // Counted from the start of the script and not from the line's end, so this second call
        // comes at 16000 however long the reading takes. It gives nothing if the first call has
        // already set flag 111.
        script->AddCall(kKzFromStart, 16000, OnGiftStep);
        script->Start();
    }
}

uint32_t KzStage250Room::OnGiftStep(KzScriptAtom*) {
    if (KzStage250Room* room = Current()) {
        room->GiftStep();
    }
    return kKzAtomDone;
}

void KzStage250Room::GiftStep() {
    KzInventoryMgr* inventory = services->inventory;
    // Makes repeated calls harmless: the potion and both calls of the letter lead here, yet flag
    // 111 or a charm already carried stops a second gift.
    if (inventory == nullptr || inventory->Find(kItemCharm, KzInventoryMgr::kHero) != nullptr || Flag(111)) {
        return;
    }
    SetFlag(111, true);
    inventory->Add(kItemCharm, 1, KzInventoryMgr::kHero);
    CheckFlag293();
}

// Noun 6: the tinker.

int32_t KzStage250Room::OnNoun6Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (type >= 1 && type <= 6) {
        if (!(type == 6 && event->verb == 97)) {
            // He is approached at entry 59 while noun 5 is in the room and at 58 otherwise, since
            // 58 is the spot used for her. For type 6 with verb 97 the event keeps the entry point
            // it came with.
            event->entryPoint = room->people[kNoun5] != nullptr ? 59 : 58;
        }
        return 1;
    }
    if (const int32_t common = room->CommonFilter(type, event); common >= 0) {
        return common;
    }
    if (type == kKzEventAct) {
        if (room->state.visitScene == 2) {
            room->SetFlag(341, true);
        }
        room->StartNoun6Talk();
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    if (event->verb == 47) {
        if (Sound* coin = room->services->CreateSound(kCoinSound, 0)) {
            coin->Play();
        }
        // One coin is taken if the hero has any, and the engine says the answer either way.
        iTakeOne(kMoney);
        return 1;
    }
    if (event->verb == 97) {
        room->PickPocketNamed(6);
        return 0;
    }
    return room->RefuseDrink(0, event, false);
}

int32_t KzStage250Room::OnNoun6Talk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage250Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (const int32_t shared = room->SharedTalk(reply, kind, 6, 718, true); shared >= 0) {
        return shared;
    }
    if (kind == kKzTalkOffer) {
        // Reply 60 is offered only once flag 399 is set; other replies are always offered here,
        // apart from the thief's, which SharedTalk has already decided.
        return reply->condition != 60 || room->Flag(399) ? 1 : 0;
    }
    if (kind == kKzTalkChosen && reply->condition == kSceneReply) {
        room->StartConversationScript(6, 8, room->SceneLine(), OnNoun6Talk);
    }
    return 1;
}

void KzStage250Room::StartNoun6Talk() {
    KzHero* hero = Hero();
    KzNpc* tinker = people[kNoun6];
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    const int32_t scene = state.visitScene;
    script->AddNoOp(kKzFromStart, 0);
    if (hero != nullptr && tinker != nullptr) {
        script->AddFaceObject(kKzAfterPrevious, 0, hero, tinker);
    }
    // His opening line exists only in scenes 2 and 5, as 47 and 60, and noun6Talked keeps it from
    // being repeated on the next talk. Input is blocked while it plays.
    if (state.noun6Talked == 0 && (scene == 2 || scene == 5)) {
        script->AddBlockInput(kKzAfterPrevious, 0);
        script->AddSay(kKzAfterPrevious, 0, tree250, 6, 8, scene == 2 ? 47 : 60, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    // As with noun 5, an unused thief reply leads to the menu. Otherwise the scene's node is
    // opened, and a scene without one adds no conversation.
    if (iThiefSkills() && !Flag(718)) {
        script->AddConversation(kKzAfterPrevious, 0, tree250, 6, 4, 0, HookAsCallback(OnNoun6Talk), 1);
    } else if (const int32_t line = SceneLine(); line != 0) {
        script->AddConversation(kKzAfterPrevious, 0, tree250, 6, 8, line, HookAsCallback(OnNoun6Talk), 1);
    }
    state.noun6Talked = 1;
    script->Start();
}

// Noun 7: the cloaked guest, sitting or only passing through.

int32_t KzStage250Room::OnNoun7Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (type == KzQueryOf(kKzEventAct) && !room->Flag(263)) {
        // Until flag 263 is set, a query for acting on him sends the hero to entry 89. After that
        // the query goes through the shared rows like any other.
        event->entryPoint = 89;
        return 1;
    }
    if (const int32_t common = room->CommonFilter(type, event); common >= 0) {
        return common;
    }
    const bool passing = room->noun7Mode == 1;
    if (type == kKzEventLook) {
        if (passing) {
            // While he is only passing through, the engine is left to speak but is pointed at
            // condition 234, for looking and acting alike.
            event->condition = 234;
        }
        return 1;
    }
    if (type == kKzEventAct) {
        if (passing) {
            event->condition = 234;
            return 1;
        }
        room->StartNoun7Talk();
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    if (event->verb == 97) {
        room->Say(room->tree250, 7, 97, 0);
        return 0;
    }
    // The passing guest does not take part in the drink refusal, so the drink verb goes to the
    // engine unchanged and TakeDrinkBack is not called.
    return passing ? 1 : room->RefuseDrink(7, event, true);
}

void KzStage250Room::StartNoun7Talk() {
    if (iThiefSkills() && !Flag(715)) {
        // Condition 0 gets past the early return in StartConversationScript only because the verb
        // is 4.
        StartConversationScript(7, 4, 0, OnNoun7Talk);
    } else {
        // Scene 1 uses node 186 and every other scene 191. OnNoun7Talk repeats this choice for
        // reply 221, so both places need the same numbers.
        StartConversationScript(7, 8, state.visitScene == 1 ? 186 : 191, OnNoun7Talk);
    }
    state.noun7Talked = 1;
}

int32_t KzStage250Room::OnNoun7Talk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage250Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (const int32_t shared = room->SharedTalk(reply, kind, 7, 715, true); shared >= 0) {
        return shared;
    }
    if (kind == kKzTalkChosen && reply->condition == kSceneReply) {
        room->StartConversationScript(7, 8, room->state.visitScene == 1 ? 186 : 191, OnNoun7Talk);
    }
    return 1;
}

// Noun 17: the merchant by the stairs, whom only a thief bothers.

int32_t KzStage250Room::OnNoun17Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (const int32_t common = room->CommonFilter(type, event); common >= 0) {
        return common;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    if (event->verb == 97) {
        room->PickPocketNamed(17);
        return 0;
    }
    if (iIsDrinkVerb(event->verb)) {
        // Only the verb changes here, so the engine gives the common refusal; unlike RefuseDrink,
        // this takes no drink and adds no standing.
        event->verb = 135;
    }
    return 1;
}

// Pickpocketing the tinker (hard, 200 coins) or the merchant (40 coins): the
// skill check at once, the hero's reach, then the coins or the caught scene.
void KzStage250Room::PickPocketNamed(int32_t noun) {
    const bool tinker = noun == 6;
    const int32_t flag = tinker ? 549 : 10;
    if (Flag(flag)) {
        Say(tree250, noun, 97, 231);
        return;
    }
    KzHeroStats* stats = iStats();
    KzHero* hero = Hero();
    // The outcome is settled before the reaching animation, so the script can be built with only
    // one ending. The tinker is checked against 400 and the merchant against 350; missing stats
    // count as failure.
    const bool success = stats != nullptr && stats->UseSkill(14, tinker ? 400 : 350, 0) != 0;
    if (tinker) {
        // The loss of standing applies to any attempt on the tinker, successful or not, but not to
        // one on the merchant.
        iAdjustStanding(-20);
    }
    KzScript* script = NewScript(5, true);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 48, 0);
    if (success) {
        SetFlag(flag, true);
        // The amount rides along with the payment code and follows the animation, so the coins
        // come after the reach. The flag is already set at this point, before the script has
        // started.
        AddCode(script, kKzAfterPrevious, 0, kCodePayment, nullptr, tinker ? 200 : 40);
    } else if (KzScript* caught = CaughtScript(tinker ? nullptr : people[kNoun17])) {
        script->AddRunScript(kKzAfterPrevious, 0, caught);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Caught with a hand in someone's purse: the victim turns, the watch is
// called and the game ends with its notice.
KzScript* KzStage250Room::CaughtScript(KzCharacter* victim) {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return nullptr;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The victim's command and turn are skipped without a victim. The steps after them follow the
    // input block directly, so the chain still holds.
    if (victim != nullptr && hero != nullptr) {
        script->AddCommand(kKzAfterPrevious, 0, victim, 0, nullptr);
        script->AddFaceObject(kKzAfterPrevious, 0, victim, hero);
    }
    script->AddSay(kKzAfterPrevious, 0, tree255, 65, 8, 13, nullptr);
    script->AddViewLightFadeScalar(kKzAfterPrevious, 0, 0.0, 2000);
    script->AddPlaySample(kKzWithPrevious, 0, 60610, 1.0, 0);
    // The same sample is repeated at steps of 400 with the value falling from 1.0 through 0.6 and
    // 0.3 to 0.1, so it dies away during the fade.
    script->AddPlaySample(kKzWithPrevious, 400, 60610, 0.6, 0);
    script->AddPlaySample(kKzWithPrevious, 400, 60610, 0.3, 0);
    script->AddPlaySample(kKzWithPrevious, 400, 60610, 0.1, 0);
    script->AddNoticeMessage(kKzAfterPrevious, 4000, 20, 0, -1);
    // Returned without being started; PickPocketNamed hands it to its own script, which runs it
    // after the animation.
    return script;
}

// The coins a purse held: the room's text with the amount, the coins and
// their sound. The text of the message is replaced only while it is shown.
void KzStage250Room::ShowCoinText(int32_t amount) {
    KzMessage* message = services->FindMessage(tree255, 65, 8, 11, 1);
    if (message == nullptr || message->text == nullptr) {
        return;
    }
    char buffer[256];
    services->FormatInt(message->text, buffer, sizeof buffer, amount);
    // The message's own pointer must be put back before returning, because buffer lives on this
    // stack frame. Any early return added between the swap and the restore would leave the message
    // pointing at dead memory.
    char* kept = message->text;
    message->text = buffer;
    services->ShowMessageText(tree255, 65, 8, 11, 1);
    message->text = kept;
}

void KzStage250Room::PayOut(int32_t amount) {
    if (amount <= 0) {
        return;
    }
    // The text is optional: if the message is missing, ShowCoinText returns quietly and the coins
    // are still added. An amount of 0 or less shows and pays nothing.
    ShowCoinText(amount);
    if (KzInventoryMgr* inventory = services->inventory) {
        inventory->Add(kMoney, amount, KzInventoryMgr::kHero);
    }
    if (Sound* coin = services->CreateSound(kCoinSound, 0)) {
        coin->Play();
    }
}

void KzStage250Room::LeaveTo240() {
    // Reached from condition 64 in the talks of nouns 3 and 4, after each has set flag 190. Going
    // through LeaveWithDrinkCheck keeps both exits under the same check.
    LeaveWithDrinkCheck(kKzTarget240_0_0);
}
