/*
 * Runs the outdoor scene that is room 680 by night and 681 by day: its sounds, its guards, and the
 * hero's climbs, levitation and way in by the drain. Init loads the message trees and hangs static
 * hooks on hero, guards and combat; Shutdown takes them off before it deletes the trees.
 * HandleEvent picks an action from the noun, the selected item, the hero's region and the flags,
 * and most actions are queued as a script. Script steps pass through OnScriptStep, which keeps the
 * room's own codes and lets other atoms execute themselves.
 */
#include "scenes/sifnos/stage680/KzStage680Room.h"

#include "game/world/KzAttack.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int32_t kNightRoom = 680;
constexpr int32_t kDayRoom = 681;
constexpr int32_t kNightInterior = 690;
constexpr int32_t kDayInterior = 691;
constexpr int32_t kOverland = 900;
constexpr int32_t kNameFile = 199;
constexpr int32_t kTextOnly = -1;

// Flags.
constexpr int32_t fSifnosAlarmed = 466;
constexpr int32_t fSifnosDone = 467;
// Set by both ways down, ClimbIntoDrain and levitation from above the drain, and cleared by both
// ways back up. EnterByDrain refuses without it.
constexpr int32_t fSifnosAtDrainGate = 468;
constexpr int32_t fSifnosOutHouse = 470;
constexpr int32_t fSifnosDoor = 472;
constexpr int32_t fSprungLeak = 490;
constexpr int32_t pfSifnos = 701;
constexpr int32_t pfSifnosStealth = 702;
constexpr int32_t pfDidBlackJack = 610;

// Items and spells.
constexpr int32_t kBlackjack = 101159;
constexpr int32_t kRope = 101157;
constexpr int32_t kLevitation = 101512;
constexpr int32_t kOpenSpell = 101500;

// Hot-spot nouns.
constexpr int16_t kDrainGate = 27;
constexpr int16_t kWallBelow = 29;
constexpr int16_t kDrainBelow = 30;
constexpr int16_t kWallAbove = 44;
constexpr int16_t kDrainAbove = 45;
constexpr int16_t kForceVerb = 49;

// Lines of file 680 (noun, verb, condition).
constexpr int16_t kClimbLine = 183;
constexpr int16_t kAllDownNoun = 41;
constexpr int16_t kBlackjackNoun = 40;
constexpr int16_t kBlackjackVerb = 103;
constexpr int16_t kRoomNoun = 39;
constexpr int16_t kRoomVerb = 8;
// A name entry in tree199. kDrainAbove is also 45 but is a hot-spot noun compared in HandleEvent,
// so the two do not clash.
constexpr int16_t kGuardName = 45;
constexpr int16_t kFallenGuardName = 82;

// Script codes of the room.
enum Code : int32_t {
    kGravity = 111,
    kKnockOut = 112,
    kScore = 113,
    kIntoDrainMouth = 114,
};

// Sounds.
constexpr int32_t kAmbience = 60395;
constexpr int32_t kNightLoop = 60403;
constexpr int32_t kDaySound = 60013;
constexpr int32_t kMusic = 70188;
constexpr int32_t kAlarm = 60529;

constexpr int32_t kNoMotion = 0x8000;
// Handed to CreateScript for every script of the room. The longest one, in ClimbOutOfDrain, queues
// its steps with 19 calls; check this number when a script grows.
constexpr int32_t kCapacity = 30;

// The spots the hero walks to first: {entry point, noun}.
constexpr KzRoomTableEntry kApproach[] = {{7, kWallBelow}, {9, 37}, {10, 42}, {25, 14}};

// Must have as many entries as kDaySprites: Init picks one of the two arrays with ?: inside a
// range-for, which compiles only while both have the same array type.
constexpr int32_t kNightSprites[] = {680004, 680005, 680006, 680107};
constexpr int32_t kDaySprites[] = {681000, 681001, 681002, 681107};

// The regions of each place.
constexpr int32_t kWallFootRegions[] = {80, 82, 83};
constexpr int32_t kOnWallRegions[] = {260, 261, 262, 104, 105, 414, 15, 16, 21, 22};
constexpr int32_t kAboveDrainRegions[] = {110, 109, 108, 111, 266, 268, 267};
constexpr int32_t kAtDrainRegions[] = {443, 377, 378, 379, 380, 381, 382, 383, 384, 385};

// The array length is deduced, so the region lists may differ in size and grow without a count to
// maintain.
template <size_t N> bool Holds(const int32_t (&regions)[N], int32_t region) {
    return std::find(std::begin(regions), std::end(regions), region) != std::end(regions);
}

// The patrols of the first two guards: {entry point, wait}.
struct Patrol {
    int32_t entry;
    int32_t wait;
};
// One row for each patrolling guard, indexed by guard slot, so only slots 0 and 1 may read it.
constexpr Patrol kPatrols[2][2] = {{{6, 300}, {3, 300}}, {{5, 300}, {4, 300}}};

// The room's guards are monsters; the sample world makes them of kind 74.
KzMonster* AsGuard(KzWorldObject* object) {
    // static_cast checks nothing at run time, so the object type and then the character kind are
    // tested before each cast. Null or any other object gives null, which leaves that guard slot
    // empty.
    if (object == nullptr || object->type != kKzCharacterType) {
        return nullptr;
    }
    auto* character = static_cast<KzCharacter*>(object);
    return character->kind == kKzMonsterCharacterKind ? static_cast<KzMonster*>(character) : nullptr;
}

// A null character and one without stats both give 0, so callers treat them like a fallen guard.
int32_t HealthOf(KzCharacter* character) {
    KzStats* stats = character != nullptr ? character->GetStats() : nullptr;
    return stats != nullptr ? stats->value[KzStats::kHealth] : 0;
}

} // namespace

// The global is cleared only while it still points here; if another room has already taken it,
// that pointer must survive.
KzStage680Room::~KzStage680Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The hooks are static and have no this, so they reach the room here. The cast is unchecked: it
// holds only while the current room is of this class, which is why Shutdown removes the hooks.
KzStage680Room* KzStage680Room::Current() {
    return static_cast<KzStage680Room*>(gKzRoom);
}

void KzStage680Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage680Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

// No region stands in two lists, so the order of the tests does not matter now; a region added to
// two would go to the first tested. Region 268 fails the first two lists and gives kAboveDrain,
// while 500 is in none and gives kNowhere.
KzStage680Room::Place KzStage680Room::PlaceOfRegion(int32_t region) {
    if (Holds(kWallFootRegions, region)) {
        return kWallFoot;
    }
    if (Holds(kOnWallRegions, region)) {
        return kOnWall;
    }
    if (Holds(kAboveDrainRegions, region)) {
        return kAboveDrain;
    }
    if (Holds(kAtDrainRegions, region)) {
        return kAtDrainGate;
    }
    return kNowhere;
}

// Worked out from the hero's region on each call and never stored, so a script that moves him must
// update his region before the next action can find the right place.
KzStage680Room::Place KzStage680Room::HeroPlace() const {
    return hero != nullptr ? PlaceOfRegion(hero->region) : kNowhere;
}

// Every line the room says itself comes from file 680, in both rooms.
int32_t KzStage680Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree680, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// The callback is what makes the room's own codes work, so scripts must be made here rather than
// with CreateScript directly. May return null; each caller then gives up without queuing anything.
KzScript* KzStage680Room::NewScript() {
    KzScript* script = services->CreateScript(kCapacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

void KzStage680Room::ScoreFlag(int32_t flag) {
    if (services->heroStats != nullptr) {
        services->heroStats->ScoreFlag(flag);
    }
}

// The vector is zeroed first, so a lookup that writes nothing leaves the origin and not the
// coordinates of an earlier call. True means the lookup returned 0.
bool KzStage680Room::EntryPoint(int32_t entry, KzVector& position) const {
    double heading = 0.0;
    int32_t region = -1;
    position = KzVector{};
    return services->GetEntryPoint(entry, &position, &heading, &region) == 0;
}

void KzStage680Room::Init(int32_t restored) {
    const int32_t shown = services->game->roomHost != nullptr ? services->game->roomHost->room : kNightRoom;
    // Whatever the host shows other than 681, or no host at all, counts as the night room.
    room = shown == kDayRoom ? kDayRoom : kNightRoom;
    // The view is chosen only on a fresh arrival from room 900; a restored game keeps its own.
    if (restored == 0 && services->game->previousRoom == kOverland) {
        services->currentView = 1;
    }
    services->game->Autosave();
    if (services->combat != nullptr) {
        services->combat->musicHook = OnCombatMusic;
    }

    // Guards are looked up only at night, so by day these slots stay null and AllGuardsDown
    // answers true.
    ambience = nightAmbience = music = nullptr;
    for (auto& guard : guards) {
        guard = nullptr;
    }
    // A levitating value left at 1 would make every climb refuse.
    levitating = 0;
    climbing = 0;
    // The trees must exist before SetRoomMessages and SetUpGuards, which hand them on.
    tree680 = services->CreateMessageTree(kNightRoom);
    tree681 = services->CreateMessageTree(kDayRoom);
    tree199 = services->CreateMessageTree(kNameFile);
    ScoreFlag(pfSifnos);
    hero = services->game->hero;
    if (hero != nullptr) {
        hero->notifyHook = OnHeroEvent;
    }
    services->SetRoomMessages(room == kDayRoom ? tree681 : tree680,
                              static_cast<int32_t>(std::size(kApproach)), kApproach,
                              Flag(fSifnosDone) ? 1 : 0);

    for (int32_t graphic : room == kDayRoom ? kDaySprites : kNightSprites) {
        services->CreateSpriteEffect(graphic, 0.0, 5.0, 32.0, 0.0003);
    }
    if (room == kNightRoom) {
        SetUpGuards();
    }

    services->StopAmbience(1000);
    music = StartLoop(kMusic, 2000);
    ambience = StartLoop(kAmbience, 3500);
    if (room == kDayRoom) {
        // Played once and not kept: it goes by itself when it ends, so the
        // room holds no pointer to it.
        if (Sound* day = services->CreateSound(kDaySound, 0)) {
            day->SetVolume(1.0);
            day->Play();
        }
    } else {
        // Unlike the loops from StartLoop, this one begins at full volume with no fade. It exists
        // only at night; FadeOut accepts the null left by day.
        nightAmbience = services->CreateSound(kNightLoop, 1);
        if (nightAmbience != nullptr) {
            nightAmbience->Channel().keep = 1;
            nightAmbience->SetVolume(1.0);
            nightAmbience->SetLoop(-1);
            nightAmbience->Play();
        }
    }
    // After a fight no closing track.
    if (services->combat != nullptr) {
        services->combat->closingTrack = 0;
    }
}

// The loop starts silent and is then faded up, so it never bursts in at full volume. The caller
// keeps the pointer, to be released through FadeOut; null means the sound could not be made.
Sound* KzStage680Room::StartLoop(int32_t number, int32_t fadeMs) {
    Sound* sound = services->CreateSound(number, 1);
    if (sound == nullptr) {
        return nullptr;
    }
    sound->Channel().keep = 1;
    sound->ClearPosition();
    sound->SetLoop(-1);
    sound->SetVolume(0.0);
    sound->Play();
    sound->FadeTo(1.0, fadeMs, 0);
    return sound;
}

// A sound the room held goes out over a second; nothing of the room is
// called when it ends.
void KzStage680Room::FadeOut(Sound*& sound) {
    if (sound == nullptr) {
        return;
    }
    // The callback and the keep mark go before the fade starts, and the caller's pointer is nulled
    // at the end, so the room cannot touch the sound again.
    sound->Set(nullptr, 0);
    sound->Channel().keep = 0;
    sound->FadeTo(0.0, 1000, 1);
    sound = nullptr;
}

// Guards.

void KzStage680Room::SetUpGuards() {
    for (int32_t k = 0; k < kGuards; ++k) {
        guards[k] = AsGuard(services->FindRoomObject(kFirstGuardId + k));
    }
    for (int32_t k = 0; k < kGuards; ++k) {
        KzMonster* guard = guards[k];
        if (guard == nullptr) {
            continue;
        }
        // Once the place is done with, the guards are hidden and taken out of play, and get no
        // hooks or patrols.
        if (Flag(fSifnosDone)) {
            if (KzSceneModel* model = guard->SceneModel()) {
                model->Hide();
            }
            guard->inPlay = 0;
            guard->SetCombatState(0);
            continue;
        }
        const bool patrols = k < 2;
        // A patrol guard at zero health is skipped before any hook or patrol point is added. He
        // stays in his slot, so AllGuardsDown still sees him and counts him as down. Guards from
        // slot 2 on are not tested for health here.
        if (patrols && HealthOf(guard) <= 0) {
            continue; // a fallen patrol guard is left as he lies
        }
        if (patrols) {
            for (const Patrol& point : kPatrols[k]) {
                guard->AddPatrolPoint(point.entry, point.wait);
            }
            guard->targetFilter = OnGuardTarget;
        }
        guard->notifyHook = OnGuardEvent;
        guard->SetMessageTree(tree199, kGuardName);
        guard->deathCallback = OnGuardDeath;
    }
}

// Gives -1 for null and for a character who is not one of this room's guards, which TryBlackjack
// uses to turn strangers away.
int32_t KzStage680Room::SlotOf(const KzCharacter* guard) const {
    for (int32_t k = 0; k < kGuards; ++k) {
        if (guard != nullptr && guards[k].Get() == guard) {
            return k;
        }
    }
    return -1;
}

// A missing guard counts as down: the lines ask whether any guard still
// stands.
bool KzStage680Room::AllGuardsDown() const {
    for (const auto& guard : guards) {
        if (guard != nullptr && HealthOf(guard) > 0) {
            return false;
        }
    }
    return true;
}

void KzStage680Room::SoundAlarm() {
    Sound* bell = services->CreateSound(kAlarm, 0);
    if (bell != nullptr) {
        bell->Channel().keep = 0;
        bell->SetVolume(1.0);
        bell->Play();
    }
}

// Returns 1 only for someone who is not a guard of this room; otherwise 0, whether the try
// succeeds, fails or is refused. One failed try sets fSifnosAlarmed, and from then on each try
// ends at the refusal line.
int32_t KzStage680Room::TryBlackjack(KzCharacter* guard) {
    const int32_t slot = SlotOf(guard);
    if (slot < 0) {
        return 1;
    }
    if (Flag(fSifnosAlarmed)) {
        Say(kBlackjackNoun, kBlackjackVerb, 6);
        return 0;
    }
    KzHeroStats* stats = services->heroStats;
    const bool first = stats != nullptr && stats->SkillCheck(12, 400, 0) != 0;
    const bool second = first && stats->SkillCheck(6, 350, 0) != 0;
    if (first && second) {
        KzScript* script = hero != nullptr ? NewScript() : nullptr;
        if (script == nullptr) {
            return 0;
        }
        script->AddAnimate(kKzFromStart, 0, hero, 15, 0);
        // The slot number is queued rather than the guard's pointer, so KnockOutStep looks him up
        // again when the blow falls. The order is the hero's swing, the damage, the guard's
        // animation, then the score.
        script->AddAtom(kKzAfterPrevious, 0, kKnockOut, KzScriptInt(slot), {}, {}, {}, {});
        script->AddAnimate(kKzAfterPrevious, 0, guard, 22, 1);
        script->AddAtom(kKzAfterPrevious, 0, kScore, KzScriptInt(pfDidBlackJack), {}, {}, {}, {});
        script->Start();
        return 0;
    }
    Say(kBlackjackNoun, kBlackjackVerb, first ? 8 : 7);
    SoundAlarm();
    services->state.SetFlag(fSifnosAlarmed, true);
    return 0;
}

// The all-down line is spoken only when this guard and all the others are at zero health; with one
// still standing the query just returns 1. Using the blackjack goes to TryBlackjack, and its
// result is passed back.
int32_t KzStage680Room::OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event) {
    KzStage680Room* room = Current();
    if (room == nullptr || guard == nullptr) {
        return 1;
    }
    if (type == KzQueryOf(kKzEventAct) && HealthOf(guard) <= 0 && room->AllGuardsDown()) {
        room->Say(kAllDownNoun, 4, 0);
        return 1;
    }
    (void)event;
    if (type == kKzEventUseItem && room->SelectedItem() == kBlackjack) {
        return room->TryBlackjack(guard);
    }
    return 1;
}

// Moves the guard from the living name entry to the fallen one in the same tree, so his label
// changes as he dies.
int32_t KzStage680Room::OnGuardDeath(KzCharacter* guard) {
    KzStage680Room* room = Current();
    if (room != nullptr && guard != nullptr) {
        guard->SetMessageTree(room->tree199, kFallenGuardName);
    }
    return 1;
}

// Installed on the patrol guards only. It rings the bell but does not set fSifnosAlarmed, so a
// blackjack try is still allowed afterwards.
int32_t KzStage680Room::OnGuardTarget(KzCharacter*, KzCharacter*) {
    if (KzStage680Room* room = Current()) {
        room->SoundAlarm();
    }
    return 1;
}

int32_t KzStage680Room::OnHeroEvent(KzCharacter*, int32_t, KzRoomEvent*) {
    return 1;
}

// A fight neither stops the room's ambience nor starts it again.
void KzStage680Room::OnCombatMusic(int32_t, int32_t) {}

// The knock-out: six blows of a fifth of the guard's health each, from the
// hero's side. A guard of less than five points still takes one a blow, so
// that a blow that lands always tells.
void KzStage680Room::KnockOutStep(int32_t slot) {
    // The slot comes out of a script atom, so its range is checked before it is used as an index.
    KzMonster* guard = slot >= 0 && slot < kGuards ? guards[slot].Get() : nullptr;
    if (guard == nullptr || hero == nullptr) {
        return;
    }
    // Worked out once before the first blow, so all six are equal: health 100 gives six of
    // strength 20, and health 3 gives 0, raised to 1.
    const int32_t damage = std::max(1, HealthOf(guard) / 5);
    // The slot is read again before every blow, so the loop stops if a hit has emptied it.
    for (int32_t blow = 0; blow < 6 && guards[slot] != nullptr; ++blow) {
        KzAttackRecord hit;
        hit.kind = 4;
        hit.strength = damage;
        hit.third = 10000;
        // The blow points the way the hero faces; std::cos and std::sin take radians, so heading 0
        // gives direction (1, 0).
        hit.direction[0] = std::cos(hero->heading);
        hit.direction[1] = std::sin(hero->heading);
        hit.attacker = hero;
        guard->TakeHit(hit, 0);
    }
}

// The room's codes are recognised as one unbroken range, so a new code must lie between the first
// and last named here, or the bounds must move, and it needs a case in RunCode. With no current
// room the atom executes itself.
uint32_t KzStage680Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage680Room* room = Current();
    if (room == nullptr || atom->code < kGravity || atom->code > kIntoDrainMouth) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

// kGravity reads its number from value[0], while kKnockOut and kScore read target; the AddAtom
// calls must fill the matching argument. Each code finishes in one step, so the script moves
// straight on.
uint32_t KzStage680Room::RunCode(KzScriptAtom* atom) {
    switch (atom->code) {
    case kGravity:
        if (hero != nullptr) {
            hero->SendProperty0(atom->value[0].i);
        }
        break;
    case kKnockOut:
        KnockOutStep(atom->target.i);
        break;
    case kScore:
        ScoreFlag(atom->target.i);
        break;
    case kIntoDrainMouth:
        if (hero != nullptr) {
            hero->position = KzVector{8.088, -66.425, 26.0794};
        }
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

// Room slots.

void KzStage680Room::OnCombatStart() {
    // Only the music gives way to the fight. The pointer is kept, because OnCombatEnd plays the
    // same sound again.
    if (music != nullptr) {
        music->FadeTo(0.0, 2000, 1);
    }
}

void KzStage680Room::OnCombatEnd(int32_t) {
    if (music != nullptr) {
        // Silenced before Play, so that the music returns by the two-second fade and not at once.
        music->SetVolume(0.0);
        music->Play();
        music->FadeTo(1.0, 2000, 0);
    }
}

void KzStage680Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    if (code != 69) {
        return;
    }
    const KzRoomTarget target{room == kDayRoom ? kDayInterior : kNightInterior, 0, 0};
    services->RequestRoomChange(&target, 0);
}

// Gives 0 when there is no interface or nothing is selected, which matches none of the item
// numbers compared in this room.
int32_t KzStage680Room::SelectedItem() const {
    KzInterfaceMgr* ui = services->interfaceMgr;
    KzInventoryItem* entry = ui != nullptr ? ui->SelectedItem() : nullptr;
    return entry != nullptr ? entry->item : 0;
}

// Each noun works only from the place that fits it: noun 44 climbs down only from the wall, noun
// 45 climbs in only from above the drain. The item is read once at the top, so each branch judges
// the same selection.
int32_t KzStage680Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const Place place = HeroPlace();
    const int32_t item = SelectedItem();
    if (type == KzQueryOf(kKzEventAct)) {
        switch (noun) {
        case kDrainGate:
            if (!Flag(fSifnosAtDrainGate)) {
                return 0;
            }
            // After a first entry the talk is skipped and the hero goes straight in.
            if (Flag(fSifnosOutHouse)) {
                EnterByDrain(-1);
            } else {
                DrainTalk();
            }
            return 0;
        case kWallBelow:
            if (place == kWallFoot) {
                ClimbUp();
                return 0;
            }
            // Away from the wall's foot no climb starts; the event gets an entry point and 1 is
            // returned.
            event->entryPoint = 13;
            return 1;
        case kDrainBelow:
            if (place == kAtDrainGate) {
                ClimbOutOfDrain();
                return 0;
            }
            return 1;
        case kWallAbove:
            if (place == kOnWall) {
                ClimbDown();
                return 0;
            }
            return 1;
        case kDrainAbove:
            if (place == kAboveDrain) {
                ClimbIntoDrain();
                return 0;
            }
            if (place != kAtDrainGate) {
                event->entryPoint = 11;
            }
            return 1;
        default:
            return 1;
        }
    }
    // Levitation may arrive as a query and again as the cast itself. Both go to LevitationRequest,
    // where the levitating mark keeps the second from starting another script.
    if (type == KzQueryOf(kKzEventCastSpell)) {
        return item == kLevitation ? LevitationRequest() : 1;
    }
    if (type == kKzEventUseItem) {
        if (noun == kDrainGate && event->verb == kForceVerb) {
            EnterByDrain(1);
            return 0;
        }
        if (noun == kWallBelow || noun == kDrainBelow) {
            if (item != kRope) {
                return 1;
            }
            if (noun == kWallBelow) {
                if (place == kOnWall) {
                    ClimbDown();
                } else if (place == kWallFoot) {
                    ClimbUp();
                }
                return 1;
            }
            if (place == kAboveDrain) {
                ClimbIntoDrain();
            } else if (place == kAtDrainGate) {
                ClimbOutOfDrain();
            }
            return 0;
        }
        if (noun == kWallAbove && place == kOnWall) {
            ClimbDown();
            return 0;
        }
        if (noun == kDrainAbove) {
            // Using any item on this noun counts as a plain act: from region 110 it climbs into
            // the drain and returns 0.
            return HandleEvent(KzQueryOf(kKzEventAct), event);
        }
        return 1;
    }
    if (type == kKzEventCastSpell) {
        if (item == kLevitation) {
            return LevitationRequest();
        }
        if (noun == kDrainGate && item == kOpenSpell) {
            EnterByDrain(0);
            return 0;
        }
    }
    return 1;
}

// Climbs, the drain and levitation. Each refuses while a levitation runs.

void KzStage680Room::ClimbUp() {
    // climbing stays 1 until the last step of the script, so a second request during the climb
    // does nothing.
    if (climbing != 0 || levitating != 0 || hero == nullptr) {
        return;
    }
    KzScript* script = NewScript();
    if (script == nullptr) {
        return;
    }
    // Set only once the script exists; set earlier, a failed creation would block this climb for
    // good.
    climbing = 1;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 7, 0);
    script->AddSay(kKzAfterPrevious, 0, tree680, kWallBelow, kClimbLine, 14, nullptr);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    // The 0 sent here is paired with the 1 sent after the hero is placed at the top. A script that
    // sends the first must also reach the second.
    script->AddAtom(kKzAfterPrevious, 0, kGravity, {}, KzScriptInt(0), {}, {}, {});
    script->AddAnimate(kKzAfterPrevious, 100, hero, 58, -1);
    script->AddSetCommandPriority(kKzWithPrevious | kKzDetached, 0, hero, 75);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddPlaceAtEntry(kKzWithPrevious, 0, hero, 8, 0);
    script->AddAtom(kKzAfterPrevious, 0, kGravity, {}, KzScriptInt(1), {}, {}, {});
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // The script writes through this address, so the room must outlive it.
    script->AddSetInt(kKzAfterPrevious, 0, &climbing, 0);
    script->Start();
}

void KzStage680Room::ClimbDown() {
    if (levitating != 0 || hero == nullptr) {
        return;
    }
    KzScript* script = NewScript();
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddSay(kKzAfterPrevious, 0, tree680, kWallBelow, kClimbLine, 15, nullptr);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 8, 0);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 59, -1);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    // HeroPlace goes by the region, so without this step the room would not know he has left the
    // wall.
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage680Room::ClimbIntoDrain() {
    if (levitating != 0 || hero == nullptr) {
        return;
    }
    KzScript* script = NewScript();
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddSay(kKzAfterPrevious, 0, tree680, kDrainBelow, kClimbLine, 15, nullptr);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 16, 0);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 59, -1);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 24, 0);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    // From here on the drain gate answers to acts, and EnterByDrain is allowed.
    script->AddSetFlag(kKzAfterPrevious, 0, fSifnosAtDrainGate);
    script->Start();
}

void KzStage680Room::ClimbOutOfDrain() {
    if (levitating != 0 || hero == nullptr) {
        return;
    }
    KzVector top;
    // Looked up before the script is built, because both the thrown line and the height condition
    // below need the top's coordinates.
    EntryPoint(16, top);
    KzScript* script = NewScript();
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddSay(kKzAfterPrevious, 0, tree680, kWallBelow, kClimbLine, 14, nullptr);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 12, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 34, -1);
    script->Projectile(kKzAfterPrevious, 0, KzVector{top.x, top.y, top.z - 1.0}, 0, 0.0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 35, -1);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 36, -1);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    // Held until the hero has risen past the height the rope reaches.
    const auto crossing = static_cast<intptr_t>(9.0 * std::trunc(top.z - 4.5));
    script->AddAnimate(kKzOnHeightCrossed, crossing, hero, 38, 1);
    // He is put at a fixed point by the room's own code, then walks to entry 11 between the sends
    // of 0 and 1.
    script->AddAtom(kKzAfterPrevious, 0, kIntoDrainMouth, {}, {}, {}, {}, {});
    script->AddAtom(kKzAfterPrevious, 0, kGravity, {}, KzScriptInt(0), {}, {}, {});
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 11);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddAtom(kKzAfterPrevious, 0, kGravity, {}, KzScriptInt(1), {}, {}, {});
    script->AddAnimate(kKzAfterPrevious, 0, hero, 39, -1);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddClearFlag(kKzAfterPrevious, 0, fSifnosAtDrainGate);
    // The thrown line ends with the climb, not left hanging in the air.
    script->AddEndLineEffect(kKzAfterPrevious, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Mode 0, the open spell, adds a spoken line; -1, a repeat visit, and 1, force or the talk, run
// the same script without it.
void KzStage680Room::EnterByDrain(int32_t mode) {
    if (!Flag(fSifnosAtDrainGate) || levitating != 0 || hero == nullptr) {
        return;
    }
    // The leak is recorded at once, not as a script step, so it holds even if no script can be
    // made.
    if (Flag(fSifnosAlarmed)) {
        services->state.SetFlag(fSprungLeak, true);
    }
    KzScript* script = NewScript();
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 18, 0);
    if (mode == 0) {
        script->AddSay(kKzAfterPrevious, 0, tree680, kDrainGate, 143, 0, nullptr);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 19, 0);
    script->AddSetMotion(kKzAfterPrevious, 0, hero, 7);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 28);
    script->AddViewLightFade(kKzAfterPrevious, 1000, KzVector{0.0, 0.0, 0.0}, 1000);
    // Makes later acts on the gate skip DrainTalk.
    script->AddSetFlag(kKzAfterPrevious, 0, fSifnosOutHouse);
    script->AddSetFlag(kKzAfterPrevious, 0, fSifnosDoor);
    script->AddAtom(kKzAfterPrevious, 0, kScore, KzScriptInt(pfSifnosStealth), {}, {}, {}, {});
    script->AddSay(kKzAfterPrevious, 0, tree680, kRoomNoun, kRoomVerb, 2, nullptr);
    script->AddRoomChange(kKzAfterPrevious, 0, room == kDayRoom ? kDayInterior : kNightInterior, 0, 22, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage680Room::DrainTalk() {
    KzScript* script = hero != nullptr ? NewScript() : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 18, 0);
    // The casts hide OnDrainTalk's type from the compiler, so its parameters must be kept by hand
    // in step with what the conversation passes.
    script->AddConversation(kKzAfterPrevious, 100, tree680, kDrainGate, 4, 0,
                            reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(OnDrainTalk)), 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Only the choice with condition 5 gets special treatment; other replies return 1. In the offer
// phase the result depends on the hero's skills, and missing stats give 0. When chosen, it starts
// the entry with mode 1.
int32_t KzStage680Room::OnDrainTalk(KzConversationHookArgs* reply, int32_t phase) {
    KzStage680Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    const bool slipIn = reply->noun == kDrainGate && reply->verb == 4 && reply->condition == 5;
    if (!slipIn) {
        return 1;
    }
    if (phase == kKzTalkOffer) {
        KzHeroStats* stats = room->services->heroStats;
        return stats != nullptr && stats->HasSkills12And13() != 0 ? 1 : 0;
    }
    if (phase == kKzTalkChosen) {
        room->EnterByDrain(1);
    }
    return 1;
}

uint32_t KzStage680Room::EndLevitation(KzScriptAtom*) {
    if (KzStage680Room* room = Current()) {
        room->levitating = 0;
    }
    return kKzAtomDone;
}

// The moving hero is refused first, with a spoken line. With no hero the motion counts as 0, so
// the request goes on to Levitate, which clears levitating again and returns 1.
int32_t KzStage680Room::LevitationRequest() {
    const int32_t motion = hero != nullptr ? hero->motion.motion : 0;
    if (motion == 1 || motion == 3 || motion == 5) {
        Say(kRoomNoun, kRoomVerb, 11);
        return 0;
    }
    if (levitating != 0) {
        return 1;
    }
    // Marked before the script is built, so Levitate must clear it on each early return, and each
    // script it starts must reach EndLevitation; otherwise later climbs and levitations stay
    // blocked.
    levitating = 1;
    return Levitate();
}

// Place at n: the hero set down there and free again.
void KzStage680Room::PlaceAt(KzScript* script, int32_t entry) {
    script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, entry, 0);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
}

int32_t KzStage680Room::Levitate() {
    const Place place = HeroPlace();
    if (hero == nullptr || place == kNowhere) {
        levitating = 0;
        return 1;
    }
    KzScript* script = NewScript();
    if (script == nullptr) {
        levitating = 0;
        return 1;
    }
    // The script changes the hero's height directly through this pointer, so the hero must exist
    // until it ends.
    double* height = &hero->position.z;
    auto begin = [&](int32_t start, uint32_t castCondition) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, start, 0);
        script->AddCastSpell(castCondition, 10, hero, kLevitation, 0, nullptr, 0, 0);
    };
    KzVector at;
    switch (place) {
    case kWallFoot:
        begin(7, kKzAfterPrevious);
        EntryPoint(8, at);
        script->AddInterpolateDouble(kKzAfterPrevious, 10, 0, 0, height, at.z, 0, 2000);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, 8);
        PlaceAt(script, 8);
        script->AddCall(kKzAfterPrevious, 0, EndLevitation);
        break;
    case kOnWall:
        begin(13, kKzAfterPrevious);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        // Up to height 10, across to entry 14 in the air, then down to 0.
        script->AddInterpolateDouble(kKzAfterPrevious, 10, 0, 0, height, 10.0, 0, 1000);
        EntryPoint(14, at);
        script->WalkToPoint(kKzAfterPrevious, 0, hero, at);
        script->AddInterpolateDouble(kKzAfterPrevious, 10, 0, 0, height, 0.0, 0, 2000);
        PlaceAt(script, 14);
        script->AddCall(kKzAfterPrevious, 0, EndLevitation);
        break;
    case kAtDrainGate:
        begin(12, kKzWithPrevious);
        EntryPoint(16, at);
        script->AddInterpolateDouble(kKzAfterPrevious, 10, 0, 0, height, at.z, 0, 2500);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        // The same vector is refilled: entry 16 gave the height to rise to, entry 17 gives the
        // point to walk to.
        EntryPoint(17, at);
        script->WalkToPoint(kKzAfterPrevious, 0, hero, at);
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 16, 0);
        script->AddStopAction(kKzAfterPrevious, 0, hero);
        script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->AddCall(kKzAfterPrevious, 0, EndLevitation);
        script->AddClearFlag(kKzAfterPrevious, 0, fSifnosAtDrainGate);
        break;
    case kAboveDrain: {
        begin(11, kKzAfterPrevious);
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        KzVector mouth;
        EntryPoint(11, mouth);
        script->AddInterpolateDouble(kKzAfterPrevious, 0, 0, 0, height, mouth.z, 0, 1000);
        EntryPoint(15, at);
        // The walk keeps the mouth's height instead of entry 15's own, so he crosses level first
        // and sinks only in the next step.
        script->WalkToPoint(kKzAfterPrevious, 0, hero, KzVector{at.x, at.y, mouth.z});
        script->AddInterpolateDouble(kKzAfterPrevious, 10, 0, 0, height, at.z, 0, 2000);
        PlaceAt(script, 15);
        script->AddSay(kKzAfterPrevious, 0, tree680, kRoomNoun, kRoomVerb, 1, nullptr);
        script->AddCall(kKzAfterPrevious, 0, EndLevitation);
        script->AddSetFlag(kKzAfterPrevious, 0, fSifnosAtDrainGate);
        break;
    }
    // Already turned away at the top of the method; the case only completes the switch.
    case kNowhere:
        break;
    }
    script->Start();
    return 0;
}

void KzStage680Room::Shutdown() {
    // A hook is cleared only if it is still this room's own, so one installed since by someone
    // else stays in place.
    if (services->combat != nullptr && services->combat->musicHook == OnCombatMusic) {
        services->combat->musicHook = nullptr;
    }
    if (hero != nullptr && hero->notifyHook == OnHeroEvent) {
        hero->notifyHook = nullptr;
    }
    // The guards stay in the world; nothing of the module stays with them.
    for (auto& guard : guards) {
        if (KzMonster* g = guard) {
            if (g->notifyHook == OnGuardEvent) {
                g->notifyHook = nullptr;
            }
            if (g->deathCallback == OnGuardDeath) {
                g->deathCallback = nullptr;
            }
            if (g->targetFilter == OnGuardTarget) {
                g->targetFilter = nullptr;
            }
        }
        guard = nullptr;
    }
    FadeOut(music);
    FadeOut(ambience);
    FadeOut(nightAmbience);
    // Deleted only after the hooks are off, since OnGuardDeath uses tree199. Each pointer is
    // nulled, so a repeated Shutdown deletes nothing twice.
    delete tree680;
    tree680 = nullptr;
    delete tree681;
    tree681 = nullptr;
    delete tree199;
    tree199 = nullptr;
    hero = nullptr;
}

KZ_SCENE_MODULE(KzStage680Room)
