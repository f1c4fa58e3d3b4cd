// Room 360: the dark house the hero breaks into.
#include "scenes/city/stage360/KzStage360Room.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/ui/KzConversationPage.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomObjects.h"

#include <algorithm>
#include <cmath>

// Runs a dark room that the hero searches, by way of events, queued scripts and saved flags.
// Update compares the light the hero carries with the stored lit state and starts a ramp when they
// differ; HandleEvent then picks the dark or the lit set of answers by that state. Longer actions
// are scripts that block input, and the room's own script codes come back through OnBreakInAtom to
// RunAction. The safe's game page reports to OnSafeGameClosed. Static callbacks find the room
// through Current, so they work only while it is registered there. Init must run before the first
// view change, which places the pictures.
KZ_SCENE_MODULE(KzStage360Room)

int32_t KzStage360Room::lastTrigger = 999;

namespace {

constexpr int32_t kFile = 360;
constexpr int32_t kClosedSafePicture = 360099;
constexpr int32_t kOpenSafePicture = 360098;
constexpr int32_t kWindowPicture = 360097;
constexpr int32_t kAmbientLoop = 70061;
constexpr int32_t kTalkBackground = 120042;
constexpr int32_t kTalkScrollBar = 120045;

constexpr int32_t kLamp = 101202;
constexpr int32_t kLightSpell = 101517;
constexpr int32_t kExchangedItem = 101110;
constexpr int32_t kNeededForNoun12 = 101160;
constexpr int32_t kHiddenItem = 101174;
constexpr int32_t kSafeItem = 101186;

constexpr int32_t kBreakInFlag = 91;
// From here down to kSafeOpenFlag the room only sets these flags and never clears them, so each
// marks something that can be done once. Init resets the two outcome flags of the game page but
// leaves these alone.
constexpr int32_t kPictureOpenFlag = 369;
constexpr int32_t kCoinsTakenFlag = 420;
constexpr int32_t kItemTakenFlag = 421;
constexpr int32_t kExchangeFlag = 422;
constexpr int32_t kSafeEmptiedFlag = 423;
constexpr int32_t kSafeOpenFlag = 429;

constexpr int32_t kGlintEntry = 23;
constexpr int32_t kWindowArrival = 20;
constexpr int32_t kDoorArrival = 0;
constexpr int32_t kTrapDamage = 300;

constexpr int32_t kAct = 4;
constexpr int32_t kPickVerb = 49;

// Hot spots.
enum Noun : int16_t {
    kNothing = 0,
    kFigure = 1,
    kDoor = 3,
    kCupboard = 8,
    kChest = 12,
    kWindow = 15,
    kHidingPlace = 16,
    kShelf = 19,
    kPicture = 20,
    kCoins = 22,
    // Used for messages and for the talk about the lock. HandleLit has no case for it: the safe is
    // reached through kPicture, which stands for the picture and for the safe behind it.
    kSafe = 33,
};

// The entry points the hero walks to for each hot spot.
constexpr KzRoomTableEntry kSpotEntries[25] = {
    {1, 1},  {2, 12},  {3, 16},  {4, 11},  {5, 17},  {6, 22},  {7, 9},   {7, 10}, {8, 13},
    {8, 14}, {9, 8},   {10, 24}, {11, 21}, {12, 20}, {13, 19}, {14, 3},  {15, 7}, {15, 26},
    {16, 6}, {16, 25}, {25, 5},  {25, 4},  {17, 31}, {18, 23}, {19, 15},
};

// Init asks for the control of each of these sounds and drops the result. 60410 to 60418 are the
// nine stumbling sounds, three for each outcome of iStumbleSound.
constexpr int32_t kPreloaded[] = {60322, 60323, 60357, 60381, 60410, 60411, 60412, 60413,
                                  60414, 60415, 60416, 60417, 60418, 60606, 60607};

// The stumbling sounds by the hero's class (three each).
int32_t iStumbleSound(int32_t heroClass) {
    // Gives the first of three consecutive sounds; the caller adds a roll. Class 20 with a roll of
    // 2 gives 60413 + 2 = 60415. A class other than 10 or 20, including the 0 stored when there is
    // no hero, uses the last three.
    return heroClass == 10 ? 60410 : heroClass == 20 ? 60413 : 60416;
}

// Compares magnitudes, so 0.5 and -0.5 count as near. The light levels it is used on are positive.
// The tolerance is needed because adding 0.1 repeatedly does not land exactly on 0.75.
bool iNear(double a, double b) {
    return std::fabs(std::fabs(a) - std::fabs(b)) < 0.001;
}

} // namespace

KzStage360Room::~KzStage360Room() {
    // The pointer is cleared only while it still names this room, so deleting a room after another
    // has registered leaves the newer one in place.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked: it holds only while the registered room is of this class. The callbacks
// test the result for null, which covers a call after the destructor.
KzStage360Room* KzStage360Room::Current() {
    return static_cast<KzStage360Room*>(gKzRoom);
}

// Hands out the address of the member itself, not a copy, so the pointer is good only as long as
// the room lives.
void KzStage360Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// The argument is ignored, so a restored room is set up in the same way as a newly entered one.
// What differs between visits comes from the saved flags.
void KzStage360Room::Init(int32_t) {
    playDoorArrival = 0;
    playWindowArrival = 0;
    // OnSafeGameClosed judges the game by these two flags, so an outcome left from an earlier game
    // must be gone before the safe can be tried.
    services->state.SetFlag(KzStagedGamePage::kLostFlag, false);
    services->state.SetFlag(KzStagedGamePage::kLeftFlag, false);

    glint = KzVector{};
    if (KzEntryPosition(services, kGlintEntry, glint)) {
        glint.z += 1.6;
    }
    if (services->spells != nullptr) {
        // The spells get the address of a member, not of a local, and Shutdown withdraws it before
        // the room goes away.
        services->spells->SetLightPoints(1, &glint);
    }
    litThisVisit = 0;
    flickerCountdown = 0;
    lit = 0;
    rampActive = 0;
    ambience = nullptr;
    trapSound = nullptr;
    viewSetupPending = 0;

    hero = services->game != nullptr ? services->game->hero : nullptr;
    heroClass = hero != nullptr ? hero->classCode : 0;
    if (services->heroStats != nullptr) {
        services->heroStats->AwardFlag(kBreakInFlag);
    }
    tree = services->CreateMessageTree(kFile);
    // The 25 is the length of kSpotEntries; adding or removing a row means changing both. The tree
    // has to exist first, and Shutdown detaches it here before deleting it.
    services->SetRoomMessages(tree, 25, kSpotEntries, 0);
    viewSetupPending = 1;
    for (const int32_t sound : kPreloaded) {
        services->GetSoundControl(sound);
    }
    services->StopAmbience(4000);
    ambience = services->CreateSound(kAmbientLoop, 1);
    if (ambience != nullptr) {
        ambience->Channel().keep = 1; // the room deletes it once its fade is done
        // The loop starts silent and rises to full volume over 6000, while the ambience stopped
        // above fades over 4000.
        ambience->SetVolume(0.0);
        ambience->SetLoops(-1);
        ambience->Play();
        ambience->FadeTo(1.0, 6000, 0);
    }
    if (services->game != nullptr) {
        services->game->Autosave();
    }
}

void KzStage360Room::Shutdown() {
    trapSound = nullptr;
    noun12Page = nullptr;
    if (safeGame != nullptr) {
        // The room does not own the page and does not delete it. Clearing the callback is enough
        // to keep a page that closes later from calling into this room.
        safeGame->notifier.function = nullptr; // a page still open goes without the room
        safeGame = nullptr;
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete tree;
    tree = nullptr;
    delete safeGraphic;
    safeGraphic = nullptr;
    delete windowGraphic;
    windowGraphic = nullptr;
    if (ambience != nullptr) {
        // The fade has to end before the delete below, hence the wait between them. The general
        // ambience is started only after the room's own loop is gone.
        ambience->FadeTo(0.0, 1000, 1);
        if (services->sounds != nullptr) {
            services->sounds->WaitForSound(ambience);
        }
        delete ambience;
        ambience = nullptr;
        services->StartAmbience(0, 1000, 1000);
    }
    hero = nullptr;
    view = nullptr;
}

// The view pointer and the base colour are renewed at each call, but the pictures and the arrival
// are handled once per visit, guarded by viewSetupPending.
void KzStage360Room::OnViewChanged(int32_t) {
    KzGame* game = services->game;
    view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    // Leaving before viewSetupPending is cleared keeps the setup due, so it happens at the next
    // call that does find a view.
    if (view == nullptr) {
        return;
    }
    view->SetLightColour(KzVector{0.2, 0.2, 0.2});
    if (viewSetupPending == 0) {
        return;
    }
    viewSetupPending = 0;
    const bool open = services->state.Flag(kSafeOpenFlag);
    if (safeGraphic == nullptr) {
        safeGraphic = services->CreateGraphic(open ? kOpenSafePicture : kClosedSafePicture);
    }
    if (safeGraphic != nullptr) {
        // Only the closed safe's picture has a swung-aside position to restore. It is the same
        // frame position that RunAction sets for kShowSafe, so a later visit looks as the script
        // left it.
        if (!open && services->state.Flag(kPictureOpenFlag)) {
            safeGraphic->framePos = 1 << 16;
        }
        view->AttachGraphic(safeGraphic);
        safeGraphic->Draw(1);
    }
    if (windowGraphic == nullptr) {
        windowGraphic = services->CreateGraphic(kWindowPicture);
    }
    const int32_t arrival = game->arrivalTarget.entry;
    if (windowGraphic != nullptr) {
        view->AttachGraphic(windowGraphic);
    }
    // Only a flag is set here; Update plays the scene. The window is put at frame 10 now so that
    // it is already in its starting position when drawn below. An arrival other than 20 or 0 plays
    // no scene.
    if (arrival == kWindowArrival) {
        if (windowGraphic != nullptr) {
            windowGraphic->framePos = 10 << 16;
        }
        playWindowArrival = 1;
    } else if (arrival == kDoorArrival) {
        playDoorArrival = 1;
    }
    if (windowGraphic != nullptr) {
        windowGraphic->Draw(1);
    }
}

// A lamp in the first equipment slot, or the light spell on the hero.
bool KzStage360Room::LightPresent() const {
    KzInventoryMgr* inventory = services->inventory;
    if (inventory != nullptr && inventory->equipment[0] != nullptr &&
        inventory->equipment[0]->item == kLamp) {
        return true;
    }
    return services->heroStats != nullptr && services->heroStats->HasEffect(kLightSpell) != 0;
}

void KzStage360Room::Update() {
    const bool light = LightPresent();
    // Both branches need a change between the carried light and lit, so a steady state starts
    // nothing. Entering without a light therefore shows no message, since lit begins at 0. Losing
    // the light does show one.
    if (light && lit == 0) {
        lightLevel = 0.15;
        lightTarget = 0.75;
        lightStep = 0.1;
        rampActive = 1;
        lit = 1;
        litThisVisit = 1;
    } else if (!light && lit != 0) {
        Text(34, 8, 13);
        lightLevel = 0.75;
        lightTarget = 0.15;
        lightStep = -0.1;
        rampActive = 1;
        lit = 0;
    }
    // Runs in the same update that starts a ramp, so the first colour shown is already one step
    // along: 0.25 when lighting up, 0.65 when going dark.
    StepLight();
    if (playWindowArrival != 0) {
        playWindowArrival = 0;
        ArrivalScene(true);
    }
    if (playDoorArrival != 0) {
        playDoorArrival = 0;
        ArrivalScene(false);
    }
}

// The light ramps in steps toward its target, then a lit room flickers.
void KzStage360Room::StepLight() {
    KzGame* game = services->game;
    if (rampActive != 0) {
        // From 0.15 to 0.75 takes six updates of 0.1. The target must lie a whole number of steps
        // from the start: a level that stepped past it would not meet the test below, and the ramp
        // would run on.
        lightLevel += lightStep;
        if (view != nullptr) {
            view->SetLightColour(KzVector{lightLevel, lightLevel, lightLevel});
        }
        if (iNear(lightTarget, lightLevel)) {
            rampActive = 0;
            flickerLevel = lightLevel;
        }
        // The flicker waits until the ramp is over, and flickerLevel takes its start from the
        // level the ramp reached.
        return;
    }
    if (lit == 0 || game == nullptr) {
        return;
    }
    // Despite its name the counter runs upward. Starting from r, a change comes on update 11 - r:
    // from 0 on the eleventh, from 4 on the seventh. The random restart below makes the gaps
    // uneven.
    if (++flickerCountdown <= 10) {
        return;
    }
    flickerCountdown = game->Random(5);
    const int32_t d = 1 - game->Random(3);
    // The clamp keeps the wandering level around the lit value of 0.75: at 0.85 a further step up
    // stays at 0.85.
    flickerLevel = std::clamp(flickerLevel + 0.02 * d, 0.65, 0.85);
    if (view != nullptr) {
        view->SetLightColour(KzVector{flickerLevel, flickerLevel, flickerLevel});
    }
}

void KzStage360Room::ArrivalScene(bool byWindow) {
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return;
    }
    // Each script that blocks input must end with the matching unblock. Without it the player
    // would be left with no control after the scene.
    script->AddBlockInput(kKzFromStart, 0);
    if (byWindow) {
        if (windowGraphic != nullptr) {
            script->AddAnimateGraphic(kKzAfterPrevious, 0, windowGraphic, 9);
        }
        script->AddPlaySample(kKzWithPrevious, 0, 60607, 1.0, 0);
    } else {
        script->AddPlaySample(kKzWithPrevious, 0, 60368, 0.25, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Pass true for a script that holds one of the room's own codes (kTakeSafeContents, kShowSafe,
// kTakeCoins); otherwise OnBreakInAtom is not attached and the code never gets to RunAction. The
// result can be null, which callers must check.
KzScript* KzStage360Room::NewScript(int32_t capacity, bool withRoomCodes) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr && withRoomCodes) {
        script->SetCallback(OnBreakInAtom);
    }
    return script;
}

void KzStage360Room::Text(int32_t noun, int32_t verb, int32_t condition) {
    services->ShowMessageText(tree, noun, verb, condition, 1);
}

void KzStage360Room::Talk(int32_t noun, int32_t verb, int32_t condition,
                          int32_t (*hook)(KzConversationHookArgs*, int32_t)) {
    KzConversationPage* page = services->CreateConversationPage(tree, 1, kTalkBackground, kTalkScrollBar);
    if (page == nullptr) {
        return;
    }
    // The hook is set before the conversation starts, so that it is in place for the first choices
    // offered. The page is remembered only for the chest, whose hook ends the conversation itself.
    page->hook = hook;
    if (hook == OnNoun12Choice) {
        noun12Page = page;
    }
    services->StartConversation(page, noun, verb, condition);
}

int32_t KzStage360Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    // Decided by the state Update last stored, not by a fresh look at the hero's light. A ramp
    // that has only just begun already counts as its end state.
    return lit != 0 ? HandleLit(type, event) : HandleDark(type, event);
}

int32_t KzStage360Room::HandleDark(int32_t type, KzRoomEvent* event) {
    const int32_t noun = event->noun;
    if (type == KzQueryOf(kKzEventThrow)) {
        if (noun == kFigure && !services->state.Flag(kExchangeFlag)) {
            // The throw is turned into the use of an item, which is what leads to OfferedAtNoun1.
            // Once the exchange is done the throw is refused here and RefusedAtNoun1 plays
            // instead.
            event->kind = kKzEventUseItem;
            return 1;
        }
        if (noun == kFigure) {
            RefusedAtNoun1(false);
        } else {
            Text(35, 4, 0);
        }
        return 0;
    }
    if (type == KzQueryOf(kKzEventAct)) {
        // In the dark only the two ways out can be acted on. The query must let them through,
        // because Leave is called by the act event itself further down.
        if (event->verb == kAct && (noun == kDoor || noun == kWindow)) {
            return 1;
        }
        if (event->verb == kAct) {
            Text(35, 4, 0);
            return 0;
        }
        return 1;
    }
    if (type == kKzEventLook) {
        if (noun == kNothing) {
            Text(0, 1, 16);
            return 0;
        }
        if (event->verb == 1) {
            Text(35, 1, 0);
            return 0;
        }
        return 1;
    }
    if (type == kKzEventAct) {
        if (noun == kDoor || noun == kWindow) {
            Leave(noun == kWindow);
        }
        return 0;
    }
    if (type == kKzEventUseItem && noun == kFigure && event->verb >= 66 && event->verb <= 69) {
        OfferedAtNoun1(true);
        return 0;
    }
    return 1;
}

int32_t KzStage360Room::HandleLit(int32_t type, KzRoomEvent* event) {
    const int32_t noun = event->noun;
    if (type == KzQueryOf(kKzEventThrow) && noun == kFigure) {
        if (!services->state.Flag(kExchangeFlag)) {
            event->kind = kKzEventUseItem;
            // Being here means the room is lit. The mark stays for the whole visit, so the figure
            // still accepts an offer after the light goes out.
            litThisVisit = 1;
            return 1;
        }
        RefusedAtNoun1(true);
        return 0;
    }
    if ((type == KzQueryOf(kKzEventAct) || type == KzQueryOf(kKzEventUseItem)) && event->itemObjectId == 64) {
        // The hero is sent to entry 5, which the table lists for hot spot 25, whatever noun the
        // event carries.
        event->entryPoint = 5;
        return 1;
    }
    if (type == kKzEventLook && noun == kNothing) {
        Text(0, 1, 0);
        return 0;
    }
    if (type == kKzEventAct && event->verb == kAct) {
        switch (noun) {
        case kDoor:
        case kWindow:
            Leave(noun == kWindow);
            return 0;
        case kCupboard:
        case kShelf:
            Talk(noun, 4, 0, nullptr);
            return 0;
        case kChest:
            Talk(kChest, 4, 0, OnNoun12Choice);
            return 0;
        case kHidingPlace:
            if (!services->state.Flag(kItemTakenFlag)) {
                // The flag is set together with the gift, without a script in between, so a second
                // try gets the other message and no second item.
                services->state.SetFlag(kItemTakenFlag, true);
                if (services->inventory != nullptr) {
                    services->inventory->AddWithSound(kHiddenItem, 1, 0);
                }
                Text(16, 4, 0);
            } else {
                Text(16, 4, 4);
            }
            return 0;
        case kCoins:
            if (!services->state.Flag(kCoinsTakenFlag)) {
                TakeCoins();
            } else {
                Text(22, 4, 4);
            }
            return 0;
        case kPicture:
            PictureAndSafe();
            return 0;
        default:
            return 1;
        }
    }
    if (type == kKzEventUseItem) {
        // Using an item with this verb skips the talk about the lock. It goes straight to the
        // game, or to the contents if the safe is already open, but only after the picture has
        // been moved.
        if (event->verb == kPickVerb && noun == kPicture && services->state.Flag(kPictureOpenFlag)) {
            if (!services->state.Flag(kSafeOpenFlag)) {
                OpenSafeGame();
            } else {
                TakeSafeContents();
            }
            return 0;
        }
        if (noun == kFigure && event->verb >= 66 && event->verb <= 69) {
            OfferedAtNoun1(false);
            return 0;
        }
    }
    return 1;
}

// An item offered to the figure by the window: it takes one, once.
void KzStage360Room::OfferedAtNoun1(bool lightNeeded) {
    // Tested before the light, so after the exchange the refusal is the same in the dark. The
    // light matters only for the first offer, and having been lit once during this visit is
    // enough.
    if (services->state.Flag(kExchangeFlag)) {
        Text(1, 66, 4);
        return;
    }
    if (lightNeeded && litThisVisit == 0) {
        Text(35, 4, 0);
        return;
    }
    services->state.SetFlag(kExchangeFlag, true);
    Text(1, 66, 0);
    if (services->inventory != nullptr) {
        services->inventory->AddWithSound(kExchangedItem, 1, 0);
    }
}

// A throw at the figure after the exchange: the hero walks up and is told
// no more.
void KzStage360Room::RefusedAtNoun1(bool inLight) {
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (inLight) {
        script->AddNoOp(kKzAfterPrevious, 2000);
    }
    if (hero != nullptr) {
        // The query that led here was answered with 0, so the script has to walk the hero to entry
        // 1 itself before the message is spoken.
        script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 1, hero, 1);
    }
    if (inLight) {
        script->AddSay(kKzAfterPrevious, 1, tree, 1, 66, 4, nullptr);
    } else {
        script->AddSay(kKzAfterPrevious, 1, tree, 35, 4, 0, nullptr);
    }
    script->AddUnblockInput(kKzAfterPrevious, 1, 1);
    script->Start();
}

// The picture is swung aside the first time; then the safe talks of its
// lock until it is open, and an open safe is emptied once.
void KzStage360Room::PictureAndSafe() {
    if (!services->state.Flag(kPictureOpenFlag)) {
        services->state.SetFlag(kPictureOpenFlag, true);
        KzScript* script = NewScript(15, true);
        if (script == nullptr) {
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        if (hero != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 0, hero, 79, 0);
        }
        script->AddNoOp(kKzWithPrevious, 750);
        // The pause before this atom lets the hero's movement run for 750 before the picture
        // changes. The code is handled by the room, which is why the script was made with room
        // codes.
        script->AddAtom(kKzAfterPrevious, 0, kShowSafe, {}, {}, {}, {}, {});
        script->AddNoOp(kKzWithPrevious, 750);
        script->AddSay(kKzAfterPrevious, 1, tree, 20, 8, 3, nullptr);
        script->AddUnblockInput(kKzAfterPrevious, 1, 1);
        script->Start();
        return;
    }
    if (!services->state.Flag(kSafeOpenFlag)) {
        Talk(kSafe, 4, 9, OnSafeChoice);
        return;
    }
    KzScript* script = NewScript(10, true);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (hero != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 1, hero, 79, 1);
        script->AddAnimate(kKzAfterPrevious, 1, hero, 0, -1);
    }
    if (!services->state.Flag(kSafeEmptiedFlag)) {
        // Set while the script is being built, ahead of the atom that pays out. TakeSafeContents
        // tests the same flag, so the two ways into the safe cannot both empty it.
        services->state.SetFlag(kSafeEmptiedFlag, true);
        script->AddAtom(kKzAfterPrevious, 1, kTakeSafeContents, {}, {}, {}, {}, {});
        script->AddSay(kKzAfterPrevious, 1, tree, 33, 4, 15, nullptr);
    } else {
        script->AddSay(kKzAfterPrevious, 1, tree, 33, 4, 4, nullptr);
    }
    script->AddUnblockInput(kKzAfterPrevious, 1, 1);
    script->Start();
}

void KzStage360Room::TakeSafeContents() {
    if (services->state.Flag(kSafeEmptiedFlag)) {
        Text(33, 4, 4);
        return;
    }
    services->state.SetFlag(kSafeEmptiedFlag, true);
    KzScript* script = NewScript(10, true);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAtom(kKzAfterPrevious, 1, kTakeSafeContents, {}, {}, {}, {}, {});
    script->AddSay(kKzAfterPrevious, 1, tree, 33, 4, 15, nullptr);
    script->AddUnblockInput(kKzAfterPrevious, 1, 1);
    script->Start();
}

void KzStage360Room::TakeCoins() {
    KzScript* script = NewScript(10, true);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPlaySample(kKzAfterPrevious, 0, 60323, 1.0, 0);
    script->AddSay(kKzAfterPrevious, 0, tree, 22, 4, 0, nullptr);
    // The coins change hands 1500 into the speech. The flag is set only then, in RunAction, and
    // the blocked input keeps the player from taking them again in the meantime.
    script->AddAtom(kKzWithPrevious, 1500, kTakeCoins, {}, {}, {}, {}, {});
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage360Room::OpenSafeGame() {
    KzPage* page = services->CreateStagedGamePage();
    if (page == nullptr) {
        return; // nothing to play: the ambience keeps its level
    }
    if (ambience != nullptr) {
        ambience->FadeTo(0.0, 500, 0);
    }
    services->state.stagedGameLevel = 0;
    safeGame = static_cast<KzStagedGamePage*>(page);
    // The callback is installed before the page is shown, so no report can come too early. The
    // ambience faded out above is brought back when OnSafeGameClosed runs.
    safeGame->notifier.function = OnSafeGameClosed;
    safeGame->notifier.argument = 0;
    services->ShowPage(page);
}

// The open safe takes the place of the closed one.
void KzStage360Room::ShowOpenSafe() {
    delete safeGraphic;
    safeGraphic = services->CreateGraphic(kOpenSafePicture);
    if (safeGraphic != nullptr && view != nullptr) {
        view->AttachGraphic(safeGraphic);
        safeGraphic->Draw(1);
    }
}

// The safe's game page tells the room as it goes. Only a game played to its
// end opens the safe: a page that goes unfinished (closed by a room change
// or a load, with neither outcome flag set) opens nothing.
void KzStage360Room::OnSafeGameClosed(void* notifier, KzCallbackArg) {
    KzStage360Room* room = Current();
    if (room == nullptr) {
        return;
    }
    KzStagedGamePage* page = room->safeGame;
    room->safeGame = nullptr;
    // The result is read only if the notifier belongs to the page the room opened. The room's
    // pointer is already cleared by then, so a new game can be opened afterwards.
    const bool won = page != nullptr && notifier == &page->notifier && page->result == KzStagedGamePage::kWon;
    KzRoomServices* services = room->services;
    KzHeroStats* stats = services->heroStats;
    // A loss is looked at first and outweighs the other outcomes. A win counts only if the page
    // was not left, and if neither branch applies the safe stays shut.
    if (services->state.Flag(KzStagedGamePage::kLostFlag)) {
        const int32_t health = stats != nullptr ? stats->value[KzStats::kHealth] : 0;
        // The trap must leave at least 1 health. With 301 the hero survives with 1; with exactly
        // 300 he dies, and with 250 the value below is held at 0. Without stats, health counts as
        // 0.
        const bool survive = health > kTrapDamage;
        KzScript* script = room->NewScript(15, false);
        KzHero* hero = room->hero;
        if (script != nullptr) {
            room->trapSound = nullptr;
            script->AddBlockInput(kKzFromStart, 500);
            // The script keeps the addresses of trapSound and glint, and so both are members: they
            // must outlive this function while the script plays.
            script->AddPlaySound(kKzAfterPrevious, 1, 60381, 1.0, 0, &room->trapSound);
            script->AddParticles(kKzWithPrevious, 1, &room->glint, 75 | 10 << 8 | 10 << 16, 10, 0, 200);
            if (hero != nullptr && survive) {
                script->AddAnimate(kKzWithPrevious, 1, hero, 18, -1);
                script->AddAnimate(kKzAfterPrevious, 1250, hero, 0, -1);
                script->AddSay(kKzAfterPrevious, 1, room->tree, 34, 8, 11, nullptr);
            } else if (!survive) {
                if (hero != nullptr) {
                    script->AddAnimate(kKzFromStart, 500, hero, 22, 1);
                }
                script->AddNoticeMessage(kKzFromStart, 4000, 10, 0, -1);
            }
            script->AddUnblockInput(kKzAfterPrevious, 250, 1);
            script->Start();
        }
        if (stats != nullptr) {
            stats->SetHealth(std::max(0, health - kTrapDamage)); // never below nothing
        }
    } else if (!services->state.Flag(KzStagedGamePage::kLeftFlag) && won) {
        room->Text(34, 8, 12);
        // Set before the picture is replaced. On a later visit OnViewChanged reads this flag and
        // creates the open safe directly.
        services->state.SetFlag(kSafeOpenFlag, true);
        room->ShowOpenSafe();
    }
    if (room->ambience != nullptr) {
        room->ambience->FadeTo(1.0, 500, 0);
    }
}

void KzStage360Room::Leave(bool byWindow) {
    KzScript* script = NewScript(10, false);
    if (script == nullptr) {
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (byWindow) {
        script->AddPlaySample(kKzWithPrevious, 0, 60606, 1.0, 0);
        if (windowGraphic != nullptr) {
            script->AddAnimateGraphic(kKzWithPrevious, 0, windowGraphic, 1);
        }
        // Both ways out lead to room 220 and differ in the number passed along, 11 for the window
        // and 24 for the door.
        script->AddRoomChange(kKzAfterPrevious, 0, 220, 0, 11, 0);
    } else {
        script->AddPlaySample(kKzWithPrevious, 0, 60584, 0.5, 0);
        script->AddRoomChange(kKzAfterPrevious, 0, 220, 0, 24, 0);
    }
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

void KzStage360Room::OnObjectEvent(KzWorldObject*, int32_t value) {
    // Stumbling happens only in the dark, and the same trigger twice running counts once: 3, 3, 5,
    // 3 gives three stumbles. lastTrigger is static and Init does not reset it, so the memory
    // carries over to the next visit.
    if (value == 0 || lit != 0 || value == lastTrigger) {
        return;
    }
    lastTrigger = value;
    const int32_t roll = services->game != nullptr ? services->game->Random(3) : 0;
    if (Sound* sound = services->CreateSound(iStumbleSound(heroClass) + roll, 0)) {
        sound->Play();
    }
    Text(34, 8, 14);
}

uint32_t KzStage360Room::RunAction(int32_t code) {
    switch (code) {
    case kTakeSafeContents:
        services->PayMoney(-300, 1, 1);
        if (services->inventory != nullptr) {
            services->inventory->AddWithSound(kSafeItem, 1, 0);
        }
        break;
    case kShowSafe:
        if (safeGraphic != nullptr) {
            safeGraphic->framePos = 1 << 16;
            safeGraphic->Draw(1);
        }
        break;
    case kTakeCoins:
        // The flag and the money change in the same step, so a script that never gets this far
        // leaves the coins to be taken later.
        services->state.SetFlag(kCoinsTakenFlag, true);
        services->PayMoney(-20, 1, 1);
        break;
    default:
        break;
    }
    return kKzAtomDone;
}

uint32_t KzStage360Room::OnBreakInAtom(KzScriptAtom* atom) {
    KzStage360Room* room = Current();
    // The range test relies on kTakeSafeContents being the lowest of the room's codes and
    // kTakeCoins the highest. A new code must fall between them and get a case in RunAction; codes
    // outside the range are left to the atom's own Execute.
    if (room == nullptr || atom->code < kTakeSafeContents || atom->code > kTakeCoins) {
        return atom->Execute();
    }
    return room->RunAction(atom->code);
}

int32_t KzStage360Room::OnSafeChoice(KzConversationHookArgs* record, int32_t kind) {
    KzStage360Room* room = Current();
    if (room == nullptr || record == nullptr || kind != kKzTalkChosen || record->noun != kSafe ||
        record->verb != kAct) {
        return 1;
    }
    switch (record->condition) {
    case 1:
        room->Text(33, 8, 1);
        break;
    case 6:
        room->Text(33, 8, 6);
        break;
    case 10:
        room->Text(33, 49, 0);
        // The conversation is closed before the game page is shown. In the other order the page on
        // top would be the game.
        room->services->CloseTopPage();
        room->OpenSafeGame();
        break;
    default:
        break;
    }
    return 0;
}

int32_t KzStage360Room::OnNoun12Choice(KzConversationHookArgs* record, int32_t kind) {
    KzStage360Room* room = Current();
    if (room == nullptr || record == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        room->noun12Page = nullptr;
        return 1;
    }
    if (kind == kKzTalkOffer && record->verb == kAct && record->condition == 7) {
        KzInventoryMgr* inventory = room->services->inventory;
        // The choice with condition 7 is answered with 1 only while the hero has item 101160;
        // without the item, or without an inventory, the answer is 0.
        return inventory != nullptr && inventory->Find(kNeededForNoun12, 0) != nullptr ? 1 : 0;
    }
    if (kind != kKzTalkChosen || record->condition != 7) {
        return 1;
    }
    KzScript* script = room->NewScript(10, false);
    KzHero* hero = room->hero;
    if (script != nullptr) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddPlaySample(kKzAfterPrevious, 0, 60322, 1.0, 0);
        if (hero != nullptr) {
            script->AddAnimate(kKzWithPrevious, 0, hero, 29, -1);
        }
        script->AddSay(kKzAfterPrevious, 0, room->tree, 12, 49, 0, nullptr);
        if (hero != nullptr) {
            script->AddAnimate(kKzWithPrevious, 0, hero, 0, -1);
        }
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
    if (KzConversationPage* page = room->noun12Page) {
        // Cleared before the conversation is ended, so if ending it calls this hook again with
        // kKzTalkEnds, that call merely writes null once more.
        room->noun12Page = nullptr;
        room->services->EndConversation(page);
    }
    return 0;
}
