// Room 740: the room object, its state block taken up from room 735's
// state objects on the first entry, entry and leaving, the rules of every
// frame (the dragon's proof, the rescue jumps, Ilvane's fighting stance)
// and the room's object events.
#include "scenes/endgame/stage740/KzStage740Room.h"

#include "game/scene/KzEffect.h"
#include "scenes/endgame/stage740/KzStage740Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace stage740;

KZ_SCENE_MODULE(KzStage740Room)

namespace {

constexpr double kRoomReach = 6000.0;
const KzVector kSpellPoints[4] = {
    {-30.0, 60.0, 20.0}, {0.0, 55.2, 23.0}, {30.0, 60.0, 20.0}, {6.485, -11.2824, 0.0}};

// Answers false while there are no services, so it can be asked at any time.
bool Flag(int32_t flag) {
    return gKzServices != nullptr && gKzServices->state.Flag(flag);
}
// Replaces a bad value with the fallback and does not clamp it: 250 in a range of 0 to 100 with
// fallback 0 gives 0, not 100.
int32_t Within(int32_t v, int32_t least, int32_t most, int32_t fallback) {
    return v < least || v > most ? fallback : v;
}

} // namespace

KzStage740Room::KzStage740Room(KzRoomServices* services) : KzRoom(services) {
    sayer.limit = KzSpeechGate::kOpen;
    sayer.priority = KzSpeechGate::kAtRest;
    sayer.busy = 0;
    sayer.pending = 0;
}

KzStage740Room::~KzStage740Room() = default;

// The cast is unchecked, so the hooks that use it must be gone before another kind of room becomes
// current.
KzStage740Room* KzStage740Room::Current() {
    return static_cast<KzStage740Room*>(gKzRoom);
}

int32_t KzStage740Room::Now() const {
    return services->game != nullptr ? services->game->gameClock : 0;
}

void KzStage740Room::GetStateBlock(void** data, int32_t* size) {
    // The live music state sits outside the block and is copied in just before the block is handed
    // out. The caller gets a pointer to the room's own state, not a copy.
    state.music = music.state;
    *data = &state;
    *size = static_cast<int32_t>(sizeof(state));
}

void KzStage740Room::SetMusic(int32_t next, int32_t fadeMs) {
    music.Set(services, next, fadeMs);
    if (next == 5) {
        // The last fight's own step: the lead-in and the closing music two
        // seconds on.
        if (KzScript* script = NewScript(1)) {
            AddCode(script, kKzFromStart, 2000, kLastMusic, KzScriptInt(0));
            script->Start();
        }
    }
}

int32_t KzStage740Room::Comment(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                int32_t priority) {
    // Set on each call because the constructor leaves the gate without services.
    sayer.services = services;
    return sayer.Say(tree, noun, verb, condition, priority);
}

// A saved block is outside input: the words the room chooses by, counts
// with or compares are brought into their range.
void KzStage740Room::Sanitise() {
    KzStage740State& s = state;
    s.heroHeard = s.heroHeard != 0 ? 1 : 0;
    // An impossible stage falls back to 4, the one in which SetUpStage hides both Sorvel and
    // Lurelle.
    s.stage = Within(s.stage, 0, 5, 4);
    s.potions553 = Within(s.potions553, 0, 100, 0);
    s.potions554 = Within(s.potions554, 0, 100, 0);
    s.potions552 = Within(s.potions552, 0, 100, 0);
    s.gifts551 = Within(s.gifts551, 0, 1000, 0);
    s.gifts555 = Within(s.gifts555, 0, 1000, 0);
    s.toggled = s.toggled != 0 ? 1 : 0;
    s.fireSaid = s.fireSaid != 0 ? 1 : 0;
    s.ending = s.ending == 4 ? 4 : 0;
    s.out551 = s.out551 != 0 ? 1 : 0;
    s.out555 = s.out555 != 0 ? 1 : 0;
    s.state553 = Within(s.state553, 0, 2, 0);
    s.state554 = Within(s.state554, 0, 2, 0);
    s.music = Within(s.music, 0, 8, 4);
    s.dragonArrived = s.dragonArrived != 0 ? 1 : 0;
}

// The value room 735 left in one of its state objects (fallback when the
// object is missing or is something else).
int32_t KzStage740Room::StateValue(int32_t id, int32_t fallback) const {
    // The type is checked before the cast, since another kind of object under the same number has
    // no such value to read.
    KzWorldObject* object = services->FindObject(kStateRoom, id);
    return object != nullptr && object->type == kKzStateType ? static_cast<KzStateObject*>(object)->value
                                                             : fallback;
}

void KzStage740Room::Init(int32_t restored) {
    // Kept so that Shutdown can put the former reach back when the room is left.
    savedReach = services->state.reachDistance;
    services->state.reachDistance = kRoomReach;
    music = KzEndgameMusic{};
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }
    dragonDead = 0;
    lastRescue = 0;
    rescueRunning = 0;
    lastCombatCheck = Now();

    fires[0] = services->CreateClusterObjectAt(10, 0, 0, 400, 50, kFireModel);
    fires[1] = services->CreateClusterObjectAt(11, 0, 0, 300, 40, kFireModel);

    // On a restored entry the block already holds the saved values and is only checked; on a first
    // entry it is built from the game's flags.
    if (restored != 0) {
        Sanitise();
    } else {
        state = KzStage740State{};
        if (services->network != nullptr && services->network->IsNetworkGame()) {
            state.stage = 5;
        } else if (Flag(146)) {
            state.stage = Flag(287) ? 0 : 1;
        } else if (Flag(fLurelleAlive)) {
            state.stage = Flag(237) ? 2 : 3;
        } else {
            state.stage = 4;
        }
        // These counts are also the fallbacks SetUpFighters uses when room 735 left no value.
        state.potions553 = 2;
        state.potions552 = 10;
        state.reserved60[0] = state.reserved60[1] = INT32_MAX;
        state.music = 4;
    }
    // Forced on restored entries too, so a saved phase never has an effect.
    state.phase = 2;
    state.reserved0 = state.reserved1 = state.reserved3 = 0;

    // The trees have to exist before SetUpFighters, which hooks every fighter with roomTree.
    roomTree = services->CreateMessageTree(kRoomFile);
    narrationTree = services->CreateMessageTree(kNarrationFile);
    dialogueTree = services->CreateMessageTree(kDialogueFile);
    characterTree = services->CreateMessageTree(kNamesFile);
    services->SetRoomMessages(dialogueTree, 0, nullptr, 0);

    pillar = services->CreateNpc(kPillarKind, "Pillar", 7, nullptr);
    if (KzSceneModel* model = pillar != nullptr ? pillar->SceneModel() : nullptr) {
        // Keeps the first factor and cuts the other two to 30 percent, so 1, 1, 1 becomes 1, 0.3,
        // 0.3.
        const auto times = [](const KzVector& v) { return KzVector{v.x, v.y * 0.3, v.z * 0.3}; };
        model->SetLighting(times(model->ambientFactor), times(model->diffuseFactor), 1);
    }

    SetUpFighters(restored);
    SetUpStage();

    if (services->spells != nullptr) {
        services->spells->SetLightPoints(4, kSpellPoints);
    }
    loop = services->CreateSound(kLoopSound, 1);
    if (loop != nullptr) {
        loop->Channel().keep = 1;
        loop->SetLoops(-1);
        loop->Play();
    }
    if (restored != 0) {
        SetMusic(state.music, 1000);
    } else if (!Flag(fSacrifice)) {
        SetMusic(4, 1000);
    }
    // Comes last so that the save holds the finished set-up, and only on a first entry, so that
    // restoring does not save again.
    if (restored == 0 && services->game != nullptr) {
        services->game->Autosave();
    }
}

void KzStage740Room::Shutdown() {
    services->state.reachDistance = savedReach;
    services->savePermit += 1;
    // Closed only if it is still open, and before the message trees it was made from are deleted.
    if (page != nullptr && KzPageIsOpen(services, page)) {
        services->CloseTopPage();
    }
    page = nullptr;
    music.FadeOut(2000);
    services->StopAmbience(2000);
    if (loop != nullptr) {
        // Undoes the keep set in Init. The sound is left to fade out by itself and only the room's
        // pointer is dropped.
        loop->Channel().keep = 0;
        loop->FadeTo(0.0, 1500, 1);
        loop = nullptr;
    }
    ReleaseHooks();
    delete pillar.Get();
    for (KzMessageTree** tree : {&roomTree, &dialogueTree, &characterTree, &narrationTree}) {
        delete *tree;
        *tree = nullptr;
    }
    for (auto& fire : fires) {
        delete fire.Get();
    }
    if (glow != nullptr) {
        glow->HeldBy(nullptr);
        glow = nullptr;
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    // Gives the focus back to the hero, in case it was left on something in this room.
    if (services->game != nullptr && services->game->hero != nullptr) {
        services->game->focus = services->game->hero;
    }
}

void KzStage740Room::Update() {
    KzGame* game = services->game;
    if (game == nullptr || game->hero == nullptr) {
        return;
    }
    const int32_t now = Now();
    if (!Flag(pfProofDragon) && services->heroStats != nullptr &&
        services->heroStats->HasEffect(kFireProof) != 0) {
        services->heroStats->SolvePuzzle(pfProofDragon);
    }
    // A jump comes at most every 15 seconds: after one at 20000 the next is possible from 35000.
    // The difference is taken in 64 bits so that it cannot overflow.
    if (state.dragonArrived != 0 && dragonDead == 0 && int64_t{now} - lastRescue >= 15000) {
        KzCombatant* sorvel = Fighter(k740Sorvel);
        KzCombatant* lurelle = Fighter(k740Lurelle);
        // Sorvel goes first; Lurelle is moved only when he is missing, hidden or out.
        if (sorvel != nullptr && Shown(sorvel) && state.out551 == 0) {
            Rescue(sorvel);
            lastRescue = now;
        } else if (lurelle != nullptr && Shown(lurelle) && state.out555 == 0) {
            Rescue(lurelle);
            lastRescue = now;
        }
    }
    // Ilvane's stance follows the dragon's flight, looked at every 100 ms
    // of the game's clock.
    if (int64_t{now} - lastCombatCheck >= 100) {
        lastCombatCheck = now;
        KzCombatant* ilvane = Fighter(k740Ilvane);
        KzCombatant* dragon = Fighter(k740Dragon);
        if (!FightDecided() && ilvane != nullptr && dragon != nullptr) {
            const int32_t m = dragon->motion.motion;
            // Motions 4, 5 and 6 count as flight and give mode 9; any other gives 5.
            const int32_t mode = m == 4 || m == 5 || m == 6 ? 9 : 5;
            // Set only on a change, so that her mode is not started afresh ten times a second.
            if (ilvane->combatMode != mode) {
                ilvane->SetCombatMode(mode);
            }
        }
    }
}

void KzStage740Room::OnObjectEvent(KzWorldObject*, int32_t) {
    state.toggled = state.toggled != 0 ? 0 : 1;
    if (services->inventory != nullptr && services->inventory->Find(kFireProof, 0) != nullptr &&
        !Flag(pfProofDragon) && services->heroStats != nullptr) {
        services->heroStats->SolvePuzzle(pfProofDragon);
    }
    if (state.fireSaid == 0) {
        // Part of the saved block, so the remark is not repeated after a restore.
        state.fireSaid = 1;
        services->Say(dialogueTree, 26, 8, 1, nullptr, 0, nullptr, -1, nullptr);
    }
}

// Turns each fire along the line from the camera to it, once per change of view. With the camera
// at 0, 0 and a fire at 0, 10 the heading is atan2(10, 0), a quarter turn.
void KzStage740Room::OnViewChanged(int32_t) {
    KzGame* game = services->game;
    KzRoomView* current =
        game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    if (current == nullptr) {
        return;
    }
    const KzVector& camera = current->Camera().position;
    for (auto& fire : fires) {
        if (KzClusterObject* cluster = fire.Get()) {
            cluster->heading = std::atan2(cluster->position.y - camera.y, cluster->position.x - camera.x);
        }
    }
}
