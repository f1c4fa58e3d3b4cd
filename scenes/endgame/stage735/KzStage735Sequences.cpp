// Room 735's timed scenes: the room's script actions, the stage openings,
// the return to the fight and the rescue jumps, the pillar ritual that binds
// the dragon, companion 541's sequence, the binding and the sacrifices, the
// dragon's flight with the change to room 740, and the losing endings.
#include "scenes/endgame/stage735/KzStage735Keys.h"
#include "scenes/endgame/stage735/KzStage735Room.h"
#include "scenes/framework/KzFlightPath.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"
#include "game/scene/KzEffect.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace stage735;

namespace {

// These set when a step starts: F counts its delay from the start of the script, T from the end of
// the step before, W alongside the step before, and E waits for one named step. Each F step opens
// a fresh chain, so the T steps after it follow that chain and not the earlier ones.
constexpr uint32_t F = kKzFromStart;
constexpr uint32_t T = kKzAfterPrevious;
constexpr uint32_t W = kKzWithPrevious;
constexpr uint32_t E = kKzAfterAtom;

bool Flag(int32_t flag) {
    return KzFightFlag(flag);
}
// An E step carries the pointer of the atom it waits for in the argument that holds the delay for
// the other conditions. That is why the delay is an intptr_t throughout, and why an E step has no
// delay of its own.
intptr_t Handle(const KzScriptAtom* atom) {
    return reinterpret_cast<intptr_t>(atom);
}
// Looked up afresh at each use; null while the services or the game are missing.
KzHero* Hero() {
    return gKzServices != nullptr && gKzServices->game != nullptr ? gKzServices->game->hero : nullptr;
}

} // namespace

// The room's scripts are all made here, so that ScriptAction sees their atoms; a script made
// directly would send the room's own codes to the engine. Returns null when no script can be had.
// The capacities passed in cover the steps added later, including the four of CommonTail and, in
// Binding, exactly 60 for the reddening.
KzScript* KzStage735Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(ScriptAction);
    }
    return script;
}

// The four integers arrive in RunAction as a, b, c and d. The target is untyped: the code decides
// whether it is read as a pointer or as a number, so KzScriptPtr and KzScriptInt must match what
// that case reads.
void KzStage735Room::AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code,
                             KzScriptValue target, int32_t a, int32_t b, int32_t c, int32_t d) {
    script->AddAtom(cond, delay, code, target, KzScriptInt(a), KzScriptInt(b), KzScriptInt(c),
                    KzScriptInt(d));
}

KzScriptAtom* KzStage735Room::AddComment(KzScript* script, uint32_t cond, intptr_t delay, KzMessageTree* tree,
                                         int32_t noun, int32_t verb, int32_t condition, int32_t priority) {
    return KzAddCommentStep(script, kFightCodes, cond, delay, tree, noun, verb, condition, priority);
}

// Static entry for each atom of the room's scripts. Codes from kHeal to kToRoom740 go to
// RunAction, everything else to the atom's own Execute. The test is a plain range, so a new room
// code must lie between these two or it never reaches RunAction.
uint32_t KzStage735Room::ScriptAction(KzScriptAtom* atom) {
    KzStage735Room* room = Current();
    if (room == nullptr || atom == nullptr || atom->code < kHeal || atom->code > kToRoom740) {
        return atom != nullptr ? atom->Execute() : kKzAtomDone;
    }
    return room->RunAction(atom);
}

// A plain function for AddCall, which takes no object: the room is found through Current(), and
// nothing happens if it has gone by the time the step runs.
uint32_t KzStage735Room::HoldTestCall(KzScriptAtom*) {
    if (KzStage735Room* room = Current()) {
        room->HoldTest();
    }
    return kKzAtomDone;
}

// Ends the wait of a kMovie step, which hands movieWait and this callback to KzMovieStep.
void KzStage735Room::OnMovieEnd(void*, KzCallbackArg) {
    if (KzStage735Room* room = Current()) {
        room->movieWait = 0;
    }
}

// Runs one step. kKzAtomRunning means the step is not finished and will be called again,
// kKzAtomDone lets the steps that wait for it go on. The target is cast to a character up front,
// but that pointer means something only for codes whose atom carries one; kMusic and kDragonScript
// read target.i instead.
uint32_t KzStage735Room::RunAction(KzScriptAtom* atom) {
    auto* target = static_cast<KzCharacter*>(atom->target.p);
    const int32_t a = atom->value[0].i;
    const int32_t b = atom->value[1].i;
    const int32_t c = atom->value[2].i;
    const int32_t d = atom->value[3].i;
    switch (atom->code) {
    case kHeal:
        return KzHealStep(target);
    case kStartTimer:
        state.lastRegeneration = Now();
        // The start lies ten seconds ahead: with Now() at 50000 it becomes 60000. The duration is
        // 140 seconds in stage 2 and 120 seconds in the others.
        state.fightStart = Now() + 10000;
        state.fightDuration = state.stage == 2 ? 140000 : 120000;
        state.fightTimerOn = 1;
        return kKzAtomDone;
    case kHeroComment: {
        // Whether Bramul is alive is asked when the step runs, not when the script is built, so
        // the line fits the party at that moment.
        const KzHeroLine line = KzHeroOpeningLine(Alive(Fighter(k735Bramul)));
        Comment(roomTree, line.noun, 8, line.condition, 4);
        return kKzAtomDone;
    }
    case kAlongPath:
        // The path object travels in the atom's first value, and its own result decides how long
        // the step lasts.
        return KzFlightPath::StepAtom(atom, target, Now(), services->regions);
    case kMoveTo:
        // The landed effect moves the camera toward an object: the target
        // (the dragon, the pillar) stands for the point.
        services->CreateMoveToEffect(target, c);
        return kKzAtomDone;
    case kTint:
        if (KzSceneModel* model = target != nullptr ? target->SceneModel() : nullptr) {
            model->SetLighting(savedColours[0], savedColours[1], 0);
            // Values are thousandths of the saved colours, not of the present ones, so a row of
            // tints does not compound. With 1000, 500, 500 red stays whole while green and blue
            // are halved. Binding must have filled savedColours before the first tint runs.
            const auto times = [a, b, c](const KzVector& v) {
                return KzVector{v.x * a / 1000.0, v.y * b / 1000.0, v.z * c / 1000.0};
            };
            model->SetLighting(times(savedColours[0]), times(savedColours[1]), 1);
        }
        return kKzAtomDone;
    case kMovie:
        return KzMovieStep(services, atom, &movieWait, OnMovieEnd);
    case kRemoveBeams:
        RemoveBeams();
        return kKzAtomDone;
    case kFlightCluster:
        // One cluster at a time: a second request is ignored while the first exists.
        if (target != nullptr && flightCluster == nullptr) {
            flightCluster = services->CreateClusterObject(target->position, 0.0, 0, 0, 200, 1000, kFireModel);
        }
        return kKzAtomDone;
    case kDeleteFlightCluster:
        delete flightCluster.Get();
        return kKzAtomDone;
    case kEndGlow:
        delete glow; // its holder slot is cleared as it goes
        glow = nullptr;
        return kKzAtomDone;
    case kFade:
        return KzFadeStep(services, atom);
    case kMusic:
        SetMusic(atom->target.i, a);
        return kKzAtomDone;
    case kSpeechLevel:
        return KzSpeechLevelStep(services, atom);
    case kFocus:
        return KzFocusStep(services, target);
    case kDragonScript:
        // The dragon is looked up when the step runs; the target holds the number of its combat
        // script.
        if (KzCombatant* dragon = Fighter(k735Dragon)) {
            dragon->SetCombatScript(atom->target.i);
        }
        return kKzAtomDone;
    case kHold:
        return KzHoldStep(services, atom);
    case kComment: {
        auto* tree = static_cast<KzMessageTree*>(atom->target.p);
        // work[2] marks that the line has been started. The first call speaks it, and if Comment
        // returns 0 the step is over at once; later calls only ask whether that same noun, verb
        // and condition is still being spoken. The priority in d matters on the first call alone.
        if (atom->work[2] == 0.0) {
            atom->work[2] = 1.0;
            return Comment(tree, a, b, c, d) != 0 ? kKzAtomRunning : kKzAtomDone;
        }
        return sayer.Speaking(static_cast<int16_t>(a), static_cast<int16_t>(b), static_cast<int16_t>(c))
                   ? kKzAtomRunning
                   : kKzAtomDone;
    }
    case kTalker:
        // ReturnToFight queues this step each time it runs for Ilvane, so a talker already there
        // is kept.
        if (target != nullptr && target->talker == nullptr) {
            services->CreateTalker(target, a);
        }
        return kKzAtomDone;
    case kBackToFight:
        ReturnToFight();
        return kKzAtomDone;
    case kToRoom740:
        // Ending 4 is defeat. A subdue script may already be counting down when the hero loses,
        // and it must not carry him off to the next room.
        if (state.ending != 4) {
            const KzRoomTarget to{740, 0, 0};
            services->RequestRoomChange(&to, 0);
        }
        return kKzAtomDone;
    default:
        return kKzAtomDone;
    }
}

// The opening's common tail: music state 2, the opening done, the fight
// timer five seconds later and the return to the fight.
void KzStage735Room::CommonTail(KzScript* script) {
    AddCode(script, T, 0, kMusic, KzScriptInt(2), 0);
    // Set by a step, not while building, so a game restored in the middle of the opening plays it
    // again, while one restored later goes straight to the fight.
    script->AddSetInt(T, 0, &state.openingDone, 1);
    AddCode(script, T, 5000, kStartTimer, KzScriptInt(0));
    AddCode(script, T, 0, kBackToFight, KzScriptInt(0));
}

// Sets the figures and glow for the stage, and builds its opening unless that has been played. The
// openings of stages 0 to 4 end in CommonTail, which starts the timer and the fight. On a restore
// the subdue script is run again if the dragon was already subdued, so the room change still
// comes; otherwise the fight resumes if the opening was over.
void KzStage735Room::SetUpStage(int32_t restored) {
    KzCombatant* sorvel = Fighter(k735Sorvel);
    KzCombatant* ilvane = Fighter(k735Ilvane);
    KzCombatant* lurelle = Fighter(k735Lurelle);
    KzCombatant* bramul = Fighter(k735Bramul);
    KzCombatant* marn = Fighter(k735Marn);
    KzCombatant* dragon = Fighter(k735Dragon);
    KzHero* hero = Hero();
    // The extra is created hidden and without particle contact; a missing name becomes an empty
    // string.
    const auto makeExtra = [this](KzObjectRef<KzNpc>& slot, int32_t kind, const char* name) {
        slot = services->CreateNpc(kind, name != nullptr ? name : "", 10, nullptr);
        if (KzNpc* npc = slot.Get()) {
            if (KzSceneModel* model = npc->SceneModel()) {
                model->Hide();
            }
            npc->particleContact = 0;
        }
    };
    // The room keeps a single glow. HeldBy gives the effect the address of the pointer, which is
    // cleared when the effect goes, so the pointer can be tested later.
    const auto makeGlow = [this](KzCharacter* on, const KzVector& colour) {
        if (on != nullptr && glow == nullptr) {
            glow = services->CreateActorGlowEffect(on, colour, INT32_MAX);
            if (glow != nullptr) {
                glow->HeldBy(reinterpret_cast<void**>(&glow));
            }
        }
    };
    const auto hideModel = [](KzCharacter* c) {
        if (KzSceneModel* model = c != nullptr ? c->SceneModel() : nullptr) {
            model->Hide();
        }
    };
    const KzVector blue{0.0, 0.0, 1.0};
    const KzVector red{1.0, 0.0, 0.0};
    const bool opening = state.openingDone == 0;
    KzScript* script = nullptr;
    switch (state.stage) {
    case 0:
        makeExtra(extra, kExtraKind, texts[0]);
        Hide(lurelle);
        makeGlow(sorvel, blue);
        // The script is assigned inside the test, after the check of opening. When the opening has
        // been played it stays null and the tail below is skipped.
        if (opening && (script = NewScript(16)) != nullptr) {
            hideModel(ilvane);
            hideModel(marn);
            hideModel(bramul);
            script->AddBlockInput(F, 0);
            if (lurelle != nullptr) {
                script->AddPlaceAtEntry(T, 0, lurelle, 29, 0);
            }
            script->AddCommand(T, 0, ilvane, 24, nullptr);
            script->AddSay(T, 500, roomTree, 5, 8, 5, nullptr);
            script->AddCommand(T, 0, marn, 24, nullptr);
            script->AddCommand(T, 0, bramul, 24, nullptr);
            script->AddUnblockInput(T, 0, 1);
        }
        break;
    case 1:
        Hide(lurelle);
        makeGlow(sorvel, blue);
        if (opening && (script = NewScript(30)) != nullptr) {
            hideModel(marn);
            // Bramul waits at entry point 13, out of combat, so that the script can walk him in to
            // entry point 2.
            if (bramul != nullptr) {
                bramul->PlaceAtEntryPoint(13, 0);
                bramul->SetCombatMode(0);
            }
            script->AddBlockInput(F, 0);
            script->AddUpdateRegion(T, 0, bramul);
            script->AddPlaceAtEntry(T, 0, bramul, 13, 0);
            script->AddUpdateRegion(T, 0, bramul);
            script->AddPlaceAtEntry(T, 0, lurelle, 29, 0);
            script->AddCommand(T, 0, ilvane, 24, nullptr);
            // The speech atoms are kept because the talk and the movement overlap. Sorvel's
            // animation waits for s1 although a turn stands between them, and s3 starts when s2
            // ends however long the turns beside it take.
            KzScriptAtom* s1 = script->AddSay(T, 2000, roomTree, 3, 8, 39, nullptr);
            script->AddFaceObject(W, 1000, sorvel, ilvane);
            script->AddAnimate(E, Handle(s1), sorvel, 15, -1);
            script->AddCommand(W, 0, marn, 24, nullptr);
            script->AddWalkToEntryFacing(W, 0, bramul, 2, 0);
            script->AddFaceObject(W, 2000, marn, ilvane);
            KzScriptAtom* s2 = script->AddSay(W, 0, roomTree, 4, 8, 41, nullptr);
            script->AddFaceObject(W, 500, ilvane, marn);
            KzScriptAtom* s3 = script->AddSay(E, Handle(s2), roomTree, 10, 8, 14, nullptr);
            script->AddFaceObject(W, 0, sorvel, bramul);
            script->AddFaceObject(W, 500, hero, bramul);
            script->AddFaceObject(E, Handle(s3), sorvel, dragon);
            script->AddUnblockInput(T, 0, 1);
        }
        break;
    case 2:
        Hide(sorvel);
        makeGlow(lurelle, red);
        // Until companion 541's sequence has started, Bramul and Marn are kept out of combat; that
        // sequence brings them in and then calls for the return to the fight.
        if (state.sequence541Done == 0) {
            for (KzCombatant* c : {bramul, marn}) {
                if (c != nullptr) {
                    c->SetCombatMode(0);
                }
            }
        }
        if (opening && (script = NewScript(12)) != nullptr) {
            hideModel(marn);
            hideModel(bramul);
            script->AddBlockInput(F, 0);
            script->AddCommand(T, 0, ilvane, 24, nullptr);
            script->AddSay(T, 0, roomTree, 2, 8, 54, nullptr);
            script->AddUnblockInput(T, 0, 1);
        }
        break;
    case 3:
        Hide(sorvel);
        makeGlow(lurelle, red);
        if (opening && (script = NewScript(44)) != nullptr) {
            hideModel(marn);
            if (bramul != nullptr) {
                services->ResetObjectState(bramul);
                bramul->PlaceAtEntryPoint(13, 0);
                services->KickObject(bramul);
            }
            script->AddBlockInput(F, 0);
            script->AddCommand(T, 0, ilvane, 24, nullptr);
            KzScriptAtom* s1 = script->AddSay(T, 2000, roomTree, 2, 8, 68, nullptr);
            script->AddFaceObject(W, 0, lurelle, dragon);
            script->AddFaceObject(W, 1000, hero, dragon);
            script->AddFaceObject(T, 3000, lurelle, hero);
            script->AddFaceObject(E, Handle(s1), ilvane, lurelle);
            script->AddSay(T, 0, roomTree, 3, 8, 69, nullptr);
            script->AddFaceObject(T, 0, lurelle, dragon);
            script->AddFaceObject(T, 1500, lurelle, hero);
            script->AddSay(T, 0, roomTree, 2, 8, 40, nullptr);
            // Marn's command runs alongside this animation, but Bramul's walk waits for its end
            // through the handle a1, whatever the turns in between do.
            KzScriptAtom* a1 = script->AddAnimate(T, 500, lurelle, 11, -1);
            script->AddCommand(W, 1000, marn, 24, nullptr);
            script->AddFaceObject(T, 0, marn, lurelle);
            script->AddFaceObject(W, 0, ilvane, marn);
            script->AddFaceObject(W, 0, hero, marn);
            script->AddFaceObject(T, 1300, ilvane, lurelle);
            script->AddWalkToEntryFacing(E, Handle(a1), bramul, 2, 0);
            script->AddFaceObject(T, 0, lurelle, bramul);
            script->AddFaceObject(W, 0, hero, bramul);
            script->AddFaceObject(T, 0, bramul, lurelle);
            script->AddSay(T, 0, roomTree, 10, 8, 14, nullptr);
            script->AddFaceObject(T, 0, bramul, hero);
            script->AddFaceObject(T, 1000, marn, hero);
            AddCode(script, T, 0, kTalker, KzScriptPtr(ilvane), 0);
            script->AddFaceObject(T, 0, marn, hero);
            script->AddFaceObject(T, 0, bramul, hero);
            script->AddUnblockInput(T, 0, 1);
        }
        break;
    case 4:
        Hide(lurelle);
        Hide(sorvel);
        makeExtra(extra, kExtraKind, texts[0]);
        if (opening && (script = NewScript(20)) != nullptr) {
            hideModel(bramul);
            hideModel(marn);
            hideModel(ilvane);
            // The hero is hidden as well, so each of the four hidden models has a show step below,
            // before input is given back.
            hideModel(hero);
            script->AddBlockInput(F, 0);
            script->AddCommand(T, 0, ilvane, 24, nullptr);
            script->AddCommand(W, 0, hero, 24, nullptr);
            script->AddSay(T, 0, roomTree, 5, 8, 83, nullptr);
            script->AddShowModel(T, 0, bramul);
            script->AddShowModel(T, 0, marn);
            script->AddShowModel(T, 0, ilvane);
            script->AddShowModel(T, 0, hero);
            script->AddCommand(T, 0, bramul, 24, nullptr);
            script->AddCommand(T, 0, marn, 24, nullptr);
            script->AddSay(T, 0, roomTree, 5, 8, 15, nullptr);
            script->AddUnblockInput(T, 0, 1);
        }
        break;
    default: // 5, a network game
        // The network game has a short opening of its own: input is not blocked, and neither the
        // fight timer step nor the return to the fight is queued.
        makeExtra(secondExtra, kSecondExtraKind, texts[1]);
        if (opening && (script = NewScript(3)) != nullptr) {
            script->AddSay(F, 0, roomTree, 12, 8, 91, nullptr);
            script->AddSetInt(T, 0, &state.openingDone, 1);
            AddCode(script, T, 0, kMusic, KzScriptInt(2), 0);
            script->Start();
        }
        // Already started above. Clearing the pointer keeps the code below from adding the common
        // tail and starting the script a second time.
        script = nullptr;
        break;
    }
    if (script != nullptr) {
        CommonTail(script);
        script->Start();
    }
    if (restored != 0) {
        if (state.dragonSubdued != 0) {
            if (KzScript* subdue = SubdueScript()) {
                subdue->Start();
            }
        } else if (state.openingDone != 0) {
            ReturnToFight();
        }
    }
}

// Sends everyone still able to act to their place. Each figure gets a script of its own, so they
// move at the same time and a slow walk holds up nobody else. It can be reached more than once:
// from the openings, from companion 541's sequence and after a restore.
void KzStage735Room::ReturnToFight() {
    KzCombatant* dragon = Fighter(k735Dragon);
    for (int32_t slot : {k735Bramul, k735Marn}) {
        KzCombatant* c = Fighter(slot);
        if (c == nullptr || !Shown(c) || !Alive(c)) {
            continue;
        }
        const bool marn = slot == k735Marn;
        // State 0 sends the companion against the dragon, state 1 to pose at the pillar. State 2,
        // set by a sacrifice, matches neither branch, so that companion is left alone.
        const int32_t companionState = marn ? state.state539 : state.state540;
        uint8_t& posed = marn ? posed539 : posed540;
        if (companionState == 0) {
            if (KzScript* script = NewScript(3)) {
                script->AddWalkToEntryFacing(F, 0, c, marn ? 16 : 17, 0);
                script->AddSendProperty17(T, 0, c, 4);
                script->AddSetTarget(T, 0, c, dragon);
                script->Start();
            }
        } else if (companionState == 1 && posed == 0) {
            // Marked before the script starts, so a second return to the fight does not send the
            // companion to pose again.
            posed = 1;
            c->SetCombatMode(0);
            if (KzScript* script = NewScript(4)) {
                script->AddWalkToEntryFacing(F, 0, c, marn ? 21 : 22, 0);
                // PoseCount looks for exactly these animations, 25 for Marn and 27 for Bramul. The
                // hold test comes 250 ms later, when the pose can be seen, and each arrival tests
                // anew, so the last one to take the pose sets off the hold.
                script->AddAnimate(T, 0, c, marn ? 25 : 27, 2);
                script->AddCall(T, 250, HoldTestCall);
                script->Start();
            }
        }
    }
    KzCombatant* ilvane = Fighter(k735Ilvane);
    if (ilvane != nullptr && Alive(ilvane)) {
        if (KzScript* script = NewScript(5)) {
            script->AddSetMotion(F, 0, ilvane, 2);
            AddCode(script, T, 0, kTalker, KzScriptPtr(ilvane), 0);
            script->AddWalkToEntryFacing(T, 0, ilvane, 55, 0);
            script->AddSendProperty17(T, 0, ilvane, 5);
            script->AddSetTarget(T, 0, ilvane, dragon);
            script->Start();
        }
    }
    KzCombatant* sorvel = Fighter(k735Sorvel);
    // Sorvel is hidden after stage 1, and out537 is no longer 0 once he is sacrificed; in both
    // cases he must not be sent back.
    if (sorvel != nullptr && Alive(sorvel) && state.stage <= 1 && state.out537 == 0) {
        if (KzScript* script = NewScript(2)) {
            script->AddSetTarget(F, 0, sorvel, dragon);
            script->AddSendProperty17(T, 0, sorvel, 4);
            script->Start();
        }
    }
    KzCombatant* lurelle = Fighter(k735Lurelle);
    // While her own sequence runs she is left to it; it gives her back to the dragon itself.
    if (lurelle != nullptr && Alive(lurelle) && (state.stage == 2 || state.stage == 3) &&
        sequence541Running == 0) {
        if (KzScript* script = NewScript(2)) {
            script->AddSetTarget(F, 0, lurelle, dragon);
            script->AddSendProperty17(T, 0, lurelle, 10);
            script->Start();
        }
    }
}

// A jump away from the fight to a random location first..last - 1
// (first + Random(last - first)).
void KzStage735Room::Rescue(KzCharacter* character, int32_t first, int32_t last) {
    if (character == nullptr || rescueRunning != 0 || services->game == nullptr || last <= first) {
        return;
    }
    KzScript* script = NewScript(6);
    if (script == nullptr) {
        return;
    }
    // Set only once a script exists, because the script's last step is what clears it. Set any
    // earlier, a failed script would block every later rescue.
    rescueRunning = 1;
    const int32_t to = first + services->game->Random(last - first);
    script->AddStopAction(F, 0, character);
    script->AddCommand(T, 0, character, 25, nullptr);
    script->AddPlaceAtEntry(T, 0, character, to, 0);
    script->AddCommand(T, 0, character, 24, nullptr);
    script->AddFaceObject(T, 0, character, Fighter(k735Dragon));
    script->AddAtom(T, 0, 64, KzScriptPtr(&rescueRunning), KzScriptInt(0), KzScriptInt(1), {}, {});
    script->Start();
}

// The pillar's events: look (5) lets the engine answer; act (13) poses the
// hero at it.
int32_t KzStage735Room::PillarEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage735Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (type == 5) {
        event->spellValue = 20;
        return 1;
    }
    if (type != kKzEventAct || room->state.dragonBound != 0) {
        return 1;
    }
    KzHero* hero = Hero();
    KzScript* script = room->NewScript(6);
    if (hero == nullptr || script == nullptr) {
        return 0;
    }
    script->AddAnimate(F, 0, hero, 28, 2);
    // Counted before the script starts, so the hero is normally not yet among those posing. With a
    // party of three and only Marn posing, the count is 1, below 2: the hero gets the comment and
    // is let go after a second. With both companions posing it is 2, he holds the pose, and the
    // hold test 250 ms later finds all three.
    const int32_t count = room->PoseCount();
    room->state.poseCount = count;
    const int32_t party = room->state.partyCount;
    if ((count == 0 || count == 1) && count < party - 1) {
        room->AddComment(script, F, 250, room->dialogueTree, 26, 8, 2, 6);
    }
    script->AddCall(F, 250, HoldTestCall);
    // In a network game the hero keeps the pose, since the other players may still join him.
    if (room->state.stage != 5 && count < party - 1) {
        script->AddAnimate(T, 1000, hero, 28, 1);
        script->AddStopAction(T, 0, hero);
    }
    script->Start();
    return 0;
}

// Counts by the animation each figure shows at this moment, not by a stored mark, so anyone who
// breaks the pose drops out. Changing a pose animation elsewhere means changing it here as well.
int32_t KzStage735Room::PoseCount() const {
    const auto posing = [](const KzCharacter* c, int32_t animation) {
        return c != nullptr && c->motion.animation == animation ? 1 : 0;
    };
    if (state.stage == 5) {
        int32_t count = posing(Hero(), 28);
        if (services->network != nullptr) {
            services->network->ForEachPlayer([&](const KzCharacter* player) {
                // The hero is already counted above, so he is skipped among the players.
                count += player != nullptr && player != Hero() ? posing(player, 28) : 0;
            });
        }
        return count;
    }
    return posing(Fighter(k735Marn), 25) + posing(Fighter(k735Bramul), 27) + posing(Hero(), 28);
}

// Runs after each new pose and acts once, when the number posing equals partyCount; holdActive
// turns later calls away. The hero's input is blocked so that he cannot walk out of the pose.
void KzStage735Room::HoldTest() {
    if (state.holdActive != 0 || PoseCount() != state.partyCount) {
        return;
    }
    if (KzHero* hero = Hero()) {
        hero->BlockInput();
    }
    state.holdActive = 1;
    if (Sound* sound = services->CreateSound(kHoldSound, 0)) {
        sound->Channel().keep = 0;
        sound->PlayAfter(500, 0);
    }
}

void KzStage735Room::CompletePillar() {
    if (pillar != nullptr) {
        pillar->angleY = 0.0;
        pillar->SetTalkTopic(dialogueTree, 25);
        services->CreateMoveToEffect(pillar, 200);
    }
    // The flag keeps the puzzle from being credited twice.
    if (KzHeroStats* stats = services->heroStats; stats != nullptr && !Flag(pfDragonPillar)) {
        stats->SolvePuzzle(pfDragonPillar);
    }
    // From here on PillarEvent no longer poses the hero.
    state.dragonBound = 1;
    state.phase = 1;
    // The old beams go before new ones are made, and beamsOn is set in between, so CreateBeams
    // finds the new state and no beam is left over.
    RemoveBeams();
    state.beamsOn = 1;
    CreateBeams();
    KzScript* script = NewScript(12);
    if (script == nullptr) {
        return;
    }
    script->AddPlaySample(F, 0, kBoundSound, 1.0, 1);
    script->AddAnimate(F, 0, Hero(), 28, 1);
    for (int32_t slot : {k735Bramul, k735Marn}) {
        KzCombatant* c = Fighter(slot);
        if (c == nullptr || !Shown(c) || !Alive(c)) {
            continue;
        }
        // The state goes back to 0 so that a later ReturnToFight sends the companion to fight
        // instead of back to the pillar.
        const bool marn = slot == k735Marn;
        (marn ? state.state539 : state.state540) = 0;
        // Timed from the start, so each companion has a chain of its own: Marn does not wait for
        // Bramul's walk.
        script->AddAnimate(F, 0, c, marn ? 25 : 27, 1);
        script->AddWalkToEntryFacing(T, 0, c, marn ? 16 : 17, 0);
        script->AddSendProperty17(T, 0, c, 4);
        script->AddSetTarget(T, 0, c, Fighter(k735Dragon));
    }
    script->Start();
}

void KzStage735Room::Sequence541() {
    KzCombatant* lurelle = Fighter(k735Lurelle);
    KzScript* script = lurelle != nullptr ? NewScript(24) : nullptr;
    if (script == nullptr) {
        return;
    }
    // Set before the script starts, so a return to the fight in the meantime leaves her alone.
    sequence541Running = 1;
    script->AddSendProperty17(F, 1000, lurelle, 0);
    script->AddStopAction(T, 0, lurelle);
    script->AddCommand(T, 0, lurelle, 25, nullptr);
    script->AddUpdateRegion(T, 0, lurelle);
    script->AddPlaceAtEntry(T, 0, lurelle, 5, 0);
    script->AddUpdateRegion(T, 0, lurelle);
    script->AddCommand(T, 0, lurelle, 24, nullptr);
    script->AddFaceObject(T, 0, lurelle, Hero());
    // Her words and her return to the dragon follow her jump in turn: read
    // as times from the start they came before the jump, and the running
    // mark (which keeps the rescue, the prompts and the return to the fight
    // off her) ended at once.
    AddComment(script, T, 1, roomTree, 11, 29, 60, 3);
    script->AddAnimate(T, 0, lurelle, 11, -1);
    script->AddCommand(W, 1300, Fighter(k735Marn), 24, nullptr);
    script->AddCommand(W, 0, Fighter(k735Bramul), 24, nullptr);
    AddComment(script, T, 250, roomTree, 3, 8, 61, 3);
    script->AddFaceObject(T, 0, lurelle, Fighter(k735Dragon));
    script->AddSendProperty17(T, 1, lurelle, 10);
    // Must come before the kBackToFight step below: ReturnToFight passes over her while this mark
    // is set.
    script->AddAtom(T, 0, 64, KzScriptPtr(&sequence541Running), KzScriptInt(0), KzScriptInt(1), {}, {});
    script->AddSendProperty17(T, 5000, Fighter(k735Marn), 4);
    AddCode(script, T, 0, kBackToFight, KzScriptInt(0));
    script->Start();
    // Marked at once and not at the end, so a restore during the sequence no longer holds Bramul
    // and Marn out of combat.
    state.sequence541Done = 1;
    // An open conversation would run on over the sequence. The page may have closed by itself, so
    // it is checked first, and the pointer is dropped either way.
    if (page != nullptr && KzPageIsOpen(services, page)) {
        services->EndConversation(page);
    }
    page = nullptr;
}

// The losing ending: the view fades out, the music goes, movie 5 and the
// notice of defeat.
void KzStage735Room::LosingEnding() {
    if (FightDecided()) {
        return;
    }
    // Set before the script is built. It stops a pending change to room 740 and makes HeroDied
    // leave a later death to the engine.
    state.ending = 4;
    KzStartLosing(services, kLosingSound);
    SetMusic(0, 13000);
    if (KzScript* script = NewScript(4)) {
        KzAddLosingSteps(script, kFightCodes, narrationTree, kLosingMovie, kLostNotice);
        script->Start();
    }
}

// Returns 0 when the room plays the death itself and 1 to leave it to the engine. If a defeat is
// already under way, the second one is not played.
int32_t KzStage735Room::HeroDied(KzCharacter* character) {
    KzStage735Room* room = Current();
    if (room == nullptr || room->state.ending == 4) {
        return 1;
    }
    room->state.ending = 4;
    KzScript* script = room->NewScript(6);
    if (script == nullptr) {
        return 1; // without a script the engine's own death follows
    }
    KzAddHeroDeathSteps(script, kFightCodes, character, kLosingMovie, kLostNotice);
    script->Start();
    return 0;
}

// Hands back a script that has not been started; the caller starts it or runs it inside another.
// The dragon's region mode changes as soon as this is called, while dragonSubdued is set only when
// the script runs.
KzScript* KzStage735Room::SubdueScript() {
    KzScript* script = NewScript(12);
    if (script == nullptr) {
        return nullptr;
    }
    if (KzCombatant* dragon = Fighter(k735Dragon)) {
        dragon->SetRegionMode(0);
    }
    script->AddSetInt(F, 0, &state.dragonSubdued, 1);
    // Four seconds from the start, whether or not the companions have reached entry point 30 by
    // then.
    AddCode(script, F, 4000, kToRoom740, KzScriptInt(0));
    for (int32_t slot : {k735Ilvane, k735Lurelle, k735Marn, k735Bramul}) {
        KzCombatant* c = Fighter(slot);
        if (c != nullptr && Alive(c)) {
            script->AddSendProperty17(F, 0, c, 0);
            script->AddWalkToEntryFacing(F, 1, c, 30, 0);
        }
    }
    return script;
}

// The dragon beaten at half its health: the flight, then the subdue script.
void KzStage735Room::StartSubdue() {
    KzScript* script = NewScript(4);
    // Flight returns the subdue script itself when there is no dragon or no script for it, so the
    // room change still comes. If only the outer script is missing, the flight starts without the
    // hold.
    KzScript* flight = Flight(SubdueScript());
    if (script == nullptr) {
        if (flight != nullptr) {
            flight->Start();
        }
        return;
    }
    AddCode(script, F, 0, kHold, KzScriptInt(0));
    if (flight != nullptr) {
        script->AddRunScript(T, 0, flight);
    }
    script->Start();
}

// The flight, built to be run: the companions stop fighting, the dragon
// rises along two paths; the extra script (the subdue script) runs after
// the first. Without a dragon only the extra script is left to run.
KzScript* KzStage735Room::Flight(KzScript* after) {
    KzCombatant* dragon = Fighter(k735Dragon);
    KzScript* script = dragon != nullptr ? NewScript(20) : nullptr;
    if (script == nullptr) {
        return after;
    }
    KzScript* calm = NewScript(6);
    if (calm != nullptr) {
        // Gives the script a first step even when no fighter is present.
        calm->AddNoOp(F, 0);
    }
    for (int32_t slot : {k735Sorvel, k735Lurelle, k735Marn, k735Bramul, k735Ilvane}) {
        if (KzCombatant* c = Fighter(slot)) {
            if (calm != nullptr) {
                calm->AddSendProperty17(F, 0, c, 0);
            }
            // Takes effect while the flight is being built, not when the dragon rises; only the
            // order to stop fighting waits for the script.
            c->targetable = DragonTargetable;
        }
    }
    script->AddSetInt(F, 0, &state.dragonGone, 1);
    AddCode(script, F, 0, kMoveTo, KzScriptPtr(dragon), 1000, 0, 300);
    AddCode(script, T, 0, kRemoveBeams, KzScriptInt(0));
    AddCode(script, T, 0, kFocus, KzScriptPtr(dragon));
    script->AddPlaySample(T, 0, kFlightSound, 1.0, 1);
    script->AddSetProperty0(F, 0, dragon, 0);
    script->AddSendProperty17(T, 0, dragon, 0);
    script->AddAnimate(T, 0, dragon, 26, -1);
    script->AddSetMotion(T, 0, dragon, 4);
    AddComment(script, T, 0, roomTree, 3, 8, 23, 1);
    // The position is read now, so both paths start from where the dragon stands when the flight
    // is built. From height 0 the first leg goes from 8.2 to 15 in four seconds and the second
    // from 15 to 65 in eight; the end of one must equal the start of the next or the dragon would
    // jump.
    const KzVector p = dragon->position;
    auto* up = new KzFlightPath(KzVector{p.x, p.y, p.z + 8.2}, KzVector{p.x, p.y, p.z + 15.0}, 4000,
                                KzVector{}, KzVector{});
    auto* away = new KzFlightPath(KzVector{p.x, p.y, p.z + 15.0}, KzVector{p.x, p.y, p.z + 65.0}, 8000,
                                  KzVector{}, KzVector{0.0, 0.0, 2.0});
    script->AddAtom(W, 1800, kAlongPath, KzScriptPtr(dragon), KzScriptPtr(up), {}, {}, {});
    if (calm != nullptr) {
        script->AddRunScript(W, 0, calm);
    }
    if (after != nullptr) {
        script->AddRunScript(T, 0, after);
    }
    // The second leg starts with the extra script, else after the first.
    script->AddAtom(after != nullptr ? W : T, 0, kAlongPath, KzScriptPtr(dragon), KzScriptPtr(away), {}, {},
                    {});
    AddCode(script, T, 0, kFocus, KzScriptPtr(Fighter(k735Ilvane)));
    return script;
}

// The binding of a character (every sacrifice's core): the dragon drains
// it, it turns red, fades to black and falls.
KzScript* KzStage735Room::Binding(KzCharacter* c) {
    KzScript* script = NewScript(24);
    KzCombatant* dragon = Fighter(k735Dragon);
    if (script == nullptr || c == nullptr) {
        delete script;
        return nullptr;
    }
    // HeroSacrifice queues its own music before and after the binding, which this step would
    // replace.
    if (c != Hero()) {
        AddCode(script, F, 0, kMusic, KzScriptInt(3), 0);
    }
    AddCode(script, F, 0, kDragonScript, KzScriptInt(0));
    fightDecided = 1;
    if (dragon != nullptr) {
        dragon->SetCombatMode(0);
    }
    script->AddStopAction(T, 0, c);
    script->AddFaceObject(T, 0, dragon, c);
    KzScriptAtom* d1 = script->AddCastSpell(T, 0, dragon, kDragonDrain, 0, c, 3000, 0);
    script->AddPlaySample(T, 400, kDrainSound, 1.0, 1);
    KzScriptAtom* d2 = script->AddCastSpell(T, 0, dragon, kDragonDrain, 0, c, 3000, 0);
    script->AddPlaySample(W, 400, kDrainSound, 1.0, 1);
    script->AddPlaySample(W, 200, kDrainSound, 1.0, 1);
    if (KzSceneModel* model = c->SceneModel()) {
        // Saved before any tint is applied; each kTint step scales from these.
        savedColours[0] = model->ambientFactor;
        savedColours[1] = model->diffuseFactor;
    }
    KzScript* red = NewScript(60);
    if (red != nullptr) {
        for (int32_t i = 0; i < 60; ++i) {
            // Green and blue fall while red stays: step 0 gives 1000, step 30 gives 500 and step
            // 59 gives 16, at 2360 ms. The character ends almost pure red.
            const int32_t h = static_cast<int32_t>(1000.0 * (1.0 - i / 60.0));
            AddCode(red, F, 40 * i, kTint, KzScriptPtr(c), 1000, h, h);
        }
    }
    KzScript* black = NewScript(20);
    if (black != nullptr) {
        for (int32_t i = 0; i < 20; ++i) {
            // Now red falls too, in twenty steps of 40 ms with green and blue at 0: step 10 gives
            // 500 at 400 ms.
            const int32_t u = static_cast<int32_t>(1000.0 * (1.0 - 0.05 * i));
            AddCode(black, F, 40 * i, kTint, KzScriptPtr(c), u, 0, 0);
        }
    }
    // An empty step that marks the end of the first drain, so that the reddening can start
    // alongside it, one second later. The next empty step does the same for the second drain.
    script->AddNoOp(E, Handle(d1));
    KzScriptAtom* reddens = red != nullptr ? script->AddRunScript(W, 1000, red) : nullptr;
    script->AddNoOp(E, Handle(d2));
    script->AddPlaySample(W, 700, kBindSound, 0.4, 1);
    AddCode(script, W, 0, kFlightCluster, KzScriptPtr(c));
    // The body darkens once it has reddened: run beside the red steps, the
    // black ones were overwritten by them and left it in its own colours.
    if (black != nullptr) {
        script->AddRunScript(reddens != nullptr ? E : W, reddens != nullptr ? Handle(reddens) : 0, black);
    }
    script->AddAnimate(T, 0, c, 22, -1);
    script->AddSetMotion(T, 0, c, KzMotion::kNone);
    return script;
}

// A companion's sacrifice; a script given first (another's words) runs
// before it and then runs it.
void KzStage735Room::CompanionSacrifice(int32_t slot, int32_t noun, int32_t verb, int32_t condition,
                                        KzScript* first) {
    KzCombatant* c = Fighter(slot);
    KzCombatant* ilvane = Fighter(k735Ilvane);
    // Without the character or a script, or once the fight is decided, there is no sacrifice, but
    // the words in first are still played.
    KzScript* script = c != nullptr && !FightDecided() ? NewScript(30) : nullptr;
    if (script == nullptr) {
        if (first != nullptr) {
            first->Start();
        }
        return;
    }
    // The marks are set now, before anything plays, so a return to the fight during the scene no
    // longer sends this companion off. Any slot other than Bramul or Marn is treated as 537.
    switch (slot) {
    case k735Bramul:
        state.state540 = 2;
        state.sacrificed540 = 1;
        state.phase = 2;
        break;
    case k735Marn:
        state.state539 = 2;
        state.sacrificed539 = 1;
        state.phase = 2;
        break;
    default: // 537
        services->state.SetFlag(fSacrifice, true);
        services->state.SetFlag(fSorvelSacrificed, true);
        state.out537 = 2;
        break;
    }
    AddCode(script, F, 1, kHold, KzScriptInt(0));
    script->AddSendProperty17(W, 0, c, 0);
    script->AddStopAction(T, 0, c);
    if (slot == k735Marn) {
        script->AddFaceObject(T, 0, c, ilvane);
    } else if (slot == k735Sorvel) {
        script->AddFaceObject(T, 0, c, Hero());
    }
    AddComment(script, T, 0, roomTree, noun, verb, condition, 1);
    if (slot == k735Sorvel) {
        // The glow belongs to Sorvel and goes before he does. He jumps to entry point 31, where
        // the others walk.
        AddCode(script, T, 0, kEndGlow, KzScriptInt(0));
        script->AddCommand(T, 700, c, 25, nullptr);
        script->AddPlaceAtEntry(T, 0, c, 31, 0);
        script->AddCommand(T, 1000, c, 24, nullptr);
    } else {
        // Bramul sets off while he is still speaking; Marn finishes her words first.
        script->AddWalkToEntryFacing(slot == k735Bramul ? W : T, 0, c, 31, 0);
    }
    double heading = 0.0;
    KzVector at;
    int32_t region = -1;
    services->GetEntryPoint(31, &at, &heading, &region);
    // Turned relative to the heading of the entry point, so an entry heading of 0.5 gives 3.7. If
    // the point moves, the pose moves with it.
    script->AddFaceHeading(T, slot == k735Sorvel ? 800 : 0, c, heading + 3.2);
    if (KzScript* binding = Binding(c)) {
        script->AddRunScript(T, 500, binding);
    }
    // No extra script is passed here, because the subdue script has to wait for Ilvane's steps as
    // well. Without a dragon this is null and the scene goes on.
    if (KzScript* flight = Flight(nullptr)) {
        script->AddRunScript(T, 0, flight);
    }
    if (ilvane != nullptr) {
        script->AddSetMotion(W, 0, ilvane, 2);
        script->AddSendProperty17(W, 0, ilvane, 0);
        script->AddWalkToEntryFacing(T, 0, ilvane, 31, 0);
        script->AddAnimate(T, 0, ilvane, 56, 0);
        if (slot == k735Marn) {
            AddComment(script, T, 0, roomTree, 3, 8, 88, 1);
        }
        script->AddAnimate(T, 1000, ilvane, 56, 2);
    }
    // The subdue script (and with it the change to room 740) only once the
    // binding and the flight have run.
    if (KzScript* subdue = SubdueScript()) {
        script->AddRunScript(T, 0, subdue);
    }
    if (first != nullptr) {
        // The sacrifice becomes the last step of the other script, so only that one is started
        // here.
        first->AddRunScript(T, 0, script);
        first->Start();
    } else {
        script->Start();
    }
}

// The hero's own sacrifice (the second button of the question): no room
// change; movie 6 and notice 84 end the game.
void KzStage735Room::HeroSacrifice() {
    KzHero* hero = Hero();
    if (hero == nullptr) {
        return;
    }
    state.heroSacrificed = 1;
    services->state.SetFlag(fSacrifice, true);
    // Credited once, as with the pillar.
    if (services->heroStats != nullptr && !Flag(pfSacrificeSelf)) {
        services->heroStats->SolvePuzzle(pfSacrificeSelf);
    }
    state.phase = 2;
    state.ending = 2;
    KzScript* script = NewScript(16);
    if (script == nullptr) {
        return;
    }
    double heading = 0.0;
    KzVector at;
    int32_t region = -1;
    services->GetEntryPoint(31, &at, &heading, &region);
    // No step in this script gives input back, since the game ends with it.
    script->AddBlockInput(F, 0);
    AddCode(script, T, 0, kHold, KzScriptInt(0));
    script->AddSendProperty17(W, 0, hero, 0);
    script->AddStopAction(T, 0, hero);
    script->AddSetMotion(T, 0, hero, 2);
    script->AddWalkToEntryFacing(T, 0, hero, 31, 0);
    script->AddFaceHeading(T, 0, hero, heading + 3.2);
    AddCode(script, T, 0, kMusic, KzScriptInt(6), 0);
    if (KzScript* binding = Binding(hero)) {
        script->AddRunScript(T, 500, binding);
    }
    AddCode(script, T, 0, kMusic, KzScriptInt(7), 0);
    // The notice below waits for this step, which stays active until KzMovieStep reports it done.
    AddCode(script, T, 3000, kMovie, KzScriptInt(kSacrificeMovie));
    script->AddNoticeMessage(T, 0, kSacrificeNotice, 0, -1);
    script->Start();
}
