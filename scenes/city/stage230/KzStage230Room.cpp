/*
 * Runs the city street of room 230: it picks one of twelve scenes from the game flags, the time of
 * day and the room the hero came from, then places the actors, sounds and lights for it. Init does
 * this in a fixed order, and the scene number lives in the game-state block, so a restored game
 * continues the scene it had. After that, control comes from outside: numbered object events start
 * fights, talks and light changes, while Update moves the lights and the day and night loops.
 * Shutdown releases what the room made and unhooks the characters it merely borrowed.
 */
#include "scenes/city/stage230/KzStage230Room.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/Sound.h"
#include "game/net/KzNetMgr.h"
#include "game/scene/KzSpellMgr.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzScript.h"
#include "game/world/KzStats.h"
#include "scenes/city/stage230/KzStage230Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/framework/KzRoomObjects.h"

#include <cstddef>
#include <iterator>

KZ_SCENE_MODULE(KzStage230Room)

using namespace kz230;

// ResetRoom lays KzStage230Words over tables784[1][0], which is 20 words or 80 bytes into the
// tables. If the block's layout shifts, the build stops here instead of the room reading other
// rooms' words.
static_assert(offsetof(GameStateBlock, tables784) + 20 * sizeof(int32_t) == KzStage230Room::kWordsOffset);

namespace {

// The nine lights: entry point and the cluster's two sizes.
struct LightPlace {
    int32_t entry;
    double sizeA;
    double sizeB;
};
// The position in this table is the light's number, which OnObjectEvent uses directly, so
// reordering the rows would make the event codes switch the wrong lights.
constexpr LightPlace kLightPlaces[KzStage230Room::kLights] = {
    {32, 12.0, 3.5}, {35, 15.0, 2.5}, {34, 12.0, 2.5}, {41, 11.0, 2.0}, {36, 8.0, 1.5},
    {37, 8.0, 1.5},  {33, 8.0, 2.0},  {42, 8.0, 2.0},  {56, 12.0, 3.0},
};
// The order in which the lights tick.
constexpr int32_t kTickOrder[] = {0, 1, 2, 3, 4, 6, 7, 5, 8};

// The hot spots the hero walks to first: (entry point, noun).
constexpr KzRoomTableEntry kApproach[] = {{3, 4}, {7, 14}, {9, 6}, {54, 5}, {57, 30}, {58, 60}, {60, 55}};

// The regions that close the street for the fight (the last stays closed).
constexpr int32_t kSealRegions[] = {3, 219, 121, 262, 119};
// Soft-blocked both when the street is sealed and when it is opened again.
constexpr int32_t kAlwaysSoft = 65;

// OnViewChanged walks these by a fixed count of four, side by side with the graphics member.
constexpr int32_t kGraphicNumbers[] = {230001, 230002, 230005, 230006};
constexpr int32_t kGuardEntries[KzStage230Room::kGuards] = {61, 62, 63, 64, 65};
constexpr int32_t kGuardHealth = 500;

// Actor names of file 199 and where they are kept.
enum NameSlot : int32_t { kResidentName = 0, kRescuerName = 1, kGuardName = 2, kContactName = 3 };
// Indexed by NameSlot, so the order must match: slot 2, the guard's, reads noun 34, the same noun
// StartRaid gives the guards for their messages.
constexpr int32_t kNameNouns[] = {24, 6, 34, 21};

enum Kind : int32_t {
    kResidentKind = 51,
    kContactKind = 47,
    kGuardKind = 69,
    kRescuerKind = 58,
};

enum Object : int32_t {
    kWatchDoorObject = 31,
    kSideDoorObject = 32,
    kObject33 = 33,
    kHouseDoorObject = 34,
    kObject35 = 35,
    kObject36 = 36,
    kGateObject = 37,
    kAssailantObject = 38,
    // The ambushers have consecutive object numbers from here on; FindAmbushers adds the index to
    // it.
    kFirstAmbusher = 39,
};

constexpr int32_t kHostile = 4;
constexpr int32_t kAssailantMode = 9;
constexpr int32_t kAssailantAttack = 13;
constexpr int32_t kGuardAttack = 29;

constexpr double kDayStart = 23400.0;
constexpr double kDayEnd = 64800.0;
// Earlier than kDayStart, so the day loop takes over while IsDay still says night. Entering at
// 20000 starts the night loop, and the first Update already begins the change to the day loop.
constexpr double kMorning = 16200.0;

} // namespace

KzStage230Room::KzStage230Room(KzRoomServices* services) : KzRoom(services) {}

// Shutdown stops the lights as well, so Stop has to bear a second call on the same light.
KzStage230Room::~KzStage230Room() {
    for (KzBlueLight& light : lights) {
        light.Stop();
    }
}

// The cast is unchecked: the result is valid only while this room is the current one, and null
// when there is none.
KzStage230Room* KzStage230Room::Current() {
    return static_cast<KzStage230Room*>(gKzRoom);
}

void KzStage230Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage230Room::Flag(int32_t n) const {
    return services->state.Flag(n);
}

void KzStage230Room::SetFlag(int32_t n, bool on) {
    services->state.SetFlag(n, on);
}

bool KzStage230Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

double KzStage230Room::Time() const {
    return services->state.timeOfDay;
}

// Both bounds are exclusive, so exactly 23400 and exactly 64800 count as night.
bool KzStage230Room::IsDay() const {
    return Time() > kDayStart && Time() < kDayEnd;
}

int32_t KzStage230Room::Day() const {
    return services->state.day;
}

bool KzStage230Room::Class3() const {
    return services->heroStats != nullptr && services->heroStats->IsClass3() != 0;
}

// Takes a bit number, not a mask: bit 1 tests mask value 2. Without hero statistics no class
// matches.
bool KzStage230Room::ClassBit(int32_t bit) const {
    return services->heroStats != nullptr && (services->heroStats->GetClassMask() & (1 << bit)) != 0;
}

bool KzStage230Room::Skills12And13() const {
    return services->heroStats != nullptr && services->heroStats->HasSkills12And13() != 0;
}

// The order matters. ResetRoom sets words and the message trees that later steps use; the street
// objects must be found before a scene sets their frames, and the names read before a raid creates
// its guards. SetUpScene comes last of the setup because it reads the scene word, and the
// resident's walk needs the hero hooks and actors already in place.
void KzStage230Room::Init(int32_t restored) {
    ResetRoom();
    for (int32_t k = 0; k < kLights; ++k) {
        lights[k].Setup(services, kLightPlaces[k].entry, kLightPlaces[k].sizeA, kLightPlaces[k].sizeB);
    }
    FindStreetObjects();
    StartSounds();
    ReadNames();
    // The scene word of a saved game is outside input: one beyond the
    // table is chosen again as on a fresh entry.
    if (restored != 0 && words->scene >= 0 && words->scene <= kLastScene) {
        RestoreScene();
    } else {
        words->scene = ChooseScene();
    }
    CheckPoison();
    SetUpScene();
    // Runs on restore too; StartResidentWalk itself refuses if flag 175 shows the walk is done.
    if (words->scene == kResidentLeaves) {
        StartResidentWalk();
    }
}

void KzStage230Room::ResetRoom() {
    hero = services->game != nullptr ? services->game->hero : nullptr;
    previousRoom = services->game != nullptr ? services->game->previousRoom : -1;
    tree235 = services->CreateMessageTree(kRemarksFile);
    tree230 = services->CreateMessageTree(kPeopleFile);
    tree199 = services->CreateMessageTree(kNamesFile);
    // The lock page's two outcome flags belong to one visit.
    SetFlag(521, false);
    SetFlag(522, false);
    services->SetRoomMessages(tree235, static_cast<int32_t>(std::size(kApproach)), kApproach, 1);
    services->SoftBlockRegion(kSideDoorRegion);
    // This is a view into the game-state block, not a copy: writing words->scene or
    // words->fightBegun changes the game state at once, and the values outlast the room object.
    words = reinterpret_cast<KzStage230Words*>(&services->state.tables784[1][0]);
}

void KzStage230Room::FindStreetObjects() {
    // Gives null for a missing object and for one of another type, so the static cast is sound and
    // users of these members must test for null.
    auto find = [this](int32_t id) -> Kz2DObject* {
        KzWorldObject* o = services->FindRoomObject(id);
        return o != nullptr && o->type == kKz2DType ? static_cast<Kz2DObject*>(o) : nullptr;
    };
    watchDoor = find(kWatchDoorObject);
    sideDoor = find(kSideDoorObject);
    object33 = find(kObject33);
    object35 = find(kObject35);
    gate = find(kGateObject);
    object36 = find(kObject36);
    houseDoor = find(kHouseDoorObject);
    // The side door rests at frame 1, unlike the others: the resident's walk animates it to 0 with
    // the opening sound and back to 1 with the closing sound.
    const std::pair<Kz2DObject*, int32_t> frames[] = {{watchDoor, 0}, {sideDoor, 1}, {object33, 0},
                                                      {object35, 0},  {gate, 0},     {object36, 0},
                                                      {houseDoor, 0}};
    for (const auto& [object, frame] : frames) {
        if (object != nullptr) {
            object->SetTargetFrame(frame);
        }
    }
    services->CreateSpriteEffect(230003, 0.0, 3.0, 32.0, 0.0005);
    if (previousRoom == kHouse && houseDoor != nullptr) {
        // The door closes behind the hero.
        houseDoor->SetTargetFrame(1);
        if (KzScript* script = NewScript(30)) {
            script->AddBlockInput(kKzFromStart, 10);
            // Input blocked here stays blocked until the unblock step at the end of the script, so
            // a step added later must go between the two.
            script->AddAnimateToFrame(kKzAfterPrevious, 0, houseDoor, 0, 0, 0);
            script->AddPlaySample(kKzWithPrevious, 0, kDoorCloses, 1.0, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    }
    if (previousRoom == kWestGate && gate != nullptr) {
        // The gate closes behind him.
        gate->SetTargetFrame(Kz2DObject::kLastFrame);
        if (KzScript* script = NewScript(30)) {
            script->AddBlockInput(kKzFromStart, 10);
            script->AddPlaySample(kKzWithPrevious, 0, kGateSound, 1.0, 0);
            script->AddAnimateToFrame(kKzWithPrevious, 300, gate, 0, 0, 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    }
}

// The street loops start silent and fade in over a second. The tune is only created here, not
// played. Setting keep is undone in Shutdown before the loops fade away.
void KzStage230Room::StartSounds() {
    services->StartAmbience(0, 1000, 1000);
    for (Sound** loop : {&streetLoopB, &streetLoopA}) {
        *loop = services->CreateSound(loop == &streetLoopA ? kStreetLoopA : kStreetLoopB, 1);
        if (*loop != nullptr) {
            (*loop)->Channel().keep = 1;
            (*loop)->SetLoops(-1);
            (*loop)->SetVolume(0.0);
            (*loop)->Play();
            (*loop)->FadeTo(1.0, 1000, 0);
        }
    }
    tune = services->CreateSound(kInterlude, 1);
    if (tune != nullptr) {
        tune->Channel().keep = 1;
    }
    StartDayNight();
}

// Creates both loops silent but plays just the one that fits the hour. The two flags record which
// is current, and they are set even if a sound could not be created, so UpdateDayNight keeps
// working.
void KzStage230Room::StartDayNight() {
    for (Sound** loop : {&dayLoop, &nightLoop}) {
        *loop = services->CreateSound(loop == &dayLoop ? kDayLoop : kNightLoop, 1);
        if (*loop != nullptr) {
            (*loop)->Channel().keep = 1;
            (*loop)->SetLoops(-1);
            (*loop)->SetVolume(0.0);
        }
    }
    Sound* now = IsDay() ? dayLoop : nightLoop;
    if (now != nullptr) {
        now->Play();
        now->FadeTo(0.25, 12000, 0);
    }
    dayLoopOn = IsDay() ? 1 : 0;
    nightLoopOn = IsDay() ? 0 : 1;
}

// Runs on each Update, but the flags let a crossfade start only once per change; without them the
// 30-second fade would be restarted every time.
void KzStage230Room::UpdateDayNight() {
    auto swap = [](Sound* down, Sound* up) {
        if (down != nullptr) {
            down->FadeTo(0.0, 30000, 0);
        }
        if (up != nullptr) {
            // The rising loop may still be playing from an earlier change, and then only its
            // volume is raised instead of starting it over.
            if (up->IsPlaying() == 0) {
                up->Play();
            }
            up->FadeTo(0.25, 30000, 0);
        }
    };
    if (dayLoopOn != 0 && Time() > kDayEnd) {
        swap(dayLoop, nightLoop);
        dayLoopOn = 0;
        nightLoopOn = 1;
    }
    // The upper bound matters: just after the evening change nightLoopOn is already 1 in this same
    // call, and a time past kDayEnd keeps this test from swapping straight back.
    if (nightLoopOn != 0 && Time() > kMorning && Time() < kDayEnd) {
        swap(nightLoop, dayLoop);
        nightLoopOn = 0;
        dayLoopOn = 1;
    }
}

// Without a tree or a text the name becomes an empty string, so the names can be handed on without
// a null test.
void KzStage230Room::ReadNames() {
    for (int32_t k = 0; k < 4; ++k) {
        // A name longer than its field is cut and still terminated.
        const char* text = tree199 != nullptr ? tree199->GetText(kNameNouns[k], 4, 1, 1) : nullptr;
        services->CopyText(text != nullptr ? text : "", names[k], sizeof names[k]);
    }
}

// Choosing has side effects: it may set flags, show a message, autosave or create the raid's
// guards. Call it once per fresh entry; RestoreScene handles a saved scene. The raid outranks
// everything and returns early. The resident's scenes are only a default that the chain below may
// replace.
int32_t KzStage230Room::ChooseScene() {
    if (Flag(247)) {
        StartRaid();
        return kRaid;
    }
    int32_t scene = kPlainStreet;
    if (Flag(29) && !Flag(266)) {
        scene = kResidentLater;
    } else if (Flag(27) && !Flag(29) && !Flag(30)) {
        // For other classes flag 30 makes this a single offer, even if a later branch replaces the
        // scene. Class 3 leaves the flag alone and gets the scene again until flag 29 or 30 is
        // set.
        if (!Class3()) {
            SetFlag(30, true);
        }
        scene = kResidentTalks;
    }
    const bool night = !IsDay();
    // The first branch whose outer test holds ends the chain, even if its inner tests pick
    // nothing. With flag 401 set, coming from the docks by day keeps the default scene, and the
    // tests below are not tried.
    if (Flag(401) && !Flag(267) && night && NetworkGame()) {
        if (Class3()) {
            services->ShowMessageText2(tree235, 57, 8, 37, 1);
        }
        services->game->Autosave();
        scene = kNetworkFight;
    } else if (Flag(401) && previousRoom == kDocks) {
        if (!Flag(94) && !Flag(267) && night && !NetworkGame()) {
            scene = kNightFight;
            services->game->Autosave();
            if (Class3()) {
                services->ShowMessageText2(tree235, 57, 8, 37, 1);
            }
        }
    } else if (Flag(230) && !Flag(160)) {
        // Set at once, so this scene is chosen on one fresh entry only.
        SetFlag(160, true);
        scene = kSpot60;
    } else if (Flag(176) && services->state.word1212 != Day()) {
        scene = kPlaceOfItem;
    } else if (Flag(383) && !Flag(221) && !Flag(130) && !Flag(270) && night) {
        scene = kAmbush;
    } else if (Flag(546) && !Flag(548)) {
        // Shutdown stores the current day here when it sets flag 546. If that was day 12, the
        // scene is ready from day 12 on, the same day included.
        if (Day() >= services->state.words1252[2]) {
            scene = kToTheHall;
        }
    } else if (!NetworkGame()) {
        if (Flag(395) && Flag(344) && !Flag(550) && !Flag(546) && !Flag(412) && night) {
            if (Class3()) {
                services->ShowMessageText2(tree235, 1, 209, 0, 1);
            }
            // Needs six flag conditions and night, outside a network game; the resident's walk
            // below is considered only when these fail.
            scene = kContactWaits;
        } else if ((Class3() || ClassBit(1)) && Flag(174) && !Flag(175)) {
            scene = kResidentLeaves;
        }
    }
    ChooseLastStep();
    return scene;
}

// The frames follow the flags, not the scene, so the two objects look right whichever scene was
// chosen. A fresh raid returns before this step, while a restored one passes through it.
void KzStage230Room::ChooseLastStep() {
    if (Flag(176) && services->state.word1212 != Day() && object33 != nullptr) {
        object33->SetTargetFrame(1);
    }
    if (Flag(230) && object36 != nullptr) {
        object36->SetTargetFrame(1);
    }
}

// Repeats the visible effects of a saved scene without choosing again, so flags set by ChooseScene
// are not touched.
void KzStage230Room::RestoreScene() {
    switch (words->scene) {
    case kPlaceOfItem:
        if (object33 != nullptr) {
            // Set without asking the day, because ChooseLastStep would skip the frame if word1212
            // is already today.
            object33->SetTargetFrame(1);
        }
        break;
    case kSpot60:
        if (object36 != nullptr) {
            object36->SetTargetFrame(1);
        }
        break;
    case kNightFight:
        services->game->Autosave();
        break;
    case kNetworkFight:
        services->game->Autosave();
        SealStreet();
        break;
    case kRaid:
        StartRaid();
        break;
    default:
        break;
    }
    ChooseLastStep();
}

// Reached from both ChooseScene and RestoreScene. The names must have been read first.
void KzStage230Room::StartRaid() {
    words->scene = kRaid;
    for (int32_t i = 0; i < kGuards; ++i) {
        // A guard that already exists is kept, so a second call creates no doubles; it does refill
        // his health and set his hooks again.
        if (guards[i] == nullptr) {
            guards[i] = services->CreateMonster(kGuardKind, names[kGuardName], kGuardEntries[i], nullptr);
        }
        KzCharacter* guard = guards[i];
        if (guard == nullptr) {
            continue;
        }
        if (KzStats* stats = guard->GetStats()) {
            // The guards' strength is the room's: a kind whose statistics
            // hold less is given the maximum to carry it.
            if (stats->MaxHealth() < kGuardHealth) {
                stats->maxHealthOverride = kGuardHealth;
            }
            stats->SetHealth(kGuardHealth);
        }
        guard->SendProperty17(kHostile);
        static_cast<KzCombatant*>(guard)->SendProperty12(kGuardAttack);
        guard->deathCallback = OnDefeat;
        guard->SetMessageTree(tree199, 34);
    }
    raidStarted = 1;
}

// The name is a NameSlot used as an index without a range check. The result may be null, and an
// actor made here belongs to the room, which deletes it in Shutdown.
KzCharacter* KzStage230Room::Npc(int32_t kind, int32_t name, int32_t entry, KzCharacter::NotifyHookFn hook) {
    return services->CreateNpc(kind, names[name], entry, hook);
}

// Affects just the model. A hidden character still stands in the way, which is why callers pair
// this with SetObstacle. Null and objects of other types are ignored.
void KzStage230Room::Show(KzWorldObject* o, bool shown) {
    if (o == nullptr || o->type != kKzCharacterType) {
        return;
    }
    if (KzSceneModel* model = static_cast<KzCharacter*>(o)->SceneModel()) {
        shown ? model->Show() : model->Hide();
    }
}

// A missing character or one without statistics counts as 0, the same as a defeated one.
int32_t KzStage230Room::Health(KzCharacter* c) {
    KzStats* stats = c != nullptr ? c->GetStats() : nullptr;
    return stats != nullptr ? stats->value[KzStats::kHealth] : 0;
}

// Leaves the ambushers hidden, passable and with property 17 at 0, until ArmAmbushers reverses
// this. Places without a fitting character become null.
void KzStage230Room::FindAmbushers() {
    for (int32_t i = 0; i < kAmbushers; ++i) {
        KzWorldObject* o = services->FindRoomObject(kFirstAmbusher + i);
        ambushers[i] = o != nullptr && o->type == kKzCharacterType ? static_cast<KzCharacter*>(o) : nullptr;
        if (KzCharacter* a = ambushers[i]) {
            Show(a, false);
            a->SetObstacle(0);
            a->SendProperty17(0);
        }
    }
    if (services->combat != nullptr) {
        services->combat->option[1] = 2;
    }
}

// Works on the pointers FindAmbushers stored, so that must have run first; null places are
// skipped.
void KzStage230Room::ArmAmbushers() {
    for (KzCharacter* a : ambushers) {
        if (a != nullptr) {
            Show(a, true);
            a->SetObstacle(1);
            a->deathCallback = DefaultDefeat;
            a->SendProperty17(kHostile);
            a->SendProperty2(0);
        }
    }
}

// Creates or finds the actors and hooks their callbacks. Many are created hidden and passable so
// that a later script can bring them in without creating them then.
void KzStage230Room::SetUpScene() {
    const int32_t scene = words->scene;
    // In a network game the ambushers are ready from the start, whatever the scene is.
    if (NetworkGame()) {
        FindAmbushers();
        ArmAmbushers();
    }
    if (scene == kNightFight) {
        rescuer = Npc(kRescuerKind, kRescuerName, 30, nullptr);
        if (rescuer != nullptr) {
            rescuer->SetObstacle(0);
            Show(rescuer, false);
        }
    }
    doorGuard = Npc(kGuardKind, kGuardName, 6, DoorGuardFilter);
    if (doorGuard != nullptr) {
        doorGuard->SendProperty1(1);
        Show(doorGuard, false);
    }
    KzWorldObject* found = services->FindRoomObject(kAssailantObject);
    assailant =
        found != nullptr && found->type == kKzCharacterType ? static_cast<KzCharacter*>(found) : nullptr;
    if (assailant != nullptr) {
        Show(assailant, false);
        assailant->SendProperty2(0);
        assailant->SendProperty17(kAssailantMode);
        assailant->notifyHook = AssailantFilter;
        assailant->deathCallback = OnDefeat;
        static_cast<KzCombatant*>(assailant.Get())->SendProperty12(kAssailantAttack);
        assailant->attackCallback = AssailantAttackFilter;
        // fightBegun is kept in the game-state block, so coming back in mid-fight shows the
        // assailant again and closes the street. The health test keeps a defeated one hidden.
        if (words->fightBegun != 0 && Health(assailant) > 0) {
            Show(assailant, true);
            SealStreet();
        }
    }
    if (scene == kContactWaits) {
        if (assailant != nullptr) {
            // Overrides the kAssailantMode sent above, so this must stay after it.
            assailant->SendProperty17(0);
        }
        contact = Npc(kContactKind, kContactName, Flag(545) ? 18 : 16, ContactFilter);
        if (contact != nullptr) {
            if (Flag(545) && Flag(546)) {
                // He lies in the street as after the murder.
                contact->SetMotion(3);
                contact->PlayAnimation(0, 3);
            }
            contact->deathCallback = OnDefeat;
            Show(contact, false);
            contact->SetObstacle(0);
        }
    }
    if (scene == kToTheHall) {
        contact = Npc(kContactKind, kContactName, 18, ContactFilter);
        if (contact != nullptr) {
            contact->SetMotion(3);
            contact->PlayAnimation(0, 3);
        }
        streetGuard = Npc(kGuardKind, kGuardName, 23, PassFilter);
        if (streetGuard != nullptr) {
            streetGuard->SendProperty17(0);
        }
    }
    // The guard placed for kToTheHall is kept; in other scenes a hidden one is made at entry 22
    // instead.
    if (streetGuard == nullptr) {
        streetGuard = Npc(kGuardKind, kGuardName, 22, PassFilter);
        if (streetGuard != nullptr) {
            streetGuard->deathCallback = OnDefeat;
            Show(streetGuard, false);
            streetGuard->SetObstacle(0);
        }
    }
    // The flags are tested again for kResidentLater because a restored scene word may be older
    // than the flags, and the resident must not return once flag 266 is set.
    const bool residentHere = scene == kResidentTalks || (scene == kResidentLater && Flag(29) && !Flag(266));
    if (object35 != nullptr) {
        object35->SetTargetFrame(residentHere ? 1 : 0);
    }
    if (residentHere) {
        resident = Npc(kResidentKind, kResidentName, 55, ResidentFilter);
    }
    if (hero != nullptr) {
        // The hero outlives the room, so Shutdown has to clear these three hooks or they would
        // still call into it after it is gone.
        hero->notifyHook = HeroFilter;
        hero->attackCallback = AssailantAttackFilter;
        hero->deathCallback = OnDefeat;
    }
    if (services->combat != nullptr) {
        services->combat->option[1] = 2;
    }
}

// Plays the resident's way from entry 10 through the side door as one script with input blocked.
// The view's focus code goes to him first and back to the hero before input returns.
void KzStage230Room::StartResidentWalk() {
    if (Flag(175)) {
        return;
    }
    resident = Npc(kResidentKind, kResidentName, 10, ResidentFilter);
    KzScript* script = resident != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    AddCode(script, kKzAfterPrevious, 10, kFocus, resident);
    script->AddWalkToEntryFacing(kKzWithPrevious, 0, resident, 8, 0);
    if (hero != nullptr) {
        script->AddWalkToEntryFacing(kKzAfterPrevious | kKzDetached, 0, hero, 67, 0);
    }
    for (int32_t entry : {14, 11, 12, 9}) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, resident, entry, 0);
    }
    script->AddPlaySample(kKzAfterPrevious, 0, kSideDoorOpens, 1.0, 0);
    if (sideDoor != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, sideDoor, 0, 0, 0);
    }
    // The region is opened only after the door animation step and before entries 28 and 29, which
    // lie on his way through; it is soft-blocked again behind him.
    script->AddUnblockRegion(kKzAfterPrevious, 0, kSideDoorRegion);
    for (int32_t entry : {28, 29}) {
        script->AddWalkToEntryFacing(kKzAfterPrevious, 10, resident, entry, 0);
    }
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, kSideDoorRegion);
    script->AddPlaySample(kKzAfterPrevious, 0, kSideDoorCloses, 1.0, 0);
    if (sideDoor != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, sideDoor, 1, 0, 0);
    }
    SayIn(script, kKzAfterPrevious, 10, tree235, 57, 8, 50);
    // Set near the end of the script, so a walk that never gets this far is offered again on the
    // next entry.
    script->AddSetFlag(kKzAfterPrevious, 10, 175);
    AddCode(script, kKzAfterPrevious, 10, kFocus, hero);
    script->AddUnblockInput(kKzAfterPrevious, 10, 1);
    script->Start();
}

// Starts the ticks for a hero who arrives poisoned, and also plays the guild door closing behind
// him when he comes from there.
void KzStage230Room::CheckPoison() {
    KzHeroStats* stats = services->heroStats;
    if (stats != nullptr && stats->Poison(0, 5) != 0) {
        if (KzScript* script = NewScript(20)) {
            StartPoisonTicks(script);
            script->Start();
        }
    }
    if (previousRoom == kGuild) {
        if (Sound* door = services->CreateSound(kDoorCloses, 0)) {
            door->Play();
        }
    }
}

// Only adds steps; the caller must start the script. The script receives the address of
// poisonCounter, so the room must outlive it.
void KzStage230Room::StartPoisonTicks(KzScript* script) {
    script->AddSetInt(kKzAfterPrevious, 0, &poisonCounter, 0);
    script->AddCall(kKzAfterPrevious | kKzDetached, 0, OnPoisonTick);
    script->SetRepeat(kKzRepeatForever, 3000);
}

// Also raises fightActive, which makes the light events work and the lights tick. The raid closes
// the street without that.
void KzStage230Room::SealStreet() {
    for (int32_t region : kSealRegions) {
        services->SoftBlockRegion(region);
    }
    services->SoftBlockRegion(kAlwaysSoft);
    if (words->scene != kRaid) {
        fightActive = 1;
    }
}

// Clearing fightActive also turns off the put-out and relight events. Update goes on ticking the
// lights afterwards only if assailantDefeated is set.
void KzStage230Room::UnsealStreet() {
    for (int32_t region : kSealRegions) {
        services->UnblockRegion(region);
    }
    services->SoftBlockRegion(kAlwaysSoft);
    FadeLights();
    fightActive = 0;
}

void KzStage230Room::StartLights() {
    for (KzBlueLight& light : lights) {
        light.Start();
    }
}

void KzStage230Room::FadeLights() {
    for (KzBlueLight& light : lights) {
        light.FadeOut();
    }
}

void KzStage230Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    // Put-out and relight codes act only while the street is closed.
    auto putOut = [this](int32_t k) {
        if (fightActive != 0) {
            lights[k].PutOut();
        }
    };
    // True only if the street is closed and the light reports that it was relit. Callers rely on
    // this to speak a remark just when something really changed.
    auto relight = [this](int32_t k) { return fightActive != 0 && lights[k].Relight(); };
    const int32_t scene = words->scene;
    switch (code) {
    case 100:
        if (Class3()) {
            services->ShowMessageText2(tree235, 57, 8, 16, 1);
        }
        break;
    case 101:
        if (scene == kNightFight) {
            // fightBegun keeps a second crossing from starting the fight again, even after a
            // restore.
            if (!Flag(94) && words->fightBegun == 0) {
                FightStarts();
            }
        } else if (scene == kToTheHall) {
            if (KzScript* script = NewScript(30)) {
                script->AddBlockInput(kKzFromStart, 100);
                if (hero != nullptr) {
                    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 17, 0);
                }
                SayIn(script, kKzAfterPrevious, 0, tree230, 4, 28, 12);
                script->AddSetFlag(kKzAfterPrevious, 0, 39);
                script->AddRoomChange(kKzAfterPrevious, 0, kHall, 0, 0, 0);
                script->AddUnblockInput(kKzAfterPrevious, 250, 1);
                script->Start();
            }
        } else if (scene == kContactWaits && !Flag(545)) {
            ContactTalkStarts();
        }
        break;
    case 102:
        relight(3);
        break;
    case 103:
        // One code with two uses: during the fight it puts out light 8, otherwise it springs the
        // ambush, at most once per visit thanks to ambushShown.
        if (fightActive != 0) {
            lights[8].PutOut();
        } else if (ambushShown == 0 && scene == kAmbush && !Flag(94)) {
            ambushShown = 1;
            Ambush();
        }
        break;
    case 201:
        if (scene == kNightFight && words->fightBegun != 0 && remark22Pending != 0) {
            remark22Pending = 0;
            Say(tree230, 6, 8, 22);
            services->SoftBlockRegion(3);
        }
        break;
    case 202:
        // relight must stay first in this test: placed after the others, it would be skipped once
        // the remark is spoken and the light would stay out.
        if (relight(0) && scene == kNightFight && words->fightBegun != 0 && remark21Pending != 0) {
            remark21Pending = 0;
            Say(tree230, 6, 8, 21);
        }
        break;
    case 203:
        putOut(0);
        break;
    case 204:
        // Out is asked before the region is blocked, so the back lane closes only when there is a
        // light to relight.
        if (fightActive != 0 && lights[2].Out()) {
            services->SoftBlockRegion(kBackLane);
            lights[2].Relight();
        }
        break;
    case 205:
        putOut(2);
        break;
    case 206:
        relight(1);
        break;
    case 207:
        putOut(1);
        break;
    case 208:
        putOut(3);
        break;
    case 209:
    case 211:
    case 213:
    case 215:
        // Odd codes relight and even codes put out lights 4 to 7. Code 213 gives 4 + 4 / 2 = 6,
        // and code 214 puts out the same light.
        relight(4 + (code - 209) / 2);
        break;
    case 210:
    case 212:
    case 214:
    case 216:
        putOut(4 + (code - 210) / 2);
        break;
    case 217:
        if (!IsDay()) {
            Say(tree235, 14, 4, 4);
        } else {
            GuildDoorScript(true);
        }
        break;
    case 700:
        // As with code 202, the light is relit first and on each event; only the remark and the
        // region block are limited to once.
        if (relight(8) && remark700Said == 0) {
            remark700Said = 1;
            Say(tree230, 6, 8, 22);
            services->SoftBlockRegion(67);
        }
        break;
    default:
        break;
    }
}

void KzStage230Room::OnViewChanged(int32_t) {
    if (Flag(27) || (!Skills12And13() && !Flag(263))) {
        services->SetViewAnimationFrame(6, 1);
    } else {
        KzEntryPosition(services, 9, lightPoint);
        if (services->spells != nullptr) {
            // The spell manager is given the address of a member, not of a local, and Shutdown
            // withdraws it before the room goes.
            services->spells->SetLightPoints(1, &lightPoint);
        }
    }
    if (!Flag(230)) {
        services->SetViewAnimationFrame(60, 1);
    }
    KzRoomView* view = services->game != nullptr && services->game->roomHost != nullptr
                           ? services->game->roomHost->currentView
                           : nullptr;
    for (int32_t k = 0; k < 4; ++k) {
        // A change of view makes the pictures once.
        if (graphics[k] != nullptr) {
            continue;
        }
        graphics[k] = services->CreateGraphic(kGraphicNumbers[k]);
        if (graphics[k] != nullptr && view != nullptr) {
            view->AttachGraphic(graphics[k]);
            graphics[k]->Draw(2);
        }
    }
}

void KzStage230Room::Update() {
    // The lights also tick after the assailant's defeat, when fightActive is already 0, so that
    // their fading can run on.
    if (fightActive != 0 || assailantDefeated != 0) {
        for (int32_t k : kTickOrder) {
            lights[k].Tick();
        }
    }
    UpdateDayNight();
}

// Opens the street first, while the services and lights are still in use. What the room created is
// deleted; characters it only found keep living and just lose their hooks.
void KzStage230Room::Shutdown() {
    UnsealStreet();
    for (auto& guard : guards) {
        delete guard.Get();
        guard = nullptr;
    }
    // Leaving with flag 547 set settles the matter: flag 546 and today's date let ChooseScene
    // offer kToTheHall later.
    if (Flag(547) && !Flag(546) && !Flag(550)) {
        SetFlag(546, true);
        services->state.words1252[2] = Day();
        // standingLost sits in the game-state block, so the loss is taken once across visits. A
        // value of 250 in skill 5 becomes 150; no lower limit is applied here.
        if (words->standingLost == 0) {
            words->standingLost = 1;
            if (KzHeroStats* stats = services->heroStats) {
                stats->SetAttribute(5, stats->GetSkill(5) - 100);
                stats->AdjustStanding(0);
            }
        }
    }
    for (KzGraphic*& g : graphics) {
        delete g;
        g = nullptr;
    }
    if (tune != nullptr) {
        tune->Set(nullptr, 0);
    }
    for (Sound** loop : {&dayLoop, &nightLoop, &tune}) {
        if (*loop != nullptr) {
            // A loop never started goes here; one that plays fades and goes by itself.
            if ((*loop)->IsPlaying() != 0) {
                (*loop)->Channel().keep = 0;
                (*loop)->FadeTo(0.0, 500, 1);
            } else {
                delete *loop;
            }
            *loop = nullptr;
        }
    }
    // These came from Npc and are the room's to delete; a reference that was never filled holds
    // null, which delete accepts.
    for (KzObjectRef<KzCharacter>* c : {&rescuer, &resident, &contact, &streetGuard, &doorGuard}) {
        delete c->Get();
        *c = nullptr;
    }
    // Neither is deleted: the assailant was found among the room's objects and the hero belongs to
    // the game.
    for (KzCharacter* c : {assailant.Get(), hero}) {
        if (c != nullptr) {
            c->notifyHook = nullptr;
            c->attackCallback = nullptr;
            c->deathCallback = nullptr;
        }
    }
    for (KzObjectRef<KzCharacter>& a : ambushers) {
        if (a != nullptr) {
            a->deathCallback = nullptr;
        }
    }
    // Deleted after the guards, which were given tree199 for their messages.
    for (KzMessageTree** tree : {&tree230, &tree235, &tree199}) {
        delete *tree;
        *tree = nullptr;
    }
    // Told to fade with no delay and then let go; the room drops its pointers without deleting the
    // sounds.
    for (Sound** loop : {&streetLoopA, &streetLoopB}) {
        if (*loop != nullptr) {
            (*loop)->Channel().keep = 0;
            (*loop)->FadeTo(0.0, 0, 1);
            *loop = nullptr;
        }
    }
    for (KzBlueLight& light : lights) {
        light.Stop();
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    hero = nullptr;
}

void KzStage230Room::OnNetCharacterCreated(KzCharacter* character) {
    // Never called by the engine; kept for the assailant of another player.
    if (character == nullptr) {
        return;
    }
    // This one is prepared like the assailant in SetUpScene but without the notify hook; others
    // become plain hostile characters.
    if (character->id == kObject35) {
        Show(character, false);
        character->SendProperty17(kAssailantMode);
        character->deathCallback = OnDefeat;
        static_cast<KzCombatant*>(character)->SendProperty12(kAssailantAttack);
        character->attackCallback = AssailantAttackFilter;
    } else {
        character->SendProperty17(kHostile);
        character->deathCallback = DefaultDefeat;
    }
}

// Reports 1 and changes nothing in the room, for characters whose defeat has no part in the story.
int32_t KzStage230Room::DefaultDefeat(KzCharacter*) {
    return 1;
}
