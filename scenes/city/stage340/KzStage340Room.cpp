/*
 * Runs a bank room that has a banker by day and a vault to break into by night. Init puts the
 * saved words in range, sets up day or night, and on a fresh entry picks one room event, which
 * then decides the greeting, the banker's replies and the autosave. Clicks arrive through
 * HandleEvent and OnBankerEvent, and talks and pages report back through static hooks that find
 * the room by Current(). A break-in runs in a fixed order kept in game flags: the lock is picked,
 * the vault game won, the money taken. Those flags also choose the pictures laid over each view.
 */
#include "scenes/city/stage340/KzStage340Room.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

namespace {

constexpr int32_t kTextOnly = -1;
constexpr int32_t kTalkBackground = 120042;
constexpr int32_t kTalkScrollBar = 120045;

// Times count seconds from midnight: 43200 is noon, so the banker's day runs from 23400 (6:30) to
// 64800 (18:00).
constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;
constexpr double kNoon = 43200.0;
constexpr double kReachHere = 30.0;
constexpr double kReachElsewhere = 20.0;

constexpr int32_t kBankerModel = 57;
constexpr int32_t kBankerName = 44;
constexpr int32_t kBankerPlace = 1;
constexpr int32_t kBeforeBanker = 5;
constexpr int32_t kGuardModel = 69;
constexpr int32_t kGuardName = 34;
constexpr int32_t kGuardStart = 12;
constexpr int32_t kGuardStop = 14;
constexpr int32_t kWayOutEntry = 13;
constexpr int32_t kCaughtNotice = 22;

constexpr int32_t kRoomLoop = 60213;
constexpr int32_t kNightLoop = 70013;
constexpr int32_t kLockOpens = 60238;
constexpr int32_t kVaultOpens = 60408;

constexpr int32_t kClosedBank = 340098;
constexpr int32_t kOpenDoor = 340099;
constexpr int32_t kFullVault = 340097;
constexpr int32_t kEmptyVault = 340096;

constexpr int32_t kLockPick = 101160;
constexpr int32_t kCoins = 101191;
constexpr int32_t kClue = 101234;
constexpr int32_t kFirstPayout = 5000;
constexpr int32_t kBonusDeposit = 2000;
constexpr int32_t kPayPerDay = 100;

enum Noun : int16_t {
    kBankerNoun = 1,
    kNoticeNoun = 2,
    kVaultLines = 5,
    kVaultNoun = 14,
    kRemarks = 22,
    kVaultDoorNoun = 23,
    kWayOutNoun = 24,
};

// The fBanker flags mark a visit or reply already given, and the fGreet flags a remark already
// made. fGateOpen, fSafeOpen and fSafeEmpty are the three steps of a break-in; Init clears them
// together when the night is over.
enum Flag : int32_t {
    fVintaresArrested = 27,
    fBanker1 = 43,
    fBanker2 = 44,
    fBanker3 = 45,
    fBanker6 = 46,
    fBanker7 = 47,
    fBanker8 = 48,
    fGateOpen = 49,
    fGreet2Won = 50,
    fGreet3Done = 51,
    fGreetFund = 52,
    fGreetOne = 53,
    fRob1 = 58,
    fRob2 = 59,
    fSafeEmpty = 60,
    fSafeOpen = 61,
    fNTBank = 314,
    fRiteFund = 390,
    fRiteOneBegun = 394,
    fRiteOneDone = 395,
    fRiteThreeBegun = 406,
    fRiteThreeDone = 407,
    fRiteTwoWon = 414,
    fTrapExplodes = 521,
    fTrapQuit = 522,
    fTSBanker = 530,
    fFindClue = 625,
};

// The hot spots and the entry points the hero walks to for them.
constexpr KzRoomTableEntry kApproach[] = {{2, 17}, {3, 3},  {4, 21}, {4, 2},  {4, 20},  {5, 4},
                                          {6, 15}, {6, 14}, {6, 23}, {7, 12}, {8, 19},  {8, 9},
                                          {8, 18}, {9, 8},  {10, 7}, {11, 6}, {11, 11}};
static_assert(std::size(kApproach) == 17);

// The banker's reply to a deposit or a question, by room event (73 for the
// others).
constexpr int32_t kReplyCondition[KzStage340Room::kEventCount] = {73, 64, 68, 69, 73, 73, 70, 71, 72, 73, 74};

// Brings a 64-bit sum back to 32 bits by stopping at the limits instead of wrapping: 2147483000 +
// 2000 becomes 2147483647.
int32_t iSaturate(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

KzStage340Room* KzStage340Room::Current() {
    return static_cast<KzStage340Room*>(gKzRoom);
}

// Hands out the address of the live member, so a restored block is written straight into state.
// Init(restored != 0) relies on that having happened and checks the values it finds.
void KzStage340Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage340Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage340Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

// Goes through the hero's stats when there are any; without them the bare flag is still set, so
// that later flag tests come out the same.
void KzStage340Room::Award(int32_t flag) {
    if (services->heroStats != nullptr) {
        services->heroStats->AwardFlag(flag);
    } else {
        SetFlag(flag);
    }
}

// Both limits are exclusive, so exactly 23400 or 64800 counts as night. The clock is read anew at
// each call, while the banker is created only in Init; code that asks whether the hero is
// unwatched therefore tests banker, not this.
bool KzStage340Room::Daytime() const {
    const double t = services->state.timeOfDay;
    return t > kDayStart && t < kDayEnd;
}

int32_t KzStage340Room::ClassMask() const {
    return services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
}

// The shift binds tighter than the &, so the second half tests bit 4 of the class mask. Without
// hero stats both halves fail, which rules out room events 2 and 3.
bool KzStage340Room::ClassTest() const {
    return (services->heroStats != nullptr && services->heroStats->IsClass3() == 1) || (ClassMask() & 1 << 2) != 0;
}

void KzStage340Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Writes one or two label and number pairs; the second pair is used only when text2 is given.
// Longer text is cut to fit the buffer.
void KzStage340Room::Diagnose(const char* text, int32_t a, const char* text2, int32_t b) {
    char line[128];
    if (text2 != nullptr) {
        std::snprintf(line, sizeof line, "%s%d%s%d", text, a, text2, b);
    } else {
        std::snprintf(line, sizeof line, "%s%d", text, a);
    }
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->DebugText(line);
    }
}

// The bank's game-state words come from saved games: each is brought into
// the range the room relies on before it is used, so that no payment turns
// into a charge and no sum wraps.
void KzStage340Room::MendGameWords() {
    GameStateBlock& s = services->state;
    s.deposit = std::max(s.deposit, 0);
    // The upper limit is itself held at 0 or more because std::clamp needs its low bound not above
    // its high one. Keeping word1244 at or below today keeps the day count in Rob from going
    // negative.
    s.word1244 = std::clamp(s.word1244, 0, std::max(s.day, 0));
    s.stagedGameLevel = std::clamp(s.stagedGameLevel, 1, 2);
    // The same range 1 to 6 that ReadNotice produces.
    if (s.half1240 < 1 || s.half1240 > 6) {
        s.half1240 = 1;
    }
}

// The order matters: the trees come before the banker and the greeting that use them,
// MendGameWords before any test of the day words, and the vault reset before ChooseRoomEvent,
// which reads fSafeEmpty.
void KzStage340Room::Init(int32_t restored) {
    tree345 = services->CreateMessageTree(345);
    tree340 = services->CreateMessageTree(340);
    tree199 = services->CreateMessageTree(199);
    hero = services->game->hero;
    services->GetSoundControl(kLockOpens);
    services->GetSoundControl(kVaultOpens);
    services->state.reachDistance = kReachHere;
    services->SetRoomMessages(tree345, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    MendGameWords();

    roomSound = services->CreateSound(kRoomLoop, 1);
    if (roomSound != nullptr) {
        roomSound->SetLoops(-1);
        roomSound->SetVolume(1.5);
        roomSound->Play();
    }
    // Both outcomes of an earlier vault game are wiped, since OnVaultGameDone reads them to tell
    // how a game ended.
    SetFlag(fTrapExplodes, false);
    SetFlag(fTrapQuit, false);
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(1, &lightPoint);
    }

    // The banker exists only after a daytime entry. A null banker is what later allows the lock to
    // be picked.
    if (Daytime()) {
        const char* name = tree199 != nullptr ? tree199->GetText(kBankerName, 4, 1, 1) : nullptr;
        banker = services->CreateNpc(kBankerModel, name != nullptr ? name : "", kBankerPlace, OnBankerEvent);
        if (banker != nullptr) {
            banker->SetMessageTree(tree340, kBankerNoun);
        }
        services->StartAmbience(0, 1000, 1000);
    } else {
        services->StopAmbience(1000);
        nightAmbience = services->CreateSound(kNightLoop, 1);
        if (nightAmbience != nullptr) {
            // Kept until Shutdown deletes it, also once its last fade has ended.
            nightAmbience->Channel().keep = 1;
            nightAmbience->SetLoops(-1);
            // Starts silent and fades in; StartVaultGame and OnVaultGameDone fade the same sound
            // down and up again around the vault game.
            nightAmbience->SetVolume(0.0);
            nightAmbience->Play();
            nightAmbience->FadeTo(1.0, 500, 0);
        }
    }

    if (restored == 0) {
        state.greeted = 0;
        const GameStateBlock& s = services->state;
        const double t = s.timeOfDay;
        // The vault is closed and locked again after the night of a robbery.
        if (!Flag(fNTBank) && ((t < kNoon && s.word1244 + 1 != s.day) || (t > kNoon && s.word1244 != s.day))) {
            SetFlag(fSafeOpen, false);
            SetFlag(fGateOpen, false);
            SetFlag(fSafeEmpty, false);
        }
        ChooseRoomEvent();
    } else {
        // A saved block's event selects lines and replies: one outside the
        // table is the plain visit's.
        if (state.roomEvent < 0 || state.roomEvent >= kEventCount) {
            state.roomEvent = 9;
        }
        state.greeted = state.greeted != 0 ? 1 : 0;
    }
    Diagnose("340 - RoomEvent = ", state.roomEvent);
    // greeted is part of the saved block, so loading a game in this room does not repeat a
    // greeting already given.
    if (banker != nullptr && state.greeted == 0) {
        Greet();
    }
    // Saves only on a fresh entry, once the event and its flags are settled. Event 0, where the
    // guard comes for the hero, is left out, so the autosave does not land in that scene.
    if (restored == 0 && state.roomEvent != 0) {
        services->game->Autosave();
    }
}

// The first matching branch wins, so the order is the priority. Most story branches set their
// fBanker flag at once, which makes them happen on one visit only; when nothing matches, the visit
// is the plain event 9.
void KzStage340Room::ChooseRoomEvent() {
    GameStateBlock& s = services->state;
    const bool day = Daytime();
    const bool network = services->network != nullptr && services->network->IsNetworkGame();
    // Tested first, so a network game sets none of the one-time flags below.
    if (network) {
        state.roomEvent = 10;
    } else if (day && Flag(fRob2) && !Flag(fBanker7)) {
        state.roomEvent = 7;
        SetFlag(fBanker7);
    } else if (day && Flag(fRob2) && !Flag(fSafeEmpty)) {
        state.roomEvent = 0;
        StartGuardScene();
    } else if (day && Flag(fRob1) && !Flag(fBanker6)) {
        state.roomEvent = 6;
        SetFlag(fBanker6);
    } else if (!day && !Flag(fRob1)) {
        state.roomEvent = 5;
    } else if (!day && !Flag(fRob2)) {
        state.roomEvent = 4;
    } else if (day && Flag(fVintaresArrested) && !Flag(fBanker3) && ClassTest()) {
        state.roomEvent = 3;
        // The flags of events 1 and 2 are set as well, so those earlier introductions cannot
        // follow this one on a later visit.
        SetFlag(fBanker3);
        SetFlag(fBanker2);
        SetFlag(fBanker1);
        s.deposit = iSaturate(int64_t{s.deposit} + kBonusDeposit);
    } else if (day && Flag(fNTBank) && !Flag(fBanker2) && ClassTest()) {
        state.roomEvent = 2;
        SetFlag(fBanker2);
        SetFlag(fBanker1);
        // The clue is sent only while the hero has not yet found it; HandleEvent sets fFindClue
        // when he picks it up.
        if (!Flag(fFindClue)) {
            services->SendCreateItem(kClue, 7, 1, 0);
        }
    } else if (day && !Flag(fBanker1)) {
        state.roomEvent = 1;
        SetFlag(fBanker1);
    } else {
        state.roomEvent = 9;
    }
}

// Returns without a scene when the guard cannot be created, since the script has to walk him.
void KzStage340Room::StartGuardScene() {
    const char* name = tree199 != nullptr ? tree199->GetText(kGuardName, 4, 1, 1) : nullptr;
    guard = services->CreateNpc(kGuardModel, name != nullptr ? name : "", kGuardStart, nullptr);
    if (guard == nullptr) {
        return;
    }
    guard->SetMotion(2);
    if (KzScript* script = services->CreateScript(3)) {
        // The notice that the guard has caught the hero takes over from the
        // scene; the input stays blocked.
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 500, guard, kGuardStop);
        script->AddNoticeMessage(kKzAfterPrevious, 0, kCaughtNotice, 0, -1);
        script->Start();
    }
}

// Not a plain query: a one-time remark is marked as made by the call that returns it, so calling
// this twice can give two different answers.
int32_t KzStage340Room::GreetingCondition() {
    switch (state.roomEvent) {
    case 1:
        return 1;
    case 2:
        if (Flag(fBanker2)) {
            return 10;
        }
        SetFlag(fBanker2);
        return 11;
    case 3:
        return 16;
    case 6:
        return services->state.day == services->state.word1244 + 1 ? 22 : 10;
    case 7:
        return 27;
    case 10: {
        const int32_t mask = ClassMask();
        // Bit 16 is tested before bit 32, so a mask with both gives 56; a hero with neither gets
        // 55.
        return (mask & 16) != 0 ? 56 : (mask & 32) != 0 ? 57 : 55;
    }
    default:
        break;
    }
    // One-time remarks of the banker, then his plain greeting.
    struct iRemark {
        int32_t when;
        int32_t done;
        int32_t unless;
        int32_t condition;
    };
    // This local table hides the noun kRemarks inside this function. An unless of 0 means that
    // nothing bars the remark.
    static constexpr iRemark kRemarks[] = {{fRiteFund, fGreetFund, 0, 40},
                                           {fRiteOneBegun, fGreetOne, fRiteOneDone, 41},
                                           {fRiteTwoWon, fGreet2Won, fRiteThreeBegun, 42},
                                           {fRiteThreeDone, fGreet3Done, 0, 43}};
    // Stops at the first remark that is due, so when several are waiting they are spread over
    // several visits in table order.
    for (const iRemark& remark : kRemarks) {
        if (Flag(remark.when) && !Flag(remark.done) && (remark.unless == 0 || !Flag(remark.unless))) {
            SetFlag(remark.done);
            return remark.condition;
        }
    }
    return 50;
}

// Marks the greeting as given before the script runs, so a game saved while he is still speaking
// does not start it again. Input is blocked for the length of the line.
void KzStage340Room::Greet() {
    state.greeted = 1;
    const int32_t condition = GreetingCondition();
    if (KzScript* script = services->CreateScript(4)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddSay(kKzAfterPrevious, 500, tree340, kBankerNoun, 8, condition, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

// Events.

int32_t KzStage340Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    // Once the gate is open the door no longer answers: its events are swallowed here, whatever
    // their type.
    if (noun == kVaultDoorNoun && Flag(fGateOpen)) {
        return 0;
    }
    switch (type) {
    case kKzEventLook:
        if (noun == kNoticeNoun) {
            ReadNotice();
            return 0;
        }
        if (noun == kVaultNoun) {
            LookAtVault();
            return 0;
        }
        return 1;
    case KzQueryOf(kKzEventAct):
        if (noun == kWayOutNoun && hero != nullptr) {
            hero->MoveToLocation(kWayOutEntry);
            return 0;
        }
        return 1;
    case kKzEventAct:
        switch (noun) {
        case 0:
            // An item is being picked up. The object's type is checked before the cast, as other
            // kinds of object may carry the id, and the 1 returned lets the pick-up itself go on.
            if (event->itemObjectId >= 0) {
                lastTaken = services->FindRoomObject(event->itemObjectId);
                const auto* item = lastTaken != nullptr && lastTaken->type == kKzItemType
                                       ? static_cast<const KzItemObject*>(lastTaken)
                                       : nullptr;
                if (item != nullptr && item->item == kClue) {
                    Award(fFindClue);
                }
            }
            return 1;
        case kNoticeNoun:
            ReadNotice();
            return 0;
        case kVaultNoun:
            ActOnVault();
            return 0;
        case kVaultDoorNoun:
            OpenTalk(&vaultDoorTalk, tree345, OnVaultDoorTalk, kVaultDoorNoun, 4, 0);
            return 0;
        default:
            return 1;
        }
    case kKzEventUseItem: {
        if (noun != kVaultNoun && noun != kVaultDoorNoun) {
            return 1;
        }
        KzInventoryItem* item = services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
        // The pick works only with no banker in the room, and only while both the gate and the
        // safe are still closed.
        if (item != nullptr && item->item == kLockPick && banker == nullptr && !Flag(fGateOpen) &&
            !Flag(fSafeOpen)) {
            PickTheLock();
            return 0;
        }
        return 1;
    }
    default:
        return 1;
    }
}

void KzStage340Room::ReadNotice() {
    GameStateBlock& s = services->state;
    // Gives a notice number from 1 to 6 that changes daily. Day 14 gives 14 % 6 + 1 = 3; the added
    // 6 keeps a negative day in range, so day -1 gives 6.
    s.half1240 = static_cast<int16_t>(((s.day % 6) + 6) % 6 + 1);
    services->ShowMessageText(tree345, kNoticeNoun, 1, 0, s.half1240);
}

void KzStage340Room::LookAtVault() {
    if (!Flag(fGateOpen)) {
        Say(tree345, 23, 1, 0);
    } else if (Flag(fNTBank)) {
        Say(tree345, kVaultLines, 1, 28);
    } else {
        Say(tree345, kVaultNoun, 1, Flag(fSafeEmpty) ? 14 : 17);
    }
}

// Counts the hours before noon as part of the previous day's night: 2 in the morning on day 8
// gives 7, and 22:00 on day 8 gives 8.
int32_t KzStage340Room::BreakInDayNow() const {
    const GameStateBlock& s = services->state;
    return s.timeOfDay < kNoon ? s.day - 1 : s.day;
}

// Moves the break-in on by one step according to the flags: the door talk while the gate is shut,
// the vault game while the safe is shut, then the robbery. A safe that is already empty, was
// robbed twice or falls under fNTBank gives only a remark.
void KzStage340Room::ActOnVault() {
    if (!Flag(fSafeOpen)) {
        if (Flag(fGateOpen)) {
            StartVaultGame();
        } else {
            OpenTalk(&vaultDoorTalk, tree345, OnVaultDoorTalk, kVaultDoorNoun, 4, 0);
        }
        return;
    }
    if (!Flag(fSafeEmpty) && !Flag(fRob1) && !Flag(fNTBank)) {
        Rob(true);
    } else if (!Flag(fSafeEmpty) && !Flag(fRob2) && !Flag(fNTBank)) {
        Rob(false);
    } else {
        Say(tree345, kVaultLines, 1, 28);
    }
}

void KzStage340Room::Rob(bool first) {
    GameStateBlock& s = services->state;
    // The payment is worked out wide and paid as a sum the hero receives
    // (never a charge): the deposit is not negative and the break-in day not
    // after today.
    int64_t payout = 0;
    if (first) {
        s.word1244 = BreakInDayNow();
        Diagnose("BankFirstRobbed - CurrentDay=", s.day, " BreakInDay=", s.word1244);
        // With 2000 on deposit the first robbery pays 5000 + 2000 = 7000.
        payout = int64_t{kFirstPayout} + s.deposit;
    } else {
        if (s.timeOfDay < kNoon) {
            s.word1244 -= 1;
        }
        Diagnose("BankSecondRobbed - CurrentDay=", s.day, " BreakInDay=", s.word1244);
        // word1244 must still hold the day of the first break-in here, which is why it is replaced
        // only at the end. On the evening of day 8, with 5 stored and 2000 on deposit, this pays 3
        // * 100 + 2000 = 2300.
        payout = (int64_t{s.day} - s.word1244) * kPayPerDay + s.deposit;
    }
    SetFlag(fBanker1);
    Award(first ? fRob1 : fRob2);
    // The upper limit also makes the negation in the next call fit into 32 bits.
    payout = std::clamp<int64_t>(payout, 0, std::numeric_limits<int32_t>::max());
    services->PayMoney(-static_cast<int32_t>(payout), 1, 1);
    // Set before ShowVaultInterior, which picks the empty picture by this flag. The deposit is
    // cleared only after it has gone into the payout.
    SetFlag(fSafeEmpty);
    s.deposit = 0;
    Say(tree345, kRemarks, 8, 27);
    ShowVaultInterior();
    if (!first) {
        s.word1244 = BreakInDayNow();
        Diagnose("BankSecondRobbed - CurrentDay=", s.day, " BreakInDay=", s.word1244);
    }
}

// Tries skill 13 against 300, or 400 once the bank has been robbed. A failure, or a hero without
// stats, gives a remark and leaves the door talk open for another try; success opens the gate and
// ends the talk.
void KzStage340Room::PickTheLock() {
    KzHeroStats* stats = services->heroStats;
    const bool robbed = Flag(fRob1);
    if (stats != nullptr && stats->UseSkill(13, robbed ? 400 : 300, 0) != 0) {
        SetFlag(fGateOpen);
    } else {
        Say(tree345, kRemarks, 8, robbed ? 12 : 11);
    }
    if (!Flag(fGateOpen)) {
        return;
    }
    EndTalk(&vaultDoorTalk);
    Say(tree345, kRemarks, 8, 15);
    if (Sound* sound = services->CreateSound(kLockOpens, 0)) {
        sound->Play();
    }
    ShowDoorGraphic();
}

void KzStage340Room::ShowDoorGraphic() {
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    // At most one door picture is held at a time. To draw it on a new view, the caller has to
    // delete the old one and clear the pointer first, as OnViewChanged does.
    if (view == nullptr || doorGraphic != nullptr) {
        return;
    }
    doorGraphic = services->CreateGraphic(kOpenDoor);
    if (doorGraphic == nullptr) {
        return;
    }
    // The view keeps its graphics in one list and draws them in its order.
    view->AttachGraphic(doorGraphic);
    doorGraphic->Draw(1);
}

void KzStage340Room::ShowVaultInterior() {
    if (!Flag(fSafeOpen)) {
        return;
    }
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    // Checked before the old picture is deleted, so with no view the present one stays.
    if (view == nullptr) {
        return;
    }
    int32_t picture = kFullVault;
    if (Flag(fSafeEmpty)) {
        picture = kEmptyVault;
    } else if (Flag(fNTBank)) {
        picture = kEmptyVault;
        Say(tree345, kRemarks, 8, 29);
    }
    delete vaultGraphic;
    vaultGraphic = services->CreateGraphic(picture);
    if (vaultGraphic != nullptr) {
        view->AttachGraphic(vaultGraphic);
        vaultGraphic->Draw(1);
    }
}

void KzStage340Room::StartVaultGame() {
    // One game at a time: the pointer stays set until OnVaultGameDone or Shutdown clears it.
    if (vaultGame != nullptr) {
        return;
    }
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->EraseNarration();
    }
    if (nightAmbience != nullptr) {
        nightAmbience->FadeTo(0.0, 500, 0);
    }
    services->state.stagedGameLevel = Flag(fRob1) ? 2 : 1;
    KzPage* page = services->CreateStagedGamePage();
    if (page == nullptr) {
        return;
    }
    vaultGame = static_cast<KzStagedGamePage*>(page);
    // Connected before the page is shown, so that its end cannot be missed.
    vaultGame->notifier.function = OnVaultGameDone;
    vaultGame->notifier.argument = 0;
    services->ShowPage(page);
}

// Reads the result while the page pointer is still set, then drops it. An explosion is tested
// first and hurts the hero; quitting changes nothing; a win opens the safe and shows its inside.
// In each case the night sound is faded back in.
void KzStage340Room::OnVaultGameDone(void*, KzCallbackArg) {
    KzStage340Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // A game closed before it was played out (the room going, a load) is
    // neither won nor lost: only a finished game with neither flag is a win.
    const bool won = room->vaultGame != nullptr && room->vaultGame->result == KzStagedGamePage::kWon;
    room->vaultGame = nullptr;
    KzRoomServices* services = room->services;
    if (room->Flag(fTrapExplodes)) {
        const KzVector at{0.07, 12.0, 12.0};
        if (services->spells != nullptr) {
            services->spells->Explosion(at, KzVector{1.0, 0.7, 0.1});
        }
        if (room->hero != nullptr) {
            KzAttackRecord attack;
            attack.kind = 16;
            attack.strength = 300;
            attack.third = 10000;
            attack.direction[0] = 0.0;
            room->hero->ReceiveAttack(attack, 10);
        }
    } else if (!room->Flag(fTrapQuit) && won) {
        if (Sound* sound = services->CreateSound(kVaultOpens, 0)) {
            sound->Play();
        }
        // The flag has to come first, because ShowVaultInterior returns at once while the safe is
        // closed.
        room->SetFlag(fSafeOpen);
        room->ShowVaultInterior();
    }
    if (room->nightAmbience != nullptr) {
        room->nightAmbience->FadeTo(1.0, 500, 0);
    }
}

// Conversations.

void KzStage340Room::OpenTalk(KzConversationPage** slot, KzMessageTree* tree, KzConversationHook hook,
                              int32_t noun, int32_t verb, int32_t condition) {
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->EraseNarration();
    }
    EndTalk(slot);
    *slot = services->CreateConversationPage(tree, 1, kTalkBackground, kTalkScrollBar);
    // The hook is attached before the conversation starts, so that it can already decide which
    // topics are offered.
    if (*slot != nullptr) {
        (*slot)->hook = hook;
        services->StartConversation(*slot, noun, verb, condition);
    }
}

// Empties the slot before ending the page, so anything that runs during EndConversation finds no
// page there and cannot end it a second time. An empty slot is accepted.
void KzStage340Room::EndTalk(KzConversationPage** slot) {
    KzConversationPage* page = *slot;
    *slot = nullptr;
    if (page != nullptr) {
        services->EndConversation(page);
    }
}

// The event is clamped again before it indexes the reply table.
void KzStage340Room::BankerReply() {
    const int32_t event = std::clamp(state.roomEvent, 0, kEventCount - 1);
    OpenTalk(&bankerReply, tree340, OnBankerReply, kBankerNoun, 8, kReplyCondition[event]);
}

int32_t KzStage340Room::OnBankerEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage340Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    // Set for every event on the banker, so the hero is sent to the spot in front of him whatever
    // he is about to do.
    event->entryPoint = kBeforeBanker;
    KzRoomServices* services = room->services;
    if (type == kKzEventUseItem) {
        KzInventoryItem* item = services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
        if (item != nullptr && item->item == kCoins) {
            services->OpenAmountPage(OnAmountPageDone, room->tree340, room->tree345);
            return 0;
        }
        return 1;
    }
    if (type == kKzEventAct) {
        room->OpenTalk(&room->bankerTalk, room->tree340, OnBankerTalk, kBankerNoun, 4, 0);
        return 0;
    }
    return 1;
}

// The hook serves three moments of the talk: its end, where the slot is cleared so that no dead
// page is kept; the offer of a topic, where 0 hides it; and the choice of one. Choices that end
// this talk return 0, the others 1.
int32_t KzStage340Room::OnBankerTalk(KzConversationHookArgs* option, int32_t type) {
    KzStage340Room* room = Current();
    if (room == nullptr || option == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    if (type == kKzTalkEnds) {
        if (services->interfaceMgr != nullptr) {
            services->interfaceMgr->EraseNarration();
        }
        room->bankerTalk = nullptr;
        return 1;
    }
    const bool banker = option->noun == kBankerNoun && option->verb == 4;
    if (type == kKzTalkOffer) {
        // Topic 66 is shown only to a hero with skills 12 and 13, and only until it has been used
        // once.
        if (banker && option->condition == 66) {
            const bool skilled = services->heroStats != nullptr && services->heroStats->HasSkills12And13() != 0;
            return skilled && !room->Flag(fTSBanker) ? 1 : 0;
        }
        return 1;
    }
    if (type != kKzTalkChosen || !banker) {
        return 1;
    }
    switch (option->condition) {
    case 65:
        // This talk is ended before the reply opens its own page, which lives in a separate slot.
        room->EndTalk(&room->bankerTalk);
        room->BankerReply();
        return 0;
    case 66:
        if (room->Flag(fTSBanker)) {
            return 1;
        }
        services->HeroReactAndSay(room->tree340, kBankerNoun, 38, 0, nullptr, 0);
        room->SetFlag(fTSBanker);
        return 1;
    case 67:
        room->EndTalk(&room->bankerTalk);
        services->OpenAmountPage(OnAmountPageDone, room->tree340, room->tree345);
        return 0;
    default:
        return 1;
    }
}

int32_t KzStage340Room::OnBankerReply(KzConversationHookArgs* option, int32_t type) {
    KzStage340Room* room = Current();
    if (room != nullptr && option != nullptr && type == kKzTalkEnds) {
        if (room->services->interfaceMgr != nullptr) {
            room->services->interfaceMgr->EraseNarration();
        }
        room->bankerReply = nullptr;
    }
    return 1;
}

void KzStage340Room::OnAmountPageDone(void*, KzCallbackArg) {
    KzStage340Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // Happens once, the first time the amount page closes with fRiteFund set. Event 8 stays in the
    // saved state, so questions later in this visit also get reply 72.
    if (!room->Flag(fBanker8) && room->Flag(fRiteFund)) {
        room->SetFlag(fBanker8);
        room->state.roomEvent = 8;
        room->BankerReply();
    }
}

int32_t KzStage340Room::OnVaultDoorTalk(KzConversationHookArgs* option, int32_t type) {
    KzStage340Room* room = Current();
    if (room == nullptr || option == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    if (type == kKzTalkEnds) {
        if (services->interfaceMgr != nullptr) {
            services->interfaceMgr->EraseNarration();
        }
        room->vaultDoorTalk = nullptr;
        return 1;
    }
    const bool lockTopic = option->noun == kVaultDoorNoun && option->verb == 4 && option->condition == 15;
    if (type == kKzTalkOffer) {
        if (!lockTopic) {
            return 1;
        }
        // The lock topic is offered only to a hero whose stat 13 is not zero. It may be offered
        // while the banker is present, but choosing it then does not start the attempt.
        KzStats* stats = room->hero != nullptr ? room->hero->GetStats() : nullptr;
        return stats != nullptr && stats->GetStat(13) != 0 ? 1 : 0;
    }
    if (type == kKzTalkChosen && lockTopic && room->banker == nullptr) {
        room->PickTheLock();
        return 0;
    }
    return 1;
}

// Pictures belong to a single view, so they are laid on again after each change. The closed bank
// goes first and the open door and vault after it, since the view draws in list order and the
// later ones must lie on top.
void KzStage340Room::OnViewChanged(int32_t) {
    if (Daytime()) {
        return;
    }
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    if (view == nullptr) {
        return;
    }
    if (KzGraphic* closed = services->CreateGraphic(kClosedBank)) {
        // The view owns it from here.
        view->AttachGraphic(closed);
        closed->Draw(1);
    }
    if (Flag(fGateOpen)) {
        // The old picture has to go first, or ShowDoorGraphic would see one in place and return.
        delete doorGraphic;
        doorGraphic = nullptr;
        ShowDoorGraphic();
    }
    if (Flag(fSafeOpen)) {
        ShowVaultInterior();
    }
}

void KzStage340Room::Shutdown() {
    // A vault game still open tells this room nothing once it has gone
    // (its notifier clears the pointer when the page goes first); the game
    // has closed the talks before the room goes.
    if (vaultGame != nullptr) {
        vaultGame->notifier.function = nullptr;
        vaultGame = nullptr;
    }
    bankerTalk = bankerReply = vaultDoorTalk = nullptr;
    if (nightAmbience != nullptr) {
        // Waits for the fade to finish before deleting the sound, so that it does not break off.
        nightAmbience->FadeTo(0.0, 500, 1);
        if (services->sounds != nullptr) {
            services->sounds->WaitForSound(nightAmbience);
        }
        delete nightAmbience;
        nightAmbience = nullptr;
    }
    for (KzMessageTree** tree : {&tree199, &tree345, &tree340}) {
        delete *tree;
        *tree = nullptr;
    }
    delete roomSound;
    roomSound = nullptr;
    delete banker;
    banker = nullptr;
    delete guard;
    guard = nullptr;
    delete vaultGraphic;
    vaultGraphic = nullptr;
    delete doorGraphic;
    doorGraphic = nullptr;
    if (services->spells != nullptr) {
        // Withdraws the light point that Init registered.
        services->spells->SetLightPoints(0, nullptr);
    }
    // Init widened the reach to 30 for this room, so it is set back to 20 for the next one.
    services->state.reachDistance = kReachElsewhere;
}

KZ_SCENE_MODULE(KzStage340Room)
