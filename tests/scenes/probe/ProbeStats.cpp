// Statistics: a monster's plain ones and the hero's, as the rooms read,
// test, train and award them.
#include "tests/scenes/probe/KzProbe.h"

KZ_PROBE_STEP(Statistics) {
    KzRoomServices* s = probe.services;
    KzHeroStats* h = s->heroStats;
    if (!KZ_PROBE_CHECK(h != nullptr)) {
        return;
    }
    // The plain statistics' operations, on the hero's.
    KzStats* st = h;
    st->SetHealth(st->MaxHealth());
    KZ_PROBE_CHECK(st->value[KzStats::kHealth] == st->MaxHealth());
    st->SetSecondPool(10);
    st->Rescale(1.0);
    st->SetAttribute(2, st->GetValue(2));
    st->GetAttribute(3);
    st->HasEffect(101512);
    st->UseStamina(-10, 0);
    st->Rest(0.0);

    // The hero's.
    h->AddTimedEffect(101508, 1000);
    KZ_PROBE_CHECK(h->HasEffect(101508) == 1);
    h->AddTimedEffect(101508, 0);
    h->SkillCheck(3, 1, 0);
    h->TrySkill(3, 1, 0);
    h->UseSkill(3, 1, 0);
    h->GetSkill(3);
    h->TrainSkill(3, 0);
    h->TrainStat(3, 0);
    h->RaiseSkill(3, h->GetSkill(3));
    h->AdjustStanding(0);
    h->AddExperience(0);
    h->IsClass0Or3();
    h->IsClass3();
    h->IsPaladin();
    h->HasClassBit8();
    h->IsFighterOrPaladin();
    h->KnowsMagic();
    h->GetClassMask();
    h->GetClass();
    h->HasSkills12And13();
    h->GetScore();
    h->ThrowRange();
    h->CanRest();
    h->ResetPair();
    h->RestorePools(0.5);
    h->SetStat(KzHeroStats::kStat19, 84);
    KZ_PROBE_CHECK(h->GetStat19() == 84);
    int32_t value = 0;
    h->PrepareSpell(12, &value, 0);
    h->LearnSpell(0, h->GetSpellValue(0));
    h->PassHours(0.0, 0);
    h->ShowDefaultMessage(1, 8, 0, 1, 0);
    KZ_PROBE_CHECK(h->Poison(0, 0) == 0);
    // An award of a flag already set changes nothing.
    s->state.SetFlag(140, 1);
    KZ_PROBE_CHECK(h->ScoreFlag(140) == 0);
    KZ_PROBE_CHECK(h->SolvePuzzle(140) == 0);
    KZ_PROBE_CHECK(h->AwardFlag(140) == 0);
    h->ScoreFlagShared(140);
    h->AwardFlagAndSend(140);
    KzAttackRecord none;
    h->TakeDamage(none);
}
