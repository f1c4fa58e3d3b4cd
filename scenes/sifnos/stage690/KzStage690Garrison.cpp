// The stronghold's garrison: who is put in play by the difficulty and by
// how the hero came in, the general and the wizard, the blackjack, the
// alarm, the wizard's vanishing and the deaths.
#include "scenes/sifnos/stage690/KzStage690Keys.h"

#include "game/world/KzAttack.h"

#include <cmath>

using namespace stage690;

namespace {

// The garrison are monsters of the room; anything else under their ids is
// left alone.
KzMonster* AsMember(KzWorldObject* object) {
    // These four kinds are the rows of kKinds, where PutInPlay and OnCharacterDeath look up a
    // member's nouns and combat state. A kind added here needs a row there as well.
    return KzAsMonsterOfKinds(object, {74, 75, 76, 95});
}

} // namespace

bool KzStage690Room::Present(int32_t slot) const {
    return Member(slot) != nullptr;
}

// Tells life, not presence in play: a general or wizard who is still hidden counts as alive, and
// Deploy and RallyGuards build on that.
bool KzStage690Room::Alive(int32_t slot) const {
    KzMonster* member = Member(slot);
    return member != nullptr && member->IsAlive();
}

// Null is ruled out first so that it cannot match an empty slot. The guards of the day room are
// kept in dayGuards and so have no slot; for them the answer is -1.
int32_t KzStage690Room::SlotOf(const KzCharacter* character) const {
    for (int32_t slot = 0; slot < kGarrison; ++slot) {
        if (character != nullptr && garrison[slot].Get() == character) {
            return slot;
        }
    }
    return -1;
}

// A slot is a place in kGarrisonIdList and does not follow the ids: slot 6 is object 507, but slot
// 10 is 503 and slot 12 is 511. An id that gives no monster of the right kind leaves its slot
// empty.
void KzStage690Room::FindGarrison() {
    for (int32_t slot = 0; slot < kGarrisonIds; ++slot) {
        garrison[slot] = AsMember(services->FindRoomObject(kGarrisonIdList[slot]));
    }
}

// Makes a member visible, hooks its events to this room and gives it the noun and combat state of
// its kind. ReleaseCharacter undoes the three hooks when the room shuts down.
void KzStage690Room::PutInPlay(KzMonster* monster) {
    if (monster == nullptr) {
        return;
    }
    if (KzSceneModel* model = monster->SceneModel()) {
        model->Show();
        model->SetLightColours(KzVector{0.8, 0.7, 0.9}, KzVector{0.8, 0.7, 0.9}, 1);
    }
    monster->inPlay = 1;
    monster->attackCallback = OnHit;
    monster->notifyHook = OnGuardEvent;
    monster->deathCallback = OnCharacterDeath;
    if (const Kind* kind = KindOf(monster->typeCode)) {
        monster->SetMessageTree(roomTree, kind->living);
        monster->SetCombatState(kind->combatState);
        if (kind->kind == 74) {
            monster->SetCombatValue(4, 300, 0);
            for (const int32_t entry : {26, 27, 28}) {
                monster->AddWayPoint(1, entry, 0);
            }
        } else if (kind->kind == 95) {
            monster->SetMotion(4);
        }
    }
    // Full strength for the living; a fallen member is put in play only so
    // that its body stays in sight, and must not stand up again.
    if (KzStats* stats = monster->GetStats(); stats != nullptr && monster->IsAlive()) {
        stats->Rescale(1.0);
    }
}

// Hides the member and puts its combat state to 0, but leaves its hooks and message tree in place.
// A caller that wants another combat state must set it after this call, as Deploy does for the
// wizard.
void KzStage690Room::TakeOutOfPlay(KzMonster* monster) {
    if (monster == nullptr) {
        return;
    }
    if (KzSceneModel* model = monster->SceneModel()) {
        model->Hide();
    }
    monster->inPlay = 0;
    monster->SetCombatState(0);
}

// Both ends are included, so (10, 10) means one member. Empty slots are passed over by PutInPlay.
void KzStage690Room::PutSlotsInPlay(int32_t first, int32_t last) {
    for (int32_t slot = first; slot <= last; ++slot) {
        PutInPlay(Member(slot));
    }
}

// Works by layers: the whole garrison is taken out, the deployments put members back, then the
// wizard, the general and the fallen are added. The order matters, because a later step overrides
// an earlier one.
void KzStage690Room::SetUpGarrison() {
    if (hero != nullptr) {
        hero->SetMotion(0);
    }
    if (room == kDayRoom) {
        const double t = services->state.timeOfDay;
        // Strictly between the two bounds the day guards are out of play; at exactly 23400 or
        // 64800 they are in play, which agrees with the night test in Update.
        const bool day = t > kDayStart && t < kDayEnd;
        for (int32_t k = 0; k < kDayGuards; ++k) {
            dayGuards[k] = AsMember(services->FindRoomObject(kDayGuardIds[k]));
            day ? TakeOutOfPlay(dayGuards[k]) : PutInPlay(dayGuards[k]);
        }
        return;
    }
    FindGarrison();
    for (int32_t slot = 0; slot < kGarrisonIds; ++slot) {
        TakeOutOfPlay(Member(slot));
    }
    const bool leakSprung = Flag(fSprungLeak) && Flag(fSifnosAlarmed) && Flag(fSifnos1);
    // On a first visit two deployments run in a row. With fSifnosOutHouse set, Deploy(1) sets
    // fSifnos1, so the next test fails and Deploy(4) follows at once. Without it, Deploy(2) sets
    // the flag and Deploy(4) follows in the same way.
    if (Flag(fSifnosOutHouse) && !leakSprung) {
        Deploy(1);
    }
    if (!Flag(fSifnos1)) {
        Deploy(2);
    }
    if (Flag(fSifnos1) && !Flag(fSifnosDone)) {
        Deploy(4);
    }
    // The wizard and the general must come after the deployments, since Deploy takes both out of
    // play. They appear here without an entrance because their flags say that they were summoned
    // before.
    if (Flag(fSifnosWizard)) {
        SummonWizard(false);
    }
    if (Flag(fSifnosGeneral) && !Flag(fSifnosDone)) {
        SummonGeneral(false);
    }
    // The fallen stay visible.
    FindGarrison();
    // The first loop of this method hid the dead along with the living, so they are brought back
    // here. PutInPlay does not restore their strength.
    for (int32_t slot = 0; slot < kGarrisonIds; ++slot) {
        if (Present(slot) && !Alive(slot)) {
            PutInPlay(Member(slot));
        }
    }
    // The hero starts with motion 7 if the check on skill 12 passes and no alarm has been raised;
    // otherwise he keeps the 0 set at the top.
    if (hero != nullptr && services->heroStats != nullptr &&
        services->heroStats->SkillCheck(12, 200, 0) != 0 && !Flag(fSifnosAlarmed)) {
        hero->SetMotion(7);
    }
    if (hero != nullptr) {
        if (KzSceneModel* model = hero->SceneModel()) {
            model->SetLightColours(KzVector{0.7, 0.7, 0.9}, KzVector{0.7, 0.7, 0.9}, 1);
        }
    }
    // Runs last, so when Thief() holds, slots 10 to 12 end up hidden whatever the deployments
    // chose for them.
    if (Thief()) {
        for (const int32_t slot : {10, 11, 12}) {
            TakeOutOfPlay(Member(slot));
        }
    }
}

// Kinds 1 and 2 are the first deployments and set fSifnos1; kind 4 is the repeat for a garrison
// already deployed. Members put in play by an earlier call stay so unless a line below takes them
// out.
void KzStage690Room::Deploy(int32_t kind) {
    if (room != kNightRoom) {
        return;
    }
    if (kind == 1 || kind == 2) {
        SetFlag(fSifnos1);
    }
    if (kind == 1 && Thief()) {
        ScoreFlag(pfSifnosStealth);
    }
    const int32_t level = LevelOf(services->state.difficulty);
    if (!Flag(fGeneralDead690)) {
        // Below level 2 the base is slots 0, 1 and 4 to 9, eight members. Level 1 with kind 2 adds
        // slots 2 and 3 for ten; from level 2 the base is all of 0 to 9, and kind 2 adds 13 and 14
        // for twelve.
        if (level < 2) {
            PutSlotsInPlay(0, 1);
            PutSlotsInPlay(4, 9);
            if (level == 1 && kind == 1 && Thief()) {
                PutSlotsInPlay(10, 10);
            }
            if (level == 1 && kind == 2) {
                PutSlotsInPlay(2, 3);
            }
        } else {
            PutSlotsInPlay(0, 9);
            if (kind == 2) {
                PutSlotsInPlay(13, 14);
            }
        }
    }
    if (Thief()) {
        if (level == 1) {
            TakeOutOfPlay(Member(12));
        } else if (level == 2) {
            for (const int32_t slot : {10, 11, 12}) {
                TakeOutOfPlay(Member(slot));
            }
        }
    }
    if (KzMonster* wizard = Member(kWizardSlot)) {
        TakeOutOfPlay(wizard);
        // Must follow TakeOutOfPlay, which sets the combat state to 0.
        wizard->SetCombatState(10);
    }
    TakeOutOfPlay(Member(kGeneralSlot));
    // The general has just been hidden but may still be alive. While he is, the deployment stands
    // and the method ends in this branch.
    if (Alive(kGeneralSlot)) {
        for (const int32_t slot : {10, 11}) {
            if (KzMonster* member = Member(slot); member != nullptr && member->inPlay != 0) {
                member->SetCombatState(1);
            }
        }
        if (KzMonster* patrol = Member(12); patrol != nullptr && patrol->IsAlive() && patrol->inPlay != 0) {
            patrol->AddPatrolPoint(33, 300);
            patrol->AddPatrolPoint(32, 300);
            patrol->SetCombatState(4);
        }
        return;
    }
    // With the general dead or absent, the living members are withdrawn again, while bodies are
    // left as they are.
    FindGarrison();
    for (int32_t slot = 0; slot < kGarrisonIds; ++slot) {
        if (Alive(slot)) {
            TakeOutOfPlay(Member(slot));
        }
    }
}

// May be called freely: it does nothing if the wizard is already in play, if there is none, or
// once the general is dead. Several callers depend on this, for instance TryBlackjack, which may
// summon him just before RallyGuards does.
void KzStage690Room::SummonWizard(bool withEntrance) {
    KzMonster* wizard = Member(kWizardSlot);
    if (wizard == nullptr || Flag(fGeneralDead690) || wizard->inPlay != 0) {
        return;
    }
    KzLocation at;
    if (services->GetEntryPoint(24, &at.position, &at.heading, &at.region) == 0) {
        wizard->SetPosition(at, 0);
    }
    wizard->notifyHook = OnGuardEvent;
    wizard->attackCallback = OnHit;
    if (withEntrance) {
        wizard->ExecuteCommand(KzCommand{24, 0, 0, nullptr}, 0);
    }
    wizard->SetProperty12(111);
    wizard->SetCombatState(10);
    wizard->SendObjectMessage10(1);
    wizard->SendObjectMessage18(3.5, 3.5);
    wizard->SetCombatRanges(0.0, 60.0, 0.0, 0.0, 0.0, 0.0);
    wizard->SetProperty13(200.0);
    wizard->SetProperty15(static_cast<int32_t>(0x800005dcU));
    PutInPlay(wizard);
    // Remembered so that the next entry to the room brings him back through SetUpGarrison.
    SetFlag(fSifnosWizard);
}

// Without an entrance the general stays where he stands; with one he is first moved to entry point
// 23. The music and the approach to the hero are left out once fGeneralDead690 is set.
void KzStage690Room::SummonGeneral(bool withEntrance) {
    KzMonster* general = Member(kGeneralSlot);
    if (general == nullptr) {
        return;
    }
    if (withEntrance) {
        KzLocation at;
        if (services->GetEntryPoint(23, &at.position, &at.heading, &at.region) == 0) {
            general->SetPosition(at, 0);
        }
        general->ExecuteCommand(KzCommand{24, 0, 0, nullptr}, 0);
    }
    general->notifyHook = OnGuardEvent;
    general->attackCallback = OnHit;
    general->SetProperty12(110);
    if (!Flag(fGeneralDead690)) {
        StartGeneralMusic();
        if (hero != nullptr) {
            general->Approach(hero);
        }
    }
    PutInPlay(general);
    SetFlag(fSifnosGeneral);
}

// Turns the living guards of slots 0 to 9 toward the hero and calls the wizard when fewer than
// four are left. Being in play is not asked, so with ten living guards at the start, seven must
// die before the count is 3 and he comes.
void KzStage690Room::RallyGuards() {
    if (!Alive(kGeneralSlot)) {
        return;
    }
    int32_t counted = 0;
    for (const int32_t slot : {4, 5, 6, 7, 8, 9, 2, 3, 0, 1}) {
        if (Alive(slot)) {
            if (hero != nullptr) {
                Member(slot)->FaceCharacter(hero);
            }
            ++counted;
        }
    }
    if (counted < 4) {
        SummonWizard(true);
    }
}

// The flag outlasts the bell: from then on TryBlackjack refuses, and SetUpGarrison no longer gives
// the hero motion 7.
void KzStage690Room::RaiseAlarm() {
    if (Sound* bell = NewSound(kAlarm, 0, 0)) {
        bell->SetVolume(1.0);
        bell->Play();
    }
    SetFlag(fSifnosAlarmed);
}

// Returns 1 if the target is no member of the garrison and 0 once the attempt has been dealt with,
// whether it worked or not.
int32_t KzStage690Room::TryBlackjack(KzMonster* guard) {
    const int32_t slot = SlotOf(guard);
    if (guard == nullptr || slot < 0) {
        return 1;
    }
    if (Flag(fSifnosAlarmed)) {
        Say(52, 103, 4);
        return 0;
    }
    KzHeroStats* stats = services->heroStats;
    // Either of these two combat flags spoils the attempt before any skill is tried. Otherwise
    // skill 12 is checked against 425, then skill 6 against 350; both must pass.
    const bool watchful = (guard->combatFlags & (0x02u | 0x20u)) != 0;
    if (!watchful && stats != nullptr && stats->SkillCheck(12, 425, 0) != 0) {
        if (stats->SkillCheck(6, 350, 0) != 0) {
            KzScript* script = hero != nullptr ? NewScript(30) : nullptr;
            if (script == nullptr) {
                return 0;
            }
            script->AddAnimate(kKzFromStart, 0, hero, 15, 0);
            script->AddSendProperty17(kKzAfterPrevious, 0, guard, 0);
            script->AddAnimate(kKzAfterPrevious, 0, guard, 22, 1);
            // The atom carries the slot rather than the guard, and RunCode looks the guard up
            // again when the step is due. For slot 6 that step also summons the wizard.
            script->AddAtom(kKzWithPrevious, 1000, kKnockedOut, KzScriptInt(slot), {}, {}, {}, {});
            script->AddAtom(kKzAfterPrevious, 0, kScore, KzScriptInt(pfDidBlackJack), {}, {}, {}, {});
            script->Start();
            return 0;
        }
        Say(52, 103, 3);
        if (slot == kSummonerSlot) {
            SummonWizard(true);
        }
        RaiseAlarm();
        RallyGuards();
        return 0;
    }
    Say(52, 103, 2);
    if (slot == kSummonerSlot) {
        SummonWizard(true);
    }
    RaiseAlarm();
    RallyGuards();
    return 0;
}

void KzStage690Room::StandDown() {
    for (int32_t slot = 0; slot < kGarrison; ++slot) {
        if (KzMonster* member = Member(slot); member != nullptr && member->inPlay != 0) {
            member->ExecuteCommand(KzCommand{259, 0, 0, nullptr}, 0);
        }
    }
}

// The hook is static and finds the room through Current(). A return of 0 means the event was dealt
// with here; 1 lets it take its usual course.
int32_t KzStage690Room::OnGuardEvent(KzCharacter* member, int32_t type, KzRoomEvent* event) {
    KzStage690Room* self = Current();
    if (self == nullptr || member == nullptr) {
        return 1;
    }
    const int32_t verb = event != nullptr ? event->verb : 0;
    if (type == KzQueryOf(kKzEventCastSpell) && verb == kRefusedSpellVerb) {
        self->Say(34, 8, 1);
        return 0;
    }
    const int32_t slot = self->SlotOf(member);
    if (slot == kWizardSlot && type == kKzEventCastSpell && verb == kKillingSpellVerb) {
        self->Say(41, kKillingSpellVerb, 0);
        // The spell is turned into a hit of strength 10000 along the wizard's own heading, so a
        // heading of 0 gives the direction (1, 0).
        KzAttackRecord hit;
        hit.kind = 4;
        hit.strength = 10000;
        hit.third = 10000;
        hit.direction[0] = std::cos(member->heading);
        hit.direction[1] = std::sin(member->heading);
        hit.attacker = self->hero;
        member->TakeHit(hit, 57);
        return 0;
    }
    KzStats* stats = member->GetStats();
    // Acting on the dead general or wizard scores a flag, and the event still goes on to its usual
    // handling.
    if (type == kKzEventAct && stats != nullptr && stats->value[KzStats::kHealth] <= 0) {
        if (slot == kGeneralSlot) {
            self->ScoreFlag(pfShield);
        } else if (slot == kWizardSlot) {
            self->ScoreFlag(pfAugment);
        }
    }
    if (type == kKzEventUseItem && slot >= 0 && self->services->interfaceMgr != nullptr) {
        KzInventoryItem* entry = self->services->interfaceMgr->SelectedItem();
        if (entry != nullptr && entry->item == kBlackjack) {
            return self->TryBlackjack(self->Member(slot));
        }
    }
    // Asked before the attack itself: a hero up on the gallery who aims at a guard in the yard is
    // sent to a ladder instead.
    if (type == KzQueryOf(kKzEventAttack) && self->hero != nullptr) {
        return self->RedirectDown(self->hero->position, member->position);
    }
    return 1;
}

// A hit on the wizard that leaves him standing counts; every fourth sends
// him away for 2.5 s, to entry point 25 and 24 in turn.
void KzStage690Room::CountWizardHit(KzCharacter* character, int32_t damage) {
    KzMonster* wizard = Member(kWizardSlot);
    if (character == nullptr || character != wizard) {
        return;
    }
    KzStats* stats = wizard->GetStats();
    // Damage is weighed against the health before the hit, so 30 points against 30 health leave 0
    // and do not count. Hits during a vanishing are not counted either.
    if (stats == nullptr || stats->value[KzStats::kHealth] - damage <= 0 || wizardTeleporting != 0) {
        return;
    }
    // Three hits raise the count from 0 to 3, and the fourth goes on below. The count is reset
    // only once a script is at hand, so if none can be made the next hit tries again.
    if (wizardHits <= 2) {
        ++wizardHits;
        return;
    }
    KzScript* script = NewScript(30);
    if (script == nullptr) {
        return;
    }
    wizardHits = 0;
    wizardTeleporting = 1;
    // Starting from 0, the first vanishing gives 1 and entry point 25, the second gives 0 and
    // entry point 24.
    wizardSpot = 1 - wizardSpot;
    script->AddCommand(kKzFromStart, 0, wizard, 25, nullptr);
    script->AddPlaceAtEntry(kKzWithPrevious, 2500, wizard, 24 + wizardSpot, 0);
    script->AddCommand(kKzAfterPrevious, 0, wizard, 24, nullptr);
    // The mark is lowered by the script itself, after a second delay of 2500 that follows his
    // return; until then OnHit answers 0 for him.
    script->AddSetInt(kKzWithPrevious, 2500, &wizardTeleporting, 0);
    script->AddShowModel(kKzAfterPrevious, 100, wizard);
    script->Start();
}

int32_t KzStage690Room::OnHit(KzCharacter* character, KzAttackRecord* attack, int32_t*) {
    KzStage690Room* self = Current();
    if (self == nullptr || character == nullptr || attack == nullptr) {
        return 1;
    }
    // Counted before the answer is worked out. The fourth hit sets wizardTeleporting in this call,
    // so that same hit already gets 0.
    self->CountWizardHit(character, attack->strength);
    const bool onWizard = character == self->Member(kWizardSlot);
    return onWizard && self->wizardTeleporting != 0 ? 0 : 1;
}

int32_t KzStage690Room::OnCharacterDeath(KzCharacter* character) {
    KzStage690Room* self = Current();
    if (self == nullptr || character == nullptr) {
        return 1;
    }
    if (const Kind* kind = KindOf(character->typeCode); kind != nullptr && character != self->hero) {
        // The noun changes with death, for example from 40 to 43 for kind 74, so that the body
        // answers with other messages.
        character->SetMessageTree(self->roomTree, kind->dead);
    }
    if (character == self->hero) {
        self->OnHeroDied();
        return 1;
    }
    self->OnGuardDied(character);
    return 1;
}

void KzStage690Room::OnGuardDied(KzCharacter* character) {
    const int32_t slot = SlotOf(character);
    // The general and the wizard are not counted as kills. In the day room the garrison's slots
    // are empty, so Alive is false and its guards do not count.
    if (slot != kGeneralSlot && slot != kWizardSlot && Alive(kGeneralSlot)) {
        ++Kills();
    }
    if (slot == kWizardSlot) {
        ScoreFlag(pfWizard);
        SummonGeneral(true);
    } else if (slot == kGeneralSlot) {
        // Set before anything else, because SummonWizard and OnCombatStart test it and must find
        // the fight over.
        SetFlag(fGeneralDead690);
        Victory();
        if (services->interfaceMgr != nullptr) {
            services->interfaceMgr->ClearTalkers(1);
        }
        StandDown();
    }
}

// Clears a hook only if it still points to this room's function, so one that other code has put
// there since is kept.
void KzStage690Room::ReleaseCharacter(KzCharacter* character) {
    if (character == nullptr) {
        return;
    }
    if (character->notifyHook == OnGuardEvent) {
        character->notifyHook = nullptr;
    }
    if (character->attackCallback == OnHit) {
        character->attackCallback = nullptr;
    }
    if (character->deathCallback == OnCharacterDeath) {
        character->deathCallback = nullptr;
    }
}
