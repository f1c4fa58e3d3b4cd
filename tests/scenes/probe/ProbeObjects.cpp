// The room's objects: pictured objects and their frames, state objects,
// clusters of lights, and the scene models of model objects down to their
// instances' parts.
#include "tests/scenes/probe/KzProbe.h"

KZ_PROBE_STEP(Objects) {
    KzRoomServices* s = probe.services;

    // A door and a shared state object, as a room finds them by id.
    auto* door = static_cast<Kz2DObject*>(s->FindRoomObject(kKzProbeDoorId));
    if (KZ_PROBE_CHECK(door != nullptr && door->type == kKz2DType)) {
        door->SetFrame(Kz2DObject::kLastFrame);
        door->SetFrameWithSound(0, 60327, 0);
        door->SetTargetFrame(Kz2DObject::kPlayContinuously);
        KZ_PROBE_CHECK(door->targetFrame == Kz2DObject::kPlayContinuously);
        door->SetTargetFrameWithSound(0, 0, 0);
        door->SetState(1);
        door->SetStateWithSound(0, 0, 0);
        KZ_PROBE_CHECK(door->state == 0);
    }
    auto* state = static_cast<KzStateObject*>(s->FindRoomObject(kKzProbeStateId));
    if (KZ_PROBE_CHECK(state != nullptr && state->type == kKzStateType)) {
        const int32_t kept = state->value;
        state->SetValue(kept + 1);
        KZ_PROBE_CHECK(state->value == kept + 1);
        state->SetValue(kept);
    }

    // A cluster of lights.
    if (KzClusterObject* cluster = s->CreateClusterObjectAt(0, 12, 17, 820, 0, 0)) {
        cluster->Start(500, 500, 2000);
        KZ_PROBE_CHECK(cluster->running == 1);
        cluster->SetBlink(-1, 3000);
        KZ_PROBE_CHECK(!cluster->Visible());
        cluster->SetBlink(0, 0);
        cluster->position.z -= 0.9;
        cluster->heading = 1.0;
        delete cluster;
    }

    // The scene model of a model object, and its instance's parts.
    KzHero* hero = probe.hero;
    KzSceneModel* scene = hero->SceneModel();
    if (KZ_PROBE_CHECK(scene != nullptr)) {
        scene->Hide();
        KZ_PROBE_CHECK(scene->hidden != 0);
        scene->Show();
        scene->SetAnimation(0);
        scene->SetFrame(0);
        scene->SetPartShown(4, 1);
        scene->SetPartShowCount(4, 1);
        scene->IsPartShown(4);
        scene->HidePart(4);
        scene->ShowPart(4);
        scene->SetTranslucency(0.0);
        scene->SetBlendValue(0.0);
        scene->SetLightColours(scene->ambientFactor, scene->diffuseFactor, 1);
        scene->SetLighting(scene->ambientFactor, scene->diffuseFactor, 0);
        scene->SetBaseColours(scene->ambientFactor, scene->diffuseFactor, 0);
        scene->SetLightTint({1.0, 1.0, 1.0});
        scene->SetLightColour({1.0, 1.0, 1.0});
        scene->Appear(1, 1.0);
        KzModelInstance& instance = scene->Instance();
        instance.HidePart(4);
        instance.ShowPart(4);
        instance.SetPartShowCount(4, 1);
        instance.IsPartShown(4);
        KZ_PROBE_CHECK(instance.FindPart(-12345) == nullptr);
        hero->Draw();
    }

    // A free model of the room's own.
    if (KzFreeModel* model = s->CreateFreeModel(820, 0, 0, 0)) {
        KZ_PROBE_CHECK(model->SceneModel() != nullptr);
        model->SetMessageTree(nullptr, 2);
        delete model;
    }
}
