// Room 250: the room object, the choice of the visit scene, entry and
// leaving, the per-frame steps, hot spots and region events.
#include "scenes/city/stage250/KzStage250Room.h"

#include "game/scene/KzEffect.h"
#include "scenes/city/stage250/KzStage250Keys.h"
#include "scenes/framework/KzFlightPath.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cmath>

// Runs one stay in the room from entry to leaving. Entry settles which visit scene is played, and
// that number then decides who is present, how they behave and which music opens. State that must
// survive a save sits in one block handed to the framework, while models, sounds, timers and
// message trees are rebuilt on entry and released on leaving. During the stay the framework drives
// the object through frame steps, input events and region codes. Scripts and hooks are plain
// functions, so they find their way back through the global room pointer and must cope with it
// being null.
KZ_SCENE_MODULE(KzStage250Room)

using namespace KzInn;

namespace {

// The entry points the hero walks to for the room's hot spots.
constexpr KzRoomTableEntry kSpotEntries[kSpotEntryCount] = {
    {kEntryBar, kNounBar},       {kEntryStairs, kNounStairs}, {kEntryBackTable, kNounBackTable},
    {kEntryCasino, kNounCasino}, {kEntryFire, kNounFire},     {kEntryDoorIn, kNounDoor},
    {kEntryBar, kNounCasks},     {kEntryFire, kNounMantel},   {kEntryBackTable, kNounBackWindow},
    {kEntryStairs, kNounNotice},
};

// The lights' colour: a warm yellow that differs a little from lamp to lamp.
KzVector iLampColour(int32_t r, int32_t g) {
    // Blue stays fixed while red and green drop by a hundredth per step: r = 20 and g = 10 give
    // 0.77, 0.72, 0.075.
    return KzVector{0.97 - 0.01 * r, 0.82 - 0.01 * g, 0.075};
}

} // namespace

// The global is cleared only while it still names this object, so a room that has already taken
// its place is not wiped out.
KzStage250Room::~KzStage250Room() {
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked, so this may be used only while the global room is of this class. It gives
// null when there is no room, and callbacks must test for that.
KzStage250Room* KzStage250Room::Current() {
    return static_cast<KzStage250Room*>(gKzRoom);
}

// Hands out the address of the live block, not a copy. Its size is that of the struct, so changing
// the struct's fields changes the saved layout too.
void KzStage250Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// The scene rules in order; the first that holds decides, and with mark its
// flag is set (scenes 2, 11 and 14 mark nothing and may come again).
int32_t KzStage250Room::ChooseScene(bool mark) {
    // Tested before any flag is read, so a network game marks nothing and uses up none of the
    // single-player scenes.
    if (NetworkGame()) {
        return kSceneNetwork;
    }
    const int32_t day = Day();
    const auto f = [this](int32_t flag) { return Flag(flag); };
    struct Rule {
        bool holds;
        int32_t scene;
        int32_t marks;
    };
    KzInventoryMgr* inventory = services->inventory;
    const bool carriesLetter =
        inventory != nullptr && (inventory->Find(kItemLetter, KzInventoryMgr::kHero) != nullptr ||
                                 inventory->Find(kItemPotion, KzInventoryMgr::kHero) != nullptr);
    const int32_t consequenceDay = services->state.words1252[2];
    // All conditions are worked out before any flag is marked, so setting one cannot alter a later
    // row. If 288 and 169 are set and 338 and 337 clear, this visit gives scene 13 and marks 338;
    // the next, if nothing earlier holds, gives 12.
    const Rule rules[] = {
        {!f(334) && !f(394), 1, 334},
        {f(288) && !f(338), 13, 338},
        {f(169) && !f(337), 12, 337},
        {f(254) && !f(346), 7, 346},
        {carriesLetter && !f(336), 11, 0},
        {f(313) && !f(335), 10, 335},
        {f(386) && !f(382) && !f(348), 9, 348},
        {f(253) && !f(347), 8, 347},
        {(f(546) || f(550)) && !f(254) && !f(253) && day == consequenceDay, 6, 345},
        {f(395) && f(341) && !f(344) && !f(412) && !f(546) && !f(550), 5, 344},
        {f(394) && !f(343) && !f(395) && f(341), 4, 343},
        {day > 4 && !f(342), 3, 342},
        {f(334) && !f(341) && !f(395) && !f(412), 2, 0},
        {f(382) && !f(340), 15, 340},
    };
    for (const Rule& rule : rules) {
        if (rule.holds) {
            // A mark of 0 means the row has no flag; without this test flag 0 itself would be set.
            if (mark && rule.marks != 0) {
                SetFlag(rule.marks, true);
            }
            return rule.scene;
        }
    }
    // Reached when no row holds, so the result is a valid scene number in every case.
    return 14;
}

// A saved block is outside input: a scene outside 1-16 makes the arrival a
// fresh one (scene chosen, the stay's words cleared); a drink count outside
// 0-4 starts the stay sober; the yes/no words are taken as 0 or 1.
void KzStage250Room::ValidateRestoredState() {
    // The scene number is checked first because the rest of the block only has meaning for a known
    // scene. Marking is on here, as for a new arrival.
    if (state.visitScene < 1 || state.visitScene > kScenes) {
        state = KzStage250State{};
        state.visitScene = ChooseScene(true);
        return;
    }
    // An impossible count is dropped, not clamped: 7 becomes 0, not the maximum of 4.
    if (state.drinks < 0 || state.drinks > kMostDrinks) {
        state.drinks = 0;
    }
    for (int32_t* word :
         {&state.drinkGivenNoun1, &state.glowOn, &state.greetingDone, &state.areaEntered, &state.noun3Talked,
          &state.noun5Talked, &state.noun4SceneLine, &state.noun6Talked, &state.noun7Talked}) {
        *word = *word != 0 ? 1 : 0;
    }
}

// The order matters. The state is settled first because the modes, the people and the music all
// depend on the scene, and the people come before the music because StartMusic looks at who was
// created.
void KzStage250Room::Init(int32_t restored) {
    KzGame* game = services->game;
    clockCopy = game != nullptr ? game->gameClock : 0;
    glowFactor = 1.0;
    departure = 1;
    // A valid restored block keeps its scene and ChooseScene is not run again, so reloading
    // neither changes the scene nor marks another flag.
    if (restored == 0) {
        state = KzStage250State{};
        state.visitScene = ChooseScene(true);
    } else {
        ValidateRestoredState();
    }
    // The modes are derived afresh from the scene and flags on both ways in, so they always agree
    // with the restored scene.
    noun3Mode = state.visitScene == 15 ? 1 : 0;
    noun4Mode = state.visitScene == 3 || state.visitScene == 9 || state.visitScene == 15 ? 0 : 1;
    noun7Mode = Flag(263) ? 1 : 0;

    OpenTrees();
    services->StopAmbience(2000);
    if (KzHero* hero = Hero()) {
        // These hooks live on the hero, who is not owned by the room, so Shutdown has to take them
        // off again.
        hero->notifyHook = OnHeroEvent;
        hero->keyboardHook = OnHeroKeys;
    }
    pulseTimer = services->CreateTimer(OnPulseTimer, 0);
    departureTimer = services->CreateTimer(OnDepartureTimer, 0);
    CreatePeople();
    DressRoom();
    CreatePatrons();
    StartMusic();
}

// The room owns these trees and deletes them in Shutdown. The spot table is tied to tree255, and
// its count must match the number of entries.
void KzStage250Room::OpenTrees() {
    tree250 = services->CreateMessageTree(kFileRoom);
    tree200 = services->CreateMessageTree(kFilePatrons);
    tree199 = services->CreateMessageTree(kFileNames);
    tree101 = services->CreateMessageTree(kFileItems);
    tree257 = services->CreateMessageTree(kFileCasino);
    tree255 = services->CreateMessageTree(kFileSpots);
    services->SetRoomMessages(tree255, kSpotEntryCount, kSpotEntries, 0);
}

// Who is present depends on the scene and on story flags. Somebody left out has a null slot in
// people, which is why later steps test the slot before using it.
void KzStage250Room::CreatePeople() {
    const int32_t scene = state.visitScene;
    const auto in = [scene](std::initializer_list<int32_t> scenes) {
        return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
    };
    if (in({1, 2, 4})) {
        MakePerson(kNoun1, 31, 9, 22, OnNoun1Event, 1);
        SetLight(people[kNoun1], KzVector{0.3, 0.3, 0.3});
    }
    SetUpNoun3();
    if (!Flag(395) && !Flag(27) && !Flag(175) && scene != kSceneNetwork) {
        SetUpNoun7();
    }
    SetUpNoun4();
    if (in({1, 4, 7, 8, 10, 11, 12})) {
        SetUpNoun5();
    }
    if (in({1, 2, 4, 5})) {
        SetUpNoun6();
    }
    // This one depends on flag 169 alone, whatever the scene.
    if (!Flag(169)) {
        MakePerson(kNoun17, 45, 1, 2, OnNoun17Event, 17);
    }
}

void KzStage250Room::DressRoom() {
    struct Cluster {
        KzVector at;
        double spread, height, size;
    };
    constexpr Cluster kClusters[4] = {
        {{-15.94, -20.7, 12.45}, 1.5, 3.0, 0.55},
        {{-72.5, -83.82, 14.6}, 3.0, 1.6, 0.9},
        {{60.68, -29.0, 24.6}, 3.0, 1.6, 0.6},
        {{60.95, -39.42, 24.6}, 3.0, 1.6, 0.7},
    };
    for (int32_t i = 0; i < 4; ++i) {
        const Cluster& c = kClusters[i];
        // Sizes are passed as whole hundredths: the first cluster's 1.5, 3.0 and 0.55 become 150,
        // 300 and 55. Rounding matters because a product a hair below a whole number would lose
        // one if cut off. The spread serves both the first and third extent.
        clusters[i] =
            services->CreateClusterObject(c.at, 0.0, static_cast<int32_t>(std::lround(c.spread * 100)),
                                          static_cast<int32_t>(std::lround(c.height * 100)),
                                          static_cast<int32_t>(std::lround(c.spread * 100)),
                                          static_cast<int32_t>(std::lround(c.size * 100)), kClusterModel);
    }
    KzVector at;
    double heading = 0.0;
    int32_t region = -1;
    if (services->GetEntryPoint(kEntryFireplace, &at, &heading, &region) == 0) {
        const KzVector fire{0.8, 0.3, 0.0};
        services->CreateParticleEffectAt(KzParticleEffectSetup{&at, &fire, 1.0, 0.4, 0.9, 0.0006});
    }
    for (int32_t i = 0; i < 7; ++i) {
        // A result other than 0 means the entry point was not found; that lamp is skipped and the
        // others are still lit.
        if (services->GetEntryPoint(kEntryFirstLamp + i, &at, &heading, &region) != 0) {
            continue;
        }
        const KzVector colour = iLampColour(Random(60), Random(30));
        // Gives each lamp its own rate so they do not run in step: a roll of 350 gives 0.00045.
        const double rate = 0.0001 + 0.000001 * Random(700);
        lights[i] =
            services->CreateParticleEffectAt(KzParticleEffectSetup{&at, &colour, 0.5, 0.3, 0.6, rate});
    }
}

// The inn's three tracks in turn from visit to visit: the room's state
// object holds where the turn stands (0-2; anything else counts as 0).
void KzStage250Room::StartMusic() {
    constexpr int32_t kTracks[3] = {70004, 70067, 70138};
    int32_t v = 0;
    KzWorldObject* object = services->FindRoomObject(kMusicObject);
    if (object != nullptr && object->type == kKzStateType) {
        v = static_cast<KzStateObject*>(object)->value;
    }
    // The value indexes the track table, so it must be brought into range before use.
    if (v < 0 || v > 2) {
        v = 0;
    }
    // The host's song comes first only if he was really created and is in mode 0, which Init gives
    // him in scenes 3, 9 and 15. The track whose turn it is then moves to second place.
    const bool withOpening = people[kNoun4] != nullptr && noun4Mode == 0;
    music = services->CreateSound(withOpening ? kHostSong : kTracks[v], 1);
    if (music == nullptr) {
        return;
    }
    music->Channel().keep = 1;
    if (withOpening) {
        music->QueueNext(kTracks[v]);
    }
    // The remainder wraps the order round: with v = 2 the tracks run 70138, 70004, 70067.
    music->QueueNext(kTracks[(v + 1) % 3]);
    music->QueueNext(kTracks[(v + 2) % 3]);
    music->SetLoops(-1);
    // Silence is set before playing starts, so the three-second fade rises from nothing instead of
    // cutting in at full volume.
    music->SetVolume(0.0);
    music->Play();
    music->FadeTo(1.0, 3000, 0);
}

// Undoes what Init and the stay built up. Pointers are set to null once released, so code that
// runs later finds nothing instead of a dead object.
void KzStage250Room::Shutdown() {
    KzHero* hero = Hero();
    if (hero != nullptr && hero->keyboardHook == OnHeroKeys) {
        hero->keyboardHook = nullptr;
    }
    // Init sets departure to 1, so flag 174 is raised only if something during the stay has
    // brought it to 0.
    if (departure == 0) {
        SetFlag(174, true);
    }
    // The callback is taken off because the box may be answered after this room has gone. The box
    // itself is not deleted here, only forgotten.
    if (feeBox != nullptr) {
        // The box outlives nothing of the room: its answer is not wanted now.
        static_cast<KzMessageBoxPage*>(feeBox)->Set(nullptr, 0);
        feeBox = nullptr;
    }
    for (KzMessageTree** tree : {&tree250, &tree200, &tree199, &tree101, &tree257, &tree255}) {
        delete *tree;
        *tree = nullptr;
    }
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    for (KzNpc*& person : people) {
        delete person;
        person = nullptr;
    }
    delete seat;
    seat = nullptr;
    delete pulseTimer;
    pulseTimer = nullptr;
    delete departureTimer;
    departureTimer = nullptr;
    DeleteDrinks();
    // The keep mark is lifted and the pointer dropped while the fade is still running, so the room
    // must not touch the sound after this.
    if (ghostSound != nullptr) {
        ghostSound->Channel().keep = 0;
        ghostSound->FadeTo(0.0, 2000, 1);
        ghostSound = nullptr;
    }
    if (ghostSceneSound != nullptr) {
        ghostSceneSound->Channel().keep = 0;
        ghostSceneSound->FadeTo(0.0, 1000, 1);
        ghostSceneSound = nullptr;
    }
    if (staggerSound != nullptr) {
        staggerSound->Channel().keep = 0;
        staggerSound->Stop();
        staggerSound = nullptr;
    }
    delete ghost;
    ghost = nullptr;
    delete ghostGift;
    ghostGift = nullptr;
    if (music != nullptr) {
        music->Channel().keep = 0;
        // A fade only makes sense for a sound that is playing; otherwise it is stopped outright.
        if (music->IsPlaying() != 0) {
            music->FadeTo(0.0, 2000, 1);
        } else {
            music->Stop();
        }
        music = nullptr;
    }
    KzWorldObject* object = services->FindRoomObject(kMusicObject);
    if (object != nullptr && object->type == kKzStateType) {
        auto* turn = static_cast<KzStateObject*>(object);
        // Moves the turn on for the next visit: 0 to 1, 1 to 2, and 2 or anything out of range to
        // 0. Doing it on leaving keeps the value unchanged throughout the stay.
        const int32_t v = turn->value >= 0 && turn->value < 2 ? turn->value + 1 : 0;
        turn->SetValue(v);
    }
    delete overlay;
    overlay = nullptr;
    for (KzClusterObject*& cluster : clusters) {
        delete cluster;
        cluster = nullptr;
    }
    for (KzEffect*& light : lights) {
        delete light;
        light = nullptr;
    }
    // Removed only if it is still this room's hook, so one set by somebody else in the meantime
    // survives.
    if (hero != nullptr && hero->notifyHook == OnHeroEvent) {
        hero->notifyHook = nullptr;
    }
    DeletePatrons();
}

// Every drink goes: those the hero carries and those lying in the room
// (removed for every player; their ids are taken first, since a removal
// outside a network game changes the room's list at once).
void KzStage250Room::DeleteDrinks() {
    KzInventoryMgr* inventory = services->inventory;
    for (int32_t item = kFirstDrink; inventory != nullptr && item <= kLastDrink; ++item) {
        // The loop takes several entries of the same drink. It relies on deleting an entry also
        // removing it from the inventory, since otherwise Find would return it again.
        while (KzInventoryItem* entry = inventory->Find(item, KzInventoryMgr::kHero)) {
            delete entry;
        }
    }
    KzGame* game = services->game;
    KzList* objects = game != nullptr && game->roomHost != nullptr ? game->roomHost->objects : nullptr;
    if (objects == nullptr) {
        return;
    }
    constexpr int32_t kMostPiles = 64;
    int32_t ids[kMostPiles];
    int32_t count = 0;
    for (KzListNode* node = objects->First(); node != nullptr && count < kMostPiles; node = node->Next()) {
        auto* object = static_cast<KzWorldObject*>(node);
        // The type is tested before the cast, because the list holds world objects of other kinds
        // as well.
        if (object->type == kKzItemType) {
            const int32_t item = static_cast<KzItemObject*>(object)->item;
            if (item >= kFirstDrink && item <= kLastDrink) {
                ids[count++] = object->id;
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        services->SendDeleteObject(ids[i], kKzItemType);
    }
}

void KzStage250Room::OnViewChanged(int32_t view) {
    // The overlay belongs to view 0 and is made once; coming back to that view must not create a
    // second one.
    if (view != 0 || overlay != nullptr) {
        return;
    }
    KzGame* game = services->game;
    KzRoomView* shown = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    overlay = services->CreateGraphic(kOverlayPicture);
    if (overlay == nullptr || shown == nullptr) {
        return;
    }
    shown->AttachGraphic(overlay);
    overlay->SetCel(0, 0);
    overlay->Draw(1);
}

void KzStage250Room::Update() {
    StepGlow();
    StepGhostClock();
    StepNoun1Caption();
}

// The fireplace warms the hero: the nearer, the redder his light.
void KzStage250Room::StepGlow() {
    KzHero* hero = Hero();
    if (state.glowOn == 0 || hero == nullptr) {
        return;
    }
    const double d = services->Distance(hero->position, KzVector{-70.0, -87.0, 5.3});
    // Written as a negated comparison so that a distance that is not a number is turned away too.
    if (!(d <= 16.0)) {
        return;
    }
    // Maps distance 9 to 0 and 16 to 1. At 16 the light is plain white, so nothing jumps at the
    // edge; at 12.5 green is 0.815 and blue 0.7; at 9 or nearer the floors of 0.7 and 0.4 hold.
    const double b = (d - 9.0) / 7.0;
    SetHeroLight(KzVector{1.0, std::max(0.63 + 0.37 * b, 0.7), std::max(0.4 + 0.6 * b, 0.4)});
}

// In the back room the ghost may come every 25 s of play, once a stay.
void KzStage250Room::StepGhostClock() {
    KzGame* game = services->game;
    if (game == nullptr || CurrentView() != 1) {
        return;
    }
    // The first frame in this view only starts the clock, so the first chance comes a full period
    // later.
    if (ghostClockStarted == 0) {
        ghostClockStarted = 1;
        ghostClock = game->gameClock;
        return;
    }
    // The clock is not reset when the view changes, so time spent elsewhere counts and a chance
    // may fall due as soon as the hero returns.
    if (game->gameClock - ghostClock < kGhostPeriod) {
        return;
    }
    // Restarted before the roll, so a failed roll or a busy ghost costs another whole period
    // instead of being retried on the next frame.
    ghostClock = game->gameClock;
    if (ghostBusy == 0 && Random(2) == 0) {
        GhostVisit();
    }
}

// A paladin near the noun-1 character hears the room's caption every 5 s
// (never over itself).
void KzStage250Room::StepNoun1Caption() {
    KzGame* game = services->game;
    KzHero* hero = Hero();
    KzHeroStats* stats = services->heroStats;
    if (people[kNoun1] == nullptr || game == nullptr || hero == nullptr || stats == nullptr ||
        stats->HasClassBit8() == 0 || game->gameClock - clockCopy <= 5000) {
        return;
    }
    // Restarted before the distance test, so a hero who walks into range may wait up to five
    // seconds for the caption.
    clockCopy = game->gameClock;
    if (captionSaying == 0 && hero->DistanceBetween(*people[kNoun1]) <= 30.0) {
        captionSaying = 1;
        services->Say(
            tree250, 1, 209, 0,
            [](int32_t result, KzCallbackArg) {
                // The line may end after the room has gone, so the room is looked up again instead
                // of being captured.
                if (KzStage250Room* room = Current()) {
                    room->captionSaying = 0;
                }
                return result;
            },
            0, nullptr, -1, nullptr);
        // If no message came up, the callback cannot be counted on to clear the mark, and the
        // caption would stay blocked for the rest of the stay.
        if (services->currentMessage.message == nullptr) {
            captionSaying = 0;
        }
    }
}

// Target adjustment comes before the drunk check, whose answer is returned for actions and spells.
// For an act, 0 is returned for nouns the room deals with itself and 1 for the rest.
int32_t KzStage250Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    if (type >= 3 && type <= 6) {
        AdjustTarget(event);
        return DrunkCheck();
    }
    if (type == KzQueryOf(kKzEventCastSpell)) {
        // Spell verbs 30 and 174 go without the spoken line, but still pass through the same two
        // steps below.
        if (event->verb != 30 && event->verb != 174) {
            Say(tree255, 65, 8, 2);
        }
        AdjustTarget(event);
        return DrunkCheck();
    }
    if (type == kKzEventQueryReach) {
        return 0;
    }
    if (type != kKzEventAct) {
        return 1;
    }
    switch (event->noun) {
    case kNounStairs:
    case kNounBackTable:
    case kNounBar:
        return 0;
    case kNounCasino:
        if (state.visitScene == kSceneNetwork) {
            Say(tree255, 65, 8, 4);
        } else {
            StartCasinoDoor();
        }
        return 0;
    default:
        return 1;
    }
}

void KzStage250Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    KzHero* hero = Hero();
    // Region codes count only when the hero causes them; other people crossing a region change
    // nothing.
    if (object == nullptr || object != hero) {
        return;
    }
    switch (code) {
    case 0:
        if (people[kNoun5] != nullptr && state.noun5Talked == 0) {
            if (KzScript* script = NewScript(1)) {
                script->AddAnimate(kKzFromStart, 0, people[kNoun5], 26, 0);
                script->SetRepeat(kKzRepeatForever, 0);
                script->Start();
            }
        }
        break;
    case 1:
        // The greeting can start only on the first entry in scene 1. Any later entry simply marks
        // it as done, whether or not it ran to its end.
        if (state.areaEntered != 0 || state.greetingDone != 0) {
            state.greetingDone = 1;
        } else if (state.visitScene == 1) {
            StartGreeting();
        } else {
            state.greetingDone = 1;
        }
        state.areaEntered = 1;
        break;
    case 2:
        // Each crossing flips between full and three-quarter light. Both values are exact in
        // binary, so comparing for equality is reliable here.
        glowFactor = glowFactor == 1.0 ? 0.75 : 1.0;
        SetHeroLight(KzVector{glowFactor, glowFactor, glowFactor});
        break;
    case 3:
        // A toggle, not a set: it relies on the region being reported once on the way in and once
        // on the way out.
        state.glowOn = state.glowOn != 0 ? 0 : 1;
        break;
    case 4:
        HandleDoor();
        break;
    default:
        break;
    }
}

int32_t KzStage250Room::HandleDoor() {
    LeaveWithDrinkCheck(kKzTarget210_0_0);
    return 0;
}

// Leaving with a drink in hand: the landlord's warning first, then the room
// change 2 s later; otherwise the change at once.
void KzStage250Room::LeaveWithDrinkCheck(const KzRoomTarget& target) {
    if (CarriesDrink()) {
        if (KzScript* script = NewScript(2)) {
            script->AddSay(kKzFromStart, 0, tree255, 65, 8, 14, nullptr);
            // Both steps count from the start of the script, so the two seconds run from the
            // beginning of the warning, not from its end. If no script can be made, the change
            // below happens at once and the hero is not held in the room.
            script->AddRoomChangeTo(kKzFromStart, 2000, target, 0);
            script->Start();
            return;
        }
    }
    services->RequestRoomChange(&target, 0);
}

bool KzStage250Room::CarriesDrink() {
    KzInventoryMgr* inventory = services->inventory;
    for (int32_t item = kFirstDrink; inventory != nullptr && item <= kLastDrink; ++item) {
        if (inventory->Find(item, KzInventoryMgr::kHero) != nullptr) {
            return true;
        }
    }
    return false;
}

// Shared rules.

bool KzStage250Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage250Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

int32_t KzStage250Room::Day() const {
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    return day;
}

bool KzStage250Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

// Null without a game or a hero, so callers test the result before use.
KzHero* KzStage250Room::Hero() const {
    return services->game != nullptr ? services->game->hero : nullptr;
}

// Without a game the answer is 0, which a test such as Random(2) == 0 would take as a hit;
// StepGhostClock therefore checks for the game first.
int32_t KzStage250Room::Random(int32_t n) const {
    return services->game != nullptr ? services->game->Random(n) : 0;
}

int32_t KzStage250Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    if (tree == nullptr) {
        return 0;
    }
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr);
}

// The capacity must cover the steps added afterwards, as with the 2 in LeaveWithDrinkCheck. The
// room's own codes reach OnRoomAtom only if the callback is set.
KzScript* KzStage250Room::NewScript(int32_t capacity, bool withCallback) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr && withCallback) {
        script->SetCallback(OnRoomAtom);
    }
    return script;
}

void KzStage250Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, const void* target,
                             int32_t v1, int32_t v2, int32_t v3, const void* v4) {
    script->AddAtom(cond, delay, code, KzScriptPtr(target), KzScriptInt(v1), KzScriptInt(v2), KzScriptInt(v3),
                    KzScriptPtr(v4));
}

// The room's own atom codes; any other atom runs its own action.
uint32_t KzStage250Room::OnRoomAtom(KzScriptAtom* atom) {
    // A script can outlast the room. Its atoms then get the script's ordinary handling, and a null
    // atom counts as finished.
    KzStage250Room* room = Current();
    if (room == nullptr || atom == nullptr) {
        return atom != nullptr ? atom->script->HandleMessage(atom) : kKzAtomFinished;
    }
    switch (atom->code) {
    case kCodePath:
        return room->RunPath(atom);
    case kCodeSparkle:
        return room->RunSparkle(atom);
    case kCodePayment:
        room->PayOut(atom->value[0].i);
        return kKzAtomFinished;
    case kCodeCasino:
        room->OpenCasino();
        return kKzAtomFinished;
    case kCodeFilter: {
        // The target is the address of a field holding the person, so whoever is there when the
        // atom runs is used, and an emptied field is passed over.
        auto** who = static_cast<KzWorldObject**>(atom->target.p);
        if (who != nullptr && *who != nullptr && (*who)->type == kKzCharacterType) {
            static_cast<KzCharacter*>(*who)->notifyHook =
                atom->value[0].i != 0 ? reinterpret_cast<KzCharacter::NotifyHookFn>(atom->value[3].p)
                                      : nullptr;
        }
        return kKzAtomFinished;
    }
    default:
        return atom->script->HandleMessage(atom);
    }
}

// Code 100: the object (held in a room field) follows the path; while the
// pause word reads 0 it stands and the path's clock stops with it.
uint32_t KzStage250Room::RunPath(KzScriptAtom* atom) {
    // The object is read through its field on each call, so if the field is cleared in mid-flight
    // the path ends instead of moving a dead object.
    auto** held = static_cast<KzWorldObject**>(atom->target.p);
    auto* path = static_cast<KzFlightPath*>(atom->value[0].p);
    const auto* pause = static_cast<const int32_t*>(atom->value[3].p);
    KzWorldObject* object = held != nullptr ? *held : nullptr;
    if (path == nullptr) {
        return kKzAtomFinished;
    }
    // The atom owns the path. It is deleted on each ending that has one, and the pointer is
    // cleared so that a further call finds no path and finishes.
    const auto finish = [&]() {
        delete path;
        atom->value[0].p = nullptr;
        return kKzAtomFinished;
    };
    if (object == nullptr || object->type == kKzStateType || object->type == kKzEffectType) {
        return finish();
    }
    auto* model = static_cast<KzModelObject*>(object);
    // work: 0 the path's own time last applied, 1 the time it was applied at.
    const double now = atom->t;
    // The third work slot marks the first call, which only notes the time; movement starts from
    // there.
    if (atom->work[2] == 0.0) {
        atom->work[2] = 1.0;
        atom->work[0] = 0.0;
        atom->work[1] = now;
        return kKzAtomRunning;
    }
    const double step = now - atom->work[1];
    // Short frames add up because the noted time is left alone: with calls 16 ms apart, 16 and 32
    // wait and 48 moves the object by 48 ms of path.
    if (step < 40.0) {
        return kKzAtomRunning;
    }
    // Noted before the pause test, so time spent paused is thrown away and the object does not
    // leap ahead afterwards.
    atom->work[1] = now;
    if (pause != nullptr && *pause == 0) {
        return kKzAtomRunning;
    }
    const double from = atom->work[0];
    // The last step is cut to the path's end: from 980 with a step of 48 and a duration of 1000,
    // it stops at 1000, not 1028.
    const double to = std::min(from + step, static_cast<double>(path->duration));
    // Adds only the stretch between the two times, so the path is relative to wherever the object
    // stands.
    model->position = model->position.Add(path->Displacement(from, to));
    atom->work[0] = to;
    if (to >= path->duration) {
        return finish();
    }
    return kKzAtomRunning;
}

// Code 102: a sparkle above the hero for its life, then gone.
uint32_t KzStage250Room::RunSparkle(KzScriptAtom* atom) {
    KzHero* hero = Hero();
    if (atom->work[2] == 0.0) {
        atom->work[2] = 1.0;
        if (hero == nullptr) {
            return kKzAtomFinished;
        }
        // The position is taken once, so the sparkle does not follow the hero. The height is
        // absolute and given in thousandths: 75000 means 75.0.
        const KzVector at{hero->position.x, hero->position.y, atom->value[0].i / 1000.0};
        const KzVector colour{Random(50) / 255.0, Random(255) / 255.0, Random(155) / 255.0};
        // The effect is kept in the atom itself, so that the call that ends its life can find and
        // delete it.
        atom->value[3].p = services->CreateParticleEffectAt(
            KzParticleEffectSetup{&at, &colour, atom->value[1].i / 1000.0, 0.5, 1.0, 0.0005});
        return kKzAtomRunning;
    }
    if (atom->t < atom->value[2].i) {
        return kKzAtomRunning;
    }
    delete static_cast<KzEffect*>(atom->value[3].p);
    atom->value[3].p = nullptr;
    return kKzAtomFinished;
}

// Gives -1 when no room is shown, which matches neither view 0 nor view 1.
int32_t KzStage250Room::CurrentView() const {
    KzGame* game = services->game;
    return game != nullptr && game->roomHost != nullptr ? game->roomHost->view : -1;
}

void KzStage250Room::SetHeroLight(const KzVector& colour) {
    KzHero* hero = Hero();
    if (KzSceneModel* model = hero != nullptr ? hero->SceneModel() : nullptr) {
        model->SetLightColour(colour);
    }
}

// The condition of the follow-up node of reply 221 by visit scene.
int32_t KzStage250Room::SceneLine() const {
    // Indexed by scene less one, so scene 9 gives 212. Scene 15 has no line and gives 0, the same
    // as a number out of range.
    constexpr int32_t kLines[kScenes] = {186, 191, 197, 195, 199, 201, 204, 209,
                                         212, 213, 214, 216, 217, 218, 0,   219};
    return state.visitScene >= 1 && state.visitScene <= kScenes ? kLines[state.visitScene - 1] : 0;
}
