/*
 * Runs the fight with a three-headed hydra, from the first blow to the harvest of its body,
 * together with the companion Ilvane, the music and the ways out. Hit hooks, timers and script
 * atoms enter through static functions, which find the room with Current() and work on one saved
 * state block. A head goes from on (0) to cut (1); then its timer grows it back or a burn makes it
 * 2, and the burn that finds no head on kills the hydra and marks its head 3. Longer actions are
 * scripts whose atoms return to RunCode by number. Init must come first, and Shutdown takes the
 * hooks off.
 */
#include "scenes/underworld/stage530/KzStage530Room.h"

#include "game/frame/KzGame.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzClusterObject.h"
#include "game/scene/KzEffect.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzAttack.h"
#include "scenes/framework/KzHeldSound.h"
#include "scenes/framework/KzIlvaneGifts.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int32_t kTextOnly = -1;
constexpr int32_t kHydraId = 201;
constexpr int32_t kIlvaneId = 202;
constexpr int32_t kIlvaneKind = 20;
constexpr int32_t kPicture = 530000;
constexpr int32_t kNoMotion = 0x8000;

// HydraDead() reads this flag alone, so it decides between alive and dead; an empty health pool or
// three cut heads do not. OnStumpBurned sets it.
constexpr int32_t fHydraDead = 225;
constexpr int32_t fRiteOver = 400;
constexpr int32_t fRiteThreeIlvane = 408;
constexpr int32_t pfFireRing = 627;
constexpr int32_t pfGoo = 632;
// Set by Harvested. From then on mode is 3, clicks on the hydra's nouns no longer go to
// OnHydraEvent, and the way to room 540 is open.
constexpr int32_t pfHydraScales = 639;
constexpr int32_t pfHydraTeeth = 640;
constexpr int32_t pfPaladinBlood = 663;
constexpr int32_t pfStyxRing = 708;

// Looked for among the equipped items in OnHydraEvent and compared with the striking item in
// HydraHit; Ilvane is given the same one in her first tactic.
constexpr int32_t kFireWeapon = 101202;
constexpr int32_t kFireSpell = 101504;
constexpr int32_t kGooJar = 101137;
constexpr int32_t kGoo = 101141;
constexpr int32_t kFireRing = 101177;
constexpr int32_t kIlvaneGift = 101193;

constexpr int32_t kMusicLow = 70182;
constexpr int32_t kMusicHigh = 70087;
constexpr int32_t kStinger = 70183;
constexpr int32_t kVictory = 70184;
constexpr int32_t kDeathMusic = 70092;
constexpr int32_t kAmbientLoop = 60567;
constexpr int32_t kBreathing = 61002;

// Room codes of the step callback.
enum Code : int32_t {
    // The lowest of the room's codes. OnScriptStep sends numbers from this one up to
    // kCodeIlvaneFight to RunCode and lets other atoms execute themselves, so a new code must lie
    // between the two or the bounds there must move.
    kCodeBlood = 105,
    kCodeHarvested = 117,
    kCodeRemoveIlvane = 118,
    kCodeSparks = 121,
    kCodeHeadPicture = 123,
    kCodeReach = 124,
    kCodeBackgroundPart = 126,
    kCodeGiveItems = 129,
    kCodeFlash = 130,
    kCodeFireBolt = 131,
    kCodeDropFireBolt = 132,
    kCodeGateSay = 133,
    kCodeBurnEffect = 134,
    kCodePartner = 135,
    kCodeStumpBurned = 136,
    kCodeRoomHold = 137,
    kCodeRegions = 138,
    kCodeIlvaneFight = 139,
};

// The burn's fire bolt: where it starts at each head, and its cluster of
// flames (spread and size in hundredths, the flame model).
const KzVector kFireBoltStarts[kStage530Heads] = {{-3.3, 71.74, 8.0}, {1.9, 72.24, 8.0}, {6.7, 71.74, 8.0}};
constexpr int32_t kFireBoltSpread = 1200;
constexpr int32_t kFireBoltSize = 17;
constexpr int32_t kFlameModel = 820;
// The sparks over a burned stump: their point, how many, and after how
// long each group of five goes.
const KzVector kSparkPoints[kStage530Heads] = {{-3.3, 71.74, 10.0}, {1.5, 71.94, 11.0}, {6.7, 71.74, 10.0}};
constexpr int32_t kSparkGroup = 5;
// The parts of the hydra's model that make each head: the first, the last,
// and the last of the short form (without the stump).
struct HeadParts {
    int32_t first, last, lastShort;
};
// Both ends belong to the head: head 1 is parts 13 to 25, thirteen in full and twelve in the short
// form, while for head 0 the two forms are the same.
constexpr HeadParts kHeadParts[kStage530Heads] = {{0, 12, 12}, {13, 25, 24}, {26, 38, 36}};
// Sizes the scripts that AddHeadParts fills with one atom per part, so a head with more parts
// needs a larger number here.
constexpr int32_t kHeadPartCount = 13;
// Measured on the atom's own clock. The last entry also ends the sparks' atom, and the number of
// entries times kSparkGroup should cover the whole sparks array.
constexpr int32_t kSparksGoneMs[4] = {1500, 2000, 2500, 3000};

// Per head: its nouns, burn spot, Ilvane's spot, burned-stump entry and the
// background-model parts shown by its state.
struct Head {
    int16_t noun;
    int32_t burnSpot;
    // Ilvane's place in her second tactic, and also the walk target that OnHydraEvent gives a hero
    // who does not have the fire weapon equipped.
    int32_t ilvaneSpot;
    // Where the harvester stands when this is the head in state 3.
    int32_t stumpEntry;
    int32_t partA, partB, partC;
    int32_t regrowDismissed; // ms, with Ilvane sent away and 2 in the class mask
};
constexpr Head kHeads[kStage530Heads] = {
    {15, 15, 7, 24, 15, 19, 22, 11500},
    {18, 16, 8, 23, 18, 20, 23, 10000},
    {17, 17, 9, 25, 17, 21, 24, 17000},
};
constexpr int32_t kRegrowMs = 10000;
// Where a cut head bleeds, from the hydra's position.
const KzVector kBloodPoints[kStage530Heads] = {{-4.8, 0.0, 10.9}, {0.0, 0.0, 5.9}, {5.2, 0.0, 15.9}};
// Indexed by the hero's zone, with 3 for no zone. PlaceIlvane sends the value through a script as
// whole hundredths, 12.5 as 1250, because the atom's words are integers; kCodeReach divides it
// again.
constexpr double kZoneReach[4] = {9.0, 9.5, 12.5, 9.5};
constexpr int32_t kRegions[] = {172, 175, 169, 883, 894, 891};

// The hot-spot table of tree 535: {entry point, noun}.
constexpr KzRoomTableEntry kHotSpots[] = {{12, 5}, {12, 7}, {14, 3}, {11, 4}, {13, 2}};

// Noun 16 is the one number between 14 and 24 that is not the hydra's, so the test cannot be a
// single range.
bool IsHydraNoun(int32_t noun) {
    return noun == 14 || noun == 15 || (noun >= 17 && noun <= 24);
}

// Gives -1 for a noun that belongs to the hydra but to no single head, such as 14; OnHydraEvent
// then describes the hydra as a whole.
int32_t HeadOfNoun(int32_t noun) {
    for (int32_t h = 0; h < kStage530Heads; ++h) {
        if (kHeads[h].noun == noun) {
            return h;
        }
    }
    return -1;
}

// Type 2 is not among them. OnHydraEvent answers these queries first, before its switch on the
// other event types.
bool IsQueryOfWalkTarget(int32_t type) {
    return type == 1 || (type >= 3 && type <= 6);
}

// Spells that do nothing to the hydra, and those it mocks.
bool IsHarmlessSpell(int32_t id) {
    // The fire spell is in neither of the two lists, so HydraHit reaches its own branch for it. A
    // number in none of the three groups, such as 101507, counts as an ordinary hit there.
    return (id >= 101500 && id <= 101502) || (id >= 101508 && id <= 101518) || id == 101521 || id == 101524 ||
           id == 101527 || (id >= 101600 && id <= 101602) || (id >= 101604 && id <= 101606);
}
// Asked only after IsHarmlessSpell has said no, and the two lists share no number, so the order of
// the tests does not change the answer.
bool IsMockedSpell(int32_t id) {
    constexpr int32_t kMocked[] = {101503, 101505, 101506, 101520, 101522, 101523,
                                   101525, 101526, 101528, 101599, 101603};
    for (int32_t m : kMocked) {
        if (m == id) {
            return true;
        }
    }
    return false;
}

// The hero's blows on Ilvane while the module is loaded.
int32_t gBlowsOnIlvane = 0;

// Any non-zero word counts as yes, so a saved 7 becomes 1.
int32_t Bool(int32_t v) {
    return v != 0 ? 1 : 0;
}

} // namespace

KzStage530Room::KzStage530Room(KzRoomServices* s) : KzRoom(s) {
    // The static callbacks of timers, scripts and hooks have no other way to the room than this
    // pointer.
    gKzRoom = this;
    state.mode = 0;
    gate.services = s;
}

KzStage530Room::~KzStage530Room() {
    // Cleared only while it still points here. If another room has registered itself in the
    // meantime, its pointer must survive the end of this one.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// Gives null once this room has gone, which is why the static callbacks test the result before
// they use it. The cast itself checks nothing.
KzStage530Room* KzStage530Room::Current() {
    return static_cast<KzStage530Room*>(gKzRoom);
}

void KzStage530Room::GetStateBlock(void** data, int32_t* size) {
    // The hero's place is copied in at the moment the block is asked for; without a hero these
    // words keep their last values. The caller gets a pointer to the room's own member, so it is
    // good only while the room lives.
    if (hero != nullptr) {
        state.heroPosition[0] = hero->position.x;
        state.heroPosition[1] = hero->position.y;
        state.heroPosition[2] = hero->position.z;
        state.heroHeading = hero->heading;
    }
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// Speaks at once through the services, past the gate. Lines that may compete with others during
// the fight go through gate.Say with a priority instead.
int32_t KzStage530Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Scripts with room codes must be made here: without OnScriptStep as callback, the atoms added by
// AddCode would not reach RunCode. The result may be null, so callers test it.
KzScript* KzStage530Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

// RunCode finds the arguments again as target and value[0] to value[3]. For kCodeBlood with head,
// 20 and 400, target is the head, value[0] is 20 and value[1] is 400.
void KzStage530Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t target,
                             int32_t w1, int32_t w2, int32_t w3, int32_t w4) {
    script->AddAtom(cond, delay, code, KzScriptInt(target), KzScriptInt(w1), KzScriptInt(w2), KzScriptInt(w3),
                    KzScriptInt(w4));
}

bool KzStage530Room::HydraDead() const {
    return services->state.Flag(fHydraDead);
}

// A room without a network object counts as a single-player game.
bool KzStage530Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

// Bit 2 is the one this room asks for; HydraHit calls its bearer a mage. Without hero stats the
// mask is 0, so the hero is treated as anyone but a mage.
int32_t KzStage530Room::ClassMask() const {
    return services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
}

// A saved game's block: every word that selects a head, a zone, a spot or a
// tactic is brought into its range, and the yes/no words to 0 or 1, before
// anything reads them.
void KzStage530Room::MendSavedBlock() {
    // std::ref lets the loop write into the state's own words; a braced list of the plain values
    // would hold constant copies.
    for (int32_t& word :
         {std::ref(state.ilvaneIntroDone), std::ref(state.ilvaneAccepted), std::ref(state.ilvaneDismissed),
          std::ref(state.ilvaneAsked), std::ref(state.ilvaneHostile), std::ref(state.headRegrown)}) {
        word = Bool(word);
    }
    if (state.ilvaneTactic < 0 || state.ilvaneTactic > 2) {
        state.ilvaneTactic = 0;
    }
    // Zone 3 stands for no zone, and the -1 used for the spot below stands for no spot, so a bad
    // word falls back to a value that selects no head.
    if (state.heroZone < 0 || state.heroZone > 3) {
        state.heroZone = 3;
    }
    if (state.ilvaneSpot < -1 || state.ilvaneSpot > 2) {
        state.ilvaneSpot = -1;
    }
    // Read before the heads are looked at, because state 3 is valid only on a dead hydra.
    const bool dead = HydraDead();
    int32_t on = 0;
    for (int32_t& head : state.headState) {
        if (head < 0 || head > 3) {
            head = 0;
        }
        // A cut head is on again; the head the hydra died by means nothing
        // while it lives.
        if (head == 1 || (!dead && head == 3)) {
            // Only CutHead starts a regrow timer, so a head loaded as cut would have none running
            // and would stay a stump until it was burned.
            head = 0;
        }
        // On a living hydra {2, 2, 3} becomes {2, 2, 0} and leaves one head on, while {2, 2, 2}
        // leaves none and is reset by the step that follows.
        on += head == 0 ? 1 : 0;
    }
    // A living hydra with every stump burned could never die: its heads
    // are on again.
    if (!dead && on == 0) {
        for (int32_t& head : state.headState) {
            head = 0;
        }
    }
}

// The order matters: the message trees must exist before the hydra and Ilvane are given them, and
// a loaded block must be mended before SetUpHydra reads the head states or UpdateMusic the zone.
void KzStage530Room::Init(int32_t restored) {
    hero = services->game->hero;
    // These flags follow scripts and are not in the saved block, so they begin at 0 on a new visit
    // and after a load alike.
    burnRunning = 0;
    ilvaneRecovering = 0;
    ilvaneEngaged = 0;
    ilvaneSpeaking = 0;
    ilvaneScriptRunning = 0;
    heroInArena = 0;
    bloodStamp = -1;
    for (int32_t& b : headBleeding) {
        b = 0;
    }
    tree300 = services->CreateMessageTree(300);
    tree530 = services->CreateMessageTree(530);
    tree535 = services->CreateMessageTree(535);
    services->SetRoomMessages(tree530, 0, nullptr, 0);
    // The 5 matches the entries of kHotSpots and has to grow with that table.
    services->SetRoomMessages(tree535, 5, kHotSpots, HydraDead() ? 1 : 0);
    tree199 = services->CreateMessageTree(199);
    if (services->combat != nullptr) {
        // The room runs its own battle music from UpdateMusic.
        services->combat->noBattleMusic = 1;
    }
    services->GetSoundControl(kStinger);
    if (hero != nullptr) {
        hero->notifyHook = OnHeroEvent;
        hero->attackCallback = OnHeroHit;
        if (KzSceneModel* model = hero->SceneModel()) {
            model->Show();
        }
    }
    // The two timers serve the battle music. In a room entered after the hydra's death they stay
    // null, and their users test for that.
    if (!HydraDead()) {
        musicFadeTimer = services->CreateTimer(OnMusicFadeTimer, 0);
        musicEndedTimer = services->CreateTimer(OnMusicEndedTimer, 0);
    }
    if (restored == 0) {
        state = KzStage530State{};
        state.ilvaneSpot = -1;
        // EnterZone toggles, so the start value has to match where the hero comes in. From room
        // 540 he begins in zone 1, and the first event for zone 1 takes him out of it, to 3.
        state.heroZone = services->game->previousRoom == 540 ? 1 : 3;
    } else {
        MendSavedBlock();
    }
    // The mode is worked out from the flags on each entry, whatever the block says: 0 while the
    // hydra lives, 1 when it is dead, 2 when it is dead in a network game, 3 once it is harvested.
    if (!HydraDead()) {
        state.mode = 0;
    } else if (services->state.Flag(pfHydraScales)) {
        state.mode = 3;
    } else {
        state.mode = NetworkGame() ? 2 : 1;
    }
    SetUpHydra(restored);
    if (restored == 0 && services->game->previousRoom == 540 && hero != nullptr) {
        if (KzScript* script = NewScript(4)) {
            // While this is 1, code 1 in OnObjectEvent does nothing, so the hero's walk into the
            // room cannot send him straight back to room 540. The script's last atom clears it.
            arrivalRunning = 1;
            script->AddBlockInput(kKzFromStart, 0);
            script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 26);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddSetInt(kKzAfterPrevious, 0, &arrivalRunning, 0);
            script->Start();
        }
    }
    // Saves only on a fresh entry, not while a game is being loaded, and after SetUpHydra, so that
    // the block already holds the heads' starting states.
    if (restored == 0 && !HydraDead()) {
        services->game->Autosave();
    }
    // After a load Ilvane is taken up again only if she is among the room's objects. On a new
    // visit code 0 in OnObjectEvent brings her in instead.
    if (restored != 0 && services->FindRoomObject(kIlvaneId) != nullptr) {
        SetUpIlvane(1);
    }
    ambientLoop = services->CreateSound(kAmbientLoop, 1);
    if (ambientLoop != nullptr) {
        ambientLoop->Channel().keep = 1;
        ambientLoop->SetLoops(-1);
        // Begins silent so that the fade below can raise it to full volume over two seconds.
        ambientLoop->SetVolume(0.0);
        ambientLoop->Play();
        ambientLoop->FadeTo(1.0, 2000, 0);
    }
    if (restored == 0) {
        // Ambience of kind 3 that is already playing goes on without a break.
        if (services->ambienceKind != 3) {
            services->StopAmbience(2000);
            services->StartAmbience(3, 3000, 0);
        }
    } else if (!HydraDead()) {
        // heroInArena is not saved, so a hero loaded in one of the three head zones is taken to be
        // in the arena here.
        UpdateMusic(state.heroZone != 3 ? 1 : 0);
    }
}

// The hydra.

void KzStage530Room::SetUpHydra(int32_t restored) {
    // Null when the object is missing or of another kind. The rest of the set-up then goes on with
    // the regions, timers and background parts alone.
    hydra = KzAsMonsterOfKinds(services->FindRoomObject(kHydraId), {130});
    headsAttached = 0;
    KzMonster* h = hydra.Get();
    if (h != nullptr) {
        h->notifyHook = OnHydraNotify;
        h->attackCallback = OnHydraHit;
        h->targetFilter = HydraCanAttack;
        h->deathCallback = OnHeadCut;
        h->SetMessageTree(tree535, 5);
        h->SetHeadCount(kStage530Heads);
        // It stands where it is (no gravity) and strikes on a fixed beat:
        // 4 s between blows and 1.6 s of delay, each with its jitter.
        h->SetGravity(0);
        h->SendObjectMessage18(1.5, 0.0);
        h->SetFixedTiming(1);
        h->SetProperty15(0x40000FA0);
        h->SendObjectMessage14(0x66000640);
        if (HydraDead()) {
            h->SetCombatState(0);
        }
    }
    if (!HydraDead()) {
        if (h != nullptr) {
            breathing = services->CreateSound(kBreathing, 0);
            if (breathing != nullptr) {
                breathing->Channel().keep = 1;
                breathing->SetLoops(-1);
                // The sound is handed the address of the hydra's position, and RemoveHydra stops
                // it before the room gives up the hydra.
                breathing->SetPosition(&h->position, 0, 0, 0);
                breathing->Play();
            }
            ApplyZoneReach(state.heroZone);
        }
        services->SoftBlockRegion(174);
        services->SoftBlockRegion(175);
        RegionScript(0);
        for (int32_t head = 0; head < kStage530Heads; ++head) {
            if (restored == 0) {
                state.headState[head] = 0;
            }
            // A living hydra's head is 0 or 2 at this point, as MendSavedBlock has turned a loaded
            // 1 or 3 into 0, so non-zero means a burned stump. The heads that are on are counted
            // into headsAttached from zero.
            if (state.headState[head] != 0) {
                if (h != nullptr) {
                    h->CutHead(head);
                    HideHeadAtOnce(head);
                }
            } else {
                if (h != nullptr) {
                    h->RegrowHead(head);
                }
                ++headsAttached;
            }
            // The head's number travels as the timer's argument, and OnRegrowTimer checks it
            // against the timer that called. All three timers wait here until CutHead starts them.
            regrowTimers[head] = services->CreateTimer(OnRegrowTimer, head);
            ShowHeadParts(head);
        }
        if (restored == 0) {
            state.headRegrown = 0;
        }
        hintTimer = services->CreateTimer(OnHintTimer, 0);
        // A living hydra is complete at this point; what follows is only for a dead one.
        return;
    }
    services->UnblockRegion(174);
    services->UnblockRegion(175);
    RegionScript(0);
    for (int32_t head = 0; head < kStage530Heads; ++head) {
        // On a new visit, or when there is no monster, each head counts as a burned stump. Only a
        // loaded game keeps a 3, and with it the head on the ground.
        if (restored == 0 || h == nullptr) {
            state.headState[head] = 2;
        }
        if (h != nullptr && state.headState[head] != 0) {
            h->CutHead(head);
            HideHeadAtOnce(head);
        }
        // The head it died by lies on the ground until the body is harvested.
        if (h != nullptr && state.headState[head] == 3) {
            const bool harvested = services->state.Flag(pfHydraScales);
            if (KzScript* script = NewScript(kHeadPartCount + 2)) {
                // Motion head + 1 is the same one that CutHead gives the body when its last head
                // falls, so a loaded body lies as it did before.
                script->AddSetMotion(kKzFromStart, 0, h, head + 1);
                // The same flag selects showing and the short form: an unharvested head shows its
                // parts without the stump, and a harvested one has all its parts hidden.
                AddHeadParts(script, kKzAfterPrevious, head, !harvested, 0, !harvested, false);
                script->Start();
            }
        }
        ShowHeadParts(head);
    }
    if (services->state.Flag(pfHydraScales)) {
        SetPartInViews(1, 1);
    } else {
        farewellTimer = services->CreateTimer(OnFarewellTimer, 0);
        if (farewellTimer != nullptr) {
            // After two minutes with the body still whole, Ilvane harvests it herself, provided
            // she is there and not hostile.
            farewellTimer->Start(120000);
        }
        RegionScript(1);
    }
}

// The monster is not deleted here, only let go, so the sound, the timers and the hooks that lead
// from it to this room must be taken away first.
void KzStage530Room::RemoveHydra() {
    if (breathing != nullptr) {
        breathing->Set(nullptr, 0);
        breathing->Channel().keep = 0;
        breathing->Stop();
        breathing = nullptr;
    }
    // Once the body is harvested no head lies on the ground any more, so a 3 becomes 2 with the
    // others.
    if (services->state.Flag(pfHydraScales)) {
        for (int32_t& head : state.headState) {
            head = 2;
        }
    }
    for (KzTimer*& timer : regrowTimers) {
        delete timer;
        timer = nullptr;
    }
    delete hintTimer;
    hintTimer = nullptr;
    if (KzMonster* h = hydra.Get()) {
        h->notifyHook = nullptr;
        h->attackCallback = nullptr;
        h->targetFilter = nullptr;
        h->deathCallback = nullptr;
    }
    hydra = nullptr;
}

// Background-model parts of a head by its state: A the head, B the stump,
// C the neck.
void KzStage530Room::ShowHeadParts(int32_t head) {
    if (head < 0 || head >= kStage530Heads) {
        return;
    }
    const Head& k = kHeads[head];
    const int32_t s = state.headState[head];
    const bool dead = HydraDead();
    // These values stand for a head that is on: A and C shown, B hidden. A cut or burned one shows
    // B and C, and A as well once the hydra is dead; state 3 shows B alone.
    int32_t a = 1;
    int32_t b = 0;
    int32_t c = 1;
    if (s == 3) {
        a = 0, b = 1, c = 0;
    } else if (s == 1 || s == 2) {
        a = dead ? 1 : 0, b = 1, c = 1;
    }
    SetPartInViews(k.partA, a);
    SetPartInViews(k.partB, b);
    SetPartInViews(k.partC, c);
}

void KzStage530Room::SetPartInViews(int32_t part, int32_t shown) {
    KzRoomHost* host = services->game->roomHost;
    if (host == nullptr) {
        return;
    }
    // Each view has a background model of its own, so the part is set in all of them, and a view
    // without a model is passed over.
    KzForEach<KzRoomView>(host->views, [&](KzRoomView* view) {
        if (KzBackgroundModel* model = view->BackgroundModel()) {
            model->SetPartShown(part, shown);
        }
    });
}

// Only 1 holds the regions; any other value frees them. They are held while the unharvested body
// lies there and freed before a harvester walks to the stump.
void KzStage530Room::RegionScript(int32_t block) {
    for (int32_t region : kRegions) {
        if (block == 1) {
            services->SoftBlockRegion(region);
        } else {
            services->UnblockRegion(region);
        }
    }
}

void KzStage530Room::EnterZone(int32_t zone) {
    // The same event comes for going in and for coming out, so the zone that is already set means
    // leaving. With heroZone at 1, an event for 1 gives 3 and an event for 2 gives 2.
    state.heroZone = state.heroZone == zone ? 3 : zone;
    ApplyZoneReach(zone);
}

void KzStage530Room::ApplyZoneReach(int32_t zone) {
    KzMonster* h = hydra.Get();
    // With Ilvane before a head in her second tactic, PlaceIlvane has set the reach for her spot,
    // and the hero's steps between zones must not overwrite it.
    if (h == nullptr || (IlvanePresent() && state.ilvaneTactic == 2)) {
        return;
    }
    const int32_t z = zone >= 0 && zone <= 3 ? zone : 3;
    h->SendObjectMessage18(kZoneReach[z], 0.0);
}

// Counts state 3 as well as 2, so the total stays at its value when the last stump becomes the
// head the hydra died by.
int32_t KzStage530Room::BurnedStumps() const {
    int32_t burned = 0;
    for (int32_t s : state.headState) {
        burned += s == 2 || s == 3 ? 1 : 0;
    }
    return burned;
}

// The lowest number wins, whatever the order in which the heads were cut; -1 means that no stump
// is waiting for a burn.
int32_t KzStage530Room::FirstCutHead() const {
    for (int32_t head = 0; head < kStage530Heads; ++head) {
        if (state.headState[head] == 1) {
            return head;
        }
    }
    return -1;
}

// The hydra's death callback: a head was killed. The head the monster
// recorded is taken when it is one the room has on; otherwise the head
// before the hero, else the first that is on.
int32_t KzStage530Room::OnHeadCut(KzCharacter*) {
    KzStage530Room* room = Current();
    if (room == nullptr || room->hydra.Get() == nullptr || room->HydraDead()) {
        return 1;
    }
    KzMonster* h = room->hydra.Get();
    int32_t head = h->lastHeadCut;
    // With states {0, 2, 0} and 1 as the recorded head, the record is dropped because that head is
    // burned. A hero in zone 2 then gives head 2, and a hero in zone 3 gives head 0.
    if (head < 0 || head >= kStage530Heads || room->state.headState[head] != 0) {
        head = -1;
        const int32_t z = room->state.heroZone;
        if (z >= 0 && z < kStage530Heads && room->state.headState[z] == 0) {
            head = z;
        }
        for (int32_t k = 0; k < kStage530Heads && head < 0; ++k) {
            if (room->state.headState[k] == 0) {
                head = k;
            }
        }
    }
    if (head < 0) {
        return 0;
    }
    // The monster and the room keep separate records of the heads, and both have to change
    // together. The room's call also lowers headsAttached, which the next test relies on.
    h->CutHead(head);
    room->CutHead(head);
    // The blow killed one head; the next one fights on with a whole record.
    if (room->headsAttached > 0) {
        room->RefreshHydraHealth();
    }
    return 0;
}

// The hydra's pool of health belongs to the head that fights: it is whole
// again when a head was killed and another is on, and when a head grows on
// a hydra that had none left (its pool at 0 would leave it dead to every
// later blow).
void KzStage530Room::RefreshHydraHealth() {
    KzMonster* h = hydra.Get();
    KzStats* stats = h != nullptr ? h->GetStats() : nullptr;
    if (stats != nullptr) {
        stats->SetHealth(stats->MaxHealth());
    }
}

void KzStage530Room::CutHead(int32_t head) {
    KzTimer* timer = regrowTimers[head];
    if (timer != nullptr) {
        // With Ilvane sent away and bit 2 in the class mask, head 0 waits 11.5 seconds and head 2
        // waits 17 instead of 10; head 1 has 10 seconds either way.
        const bool slow = state.ilvaneDismissed != 0 && (ClassMask() & 2) != 0;
        timer->Start(slow ? kHeads[head].regrowDismissed : kRegrowMs);
    }
    if (IlvanePresent() && state.ilvaneTactic == 2 && hintTimer != nullptr) {
        // If the stump is not burned within five seconds, OnHintTimer has Ilvane's hint spoken.
        // BurnNextStump stops the timer.
        hintTimer->Start(5000);
    }
    state.headState[head] = 1;
    headsAttached = headsAttached > 0 ? headsAttached - 1 : 0;
    // Update reads this flag and not the head's state, so the stump goes on bleeding until
    // RegrowHead or OnStumpBurned clears it.
    headBleeding[head] = 1;
    ShowHeadParts(head);
    // The cut: its sound, three bursts of blood down from the head, and
    // while heads remain the hydra's cry.
    if (KzScript* script = NewScript(6)) {
        script->AddPlaySample(kKzFromStart, 0, 60673, 1.0, 0);
        // The third word is a height in tenths: 20, -30 and -70 place the bursts 2 above, 3 below
        // and 7 below the head's point, at 0, 200 and 500 ms from the start.
        AddCode(script, kKzFromStart | kKzDetached, 0, kCodeBlood, head, 20, 400);
        AddCode(script, kKzFromStart | kKzDetached, 200, kCodeBlood, head, -30, 300);
        AddCode(script, kKzFromStart | kKzDetached, 500, kCodeBlood, head, -70, 400);
        if (headsAttached > 0) {
            script->AddPlaySample(kKzAfterPrevious, 0, 60481, 1.0, 0);
        }
        script->Start();
    }
    // The head drops from the model: at once in its short form, then part by
    // part; with no head left the hydra sinks in its death throes.
    KzMonster* body = hydra.Get();
    // Room for two passes over the head's parts, 26 atoms, and the few atoms beside them.
    if (KzScript* script = body != nullptr ? NewScript(2 * kHeadPartCount + 8) : nullptr) {
        if (headsAttached > 0) {
            AddHeadParts(script, kKzFromStart, head, false, 0, true, false);
            script->AddAnimate(kKzAfterPrevious, 0, body, 22, head);
            script->AddSetCommandPriority(kKzWithPrevious, 0, body, 1000);
            // Takes the whole range, stump parts included, at 50 ms a part, so the thirteenth goes
            // 600 ms after the first.
            AddHeadParts(script, kKzAfterPrevious, head, false, 50, false, false);
        } else {
            // The last head takes variants 3 to 5 of the same animation, where a head with others
            // beside it takes 0 to 2.
            script->AddAnimate(kKzFromStart, 0, body, 22, head + 3);
            script->AddSetMotion(kKzAfterPrevious, 0, body, head + 1);
            script->AddPlaySample(kKzFromStart, 900, 60672, 1.0, 0);
        }
        script->Start();
    }
    // Without Ilvane, or with her in the first tactic, a line about the cut is spoken at once: 2
    // while heads remain, 4 when none does. In her second tactic the hint timer above speaks later
    // instead.
    const bool alone = !IlvanePresent() || state.ilvaneTactic == 1;
    if (alone) {
        gate.Say(tree535, 13, 8, headsAttached > 0 ? 2 : 4, 50);
    }
    if (headsAttached == 0 && hydra.Get() != nullptr) {
        // A body without heads stops fighting but is not dead yet: the flag waits for a burned
        // stump, and until then a cut head can still grow back.
        hydra->SetCombatState(0);
    }
}

// One atom per model part of the head, shown or hidden: the first with
// the start condition, each further one step ms after the one before (0:
// all at once); descending when reversed, and without the stump's parts in
// the short form.
void KzStage530Room::AddHeadParts(KzScript* script, uint32_t cond, int32_t head, bool show, int32_t stepMs,
                                  bool shortForm, bool reverse, int32_t startMs) {
    KzMonster* body = hydra.Get();
    if (body == nullptr || head < 0 || head >= kStage530Heads) {
        return;
    }
    const HeadParts& range = kHeadParts[head];
    const int32_t last = shortForm ? range.lastShort : range.last;
    // The last part is included, so the number of atoms is last - first + 1, and the caller's
    // script must have room for them.
    for (int32_t k = 0; k <= last - range.first; ++k) {
        const int32_t part = reverse ? last - k : range.first + k;
        const uint32_t when = k == 0 ? cond : kKzWithPrevious;
        // Only the first part waits for startMs. Head 1 growing back with steps of 150 and a start
        // of 1000 shows part 25 at 1000 ms, part 24 at 1150 and part 13 at 2800.
        const intptr_t delay = k == 0 ? startMs : stepMs;
        if (show) {
            script->AddShowPart(when, delay, body, part);
        } else {
            script->AddHidePart(when, delay, body, part);
        }
    }
}

// Used in set-up, where a stump has to look cut from the first frame and no animation leads up to
// it.
void KzStage530Room::HideHeadAtOnce(int32_t head) {
    if (KzScript* script = NewScript(kHeadPartCount)) {
        AddHeadParts(script, kKzFromStart, head, false, 0, false, false);
        script->Start();
    }
}

void KzStage530Room::OnRegrowTimer(void* timer, KzCallbackArg head) {
    KzStage530Room* room = Current();
    // The head's number is tested before it is used as an index, and the timer must be the one now
    // kept for that head.
    if (room == nullptr || head < 0 || head >= kStage530Heads || timer != room->regrowTimers[head]) {
        return;
    }
    // Stopped by hand so that one cut leads to one regrowth.
    room->regrowTimers[head]->Stop();
    room->RegrowHead(static_cast<int32_t>(head));
}

// A cut head grows again (only one that is cut, never past three heads).
void KzStage530Room::RegrowHead(int32_t head) {
    // A stump under the burner's hand is 2 already, as BurnNextStump marks it before the walk, so
    // a late timer cannot grow a head on it.
    if (state.headState[head] != 1 || HydraDead()) {
        return;
    }
    KzMonster* h = hydra.Get();
    if (h != nullptr) {
        // Tested before the count goes up: 0 here means that the new head is the only one and
        // would otherwise begin with an empty pool.
        if (headsAttached == 0) {
            RefreshHydraHealth();
        }
        h->RegrowHead(head);
        if (services->interfaceMgr != nullptr) {
            services->interfaceMgr->UpdateGauges(h);
        }
    }
    headsAttached = headsAttached < kStage530Heads ? headsAttached + 1 : kStage530Heads;
    state.headState[head] = 0;
    headBleeding[head] = 0;
    state.headRegrown = 1;
    ShowHeadParts(head);
    // The head grows back on the model from its tip a second on; the only
    // head shows whole at once.
    const bool only = headsAttached == 1;
    // Two samples, up to 39 atoms that hide the parts of three heads and 13 that show one make 54,
    // within the 56 allowed.
    if (KzScript* script = NewScript(4 * kHeadPartCount + 4)) {
        script->AddPlaySample(kKzFromStart, 0, 60674, 1.0, 0);
        script->AddPlaySample(kKzAfterPrevious, 200, 60491, 1.0, 0);
        if (only) {
            for (int32_t k = 0; k < kStage530Heads; ++k) {
                AddHeadParts(script, kKzFromStart | kKzDetached, k, false, 0, false, false);
            }
        }
        // Reversed, so the last part of the range shows first. Detached from the samples, it keeps
        // its own second of delay.
        AddHeadParts(script, kKzFromStart | kKzDetached, head, true, only ? 0 : 150, false, true, 1000);
        script->Start();
    }
    if (h != nullptr && headsAttached > 1) {
        h->SetCombatState(4);
    }
    // Ilvane before the heads takes her place again: a mage's companion at
    // a head, anyone else's beside the hero with the fire.
    if (state.ilvaneAccepted != 0 && IlvanePresent() && state.ilvaneTactic == 2 && ilvaneRecovering == 0) {
        if ((ClassMask() & 2) != 0) {
            if (KzScript* place = PlaceIlvane()) {
                place->Start();
            }
        } else if (KzScript* script = NewScript(4)) {
            // The last atom's target 1 goes to StartIlvaneFight, so her tactic changes from 2 to 1
            // once the line has been spoken.
            AddCode(script, kKzFromStart, 100, kCodeGateSay, 530, 1, 8, 13, 75);
            script->AddSendProperty17(kKzAfterPrevious, 0, ilvane.Get(), 0);
            AddCode(script, kKzAfterPrevious, 0, kCodeIlvaneFight, 1);
            script->Start();
        }
    }
}

// Ilvane back to her place once a stump has burned: beside the hero's way
// with the fire in her first tactic, before a head in her second.
void KzStage530Room::IlvaneBack() {
    KzMonster* her = ilvane.Get();
    if (her == nullptr) {
        return;
    }
    if (state.ilvaneTactic == 1) {
        if (KzScript* script = NewScript(2)) {
            script->AddSetMotion(kKzFromStart, 0, her, 2);
            script->AddWalkToEntryPosition(kKzAfterPrevious, 0, her, 27);
            script->Start();
        }
    } else if (state.ilvaneTactic == 2) {
        // The burned head is already 2 here. If it was the one she stood before, PlaceIlvane has
        // to choose another spot for her.
        if (KzScript* place = PlaceIlvane()) {
            place->Start();
        }
    }
}

// Claims the stump before anyone has walked to it: with state 2 set and the timer stopped it can
// neither grow back nor be taken by a second burn. The head comes back through the reference and
// is -1 when the result is false.
bool KzStage530Room::BurnNextStump(int32_t& head) {
    head = FirstCutHead();
    if (head < 0) {
        return false;
    }
    state.headState[head] = 2;
    if (regrowTimers[head] != nullptr) {
        regrowTimers[head]->Stop();
    }
    if (hintTimer != nullptr) {
        hintTimer->Stop();
    }
    return true;
}

// The burner walks to the stump, burns it and steps back; the hero's input
// is held for the whole of it and given back by its last atom. The burner
// passes the soft-held regions meanwhile, and the room's hold is let go
// while the burn runs.
KzScript* KzStage530Room::StartBurnScript(KzCharacter* burner) {
    int32_t head = -1;
    // The claim comes first, so a caller that gets a script must start it; otherwise the stump
    // would count as burned without OnStumpBurned having run.
    if (burner == nullptr || !BurnNextStump(head)) {
        return nullptr;
    }
    KzScript* script = NewScript(24);
    if (script == nullptr) {
        return nullptr;
    }
    const bool byHero = burner == hero;
    // Counted after the claim, so it includes the stump about to burn: {2, 2, 1} has become {2, 2,
    // 2} by now and gives true.
    const bool third = BurnedStumps() >= kStage530Heads;
    if (byHero) {
        script->AddBlockInput(kKzFromStart, 0);
    }
    // The hold is a count that this atom lowers and the kCodeRoomHold atom near the end raises
    // again. The two must stay paired, as must the kCodePartner atoms inside them.
    AddCode(script, kKzAfterPrevious, 0, kCodeRoomHold, 0);
    AddCode(script, kKzAfterPrevious, 0, kCodePartner, burner->id, 1);
    script->AddSetMotion(kKzAfterPrevious, 0, burner, 2);
    if (third) {
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, burner, 32);
    }
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, burner, kHeads[head].burnSpot);
    script->AddAnimate(kKzAfterPrevious, 0, burner, 15, 7);
    AddCode(script, kKzWithPrevious, 600, kCodeBurnEffect, head);
    AddCode(script, kKzAfterPrevious, 0, kCodeGateSay, 530, 4, 128, 0, 1000);
    // The line before it keeps its atom running while the gate speaks, so the hydra's death and
    // the victory music wait until the words are over.
    AddCode(script, kKzAfterPrevious, 0, kCodeStumpBurned, head);
    script->AddSetMotion(kKzAfterPrevious, 0, burner, 2);
    if (third) {
        // The regions are held only after kCodeStumpBurned has run, and the burner ends at entry
        // 31 or 30 instead of 12.
        AddCode(script, kKzAfterPrevious, 0, kCodeRegions, 1);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 1000, burner, byHero ? 31 : 30);
    } else {
        script->AddWalkToEntryPosition(kKzAfterPrevious, 500, burner, 12);
        script->AddSetMotion(kKzAfterPrevious, 0, burner, 0);
    }
    AddCode(script, kKzAfterPrevious, 0, kCodePartner, burner->id, 0);
    AddCode(script, kKzAfterPrevious, 0, kCodeRoomHold, 1);
    if (byHero) {
        // The callers set burnRunning to 1 just before they start the script. It is cleared here
        // before the input comes back, so that the hero's next click is not refused.
        script->AddSetInt(kKzAfterPrevious, 0, &burnRunning, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    return script;
}

// The burn at a stump: a fire bolt of flames from below the head (gone
// after 700 ms), its sound, the head's picture burned, a red flash over the
// view and sparks that die away in groups over three seconds.
KzScript* KzStage530Room::BurnEffectScript(int32_t head) {
    KzScript* script = head >= 0 && head < kStage530Heads ? NewScript(6) : nullptr;
    if (script == nullptr) {
        return nullptr;
    }
    AddCode(script, kKzFromStart, 0, kCodeFireBolt, head, 500, 2000);
    script->AddPlaySample(kKzWithPrevious, 0, 60938, 0.4, 0);
    AddCode(script, kKzWithPrevious, 0, kCodeHeadPicture, head, 2);
    AddCode(script, kKzWithPrevious, 0, kCodeFlash, 0);
    AddCode(script, kKzWithPrevious, 0, kCodeSparks, head);
    // Timed from the start of the script and not after the sparks, which run for three seconds, so
    // the bolt is gone long before them.
    AddCode(script, kKzFromStart, 700, kCodeDropFireBolt, 0);
    return script;
}

void KzStage530Room::MakeFireBolt(int32_t head, int32_t a, int32_t b) {
    // An earlier bolt is dropped first, so two burns close together leave no object behind.
    delete fireBolt;
    fireBolt = nullptr;
    const KzVector& at = kFireBoltStarts[head];
    // Stays 0 when no view is shown.
    double heading = 0.0;
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    if (view != nullptr) {
        const KzVector& eye = view->Camera().position;
        heading = std::atan2(at.y - eye.y, at.x - eye.x); // away from the camera
    }
    fireBolt = services->CreateClusterObject(at, heading, 0, 0, kFireBoltSpread, kFireBoltSize, kFlameModel);
    if (fireBolt != nullptr) {
        fireBolt->Start(std::clamp(a, 0, 10000), std::clamp(b, 0, 10000), 2000);
        fireBolt->position.z -= 0.9;
    }
}

// The sparks over the head: twenty small fires at random offsets round its
// spark point; each group of five goes at its time, the last at 3 s.
uint32_t KzStage530Room::RunSparks(KzScriptAtom* atom, int32_t head) {
    // value[3] is the atom's own mark that the sparks exist. It must come in as 0, and the later
    // frames find 1 and only look at the clock.
    if (atom->value[3].i == 0) {
        atom->value[3].i = 1;
        DropSparks();
        KzGame* g = services->game;
        for (KzEffect*& spark : sparks) {
            const KzVector at =
                kSparkPoints[head].Add(KzVector{0.1 * g->Random(15) - 1.0, 0.0, 0.1 * g->Random(15) - 2.0});
            const KzVector colour{0.8 + 0.01 * g->Random(20), 0.01 * g->Random(50), 0.0};
            spark = services->CreateParticleEffectAt(
                KzParticleEffectSetup{&at, &colour, 0.01 * (g->Random(55) + 1), 0.01 * g->Random(60),
                                      0.6 + 0.01 * g->Random(40), 0.000001 * g->Random(1000)});
            if (spark != nullptr) {
                // The effect is given the address of this slot, so spark has to be a reference to
                // the array's element; the address of a local copy would dangle after the loop.
                spark->HeldBy(reinterpret_cast<void**>(&spark));
            }
        }
    }
    for (size_t group = 0; group < std::size(kSparksGoneMs); ++group) {
        if (atom->t >= kSparksGoneMs[group]) {
            // Group 1 is sparks 5 to 9 and goes at 2000 ms. On later frames its slots are null,
            // and deleting null does nothing.
            for (size_t k = group * kSparkGroup; k < (group + 1) * kSparkGroup && k < std::size(sparks);
                 ++k) {
                delete sparks[k];
                sparks[k] = nullptr;
            }
        }
    }
    return atom->t >= kSparksGoneMs[std::size(kSparksGoneMs) - 1] ? kKzAtomDone : kKzAtomRunning;
}

void KzStage530Room::DropSparks() {
    for (KzEffect*& spark : sparks) {
        delete spark;
        spark = nullptr;
    }
}

void KzStage530Room::OnStumpBurned(int32_t head) {
    if (head < 0 || head >= kStage530Heads) {
        return;
    }
    headBleeding[head] = 0;
    // It is the number of heads on that counts, not the number of burns. With {0, 1, 2} the fight
    // goes on; with {1, 1, 2} no head is on, and this burn kills the hydra although two stumps are
    // only cut.
    if (headsAttached > 0 || HydraDead()) {
        ShowHeadParts(head);
        if (headsAttached > 0 && !HydraDead() && !NetworkGame() && IlvanePresent()) {
            UpdateMusic(1);
            IlvaneBack();
        }
        return;
    }
    KzMonster* h = hydra.Get();
    if (h != nullptr) {
        h->ClearTarget();
        h->SetCombatState(0);
        // Side 1 is also the one Ilvane has while she is with the hero.
        h->SetSide(1);
    }
    if (services->heroStats != nullptr) {
        // With or without hero stats the flag ends up set, and HydraDead() is true from here on;
        // the head pictures drawn at the end depend on it.
        services->heroStats->ScoreFlag(fHydraDead);
    } else {
        services->state.SetFlag(fHydraDead, true);
    }
    services->UnblockRegion(174);
    services->UnblockRegion(175);
    // Records the head it died by. StumpEntry sends the harvester to it and ShowHeadParts draws it
    // differently, so the loop over the heads must come after this line.
    state.headState[head] = 3;
    PlayVictoryMusic();
    if (NetworkGame()) {
        state.mode = 2;
    } else {
        state.mode = 1;
        if (IlvanePresent()) {
            ilvane->SetHeldItems(0, 0, -1);
            gate.Say(tree530, 1, 8, 15, 1);
        }
        // The timer is normally made here, since SetUpHydra makes it only in a room entered with
        // the hydra dead and not harvested.
        if (farewellTimer == nullptr) {
            farewellTimer = services->CreateTimer(OnFarewellTimer, 0);
        }
        if (farewellTimer != nullptr) {
            farewellTimer->Start(120000);
        }
    }
    for (int32_t k = 0; k < kStage530Heads; ++k) {
        ShowHeadParts(k);
    }
}

int32_t KzStage530Room::StumpEntry() const {
    for (int32_t head = 0; head < kStage530Heads; ++head) {
        if (state.headState[head] == 3) {
            return kHeads[head].stumpEntry;
        }
    }
    // After a fresh entry all heads are 2 and none is 3, so the entry of head 1 serves.
    return 23;
}

// The hero harvests the dead hydra.
void KzStage530Room::Harvest() {
    // Stopped first, or Ilvane could begin a harvest of her own while the hero is at work.
    if (farewellTimer != nullptr) {
        farewellTimer->Stop();
    }
    // The regions round the body are held until now and would stand between the hero and the
    // stump.
    RegionScript(0);
    KzScript* script = hero != nullptr ? NewScript(12) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, StumpEntry());
    if (KzScript* cut = HarvestHydra(0, hero)) {
        // The cut runs as a script inside this one, so the input comes back only after the harvest
        // is over.
        script->AddRunScript(kKzAfterPrevious, 600, cut);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    if (IlvanePresent() && state.ilvaneHostile == 0) {
        script->AddFaceObject(kKzAfterPrevious, 500, ilvane.Get(), hero);
        script->AddSay(kKzAfterPrevious, 0, tree530, 1, 8, 16, nullptr);
    }
    script->Start();
}

// The harvest itself (a script, not started): the harvester cuts twice
// with its sounds, the body sinks out of sight and lies still, and what it
// gives is given (who: 0 the hero, 1 Ilvane).
KzScript* KzStage530Room::HarvestHydra(int32_t who, KzCharacter* harvester) {
    KzScript* script = harvester != nullptr ? NewScript(8) : nullptr;
    if (script == nullptr) {
        return nullptr;
    }
    // The two harvesters have different animations, 70 for the hero and 48 for Ilvane, each played
    // twice.
    const int32_t cut = who == 0 ? 70 : 48;
    script->AddAnimate(kKzFromStart, 0, harvester, cut, 0);
    script->AddPlaySample(kKzFromStart | kKzDetached, 400, 60991, 1.0, 0);
    script->AddAnimate(kKzAfterPrevious, 0, harvester, cut, 0);
    script->AddPlaySample(kKzFromStart | kKzDetached, 2500, 60992, 1.0, 0);
    // Timed from the start of the script, so the body yields at 3.7 seconds however long the
    // animations last. The harvester's number arrives in Harvested as byIlvane.
    AddCode(script, kKzFromStart, 3700, kCodeHarvested, who);
    return script;
}

// What the harvest gives: the scales always, the teeth to the hero, the
// rite to Ilvane.
void KzStage530Room::Harvested(int32_t byIlvane) {
    if (KzMonster* h = hydra.Get()) {
        h->SendObjectMessage28(byIlvane == 0 ? 1 : 0);
        h->SetMotion(kNoMotion);
    }
    KzHeroStats* stats = services->heroStats;
    // Ilvane's harvest sets two story flags and gives the hero no teeth; the hero's own scores the
    // teeth, and only when there are stats to score in.
    if (byIlvane != 0) {
        services->state.SetFlag(fRiteThreeIlvane, true);
        services->state.SetFlag(fRiteOver, true);
    } else if (stats != nullptr) {
        stats->ScoreFlag(pfHydraTeeth);
    }
    if (stats != nullptr) {
        stats->ScoreFlag(pfHydraScales);
    } else {
        services->state.SetFlag(pfHydraScales, true);
    }
    // Mode 3 ends the harvest events and keeps OnFarewellTimer from starting another farewell.
    state.mode = 3;
    SetPartInViews(1, 1);
}

// Ilvane harvests the hydra, gives the hero her share and goes.
void KzStage530Room::IlvaneFarewell() {
    KzMonster* her = ilvane.Get();
    // Without a hero or without her there is no farewell and the body stays as it is, so callers
    // need not test for her first.
    KzScript* script = hero != nullptr && her != nullptr ? NewScript(16) : nullptr;
    if (script == nullptr) {
        return;
    }
    RegionScript(0);
    script->AddBlockInput(kKzFromStart, 0);
    // Whatever the hero was doing is broken off, since his input is blocked and he is about to be
    // spoken to.
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddFaceObject(kKzAfterPrevious, 1000, her, hero);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, her, StumpEntry());
    if (KzScript* cut = HarvestHydra(1, her)) {
        script->AddRunScript(kKzAfterPrevious, 0, cut);
    }
    script->AddSay(kKzAfterPrevious, 0, tree530, 3, 8, 40, nullptr);
    script->AddApproach(kKzAfterPrevious, 0, her, hero);
    script->AddSay(kKzAfterPrevious, 0, tree530, 3, 8, 41, nullptr);
    AddCode(script, kKzAfterPrevious, 0, kCodeGiveItems, kIlvaneGift, 3);
    // The input comes back before she walks off, so the hero need not wait for her to leave.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 500, her, 21);
    // Must be the last atom, as the ones before it still act on her.
    AddCode(script, kKzAfterPrevious, 0, kCodeRemoveIlvane, 0);
    script->Start();
}

void KzStage530Room::OnFarewellTimer(void* timer, KzCallbackArg) {
    KzStage530Room* room = Current();
    if (room == nullptr || timer != room->farewellTimer) {
        return;
    }
    room->farewellTimer->Stop();
    // Mode 1 alone qualifies: in a network game the dead hydra gives 2, and after a harvest it is
    // 3.
    if (room->state.ilvaneHostile == 0 && room->state.mode == 1) {
        room->IlvaneFarewell();
    }
}

void KzStage530Room::OnHintTimer(void* timer, KzCallbackArg) {
    KzStage530Room* room = Current();
    if (room == nullptr || timer != room->hintTimer) {
        return;
    }
    room->hintTimer->Stop();
    // Silent if she has turned hostile meanwhile, which clears ilvaneAccepted, or if she is busy
    // healing.
    if (room->state.ilvaneAccepted != 0 && room->ilvaneRecovering == 0) {
        room->gate.Say(room->tree530, 1, 8, 12, 50);
    }
}

// Ilvane.

void KzStage530Room::SetUpIlvane(int32_t restored) {
    KzMonster* her = KzAsMonsterOfKinds(services->FindRoomObject(kIlvaneId), {kIlvaneKind});
    // In a network game she is only looked up and not created. In other games a missing name
    // becomes an empty text, not a null one.
    if (her == nullptr && !NetworkGame()) {
        const char* name = tree199 != nullptr ? tree199->GetText(5, 4, 1, 1) : nullptr;
        her = services->FindOrCreateMonster(
            KzMonsterSetup{kIlvaneId, kIlvaneKind, name != nullptr ? name : "", 1, OnIlvaneEvent});
    }
    if (her == nullptr) {
        return;
    }
    ilvane = her;
    her->SetCombatState(0);
    her->SetMessageTree(tree530, 1);
    her->notifyHook = OnIlvaneEvent;
    her->attackCallback = OnIlvaneHit;
    her->SetSide(1);
    her->SetMotion(2);
    if (restored != 0) {
        if (HydraDead()) {
            return;
        }
        // A game saved while she was still walking off after a refusal has her among its objects;
        // she is taken away here.
        if (state.ilvaneDismissed != 0) {
            RemoveIlvane();
            return;
        }
        // With the introduction over she takes up the fight again, or just stands if no tactic was
        // chosen. Otherwise the code below plays the introduction once more.
        if (state.ilvaneIntroDone != 0) {
            if (state.ilvaneAccepted != 0 && state.ilvaneTactic != 0) {
                StartIlvaneFight(state.ilvaneTactic);
            }
            return;
        }
    }
    // Her introduction, then the question to the hero.
    KzScript* script = hero != nullptr ? NewScript(8) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddApproach(kKzFromStart, 0, her, hero);
    script->AddFaceObject(kKzAfterPrevious, 0, her, hero);
    script->AddSay(kKzAfterPrevious, 0, tree530, 1, 8, 4, nullptr);
    // Set only after her line, so a game saved in the middle of the introduction begins it again
    // when loaded.
    script->AddSetInt(kKzAfterPrevious, 0, &state.ilvaneIntroDone, 1);
    script->AddCallWithValue(kKzAfterPrevious, 0, CallAskIlvane, 0);
    script->Start();
}

uint32_t KzStage530Room::CallAskIlvane(KzScriptAtom*, int32_t) {
    if (KzStage530Room* room = Current()) {
        room->AskIlvane();
    }
    return 1;
}

void KzStage530Room::AskIlvane() {
    const char* text = tree535 != nullptr ? tree535->GetText(13, 8, 5, 1) : nullptr;
    // The buttons' labels come from the interface's own tree.
    KzMessageTree* labels = services->interfaceMgr != nullptr ? services->interfaceMgr->uiTree : nullptr;
    const char* no = labels != nullptr ? labels->GetText(134, 0, 0, 1) : nullptr;
    const char* yes = labels != nullptr ? labels->GetText(133, 0, 0, 1) : nullptr;
    // The order of the labels gives the answers their numbers: the refusal comes first and is 1 in
    // OnIlvaneAnswer, the consent is 2. Swapping them here would turn the answers round.
    services->ShowMessageBox3(text != nullptr ? text : "", no != nullptr ? no : "", yes != nullptr ? yes : "",
                              nullptr, OnIlvaneAnswer, 4);
}

// The answer to her question: the first button sends her away, the second
// takes her help.
void KzStage530Room::OnIlvaneAnswer(void* box, KzCallbackArg) {
    KzStage530Room* room = Current();
    if (room == nullptr || box == nullptr) {
        return;
    }
    const int32_t button = static_cast<const KzMessageBoxPage*>(box)->result;
    // Set for any result, so closing the box without a choice also counts as asked, and a later
    // click on her does not open it again.
    room->state.ilvaneAsked = 1;
    KzMonster* her = room->ilvane.Get();
    if (button == 1) {
        // Recorded before she walks off, so a load during the walk removes her and does not ask
        // again.
        room->state.ilvaneDismissed = 1;
        KzScript* script = her != nullptr ? room->NewScript(4) : nullptr;
        if (script != nullptr) {
            script->AddSetMotion(kKzFromStart, 0, her, 2);
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, her, 3);
            AddCode(script, kKzAfterPrevious, 0, kCodeRemoveIlvane, 0);
            script->Start();
        }
        return;
    }
    if (button == 2) {
        room->state.ilvaneAccepted = 1;
        room->ilvaneEngaged = 1;
        room->StartIlvaneFight((room->ClassMask() & 2) != 0 ? 2 : 1);
    }
}

void KzStage530Room::StartIlvaneFight(int32_t tactic) {
    KzMonster* her = ilvane.Get();
    if (her == nullptr || (tactic != 1 && tactic != 2)) {
        return;
    }
    // Stored before the script exists, because OnIlvaneHit, UpdateMusic and PlaceIlvane read the
    // tactic and not the script.
    state.ilvaneTactic = tactic;
    KzScript* script = NewScript(8);
    if (script == nullptr) {
        return;
    }
    // While this is 1 CheckIlvaneApproach leaves her alone, and in her second tactic blows on her
    // do no damage. The last atom clears it.
    script->AddSetInt(kKzFromStart, 0, &ilvaneScriptRunning, 1);
    if (tactic == 1) {
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, her, 27);
        her->SetHeldItems(kFireWeapon, -1, -1);
        script->AddSetMotion(kKzAfterPrevious, 0, her, 2);
    } else if (KzScript* place = PlaceIlvane()) {
        her->SetHeldItems(101122, 101101, -1);
        script->AddSetMotion(kKzAfterPrevious, 0, her, 2);
        script->AddRunScript(kKzAfterPrevious, 0, place);
    } else {
        script->AddSetMotion(kKzAfterPrevious, 0, her, 2);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, her, 27);
    }
    script->AddSetInt(kKzAfterPrevious, 0, &ilvaneScriptRunning, 0);
    script->Start();
}

// Ilvane's spot before a head in her second tactic: the one she has unless
// it is none or its head is burned, else the hero's zone on the same terms,
// else the spot nearest her before a head that is on. A script (not
// started) takes her there when the gate lets her, sets the hydra's reach
// for that spot and has her fight; none without a spot.
KzScript* KzStage530Room::PlaceIlvane() {
    KzMonster* her = ilvane.Get();
    if (her == nullptr) {
        return nullptr;
    }
    // Only a burned head rules a spot out; one that is cut may grow again, so its spot stays
    // usable. Zone 3 and spot -1 fail the range test.
    auto usable = [this](int32_t s) { return s >= 0 && s < kStage530Heads && state.headState[s] != 2; };
    int32_t spot =
        usable(state.ilvaneSpot) ? state.ilvaneSpot : (usable(state.heroZone) ? state.heroZone : -1);
    double nearest = 0.0;
    // The tests in the condition keep the loop from running at all when her own spot or the hero's
    // zone will do. With {2, 0, 0}, her spot 0 and the hero in zone 3, the nearer of spots 1 and 2
    // is taken.
    for (int32_t s = 0; s < kStage530Heads && !usable(state.ilvaneSpot) && !usable(state.heroZone); ++s) {
        KzVector at{};
        if (state.headState[s] == 0 && KzEntryPosition(services, kHeads[s].ilvaneSpot, at)) {
            const double d = her->DistanceToPoint(at);
            if (spot < 0 || d < nearest) {
                spot = s;
                nearest = d;
            }
        }
    }
    KzScript* script = spot >= 0 ? NewScript(8) : nullptr;
    if (script == nullptr) {
        return nullptr;
    }
    state.ilvaneSpot = spot;
    // ilvaneSpeaking works as a lock between her scripts: each waits until it is 0, sets it to 1
    // and clears it at the end, so that two of them do not move her at once.
    script->AddWaitUntil(kKzFromStart, 0, &ilvaneSpeaking, 0, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &ilvaneSpeaking, 1);
    AddCode(script, kKzAfterPrevious, 0, kCodeReach, static_cast<int32_t>(kZoneReach[spot] * 100.0));
    script->AddSetMotion(kKzAfterPrevious, 0, her, 2);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, her, kHeads[spot].ilvaneSpot);
    script->AddSetInt(kKzAfterPrevious, 0, &ilvaneSpeaking, 0);
    script->AddSendProperty17(kKzAfterPrevious, 0, her, 5);
    return script;
}

// Once a second: Ilvane, fighting before a head in her second tactic with
// nothing else on hand, goes back to her spot when she has strayed more
// than 14 from it.
void KzStage530Room::CheckIlvaneApproach() {
    KzMonster* her = ilvane.Get();
    const int32_t spot = state.ilvaneSpot;
    // Each test names something that has a better claim on her: healing, hostility, a line being
    // spoken, another script, a walk back already begun or a stump that waits for its burn.
    if (her == nullptr || state.ilvaneTactic != 2 || ilvaneEngaged == 0 || HydraDead() ||
        ilvaneRecovering != 0 || state.ilvaneHostile != 0 || ilvaneSpeaking != 0 ||
        ilvaneScriptRunning != 0 || ilvaneApproached != 0 || gate.busy != 0 || FirstCutHead() >= 0 ||
        spot < 0 || spot >= kStage530Heads) {
        return;
    }
    KzVector at{};
    if (!KzEntryPosition(services, kHeads[spot].ilvaneSpot, at) || her->DistanceToPoint(at) <= 14.0) {
        return;
    }
    if (KzScript* script = NewScript(4)) {
        // Set before the start and cleared by the last atom, so the check of the next second does
        // not start a second walk.
        ilvaneApproached = 1;
        script->AddSetMotion(kKzFromStart, 0, her, 2);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, her, kHeads[spot].ilvaneSpot);
        script->AddSetInt(kKzAfterPrevious, 0, &ilvaneApproached, 0);
        script->Start();
    }
}

void KzStage530Room::RemoveIlvane() {
    KzMonster* her = ilvane.Get();
    if (her == nullptr) {
        return;
    }
    // The hooks and the room's reference go before the object, so nothing that runs during the
    // deletion can reach her through the room.
    her->notifyHook = nullptr;
    her->attackCallback = nullptr;
    her->targetFilter = nullptr;
    ilvane = nullptr;
    delete her;
}

int32_t KzStage530Room::OnIlvaneEvent(KzCharacter* her, int32_t type, KzRoomEvent* event) {
    KzStage530Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    const KzStage530State& s = room->state;
    switch (type) {
    case kKzEventLook:
        // 0 once the hydra is dead; during the fight 42 in her first tactic and 44 otherwise.
        event->condition = room->HydraDead() ? 0 : (s.ilvaneTactic == 1 ? 42 : 44);
        return 1;
    case kKzEventAct:
        if (s.ilvaneHostile != 0) {
            return 0;
        }
        if (s.mode == 0) {
            if (s.ilvaneTactic != 0) {
                return 1;
            }
            // Serves a hero who has heard her introduction but was not asked yet, for instance
            // after a load between the two. The mark is set before the box opens, so a second
            // click cannot open another.
            if (s.ilvaneAsked == 0 && s.ilvaneIntroDone != 0) {
                room->state.ilvaneAsked = 1;
                room->AskIlvane();
            }
            return 0;
        }
        if (s.ilvaneAccepted != 0) {
            room->Say(room->tree530, 1, 8, s.mode == 3 ? 31 : 30);
            return 0;
        }
        return 1;
    case kKzEventUseItem:
        if (s.ilvaneHostile != 0) {
            return 0;
        }
        if (!room->HydraDead()) {
            room->Say(room->tree530, 1, 8, 32);
            return 0;
        }
        if (her != nullptr && room->hero != nullptr) {
            her->FaceCharacter(room->hero);
        }
        return GiveIlvaneItem(room->tree300, room->tree530, 1);
    default:
        return 1;
    }
}

// Blows on Ilvane: the hero's make her hostile after her introduction, and
// a hostile Ilvane cannot be hurt.
int32_t KzStage530Room::OnIlvaneHit(KzCharacter* her, KzAttackRecord* attack, int32_t*) {
    KzStage530Room* room = Current();
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    // Nobody can hurt her while the gate speaks a line.
    if (room->gate.busy != 0) {
        attack->strength = 0;
        return 0;
    }
    KzStage530State& s = room->state;
    if (attack->attacker != nullptr && attack->attacker == room->hero) {
        // The hero's blows take nothing from her; they are counted instead. The counter is not a
        // member of the room, so it goes on from one visit to the next.
        attack->strength = 0;
        // From the third blow on she no longer counts as the hero's side.
        if (++gBlowsOnIlvane >= 3 && her != nullptr) {
            her->SetSide(0);
        }
        // Happens once, and only after her introduction; an earlier blow is merely counted.
        // Clearing ilvaneAccepted also ends her hints and her return before the heads.
        if (s.ilvaneHostile == 0 && s.ilvaneIntroDone != 0) {
            s.ilvaneHostile = 1;
            s.ilvaneAccepted = 0;
            if (KzScript* script = room->NewScript(4)) {
                script->AddFaceObject(kKzFromStart, 0, her, room->hero);
                script->AddSay(kKzAfterPrevious, 0, room->tree530, 1, 8, 3, nullptr);
                script->AddSetTarget(kKzAfterPrevious, 0, her, room->hero);
                script->Start();
            }
            if (auto* monster = room->ilvane.Get()) {
                monster->SetCombatState(4);
            }
        }
        return 1;
    }
    KzStats* stats = her != nullptr ? her->GetStats() : nullptr;
    if (s.ilvaneHostile != 0) {
        if (stats != nullptr) {
            // Each blow from anyone but the hero sets both pools back to 600.
            stats->SetHealth(600);
            stats->SetSecondPool(600);
        }
        return 0;
    }
    // Tested before the blow lands. IlvaneRetreat sets ilvaneRecovering, so the very blow that
    // would have brought her too low is dropped by the next test.
    if (s.ilvaneTactic != 0 && room->ilvaneRecovering == 0 && stats != nullptr &&
        room->IlvaneMustRetreat(*stats, attack->strength)) {
        room->IlvaneRetreat();
    }
    if (room->ilvaneRecovering != 0) {
        attack->strength = 0;
        return 1;
    }
    if (s.ilvaneTactic == 1) {
        return 1; // the damage stands
    }
    // In her second tactic she takes damage only when she neither holds the speech lock nor runs
    // the script that leads her into the fight.
    if (s.ilvaneTactic == 2 && room->ilvaneSpeaking == 0 && room->ilvaneScriptRunning == 0) {
        return 1;
    }
    attack->strength = 0;
    return 1;
}

// Whether the blow leaves her below 35 in the hundred of her maximum
// health, (attribute 0 + 2 x attribute 3) / 3 in whole numbers. A maximum
// of 0 or less (attributes the world data left empty) never makes her
// retreat, rather than dividing by it.
bool KzStage530Room::IlvaneMustRetreat(const KzStats& stats, int32_t damage) {
    // With both attributes at 100 the maximum is (100 + 200) / 3 = 100. From a health of 50 a blow
    // of 16 leaves 34 and sends her back, while one of 15 leaves 35 and does not. The 64-bit sums
    // cannot overflow on large values.
    const int64_t most = (int64_t{stats.value[0]} + 2 * int64_t{stats.value[3]}) / 3;
    if (most <= 0) {
        return false;
    }
    const int64_t left = int64_t{stats.value[KzStats::kHealth]} - damage;
    return left * 100 / most < 35;
}

// She stops, says so, walks to her retreat spot, heals and fights on.
void KzStage530Room::IlvaneRetreat() {
    KzMonster* her = ilvane.Get();
    KzScript* script = her != nullptr ? NewScript(12) : nullptr;
    if (script == nullptr) {
        return;
    }
    // Set here and not by the script, because OnIlvaneHit looks at it directly after this call.
    // OnIlvaneHealed clears it.
    ilvaneRecovering = 1;
    // Without a spot she is treated as standing before head 1. The entry she walks to is 4 + spot,
    // so 4, 5 or 6.
    const int32_t spot = state.ilvaneSpot >= 0 && state.ilvaneSpot < kStage530Heads ? state.ilvaneSpot : 1;
    script->AddWaitUntil(kKzFromStart, 0, &ilvaneSpeaking, 0, 0);
    script->AddSetInt(kKzAfterPrevious, 0, &ilvaneSpeaking, 1);
    script->AddStopAction(kKzAfterPrevious, 0, her);
    AddCode(script, kKzAfterPrevious, 400, kCodeGateSay, 530, 1, 8, 1, 100);
    script->AddSetMotion(kKzAfterPrevious, 0, her, 2);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, her, 4 + spot);
    script->AddCastSpell(kKzAfterPrevious, 0, her, 101527, 0, her, 0, 0);
    // The lock must be free before OnIlvaneHealed runs: in the second tactic that leads to
    // PlaceIlvane, whose script begins by waiting for it.
    script->AddSetInt(kKzAfterPrevious, 2000, &ilvaneSpeaking, 0);
    script->AddCallWithValue(kKzAfterPrevious, 0, OnIlvaneHealed, 0);
    script->Start();
    her->SetCombatState(0);
}

uint32_t KzStage530Room::OnIlvaneHealed(KzScriptAtom*, int32_t) {
    KzStage530Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (KzMonster* her = room->ilvane.Get()) {
        KzStats* stats = her->GetStats();
        if (stats != nullptr) {
            // The same maximum as in IlvaneMustRetreat. The two formulas must agree, or she could
            // come back already low enough to retreat again.
            const int64_t most = (int64_t{stats->value[0]} + 2 * int64_t{stats->value[3]}) / 3;
            stats->SetHealth(static_cast<int32_t>(most > 0 ? most : 0));
        }
    }
    // Cleared before the two calls below, since UpdateMusic reads it to decide whether the music
    // may fade.
    room->ilvaneRecovering = 0;
    room->StartIlvaneFight(room->state.ilvaneTactic);
    room->UpdateMusic(room->heroInArena);
    return 1;
}

// Blows on the hero: a hostile Ilvane's blow takes the whole health.
int32_t KzStage530Room::OnHeroHit(KzCharacter* hero, KzAttackRecord* attack, int32_t*) {
    KzStage530Room* room = Current();
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    if (room->gate.busy != 0) {
        attack->strength = 0;
    } else if (attack->attacker != nullptr && attack->attacker == room->ilvane.Get() &&
               room->state.ilvaneHostile != 0) {
        KzStats* stats = hero != nullptr ? hero->GetStats() : nullptr;
        // The blow is made exactly as strong as the health that is left; without stats it keeps
        // its own strength.
        attack->strength = stats != nullptr ? stats->value[KzStats::kHealth] : attack->strength;
    }
    return room->burnRunning != 0 ? 0 : 1;
}

// Answers 1 to every event. Shutdown also compares the hero's hook with this function to see
// whether it is still this room's.
int32_t KzStage530Room::OnHeroEvent(KzCharacter*, int32_t, KzRoomEvent*) {
    return 1;
}

// Events.

int32_t KzStage530Room::OnHydraNotify(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage530Room* room = Current();
    return room != nullptr && event != nullptr ? room->OnHydraEvent(type, event) : 1;
}

int32_t KzStage530Room::OnHydraEvent(int32_t type, KzRoomEvent* event) {
    if (IsQueryOfWalkTarget(type)) {
        if (burnRunning != 0) {
            return 0;
        }
        if (HydraDead()) {
            event->entryPoint = 29;
            return 1;
        }
        const bool armed = services->FindEquippedItem(kFireWeapon).found != 0;
        const int32_t z = state.heroZone;
        // Without the fire weapon the hero is sent to the spot before the head of his zone, unless
        // that head is burned; in zone 3 the event's entry point is left alone.
        if (!armed) {
            if (z >= 0 && z < kStage530Heads && state.headState[z] != 2) {
                event->entryPoint = kHeads[z].ilvaneSpot;
            }
            return 1;
        }
        // With the fire weapon equipped and a stump waiting, the query itself starts the burn. It
        // returns 0 even if no script could be made.
        if (FirstCutHead() >= 0) {
            if (KzScript* script = StartBurnScript(hero)) {
                burnRunning = 1;
                script->Start();
            }
            return 0;
        }
        return 1;
    }
    switch (type) {
    case kKzEventLook: {
        const int32_t head = HeadOfNoun(event->noun);
        if (headsAttached > 0 && head >= 0) {
            Say(tree530, 4, 1, state.headState[head] == 2 ? 33 : 0);
            return 0;
        }
        // With no head on, a cut stump gives the line for one that still waits for fire; otherwise
        // all are burned and the line for the body is spoken.
        if (headsAttached == 0) {
            const int32_t cut = FirstCutHead();
            if (cut >= 0) {
                Say(tree530, 5, 1, 36);
            } else {
                Say(tree530, 6, 1, 0);
            }
            return 0;
        }
        // 35 for one head left, 34 for two and 0 for all three.
        Say(tree530, 5, 1, headsAttached == 1 ? 35 : (headsAttached == 2 ? 34 : 0));
        return 0;
    }
    case kKzEventAttack:
    case kKzEventAct:
        if (state.mode == 1 || state.mode == 2) {
            // In a network game the dead body only gets a line; the harvest is for the
            // single-player game.
            if (NetworkGame()) {
                Say(tree530, 8, 4, 38);
                return 0;
            }
            if (services->state.Flag(pfHydraScales)) {
                return 1;
            }
            Harvest();
            return 0;
        }
        return burnRunning != 0 ? 0 : 1;
    case kKzEventUseItem: {
        if (!HydraDead() || event->verb != 39) {
            return 1;
        }
        KzHeroStats* stats = services->heroStats;
        if (stats == nullptr) {
            return 1;
        }
        if (stats->ScoreFlag(pfFireRing) != 0) {
            if (!services->state.Flag(pfPaladinBlood) || !services->state.Flag(pfStyxRing)) {
                return 1;
            }
            if (services->interfaceMgr != nullptr && services->inventory != nullptr) {
                if (KzInventoryItem* held = services->interfaceMgr->SelectedItem()) {
                    // Adding -1 takes one piece of the item in hand away, and it is deselected so
                    // that the interface does not go on holding a used piece.
                    services->inventory->Add(held->item, -1, 0);
                    services->interfaceMgr->Deselect();
                }
                services->inventory->Add(kFireRing, 1, 0);
            }
            stats->ShowDefaultMessage(1, 8, 115, 1, 0);
            return 0;
        }
        stats->ShowDefaultMessage(1, 8, 116, 1, 0);
        return 0;
    }
    case kKzEventQueryReach:
        return 0;
    default:
        return 1;
    }
}

// Blows and spells on the hydra: a fire blow or the fire spell burns the
// next cut stump; other spells do nothing.
// A blow or spell that reaches the hydra; one that would empty its pool
// kills the head it strikes at once (the next head fights on with a whole
// pool), so that no death of the body is played for a head.
int32_t KzStage530Room::OnHydraHit(KzCharacter* body, KzAttackRecord* attack, int32_t* value) {
    // Comes first, because it may set the strength to 0 or start a burn, and the test below must
    // see the strength that remains.
    const int32_t result = HydraHit(body, attack, value);
    KzStage530Room* room = Current();
    KzMonster* h = room != nullptr ? room->hydra.Get() : nullptr;
    KzStats* stats = h != nullptr && body == h ? h->GetStats() : nullptr;
    // With 30 left in the pool a blow of 30 or more cuts a head here, while one of 29 passes
    // through as ordinary damage.
    if (result == 0 || stats == nullptr || attack == nullptr || room->HydraDead() ||
        room->headsAttached == 0 || attack->strength < stats->value[KzStats::kHealth]) {
        return result;
    }
    // The blow is spent on the head. OnHeadCut refills the pool for the next one, and the old
    // strength must not be taken from it.
    attack->strength = 0;
    OnHeadCut(h);
    if (room->headsAttached == 0) {
        stats->SetHealth(0); // no head left to fight: it lies dying until a stump burns
    }
    return 0;
}

int32_t KzStage530Room::HydraHit(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    KzStage530Room* room = Current();
    if (room == nullptr || attack == nullptr) {
        return 1;
    }
    if (room->hydra.Get() == nullptr || room->BurnedStumps() >= kStage530Heads) {
        attack->strength = 0;
        return 0;
    }
    const bool byHero = attack->attacker != nullptr && attack->attacker == room->hero;
    // The hero's first blow after taking her help brings Ilvane in.
    KzStage530State& s = room->state;
    if (byHero && s.ilvaneAccepted != 0 && room->IlvanePresent() && s.ilvaneIntroDone != 0 &&
        s.ilvaneTactic == 0) {
        room->ilvaneEngaged = 1;
        const bool mage = (room->ClassMask() & 2) != 0;
        if (KzScript* script = room->NewScript(4)) {
            // Uses the same lock as her other scripts, so her line and her walk to a head do not
            // run at the same time.
            script->AddWaitUntil(kKzFromStart, 0, &room->ilvaneSpeaking, 0, 0);
            script->AddSetInt(kKzAfterPrevious, 0, &room->ilvaneSpeaking, 1);
            AddCode(script, kKzAfterPrevious, 0, kCodeGateSay, 530, 1, 8, mage ? 8 : 11, 75);
            script->AddSetInt(kKzAfterPrevious, 0, &room->ilvaneSpeaking, 0);
            script->Start();
        }
        room->StartIlvaneFight(mage ? 2 : 1);
    }
    if (attack->kind == kKzAttackBlow && byHero && room->burnRunning == 0 && attack->item == kFireWeapon) {
        // Null when no stump is waiting, and the blow then counts as any other.
        if (KzScript* script = room->StartBurnScript(room->hero)) {
            room->burnRunning = 1;
            script->Start();
        }
        return 1;
    }
    if (attack->kind != kKzAttackSpell) {
        return 1;
    }
    const int32_t id = attack->item;
    if (IsHarmlessSpell(id)) {
        return 0;
    }
    if (IsMockedSpell(id)) {
        room->Say(room->tree535, 13, 8, 1);
        return 0;
    }
    if (id == kFireSpell) {
        const int32_t z = room->state.heroZone;
        // The fire spell works in zone 1 or outside the zones. From 0 or 2 it gets a line only: 6
        // when a stump is waiting, 1 when none is.
        if (z == 0 || z == 2) {
            room->Say(room->tree535, 13, 8, room->FirstCutHead() >= 0 ? 6 : 1);
            return 0;
        }
        int32_t head = -1;
        // The spell burns without a walk: the stump is claimed at once, and OnStumpBurned follows
        // about half a second after the sound.
        if (room->BurnNextStump(head)) {
            room->gate.Say(room->tree530, 4, 180, 0, 1000);
            if (KzScript* script = room->NewScript(4)) {
                script->AddPlaySample(kKzFromStart, 0, 60938, 0.4, 0);
                AddCode(script, kKzAfterPrevious, 500, kCodeStumpBurned, head);
                script->Start();
            }
        }
        return 0;
    }
    return 1;
}

int32_t KzStage530Room::HydraCanAttack(KzCharacter*, KzCharacter*) {
    KzStage530Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    // A body with no head on must not choose targets, though it is not dead until a stump burns.
    return room->headsAttached > 0 && room->BurnedStumps() < kStage530Heads ? 1 : 0;
}

int32_t KzStage530Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int16_t noun = event->noun;
    // Until the harvest all events on the hydra's nouns go to OnHydraEvent; afterwards only noun
    // 14 is answered, by the two cases below.
    if (!services->state.Flag(pfHydraScales) && IsHydraNoun(noun)) {
        return OnHydraEvent(type, event);
    }
    if (type == kKzEventLook && noun == 14) {
        Say(tree530, 6, 1, 0);
        return 0;
    }
    if (type == kKzEventAct && noun == 14) {
        Say(tree530, 5, 4, 38);
        return 0;
    }
    // pfGoo makes this a single exchange: one jar goes, one portion of goo comes, and later tries
    // fall through.
    if (type == kKzEventUseItem && noun == 2 && event->verb == 91 && !services->state.Flag(pfGoo)) {
        if (services->inventory != nullptr) {
            services->inventory->Add(kGoo, 1, 0);
            services->inventory->Add(kGooJar, -1, 0);
        }
        if (services->heroStats != nullptr) {
            services->heroStats->ScoreFlag(pfGoo);
        } else {
            services->state.SetFlag(pfGoo, true);
        }
        return 1;
    }
    if (type == kKzEventUseItem && (noun == 124 || noun == 125)) {
        if (state.ilvaneHostile != 0) {
            PlayDeathSequence();
            return 0;
        }
        if (state.mode == 1) {
            IlvaneFarewell();
        }
    }
    return 1;
}

void KzStage530Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    // Other objects cross the same lines, but only the hero changes the zones, the music or the
    // room.
    if (object == nullptr || object != hero) {
        return;
    }
    switch (code) {
    case 0:
        // The same code comes in both directions, so each crossing turns the flag round.
        heroInArena = heroInArena != 0 ? 0 : 1;
        // A burn walks the hero about by script. Crossings during it still turn the flag but leave
        // the music alone.
        if (!HydraDead() && burnRunning == 0) {
            UpdateMusic(heroInArena);
        }
        if (!HydraDead() && !IlvanePresent() && state.ilvaneIntroDone == 0 && !NetworkGame()) {
            SetUpIlvane(0);
        }
        break;
    case 1:
        // The way to room 540 opens only after the harvest, and not while the hero is still
        // walking in from there.
        if (arrivalRunning != 0 || !services->state.Flag(pfHydraScales)) {
            break;
        }
        if (state.ilvaneHostile != 0) {
            PlayDeathSequence();
        } else if (state.mode != 0) {
            if (services->ambienceKind != 3) {
                services->StartAmbience(3, 5000, 0);
            }
            const KzRoomTarget cave{540, 0, 0};
            services->RequestRoomChange(&cave, 0);
        }
        break;
    case 2:
    case 3:
    case 4:
        // Codes 2, 3 and 4 are the zones 0, 1 and 2, in the order of the heads.
        EnterZone(code - 2);
        break;
    case 6: {
        if (state.ilvaneHostile != 0) {
            PlayDeathSequence();
            break;
        }
        const KzRoomTarget map{900, 0, 0};
        if (state.mode == 1) {
            IlvaneFarewell();
        }
        services->RequestRoomChange(&map, 0);
        break;
    }
    default:
        break;
    }
}

// Music.

void KzStage530Room::UpdateMusic(int32_t inArena) {
    // A fade-out that was under way must not end by letting go of music that is wanted again.
    if (musicEndedTimer != nullptr) {
        musicEndedTimer->Stop();
    }
    // The breathing ends for good the first time the battle music is wanted; it is not made again
    // before the next set-up.
    if (inArena != 0 && breathing != nullptr) {
        breathing->Set(nullptr, 0);
        breathing->Channel().keep = 0;
        breathing->Stop();
        breathing = nullptr;
    }
    if (inArena == 0 && state.ilvaneTactic != 2) {
        // Outside the arena the music sinks to half over ten seconds, and the timer then takes it
        // to silence. While Ilvane fights on in her first tactic it stays at full volume.
        if (battleMusic != nullptr && (ilvaneRecovering != 0 || state.ilvaneTactic != 1)) {
            battleMusic->FadeTo(0.5, 10000, 0);
            if (musicFadeTimer != nullptr) {
                musicFadeTimer->Start(10000);
            }
        }
        return;
    }
    // No or one burned stump gives the low piece, two or three the high one, so the change comes
    // with the second burn.
    const int32_t wanted = BurnedStumps() < 2 ? kMusicLow : kMusicHigh;
    services->StopAmbience(3000);
    // The right piece is already there, perhaps half faded, and only needs its volume back;
    // starting it anew would also repeat the stinger.
    if (battleMusic != nullptr && battleMusicId == wanted) {
        battleMusic->FadeTo(1.0, 5000, 0);
        return;
    }
    if (battleMusic != nullptr) {
        battleMusic->FadeTo(0.0, 3000, 1);
        KzLetGoOfHeldSound(battleMusic);
    }
    StartMusic(wanted);
}

void KzStage530Room::StartMusic(int32_t id) {
    battleMusic = services->CreateSound(id, 1);
    battleMusicId = battleMusic != nullptr ? id : 0;
    if (battleMusic == nullptr) {
        return;
    }
    battleMusic->Channel().keep = 1;
    battleMusic->SetLoops(-1);
    if (Sound* stinger = services->CreateSound(kStinger, 1)) {
        stinger->Play();
    }
    // The stinger plays at once and the loop follows 1707 ms later.
    battleMusic->PlayAfter(1707, 0);
}

void KzStage530Room::OnMusicFadeTimer(void* timer, KzCallbackArg) {
    KzStage530Room* room = Current();
    if (room == nullptr || timer != room->musicFadeTimer) {
        return;
    }
    room->musicFadeTimer->Stop();
    // If the hero has come back within the ten seconds, nothing more is faded.
    if (room->heroInArena == 0 && room->battleMusic != nullptr) {
        room->battleMusic->FadeTo(0.0, 10000, 1);
        if (room->musicEndedTimer != nullptr) {
            room->musicEndedTimer->Start(10000);
        }
        room->services->StartAmbience(3, 5000, 1000);
    }
}

void KzStage530Room::OnMusicEndedTimer(void* timer, KzCallbackArg) {
    KzStage530Room* room = Current();
    if (room == nullptr || timer != room->musicEndedTimer) {
        return;
    }
    room->musicEndedTimer->Stop();
    KzLetGoOfHeldSound(room->battleMusic);
    // Cleared with the sound, so that the id never names a piece the room no longer holds.
    room->battleMusicId = 0;
}

void KzStage530Room::PlayVictoryMusic() {
    if (battleMusic != nullptr) {
        battleMusic->FadeTo(0.0, 3000, 1);
        KzLetGoOfHeldSound(battleMusic);
        battleMusicId = 0;
    }
    if (Sound* victory = services->CreateSound(kVictory, 1)) {
        // Held back 850 ms while the battle music is fading.
        victory->PlayAfter(850, 0);
    }
}

// The hero dies by Ilvane's hand: red, the notice and the death music; the
// hero's input is given back by the script's last atom.
void KzStage530Room::PlayDeathSequence() {
    if (battleMusic != nullptr) {
        battleMusic->FadeTo(0.0, 2000, 1);
        KzLetGoOfHeldSound(battleMusic);
        battleMusicId = 0;
    }
    services->StopAmbience(2000);
    KzScript* script = hero != nullptr ? NewScript(6) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // A hero who is already in motion 22 does not begin it a second time.
    if (hero->motion.motion != 22) {
        script->AddAnimate(kKzAfterPrevious, 0, hero, 22, -1);
    }
    script->AddNoticeMessage(kKzAfterPrevious, 1500, 70, 0, -1);
    script->AddPlaySample(kKzWithPrevious, 0, kDeathMusic, 1.0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Views and frames.

void KzStage530Room::OnViewChanged(int32_t view) {
    KzRoomView* shown = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    // Made once, the first time view 0 is shown; later changes of view find the picture already
    // there.
    if (view == 0 && picture == nullptr && shown != nullptr) {
        picture = services->CreateGraphic(kPicture);
        if (picture != nullptr) {
            shown->AttachGraphic(picture);
        }
    }
    // The parts belong to the views' own models, so they are set again from the head states
    // whenever the view changes.
    for (int32_t head = 0; head < kStage530Heads; ++head) {
        ShowHeadParts(head);
    }
    // The harvested body shows only once it is harvested.
    SetPartInViews(1, services->state.Flag(pfHydraScales) ? 1 : 0);
}

// Ilvane's place checked once a second, and the bleeding stumps every
// 500 ms of the game's clock.
void KzStage530Room::Update() {
    // A frame time below zero counts as 0, so the two clocks cannot run backwards.
    const int32_t step = services->game->frameTime > 0 ? services->game->frameTime : 0;
    approachStamp += step;
    if (approachStamp >= 1000) {
        approachStamp = 0;
        CheckIlvaneApproach();
    }
    if (hydra.Get() == nullptr || headsAttached >= kStage530Heads) {
        // -1 marks a stopped clock. When a head falls the next frame sets it to 0, so the first
        // spurt comes half a second after the cut and not on a left-over count.
        bloodStamp = -1;
        return;
    }
    bloodStamp = bloodStamp < 0 ? 0 : bloodStamp + step;
    if (bloodStamp < 500) {
        return;
    }
    bloodStamp = 0;
    for (int32_t head = 0; head < kStage530Heads; ++head) {
        if (headBleeding[head] != 0 && services->particles != nullptr) {
            const KzVector at = hydra->position.Add(kBloodPoints[head]);
            const KzVector red{0.6, 0.05, 0.05};
            services->particles->EmitBurst(&at, &red, 1.0, 200 + services->game->Random(200));
        }
    }
}

// Script codes.

uint32_t KzStage530Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage530Room* room = Current();
    // Atoms outside the room's range, such as walks and sounds, do their own work. Numbers in the
    // gaps of the range reach RunCode and end at once.
    if (room == nullptr || atom->code < kCodeBlood || atom->code > kCodeIlvaneFight) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage530Room::RunCode(KzScriptAtom* atom) {
    const int32_t target = atom->target.i;
    switch (atom->code) {
    case kCodeHarvested:
        Harvested(target);
        break;
    case kCodeRemoveIlvane:
        RemoveIlvane();
        break;
    case kCodeBackgroundPart:
        SetPartInViews(target, atom->value[0].i);
        break;
    case kCodeGiveItems:
        // Only a positive number is given, so a script cannot take items away by this code.
        if (services->inventory != nullptr && atom->value[0].i > 0) {
            services->inventory->Add(target, atom->value[0].i, 0);
        }
        break;
    case kCodeGateSay: {
        // Asked once: while the gate speaks this line the atom runs again;
        // a refused line ends it.
        KzMessageTree* tree = target == 535 ? tree535 : tree530;
        const int32_t noun = atom->value[0].i;
        const int32_t verb = atom->value[1].i;
        const int32_t cond = atom->value[2].i;
        if (gate.Speaking(noun, verb, cond)) {
            return kKzAtomRunning;
        }
        if (atom->value[3].i > 0) {
            const int32_t priority = atom->value[3].i;
            // Marked as spent before asking, so a line with priority 75 is requested once. The
            // atom then runs while the gate speaks it, and on the next frame it finds -1 and ends;
            // otherwise the line would start over again.
            atom->value[3].i = -1;
            if (gate.Say(tree, noun, verb, cond, priority) != 0) {
                return kKzAtomRunning;
            }
        }
        break;
    }
    case kCodeStumpBurned:
        OnStumpBurned(target);
        break;
    case kCodeReach:
        // The hydra's reach (hundredths), in the monster and its combat data.
        if (KzMonster* body = hydra.Get()) {
            // The clamp keeps the reach between 0.01 and 50.
            body->SendObjectMessage18(std::clamp(target, 1, 5000) / 100.0, 0.0);
        }
        break;
    case kCodeBlood:
        // A burst of blood at the head's point, the height moved by w1
        // tenths, w2 drops.
        if (KzMonster* body = hydra.Get();
            body != nullptr && target >= 0 && target < kStage530Heads && services->particles != nullptr) {
            KzVector at = body->position.Add(kBloodPoints[target]);
            at.z += std::clamp(atom->value[0].i, -200, 200) / 10.0;
            const KzVector red{0.6, 0.05, 0.05};
            services->particles->EmitBurst(&at, &red, 1.0, std::clamp(atom->value[1].i, 0, 1000));
        }
        break;
    case kCodeSparks:
        // Unlike the codes that are done in one call, this one keeps running until RunSparks
        // reports that the last group has gone.
        return target >= 0 && target < kStage530Heads ? RunSparks(atom, target) : kKzAtomDone;
    case kCodeHeadPicture:
        if (target >= 0 && target < kStage530Heads) {
            ShowHeadParts(target);
        }
        break;
    case kCodeFlash:
        services->CreateTintFlashEffect(KzVector{1.0, 0.7, 0.7}, 400);
        break;
    case kCodeFireBolt:
        if (target >= 0 && target < kStage530Heads) {
            MakeFireBolt(target, atom->value[0].i, atom->value[1].i);
        }
        break;
    case kCodeDropFireBolt:
        delete fireBolt;
        fireBolt = nullptr;
        break;
    case kCodeBurnEffect:
        // A script of its own, started now (one handed over and not yet
        // started would be left behind if the room went).
        if (KzScript* effect = BurnEffectScript(target)) {
            effect->Start();
        }
        break;
    case kCodePartner:
        // The hero is compared by his id first; anyone else is looked up among the room's
        // characters.
        if (KzCharacter* c =
                hero != nullptr && target == hero->id ? hero : KzFindRoomCharacter(services, target)) {
            c->SetGravityPartner(atom->value[0].i != 0 ? 1 : 0);
        }
        break;
    case kCodeRoomHold:
        if (services->game->roomHold != nullptr) {
            int32_t& hold = *services->game->roomHold;
            // Counts down no further than 0. Each let-go in a script needs its later hold, or the
            // count would stay too low after the burn.
            hold = target != 0 ? hold + 1 : std::max(0, hold - 1);
        }
        break;
    case kCodeRegions:
        RegionScript(target != 0 ? 1 : 0);
        break;
    case kCodeIlvaneFight:
        StartIlvaneFight(target);
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

void KzStage530Room::Shutdown() {
    if (hero != nullptr) {
        // Taken off only if it is still this room's, since a hook that someone else has set
        // meanwhile must stay.
        if (hero->notifyHook == OnHeroEvent) {
            hero->notifyHook = nullptr;
        }
        // Taken off here too: it must not outlive the module.
        if (hero->attackCallback == OnHeroHit) {
            hero->attackCallback = nullptr;
        }
    }
    RemoveHydra();
    // Unlike RemoveIlvane this does not delete her; she stays an object of the world and only
    // loses her ties to the room.
    if (KzMonster* her = ilvane.Get()) {
        her->notifyHook = nullptr;
        her->attackCallback = nullptr;
        ilvane = nullptr;
    }
    delete picture;
    picture = nullptr;
    delete fireBolt;
    fireBolt = nullptr;
    DropSparks();
    if (battleMusic != nullptr) {
        battleMusic->FadeTo(0.0, 5000, 1);
        // Let go after the fade has been ordered and not deleted here, so leaving the room does
        // not cut the music off.
        KzLetGoOfHeldSound(battleMusic);
    }
    if (ambientLoop != nullptr) {
        ambientLoop->FadeTo(0.0, 3000, 1);
        KzLetGoOfHeldSound(ambientLoop);
    }
    // The regrow and hint timers went with RemoveHydra. The list holds the members' addresses, so
    // each member itself is set to null and a later use finds no dead timer.
    for (KzTimer** timer : {&farewellTimer, &musicFadeTimer, &musicEndedTimer}) {
        delete *timer;
        *timer = nullptr;
    }
    for (KzMessageTree** tree : {&tree530, &tree535, &tree300, &tree199}) {
        delete *tree;
        *tree = nullptr;
    }
}

KZ_SCENE_MODULE(KzStage530Room)
