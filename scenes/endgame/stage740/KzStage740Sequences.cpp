// Room 740's timed scenes: the room's script actions, the dragon's arrival,
// the losing ending and the victory epilogue with the change to room 240.
#include "scenes/endgame/stage740/KzStage740Keys.h"
#include "scenes/endgame/stage740/KzStage740Room.h"
#include "scenes/framework/KzFlightPath.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>

using namespace stage740;

namespace {

constexpr uint32_t F = kKzFromStart;
constexpr uint32_t T = kKzAfterPrevious;
constexpr uint32_t W = kKzWithPrevious;
// With E the delay argument carries the handle of an earlier step instead of a time, so a step can
// wait for one that is not its direct predecessor. Handle() makes that value from the atom
// pointer, and Victory uses the pair in stages 2 and 3.
constexpr uint32_t E = kKzAfterAtom;

bool Flag(int32_t flag) {
    return KzFightFlag(flag);
}
KzHero* Hero() {
    return gKzServices != nullptr && gKzServices->game != nullptr ? gKzServices->game->hero : nullptr;
}
intptr_t Handle(const KzScriptAtom* atom) {
    return reinterpret_cast<intptr_t>(atom);
}

} // namespace

// The callback set here is what brings codes such as kTilt or kMovie to RunAction, so a script
// that holds room codes has to be made through this method. The result can be null and the callers
// test it.
KzScript* KzStage740Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(ScriptAction);
    }
    return script;
}

// The argument a lands in value[0], where RunAction reads it back; the remaining values stay
// empty. The script must not be null.
void KzStage740Room::AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code,
                             KzScriptValue target, int32_t a) {
    script->AddAtom(cond, delay, code, target, KzScriptInt(a), {}, {}, {});
}

KzScriptAtom* KzStage740Room::AddComment(KzScript* script, uint32_t cond, intptr_t delay, KzMessageTree* tree,
                                         int32_t noun, int32_t verb, int32_t condition, int32_t priority) {
    return KzAddCommentStep(script, kFightCodes, cond, delay, tree, noun, verb, condition, priority);
}

// Hands the codes from kHeal to kLastMusic to the current room and leaves the rest to the atom's
// own Execute. The room's codes must stay inside that range, since one numbered outside it would
// never reach RunAction.
uint32_t KzStage740Room::ScriptAction(KzScriptAtom* atom) {
    KzStage740Room* room = Current();
    if (room == nullptr || atom == nullptr || atom->code < kHeal || atom->code > kLastMusic) {
        return atom != nullptr ? atom->Execute() : kKzAtomDone;
    }
    return room->RunAction(atom);
}

// Clears the field whose address the kMovie step passed on. The room is looked up through
// Current(), not the source argument, so a movie that ends with no room current changes nothing.
void KzStage740Room::OnMovieEnd(void*, KzCallbackArg) {
    if (KzStage740Room* room = Current()) {
        room->movieWait = 0;
    }
}

uint32_t KzStage740Room::RunAction(KzScriptAtom* atom) {
    // Meaningful only for codes whose target is a character: kMusic and kMovie carry a number
    // there and kComment a message tree, so those cases must not use this pointer.
    auto* target = static_cast<KzCharacter*>(atom->target.p);
    const int32_t a = atom->value[0].i;
    switch (atom->code) {
    case kHeal:
        return KzHealStep(target);
    case kHeroComment: {
        const KzHeroLine line = KzHeroOpeningLine(Alive(Fighter(k740Bramul)));
        Comment(roomTree, line.noun, 8, line.condition, 4);
        return kKzAtomDone;
    }
    case kAlongPath:
        return KzFlightPath::StepAtom(atom, target, Now(), services->regions);
    case kTilt:
        if (target != nullptr) {
            // The angle travels as an integer in thousandths: a value of -420 sets -0.42.
            target->angleY = a / 1000.0;
        }
        return kKzAtomDone;
    case kFocus:
        return KzFocusStep(services, target);
    case kMovie:
        return KzMovieStep(services, atom, &movieWait, OnMovieEnd);
    case kFade:
        return KzFadeStep(services, atom);
    case kMusic:
        SetMusic(atom->target.i, a);
        return kKzAtomDone;
    case kSpeechLevel:
        return KzSpeechLevelStep(services, atom);
    case kComment: {
        auto* tree = static_cast<KzMessageTree*>(atom->target.p);
        const int32_t b = atom->value[1].i;
        const int32_t c = atom->value[2].i;
        // The atom runs again until it reports done, so work[2] marks that the line has been
        // started. The first pass says it, and finishes at once if Comment returns 0; later passes
        // only ask the speech gate whether it is still being spoken.
        if (atom->work[2] == 0.0) {
            atom->work[2] = 1.0;
            return Comment(tree, a, b, c, atom->value[3].i) != 0 ? kKzAtomRunning : kKzAtomDone;
        }
        return sayer.Speaking(static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c))
                   ? kKzAtomRunning
                   : kKzAtomDone;
    }
    case kHold:
        return KzHoldStep(services, atom);
    case kAutosave:
        if (services->game != nullptr) {
            services->game->Autosave();
        }
        return kKzAtomDone;
    case kLastMusic:
        // The lead sound starts now and the music itself 1657 later, behind it. No field keeps the
        // lead, hence keep = 0.
        if (Sound* lead = services->CreateSound(70183, 1)) {
            lead->Channel().keep = 0;
            lead->Play();
        }
        music.FadeOut(0);
        if (music.Start(services, 70209, true) != nullptr) {
            music.sound->PlayAfter(1657, 0);
        }
        return kKzAtomDone;
    default:
        return kKzAtomDone;
    }
}

// The dragon's arrival: from entry point 1 in three legs to entry points
// 16, 13 and 14, a dive and a breath at the hero on the first.
void KzStage740Room::StartArrival() {
    KzCombatant* dragon = Fighter(k740Dragon);
    KzHero* hero = Hero();
    KzScript* script = dragon != nullptr ? NewScript(24) : nullptr;
    // Without a dragon or a script nothing flies, and state.dragonArrived stays as it was.
    if (script == nullptr) {
        return;
    }
    KzVector from;
    double heading = 0.0;
    int32_t region = -1;
    services->ResetObjectState(dragon);
    // A result of 0 means the entry point was found; otherwise the dragon stays where it is.
    if (services->GetEntryPoint(1, &from, &heading, &region) == 0) {
        dragon->position = from;
        dragon->heading = heading;
    }
    services->KickObject(dragon);
    // Read back from the object, so that the first leg starts where the dragon really stands, even
    // when entry point 1 was not found.
    from = dragon->position;
    AddCode(script, F, 2000, kFocus, KzScriptPtr(dragon));
    script->AddSendProperty17(F, 100, dragon, 0);
    const struct {
        int32_t entry;
        uint32_t ms;
    } legs[3] = {{16, 2000}, {13, 2000}, {14, 3000}};
    for (int32_t k = 0; k < 3; ++k) {
        KzVector to;
        double legHeading = 0.0;
        // A missing entry point drops its leg but leaves "from" alone, so the next leg starts at
        // the last point reached. If entry 16 is the missing one, the dive and the breath are
        // dropped with it.
        if (services->GetEntryPoint(legs[k].entry, &to, &legHeading, &region) != 0) {
            continue;
        }
        script->AddFaceHeading(T, 0, dragon, legHeading);
        auto* path = new KzFlightPath(from, to, legs[k].ms, KzVector{}, KzVector{});
        script->AddAtom(W, 0, kAlongPath, KzScriptPtr(dragon), KzScriptPtr(path), {}, {}, {});
        from = to;
        if (k == 0) {
            script->AddPlaySample(T, 0, kArrivalSound, 1.0, 1);
            // Fifteen tilts 50 apart lower the nose from 0 to -30 * 14 = -420, that is -0.42, the
            // last of them at 700. The breath below is set at 800, just after the dive has reached
            // its full angle.
            if (KzScript* down = NewScript(15)) {
                for (int32_t i = 0; i < 15; ++i) {
                    AddCode(down, F, 50 * i, kTilt, KzScriptPtr(dragon), -30 * i);
                }
                script->AddRunScript(W, 0, down);
            }
            script->AddCastSpell(W, 800, dragon, kDragonDrain, 0, hero, 1500, 0);
            script->AddPlaySample(W, 0, kDrainSound, 1.0, 1);
            script->AddPlaySample(W, 800, kDrainSound, 1.0, 1);
            // The way back is quicker: it begins at -0.45 and rises by 0.03 every 30.
            if (KzScript* up = NewScript(15)) {
                for (int32_t i = 0; i < 15; ++i) {
                    AddCode(up, F, 30 * i, kTilt, KzScriptPtr(dragon), -450 + 30 * i);
                }
                script->AddRunScript(T, 0, up);
            }
        }
    }
    script->AddSendProperty17(T, 0, dragon, 8);
    script->AddSendProperty17(T, 0, dragon, 6);
    AddCode(script, T, 0, kFocus, KzScriptPtr(hero));
    // Stays the last step, so that the saved state counts the dragon as arrived only after the
    // whole flight.
    script->AddSetInt(T, 0, &state.dragonArrived, 1);
    script->Start();
}

// Runs at most once, and not at all after the dragon's death, because FightDecided covers both
// cases. The ending is marked before anything else is started, so the fight counts as decided even
// if no script can be made.
void KzStage740Room::LosingEnding() {
    if (FightDecided()) {
        return;
    }
    state.ending = 4;
    KzStartLosing(services, kLosingSound);
    SetMusic(0, 13000);
    if (KzScript* script = NewScript(4)) {
        KzAddLosingSteps(script, kFightCodes, narrationTree, kLosingMovie, kLostNotice);
        script->Start();
    }
}

// The victory: the party poses, the dragon leaves for good, movie 6 and the
// closing words of the stage, then room 240.
void KzStage740Room::Victory() {
    KzCombatant* sorvel = Fighter(k740Sorvel);
    KzCombatant* ilvane = Fighter(k740Ilvane);
    KzCombatant* lurelle = Fighter(k740Lurelle);
    KzCombatant* bramul = Fighter(k740Bramul);
    KzCombatant* marn = Fighter(k740Marn);
    KzCombatant* dragon = Fighter(k740Dragon);
    KzHero* hero = Hero();
    services->savePermit = std::max(0, services->savePermit - 1);

    KzScript* pose = NewScript(24);
    // Two kinds of call are mixed here: those on a character, such as SetCombatMode, take effect
    // at once, while those on the pose wait until the closing script runs it.
    if (pose != nullptr) {
        for (KzCombatant* c : {sorvel, lurelle}) {
            if (c != nullptr && Shown(c)) {
                c->particleContact = 0;
                c->SetCombatMode(0);
                pose->AddPlaceAtEntry(F, 1, c, 44, 0);
                pose->AddWalkToEntryFacing(F, 2, c, 44, 0);
            }
        }
        if (marn != nullptr && Shown(marn)) {
            marn->SetCombatMode(0);
            pose->AddStopAction(F, 0, marn);
            // The dead lie at a point of their own: 48 is where stages 3 and 4 below send ilvane
            // to stand by marn.
            pose->AddPlaceAtEntry(F, 1, marn, Alive(marn) ? 46 : 48, 0);
        }
        if (ilvane != nullptr && Shown(ilvane)) {
            ilvane->particleContact = 0;
            ilvane->SetCombatMode(0);
            pose->AddStopAction(F, 0, ilvane);
            pose->AddPlaceAtEntry(F, 1, ilvane, 47, 0);
            ilvane->SetHeldItems(0, 0, 0);
            ilvane->SetMotionState(0);
        }
        if (bramul != nullptr && Shown(bramul)) {
            bramul->SetCombatMode(0);
            pose->AddStopAction(F, 0, bramul);
            pose->AddPlaceAtEntry(F, 1, bramul, Alive(bramul) ? 45 : 49, 0);
        }
        if (hero != nullptr) {
            pose->AddPlaceAtEntry(F, 1, hero, 43, 0);
            pose->AddStopAction(T, 0, hero);
        }
    }
    // Writes the flag in both cases, so a companion who is missing, dead or without health clears
    // it instead of leaving an older value.
    const auto survives = [this](KzCombatant* c, int32_t flag) {
        KzStats* stats = c != nullptr ? c->GetStats() : nullptr;
        const bool alive = Alive(c) && stats != nullptr && stats->value[KzStats::kHealth] > 0;
        services->state.SetFlag(flag, alive);
    };
    survives(bramul, fBramulSurvives);
    survives(marn, fMarnSurvives);
    if (hero != nullptr) {
        hero->SetMotionState(0);
        hero->SetAttackPattern(0, 0, 0);
    }
    for (KzCombatant* c : {sorvel, ilvane, lurelle, bramul, marn}) {
        if (c != nullptr) {
            c->targetable = DragonTargetable;
        }
    }
    if (dragon != nullptr) {
        // Started on its own and not chained to the closing script, so the dragon's departure does
        // not hold up the closing steps.
        if (KzScript* away = NewScript(8)) {
            away->AddSetProperty0(F, 0, dragon, 0);
            away->AddSendProperty17(T, 0, dragon, 0);
            away->AddStopAction(T, 0, dragon);
            // A dragon already in motion 4 skips the animation that leads into it.
            if (dragon->motion.motion != 4) {
                away->AddAnimate(T, 0, dragon, 26, -1);
                away->AddSetMotion(T, 0, dragon, 4);
            }
            // The path is fixed from the position at this moment, not when the step runs. It
            // climbs 80 in 3000: a dragon at height 10 flies from 25 to 105.
            const KzVector p = dragon->position;
            auto* path = new KzFlightPath(KzVector{p.x, p.y, p.z + 15.0}, KzVector{p.x, p.y, p.z + 95.0},
                                          3000, KzVector{}, KzVector{0.0, 0.0, 10.0});
            away->AddAtom(T, 0, kAlongPath, KzScriptPtr(dragon), KzScriptPtr(path), {}, {}, {});
            away->AddHideModel(T, 0, dragon);
            away->AddSetMotion(T, 0, dragon, KzMotion::kNone);
            away->Start();
        }
    }
    SetMusic(0, 1000);

    KzScript* closing = NewScript(24);
    if (closing == nullptr) {
        // The closing script is the one that would have run the pose, so without it the pose has
        // to be deleted here.
        delete pose;
        return;
    }
    const bool sorvelGone = Flag(fSorvelSacrificed);
    const bool marnDead = !Alive(marn);
    // Dead and still visible: only then is there a body for the others to turn to. These values
    // are read while the script is built, so later changes do not alter the scene.
    const bool marnLies = marnDead && Shown(marn);
    const int32_t stage = state.stage;
    closing->AddPlaySample(F, 0, kVictorySound, 1.0, 1);
    AddCode(closing, T, stage == 0 && !sorvelGone ? 0 : 10, kMovie, KzScriptInt(kVictoryMovie));
    // In stages 4 and 5 the pose follows the movie; else it runs with it.
    if (pose != nullptr) {
        closing->AddRunScript(stage >= 4 ? T : W, 0, pose);
    }
    // Paired with AddUnblockInput at the end. Each case must break out to reach it, since a return
    // in between would leave the script unstarted.
    closing->AddBlockInput(T, 0);
    switch (stage) {
    case 0:
        if (sorvelGone) {
            closing->AddSay(T, 0, roomTree, 3, 8, 38, nullptr);
        } else {
            closing->AddSay(T, 0, roomTree, 1, 8, 36, nullptr);
            closing->AddFaceObject(T, 0, hero, sorvel);
            closing->AddWalkToEntryFacing(T, 0, sorvel, 50, 0);
            closing->AddFaceObject(T, 0, sorvel, hero);
            closing->AddFaceObject(W, 0, hero, sorvel);
            closing->AddAnimate(T, 500, sorvel, 25, 0);
            closing->AddAnimate(T, 1000, sorvel, 25, 1);
            closing->AddSay(W, 250, roomTree, 3, 8, marnDead ? 37 : 36, nullptr);
        }
        break;
    case 1:
        closing->AddSay(T, 0, roomTree, 3, 8, 50, nullptr);
        // The parts add up: with marn dead and ilvane married the lines come in the order 50, 53,
        // 51, 52.
        if (marnDead) {
            closing->AddSay(T, 100, roomTree, 3, 8, 53, nullptr);
        }
        if (Flag(fMarriedIlvane)) {
            closing->AddSay(T, 100, roomTree, 3, 8, 51, nullptr);
            closing->AddWalkToEntryFacing(T, 0, ilvane, 50, 0);
            closing->AddFaceObject(T, 0, hero, ilvane);
            closing->AddFaceObject(W, 0, ilvane, hero);
            closing->AddAnimate(T, 0, ilvane, 64, 0);
            closing->AddAnimate(T, 1000, ilvane, 64, 1);
            closing->AddSay(T, 0, roomTree, 3, 8, 52, nullptr);
        }
        break;
    case 2: {
        KzScriptAtom* s = closing->AddSay(T, 0, roomTree, 2, 8, 67, nullptr);
        if (marnLies) {
            closing->AddCommand(W, 0, ilvane, 257, marn);
            closing->AddAnimate(T, 0, ilvane, 56, 0);
        }
        // Waits for the spoken line itself, so the walk starts at the same moment whether or not
        // ilvane's two steps stand in between.
        closing->AddWalkToEntryFacing(E, Handle(s), lurelle, 50, 0);
        closing->AddFaceObject(T, 0, hero, ilvane);
        closing->AddFaceObject(W, 0, lurelle, hero);
        closing->AddAnimate(T, 0, lurelle, 25, 0);
        closing->AddAnimate(T, 1000, lurelle, 25, 1);
        if (marnLies) {
            closing->AddSay(T, 0, roomTree, 3, 8, 67, nullptr);
        }
        break;
    }
    case 3:
        if (marnLies) {
            KzScriptAtom* w = closing->AddWalkToEntryFacing(T, 0, ilvane, 48, 0);
            closing->AddCommand(W, 0, hero, 257, marn);
            // Bound to ilvane's walk through its handle, because the step just before belongs to
            // the hero.
            closing->AddAnimate(E, Handle(w), ilvane, 56, 0);
            closing->AddSay(W, 0, roomTree, 2, 8, 82, nullptr);
        } else {
            closing->AddSay(T, 0, roomTree, 3, 8, 52, nullptr);
        }
        break;
    case 4:
        if (marnLies) {
            closing->AddWalkToEntryFacing(T, 0, ilvane, 48, 0);
            closing->AddAnimate(T, 0, ilvane, 56, 0);
            closing->AddSetMotion(T, 0, hero, 2);
            closing->AddCommand(T, 0, hero, 257, ilvane);
        }
        closing->AddSay(T, 0, roomTree, 3, 8, 90, nullptr);
        break;
    // Takes stage 5 and also a value outside the range.
    default:
        closing->AddSay(T, 0, roomTree, 12, 8, 92, nullptr);
        break;
    }
    // The room change follows 250 after the input is freed, so stage 3 leaves 2250 after its last
    // step and the others 250.
    closing->AddUnblockInput(T, stage == 3 ? 2000 : 0, 1);
    closing->AddRoomChange(T, 250, 240, 0, 0, 0);
    closing->Start();
}
