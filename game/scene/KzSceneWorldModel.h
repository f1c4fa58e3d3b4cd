// A scene model as the world objects see it (KzWorldModel): the room host
// makes one for every world object with a model. It also plays the model's
// own animation once started (free models start theirs when made).
#pragma once

#include "game/scene/KzHeroOutfit.h"
#include "game/scene/KzSceneModel.h"
#include "game/world/KzWorldHost.h"

class KzSceneWorldModel final : public KzWorldModel {
public:
    explicit KzSceneWorldModel(int32_t modelNumber) : model(modelNumber) {}

    void SetPose(const KzVector& position, double heading, double angleY, double angleX,
                 double scale) override;
    void AttachToView(KzWorldView* view) override { model.AttachToView(view); }
    // Moves the started animation on by the frame time, then updates.
    void Update() override;
    void Draw() override { model.Draw(); }
    void Hide() override { model.Hide(); }
    void Show() override { model.Show(); }
    // Animation 0 from its first frame, looping at its frame duration.
    void Start() override;
    // Takes animation index of the model into the library's cache (and lets
    // it go again, so that it stays cached until evicted).
    void PreloadAnimation(int32_t animation) override { model.Instance().FrameCount(animation); }
    // The animation's last frame, still.
    void RestAtEnd(int32_t animation) override;
    KzSceneModel* SceneModel() override { return &model; }
    // The outfit's parts, held items and tints (its page pose is not the
    // room's).
    void Dress(int32_t classCode, const int32_t equipment[5]) override {
        worn.Dress(model, KzHeroOutfitOf(classCode, equipment));
    }

    KzSceneModel& Scene() { return model; }
    const KzWornItems& Worn() const { return worn; }

private:
    KzSceneModel model;
    KzWornItems worn; // goes before the model it dresses
    bool playing = false;
    double clock = 0.0; // ms into the animation
};

// The scene model of a world object, or null when it has none of ours.
KzSceneModel* KzSceneModelOf(void* worldObject);

// Installs the script actions that act on scene models: 29 and 30 (a part's
// show count to 0 or 1), 34 (fade in or out, waiting for its end) and 35 (a
// part tint).
void KzInstallSceneActions();
// The actions of spells and effects: 21 cast, 24 actor glow, 66 particles,
// 70 a glow that follows an object, 96, 73 and 74 the hero's cast line
// (KzSpellCast.cpp).
void KzInstallSpellActions();
