// Room 240's later audiences and the final ceremony, which ends the game in
// the mini-game and the closing credits or sends the hero on to room 280.
#include "scenes/city/stage240/KzStage240Room.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/Sound.h"
#include "game/scene/KzMultiModelObject.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzScript.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kTalkBackground = 120042;
constexpr int32_t kTalkScrollBar = 120045;

// Script steps take the address of the pointer, not the sound, because the script is built before
// its play step has run. A later fade naming the same slot therefore finds whatever sound is there
// when it runs. The parameter must stay a reference: with a copy, the address would be that of a
// local that is gone on return.
void** Out(Sound*& sound) {
    return reinterpret_cast<void**>(&sound);
}

// The conversations the later scenes open at the end of their scripts.
struct Opening {
    // Serves twice: it is the number a script step passes to pick the entry, and the message
    // condition that Talk opens.
    int32_t condition;
    KzConversationHook hook;
};

} // namespace

// A step value of 117 becomes Talk(1, 8, 117, LaterAudience). Conditions 118 and 122 share
// Banishment, which tells its two scenes apart by the room's scene. A number that is not in the
// table opens nothing, and the step still finishes, so the script goes on.
uint32_t KzStage240Room::OpenTalkStep(KzScriptAtom*, int32_t which) {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return kKzAtomFinished;
    }
    const Opening openings[] = {{117, LaterAudience}, {118, Banishment}, {119, Confession},
                                {122, Banishment},    {125, Reward},     {126, Speech}};
    for (const Opening& o : openings) {
        if (o.condition == which) {
            room->Talk(1, 8, which, o.hook);
        }
    }
    return kKzAtomFinished;
}

void KzStage240Room::SceneLater(int32_t s) {
    // For scenes 20 and 22 the matching Engage(-1) is in DepartAtNightfall, the last step of
    // Arrest. Keep the two in balance when changing either path.
    Engage(1);
    KzScript* script = NewScript(10);
    if (script == nullptr) {
        return;
    }
    switch (s) {
    case 19:
        services->state.words1252[1] = services->state.day;
        script->AddPlaySound(kKzFromStart, 1500, 70069, 1.0, 0, nullptr);
        // The music starts at volume 0.0 and the next step raises it to 0.4, so it comes in softly
        // under the first sequence of message 71. It fades out again before music[1] takes over
        // for the rest of the speech.
        script->AddPlaySound(kKzAfterPrevious, 0, 70010, 0.0, 0, Out(music[0]));
        script->AddFadeSound(kKzWithPrevious, 0, Out(music[0]), 0.4, 2000);
        script->AddTalkerSay(kKzWithPrevious, 0, nullptr, tree240, 1, 28, 71, 1, nullptr);
        script->AddFadeSound(kKzAfterPrevious, 0, Out(music[0]), 0.0, 3000);
        // The speech goes on from its first sequence (bounded: a group of
        // one sequence answers 1 at once).
        for (int32_t n = 0; n < 8 && tree240 != nullptr && tree240->NextSequence(1, 28, 71, nullptr) != 1;
             ++n) {
        }
        script->AddPlaySound(kKzWithPrevious, 0, 70056, 0.0, -1, Out(music[1]));
        script->AddFadeSound(kKzWithPrevious, 0, Out(music[1]), 1.0, 5000);
        SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, 71);
        // The later scenes each leave a flag of their own: 19 sets 257 here, 20 and 22 set 258 and
        // 260 in Arrest, and 21 sets 259 when Confession ends.
        script->AddSetFlag(kKzAfterPrevious, 0, 257);
        script->AddCallWithValue(kKzAfterPrevious, 0, OpenTalkStep, 117);
        break;
    // Both scenes bring in actor C and end in Arrest; they differ in speech and conversation.
    // Scene 20 says 28/78 and opens 118, scene 22 says 8/121 and opens 122. Flag 142 is set at
    // once in scene 22, but only at the end of Arrest in scene 20.
    case 20:
    case 22:
        CreateActor(kC, 6);
        if (s == 22) {
            SetFlag(142, true);
            if (hero != nullptr) {
                hero->SetObstacle(0);
            }
        }
        script->AddPlaySound(kKzFromStart, 1500, 70071, 1.0, 0, nullptr);
        script->AddPlaySound(kKzAfterPrevious, 0, 70056, 1.0, -1, Out(music[0]));
        SayIn(script, kKzWithPrevious, 0, tree240, 1, s == 20 ? 28 : 8, s == 20 ? 78 : 121);
        script->AddCallWithValue(kKzAfterPrevious, 0, OpenTalkStep, s == 20 ? 118 : 122);
        break;
    default: // 21
        CreateActor(kA, 7);
        // Confession writes this field only on answers 94 and 95, so it is cleared beforehand. A
        // conversation that ends without either answer then counts as no confession.
        confessed = 0;
        script->AddPlaySound(kKzFromStart, 1500, 70068, 1.0, 0, nullptr);
        script->AddPlaySound(kKzAfterPrevious, 0, 70057, 1.0, -1, Out(music[0]));
        SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, 93);
        script->AddCallWithValue(kKzAfterPrevious, 0, OpenTalkStep, 119);
        break;
    }
    script->Start();
}

// The hook answers 1 for everything except the offer of topic 76, which depends on flag 526.
// Answers 87 and 88 cost 30 standing, but only for a hero whose class mask has bit 3.
int32_t KzStage240Room::LaterAudience(KzConversationHookArgs* args, int32_t kind) {
    KzStage240Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    if (kind == kKzTalkOffer && args->noun == 1 && args->verb == 29 && args->condition == 76) {
        return room->Flag(526) ? 1 : 0;
    }
    if (kind == kKzTalkChosen && (args->condition == 87 || args->condition == 88) &&
        room->services->heroStats != nullptr && (room->services->heroStats->GetClassMask() & (1 << 3)) != 0) {
        room->AdjustStanding(-30);
    }
    if (kind == kKzTalkEnds) {
        // Leaving is the completion of this script, so the hero goes only after the closing lines
        // and the fade. The fade names music[1] because scene 19 has already faded music[0] out
        // and left music[1] looping.
        if (KzScript* script = room->NewScript(5)) {
            if (room->Flag(66)) {
                room->SayIn(script, kKzFromStart, 0, room->tree240, 1, 28, 77);
            }
            room->SayIn(script, kKzAfterPrevious, 0, room->tree245, 69, 8, 1);
            script->AddFadeSound(kKzAfterPrevious, 0, Out(room->music[1]), 0.0, 2000);
            script->completion.Set(LeaveHall, 0);
            script->Start();
        }
    }
    return 1;
}

int32_t KzStage240Room::Confession(KzConversationHookArgs* args, int32_t kind) {
    KzStage240Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    // The last of the two answers decides the reward, but the loss of standing is not undone.
    // Choosing 95 and then 94 leaves confessed at 1 with 30 standing gone.
    if (kind == kKzTalkChosen && args->condition == 94) {
        room->confessed = 1;
    } else if (kind == kKzTalkChosen && args->condition == 95) {
        room->confessed = 0;
        room->AdjustStanding(-30);
    } else if (kind == kKzTalkEnds) {
        KzHeroStats* stats = room->services->heroStats;
        // The order of the tests matters: AwardFlag changes the hero's record, so it may be
        // reached only after a confession. The item follows only if the award answers nonzero,
        // which ties the two together.
        if (room->confessed != 0 && stats != nullptr && stats->AwardFlag(641) != 0 &&
            room->services->inventory != nullptr) {
            room->services->inventory->Add(101176, 1, KzInventoryMgr::kHero);
        }
        room->SetFlag(259, true);
        if (KzScript* script = room->NewScript(3)) {
            script->AddFadeSound(kKzFromStart, 0, Out(room->music[0]), 0.0, 2000);
            script->Start();
        }
        // Unlike LaterAudience, this leaves at once and does not wait for the fade script started
        // just above.
        LeaveHall(nullptr, 0);
    }
    return 1;
}

// The guards take actor C away (scene 20 after the banishment, scene 22
// after the trial, with the battle music and his last words first), and
// the hero leaves at nightfall.
void KzStage240Room::Arrest(KzScript* script) {
    KzCharacter* c = actors[kC];
    KzCharacter* guard1 = actors[kGuard1];
    KzCharacter* guard2 = actors[kGuard2];
    // Scenes 20 and 22 share this sequence, and this value picks the differences in music, timing,
    // the moment actor C is hidden and the flag set at the end.
    const bool trial = scene == 22;
    // Any of the three actors may be absent, and the steps that need one are then left out. The
    // steps are chained to the one before, so a dropped step makes the next one follow whichever
    // step was added last. Check both scenes when moving or removing a step here.
    if (c != nullptr) {
        script->AddPreloadAnimation(kKzFromStart, 0, c, 1);
    }
    if (trial) {
        script->AddFadeSound(kKzWithPrevious, 0, Out(battleLoop), 1.0, 4000);
        SayIn(script, kKzWithPrevious, 500, tree240, 11, 28, 99);
    }
    if (guard1 != nullptr) {
        script->AddWalkToEntryPositionFacing(trial ? kKzAfterPrevious : kKzWithPrevious, 0, guard1, 7);
    }
    if (guard2 != nullptr && c != nullptr) {
        script->AddCommand(kKzWithPrevious, 0, guard2, 257, c); // walks up to him
    }
    if (c != nullptr) {
        script->AddAnimate(kKzWithPrevious, trial ? 500 : 1000, c, 25, -1);
        script->AddCommand(kKzAfterPrevious, 750, c, 25, nullptr);
        if (trial) {
            script->AddHideModel(kKzAfterPrevious, 0, c);
        }
    }
    if (guard1 != nullptr) {
        script->AddStopAction(kKzWithPrevious, 0, guard1);
        script->AddStopAction(kKzAfterPrevious, 0, guard1);
    }
    if (c != nullptr && !trial) {
        script->AddHideModel(kKzAfterPrevious, 0, c);
    }
    if (!trial) {
        script->AddCallWithValue(kKzWithPrevious, 0, EndTalkers, 0);
    }
    SayIn(script, kKzWithPrevious, 2000, tree240, 1, 28, 92);
    // The light goes to black before the page with message 120 is shown, and the flags are set
    // after the page. DepartAtNightfall must stay last, because it asks for the room change and
    // the flags have to be set by then.
    script->AddViewLightFade(kKzAfterPrevious, 1500, KzVector{0.0, 0.0, 0.0}, 1000);
    script->AddMessagePage(kKzAfterPrevious, 0, tree240, 24, 8, 120, 1);
    script->AddSetFlag(kKzAfterPrevious, 0, trial ? 260 : 258);
    script->AddSetFlag(kKzAfterPrevious, 0, 142);
    script->AddFadeSound(kKzAfterPrevious, 0, Out(music[0]), 0.0, 2000);
    script->AddCall(kKzAfterPrevious, 0, DepartAtNightfall);
    script->Start();
}

int32_t KzStage240Room::Banishment(KzConversationHookArgs*, int32_t kind) {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    // Each answer chosen adds a tint. Part 10 is used if the model shows it; otherwise, and also
    // without a model, the tint goes to part 9.
    if (kind == kKzTalkChosen && room->scene == 22 && room->hero != nullptr) {
        // Scene 22: the hero's model turns red while he answers.
        KzSceneModel* model = room->hero->SceneModel();
        const int32_t part = model != nullptr && model->IsPartShown(10) != 0 ? 10 : 9;
        room->services->AddPartTint(room->hero, KzVector{1.0, 0.0, 0.0}, part, 0.0, 1.0, 0.0011, 6);
    }
    if (kind == kKzTalkEnds) {
        if (KzScript* script = room->NewScript(30)) {
            room->Arrest(script);
        }
    }
    return 1;
}

// Runs as the last step of Arrest. It gives back the engagement taken in SceneLater and writes the
// time of day before asking for room 500. The time is set outright, whatever the hour was; the day
// is not touched here.
uint32_t KzStage240Room::DepartAtNightfall(KzScriptAtom*) {
    KzStage240Room* room = Current();
    if (room != nullptr) {
        room->Engage(-1);
        room->services->state.timeOfDay = 72000.0;
        const KzRoomTarget target{500, 0, 0};
        room->services->RequestRoomChange(&target, 0);
    }
    return kKzAtomFinished;
}

// With flag 182 the judged sit apart: actor M on the floor, actor N and
// the couch raised together and swaying slowly, actor O above them.
void KzStage240Room::ArrangeCouch() {
    CreateActor(kM, 9);
    KzCharacter* n = CreateActor(kN, 20);
    KzCharacter* couch = CreateActor(kCouch, 20);
    KzCharacter* o = CreateActor(kO, 21);
    for (KzCharacter* c : {n, couch, o}) {
        if (c != nullptr) {
            c->SendProperty0(0);
        }
    }
    if (n != nullptr) {
        n->position.z += 5.0;
    }
    if (couch != nullptr && n != nullptr) {
        // The couch goes 1.5 behind actor N along the couch's own heading: with heading 0 that is
        // x - 1.5 and the same y. This must come after N is raised. If N stood at height 0, it is
        // now at 5.0 and the couch at 4.5.
        const double h = couch->heading;
        couch->position = KzVector{n->position.x - std::cos(h) * 1.5, n->position.y - std::sin(h) * 1.5,
                                   n->position.z - 0.5};
    }
    if (o != nullptr) {
        o->position.z += 5.3;
    }
    const KzVector sway{0.0, 0.0, 0.3};
    for (KzCharacter* c : {n, couch}) {
        if (c == nullptr) {
            continue;
        }
        // N and the couch get the same movement and duration, so that they sway as one. The object
        // is deleted here only if StartBound answers 0; once it has started it is no longer this
        // function's to delete.
        if (KzMultiModelObject* swaying = services->CreateMultiModelObject(1, c)) {
            swaying->AddMoveStep(kKzFromStart, 0, 0, 0, &sway, 2000, 0, 0);
            if (swaying->StartBound(nullptr) == 0) {
                delete swaying;
            }
        }
    }
}

// The music of the ceremony's end: the hall music gives way to the second
// music's fanfare and then its loop. As a script of its own it starts after
// the delay; as steps it follows the script's previous step.
void KzStage240Room::AddMusicChange(KzScript* script, uint32_t cond, int32_t delay) {
    // The condition and delay apply to this first step alone; the other four are chained to it.
    // The fanfare and the loop share the slot music[1], so ReleaseMusic is called for slot 1
    // between them.
    script->AddFadeSound(cond, delay, Out(music[0]), 0.0, 1000);
    script->AddPlaySound(kKzWithPrevious, 0, 70065, 0.0, 0, Out(music[1]));
    script->AddFadeSound(kKzWithPrevious | kKzDetached, 0, Out(music[1]), 1.0, 1000);
    script->AddCallWithValue(kKzAfterPrevious, 0, ReleaseMusic, 1);
    script->AddPlaySound(kKzAfterPrevious, 0, 70110, 0.5, -1, Out(music[1]));
}

void KzStage240Room::StartMusicChange(int32_t delay) {
    if (KzScript* script = NewScript(6)) {
        AddMusicChange(script, kKzFromStart, delay);
        script->Start();
    }
}

// The change runs in a script of its own and this step finishes at once. Reward uses it between
// sequences 2 and 3 of message 110, so the last sequence need not wait for the fanfare to end.
uint32_t KzStage240Room::MusicChangeStep(KzScriptAtom*, int32_t) {
    if (KzStage240Room* room = Current()) {
        room->StartMusicChange(0);
    }
    return kKzAtomFinished;
}

// The flags are read afresh on each call. An answer of 0 means that nobody closes the ceremony;
// any other answer is used as the noun of messages 110 and 111.
int32_t KzStage240Room::FinalSpeaker() const {
    return FinalSpeakerFor(Flag(237), Flag(286), Flag(287), Flag(155));
}

void KzStage240Room::SceneFinalCeremony() {
    // Reward sets this on answer 102, and FinalChoice reads it later. It has to be cleared before
    // conversation 125 can open.
    rewardGiven = 0;
    PlaceHero(16);
    CreateActor(kD, 17);
    if (Flag(182)) {
        ArrangeCouch();
    }
    // Entry 7 takes one actor at most, and L goes before K. With flags 238 and 146 both set only L
    // appears; K needs 146 set with both 238 and 155 clear.
    if (Flag(238)) {
        CreateActor(kL, 7);
    } else if (Flag(146) && !Flag(155)) {
        CreateActor(kK, 7);
    }
    if (Flag(381)) {
        CreateActor(kA, 19);
    }
    if (Flag(519)) {
        CreateActor(kI, 22);
    }
    if (Flag(192)) {
        CreateActor(kE, 23);
    }
    if (KzCharacter* b = actors[kB]) {
        b->PlayAnimation(25, 0);
        if (KzSceneModel* model = b->SceneModel()) {
            model->ShowPart(17);
        }
        b->ExecuteCommand(KzCommand{285, 0, 0, nullptr}, 0);
    }
    SetFlag(224, false);
    SetFlag(491, false);
    SetFlag(370, false);
    if (services->heroStats != nullptr) {
        services->heroStats->Rest(1.0);
    }
    KzScript* script = NewScript(20);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // The opening piece plays once and the loop follows in the same slot, with ReleaseMusic
    // between them.
    script->AddPlaySound(kKzAfterPrevious, 0, 70117, 1.0, 0, Out(music[0]));
    script->AddCallWithValue(kKzAfterPrevious, 0, ReleaseMusic, 0);
    script->AddPlaySound(kKzAfterPrevious, 0, 70064, 1.0, -1, Out(music[0]));
    script->AddPreloadSound(kKzWithPrevious, 0, 60195);
    // The speech is timed from the start of the script, 8000 after it, and not from the music
    // steps before it. The animations below then follow the end of this speech.
    SayIn(script, kKzFromStart, 8000, tree240, 1, 28, 100);
    if (actors[kD] != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 250, actors[kD], 33, -1);
    }
    if (hero != nullptr) {
        script->AddAnimate(kKzWithPrevious, 200, hero, 33, -1);
    }
    script->AddPlaySample(kKzWithPrevious, 0, 60195, 1.0, 0);
    SayIn(script, kKzAfterPrevious, 500, tree240, 1, 28, 101);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddCallWithValue(kKzAfterPrevious, 250, OpenTalkStep, 125);
    script->Start();
}

// Answers 102 and 103 both award flag 712, but only 102 sets rewardGiven. When the talk ends, 102
// leads to message 110, if there is a speaker, and the fade; 103 opens conversation 126, whose
// hook Speech plays an ending of its own. Both paths reach FinalChoice.
int32_t KzStage240Room::Reward(KzConversationHookArgs* args, int32_t kind) {
    KzStage240Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    KzHeroStats* stats = room->services->heroStats;
    if (kind == kKzTalkChosen && (args->condition == 102 || args->condition == 103)) {
        if (stats != nullptr) {
            stats->AwardFlag(712);
        }
        if (args->condition == 102) {
            KzCharacter* b = room->actors[kB];
            KzScript* script = b != nullptr ? room->NewScript(3) : nullptr;
            if (script != nullptr) {
                script->AddFaceObject(kKzFromStart, 0, b, room->hero);
                script->AddAnimate(kKzAfterPrevious, 500, b, 25, 1);
                script->AddAnimate(kKzAfterPrevious, 2000, b, 25, 2);
                script->Start();
            }
            // Without a speaker to close the ceremony the music changes now.
            if (room->FinalSpeaker() == 0) {
                room->StartMusicChange(0);
            }
            room->rewardGiven = 1;
        }
        return 1;
    }
    if (kind != kKzTalkEnds) {
        return 1;
    }
    // The return is needed: Speech runs its own closing script with FinalChoice at its end, and
    // going on from here would start a second one.
    if (room->rewardGiven == 0) {
        room->Talk(1, 8, 126, Speech);
        return 1;
    }
    if (KzScript* script = room->NewScript(20)) {
        script->AddPlaySample(kKzFromStart, 250, 60195, 1.0, 0);
        if (const int32_t b = room->FinalSpeaker(); b != 0) {
            for (int32_t sequence : {1, 2}) {
                script->AddTalkerSay(kKzAfterPrevious, 0, nullptr, room->tree240, b, 28, 110, sequence,
                                     nullptr);
            }
            script->AddCallWithValue(kKzAfterPrevious, 0, MusicChangeStep, 0);
            script->AddTalkerSay(kKzAfterPrevious, 0, nullptr, room->tree240, b, 28, 110, 3, nullptr);
            script->AddPlaySample(kKzAfterPrevious, 100, 60195, 1.0, 0);
        }
        script->AddNoOp(kKzAfterPrevious, 500);
        script->AddCallWithValue(kKzAfterPrevious, 0, EndTalkers, 0);
        // The view is dark before FinalChoice runs, so the move to the mini-game, the credits or
        // room 280 starts from black.
        script->AddViewLightFade(kKzAfterPrevious, 0, KzVector{0.0, 0.0, 0.0}, 3000);
        script->AddCallWithValue(kKzAfterPrevious, 0, FinalChoice, 0);
        script->Start();
    }
    return 1;
}

int32_t KzStage240Room::Speech(KzConversationHookArgs* args, int32_t kind) {
    KzStage240Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    KzHeroStats* stats = room->services->heroStats;
    // Topic 107 is offered only to a hero whose class mask has bit 3. Choosing it awards flag 661,
    // which adds one more line to the closing script below.
    if (kind == kKzTalkOffer && args->noun == 14 && args->verb == 26 && args->condition == 107) {
        return stats != nullptr && (stats->GetClassMask() & (1 << 3)) != 0 ? 1 : 0;
    }
    if (kind == kKzTalkChosen && args->condition == 107 && stats != nullptr) {
        stats->AwardFlag(661);
    }
    if (kind == kKzTalkEnds) {
        const int32_t b = room->FinalSpeaker();
        if (b == 0) {
            // Without a speaker no line can carry the music change, so it starts as a separate
            // script after a delay of 2000. With a speaker it is built into the script below.
            room->StartMusicChange(2000);
        }
        if (KzScript* script = room->NewScript(24)) {
            // The line about 107 is optional, so this empty step gives the next line something to
            // follow when that block is skipped.
            script->AddNoOp(kKzFromStart, 0);
            if (room->Flag(661) && stats != nullptr && stats->IsClass3() != 0) {
                script->AddPreloadSound(kKzFromStart, 0, 60195);
                room->SayIn(script, kKzAfterPrevious, 250, room->tree240, room->Flag(381) ? 15 : 16, 28, 107);
            }
            room->SayIn(script, kKzAfterPrevious, 0, room->tree240, 1, 28, 109);
            script->AddPlaySample(kKzAfterPrevious, 0, 60195, 1.0, 0);
            script->AddNoOp(kKzAfterPrevious, 0);
            if (b != 0) {
                // The number of sequences in message 111 depends on the speaker: 2 with flag 237
                // or speaker 18, otherwise 3. All but the last come before the music change. With
                // 3, sequences 1 and 2 are spoken, the music changes, and sequence 3 begins
                // together with the new loop.
                const int32_t n = room->Flag(237) || b == 18 ? 2 : 3;
                for (int32_t sequence = 1; sequence < n; ++sequence) {
                    script->AddTalkerSay(kKzAfterPrevious, 0, nullptr, room->tree240, b, 28, 111, sequence,
                                         nullptr);
                }
                room->AddMusicChange(script, kKzAfterPrevious, 0);
                script->AddTalkerSay(kKzWithPrevious, 0, nullptr, room->tree240, b, 28, 111, n, nullptr);
                script->AddPlaySample(kKzAfterPrevious, 250, 60195, 1.0, 0);
            }
            script->AddNoOp(kKzAfterPrevious, 1000);
            script->AddViewLightFade(kKzAfterPrevious, 0, KzVector{0.0, 0.0, 0.0}, 3000);
            script->AddCallWithValue(kKzAfterPrevious, 0, FinalChoice, 0);
            script->Start();
        }
    }
    return 1;
}

// The order of the tests decides the result. A hero without skills 12 and 13 goes straight to the
// ending. Flag 70 without 169, after answer 102, shows message 127 and then ends the game, even if
// flag 170 is set. Only after that can room 280 be chosen.
uint32_t KzStage240Room::FinalChoice(KzScriptAtom*, int32_t) {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return kKzAtomFinished;
    }
    KzHeroStats* stats = room->services->heroStats;
    if (stats == nullptr || stats->HasSkills12And13() == 0) {
        Ending();
        return kKzAtomFinished;
    }
    if (room->Flag(70) && !room->Flag(169) && room->rewardGiven != 0) {
        if (KzScript* script = room->NewScript(5)) {
            room->SayIn(script, kKzFromStart, 0, room->tree240, 24, 8, 127);
            script->completion.Set([](void*, KzCallbackArg) { Ending(); }, 0);
            script->Start();
        }
        return kKzAtomFinished;
    }
    // A missing inventory counts as not carrying the item. The item matters only together with
    // flags 143 and 169; flag 170 alone is enough to go to room 280.
    const bool carries = room->services->inventory != nullptr &&
                         room->services->inventory->Find(101170, KzInventoryMgr::kHero) != nullptr;
    if ((room->Flag(143) && room->Flag(169) && carries) || room->Flag(170)) {
        const KzRoomTarget guild{280, 0, 5};
        room->services->RequestRoomChange(&guild, 0);
        return kKzAtomFinished;
    }
    Ending();
    return kKzAtomFinished;
}

void KzStage240Room::Ending() {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return;
    }
    EndTalkers(nullptr, 0);
    // The closing credits follow the mini-game; without it they follow at once.
    if (room->services->OpenFizBangGame(OnMiniGameDone) == 0) {
        OnMiniGameDone(nullptr, 0);
    }
}

// Reached either from the mini-game or directly from Ending when the game did not open. The room
// is looked up again because a callback may come when it is no longer current.
void KzStage240Room::OnMiniGameDone(void*, KzCallbackArg) {
    KzStage240Room* room = Current();
    if (room == nullptr) {
        return;
    }
    if (KzScript* script = room->NewScript(5)) {
        script->AddCall(kKzFromStart, 0, EndGame);
        script->Start();
    }
}

uint32_t KzStage240Room::EndGame(KzScriptAtom*) {
    if (KzStage240Room* room = Current()) {
        const KzRoomTarget credits{-2, 0, 0};
        room->services->RequestRoomChange(&credits, 0);
    }
    return kKzAtomFinished;
}

// Scene 17, before the rite of justice: with flag 182 the hall is arranged
// for the judgement first (actor B speaks as the focus character), then the
// preface of the rite.
void KzStage240Room::SceneBeforeJustice() {
    services->state.words1252[1] = services->state.day;
    CreateActor(kD, 3);
    CreateActor(kC, 6);
    KzScript* script = nullptr;
    if (Flag(182)) {
        PlaceHero(9);
        CreateActor(kE, 4);
        CreateActor(kF, 8);
        for (const auto& [g, e] : {std::pair{kGuard1, 7}, {kGuard2, 14}}) {
            if (actors[g] != nullptr) {
                actors[g]->PlaceAt(e, 0);
            }
        }
        // G is created at the same entry as F and hidden at once. The script later hides F and
        // shows G, so that one takes the other's place after message 66.
        if (KzCharacter* g = CreateActor(kG, 8)) {
            if (KzSceneModel* model = g->SceneModel()) {
                model->Hide();
            }
        }
        if ((script = NewScript(32)) == nullptr) {
            return;
        }
        // Needed for the two atoms with code 100, which are the room's own. Without this callback
        // they would not reach the code that changes the focus.
        script->SetCallback(JusticeStep);
        script->AddBlockInput(kKzFromStart, 0);
        script->AddAtom(kKzFromStart, 0, 100, KzScriptPtr(actors[kB].Get()), {}, {}, {}, {});
        script->AddPlaySound(kKzFromStart, 1500, 70071, 1.0, 0, nullptr);
        script->AddPlaySound(kKzAfterPrevious, 0, 70154, 0.6, -1, Out(music[0]));
        SayIn(script, kKzWithPrevious, 0, tree240, 1, 28, 66);
        if (actors[kF] != nullptr) {
            script->AddHideModel(kKzAfterPrevious, 0, actors[kF]);
        }
        if (actors[kG] != nullptr) {
            script->AddShowModel(kKzWithPrevious, 0, actors[kG]);
        }
        SayIn(script, kKzAfterPrevious, 1000, tree240, 7, 28, 67);
        script->AddSetFlag(kKzAfterPrevious, 0, 438);
        // E and G are hidden only once the view is dark. JusticePreface then moves the guards and
        // the hero in the dark and brings the light back to full.
        script->AddViewLightFade(kKzAfterPrevious, 500, KzVector{0.0, 0.0, 0.0}, 1000);
        script->AddFadeSound(kKzWithPrevious, 0, Out(music[0]), 0.0, 2000);
        for (Actor a : {kE, kG}) {
            if (actors[a] != nullptr) {
                script->AddHideModel(kKzAfterPrevious, 0, actors[a]);
            }
        }
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        // Gives the focus back to the hero after actor B has held it since the start of the
        // script. It must stay ahead of the call to JusticePreface.
        script->AddAtom(kKzAfterPrevious, 0, 100, KzScriptPtr(hero), {}, {}, {}, {});
    } else {
        if ((script = NewScript(10)) == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddPlaySound(kKzFromStart, 1500, 70071, 1.0, 0, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    }
    script->AddCall(kKzAfterPrevious, 0, JusticePreface);
    script->Start();
}

// Atoms with other codes are passed to Execute, and its answer has to be returned unchanged:
// answering finished for them would cut short steps that take time. Code 100 must carry a
// KzCharacter as its target; with a null target the focus stays as it is.
uint32_t KzStage240Room::JusticeStep(KzScriptAtom* atom) {
    KzStage240Room* room = Current();
    if (atom == nullptr || atom->code != 100) {
        return atom != nullptr ? atom->Execute() : kKzAtomFinished;
    }
    // The atom's character speaks for the hall (a room change resets it).
    if (room != nullptr && room->services->game != nullptr && atom->target.p != nullptr) {
        room->services->game->focus = static_cast<KzCharacter*>(atom->target.p);
    }
    return kKzAtomFinished;
}

uint32_t KzStage240Room::JusticePreface(KzScriptAtom*) {
    KzStage240Room* room = Current();
    KzScript* script = room != nullptr ? room->NewScript(20) : nullptr;
    if (script == nullptr) {
        return kKzAtomFinished;
    }
    // Flag 182 is read again here and must still agree with the arrangement made in
    // SceneBeforeJustice, since only that branch has darkened the view.
    const bool arranged = room->Flag(182);
    script->AddBlockInput(kKzFromStart, 0);
    if (arranged) {
        for (const auto& [g, e] : {std::pair{kGuard1, 10}, {kGuard2, 11}}) {
            if (room->actors[g] != nullptr) {
                room->actors[g]->PlaceAt(e, 0);
            }
        }
        room->PlaceHero(0);
        script->AddViewLightFade(kKzAfterPrevious, 1000, KzVector{1.0, 1.0, 1.0}, 2000);
    }
    script->AddPlaySound(kKzAfterPrevious, 0, 70063, 1.0, 0, Out(room->music[0]));
    // Message 68 is spoken in three separate sequences so that the music can change after the
    // first: 70063 goes with sequence 1 and 70057 with sequence 2.
    script->AddTalkerSay(kKzWithPrevious, 0, nullptr, room->tree240, 1, 28, 68, 1, nullptr);
    script->AddCallWithValue(kKzAfterPrevious, 0, ReleaseMusic, 0);
    script->AddPlaySound(kKzAfterPrevious, 0, 70057, 1.0, 0, Out(room->music[0]));
    script->AddTalkerSay(kKzWithPrevious, 0, nullptr, room->tree240, 1, 28, 68, 2, nullptr);
    script->AddTalkerSay(kKzAfterPrevious, 0, nullptr, room->tree240, 1, 28, 68, 3, nullptr);
    script->AddCallWithValue(kKzAfterPrevious, 0, EndTalkers, 0);
    script->AddFadeSound(kKzAfterPrevious, 0, Out(room->music[0]), 0.0, 2000);
    if (!arranged) {
        script->AddPlaySound(kKzWithPrevious, 0, 70101, 1.0, 0, Out(room->music[1]));
        room->SayIn(script, kKzWithPrevious, 0, room->tree240, 1, 28, 69);
        script->AddFadeSound(kKzAfterPrevious, 0, Out(room->music[1]), 0.0, 2000);
    }
    // Flag 404 is queued ahead of BeginRite so that it is set when the rite starts. Both go with
    // the previous step, the fade of music[0] or, without flag 182, of music[1], so the rite does
    // not wait for silence.
    script->AddCallWithValue(kKzWithPrevious, 0, SetFlagStep, 404);
    script->AddCallWithValue(kKzWithPrevious, 0, BeginRite, 18);
    script->Start();
    return kKzAtomFinished;
}
