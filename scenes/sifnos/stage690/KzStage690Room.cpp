// The room object of the stronghold's inside: entry, music, the yard's hot
// spots, the climbs and the exits. The garrison is KzStage690Garrison.cpp.
#include "scenes/sifnos/stage690/KzStage690Keys.h"

#include "scenes/framework/KzHeldSound.h"

#include <iterator>

using namespace stage690;

KzStage690Room::~KzStage690Room() {
    // The global is cleared only while it still names this room, so another room that has taken
    // its place is left registered.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast does not check the type; the static callbacks of this class use it and test the result
// for null before going on.
KzStage690Room* KzStage690Room::Current() {
    return static_cast<KzStage690Room*>(gKzRoom);
}

void KzStage690Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage690Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage690Room::SetFlag(int32_t flag) {
    services->state.SetFlag(flag, true);
}

int32_t KzStage690Room::Say(int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(roomTree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// The callback is what brings the codes 113 to 117 to RunCode, so scripts of this room should be
// made here. The result may be null and callers test for it.
KzScript* KzStage690Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnScriptStep);
    }
    return script;
}

void KzStage690Room::ScoreFlag(int32_t flag) {
    if (services->heroStats != nullptr) {
        services->heroStats->ScoreFlag(flag);
    }
}

// Without a hero the height is 0.0, which HandleEvent takes as standing in the yard.
double KzStage690Room::HeroHeight() const {
    return hero != nullptr ? hero->position.z : 0.0;
}

bool KzStage690Room::Thief() const {
    return services->heroStats != nullptr && services->heroStats->HasSkills12And13() != 0;
}

// The game-state words of the room: how many of the stack the hero took
// (0-100) and the guards killed while the general lived (not below 0). Both
// come back from a saved game as they were written, so they are held to
// their ranges wherever the room reads them.
int32_t& KzStage690Room::Taken() {
    // The reference points into the saved state, so the corrected value is written back at once
    // and a caller's increment is saved too. A stored 120 becomes 100 and a stored -5 becomes 0.
    int32_t& taken = services->state.rules1104[kTakenWord];
    taken = taken < 0 ? 0 : (taken > kMostTaken ? kMostTaken : taken);
    return taken;
}

int32_t& KzStage690Room::Kills() {
    int32_t& kills = services->state.rules1104[kKillsWord];
    kills = kills < 0 ? 0 : kills;
    return kills;
}

void KzStage690Room::Init(int32_t restored) {
    // Whatever is not 691, including a missing host, is treated as the night room.
    const int32_t shown = services->game->roomHost != nullptr ? services->game->roomHost->room : kNightRoom;
    room = shown == kDayRoom ? kDayRoom : kNightRoom;
    services->game->Autosave();
    // The pointers are only emptied here, not deleted; letting go of clusters and sounds is the
    // work of Shutdown, which must have run before the room is set up again.
    for (KzClusterObject*& cluster : clusters) {
        cluster = nullptr;
    }
    ambience = nightAmbience = music = sequenceA = sequenceB = victoryMusic = nullptr;
    for (Sound*& layer : alertLayers) {
        layer = nullptr;
    }
    for (auto& member : garrison) {
        member = nullptr;
    }
    for (auto& guard : dayGuards) {
        guard = nullptr;
    }
    wizardSpot = 0;
    inCombat = 0;
    alertPlayed = 0;
    wizardHits = 0;
    wizardTeleporting = 0;
    // Called for their effect alone: they bring the two saved words into range on entry.
    Taken();
    Kills();

    // Both rooms use the tree of 690, so messages that differ by time of day need their own
    // condition, as in TakeFromStack.
    roomTree = services->CreateMessageTree(kNightRoom);
    // False only while fRiteTwoBegun is set and fSifnosDone is not.
    const bool safe = !Flag(fRiteTwoBegun) || Flag(fSifnosDone);
    services->SetRoomMessages(roomTree, static_cast<int32_t>(std::size(kApproach)), kApproach, safe ? 1 : 0);
    hero = services->game->hero;
    if (hero != nullptr) {
        // The hero shares these two callbacks with the garrison. OnHit counts nothing for him, and
        // OnCharacterDeath sends him to OnHeroDied.
        hero->attackCallback = OnHit;
        hero->deathCallback = OnCharacterDeath;
    }
    // DrainExit sets this flag on the way out, and coming in clears it.
    services->state.SetFlag(fSifnosAtDrainGate, false);

    if (room == kDayRoom) {
        doorObject = KzFindRoom2D(services, kDayDoor);
        drainObject = KzFindRoom2D(services, kDayDrain);
        if (drainObject != nullptr) {
            drainObject->SetFrame(0);
        }
    } else {
        doorObject = KzFindRoom2D(services, kNightDoor);
        if (doorObject != nullptr) {
            doorObject->SetFrame(-1);
        }
        drainObject = KzFindRoom2D(services, kNightDrain);
        // The loop runs over clusters but also indexes kClusterEntries, so the array must not grow
        // beyond the four entry points listed there.
        for (size_t k = 0; k < std::size(clusters); ++k) {
            clusters[k] = services->CreateClusterObjectAt(kClusterEntries[k], 0, 0, 400, 40, kClusterModel);
        }
        if (drainObject != nullptr) {
            drainObject->SetFrame(0);
        }
    }

    // Sounds come before the garrison: SetUpGarrison may bring back the general, and
    // StartGeneralMusic does nothing while the alert layers are missing.
    SetUpSounds();
    SetUpGarrison();

    // The door is heard on a real entry, not when a saved game is restored. The flag is used up so
    // that it sounds once.
    if (restored == 0 && Flag(fSifnosDoor)) {
        services->state.SetFlag(fSifnosDoor, false);
        if (Sound* door = services->CreateSound(kDoorSound, 0)) {
            door->Play();
        }
    }
}

// Sounds and music.

Sound* KzStage690Room::NewSound(int32_t number, int32_t streamed, int32_t keep) {
    Sound* sound = services->CreateSound(number, streamed);
    if (sound != nullptr) {
        sound->Channel().keep = static_cast<uint8_t>(keep);
    }
    return sound;
}

void KzStage690Room::SetUpSounds() {
    ambience = NewSound(kAmbience, 1, 1);
    if (ambience != nullptr) {
        ambience->SetLoop(-1);
        ambience->Play();
    }
    music = NewSound(kMusic, 1, 1);
    if (music != nullptr) {
        music->SetLoop(-1);
    }
    // Made in both rooms but started here only by night; in the day room Update starts and fades
    // it.
    nightAmbience = NewSound(kNightLoop, 1, 1);
    if (nightAmbience != nullptr) {
        nightAmbience->SetLoop(-1);
        if (room == kNightRoom) {
            nightAmbience->Play();
        }
    }
    if (room == kNightRoom) {
        victoryMusic = NewSound(kVictoryMusic, 1, 1);
        if (victoryMusic != nullptr) {
            victoryMusic->Set(OnVictoryMusicDone, 0);
            victoryMusic->SetVolume(1.0);
        }
        services->StopAmbience(1000);
        // The alert layers exist only if the general was alive on entry. An empty alertLayers[0]
        // therefore also serves as the sign that this visit has no battle music, and several
        // methods below test it.
        if (!Flag(fGeneralDead690)) {
            if (services->combat != nullptr) {
                // Keeps the usual battle music away while the room plays its own; Shutdown puts it
                // back to 0.
                services->combat->noBattleMusic = 1;
            }
            for (Sound*& layer : alertLayers) {
                layer = NewSound(kAlertLayer, 1, 1);
            }
            sequenceA = NewSound(kSequenceA[0], 1, 1);
            if (sequenceA != nullptr) {
                // The first number is the sound itself, so the queue starts at index 1 and holds
                // the other six.
                for (size_t k = 1; k < std::size(kSequenceA); ++k) {
                    sequenceA->QueueNext(kSequenceA[k]);
                }
                sequenceA->SetLoop(-1);
                // The argument tells the two sequences apart in OnSequenceLoop: 0 for this one, 1
                // for sequenceB.
                sequenceA->Set(OnSequenceLoop, 0);
            }
            sequenceB = NewSound(kSequenceB[0], 1, 1);
            if (sequenceB != nullptr) {
                for (size_t k = 1; k < std::size(kSequenceB); ++k) {
                    sequenceB->QueueNext(kSequenceB[k]);
                }
                sequenceB->SetLoop(-1);
                sequenceB->Set(OnSequenceLoop, 1);
            }
        }
    }
    StartRoomMusic();
}

namespace {

// Sounds that are null or not playing are passed over, so callers need not test them.
void FadeAway(Sound* sound) {
    if (sound != nullptr && sound->IsPlaying() != 0) {
        sound->FadeTo(0.0, 4000, 1);
    }
}

} // namespace

// Without alert layers nothing would replace the room's music, so it is left to play on.
void KzStage690Room::FadeOutMusic() {
    if (alertLayers[0] != nullptr) {
        FadeAway(music);
    }
}

void KzStage690Room::FadeOutLayers() {
    for (Sound* layer : alertLayers) {
        FadeAway(layer);
    }
    FadeAway(sequenceA);
    FadeAway(sequenceB);
}

void KzStage690Room::StartRoomMusic() {
    FadeOutLayers();
    if (music != nullptr) {
        music->SetVolume(1.0);
        music->Play();
    }
}

// Plays the first layer at once and lines up the rest against it: sequenceA 1707 later, the other
// two layers at 84660 and 197619.
void KzStage690Room::StartAlertMusic() {
    if (room != kNightRoom || alertLayers[0] == nullptr) {
        return;
    }
    FadeOutMusic();
    alertLayers[0]->SetVolume(1.0);
    alertLayers[0]->Play();
    if (sequenceA != nullptr) {
        sequenceA->PlayAfter(1707, 0);
    }
    if (alertLayers[1] != nullptr) {
        alertLayers[1]->SetVolume(0.7);
        alertLayers[1]->PlayAfter(84660, 0);
    }
    if (alertLayers[2] != nullptr) {
        alertLayers[2]->SetVolume(0.7);
        alertLayers[2]->PlayAfter(197619, 0);
    }
}

void KzStage690Room::OnSequenceLoop(void*, intptr_t argument) {
    KzStage690Room* self = Current();
    // Only sequenceA, whose argument is 0, starts the layers again; a loop of sequenceB ends here.
    if (self == nullptr || argument != 0 || self->alertLayers[0] == nullptr) {
        return;
    }
    self->alertLayers[0]->SetVolume(1.0);
    self->alertLayers[0]->Play();
    if (self->alertLayers[1] != nullptr) {
        self->alertLayers[1]->SetVolume(0.75);
        // Delays here run from the loop of sequenceA, which first began 1707 after the layers.
        // Hence 84660 - 1707 = 82953, and below 197619 - 1707 = 195912. A change to one set of
        // numbers needs the same change in the other.
        self->alertLayers[1]->PlayAfter(82953, 0);
    }
    if (self->alertLayers[2] != nullptr) {
        self->alertLayers[2]->SetVolume(0.75);
        self->alertLayers[2]->PlayAfter(195912, 0);
    }
}

// Replaces room and alert music with sequenceB. The opening sound is a new one, apart from the
// three layers, because those are being faded out in the same call.
void KzStage690Room::StartGeneralMusic() {
    if (alertLayers[0] == nullptr) {
        return;
    }
    if (Sound* stinger = NewSound(kAlertLayer, 1, 0)) {
        stinger->Play();
    }
    FadeOutMusic();
    for (Sound* layer : alertLayers) {
        FadeAway(layer);
    }
    FadeAway(sequenceA);
    if (sequenceB != nullptr) {
        // The same lead of 1707 that sequenceA has after the first layer in StartAlertMusic.
        sequenceB->PlayAfter(1707, 0);
    }
}

void KzStage690Room::Victory() {
    if (alertLayers[0] != nullptr) {
        FadeOutLayers();
    }
    if (victoryMusic != nullptr) {
        victoryMusic->Play();
    }
}

// Runs as the callback of the victory music and brings the room's music back through a script,
// after a wait of 32000.
void KzStage690Room::OnVictoryMusicDone(void*, intptr_t) {
    KzStage690Room* self = Current();
    KzScript* script = self != nullptr ? self->NewScript(10) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddAtom(kKzFromStart, 32000, kMusicAgain, {}, {}, {}, {}, {});
    script->Start();
}

// In the night room all running music gives way to a piece that starts after 1000 and rises from a
// volume of 0.1 to full.
void KzStage690Room::OnHeroDied() {
    if (room != kNightRoom) {
        return;
    }
    FadeOutMusic();
    FadeOutLayers();
    if (Sound* lament = NewSound(kLament, 1, 0)) {
        lament->SetVolume(0.1);
        lament->PlayAfter(1000, 0);
        lament->FadeTo(1.0, 2000, 0);
    }
}

void KzStage690Room::OnCombatStart() {
    // While this is 1, HandleEvent refuses the door and the drain.
    inCombat = 1;
    FadeOutMusic();
    if (Flag(fGeneralDead690)) {
        return;
    }
    // The alert music starts at most once a visit, since Init alone resets alertPlayed, and not at
    // all if the general has already appeared, as his own music has taken over.
    if (!Flag(fSifnosGeneral) && alertPlayed == 0) {
        alertPlayed = 1;
        StartAlertMusic();
    }
    // Done at the start of each fight, so losses from earlier ones can bring the wizard now.
    RallyGuards();
}

void KzStage690Room::OnCombatEnd(int32_t) {
    inCombat = 0;
}

// By day the night loop comes in at nightfall and goes at dawn.
void KzStage690Room::Update() {
    if (room != kDayRoom || nightAmbience == nullptr) {
        return;
    }
    const double t = services->state.timeOfDay;
    // Both bounds belong to the night: at exactly 23400 the loop may still start, just above it
    // the fade begins.
    const bool night = t <= kDayStart || t >= kDayEnd;
    const bool playing = nightAmbience->IsPlaying() != 0;
    if (night && !playing) {
        nightAmbience->SetVolume(0.0);
        nightAmbience->Play();
        nightAmbience->FadeTo(1.0, 2000, 0);
    } else if (!night && playing && !dawnFading) {
        // The loop goes on playing during its fade, so dawnFading keeps the next updates from
        // starting the fade over. The mark is lowered again at night.
        nightAmbience->FadeTo(0.0, 2000, 1);
        dawnFading = 1;
    }
    if (night) {
        dawnFading = 0;
    }
}

void KzStage690Room::OnNetCharacterCreated(KzCharacter*) {}

// Script codes.

uint32_t KzStage690Room::OnScriptStep(KzScriptAtom* atom) {
    KzStage690Room* self = Current();
    // Atoms with codes outside 113 to 117, or that arrive when no room is registered, carry out
    // their own step. A code within the range but without a case, such as 114, simply counts as
    // done.
    if (self == nullptr || atom->code < kGravity || atom->code > kMusicAgain) {
        return atom->Execute();
    }
    return self->RunCode(atom);
}

// The operand's place depends on the code: kGravity reads value[0], while kKnockedOut and kScore
// read target. What builds the atom must fill the same one.
uint32_t KzStage690Room::RunCode(KzScriptAtom* atom) {
    switch (atom->code) {
    case kGravity:
        if (hero != nullptr) {
            hero->SendProperty0(atom->value[0].i);
        }
        break;
    case kKnockedOut: {
        const int32_t slot = atom->target.i;
        // Looked up afresh because time has passed since the script was made; an empty slot is
        // skipped.
        if (KzMonster* guard = Member(slot)) {
            guard->SetMotion(kNoMotion);
            // TakeOutOfPlay is not used here because it would hide the model, and the stunned
            // guard should stay in sight.
            guard->inPlay = 0;
            if (slot == kSummonerSlot) {
                SummonWizard(true);
            }
        }
        break;
    }
    case kScore:
        ScoreFlag(atom->target.i);
        break;
    case kMusicAgain:
        if (music != nullptr) {
            music->SetLoop(-1);
            music->SetVolume(1.0);
            music->Play();
        }
        break;
    default:
        break;
    }
    // Each code finishes in a single step, so the script moves on at once.
    return kKzAtomDone;
}

// The yard.

int32_t KzStage690Room::TakeFromStack() {
    // A reference to the saved word, so the increment below is kept with the game.
    int32_t& taken = Taken();
    // After 100 pieces the next try gets a message instead, with condition 13 by night and 14 by
    // day, and returns 0. A successful take returns 1.
    if (taken >= kMostTaken) {
        Say(34, 8, room == kNightRoom ? 13 : 14);
        return 0;
    }
    if (Sound* clink = services->CreateSound(kTakeSound, 0)) {
        clink->SetVolume(1.0);
        clink->Play();
    }
    if (services->inventory != nullptr) {
        services->inventory->Add(kStackItem, 1, 0);
    }
    ++taken;
    return 1;
}

// With walkOut the script itself brings the hero to entry point 5, which the spell needs as it is
// cast from where he stands. For a plain act, kApproach already names that point for both door
// nouns.
void KzStage690Room::DoorExit(bool walkOut) {
    KzScript* script = NewScript(20);
    if (script == nullptr) {
        return;
    }
    // The first atom must start the script. If there is a door to open it takes that part and the
    // walk waits for it; if not, the walk begins at once.
    uint32_t next = kKzFromStart;
    if (doorObject != nullptr) {
        script->AddAnimateToFrame(kKzFromStart, 0, doorObject, 0, 0, 0);
        next = kKzAfterPrevious;
    }
    if (room == kNightRoom) {
        script->AddPlaySample(kKzWithPrevious, 0, kDoorOpens, 1.0, 0);
    }
    if (walkOut && hero != nullptr) {
        script->AddWalkToEntryFacing(next, 0, hero, 5, 0);
    }
    script->AddRoomChange(kKzAfterPrevious, 100, room == kNightRoom ? kNightExterior : kDayExterior, 0, 22,
                          0);
    script->Start();
}

// Opens the drain, walks the hero to entry point 37 and changes room, with input blocked for the
// whole way.
void KzStage690Room::DrainExit() {
    KzScript* script = hero != nullptr ? NewScript(20) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (drainObject != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, drainObject, 1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, kDrainSound, 1.0, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 37, 0);
    script->AddSetFlag(kKzAfterPrevious, 0, fSifnosAtDrainGate);
    // This flag makes the next entry choose Deploy(1) in SetUpGarrison, provided the leak has not
    // been sprung.
    script->AddSetFlag(kKzAfterPrevious, 0, fSifnosOutHouse);
    script->AddSay(kKzAfterPrevious, 0, roomTree, 34, 8, 12, nullptr);
    script->AddRoomChange(kKzAfterPrevious, 100, room == kNightRoom ? kNightExterior : kDayExterior, 0, 23,
                          0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Moves the hero by three animations: 40 to get on, 41 to climb, 42 to get off. He is then set
// exactly on the top entry point and walks away from the edge.
void KzStage690Room::ClimbUp(int32_t foot, int32_t top, int32_t walkOff) {
    KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The region is cleared for the climb and worked out again at the end by AddUpdateRegion; the
    // two steps belong together, as do blocking and unblocking input.
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, foot);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, foot, 0);
    script->AddAnimate(kKzAfterPrevious, 250, hero, 40, 0);
    script->AddSetCommandPriority(kKzWithPrevious | kKzDetached, 0, hero, 75);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 41, 0);
    script->AddAnimate(kKzOnHeightCrossed, 100, hero, 42, 0);
    script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, top, 0);
    // Property 0 is 0 only for the walk from the ladder's top and goes back to 1 right after.
    // Steps added to that walk must stay between the two atoms.
    script->AddAtom(kKzAfterPrevious, 0, kGravity, {}, KzScriptInt(0), {}, {}, {});
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, walkOff);
    script->AddAtom(kKzAfterPrevious, 0, kGravity, {}, KzScriptInt(1), {}, {}, {});
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Uses the animations of ClimbUp with a last argument of 1 in place of 0. It ends by placing the
// hero on the foot, with no walk afterwards and so no change to property 0.
void KzStage690Room::ClimbDown(int32_t top, int32_t foot) {
    KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddClearRegion(kKzAfterPrevious, 0, hero);
    script->AddWalkToEntryPosition(kKzAfterPrevious, 0, hero, top);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, top, 0);
    script->AddAnimate(kKzAfterPrevious, 250, hero, 40, 1);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 41, 1);
    script->AddAnimate(kKzOnHeightCrossed, 0, hero, 42, 1);
    script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, foot, 0);
    script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// An order from the gallery toward the yard becomes a climb down the
// nearer ladder.
int32_t KzStage690Room::RedirectDown(const KzVector& from, const KzVector& target) {
    // All three must hold. From a height of 12 with y at 8, a target at height 0 is redirected,
    // while one at height 3 keeps the order as given.
    if (!(from.z >= 10.0 && from.y > 5.0 && target.z <= 1.0)) {
        return 1;
    }
    KzVector at50;
    KzVector at9;
    KzVector at8;
    double heading = 0.0;
    int32_t region = -1;
    // A room without one of the three points keeps the order as it is.
    if (services->GetEntryPoint(50, &at50, &heading, &region) != 0 ||
        services->GetEntryPoint(9, &at9, &heading, &region) != 0 ||
        services->GetEntryPoint(8, &at8, &heading, &region) != 0) {
        return 1;
    }
    const double d50 = services->Distance(from, at50);
    const double d9 = services->Distance(from, at9);
    const double d8 = services->Distance(from, at8);
    // Closer to entry point 50 than to either ladder, the hero needs no ladder and the order
    // stands.
    if (d50 < d9 && d50 < d8) {
        return 1;
    }
    KzRoomEvent climb;
    // With distances of 20 to point 50, 12 to point 9 and 7 to point 8, this picks kLadderB; a tie
    // between the ladders does too. The new action takes the place of the old order, which the
    // return of 0 stops.
    climb.noun = static_cast<int16_t>(d8 <= d9 ? kLadderB : kLadderA);
    climb.verb = 0;
    climb.approach = 0;
    climb.entryPoint = -1;
    services->DoCursorAction(&climb);
    return 0;
}

// Query types are asked before the event itself and may change it or refuse it. A return of 0
// means it was dealt with here, 1 leaves it to the usual handling.
int32_t KzStage690Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    // Above 1.0 the hero counts as being on the gallery, which decides both where he walks to and
    // which way he climbs.
    const bool up = HeroHeight() > 1.0;
    switch (type) {
    case KzQueryOf(kKzEventWalk):
        return hero != nullptr ? RedirectDown(hero->position, event->target) : 1;
    case KzQueryOf(kKzEventAct):
        if (noun == kLadderA) {
            // Chooses the end of the ladder the hero is at, since kApproach knows just the foot: 9
            // for this ladder and 8 for the other.
            event->entryPoint = up ? 53 : 9;
        } else if (noun == kLadderB) {
            event->entryPoint = up ? 52 : 8;
        } else {
            // Nouns in the table get their own entry point, for example 18 gets 37; others keep
            // the one they came with.
            for (const WalkTarget& walk : kWalkTargets) {
                if (walk.noun == noun) {
                    event->entryPoint = walk.entry;
                }
            }
        }
        return 1;
    case KzQueryOf(kKzEventCastSpell):
        if (event->verb == kRefusedSpellVerb) {
            Say(34, 8, 1);
            return 0;
        }
        return 1;
    case kKzEventAct:
        switch (noun) {
        case kDoorA:
        case kDoorB:
            inCombat != 0 ? static_cast<void>(Say(34, 8, 9)) : DoorExit(false);
            return 0;
        case kStackA:
        case kStackB:
            return TakeFromStack();
        case kLadderA:
            up ? ClimbDown(44, 9) : ClimbUp(9, 40, 29);
            return 0;
        case kLadderB:
            up ? ClimbDown(45, 8) : ClimbUp(8, 42, 43);
            return 0;
        case kDrain:
            inCombat != 0 ? static_cast<void>(Say(34, 8, 9)) : DrainExit();
            return 0;
        default:
            return 1;
        }
    case kKzEventCastSpell:
        if (event->verb != kOpenVerb) {
            return 1;
        }
        if (noun == kDoorA || noun == kDoorB) {
            inCombat != 0 ? static_cast<void>(Say(1, 143, 0)) : DoorExit(true);
            return 0;
        }
        if (noun == kDrain) {
            inCombat != 0 ? static_cast<void>(Say(1, 143, 0)) : DrainExit();
            return 1;
        }
        return 1;
    case kKzEventQueryReach:
        // For the nouns listed the answer is 0 at any distance, so the reach is not left to the
        // usual handling.
        for (const int32_t reach : kAnyDistance) {
            if (reach == noun) {
                return 0;
            }
        }
        return 1;
    default:
        return 1;
    }
}

void KzStage690Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    if (code == kWizardCheck) {
        KzMonster* wizard = Member(kWizardSlot);
        // Goes on only for the hero, and only while a living wizard is still waiting out of play.
        if (object != hero || wizard == nullptr || !wizard->IsAlive() || wizard->inPlay != 0) {
            return;
        }
        // Starts as true, so any is needed to keep an empty yard from counting as charmed. With
        // five members in play and no kills, all five must carry the effect; one without it, or
        // without stats, holds the wizard back until the third kill.
        bool allCharmed = true;
        bool any = false;
        for (int32_t slot = 0; slot < kGarrison; ++slot) {
            KzMonster* member = Member(slot);
            if (member == nullptr || member->inPlay == 0) {
                continue;
            }
            any = true;
            KzStats* stats = member->GetStats();
            allCharmed = allCharmed && stats != nullptr && stats->HasEffect(kCharmEffect) != 0;
        }
        if ((any && allCharmed) || Kills() > 2) {
            SummonWizard(true);
        }
        return;
    }
    // Leaves the day room directly, with no door to open and no walk.
    if (code == kDayLeave && room == kDayRoom) {
        KzScript* script = NewScript(20);
        if (script == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddRoomChange(kKzAfterPrevious, 100, kDayExterior, 0, 22, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

void KzStage690Room::OnViewChanged(int32_t) {
    KzMonster* wizard = Member(kWizardSlot);
    // The same limit as the kill test in OnObjectEvent, tried again whenever the view changes.
    if (Kills() >= 3 && wizard != nullptr && wizard->IsAlive() && wizard->inPlay == 0) {
        SummonWizard(true);
    }
}

// A sound of the room that plays fades out and stops; one that does not is
// deleted. Nothing of the room is called afterwards.
void KzStage690Room::LetGo(Sound*& sound) {
    if (sound == nullptr) {
        return;
    }
    // Taken off first, so that ending the sound cannot call OnVictoryMusicDone or OnSequenceLoop.
    sound->Set(nullptr, 0);
    if (sound->IsPlaying() != 0) {
        sound->Channel().keep = 0;
        sound->FadeTo(0.0, 1000, 1);
    } else {
        delete sound;
    }
    // Clears the caller's member through the reference, so no pointer to a sound that has been
    // given up remains.
    sound = nullptr;
}

void KzStage690Room::Shutdown() {
    // The stronghold counts as done when the hero leaves after the general's death, not at the
    // death itself, so fSifnosDone stays unset for the rest of that visit.
    if (room == kNightRoom && Flag(fGeneralDead690)) {
        ScoreFlag(fSifnosDone);
        SetFlag(fSifnosDone);
    }
    for (KzClusterObject*& cluster : clusters) {
        delete cluster;
        cluster = nullptr;
    }
    // Names the nine sounds that SetUpSounds can make. A new sound member has to be added here, or
    // it will outlast the room.
    for (Sound** sound : {&ambience, &nightAmbience, &music, &alertLayers[0], &alertLayers[1],
                          &alertLayers[2], &sequenceA, &sequenceB, &victoryMusic}) {
        LetGo(*sound);
    }
    if (services->combat != nullptr && room == kNightRoom) {
        services->combat->noBattleMusic = 0;
    }
    // The hooks come off before the pointers are dropped, for afterwards the characters could no
    // longer be reached from here.
    ReleaseCharacter(hero);
    for (auto& member : garrison) {
        ReleaseCharacter(member);
        member = nullptr;
    }
    for (auto& guard : dayGuards) {
        ReleaseCharacter(guard);
        guard = nullptr;
    }
    // Door and drain are objects of the scene, found in Init and merely forgotten here; the
    // message tree was created by this room and is deleted.
    doorObject = nullptr;
    drainObject = nullptr;
    delete roomTree;
    roomTree = nullptr;
    hero = nullptr;
}

KZ_SCENE_MODULE(KzStage690Room)
