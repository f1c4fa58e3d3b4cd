// Room 370: the house of the break-in. Entry, the residents and their
// doors, the watch of resident 66, the region events and leaving.
#include "scenes/city/stage370/KzStage370Room.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/scene/KzMovingEffect.h"
#include "game/ui/KzConversationPage.h"
#include "scenes/city/stage370/KzStage370Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzEntryLocation.h"

#include <cmath>

// Brings the room up from its state block, watches it while it runs and takes it down again. Init
// sets up the residents, table, doors and messages for a fresh entry or a restored one. Update
// attaches the door pictures and lets resident 66 notice the hero, while OnObjectEvent keeps
// state.mode in step and starts the way out. Shutdown releases what the room created and cuts
// callbacks that would outlive it. The shared operations at the end, such as Out, Fighting,
// NewScript and AddCode, also serve the residents' scripts.
KZ_SCENE_MODULE(KzStage370Room)

using namespace stage370;

namespace {

// Some first numbers occur more than once (5 and 6 twice, 7 three times). The length 21 is
// repeated as a literal in Init's SetRoomMessages call, so the two must change together.
constexpr KzRoomTableEntry kSpotEntries[21] = {
    {1, 11}, {2, 16},  {3, 17}, {4, 12},  {5, 25},  {5, 9},  {6, 1},  {6, 5},   {7, 22},  {7, 23}, {7, 31},
    {9, 20}, {11, 14}, {12, 6}, {13, 18}, {14, 21}, {15, 8}, {16, 7}, {17, 10}, {18, 13}, {46, 3},
};

struct iCluster {
    KzVector at;
    double a;
    double b;
};
constexpr iCluster kClusters[3] = {
    {{23.12, -23.86, 6.7}, 1.5, 1.5},
    {{-11.24, -17.34, 7.2}, 1.5, 1.0},
    {{-11.3, -7.1, 7.1}, 1.5, 2.0},
};

constexpr KzVector kLightPoints[2] = {{-11.6, -11.5, 5.0}, {23.2, -17.2, 8.5}};

// Rounds to the nearest whole number: 1.5 becomes 150, and 0.29, whose product comes out just
// below 29, becomes 29 where a plain cast would give 28.
int32_t iHundredths(double v) {
    return static_cast<int32_t>(std::lround(v * 100.0));
}

} // namespace

KzStage370Room::~KzStage370Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

KzStage370Room* KzStage370Room::Current() {
    // The cast is unchecked, so the room's static hooks may run only while room 370 is the current
    // one; null comes through as null and has to be tested for.
    return static_cast<KzStage370Room*>(gKzRoom);
}

// Hands out the address and byte size of state, so whatever must survive a restore belongs in that
// block, as plain values.
void KzStage370Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

void KzStage370Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    item = nullptr;
    bird = nullptr;
    copy = nullptr;
    tree199 = nullptr;
    graphicsAttached = 0;
    services->GetSoundControl(kSafeSound);
    services->StartAmbience(0, 1000, 1000);
    for (int32_t k = 0; k < 3; ++k) {
        const iCluster& c = kClusters[k];
        // The third argument is the angle of the position as seen from the origin: about -0.80
        // radians for the first cluster at (23.12, -23.86).
        clusters[k] = services->CreateClusterObject(c.at, std::atan2(c.at.y, c.at.x), iHundredths(c.a),
                                                    iHundredths(c.b), iHundredths(c.a), iHundredths(c.b),
                                                    kClusterModel);
    }
    // A saved mode outside the four is taken as a fresh entry's.
    const bool knownMode = state.mode >= kInHouse && state.mode <= kOnTable;
    // A fresh entry starts in kHanging. The range test relies on kInHouse being the lowest of the
    // four modes and kOnTable the highest.
    state.mode = restored != 0 && knownMode ? state.mode : kHanging;
    if (restored == 0) {
        state.tableMoved = 0;
        state.itemTaken = 0;
    } else {
        // Squeezed to 0 or 1 because SetUpTable compares tableMoved with exactly 1; a saved 5
        // would otherwise put the table at entry 32 as if it had not moved.
        state.tableMoved = state.tableMoved != 0 ? 1 : 0;
        state.itemTaken = state.itemTaken != 0 ? 1 : 0;
    }
    // The key hook belongs to these two modes; ClimbIn, Fall and LeaveTable take it off again.
    if (hero != nullptr && (state.mode == kHanging || state.mode == kOnTable)) {
        hero->keyboardHook = HouseKeyHook;
    }
    if (state.mode == kOnTable) {
        if (KzScript* script = NewScript(2, true)) {
            AddCode(script, kKzFromStart, 0, kRaiseHero);
            script->Start();
        }
    }
    SetUpResidents(restored);
    SetUpTable();
    if (KzScript* regions = NewScript(10, false)) {
        regions->AddNoOp(kKzFromStart, 0);
        // 121 to 123 are the doors' regions, which Door opens and closes later. 125 is opened by
        // ClimbIn for the length of the climb.
        for (const int32_t region : {121, 122, 123, 125}) {
            regions->AddSoftBlockRegion(kKzAfterPrevious, 0, region);
        }
        regions->Start();
    }
    KzWorldObject* found = services->FindRoomObject(kSafeId);
    safe = found != nullptr && found->type == kKz2DType ? static_cast<Kz2DObject*>(found) : nullptr;
    // Clears what an earlier staged game may have left in these flags, so that it is not taken for
    // the outcome of this room's game.
    services->state.SetFlag(KzStagedGamePage::kLostFlag, false);
    services->state.SetFlag(KzStagedGamePage::kLeftFlag, false);
    tree370 = services->CreateMessageTree(kPeopleFile);
    tree375 = services->CreateMessageTree(kRoomFile);
    // The pictures are only created here; Update attaches them once a view exists.
    door121 = services->CreateGraphic(kDoor121Picture);
    door123 = services->CreateGraphic(kDoor123Picture);
    services->SetRoomMessages(tree375, 21, kSpotEntries, 0);
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(2, kLightPoints);
    }
    if (restored == 0) {
        if (KzScript* script = NewScript(2, false)) {
            script->AddSay(kKzFromStart, 100, tree375, 29, 8, 25, nullptr);
            script->Start();
        }
    }
    // Saving comes last, when SetUpResidents has already written the residents' ids into state.
    if (services->game != nullptr) {
        services->game->Autosave();
    }
}

// The four residents, found again by their ids (a restored block's ids are
// taken only for an object of the resident's own kind), with their names,
// callbacks and the state they sleep or fight in.
void KzStage370Room::SetUpResidents(int32_t restored) {
    tree199 = services->CreateMessageTree(kNamesFile);
    for (int32_t r = 0; r < kResidents; ++r) {
        const iResidentRecord& rec = kResidentRecords[r];
        KzCombatant* found = nullptr;
        if (restored != 0) {
            KzWorldObject* object = services->FindRoomObject(state.*rec.idField);
            if (object != nullptr && object != hero && object->type == kKzCharacterType) {
                auto* character = static_cast<KzCharacter*>(object);
                if (character->typeCode == rec.kind && character->GetStats() != nullptr) {
                    found = static_cast<KzCombatant*>(character);
                }
            }
        } else {
            const char* name = tree199 != nullptr ? tree199->GetText(rec.nameNoun, 4, 1, 1) : nullptr;
            found = services->FindOrCreateMonster(
                KzMonsterSetup{rec.id, rec.kind, name != nullptr ? name : "", rec.startEntry, nullptr});
            if (found != nullptr) {
                found->SendProperty17(kPeaceful);
            }
        }
        residents[r] = found;
    }
    // All four spots start closed, and the loop opens one for each resident who is present and at
    // rest; a missing resident leaves his spot closed.
    spot14Closed = spot5Closed = spot23Closed = spot21Closed = 1;
    for (int32_t r : {k65, k66, k67, k68}) {
        KzCombatant* resident = Resident(r);
        const iResidentRecord& rec = kResidentRecords[r];
        if (resident == nullptr) {
            state.*rec.idField = 0;
            continue;
        }
        state.*rec.idField = resident->id;
        resident->SetMessageTree(tree370, rec.noun370);
        resident->notifyHook = r == k66 ? Resident66EventFilter : ResidentEventFilter;
        resident->attackCallback = r == k66   ? Resident66AttackFilter
                                   : r == k67 ? Resident67AttackFilter
                                              : nullptr;
        // Resident 67 gets no defeat callback; his attack filter voids a hit that would take his
        // last health.
        resident->deathCallback = r == k65   ? OnResident65Defeated
                                  : r == k66 ? OnResident66Defeated
                                  : r == k68 ? OnResident68Defeated
                                             : nullptr;
        KzSceneModel* model = resident->SceneModel();
        switch (r) {
        case k66:
            SetAttack(k66, 34);
            if (!Fighting(k66) && !Out(k66)) {
                resident->SetMotion(4);
                resident->SendProperty17(kPeaceful);
                spot14Closed = 0;
            }
            break;
        case k68:
            SetAttack(k68, 105);
            [[fallthrough]];
        default:
            // A resident who is not fighting stays hidden until a show code brings him out. One
            // restored in mid-fight keeps his model as it is and his spot closed.
            if (!Fighting(r)) {
                resident->SendProperty17(kPeaceful);
                if (model != nullptr) {
                    model->Hide();
                }
                (r == k65 ? spot5Closed : r == k67 ? spot23Closed : spot21Closed) = 0;
            }
            break;
        }
    }
    const char* name = tree199 != nullptr ? tree199->GetText(20, 4, 1, 1) : nullptr;
    // This NPC has no row in the resident table, so no id is kept for him in state and he is
    // created anew on each Init. Hidden and with obstacle 0, he starts out neither seen nor in the
    // way.
    fifth = services->CreateNpc(46, name != nullptr ? name : "", 3, nullptr);
    if (KzNpc* npc = fifth) {
        npc->obstacle = 0;
        npc->SendProperty17(kPeaceful);
        if (KzSceneModel* model = npc->SceneModel()) {
            model->Hide();
        }
    }
}

void KzStage370Room::SetUpTable() {
    itemPlace = KzVector{};
    itemHeading = 0.0;
    // Without entry 48 the item keeps KzVector's default position. With it, the item stands 3.2
    // above the entry, so an entry at height 1.0 gives 4.2.
    if (KzLocation at; KzEntryLocation(services, kItemEntry, at)) {
        itemPlace = at.position;
        itemHeading = at.heading;
        itemPlace.z += 3.2;
    }
    if (state.itemTaken == 0) {
        item = services->CreateType4Object(kItemModel, itemPlace, 1, 12);
    }
    table = services->CreateNpc(kTableKind, "Table", state.tableMoved == 1 ? 34 : 32, TableEventFilter);
    if (KzNpc* npc = table) {
        npc->obstacle = 1;
    }
    if (bird == nullptr) {
        bird = services->CreateType4ObjectAt(kBirdModel, kStandEntry, 1, 12);
    }
}

void KzStage370Room::Shutdown() {
    // Awarded whenever the room shuts down with hero statistics present, whether or not the alarm
    // was raised.
    if (services->heroStats != nullptr) {
        services->heroStats->AwardFlag(kAlertFlag);
    }
    if (hero != nullptr && hero->keyboardHook == HouseKeyHook) {
        hero->keyboardHook = nullptr;
    }
    if (safeGame != nullptr) {
        safeGame->notifier.function = nullptr; // a page still open goes without the room
        safeGame = nullptr;
    }
    delete item;
    item = nullptr;
    delete bird;
    bird = nullptr;
    delete copy;
    copy = nullptr;
    if (KzNpc* npc = table) {
        delete npc;
    }
    delete door121;
    door121 = nullptr;
    delete door123;
    door123 = nullptr;
    if (KzNpc* npc = fifth) {
        delete npc;
    }
    // The residents stay in the world; they keep none of the room's callbacks.
    for (KzObjectRef<KzCombatant>& resident : residents) {
        if (KzCombatant* r = resident) {
            r->notifyHook = nullptr;
            r->attackCallback = nullptr;
            r->deathCallback = nullptr;
        }
        resident = nullptr;
    }
    // The room messages let go of tree375 before it is deleted below.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete tree199;
    tree199 = nullptr;
    delete tree370;
    tree370 = nullptr;
    delete tree375;
    tree375 = nullptr;
    for (KzClusterObject*& cluster : clusters) {
        delete cluster;
        cluster = nullptr;
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    safe = nullptr;
    hero = nullptr;
}

void KzStage370Room::Update() {
    KzGame* game = services->game;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    // Tried on each update until a view exists, then done once; Init sets graphicsAttached back to
    // 0.
    if (graphicsAttached == 0 && view != nullptr) {
        for (KzGraphic* door : {door123, door121}) {
            if (door != nullptr) {
                view->AttachGraphic(door);
            }
        }
        graphicsAttached = 1;
    }
    // Resident 66 notices a hero who comes too close, once: a speech under
    // way is not started again.
    KzCombatant* watcher = Resident(k66);
    // The watch is also off while fell is set, since the script in Fall brings resident 66 to the
    // hero by itself.
    if (watcher == nullptr || hero == nullptr || Fighting(k66) || fell != 0 || speechRunning != 0) {
        return;
    }
    // In motion modes 7 and 12 the hero is not noticed, however close he is.
    const int32_t motionMode = hero->motion.mode;
    if (motionMode == 7 || motionMode == 12) {
        return;
    }
    const KzVector d = hero->position.Subtract(watcher->position);
    // Height counts too, and the bound itself is outside: an offset of (6, 8, 0) measures exactly
    // 10 and is not noticed, while (6, 7, 3) measures about 9.7 and is.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < kWatchDistance) {
        AlertAll();
        Resident66Speech(28, 1, 35);
    }
}

void KzStage370Room::OnObjectEvent(KzWorldObject* object, int32_t value) {
    if (value == 2) {
        state.mode = kInHouse;
    } else if (value == 1) {
        state.mode = kByWindow;
    } else if (value == 0 && object != nullptr && object == hero && exitDone == 0) {
        services->state.SetFlag(kEscapeFlag, true);
        if (KzScript* script = NewScript(10, false)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddStopAction(kKzAfterPrevious, 0, hero);
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 1000, hero, 19);
            script->AddRoomChange(kKzAfterPrevious, 1000, 220, 0, 0, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
        // Keeps a repeated event from queueing a second way out while the hero is still walking.
        exitDone = 1;
    }
}

// Shared operations.

KzCombatant* KzStage370Room::Resident(int32_t r) const {
    // An index outside 0 to kResidents - 1, such as -1, gives null, as does an empty slot.
    return r >= 0 && r < kResidents ? residents[r].Get() : nullptr;
}

bool KzStage370Room::Fighting(int32_t r) const {
    const KzCombatant* resident = Resident(r);
    // A missing resident is not fighting, and Out counts him as out, so callers can ask either
    // question without a null test of their own.
    return resident != nullptr && resident->fightState == kFightState;
}

bool KzStage370Room::Out(int32_t r) const {
    KzCombatant* resident = Resident(r);
    if (resident == nullptr) {
        return true;
    }
    // A resident whose statistics were never set (no health pool at all)
    // is not out: only one that has lost his health is.
    const KzStats* stats = resident->GetStats();
    if (stats != nullptr && stats->MaxHealth() > 0 && stats->value[KzStats::kHealth] <= 0) {
        return true;
    }
    // Stunning takes resident 66 out of play as defeat does, even with health left.
    return r == k66 && resident66Stunned != 0;
}

bool KzStage370Room::AnyResidentFighting() const {
    for (int32_t r : {k66, k65, k68, k67}) {
        // Out is asked as well, so that a fightState still at 4 on a defeated resident does not
        // count.
        if (!Out(r) && Fighting(r)) {
            return true;
        }
    }
    return false;
}

void KzStage370Room::AlertAll() {
    spot14Closed = spot5Closed = spot23Closed = spot21Closed = 1;
}

void KzStage370Room::SetAttack(int32_t r, int32_t value) {
    if (KzCombatant* resident = Resident(r)) {
        resident->SetAttackValue(value);
    }
}

void KzStage370Room::Resident66Speech(int32_t verb, int32_t condition, int32_t attackValue) {
    KzCombatant* speaker = Resident(k66);
    if (Out(k66) || speaker == nullptr) {
        return;
    }
    speechDone = 0;
    // Update holds off while this is set, so it has to come back to 0 on either path: through the
    // script once the line is spoken, or in the else branch when no script could be made.
    speechRunning = 1;
    speaker->SetMotion(0);
    if (KzScript* script = NewScript(4, false)) {
        script->AddSay(kKzFromStart, 0, tree370, 1, verb, condition, nullptr);
        script->AddSetInt(kKzAfterPrevious, 0, &speechDone, 1);
        script->AddSetInt(kKzWithPrevious, 0, &speechRunning, 0);
        if (hero != nullptr) {
            script->AddSetTarget(kKzAfterPrevious, 0, speaker, hero);
        }
        script->Start();
    } else {
        speechRunning = 0;
    }
    speaker->SetAttackValue(attackValue);
}

void KzStage370Room::StartSafeGame() {
    if (safeGame != nullptr) {
        return; // one game at a time
    }
    services->state.stagedGameLevel = 2;
    KzPage* page = services->CreateStagedGamePage();
    if (page == nullptr) {
        return;
    }
    safeGame = static_cast<KzStagedGamePage*>(page);
    safeGame->notifier.function = OnSafeGameDone;
    safeGame->notifier.argument = 0;
    services->ShowPage(page);
}

void KzStage370Room::ClimbIn() {
    if (hero == nullptr) {
        return;
    }
    // Taken off first, so that HouseKeyHook no longer acts on keys during the climb.
    hero->keyboardHook = nullptr;
    hero->motion.jumpHeight = 0.5;
    hero->position.z -= 0.5;
    KzScript* script = NewScript(20, false);
    if (script != nullptr) {
        script->AddBlockInput(kKzFromStart, 0);
        // Region 125 is soft-blocked from Init on; it is opened for the climb and blocked again
        // once the hero has walked to entry 47.
        script->AddUnblockRegion(kKzAfterPrevious, 0, 125);
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 0, 0);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        script->AddAnimate(kKzAfterPrevious, 100, hero, 77, 0);
        script->AddAnimate(kKzWithPrevious, 8000, hero, 77, 1);
        script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 25, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 78, 1);
        script->AddStopAction(kKzAfterPrevious, 0, hero);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 47);
        script->AddSoftBlockRegion(kKzAfterPrevious, 0, 125);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    state.mode = kByWindow;
}

void KzStage370Room::LeaveTable() {
    state.mode = kInHouse;
    if (hero == nullptr) {
        return;
    }
    hero->keyboardHook = nullptr;
    hero->SendProperty0(1);
    if (KzScript* script = NewScript(5, true)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 80, 4);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    if (birdTaken != 1 || services->state.Flag(kChangedBirdFlag)) {
        return;
    }
    // The hero holds the blackbird and left no copy: the household comes.
    KzCombatant* r67 = Resident(k67);
    // Resident 66 may be defeated or stunned and is then left out of the script. Resident 67 is
    // tested only for being present; his attack filter voids hits that would finish him.
    KzCombatant* r66 = Out(k66) ? nullptr : Resident(k66);
    if (KzScript* script = NewScript(20, true)) {
        script->AddNoOp(kKzFromStart, 1000);
        script->AddBlockInput(kKzAfterPrevious, 0);
        script->AddSay(kKzAfterPrevious, 0, tree375, 29, 8, 7, nullptr);
        AddCode(script, kKzWithPrevious, 1000, kDoor123, 1);
        AddCode(script, kKzAfterPrevious, 0, kShow67);
        if (r67 != nullptr) {
            script->AddWalkToEntryFacing(kKzAfterPrevious, 0, r67, 22, 0);
        }
        AddCode(script, kKzAfterPrevious, 100, kDoor123, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->AddSay(kKzAfterPrevious, 0, tree370, 2, 8, 13, nullptr);
        if (r67 != nullptr) {
            script->AddSetTarget(kKzAfterPrevious, 0, r67, hero);
            script->AddSendProperty17(kKzAfterPrevious, 0, r67, kHostile);
        }
        if (r66 != nullptr) {
            script->AddSay(kKzAfterPrevious, 0, tree370, 1, 8, 13, nullptr);
            script->AddSetTarget(kKzAfterPrevious, 0, r66, hero);
            script->AddSendProperty17(kKzAfterPrevious, 0, r66, kHostile);
        }
        script->Start();
    }
    for (KzCombatant* r : {r67, r66}) {
        if (r != nullptr) {
            r->SendProperty2(0);
            r->SetAttackValue(46);
        }
    }
    AlertAll();
}

// The doors of regions 121-123 (value 1 opens, 0 closes; the second door's
// graphic shows cel 0 open).
void KzStage370Room::Door(int32_t code, int32_t value) {
    KzGame* game = services->game;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    // Door 122 has no picture here, so a change to it touches only its region and plays the sound.
    KzGraphic* graphic = code == kDoor121 ? door121 : code == kDoor123 ? door123 : nullptr;
    const int32_t region = code == kDoor121 ? 121 : code == kDoor122 ? 122 : 123;
    // Door 122 reads the value the other way round from the other two: 0 unblocks its region and 1
    // soft-blocks it.
    const bool open = code == kDoor122 ? value == 0 : value == 1;
    if (graphic != nullptr) {
        // The two pictures number their cels differently: value 1 draws cel 1 for door 121 and cel
        // 0 for door 123.
        const int32_t cel = code == kDoor121 ? (value == 1 ? 1 : 0) : (value == 1 ? 0 : 1);
        // The cel goes into the upper 16 bits of framePos, so cel 1 is stored as 65536.
        graphic->framePos = cel << 16;
        graphic->Draw(1);
        if (view != nullptr) {
            view->RedrawRect(graphic->GetRect());
        }
    }
    if (open) {
        services->UnblockRegion(region);
    } else {
        services->SoftBlockRegion(region);
    }
    if (KzScript* script = NewScript(5, false)) {
        script->AddPreloadSound(kKzFromStart, 0, kDoorSound);
        script->AddPlaySample(kKzAfterPrevious, 0, kDoorSound, 1.0, 0);
        script->Start();
    }
}

// Pass true when AddCode steps will be queued, since OnHouseAtom is the callback that receives the
// room's codes. The result may be null, and a script that is never started has to be deleted by
// the caller.
KzScript* KzStage370Room::NewScript(int32_t capacity, bool withRoomCodes) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr && withRoomCodes) {
        script->SetCallback(OnHouseAtom);
    }
    return script;
}

void KzStage370Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr);
}

void KzStage370Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t a,
                             int32_t b, int32_t c) {
    // The values a, b and c follow a null pointer value, and the last one is fixed at 0;
    // OnHouseAtom has to read them from those places.
    script->AddAtom(cond, delay, code, KzScriptPtr(nullptr), KzScriptInt(a), KzScriptInt(b), KzScriptInt(c),
                    KzScriptInt(0));
}

void KzStage370Room::Talk(int32_t noun, int32_t verb, int32_t condition,
                          int32_t (*hook)(KzConversationHookArgs*, int32_t)) {
    KzConversationPage* page = services->CreateConversationPage(tree375, 1, kTalkBackground, kTalkScrollBar);
    if (page != nullptr) {
        // The hook must be in place before StartConversation, so that it is there from the
        // conversation's first event. If no page could be made, nothing is started.
        page->hook = hook;
        services->StartConversation(page, noun, verb, condition);
    }
}
