// Room 460: set-up and tear-down, the passage and the fish's doors, the
// hand on the passage, the region lines, the Tritons and the dragon fish
// with their callbacks, the fish's arrival and the room's script codes (the
// speaker's audience is in KzStage460Audience.cpp).
#include "scenes/temple/stage460/KzStage460Room.h"

#include "game/world/KzAttack.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <iterator>

namespace {

// The speaker's lines come from message file 460 and the room's own from 465. Init loads them as
// two separate trees, so a noun, verb and condition only make sense together with the tree they
// are spoken from.
constexpr int32_t kRoomFile = 465;
constexpr int32_t kSpeakerFile = 460;
// Numbers with the f prefix go through Flag and SetFlag, those with pf through ScoreFlag.
// fPeacefulPeace is the exception: it is scored by the kPeace code together with pfPoseidon.
constexpr int32_t fAtlantisPassage = 35;
constexpr int32_t fTritonAlarm = 524;
constexpr int32_t fTritonDead = 525;
constexpr int32_t fUnderWater = 551;
constexpr int32_t fPeacefulPeace = 351;
constexpr int32_t pfPoseidon = 671;
constexpr int32_t pfTriton = 714;
constexpr int32_t pfDragonFish = 612;

// The Tritons by id, in the order of their table: the sentinels first.
constexpr int32_t kTritonIds[KzStage460Room::kTritons] = {126, 127, 129, 130, 132, 125};
// Indices into tritons and kTritonIds, not ids: kSentinelA is 0 and finds id 126, kGuardD is 5 and
// finds id 125. Reordering the id table without these would give a character another one's
// callbacks, home and way points.
constexpr int32_t kSentinelA = 0, kSentinelB = 1, kGuardA = 2, kGuardB = 3, kGuardC = 4, kGuardD = 5;
constexpr int32_t kSpeakerId = 128;
constexpr int32_t kFishId = 131;
constexpr int32_t kPassageNoun = 23;

// Copied into the member fixedPoints by Init and handed to the spells as light points. The last
// two share x and y and differ only in height, 10.5 against 11.7.
const KzVector kFixedPoints[3] = {{0.94, -67.61, 10.26}, {-0.17, 49.09, 10.5}, {-0.17, 49.09, 11.7}};
const KzVector kUnderWater{0.4, 0.8, 1.0};

// Script codes that RunCode carries out. OnScriptStep takes kPeace and kHeroHurtable as the ends
// of the range, so a code added after 123 reaches RunCode only if that upper bound moves with it.
// kNothing has no case of its own and completes without effect.
enum Code : int32_t {
    kPeace = 110,
    kTritonsState = 111,
    kStartTimer = 112,
    kMarkHero = 113,
    kNothing = 114,
    kFadeView = 115,
    kShakeView = 116,
    kAmbience5 = 117,
    kAmbience4 = 118,
    kFaceHero = 119,
    kDeleteTimer = 120,
    kStopTimer = 121,
    kHeroUnhurt = 122,
    kHeroHurtable = 123,
};

// A null character counts as not alive, so callers can pass an empty reference straight in.
bool iAlive(const KzCharacter* character) {
    return character != nullptr && character->IsAlive();
}

} // namespace

// The callbacks are static and receive no room, so they reach it through the global. The cast is
// unchecked and holds only while this room is the current one; with no room the result is null,
// which each callback tests first.
KzStage460Room* KzStage460Room::Current() {
    return static_cast<KzStage460Room*>(gKzRoom);
}

// Hands out the address of the live member, not a copy, so whatever is written through it changes
// the running room. That is why SetUpState normalises the block on a restored visit.
void KzStage460Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage460Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage460Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

KzHero* KzStage460Room::Hero() const {
    return hero;
}

// A character of the room's world list by id, as a combatant: neither the
// hero nor an object of another kind (the list comes from saved games and
// the network).
KzCombatant* KzStage460Room::FindCombatant(int32_t id) const {
    KzWorldObject* object = services->FindRoomObject(id);
    if (object == nullptr || object->type != kKzCharacterType || object == services->game->hero) {
        return nullptr;
    }
    // The type test above proves only a KzCharacter. Having stats is the further condition for the
    // cast to KzCombatant; a character without them is reported as not found.
    auto* character = static_cast<KzCharacter*>(object);
    return character->GetStats() != nullptr ? static_cast<KzCombatant*>(character) : nullptr;
}

// Scripts that contain room codes must be made here, because the callback is what routes codes 110
// to 123 to RunCode. Scripts without such codes come directly from CreateScript. The result may be
// null.
KzScript* KzStage460Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

// Adds an atom with no target object. RunCode reads v1 and v2 back as the atom's first two values;
// what they mean depends on the code, such as a Triton mode or the two ambience times.
void KzStage460Room::AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, int32_t v1,
                             int32_t v2) {
    script->AddAtom(cond, delay, code, KzScriptPtr(nullptr), KzScriptInt(v1), KzScriptInt(v2), {}, {});
}

// The order matters: characters are found before they are prepared, and SetUpState fixes the
// temple's mood before the combat modes are chosen from it. Autosave comes last so that it runs
// with the room fully set up.
void KzStage460Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    if (KzHero* h = Hero()) {
        heroMark = h->position;
    }
    if (services->combat != nullptr) {
        services->combat->SetAllCombatRanges(0, 0, 35.0, 0, 0, 60.0);
        services->combat->noBattleMusic = 1;
    }
    for (int32_t i = 0; i < 3; ++i) {
        fixedPoints[i] = kFixedPoints[i];
    }
    SetUpHero();
    const int32_t kind = services->ambienceKind;
    // Set for the length of the visit; Shutdown clears it again.
    SetFlag(fUnderWater, true);
    StartMusic(kind);
    loopSound = services->CreateSound(60056, 1);
    if (loopSound != nullptr) {
        loopSound->Channel().keep = 1;
        loopSound->SetLoops(-1);
        loopSound->Play();
        loopSound->FadeTo(0.5, 1000, 0);
    }
    speakerTree = services->CreateMessageTree(kSpeakerFile);
    roomTree = services->CreateMessageTree(kRoomFile);
    // The tree is only lent to the services here. The room still owns both trees and deletes them
    // in Shutdown.
    services->SetRoomMessages(roomTree, 0, nullptr, 0);
    FindCharacters();
    PrepareCharacters(restored);
    FindObjects();
    if (Flag(fAtlantisPassage)) {
        SetPassage(0, 0);
        if (Kz2DObject* door = passageDoor) {
            door->SetFrame(0);
        }
    } else {
        SetPassage(9, 1);
    }
    SetUpState(restored);
    // The mood decides the opening modes: a hostile temple starts with the Tritons in 4 and the
    // speaker in 10, any other with all of them in 0.
    if (state.templeState == kHostile) {
        SetTritonsState(4);
        if (KzCombatant* s = speaker) {
            s->SetCombatMode(10);
        }
    } else {
        SetTritonsState(0);
        if (KzCombatant* s = speaker) {
            s->SetCombatMode(0);
        }
    }
    Arrive(restored);
    if (services->game != nullptr) {
        services->game->Autosave();
    }
}

void KzStage460Room::SetUpHero() {
    KzHero* h = Hero();
    if (h == nullptr) {
        return;
    }
    h->SetGravityPartner(0);
    if (KzSceneModel* model = h->SceneModel()) {
        // Each light factor is multiplied component by component with kUnderWater, so a factor of
        // (1, 1, 1) gives (0.4, 0.8, 1.0). The factors themselves are only read, so the tint does
        // not build up when the room is set up again.
        model->SetLightColours(model->ambientFactor.MultiplyComponents(kUnderWater),
                               model->diffuseFactor.MultiplyComponents(kUnderWater), 1);
    }
    // Below 100 in value 15 the hero enters in motion 6 and the ambience changes to 9. The
    // countdown is cleared before the motion is set.
    if (services->heroStats != nullptr && services->heroStats->GetValue(15) < 100) {
        h->motion.idleCountdown = 0;
        h->SetMotion(6);
        services->StopAmbience(2000);
        services->StartAmbience(9, 1000, 1000);
    }
}

// Fades the present ambience sound to 0.48 over 2000, then starts ambience 5 by room code. If
// ambience 4 was already playing, the change waits 13000 instead of 3000 and no view change is
// requested.
void KzStage460Room::StartMusic(int32_t kind) {
    KzScript* script = NewScript(5);
    if (script == nullptr) {
        return;
    }
    script->AddFadeSound(kKzFromStart, 0, reinterpret_cast<void**>(services->GetAmbienceSoundRef()), 0.48,
                         2000);
    AddCode(script, kKzFromStart, kind == 4 ? 13000 : 3000, kAmbience5, 7000, 7000);
    script->Start();
    if (kind != 4 && services->game != nullptr) {
        services->game->pendingView = 1;
        services->game->viewChangePending = 1;
    }
}

void KzStage460Room::FindCharacters() {
    for (int32_t i = 0; i < kTritons; ++i) {
        tritons[i] = FindCombatant(kTritonIds[i]);
    }
    speaker = FindCombatant(kSpeakerId);
    fish = FindCombatant(kFishId);
}

// Every character found is tested: the world's list may lack one (a saved
// game of an older world, or one deleted by another player).
void KzStage460Room::PrepareCharacters(int32_t restored) {
    // Sets a home only if the entry point was found, which GetEntryPoint reports with 0. Otherwise
    // the character keeps the home it had, rather than one at an unfilled location.
    const auto home = [this](KzCombatant* c, int32_t entry) {
        KzLocation at;
        if (services->GetEntryPoint(entry, &at.position, &at.heading, &at.region) == 0) {
            c->SetHomeLocation(at);
        }
    };
    for (int32_t i = 0; i < kTritons; ++i) {
        KzCombatant* t = tritons[i];
        if (t == nullptr) {
            continue;
        }
        const bool sentinel = i == kSentinelA || i == kSentinelB;
        // Hooks are installed on restored visits too, since ReleaseCharacters empties them
        // whenever the room closes. A sentinel's death leads to the fish, a guard's raises the
        // Triton flag, and both kinds share the hit callback.
        t->deathCallback = sentinel ? OnSentinelDeath : OnGuardDeath;
        t->notifyHook = sentinel ? PassOn : OnTritonNotify;
        t->attackCallback = OnTritonHit;
        t->SetProperty12(63);
        t->SetMessageTree(roomTree, 27);
        if (sentinel) {
            home(t, i == kSentinelA ? 4 : 5);
            // Combat states are reset only on a fresh visit; on a restored one the characters keep
            // the state they came back with.
            if (restored == 0) {
                static_cast<KzMonster*>(static_cast<KzCharacter*>(t))->SetCombatState(0);
            }
        }
    }
    if (KzCombatant* a = tritons[kSentinelA]) {
        a->SetFixedTiming(1);
        a->AddWayPoint(1, 4, 0);
        a->AddWayPoint(1, 5, 0);
    }
    if (KzCombatant* f = fish) {
        f->scale = 0.1;
        f->deathCallback = OnFishDeath;
        f->SetProperty12(93);
        f->attackCallback = OnFishHit;
        // On a fresh visit the fish waits hidden until SummonFish's script shows it. A restored
        // visit leaves its visibility alone, because the fish may already have been summoned.
        if (restored == 0) {
            f->SetCombatMode(0);
            if (KzSceneModel* model = f->SceneModel()) {
                model->Hide();
            }
        }
    }
    if (KzCombatant* s = speaker) {
        s->notifyHook = OnSpeakerNotify;
        s->SetMessageTree(speakerTree, 1);
        s->attackCallback = OnSpeakerHit;
        s->deathCallback = OnSpeakerDeath;
        s->SetProperty12(98);
        home(s, 3);
        if (restored == 0) {
            s->SetCombatMode(0);
        }
    }
    services->AddCombatEvent(nullptr, 0, 0);
    const int32_t wayPoints[][2] = {{kGuardA, 7}, {kGuardB, 8}, {kGuardC, 9}};
    for (const auto& w : wayPoints) {
        if (KzCombatant* g = tritons[w[0]]) {
            g->AddWayPoint(1, w[1], 0);
        }
    }
    KzHero* h = Hero();
    KzScript* script = services->CreateScript(5);
    if (script != nullptr && h != nullptr) {
        for (int32_t i : {kGuardA, kGuardB}) {
            if (KzCombatant* g = tritons[i]) {
                script->AddFaceObject(kKzFromStart, 0, g, h);
            }
        }
        script->Start();
    } else {
        // Reached when either the script or the hero is missing. A script that was never started
        // still belongs to this function and must be deleted; deleting null does nothing.
        delete script;
    }
}

void KzStage460Room::FindObjects() {
    // Looks up a picture by id and checks its type before the cast. An object that is missing or
    // of another kind gives null, so users of the doors and passage test for it.
    const auto picture = [this](int32_t id) -> Kz2DObject* {
        KzWorldObject* o = services->FindRoomObject(id);
        return o != nullptr && o->type == kKz2DType ? static_cast<Kz2DObject*>(o) : nullptr;
    };
    fishDoorA = picture(135);
    fishDoorB = picture(136);
    passageA = picture(137);
    passageB = picture(138);
    passageDoor = picture(139);
    KzWorldObject* o = services->FindRoomObject(140);
    passageState = o != nullptr && o->type == kKzStateType ? static_cast<KzStateObject*>(o) : nullptr;
}

// Moves both passage pictures and the state object together. HandleEvent decides by the object's
// value, so changing the pictures alone would leave the display and the answer to the hand at
// odds.
void KzStage460Room::SetPassage(int32_t frame, int32_t value) {
    for (Kz2DObject* p : {static_cast<Kz2DObject*>(passageA), static_cast<Kz2DObject*>(passageB)}) {
        if (p != nullptr) {
            p->SetFrame(frame);
        }
    }
    if (KzStateObject* s = passageState) {
        s->SetValue(value);
    }
}

void KzStage460Room::ResetPassage() {
    SetPassage(0, 0);
    if (Sound* sound = services->CreateSound(60656, 0)) {
        sound->Play();
    }
}

// A dead Triton outweighs the passage flag: with both set the result is kHostile (0), with only
// the passage flag kWelcomed (1), and with neither kStranger (2).
int32_t KzStage460Room::InitialTempleState() const {
    return Flag(fTritonDead) ? kHostile : Flag(fAtlantisPassage) ? kWelcomed : kStranger;
}

void KzStage460Room::SetUpState(int32_t restored) {
    const int32_t now = services->game != nullptr ? services->game->gameClock : 0;
    if (restored == 0) {
        state = KzStage460State{};
        state.templeState = InitialTempleState();
        for (int32_t& stamp : state.timeStamps) {
            // The largest int32_t stands for a stamp that is not set.
            stamp = 0x7fffffff;
        }
    } else {
        // A saved block's bytes and words are yes or no; the temple's mood
        // one of three, else worked out again from the flags.
        for (uint8_t* b : {&state.giftShown, &state.fishSummoned, &state.giftTaken, &state.tritonHurt,
                           &state.event0Pending, &state.event2Pending, &state.event1Pending}) {
            *b = *b != 0 ? 1 : 0;
        }
        for (int32_t* w : {&state.sceneOver, &state.event2Seen, &state.tritonsDefeated, &state.fishDefeated,
                           &state.event0Seen, &state.event1Seen}) {
            *w = *w != 0 ? 1 : 0;
        }
        // Example: a saved templeState of 7 lies outside 0 to 2 and is replaced by the value
        // worked out from the flags, while a saved 1 is kept even if the flags would now give
        // another mood.
        if (state.templeState < kHostile || state.templeState > kStranger) {
            state.templeState = InitialTempleState();
        }
    }
    // Taken afresh on both routes, so after a restore it holds the clock of this set-up, not the
    // saved one.
    state.setUpClock = now;
}

// Three ways in. A restored visit only resets the passage and leaves the hero where he is. Arrival
// by entry 2 places him at that point and plays the passage door. Any other arrival places him at
// entry 1 by script.
void KzStage460Room::Arrive(int32_t restored) {
    KzHero* h = Hero();
    if (restored != 0) {
        ResetPassage();
        return;
    }
    const KzGame* game = services->game;
    // The hero is moved directly here rather than by a script step, and only if the entry point is
    // found; otherwise his position, heading and region stay unchanged together.
    if (game != nullptr && game->arrivalTarget.entry == 2 && h != nullptr) {
        KzLocation at;
        if (services->GetEntryPoint(2, &at.position, &at.heading, &at.region) == 0) {
            h->position = at.position;
            h->heading = at.heading;
            h->region = at.region;
        }
        SetPassage(0, 0);
        Kz2DObject* door = passageDoor;
        if (KzScript* script = door != nullptr ? services->CreateScript(10) : nullptr) {
            script->AddAnimateToFrame(kKzFromStart, 500, door, -1, 0, 0);
            script->AddAnimateToFrame(kKzAfterPrevious, 2000, door, 0, 0, 0);
            script->Start();
        }
        return;
    }
    if (KzScript* script = services->CreateScript(3)) {
        if (h != nullptr) {
            script->AddPlaceAtEntry(kKzFromStart, 0, h, 1, 0);
        }
        // The speaker's line is conditional on an earlier visit's trouble: either the alarm or a
        // dead Triton is enough.
        if (Flag(fTritonAlarm) || Flag(fTritonDead)) {
            script->AddSay(kKzAfterPrevious, 1000, speakerTree, 1, 8, 41, nullptr);
        }
        script->Start();
    }
    ResetPassage();
    if (Kz2DObject* door = passageDoor) {
        door->SetFrame(0);
    }
}

void KzStage460Room::OnViewChanged(int32_t) {
    if (services->spells != nullptr) {
        // The array is a member, not a local, so the pointer stays valid for the whole visit.
        // Shutdown withdraws it with a count of 0.
        services->spells->SetLightPoints(3, fixedPoints);
    }
    KzScript* script = services->CreateScript(5);
    if (script == nullptr) {
        return;
    }
    if (Kz2DObject* a = fishDoorA) {
        script->AddAnimateToFrame(kKzFromStart, 0, a, 0, 0, 0);
    }
    if (Kz2DObject* b = fishDoorB) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, b, 0, 0, 0);
    }
    script->Start();
}

// The characters stay in the world's list after the room: nothing of the
// module may be left in them.
void KzStage460Room::ReleaseCharacters() {
    // Every character given a callback by PrepareCharacters must be listed here. A hook left
    // behind would point into this module after the room has gone.
    for (KzObjectRef<KzCombatant>* ref :
         {&tritons[0], &tritons[1], &tritons[2], &tritons[3], &tritons[4], &tritons[5], &speaker, &fish}) {
        if (KzCombatant* c = *ref) {
            c->notifyHook = nullptr;
            c->attackCallback = nullptr;
            c->deathCallback = nullptr;
        }
    }
    // The hero may still carry RefuseAttack if the room closes during the fish's arrival, before
    // kHeroHurtable has run. The comparison leaves a callback set by someone else untouched.
    if (KzHero* h = Hero(); h != nullptr && h->attackCallback == RefuseAttack) {
        h->attackCallback = nullptr;
    }
}

void KzStage460Room::Shutdown() {
    SetFlag(fUnderWater, false);
    DeleteTimer();
    ReleaseCharacters();
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    delete speakerTree;
    speakerTree = nullptr;
    delete roomTree;
    roomTree = nullptr;
    delete loopSound;
    loopSound = nullptr;
}

// Answers only an act on the passage noun and returns 1 for everything else. A non-zero passage
// value is reset with its sound; at 0, or with no state object, the room speaks a line instead.
// Both return 0.
int32_t KzStage460Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr || type != kKzEventAct || event->noun != kPassageNoun) {
        return 1;
    }
    const KzStateObject* s = passageState;
    if (s != nullptr && s->value != 0) {
        ResetPassage();
    } else {
        services->Say(roomTree, kPassageNoun, 4, 3, nullptr, 0, nullptr, -1, nullptr);
    }
    return 0;
}

void KzStage460Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    // An event that comes during a scene is dropped without being marked as seen, so the same line
    // can still count when it is crossed later.
    if (scenePlaying != 0 || itemShown != 0) {
        return;
    }
    // Each event is latched once: Seen blocks repeats, and as part of the state block it does so
    // after a restore as well. Pending is a separate mark, so the event can be dealt with later.
    // Event 0 is also barred once a Triton has died.
    if (code == 0 && state.event0Seen == 0 && !Flag(fTritonDead)) {
        state.event0Pending = 1;
        state.event0Seen = 1;
    } else if (code == 1 && state.event1Seen == 0) {
        state.event1Pending = 1;
        state.event1Seen = 1;
    } else if (code == 2 && state.event2Seen == 0) {
        state.event2Pending = 1;
        state.event2Seen = 1;
    }
}

// The Tritons.

void KzStage460Room::SetTritonsState(int32_t mode) {
    for (int32_t i = 0; i < kTritons; ++i) {
        KzCombatant* t = tritons[i];
        if (!iAlive(t)) {
            continue;
        }
        const bool guardAB = i == kGuardA || i == kGuardB;
        // Guards A and B do not take the mode as given. Mode 4 puts them in 10 and the other four
        // in 4; any other mode puts A and B in 0, so mode 0 sets all six to 0.
        t->SetCombatMode(guardAB && mode == 4 ? 10 : guardAB ? 0 : mode);
    }
    // Leaving mode 4 rearms OnTritonHit, so the next blow after a calm rouses the Tritons again.
    if (mode != 4) {
        attackReacted = 0;
    }
}

// Counts sentinels and guards alike. A Triton missing from the world's list counts as dead.
int32_t KzStage460Room::LivingTritons() const {
    int32_t living = 0;
    for (const auto& t : tritons) {
        living += iAlive(t) ? 1 : 0;
    }
    return living;
}

int32_t KzStage460Room::PassOn(KzCharacter*, int32_t, KzRoomEvent*) {
    return 1;
}

// Using an item on a guard turns him to the hero with input held meanwhile, and sets the alarm
// flag that Arrive reads on later visits. The flag is set even if no script could be made. Other
// events return 1.
int32_t KzStage460Room::OnTritonNotify(KzCharacter* character, int32_t type, KzRoomEvent*) {
    KzStage460Room* room = Current();
    if (room == nullptr || type != kKzEventUseItem) {
        return 1;
    }
    if (KzScript* script = room->services->CreateScript(10)) {
        script->AddBlockInput(kKzFromStart, 0);
        if (KzHero* h = room->Hero()) {
            script->AddSetTarget(kKzWithPrevious, 500, character, h);
        }
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    room->SetFlag(fTritonAlarm, true);
    return 0;
}

int32_t KzStage460Room::OnTritonHit(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    KzStage460Room* room = Current();
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    int32_t applies = 1;
    // Kinds other than 0 and 4 make the temple hostile and record the hurt. The two items are
    // checked only for kinds 0 and 4: item 101302 with kind 0 returns 0, while the same item with
    // kind 1 returns 1.
    if (attack->kind != 0 && attack->kind != 4) {
        room->state.templeState = kHostile;
        room->state.tritonHurt = 1;
        if (room->services->ambienceKind == 4) {
            room->services->StartAmbience(5, 3000, 3000);
        }
    } else if (attack->item == 101302 || attack->item == 101703) {
        applies = 0;
    }
    // Only the first blow sets the modes. Without the latch each further hit would set all the
    // living Tritons' combat modes again.
    if (room->attackReacted == 0) {
        room->SetTritonsState(4);
        room->attackReacted = 1;
    }
    return applies;
}

// Unlike a guard's death this does not set fTritonDead; it brings the fish. SummonFish itself
// ignores the second sentinel.
int32_t KzStage460Room::OnSentinelDeath(KzCharacter* character) {
    KzStage460Room* room = Current();
    if (room == nullptr || iAlive(character)) {
        return 1;
    }
    if (room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfTriton);
    }
    room->SummonFish();
    return 1;
}

int32_t KzStage460Room::OnGuardDeath(KzCharacter* character) {
    KzStage460Room* room = Current();
    if (room == nullptr || iAlive(character)) {
        return 1;
    }
    if (room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfTriton);
    }
    room->SetFlag(fTritonDead, true);
    // The dying guard is no longer alive at this point, so he is not counted and 0 means that none
    // of the six is left.
    if (room->LivingTritons() == 0) {
        room->services->Say(room->speakerTree, 1, 8, 48, nullptr, 0, nullptr, -1, nullptr);
        room->state.tritonsDefeated = 1;
    }
    return 1;
}

// Returning 0 keeps a blow from applying. The kHeroUnhurt code installs this on the hero while the
// fish arrives.
int32_t KzStage460Room::RefuseAttack(KzCharacter*, KzAttackRecord*, int32_t*) {
    return 0;
}

// The dragon fish.

int32_t KzStage460Room::OnFishHit(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    return attack != nullptr && attack->item == 101706 ? 0 : 1;
}

// Runs at most once per state block, since fishSummoned is set before anything else and is saved.
// The script then brings in the fish, moves the view to it and back, and sets it on the hero.
void KzStage460Room::SummonFish() {
    if (state.fishSummoned != 0) {
        return;
    }
    state.fishSummoned = 1;
    KzCombatant* f = fish;
    KzHero* h = Hero();
    KzCombatant* s = speaker;
    if (f == nullptr) {
        return;
    }
    // Makes OnObjectEvent ignore the region lines. It stays set beyond the script, through the
    // battle, until OnFishDeath clears it; if the script cannot be made it is cleared at once.
    scenePlaying = 1;
    f->position.z = 11.0;
    f->SetGravity(0);
    // The stand-still timer must not run out in the middle of the arrival.
    DeleteTimer();
    for (int32_t i : {kGuardC, kGuardD}) {
        if (KzCombatant* g = tritons[i]) {
            KzLocation at;
            if (services->GetEntryPoint(4, &at.position, &at.heading, &at.region) == 0) {
                g->SetHomeLocation(at);
            }
        }
    }
    f->SetCombatMode(7);
    KzScript* script = NewScript(30);
    if (script == nullptr) {
        scenePlaying = 0;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The hero cannot act while input is blocked, so blows against him are refused until the
    // matching kHeroHurtable near the end of the script.
    AddCode(script, kKzFromStart, 0, kHeroUnhurt);
    if (s != nullptr) {
        script->AddSendProperty17(kKzAfterPrevious, 0, s, 0);
    }
    script->AddSay(kKzAfterPrevious, 0, speakerTree, 1, 8, 36, nullptr);
    script->AddPlaySample(kKzWithPrevious, 5000, 70181, 1.0, 0);
    script->AddPlaceAtEntry(kKzWithPrevious, 0, f, 14, 0);
    script->AddCall(kKzAfterPrevious, 1000, FocusOnFish);
    // The steps for the doors are left out if a picture is missing. The fish is shown as the doors
    // move to frame 9, and they return to 0 only after it has walked to entry 12.
    if (Kz2DObject* a = fishDoorA) {
        script->AddAnimateToFrame(kKzAfterPrevious, 500, a, 9, 0, 0);
    }
    if (Kz2DObject* b = fishDoorB) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, b, 9, 0, 0);
    }
    script->AddShowModel(kKzWithPrevious, 0, f);
    script->AddClearRegion(kKzAfterPrevious, 0, f);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, f, 12, 0);
    script->AddUpdateRegion(kKzAfterPrevious, 0, f);
    script->AddSetProperty0(kKzAfterPrevious, 0, f, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddCall(kKzAfterPrevious, 0, FocusOnHero);
    if (h != nullptr) {
        script->AddCommand(kKzAfterPrevious, 0, f, 257, h);
    }
    if (s != nullptr) {
        script->AddSendProperty17(kKzAfterPrevious, 0, s, 10);
    }
    AddCode(script, kKzAfterPrevious, 0, kHeroHurtable);
    if (Kz2DObject* a = fishDoorA) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, a, 0, 0, 0);
    }
    if (Kz2DObject* b = fishDoorB) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, b, 0, 0, 0);
    }
    script->Start();
}

// Script step that must run before FocusOnHero, as it saves the view the other restores. The
// Tritons are put in mode 0 for the scene, which also clears attackReacted.
uint32_t KzStage460Room::FocusOnFish(KzScriptAtom*) {
    KzStage460Room* room = Current();
    KzGame* game = room != nullptr ? room->services->game : nullptr;
    if (game == nullptr) {
        return kKzAtomDone;
    }
    room->savedView = game->roomHost != nullptr ? game->roomHost->view : 0;
    game->pendingView = 1;
    game->viewChangePending = 1;
    if (KzCombatant* f = room->fish) {
        game->focus = f;
    }
    room->SetTritonsState(0);
    return kKzAtomDone;
}

// Gives focus and the saved view back and sends the Tritons into mode 4. After it the battle is
// open.
uint32_t KzStage460Room::FocusOnHero(KzScriptAtom*) {
    KzStage460Room* room = Current();
    KzGame* game = room != nullptr ? room->services->game : nullptr;
    if (game == nullptr) {
        return kKzAtomDone;
    }
    game->focus = room->Hero();
    room->SetTritonsState(4);
    game->pendingView = room->savedView;
    game->viewChangePending = 1;
    return kKzAtomDone;
}

// Ends the battle: the speaker is put in mode 0 at once, the Tritons by a script code once input
// is blocked, then ambience 4 returns. fishSummoned is set here too, so a sentinel dying
// afterwards cannot start the arrival again.
int32_t KzStage460Room::OnFishDeath(KzCharacter*) {
    KzStage460Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    room->state.fishDefeated = 1;
    room->scenePlaying = 0;
    room->state.fishSummoned = 1;
    if (room->services->heroStats != nullptr) {
        room->services->heroStats->ScoreFlag(pfDragonFish);
    }
    if (KzCombatant* s = room->speaker) {
        s->SetCombatMode(0);
    }
    if (KzScript* script = room->NewScript(10)) {
        script->AddBlockInput(kKzFromStart, 0);
        AddCode(script, kKzAfterPrevious, 0, kTritonsState, 0);
        script->AddSay(kKzAfterPrevious, 0, room->speakerTree, 1, 8, 38, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        AddCode(script, kKzAfterPrevious, 0, kAmbience4, 5000, 5000);
        script->Start();
    }
    room->state.sceneOver = 1;
    return 1;
}

// The stand-still timer: one at a time. A second start restarts it rather
// than leaving the first one running unheld.
void KzStage460Room::StartTimer() {
    if (timer == nullptr) {
        timer = services->CreateTimer(OnTimer, 0);
    }
    if (timer != nullptr) {
        timer->Start(10000);
    }
}

// Clearing the pointer lets StartTimer create a new timer later and makes a second call harmless,
// as deleting null does nothing.
void KzStage460Room::DeleteTimer() {
    delete timer;
    timer = nullptr;
}

// Called for the atoms of scripts made by NewScript. Codes outside 110 to 123, such as a say or a
// walk, run their ordinary Execute, as does everything when there is no current room.
uint32_t KzStage460Room::OnScriptStep(KzScriptAtom* atom) {
    if (atom == nullptr) {
        return kKzAtomDone;
    }
    KzStage460Room* room = Current();
    if (room == nullptr || atom->code < kPeace || atom->code > kHeroHurtable) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage460Room::RunCode(KzScriptAtom* atom) {
    const int32_t v1 = atom->value[0].i;
    const int32_t v2 = atom->value[1].i;
    KzHero* h = Hero();
    switch (atom->code) {
    case kPeace:
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfPoseidon);
            services->heroStats->ScoreFlag(fPeacefulPeace);
        }
        // v1 names the gift to add, one piece, to the hero's inventory. A value outside the item
        // range adds nothing, but the score above still counts.
        if (services->inventory != nullptr && v1 >= KzItemEntry::kFirstItem && v1 <= KzItemEntry::kLastItem) {
            services->inventory->Add(v1, 1, KzInventoryMgr::kHero);
        }
        break;
    case kTritonsState:
        SetTritonsState(v1);
        break;
    case kStartTimer:
        StartTimer();
        break;
    case kMarkHero:
        if (h != nullptr) {
            heroMark = h->position;
        }
        break;
    case kFadeView:
        services->StartFadeSteps(1000, nullptr, 0);
        break;
    case kShakeView:
        if (services->game != nullptr && services->game->roomHost != nullptr &&
            services->game->roomHost->currentView != nullptr) {
            services->game->roomHost->currentView->Shake(3500, 2.0);
        }
        break;
    case kAmbience5:
        services->StartAmbience(5, v1, v2);
        break;
    case kAmbience4:
        services->StartAmbience(4, v1, v2);
        break;
    case kFaceHero:
        for (int32_t i : {kGuardA, kGuardB, kGuardD, kGuardC}) {
            if (KzCombatant* g = tritons[i]; g != nullptr && h != nullptr) {
                g->FaceCharacter(h);
            }
        }
        break;
    case kDeleteTimer:
        DeleteTimer();
        break;
    // Stops the timer but keeps the object, so kStartTimer can start it again; kDeleteTimer frees
    // it.
    case kStopTimer:
        if (timer != nullptr) {
            timer->Stop();
        }
        break;
    case kHeroUnhurt:
        if (h != nullptr) {
            h->attackCallback = RefuseAttack;
        }
        break;
    case kHeroHurtable:
        if (h != nullptr) {
            h->attackCallback = nullptr;
        }
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

KZ_SCENE_MODULE(KzStage460Room)
