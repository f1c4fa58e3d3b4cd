/*
 * Runs the gate in the clouds as a small state machine. Init works out the visit's mode from the
 * story flags, and OnObjectEvent starts the guardian's speech when the hero sets off the zone.
 * GuardianSpeaks then chooses by mode between the riddle, the ride and a plain line. In the riddle
 * a right answer starts the ride at once, while a wrong one is only noted and acted on when the
 * talk ends. Both ways out are scripts that end in a room change, so the steps before it have to
 * be queued in playing order.
 */
#include "scenes/glimmerhold/stage415/KzStage415Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

namespace {

// The guardian speaks from tree 415, the room's own number, while the nouns of the room itself are
// in tree 416.
constexpr int32_t kGuardianFile = 415;
constexpr int32_t kGuardianPortrait = 415099;
constexpr int32_t kRoomFile = 416;
constexpr int32_t kLine = 8;

// Flags of the story.
constexpr int32_t fCloud1 = 109;       // the guardian lets the hero ride
constexpr int32_t fTolbericDrug = 157; // the wizard was drugged
constexpr int32_t fGlimmerhold6 = 25;  // the wizard's story has ended

constexpr int32_t kHouseGround = 410;
constexpr int32_t kUpperTown = 220;
constexpr int32_t kUpperTownEntry = 26;

// Entry points.
constexpr int32_t kGateFoot = 0;
constexpr int32_t kCloud = 1;      // where the hero floats to on the ride
constexpr int32_t kFloatMs = 3000; // the float takes the music's time before the fade
constexpr int32_t kBeforeGate = 2;
constexpr int32_t kLookout = 3;
constexpr int32_t kThroughGate = 4;

// Nouns of the room's tree (416).
constexpr int16_t kDownNoun = 8;
constexpr int16_t kCliffNoun = 6;
constexpr int32_t kWayDownSpell = 145;

// The hot spots the hero walks to first.
constexpr KzRoomTableEntry kApproach[] = {{kBeforeGate, 1}, {kBeforeGate, 2},  {kBeforeGate, 4},
                                          {kBeforeGate, 3}, {kBeforeGate, 10}, {kGateFoot, kDownNoun}};

constexpr int32_t kGateSound = 60639;
constexpr int32_t kRideMusic = 70141;
constexpr int32_t kWalkDownCommand = 25;

// The second fixed point and the third, beside the gate's foot.
constexpr KzVector kGateLights[] = {{-40.689, 0.941, 17.7}, {-49.515, -10.66, 17.4}};

// Class bits of the hero that choose the network game's farewell.
constexpr int32_t kClassBitA = 0x10;
constexpr int32_t kClassBitB = 0x20;

// The hook passes through a plain function pointer to reach the callback type. It must be cast
// back to KzConversationHook before it is called, since calling through the wrong function type is
// undefined.
KzCallbackFn TalkHook(KzConversationHook hook) {
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}

} // namespace

KzStage415Room* KzStage415Room::Current() {
    return static_cast<KzStage415Room*>(gKzRoom);
}

// Reads the flag afresh on each call, so a flag changed during the visit shows here even though
// state.mode stays as Init set it.
bool KzStage415Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

// The order of the tests sets their rank: a network game beats the story, the finished story beats
// the drugged wizard, and that beats the ride. With flags 25, 157 and 109 all set the result is
// kDone; with only 109 set it is kRide, and with none kRiddle.
int32_t KzStage415Room::ChooseMode() const {
    if (services->network != nullptr && services->network->IsNetworkGame()) {
        return kNetwork;
    }
    if (Flag(fGlimmerhold6)) {
        return kDone;
    }
    if (Flag(fTolbericDrug)) {
        return kDrugged;
    }
    return Flag(fCloud1) ? kRide : kRiddle;
}

void KzStage415Room::Init(int32_t) {
    SetPointToEntry(0, kGateFoot);
    SetPoint(1, kGateLights[0]);
    SetPoint(2, kGateLights[1]);
    tree416 = services->CreateMessageTree(kRoomFile);
    tree415 = services->CreateMessageTree(kGuardianFile);
    services->SetRoomMessages(tree416, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    // The reply that names the hero.
    if (tree415 != nullptr) {
        // Noun 2, verb 28, condition 2 is one of the replies in the guardian's talk, so its text
        // is formatted here, before the riddle can be asked.
        if (KzMessage* reply = services->FindMessage(tree415, 2, 28, 2, 1)) {
            services->FormatMessageText(reply);
        }
    }
    // The mode is worked out on every entry, a saved game's included: the
    // saved word is never used.
    state.mode = ChooseMode();

    KzWorldObject* hero = Hero();
    Kz2DObject* gate = Gate();
    // Back from the house, the gate opens as the hero walks through and shuts after him, and the
    // ambience is left alone. Without fCloud1 the same arrival is treated like any other: the gate
    // is simply set to its first frame.
    if (services->game != nullptr && services->game->previousRoom == kHouseGround && Flag(fCloud1)) {
        if (KzScript* script = services->CreateScript(6)) {
            script->AddBlockInput(kKzFromStart, 0);
            if (gate != nullptr) {
                script->AddAnimateToFrame(kKzAfterPrevious, 0, gate, -1, 0, 0);
            }
            if (hero != nullptr) {
                script->AddWalkToEntryPositionFacing(kKzWithPrevious, 0, hero, kThroughGate);
            }
            if (gate != nullptr) {
                script->AddAnimateToFrame(kKzAfterPrevious, 0, gate, 0, 0, 0);
            }
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    } else {
        services->StopAmbience(1000);
        services->StartAmbience(1, 1000, 1000);
        if (gate != nullptr) {
            gate->SetFrame(0);
        }
    }
    StartHum();
}

// Code 1 arms a pause and the next code 0 uses it up without a word. The guardian therefore speaks
// on a 0 that has no 1 before it: the sequence 0, 1, 0, 0 makes him speak at the first and the
// last.
void KzStage415Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    // Only this machine's hero walks into the guardian's zone.
    if (object == nullptr || object != Hero()) {
        return;
    }
    if (code == 1) {
        triggerPaused = 1;
        return;
    }
    if (code != 0) {
        return;
    }
    if (triggerPaused == 1) {
        triggerPaused = 0;
        return;
    }
    if (KzScript* script = services->CreateScript(3)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddCallWithValue(kKzAfterPrevious, 10, GuardianSpeaks, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

void KzStage415Room::GuardianLine(KzScript* script, uint32_t cond, int32_t delay, int32_t condition) {
    // His face over the arch speaks the line in the view shown.
    script->AddPortraitSay(cond, delay, tree415, 1, kLine, condition, kGuardianPortrait);
}

// Runs as a script step and starts a second script for the scene. The mode is the one chosen in
// Init, but the ride and the drugged scene look at their flags again before they send the hero
// off.
uint32_t KzStage415Room::GuardianSpeaks(KzScriptAtom*, int32_t) {
    KzStage415Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    KzRoomServices* services = room->services;
    KzWorldObject* hero = room->Hero();
    switch (room->state.mode) {
    case kRiddle:
        if (KzScript* script = services->CreateScript(5)) {
            script->AddBlockInput(kKzFromStart, 0);
            if (hero != nullptr) {
                script->AddStopAction(kKzAfterPrevious, 0, hero);
            }
            room->GuardianLine(script, kKzAfterPrevious, 0, 1);
            // The talk opens on the same noun, verb and condition as the line just spoken.
            // OnGuardianConversation receives the answers.
            script->AddConversation(kKzAfterPrevious, 0, room->tree415, 1, kLine, 1,
                                    TalkHook(OnGuardianConversation), 0);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
        break;
    case kRide:
        if (!room->Flag(fTolbericDrug) && room->Flag(fCloud1)) {
            room->SendToIsland(8);
        }
        break;
    case kDrugged:
        if (room->Flag(fTolbericDrug)) {
            room->SendToIsland(9);
        }
        break;
    case kNetwork: {
        const int32_t mask = services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
        // Example: a mask of 0x10 gives condition 11, 0x20 gives 12, and neither bit, or no hero
        // stats, gives 13.
        room->SendToIsland((mask & kClassBitA) != 0 ? 11 : (mask & kClassBitB) != 0 ? 12 : 13);
        break;
    }
    default:
        services->Say(room->tree416, 13, kLine, 4, nullptr, 0, nullptr, -1, nullptr);
        break;
    }
    return kKzAtomDone;
}

// Speaks the given line, opens the gate, lifts the hero to the cloud and changes to room 410. The
// condition picks only the guardian's line; the rest is the same for every caller.
void KzStage415Room::SendToIsland(int32_t condition) {
    KzWorldObject* hero = Hero();
    KzScript* script = CreateFadeScript(20);
    if (script == nullptr) {
        return;
    }
    Kz2DObject* gate = Gate();
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, kGateSound);
    if (hero != nullptr) {
        script->AddStopAction(kKzAfterPrevious, 0, hero);
    }
    GuardianLine(script, kKzAfterPrevious, 1000, condition);
    if (gate != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, gate, -1, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, kGateSound, 1.0, 1);
    // Only halves the ambience. Room 410 brings it back to full when it sees that the hero came
    // from here.
    script->AddFadeSound(kKzWithPrevious, 1000, reinterpret_cast<void**>(services->GetAmbienceSoundRef()),
                         0.5, 1000);
    if (hero != nullptr) {
        // Off the floor, and he floats up onto the cloud.
        script->AddClearRegion(kKzAfterPrevious, 0, hero);
        KzHero* flier = services->game->hero;
        KzVector cloud;
        if (services->GetEntryPoint(kCloud, &cloud, nullptr, nullptr) == 0) {
            // The three coordinates are moved by separate steps that start together and last
            // equally long, so the hero follows a straight line to the cloud. Only the first has
            // the 1000 delay, as the others start with it.
            script->AddInterpolateDouble(kKzAfterPrevious, 1000, 0, 0, &flier->position.x, cloud.x, 0,
                                         kFloatMs);
            script->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &flier->position.y, cloud.y, 0, kFloatMs);
            script->AddInterpolateDouble(kKzWithPrevious, 0, 0, 0, &flier->position.z, cloud.z, 0, kFloatMs);
        } else {
            // Without a point to float to, the hero is put at the entry directly.
            script->AddPlaceAtEntryPosition(kKzAfterPrevious, 1000, hero, kCloud);
        }
    }
    // The address of the music member is passed so that the script can store the sound there;
    // Shutdown uses it to release the sound.
    script->AddPlaySound(kKzWithPrevious, 0, kRideMusic, 1.0, 1, reinterpret_cast<void**>(&music));
    // The 3000 equals kFloatMs, so a change to one calls for a change to the other.
    AddFade(script, kKzWithPrevious, 3000);
    if (hero != nullptr) {
        // Takes back the earlier clearing of the hero's region once he has stopped floating.
        script->AddUpdateRegion(kKzAfterPrevious, 0, hero);
    }
    script->AddRoomChange(kKzAfterPrevious, 0, kHouseGround, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Down from the gate to the upper town: to the gate's foot (when asked),
// the hero climbs down, and the room changes.
void KzStage415Room::WalkDown(int32_t viaEntry, bool fade) {
    KzWorldObject* hero = Hero();
    KzScript* script = CreateFadeScript(8);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // Entry 0 is the gate's foot and a real entry, so a negative number is what means no walk.
    if (hero != nullptr && viaEntry >= 0) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, viaEntry);
    }
    if (fade) {
        AddFade(script, kKzAfterPrevious, 500);
    }
    if (hero != nullptr) {
        script->AddCommand(kKzAfterPrevious, fade ? 500 : 0, hero, kWalkDownCommand, nullptr);
    }
    script->AddRoomChange(kKzAfterPrevious, 1000, kUpperTown, 0, kUpperTownEntry, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Takes the right to ride away and sends the hero down. The flag is cleared before the script is
// made, so it is gone even when no script can be had.
void KzStage415Room::SendDownAfterWrongAnswer() {
    services->state.SetFlag(fCloud1, false);
    KzWorldObject* hero = Hero();
    KzScript* script = CreateFadeScript(6);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    GuardianLine(script, kKzAfterPrevious, 0, 6);
    if (hero != nullptr) {
        script->AddCommand(kKzAfterPrevious, 500, hero, kWalkDownCommand, nullptr);
    }
    script->AddRoomChange(kKzAfterPrevious, 1000, kUpperTown, 0, kUpperTownEntry, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Choices are judged as they are made, but a wrong one only sets wrongAnswer. The walk down waits
// for the end of the talk, so it does not cut into the conversation. The note is cleared before
// the walk starts and cannot trigger it twice.
int32_t KzStage415Room::OnGuardianConversation(KzConversationHookArgs* args, int32_t reason) {
    KzStage415Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (reason == kKzTalkEnds) {
        if (room->wrongAnswer == 1) {
            room->wrongAnswer = 0;
            room->SendDownAfterWrongAnswer();
        }
        return 1;
    }
    if (reason != kKzTalkChosen || args == nullptr || args->noun != 2) {
        return 1;
    }
    const int32_t c = args->condition;
    // Conditions 18, 19 and 20 are right under both verbs; 17 and 21 are not.
    const bool rightAnswer = c >= 18 && c <= 20;
    if (args->verb == 28) {
        // Conditions 2 and 3 lead on to the riddle (the answers' replies).
        if (c == 4 || rightAnswer) {
            room->SendToIsland(5);
        } else if (c != 2 && c != 3) {
            room->wrongAnswer = 1;
        }
    } else if (args->verb == kLine) {
        // Under this verb there are no neutral choices: 2, 3 and 4 count as wrong here, though
        // under verb 28 they do not.
        if (rightAnswer) {
            room->SendToIsland(5);
        } else {
            room->wrongAnswer = 1;
        }
    }
    return 1;
}

int32_t KzStage415Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    // Answered before the null test, as the reply does not depend on the event.
    if (type == kKzEventQueryReach) {
        return 0;
    }
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    // The spell is caught at its query, before the cast itself, and works on the cliff as well as
    // on the way down.
    if (type == KzQueryOf(kKzEventCastSpell) && (noun == kCliffNoun || noun == kDownNoun) &&
        event->verb == kWayDownSpell) {
        WalkDown(kGateFoot, true);
        return 0;
    }
    if (type != kKzEventAct) {
        return 1;
    }
    // Acting on nouns 1 to 3 or 10 walks the hero to the lookout. The event counts as handled even
    // when there is no hero or script.
    if ((noun >= 1 && noun <= 3) || noun == 10) {
        if (KzWorldObject* hero = Hero()) {
            if (KzScript* script = services->CreateScript(1)) {
                script->AddWalkToEntryPositionFacing(kKzFromStart, 0, hero, kLookout);
                script->Start();
            }
        }
        return 0;
    }
    if (noun == kDownNoun) {
        WalkDown(kGateFoot, false);
        return 0;
    }
    return 1;
}

void KzStage415Room::Shutdown() {
    // The ride's music plays on into the next room and goes by itself.
    if (music != nullptr) {
        music->Channel().keep = 0;
        music = nullptr;
    }
    KzApproachRoom::Shutdown();
    delete tree415;
    tree415 = nullptr;
    delete tree416;
    tree416 = nullptr;
}

KZ_SCENE_MODULE(KzStage415Room)
