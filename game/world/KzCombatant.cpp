// The fight loop: an engaged combatant walks up to its target until the gap
// is within its first range, then turns to it and strikes every attack
// interval (attack animation; the blow lands on its hit frame). A blow hits
// with a chance of 50 + (attack skill 4 - defence skill 6) / 4 percent, kept
// within 5..95, and does statistic 0 / 10 + 0..5 less a tenth of the
// target's protection, at least 1.
#include "game/world/KzCombatant.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzGame.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kAttackSkill = 4;
constexpr int32_t kDefenceSkill = 6;
constexpr int32_t kHitReaction = 11; // the hit animation of a character that is not the hero

int32_t StatOr(KzStats* stats, int32_t stat, int32_t fallback) {
    return stats != nullptr ? stats->GetStat(stat) : fallback;
}

} // namespace

KzCombatant::KzCombatant(int32_t id, int32_t kind, const char* name) : KzCharacter(id, kind, name) {}

KzCombatant::~KzCombatant() {
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->Forget(this);
    }
}

void KzCombatant::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    const int32_t v = KzPropertyInt(length, data);
    switch (code) {
    case 12:
        attackValue = v & 0xFFFF;
        break;
    case 13:
        property13 = v;
        break;
    case 15:
        property15 = v;
        break;
    case 28:
        looted = v;
        break;
    case kHoldBackProperty:
        holdBack = v;
        break;
    case kDelay14Property:
        delay14 = v;
        break;
    case kValue20Property:
        value20 = v;
        break;
    case kValues18Property:
        // Two doubles; one that is not a number above 0 keeps the present value.
        if (data != nullptr && length >= 16) {
            KzByteReader in(data, 16);
            for (double& kept : values18) {
                const double d = KzReadF64(in);
                if (std::isfinite(d) && d > 0.0) {
                    kept = d;
                }
            }
        }
        break;
    case kKzPropCombatMode:
        KzCharacter::ApplyProperty(code, length, data);
        fightState = v;
        break;
    default:
        KzCharacter::ApplyProperty(code, length, data);
    }
}

int32_t KzCombatant::CommandFilter(int32_t type, KzRoomEvent* event) {
    if (KzCharacter::CommandFilter(type, event) == 0) {
        return 0;
    }
    // A fighting character that the hero acts on with the fight event becomes
    // the hero's target.
    KzCharacter* hero = gKzGame != nullptr ? static_cast<KzCharacter*>(gKzGame->hero) : nullptr;
    if (type == 12 && fightState != 0 && hero != nullptr && hero != this && IsAlive()) {
        hero->SetTarget(this);
        return 0;
    }
    // The hero searching a defeated creature (acting on it, or using an
    // item on it) finds what it holds, once: the creature is marked looted
    // on every machine and the loot page opens here; the room's words on
    // the body follow.
    const bool defeated = motion.motion == KzMotion::kNone && motion.mark == 0;
    if ((type == 13 || type == 14) && defeated && looted == 0 && kind != 0 && kind != 1) {
        looted = 1; // at once here, also before the network has carried it
        SendObjectMessage28(1);
        KzRules().SearchHolder(this);
    }
    return 1;
}

void KzCombatant::SetGuard(KzCharacter* character) {
    guard = character;
}

void KzCombatant::SetTarget(KzCharacter* newTarget) {
    KzCharacter::SetTarget(newTarget);
    if (target != nullptr && fightState == 0) {
        fightState = kEngaged;
        engaged = 1;
        if (gKzCombatMgr != nullptr) {
            gKzCombatMgr->Engage(*this);
        }
    }
}

void KzCombatant::AddIdleStep(int32_t animation, int32_t ms) {
    if (static_cast<int32_t>(idleSteps.size()) < kMaxIdleSteps) {
        idleSteps.push_back(IdleStep{animation, ms});
    }
}

void KzCombatant::ClearIdleProgram(int32_t keepMoving) {
    idleSteps.clear();
    idleAt = 0;
    idleWait = 0.0;
    if (keepMoving == 0) {
        ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    }
}

void KzCombatant::AddWayPoint(int32_t, int32_t entry, int32_t) {
    KzLocation l;
    if (KzResolveEntry(entry, l)) {
        wayPoints.push_back(l);
    }
}

void KzCombatant::AddPatrolPoint(int32_t entry, int32_t wait) {
    if (static_cast<int32_t>(patrol.size()) < kMaxPatrolPoints) {
        if (patrol.empty()) {
            patrolAt = 0;
            patrolPhase = kToPoint;
        }
        patrol.push_back(PatrolPoint{entry, wait});
    }
}

int32_t KzCombatant::CurrentPatrolPoint() const {
    return patrolAt < patrol.size() ? patrol[patrolAt].entry : 0;
}

void KzCombatant::StopPatrol(int32_t flag) {
    patrol.clear();
    wayPoints.clear();
    patrolAt = 0;
    patrolPhase = kToPoint;
    if (flag == 0) {
        ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    }
}

void KzCombatant::Idle(double ms) {
    if (fightState != 0 || !IsAlive()) {
        return;
    }
    if (!patrol.empty()) {
        switch (patrolPhase) {
        case kToPoint:
            patrolPhase = MoveTo(patrol[patrolAt].entry) != 0 ? kWalking : kWaiting;
            patrolWait = 0.0;
            break;
        case kWalking:
            patrolPhase = kWaiting;
            patrolWait = patrol[patrolAt].wait;
            break;
        default:
            patrolWait -= ms;
            if (patrolWait <= 0.0) {
                patrolAt = (patrolAt + 1) % patrol.size();
                patrolPhase = kToPoint;
            }
        }
        return;
    }
    if (idleSteps.empty()) {
        return;
    }
    if (idleWait > 0.0) {
        idleWait -= ms;
        return;
    }
    if (idleAt >= idleSteps.size()) {
        if (idleLoop != 1) {
            return;
        }
        idleAt = 0;
    }
    PlayAnimation(idleSteps[idleAt].animation, 0);
    idleWait = idleSteps[idleAt].ms;
    ++idleAt;
}

void KzCombatant::SetCombatValue(int32_t index, int32_t v, int32_t add) {
    if (index < 0 || index >= kCombatValueCount) {
        return;
    }
    const int64_t sum = int64_t{combatValues[index]} + v;
    combatValues[index] =
        (add & 0xFF) != 0 ? static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)) : v;
}

void KzCombatant::SetCombatRanges(double d1, double d2, double d3, double d4, double d5, double d6) {
    const double d[6] = {d1, d2, d3, d4, d5, d6};
    for (int i = 0; i < 6; ++i) {
        if (d[i] > 0.0) {
            ranges[i] = d[i];
        }
    }
}

void KzCombatant::SendObjectMessage18(double a, double b) {
    KzByteWriter out;
    out.F64(a);
    out.F64(b);
    SendProperty(kValues18Property, static_cast<int32_t>(out.Size()), out.Data().data());
}

void KzCombatant::SetFixedTiming(int32_t flag) {
    fixedTiming = flag;
    attackInterval = std::clamp(1500 - 5 * StatOr(GetStats(), 2, 100), 500, 2000);
    if (flag != 0) {
        combatValues[0] = combatValues[1] = 0;
        combatValues[2] = kFixedDelayWord;
    }
}

void KzCombatant::SetHeldItems(int32_t right, int32_t left, int32_t third) {
    const int32_t items[3] = {right, left, third};
    for (int i = 0; i < 3; ++i) {
        if (items[i] >= 0) {
            heldItems[i] = items[i];
        }
    }
}

int32_t KzCombatant::Evaluate(int32_t, int32_t, int32_t) {
    return fightState;
}

void KzCombatant::Fight(double ms) {
    if (fightState != kEngaged || !IsAlive()) {
        return;
    }
    if (target == nullptr || !target->IsAlive()) {
        target = nullptr;
        fightState = 0;
        activeWord = 0;
        return;
    }
    if (holdBack != 0) {
        return; // its fight switch holds it back: it neither closes in nor strikes
    }
    if (DistanceBetween(*target) > ranges[0]) {
        if (RunningCommand() != kKzCmdApproach) {
            Approach(target);
        }
        return;
    }
    if (RunningCommand() == kKzCmdApproach) {
        ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    }
    heading = HeadingTo(target->position);
    if (kind == 0 || !KzHeroHolds()) {
        attackCountdown -= static_cast<int32_t>(ms);
    }
    if (attackCountdown <= 0 && RunningCommand() < 0) {
        PlayAnimation(kKzAnimAttack, 0);
        attackCountdown = attackInterval;
    }
}

void KzCombatant::OnHitFrame() {
    KzCharacter* foe = target;
    if (foe == nullptr || !foe->IsAlive()) {
        return;
    }
    KzStats* mine = GetStats();
    KzStats* theirs = foe->GetStats();
    const int32_t chance =
        std::clamp(50 + (StatOr(mine, kAttackSkill, 50) - StatOr(theirs, kDefenceSkill, 0)) / 4, 5, 95);
    KzRulesHost& rules = KzRules();
    if (rules.Random(100) >= chance) {
        return;
    }
    const int32_t protection = theirs != nullptr ? theirs->ProtectionTotal() : 0;
    KzAttackRecord attack;
    attack.kind = kKzAttackBlow;
    attack.strength = std::max(1, StatOr(mine, 0, 50) / 10 + rules.Random(6) - protection / 10);
    attack.third = 10000;
    attack.direction[0] = std::cos(heading);
    attack.direction[1] = std::sin(heading);
    attack.attacker = this;
    attack.item = heldItems[0];
    DeliverAttack(*foe, attack, foe->kind == 0 ? kDeathNotice : kHitReaction);
}
