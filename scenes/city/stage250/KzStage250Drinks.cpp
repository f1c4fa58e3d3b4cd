// Room 250: the drinks at the bar and what they do to the hero (tipsy,
// drunk and staggering, senseless), the warm pulse of the strong drink, the
// sparkles of its third scene, and the casino door with its fee.
#include "scenes/city/stage250/KzStage250Room.h"

#include "game/scene/KzMultiModelObject.h"
#include "scenes/city/stage250/KzStage250Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace KzInn;

namespace {

constexpr int32_t kFeeAmount = 500;
constexpr int32_t kLastFreeDay = 25;
constexpr int32_t kFeeFlag = 106;
constexpr int32_t kSenselessFlag = 127;
constexpr int32_t kMovementFlags = 15;

// The item of each drinking verb the hero's filter takes.
int32_t iDrinkOfVerb(int32_t verb) {
    switch (verb) {
    case 191:
        return 101219;
    case 192:
        return 101218;
    case 194:
        return 101217;
    case 195:
        return kStrongDrink;
    default:
        return 0;
    }
}

// A text of the tree that says something; an empty or blank one is none.
const char* iButtonText(KzMessageTree* tree, int32_t condition) {
    const char* text = tree != nullptr ? tree->GetText(1, 8, condition, 1) : nullptr;
    if (text == nullptr) {
        return nullptr;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != ' ') {
            return text;
        }
    }
    return nullptr;
}

void iPlayOnce(KzRoomServices* services, int32_t number) {
    if (Sound* sound = services->CreateSound(number, 0)) {
        sound->Play();
    }
}

} // namespace

// The target of a click: the floor of view 0 where the hero stands on it,
// and the back table's near side in view 1.
void KzStage250Room::AdjustTarget(KzRoomEvent* event) const {
    KzHero* hero = Hero();
    const int32_t view = CurrentView();
    if (view == 0 && hero != nullptr && hero->position.z == 0.0 && event->target.z < 17.0) {
        event->target.z = 0.0;
    } else if (view == 1 && event->noun == kNounBackTable) {
        event->entryPoint = event->target.x < 0.0 ? kEntryBackTable : kEntryBackTableEast;
    }
}

// What the drinks do to an action: 1 lets it go on, 0 means a drunk scene
// has taken it over (or one runs).
int32_t KzStage250Room::DrunkCheck() {
    KzHero* hero = Hero();
    if (drunkGuard != 0) {
        return 0;
    }
    if (hero == nullptr || state.drinks < 3) {
        return 1;
    }
    if (state.drinks == 3) {
        if (Random(10) != 0) {
            return 1;
        }
        KzScript* script = NewScript(11);
        if (script == nullptr) {
            return 1;
        }
        drunkGuard = 1;
        if (staggerSound == nullptr) {
            staggerSound = services->CreateSound(60930, 0);
        }
        if (staggerSound != nullptr) {
            staggerSound->Channel().keep = 1;
            staggerSound->SetLoops(-1);
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddCommand(kKzAfterPrevious, 0, hero, 28, nullptr);
        script->AddAnimate(kKzWithPrevious, 0, hero, 73, 3);
        script->AddReplaySound(kKzWithPrevious, 900, reinterpret_cast<void**>(&staggerSound), 1.0, -1);
        script->AddFadeSound(kKzWithPrevious, 0, reinterpret_cast<void**>(&music), 0.1, 1000);
        script->AddUnblockInput(kKzWithPrevious, 2600 + Random(3000), 1);
        script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&staggerSound), 0.0, 1000);
        script->AddFadeSound(kKzWithPrevious, 0, reinterpret_cast<void**>(&music), 1.0, 1000);
        script->AddCommand(kKzWithPrevious, 0, hero, 28, nullptr);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 0, 0);
        script->AddSetInt(kKzAfterPrevious, 0, &drunkGuard, 0);
        script->Start();
        return 0;
    }
    // Senseless: all the money and four hours gone, and out on the docks.
    drunkGuard = 1;
    SetFlag(kSenselessFlag, true);
    const int32_t money = services->GetMoney();
    if (money > 0) {
        services->PayMoney(money, 1, 1);
    }
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    hour += 4;
    if (hour >= 24) {
        hour -= 24;
        day += 1;
    }
    services->SetTime(day, hour, minute, second);
    KzMultiModelObject* script = services->CreateMultiModelObject(10, hero);
    if (script == nullptr) {
        drunkGuard = 0;
        return 0;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPlaySample(kKzAfterPrevious, 0, 60931, 1.0, 0);
    script->AddAnimateSelf(kKzWithPrevious, 0, 73, 0);
    script->AddViewLightFadeScalar(kKzAfterPrevious, 0, 0.0, 3000);
    script->AddRoomChange(kKzAfterPrevious, 0, 210, 0, 0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddSetInt(kKzAfterPrevious, 0, &drunkGuard, 0);
    // The fade lets the music go, so that Shutdown leaves it alone.
    script->AddFadeSound(kKzFromStart, 0, reinterpret_cast<void**>(&music), 0.0, 3000);
    script->StartBound(nullptr);
    return 0;
}

void KzStage250Room::Drink(int32_t item) {
    KzHero* hero = Hero();
    KzInventoryMgr* inventory = services->inventory;
    if (hero == nullptr || inventory == nullptr || inventory->Find(item, KzInventoryMgr::kHero) == nullptr) {
        return;
    }
    state.drinks = std::clamp(state.drinks + 1, 1, kMostDrinks);
    const int32_t levelSound = 60925 + state.drinks;
    const int32_t levelLine = 11 + state.drinks;
    const int32_t scene = state.visitScene;
    KzScript* script = nullptr;
    if (item == kStrongDrink && (scene == 7 || scene == 8)) {
        script = NewScript(14);
        if (script != nullptr) {
            pulsePhase = 0.0;
            pulseSeen = -1.0;
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 62, 1);
            script->AddPlaySample(kKzAfterPrevious, 0, levelSound, 1.0, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 62, 2);
            script->AddPlaySample(kKzWithPrevious, 1000, 60035, 1.0, 0);
            script->AddCallWithValue(kKzAfterPrevious, 700, OnPulseStep, 0);
            script->AddAnimate(kKzWithPrevious, 800, hero, 73, 4);
            script->AddAnimate(kKzWithPrevious, 3000, hero, 73, 5);
            script->AddAnimate(kKzAfterPrevious, 2000, hero, 75, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 0, 0);
            script->AddSay(kKzAfterPrevious, 0, tree255, 65, 8, 5, nullptr);
            script->AddSay(kKzAfterPrevious, 0, tree101, 3, 8, levelLine, nullptr);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        }
    } else if (item == kStrongDrink && scene == 10) {
        script = NewScript(14, true);
        if (script != nullptr) {
            double heading = hero->heading;
            KzGame* game = services->game;
            if (KzRoomView* view =
                    game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr) {
                const KzVector to = view->Camera().position.Subtract(hero->position);
                heading = std::atan2(to.y, to.x);
            }
            const int32_t base = static_cast<int32_t>(std::lround(hero->position.z * 1000.0));
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 62, 1);
            script->AddPlaySample(kKzAfterPrevious, 0, levelSound, 1.0, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 62, 2);
            script->AddFaceHeading(kKzWithPrevious, 600, hero, heading);
            script->AddPlaySample(kKzWithPrevious, 1000, 60503, 1.0, 0);
            script->AddSay(kKzWithPrevious, 0, tree255, 65, 8, 9, nullptr);
            AddCode(script, kKzWithPrevious, 0, kCodeSparkle, nullptr, base + 2000, 2000, 4000);
            AddCode(script, kKzWithPrevious, 1000, kCodeSparkle, nullptr, base + 3000, 2500, 4000);
            AddCode(script, kKzWithPrevious, 1000, kCodeSparkle, nullptr, base + 4000, 3000, 4000);
            script->AddSay(kKzAfterPrevious, 0, tree255, 65, 8, 10, nullptr);
            script->AddSay(kKzAfterPrevious, 0, tree101, 3, 8, levelLine, nullptr);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        }
    } else {
        script = NewScript(6);
        if (script != nullptr) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 62, 1);
            script->AddPlaySample(kKzAfterPrevious, 0, levelSound, 1.0, 0);
            script->AddAnimate(kKzAfterPrevious, 0, hero, 62, 2);
            script->AddSay(kKzAfterPrevious, 0, tree101, 3, 8, levelLine, nullptr);
            script->AddUnblockInput(kKzWithPrevious, 100, 1);
        }
    }
    if (script != nullptr) {
        script->Start();
    }
    inventory->Add(item, -1, KzInventoryMgr::kHero);
}

// The hero's own filter: spells refused in the inn, drinks drunk, and the
// small beer only tasted (the engine follows with its own handling).
int32_t KzStage250Room::OnHeroEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (type == KzQueryOf(kKzEventCastSpell)) {
        room->Say(room->tree255, 65, 8, 2);
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    if (const int32_t drink = iDrinkOfVerb(event->verb); drink != 0) {
        room->Drink(drink);
        return 0;
    }
    if (event->verb == 193) {
        iPlayOnce(room->services, 60924);
        if (KzHero* hero = room->Hero()) {
            hero->PlayAnimation(62, 0);
        }
    }
    return 1;
}

// The movement keys of a drunk hero: the drunk check runs only when one of
// them is pressed, and a drunk scene swallows the move.
int32_t KzStage250Room::OnHeroKeys(const char keys[23]) {
    KzStage250Room* room = Current();
    if (room == nullptr || keys == nullptr) {
        return 0;
    }
    bool pressed = false;
    for (int32_t i = 0; i < kMovementFlags; ++i) {
        pressed = pressed || keys[i] != 0;
    }
    return pressed && room->DrunkCheck() == 0 ? 1 : 0;
}

// The strong drink's pulse: the step keeps the pulse timer running (it is
// armed only when stopped, so that it runs out every 50 ms); the timer moves
// the phase on and tints the hero; at the end of the phase his light is
// white again and the step is done.
uint32_t KzStage250Room::OnPulseStep(KzScriptAtom*, int32_t) {
    KzStage250Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    if (room->pulsePhase >= 2.0) {
        room->SetHeroLight(KzVector{1.0, 1.0, 1.0});
        return kKzAtomDone;
    }
    if (room->pulseTimer != nullptr && !room->pulseTimer->IsRunning()) {
        room->pulseTimer->Start(50);
    }
    room->pulseSeen = room->pulsePhase;
    return kKzAtomRunning;
}

void KzStage250Room::OnPulseTimer(void*, KzCallbackArg) {
    KzStage250Room* room = Current();
    if (room == nullptr) {
        return;
    }
    room->pulsePhase += 1.0 / 30.0;
    const double p = room->pulsePhase;
    if (p < 2.0) {
        const double v = p <= 1.0 ? 1.0 - p : 1.0 - (2.0 - p);
        room->SetHeroLight(KzVector{1.0, v, v});
    }
}

// The casino door: the hero turns to it, then the casino opens (code 107).
void KzStage250Room::StartCasinoDoor() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(2, true);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddFaceHeading(kKzFromStart, 0, hero, 0.1);
    AddCode(script, kKzAfterPrevious, 0, kCodeCasino, nullptr);
    script->Start();
}

// Free until day 25 and for whoever paid; from day 26 the fee is asked once.
// Whatever the answer, the casino page opens afterwards, also when the fee
// could not be paid (the doorman lets the hero look in).
void KzStage250Room::OpenCasino() {
    if (Day() <= kLastFreeDay || Flag(kFeeFlag)) {
        services->OpenStage720Page();
        return;
    }
    const char* text = tree257 != nullptr ? tree257->GetText(1, 8, 2, 1) : nullptr;
    if (text == nullptr || feeBox != nullptr) {
        return;
    }
    feeBox = services->ShowMessageBox3(text, iButtonText(tree257, 26), iButtonText(tree257, 23),
                                       iButtonText(tree257, 0), OnFeeAnswer, 0);
}

void KzStage250Room::OnFeeAnswer(void* box, KzCallbackArg) {
    KzStage250Room* room = Current();
    if (room == nullptr || box == nullptr) {
        return;
    }
    room->feeBox = nullptr;
    const int32_t answer = static_cast<KzMessageBoxPage*>(box)->result;
    if (answer == 1) {
        if (room->PayFee(kFeeAmount)) {
            room->SetFlag(kFeeFlag, true);
            room->services->state.feeDay = room->Day();
        } else {
            room->services->ShowMessageText(room->tree257, 1, 8, 12, 1);
        }
    }
    KzGame* game = room->services->game;
    if (game != nullptr && game->roomChangePending == 0) {
        room->services->OpenStage720Page();
    }
}

// The fee from the money carried, else from the casino credit, else from
// both; nothing changes when together they fall short. The credit is game
// state of a saved game: below 0 it counts as none.
bool KzStage250Room::PayFee(int32_t amount) {
    const int32_t money = std::max(services->GetMoney(), 0);
    int32_t& credit = services->state.deposit;
    const int64_t available = std::max(credit, 0);
    if (money >= amount) {
        return services->PayMoney(amount, 0, 1) != 0;
    }
    if (available >= amount) {
        credit -= amount;
    } else if (static_cast<int64_t>(money) + available >= amount) {
        if (money > 0 && services->PayMoney(money, 1, 1) == 0) {
            return false;
        }
        credit -= amount - money;
    } else {
        return false;
    }
    services->ShowMessageText(tree257, 1, 8, 151, 1);
    return true;
}
