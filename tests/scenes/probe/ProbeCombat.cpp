// Fighting characters: the combatant's patrols, idle programs and combat
// values, the monster's own operations, and the combat manager's.
#include "tests/scenes/probe/KzProbe.h"

namespace {

// Makes one monster, works it first as a KzCombatant and then by its own type, calls the combat
// manager while it still exists, and deletes it last. Most checks read a field back straight after
// the call that sets it, with no frame run between, so a change that waited for the game's clock
// would fail them.
void iMusic(int32_t, int32_t) {}

} // namespace

KZ_PROBE_STEP(Combat) {
    KzRoomServices* s = probe.services;
    KzMonster* m = s->CreateMonster(42, "Probe", 0, nullptr);
    if (!KZ_PROBE_CHECK(m != nullptr)) {
        return;
    }
    // The setup carries m's own id, so the lookup must return m itself; a second monster would not
    // be deleted by this step.
    KzMonster* found = s->FindOrCreateMonster(KzMonsterSetup{m->id, 42, "Probe", 0, nullptr});
    KZ_PROBE_CHECK(found == m);
    KzCombatant* c = m;

    // Idle programs and patrols.
    c->AddIdleStep(kKzAnimIdle, 100);
    KZ_PROBE_CHECK(c->HasIdleProgram() == 1);
    c->ClearIdleProgram(1);
    KZ_PROBE_CHECK(c->HasIdleProgram() == 0);
    c->AddPatrolPoint(0, 500);
    KZ_PROBE_CHECK(c->CurrentPatrolPoint() == 0);
    c->StopPatrol(1);
    c->AddWayPoint(2, 0, 0);
    KzLocation home;
    c->SetHomeLocation(home);
    c->SetCombatLocation(home);
    c->SetGuard(probe.hero);
    KZ_PROBE_CHECK(c->guard == probe.hero);
    c->SetGuard(nullptr);

    // Combat values.
    c->SetCombatValue(12, 1, 0);
    KZ_PROBE_CHECK(c->combatValues[12] == 1);
    c->SetCombatRanges(7.0, 0.0, 0.0, 7.0, 0.0, 0.0);
    KZ_PROBE_CHECK(c->ranges[0] == 7.0);
    c->SetFixedTiming(1);
    c->SetHeldItems(101125, -1, -1);
    KZ_PROBE_CHECK(c->heldItems[0] == 101125);
    c->ClearCombatFlags();
    c->Evaluate(0, 0, 0);
    c->SetCombatScript(0);
    c->SetAttackValue(46);
    c->SendProperty12(46);
    c->SetProperty12(59);
    // 46 was sent just before, so reading 59 shows that the last setter wins.
    KZ_PROBE_CHECK(c->attackValue == 59);
    c->SetProperty13(100.0);
    KZ_PROBE_CHECK(c->property13 == 100);
    c->SetProperty15(0x40000FA0);
    KZ_PROBE_CHECK(c->property15 == 0x40000FA0);
    c->SendObjectMessage10(1);
    KZ_PROBE_CHECK(c->holdBack == 1);
    c->SendObjectMessage10(0);
    c->SendObjectMessage14(0x66000640);
    KZ_PROBE_CHECK(c->delay14 == 0x66000640);
    c->SendObjectMessage18(0.3, 0.4);
    // The comparison is exact: 0.4 kept as a float and widened again would not equal the double
    // 0.4.
    KZ_PROBE_CHECK(c->values18[1] == 0.4);
    c->SendObjectMessage20(33);
    KZ_PROBE_CHECK(c->value20 == 33);
    c->SendObjectMessage28(0);

    // The monster's own.
    m->SetCombatState(9);
    KZ_PROBE_CHECK(m->fightState == 9);
    m->SetCombatState(0);
    m->SetBaseValue(0, 10, 1);
    m->RegrowHead(-1);
    m->SetHeadCount(3);
    // CutHead runs first and must succeed before the heads are counted: 3 less 1 leaves 2, and
    // regrowing the same head brings back 3.
    KZ_PROBE_CHECK(m->CutHead(1) && m->HeadsOn() == 2);
    m->RegrowHead(1);
    KZ_PROBE_CHECK(m->HeadOn(1) && m->HeadsOn() == 3);
    m->SetHeadCount(0);
    KZ_PROBE_CHECK(m->GetStats() == &m->stats);
    m->inPlay = 1;

    // The combat manager.
    KzCombatMgr* combat = s->combat;
    // KZ_PROBE_CHECK returns its condition, so a null manager is logged and skipped while the
    // monster is still deleted below.
    if (KZ_PROBE_CHECK(combat != nullptr)) {
        // Every combatant of its list (those that fought in the room).
        combat->SetAllCombatRanges(0.0, 0.0, 35.0, 0.0, 0.0, 60.0);
        combat->SendAllMessage18(1.5, 0.0);
        combat->musicHook = iMusic;
        combat->musicHook = nullptr;
        combat->noBattleMusic = 1;
        combat->closingTrack = -1;
    }
    delete m;
}
