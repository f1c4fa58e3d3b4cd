// Room 210: entry, the per-frame work (the random call, the day and night
// loops, the inn door), the change of view (the overlays, the arrival scene,
// the dock workers), leaving, and the room's script codes.
#include "scenes/city/stage210/KzStage210Room.h"

#include "scenes/city/stage210/KzStage210Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <iterator>

using namespace stage210;

namespace {

constexpr int32_t kTextOnly = -1;
constexpr double kReach = 20.0;
constexpr double kLeavingReach = 10.0;
constexpr double kLoopVolume = 0.35;
constexpr int32_t kEntryFade = 12000;
constexpr int32_t kCrossFade = 50000;
constexpr int32_t kLeavingFade = 500;
constexpr int32_t kRandomSpread = 32767;
constexpr int32_t kArrivalAnimation = 30;
constexpr int32_t kCombatLocation = 59;

// The entry points at which the five quay stones lie, for ids 12-16.
constexpr int32_t kStoneEntry[] = {23, 54, 55, 56, 57};
constexpr int32_t kStoneCount = 5;

// The three sprite effects of the harbour (their four values are the
// effect's own).
constexpr int32_t kSprites = 3;

} // namespace

KzStage210Room* KzStage210Room::Current() {
    return static_cast<KzStage210Room*>(gKzRoom);
}

void KzStage210Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

// Rules of the time of day and the session.

double KzStage210Room::Time() const {
    return services->state.timeOfDay;
}

int32_t KzStage210Room::Day() const {
    return services->state.day;
}

bool KzStage210Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage210Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

bool KzStage210Room::SinglePlayer() const {
    return services->network == nullptr || !services->network->IsNetworkGame();
}

bool KzStage210Room::Raid() const {
    return Flag(fRaid);
}

bool KzStage210Room::InnEvening() const {
    const double t = Time();
    return (t >= kFive && t <= kMidnight) || (people[kBrawler] != nullptr && !Raid());
}

bool KzStage210Room::TraderDaytime() const {
    const double t = Time();
    return t >= kNine && t <= kFive && SinglePlayer() && !Raid();
}

int32_t KzStage210Room::ClassMask() const {
    return services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
}

// Speech and scripts.

int32_t KzStage210Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    return services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

KzScript* KzStage210Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnRoomAtom);
    }
    return script;
}

KzScript* KzStage210Room::HeroScript(int32_t capacity) {
    return hero != nullptr ? NewScript(capacity) : nullptr;
}

void KzStage210Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code,
                             const void* target) {
    script->AddAtom(cond, delay, code, KzScriptPtr(target), {}, {}, {}, {});
}

uint32_t KzStage210Room::OnRoomAtom(KzScriptAtom* atom) {
    KzStage210Room* room = Current();
    if (atom->code < kPasserByLeaves || room == nullptr) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

uint32_t KzStage210Room::RunCode(KzScriptAtom* atom) {
    switch (atom->code) {
    case kPasserByLeaves:
        delete people[kPasserBy];
        people[kPasserBy] = nullptr;
        StartPasserByTimer();
        break;
    case kAgentTalkCode:
        TalkToAgent();
        break;
    case kTraderTalkCode:
        TalkToTrader();
        break;
    case kTraderTrickCode:
        Say(tree210, kTraderNoun, 38, 0);
        SetFlag(fTraderTrick, true);
        break;
    case kAgentTrickCode:
        Say(tree211, kAgentNoun, 38, 0);
        SetFlag(fAgentTrick, true);
        break;
    case kNightHintCode:
        AwardHint(1);
        break;
    case kGuardComes:
    case kGuardWalks:
    case kGuardSettles:
    case kBrawlOver:
        BrawlCode(atom->code);
        break;
    case kAmbienceCode:
        services->StartAmbience(0, 1000, 1000);
        break;
    case kSellCode:
        OpenSellSession();
        break;
    case kDiveCode:
        StartDive();
        break;
    case kTintBack:
        if (KzRoomView* view = services->game->roomHost->currentView) {
            view->Camera().autoTint = keptTintWord;
        }
        break;
    case kDoorOpensCode:
        if (KzScript* script = NewScript(3); script != nullptr) {
            script->AddPlaySample(kKzFromStart, 10, kDoorOpens, 1.0, 0);
            script->AddAnimateToFrame(kKzFromStart, 0, schoolDoor, 1, 0, 0);
            script->Start();
        }
        break;
    case kWorkerIdle:
        StartIdleProgram(static_cast<KzCharacter*>(atom->target.p));
        break;
    case kClimbDown:
        StartClimb();
        break;
    case kTicketCode:
        if (services->inventory != nullptr) {
            services->inventory->AddWithSound(kPassageTicket, 1, KzInventoryMgr::kHero);
        }
        break;
    case kHeightWait:
        return WaitForHeight(atom);
    default:
        return atom->Execute();
    }
    return kKzAtomFinished;
}

// Entry.

void KzStage210Room::ClearPointers() {
    dayLoop = nightLoop = nullptr;
    std::fill(std::begin(people), std::end(people), nullptr);
    tree210 = tree211 = tree212 = tree215 = tree250 = tree200 = tree205 = tree199 = nullptr;
    std::fill(std::begin(shutters), std::end(shutters), nullptr);
    std::fill(std::begin(overlays), std::end(overlays), nullptr);
    ship = schoolDoor = nullptr;
    page = nullptr;
    std::fill(std::begin(raidGuards), std::end(raidGuards), nullptr);
    passerByTimer = nullptr;
}

void KzStage210Room::Init(int32_t restored) {
    KzGame* game = services->game;
    hero = game->hero;
    ClearPointers();
    doorSpellUsed = 0;
    std::fill(std::begin(state.cleared56), std::end(state.cleared56), 0);
    state.overlaysShown = 0;
    if (restored != 0) {
        // A saved game's block: the stages are worked out again below, and
        // every other word the room reads is a yes or no.
        const auto yes = [](int32_t& word) { word = word != 0 ? 1 : 0; };
        for (int32_t* word : {&state.traderGreeting, &state.agentGreeting, &state.nightGreeting,
                              &state.guardPresent, &state.brawlStarted, &state.agentHere,
                              &state.nightCallerHere, &state.brawlerHere, &state.traderHere}) {
            yes(*word);
        }
    }
    for (int32_t i = 0; i < kOverlays; ++i) {
        overlays[i] = services->CreateGraphic(kFirstOverlay + i);
    }
    extendedWares = Flag(fExtendedWares) ? 1 : 0;
    if (restored == 0) {
        state.traderStage = state.agentStage = state.nightStage = 0;
        state.guardPresent = state.brawlStarted = 0;
        state.agentHere = state.nightCallerHere = state.brawlerHere = state.traderHere = 0;
        spare = 0;
    } else if (game->previousRoom == 390 && hero != nullptr) {
        if (KzScript* script = NewScript(5)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddCommand(kKzAfterPrevious, 0, hero, 1, nullptr);
            script->AddStopAction(kKzAfterPrevious, 750, hero);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->Start();
        }
    }
    PlaceQuayItems();
    OpenTrees();
    if (!TraderDaytime()) {
        services->SoftBlockRegion(kStallRegion);
    }
    if (hero != nullptr) {
        hero->SendProperty1(0);
    }
    for (int32_t region : {kGangway1, kGangway2, kGangway3}) {
        services->SoftBlockRegion(region);
    }
    SetUpDoorAndShip();
    SetUpTrader();
    SetUpAgent();
    SetUpNightCaller();
    SetUpBrawler(restored);
    if (restored != 0) {
        SetUpGuard();
    }
    SetUpPasserBy();
    if (game->previousRoom == 791 && hero != nullptr) {
        if (KzScript* script = NewScript(1)) {
            script->AddPlaceAtEntryPosition(kKzFromStart, 0, hero, kWaterExit);
            script->Start();
        }
    }
    if (hero != nullptr) {
        hero->keyboardHook = OnHeroKeys;
    }
    services->state.reachDistance = kReach;
    services->StartAmbience(0, 1000, 1000);
    randomCallCountdown = game->RandomInclusive(kRandomSpread);
    StartLoops();
    for (int32_t i = 0; i < kSprites; ++i) {
        services->CreateSpriteEffect(kFirstSprite + i, 0.0, 2.0, 32.0, 0.0002);
    }
    if (Raid()) {
        StartRaid(restored, nullptr);
    }
    // The combat manager learns the room's place for its timed events; no
    // object goes with it.
    services->AddCombatEvent(nullptr, kCombatLocation, 0);
}

void KzStage210Room::PlaceQuayItems() {
    for (int32_t i = 0; i < kStoneCount; ++i) {
        const int32_t id = kFirstStoneId + i;
        if (services->FindRoomObject(id) == nullptr) {
            services->SendPlaceItem(id, kQuayStone, kStoneEntry[i], 5, 0);
        }
    }
}

void KzStage210Room::OpenTrees() {
    tree215 = services->CreateMessageTree(kRoomFile);
    // The hot spots the hero walks to before he acts on them, and the end.
    static constexpr KzRoomTableEntry kApproach[] = {{31, kInnDoorNoun},
                                                     {32, kSchoolDoorNoun},
                                                     {7, kShipNoun},
                                                     {51, kWindowNoun},
                                                     {46, kGangwayNoun},
                                                     {6, 34},
                                                     {6, 35},
                                                     {48, 53},
                                                     {49, 46},
                                                     {999, 999}};
    services->SetRoomMessages(tree215, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    tree199 = services->CreateMessageTree(kNameFile);
    tree210 = services->CreateMessageTree(kDocksFile);
    tree200 = services->CreateMessageTree(kWorkerFile);
    tree205 = services->CreateMessageTree(kTheftFile);
    // The agent's, the night caller's and their topics' trees are made with
    // the others, so that every line of them has its tree whoever is here.
    tree211 = services->CreateMessageTree(kAgentFile);
    tree212 = services->CreateMessageTree(kNightFile);
    tree250 = services->CreateMessageTree(kTopicFile);
}

// The room's pictured objects: a world object of another type under their
// id is left alone.
namespace {

Kz2DObject* iFind2D(KzRoomServices* services, int32_t id) {
    KzWorldObject* object = services->FindRoomObject(id);
    return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
}

} // namespace

void KzStage210Room::SetUpDoorAndShip() {
    const int32_t previous = services->game->previousRoom;
    schoolDoor = iFind2D(services, kSchoolDoorId);
    if (schoolDoor != nullptr && previous == 270) {
        // The door closes behind the hero.
        schoolDoor->SetState(1);
        if (KzScript* script = NewScript(2)) {
            script->AddPlaySample(kKzFromStart, 250, kDoorCloses, 1.0, 0);
            script->AddAnimateToFrame(kKzFromStart, 250, schoolDoor, 0, 0, 0);
            script->Start();
        }
    }
    ship = iFind2D(services, kShipId);
    if (ship != nullptr) {
        if (previous == 390) {
            ship->SetState(6);
            if (KzScript* script = NewScript(5)) {
                script->AddBlockInput(kKzFromStart, 0);
                script->AddAnimateToFrame(kKzAfterPrevious, 750, ship, 0, kShipSound, 0);
                script->AddUnblockInput(kKzAfterPrevious, 0, 1);
                script->Start();
            }
        } else {
            ship->SetState(0);
        }
    }
    shutters[0] = iFind2D(services, kShutter1Id);
    shutters[1] = iFind2D(services, kShutter2Id);
}

void KzStage210Room::StartLoops() {
    // The room holds both loops for the visit: their ends only stop them.
    const auto make = [this](int32_t number) {
        Sound* loop = services->CreateSound(number, 1);
        loop->Channel().keep = 1;
        loop->SetLoops(-1);
        loop->SetVolume(0.0);
        return loop;
    };
    dayLoop = make(kDayLoop);
    nightLoop = make(kNightLoop);
    dayLoopOn = nightLoopOn = 0;
    const double t = Time();
    Sound* loop = nightLoop;
    if (t > kSixThirty && t < kSix) {
        loop = dayLoop;
        dayLoopOn = 1;
    } else {
        nightLoopOn = 1;
    }
    loop->Play();
    loop->FadeTo(kLoopVolume, kEntryFade, 0);
}

// The per-frame work.

void KzStage210Room::Update() {
    StepRandomCall();
    StepLoops();
    UpdateInnDoor();
}

void KzStage210Room::StepRandomCall() {
    const double t = Time();
    if (!(t > kSixThirty && t < kEight)) {
        return;
    }
    randomCallCountdown -= services->game->frameTime;
    if (randomCallCountdown < 0) {
        // Played and let go: the sound deletes itself when it ends.
        services->CreateSound(kRandomCall, 0)->Play();
        randomCallCountdown = services->game->RandomInclusive(kRandomSpread);
    }
}

void KzStage210Room::StepLoops() {
    if (dayLoop == nullptr || nightLoop == nullptr) {
        return;
    }
    const double t = Time();
    const auto crossFade = [](Sound* out, Sound* in) {
        out->FadeTo(0.0, kCrossFade, 1);
        in->Play();
        in->FadeTo(kLoopVolume, kCrossFade, 0);
    };
    if (dayLoopOn != 0 && t > kSix) {
        crossFade(dayLoop, nightLoop);
        dayLoopOn = 0;
        nightLoopOn = 1;
    }
    if (nightLoopOn != 0 && t > kFourThirty && t < kSix) {
        crossFade(nightLoop, dayLoop);
        nightLoopOn = 0;
        dayLoopOn = 1;
    }
}

void KzStage210Room::UpdateInnDoor() {
    // Applied when the rule changes, so that a scene that opens the region
    // for a moment keeps it open until it closes it again.
    const int32_t closed = InnEvening() ? 0 : 1;
    if (closed == innDoorClosed && innDoorSet != 0) {
        return;
    }
    innDoorClosed = closed;
    innDoorSet = 1;
    if (closed != 0) {
        services->SoftBlockRegion(kInnDoorRegion);
    } else {
        services->UnblockRegion(kInnDoorRegion);
    }
}

// The change of view.

void KzStage210Room::OnViewChanged(int32_t view) {
    if (view == 0 && state.overlaysShown == 0) {
        ShowOverlays();
    }
    if (Flag(fArrival)) {
        PlayArrival();
    }
    SetUpWorkers();
}

void KzStage210Room::ShowOverlays() {
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    if (view == nullptr) {
        return;
    }
    state.overlaysShown = 1;
    for (KzGraphic* overlay : overlays) {
        if (overlay != nullptr) {
            view->AttachGraphic(overlay);
            overlay->Draw(1);
        }
    }
}

void KzStage210Room::PlayArrival() {
    SetFlag(fArrival, false);
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    if (view == nullptr || hero == nullptr) {
        return;
    }
    // The daylight tint waits until the scene has faded in; the view's own
    // word comes back then (code 124).
    keptTintWord = view->Camera().autoTint;
    view->Camera().autoTint = 0;
    services->GetAmbientLight(&keptLight);
    view->SetLightColour(KzVector{0.0, 0.0, 0.0});
    if (KzScript* script = NewScript(10)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddPlaceAtEntryPosition(kKzAfterPrevious, 0, hero, kArrivalEntry);
        script->AddAnimate(kKzAfterPrevious, 0, hero, kArrivalAnimation, 0);
        script->AddViewLightFade(kKzAfterPrevious, 500, keptLight, 2000);
        AddCode(script, kKzAfterPrevious, 0, kTintBack);
        script->AddAnimate(kKzAfterPrevious, 1000, hero, kArrivalAnimation, 1);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->AddSay(kKzAfterPrevious, 500, tree215, kArrivalNoun, kLine, 18, nullptr);
        script->Start();
    }
}

// Leaving.

void KzStage210Room::Shutdown() {
    services->state.reachDistance = kLeavingReach;
    for (Sound** loop : {&dayLoop, &nightLoop}) {
        if (*loop != nullptr) {
            (*loop)->FadeTo(0.0, kLeavingFade, 1);
            if (services->sounds != nullptr) {
                services->sounds->WaitForSound(*loop);
            }
            delete *loop;
            *loop = nullptr;
        }
    }
    if (hero != nullptr && hero->keyboardHook == OnHeroKeys) {
        hero->keyboardHook = nullptr;
    }
    DeletePeople();
    for (KzGraphic*& overlay : overlays) {
        delete overlay;
        overlay = nullptr;
    }
    delete passerByTimer;
    passerByTimer = nullptr;
    DeleteTrees();
}

void KzStage210Room::DeletePeople() {
    const auto remove = [this](Person who) {
        delete people[who];
        people[who] = nullptr;
    };
    // The trader's, the agent's and the night caller's stages are worked
    // out again once they are gone; only the night caller's advance.
    if (people[kTrader] != nullptr) {
        remove(kTrader);
        ComputeTraderStage();
    }
    if (people[kAgent] != nullptr) {
        remove(kAgent);
        ComputeAgentStage();
    }
    if (people[kNightCaller] != nullptr) {
        remove(kNightCaller);
        ComputeNightStage(true);
    }
    for (Person who : {kPasserBy, kBrawler, kGuard, kWorker1, kWorker2}) {
        remove(who);
    }
    for (KzObjectRef<KzCharacter>& guard : raidGuards) {
        delete guard;
        guard = nullptr;
    }
}

void KzStage210Room::DeleteTrees() {
    for (KzMessageTree** tree :
         {&tree200, &tree205, &tree210, &tree215, &tree199, &tree211, &tree212, &tree250}) {
        delete *tree;
        *tree = nullptr;
    }
}

KZ_SCENE_MODULE(KzStage210Room)
