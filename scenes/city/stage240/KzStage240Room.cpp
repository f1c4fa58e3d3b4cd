/*
 * Runs one room of the game from entry to exit. Init turns story flags into a scene number through
 * ChooseScene, and that number then steers the opening talk, the exits, the battle music and the
 * clean-up. OnViewChanged, HandleEvent and OnObjectEvent react to the player mostly by queuing
 * steps on scripts, while BattleMusic is a static hook that finds the room again through the
 * global room pointer. Shutdown records finished scenes in flags that ChooseScene can read on a
 * later visit, then releases what the room holds. Init has to run first, since the other handlers
 * rely on the hero, scene and message trees it sets up.
 */
#include "scenes/city/stage240/KzStage240Room.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/net/KzNetMgr.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzScript.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <iterator>

KZ_SCENE_MODULE(KzStage240Room)

namespace {

constexpr int32_t kTextOnly = -1;
constexpr int32_t kUpperTown = 220;
constexpr int32_t kOutEntry = 13;
constexpr int32_t kPoseNoun = 70;
constexpr int32_t kHeld = 285;

struct ActorKind {
    int32_t kind;
    int32_t nameIndex; // into the room's names; -1 a literal name
};
// Kinds and names by actor (names: nouns 27, 19, 11, 5, 10, 30, 31, 7, 8,
// 34, 13, 12, 28, 32, 33, 6 of file 199, in that order).
constexpr int32_t kNameNouns[KzStage240Room::kNames] = {27, 19, 11, 5,  10, 30, 31, 7,
                                                        8,  34, 13, 12, 28, 32, 33, 6};
// Indexed directly by Actor, so the rows must stay in the order of that enum. The second number
// picks from kNameNouns: {58, 15} takes the name of noun 6.
constexpr ActorKind kActorKinds[KzStage240Room::kActors] = {
    {55, 0}, {41, 1}, {33, 2}, {20, 3},  {32, 4},  {60, 5},  {61, 6},  {25, 7},  {58, 15},
    {30, 8}, {69, 9}, {69, 9}, {35, 10}, {34, 11}, {56, 12}, {62, 13}, {63, 14}, {120, -1},
};

// Marks an unused slot in a Rule. The test in ChooseScene compares against it before each flag
// lookup, so -1 is never looked up as a flag.
constexpr int32_t kNone = -1;
// A scene rule: the flag that must be set (either of a pair), up to three
// that must be clear, and one more that must be set as well.
struct Rule {
    int32_t set[2];
    // Unlike also, these slots have no default. A slot left out of an initializer would become 0,
    // not kNone, and flag 0 would then be tested, so unused slots are written out.
    int32_t clear[3];
    int32_t scene;
    int32_t also = kNone;
};
// The single-player rules, first that holds wins (a set pair is either flag).
constexpr Rule kRules[] = {
    {{550, kNone}, {253, kNone, kNone}, 4},   {{142, kNone}, {kNone, kNone, kNone}, 23},
    {{190, 39}, {254, kNone, kNone}, 5},      {{380, kNone}, {255, kNone, kNone}, 9},
    {{381, kNone}, {256, kNone, kNone}, 10},  {{257, kNone}, {260, kNone, kNone}, 22, 526},
    {{372, kNone}, {259, 380, 381}, 21},      {{257, kNone}, {258, 526, kNone}, 20},
    {{94, kNone}, {257, kNone, kNone}, 19},   {{403, kNone}, {404, kNone, kNone}, 17},
    {{382, kNone}, {383, kNone, kNone}, 15},  {{386, kNone}, {387, kNone, kNone}, 13},
    {{406, kNone}, {407, kNone, kNone}, 11},  {{411, kNone}, {412, kNone, kNone}, 7},
    {{394, kNone}, {395, kNone, kNone}, 3},   {{390, kNone}, {394, kNone, kNone}, 2},
    {{kNone, kNone}, {252, kNone, kNone}, 1},
};
// The network chain: each later rule that holds overrides.
constexpr Rule kNetworkRules[] = {
    {{395, kNone}, {411, kNone, kNone}, 25},   {{411, kNone}, {406, kNone, kNone}, 26},
    {{406, kNone}, {386, kNone, kNone}, 27},   {{386, kNone}, {382, kNone, kNone}, 28},
    {{382, kNone}, {403, kNone, kNone}, 29},   {{403, kNone}, {404, kNone, kNone}, 30},
    {{142, kNone}, {kNone, kNone, kNone}, 31},
};

// Indexed by scene number, with 0 for a scene that has no such flag. Several entries are the flag
// that blocks the scene's own rule: scene 4 needs 253 clear and its entry is 253, so once that is
// set the rule no longer matches.
constexpr int32_t kCompletion[KzStage240Room::kLastScene + 1] = {
    0,   252, 394, 395, 253, 254, 411, 412, 406, 255, 256, 407, 386, 387, 382, 383,
    403, 438, 401, 257, 258, 259, 142, 0,   394, 411, 406, 382, 403, 401, 402, 0,
};

} // namespace

KzStage240Room* KzStage240Room::Current() {
    return static_cast<KzStage240Room*>(gKzRoom);
}

// Hands out the address of the live member, not a copy. Whatever is written there reaches the room
// as raw bytes, which is why Init normalises the words after a restore.
void KzStage240Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage240Room::Flag(int32_t n) const {
    return services->state.Flag(n);
}

void KzStage240Room::SetFlag(int32_t n, bool on) {
    services->state.SetFlag(n, on);
}

// A missing network service counts as single player. A true result also proves services->network
// is not null, and PlacePlayers depends on that.
bool KzStage240Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

int32_t KzStage240Room::CompletionFlag(int32_t s) {
    return s >= 0 && s <= kLastScene ? kCompletion[s] : 0;
}

// Reads flags only and changes none. Single player stops at the first match, so moving a row in
// kRules can change the result; a network game walks its whole table and keeps the last match.
int32_t KzStage240Room::ChooseScene() const {
    auto holds = [this](const Rule& r) {
        // An empty first slot asks for nothing, as in the rule for scene 1, which only needs 252
        // clear. For the pair {190, 39} either flag will do, while also is needed on top: 257 with
        // 526 can give scene 22, and 257 without 526 scene 20.
        const bool setOk = (r.set[0] == kNone || Flag(r.set[0]) || (r.set[1] != kNone && Flag(r.set[1]))) &&
                           (r.also == kNone || Flag(r.also));
        return setOk && std::none_of(std::begin(r.clear), std::end(r.clear),
                                     [this](int32_t f) { return f != kNone && Flag(f); });
    };
    if (NetworkGame()) {
        // The starting value stands when no rule holds: 24 until flag 394 is set, then 0. With 394
        // and 395 set and 411 clear, the first rule replaces it with 25.
        int32_t r = Flag(394) ? 0 : 24;
        for (const Rule& rule : kNetworkRules) {
            if (holds(rule)) {
                r = rule.scene;
            }
        }
        return r;
    }
    for (const Rule& rule : kRules) {
        if (holds(rule)) {
            return rule.scene;
        }
    }
    // Reached when flag 252 is set and no other rule holds, because the last rule matches whenever
    // 252 is clear.
    return 0;
}

// The name comes from the caller, else from the names table, else is the literal for a row with
// index -1. Init must fill names before the first call. The slot in actors is overwritten even
// when creation fails, so users of actors check for null.
KzCharacter* KzStage240Room::CreateActor(Actor actor, int32_t entry, KzCharacter::NotifyHookFn hook,
                                         const char* name) {
    const ActorKind& k = kActorKinds[actor];
    const char* text = name != nullptr ? name : k.nameIndex >= 0 ? names[k.nameIndex] : "Couch";
    KzCharacter* made = services->CreateNpc(k.kind, text != nullptr ? text : "", entry, hook);
    actors[actor] = made;
    // These two kinds belong to actors 3 and 4 in the table; they get the same kHeld command that
    // Init gives the hero outside scene 1.
    if (made != nullptr && (k.kind == 20 || k.kind == 32)) {
        made->ExecuteCommand(KzCommand{kHeld, 0, 0, nullptr}, 0);
    }
    return made;
}

// Does nothing without a hero, so callers need no check of their own.
void KzStage240Room::PlaceHero(int32_t entry) {
    if (hero != nullptr) {
        hero->PlaceAt(entry, 0);
    }
}

// The order matters: names are read before any actor is created, and the scene is chosen before
// the hero's command and SetUpScene, which depend on it. A nonzero restored keeps the saved state
// and skips the default placing of the hero.
void KzStage240Room::Init(int32_t restored) {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    if (services->combat != nullptr) {
        services->combat->musicHook = BattleMusic;
    }
    if (services->interfaceMgr != nullptr) {
        // In the hall the music is not lowered while someone speaks.
        services->interfaceMgr->speechMusicLevel = 1.0;
    }
    tree199 = services->CreateMessageTree(199);
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->ClearTalkers(1);
    }
    for (int32_t k = 0; k < kNames; ++k) {
        names[k] = tree199 != nullptr ? tree199->GetText(kNameNouns[k], 4, 1, 1) : nullptr;
    }
    services->StopAmbience(4000);
    tree240 = services->CreateMessageTree(240);
    tree241 = services->CreateMessageTree(241);
    tree245 = services->CreateMessageTree(245);
    services->SetRoomMessages(tree245, 0, nullptr, 0);
    scene = ChooseScene();
    if (scene != 1 && hero != nullptr) {
        hero->ExecuteCommand(KzCommand{kHeld, 0, 0, nullptr}, 0);
    }
    if (KzCharacter* b = CreateActor(kB, 5, FirstAudienceFilterB)) {
        b->SetMessageTree(tree240, 1);
    }
    if (KzCharacter* g = CreateActor(kGuard1, 10)) {
        g->SetMessageTree(tree245, 72);
    }
    if (KzCharacter* g = CreateActor(kGuard2, 11)) {
        g->SetMessageTree(tree245, 73);
    }
    // The scene is already chosen here, and the rules read none of the flags that Init changes, so
    // these writes can't affect the choice.
    SetFlag(491, false);
    SetFlag(370, false);
    SetFlag(224, false);
    SetFlag(216, true);
    if (KzHeroStats* stats = services->heroStats) {
        stats->ResetPair();
        stats->Rest(1.0);
    }
    if (restored == 0) {
        PlaceHero(0);
        state = KzStage240State{};
    } else {
        // A saved block's words are yes or no.
        state.openingHeard = state.openingHeard != 0 ? 1 : 0;
        state.firstBonusGiven = state.firstBonusGiven != 0 ? 1 : 0;
    }
    // Comes after the default placing at entry 0, so in a network game the player's own entry
    // replaces it.
    if (NetworkGame()) {
        PlacePlayers();
    }
    // Cleared on each entry; Shutdown sets it again if the scene's completion flag is set by then.
    SetFlag(223, false);
    SetUpScene(restored);
    // Init itself creates only kB and the two guards, so other slots may be empty after SetUpScene
    // and are checked before use.
    for (Actor a : {kD, kH}) {
        if (actors[a] != nullptr) {
            if (KzSceneModel* model = actors[a]->SceneModel()) {
                model->HidePart(7);
                model->HidePart(8);
            }
        }
    }
    if (actors[kA] != nullptr) {
        actors[kA]->SetMessageTree(tree240, 15);
    }
}

// Gives each player an entry from the rank of their id, without the machines having to agree on it
// by message. With ids 7, 3 and 5 and an own id of 5, sorting gives 3, 5, 7, so the index is 1 and
// the hero goes to entry 3. Call it only when NetworkGame is true, as the network pointer is not
// checked.
void KzStage240Room::PlacePlayers() {
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->speechSkip = 0;
    }
    playerCount = 0;
    services->network->ForEachPlayer([this](KzPlayerCharacter* player) {
        // Only three fit; later players are not placed by index.
        if (player != nullptr && playerCount < kPlayers) {
            playerIds[playerCount++] = player->id;
        }
    });
    // The ids arrive in the order of the network's walk; sorting makes the rank depend on the ids
    // alone.
    std::sort(playerIds, playerIds + playerCount);
    const int32_t own = hero != nullptr ? hero->id : -1;
    // Starts one past the last id, so a hero who is not in the list ranks behind those who are.
    // With three others listed this gives 3, which leads to entry 4.
    ownIndex = playerCount;
    for (int32_t i = 0; i < playerCount; ++i) {
        if (playerIds[i] == own) {
            ownIndex = i;
        }
    }
    if (playerCount == 0) {
        ownIndex = 0;
    }
    PlaceHero(ownIndex == 0 ? 0 : ownIndex == 1 ? 3 : 4);
    if (hero != nullptr) {
        hero->ExecuteCommand(KzCommand{0, 0, 0, nullptr}, 0);
    }
}

void KzStage240Room::OnViewChanged(int32_t view) {
    // Undoes what HandleEvent began: its script blocked input, so this one has to unblock it as
    // well as stop the action.
    if (posePending != 0) {
        if (KzScript* script = hero != nullptr ? services->CreateScript(5) : nullptr) {
            script->AddStopAction(kKzFromStart, 0, hero);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
        posePending = 0;
    }
    // openingStarted stops a second script while the first is still running, since openingHeard is
    // set only when the script reaches that step. Only openingHeard lies in the saved block.
    if (view != 0 || scene != 1 || openingStarted != 0 || state.openingHeard != 0 || hero == nullptr) {
        return;
    }
    KzScript* script = services->CreateScript(20);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 0, 0);
    for (int32_t sequence = 1; sequence <= 3; ++sequence) {
        script->AddTalkerSay(sequence == 1 ? kKzWithPrevious : kKzAfterPrevious, sequence == 1 ? 3000 : 0,
                             nullptr, tree240, 1, 8, 1, sequence, nullptr);
    }
    if (tree240 != nullptr) {
        // The group's position follows what the script says; a group that
        // never reaches 3 stops at its end.
        for (int32_t n = 0; n < 8 && tree240->NextSequence(1, 8, 1, nullptr) != 3; ++n) {
        }
    }
    SayIn(script, kKzAfterPrevious, 0, tree240, 1, 8, 1);
    // Set after the speech but before the conversation. From here on the exit in OnObjectEvent
    // works and Shutdown counts scene 1 as done.
    script->AddSetInt(kKzAfterPrevious, 0, &state.openingHeard, 1);
    script->AddConversation(kKzAfterPrevious, 250, tree240, 1, 8, 113,
                            reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(FirstAudience)), 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // The script is given the address of music[0], not the sound in it, so one slot serves the
    // fade-out, the start of 70057 at 0.1 and its rise to 1.0.
    script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&music[0]), 0.0, 2000);
    script->AddPlaySound(kKzWithPrevious, 1000, 70071, 1.0, 0, nullptr);
    script->AddPlaySound(kKzAfterPrevious, 0, 70057, 0.1, -1, reinterpret_cast<void**>(&music[0]));
    script->AddFadeSound(kKzWithPrevious, 0, reinterpret_cast<void**>(&music[0]), 1.0, 5000);
    script->Start();
    openingStarted = 1;
}

// Returns 0 only when the hero takes the pose, and 1 for any other event, including a null one.
int32_t KzStage240Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr || type != KzQueryOf(kKzEventAct) || event->noun != kPoseNoun || hero == nullptr) {
        return 1;
    }
    // The hero takes the pose where he stands and is released at the next
    // change of view.
    posePending = 1;
    // services->game needs no check: hero is not null here, and Init takes the hero from that same
    // pointer.
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    const double heading = view != nullptr && view->Camera().graphics != 0 ? 1.57 : 2.355;
    if (KzScript* script = services->CreateScript(5)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddFaceHeading(kKzAfterPrevious, 0, hero, heading);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 1, -1);
        script->Start();
    }
    return 0;
}

void KzStage240Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    switch (code) {
    case 0:
        if (scene == 4 || scene == 5) {
            const KzRoomTarget out{kUpperTown, 0, kOutEntry};
            services->RequestRoomChange(&out, 0);
        }
        break;
    case 3:
        // Leaving scene 1 has to wait until the opening has been heard; before that the event is
        // ignored.
        if (scene == 1 && state.openingHeard != 0) {
            if (KzScript* script = services->CreateScript(2)) {
                script->AddRoomChange(kKzFromStart, 0, kUpperTown, 0, kOutEntry, 0);
                script->Start();
            }
        }
        break;
    case 1:
    case 2:
        // Flips on each of these events, so the text appears on every second one, whichever of the
        // two codes arrives.
        leaveNoteShown = leaveNoteShown != 0 ? 0 : 1;
        if (leaveNoteShown != 0) {
            services->Say(tree245, 69, 8, 4, nullptr, 0, nullptr, kTextOnly, nullptr);
        }
        break;
    default:
        break;
    }
}

// Static so that it can serve as the combat hook, hence the lookup through Current, which casts
// the global room without checking its type. Shutdown takes the hook away before the room is gone.
void KzStage240Room::BattleMusic(int32_t starting, int32_t) {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return;
    }
    const int32_t s = room->scene;
    if (starting == 0) {
        const bool quiet = s == 1 || s == 5 || s == 9 || (s >= 19 && s <= 23) || s == 31;
        if (!quiet) {
            if (Sound* closing = room->services->CreateSound(70071, 1)) {
                closing->PlayAfter(3000, 0);
                if (room->services->sounds != nullptr) {
                    room->services->sounds->WaitForSound(closing);
                }
            }
        }
        return;
    }
    const int32_t random = room->services->game != nullptr ? room->services->game->Random(3) : 0;
    int32_t opening = 70116;
    int32_t loop = 70056;
    int32_t quietLoop = 0;
    if (s == 1 || s == 3 || s == 7 || s == 11) {
        loop = 70057;
    } else if (s >= 2 && s <= 18 && s % 2 == 0) {
        opening = 70068 + random;
    } else if (s == 5 || s == 9) {
        opening = loop = 70103;
    } else if (s == 13 || s == 15 || s == 17) {
        opening = 70063;
        loop = 70057;
    } else if (s == 19) {
        opening = 70068 + random;
        // A zero loop sends the script to the quiet branch, which starts 70101 at 0.1 instead of
        // 1.0.
        loop = 0;
        quietLoop = 70101;
    } else if (s == 23 || s == 31) {
        opening = 70117;
        loop = 70064;
    }
    // Emptied first because the script fills them only when its sounds start; until then they must
    // not point at sounds from an earlier fight.
    room->battleOpening = nullptr;
    room->battleLoop = nullptr;
    if (KzScript* script = room->services->CreateScript(10)) {
        script->AddPlaySound(kKzFromStart, 1500, opening, 1.0, 0,
                             reinterpret_cast<void**>(&room->battleOpening));
        if (loop != 0) {
            script->AddPlaySound(kKzAfterPrevious, 0, loop, 1.0, -1,
                                 reinterpret_cast<void**>(&room->battleLoop));
        } else if (quietLoop != 0) {
            script->AddPlaySound(kKzAfterPrevious, 0, quietLoop, 0.1, -1,
                                 reinterpret_cast<void**>(&room->battleLoop));
        }
        script->Start();
    }
}

void KzStage240Room::Shutdown() {
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->speechMusicLevel = 0.3;
    }
    if (hero != nullptr) {
        hero->SetObstacle(1);
    }
    // Must come before the completion check: 252 is the completion flag of scene 1, so setting it
    // here also makes 223 set just below.
    if (scene == 1 && state.openingHeard != 0) {
        SetFlag(252, true);
    }
    const int32_t done = CompletionFlag(scene);
    if (done != 0 && Flag(done)) {
        SetFlag(223, true);
    }
    for (Sound*& m : music) {
        if (m == nullptr) {
            continue;
        }
        // A sound still playing is not deleted here; it fades over 2000 and the room drops its
        // pointer. Only silent ones are deleted. m is a reference, so clearing it empties the slot
        // in music.
        if (m->IsPlaying() != 0) {
            m->Channel().keep = 0;
            m->FadeTo(0.0, 2000, 1);
        } else {
            delete m;
        }
        m = nullptr;
    }
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->speechSkip = 1;
    }
    // Cleared only if it is still this room's hook, so one installed by someone else is left in
    // place.
    if (services->combat != nullptr && services->combat->musicHook == BattleMusic) {
        services->combat->musicHook = nullptr;
    }
    // Actors go before the trees, because Init gave some of them pointers to tree240 and tree245.
    for (KzObjectRef<KzCharacter>& a : actors) {
        delete a.Get();
        a = nullptr;
    }
    for (KzMessageTree** tree : {&tree240, &tree241, &tree199, &tree245}) {
        delete *tree;
        *tree = nullptr;
    }
    // The text buffer is deleted here, while networkPage and hero are only forgotten.
    delete[] networkText;
    networkText = nullptr;
    networkPage = nullptr;
    hero = nullptr;
}
