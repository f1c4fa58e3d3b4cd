/*
 * Runs the ground before the house through queued scripts: a method appends steps to a script and
 * starts it, and the steps play out afterwards. Init loads the room's message tree, closes the
 * edge and doorway regions and picks an arrival by the previous room. HandleEvent then sends an
 * act on a noun, or the opening spell, to the method for it. Answers from the door's talk and the
 * edge's message box come back through static callbacks, which find the room through Current() and
 * start the next script. The message tree has to stay alive from Init to Shutdown, since the
 * queued lines are read from it.
 */
#include "scenes/glimmerhold/stage410/KzStage410Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

namespace {

constexpr int32_t kRoomFile = 410;
constexpr int32_t kAct = 4;
constexpr int32_t kLine = 8;

constexpr int32_t kHouse = 420;
constexpr int32_t kCloudGate = 415;

// Entry points.
enum Entry : int32_t {
    kBeforeDoorLeft = 1,
    kLookoutA = 2,
    kLookoutB = 3,
    kBeforeDoor = 4,
    kDoorway = 5,
    kEdgeA = 6,
    kEdgeB = 8,
    kEdgeC = 9,
    kInside = 10,
};

// Nouns.
constexpr int16_t kDoorNoun = 7;
// HandleEvent sends both of these to Lookout, where 19 walks the hero to kLookoutA and 20 to
// kLookoutB.
constexpr int16_t kLookoutNounA = 19;
constexpr int16_t kLookoutNounB = 20;
// Each edge noun opens its own regions in ToTheEdge: 23 opens 192, 25 opens 26, and 26 opens both
// 29 and 40. The number 26 is thus a noun here and a region in kEdgeRegions.
constexpr int16_t kEdgeNounA = 23;
constexpr int16_t kEdgeNounB = 25;
constexpr int16_t kEdgeNounC = 26;

// Regions: the three edges' (softly blocked until the hero walks up to one)
// and the doorway's.
constexpr int32_t kEdgeRegions[] = {192, 29, 40, 26};
constexpr int32_t kDoorwayRegion = 78;

constexpr int32_t kDoorSound = 60432;
constexpr int32_t kLookoutSound = 60434;
constexpr int32_t kFallSound = 60435;
constexpr int32_t kKnockSound = 60979;
constexpr int32_t kOpeningSpell = 143;
constexpr int32_t kFallNotice = 7;
constexpr int32_t kJumpAnimation = 8;
constexpr int32_t kBowAnimation = 54;

// The hot spot the hero walks to first.
constexpr KzRoomTableEntry kApproach[] = {{kBeforeDoor, kDoorNoun}};

// The door is played to its last frame (open) or back to its first (shut).
constexpr int32_t kDoorOpen = -1;
constexpr int32_t kDoorShut = 0;

} // namespace

// The static callbacks get no room pointer, so they fetch it here. The cast is unchecked and holds
// only while the global room is this class; a null room stays null, which the callbacks test for.
KzStage410Room* KzStage410Room::Current() {
    return static_cast<KzStage410Room*>(gKzRoom);
}

// Closes the regions first, then plays the arrival. From the house the hero walks out of the door,
// from the cloud gate the ambience carries on, and from elsewhere it starts afresh.
void KzStage410Room::Init(int32_t) {
    SetPointToEntry(0, kLookoutA);
    SetPointToEntry(1, kLookoutB);
    SetPointToEntry(2, kDoorway);
    // Room 410 keeps nothing in its block.
    state.mode = 0;
    tree410 = services->CreateMessageTree(kRoomFile);
    // The 1 is the number of entries in kApproach and has to grow with it.
    services->SetRoomMessages(tree410, 1, kApproach, 0);
    // The 7 equals the steps queued below: one input block, four edge regions, the doorway and the
    // input unblock. A step added here needs the number raised too.
    if (KzScript* script = services->CreateScript(7)) {
        script->AddBlockInput(kKzFromStart, 0);
        for (int32_t region : kEdgeRegions) {
            script->AddSoftBlockRegion(kKzAfterPrevious, 0, region);
        }
        // The doorway gets a full block, not the soft one of the edges. OutOfTheHouse,
        // IntoTheHouse and OpenBySpell lift it before they walk the hero through.
        script->AddBlockRegion(kKzAfterPrevious, 0, kDoorwayRegion);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    StartHum();
    // Without a game the previous room counts as -1, which matches neither neighbour and so takes
    // the last branch.
    const int32_t previous = services->game != nullptr ? services->game->previousRoom : -1;
    if (previous == kHouse) {
        OutOfTheHouse();
    } else if (previous == kCloudGate) {
        // The ride from room 415 fades the ambience to 0.5 before it changes rooms, so here it is
        // brought back to 1.0 instead of being stopped and started again.
        if (KzScript* script = services->CreateScript(2)) {
            script->AddFadeSound(kKzFromStart, 0, reinterpret_cast<void**>(services->GetAmbienceSoundRef()),
                                 1.0, 1000);
            if (Kz2DObject* door = Gate()) {
                script->AddAnimateToFrame(kKzAfterPrevious, 0, door, kDoorShut, 0, 0);
            }
            script->Start();
        }
    } else {
        services->StopAmbience(1000);
        services->StartAmbience(1, 1000, 1000);
    }
    if (services->game != nullptr) {
        services->game->Autosave();
    }
}

// Out of the house: the door opens, the hero steps out from the doorway to
// the front of the door, and it shuts behind him.
void KzStage410Room::OutOfTheHouse() {
    KzScript* script = services->CreateScript(10);
    if (script == nullptr) {
        return;
    }
    KzWorldObject* hero = Hero();
    Kz2DObject* door = Gate();
    script->AddBlockInput(kKzFromStart, 0);
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door, kDoorOpen, 0, 0);
    }
    script->AddPreloadSound(kKzAfterPrevious, 0, kDoorSound);
    // The region has to open before the hero is placed in the doorway, or he would stand in a
    // blocked region and could not walk out of it.
    script->AddUnblockRegion(kKzAfterPrevious, 0, kDoorwayRegion);
    if (hero != nullptr) {
        script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, kDoorway);
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kBeforeDoor);
    }
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door, kDoorShut, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, kDoorSound, 1.0, 1);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, kDoorwayRegion);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Returns 0 when the room has dealt with the event and 1 when it has not, a null event included.
int32_t KzStage410Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    if (type == kKzEventCastSpell) {
        // The spell opens the door only in view 1; in another view the cast is left unhandled.
        if (event->verb == kOpeningSpell && services->currentView == 1) {
            OpenBySpell();
            return 0;
        }
        return 1;
    }
    if (type != kKzEventAct) {
        return 1;
    }
    switch (event->noun) {
    case kDoorNoun:
        TalkToDoor();
        return 0;
    case kLookoutNounA:
    case kLookoutNounB:
        Lookout(event->noun);
        return 0;
    case kEdgeNounA:
    case kEdgeNounB:
    case kEdgeNounC:
        ToTheEdge(event->noun);
        return 0;
    default:
        return 1;
    }
}

// Walks the hero to the door and opens its conversation. What the player picks is acted on in
// OnDoorConversation, which tests for the same noun and verb that are passed here.
void KzStage410Room::TalkToDoor() {
    KzScript* script = services->CreateScript(4);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (KzWorldObject* hero = Hero()) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kBeforeDoor);
    }
    script->AddConversation(kKzAfterPrevious, 500, tree410, kDoorNoun, kAct, 0,
                            reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(OnDoorConversation)),
                            1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Walks the hero to the lookout, then says its line with a sound 500 behind. Input is not blocked
// here, unlike in the room's other walks.
void KzStage410Room::Lookout(int32_t noun) {
    KzScript* script = services->CreateScript(4);
    if (script == nullptr) {
        return;
    }
    script->AddPreloadSound(kKzFromStart, 0, kLookoutSound);
    if (KzWorldObject* hero = Hero()) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero,
                                             noun == kLookoutNounA ? kLookoutA : kLookoutB);
    }
    script->AddSay(kKzAfterPrevious, 100, tree410, noun, kAct, 0, nullptr);
    script->AddPlaySample(kKzWithPrevious, 500, kLookoutSound, 1.0, 1);
    script->Start();
}

// Opens the regions of one edge, walks the hero out to it and asks whether he means to jump. The
// regions must open before the walk is queued, because Init left them softly blocked. The longest
// way, through edge C with its two regions, makes exactly the 6 steps asked for.
void KzStage410Room::ToTheEdge(int32_t noun) {
    KzScript* script = services->CreateScript(6);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    int32_t entry = kEdgeA;
    if (noun == kEdgeNounA) {
        script->AddUnblockRegion(kKzAfterPrevious, 0, 192);
    } else if (noun == kEdgeNounB) {
        script->AddUnblockRegion(kKzAfterPrevious, 0, 26);
        entry = kEdgeB;
    } else {
        script->AddUnblockRegion(kKzAfterPrevious, 0, 29);
        script->AddUnblockRegion(kKzAfterPrevious, 0, 40);
        entry = kEdgeC;
    }
    if (KzWorldObject* hero = Hero()) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, entry);
    }
    // The step only puts up the box and is done at once, so input is unblocked without waiting for
    // the answer. OnEdgeAnswer blocks it again when the answer comes.
    script->AddCallWithValue(kKzAfterPrevious, 0, AskEdgeQuestion, 6);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzStage410Room::AskEdgeQuestion(KzScriptAtom*, int32_t value) {
    KzStage410Room* room = Current();
    if (room == nullptr || room->tree410 == nullptr) {
        return kKzAtomDone;
    }
    KzMessageTree* tree = room->tree410;
    // A missing text becomes an empty string, so the box is not handed a null pointer.
    const auto text = [tree](int32_t condition) -> const char* {
        const char* line = tree->GetText(27, kLine, condition, 1);
        return line != nullptr ? line : "";
    };
    room->services->ShowMessageBox3(text(6), text(7), text(8), nullptr, OnEdgeAnswer, value);
    return kKzAtomDone;
}

// Result 1 is the jump and every other result means stepping back. A box without a page leaves the
// regions as ToTheEdge set them.
void KzStage410Room::OnEdgeAnswer(void* box, KzCallbackArg) {
    KzStage410Room* room = Current();
    const auto* page = static_cast<KzMessageBoxPage*>(box);
    if (room == nullptr || page == nullptr) {
        return;
    }
    KzScript* script = room->services->CreateScript(8);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (page->result == 1) {
        // The jump: the fall and the end of the journey.
        script->AddPreloadSound(kKzAfterPrevious, 0, kFallSound);
        if (KzWorldObject* hero = room->Hero()) {
            script->AddAnimate(kKzAfterPrevious, 0, hero, kJumpAnimation, 3);
        }
        script->AddPlaySample(kKzWithPrevious, 1500, kFallSound, 1.0, 1);
        script->AddNoticeMessage(kKzWithPrevious, 3000, kFallNotice, 0, -1);
    } else {
        // Back from the edge: the edges are closed again.
        for (int32_t region : kEdgeRegions) {
            script->AddSoftBlockRegion(kKzAfterPrevious, 0, region);
        }
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Through the door: the hero steps into the doorway, the view fades out and
// the room changes to the house. With a bow to the door first when asked.
void KzStage410Room::IntoTheHouse(bool bow) {
    KzScript* script = CreateFadeScript(16);
    if (script == nullptr) {
        return;
    }
    KzWorldObject* hero = Hero();
    Kz2DObject* door = Gate();
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, kDoorSound);
    if (hero != nullptr) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kBeforeDoorLeft);
        if (bow) {
            script->AddAnimate(kKzAfterPrevious, 0, hero, kBowAnimation, 0);
            KzVector point;
            double heading = 0.0;
            int32_t region = -1;
            // Zero means the entry point was found and the point filled in. Otherwise the command
            // is left out and the bow is followed directly by the stop.
            if (services->GetEntryPoint(kBeforeDoor, &point, &heading, &region) == 0) {
                // Command 264 toward the point before the door.
                script->AddAtomAt(kKzAfterPrevious, 2000, kKzActCommand, KzScriptPtr(hero), &point, 264);
            }
            script->AddStopAction(kKzAfterPrevious, 0, hero);
        }
    }
    // The line's condition repeats the choice made in the conversation: 1 for the bow, 4 for going
    // in without it.
    script->AddSay(kKzAfterPrevious, 100, tree410, kDoorNoun, kLine, bow ? 1 : 4, nullptr);
    script->AddPlaySample(kKzAfterPrevious, 0, kDoorSound, 1.0, 1);
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzWithPrevious, 0, door, kDoorOpen, 0, 0);
    }
    script->AddUnblockRegion(kKzAfterPrevious, 0, kDoorwayRegion);
    if (hero != nullptr) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, bow ? 1000 : 0, hero, kInside);
    }
    AddFade(script, kKzAfterPrevious, 0);
    // With the bow the room change waits 1100 beside the fade. Without it the view's light also
    // fades to black, and the room change is tied to that step.
    if (bow) {
        script->AddRoomChange(kKzWithPrevious, 1100, kHouse, 0, 0, 0);
    } else {
        script->AddViewLightFade(kKzWithPrevious, 1000, KzVector{0.0, 0.0, 0.0}, 1000);
        script->AddRoomChange(kKzWithPrevious, 0, kHouse, 0, 0, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Goes straight in: the door opens, the doorway is unblocked and the hero walks inside, without
// the stop before the door or the spoken line of IntoTheHouse.
void KzStage410Room::OpenBySpell() {
    KzScript* script = CreateFadeScript(12);
    if (script == nullptr) {
        return;
    }
    KzWorldObject* hero = Hero();
    Kz2DObject* door = Gate();
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPreloadSound(kKzAfterPrevious, 0, kDoorSound);
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door, kDoorOpen, 0, 0);
    }
    script->AddPlaySample(kKzWithPrevious, 0, kDoorSound, 1.0, 1);
    script->AddUnblockRegion(kKzAfterPrevious, 0, kDoorwayRegion);
    if (hero != nullptr) {
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, kInside);
    }
    AddFade(script, kKzAfterPrevious, 0);
    script->AddViewLightFade(kKzWithPrevious, 1000, KzVector{0.0, 0.0, 0.0}, 1000);
    script->AddRoomChange(kKzWithPrevious, 0, kHouse, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Called at several moments of the talk: at an offer the result decides whether the choice is
// shown (1) or withheld (0), and at a choice the matching scene starts. Talk that is not an act on
// the door passes through with 1.
int32_t KzStage410Room::OnDoorConversation(KzConversationHookArgs* args, int32_t reason) {
    KzStage410Room* room = Current();
    if (room == nullptr || args == nullptr || args->noun != kDoorNoun || args->verb != kAct) {
        return 1;
    }
    if (reason == kKzTalkOffer) {
        // Forcing the door takes strength left in both of the hero's
        // bodily pools, health and stamina.
        if (args->condition == 5) {
            // Both values must be above zero: health 12 with stamina 0 gives 0, and so do missing
            // stats.
            const KzHeroStats* stats = room->services->heroStats;
            return stats != nullptr && stats->GetValue(KzStats::kHealth) > 0 &&
                           stats->GetValue(KzStats::kStamina) > 0
                       ? 1
                       : 0;
        }
        return 1;
    }
    if (reason != kKzTalkChosen) {
        return 1;
    }
    // Choice 1 enters with a bow and 4 without one, while 3 only plays the knock and leaves the
    // hero outside.
    switch (args->condition) {
    case 1:
        room->IntoTheHouse(true);
        break;
    case 3:
        if (KzScript* script = room->services->CreateScript(2)) {
            script->AddPreloadSound(kKzFromStart, 0, kKnockSound);
            script->AddPlaySample(kKzAfterPrevious, 0, kKnockSound, 1.0, 1);
            script->Start();
        }
        break;
    case 4:
        room->IntoTheHouse(false);
        break;
    default:
        break;
    }
    return 1;
}

// The base room shuts down while the tree still exists. The pointer is then cleared because
// AskEdgeQuestion tests it for null.
void KzStage410Room::Shutdown() {
    KzApproachRoom::Shutdown();
    delete tree410;
    tree410 = nullptr;
}

KZ_SCENE_MODULE(KzStage410Room)
