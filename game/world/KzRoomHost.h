// The current room as far as the game frame and the world reach it: its
// number, the world objects of its list (active while it is shown and
// updated once a frame), the region map loaded for it, the camera view asked
// for and the proximity triggers. It has no scene module and no views: a
// room shows nothing yet, and the rooms subsystem's room host takes its
// place. It is the world's KzWorldHost of the room.
#pragma once

#include "game/frame/KzList.h"
#include "game/world/KzProximityTrigger.h"
#include "game/world/KzWorldHost.h"

#include <cstdint>

class KzRoomHost : public KzWorldHost {
public:
    // Binds the room's list (Kz::BadRoomNumber for a number outside the
    // world's table), loads the room's region map, resets the combat
    // manager's settings for a new room and activates every object of the
    // room. The game object points at it from then on.
    KzRoomHost(int32_t room, int32_t view, int32_t restored);
    // Deletes the running scripts, ends the fight, deletes the timers, ends
    // the hero's timed spell effects of a room (101508, 101604), deactivates
    // the room's objects and deletes the proximity triggers.
    ~KzRoomHost() override;
    KzRoomHost(const KzRoomHost&) = delete;
    KzRoomHost& operator=(const KzRoomHost&) = delete;

    // A new trigger in the room's list.
    KzProximityTrigger* AddProximityTrigger(KzProximityTrigger::CallbackFn callback, const KzVector* point,
                                            double radius, int32_t mode);
    void SetView(int32_t newView) { view = newView; }
    // Once a frame: the proximity triggers in list order.
    void Update();
    // Once a frame: the per-frame update of every object of the room in list
    // order. An object whose update answers false has deleted itself (the
    // walk goes on from the object before it) or is deleted by the room.
    void UpdateObjects();

    // The world's host.
    int32_t RoomNumber() const override { return room; }
    void AddObject(KzWorldObject* object, int32_t arrival) override;
    void RemoveObject(KzWorldObject* object) override;
    KzWorldModel* CreateModel(int32_t modelNumber) override;
    bool GetEntryPoint(int32_t entry, KzEntryPoint& out) const override;
    void PlaySoundAt(int32_t sound, const KzVector& position, int32_t delay) override;
    KzWorldView* CurrentView() const override { return roomView; }

    int32_t room;
    int32_t view;
    KzList* objects;                 // the world manager's list of the room
    KzWorldView* roomView = nullptr; // the view shown, set by whoever shows one
    KzOwnedList triggers;
};
