/*
 * Runs a shop with two keepers: it picks the news of a visit, walks the hero in, heals him if he
 * is hurt, and lets him talk, trade, hand over items and take something from a shelf. Init loads
 * the texts and creates the keepers, then ChooseVisitEvent picks the event and calls PlayEntry; a
 * restored visit skips both and reads the saved condition back. Keeper events and talk choices
 * arrive in static callbacks, which find the room through Current and share one handler per kind,
 * told apart by the keeper's noun. Timed actions run as scripts, whose atoms coded 110 to 113 come
 * back to OnApothecaryAtom. Opening a trade ends the talk first. Visits are linked by story flags,
 * the day words in rules1104 and five saved shop variables.
 */
#include "scenes/city/stage310/KzStage310Room.h"

#include "game/rooms/trade/KzTradeController.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kTextOnly = -1;
constexpr int32_t kTalkBackground = 120042;
constexpr int32_t kTalkScrollBar = 120045;
constexpr int32_t kUnlimited = KzTradeGoods::kUnlimited;
constexpr int32_t kNoFlag = KzTradeGoods::kNoFlag;

constexpr int32_t kKeeperAKind = 54;
constexpr int32_t kKeeperBKind = 53;
constexpr int32_t kKeeperAName = 26;
constexpr int32_t kKeeperBName = 25;
constexpr int32_t kDoorObject = 56;
constexpr int32_t kFreeModelNumber = 646;

constexpr int32_t kAmbientLoop = 70010;
constexpr int32_t kDoorShuts = 60357;
constexpr int32_t kHealing = 60730;
constexpr int32_t kPickUp = 60214;
constexpr int32_t kDoorHandle = 60678;
constexpr int32_t kDoorOpens = 60584;

constexpr int32_t kSquare = 200;
constexpr int32_t kSquareEntry = 47;

// Value 1 stands for both the door and keeper B without a clash: the door is matched only against
// hot-spot events in HandleEvent, while the keeper nouns belong to the characters and to the lines
// of tree310.
enum Noun : int16_t {
    kKeeperBNoun = 1,
    kKeeperANoun = 4,
    kDoorNoun = 1,
    kShelfNoun = 27,
    kTradeNoun = 2,
    kBuyBackNoun = 9,
};

enum Verb : int16_t {
    kAct = 4,
    kLine = 8,
    kReply = 29,
};

enum Entry : int32_t {
    kKeeperAPlace = 1,
    kKeeperBPlace = 2,
    kInsideDoor = 3,
    kBeforeKeeperB = 10,
    kInside = 15,
    kOutside = 16,
    kBeforeKeeperA = 17,
};

// OnApothecaryAtom accepts these codes as one unbroken range from kHealGlow to kWaitForever, so a
// new code must lie inside it and the range test must be widened with it.
enum Code : int32_t {
    kHealGlow = 110,
    kHeal = 111,
    kShelfItem = 112,
    kWaitForever = 113,
};

enum Flag : int32_t {
    fDrug1 = 117,
    fGaveChoc = 178,
    fGaveFeather = 180,
    fGaveLotus = 183,
    fGaveScales = 187,
    fSkillsA = 543,
    fSkillsB = 544,
    fRefusedA = 367,
    fRefusedB = 368,
    fPickpocketPerson = 667,
};

// The approach table: (entry point, hot-spot noun).
constexpr KzRoomTableEntry kApproach[] = {
    {3, 1},   {4, 5},   {4, 4},   {4, 3},   {4, 2},   {8, 6},   {8, 7},   {8, 10},  {8, 26},
    {8, 8},   {7, 23},  {7, 22},  {9, 11},  {9, 12},  {9, 14},  {9, 15},  {6, 17},  {6, 16},
    {6, 19},  {10, 9},  {9, 27},  {11, 18}, {13, 23}, {13, 24}, {13, 25}, {12, 20}, {12, 21}};
static_assert(std::size(kApproach) == 27);

// The visit events, first match wins: the flag that must be set (0: none),
// the story flag (clear until the event has come; set by it), the block
// word of the day it waits after (-1: none), the event and its conditions.
struct iVisitEvent {
    int32_t opens;
    // Because the event sets this flag, a row plays once per game and the rows below it get their
    // turn on later visits.
    int32_t story;
    int32_t waitWord; // index into rules1104, or -1
    // The table covers events 1-10; 11 (network game) and 12 (plain visit) are the defaults in
    // ChooseVisitEvent. The conversation is the event plus 123 throughout, so event 10 goes with
    // 133 and the plain visit's 12 with 135.
    int32_t event;
    uint16_t conversation;
    // The condition of the line keeper B speaks at the end of the entry script.
    uint16_t greeting;
};
// Order is priority. If flags 182 and 451 are both set and neither story has been told, this visit
// brings event 10 and the next one event 8. The last row needs no opening flag, so it comes as
// soon as no row above it matches.
constexpr iVisitEvent kVisitEvents[] = {
    {182, 118, 2, 10, 133, 89}, {183, 126, 1, 9, 132, 87}, {451, 125, -1, 8, 131, 85},
    {380, 124, -1, 7, 130, 49}, {381, 123, -1, 6, 129, 43}, {546, 120, -1, 3, 126, 13},
    {550, 119, -1, 2, 125, 12}, {157, 121, -1, 4, 127, 26}, {178, 122, 0, 5, 128, 34},
    {0, fDrug1, -1, 1, 124, 4},
};

// The shop's goods and what it pays: item, price, count, the flag a trade sets.
struct iOffer {
    int32_t item;
    int32_t price;
    int32_t count;
    int32_t flag;
};
// Of the goods found in both this table and kBought, the shop pays half its own price, except for
// 101131, which it sells for 5 and buys for 1.
constexpr iOffer kSold[] = {{101131, 5, kUnlimited, 707}, {101130, 10, kUnlimited, 668},
                            {101129, 10, kUnlimited, 637}, {101136, 60, kUnlimited, kNoFlag},
                            {101134, 80, kUnlimited, kNoFlag}, {101133, 80, kUnlimited, kNoFlag}};
// Kept apart from kSold because OpenBuySession adds it only once fGaveFeather is set, the flag
// attached to the same item in kBought. The hero gets 1 for it and pays 5.
constexpr iOffer kFeatherWare = {101206, 5, kUnlimited, kNoFlag};
constexpr iOffer kBought[] = {{101206, 1, 1, fGaveFeather},         {101193, 40, 1, fGaveScales},
                              {101131, 1, kUnlimited, kNoFlag},     {101130, 5, kUnlimited, kNoFlag},
                              {101129, 5, kUnlimited, kNoFlag},     {101136, 30, kUnlimited, kNoFlag},
                              {101134, 40, kUnlimited, kNoFlag},    {101133, 40, kUnlimited, kNoFlag}};

// Items a keeper answers with a line of its own (noun, verb, 0).
struct iItemLine {
    int32_t item;
    int32_t verb;
    // Passed to Standing; any value but 0 also makes the keeper keep one of the item.
    int32_t standing; // raised, and one taken (0: neither)
    int32_t award;    // the flag awarded and its day word (0: none)
    // Must be a valid index whenever award is set, since OnItemOffered writes through it
    // unchecked. It has to match the waitWord of the visit event that the awarded flag opens: 182
    // uses word 2 in both tables, 183 word 1 and 178 word 0.
    int32_t dayWord;  // index into rules1104
};
constexpr iItemLine kItemLines[] = {
    {101137, 91, 0, 0, -1},    {101146, 15, 0, 0, -1},   {101148, 15, 0, 0, -1}, {101149, 15, 0, 0, -1},
    {101151, 15, 0, 0, -1},    {101144, 11, 20, 0, -1},  {101173, 53, 20, 0, -1},
    {101138, 92, 0, 182, 2},   {101145, 40, 0, fGaveChoc, 0}, {101163, 105, 0, fGaveLotus, 1},
};
// Holds the same eight items as kBought and must be kept in step with it: an item listed only here
// would open a sale that has no goods entry for it.
constexpr int32_t kSoldToTheShop[] = {101129, 101130, 101131, 101133, 101134, 101136, 101193, 101206};

KzMessage* iLine(KzRoomServices* services, KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->FindMessage(tree, noun, verb, condition, 1);
}

} // namespace

// The cast is unchecked, so the callbacks relying on it may run only while gKzRoom is this room or
// null; they test for null themselves.
KzStage310Room* KzStage310Room::Current() {
    return static_cast<KzStage310Room*>(gKzRoom);
}

void KzStage310Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage310Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage310Room::SetFlag(int32_t flag) {
    services->state.SetFlag(flag, true);
}

// Without hero stats the bare flag is still set, so the offers and visit events that test it go on
// working.
void KzStage310Room::Award(int32_t flag) {
    if (services->heroStats != nullptr) {
        services->heroStats->AwardFlag(flag);
    } else {
        SetFlag(flag);
    }
}

void KzStage310Room::Standing(int32_t amount) {
    if (services->heroStats != nullptr) {
        services->heroStats->AdjustStanding(amount);
    }
}

// Word 0 records that the shelf was used, words 1 and 2 that keeper A and keeper B have refused a
// buy-back, word 3 holds the visit event and word 4 the conversation condition.
int32_t* KzStage310Room::ShopVariables() const {
    // Block offsets 784-800: the first five words of the table at 784.
    return services->state.tables784[0];
}

bool KzStage310Room::Carries(int32_t item) const {
    return services->inventory != nullptr && services->inventory->Find(item, KzInventoryMgr::kHero) != nullptr;
}

void KzStage310Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    services->Say(tree310, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Attaches OnApothecaryAtom, without which the room's own codes would have no handler. The result
// may be null, and the caller must add the atoms and start the script.
KzScript* KzStage310Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnApothecaryAtom);
    }
    return script;
}

void KzStage310Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code) {
    script->AddAtom(cond, delay, code, {}, {}, {}, {}, {});
}

// The shop variables are saved with the game: the yes-or-no words are
// brought to 0 or 1, the visit event into 1-12 and the conversation
// condition to one the keepers have (124-135), else the plain visit's.
void KzStage310Room::MendShopVariables() {
    int32_t* v = ShopVariables();
    for (int32_t i = 0; i < 3; ++i) {
        v[i] = v[i] != 0 ? 1 : 0;
    }
    // The two words are mended separately: a saved 0 in both becomes event 12 and condition 135,
    // the pair that ChooseVisitEvent also starts from.
    if (v[3] < 1 || v[3] > 12) {
        v[3] = 12;
    }
    if (v[4] < 124 || v[4] > 135) {
        v[4] = 135;
    }
}

// The order matters: the message trees come before the keepers, whose names are read from tree199
// and whose lines come from tree310, and the shop variables are mended before the saved condition
// is read back below.
void KzStage310Room::Init(int32_t restored) {
    ambientLoop = nullptr;
    keeperA = keeperB = nullptr;
    freeModel = nullptr;
    tree310 = services->CreateMessageTree(310);
    tree315 = services->CreateMessageTree(315);
    tree199 = services->CreateMessageTree(199);
    services->SetRoomMessages(tree315, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    MendShopVariables();

    services->StopAmbience(1000);
    ambientLoop = services->CreateSound(kAmbientLoop, 1);
    if (ambientLoop != nullptr) {
        ambientLoop->SetNonPositional();
        ambientLoop->SetLoops(-1);
        ambientLoop->Play();
        // Silenced before the fade, so the loop rises from nothing to half volume over five
        // seconds.
        ambientLoop->SetVolume(0.0);
        ambientLoop->FadeTo(0.5, 5000, 0);
    }
    KzWorldObject* found = services->FindRoomObject(kDoorObject);
    // The type is checked before the downcast. The door stays null if the object is absent or of
    // another type, which is why each use of it is guarded.
    door = found != nullptr && found->type == kKz2DType ? static_cast<Kz2DObject*>(found) : nullptr;

    // The names are cut to their fields.
    const auto name = [this](int32_t noun, char* field) {
        const char* text = tree199 != nullptr ? tree199->GetText(noun, 4, 1, 1) : nullptr;
        // A missing tree or text gives an empty name instead of passing null to the copy.
        services->CopyText(text != nullptr ? text : "", field, kNameField);
    };
    name(kKeeperAName, keeperAName);
    keeperA = services->CreateNpc(kKeeperAKind, keeperAName, kKeeperAPlace, OnKeeperAEvent);
    if (keeperA != nullptr) {
        keeperA->SetMessageTree(tree310, kKeeperANoun);
        keeperA->scale *= 1.1;
    }
    name(kKeeperBName, keeperBName);
    keeperB = services->CreateNpc(kKeeperBKind, keeperBName, kKeeperBPlace, OnKeeperBEvent);
    if (keeperB != nullptr) {
        keeperB->SetMessageTree(tree310, kKeeperBNoun);
    }
    freeModel = services->CreateFreeModel(kFreeModelNumber, kKeeperAPlace, 0, 0);
    if (freeModel != nullptr) {
        freeModel->scale = 1.0 / 12.0;
    }

    // A restored visit shows the door shut, as the entry script would have left it, and keeps the
    // saved condition. Choosing again would use up another story flag and replay the entry.
    if (restored != 0) {
        if (door != nullptr) {
            door->SetTargetFrame(0);
        }
        conversationCondition = static_cast<uint16_t>(ShopVariables()[4]);
    } else {
        if (door != nullptr) {
            // Frame 1 is the open door; the entry script then animates it to frame 0 behind the
            // hero.
            door->SetTargetFrame(1);
        }
        ChooseVisitEvent(0);
    }
}

// Sets the plain visit first, lets a network game replace it, and lets the first matching table
// row replace either. A match spends its story flag, so calling this twice in one visit could use
// up two events.
void KzStage310Room::ChooseVisitEvent(int32_t restored) {
    int32_t* v = ShopVariables();
    const GameStateBlock& s = services->state;
    v[3] = 12;
    conversationCondition = 135;
    greetingCondition = 92;
    if (services->network != nullptr && services->network->IsNetworkGame()) {
        v[3] = 11;
        conversationCondition = 134;
        const int32_t mask = services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
        // The shift binds tighter than the mask, so bits 4 and 5 are tested in that order: a mask
        // of 16 gives 93, 32 gives 95, 48 gives 93 and 0 gives 94.
        greetingCondition = (mask & 1 << 4) != 0 ? 93 : (mask & 1 << 5) != 0 ? 95 : 94;
    }
    for (const iVisitEvent& row : kVisitEvents) {
        const bool opened = row.opens == 0 || Flag(row.opens);
        // Strictly earlier: an item handed over on day 6 stores 6, so the event is held back for
        // the rest of day 6 and can come from day 7 on.
        const bool waited = row.waitWord < 0 || s.rules1104[row.waitWord] < s.day;
        if (opened && !Flag(row.story) && waited) {
            SetFlag(row.story);
            v[3] = row.event;
            conversationCondition = row.conversation;
            greetingCondition = row.greeting;
            break;
        }
    }
    // Has to follow the choice, because the entry script takes greetingCondition while it is being
    // built.
    if (restored == 0) {
        PlayEntry();
    }
    // Saved so that Init can bring back the same talk when the visit is restored.
    v[4] = conversationCondition;
}

// Builds one of two scripts, both of which block input first and unblock it last. If there is no
// hero or no script, the visit starts without an entry scene and input is never blocked.
void KzStage310Room::PlayEntry() {
    KzHero* hero = services->game->hero;
    KzHeroStats* stats = services->heroStats;
    KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    // Hurt means at least 5 points below the maximum: with a maximum of 100, 95 counts as hurt and
    // 96 does not.
    const bool hurt = stats != nullptr && stats->value[KzStats::kHealth] <= stats->MaxHealth() - 5;
    if (hurt) {
        script->AddBlockInput(kKzFromStart, 1000);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 10, hero, kInside, 0);
        if (door != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, door, 0, 0, 0);
        }
        // Timed with the previous atom, which is the door's movement, or the walk if there is no
        // door.
        script->AddPlaySample(kKzWithPrevious, 100, kDoorShuts, 1.0, 0);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 10, hero, kBeforeKeeperA, 0);
        script->AddSay(kKzAfterPrevious, 10, tree310, kKeeperANoun, kLine, 11, nullptr);
        // The glow and the healing are separate atoms after keeper A's line, so the health does
        // not jump while the hero is still walking up or being spoken to.
        AddCode(script, kKzAfterPrevious, 10, kHealGlow);
        AddCode(script, kKzAfterPrevious, 10, kHeal);
        script->AddSay(kKzAfterPrevious, 1500, tree310, kKeeperBNoun, kLine, 11, nullptr);
        script->AddSay(kKzAfterPrevious, 500, tree310, kKeeperBNoun, kLine, greetingCondition, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 250, 1);
    } else {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 500, hero, kInside, 0);
        if (door != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 1000, door, 0, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 0, kDoorShuts, 1.0, 0);
        script->AddSay(kKzAfterPrevious, 500, tree310, kKeeperBNoun, kLine, greetingCondition, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    script->Start();
}

// Called for the atoms of scripts made by NewScript. Codes outside the room's range go to the
// atom's own Execute, which keeps ordinary walks, sounds and lines working in the same script.
uint32_t KzStage310Room::OnApothecaryAtom(KzScriptAtom* atom) {
    KzStage310Room* room = Current();
    if (room == nullptr || atom->code < kHealGlow || atom->code > kWaitForever) {
        return atom->Execute();
    }
    KzRoomServices* services = room->services;
    KzHero* hero = services->game->hero;
    switch (atom->code) {
    case kHealGlow:
        if (Sound* sound = services->CreateSound(kHealing, 0)) {
            sound->Play();
        }
        if (services->particles != nullptr && hero != nullptr) {
            const KzVector colour{1.0, 0.5, 1.0};
            services->particles->EmitAroundObject(hero, &colour);
        }
        break;
    case kHeal:
        if (KzHeroStats* stats = services->heroStats) {
            stats->SetHealth(stats->MaxHealth());
            // The second pool is set to half the sum of stats 2 and 3, so 30 and 40 give 35.
            stats->SetSecondPool((stats->value[2] + stats->value[3]) / 2);
        }
        break;
    case kShelfItem:
        if (services->inventory != nullptr) {
            services->inventory->Add(101147, 1, KzInventoryMgr::kHero);
        }
        break;
    default: // kWaitForever
        // Never reports itself finished, so atoms timed after this one do not get their turn.
        return kKzAtomWaiting;
    }
    return kKzAtomFinished;
}

// Hot spots.

int32_t KzStage310Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    // Only the door and the shelf have behaviour here; other nouns and event types fall through to
    // the final 1.
    if (event == nullptr) {
        return 1;
    }
    if (type == kKzEventQueryReach && event->noun == kDoorNoun) {
        return 0; // the door is reached from anywhere
    }
    if (type == kKzEventAct && event->noun == kShelfNoun) {
        TakeFromShelf();
        return 1;
    }
    if (type == kKzEventAct && event->noun == kDoorNoun) {
        Leave();
        return 1;
    }
    return 1;
}

void KzStage310Room::TakeFromShelf() {
    KzHero* hero = services->game->hero;
    if (KzScript* script = hero != nullptr ? NewScript(20) : nullptr) {
        script->AddBlockInput(kKzFromStart, 10);
        script->AddAnimate(kKzAfterPrevious, 500, hero, 48, -1);
        script->AddPlaySample(kKzAfterPrevious, 0, kPickUp, 1.0, 0);
        // The item is added by an atom after the reaching animation and the sound, so it arrives
        // when the hero has visibly picked it up.
        AddCode(script, kKzAfterPrevious, 0, kShelfItem);
        script->AddUnblockInput(kKzAfterPrevious, 1, 1);
        script->Start();
    }
    // Written directly and not by the script, so the saved word does not wait for the animation.
    ShopVariables()[0] = 1;
}

void KzStage310Room::Leave() {
    KzHero* hero = services->game->hero;
    KzScript* script = hero != nullptr ? NewScript(20) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 10);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, kInsideDoor, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 48, -1);
    script->AddPlaySample(kKzWithPrevious, 300, kDoorHandle, 1.0, 0);
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door, 1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 1000, kDoorOpens, 1.0, 0);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, kOutside);
    // Timed with the walk outside and delayed by 520, so the hero is already on his way through
    // the door when the room changes.
    script->AddRoomChange(kKzWithPrevious, 520, kSquare, 0, kSquareEntry, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The keepers.

int32_t KzStage310Room::OnKeeperAEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    return OnKeeperEvent(kKeeperANoun, type, event);
}

int32_t KzStage310Room::OnKeeperBEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    return OnKeeperEvent(kKeeperBNoun, type, event);
}

// Shared by both keepers: the noun picks the place to stand, the talk to start and the voice that
// answers an item.
int32_t KzStage310Room::OnKeeperEvent(int32_t noun, int32_t type, KzRoomEvent* event) {
    KzStage310Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    const bool a = noun == kKeeperANoun;
    if (type >= 1 && type <= 8) {
        // Tells the engine where the hero should stand: entry 17 for keeper A, entry 10 for keeper
        // B.
        event->entryPoint = a ? kBeforeKeeperA : kBeforeKeeperB;
        return 1;
    }
    if (type == kKzEventAct) {
        if (KzScript* script = room->services->CreateScript(4)) {
            // The talk is started from a script atom and not inside the event handler; keeper A's
            // has a delay of 10, keeper B's none.
            script->AddCallWithValue(kKzFromStart, a ? 10 : 0, a ? StartKeeperATalk : StartKeeperBTalk, 0);
            script->Start();
        }
        return 0;
    }
    if (type == kKzEventUseItem) {
        KzInterfaceMgr* ui = room->services->interfaceMgr;
        KzInventoryItem* item = ui != nullptr ? ui->SelectedItem() : nullptr;
        // With no item selected the event is left unhandled with 1; otherwise OnItemOffered
        // decides.
        return item != nullptr ? room->OnItemOffered(noun, item->item) : 1;
    }
    return 1;
}

// The hook is set before the conversation starts, so the first offers already pass through
// OnKeeperChoice. If no page can be made, page is null and nothing opens.
void KzStage310Room::StartTalk(KzConversationHook hook, int32_t noun, int32_t verb, int32_t condition) {
    page = services->CreateConversationPage(tree310, 1, kTalkBackground, kTalkScrollBar);
    if (page != nullptr) {
        page->hook = hook;
        services->StartConversation(page, noun, verb, condition);
    }
}

void KzStage310Room::EndTalk() {
    KzConversationPage* open = page;
    // Cleared before the conversation is ended, so code that runs during the closing finds no page
    // to end a second time.
    page = nullptr;
    if (open != nullptr) {
        services->EndConversation(open);
    }
}

uint32_t KzStage310Room::StartKeeperATalk(KzScriptAtom*, int32_t) {
    if (KzStage310Room* room = Current()) {
        room->StartTalk(OnKeeperAChoice, kKeeperANoun, kAct, 0);
    }
    return kKzAtomDone;
}

uint32_t KzStage310Room::StartKeeperBTalk(KzScriptAtom*, int32_t) {
    if (KzStage310Room* room = Current()) {
        room->StartTalk(OnKeeperBChoice, kKeeperBNoun, kAct, 0);
    }
    return kKzAtomDone;
}

int32_t KzStage310Room::OnKeeperAChoice(KzConversationHookArgs* choice, int32_t kind) {
    return OnKeeperChoice(kKeeperANoun, choice, kind);
}

int32_t KzStage310Room::OnKeeperBChoice(KzConversationHookArgs* choice, int32_t kind) {
    return OnKeeperChoice(kKeeperBNoun, choice, kind);
}

// One hook serves both keepers and several stages of a talk. For an offer the result decides
// whether the topic is shown; a chosen topic breaks out of the switch and is acted on below it.
int32_t KzStage310Room::OnKeeperChoice(int32_t noun, KzConversationHookArgs* choice, int32_t kind) {
    KzStage310Room* room = Current();
    if (room == nullptr || choice == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    const bool a = noun == kKeeperANoun;
    const bool thief = services->heroStats != nullptr && services->heroStats->HasSkills12And13() != 0;
    const int16_t n = choice->noun;
    const int16_t v = choice->verb;
    const int16_t c = choice->condition;
    switch (kind) {
    case kKzTalkEnds:
        room->page = nullptr;
        return 1;
    case kKzTalkOffer:
        if (a && n == kKeeperANoun && v == kReply && c == 81) {
            // Topic 81 needs flag 220 and disappears once flag 29 is set, which choosing it
            // awards. Topic 84 works the same way with flags 17 and 18.
            return room->Flag(220) && !room->Flag(29) ? 1 : 0;
        }
        if (a && n == kKeeperANoun && v == kReply && c == 84) {
            return room->Flag(17) && !room->Flag(18) ? 1 : 0;
        }
        if (n == noun && v == kAct && c == 123) {
            // Each keeper has a flag of its own, so a hero with the skills can raise this topic
            // once with A and once with B.
            return thief && !room->Flag(a ? fSkillsA : fSkillsB) ? 1 : 0;
        }
        return 1;
    case kKzTalkChosen:
        break;
    case kKzTalkLineEnded:
        if (!a && n == kKeeperBNoun && v == kLine && c == 87 && choice->sequence == 1 && room->Carries(101130)) {
            if (Sound* sound = services->CreateSound(kPickUp, 0)) {
                sound->Play();
            }
        }
        return 1;
    default:
        return 1;
    }
    if (n == noun && v == kAct) {
        switch (c) {
        case 120:
            if (room->conversationCondition != kNoCondition) {
                // The talk of this visit's news goes on in a page of its own.
                room->StartTalk(a ? OnKeeperAChoice : OnKeeperBChoice, noun, kLine, room->conversationCondition);
            }
            return 1;
        case 121:
            // This ends the talk whose hook is running, so nothing after it should touch the page
            // or the choice arguments.
            room->OpenBuySession();
            return 0;
        case 122:
            room->OpenSellSession(-1);
            return 0;
        case 123:
            if (a) {
                services->HeroReactAndSay(room->tree310, kKeeperANoun, 38, 0, nullptr, 0);
            } else if (KzScript* script = services->CreateScript(4)) {
                services->HeroReactAndSay(room->tree310, kKeeperBNoun, 38, 0, nullptr, 0);
                if (room->keeperB != nullptr) {
                    script->AddAnimate(kKzFromStart, 2000, room->keeperB, 26, -1);
                }
                script->Start();
            }
            room->SetFlag(a ? fSkillsA : fSkillsB);
            return 1;
        default:
            return 1;
        }
    }
    if (a && n == kKeeperANoun && v == kReply) {
        if (c == 28) {
            if (Sound* sound = services->CreateSound(kPickUp, 0)) {
                sound->Play();
            }
            if (services->inventory != nullptr) {
                services->inventory->Add(101215, 1, KzInventoryMgr::kHero);
            }
        } else if (c == 81 || c == 84) {
            room->Award(c == 81 ? 29 : 18);
            // A reference to the counter of the chosen topic, so the standing of 100 is given for
            // the first choice only, separately for 81 and 84.
            int32_t& once = c == 81 ? room->raised81 : room->raised84;
            if (once == 0) {
                once = 1;
                room->Standing(100);
            }
        }
    }
    return 1;
}

// Items handed to a keeper.

int32_t KzStage310Room::OnItemOffered(int32_t noun, int32_t item) {
    // The tests run from sale goods through money and the buy-back item to the items with lines of
    // their own; 1 means that no keeper has anything to say about the item.
    if (std::find(std::begin(kSoldToTheShop), std::end(kSoldToTheShop), item) != std::end(kSoldToTheShop)) {
        OpenSellSession(item);
        return 0;
    }
    if (item == KzInventoryMgr::kMoney) {
        OpenBuySession();
        return 0;
    }
    if (item == 101153) {
        BuyBack(noun);
        return 0;
    }
    for (const iItemLine& line : kItemLines) {
        if (line.item != item) {
            continue;
        }
        Say(noun, line.verb, 0);
        if (line.standing != 0) {
            Standing(line.standing);
        }
        if (line.award != 0) {
            Award(line.award);
            // Stores today for the matching visit event. Handing over 101145 awards flag 178 and
            // writes word 0, which opens event 5 on a later day.
            services->state.rules1104[line.dayWord] = services->state.day;
        }
        // Items that bring neither standing nor a flag are only talked about and stay with the
        // hero: 101137 is answered and kept, 101144 raises standing by 20 and is taken.
        if (line.standing != 0 || line.award != 0) {
            TakeOne(item);
        }
        return 0;
    }
    return 1;
}

void KzStage310Room::TakeOne(int32_t item) {
    KzInventoryItem* entry =
        services->inventory != nullptr ? services->inventory->Find(item, KzInventoryMgr::kHero) : nullptr;
    if (Sound* sound = services->CreateSound(kPickUp, 0)) {
        sound->Play();
    }
    // Looked up first so that the count is lowered only when the hero has the item; the sound
    // plays either way.
    if (entry != nullptr) {
        services->inventory->Add(item, -1, KzInventoryMgr::kHero);
    }
}

// Each offer costs 100 standing, whatever its outcome. After that come the keeper's earlier
// refusal, then a skill test for the payment, then a second, separate test that decides whether
// the keeper refuses for good.
void KzStage310Room::BuyBack(int32_t noun) {
    Standing(-100);
    if (noun != kKeeperANoun && noun != kKeeperBNoun) {
        return;
    }
    const bool a = noun == kKeeperANoun;
    // A reference into the saved words, so a refusal set at the end lasts beyond this visit. It is
    // kept per keeper: after A has refused, B can still be tried.
    int32_t& refused = ShopVariables()[a ? 1 : 2];
    KzHeroStats* stats = services->heroStats;
    if (refused != 0) {
        Say(a ? kKeeperANoun : kBuyBackNoun, kLine, a ? 143 : 144);
        return;
    }
    if (stats != nullptr && stats->UseSkill(14, a ? 275 : 250, 0) != 0) {
        const int32_t paid = a ? fRefusedA : fRefusedB;
        if (!Flag(paid)) {
            services->PayMoney(a ? -65 : -55, 1, 1);
            SetFlag(paid);
            Say(kBuyBackNoun, kLine, a ? 145 : 147);
            Award(fPickpocketPerson);
        } else {
            Say(kBuyBackNoun, kLine, a ? 146 : 148);
        }
        return;
    }
    if (stats != nullptr && stats->UseSkill(14, 400, 0) != 0) {
        Say(kBuyBackNoun, kLine, 149);
    } else {
        Say(noun, kLine, 150);
        refused = 1;
    }
}

// The trades.

void KzStage310Room::SetTradeLines(KzTradeController* trade, const int32_t counter[3], const int32_t insult[3]) {
    // The counter and insult lines differ between buying and selling and come from the caller; the
    // deal lines are the same for both, and OnSellChoice may replace them later.
    KzMessageTree* t = tree310;
    trade->SetMessageTree(t);
    trade->SetCounterLines(iLine(services, t, kTradeNoun, kReply, counter[0]),
                           iLine(services, t, kTradeNoun, kReply, counter[1]),
                           iLine(services, t, kTradeNoun, kReply, counter[2]));
    trade->SetInsultLines(iLine(services, t, kTradeNoun, kReply, insult[0]),
                          iLine(services, t, kTradeNoun, kReply, insult[1]),
                          iLine(services, t, kTradeNoun, kReply, insult[2]), nullptr);
    trade->SetDealLines(iLine(services, t, kTradeNoun, kReply, 114), iLine(services, t, kKeeperBNoun, kLine, 140),
                        iLine(services, t, kTradeNoun, kReply, 113), iLine(services, t, kTradeNoun, kReply, 115),
                        iLine(services, t, kTradeNoun, kReply, 116));
}

// The trade is always held with keeper B, whichever keeper was asked, and does not open if that
// character is missing.
void KzStage310Room::OpenBuySession() {
    EndTalk();
    KzTradeController* trade = keeperB != nullptr ? services->CreateTradeController(keeperB, 1) : nullptr;
    if (trade == nullptr) {
        return;
    }
    trade->SetHaggling(1, 2);
    trade->SetConversation(kKeeperBNoun, kLine, 151, nullptr);
    for (const iOffer& offer : kSold) {
        trade->AddGoods(offer.item, offer.price, offer.count, offer.flag);
    }
    if (Flag(fGaveFeather)) {
        trade->AddGoods(kFeatherWare.item, kFeatherWare.price, kFeatherWare.count, kFeatherWare.flag);
    }
    trade->choice = OnBuyChoice;
    constexpr int32_t counter[3] = {106, 107, 108};
    constexpr int32_t insult[3] = {107, 118, 119};
    SetTradeLines(trade, counter, insult);
    trade->Start(); // may delete the controller
}

// An item of -1 opens the sale with nothing selected; any other number is the item the hero held
// out, which becomes the opening selection.
void KzStage310Room::OpenSellSession(int32_t item) {
    EndTalk();
    KzTradeController* trade = keeperB != nullptr ? services->CreateTradeController(keeperB, 0) : nullptr;
    if (trade == nullptr) {
        return;
    }
    if (item != -1) {
        trade->openSelection = item;
    }
    trade->SetHaggling(1, 2);
    for (const iOffer& offer : kBought) {
        // Only goods the hero has with him are listed, so the contents depend on the inventory at
        // the moment the session opens.
        if (Carries(offer.item)) {
            trade->AddGoods(offer.item, offer.price, offer.count, offer.flag);
        }
    }
    // Stored before Start, which may already delete the controller. The callback below clears the
    // pointer again; storing it afterwards could leave OnSellChoice with a controller that is
    // gone.
    sellSession = trade;
    trade->Set([](void*, KzCallbackArg) {
        if (KzStage310Room* room = Current()) {
            room->sellSession = nullptr;
        }
    }, 0);
    trade->choice = OnSellChoice;
    constexpr int32_t counter[3] = {111, 110, 109};
    constexpr int32_t insult[3] = {117, 118, 119};
    SetTradeLines(trade, counter, insult);
    trade->Start(); // may delete the controller
}

// Returns 0 with a spoken line for goods still held back: 101136 until fGaveScales is set, 101131
// and 101134 until fGaveFeather is. Everything else returns 1.
int32_t KzStage310Room::OnBuyChoice(int32_t item) {
    KzStage310Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (item == 101136 && !room->Flag(fGaveScales)) {
        room->Say(kKeeperBNoun, kLine, 1);
        return 0;
    }
    if (!room->Flag(fGaveFeather) && (item == 101131 || item == 101134)) {
        room->Say(kKeeperBNoun, kLine, item == 101131 ? 2 : 3);
        return 0;
    }
    return 1;
}

int32_t KzStage310Room::OnSellChoice(int32_t item) {
    KzStage310Room* room = Current();
    if (room == nullptr || room->sellSession == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    KzMessageTree* t = room->tree310;
    const bool scales = item == 101193;
    room->sellSession->SetDealLines(
        iLine(services, t, kTradeNoun, kReply, 114),
        scales ? iLine(services, t, kBuyBackNoun, kLine, 153) : iLine(services, t, kKeeperBNoun, kLine, 140),
        iLine(services, t, kTradeNoun, kReply, 113),
        scales ? iLine(services, t, kBuyBackNoun, kLine, 153) : iLine(services, t, kTradeNoun, kReply, 115),
        iLine(services, t, kTradeNoun, kReply, 116));
    return 1;
}

void KzStage310Room::Shutdown() {
    // The loop fades out and stops itself when silent.
    if (ambientLoop != nullptr) {
        // The room lets go of the pointer while the sound is still fading, so nothing here may use
        // or delete it afterwards.
        ambientLoop->FadeTo(0.0, 2000, 1);
        ambientLoop = nullptr;
    }
    // The game has closed the pages (and with them the trades) before.
    page = nullptr;
    sellSession = nullptr;
    delete freeModel;
    freeModel = nullptr;
    // Goes through the addresses of the members, so each one is nulled as well as deleted and a
    // repeated Shutdown would only delete null.
    for (KzMessageTree** tree : {&tree310, &tree315, &tree199}) {
        delete *tree;
        *tree = nullptr;
    }
    delete keeperA;
    keeperA = nullptr;
    delete keeperB;
    keeperB = nullptr;
}

KZ_SCENE_MODULE(KzStage310Room)
