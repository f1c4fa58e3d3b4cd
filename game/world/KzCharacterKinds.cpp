// The kinds of characters: combatants with their fight loop, monsters,
// player characters and the hero.
//
// The fight loop: an engaged combatant walks up to its target until the gap
// is within its first range, then turns to it and strikes every attack
// interval (attack animation; the blow lands on its hit frame). A blow hits
// with a chance of 50 + (attack skill 4 - defence skill 6) / 4 percent, kept
// within 5..95, and does statistic 0 / 10 + 0..5 less a tenth of the
// target's protection, at least 1.
#include "game/frame/GameStateBlock.h"
#include "game/frame/KzGame.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "game/world/KzNpc.h"
#include "game/world/KzRemoteHero.h"
#include "game/world/KzScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr int32_t kAttackSkill = 4;
constexpr int32_t kDefenceSkill = 6;
constexpr int32_t kHitReaction = 11; // the hit animation of a character that is not the hero
constexpr int32_t kRegrowAnimation = 25;
constexpr uint32_t kPlayerEffectProperty = 256;

// Characters without a statistics object fight on the fallbacks: two of them hit each other at 50
// + (50 - 0) / 4 = 62 percent.
int32_t StatOr(KzStats* stats, int32_t stat, int32_t fallback) {
    return stats != nullptr ? stats->GetStat(stat) : fallback;
}

} // namespace

KzCombatant::KzCombatant(int32_t id, int32_t kind, const char* name) : KzCharacter(id, kind, name) {}

// The manager's list, targets and guards hold plain pointers, so a dying combatant must be dropped
// from them here. After KzDestroyCombatMgr the global is null and there is nothing to leave.
KzCombatant::~KzCombatant() {
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->Forget(this);
    }
}

void KzCombatant::ApplyProperty(int32_t code, int32_t length, const uint8_t* data) {
    const int32_t v = KzPropertyInt(length, data);
    switch (code) {
    case 12:
        // Only the low 16 bits count: 0x12345 is kept as 0x2345.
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
    case kKzPropCombatMode:
        // The base class sees the mode as well; fightState then mirrors it, because Idle, Fight
        // and the combat manager test that field.
        KzCharacter::ApplyProperty(code, length, data);
        fightState = v;
        break;
    default:
        KzCharacter::ApplyProperty(code, length, data);
    }
}

// A 0 from the base class stands. The fight event also answers 0 once the hero has taken this
// character as its target; other events answer 1.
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
    if ((type == 13 || type == 14) && motion.motion == KzMotion::kNone && motion.mark == 0) {
        SendObjectMessage28(1);
    }
    return 1;
}

void KzCombatant::SetTarget(KzCharacter* newTarget) {
    KzCharacter::SetTarget(newTarget);
    // Tests the stored target, so clearing it engages nobody. A combatant whose fightState is
    // already set changes target without entering the fight a second time.
    if (target != nullptr && fightState == 0) {
        fightState = kEngaged;
        engaged = 1;
        if (gKzCombatMgr != nullptr) {
            gKzCombatMgr->Engage(*this);
        }
    }
}

void KzCombatant::AddIdleStep(int32_t animation, int32_t ms) {
    // Steps past the limit are dropped without notice.
    if (static_cast<int32_t>(idleSteps.size()) < kMaxIdleSteps) {
        idleSteps.push_back(IdleStep{animation, ms});
    }
}

void KzCombatant::ClearIdleProgram(int32_t keepMoving) {
    idleSteps.clear();
    idleAt = 0;
    idleWait = 0.0;
    // Command 28 is also what Fight issues to end an approach; a nonzero keepMoving leaves the
    // running command alone.
    if (keepMoving == 0) {
        ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    }
}

void KzCombatant::AddWayPoint(int32_t, int32_t entry, int32_t) {
    KzLocation l;
    // An entry that does not resolve adds no way point.
    if (KzResolveEntry(entry, l)) {
        wayPoints.push_back(l);
    }
}

void KzCombatant::AddPatrolPoint(int32_t entry, int32_t wait) {
    if (static_cast<int32_t>(patrol.size()) < kMaxPatrolPoints) {
        // The first point of an empty patrol resets place and phase, so a new route starts by
        // walking to its first point.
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

// A patrol takes precedence over the idle program, which does not advance while any patrol point
// exists. Each patrol point passes through three phases over successive calls: set off, walk,
// wait.
void KzCombatant::Idle(double ms) {
    if (fightState != 0 || !IsAlive()) {
        return;
    }
    if (!patrol.empty()) {
        switch (patrolPhase) {
        case kToPoint:
            // If MoveTo starts no walk, the wait is 0 and the next call already turns to the
            // following point, so an unreachable point does not stall the patrol.
            patrolPhase = MoveTo(patrol[patrolAt].entry) != 0 ? kWalking : kWaiting;
            patrolWait = 0.0;
            break;
        case kWalking:
            // Arrival is not tested: the next call after setting off counts as the end of the
            // walk, so Idle must not be called while the walk still runs.
            patrolPhase = kWaiting;
            patrolWait = patrol[patrolAt].wait;
            break;
        default:
            patrolWait -= ms;
            if (patrolWait <= 0.0) {
                // Wraps to the first point: with three points, 2 is followed by 0. The patrol is
                // not empty here, so the modulus is never 0.
                patrolAt = (patrolAt + 1) % patrol.size();
                patrolPhase = kToPoint;
            }
        }
        return;
    }
    if (idleSteps.empty()) {
        return;
    }
    // The wait is used up before the next step plays, and any excess is not carried over. A step
    // of 100 ms at 40 ms a call counts 60, 20, -20, and the call after that plays the next one.
    if (idleWait > 0.0) {
        idleWait -= ms;
        return;
    }
    if (idleAt >= idleSteps.size()) {
        // Only idleLoop 1 starts the program over; otherwise it stays at its end until it is
        // cleared or gets another step.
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
    // Summed in 64 bits so that the addition cannot overflow before it is clamped to 0..INT32_MAX.
    // Only the low byte of add chooses adding: 1 adds, 0x100 sets. A set value is stored
    // unclamped.
    const int64_t sum = int64_t{combatValues[index]} + v;
    combatValues[index] =
        (add & 0xFF) != 0 ? static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX)) : v;
}

void KzCombatant::SetCombatRanges(double d1, double d2, double d3, double d4, double d5, double d6) {
    const double d[6] = {d1, d2, d3, d4, d5, d6};
    for (int i = 0; i < 6; ++i) {
        // A range of 0 or less keeps the present one, so a caller can change a single range. The
        // first is the reach that Fight tests.
        if (d[i] > 0.0) {
            ranges[i] = d[i];
        }
    }
}

void KzCombatant::SendObjectMessage18(double a, double b) {
    if (a > 0.0) {
        values18[0] = a;
    }
    if (b > 0.0) {
        values18[1] = b;
    }
}

void KzCombatant::SetFixedTiming(int32_t flag) {
    fixedTiming = flag;
    // Statistic 2 shortens the interval by 5 ms a point: 100, or no statistics, gives 1000 ms, and
    // from 200 up it stays at 500. The interval is not updated by itself when the statistic
    // changes; RescaleCombatants calls this again with the stored flag.
    attackInterval = std::clamp(1500 - 5 * StatOr(GetStats(), 2, 100), 500, 2000);
    if (flag != 0) {
        combatValues[0] = combatValues[1] = 0;
        combatValues[2] = kFixedDelayWord;
    }
}

void KzCombatant::SetHeldItems(int32_t right, int32_t left, int32_t third) {
    const int32_t items[3] = {right, left, third};
    for (int i = 0; i < 3; ++i) {
        // A negative item leaves that hand as it is; 0 is stored.
        if (items[i] >= 0) {
            heldItems[i] = items[i];
        }
    }
}

int32_t KzCombatant::Evaluate(int32_t, int32_t, int32_t) {
    return fightState;
}

// One frame of one combatant, called by the manager's Update. The order matters: drop a dead
// target, close the gap, stop, turn, and only then count down to the blow.
void KzCombatant::Fight(double ms) {
    if (fightState != kEngaged || !IsAlive()) {
        return;
    }
    // Leaving the fight here is what lets the manager's AnyEngaged fail, after which its Update
    // ends the combat.
    if (target == nullptr || !target->IsAlive()) {
        target = nullptr;
        fightState = 0;
        activeWord = 0;
        return;
    }
    if (DistanceBetween(*target) > ranges[0]) {
        // Approach is issued only when none is running, so that the walk is not started afresh
        // each frame.
        if (RunningCommand() != kKzCmdApproach) {
            Approach(target);
        }
        return;
    }
    if (RunningCommand() == kKzCmdApproach) {
        ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    }
    heading = HeadingTo(target->position);
    // While KzHeroHolds, the countdown of all but kind 0 stands still; they still approach and
    // turn.
    if (kind == 0 || !KzHeroHolds()) {
        attackCountdown -= static_cast<int32_t>(ms);
    }
    // The countdown can run below 0 while another command plays, and the strike then waits for it
    // to end. The full interval is set, not added, so a late strike is not made up by quicker
    // ones.
    if (attackCountdown <= 0 && RunningCommand() < 0) {
        PlayAnimation(kKzAnimAttack, 0);
        attackCountdown = attackInterval;
    }
}

void KzCombatant::OnHitFrame() {
    KzCharacter* foe = target;
    // The target is checked again because it can die or be dropped between the start of the
    // animation and its hit frame.
    if (foe == nullptr || !foe->IsAlive()) {
        return;
    }
    KzStats* mine = GetStats();
    KzStats* theirs = foe->GetStats();
    // Skill 90 against 30 gives 50 + 60 / 4 = 65 percent; a lead of 400 would give 150 and is held
    // at 95.
    const int32_t chance =
        std::clamp(50 + (StatOr(mine, kAttackSkill, 50) - StatOr(theirs, kDefenceSkill, 0)) / 4, 5, 95);
    KzRulesHost& rules = KzRules();
    if (rules.Random(100) >= chance) {
        return;
    }
    const int32_t protection = theirs != nullptr ? theirs->ProtectionTotal() : 0;
    KzAttackRecord attack;
    attack.kind = kKzAttackBlow;
    // Each division truncates by itself: statistic 80, a roll of 3 and protection 45 give 8 + 3 -
    // 4 = 7.
    attack.strength = std::max(1, StatOr(mine, 0, 50) / 10 + rules.Random(6) - protection / 10);
    attack.third = 10000;
    // Fight turned the heading towards the target, so this is the unit vector of the blow.
    attack.direction[0] = std::cos(heading);
    attack.direction[1] = std::sin(heading);
    attack.attacker = this;
    attack.item = heldItems[0];
    DeliverAttack(*foe, attack, foe->kind == 0 ? kDeathNotice : kHitReaction);
}

// The character kind is fixed at 2; the monster's own kind goes into typeCode.
KzMonster::KzMonster(int32_t id, int32_t monsterKind, const char* name)
    : KzCombatant(id, 2, name), stats(this) {
    typeCode = monsterKind;
}

// The order of the fields is the format: Load reads them back in the same sequence, so a change
// here needs the same change there.
void KzMonster::Save(KzByteWriter& out) const {
    KzCombatant::Save(out);
    for (int32_t v : stats.value) {
        out.I32(v);
    }
    out.I32(stats.maxHealthOverride);
    out.I32(inPlay);
    out.I32(fightState);
}

// Values are stored as they are read, so after a false result the monster is partly filled and
// must not be used.
bool KzMonster::Load(KzByteReader& in) {
    if (!KzCombatant::Load(in)) {
        return false;
    }
    // Attributes beyond their range would overflow the pool maxima built from them.
    for (int32_t n = 0; n < KzStats::kStatCount; ++n) {
        const int32_t v = in.I32();
        if (v < 0 || (n < KzStats::kAttributeCount && v > KzStats::kMaxValue)) {
            return false;
        }
        stats.value[n] = v;
    }
    stats.maxHealthOverride = in.I32();
    inPlay = in.I32();
    const int32_t state = in.I32();
    fightState = state == kEngaged ? 0 : state; // a fight does not survive the saved game
    return in.Ok();
}

void KzMonster::SetBaseValue(int32_t n, int32_t v, int32_t add) {
    if (n < 0 || n >= KzStats::kAttributeCount) {
        return;
    }
    const int64_t sum = int64_t{stats.value[n]} + v;
    // Only add 1 adds, with the sum held within 0..kMaxValue; any other add hands the value to
    // SetStat as it came.
    stats.SetStat(n, add == 1 ? static_cast<int32_t>(std::clamp<int64_t>(sum, 0, KzStats::kMaxValue)) : v);
    stats.Rescale(1.0);
}

void KzMonster::RegrowHead(int32_t head) {
    // Restarting the countdown keeps the monster from striking for a full interval after the head
    // starts to regrow.
    attackCountdown = attackInterval;
    PlayAnimation(kRegrowAnimation, head < 0 ? 0 : head);
}

void KzPlayerCharacter::SetPlayerSpellEffect(int32_t spell, int32_t on) {
    // The mask has 32 bits, so spells 32 apart share one: 3 and 35 both use bit 3.
    const uint32_t bit = 1u << (static_cast<uint32_t>(spell) % 32u);
    if (on != 0) {
        effectMask |= bit;
    } else {
        effectMask &= ~bit;
        SendProperty(kPlayerEffectProperty, static_cast<int32_t>(effectMask));
    }
}

// Kind 0 marks the hero: the fight code tests it for the countdown, the hit reaction and the side.
// The class code also serves as the model number.
KzHero::KzHero(int32_t id, int32_t code, const char* name, int32_t player)
    : KzPlayerCharacter(id, 0, name, player), stats(this), classCode(code) {
    modelNumber = code;
    typeCode = kHeroModel;
}

KzHero::~KzHero() {
    // Clears the global only if it still names this hero, so destroying another KzHero leaves the
    // current one in place.
    if (gKzGame != nullptr && gKzGame->hero == this) {
        gKzGame->hero = nullptr;
    }
}

void KzHero::Save(KzByteWriter& out) const {
    KzPlayerCharacter::Save(out);
    out.I32(classCode);
}

bool KzHero::Load(KzByteReader& in) {
    if (!KzPlayerCharacter::Load(in)) {
        return false;
    }
    classCode = in.I32();
    return in.Ok();
}

// A dynamic_cast also matches derived classes, so the derived ones are tested first: with
// KzCombatant ahead of KzMonster, a monster would be saved as a plain combatant and lose its own
// fields on loading.
int32_t KzCharacterClassOf(const KzCharacter& character) {
    const KzCharacter* c = &character;
    if (dynamic_cast<const KzHero*>(c) != nullptr) {
        return kKzClassHero;
    }
    if (dynamic_cast<const KzRemoteHero*>(c) != nullptr) {
        return kKzClassRemoteHero;
    }
    if (dynamic_cast<const KzPlayerCharacter*>(c) != nullptr) {
        return kKzClassPlayerCharacter;
    }
    if (dynamic_cast<const KzMonster*>(c) != nullptr) {
        return kKzClassMonster;
    }
    if (dynamic_cast<const KzCombatant*>(c) != nullptr) {
        return kKzClassCombatant;
    }
    if (dynamic_cast<const KzNpc*>(c) != nullptr) {
        return kKzClassNpc;
    }
    return kKzClassCharacter;
}

// Kind, type code, name and the rest come from the saved state that follows.
KzCharacter* KzMakeCharacterOfClass(int32_t characterClass, int32_t id) {
    switch (characterClass) {
    case kKzClassCharacter:
        return new KzCharacter(id, 0, "");
    case kKzClassCombatant:
        return new KzCombatant(id, 0, "");
    case kKzClassMonster:
        return new KzMonster(id, 0, "");
    case kKzClassNpc:
        return new KzNpc(id, 0, "");
    case kKzClassPlayerCharacter:
        return new KzPlayerCharacter(id, 0, "", 0);
    case kKzClassHero:
        return new KzHero(id, 0, "", 0);
    case kKzClassRemoteHero:
        // Here the id is the second argument, unlike in the other constructors.
        return new KzRemoteHero(0, id);
    default:
        // An unknown class code gives null, which the caller must check for before loading the
        // state.
        return nullptr;
    }
}

void KzHero::Activate(KzWorldHost* newHost, int32_t argument) {
    // The hooks are cleared before the base class activates; afterwards, this would also wipe out
    // a hook installed during activation.
    notifyHook = nullptr;
    attackCallback = nullptr;
    spellCallback = nullptr;
    targetFilter = nullptr;
    targetable = nullptr;
    deathCallback = nullptr;
    inputHook = nullptr;
    keyboardHook = nullptr;
    busy = 0;
    KzPlayerCharacter::Activate(newHost, argument);
}

namespace {

constexpr int32_t kUnderWaterFlag = 551;
constexpr int32_t kBreathingItem = 101185;
constexpr int32_t kDrowning = 900;

// A stage is due when the water count reaches level; flag records that it was announced, and
// condition is passed to the message.
struct WaterStage {
    int32_t level, flag, condition;
};
// WaterUpkeep picks out the first and the last entry by position, so an added stage must keep the
// ambience at index 0 and the sound at index 3.
constexpr WaterStage kWaterStages[] = {{90, 559, 147}, {240, 560, 146}, {420, 561, 148}, {600, 562, 149}};
constexpr int32_t kWaterAmbience = 9;
constexpr int32_t kLastStageSound = 60242;

} // namespace

// Runs the arrival callback once. The end of dying or lying down is no arrival and leaves the
// callback pending.
void KzHero::OnCommandEnd(int32_t code) {
    const bool walkOrTurn = code != kKzCmdDie && code != kKzCmdLieDown;
    if (walkOrTurn && arrival != nullptr) {
        const ArrivalFn fn = arrival;
        const intptr_t argument = arrivalArgument;
        // Cleared before the call, so that the callback can set a new arrival without losing it on
        // return.
        arrival = nullptr;
        arrivalArgument = 0;
        fn(this, argument);
    }
}

bool KzHero::Update() {
    upkeepTime += KzCurrentScriptRunner().FrameTime();
    // Upkeep runs at a fixed period whatever the frame rate: a frame of 2.5 periods runs it twice
    // and carries the half over.
    while (upkeepTime >= kUpkeepPeriod) {
        upkeepTime -= kUpkeepPeriod;
        WaterUpkeep();
    }
    return KzPlayerCharacter::Update();
}

void KzHero::WaterUpkeep() {
    KzRulesHost& rules = KzRules();
    GameStateBlock* state = rules.GameState();
    if (state == nullptr) {
        return;
    }
    if (!state->Flag(kUnderWaterFlag) || rules.ItemInUse(kBreathingItem)) {
        // Out of the water, or with the breathing item in use, the count and the stage flags start
        // over, so the stages are announced again on the next dive.
        if (state->rules1516 != 0) {
            state->rules1516 = 0;
            for (const WaterStage& stage : kWaterStages) {
                state->SetFlag(stage.flag, false);
            }
        }
        return;
    }
    // A successful use of skill 15 slows the count from 30 to 20 a period; the same number is the
    // strength of this period's water attack.
    const int32_t add = stats.UseSkill(15, 100, 0) != 0 ? 20 : 30;
    // The count comes with saved games: it stops at the int range.
    state->rules1516 = static_cast<int32_t>(std::min<int64_t>(int64_t{state->rules1516} + add, INT32_MAX));
    KzAttackRecord water;
    water.kind = kKzAttackWater;
    water.strength = add;
    DeliverAttack(*this, water, 51);
    for (const WaterStage& stage : kWaterStages) {
        // The flag keeps a stage from being announced again on later periods. A count that is
        // already high can announce several stages in one pass.
        if (state->rules1516 >= stage.level && !state->Flag(stage.flag)) {
            state->SetFlag(stage.flag, true);
            rules.ShowMessage(1, 8, stage.condition, 1, 0);
            if (stage.flag == kWaterStages[0].flag) {
                rules.SetAmbience(kWaterAmbience);
            }
            if (stage.flag == kWaterStages[3].flag) {
                rules.PlaySound(kLastStageSound, 1.0);
            }
        }
    }
    // Counting from 0, this is reached after 30 periods at 30 each, or 45 at 20.
    if (state->rules1516 >= kDrowning) {
        KzAttackRecord drown;
        drown.kind = kKzAttackWhole;
        DeliverAttack(*this, drown, 51);
    }
}
