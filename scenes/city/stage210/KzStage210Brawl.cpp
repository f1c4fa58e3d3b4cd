// Room 210: the hostile side of the docks. The evening brawler fights when
// provoked until the guard comes and settles it; the two dock workers work
// by day and can be robbed; whoever attacks a peaceful person brings the
// raid, four guards who are made again on every entry while it lasts.
//
// Monsters the room looks up by id (after a restore: ids from the saved
// block) are taken only when the world object there is a character of the
// expected kind with statistics of its own, that is a monster.
#include "scenes/city/stage210/KzStage210Room.h"

#include "scenes/city/stage210/KzStage210Keys.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

using namespace stage210;

namespace {

constexpr int32_t kPeaceful = 0;
constexpr int32_t kHostile = 4;
constexpr int32_t kWalkToObject = 257;
constexpr int32_t kArriveCommand = 24;
constexpr int32_t kFleeCommand = 25;
constexpr int32_t kStruckCommand = 26;
constexpr double kBrawlerHeading = 4.82;
constexpr double kGuardHeading = 4.82;
constexpr int32_t kArrestNotice = 52;
constexpr int32_t kCaughtNotice = 27;
constexpr int32_t kRaidHealth = 550;
constexpr int32_t kWarnedCount = 3;
constexpr int32_t kMostProvocations = 15;
constexpr int32_t kWorkerIds[] = {7, 8}; // ids the room gives its two dock workers
constexpr int32_t kRaidEntries[] = {53, 3, 30, 52};
constexpr int32_t kIdleLoop = 1;

// The dock workers' idle programs: {animation, ms} steps.
struct iIdleStep {
    int32_t animation;
    int32_t ms;
};
constexpr iIdleStep kWorker1Idle[] = {{36, 10000}, {60, 10000}};
constexpr iIdleStep kWorker2Idle[] = {{60, 10000}, {11, 10000}, {61, 10000}, {59, 10000}};

// The gifts the brawler turns down.
constexpr int32_t kDeclined[] = {101146, 101148, 101149, 101151};

} // namespace

KzCharacter* KzStage210Room::FindMonster(int32_t id, int32_t kind) const {
    KzWorldObject* object = services->FindRoomObject(id);
    if (object == nullptr || object->type != kKzCharacterType || object == hero) {
        return nullptr;
    }
    auto* character = static_cast<KzCharacter*>(object);
    return character->typeCode == kind && character->GetStats() != nullptr ? character : nullptr;
}

// The brawler and the guard on entry.

bool KzStage210Room::BrawlerScheduled() {
    if (state.brawlerHere == 0 && InnEvening() && SinglePlayer() && !Flag(fBrawlerGone) && !Raid()) {
        state.brawlerHere = 1;
    }
    return state.brawlerHere != 0;
}

void KzStage210Room::SetUpBrawler(int32_t restored) {
    if (!BrawlerScheduled()) {
        return;
    }
    KzCharacter* brawler = nullptr;
    if (restored == 0) {
        brawler = services->FindOrCreateMonster(
            KzMonsterSetup{kBrawlerId, kBrawlerKind, Name(2), kBrawlerEntry, OnBrawlerEvent});
        if (brawler != nullptr) {
            brawler->SendProperty17(kPeaceful);
        }
    } else {
        // A restored brawler needs his event filter again too: filters are
        // not part of a saved game.
        brawler = FindMonster(kBrawlerId, kBrawlerKind);
        if (brawler != nullptr) {
            brawler->notifyHook = OnBrawlerEvent;
        }
    }
    people[kBrawler] = brawler;
    if (brawler != nullptr) {
        brawler->attackCallback = OnBrawlerAttacked;
        brawler->SetMessageTree(tree210, kBrawlerNoun);
        brawler->SendProperty2(1);
    }
}

void KzStage210Room::SetUpGuard() {
    KzCharacter* guard = FindMonster(kGuardId, kGuardKind);
    people[kGuard] = guard;
    state.guardPresent = guard != nullptr ? 1 : 0;
    if (guard != nullptr) {
        guard->SendProperty17(kPeaceful);
        guard->notifyHook = OnGuardEvent;
        guard->attackCallback = OnGuardAttacked;
        guard->SetMessageTree(tree210, kGuardNoun);
    }
}

// The brawl.

int32_t KzStage210Room::Provoke() {
    KzCharacter* brawler = people[kBrawler];
    if (state.guardPresent != 0) {
        // The guard has settled one brawl already: the hero is taken away.
        if (KzScript* script = HeroScript(10)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddStopAction(kKzFromStart, 0, hero);
            if (brawler != nullptr) {
                script->AddSendProperty17B(kKzFromStart, 0, brawler, kPeaceful);
                script->AddClearTarget(kKzAfterPrevious, 0, brawler);
            }
            script->AddSay(kKzAfterPrevious, 0, tree210, kGuardNoun, kLine, 76, nullptr);
            script->AddNoticeMessage(kKzAfterPrevious, 0, kArrestNotice, 0, -1);
            script->Start();
        }
        return 0;
    }
    if (state.brawlStarted != 0) {
        // While the brawl runs, provocations only count.
        if (brawlRunning == 0) {
            return 1;
        }
        const int32_t before = provocations++;
        if (before == kWarnedCount) {
            Say(tree210, kBrawlerNoun, kLine, 96);
        }
        if (provocations >= kMostProvocations) {
            provocations = 0;
            Say(tree210, kBrawlerNoun, kLine, 97);
        }
        return 1;
    }
    // The first provocation: saved before the fight, no saving during it.
    services->game->Autosave();
    --services->savePermit;
    SetFlag(fBrawled, true);
    state.brawlStarted = 1;
    if (brawler != nullptr) {
        brawler->SendProperty2(0);
        brawler->SetTarget(hero);
        brawler->SendProperty17(kHostile);
    }
    if (KzScript* script = NewScript(5)) {
        script->AddSay(kKzFromStart, 0, tree210, kBrawlerNoun, kLine, 78, nullptr);
        AddCode(script, kKzAfterPrevious, 0, kGuardComes);
        script->AddSetInt(kKzAfterPrevious, 0, &brawlRunning, 1);
        script->Start();
    }
    return 0;
}

void KzStage210Room::BrawlCode(int32_t code) {
    KzCharacter* brawler = people[kBrawler];
    KzCharacter* guard = people[kGuard];
    switch (code) {
    case kGuardComes:
        guard = services->FindOrCreateMonster(
            KzMonsterSetup{kGuardId, kGuardKind, Name(34), kGuardEntry, OnGuardEvent});
        people[kGuard] = guard;
        if (guard != nullptr) {
            guard->SendProperty17(kPeaceful);
            guard->attackCallback = OnGuardAttacked;
            guard->SetMessageTree(tree210, kGuardNoun);
        }
        if (KzScript* script = NewScript(5)) {
            AddCode(script, kKzFromStart, 0, kGuardWalks);
            script->Start();
        }
        break;
    case kGuardWalks:
        if (guard != nullptr) {
            guard->SetMotion(2);
        }
        if (KzScript* script = NewScript(5)) {
            if (guard != nullptr && hero != nullptr) {
                // Up to the hero, who is the guard's goal (not his target).
                script->AddCommand(kKzFromStart, 0, guard, kWalkToObject, hero);
            }
            AddCode(script, kKzAfterPrevious, 0, kGuardSettles);
            script->Start();
        }
        break;
    case kGuardSettles: {
        if (guard != nullptr) {
            guard->SetMotion(0);
        }
        KzScript* script = HeroScript(20);
        if (script == nullptr) {
            break;
        }
        // The brawler goes back to his place while the guard walks to his;
        // both walks are steps of this script, so nothing of it is left
        // unstarted when the room goes.
        script->AddBlockInput(kKzFromStart, 0);
        script->AddStopAction(kKzFromStart, 0, hero);
        if (brawler != nullptr) {
            script->AddSendProperty17B(kKzFromStart, 0, brawler, kPeaceful);
            script->AddClearTarget(kKzAfterPrevious, 0, brawler);
            script->AddStopAction(kKzFromStart, 0, brawler);
        }
        if (guard != nullptr) {
            script->AddFaceObject(kKzAfterPrevious, 250, hero, guard);
        }
        script->AddSay(kKzAfterPrevious, 500, tree210, kGuardNoun, kLine, 75, nullptr);
        script->AddSay(kKzAfterPrevious, 500, tree210, kGuardNoun, kLine, 77, nullptr);
        AddCode(script, kKzWithPrevious | kKzDetached, 3000, kAmbienceCode);
        if (brawler != nullptr) {
            script->AddWalkToEntryFacing(kKzAfterPrevious, 0, brawler, kBrawlerEntry, 0);
        }
        if (guard != nullptr) {
            script->AddWalkToEntryPositionFacing(kKzWithPrevious, 0, guard, kGuardPost);
            script->AddFaceHeading(kKzAfterPrevious, 0, guard, kGuardHeading);
        }
        script->AddUnblockInput(kKzAfterPrevious, 0, 0);
        AddCode(script, kKzAfterPrevious, 0, kBrawlOver);
        script->Start();
        break;
    }
    case kBrawlOver:
        state.guardPresent = 1;
        if (brawler != nullptr) {
            brawler->SendProperty2(1);
        }
        brawlRunning = 0;
        ++services->savePermit;
        break;
    default:
        break;
    }
}

int32_t KzStage210Room::Warn() {
    if (guardWarned != 0) {
        return 1;
    }
    guardWarned = 1;
    if (KzScript* script = NewScript(5)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddSay(kKzAfterPrevious, 0, tree210, kGuardNoun, kLine, 76, nullptr);
        script->AddNoticeMessage(kKzAfterPrevious, 0, kArrestNotice, 0, -1);
        script->Start();
    }
    return 0;
}

int32_t KzStage210Room::OnBrawlerEvent(KzCharacter* brawler, int32_t type, KzRoomEvent* event) {
    KzStage210Room* room = Current();
    if (room == nullptr || brawler == nullptr || event == nullptr) {
        return 1;
    }
    // Knocked out: his health is gone (a brawler whose kind gives him no
    // health at all is not).
    KzStats* stats = brawler->GetStats();
    if (brawler->dead != 0 ||
        (stats != nullptr && stats->MaxHealth() > 0 && stats->value[KzStats::kHealth] <= 0)) {
        room->Say(room->tree210, kBrawlerNoun, kLine, 95);
        return 0;
    }
    KzInventoryItem* used =
        room->services->interfaceMgr != nullptr ? room->services->interfaceMgr->SelectedItem() : nullptr;
    if (type == kKzEventThrow && used != nullptr && used->item == kDeclined[0]) {
        type = kKzEventUseItem;
    }
    switch (type) {
    case kKzEventAct:
        if (KzScript* script = room->HeroScript(5)) {
            script->AddFaceObject(kKzFromStart, 0, brawler, room->hero);
            script->AddSay(kKzAfterPrevious, 100, room->tree210, kBrawlerNoun, kLine, 16, nullptr);
            script->AddFaceHeading(kKzAfterPrevious, 100, brawler, kBrawlerHeading);
            script->Start();
        }
        return 0;
    case kKzEventAttack:
        return room->Provoke();
    case kKzEventUseItem: {
        if (used == nullptr) {
            return 1;
        }
        for (int32_t item : kDeclined) {
            if (used->item == item) {
                room->Say(room->tree210, kBrawlerNoun, 16, 0);
                return 0;
            }
        }
        if (used->item == kMoney) {
            if (room->services->PayMoney(1, 1, 1) != 0) {
                if (room->services->heroStats != nullptr) {
                    room->services->heroStats->AdjustStanding(50);
                }
                room->Say(room->tree210, kBrawlerNoun, kThanks, 0);
            }
            return 0;
        }
        return room->Say(room->tree210, kBrawlerNoun, event->verb, 0) == 0 ? 1 : 0;
    }
    default:
        return 1;
    }
}

int32_t KzStage210Room::OnBrawlerAttacked(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    // He never takes harm: any attack provokes him instead.
    if (attack != nullptr) {
        attack->strength = 0;
    }
    if (KzStage210Room* room = Current()) {
        room->Provoke();
    }
    return 0;
}

int32_t KzStage210Room::OnGuardEvent(KzCharacter*, int32_t type, KzRoomEvent*) {
    KzStage210Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    if (type == kKzEventAttack) {
        return room->Warn();
    }
    if (type == kKzEventUseItem) {
        KzInventoryItem* used =
            room->services->interfaceMgr != nullptr ? room->services->interfaceMgr->SelectedItem() : nullptr;
        if (used != nullptr && used->item == kGuardSpell) {
            room->Say(room->tree210, kGuardNoun, 174, 0);
            return 0;
        }
    }
    return 1;
}

int32_t KzStage210Room::OnGuardAttacked(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    if (attack != nullptr) {
        attack->strength = 0;
    }
    if (KzStage210Room* room = Current()) {
        room->Warn();
    }
    return 0;
}

// The dock workers.

void KzStage210Room::SetUpWorkers() {
    const double t = Time();
    if (!SinglePlayer() || Raid() || !(t > kSixThirty && t < kSix)) {
        return;
    }
    static constexpr Person kWho[] = {kWorker1, kWorker2};
    static constexpr int32_t kKinds[] = {kWorker1Kind, kWorker2Kind};
    static constexpr int32_t kEntries[] = {59, 21};
    static constexpr int32_t kNouns[] = {kWorker1Noun, kWorker2Noun};
    for (int32_t i = 0; i < 2; ++i) {
        if (people[kWho[i]] != nullptr) {
            continue;
        }
        // Made as monsters, which are the characters with an idle program,
        // under fixed ids so that a restored game finds them again.
        KzCharacter* worker = services->FindOrCreateMonster(
            KzMonsterSetup{kWorkerIds[i], kKinds[i], Name(35), kEntries[i], OnWorkerEvent});
        people[kWho[i]] = worker;
        if (worker == nullptr) {
            continue;
        }
        worker->SetMessageTree(tree200, kNouns[i]);
        worker->attackCallback = OnPeacefulAttacked;
        StartIdleProgram(worker);
    }
}

bool KzStage210Room::IsWorker(const KzCharacter* character) const {
    return character != nullptr && (character == people[kWorker1] || character == people[kWorker2]);
}

void KzStage210Room::StartIdleProgram(KzCharacter* worker) {
    // Only the room's own workers, whom it made as monsters, are combatants.
    if (!IsWorker(worker)) {
        return;
    }
    auto* combatant = static_cast<KzCombatant*>(worker);
    combatant->ClearIdleProgram(0);
    combatant->idleLoop = kIdleLoop;
    if (combatant->HasIdleProgram() != 0) {
        combatant->ClearIdleProgram(0);
    }
    const bool first = worker == people[kWorker1];
    const iIdleStep* steps = first ? kWorker1Idle : kWorker2Idle;
    const size_t count = first ? std::size(kWorker1Idle) : std::size(kWorker2Idle);
    for (size_t i = 0; i < count; ++i) {
        combatant->AddIdleStep(steps[i].animation, steps[i].ms);
    }
}

int32_t KzStage210Room::OnWorkerEvent(KzCharacter* worker, int32_t type, KzRoomEvent* event) {
    KzStage210Room* room = Current();
    if (room == nullptr || event == nullptr || !room->IsWorker(worker)) {
        return 1;
    }
    return room->WorkerEvent(worker, type, event);
}

int32_t KzStage210Room::WorkerEvent(KzCharacter* worker, int32_t type, KzRoomEvent* event) {
    const int32_t n = worker == people[kWorker1] ? 1 : 2;
    const auto talk = [&](int32_t verb) {
        static_cast<KzCombatant*>(worker)->ClearIdleProgram(0);
        if (KzScript* script = NewScript(4)) {
            script->AddSay(kKzAfterPrevious, 100, tree200, n, verb, 0, nullptr);
            AddCode(script, kKzAfterPrevious, 0, kWorkerIdle, worker);
            script->Start();
        }
        return 0;
    };
    if (type == kKzEventAct) {
        return talk(kAct);
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    if (event->verb == kGiveItem) {
        return talk(kGiveItem);
    }
    if (event->verb == kTheft) {
        return WorkerTheft(worker, n);
    }
    return 1;
}

int32_t KzStage210Room::WorkerTheft(KzCharacter*, int32_t n) {
    KzHeroStats* stats = services->heroStats;
    if (stats != nullptr) {
        stats->AdjustStanding(-100);
    }
    // Two tries on one worker and the dock knows the hero's hands.
    if (thefts[0] > 1 || thefts[1] > 1) {
        Say(tree205, kTheftNoun, kLine, 18);
        return 0;
    }
    ++thefts[n - 1];
    if (stats == nullptr) {
        return 0;
    }
    const int32_t robbedFlag = n == 1 ? fWorker1Robbed : fWorker2Robbed;
    if (stats->UseSkill(14, 250, 0) != 0) {
        if (Flag(robbedFlag)) {
            Say(tree205, kTheftNoun, kLine, 18);
        } else {
            services->PayMoney(-services->game->Random(10) - 10, 1, 1);
            stats->AwardFlag(fWorkerRobbed);
            SetFlag(robbedFlag, true);
            Say(tree205, kTheftNoun, kLine, 23);
        }
    } else if (stats->UseSkill(12, 350, 0) == 0) {
        if (KzScript* script = NewScript(2)) {
            script->AddSay(kKzFromStart, 0, tree200, n, kLine, 4, nullptr);
            script->AddNoticeMessage(kKzAfterPrevious, 1000, kCaughtNotice, 0, -1);
            script->Start();
        }
    } else {
        Say(tree205, kTheftNoun, kLine, 21);
    }
    return 0;
}

// The raid.

void KzStage210Room::StartRaid(int32_t restored, KzCharacter* attacked) {
    if (raidGuards[0] != nullptr) {
        return;
    }
    const bool wasSet = Raid();
    SetFlag(fRaid, true);
    bool made = false;
    for (int32_t i = 0; i < kRaidGuards; ++i) {
        // After a restore the guards are found by their saved ids; one that
        // is not there (or not a guard) is made again as on a fresh entry.
        if (restored != 0) {
            raidGuards[i] = FindMonster(state.raidMonsterIds[i], kGuardKind);
        }
        if (raidGuards[i] == nullptr) {
            raidGuards[i] = services->CreateMonster(kGuardKind, Name(34), kRaidEntries[i], nullptr);
            state.raidMonsterIds[i] = raidGuards[i] != nullptr ? raidGuards[i]->id : -1;
            made = made || raidGuards[i] != nullptr;
        }
    }
    if (made && !wasSet) {
        if (KzScript* script = NewScript(4)) {
            for (KzCharacter* guard : raidGuards) {
                if (guard != nullptr) {
                    script->AddCommand(kKzFromStart, 0, guard, kArriveCommand, nullptr);
                }
            }
            script->Start();
        }
    }
    for (KzCharacter* guard : raidGuards) {
        if (guard == nullptr) {
            continue;
        }
        guard->SendProperty17(kHostile);
        if (KzStats* stats = guard->GetStats()) {
            // The guards' strength is the room's: a kind whose statistics
            // hold less is given the maximum to carry it.
            if (stats->MaxHealth() < kRaidHealth) {
                stats->maxHealthOverride = kRaidHealth;
            }
            stats->SetHealth(kRaidHealth);
        }
    }
    if (restored != 0) {
        return;
    }
    for (Person who : {kTrader, kAgent, kNightCaller, kWorker1, kWorker2}) {
        KzCharacter* person = people[who];
        if (person != nullptr && person != attacked) {
            person->ExecuteCommand(KzCommand{kFleeCommand, 0, 0, nullptr}, 0);
        }
    }
    state.agentHere = state.nightCallerHere = state.brawlerHere = state.traderHere = 0;
}

int32_t KzStage210Room::OnPeacefulAttacked(KzCharacter* victim, KzAttackRecord*, int32_t*) {
    KzStage210Room* room = Current();
    if (room == nullptr || victim == nullptr) {
        return 1;
    }
    room->StartRaid(0, victim);
    victim->ExecuteCommand(KzCommand{kStruckCommand, 0, 0, nullptr}, 0);
    if (room->IsWorker(victim)) {
        room->Say(room->tree200, kRaidLineNoun, kLine, 6);
    }
    return 1;
}
