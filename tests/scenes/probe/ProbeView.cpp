// The room host and its views: the current view's light, tint, shake and
// fade, pictures attached to it and the world point under a pixel.
#include "tests/scenes/probe/KzProbe.h"

namespace {

int32_t gNear = 0;

void iNear(KzProximityTrigger*, int32_t inside) {
    gNear += inside;
}

} // namespace

KZ_PROBE_STEP(Views) {
    KzRoomServices* s = probe.services;
    KzRoomHost* host = s->game->roomHost;
    if (!KZ_PROBE_CHECK(host != nullptr) || !KZ_PROBE_CHECK(host->currentView != nullptr)) {
        return;
    }
    KZ_PROBE_CHECK(host->room == 250);
    KzRoomView* view = host->currentView;
    view->SetLightColour({1.0, 1.0, 1.0});
    view->SetTint(1.0, 0.9, 0.9);
    view->Shake(100, 0.5);
    view->Fade(160, 1.0);
    probe.Advance(200);
    view->RedrawRect(KzRect{0, 0, 10, 10});
    const int32_t pixel[2] = {100, 100};
    KzVector world;
    view->ScreenToWorldByDepth(world, pixel);
    int32_t back[2] = {0, 0};
    view->WorldToScreen(back, probe.hero->position);
    if (KzGraphic* picture = s->CreateGraphic(101000)) {
        view->AttachGraphic(picture);
        view->AdoptGraphic(picture);
        picture->SaveBackground();
        picture->Draw(1);
        picture->RestoreBackground();
        delete picture;
    }
    // The view's background model and its parts (part 1 of the body it shows here).
    KzBackgroundModel* background = view->BackgroundModel();
    if (KZ_PROBE_CHECK(background != nullptr)) {
        background->SetPartShown(1, 0);
        KZ_PROBE_CHECK(background->IsPartShown(1) == 0);
        background->SetPartShown(1, 1);
        KZ_PROBE_CHECK(background->IsPartShown(1) != 0);
    }
    // Every view of the room, as rooms set the same in both.
    int32_t views = 0;
    KzForEach<KzRoomView>(host->views, [&](KzRoomView*) { ++views; });
    KZ_PROBE_CHECK(views >= 1);
    static KzVector point;
    point = probe.hero->position;
    host->AddProximityTrigger(iNear, &point, 1.0, 1);
}
