// Room 440: set-up and tear-down, the view and the frame, the gate, the
// guards, the fish, the hero's callbacks, the way in and the way back, and
// the room's script codes. The player's actions at the gate are in
// KzStage440Events.cpp.
#include "scenes/sunken/stage440/KzStage440Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/sunken/stage440/KzStage440Keys.h"

#include <algorithm>

using namespace stage440;

namespace {

// The size handed out with the state block follows the struct, so a field added to KzStage440State
// changes the size of the saved block.
constexpr int32_t kStateSize = static_cast<int32_t>(sizeof(KzStage440State));
constexpr int32_t kGatePoll = 500; // ms of the game clock between looks at the gate's state
constexpr double kGateDepth = 13.0;

// The eleven regions of the gate passage, in the order they are blocked.
constexpr int32_t kGateRegions[] = {128, 127, 111, 113, 123, 126, 125, 124, 129, 112, 114};
// With door A open the inner ones are free, the outer five stay blocked.
constexpr int32_t kDoorAFree[] = {126, 125, 124, 129, 112, 114};
// Together with kDoorAFree this names each of the eleven gate regions once. A region left out of
// both would keep whatever block it had before door A opened.
constexpr int32_t kDoorABlocked[] = {128, 127, 111, 113, 123};
constexpr int32_t kHoldRegion = 124;
// The atoms of the guards standing aside or coming back: two a guard.
constexpr int32_t kGuardAtoms = 2 * kGuardCount;

// The guards' posts when they leave the gate, in turn (13 and 14 unused).
constexpr int32_t kGuardPosts[] = {12, 15, 16, 17, 18, 19};

// Where the room's spells aim when nothing else is given.
const KzVector kRoomPoint{0.0, -18.0, 5.0};

// The room's key table: {entry point, noun}.
constexpr KzRoomTableEntry kApproach[] = {{8, 12}, {8, 16}, {8, 17}, {1, 11}, {2, 18}, {43, 13}, {44, 14}};

// Runs across visits while the module is loaded (not saved).
size_t gGuardPost = 0;

} // namespace

// The static callbacks get no room pointer and find the room through here. The cast is unchecked,
// so it holds only while gKzRoom is this room or null, and callers test for null.
KzStage440Room* KzStage440Room::Current() {
    return static_cast<KzStage440Room*>(gKzRoom);
}

// Hands out the six posts in a ring: 12, 15, 16, 17, 18, 19, then 12 again. The index belongs to
// the module and not to the room object, so a new visit goes on where the last one stopped.
int32_t KzStage440Room::NextGuardPost() {
    const int32_t post = kGuardPosts[gGuardPost % std::size(kGuardPosts)];
    gGuardPost = (gGuardPost + 1) % std::size(kGuardPosts);
    return post;
}

// The caller gets the address of the member itself, not a copy, so the pointer is good only as
// long as the room object lives.
void KzStage440Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = kStateSize;
}

bool KzStage440Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage440Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

bool KzStage440Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

// True when playing alone, and in a network game only where the hero has the room's lead. Creating
// fish, calling guards and walking guards to their posts all wait for it, so that the other
// machines do not repeat the work.
bool KzStage440Room::RoomMaster() const {
    return !NetworkGame() || (hero != nullptr && hero->roomLead != 0);
}

// A character of the room by id: neither the hero nor anything that is not
// a character (the ids come from the world list, which the network fills).
KzCharacter* KzStage440Room::FindCharacter(int32_t id) const {
    KzWorldObject* object = services->FindRoomObject(id);
    if (object == nullptr || object->type != kKzCharacterType || object == hero) {
        return nullptr;
    }
    // The cast rests on the type test above, and each caller must still expect null for an id that
    // is gone.
    return static_cast<KzCharacter*>(object);
}

// Anything but the two door values counts as closed, so a stray 7 gives 0 and the callers have
// only three cases to handle.
int32_t KzStage440Room::GateValue() const {
    const KzStateObject* gate = gateState;
    if (gate == nullptr) {
        return kGateClosed;
    }
    const int32_t value = gate->value;
    return value == kGateDoorA || value == kGateDoorB ? value : kGateClosed;
}

// Writes only while the gate is closed, so the first door opened stays on record. When OpenGateA
// runs because the state already says 1, its closing call here changes nothing.
void KzStage440Room::SetGateState(int32_t value) {
    KzStateObject* gate = gateState;
    if (gate != nullptr && GateValue() == kGateClosed) {
        gate->SetValue(value);
    }
}

// Pass true for callback whenever the script holds one of the room's own codes, because only
// OnScriptStep knows how to run them. The result can be null, and callers must test it before
// adding atoms.
KzScript* KzStage440Room::NewScript(int32_t capacity, bool callback) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr && callback) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

// RunCode reads v1, v2 and v3 back from value slots 0 to 2, and their meaning depends on the code.
// The fourth slot is always zero.
void KzStage440Room::AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code,
                             const void* target, int32_t v1, int32_t v2, int32_t v3) {
    script->AddAtom(cond, delay, code, KzScriptPtr(target), KzScriptInt(v1), KzScriptInt(v2), KzScriptInt(v3),
                    KzScriptInt(0));
}

// Set-up.

void KzStage440Room::Init(int32_t restoredFlag) {
    // Stored first because the guards' set-up further down reads it to decide whether a posted
    // guard is placed or left where the save had him.
    restored = restoredFlag;
    hero = services->game != nullptr ? services->game->hero : nullptr;
    SetFlag(fUnderWater, true);
    SetFlag(fTritonAlarm, false);
    heroShielded = 0;
    // The passage starts fully blocked. A door that is already open frees its regions later, when
    // the view is set up or the state is polled.
    SetGateRegions(0);
    region124Holds = 0;
    SetUpHero();
    if (restored == 0) {
        state.hingeUntreated = 1;
        state.hingeFast = 1;
        state.hinge14Treated = 0;
        state.visitMode = InitialVisitMode();
    } else {
        // A saved block's words are yes or no, and the visit mode one of three.
        state.hingeUntreated = state.hingeUntreated != 0 ? 1 : 0;
        state.hingeFast = state.hingeFast != 0 ? 1 : 0;
        state.hinge14Treated = state.hinge14Treated != 0 ? 1 : 0;
        if (state.visitMode < 0 || state.visitMode > 2) {
            state.visitMode = Flag(fAtlantisPeace) ? 1 : 0;
        }
    }
    KzWorldObject* gate = services->FindRoomObject(kGateStateId);
    // The pointer is kept for the whole visit and is null if the object is missing or of another
    // type. GateValue and SetGateState both allow for that.
    gateState = gate != nullptr && gate->type == kKzStateType ? static_cast<KzStateObject*>(gate) : nullptr;
    // Must come before the fish and guards are set up, since each of them is given this tree.
    roomTree = services->CreateMessageTree(kRoomFile);
    services->SetRoomMessages(roomTree, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
        // With the manager's own music switched off, this hook and the two combat methods all lead
        // to BattleMusic, which keeps a second start from doubling the sound.
        services->combat->musicHook = OnBattleMusic;
    }
    services->StopAmbience(2000);
    if (KzScript* script = NewScript(1, true)) {
        // The ambience waits 1.5 seconds, which lets most of the two-second stop above run before
        // the new one begins.
        AddCode(script, kKzFromStart, 1500, kAmbienceCode, nullptr, 6, 1, 0);
        script->Start();
    }
    loopSound = services->CreateSound(kLoopSound, 1);
    if (loopSound != nullptr) {
        loopSound->Channel().keep = 1;
        loopSound->SetLoops(-1);
        loopSound->SetVolume(0.7);
        loopSound->Play();
        loopSound->FadeTo(0.7, 2000, 0);
    }
    if (hero != nullptr) {
        // The hero outlives the room, so Shutdown takes both callbacks off again.
        hero->attackCallback = OnHeroHit;
        hero->deathCallback = OnHeroDeath;
    }
    SetUpFishAtEntry();
    SetUpGuardsAtEntry();
    // Arrival comes after the guards' set-up because the walk out builds script atoms that point
    // at the guards found. Built earlier, they could point at guards that SetUpGuardsAtEntry then
    // deletes.
    if (restored == 0) {
        ArriveFrom(services->game != nullptr ? services->game->previousRoom : -1);
        if (services->game != nullptr) {
            services->game->Autosave();
        }
    } else if (hero != nullptr && IsGateRegion(hero->region)) {
        // A game saved inside the passage resumes by walking the hero out from where he stands.
        // The 0 skips the placing at entry 10 that an arrival from the main entrance gets.
        ComeThroughGate(0);
    }
}

void KzStage440Room::SetUpHero() {
    // The limit is exact: at 99 the hero gets the slow motion, at 100 he is left as he is. Missing
    // hero or stats also leave everything unchanged.
    if (hero == nullptr || services->heroStats == nullptr || services->heroStats->GetValue(15) >= 100) {
        return;
    }
    hero->motion.idleCountdown = 0;
    hero->SetMotion(kHeroSlowMotion);
    services->StopAmbience(2000);
    services->StartAmbience(9, 1000, 1000);
}

// Picks the mode of a fresh visit: 1 for peace, 2 when the hinge flag is set and the skill test
// passes, otherwise 0. Setting the light points is a side effect that peace skips. A restored
// visit does not come through here and keeps its saved mode.
int32_t KzStage440Room::InitialVisitMode() {
    if (Flag(fAtlantisPeace)) {
        return 1;
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(1, &kRoomPoint);
    }
    KzHeroStats* stats = services->heroStats;
    return Flag(fHingeOff) && stats != nullptr && stats->HasSkills12And13() != 0 ? 2 : 0;
}

void KzStage440Room::SetUpFishAtEntry() {
    bool any = false;
    for (int32_t i = 0; i < kFishCount; ++i) {
        if (KzCharacter* fish = FindCharacter(kFirstFish + i)) {
            SetUpFish(fish);
            any = true;
        }
    }
    if (!any) {
        // New fish are made only if none of the ten ids is found, so one survivor is enough to
        // prevent a refill.
        CreateFish();
    }
}

void KzStage440Room::SetUpGuardsAtEntry() {
    bool posted = false;
    for (int32_t i = 0; i < kGuardCount; ++i) {
        KzCharacter* guard = FindCharacter(kFirstGuard + i);
        if (guard == nullptr) {
            continue;
        }
        // In peace every guard found is removed. In mode 2 the first one found is kept and posted
        // and the others go: with 87, 88 and 89 present, 87 stays. In the remaining case all of
        // them are set up as ordinary guards.
        if (Flag(fAtlantisPeace) || (state.visitMode == 2 && posted)) {
            delete guard;
        } else if (state.visitMode == 2) {
            SetUpGuard(guard, 1);
            posted = true;
        } else {
            SetUpGuard(guard, 0);
        }
    }
}

void KzStage440Room::ArriveFrom(int32_t previous) {
    if (previous == kMainEntrance) {
        // Only door A's value, 1, is odd. Door B and a closed gate both give mode 2, which frees
        // the whole passage, because the hero starts inside and has to walk out through it.
        SetGateRegions(GateValue() % 2 == 1 ? 1 : 2);
        ComeThroughGate(1);
        return;
    }
    // Any other room, including the -1 that stands for no game object, leaves the hero where the
    // engine put him.
    if ((previous != kOverland && previous != kTemple) || hero == nullptr) {
        return;
    }
    if (KzScript* script = NewScript(1, false)) {
        if (previous == kOverland) {
            script->AddPlaceAtEntry(kKzFromStart, 0, hero, kMapEntry, 0);
        } else {
            script->AddPlaceAtEntry(kKzFromStart, 0, hero, kTempleEntry, 1);
        }
        script->Start();
    }
}

// The gate.

void KzStage440Room::SetGateRegions(int32_t mode) {
    // Mode 0 blocks all eleven regions, mode 1 frees six and blocks five, and any other value
    // frees all. Each mode settles every region of the list, so modes can follow one another in
    // any order without leaving old blocks behind.
    switch (mode) {
    case 0:
        for (int32_t region : kGateRegions) {
            services->SoftBlockRegion(region);
        }
        break;
    case 1:
        for (int32_t region : kDoorAFree) {
            services->UnblockRegion(region);
        }
        for (int32_t region : kDoorABlocked) {
            services->SoftBlockRegion(region);
        }
        break;
    default:
        for (int32_t region : kGateRegions) {
            services->UnblockRegion(region);
        }
        break;
    }
}

bool KzStage440Room::IsGateRegion(int32_t region) const {
    // Wider than kGateRegions: 109 and the whole run from 111 to 131 count, but 110 does not.
    // Region 115, for example, is in the passage here although no mode ever blocks it.
    return region == 109 || region == 111 || (region >= 112 && region <= 131);
}

void KzStage440Room::SetArea(int32_t key, int32_t enabled) {
    services->SetViewAnimationFrame(key, enabled);
}

void KzStage440Room::LinkIntoView(KzGraphic* graphic) {
    KzRoomView* view = services->game != nullptr && services->game->roomHost != nullptr
                           ? services->game->roomHost->currentView
                           : nullptr;
    // Without a current view the graphic stays unlinked, but the room still holds it and deletes
    // it later.
    if (view != nullptr && graphic != nullptr) {
        view->AttachGraphic(graphic);
    }
}

void KzStage440Room::DeleteGatePictures() {
    // Walks over the addresses of the members so that each can be cleared after its delete. A
    // second call, from a view change and then from Shutdown, thus finds only nulls.
    for (KzGraphic** picture : {&gatePictureA, &gatePictureB, &gateOpenPictureB}) {
        delete *picture;
        *picture = nullptr;
    }
}

void KzStage440Room::OnViewChanged(int32_t) {
    // These areas go off before the gate is looked at, because opening a door further down
    // switches its own ones on again.
    for (int32_t key : kOffAreas) {
        SetArea(key, 0);
    }
    for (int32_t sound : kPreloaded) {
        services->GetSoundControl(sound);
    }
    // A new view gets the gate's pictures anew; the old ones go with the
    // view's list they were linked into.
    DeleteGatePictures();
    gatePictureA = services->CreateGraphic(kDoorAPicture);
    gatePictureB = services->CreateGraphic(kDoorBPicture);
    gateOpenPictureB = services->CreateGraphic(kDoorBOpenPicture);
    LinkIntoView(gatePictureA);
    LinkIntoView(gatePictureB);
    LinkIntoView(gateOpenPictureB);
    if (gatePictureB != nullptr) {
        gatePictureB->SaveBackground();
    }
    // The new pictures show a door that is open already, also on a later
    // change of view (the door stays open behind a view change).
    const int32_t wasOpen = gateOpen;
    // Cleared for a moment because OpenGateByState returns at once while the gate counts as open,
    // and the new pictures would then never be drawn.
    gateOpen = 0;
    // In peace a door is drawn only if it was open before this change of view. Otherwise the state
    // object alone decides.
    if (!Flag(fAtlantisPeace) || wasOpen != 0) {
        OpenGateByState(0);
    }
    // Either source is enough. If the state object no longer names a door, the remembered flag
    // still keeps the gate open.
    gateOpen = gateOpen != 0 || wasOpen != 0 ? 1 : 0;
}

void KzStage440Room::Update() {
    const int32_t now = services->game != nullptr ? services->game->gameClock : 0;
    // A separate flag marks the first frame, since the game clock may have any value then, zero
    // included.
    if (pollStarted == 0) {
        pollStarted = 1;
        pollStart = now;
    }
    // Widened to 64 bits so that the subtraction cannot overflow. The next wait counts from this
    // frame: after a look at 1000, a frame at 1620 looks again and the one after is due at 2120.
    if (int64_t{now} - pollStart >= kGatePoll) {
        pollStart = now;
        if (gateOpen == 0 && !Flag(fAtlantisPeace)) {
            // A door another player opened opens here too.
            OpenGateByState(1);
        }
    }
    // Set by the script of EnterGate when the fade begins. From then on the black tint is applied
    // again on every frame, so the view does not come back before the room changes.
    if (darkView != 0 && services->game != nullptr && services->game->roomHost != nullptr &&
        services->game->roomHost->currentView != nullptr) {
        services->game->roomHost->currentView->SetTint(0.0, 0.0, 0.0);
    }
}

void KzStage440Room::OpenGateByState(int32_t animate) {
    // Makes the twice-a-second poll harmless once a door is open: sounds and animation do not
    // start over.
    if (gateOpen != 0) {
        return;
    }
    switch (GateValue()) {
    case kGateDoorA:
        OpenGateA(animate);
        break;
    case kGateDoorB:
        OpenGateB(animate);
        break;
    default:
        break;
    }
}

void KzStage440Room::OpenGateA(int32_t animate) {
    SetGateRegions(1);
    gateOpen = 1;
    if (gatePictureA != nullptr) {
        if (animate != 0) {
            gatePictureA->framePos = 0;
            gatePictureA->flags = kKzAnimFirstPass;
            if (Sound* sound = services->CreateSound(kDoorASound, 0)) {
                sound->Play();
            }
        } else {
            // The position keeps the frame number in its upper 16 bits, so frame 39 is 39 × 65536
            // = 2555904. With the flags cleared the picture rests there and the door appears open
            // without swinging.
            gatePictureA->framePos = kDoorALastFrame << 16;
            gatePictureA->flags = 0;
            gatePictureA->Draw(1);
        }
    }
    // Area 16 gives way to 23, one of those OnViewChanged switched off. Door B does the same with
    // 16 and 17 against 27 and 28.
    SetArea(16, 0);
    SetArea(23, 1);
    // Comes after the local opening and has an effect only if this call is the first to open the
    // gate.
    SetGateState(kGateDoorA);
}

void KzStage440Room::OpenGateB(int32_t animate) {
    gateOpen = 1;
    SetGateRegions(2);
    if (animate != 0) {
        if (gatePictureB != nullptr) {
            gatePictureB->framePos = 0;
        }
        if (KzScript* script = NewScript(3, true)) {
            script->AddPlaySample(kKzFromStart, 0, kDoorBSound, 1.0, 0);
            if (gatePictureB != nullptr) {
                script->AddAnimateGraphic(kKzFromStart, 0, gatePictureB, kKzAnimFirstPass);
            }
            // The open picture waits for the atom before it, the swing of the door. Drawn from the
            // start it would show the door open while it is still moving.
            AddCode(script, kKzAfterPrevious, 0, kDoorBOpenCode, nullptr);
            script->Start();
        }
    } else if (gateOpenPictureB != nullptr) {
        gateOpenPictureB->Draw(1);
    }
    SetArea(16, 0);
    SetArea(17, 0);
    SetArea(27, 1);
    SetArea(28, 1);
    SetGateState(kGateDoorB);
}

void KzStage440Room::CallGuards() {
    if (!RoomMaster()) {
        return;
    }
    services->SoftBlockRegion(kHoldRegion);
    guardsCalled = 1;
    // Alone, the hero always faces two guards. In a network game it is three for each player: one
    // gives 3, two give 6, and four would give 12, which the limit below cuts to 9.
    int32_t n = 2;
    if (NetworkGame() && services->network != nullptr) {
        const int32_t players = services->network->CountPlayersInRoom(kRoomFile);
        n = 3 * std::clamp(players, 1, kGuardCount);
    }
    // Only the nine guard ids 87-95 are the guards'; more would take the fish's.
    n = std::min(n, kGuardCount);
    // One atom for each guard and two for the hold that frames them.
    KzScript* script = NewScript(n + 2, true);
    if (script == nullptr) {
        return;
    }
    AddCode(script, kKzFromStart, 4000, kHoldCode, nullptr, 0);
    for (int32_t k = 0; k < n; ++k) {
        // Each delay counts from the atom before, so the gaps grow: the second guard comes 2
        // seconds after the first, and the third 4 seconds after the second, 6 after the first.
        AddCode(script, kKzAfterPrevious, 2000 * k, kCallGuardCode, nullptr, kFirstGuard + k,
                kFirstCallEntry + k);
    }
    AddCode(script, kKzAfterPrevious, 0, kHoldCode, nullptr, 1);
    script->Start();
}

// Guards.

void KzStage440Room::SetUpGuard(KzCharacter* guard, int32_t posted) {
    if (guard == nullptr) {
        return;
    }
    // Having stats is taken as the sign that the character is a combatant. The cast depends on it,
    // and the fish and the home code use the same test.
    auto* combatant = guard->GetStats() != nullptr ? static_cast<KzCombatant*>(guard) : nullptr;
    guard->deathCallback = OnGuardDeath;
    guard->notifyHook = OnGuardNotify;
    guard->SetMessageTree(roomTree, kGuardNoun);
    guard->targetFilter = GuardTargetFilter;
    if (combatant != nullptr) {
        combatant->AddWayPoint(1, 5, 0);
        combatant->AddWayPoint(1, 32, 0);
        combatant->AddWayPoint(1, 33, 0);
    }
    // The hooks and way points above are set on every machine, while ranges, placing and walking
    // are left to the room's master.
    if (RoomMaster()) {
        if (posted != 0) {
            if (combatant != nullptr) {
                combatant->SetCombatRanges(7.0, 7.0, 0.0, 7.0, 0.0, 0.0);
                combatant->SendObjectMessage18(0.3, 0.4);
                combatant->SendObjectMessage20(33);
                combatant->ClearCombatFlags();
            }
            // Only a fresh visit moves him to entry 14. After a restore he keeps the place the
            // save gave him.
            if (restored == 0) {
                if (KzScript* script = NewScript(2, false)) {
                    script->AddPlaceAtEntry(kKzFromStart, 0, guard, kPostEntry, 0);
                    script->AddStopAction(kKzAfterPrevious, 0, guard);
                    script->Start();
                }
            }
        } else if (IsGateRegion(guard->region)) {
            if (KzScript* script = NewScript(3, true)) {
                // Region 124 is closed while he walks out and opened again 3 seconds after he
                // arrives. The hold is counted, so with two guards on the way it goes 2, 1, 0 and
                // the region opens only after the second. Until then OnObjectEvent does not let
                // the hero into the gate.
                AddCode(script, kKzFromStart, 0, kRegion124Code, nullptr, 1);
                script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, guard, NextGuardPost());
                AddCode(script, kKzAfterPrevious, 3000, kRegion124Code, nullptr, 0);
                script->Start();
            }
        }
    }
    // Only guards with health left are counted. OnGuardDeath takes them off again, and EnterGate
    // asks whether the count is zero.
    if (KzStats* stats = guard->GetStats(); stats != nullptr && stats->GetValue(KzStats::kHealth) != 0) {
        ++guardsUp;
    }
}

int32_t KzStage440Room::GuardTargetFilter(KzCharacter*, KzCharacter*) {
    KzStage440Room* room = Current();
    // Gives 0 while the hero is being led out of the gate and 1 at all other times.
    return room != nullptr && room->passing != 0 ? 0 : 1;
}

int32_t KzStage440Room::OnGuardDeath(KzCharacter* guard) {
    KzStage440Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    // Held at zero, since this callback may come for a guard who was never counted, for example
    // one set up without health.
    room->guardsUp = std::max(0, room->guardsUp - 1);
    KzStats* stats = guard != nullptr ? guard->GetStats() : nullptr;
    // The callback alone is not taken as proof of a kill: a guard with health left lowers the
    // count but does not set the flag. One without stats counts as killed.
    const bool killed = stats == nullptr || stats->GetValue(KzStats::kHealth) == 0;
    if (!room->Flag(fTritonDead) && killed) {
        room->SetFlag(fTritonDead, true);
    }
    return 1;
}

void KzStage440Room::OnCombatStart() {
    SetFlag(fTritonAlarm, true);
    // The manager plays no battle music of its own here (its word is set):
    // the room's music starts and ends with the fight.
    BattleMusic(true);
}

void KzStage440Room::OnCombatEnd(int32_t) {
    BattleMusic(false);
}

void KzStage440Room::OnBattleMusic(int32_t phase, int32_t) {
    if (KzStage440Room* room = Current()) {
        // Phase 0 starts the music, every other phase ends it.
        room->BattleMusic(phase == 0);
    }
}

void KzStage440Room::BattleMusic(bool starting) {
    if (starting) {
        // The pointer doubles as the sign that music is playing. The combat start and the
        // manager's hook may both ask for it, and the second request ends here.
        if (battleMusic != nullptr) {
            return; // playing already
        }
        battleMusic = services->CreateSound(kBattleMusic, 1);
        if (battleMusic == nullptr) {
            return;
        }
        battleMusic->Channel().keep = 1;
        battleMusic->SetLoops(-1);
        // Starts silent and rises to full volume over 5 seconds, while the ambience takes 3
        // seconds to go.
        battleMusic->SetVolume(0.0);
        services->StopAmbience(3000);
        battleMusic->Play();
        battleMusic->FadeTo(1.0, 5000, 0);
        return;
    }
    // Ending a fight that had no music does nothing, so the ambience is not started a second time.
    if (battleMusic != nullptr) {
        ReleaseBattleMusic(3000);
        services->StartAmbience(6, 3000, 3000);
    }
}

void KzStage440Room::ReleaseBattleMusic(int32_t fadeMs) {
    if (battleMusic == nullptr) {
        return;
    }
    battleMusic->FadeTo(0.0, fadeMs, 1);
    battleMusic->Channel().keep = 0;
    // Dropped at once although the sound is still fading, so a new fight can start its own music
    // without waiting for the old one.
    battleMusic = nullptr;
}

// Fish.

void KzStage440Room::CreateFish() {
    if (!RoomMaster() || services->game == nullptr) {
        return;
    }
    // A draw of 0 gives 7 fish, with ids 96 to 102. A draw of 3 gives 10 and uses every id up to
    // 105.
    const int32_t n = std::min(7 + services->game->Random(4), kFishCount);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t entry = kFirstFishEntry + services->game->Random(kFishEntries);
        const int32_t kind = kFirstFishKind + services->game->Random(kFishKinds);
        // This only sends the request. Hooks and messages are added in OnNetCharacterCreated,
        // which knows a fish by a kind from 106 to 109.
        services->SendCreateCharacterWithId(kFirstFish + i, "Fish", kind, entry, 0);
    }
}

void KzStage440Room::SetUpFish(KzCharacter* fish) {
    if (fish == nullptr) {
        return;
    }
    fish->SetCombatMode(1);
    fish->PlayAnimation(1, 2);
    fish->SetMessageTree(roomTree, kFishNoun);
    fish->attackCallback = OnFishHit;
    fish->notifyHook = OnFishNotify;
    if (fish->GetStats() != nullptr) {
        auto* combatant = static_cast<KzCombatant*>(fish);
        combatant->AddWayPoint(1, 5, 0);
        combatant->AddWayPoint(1, 32, 0);
        combatant->AddWayPoint(1, 33, 0);
    }
}

int32_t KzStage440Room::OnFishHit(KzCharacter* fish, KzAttackRecord* attack, int32_t*) {
    KzStage440Room* room = Current();
    // Returns 1 on every path, also for hits by other means, which change nothing here.
    if (room == nullptr || fish == nullptr || attack == nullptr) {
        return 1;
    }
    // Only the two spells kill a fish; the spell's id decides.
    if (attack->item != kFishSpellA && attack->item != kFishSpellB) {
        return 1;
    }
    KzCommand command;
    command.code = 26;
    fish->ExecuteCommand(command, 0);
    room->services->Say(room->roomTree, kFishNoun, attack->item == kFishSpellA ? 146 : 147, 0, nullptr, 0,
                        nullptr, kTextOnly, nullptr);
    if (KzStats* stats = fish->GetStats()) {
        // The health is set to zero by hand, then the model is hidden and the fish put into the
        // lying motion, whatever strength the attack had.
        stats->SetHealth(0);
    }
    if (KzSceneModel* model = fish->SceneModel()) {
        model->Hide();
    }
    fish->SetMotion(kLyingDead);
    return 1;
}

int32_t KzStage440Room::OnFishNotify(KzCharacter* fish, int32_t type, KzRoomEvent*) {
    KzStage440Room* room = Current();
    if (room == nullptr || fish == nullptr || room->services->game == nullptr) {
        return 1;
    }
    // The modulo keeps the index inside the three nouns whatever number comes back.
    const int32_t noun = kFishNouns[room->services->game->Random(3) % 3];
    if (type == kKzEventLook) {
        room->services->ShowMessageText(room->roomTree, noun, kLook, 0, 1);
        // Returns 0 for the events the room answers itself, and 1 for those it leaves alone.
        return 0;
    }
    if (type != kKzEventAttack && type != kKzEventAct) {
        return 1;
    }
    room->services->ShowMessageText(room->roomTree, noun, kHand, 0, 1);
    fish->SetCombatMode(0);
    if (KzScript* script = room->NewScript(3, false)) {
        const int32_t entry = kFirstFishEntry + room->services->game->Random(kFishEntries) % kFishEntries;
        // This and the walk both begin at the start, so the animation runs while the fish moves to
        // its new entry. The third atom waits for the walk and restores the animation from
        // SetUpFish.
        script->AddAnimate(kKzFromStart, 0, fish, 1, 3);
        script->AddWalkToEntryPosition(kKzFromStart, 0, fish, entry);
        script->AddAnimate(kKzAfterPrevious, 0, fish, 1, 2);
        script->Start();
    }
    return 0;
}

// The hero.

int32_t KzStage440Room::OnHeroHit(KzCharacter*, KzAttackRecord* attack, int32_t* reaction) {
    KzStage440Room* room = Current();
    if (attack == nullptr) {
        return 1;
    }
    // Comes before the test for the shield, so a guard's blow gets reaction 11 even when it does
    // no harm.
    if (attack->attacker != nullptr && attack->attacker->typeCode == kGuardKind && reaction != nullptr) {
        *reaction = 11;
    }
    // The shield goes up when the walk into the gate has started and is not lowered again during
    // the visit. The input is blocked then and the player could not answer a blow.
    if (room != nullptr && room->heroShielded != 0) {
        attack->strength = 0;
        return 0;
    }
    return 1;
}

int32_t KzStage440Room::OnHeroDeath(KzCharacter*) {
    KzStage440Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (Sound* sound = room->services->CreateSound(kDeathMusic, 1)) {
        sound->Play();
        sound->Channel().keep = 0;
    }
    room->services->StopAmbience(2000);
    return 1;
}

// Characters made by network messages (and, alone, by this machine).

void KzStage440Room::OnNetCharacterCreated(KzCharacter* character) {
    if (character == nullptr || character == hero) {
        return;
    }
    if (character->typeCode == kGuardKind) {
        // Guards made during play are never posted. One that appears in the gate's regions is sent
        // to the next free post in the ring.
        SetUpGuard(character, 0);
    } else if (character->typeCode >= kFirstFishKind && character->typeCode < kFirstFishKind + kFishKinds) {
        SetUpFish(character);
    }
}

// The way in and the way back.

void KzStage440Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (object == nullptr || object != hero || code != 0) {
        return;
    }
    // Without the test of passing, a hero being led out would be sent straight back in, as he
    // starts on the near side of the limit. A depth of 12.9 starts the walk in, 13.0 does not.
    if (gateOpen != 0 && passing == 0 && hero->position.z < kGateDepth && region124Holds == 0) {
        EnterGate();
    }
}

// The guards stand aside (not solid, not fighting), or come back as they
// were: two atoms a guard, the first due by cond, the others with it. They
// go into the script that needs them rather than into scripts of their own,
// which would be left unstarted (and never freed) when the room goes first.
void KzStage440Room::AddGuardAtoms(KzScript* script, uint32_t cond, int32_t standAside) {
    for (int32_t i = 0; i < kGuardCount; ++i) {
        KzCharacter* guard = FindCharacter(kFirstGuard + i);
        if (guard == nullptr) {
            continue;
        }
        AddCode(script, cond, 0, kSolidCode, guard, standAside != 0 ? 0 : 1);
        // Changed only after a guard has been found, so the first one present carries the caller's
        // condition even when 87 is gone. With no guards at all nothing is added.
        cond = kKzWithPrevious;
        // The combat mode is read while the script is being built, not when the atom runs. Both
        // calls for one script are made before it starts, so the second still sees the mode from
        // before the guards stood aside.
        script->AddSendProperty17(kKzWithPrevious, 0, guard, standAside != 0 ? 0 : guard->combatMode);
    }
}

void KzStage440Room::EnterGate() {
    // The shield also marks that the walk has begun. The hero's further events on the way call
    // this again, and each would otherwise start another script.
    if (heroShielded != 0 || hero == nullptr) {
        return;
    }
    hero->ExecuteCommand(KzCommand{}, 0);
    passageSound = services->CreateSound(kPassageSound, 1);
    if (passageSound != nullptr) {
        passageSound->SetLoops(-1);
        passageSound->SetVolume(0.7);
        passageSound->Play();
        passageSound->Channel().keep = 0;
    }
    KzScript* script = NewScript(20 + kGuardAtoms, true);
    if (script == nullptr) {
        return;
    }
    AddGuardAtoms(script, kKzFromStart, 1);
    AddCode(script, kKzFromStart, 0, kSolidCode, hero, 0);
    AddCode(script, kKzFromStart, 0, kHoldCode, nullptr, 0);
    script->AddBlockInput(kKzFromStart, 0);
    // The ambience code also fades out any battle music, here over its third value, 10 seconds.
    AddCode(script, kKzAfterPrevious, 0, kAmbienceCode, nullptr, 4, 15000, 10000);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kGateWalkEntry);
    script->AddHideModel(kKzAfterPrevious, 0, hero);
    script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&loopSound), 0.0, 4000);
    AddCode(script, kKzWithPrevious, 0, kFadeCode, nullptr, 4000, 0);
    script->AddSetInt(kKzWithPrevious, 0, &darkView, 1);
    script->AddSay(kKzWithPrevious, 0, roomTree, kHeroNoun, kSays, 2, 0);
    script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&passageSound), 0.0, 6000);
    AddGuardAtoms(script, kKzWithPrevious, 0);
    // From here on the script undoes what it did to the hero: the hold, his solidity, his model
    // and his region are put back before the room changes, so he does not arrive hidden or
    // passable.
    AddCode(script, kKzAfterPrevious, 0, kHoldCode, nullptr, 1);
    AddCode(script, kKzAfterPrevious, 0, kSolidCode, hero, 1);
    script->AddShowModel(kKzAfterPrevious, 0, hero);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddRoomChange(kKzAfterPrevious, 0, kMainEntrance, 2, 0, 0);
    script->Start();
    heroShielded = 1;
    // With a guard still up the alarm flag stays set when the hero leaves. It is lowered only once
    // all counted guards are down.
    if (guardsUp == 0) {
        SetFlag(fTritonAlarm, false);
    }
}

void KzStage440Room::ComeThroughGate(int32_t placeAtEntry10) {
    passing = 1;
    KzScript* script = hero != nullptr ? NewScript(7 + kGuardAtoms, true) : nullptr;
    if (script == nullptr) {
        // Taken back at once, because only the script would clear it. Left set, it would keep the
        // guards from choosing targets and the hero from ever entering the gate.
        passing = 0;
        return;
    }
    script->AddBlockInput(kKzFromStart, 10);
    AddGuardAtoms(script, kKzAfterPrevious, 1);
    if (placeAtEntry10 != 0) {
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, kInsideEntry, 0);
    }
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kLedInEntry);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // The script writes to the member by its address once the hero has arrived. Only after that do
    // the guards become solid and return to their combat mode.
    script->AddSetInt(kKzAfterPrevious, 0, &passing, 0);
    AddGuardAtoms(script, kKzAfterPrevious, 0);
    script->Start();
}

// Script codes.

uint32_t KzStage440Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage440Room* room = Current();
    // A script with this callback mixes the room's codes with the engine's own atoms, and those
    // must still be executed here. A missing atom is reported as done.
    if (atom == nullptr || room == nullptr || atom->code < kHomeCode || atom->code > kRegion124Code) {
        return atom != nullptr ? atom->Execute() : kKzAtomDone;
    }
    return room->RunCode(atom);
}

uint32_t KzStage440Room::RunCode(KzScriptAtom* atom) {
    const int32_t v1 = atom->value[0].i;
    const int32_t v2 = atom->value[1].i;
    const int32_t v3 = atom->value[2].i;
    // Read as a character for every code, but used only by the home and solid codes, whose targets
    // must therefore be characters or null.
    auto* character = static_cast<KzCharacter*>(atom->target.p);
    switch (atom->code) {
    case kHomeCode: {
        KzLocation home;
        if (character != nullptr && character->GetStats() != nullptr &&
            services->GetEntryPoint(v1, &home.position, &home.heading, &home.region) != 0) {
            static_cast<KzCombatant*>(character)->SetHomeLocation(home);
        }
        break;
    }
    case kAmbienceCode:
        if (battleMusic != nullptr) {
            // The third value serves twice, as the length of this fade and as the last argument of
            // the ambience. The atom from Init passes 0 and so would cut the music without a fade.
            battleMusic->FadeTo(0.0, v3, 1);
            battleMusic->Channel().keep = 0;
            battleMusic = nullptr;
        }
        services->StartAmbience(v1, v2, v3);
        break;
    case kCallGuardCode: {
        KzMessageTree* names = services->CreateMessageTree(kNamesFile);
        KzMessage* message = names != nullptr ? services->FindMessage(names, 42, 4, 1, 1) : nullptr;
        const char* name = message != nullptr && message->text != nullptr ? message->text : "";
        services->SendCreateCharacterWithId(v1, name, kGuardKind, v2, 0);
        // Deleted only after the request is sent, because the name points at text found through
        // this tree. When the message is missing the guard is sent with an empty name.
        delete names;
        break;
    }
    case kHoldCode: {
        int32_t& hold = services->savePermit;
        // A nonzero value adds one permit, zero takes one away, and the count does not go below
        // zero. The scripts use the two in pairs, so a new one should do the same.
        hold = v1 != 0 ? hold + 1 : std::max(0, hold - 1);
        break;
    }
    case kSolidCode:
        if (character != nullptr) {
            character->obstacle = v1;
        }
        break;
    case kDoorBOpenCode:
        if (gateOpenPictureB != nullptr) {
            gateOpenPictureB->Draw(1);
        }
        break;
    case kFadeCode:
        if (v2 == 0) {
            services->StartFadeSteps(v1, nullptr, 0);
        } else {
            services->StartFade(v1, nullptr, 0);
        }
        break;
    case kRegion124Code:
        if (v1 != 0) {
            services->SoftBlockRegion(kHoldRegion);
            ++region124Holds;
        } else if (region124Holds > 0 && --region124Holds == 0) {
            services->UnblockRegion(kHoldRegion);
        }
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

// Tear-down.

void KzStage440Room::ParkGuards() {
    // The entry number moves on only for guards who are present and not lying dead. With 87 and 89
    // alive and 88 dead, they get entries 34 and 35.
    int32_t next = kFirstParkEntry;
    for (int32_t i = 0; i < kGuardCount; ++i) {
        KzCharacter* guard = FindCharacter(kFirstGuard + i);
        if (guard == nullptr || guard->motion.motion == kLyingDead) {
            continue;
        }
        KzLocation at;
        if (services->GetEntryPoint(next++, &at.position, &at.heading, &at.region) == 0) {
            continue;
        }
        services->ResetObjectState(guard);
        guard->position = at.position;
        // Comes after the new position is set, so that what is passed on is the parked place and
        // not the old one.
        services->KickObject(guard);
    }
}

void KzStage440Room::Shutdown() {
    // The loops the way in has not faded out yet (its fades let them go
    // and clear the pointers).
    for (Sound** loop : {&loopSound, &passageSound}) {
        if (*loop != nullptr) {
            (*loop)->FadeTo(0.0, 2000, 1);
            (*loop)->Channel().keep = 0;
            *loop = nullptr;
        }
    }
    ReleaseBattleMusic(2000);
    // Stops only the kind the room itself runs. After a walk into the gate kind 4 is playing, and
    // it is left to carry on into the next room.
    if (services->ambienceKind == 6) {
        services->StopAmbience(2000);
    }
    delete roomTree;
    roomTree = nullptr;
    SetFlag(fUnderWater, false);
    if (hero != nullptr) {
        // Each hook is removed only if it is still the room's own, so one set by other code in the
        // meantime survives. Left in place, ours would cast the next room to this class through
        // Current.
        if (hero->deathCallback == OnHeroDeath) {
            hero->deathCallback = nullptr;
        }
        if (hero->attackCallback == OnHeroHit) {
            hero->attackCallback = nullptr;
        }
    }
    if (services->combat != nullptr && services->combat->musicHook == OnBattleMusic) {
        services->combat->musicHook = nullptr;
    }
    DeleteGatePictures();
    // Relies on the world list still holding the guards. It needs neither the message tree nor the
    // pictures, which are already gone.
    ParkGuards();
    // The object belongs to the world and is only forgotten here, not deleted.
    gateState = nullptr;
}

KZ_SCENE_MODULE(KzStage440Room)
