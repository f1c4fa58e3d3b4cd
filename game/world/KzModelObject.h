// A world object with a 3D model: its pose is copied into its scene model
// every frame. An object whose heading reads 128.0 waits to be placed at its
// pending entry point when it next enters the room.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzVector.h"
#include "game/world/KzWorldHost.h"
#include "game/world/KzWorldObject.h"

class KzModelObject : public KzWorldObject {
public:
    static constexpr double kEntryPending = 128.0;

    KzModelObject(int32_t type, int32_t id, int32_t modelNumber);
    // For loading: the model number comes with the saved state.
    KzModelObject(int32_t type, int32_t id);
    ~KzModelObject() override;

    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;
    // Makes the scene model and takes up a pending entry point.
    void Activate(KzWorldHost* host, int32_t argument) override;
    // Lets the scene model go.
    void Deactivate(KzWorldHost* host, int32_t argument) override;
    void AttachView(KzWorldView* view) override;
    // Copies the pose into the scene model and updates it.
    bool Update() override;
    void Draw() override;
    void SetEntryPoint(int32_t entry) override;

    // Puts the object at an entry point of the current room; false when
    // there is no room or no such entry.
    bool PlaceAtEntry(int32_t entry, bool turnAround);
    // The scene model that draws the object while it is active (null
    // otherwise).
    KzSceneModel* SceneModel() const { return model != nullptr ? model->SceneModel() : nullptr; }

    KzVector position;
    double heading = 0.0; // about z
    double angleY = 0.0;
    double angleX = 0.0;
    double scale = 1.0;
    int32_t modelNumber = 0;
    KzWorldModel* model = nullptr; // while active
    KzRect screenRect{};           // of the last drawing
    int32_t shown = 1;
    double radius = 0.0;
    double height = 0.0;
    int32_t region = -1;
    int32_t pendingEntry = -1;
    // What the object holds for whoever searches it (a defeated creature, a
    // container): item entries (KzItemEntry), owned, saved with the object;
    // the loot page empties it.
    KzOwnedList heldItems;
    // Entries one object's saved state may hold.
    static constexpr uint32_t kMostHeldItems = 1024;

protected:
    // Made at activation; free models start theirs.
    virtual void ModelMade() {}
};
