// Room 290: the room object, the choice of the visit event, entry and
// leaving, the hot spots, the key, the sheet and the meal.
#include "scenes/city/stage290/KzStage290Room.h"

#include "game/rooms/host/KzRoomView.h"
#include "game/world/Kz2DObject.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <iterator>

KZ_SCENE_MODULE(KzStage290Room)

namespace {

constexpr int32_t kStreetDoor = 54;
constexpr int32_t kStairsDoor = 55;
constexpr int32_t kKey = 101208;
constexpr int32_t kSheet = 101204;
constexpr int32_t kKeySound = 60214;
constexpr int32_t kDoorShut = 60328;
constexpr int32_t kDoorOpen = 60327;
constexpr int32_t kPaint = 295000;

// Hot-spot nouns of the room's messages (file 295).
enum Noun : int16_t {
    kNounRoom = 0,
    kNounStreetDoor = 3,
    kNounDoorA = 5,
    kNounTable = 8,
    kNounDoorB = 10,
    kNounStairs = 11,
    kNounTable2 = 19,
    kNounTable3 = 20,
};

// The entry points the hero walks to for the room's hot spots.
constexpr KzRoomTableEntry kSpotEntries[11] = {
    {4, 7}, {11, 5}, {12, 10}, {13, 11}, {14, 14}, {14, 6}, {15, 4}, {16, 12}, {17, 3}, {17, 2}, {19, 1},
};

// Init asks for the controls of these sounds ahead of use. The first three repeat the key and door
// constants above, and 60467 is the sample GoUpstairs plays for the lock pick, so a changed sound
// number must be changed in both places.
constexpr int32_t kControls[] = {60214, 60327, 60328, 60467};
const KzVector kAmbiencePlaces[2] = {{21.0, 6.0, 5.0}, {23.0, 1.0, 8.0}};
const KzVector kKnockPlace{-10.0, 11.0, 0.0};

bool IsTable(int32_t noun) {
    return noun == kNounTable || noun == kNounTable2 || noun == kNounTable3;
}

} // namespace

// The global pointer is cleared only if it still names this room, so a room that has already taken
// its place is not lost.
KzStage290Room::~KzStage290Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked: it holds only while the current room is this one. The static callbacks go
// through here and test for null, since a script step or a page hook may run when no room is set.
KzStage290Room* KzStage290Room::Current() {
    return static_cast<KzStage290Room*>(gKzRoom);
}

void KzStage290Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// The order matters. The game words are clamped and a restored state is checked before either is
// used, Fiddock's presence is settled before the event is chosen, and the event decides the paint,
// the cast and the arrival.
void KzStage290Room::Init(int32_t restored) {
    services->StopAmbience(3000);
    tree295 = services->CreateMessageTree(295);
    services->SetRoomMessages(tree295, static_cast<int32_t>(std::size(kSpotEntries)), kSpotEntries, 0);
    StartAmbience();
    for (int32_t sound : kControls) {
        services->GetSoundControl(sound);
    }
    tree290 = services->CreateMessageTree(290);
    ClampGameWords();
    if (restored != 0) {
        ValidateRestoredState();
    } else {
        state = KzStage290State{};
    }

    // ChooseEvent sets flag 227 as soon as the first visit begins, so after a load the flag no
    // longer keeps Fiddock here outside her hours. The saved event 1 does that instead.
    fiddockPresent = FiddockPresentNow() || (restored != 0 && state.visitEvent == 1) ? 1 : 0;
    if (fiddockPresent != 0) {
        fiddock = services->CreateNpc(52, "Fiddock", 2, OnFiddockEvent);
        if (fiddock != nullptr) {
            fiddock->SetMessageTree(tree290, 1);
        }
        dish = services->CreateFreeModel(52, 22, 0, 0);
        if (dish != nullptr) {
            // The dish starts with its parts hidden and stays unseen until ShowMealDish turns on
            // part 7 during a meal.
            dish->scale = 1.0 / 12.0;
            if (KzSceneModel* model = dish->SceneModel()) {
                model->HideAllParts();
                model->SetAnimation(2);
                model->SetFrame(21);
            }
        }
    }
    // A restored visit keeps its saved event. Choosing anew would give another result, because the
    // flags marked at the first choice are already set.
    if (restored == 0) {
        state.visitEvent = ChooseEvent(true);
    }
    PaintInn();
    // Only event 5 has a stage, so stage stays null otherwise and its users test for that.
    if (state.visitEvent == 5) {
        stage = services->CreateGraphic(290097);
        services->GetSoundControl(60329);
    }
    CreateCast();
    if (restored == 0) {
        state.greetingPending = 1;
        state.reserved20 = 0;
        state.reserved24 = 0;
        state.daySequence = static_cast<int16_t>(Day() % 6 + 1);
        state.mealCondition = static_cast<int16_t>(state.visitEvent == 7 ? 60 : 3 + state.daySequence - 1);
        performancePending = 0;
    }
    // Event 4 counts as painted by itself. PaintInn and the look at the room use the same
    // condition, so the picture, the graphics and the text agree.
    const bool painted = Flag(230) || state.visitEvent == 4;
    counter = services->CreateGraphic(290011);
    walls = services->CreateGraphic(painted ? 290013 : 290012);
    shutters = services->CreateGraphic(painted ? 290015 : 290016);
    // The scripts open these regions for their walks: StartMeal uses 83 and 38, Leave uses 53 and
    // the dance uses 51. Region 37 is blocked only when Fiddock is there.
    for (int32_t region : {38, 53, 54, 51, 83}) {
        services->SoftBlockRegion(region);
    }
    if (fiddockPresent != 0) {
        services->SoftBlockRegion(37);
    }
    StartArrival();
}

// A saved block is the player's file: every field is brought into the
// values the room can reach before anything is built from it.
void KzStage290Room::ValidateRestoredState() {
    // Event 8 is the plain visit that ChooseEvent falls back to, so an impossible number becomes
    // that one.
    if (state.visitEvent < 1 || state.visitEvent > kEvents) {
        state.visitEvent = 8;
    }
    if (state.daySequence < 1 || state.daySequence > 6) {
        state.daySequence = static_cast<int16_t>(Day() % 6 + 1);
    }
    // The meal line is worked out again from the event and the sequence, so it must come after
    // both have been corrected. A sequence of 6 gives 8, and event 7 gives 60.
    state.mealCondition = static_cast<int16_t>(state.visitEvent == 7 ? 60 : 3 + state.daySequence - 1);
    // These four are used as yes or no, and some are compared with 1 exactly, so another nonzero
    // value is brought to 1.
    for (int32_t* word :
         {&state.danceAccepted, &state.arrivalTalkStarted, &state.greetingPending, &state.freeMealTaken}) {
        *word = *word != 0 ? 1 : 0;
    }
    state.reserved20 = 0;
    state.reserved24 = 0;
}

// The inn's day words and the remark counter live in the game state, which
// a loaded game brought: a day is never before the first nor after today
// (so "five days after" cannot overflow), the sheet's day may also read -1
// (not given yet), and the counter stays within its twelve remarks.
void KzStage290Room::ClampGameWords() {
    GameStateBlock& game = services->state;
    // std::clamp needs a lower bound that is not above the upper one, so a negative day is raised
    // to 0 first. With today at 12, a stored 40 becomes 12 and a stored -7 becomes 0, or -1 for
    // the sheet.
    const int32_t today = std::max(Day(), 0);
    game.word1212 = std::clamp(game.word1212, 0, today);
    game.word1216 = std::clamp(game.word1216, 0, today);
    game.word1220 = std::clamp(game.word1220, -1, today);
    game.byte1492 = std::min<uint8_t>(game.byte1492, kMostRemarks);
}

// Fiddock is in from 6:00 (21600 seconds) to 23:00 (82800), both ends included. Until flag 227
// marks the first visit she is there at any hour.
bool KzStage290Room::FiddockPresentNow() const {
    const int32_t t = SecondsOfDay();
    return (t >= 21600 && t <= 82800) || !Flag(227);
}

// The first rule that fits wins, so the order of the tests is the priority of the events. With
// mark false the same answer comes back and no flag is set. The field fiddockPresent must be up to
// date before the call.
int32_t KzStage290Room::ChooseEvent(bool mark) {
    const auto chosen = [&](int32_t event, int32_t flag) {
        if (mark && flag != 0) {
            SetFlag(flag, true);
        }
        return event;
    };
    // The day is held in 64 bits so that the comparison with word1216 + 5 further down is done
    // without overflow.
    const int64_t day = Day();
    const GameStateBlock& game = services->state;
    // A network game has its own pair of events: 9 the first time, which sets flag 291, and 10
    // afterwards.
    if (NetworkGame()) {
        return Flag(291) ? 10 : chosen(9, 291);
    }
    if (fiddockPresent == 0) {
        return 8;
    }
    if (!Flag(227)) {
        return chosen(1, 227);
    }
    // A finished sheet comes before the story events below, because StartArrival hands it over
    // only in event 8.
    if (game.word1220 >= 0 && game.word1220 < day && !Flag(188)) {
        return 8;
    }
    // Events 7, 6, 2 and 3 are returned unmarked. They come up again on later visits until a
    // closed talk with Fiddock sets their flag.
    if (Flag(628) && !Flag(233)) {
        return 7;
    }
    if (Flag(382) && !Flag(232)) {
        return 6;
    }
    const int32_t t = SecondsOfDay();
    const int32_t from = services->game != nullptr ? services->game->previousRoom : -1;
    // The dance needs the painted inn, a time from 17:00 (61200) to 23:00, five days since the
    // paint was chosen and an entrance from room 230. Paint chosen on day 12 allows it from day
    // 17.
    if (Flag(230) && !Flag(231) && t >= 61200 && t <= 82800 && day >= int64_t{game.word1216} + 5 &&
        from == 230) {
        return chosen(5, 231);
    }
    if ((Flag(406) || Flag(455)) && !Flag(228)) {
        return 2;
    }
    // The paint cannot appear on the day it was chosen. Picking event 4 sets flag 230, which keeps
    // the inn painted from then on.
    if (Flag(322) && !Flag(230) && day != game.word1216) {
        return chosen(4, 230);
    }
    if (Flag(176) && !Flag(229) && day != game.word1212) {
        return 3;
    }
    return 8;
}

void KzStage290Room::StartAmbience() {
    // The index picks both the sound and its place, so the two must be kept in the same order. A
    // sound that cannot be made leaves its slot null, and Shutdown passes over it.
    for (int32_t i = 0; i < 2; ++i) {
        Sound* loop = services->CreateSound(i == 0 ? 60073 : 60213, 1);
        if (loop == nullptr) {
            continue;
        }
        // The room stops and deletes its loops itself.
        loop->Channel().keep = 1;
        loop->SetLoops(-1);
        loop->SetPosition(&kAmbiencePlaces[i], 1, 0, 0);
        loop->SetVolume(1.2);
        loop->Play();
        ambience[i] = loop;
    }
}

// Once the inn is painted the paint goes into the background picture of
// the first view for good: drawn once, and the graphic is gone.
void KzStage290Room::PaintInn() {
    if (!Flag(230) && state.visitEvent != 4) {
        return;
    }
    KzGame* game = services->game;
    KzRoomHost* host = game != nullptr ? game->roomHost : nullptr;
    auto* first = host != nullptr ? static_cast<KzRoomView*>(host->views.First()) : nullptr;
    KzGraphic* paint = services->CreateGraphic(kPaint);
    // Drawing needs both the graphic and a first view. The delete below runs in either case and
    // does nothing for a null pointer.
    if (paint != nullptr && first != nullptr) {
        first->AttachGraphic(paint);
        paint->Draw(1);
    }
    delete paint;
}

void KzStage290Room::CreateCast() {
    const int32_t t = SecondsOfDay();
    // This is the default music. Events 4 and 5 set the song to 0 and start none, and Venna's
    // ordinary evenings replace it with a quieter one.
    int32_t song = 70060;
    double volume = 1.2;
    if (state.visitEvent == 4) {
        snuffet = services->CreateNpc(39, "Snuffet", 10, OnSnuffetEvent);
        if (snuffet != nullptr) {
            snuffet->SetMotion(1);
            snuffet->SetMessageTree(tree290, 3);
        }
        song = 0;
    } else if (state.visitEvent == 5) {
        strutwell = services->CreateNpc(113, "Strutwell", 6, nullptr);
        if (strutwell != nullptr) {
            strutwell->particleContact = 0;
            // Strutwell waits hidden until the script of the dance shows him.
            if (KzSceneModel* model = strutwell->SceneModel()) {
                model->Hide();
            }
        }
        venna = services->CreateNpc(38, "Venna", 1, OnVennaEvent);
        if (venna != nullptr) {
            venna->SetMessageTree(tree290, 5);
        }
        // No music starts in event 5, because StartPerformance plays its own song into the same
        // pointer.
        song = 0;
    } else if (Flag(231) && t >= 64800 && t <= 82800) {
        venna = services->CreateNpc(38, "Venna", 1, OnVennaEvent);
        if (venna != nullptr) {
            venna->SetMessageTree(tree290, 5);
            venna->PlayAnimation(25, 3);
        }
        song = 70058;
        volume = 0.6;
    }
    if (song != 0) {
        music = services->CreateSound(song, 1);
        if (music != nullptr) {
            music->SetLoops(-1);
            music->SetVolume(volume);
            music->PlayAfter(1500, 0);
        }
    }
}

// The walk in from the street or down the stairs, with the innkeeper's
// arrival line and the sheet when it is ready.
void KzStage290Room::StartArrival() {
    KzGame* game = services->game;
    KzHero* hero = Hero();
    const int32_t from = game != nullptr ? game->previousRoom : -1;
    const int32_t day = Day();
    int32_t line = 0;
    sheetHandover = 0;
    if (state.visitEvent == 5) {
        line = 43;
    } else if (state.visitEvent == 8 && services->state.word1220 >= 0 && services->state.word1220 < day &&
               !Flag(188) && fiddockPresent != 0) {
        line = 65;
        sheetHandover = 1;
    }
    // Only the street (230) and the bedroom (300) have a walk in. Arriving from elsewhere starts
    // no script and leaves the doors alone.
    if (hero == nullptr || (from != 230 && from != 300)) {
        return;
    }
    const bool fromStreet = from == 230;
    auto* door = Door(fromStreet ? kStreetDoor : kStairsDoor);
    if (door != nullptr) {
        // The door starts out open, and the script then runs it back to frame 0 behind the hero.
        door->SetTargetFrame(Kz2DObject::kLastFrame);
    }
    KzScript* script = services->CreateScript(fromStreet ? 10 : 15);
    if (script == nullptr) {
        return;
    }
    const bool talk = state.visitEvent == 5 && fiddock != nullptr;
    if (fromStreet) {
        if (state.visitEvent == 5 && fiddock != nullptr) {
            script->AddPlaceAtEntry(kKzFromStart, 0, fiddock, 5, 0);
        }
        script->AddBlockInput(kKzFromStart, 1);
        script->AddPreloadSound(kKzAfterPrevious, 0, kDoorShut);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 17, 1);
        if (door != nullptr) {
            script->AddAnimateToFrame(kKzWithPrevious, 0, door, 0, kDoorShut, 100);
        }
        // The handover frees the input itself between the two halves of the line, so this branch
        // adds no unblock of its own.
        if (sheetHandover != 0) {
            AddSheetHandover(script, hero, true);
        } else {
            // Without a talk the player regains control before the line. With the dance talk the
            // input stays blocked until the page has been started. The line here can only be 43,
            // as 65 goes through the handover above.
            if (!talk) {
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            }
            if (line != 0) {
                script->AddSay(kKzAfterPrevious, 0, tree290, 1, 8, line, nullptr);
            }
            if (talk) {
                script->AddCallWithValue(kKzAfterPrevious, 0, StartArrivalTalkAtom, 0);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            }
        }
    } else {
        hero->heading = -hero->heading;
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 26, 0);
        if (door != nullptr) {
            script->AddAnimateToFrame(kKzAfterPrevious, 0, door, 0, kDoorShut, 200);
        }
        if (sheetHandover != 0) {
            // Here the handover is told not to free the input, because the step below does so for
            // both cases.
            AddSheetHandover(script, hero, false);
        }
        script->AddUnblockInput(kKzWithPrevious, 0, 1);
    }
    script->Start();
}

// Fiddock's line in two halves with the sheet between them.
void KzStage290Room::AddSheetHandover(KzScript* script, KzHero* hero, bool unblockBetween) {
    // The last number before the null is the sequence: part 1 is spoken, the hero walks to entry
    // 14 and receives the sheet, then part 2 follows. RemoveTalkers comes at the end to clear the
    // talker left by the lines.
    script->AddTalkerSay(kKzWithPrevious, 0, fiddock, tree290, 1, 8, 65, 1, nullptr);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 14, 0);
    script->AddCallWithValue(kKzAfterPrevious, 0, OnSheetGiven, 0);
    if (unblockBetween) {
        script->AddUnblockInput(kKzWithPrevious, 0, 1);
    }
    script->AddTalkerSay(kKzWithPrevious, 0, fiddock, tree290, 1, 8, 65, 2, nullptr);
    script->AddCallWithValue(unblockBetween ? kKzAfterPrevious : kKzAfterPrevious | kKzDetached, 0,
                             RemoveTalkers, 0);
}

uint32_t KzStage290Room::OnSheetGiven(KzScriptAtom*, int32_t) {
    KzStage290Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    if (KzInventoryMgr* inventory = room->services->inventory) {
        inventory->AddWithSound(kSheet, 1, KzInventoryMgr::kHero);
    }
    // Flag 188 ends the wait for the sheet. ChooseEvent, StartArrival and GreetingLine all require
    // it to be clear, so the sheet is handed over once.
    room->SetFlag(188, true);
    // The award is checked first, so it is not given again when the flag is already set.
    if (!room->Flag(696)) {
        if (KzHeroStats* stats = room->services->heroStats) {
            stats->AwardFlag(696);
        }
    }
    return kKzAtomDone;
}

uint32_t KzStage290Room::RemoveTalkers(KzScriptAtom*, int32_t) {
    KzStage290Room* room = Current();
    if (room != nullptr && room->services->interfaceMgr != nullptr) {
        room->services->interfaceMgr->ClearTalkers(0);
    }
    return kKzAtomDone;
}

uint32_t KzStage290Room::DoNothing(KzScriptAtom*, int32_t) {
    return kKzAtomDone;
}

void KzStage290Room::OnViewChanged(int32_t) {
    KzGame* game = services->game;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    if (view == nullptr) {
        return;
    }
    // Graphics are attached to a view, so this is repeated for the current view at each change.
    // Those not made for this visit, such as the stage outside event 5, are null and skipped.
    for (KzGraphic* graphic : {stage, counter, walls}) {
        if (graphic != nullptr) {
            view->AttachGraphic(graphic);
        }
    }
    if (shutters != nullptr) {
        view->AttachGraphic(shutters);
        shutters->Draw(1);
    }
}

int32_t KzStage290Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const bool innEvent = state.visitEvent >= 1 && state.visitEvent <= 8;
    switch (type) {
    case KzQueryOf(kKzEventAct):
        if (noun == kNounStreetDoor) {
            event->entryPoint = 0;
            event->turnAround = 1;
        } else if (IsTable(noun)) {
            // Entry 23 is also where StartMeal puts the hero after he gets up.
            event->entryPoint = 23;
        }
        return 1;
    case kKzEventLook:
        if (noun == kNounRoom) {
            Say(tree295, 0, 1, Flag(230) || state.visitEvent == 4 ? 9 : 0);
            return 0;
        }
        if (noun == kNounStairs && Flag(68)) {
            Say(tree295, 11, 1, 11);
            return 0;
        }
        return 1;
    case kKzEventAct:
        if (IsTable(noun) && fiddock != nullptr) {
            if (innEvent) {
                StartMeal();
            } else {
                Say(tree290, 1, 8, 81);
            }
            return 0;
        }
        if ((noun == kNounStairs || noun == kNounDoorA || noun == kNounDoorB) && innEvent) {
            // A page left over from an earlier click is ended first, as roomPage can hold only
            // one.
            EndPage(roomPage);
            roomPage = services->CreateConversationPage(tree295, 1, 120042, 120045);
            if (roomPage != nullptr) {
                roomPage->hook = OnInnChoice;
                services->StartConversation(roomPage, noun, 4, 0);
            }
            return 1;
        }
        if (noun == kNounStreetDoor) {
            KzInventoryMgr* inventory = services->inventory;
            const bool hasKey =
                inventory != nullptr && inventory->Find(kKey, KzInventoryMgr::kHero) != nullptr;
            // On the first visit the hero is stopped at the door until he has the key; the
            // handover takes the place of leaving, and he must try the door again afterwards.
            if (state.visitEvent == 1 && !hasKey && fiddock != nullptr) {
                StartKeyHandover();
            } else {
                Leave();
            }
            return 0;
        }
        return 1;
    case kKzEventUseItem:
        if (event->verb == 132 && (noun == kNounDoorA || noun == kNounDoorB)) {
            Say(tree295, noun, 132, 8);
            return 0;
        }
        if (noun == kNounStairs && (event->verb == 132 || event->verb == 49)) {
            // Using the key (132) or the lock pick (49) on the stairs is turned into the matching
            // page choice, 2 or 4, so both ways share the rules in OnInnChoice.
            KzConversationHookArgs choice;
            choice.tree = tree295;
            choice.noun = kNounStairs;
            choice.verb = 4;
            choice.condition = static_cast<int16_t>(event->verb == 132 ? 2 : 4);
            OnInnChoice(&choice, kKzTalkChosen);
            return 0;
        }
        return 1;
    case kKzEventQueryReach:
        // The stairs are out of reach beyond a distance of 3.0; exactly 3.0 still counts.
        if (noun == kNounStairs && event->distance > 3.0) {
            return 0;
        }
        return 1;
    default:
        return 1;
    }
}

// A region-map trigger: on the first visit the innkeeper calls the hero
// back for his key when he makes for the door without it.
void KzStage290Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    KzInventoryMgr* inventory = services->inventory;
    const bool hasKey = inventory != nullptr && inventory->Find(kKey, KzInventoryMgr::kHero) != nullptr;
    // The trigger may fire again while the hero is being walked back, and he has no key until the
    // end of the script. The running mark keeps a second script from starting.
    if (code == 0 && fiddock != nullptr && state.visitEvent == 1 && !hasKey && keyScriptRunning == 0) {
        StartKeyHandover();
    }
}

void KzStage290Room::StartKeyHandover() {
    KzHero* hero = Hero();
    KzScript* script = services->CreateScript(10);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    // The mark is set only once a script and a hero are there. OnKeyGiven clears it; setting it
    // earlier would block further calls after a failed start.
    keyScriptRunning = 1;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddCommand(kKzAfterPrevious, 0, hero, 28, nullptr);
    script->AddFaceEntry(kKzAfterPrevious, 300, hero, 2, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 2500, hero, 14, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddCallWithValue(kKzAfterPrevious, 0, OnKeyGiven, 0);
    script->Start();
    Say(tree290, 1, 8, 24);
}

uint32_t KzStage290Room::OnKeyGiven(KzScriptAtom*, int32_t) {
    if (KzStage290Room* room = Current()) {
        room->keyScriptRunning = 0;
        room->GiveKey();
    }
    return kKzAtomDone;
}

// The first visit comes here through its script, and the network greeting calls it directly, so it
// works without a script. The key is added even if the sound cannot be made.
void KzStage290Room::GiveKey() {
    if (KzInventoryMgr* inventory = services->inventory) {
        inventory->Add(kKey, 1, KzInventoryMgr::kHero);
    }
    if (Sound* sound = services->CreateSound(kKeySound, 0)) {
        sound->SetNonPositional();
        sound->SetVolume(1.0);
        sound->Play();
    }
}

// The hook handles the page of the stairs and of the two doors, told apart by the noun. It is also
// called directly by HandleEvent with a choice built by hand, so it must not assume an open page.
int32_t KzStage290Room::OnInnChoice(KzConversationHookArgs* reply, int32_t kind) {
    KzStage290Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        // The page is going away, so the pointer is dropped and a later EndPage finds nothing to
        // do.
        room->roomPage = nullptr;
        return 1;
    }
    if (kind == kKzTalkOffer) {
        // The lock pick topic, condition 4, is offered only when the stats report skills 12 and
        // 13; without stats it is held back.
        if (reply->verb == 4 && reply->condition == 4) {
            KzHeroStats* stats = room->services->heroStats;
            return stats != nullptr ? stats->HasSkills12And13() : 0;
        }
        return 1;
    }
    if (kind != kKzTalkChosen || reply->verb != 4) {
        return 1;
    }
    const int32_t noun = reply->noun;
    const int32_t c = reply->condition;
    if (noun == kNounStairs) {
        switch (c) {
        case 1:
            room->Say(room->tree295, 11, 8, 1);
            return 1;
        case 2: {
            KzInventoryMgr* inventory = room->services->inventory;
            if (inventory != nullptr && inventory->Find(kKey, KzInventoryMgr::kHero) != nullptr) {
                room->GoUpstairs(132, true);
            } else {
                room->Say(room->tree295, 11, 4, 6);
            }
            return 0;
        }
        case 3:
            room->Say(room->tree295, 11, 8, 3);
            return 1;
        case 4:
            room->GoUpstairs(49, true);
            return 0;
        default:
            return 1;
        }
    }
    if (noun == kNounDoorA || noun == kNounDoorB) {
        if (c == 1) {
            room->Knock();
        } else if (c == 4) {
            // Picking one of these doors passes false: no line, no room change, and the page
            // remains for another choice.
            room->GoUpstairs(49, false);
        }
    }
    return 1;
}

void KzStage290Room::Knock() {
    // One sound is made on the first knock and used again. It is stopped before it is replayed,
    // and as it is marked to be kept, Shutdown deletes it.
    if (knock != nullptr) {
        knock->Stop();
    } else {
        knock = services->CreateSound(60427, 1);
    }
    if (knock == nullptr) {
        return;
    }
    knock->SetPosition(&kKnockPlace, 1, 0, 0);
    knock->SetVolume(2.0);
    knock->Channel().keep = 1;
    knock->Play();
}

// Up the stairs to the bedroom, by the key or a lock pick. A pick on one of
// the other doors only rattles it: nothing opens and the page stays open.
void KzStage290Room::GoUpstairs(int32_t verb, bool say) {
    KzHero* hero = Hero();
    Kz2DObject* door = Door(kStairsDoor);
    KzScript* script = services->CreateScript(20);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (say) {
        script->AddSay(kKzAfterPrevious, 0, tree295, 11, verb, 0, nullptr);
    }
    if (verb == 49) {
        // The training counts for each try with the pick, also at the doors that do not open.
        if (KzHeroStats* stats = services->heroStats) {
            stats->TrainSkill(13, 100);
        }
        script->AddAnimate(kKzWithPrevious, 0, hero, 48, 0);
        script->AddPlaySample(kKzWithPrevious, 200, 60467, 1.0, 0);
        // The script ends early here, before the door, the room change and the EndPage below. It
        // must free the input itself, or the player would stay locked out.
        if (!say) {
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
            return;
        }
    } else {
        script->AddAnimate(kKzWithPrevious, 0, hero, 48, -1);
        script->AddPlaySample(kKzWithPrevious, 300, 60678, 1.0, 0);
    }
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door, Kz2DObject::kLastFrame, kDoorOpen, 0);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 24, 0);
    script->AddUnblockInput(kKzWithPrevious, 400, 1);
    script->AddRoomChange(kKzAfterPrevious, 0, 300, 0, 0, 0);
    script->Start();
    // The page is closed only after the script is under way, and only on the path that leaves the
    // room.
    EndPage(roomPage);
}

// Out through the street door.
void KzStage290Room::Leave() {
    KzHero* hero = Hero();
    Kz2DObject* door = Door(kStreetDoor);
    KzScript* script = services->CreateScript(10);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 48, 0);
    // Region 53 was soft-blocked in Init and is opened so the hero can walk through to entry 25.
    // It is not blocked again, as the room changes to 230.
    script->AddUnblockRegion(kKzAfterPrevious, 0, 53);
    if (door != nullptr) {
        script->AddAnimateToFrame(kKzAfterPrevious, 0, door, Kz2DObject::kLastFrame, kDoorOpen, 0);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 25, 0);
    script->AddRoomChange(kKzWithPrevious, 10, 230, 0, 25, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The meal at the table: the hero sits down, the innkeeper brings the dish
// when he may have one (or says why not), and he gets up again.
void KzStage290Room::StartMeal() {
    KzHero* hero = Hero();
    // The answer must be taken before freeMealTaken is set below. In event 7 that mark would
    // otherwise turn down the very meal it records.
    const bool served = MealServed();
    if (state.visitEvent == 7) {
        state.freeMealTaken = 1;
    }
    KzScript* script = services->CreateScript(30);
    if (script == nullptr || hero == nullptr || fiddock == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // These regions bar the way to the table and behind the counter. Each is blocked again at the
    // end, once the one who needs it open has passed.
    for (int32_t region : {83, 38, 37}) {
        script->AddUnblockRegion(kKzAfterPrevious, 0, region);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 10, hero, 21, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 25, -1);
    script->AddCallWithValue(kKzAfterPrevious, 0, SetHeroParticleContact, 0);
    // Fiddock fetches the dish first and carries it as part 7 of her own model. When the meal is
    // refused she skips this and comes to the table empty-handed.
    if (served) {
        script->AddWalkToEntryFacing(kKzWithPrevious, 0, fiddock, 3, 0);
        script->AddSetMotion(kKzAfterPrevious, 1000, fiddock, 1);
        script->AddShowPart(kKzAfterPrevious, 0, fiddock, 7);
    }
    script->AddWalkToEntryFacing(kKzWithPrevious, 0, fiddock, 22, 0);
    if (served) {
        script->AddSetMotion(kKzAfterPrevious, 0, fiddock, 0);
        script->AddAnimate(kKzWithPrevious, 20, fiddock, 25, -1);
        // The dish on the table is shown just before the one in her hands is hidden, so it seems
        // to change places.
        script->AddCallWithValue(kKzAfterPrevious, 0, ShowMealDish, 0);
        script->AddHidePart(kKzAfterPrevious, 0, fiddock, 7);
        script->AddSay(kKzAfterPrevious, 0, tree290, 1, 8, state.mealCondition, nullptr);
        script->AddPlaySample(kKzAfterPrevious, 200, 61008, 1.0, 0);
        // The last number picks the variant for the day, the same daySequence from which the meal
        // line was worked out.
        script->AddTalkerSay(kKzWithPrevious, 0, nullptr, tree290, 7, 8, 107, state.daySequence, nullptr);
        script->AddCallWithValue(kKzAfterPrevious, 0, OnMealEaten, 0);
    } else {
        script->AddSay(kKzAfterPrevious, 0, tree290, 1, 8, 15, nullptr);
        script->AddNoOp(kKzAfterPrevious, 0);
    }
    // From here both cases run the same steps: Fiddock returns to entry 2, the hero gets up and
    // walks to entry 23, and the input is freed.
    script->AddWalkToEntryFacing(kKzWithPrevious, 0, fiddock, 2, 0);
    script->AddSoftBlockRegion(kKzAfterPrevious | kKzDetached, 0, 37);
    script->AddAnimate(kKzWithPrevious, 5000, hero, 26, -1);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 23, 0);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 83);
    script->AddCallWithValue(kKzAfterPrevious, 0, SetHeroParticleContact, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddSoftBlockRegion(kKzAfterPrevious, 0, 38);
    script->Start();
}

bool KzStage290Room::MealServed() const {
    // The hero may eat when flag 216 is clear or flag 224 is set. A meal sets 216 and clears 224,
    // so the next request is refused until one of them changes. Event 7 adds one free meal
    // whatever the flags say.
    return !Flag(216) || Flag(224) || (state.freeMealTaken == 0 && state.visitEvent == 7);
}

uint32_t KzStage290Room::ShowMealDish(KzScriptAtom*, int32_t) {
    KzStage290Room* room = Current();
    KzSceneModel* model = room != nullptr && room->dish != nullptr ? room->dish->SceneModel() : nullptr;
    if (model != nullptr) {
        model->ShowPart(7);
    }
    return kKzAtomDone;
}

uint32_t KzStage290Room::OnMealEaten(KzScriptAtom*, int32_t) {
    KzStage290Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    room->SetFlag(216, true);
    room->SetFlag(224, false);
    room->SetFlag(491, false);
    if (KzHeroStats* stats = room->services->heroStats) {
        // The amount is negative, so the meal gives back 500 stamina instead of using it.
        stats->UseStamina(-500, 0);
    }
    return kKzAtomDone;
}

uint32_t KzStage290Room::SetHeroParticleContact(KzScriptAtom*, int32_t value) {
    KzStage290Room* room = Current();
    if (KzHero* hero = room != nullptr ? room->Hero() : nullptr) {
        // StartMeal passes 0 once the hero sits and 1 after he has got up, so a script that
        // switches it off must also switch it back on.
        hero->particleContact = value;
    }
    return kKzAtomDone;
}

void KzStage290Room::Shutdown() {
    for (int32_t id : {kStreetDoor, kStairsDoor}) {
        if (Kz2DObject* door = Door(id)) {
            door->SetTargetFrame(0);
        }
    }
    EndPage(roomPage);
    fiddockPage = nullptr;
    // The loops are stopped in one pass and deleted in a later one. The slots are set to null so
    // that nothing is left pointing at a deleted sound.
    for (Sound* loop : ambience) {
        if (loop != nullptr) {
            loop->Stop();
        }
    }
    if (knock != nullptr) {
        knock->Stop();
        delete knock;
        knock = nullptr;
    }
    for (Sound*& loop : ambience) {
        delete loop;
        loop = nullptr;
    }
    for (KzGraphic** graphic : {&stage, &shutters, &walls, &counter}) {
        delete *graphic;
        *graphic = nullptr;
    }
    // Deleting a null pointer does nothing, so people who were not created in this visit need no
    // test.
    for (KzObjectRef<KzCharacter>* person : {&fiddock, &snuffet, &venna, &townPerson, &strutwell}) {
        delete person->Get();
        *person = nullptr;
    }
    delete dish.Get();
    dish = nullptr;
    // The services hold the room's message tree since Init, so it is withdrawn before tree295 is
    // deleted.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete tree290;
    tree290 = nullptr;
    delete tree295;
    tree295 = nullptr;
    // The music is not deleted here: it is no longer marked to be kept, and it fades over 2000
    // after the room is gone. Only the pointer is dropped.
    if (music != nullptr) {
        music->Channel().keep = 0;
        music->FadeTo(0.0, 2000, 1);
        music = nullptr;
    }
}

// A page of the room's, ended when it is still open (the pages tell the
// room only when the player has closed or used them); forgotten either way.
void KzStage290Room::EndPage(KzConversationPage*& held) {
    KzConversationPage* page = held;
    // The caller's pointer is cleared before the page is ended, so a hook that runs during the
    // ending already finds it forgotten.
    held = nullptr;
    KzInterfaceMgr* ui = services->interfaceMgr;
    for (KzListNode* node = ui != nullptr && page != nullptr ? ui->pageStack.First() : nullptr;
         node != nullptr; node = node->Next()) {
        // Only addresses are compared, so a page that has already been deleted is not touched; it
        // is simply not found on the stack.
        if (node == page) {
            services->EndConversation(page);
            return;
        }
    }
}

// Shared rules.

// A door of the room: a 2D object of the new game's table, when it is one.
Kz2DObject* KzStage290Room::Door(int32_t id) const {
    KzWorldObject* object = services->FindRoomObject(id);
    // The type is checked before the cast, because the number may belong to another kind of
    // object. Callers get null then and leave out the door's movement.
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

bool KzStage290Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage290Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

int32_t KzStage290Room::Day() const {
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    return day;
}

// The time is counted from midnight, so 18:30:00 is 18 * 3600 + 30 * 60 = 66600. The hour limits
// in ChooseEvent and CreateCast are written in the same unit.
int32_t KzStage290Room::SecondsOfDay() const {
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    return hour * 3600 + minute * 60 + second;
}

bool KzStage290Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

KzHero* KzStage290Room::Hero() const {
    return services->game != nullptr ? services->game->hero : nullptr;
}

int32_t KzStage290Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    // A missing tree gives 0, which GiveToFiddock reads as nothing said.
    if (tree == nullptr) {
        return 0;
    }
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr);
}
