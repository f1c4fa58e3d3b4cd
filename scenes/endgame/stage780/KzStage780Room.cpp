/*
 * Runs a room where a resident talks with the hero, takes gifts and answers attacks, and where a
 * device brings the resident over once it is used through its conversation. Progress lives in game
 * flags and in the three integers reached through Values(). Init repairs those integers, finds the
 * room's objects and hangs the static hooks on them; then it picks a stage on a fresh entry, or
 * looks up the saved stage's lines after a load. The stage decides what the resident says. Hooks
 * and script calls carry no room pointer, so they ask Current() and do nothing when it is null.
 * Shutdown takes the hooks back.
 */
#include "scenes/endgame/stage780/KzStage780Room.h"

#include "game/world/KzAttack.h"
#include "scenes/framework/KzEntryLocation.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cmath>

KZ_SCENE_MODULE(KzStage780Room)

namespace {

constexpr int32_t kRoomFile = 780;
constexpr int32_t kDeviceFile = 785;
constexpr int32_t kNamesFile = 199;
constexpr int32_t kTextOnly = -1;

constexpr int32_t kPictureId = 562;
constexpr int32_t kResidentId = 563;
constexpr int32_t kDeviceNoun = 8;
constexpr int32_t kDeviceItem = 49; // the item used on the device

constexpr int32_t kMusic = 60441;
constexpr int32_t kFirstChainSound = 70081;
// Sound i of the chain has id 70081 + i and hands code 81 + i to SoundChain, which subtracts 81 to
// get the index back.
constexpr int32_t kFirstChainCode = 81;

constexpr int32_t kTalkFrame = 120042;
constexpr int32_t kTalkScroll = 120045;

constexpr int32_t kChocolate = 101144;
constexpr int32_t kFlowers = 101162;
constexpr int32_t kDefense = 101178;
constexpr int32_t kRing = 101175;
constexpr int32_t kWaterCharm = 101185;
constexpr int32_t kSpellItem = 101526;
constexpr int32_t kRetaliation = 101505;

// Night wraps round the end of the day: 15000 and 70000 are night, 40000 is day, and exactly 16200
// or 64800 counts as day.
constexpr double kNightEnds = 16200.0;
constexpr double kNightBegins = 64800.0;
// ChooseStage sets the clock to this value. It must stay above kNightBegins, or Update would not
// see night on arrival.
constexpr double kEvening = 72000.0;

// The hot spots: {entry point, key} in the device's tree.
constexpr KzRoomTableEntry kSpots[5] = {{2, 5}, {3, 6}, {4, 11}, {5, 12}, {6, 8}};

// By stage: the condition of the arrival line and of the conversation.
struct iStage {
    // Spoken with verb 8 at the end of UseDevice's script; -1 leaves the line out.
    int32_t arrival;
    // The condition that verb 8 opens with when the hero acts on the resident; -1 opens no
    // conversation.
    int32_t talk;
};
constexpr iStage kStages[6] = {{-1, -1}, {11, 48}, {19, 50}, {26, 51}, {32, 52}, {40, 53}};

struct iGift {
    int32_t item;
    int32_t flag;
    int32_t verb; // of her thanks (1, verb, 0)
};
// GiveItem finds the row by item id. Its count of gifts names the three flags itself, so a row
// added here is thanked for but not counted until that sum is extended too.
constexpr iGift kGifts[] = {{kChocolate, fLurelleGiftChocolate, 11},
                            {kFlowers, fLurelleGiftLurelle, 9},
                            {kDefense, fLurelleGiftDefense, 45}};

struct iTopic {
    int32_t condition;
    int32_t flag;
    bool counts; // a topic told
};
// Looked up by the condition chosen under verb 29. The first four raise the topic count that
// TestFlattery reads; the last sets its flag and leaves the count alone.
constexpr iTopic kTopics[] = {{15, fTellLurelleKelmarch, true},
                              {22, fTellLurelleSacrifice, true},
                              {36, fTellLurelleKiss, true},
                              {43, fTellLurelleLove, true},
                              {29, fTellLurelleMirela, false}};

} // namespace

KzStage780Room::~KzStage780Room() {
    // Clears the global only while it still points here, so a room that has already taken the
    // place is not wiped out.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked and relies on gKzRoom being a room of this class. Callers must still test
// for null.
KzStage780Room* KzStage780Room::Current() {
    return static_cast<KzStage780Room*>(gKzRoom);
}

void KzStage780Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// The reference reaches into the game state, so an assignment through it outlives the room object.
KzStage780Values& KzStage780Room::Values() const {
    return ValuesOf(services->state);
}

bool KzStage780Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage780Room::SetFlag(int32_t flag) {
    services->state.SetFlag(flag, true);
}

void KzStage780Room::SayRoom(int32_t verb, int32_t condition) {
    services->Say(roomTree, 1, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// The three integers come from a saved game: the stage selects a row of the
// stage table, the device is a yes or no, the topics a small count.
void KzStage780Room::CheckValues() {
    KzStage780Values& v = Values();
    // A stage out of range falls back to 0 and not to the nearest end: 9 becomes 0, not 5. The
    // topic count is clamped instead, so -2 becomes 0 and too large a value becomes kMostTopics.
    if (v.stage < 0 || v.stage > 5) {
        v.stage = 0;
    }
    v.deviceUsed = v.deviceUsed != 0 ? 1 : 0;
    v.topics = std::clamp(v.topics, 0, kMostTopics);
}

void KzStage780Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    arrival = 0;
    talk = 0;
    nightFlag = 0;
    roomTree = services->CreateMessageTree(kRoomFile);
    deviceTree = services->CreateMessageTree(kDeviceFile);
    namesTree = services->CreateMessageTree(kNamesFile);
    // Must run before the first use of deviceUsed and stage below, since the stage indexes
    // kStages.
    CheckValues();
    services->SetRoomMessages(deviceTree, 5, kSpots, 0);
    KzWorldObject* found = services->FindRoomObject(kPictureId);
    // The type tag is tested before the cast. A missing object or one of another type leaves the
    // pointer null, and later uses skip it.
    picture = found != nullptr && found->type == kKz2DType ? static_cast<Kz2DObject*>(found) : nullptr;
    if (Kz2DObject* p = picture) {
        p->SetFrame(0);
    }
    if (hero != nullptr) {
        hero->attackCallback = AttackFilter;
    }
    found = services->FindRoomObject(kResidentId);
    // The hero has to be known by now, as the resident may not be the same character. A character
    // without stats is not accepted either.
    if (found != nullptr && found != hero && found->type == kKzCharacterType) {
        auto* character = static_cast<KzCharacter*>(found);
        resident = character->GetStats() != nullptr ? character : nullptr;
    }
    if (Values().deviceUsed != 0) {
        // Shows at once the frame that UseDevice reaches by animation, so a used device looks the
        // same on a later entry.
        if (Kz2DObject* p = picture) {
            p->SetFrame(-1);
        }
        SetUpResident();
        SetSpellPoints(true);
    } else {
        SetSpellPoints(false);
        SetUpResident();
    }

    services->StopAmbience(1000);
    for (int32_t i = 0; i < kChainSounds; ++i) {
        chain[i] = services->CreateSound(kFirstChainSound + i, 1);
        if (chain[i] != nullptr) {
            chain[i]->Channel().keep = 1;
            chain[i]->Set(SoundChain, kFirstChainCode + i);
        }
    }
    // Only the first sound is started here, silent and then faded in; SoundChain starts the others
    // in turn.
    if (chain[0] != nullptr) {
        chain[0]->SetVolume(0.0);
        chain[0]->PlayAfter(1500, 0);
        chain[0]->FadeTo(1.0, 4000, 0);
    }
    // Created but not played: with nightFlag at 0, Update starts it the first time it finds night.
    music = services->CreateSound(kMusic, 1);
    if (music != nullptr) {
        music->Channel().keep = 1;
    }

    // A load keeps the saved stage. Choosing again would move the clock and advance the visit
    // flags a second time for the same visit.
    if (restored == 0) {
        ChooseStage();
    } else {
        StageMessages();
    }
}

// After a load: the stage's lines, or condition 0 for stage 0.
void KzStage780Room::StageMessages() {
    const int32_t stage = Values().stage;
    // Stage 4, for example, gives arrival 32 and talk 52.
    if (stage >= 1 && stage <= 5) {
        arrival = kStages[stage].arrival;
        talk = kStages[stage].talk;
    } else {
        // Unlike the -1 that ChooseStage takes from row 0, condition 0 passes the tests against
        // -1, so a conversation can open with it.
        arrival = 0;
        talk = 0;
    }
}

// Moves one step for each call: the first visit sets the first flag, the next goes through
// SolvePuzzle, and once the second flag is set the third follows. Without hero stats the second
// step is skipped.
void KzStage780Room::VisitStep() {
    if (!Flag(fVisitedLurelle1)) {
        SetFlag(fVisitedLurelle1);
    } else if (!Flag(fVisitedLurelle2)) {
        if (services->heroStats != nullptr) {
            services->heroStats->SolvePuzzle(fVisitedLurelle2);
        }
    } else {
        SetFlag(fVisitedLurelle3);
    }
}

void KzStage780Room::ChooseStage() {
    KzStage780Values& v = Values();
    v.stage = 0;
    // Early hours are moved as well: 10000 is already night, yet it also becomes 72000, and the
    // line is spoken.
    if (services->state.timeOfDay <= kNightBegins) {
        services->state.timeOfDay = kEvening;
        services->Say(deviceTree, 18, 8, 7, nullptr, 0, nullptr, kTextOnly, nullptr);
    }
    // Tests run from the latest point of the story to the earliest and the first match wins, since
    // earlier flags may still be set. Stages 4 and 1 set the flag that a later branch tests: a
    // visit at stage 4 sets fQuorral4, so the next one gives stage 5. If fRiteFiveDone is set and
    // none of the flags tested before it, the stage stays 0 and both lines are -1.
    if (Flag(fQuorral4)) {
        v.stage = 5;
        VisitStep();
    } else if (Flag(fRiteSixDone)) {
        v.stage = 4;
        SetFlag(fQuorral4);
        VisitStep();
    } else if (Flag(fRiteSixBegun)) {
        v.stage = 3;
        VisitStep();
    } else if (Flag(fQuorral1)) {
        v.stage = 2;
        // Differs from VisitStep in stopping at the second visit: however often the hero returns
        // at stage 2, the third visit flag is not set here.
        if (!Flag(fVisitedLurelle1)) {
            SetFlag(fVisitedLurelle1);
        } else if (services->heroStats != nullptr) {
            services->heroStats->SolvePuzzle(fVisitedLurelle2);
        }
    } else if (!Flag(fRiteFiveDone)) {
        v.stage = 1;
        SetFlag(fQuorral1);
        SetFlag(fVisitedLurelle1);
    }
    arrival = kStages[v.stage].arrival;
    talk = kStages[v.stage].talk;
    // Comes last so that the save holds the new stage, flags and clock, from which Init can go on
    // after a load.
    if (services->game != nullptr) {
        services->game->Autosave();
    }
}

// Called by Init and again when the resident has been moved to the device. The hooks are the same
// both times, and Shutdown removes them.
void KzStage780Room::SetUpResident() {
    KzCharacter* r = resident;
    if (r == nullptr) {
        return;
    }
    r->notifyHook = ResidentEvent;
    r->attackCallback = AttackFilter;
    r->targetable = NeverTargeted;
    r->SetCombatMode(0);
    // The same 104 is what AttackFilter writes to notice when the resident hits the hero.
    r->SendPropertyValue(KzCombatant::kAttackValueProperty, 104);
    r->SetTalkTopic(roomTree, 1);
}

// Entry points 10 and 11, and 7 where the resident stands once the device
// was used.
void KzStage780Room::SetSpellPoints(bool withDevice) {
    int32_t count = 0;
    for (const int32_t entry : {10, 11, 7}) {
        // Entry 7 stands last in the list, so leaving the loop here drops that one alone.
        if (entry == 7 && !withDevice) {
            break;
        }
        KzLocation at;
        // The count grows only for entry points that exist, which keeps the array packed: if 10 is
        // missing, 11 goes into slot 0.
        if (KzEntryLocation(services, entry, at)) {
            spellPoints[count++] = at.position;
        }
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(count, spellPoints);
    }
}

void KzStage780Room::Update() {
    if (music == nullptr) {
        return;
    }
    const double t = services->state.timeOfDay;
    const bool night = t < kNightEnds || t > kNightBegins;
    // Acts on the change between day and night, not on the state. Without nightFlag the music
    // would be set silent and played anew on each update of the night.
    if (night && nightFlag == 0) {
        nightFlag = 1;
        music->SetVolume(0.0);
        music->SetLoops(-1);
        music->Play();
        music->FadeTo(1.0, 2000, 0);
    } else if (!night && nightFlag != 0) {
        nightFlag = 0;
        music->FadeTo(0.0, 2000, 0);
    }
}

void KzStage780Room::SoundChain(void*, intptr_t code) {
    KzStage780Room* room = Current();
    // The range test protects the index worked out below, and the code is also what tells which
    // sound called.
    if (room == nullptr || code < kFirstChainCode || code >= kFirstChainCode + kChainSounds) {
        return;
    }
    // The remainder closes the ring: with three sounds, codes 81, 82 and 83 would give next 1, 2
    // and 0.
    const int32_t next = static_cast<int32_t>(code - kFirstChainCode + 1) % kChainSounds;
    Sound* sound = room->chain[next];
    if (sound == nullptr) {
        return;
    }
    // The first sound was left at full volume by its last fade, so it is silenced again before it
    // fades in.
    if (next == 0) {
        sound->SetVolume(0.0);
        sound->PlayAfter(10000, 1);
        sound->FadeTo(1.0, 2500, 0);
    } else {
        sound->PlayAfter(5000, 0);
    }
}

// Answers 0 where it has dealt with the event and 1 where it leaves it alone, as for other nouns,
// looking at the unused device, or the item on a used one.
int32_t KzStage780Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr || event->noun != kDeviceNoun) {
        return 1;
    }
    const bool used = Values().deviceUsed != 0;
    if (type == kKzEventAct && event->verb == 4) {
        if (used) {
            services->Say(deviceTree, kDeviceNoun, 4, 6, nullptr, 0, nullptr, kTextOnly, nullptr);
        } else if (KzConversationPage* page =
                       services->CreateConversationPage(deviceTree, 1, kTalkFrame, kTalkScroll)) {
            page->hook = DeviceConversationHook;
            services->StartConversation(page, kDeviceNoun, 4, 0);
        }
        return 0;
    }
    if (type == kKzEventUseItem && event->verb == kDeviceItem && !used) {
        DeviceScript();
        return 0;
    }
    if (type == kKzEventLook && used) {
        services->Say(deviceTree, kDeviceNoun, 1, 2, nullptr, 0, nullptr, kTextOnly, nullptr);
        return 0;
    }
    return 1;
}

int32_t KzStage780Room::DeviceConversationHook(KzConversationHookArgs* args, int32_t reason) {
    KzStage780Room* room = Current();
    if (room == nullptr || args == nullptr || args->noun != kDeviceNoun || args->verb != 4) {
        return 1;
    }
    // Condition 4 gets 1 only if stat 13 is not zero; without hero stats it gets 0.
    if (reason == kKzTalkOffer && args->condition == 4) {
        const KzHeroStats* stats = room->services->heroStats;
        return stats != nullptr && stats->GetStat(13) != 0 ? 1 : 0;
    }
    if (reason != kKzTalkChosen) {
        return 1;
    }
    if (args->condition == 3) {
        // A second choice gets 0 and starts nothing, so the picture and the resident are not moved
        // twice.
        if (room->Values().deviceUsed != 0) {
            return 0;
        }
        room->UseDevice();
        return 1;
    }
    if (args->condition == 4) {
        room->DeviceScript();
    }
    return 1;
}

// The device used through its conversation: the picture opens and the
// resident steps up to it; the stage's line follows.
void KzStage780Room::UseDevice() {
    // Set before the script is built, not at its end, so the device already counts as used while
    // the script plays.
    Values().deviceUsed = 1;
    KzScript* script = services->CreateScript(20);
    if (script != nullptr) {
        script->AddBlockInput(kKzFromStart, 10);
        if (hero != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 1, hero, 54, 0);
        }
        // A missing hero or picture only drops its own step; what follows is timed from whichever
        // step came before.
        if (Kz2DObject* p = picture) {
            script->AddAnimateToFrame(kKzAfterPrevious, 300, p, -1, 0, 0);
        }
        script->AddPlaySample(kKzWithPrevious, 0, 60668, 1.0, 0);
        // The call captures nothing and looks the room up when it runs, because the room may be
        // gone by then.
        script->AddCall(kKzAfterPrevious, 100, [](KzScriptAtom*) -> uint32_t {
            if (KzStage780Room* room = Current()) {
                room->PlaceResidentAtDevice();
            }
            return kKzAtomDone;
        });
    }
    const int32_t stage = Values().stage;
    // Repeats the flag that ChooseStage sets for these two stages. It stands ahead of the null
    // test below, so it does not depend on the script.
    if (stage == 1) {
        SetFlag(fQuorral1);
    } else if (stage == 4) {
        SetFlag(fQuorral4);
    }
    if (script == nullptr) {
        return;
    }
    if (arrival != -1) {
        script->AddSay(kKzAfterPrevious, 1500, roomTree, 1, 8, arrival, nullptr);
    }
    script->AddUnblockInput(kKzAfterPrevious, 100, 1);
    script->Start();
}

void KzStage780Room::PlaceResidentAtDevice() {
    if (KzCharacter* r = resident) {
        KzLocation at;
        // Without entry point 7 the resident stays put, but the remaining steps still run. Facing
        // the hero comes after the move, since the direction depends on where the resident stands.
        if (KzEntryLocation(services, 7, at)) {
            r->SetPosition(at, 0);
        }
        r->ExecuteCommand(KzCommand{24, 0, 0, nullptr}, 0);
        if (hero != nullptr) {
            r->FaceCharacter(hero);
        }
    }
    SetUpResident();
    SetSpellPoints(true);
}

// Reached by the item used on the device and by condition 4 of its conversation. It leaves
// deviceUsed alone, so the device can still be used afterwards.
void KzStage780Room::DeviceScript() {
    KzScript* script = services->CreateScript(10);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 1);
    if (hero != nullptr) {
        script->AddAnimate(kKzWithPrevious, 0, hero, 48, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60467, 1.0, 0);
    script->AddCall(kKzAfterPrevious, 200, [](KzScriptAtom*) -> uint32_t {
        if (KzStage780Room* room = Current()) {
            room->DeviceBurst();
        }
        return kKzAtomDone;
    });
    script->AddUnblockInput(kKzAfterPrevious, 250, 1);
    script->Start();
}

void KzStage780Room::DeviceBurst() {
    KzLocation at;
    // Entry point 9 places the sound and the flash and gives the blow its direction; without it
    // nothing happens, not even the attack.
    if (!KzEntryLocation(services, 9, at)) {
        return;
    }
    if (Sound* bang = services->CreateSound(60381, 0)) {
        bang->SetPosition(&at.position, 0, 0, 0);
        bang->Play();
    }
    // Works on a copy, so the flash sits 3.5 above the point where the sound was placed.
    KzVector flash = at.position;
    flash.z += 3.5;
    if (services->spells != nullptr) {
        services->spells->FlashBurst(flash, KzVector{1.0, 1.0, 0.0});
    }
    if (hero == nullptr) {
        return;
    }
    KzAttackRecord attack;
    attack.kind = 2;
    attack.strength = 300;
    attack.third = 10000;
    // Turns the heading, in radians, into a vector of length one: heading 0 gives (1, 0).
    attack.direction[0] = std::cos(at.heading);
    attack.direction[1] = std::sin(at.heading);
    // With no attacker, the test in AttackFilter for a blow struck by the resident fails.
    attack.attacker = nullptr;
    attack.item = 0;
    hero->ReceiveAttack(attack, 56);
    // Health is read after the blow, so a hero who did not survive it gets no closing line.
    const KzStats* stats = hero->GetStats();
    if (stats != nullptr && stats->value[KzStats::kHealth] > 0) {
        if (KzScript* script = services->CreateScript(2)) {
            script->AddSay(kKzFromStart, 1000, deviceTree, 18, 8, 5, nullptr);
            script->Start();
        }
    }
}

int32_t KzStage780Room::ResidentEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage780Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (type == kKzEventLook || type == kKzEventAttack) {
        return 1;
    }
    if (type == kKzEventAct) {
        const KzHeroStats* stats = room->services->heroStats;
        // A hero who knows magic gets the verb 4 conversation until fTSMEV is set, and the stage's
        // conversation after that. Other heroes go straight to the stage's one. If talk is -1
        // nothing opens, but the act still counts as handled.
        if (stats != nullptr && stats->KnowsMagic() != 0 && !room->Flag(fTSMEV)) {
            room->OpenTalk(4, 0);
        } else if (room->talk != -1) {
            room->OpenTalk(8, room->talk);
        }
        return 0;
    }
    if (type == kKzEventUseItem) {
        KzInterfaceMgr* ui = room->services->interfaceMgr;
        KzInventoryItem* item = ui != nullptr ? ui->SelectedItem() : nullptr;
        if (item == nullptr) {
            return 0;
        }
        room->GiveItem(item);
        return 1;
    }
    if (type < kKzEventLook && event != nullptr) {
        event->approach = 6;
    }
    return 1;
}

void KzStage780Room::OpenTalk(int32_t verb, int32_t condition) {
    if (KzConversationPage* page = services->CreateConversationPage(roomTree, 1, kTalkFrame, kTalkScroll)) {
        page->hook = ConversationHook;
        services->StartConversation(page, 1, verb, condition);
    }
}

int32_t KzStage780Room::ConversationHook(KzConversationHookArgs* args, int32_t reason) {
    KzStage780Room* room = Current();
    if (room == nullptr || args == nullptr || args->noun != 1) {
        return 1;
    }
    KzHeroStats* stats = room->services->heroStats;
    KzInventoryMgr* inventory = room->services->inventory;
    // Tests one bit of the class value, so several classes may pass.
    const bool classBit2 = stats != nullptr && (stats->GetClass() & 2) != 0;
    const bool hasCharm = inventory != nullptr && inventory->Find(kWaterCharm, 0) != nullptr;
    const int32_t v = args->verb, c = args->condition;
    int32_t answer = 1;
    if (reason == kKzTalkOffer && v == 29) {
        // Offers under verb 29 depend on the hero. Conditions 25 and 49 ask for opposite states of
        // fLurelleSpell, so they never appear together, and 28 is held back while the hero carries
        // the charm.
        if (c == 18 || c == 31 || c == 39 || c == 46) {
            answer = classBit2 ? 1 : 0;
        } else if (c == 25) {
            answer = classBit2 && room->Flag(fLurelleSpell) ? 1 : 0;
        } else if (c == 49) {
            answer = classBit2 && !room->Flag(fLurelleSpell) ? 1 : 0;
        } else if (c == 28) {
            answer = hasCharm ? 0 : 1;
        }
    } else if (reason == kKzTalkChosen && v == 4 && c == 54) {
        room->services->HeroReactAndSay(room->roomTree, 1, 38, 0, nullptr, 0);
        room->SetFlag(fTSMEV);
    } else if (reason == kKzTalkChosen && v == 4 && c == 55) {
        if (room->talk != -1) {
            room->OpenTalk(8, room->talk);
        }
    } else if (reason == kKzTalkChosen && v == 29) {
        KzStage780Values& values = room->Values();
        for (const iTopic& topic : kTopics) {
            if (topic.condition == c) {
                if (topic.counts && values.topics < kMostTopics) {
                    ++values.topics;
                }
                room->SetFlag(topic.flag);
            }
        }
        // Condition 15 is also a topic, so the loop above has already counted it and this adds the
        // visit flag.
        if (c == 15) {
            room->SetFlag(fVisitedLurelle1);
        } else if (c == 18 || c == 49) {
            room->SetFlag(fLurelleSpell);
            if (stats != nullptr) {
                stats->SolvePuzzle(pfSpell);
            }
            // Looks for the item first, so that choosing 18 or 49 again does not give a second
            // one.
            if (room->services->FindItemObject(kSpellItem) == nullptr && inventory != nullptr) {
                inventory->Add(kSpellItem, 1, 0);
            }
        } else if (c == 28 && !hasCharm) {
            if (inventory != nullptr) {
                inventory->Add(kWaterCharm, 1, 0);
            }
            if (stats != nullptr) {
                stats->SolvePuzzle(pfBreathWater);
            }
        }
    }
    // Runs on offers as well as choices, so the line comes at the first call that finds three
    // topics told.
    room->TestFlattery();
    return answer;
}

void KzStage780Room::TestFlattery() {
    // The flag keeps the line to a single time although the hook calls this again and again.
    // GiveItem also asks for it before the ring is accepted.
    if (Values().topics == 3 && !Flag(fLurelleFlattered)) {
        SayRoom(8, 2);
        SetFlag(fLurelleFlattered);
    }
}

// A gift counts the gifts she has had, each kind once: a second box of the
// same kind adds none.
int32_t KzStage780Room::GiveItem(KzInventoryItem* item) {
    KzHeroStats* stats = services->heroStats;
    // The script is made before it is known whether anything will be said; the end of the method
    // starts it or deletes it.
    KzScript* script = services->CreateScript(30);
    if (script == nullptr || stats == nullptr) {
        delete script;
        return 1;
    }
    // Taking the last of a stack deletes its entry: the item is read once.
    const int32_t id = item->item;
    const int32_t owner = item->owner;
    bool said = false;
    // The first line starts with the script and later ones wait for the line before. With the
    // third kind of gift, the thanks come first and (8, 1) follows.
    const auto say = [&](int32_t verb, int32_t condition) {
        script->AddSay(said ? kKzAfterPrevious : kKzFromStart, 10, roomTree, 1, verb, condition, nullptr);
        said = true;
    };
    bool gift = false;
    for (const iGift& g : kGifts) {
        if (g.item == id) {
            // Set before the sum below is taken, so the gift in hand is included in it.
            SetFlag(g.flag);
            stats->AdjustStanding(50);
            say(g.verb, 0);
            if (services->inventory != nullptr) {
                services->inventory->Add(id, -1, owner);
            }
            gift = true;
        }
    }
    // The ring is not taken from the inventory, whatever the answer.
    if (!gift && id == kRing) {
        // Paladins, then those who know magic, are answered before any deeds are looked at, so a
        // paladin gets 4 even if both tests would hold.
        if (stats->IsPaladin() != 0) {
            say(8, 4);
        } else if (stats->KnowsMagic() != 0) {
            say(8, 3);
        } else if (stats->IsFighterOrPaladin() == 0 && (stats->GetClass() & 2) == 0) {
            // nothing to say
        } else if (Flag(fYsmeenRing)) {
            say(8, 5);
        } else if (Flag(fMarriedIlvane)) {
            say(8, 6);
        } else if (!Flag(fLurelleItems)) {
            say(8, 7);
        } else if (!Flag(fLurelleFlattered)) {
            say(8, 8);
        } else if (!Flag(fVisitedLurelle3)) {
            say(8, 9);
        } else {
            stats->SolvePuzzle(fLurelleActions);
            say(8, 10);
        }
    }
    const int32_t gifts = (Flag(fLurelleGiftChocolate) ? 1 : 0) + (Flag(fLurelleGiftDefense) ? 1 : 0) +
                          (Flag(fLurelleGiftLurelle) ? 1 : 0);
    if (gift && gifts >= 3 && !Flag(fLurelleItems)) {
        say(8, 1);
        SetFlag(fLurelleItems);
    }
    // An item that is neither a gift nor the ring adds no line; a script that is not started is
    // still this method's to delete.
    if (said) {
        script->Start();
    } else {
        delete script;
    }
    return 0;
}

int32_t KzStage780Room::AttackFilter(KzCharacter* character, KzAttackRecord* attack, int32_t* notice) {
    KzStage780Room* room = Current();
    if (room == nullptr || character == nullptr) {
        return 1;
    }
    KzCharacter* resident = room->resident;
    // Hero and resident share this filter, and the character tells which one was hit. For the
    // resident it gives 0, even if no script could be made, and has the cast answer the blow.
    if (resident != nullptr && character == resident) {
        if (KzScript* script = room->services->CreateScript(20)) {
            script->AddBlockInput(kKzFromStart, 500);
            if (room->hero != nullptr) {
                script->AddFaceObject(kKzAfterPrevious, 0, resident, room->hero);
            }
            script->AddCall(kKzAfterPrevious | kKzDetached, 0, [](KzScriptAtom*) -> uint32_t {
                if (KzStage780Room* r = Current()) {
                    r->Retaliate();
                }
                return kKzAtomDone;
            });
            script->AddUnblockInput(kKzAfterPrevious, 10, 1);
            script->Start();
        }
        return 0;
    }
    if (character == room->hero && attack != nullptr && resident != nullptr && attack->attacker == resident &&
        notice != nullptr) {
        *notice = 104;
    }
    return 1;
}

void KzStage780Room::Retaliate() {
    KzCharacter* r = resident;
    const KzStats* stats = hero != nullptr ? hero->GetStats() : nullptr;
    // Health is tested here and not when the blow fell, because the script has run for a while
    // since.
    if (r == nullptr || stats == nullptr || stats->value[KzStats::kHealth] <= 0 ||
        services->spells == nullptr) {
        return;
    }
    r->castTarget = hero->position;
    // Raises only the resident's copy of the target, 5 above the hero's position; the hero does
    // not move.
    r->castTarget.z += 5.0;
    services->spells->SendCast(r, kRetaliation, hero, 10000, 20000);
}

void KzStage780Room::Shutdown() {
    // Withdraws the device's tree from the room's hot spots before the tree is deleted below.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete roomTree;
    roomTree = nullptr;
    delete deviceTree;
    deviceTree = nullptr;
    delete namesTree;
    namesTree = nullptr;
    // Takes the pointer by reference so that the room's own copy ends up null. The callback goes
    // first, or a chain sound could start the next one during shutdown. A sound still playing is
    // left to fade out, and a silent one is deleted here.
    const auto letGo = [](Sound*& sound, int32_t ms) {
        if (sound == nullptr) {
            return;
        }
        sound->Set(nullptr, 0);
        if (sound->IsPlaying() != 0) {
            sound->Channel().keep = 0;
            sound->FadeTo(0.0, ms, 1);
        } else {
            delete sound;
        }
        sound = nullptr;
    };
    letGo(music, 500);
    for (Sound*& sound : chain) {
        letGo(sound, 2000);
    }
    // The resident stays in the world and keeps none of the room's hooks.
    if (KzCharacter* r = resident) {
        // Each hook is removed only if it is still this room's, so one set by other code in the
        // meantime stays.
        if (r->notifyHook == ResidentEvent) {
            r->notifyHook = nullptr;
        }
        if (r->attackCallback == AttackFilter) {
            r->attackCallback = nullptr;
        }
        if (r->targetable == NeverTargeted) {
            r->targetable = nullptr;
        }
    }
    resident = nullptr;
    picture = nullptr;
    // Has to come before hero is cleared below, or the filter would stay on the hero after the
    // room is gone.
    if (hero != nullptr && hero->attackCallback == AttackFilter) {
        hero->attackCallback = nullptr;
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    hero = nullptr;
}
