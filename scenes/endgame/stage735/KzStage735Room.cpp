// Room 735: the room object, its state block, entry and leaving, the rules
// of every frame (the hold on the pillar, the fire zone, the dragon's
// regeneration and the time limit, the timeline prompts, the beams, the
// rescue jumps), the music states and the room's own events.
#include "scenes/endgame/stage735/KzStage735Room.h"

#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzEffect.h"
#include "scenes/endgame/stage735/KzStage735Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace stage735;

// Runs the room around one saved block, state. Init fills the block on a first entry or repairs
// the restored one, then works out the phase and sets up the message trees, the pillar, the
// fighters and the stage. Update applies the timed rules frame by frame, while object, view and
// item events change the state that later updates read. Shutdown copies health and potions to
// world objects before it takes down what the room made. Spoken comments share one speech gate, so
// a line can be refused.
KZ_SCENE_MODULE(KzStage735Room)

namespace {

// Marks a time that has not been set. As fightStart it keeps the time limit and the prompts off;
// as lastRegeneration it stops the dragon from regenerating. The rules test for it by equality
// before they subtract.
constexpr int32_t kLargest = INT32_MAX;
constexpr double kRoomSpeechLevel = 1.8;
constexpr double kNormalSpeechLevel = 0.3;

const KzVector kBeamOrigins[3] = {{-30.0, 60.0, 20.0}, {0.0, 55.2, 23.0}, {30.0, 60.0, 20.0}};
// The first three points repeat kBeamOrigins, so moving a beam's origin means changing both
// tables. Init passes the array with a count of 4, which has to match its length.
const KzVector kSpellPoints[4] = {
    {-30.0, 60.0, 20.0}, {0.0, 55.2, 23.0}, {30.0, 60.0, 20.0}, {6.485, -11.2824, 0.0}};
const KzVector kBeamColour{0.5, 0.0, 1.0};
const KzVector kBoundBeamColour{0.0, 0.0, 1.0};

// The fire clusters: entry point, spread and size in hundredths.
struct Fire {
    int32_t entry;
    int32_t spread;
    int32_t size;
};
constexpr Fire kFires[6] = {{23, 200, 50},  {24, 300, 40},  {25, 200, 30},
                            {26, 300, 100}, {27, 300, 100}, {28, 200, 50}};

constexpr int32_t kSprites[] = {735000, 735001, 735002, 735101, 735102, 735103, 735104,
                                735105, 735106, 735107, 735200, 735201, 735202, 735203};

// A free function, so it reads the global services and not the room's member; without them a flag
// counts as unset.
bool Flag(int32_t flag) {
    return gKzServices != nullptr && gKzServices->state.Flag(flag);
}

// Clamps a saved word to 0..most (anything else: fallback).
int32_t Within(int32_t v, int32_t least, int32_t most, int32_t fallback) {
    // An out-of-range word becomes the fallback, not the nearest bound: Within(9, 0, 5, 4) gives
    // 4, not 5. This lets Sanitise choose a suitable value field by field.
    return v < least || v > most ? fallback : v;
}
uint8_t Bit(uint8_t v) {
    return v != 0 ? 1 : 0;
}

} // namespace

KzStage735Room::KzStage735Room(KzRoomServices* services) : KzRoom(services) {
    sayer.limit = KzSpeechGate::kOpen;
    sayer.priority = KzSpeechGate::kAtRest;
    sayer.busy = 0;
    sayer.pending = 0;
    services->ZeroMemory(beams, sizeof(beams));
}

KzStage735Room::~KzStage735Room() = default;

KzStage735Room* KzStage735Room::Current() {
    // The cast is unchecked, so the result can be used only while room 735 is the current room;
    // with no current room it is null.
    return static_cast<KzStage735Room*>(gKzRoom);
}

int32_t KzStage735Room::Now() const {
    return services->game != nullptr ? services->game->gameClock : 0;
}

bool KzStage735Room::FightDecided() const {
    // Init clears fightDecided and dragonBeaten, so after a restore they count only once something
    // sets them again. Until then the answer rests on the game flag and on state.ending, which is
    // part of the saved block.
    return Flag(fSacrifice) || state.ending == 4 || fightDecided != 0 || dragonBeaten != 0;
}

// Hands out the live block, not a copy. The fight time is stored as a duration because the clock
// may read differently after a restore: with fightStart 20000 and the clock at 65000, elapsed is
// 45000; restored at clock 10000, Init makes fightStart -35000 and the difference is 45000 again.
void KzStage735Room::GetStateBlock(void** data, int32_t* size) {
    // The elapsed fight time, in 64 bits: the start is the largest integer
    // until the fight timer runs.
    const int64_t elapsed = state.fightStart == kLargest ? 0 : int64_t{Now()} - state.fightStart;
    state.elapsed = static_cast<int32_t>(std::clamp<int64_t>(elapsed, INT32_MIN, INT32_MAX));
    *data = &state;
    *size = static_cast<int32_t>(sizeof(state));
}

// A saved block is outside input: every word the room indexes, counts or
// compares with is brought into its range; the time words are kept as they
// are (they are only compared in 64 bits).
void KzStage735Room::Sanitise() {
    KzStage735State& s = state;
    s.openingDone = s.openingDone != 0 ? 1 : 0;
    s.dragonBound = Bit(s.dragonBound);
    s.heroHeard = Bit(s.heroHeard);
    // 4 is also the stage Init picks when neither fSorvelAlive nor fLurelleAlive is set, so a bad
    // stage is treated as that case.
    s.stage = Within(s.stage, 0, 5, 4);
    s.potions539 = Within(s.potions539, 0, 100, 0);
    s.potions540 = Within(s.potions540, 0, 100, 0);
    s.gifts541 = Within(s.gifts541, 0, 1000, 0);
    s.gifts537 = Within(s.gifts537, 0, 1000, 0);
    s.potions538 = Within(s.potions538, 0, 100, 0);
    s.poseCount = Within(s.poseCount, 0, 8, 0);
    s.sacrificeAsks = Within(s.sacrificeAsks, 0, 3, 3);
    s.holdActive = s.holdActive != 0 ? 1 : 0;
    // PromptRule has no branch for step 3, so a bad step silences the prompts instead of replaying
    // them.
    s.timelineStep = Within(s.timelineStep, 0, 3, 3);
    s.beamsOn = s.beamsOn != 0 ? 1 : 0;
    s.fireZone = Bit(s.fireZone);
    s.reserved57 = s.reserved58 = 0;
    s.sacrificePending = Bit(s.sacrificePending);
    s.sequence541Done = Bit(s.sequence541Done);
    s.sacrificed539 = Bit(s.sacrificed539);
    s.sacrificed540 = Bit(s.sacrificed540);
    s.heroSacrificed = Bit(s.heroSacrificed);
    // The values 1 and 3 lie between the valid ones but are not endings, so a range check with
    // Within would let them through.
    s.ending = s.ending == 2 || s.ending == 4 ? s.ending : 0;
    s.reserved80 = s.reserved84 = 0;
    s.out537 = s.out537 == 2 ? 2 : 0;
    s.state539 = Within(s.state539, 0, 2, 0);
    s.state540 = Within(s.state540, 0, 2, 0);
    s.timeoutDisarmed = s.timeoutDisarmed != 0 ? 1 : 0;
    // A negative elapsed time would put the restored start ahead of the clock and so lengthen the
    // fight.
    s.elapsed = std::max(s.elapsed, 0);
    s.fightDuration = s.fightDuration == 120000 || s.fightDuration == 140000 ? s.fightDuration : 0;
    // Uses the duration as checked just above. A running timer with duration 0 would lose the
    // fight one millisecond after its start, since Update tests for more than fightDuration, so a
    // rejected duration switches the timer off as well.
    s.fightTimerOn = s.fightTimerOn != 0 && s.fightDuration != 0 ? 1 : 0;
    s.trigger14Said = s.trigger14Said != 0 ? 1 : 0;
    s.dragonSubdued = s.dragonSubdued != 0 ? 1 : 0;
    s.dragonGone = s.dragonGone != 0 ? 1 : 0;
    s.partyCount = Within(s.partyCount, 0, 8, 3);
    s.lastPrompt = std::max(s.lastPrompt, 0);
}

// With restored nonzero the block already holds saved data, which must pass Sanitise before the
// rest of the setup reads it. With 0 the block is built from the game flags and the difficulty.
void KzStage735Room::Init(int32_t restored) {
    KzGame* game = services->game;
    if (services->interfaceMgr != nullptr) {
        // Shutdown sets kNormalSpeechLevel again, not the level found here.
        services->interfaceMgr->speechMusicLevel = kRoomSpeechLevel;
    }
    // These members are not in the saved block, so they start afresh on a restore as well as on a
    // first entry.
    glow = nullptr;
    flightCluster = nullptr;
    rescueRunning = 0;
    beamSound = nullptr;
    viewGraphics[0] = viewGraphics[1] = nullptr;
    fightDecided = 0;
    dragonDead = 0;
    state.reserved80 = 0;
    counterSpell = dragonBeaten = posed540 = posed539 = sequence541Running = 0;
    music = KzEndgameMusic{};
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }

    for (int32_t k = 0; k < 6; ++k) {
        fires[k] = services->CreateClusterObjectAt(kFires[k].entry, 0, 0, kFires[k].spread, kFires[k].size,
                                                   kFireModel);
    }
    for (int32_t picture : kSprites) {
        services->CreateSpriteEffect(picture, 1.5708, 4.0, 16.0, 0.0005);
    }

    if (restored != 0) {
        Sanitise();
        state.fightStart =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{Now()} - state.elapsed, INT32_MIN, INT32_MAX));
        // The subtraction gives a real start time even if the timer was off. PromptRule looks at
        // fightStart and not at fightTimerOn, so without kLargest here it would start prompting.
        if (state.fightTimerOn == 0) {
            state.fightStart = kLargest;
        }
    } else {
        state = KzStage735State{};
        // The order decides: a network game gets 5 whatever the flags say, and Sorvel is tested
        // before Lurelle, so with both alive the stage is 0 or 1, never 2 or 3.
        if (services->network != nullptr && services->network->IsNetworkGame()) {
            state.stage = 5;
        } else if (Flag(fSorvelAlive)) {
            state.stage = Flag(fMarriedSorvel) ? 0 : 1;
        } else if (Flag(fLurelleAlive)) {
            state.stage = Flag(fLurelleActions) ? 2 : 3;
        } else {
            state.stage = 4;
        }
        state.potions539 = 2;
        // The limit is exclusive: difficulty 33 gives 8 potions, 34 gives 4.
        state.potions538 = services->state.difficulty < 34 ? 8 : 4;
        // CreateBeams and MoveBeams do nothing while this is 0.
        state.beamsOn = 1;
        state.fightStart = kLargest;
        state.lastRegeneration = kLargest;
        state.partyCount = 3;
    }
    // Replaces a saved phase, which is why Sanitise leaves that word alone. The sacrifice outranks
    // the pillar: with both flags set the phase is 2.
    state.phase = Flag(fSacrifice) ? 2 : Flag(pfDragonPillar) ? 1 : 0;

    // The trees must exist before the pillar is made, because its talk topics point into
    // dialogueTree. Shutdown deletes all four.
    roomTree = services->CreateMessageTree(kRoomFile);
    narrationTree = services->CreateMessageTree(kNarrationFile);
    dialogueTree = services->CreateMessageTree(kDialogueFile);
    characterTree = services->CreateMessageTree(kNamesFile);
    services->SetRoomMessages(dialogueTree, 0, nullptr, 0);

    pillar = services->CreateNpc(kPillarKind, "Pillar", 11, PillarEvent);
    if (pillar != nullptr) {
        pillar->scale *= 0.8;
        // Only the second and third components are cut, so the first one dominates: a factor of
        // (1, 1, 1) becomes (1, 0.3, 0.3).
        if (KzSceneModel* model = pillar->SceneModel()) {
            model->SetLighting(
                KzVector{model->ambientFactor.x, model->ambientFactor.y * 0.3, model->ambientFactor.z * 0.3},
                KzVector{model->diffuseFactor.x, model->diffuseFactor.y * 0.3, model->diffuseFactor.z * 0.3},
                1);
        }
        // 0.4 is the angle a hold starts from; Update turns the pillar down from there to 0. The
        // angle is not part of the saved block, so a hold restored halfway begins again at 0.4.
        if (state.dragonBound != 0) {
            pillar->SetTalkTopic(dialogueTree, 25);
        } else {
            pillar->SetTalkTopic(dialogueTree, 27);
            pillar->angleY = 0.4;
        }
    }

    SetUpFighters(restored);
    SetUpStage(restored);

    // Comes after the fighters and the stage are set up, so that the save does not catch a
    // half-built room. A restored game needs no new one.
    if (restored == 0 && game != nullptr) {
        game->Autosave();
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(4, kSpellPoints);
    }
    musicLoop = services->CreateSound(kLoopSound, 1);
    if (musicLoop != nullptr) {
        // keep stays set for as long as the room holds the pointer; Shutdown clears it before it
        // fades the sound out and forgets it.
        musicLoop->Channel().keep = 1;
        musicLoop->SetLoops(-1);
        musicLoop->SetVolume(0.5);
        musicLoop->Play();
    }
    SetMusic(state.openingDone != 0 ? 2 : 1, 1000);
    if (services->heroStats != nullptr && services->heroStats->IsPaladin() != 0) {
        services->ShowMessageText2(dialogueTree, 0, 209, 12, 1);
    }
}

void KzStage735Room::Shutdown() {
    if (services->interfaceMgr != nullptr && services->interfaceMgr->pageStack.First() != nullptr) {
        services->CloseTopPage();
    }
    page = nullptr;
    // What room 740 takes up: the dragon's and the companions' health and
    // the potions. An object missing from the world is left alone.
    const auto health = [this](int32_t slot, bool zeroWhenDead) {
        // 0 stands for a missing fighter, for one without stats and, with zeroWhenDead, for one
        // that is not alive. The dragon and Ilvane pass false, so their health is written as it
        // stands.
        KzCombatant* c = Fighter(slot);
        KzStats* stats = c != nullptr ? c->GetStats() : nullptr;
        if (stats == nullptr || (zeroWhenDead && !Alive(c))) {
            return 0;
        }
        return stats->value[KzStats::kHealth];
    };
    KzCombatant* ilvane = Fighter(k735Ilvane);
    // The order is what room 740 depends on: values[k] goes to object 542 + k, so the dragon's
    // health lands in 542, Ilvane's held count in 546 and potions538 in 549. Adding or moving an
    // entry shifts the ones after it.
    const int32_t values[8] = {health(k735Dragon, false),
                               health(k735Bramul, true),
                               health(k735Marn, true),
                               health(k735Ilvane, false),
                               ilvane != nullptr ? ilvane->heldItems[2] : 0,
                               state.potions539,
                               state.potions540,
                               state.potions538};
    for (int32_t k = 0; k < 8; ++k) {
        KzWorldObject* object = services->FindRoomObject(kFirstStateObject + k);
        // static_cast would accept whatever world object has this number, so the type is checked
        // first.
        if (object != nullptr && object->type == kKzStateType) {
            static_cast<KzStateObject*>(object)->SetValue(values[k]);
        }
    }
    if (music.state != 3 && music.sound != nullptr) {
        SetMusic(0, 1000);
    }
    RemoveBeams();
    music.FadeOut(1000); // whatever piece is left: it goes by itself
    if (musicLoop != nullptr) {
        musicLoop->Channel().keep = 0;
        musicLoop->FadeTo(0.0, 1500, 1);
        musicLoop = nullptr;
    }
    // Deleting a null pointer does nothing, so characters that were never made or are already gone
    // need no test.
    delete extra.Get();
    delete secondExtra.Get();
    delete pillar.Get();
    for (KzMessageTree** tree : {&roomTree, &dialogueTree, &characterTree, &narrationTree}) {
        delete *tree;
        *tree = nullptr;
    }
    texts[0] = texts[1] = nullptr;
    for (auto& fire : fires) {
        delete fire.Get();
    }
    for (KzGraphic*& graphic : viewGraphics) {
        delete graphic;
        graphic = nullptr;
    }
    delete flightCluster.Get();
    if (glow != nullptr) {
        // An effect clears its holder slot when it goes. This one may outlast the room, so it is
        // detached first and cannot write into a room that no longer exists.
        glow->HeldBy(nullptr);
        glow = nullptr; // the spell manager's; it goes with the room's effects
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->speechMusicLevel = kNormalSpeechLevel;
    }
    services->savePermit += 1;
    if (services->game != nullptr && services->game->hero != nullptr) {
        // The pillar and the extras have just been deleted, so the focus is put on a character
        // that remains.
        services->game->focus = services->game->hero;
    }
    ReleaseHooks();
}

int32_t KzStage735Room::Comment(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                                int32_t priority) {
    // The constructor sets up the gate without its services, so they are filled in here; a line
    // sent to the gate by another way would have to do the same. OnObjectEvent takes a nonzero
    // result to mean that the line was accepted.
    sayer.services = services;
    return sayer.Say(tree, noun, verb, condition, priority);
}

void KzStage735Room::SetMusic(int32_t next, int32_t fadeMs) {
    music.Set(services, next, fadeMs);
}

// Can be called again at any time: only empty slots are filled, and the sound is started only if
// there is none. The colour is chosen when a beam is made, so beams already standing keep theirs
// when dragonBound changes.
void KzStage735Room::CreateBeams() {
    KzCombatant* dragon = Fighter(k735Dragon);
    if (dragon == nullptr || state.beamsOn == 0) {
        return;
    }
    const KzVector to{dragon->position.x, dragon->position.y, dragon->position.z + 5.0};
    const KzVector& colour = state.dragonBound != 0 ? kBoundBeamColour : kBeamColour;
    for (int32_t k = 0; k < 3; ++k) {
        if (beams[k] == nullptr) {
            beams[k] = services->CreateBoltEffect(kBeamOrigins[k], to, colour, 0, 3.0, 4.0, 3.0);
            if (beams[k] != nullptr) {
                // Registers the slot with the effect, so that beams[k] becomes null if the effect
                // is deleted elsewhere and MoveBeams does not touch a dead beam.
                beams[k]->HeldBy(reinterpret_cast<void**>(&beams[k]));
            }
        }
    }
    if (beamSound == nullptr) {
        beamSound = services->CreateSound(kBeamSound, 0);
        if (beamSound != nullptr) {
            beamSound->Channel().keep = 1;
            beamSound->SetLoops(-1);
            beamSound->SetVolume(0.3);
            beamSound->Play();
        }
    }
}

// Also clears beamsOn, so a later CreateBeams does nothing until the flag is set to 1 again.
void KzStage735Room::RemoveBeams() {
    for (KzEffect*& beam : beams) {
        delete beam; // its holder slot is cleared as it goes
        beam = nullptr;
    }
    state.beamsOn = 0;
    if (beamSound != nullptr) {
        // The sound is not deleted here: once keep is cleared it fades for 400 ms without the
        // room, which drops its pointer at once.
        beamSound->Channel().keep = 0;
        beamSound->FadeTo(0.0, 400, 1);
        beamSound = nullptr;
    }
}

void KzStage735Room::MoveBeams() {
    KzCombatant* dragon = Fighter(k735Dragon);
    if (dragon == nullptr || state.beamsOn == 0) {
        return;
    }
    for (KzEffect* beam : beams) {
        if (beam != nullptr) {
            // The cast holds because CreateBeams fills these slots with bolt effects only. The
            // height of 5.0 above the dragon's position matches the one used there; if they
            // differed, the beams would jump on the first update.
            static_cast<KzBoltEffect*>(beam)->to =
                KzVector{dragon->position.x, dragon->position.y, dragon->position.z + 5.0};
        }
    }
}

void KzStage735Room::Update() {
    KzGame* game = services->game;
    if (game == nullptr || game->hero == nullptr) {
        return;
    }
    const int32_t now = Now();
    KzHeroStats* hero = services->heroStats;

    // The hold on the pillar.
    if (state.holdActive != 0 && pillar != nullptr) {
        // From 0.4 the pillar needs about 6667 units of frame time to reach 0 (0.4 / 0.00006). At
        // 0 the hold is cleared before CompletePillar runs, so one hold completes only once.
        pillar->angleY -= game->frameTimeD * 0.00006;
        if (pillar->angleY <= 0.0) {
            pillar->angleY = 0.0;
            state.holdActive = 0;
            game->hero->UnblockInput(1);
            CompletePillar();
        }
    } else if (state.holdActive != 0) {
        state.holdActive = 0; // no pillar to hold: the hero is let go
        game->hero->UnblockInput(1);
    }

    // The fire zone.
    if (hero != nullptr) {
        const bool proof = hero->HasEffect(kFireProofEffect) != 0;
        // Both puzzles are credited as soon as the effect is seen, whether or not the hero stands
        // in the fire. The flag tests avoid calling SolvePuzzle again for a puzzle already
        // recorded.
        if (proof) {
            if (!Flag(pfProofDragon)) {
                hero->SolvePuzzle(pfProofDragon);
            }
            if (!Flag(pfFireProof)) {
                hero->SolvePuzzle(pfFireProof);
            }
        }
        // Either effect prevents the damage, but only the first one solves the puzzles above.
        // Without them the hero is burnt at most once every 1000 ms while in the zone.
        if (state.fireZone != 0 && !proof && hero->HasEffect(kFireResistEffect) == 0 &&
            int64_t{now} - state.lastFireDamage >= 1000) {
            state.lastFireDamage = now;
            KzAttackRecord burn;
            burn.kind = 2;
            burn.strength = 1;
            burn.third = 10000;
            hero->TakeDamage(burn);
            // The time is taken before the line is tried, so a refused line also waits for more
            // than 10 seconds and does not come back with the next burn.
            if (int64_t{now} - lastFireComment > 10000) {
                lastFireComment = now;
                Comment(dialogueTree, 26, 8, 1, 9);
            }
        }
    }

    // The dragon's regeneration and the time limit.
    if (state.dragonBound == 0) {
        KzCombatant* dragon = Fighter(k735Dragon);
        // At difficulty 40 the dragon gains 140 health every 10 seconds. The time is set to now
        // and not moved on by 10000, so a long gap between updates brings one gain, not several.
        if (state.lastRegeneration != kLargest && int64_t{now} - state.lastRegeneration >= 10000) {
            state.lastRegeneration = now;
            KzStats* stats = dragon != nullptr ? dragon->GetStats() : nullptr;
            if (stats != nullptr) {
                stats->SetHealth(stats->value[KzStats::kHealth] + services->state.difficulty + 100);
            }
        }
    }
    // Does not look at dragonBound, so binding the dragon does not by itself stop the clock;
    // timeoutDisarmed does. Exactly fightDuration milliseconds is still in time.
    if (state.fightTimerOn != 0 && state.timeoutDisarmed == 0 && state.fightStart != kLargest &&
        int64_t{now} - state.fightStart > state.fightDuration) {
        LosingEnding();
    }

    // The timeline prompts.
    if (state.dragonBound == 0 && (state.timelineStep == 0 || state.timelineStep == 2)) {
        PromptRule();
    }

    MoveBeams();

    // The rescue jumps of the two who never fall.
    if (state.openingDone != 0 && int64_t{now} - lastRescue >= 15000) {
        KzCombatant* sorvel = Fighter(k735Sorvel);
        KzCombatant* lurelle = Fighter(k735Lurelle);
        if (sorvel != nullptr && Shown(sorvel) && state.out537 == 0) {
            Rescue(sorvel, 32, 54);
            lastRescue = now;
        } else if (lurelle != nullptr && Shown(lurelle) && sequence541Running == 0) {
            Rescue(lurelle, 32, 54);
            lastRescue = now;
        }
    }
}

// Gives hints at fixed shares of the fight time, at most one per call. Fractions are tested by
// multiplying in 64 bits, which avoids rounding and overflow. Without a started fight or a
// duration there is nothing to measure, so it returns.
void KzStage735Room::PromptRule() {
    if (sequence541Running != 0 || state.fightStart == kLargest || state.fightDuration <= 0) {
        return;
    }
    const int64_t d = int64_t{Now()} - state.fightStart;
    const int64_t duration = state.fightDuration;
    KzCombatant* ilvane = Fighter(k735Ilvane);
    // One fifth of the time: with a duration of 120000 the prompt is due after 24000 ms, with
    // 140000 after 28000 ms. The step moves on even when nobody is there to speak, so a missed
    // prompt is not made up later.
    if (state.timelineStep == 0 && d * 5 > duration) {
        if (ilvane != nullptr && state.stage != 5) {
            KzScript* script = NewScript(4);
            if (script != nullptr) {
                // promptLock makes prompt scripts take turns: each waits for 0, holds the lock at
                // 1 during its comment and then releases it.
                script->AddWaitUntil(kKzFromStart, 0, &promptLock, 0, 0);
                script->AddSetInt(kKzAfterPrevious, 0, &promptLock, 1);
                AddComment(script, kKzAfterPrevious, 0, narrationTree, 1, 8, 2, 5);
                script->AddSetInt(kKzAfterPrevious, 0, &promptLock, 0);
                script->Start();
            }
        }
        state.timelineStep = 1;
        state.lastPrompt = static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
        return;
    }
    if (state.timelineStep == 1 && d * 5 > duration * 2 && d - state.lastPrompt >= 5000) {
        if (ilvane != nullptr) {
            const int32_t c = state.stage == 0 ? 6 : state.stage == 1 ? 7 : state.stage <= 3 ? 55 : 84;
            KzScript* script = NewScript(4);
            if (script != nullptr) {
                script->AddWaitUntil(kKzFromStart, 0, &promptLock, 0, 0);
                script->AddSetInt(kKzAfterPrevious, 0, &promptLock, 1);
                AddComment(script, kKzAfterPrevious, 0, roomTree, 3, 8, c, 5);
                script->AddSetInt(kKzAfterPrevious, 0, &promptLock, 0);
                script->Start();
            }
        }
        state.timelineStep = 2;
        state.lastPrompt = static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
        return;
    }
    // Seven tenths of the time, 84000 ms of 120000, and at least 5 seconds after the previous
    // prompt so that the two do not run together.
    if (state.timelineStep == 2 && d * 10 > duration * 7 && d - state.lastPrompt >= 5000) {
        int32_t noun = 0;
        if (state.stage == 2 || state.stage == 3) {
            // A hidden fighter must not be heard, so noun stays 0 and no script is made, though
            // the step still moves on.
            noun = Shown(Fighter(k735Lurelle)) ? 2 : 0;
        } else {
            noun = Shown(Fighter(k735Sorvel)) ? 1 : 0;
        }
        if (noun != 0) {
            KzScript* script = NewScript(4);
            if (script != nullptr) {
                script->AddWaitUntil(kKzFromStart, 0, &promptLock, 0, 0);
                script->AddSetInt(kKzAfterPrevious, 0, &promptLock, 1);
                AddComment(script, kKzAfterPrevious, 0, roomTree, noun, 8, 17, 5);
                script->AddSetInt(kKzAfterPrevious, 0, &promptLock, 0);
                script->Start();
            }
        }
        state.timelineStep = 3;
        state.lastPrompt = static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
    }
}

void KzStage735Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    if (code == 14) {
        if (state.trigger14Said == 0 && !FightDecided()) {
            // Marked as said only if the gate accepted it; a refused line is tried again at the
            // next event with code 14.
            if (Comment(roomTree, 3, 8, 75, 4) != 0) {
                state.trigger14Said = 1;
            }
        }
        return;
    }
    // Codes other than 14 are not told apart: the first turns the fire zone on and the next turns
    // it off, so the events have to come in pairs.
    state.fireZone = state.fireZone != 0 ? 0 : 1;
}

void KzStage735Room::OnViewChanged(int32_t view) {
    KzGame* game = services->game;
    KzRoomView* current =
        game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    if (current != nullptr) {
        const KzVector& camera = current->Camera().position;
        for (auto& fire : fires) {
            if (KzClusterObject* cluster = fire.Get()) {
                // The heading is the direction from the camera to the cluster, so it has to be
                // worked out anew for each view. A fire at (10, 10) seen from (0, 0) gets pi/4.
                cluster->heading = std::atan2(cluster->position.y - camera.y, cluster->position.x - camera.x);
            }
        }
    }
    if ((view == 1 || view == 2) && current != nullptr) {
        // View 1 uses slot 0 and view 2 slot 1. The picture is made on the first visit only; later
        // visits find the slot filled, and Shutdown deletes it.
        KzGraphic*& graphic = viewGraphics[view - 1];
        if (graphic == nullptr) {
            graphic = services->CreateGraphic(view == 1 ? 735199 : 735299);
            if (graphic != nullptr) {
                current->AttachGraphicFirst(graphic);
                graphic->flags = 0; // still: it is drawn once, here
                graphic->Draw(1);
            }
        }
    }
}

// Returns 0 where the room has answered the event with a message or a comment, otherwise 1.
int32_t KzStage735Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    KzHeroStats* hero = services->heroStats;
    if (type == kKzEventUseItem) {
        if (event->verb == 39 && event->noun == 4) {
            if (hero == nullptr) {
                return 1;
            }
            if (hero->SolvePuzzle(pfFireRing) != 0) {
                if (!Flag(pfPaladinBlood) || !Flag(pfStyxRing)) {
                    return 1;
                }
                if (services->interfaceMgr != nullptr && services->inventory != nullptr) {
                    if (KzInventoryItem* item = services->interfaceMgr->SelectedItem()) {
                        // A count of -1 takes one of the selected item from its owner in exchange
                        // for the ring.
                        services->inventory->Add(item->item, -1, item->owner);
                    }
                    services->inventory->Add(kFireRing, 1, 0);
                }
                hero->ShowDefaultMessage(1, 8, 115, 1, 0);
            } else {
                hero->ShowDefaultMessage(1, 8, 116, 1, 0);
            }
            return 0;
        }
        if (event->verb == 124 || event->verb == 125) {
            Comment(narrationTree, 2, 8, 3, 1000);
            return 0;
        }
        return 1;
    }
    // Records the puzzle once but still returns 1, the same result as for an event the room does
    // not deal with.
    if (type == kKzEventCastSpell && event->verb == 157) {
        if (hero != nullptr && !Flag(pfResistLava)) {
            hero->SolvePuzzle(pfResistLava);
        }
        return 1;
    }
    return 1;
}
