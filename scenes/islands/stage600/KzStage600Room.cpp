/*
 * Runs the Naxos exterior on top of the shared island room, adding a state word that picks between
 * peace, occupation, a network game and a sleeping island with two watchmen. PlaceGuards settles
 * that state on entry, or takes it over from a saved game, and places guards to match. A blackjack
 * used on a guard at night starts a script whose timed code comes back through Step and decides
 * the blow. The alarm flag ties the parts together: a failed blow or the first fight sets it, and
 * ChooseState then no longer picks the night watch.
 */
#include "scenes/islands/stage600/KzStage600Room.h"

#include "scenes/framework/KzRoomEvent.h"

namespace {

// kKzCodeDoorOn and kKzCodeDoorOff have these same two values. Step tests for them before it hands
// an atom to the base class, so the base gets no 113 or 114 from Step in this room.
constexpr int32_t kCodeBlackjack = 113;
constexpr int32_t kCodeWave = 114;
constexpr int32_t kWatchEntryA = 51;
constexpr int32_t kWatchEntryB = 52;
constexpr int32_t kWatchmanNoun = 6;
constexpr int32_t kSneaking = 7;
constexpr int32_t kSwingAnimation = 15;
constexpr int32_t kKnockedOut = 18; // the motion command of a guard knocked out
constexpr int32_t kIdle = 0;
constexpr int32_t kEngaged = 4;
constexpr int32_t kFighting = 5;
constexpr int32_t kAlarmValue = 32;
constexpr int32_t kBlackjackSkill = 6;
constexpr int32_t kBlackjackDifficulty = 300;
constexpr int32_t kStealthSkill = 12;
constexpr int32_t kStealthDifficulty = 400;

} // namespace

int32_t KzStage600Room::ChooseState() const {
    if (Network()) {
        return kNetworkGame;
    }
    if (State().Flag(kKzFlagNaxosFree) || !KzRiteUnderWay(State())) {
        return kPeaceful;
    }
    return KzIsNight(State().timeOfDay) && !State().Flag(kKzFlagNaxosAlarm) ? kNightWatch : kOccupied;
}

void KzStage600Room::PlaceGuards(int32_t restored) {
    // A saved state the room does not know is chosen afresh, as on entry.
    const bool keep = restored != 0 && state.islandState >= kPeaceful && state.islandState <= kNightWatch;
    // Clearing restored along with the fresh choice matters: the placing calls below would
    // otherwise adopt saved guards for a state that was just chosen anew.
    if (!keep) {
        state.islandState = ChooseState();
        restored = 0;
    }
    switch (state.islandState) {
    case kOccupied:
        PlaceRoamingGuards(restored);
        if (Roaming() <= 0) {
            services->StartAmbience(8, 1000, 1000);
        }
        break;
    case kNightWatch:
        services->StartAmbience(8, 2000, 2000);
        PlaceWatchmen(restored);
        break;
    default:
        services->StartAmbience(0, 1000, 1000);
        break;
    }
}

void KzStage600Room::PlaceWatchmen(int32_t restored) {
    constexpr int32_t kIds[] = {kWatchmanA, kWatchmanB};
    constexpr int32_t kEntries[] = {kWatchEntryA, kWatchEntryB};
    if (restored != 0) {
        // The watchmen have no end-of-death callback.
        AdoptSavedGuards(false);
        return;
    }
    // Only arriving from the overland map finds them at the landing.
    if (services->game->previousRoom != kKzOverlandRoom) {
        return;
    }
    for (int32_t j = 0; j < 2; ++j) {
        const int32_t slot = kIds[j] - info.firstGuardId;
        KzCharacter* watchman = MakeGuard(kIds[j], kEntries[j]);
        if (watchman == nullptr) {
            continue;
        }
        // No end-of-death callback: a watchman's death changes no counter.
        KeepGuard(slot, watchman, false);
        watchman->SetCombatMode(kEngaged);
        watchman->SetMessageTree(islandTree, kWatchmanNoun);
    }
}

void KzStage600Room::OnCombatStart() {
    // The waves hang on the flag still being clear: a later fight finds it set and calls none, and
    // a flag set earlier by a failed blow has the same effect. One wave goes at once and five
    // follow 2000 ms apart, the last 10 seconds in.
    if (!State().Flag(kKzFlagNaxosAlarm)) {
        State().SetFlag(kKzFlagNaxosAlarm, true);
        if (state.islandState == kNightWatch) {
            // The sleeping island wakes: a reinforcement every two seconds
            // while the huts have reserves.
            if (KzScript* script = NewScript(11)) {
                KzPushCode(script, kKzFromStart, 0, kCodeWave);
                for (int32_t wave = 1; wave < kWaves; ++wave) {
                    KzPushCode(script, kKzAfterPrevious, 2000, kCodeWave);
                }
                script->Start();
            }
        }
    }
    services->StopAmbience(0);
    PlayStinger();
}

uint32_t KzStage600Room::Step(KzScriptAtom* atom) {
    switch (atom->code) {
    case kCodeBlackjack:
        ResolveBlackjack(static_cast<KzCharacter*>(atom->target.p));
        return kKzAtomDone;
    case kCodeWave:
        SummonGuard(kSummonThreshold);
        return kKzAtomDone;
    default:
        return KzIslandExteriorRoom::Step(atom);
    }
}

int32_t KzStage600Room::GuardEvent(KzCharacter* guard, int32_t code, KzRoomEvent* event) {
    if (code == kKzEventUseItem && event != nullptr && event->verb == kBlackjackCode && guard->IsAlive()) {
        if (!KzIsNight(State().timeOfDay) || hero == nullptr) {
            return 1;
        }
        hero->SetMotion(kSneaking);
        KzScript* script = NewScript(10);
        if (script == nullptr) {
            return 0;
        }
        script->AddBlockInput(kKzFromStart, 0);
        script->AddAnimate(kKzAfterPrevious, 100, hero, kSwingAnimation, -1);
        // Timed from the script's start and not from the swing's end: the blow is decided 1500 ms
        // in, and input comes back right after it.
        KzPushCode(script, kKzFromStart, 1500, kCodeBlackjack, guard);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
        return 0;
    }
    if (code == kKzEventAct) {
        return SearchGuard(guard);
    }
    return 1;
}

void KzStage600Room::ResolveBlackjack(KzCharacter* guard) {
    if (guard == nullptr) {
        return;
    }
    KzHeroStats* stats = services->heroStats;
    // The checks run in order and stop at the first failure, so the second skill is not tried
    // after a failed first. Having no stats counts as a failed blow.
    const bool passed = stats != nullptr &&
                        stats->SkillCheck(kBlackjackSkill, kBlackjackDifficulty, 0) != 0 &&
                        stats->SkillCheck(kStealthSkill, kStealthDifficulty, 0) != 0;
    if (passed) {
        stats->ScoreFlag(kKzFlagDidBlackJack);
        guard->SetCombatMode(kIdle);
        guard->ExecuteCommand(KzCommand{kKnockedOut, 0, 0, nullptr}, 0);
        return;
    }
    guard->SetCombatMode(kFighting);
    guard->SetTarget(hero);
    guard->SendPropertyValue(KzCombatant::kAttackValueProperty, kAlarmValue);
    State().SetFlag(kKzFlagNaxosAlarm, true);
}

KZ_SCENE_MODULE(KzStage600Room)
