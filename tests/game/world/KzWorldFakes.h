// A room host and scene models that record what the world objects ask of them.
#pragma once

#include "game/world/KzWorldHost.h"
#include "game/world/KzWorldObject.h"

#include <map>
#include <vector>

// Keeps the last pose and simple marks of each call, so that a test can read afterwards what an
// object asked of its model.
class KzFakeModel : public KzWorldModel {
public:
    explicit KzFakeModel(int32_t number, std::vector<KzFakeModel*>* alive) : number(number), alive(alive) {
        alive->push_back(this);
    }
    // The model takes itself out of the host's list, so that list shows which models exist at the
    // moment. It must outlive every model made from it.
    ~KzFakeModel() override { std::erase(*alive, this); }
    void SetPose(const KzVector& p, double h, double, double, double) override {
        position = p;
        heading = h;
    }
    void AttachToView(KzWorldView*) override {}
    void Update() override { ++updates; }
    void Draw() override { ++draws; }
    void Hide() override { hidden = true; }
    void Show() override { hidden = false; }
    void Start() override { started = true; }
    void RestAtEnd(int32_t animation) override { restedAt = animation; }

    int32_t number;
    KzVector position;
    double heading = 0.0;
    int updates = 0;
    int draws = 0;
    bool hidden = false;
    bool started = false;
    int32_t restedAt = -1;

private:
    std::vector<KzFakeModel*>* alive;
};

class KzFakeHost : public KzWorldHost {
public:
    explicit KzFakeHost(int32_t room) : room(room) {}
    int32_t RoomNumber() const override { return room; }
    // Activates the object at once, as part of being added; an object with a model asks for it
    // through CreateModel during that call.
    void AddObject(KzWorldObject* object, int32_t arrival) override {
        added.push_back(object);
        object->Activate(this, arrival);
    }
    // Just notes the object and does not deactivate it.
    void RemoveObject(KzWorldObject* object) override { removed.push_back(object); }
    // The caller owns the model and deletes it; the host's list holds plain pointers.
    KzWorldModel* CreateModel(int32_t number) override { return new KzFakeModel(number, &models); }
    // For an unknown entry the output is left untouched.
    bool GetEntryPoint(int32_t entry, KzEntryPoint& out) const override {
        const auto at = entries.find(entry);
        if (at == entries.end()) {
            return false;
        }
        out = at->second;
        return true;
    }
    void PlaySoundAt(int32_t sound, const KzVector& p, int32_t delay) override {
        sounds.push_back({sound, delay, p});
    }

    struct SoundCall {
        int32_t sound;
        int32_t delay;
        KzVector position;
    };
    int32_t room;
    std::map<int32_t, KzEntryPoint> entries;
    std::vector<KzWorldObject*> added;
    std::vector<KzWorldObject*> removed;
    std::vector<KzFakeModel*> models;
    std::vector<SoundCall> sounds;
};
