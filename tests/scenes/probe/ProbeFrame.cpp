// The game frame as the rooms use it: the game object's chances and saves,
// timers, value animators, message trees and the text helpers of the engine
// interface.
#include "tests/scenes/probe/KzProbe.h"

namespace {

int32_t gTicks = 0;

void iTick(void*, KzCallbackArg) {
    ++gTicks;
}

} // namespace

KZ_PROBE_STEP(Frame) {
    KzRoomServices* s = probe.services;
    KzGame* game = probe.game;
    KZ_PROBE_CHECK(game->Random(1) == 0);
    KZ_PROBE_CHECK(game->RandomInclusive(0) == 0);
    game->Autosave();
    KZ_PROBE_CHECK(game->previousRoom >= 0 || game->previousRoom == -1);
    KZ_PROBE_CHECK(game->arrivalTarget.room == game->roomHost->room);
    const int32_t now = game->gameClock;
    KZ_PROBE_CHECK(game->frameTime >= 0);

    // A timer, run by the game's clock.
    gTicks = 0;
    KzTimer* timer = s->CreateTimer(iTick, 0);
    if (KZ_PROBE_CHECK(timer != nullptr)) {
        timer->Start(40);
        probe.Advance(100);
        KZ_PROBE_CHECK(gTicks == 1);
        KZ_PROBE_CHECK(game->gameClock != now);
        timer->remaining = KzTimer::kStopped;
        delete timer;
    }

    // A value animator the room steps itself, made by the engine.
    KzValueAnimator* animator = s->CreateValueAnimator(0.0, 1.0, 0.01, KzValueAnimator::kRun, iTick, 0);
    if (KZ_PROBE_CHECK(animator != nullptr)) {
        animator->Set(0.0, 30.0, 0.05, KzValueAnimator::kRun);
        animator->Step(100.0);
        KZ_PROBE_CHECK(animator->Value() == 5.0);
        delete animator;
    }

    // Message trees.
    KzMessageTree* tree = s->CreateMessageTree(0);
    if (KZ_PROBE_CHECK(tree != nullptr)) {
        tree->GetText(1, 8, 70, 1);
        int32_t kind = 0;
        tree->NextSequence(1, 8, 70, &kind);
        delete tree;
    }
    KZ_PROBE_CHECK(s->GetDefaultMessageTree() != nullptr);
    char text[32];
    s->FormatInt("%d gold", text, sizeof text, 7);
    KZ_PROBE_CHECK(s->TextLength(text) > 0);
}
