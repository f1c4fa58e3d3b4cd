// Characters as the rooms drive them: their commands, placing and facing,
// their replicated properties, the hooks rooms set, attacks and the lasting
// effects of spells; and the hero's own counters and hooks.
#include "tests/scenes/probe/KzProbe.h"

namespace {

// Makes one character through the room services, drives it by a base class pointer until it is
// deleted, and ends with calls on the hero. The small functions here only give the hook fields
// something of the right signature to hold. A failed check is counted and logged but does not stop
// the step; just the null checks at the start return early. Calls without a check have only to
// link and run through.
int32_t iHook(KzCharacter*, int32_t, KzRoomEvent*) {
    return 1;
}
int32_t iAttackHook(KzCharacter*, KzAttackRecord*, int32_t*) {
    return 1;
}
int32_t iSpellHook(KzCharacter*, KzCharacter*, int32_t, int32_t, int32_t, int32_t) {
    return 1;
}
int32_t iTargetHook(KzCharacter*, KzCharacter*) {
    return 1;
}
int32_t iDeathHook(KzCharacter*) {
    return 1;
}
int32_t iKeys(const char*) {
    return 0;
}
void iArrived(KzHero*, intptr_t) {}

} // namespace

KZ_PROBE_STEP(Characters) {
    KzRoomServices* s = probe.services;
    KzHero* hero = probe.hero;
    KzNpc* npc = s->CreateNpc(60, "Probe", 0, iHook);
    // The || stops at the first failure: a null npc logs one failed check, not two, and hero is
    // then not tested.
    if (!KZ_PROBE_CHECK(npc != nullptr) || !KZ_PROBE_CHECK(hero != nullptr)) {
        return;
    }
    KzCharacter* c = npc;
    KZ_PROBE_CHECK(c->notifyHook == iHook);

    // Walking, facing and placing.
    KzVector at;
    double heading = 0.0;
    int32_t region = -1;
    KZ_PROBE_CHECK(s->GetEntryPoint(0, &at, &heading, &region) == 0);
    c->PlaceAt(0, 0);
    // GetEntryPoint filled at for entry point 0, and PlaceAt(0, 0) has to land on exactly that
    // point, as the comparison allows no tolerance.
    KZ_PROBE_CHECK(c->position == at);
    c->PlaceAtEntryPoint(0, 1);
    c->SetPosition(KzLocation{at, heading, region}, 0);
    KZ_PROBE_CHECK(c->region == region);
    c->MoveToLocation(0);
    c->MoveToPoint(hero->position, -1);
    c->MoveTo(0);
    c->GoToObject(hero);
    c->GoToLocation(0, 0);
    c->FaceHeading(1.0);
    c->FaceTarget(hero);
    c->FaceCharacter(hero);
    c->FaceLocation(0, 1);
    c->Approach(hero);
    // Several movement commands were given in a row with no frame run between them, so the latest,
    // Approach, must already be the running one.
    KZ_PROBE_CHECK(c->RunningCommand() == kKzCmdApproach);
    c->ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    c->ExecuteLowCommand(KzCommand{0, 0, 0, nullptr});
    c->PlayAnimation(kKzAnimIdle, 0);
    c->SetMotionMode(0);
    c->SetMotion(0);
    c->SetMotionState(0);
    KZ_PROBE_CHECK(c->motion.IsAlive(1) == 1);
    KZ_PROBE_CHECK(c->IsAlive());
    c->SetIdleTiming(0);
    c->Notify(9, nullptr);
    c->HandleEvent(9, nullptr);
    c->CommandFilter(9, nullptr);
    KZ_PROBE_CHECK(c->GapTo(*hero) >= 0.0);
    KZ_PROBE_CHECK(c->DistanceBetween(*hero) >= 0.0);
    KZ_PROBE_CHECK(c->DistanceToPoint(hero->position) >= 0.0);
    c->HeadingTo(hero->position);
    c->CanSee(hero, 1, 1000.0);
    c->Query(12);
    KZ_PROBE_CHECK(c->GetStats() == nullptr);

    // Replicated properties (applied at once without a network game).
    c->SendProperty17(4);
    KZ_PROBE_CHECK(c->combatMode == 4);
    c->SetCombatMode(0);
    KZ_PROBE_CHECK(c->combatMode == 0);
    c->SendProperty0(1);
    c->SendProperty1(0);
    c->SendProperty2(1);
    KZ_PROBE_CHECK(c->team == 1);
    c->SendProperty8(0.5);
    c->SendProperty7(1, 2, 3);
    c->SetAttackPattern(1, 2, 3);
    // The three values differ, so a pattern stored in the wrong order shows: index 2 must hold the
    // third argument, 3.
    KZ_PROBE_CHECK(c->attackPattern[2] == 3);
    c->SetObstacle(1);
    KZ_PROBE_CHECK(c->obstacle == 1);
    c->SendPropertyValue(kKzPropObstacle, 0);
    c->SetGravity(1);
    c->SetRegionMode(1);
    c->SetGravityPartner(0);
    c->SetIgnoreSoftBlocks(0);
    c->SetTeam(0);
    c->SetSide(1);
    c->SetTalkTopic(nullptr, 3);
    c->SetMessageTree(nullptr, 4);
    // The topic number was 3 and the tree number 4; the noun must be the one set last.
    KZ_PROBE_CHECK(c->GetMessageNoun() == 4);

    // Targets and attacks.
    c->SetTarget(hero);
    c->ClearTarget();
    // The hooks go in before the blows below, so that they are in place when the attacks arrive.
    c->attackCallback = iAttackHook;
    c->spellCallback = iSpellHook;
    c->targetFilter = iTargetHook;
    c->deathCallback = iDeathHook;
    c->particleContact = 0;
    KzAttackRecord blow;
    blow.kind = kKzAttackEnvironment;
    blow.strength = 0;
    blow.third = 10000;
    c->ReceiveAttack(blow, 57);
    c->TakeHit(blow, 51);

    // A spell's lasting effect on and off.
    c->SetSpellEffect(101512, 1);
    c->SetSpellEffect(101512, 0);
    // A room keeps its people by KzObjectRef: null once deleted.
    KzObjectRef<KzCharacter> kept = c;
    KZ_PROBE_CHECK(kept == c);
    // From here c and npc dangle; only kept may still be looked at.
    delete npc;
    KZ_PROBE_CHECK(kept == nullptr);

    // The hero: his counters, hooks and the effect mask of a player.
    hero->BlockInput();
    KZ_PROBE_CHECK(!hero->IsIdle());
    hero->UnblockInput(1);
    hero->keyboardHook = iKeys;
    hero->keyboardHook = nullptr;
    hero->SetArrivalCallback(iArrived, 0);
    hero->SetArrivalCallback(nullptr, 0);
    hero->SetPlayerSpellEffect(101512, 1);
    KZ_PROBE_CHECK(hero->effectMask != 0);
    hero->SetPlayerSpellEffect(101512, 0);
    // Demands the whole mask to be zero, so it holds only if the hero had no other effect when the
    // step began.
    KZ_PROBE_CHECK(hero->effectMask == 0);
    KZ_PROBE_CHECK(hero->GetStats() == &hero->stats);
}
