/*
 * Runs an arena antechamber whose cast and speeches follow the calendar. Init restores or chooses
 * an event from 0 to 12, and SetUpEvent turns it into the people present, the board and keeper
 * conditions and the open or closed arena. OnPersonEvent and HandleEvent then route clicks to
 * speeches, conversations, the fee or a departure script. Speeches and departures run as scripts,
 * so what must outlast a method is kept in members that the static callbacks reach through
 * Current. Update watches the clock and clears the room from hour 22.
 */
#include "scenes/city/stage350/KzStage350Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cmath>

KZ_SCENE_MODULE(KzStage350Room)

namespace {

constexpr int32_t kRoomFile = 352;
constexpr int32_t kPeopleFile = 350;
constexpr int32_t kGeneralFile = 160;
constexpr int32_t kNamesFile = 199;
constexpr int32_t kTextOnly = -1;
constexpr int32_t kLine = 8;
constexpr int32_t kTalkBackground = 120042;
constexpr int32_t kTalkScrollBar = 120045;

constexpr int32_t kGateObject = 60;
constexpr int32_t kWatchObject = 61;
constexpr int32_t kAmbientLoop = 60213;
constexpr int32_t kDoorSound = 60299;
constexpr int32_t kGateSound = 60330;
constexpr int32_t kCoins = 101191;
constexpr int32_t kFee = 5;
constexpr double kReach = 30.0;
// Shutdown writes this value into the shared state, because the longer reach set in Init would
// otherwise follow the hero into the next room.
constexpr double kReachElsewhere = 20.0;
// Both bounds are exclusive in ChooseEvent: a time of exactly 23400 or 64800 counts as night.
constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;
constexpr int32_t kClosingHour = 22;
// A private atom code: OnClosingAtom catches it and runs CloseForTheNight in its place, so it must
// not equal a code that the closing script needs executed normally.
constexpr int32_t kClosingCode = 110;
constexpr int32_t kGrounds = 355;
constexpr int32_t kStreets = 220;
// The highest event Init accepts from a saved block. A new event needs this bound raised along
// with ChooseEvent and the switch in SetUpEvent, or restored visits fall back to a fresh choice.
constexpr int32_t kLastEvent = 12;
constexpr int32_t kTournamentDays = 5;

enum Noun : int16_t {
    kGateNoun = 7,
    kBoardNoun = 13,
};

// The fight flags do not run in champion order: fights 4 and 5 are 100 and 101, while fights 1 to
// 3 are 102 to 104. Name them one by one; adding a champion index to a base picks the wrong flag.
enum Flag : int32_t {
    fHostMet = 26,
    fFight4 = 100,
    fFight5 = 101,
    fFight1 = 102,
    fFight2 = 103,
    fFight3 = 104,
    fArenaDone = 105,
    fChampion5Came = 394,
    fChampion2Gone = 412,
};

enum Entry : int32_t {
    kWatchWalk = 10,
    kGateWalk = 11,
    kFightEntry = 12,
    kBeyondGate = 14,
};

// The approach table: where the hero walks before a hot spot.
constexpr KzRoomTableEntry kApproach[] = {{10, 5}, {11, kGateNoun}, {17, kBoardNoun}};

// The people: character kind, name noun (file 199), ordinary entry point,
// look and talk nouns (file 350) and the entry point their filter walks the
// hero to (-1 none).
struct PersonRecord {
    int32_t kind;
    int32_t nameNoun;
    int32_t entry;
    int32_t lookNoun;
    int32_t talkNoun;
    // OnPersonEvent copies this into the event before it looks at the event type, so it applies to
    // looking and attacking as well as to talking.
    int32_t walkTo;
};
// Rows are indexed directly by Person, so their order must follow that enum.
constexpr PersonRecord kPersons[KzStage350Room::kPeople] = {
    {42, 1, 3, 1, 1, 16}, {46, 20, 4, 3, 3, 15},  {30, 8, 6, 5, 5, -1},     {25, 7, 5, 7, 7, -1},
    {58, 6, 7, 9, 9, -1}, {20, 5, 4, 11, 11, -1}, {32, 10, 12, 16, 13, 18}, {61, 31, 13, 13, 13, 18},
};

// The host and the keeper use this darker factor on every visit, not just on fight nights.
constexpr double kGreyFightNight = 0.8;
constexpr double kGreyOrdinary = 0.9;

// A champion's nights: the last ordinary night of his period, his first
// ordinary night, his four daily speech conditions (from the first night;
// 0 marks the one that depends on flag 394, 87 or 88), the fight condition
// and the conversation condition.
struct Champion {
    // The lower day stands first: {6, 9, ...} covers nights 6 to 9. ChampionAct indexes daily with
    // day minus first, so last may be at most first plus 3.
    int32_t first;
    int32_t last;
    int32_t daily[4];
    int32_t fight;
    int32_t talk;
};
// Zero works as a marker because no real daily condition in the table is 0. ChampionAct replaces
// it with 88 when flag 394 is set and with 87 when it is not.
constexpr int32_t kDependsOn394 = 0;
constexpr Champion kChampions[5] = {
    {1, 4, {76, 77, 78, 79}, 86, 115},
    {6, 9, {76, 77, 78, kDependsOn394}, 93, 119},
    {11, 14, {76, 77, kDependsOn394, 79}, 99, 123},
    {16, 19, {76, kDependsOn394, 79, 78}, 104, 127},
    {21, 24, {76, 78, 79, 77}, 113, 130},
};

// Region events 0-3: above the first level the light goes down to it,
// otherwise up to the second.
constexpr double kLightSteps[4][2] = {{0.4, 0.5}, {0.5, 0.6}, {0.6, 0.7}, {0.7, 0.8}};
// These are the lowest and highest levels in kLightSteps. Init rejects a saved level outside them,
// so a wider table needs wider bounds.
constexpr double kLightLow = 0.4;
constexpr double kLightHigh = 0.8;

// Both figures of the fifth champion land on row 4 through the default. The host and the keeper
// would land there too, so callers must rule them out first, as OnPersonEvent and ChampionAct do.
int32_t ChampionIndex(KzStage350Room::Person who) {
    switch (who) {
    case KzStage350Room::kChampion1:
        return 0;
    case KzStage350Room::kChampion2:
        return 1;
    case KzStage350Room::kChampion3:
        return 2;
    case KzStage350Room::kChampion4:
        return 3;
    default:
        return 4;
    }
}

// Checks the object's type before the cast. A missing object or one of another type gives null,
// and the scripts then leave out the door animation but still run the rest.
Kz2DObject* Door(KzWorldObject* object) {
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

KzVector Scaled(const KzVector& v, double f) {
    return KzVector{v.x * f, v.y * f, v.z * f};
}

} // namespace

KzStage350Room::~KzStage350Room() {
    gateDoor = nullptr;
    watchDoor = nullptr;
}

// The cast is unchecked, so this may be used only while gKzRoom is this room or null. The
// callbacks test for null.
KzStage350Room* KzStage350Room::Current() {
    return static_cast<KzStage350Room*>(gKzRoom);
}

// Hands out the address of the live member, so restored values land directly in the room. The
// people, the board and keeper conditions and the pending talk are outside the block; Init
// rebuilds the first three.
void KzStage350Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage350Room::Flag(int32_t n) const {
    return services->state.Flag(n);
}

// The five days from the day kept at block offset 608 (another room sets
// it; 100000 in a new game). Counted wide, so no kept day overflows.
bool KzStage350Room::InTournament() const {
    const int64_t d = services->state.day;
    const int64_t x = services->state.feeDay;
    // Both ends count: a kept day of 30 makes days 30 to 34 true and day 35 false. The new-game
    // value of 100000 keeps the test false on ordinary days.
    return x <= d && d <= x + (kTournamentDays - 1);
}

// Daytime wins over the calendar, and the calendar wins over the tournament. Night 10 gives event
// 5 even if the tournament days include it; night 27 with a kept day of 26 gives 12 until flag 105
// is set, and 0 afterwards.
int32_t KzStage350Room::ChooseEvent() const {
    const double t = services->state.timeOfDay;
    const int32_t d = services->state.day;
    if (t > kDayStart && t < kDayEnd) {
        return Flag(fHostMet) ? 0 : 1;
    }
    // The nights of the calendar: each five-day period has four nights of
    // waiting and a fight night.
    struct Night {
        int32_t from, to, event;
    };
    // The ranges join without gaps or overlaps up to day 25, so the order of rows does not affect
    // the result. The first range starts far below zero, which puts day 0 in event 2.
    constexpr Night kNights[] = {{-0x7fffffff, 4, 2}, {5, 5, 3},   {6, 9, 4},   {10, 10, 5},  {11, 14, 6},
                                 {15, 15, 7},         {16, 19, 8}, {20, 20, 9}, {21, 24, 10}, {25, 25, 11}};
    for (const Night& n : kNights) {
        if (d >= n.from && d <= n.to) {
            return n.event;
        }
    }
    return !Flag(fArenaDone) && InTournament() ? 12 : 0;
}

// The order matters: MakePerson needs the name texts, SetUpEvent needs a settled state block, and
// the crowd depends on arenaOpen, which SetUpEvent may have cleared.
void KzStage350Room::Init(int32_t restored) {
    tree352 = services->CreateMessageTree(kRoomFile);
    tree350 = services->CreateMessageTree(kPeopleFile);
    tree160 = services->CreateMessageTree(kGeneralFile);
    tree199 = services->CreateMessageTree(kNamesFile);
    services->state.reachDistance = kReach;
    services->GetSoundControl(kDoorSound);
    services->GetSoundControl(kGateSound);
    ambientLoop = services->CreateSound(kAmbientLoop, 1);
    if (ambientLoop != nullptr) {
        ambientLoop->SetLoops(-1);
        ambientLoop->SetVolume(1.5);
        ambientLoop->Play();
    }
    watchDoor = Door(services->FindRoomObject(kWatchObject));
    gateDoor = Door(services->FindRoomObject(kGateObject));
    hero = services->game != nullptr ? services->game->hero : nullptr;
    services->StartAmbience(0, 1000, 1000);
    services->SetRoomMessages(tree352, 3, kApproach, 0);

    // A saved block is outside input: an event the room does not know, or a
    // light level outside its range, gives the entry's choice again.
    const bool valid = restored != 0 && state.event >= 0 && state.event <= kLastEvent &&
                       std::isfinite(state.lightLevel) && state.lightLevel >= kLightLow &&
                       state.lightLevel <= kLightHigh;
    if (!valid) {
        state.lightLevel = kLightLow;
        state.fightStarted = 0;
        state.heroFightsTonight = 0;
        state.hostTalked = state.champion4Talked = state.champion2Talked = state.champion1Talked = 0;
        state.reserved32 = state.champion5Talked = state.champion3Talked = 0;
        // Starts open because SetUpEvent can only lower this to 0 and never raises it. A restored
        // block that holds 0 therefore stays closed.
        state.arenaOpen = 1;
        state.event = ChooseEvent();
    } else {
        // The yes-or-no words of a saved block are read as yes or no.
        for (int32_t* word : {&state.hostTalked, &state.champion4Talked, &state.champion2Talked,
                              &state.champion1Talked, &state.champion5Talked, &state.champion3Talked,
                              &state.arenaOpen, &state.fightStarted, &state.heroFightsTonight}) {
            *word = *word != 0 ? 1 : 0;
        }
    }
    SetUpEvent();
    // The keeper stays on no side: the engine takes a click on a character
    // of a fighting side for an attack, and the keeper is there to be
    // talked to and paid.
    MakePerson(kKeeper, kPersons[kKeeper].entry, kGreyFightNight);
    if (state.arenaOpen == 1) {
        crowd.Start(services);
    }
    // Comes after the set-up so that the state block already holds the chosen event. A restored
    // visit does not save again, even when its block was rejected.
    if (restored == 0 && services->game != nullptr) {
        services->game->Autosave();
    }
}

// The set-up of the night (or day) chosen: who is here, the board's and the
// keeper's conditions and whether the arena is open tonight.
void KzStage350Room::SetUpEvent() {
    const int32_t d = services->state.day;
    const bool came = Flag(fChampion5Came);
    const bool gone = Flag(fChampion2Gone);
    int32_t board = 0;
    int32_t keeper = 114;
    // Starts as closed, so an event opens the arena only through the champion helper or the
    // explicit assignment in case 12.
    bool closed = true;
    auto none = [&](int32_t b, int32_t k) {
        board = b;
        keeper = k;
        closed = true;
    };
    auto champion = [&](Person who, bool fight, int32_t b, int32_t k) {
        MakeChampion(who, fight);
        board = b;
        keeper = k;
        closed = false;
    };
    // Looks up the board condition for today. A day that is not listed gives 0, which can happen
    // when a restored event no longer matches the calendar day.
    auto byDay = [d](std::initializer_list<std::pair<int32_t, int32_t>> days) {
        for (const auto& [day, value] : days) {
            if (day == d) {
                return value;
            }
        }
        return 0;
    };
    switch (state.event) {
    case 1:
        MakePerson(kHost, kPersons[kHost].entry, kGreyFightNight);
        // Makes the next fresh daytime entry choose event 0. A restored visit keeps event 1 from
        // its block, so the host is still there although the flag is already set.
        services->state.SetFlag(fHostMet, true);
        none(1, 114);
        break;
    case 2:
        // The board condition equals the day here, so night 3 shows 3. The clamp covers days below
        // 1, which ChooseEvent also sends to this event.
        came ? none(42, 116) : champion(kChampion1, false, std::clamp(d, 1, 4), 115);
        break;
    case 3:
        // Three outcomes for the fight night: flag 394 closes the arena with board 42, fight flag
        // 102 brings the champion with board 6, and otherwise the arena is closed with board 5.
        came ? none(42, 116) : Flag(fFight1) ? champion(kChampion1, true, 6, 117) : none(5, 118);
        break;
    case 4:
        // Flag 412 removes this champion for all his nights, while in events 6, 8 and 10 it closes
        // a single night: 14, 18 or 23. On night 9 the board shows 12 if flag 394 is set,
        // otherwise 11.
        gone ? none(42, 121)
             : champion(kChampion2, false, byDay({{6, 7}, {7, 8}, {8, 9}, {9, came ? 12 : 11}}), 119);
        break;
    case 5:
        gone ? none(42, 121) : Flag(fFight2) ? champion(kChampion2, true, 13, 120) : none(14, 122);
        break;
    case 6:
        d == 14 && gone
            ? none(42, 121)
            : champion(kChampion3, false, byDay({{11, 15}, {12, 16}, {13, came ? 18 : 17}, {14, 19}}), 123);
        break;
    case 7:
        Flag(fFight3) ? champion(kChampion3, true, 21, 125) : none(20, 126);
        break;
    case 8:
        d == 18 && gone
            ? none(42, 121)
            : champion(kChampion4, false, byDay({{16, 22}, {17, came ? 24 : 23}, {18, 25}, {19, 26}}), 127);
        break;
    case 9:
        Flag(fFight4) ? champion(kChampion4, true, 28, 128) : none(27, 129);
        break;
    case 10:
        d == 23 && gone ? none(42, 121)
                        : champion(kChampion5, false, byDay({{21, 29}, {22, 30}, {23, 31}, {24, 32}}), 130);
        break;
    case 11:
        Flag(fFight5) ? champion(kChampion5, true, 34, 131) : none(33, 132);
        break;
    case 12: {
        // Counted wide: the kept day is outside input.
        const int64_t into = static_cast<int64_t>(d) - services->state.feeDay;
        // Conditions 35 to 39 follow the five days: a kept day of 30 and today 32 give 37. Outside
        // the five days the board falls back to 0.
        board = into >= 0 && into < kTournamentDays ? 35 + static_cast<int32_t>(into) : 0;
        keeper = 133;
        // Open without a champion: heroFightsTonight is not raised here, so the keeper can take
        // the fee.
        closed = false;
        break;
    }
    default:
        none(0, 114);
        break;
    }
    boardCondition = board;
    keeperCondition = keeper;
    // Only ever clears the word; the open value comes from Init or from the saved block.
    if (closed) {
        state.arenaOpen = 0;
    }
}

// The fifth champion is a pair, and both figures keep their ordinary entry points even on the
// fight night. The other champions move to the fight entry.
void KzStage350Room::MakeChampion(Person who, bool fightNight) {
    const double grey = fightNight ? kGreyFightNight : kGreyOrdinary;
    if (who == kChampion5) {
        MakePerson(kChampion5, kPersons[kChampion5].entry, grey);
        MakePerson(kChampion5Second, kPersons[kChampion5Second].entry, grey);
    } else {
        MakePerson(who, fightNight ? kFightEntry : kPersons[who].entry, grey);
    }
    // PayFee reads this and answers coins with a refusal line, so the hero cannot pay to watch on
    // a night when he is due to fight.
    if (fightNight) {
        state.heroFightsTonight = 1;
    }
}

// Fills the person's slot even when creation fails, so users of people must test for null. Call it
// once per person and visit, since the slot is overwritten without deleting an earlier figure.
KzCharacter* KzStage350Room::MakePerson(Person who, int32_t entry, double grey) {
    const char* name = tree199 != nullptr ? tree199->GetText(kPersons[who].nameNoun, 4, 1, 1) : nullptr;
    KzCharacter* person =
        services->CreateNpc(kPersons[who].kind, name != nullptr ? name : "", entry, OnPersonEvent);
    people[who] = person;
    if (person != nullptr) {
        // The antechamber is dim: the model's two base colours are greyed.
        if (KzSceneModel* model = person->SceneModel()) {
            model->SetBaseColours(Scaled(model->ambientFactor, grey), Scaled(model->diffuseFactor, grey), 1);
        }
    }
    return person;
}

// Returns kPeople for a null or unknown character. That value is one past the end of the tables,
// so check it before indexing.
KzStage350Room::Person KzStage350Room::Who(const KzCharacter* character) const {
    for (int32_t i = 0; i < kPeople; ++i) {
        if (character != nullptr && people[i] == character) {
            return static_cast<Person>(i);
        }
    }
    return kPeople;
}

// Points into the saved block, so a change made through it survives a restore. The pair shares one
// word: a talk with either figure counts for both. The keeper has none and gives null.
int32_t* KzStage350Room::TalkedFlag(Person who) {
    switch (who) {
    case kHost:
        return &state.hostTalked;
    case kChampion1:
        return &state.champion1Talked;
    case kChampion2:
        return &state.champion2Talked;
    case kChampion3:
        return &state.champion3Talked;
    case kChampion4:
        return &state.champion4Talked;
    case kChampion5:
    case kChampion5Second:
        return &state.champion5Talked;
    default:
        return nullptr;
    }
}

int32_t KzStage350Room::SayLine(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// A second request for someone whose page is still open is ignored. The slot and the hook are set
// before the conversation starts, so that its end finds both in place and frees the slot.
void KzStage350Room::Talk(Person who, int32_t noun, int32_t verb, int32_t condition) {
    if (who < 0 || who >= kPeople || pages[who] != nullptr) {
        return;
    }
    KzConversationPage* page = services->CreateConversationPage(tree350, 1, kTalkBackground, kTalkScrollBar);
    if (page == nullptr) {
        return;
    }
    pages[who] = page;
    page->hook = OnTalk;
    services->StartConversation(page, noun, verb, condition);
}

// A page's end clears the room's pointers: only one conversation is ever
// open (each is opened by an act, which the open page keeps from the room).
int32_t KzStage350Room::OnTalk(KzConversationHookArgs*, int32_t reason) {
    KzStage350Room* room = Current();
    if (room != nullptr && reason == kKzTalkEnds) {
        for (KzConversationPage*& page : room->pages) {
            page = nullptr;
        }
    }
    return 1;
}

// Shared by all the people, who are told apart by pointer through Who. Returns 0 where the event
// has been dealt with here and 1 where it has not.
int32_t KzStage350Room::OnPersonEvent(KzCharacter* character, int32_t type, KzRoomEvent* event) {
    KzStage350Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    const Person who = room->Who(character);
    if (who == kPeople) {
        return 1;
    }
    const PersonRecord& p = kPersons[who];
    if (p.walkTo >= 0) {
        event->entryPoint = p.walkTo;
    }
    switch (type) {
    case kKzEventLook:
        room->SayLine(room->tree350, p.lookNoun, 1, 0);
        return 0;
    // An attack on anyone but the keeper ends here with no effect; for the keeper the event is
    // passed on as not dealt with.
    case kKzEventAttack:
        return who == kKeeper ? 1 : 0;
    case kKzEventAct:
        if (who == kKeeper) {
            room->Talk(kKeeper, p.talkNoun, kLine, room->keeperCondition);
        } else if (who == kHost) {
            room->HostAct();
        } else {
            room->ChampionAct(who);
        }
        return 0;
    case kKzEventUseItem:
        if (who != kKeeper) {
            return 1;
        }
        // PayFee uses the interface manager without a test of its own, so this check must come
        // before the call.
        if (room->services->interfaceMgr == nullptr ||
            room->services->interfaceMgr->SelectedItem() == nullptr) {
            return 1;
        }
        room->PayFee();
        return 0;
    default:
        return 1;
    }
}

// The first act plays speech 69 and then opens the conversation; later acts open it directly. The
// flag is set only once the script exists, so a failed creation leaves the speech for the next
// act.
void KzStage350Room::HostAct() {
    if (state.hostTalked != 0) {
        Talk(kHost, kPersons[kHost].talkNoun, kLine, 114);
        return;
    }
    KzScript* script = services->CreateScript(4);
    if (script == nullptr) {
        return;
    }
    state.hostTalked = 1;
    // The script's call atom carries a single number, so the person, noun and condition wait in
    // members until StartPendingTalk reads them. There is one set only, and a later act overwrites
    // it.
    pendingTalker = kHost;
    pendingNoun = kPersons[kHost].talkNoun;
    pendingCondition = 114;
    script->AddSay(kKzFromStart, 0, tree350, kPersons[kHost].talkNoun, kLine, 69, nullptr);
    script->AddCallWithValue(kKzAfterPrevious, 0, StartPendingTalk, 0);
    script->Start();
}

void KzStage350Room::ChampionAct(Person who) {
    int32_t* talked = TalkedFlag(who);
    if (talked == nullptr) {
        return;
    }
    const Champion& c = kChampions[ChampionIndex(who)];
    const int32_t noun = kPersons[who].talkNoun;
    if (*talked != 0) {
        Talk(who, noun, kLine, c.talk);
        return;
    }
    *talked = 1;
    const int32_t d = services->state.day;
    // The fight night is the day after the last ordinary night. For the second champion, day 10 is
    // above 9, so his first act runs the departure with condition 93 instead of a daily speech.
    if (d > c.last) {
        // A click on either figure of the pair sends kChampion5 through the gate, but the speech
        // keeps the noun of the one clicked.
        RunFightDeparture(who == kChampion5Second ? kChampion5 : who, noun, c.fight);
        return;
    }
    int32_t daily = 0;
    if (d >= c.first && d <= c.last) {
        // For the third champion on day 13 the index is 13 - 11 = 2, which holds the marker, so
        // flag 394 decides between 88 and 87. On day 12 the index is 1 and gives 77 directly.
        daily = c.daily[d - c.first];
        if (daily == kDependsOn394) {
            daily = Flag(fChampion5Came) ? 88 : 87;
        }
    }
    KzScript* script = services->CreateScript(4);
    if (script == nullptr) {
        return;
    }
    pendingTalker = who;
    pendingNoun = noun;
    pendingCondition = c.talk;
    script->AddSay(kKzFromStart, 0, tree350, noun, kLine, daily, nullptr);
    script->AddCallWithValue(kKzAfterPrevious, 0, StartPendingTalk, 0);
    script->Start();
}

// Runs as a script step after the speech. It reports done at once, so the script does not wait for
// the conversation it opens.
uint32_t KzStage350Room::StartPendingTalk(KzScriptAtom*, int32_t) {
    if (KzStage350Room* room = Current()) {
        room->Talk(room->pendingTalker, room->pendingNoun, kLine, room->pendingCondition);
    }
    return kKzAtomDone;
}

// The tests run from the wrong item to the closed arena to the fight night, and PayMoney is called
// last. A hero who cannot be let in is therefore answered before any payment is tried.
void KzStage350Room::PayFee() {
    KzInventoryItem* item = services->interfaceMgr->SelectedItem();
    if (item == nullptr) {
        return;
    }
    const int32_t keeper = kPersons[kKeeper].talkNoun;
    if (item->item != kCoins) {
        SayLine(tree350, keeper, 16, 0);
    } else if (state.arenaOpen == 0) {
        SayLine(tree350, keeper, 47, 32);
    } else if (state.heroFightsTonight == 1) {
        SayLine(tree350, keeper, kLine, 1);
    } else if (services->PayMoney(kFee, 1, 1) != 0) {
        RunWatchScript();
    } else {
        const char* text = tree350 != nullptr ? tree350->GetText(17, kLine, 135, 1) : nullptr;
        const char* button = tree160 != nullptr ? tree160->GetText(154, 0, 0, 1) : nullptr;
        services->ShowMessageBox3(text != nullptr ? text : "", button != nullptr ? button : "", nullptr,
                                  nullptr, nullptr, 0);
    }
}

// Called after the fee has been paid. A missing door or hero drops just that step, and the room
// change still follows.
void KzStage350Room::RunWatchScript() {
    KzScript* script = services->CreateScript(8);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddSay(kKzAfterPrevious, 500, tree350, kPersons[kKeeper].talkNoun, 47, 0, nullptr);
    if (watchDoor != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, watchDoor, Kz2DObject::kLastFrame, kDoorSound, 0);
    }
    if (hero != nullptr) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kWatchWalk);
    }
    script->AddRoomChange(kKzAfterPrevious, 0, kGrounds, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage350Room::RunFightDeparture(Person who, int32_t noun, int32_t condition) {
    KzScript* script = services->CreateScript(10);
    if (script == nullptr) {
        return;
    }
    // Set once the script exists, so a failed creation does not mark the fight as started.
    state.fightStarted = 1;
    KzCharacter* champion = people[who];
    script->AddBlockInput(kKzFromStart, 0);
    script->AddSay(kKzAfterPrevious, 0, tree350, noun, kLine, condition, nullptr);
    if (gateDoor != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, gateDoor, Kz2DObject::kLastFrame, kDoorSound, 0);
    }
    if (champion != nullptr) {
        // Each step waits for the one before, so the champion walks to the gate and is moved
        // beyond it before the hero sets off.
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, champion, kGateWalk);
        script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, champion, kBeyondGate);
    }
    if (hero != nullptr) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kGateWalk);
        script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, kBeyondGate);
    }
    // The fifth argument differs by route into room 355: 3 for a fight, 0 through the watch door
    // and 1 through the gate.
    script->AddRoomChange(kKzAfterPrevious, 0, kGrounds, 0, 3, 0);
    // The script holds the input until the room changes; the new room's
    // entry releases nothing of ours, so the last atom gives it back.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage350Room::RunGateScript() {
    KzScript* script = services->CreateScript(8);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (gateDoor != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, gateDoor, Kz2DObject::kLastFrame, kGateSound, 0);
    }
    if (people[kKeeper] != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 500, people[kKeeper], 25, -1);
    }
    // Starts with the previous step, normally the keeper's animation. Without a keeper it goes
    // with the gate opening, or with the input block if the gate is missing too.
    script->AddSay(kKzWithPrevious, 500, tree350, 2, 29, 6, nullptr);
    script->AddRoomChange(kKzAfterPrevious, 0, kGrounds, 0, 1, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Handles acts on the board and the gate; everything else returns 1. The board condition was fixed
// by SetUpEvent on entry, so it does not change if the day turns during the visit.
int32_t KzStage350Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr || type != kKzEventAct) {
        return 1;
    }
    if (event->noun == kBoardNoun) {
        SayLine(tree352, kBoardNoun, kLine, boardCondition);
        return 0;
    }
    // Tests only the tournament days, whatever event was chosen on entry. On other days the gate
    // is left to the caller.
    if (event->noun == kGateNoun && InTournament()) {
        RunGateScript();
        return 0;
    }
    return 1;
}

void KzStage350Room::Update() {
    crowd.Step(services);
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    // The latch is set before the script starts, so repeated updates cannot start it twice. It is
    // outside the saved block: a visit entered or restored at hour 23 closes on its first update,
    // while hours after midnight do not trigger it.
    if (hour >= kClosingHour && closingStarted == 0) {
        closingStarted = 1;
        RunClosingScript();
    }
}

void KzStage350Room::RunClosingScript() {
    KzScript* script = services->CreateScript(6);
    if (script == nullptr) {
        return;
    }
    script->SetCallback(OnClosingAtom);
    script->AddBlockInput(kKzFromStart, 0);
    // Stands after the input block and before the closing line, so open conversations are gone and
    // the player cannot start another before the line is spoken.
    script->AddAtom(kKzAfterPrevious, 0, kClosingCode, KzScriptPtr(nullptr), {}, {}, {}, {});
    script->AddSay(kKzAfterPrevious, 0, tree352, 27, kLine, 41, nullptr);
    script->AddRoomChange(kKzAfterPrevious, 2000, kStreets, 0, 10, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The callback receives the script's atoms in place of their normal handling. Those with other
// codes must be passed to Execute, or the input block, the speech and the room change would not
// happen.
uint32_t KzStage350Room::OnClosingAtom(KzScriptAtom* atom) {
    KzStage350Room* room = Current();
    if (atom->code != kClosingCode || room == nullptr) {
        return atom->Execute();
    }
    room->CloseForTheNight();
    return kKzAtomDone;
}

void KzStage350Room::CloseForTheNight() {
    for (KzConversationPage*& page : pages) {
        if (page != nullptr) {
            // The slot is emptied before the page is ended, because the ending can call OnTalk,
            // which writes to the same slots.
            KzConversationPage* open = page;
            page = nullptr;
            services->EndConversation(open);
        }
    }
    for (KzCharacter* person : people) {
        if (person != nullptr && person->talker != nullptr) {
            delete person->talker;
        }
    }
    services->StartFadeSteps(2000, nullptr, 0);
}

void KzStage350Room::OnViewChanged(int32_t) {
    // The hero's model is given the room's current light again on each view change; other objects
    // get it when they raise a region event.
    ApplyLight(hero);
}

void KzStage350Room::ApplyLight(KzWorldObject* object) {
    // Characters and moving objects carry a model; the others have none.
    const bool modelled =
        object != nullptr && (object->type == kKzCharacterType || object->type == kKzMobileType);
    KzSceneModel* model = modelled ? static_cast<KzModelObject*>(object)->SceneModel() : nullptr;
    if (model != nullptr) {
        // The same level goes to all three channels, so the light changes in brightness but not in
        // tint.
        const double l = state.lightLevel;
        model->SetLightColour(KzVector{l, l, l});
    }
}

void KzStage350Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (code >= 0 && code < 4) {
        const double* step = kLightSteps[code];
        // Works as a switch between two levels, so one region serves both directions. With code 1,
        // a level of 0.4 or 0.5 goes up to 0.6, and 0.6 or more goes down to 0.5. Other codes
        // leave the level alone but still light the object.
        state.lightLevel = state.lightLevel > step[0] ? step[0] : step[1];
    }
    ApplyLight(object);
}

// The room owns its message trees, ambient sound and people and deletes them here. Pointers are
// cleared as well, so a late lookup through Who finds nobody and a second call deletes nothing
// twice.
void KzStage350Room::Shutdown() {
    for (KzMessageTree** tree : {&tree199, &tree352, &tree350}) {
        delete *tree;
        *tree = nullptr;
    }
    if (ambientLoop != nullptr) {
        delete ambientLoop;
        ambientLoop = nullptr;
    }
    delete tree160;
    tree160 = nullptr;
    crowd.Stop();
    services->state.reachDistance = kReachElsewhere;
    for (KzCharacter*& person : people) {
        delete person;
        person = nullptr;
    }
    // The pages are the interface's: it may have deleted them already.
    for (KzConversationPage*& page : pages) {
        page = nullptr;
    }
}
