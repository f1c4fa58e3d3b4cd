// Scripts as the rooms build them: every push of a plain script, of the
// model motion script and of the multi-model object (the character script
// the engine interface hands out), the panorama's column conversion, and
// the room routines of the framework as far as they call the engine.
#include "game/scene/KzMultiModelObject.h"
#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzIlvaneGifts.h"
#include "scenes/framework/KzSpeechGate.h"
#include "tests/scenes/probe/KzProbe.h"

namespace {

// Builds scripts with nearly every kind of push and checks that building them holds together,
// while running only a few short ones. The long scripts are filled with null, zero or harmless
// arguments and cancelled before they start, so their atoms are not meant to act on the room.
// Small scripts are then started to try looping, signals and the ways of starting a multi-model
// object. The last step calls room routines directly and puts back the flag and the cursor
// selection it changed, since these belong to the running game.
uint32_t iDone(KzScriptAtom*) {
    return kKzAtomDone;
}

// AddCallWithValue takes a callback of this shape, with the value as second argument; AddCall
// takes the one above.
uint32_t iDoneWith(KzScriptAtom*, int32_t) {
    return kKzAtomDone;
}

} // namespace

// Fills one script that is never started, then runs a second, small one. Addresses of locals go
// into the atoms, so the first script has to be cancelled before the step returns and those locals
// are gone.
KZ_PROBE_STEP(ScriptPushes) {
    KzRoomServices* s = probe.services;
    KzHero* hero = probe.hero;
    // Close to ninety pushes follow, so 160 leaves room should one call add several atoms. The
    // comparison of Count() with Capacity() further down guards this.
    KzScript* script = s->CreateScript(160);
    KZ_PROBE_CHECK(script != nullptr);
    if (script == nullptr) {
        return;
    }
    const uint32_t c = kKzAfterPrevious;
    const KzVector point = hero->position;
    // Describes the room and view the hero is already in. The two room change pushes below take
    // the same target, once as a whole and once as separate fields.
    const KzRoomTarget here{s->game->roomHost->room, s->currentView, 0};
    int32_t word = 0;
    double value = 0.0;
    // Stays null unless the CreateType4Object atom runs, which makes it the witness at the end of
    // the step that the cancelled script did nothing.
    KzWorldObject* made = nullptr;
    KzWorldObject* none = nullptr;
    // The first atom has no predecessor to wait for, so it is timed from the start. Those after it
    // use kKzAfterPrevious and form a chain, up to the cancel, which waits for a signal.
    KzScriptAtom* first = script->AddNoOp(kKzFromStart, 0);
    script->SetRepeat(0, 0);
    script->AddAtom(c, 0, kKzActDelay, KzScriptInt(0), {}, {}, {}, {});
    script->AddAnimate(c, 0, hero, 1, 0);
    script->AddWalkToEntryPosition(c, 0, hero, 0);
    script->AddApproach(c, 0, hero, hero);
    script->AddWalkToEntryPositionFacing(c, 0, hero, 0);
    script->AddWalkToTarget(c, 0, hero, 0);
    script->AddWalkToEntryFacing(c, 0, hero, 0, 0);
    script->AddPlaceAtEntryPosition(c, 0, hero, 0);
    script->AddPlaceAtEntry(c, 0, hero, 0, 0);
    script->AddClearRegion(c, 0, hero);
    script->AddUpdateRegion(c, 0, hero);
    script->AddSetProperty0(c, 0, hero, 1);
    script->AddSendProperty17(c, 0, hero, 0);
    script->AddFaceEntry(c, 0, hero, 0, 0);
    script->AddFaceHeading(c, 0, hero, 0.0);
    script->AddFaceObject(c, 0, hero, hero);
    script->AddStopAction(c, 0, hero);
    script->AddCommand(c, 0, hero, 28, nullptr);
    script->AddSetMotion(c, 0, hero, 0);
    script->AddSendProperty17B(c, 0, hero, 0);
    script->AddNoticeMessage(c, 0, 0, 0, 0);
    script->AddHideModel(c, 0, hero);
    script->AddShowModel(c, 0, hero);
    script->AddHidePart(c, 0, hero, 0);
    script->AddShowPart(c, 0, hero, 0);
    script->AddBlockInput(c, 0);
    script->AddUnblockInput(c, 0, 1);
    script->AddViewLightFade(c, 0, KzVector{1.0, 1.0, 1.0}, 0);
    script->AddViewLightFadeScalar(c, 0, 1.0, 0);
    script->AddAnimateGraphic(c, 0, nullptr, 0);
    script->AddAnimateToFrame(c, 0, nullptr, 0, 0, 0);
    script->AddSay(c, 0, nullptr, 0, 0, 0, nullptr);
    script->AddTalkerSay(c, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr);
    script->AddMessagePage(c, 0, nullptr, 0, 0, 0, 0);
    script->AddPlaySound(c, 0, 0, 1.0, 0, nullptr);
    script->AddPlaySample(c, 0, 0, 1.0, 0);
    script->AddFadeSound(c, 0, nullptr, 0.0, 0);
    script->AddReplaySound(c, 0, nullptr, 1.0, 0);
    script->AddPreloadAnimation(c, 0, hero, 0);
    script->AddPreloadSound(c, 0, 0);
    script->AddRunScript(c, 0, nullptr);
    script->AddCallWithValue(c, 0, iDoneWith, 0);
    script->AddCall(c, 0, iDone);
    script->AddWaitUntil(c, 0, &word, 0, 0);
    script->AddSetFlag(c, 0, 0);
    script->AddClearFlag(c, 0, 0);
    script->AddSetInt(c, 0, &word, 0);
    script->AddCastSpell(c, 0, hero, 101500, 0, nullptr, 0, 0);
    script->AddRoomChangeTo(c, 0, here, 0);
    script->AddRoomChange(c, 0, here.room, here.view, here.entry, 0);
    script->AddParticles(c, 0, &point, 0, 0, 0, 0);
    script->AddConversation(c, 0, nullptr, 0, 0, 0, nullptr, 0);
    script->AddDeleteObject(c, 0, &none);
    script->AddSetTarget(c, 0, hero, nullptr);
    script->AddClearTarget(c, 0, hero);
    script->AddObjectSlot2(c, 0, nullptr, 0, -2);
    script->AddInterpolateDouble(c, 0, 0, 0, &value, 1.0, 0, 0);
    script->AddMovingEffect(c, 0, hero, 0, 0, 0);
    script->AddSetInterfaceValue(c, 0, 1);
    // Region -1 is outside the map, where Region(-1) gives null, so these three atoms name no real
    // region.
    script->AddSoftBlockRegion(c, 0, -1);
    script->AddUnblockRegion(c, 0, -1);
    script->AddBlockRegion(c, 0, -1);
    script->AddNarration(c, 0, nullptr);
    script->AddLineEffect(c, 0, &point, &point, 0, 0.0);
    script->AddLineEffectB(c, 0, &point, 0, 0.0);
    script->AddEndLineEffect(c, 0);
    script->AddFaceEntryAndAnimate(c, 0, hero, 0, 0.0);
    script->JumpTo(c, 0, hero, 0, 0.0);
    script->AddWalkToEntryPoint(c, 0, hero, 0, 0);
    script->AddSetCommandPriority(c, 0, hero, 0);
    script->AddActorGlow(c, 0, hero, 0, 0, 0);
    script->AddAttackPattern(c, 0, hero, 0, 0, 0);
    script->AddAnimateModel(c, 0, hero, 0, 0);
    script->AddHoldRoom(c, 0, 1);
    script->AddHoldRoom(c, 0, -1);
    // Unlike the AddAtom call near the top, this form takes the address of a point, and atPoint on
    // the returned atom shows that it was recorded.
    KzScriptAtom* at = script->AddAtomAt(c, 0, kKzActDelay, KzScriptInt(0), &point, 0);
    KZ_PROBE_CHECK(at != nullptr && at->atPoint);
    script->WalkToPoint(c, 0, hero, point);
    script->GoToPoint(c, 0, hero, point, -1);
    script->PlaceAtPoint(c, 0, hero, point, -2);
    script->SetFrameRange(c, 0, nullptr, 0, 0);
    script->CreateType4Object(c, 0, &made, 801, point, 0);
    script->CreateWorldItem(c, 0, 0, -1);
    script->RemoveWorldObject(c, 0, -1);
    script->Projectile(c, 0, point, 0, 3.0);
    script->AddEndLineEffect(c, 0);
    script->PushRestart(c, 0, nullptr);
    KzScriptAtom* cancel = script->PushCancel(kKzOnSignal, 1, 0);
    KZ_PROBE_CHECK(first != nullptr && cancel != nullptr && cancel->code == kKzActCancel);
    KZ_PROBE_CHECK(script->Count() <= script->Capacity());
    // Cancelled before it started, the script ends and goes.
    script->CancelAll(0);

    // One that runs: a loop cut short by its cancel on a signal.
    KzScript* loop = s->CreateScript(4);
    // The restart below needs this atom as its target, so the pointer is kept. Each pass lasts 40,
    // which makes about five passes in the 200 advanced below.
    KzScriptAtom* body = loop->AddNoOp(kKzFromStart, 40);
    loop->PushRestart(kKzAfterPrevious, 0, body);
    // The 7 has to match the number given to Signal() below. The restart always leads back to the
    // body, so this cancel is what ends the loop.
    loop->PushCancel(kKzOnSignal, 7, 0);
    loop->Start();
    probe.Advance(200);
    loop->Signal(7);
    // Gives the game time to act on the signal before the step goes on.
    probe.Advance(40);
    // Checked only after 240 units of game time, so a first script that had survived its cancel
    // would have had time to create the object.
    KZ_PROBE_CHECK(made == nullptr);
}

// Fills a model script and a multi-model script without starting them, then starts three small
// ones in different ways. A missing mover only skips its own block, but a missing puppet ends the
// step, and the three small ones are then not tried.
KZ_PROBE_STEP(ModelAndMultiModelScripts) {
    KzRoomServices* s = probe.services;
    KzHero* hero = probe.hero;
    const uint32_t c = kKzAfterPrevious;
    const KzVector point = hero->position;
    const KzVector colour{1.0, 0.5, 0.25};
    const int32_t glow[6] = {0, 0, 0, 0, 0, 0};
    // Several pushes take the address of this pointer instead of the object itself. It is a local,
    // so the scripts holding that address are cancelled before the step returns.
    KzWorldObject* held = hero;

    KzSceneModelObject* mover = s->CreateModelObject(60, nullptr);
    KZ_PROBE_CHECK(mover != nullptr);
    if (mover != nullptr) {
        mover->PushRetargetFrom(c, 0, &held);
        mover->PushRetarget(c, 0, nullptr);
        mover->PushAction(c, 0, 0, 0, kKzActDelay, KzScriptInt(0), {}, {}, {}, {});
        mover->PushActionVectorParam(c, 0, 0, 0, KzSceneModelObject::kMove, &point, 0.0, 0.0);
        mover->PushActionVector(c, 0, 0, 0, KzSceneModelObject::kMove, &point, KzScriptInt(9), 0.0);
        mover->PushActionWithStart(c, 0, 0, 0, KzSceneModelObject::kCircle, &point, KzScriptDouble(1.0),
                                   KzScriptPtr(nullptr), KzScriptInt(0));
        mover->PushMove(c, 0, 0, 0, &point, 9, 0.0);
        mover->PushChangeSpeed(c, 0, 0, 0, 0.0, 0.0);
        mover->PushFall(c, 0, 0, 0, &point, 0.0);
        mover->PushScaleTo(c, 0, 0, 0, 1.0, 0, 0);
        mover->PushSpin(c, 0, 0, 0, 0.0, 0.0, 0.0, 0, 0.0);
        mover->PushRandomMove(c, 0, 0, 0, &point, 0.0, KzScriptInt(0));
        // Keeps the atom because half of the tuning pushes below need it as their subject.
        KzScriptAtom* orbit = mover->PushCircleAround(c, 0, 0, 20, &point, 1.0, 1000, 0, -1.0);
        mover->PushCircleObject(c, 0, 0, 20, hero, 1.0, 1000, 0, -1.0);
        mover->PushOscillate(c, 0, 0, 20, &colour, 1000, 0.0);
        // The tuning pushes come in pairs. The form with Last in its name is given only the action
        // code kCircle, while its partner is given the orbit atom itself, so the orbit has to be
        // pushed first.
        mover->PushTuneLastValue1(c, 0, 0, 0, KzSceneModelObject::kCircle, 0.0, 0, 0);
        mover->PushTuneValue1(c, 0, 0, 0, orbit, 0.0, 0, 0);
        mover->PushTuneLastValue2(c, 0, 0, 0, KzSceneModelObject::kCircle, 0.0, 0, 0);
        mover->PushTuneValue2(c, 0, 0, 0, orbit, 0.0, 0, 0);
        mover->PushTuneLastValue3(c, 0, 0, 0, KzSceneModelObject::kCircle, 0.0, 0, 0);
        mover->PushTuneValue3(c, 0, 0, 0, orbit, 0.0, 0, 0);
        mover->PushTuneLastPeriod(c, 0, 0, 0, KzSceneModelObject::kCircle, 1000, 0, 0);
        mover->PushTunePeriod(c, 0, 0, 0, orbit, 1000, 0, 0);
        mover->PushTuneLastParam(c, 0, 0, 0, KzSceneModelObject::kCircle, 1.0, 0, 0);
        mover->PushTuneParam(c, 0, 0, 0, orbit, 1.0, 0, 0);
        mover->PushRescaleLastCircle(c, 0, 0, 0, KzSceneModelObject::kCircle, 1.0, KzScriptInt(0), 0);
        mover->PushRescaleCircle(c, 0, 0, 0, orbit, 1.0, KzScriptInt(0), 0);
        mover->PushPlaceAtLocation(c, 0, 0);
        mover->PushAction33At(c, 0, 0, &point);
        mover->PushAction7At(c, 0, &point, -1);
        mover->PushHideModel(c, 0);
        mover->PushShowModel(c, 0);
        mover->PushHidePart(c, 0, 0);
        mover->PushShowPart(c, 0, 0);
        mover->PushAction31(c, 0, 0);
        mover->PushNoAction(c, 0);
        mover->PushAction32(c, 0, 0);
        mover->PushFadeIn(c, 0, 0, 1.0);
        mover->PushFadeOut(c, 0, 0, 1.0);
        mover->PushAction36(c, 0, &colour, 0);
        mover->PushTint(c, 0, &colour, 0.0, 0.0, 1.0, 0);
        mover->PushAction78(c, 0);
        mover->PushHeightTo(c, 0, 0.0, 0, 0);
        mover->SetTarget(nullptr);
        // The mover was never started. Cancelling it here also ends its use of the addresses of
        // point, colour and held.
        mover->CancelAll(0);
    }

    KzMultiModelObject* puppet = s->CreateMultiModelObject(60, nullptr);
    KZ_PROBE_CHECK(puppet != nullptr);
    if (puppet == nullptr) {
        return;
    }
    const KzVector at{0.0, 0.0, 0.0};
    // The puppet was created with a null character, so the hero is bound before the pushes. Two of
    // the small objects further down get the hero at creation instead.
    puppet->BindCharacter(hero);
    puppet->PushAdoptCharacter(c, 0, &held);
    puppet->PushClearRegion(c, 0);
    puppet->PushUpdateRegion(c, 0);
    puppet->PushAnimation(c, 0, 1, 0);
    puppet->AddAnimateSelf(c, 0, 1, 0);
    puppet->PushCommand270(c, 0, hero);
    puppet->PushPlaceAtEntryPoint(c, 0, 0);
    puppet->AddMoveStep(c, 0, 0, 20, &at, 1000, 0, 0);
    puppet->PushMoveToPoint(c, 0, &point, 0);
    puppet->PushRebindCharacterOf(c, 0, &held);
    puppet->PushRebindPartOf(c, 0, &held);
    puppet->PushRebindFrom(c, 0, &held);
    puppet->PushRebind(c, 0, hero);
    puppet->SetCharacter(hero);
    puppet->PushAction0(c, 0, 1, 0);
    puppet->PushAction1At(c, 0, 0);
    puppet->PushAction1AtRecord(c, 0, &point);
    puppet->PushAction2(c, 0, 0);
    puppet->PushAction3(c, 0, 0, 0);
    puppet->PushAction4At(c, 0, 0);
    puppet->PushAction4AtRecord(c, 0, &point, -1);
    puppet->PushAction5(c, 0, 0);
    puppet->PushAction6(c, 0, 0, 0);
    puppet->PushAction10(c, 0, 1);
    puppet->PushAction11(c, 0, 0);
    puppet->PushAction12(c, 0, 0);
    puppet->PushAction13(c, 0, 0);
    puppet->PushFaceLocation(c, 0, 0, 0);
    puppet->PushFaceValues(c, 0, hero->heading, 0.0);
    puppet->PushAction15(c, 0, 0);
    puppet->PushCommandAtRecord(c, 0, &point, 260);
    puppet->PushCommandValues(c, 0, 269, hero->heading, 0.0, 0);
    puppet->PushCommand(c, 0, 0, 28);
    puppet->PushAction18(c, 0, 0);
    puppet->PushAction19(c, 0, 0);
    puppet->PushCast(c, 0, 101500, 0, 0, 0, 0);
    puppet->PushAction22(c, 0, 0);
    puppet->PushAction23(c, 0);
    puppet->PushGlow(c, 0, glow, 0);
    puppet->PushAction25(c, 0, 0, 0, 0);
    // Thirty-nine pushes stand above, so more than 30 atoms shows that they were really stored,
    // with some slack for a push that adds none.
    KZ_PROBE_CHECK(puppet->Count() > 30);
    puppet->CancelAll(0);
    // Others started the three ways; they end at once or are cancelled.
    KzMultiModelObject* other = s->CreateMultiModelObject(2, hero);
    if (other != nullptr) {
        // The length of 1000 would keep this one busy, but no time is advanced between StartWith
        // and CancelAll, so it is cancelled while still at its beginning.
        other->PushAnimation(kKzFromStart, 1000, 1, 0);
        other->StartWith(nullptr);
        other->CancelAll(0);
    }
    KzMultiModelObject* restarted = s->CreateMultiModelObject(1, hero);
    if (restarted != nullptr) {
        // A single atom of no length that does nothing, so the script can end by itself and needs
        // no cancel here.
        restarted->PushNoAction(kKzFromStart, 0);
        restarted->Restart(nullptr);
    }
    KzMultiModelObject* bound = s->CreateMultiModelObject(1, nullptr);
    if (bound != nullptr) {
        bound->PushNoAction(kKzFromStart, 0);
        // This object was made without a character and receives the hero only now, as it starts.
        // The result 1 reports that the start was accepted.
        KZ_PROBE_CHECK(bound->StartBound(hero) == 1);
    }
}

// Three independent parts: the panorama conversion, the speech gate, and the award and item
// routines. The last part touches shared game state, so each value is saved first and restored
// after its checks.
KZ_PROBE_STEP(PanoramaAndRoomRoutines) {
    KzRoomServices* s = probe.services;
    KzRect rect{10, 0, 20, 5};
    // The conversion hands back the pointer it was given, and null for null. Only the pointer is
    // checked, not the converted coordinates.
    KZ_PROBE_CHECK(s->ScreenToPanorama(&rect) == &rect);
    KZ_PROBE_CHECK(s->ScreenToPanorama(nullptr) == nullptr);

    KzSpeechGate gate;
    // The gate is a plain local, so its services are set by hand before Say() is called.
    gate.services = s;
    // With no one to speak, Say() must return 0 and leave pending at 0, so nothing is left waiting
    // for an end of speech.
    KZ_PROBE_CHECK(gate.Say(nullptr, 1, 8, 0, 10) == 0);
    KZ_PROBE_CHECK(gate.pending == 0);
    // Calls the completion directly, passing the gate's address as the integer callback argument.
    // The gate is still alive here, as the callback needs.
    KzSpeechGate::OnSayDone(0, reinterpret_cast<KzCallbackArg>(&gate));

    constexpr int32_t kFlag = 735;
    const bool was = s->state.Flag(kFlag);
    // Sets the flag first so that the award finds it already earned and returns 0. The old value
    // is put back afterwards, whether it was set or not.
    s->state.SetFlag(kFlag, true);
    KZ_PROBE_CHECK(AwardFlagWithStanding(kFlag, 1) == 0);
    s->state.SetFlag(kFlag, was);

    // With nothing on the cursor the item routines do nothing.
    KzInterfaceMgr* ui = s->interfaceMgr;
    KzInventoryItem* chosen = ui->chosenItem;
    const int32_t slot = ui->selectedSlot;
    // The item and the slot describe one selection, so both are emptied together: null for the
    // item and -1 for the slot.
    ui->chosenItem = nullptr;
    ui->selectedSlot = -1;
    KZ_PROBE_CHECK(GiveIlvaneItem(nullptr, nullptr, 1) == 0);
    KZ_PROBE_CHECK(UseItemCommon(nullptr, nullptr, 1) == 0);
    // Restores the selection saved above, so that later steps find the cursor as it was.
    ui->chosenItem = chosen;
    ui->selectedSlot = slot;
}
