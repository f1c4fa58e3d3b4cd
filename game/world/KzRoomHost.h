// The current room: its number, the room record, the scene module with its
// room object, the camera views with the current one, the ambient and light
// colours, the world objects of its list (active while it is shown and
// updated once a frame), the region map loaded for it and the proximity
// triggers. It is the world's KzWorldHost of the room.
//
// The world builds and tears down what it owns itself; the scene module, the
// room object and the views belong to the rooms subsystem, which installs its
// steps in KzRoomHost::parts. Without them (the world on its own) a host has
// no module and no views.
#pragma once

#include "game/frame/KzList.h"
#include "game/world/KzProximityTrigger.h"
#include "game/world/KzWorldHost.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class KzRoom;
class KzRoomHost;
class KzRoomModule;
class KzRoomView;

// The rooms subsystem's steps of building and tearing down a host, and its
// operations that reach scene models and views.
struct KzRoomHostParts {
    // After the world's part of the constructor: the record, the views, the
    // module, the room object and (unless restored) Init and the first view.
    void (*build)(KzRoomHost& host, int32_t view, int32_t restored) = nullptr;
    // The room object's Shutdown (second step of tearing down).
    void (*shutdown)(KzRoomHost& host) = nullptr;
    // Effects and particles, then the room object, the module, the record and
    // the views (after the room's objects were deactivated).
    void (*release)(KzRoomHost& host) = nullptr;
    void (*setView)(KzRoomHost& host, int32_t view) = nullptr;
    // The room object's per-frame Update.
    void (*update)(KzRoomHost& host) = nullptr;
    void (*setLight)(KzRoomHost& host, const KzVector& colour, int32_t flag) = nullptr;
    // A scene model for a world object of the room, or null.
    KzWorldModel* (*createModel)(int32_t modelNumber) = nullptr;
    // The room whose region map a room walks on (rooms share maps); null:
    // its own.
    int32_t (*regionRoom)(int32_t room) = nullptr;
    // Every view's panorama drawn as the detail setting now asks.
    void (*applyDetail)(KzRoomHost& host) = nullptr;
    // The picture of a 2D object of the room in the view shown, or null.
    KzWorldPicture* (*createPicture)(KzRoomHost& host, int32_t picture, KzWorldView* view) = nullptr;
};

class KzRoomHost : public KzWorldHost {
public:
    // Slot 0 of the room's own operations: ambient light = 0.6 x colour,
    // light = colour, and the base colours of the scene model of every room
    // object of type 0 or 2 multiplied by the colour.
    virtual void SetLight(const KzVector* colour, int32_t flag);
    // Slot 1: a new trigger in the room's list.
    virtual KzProximityTrigger* AddProximityTrigger(KzProximityTrigger::CallbackFn callback,
                                                    const KzVector* point, double radius, int32_t mode);

    // Binds the room's list (Kz::BadRoomNumber for a number outside the
    // world's table), loads the region map the room walks on, resets the combat
    // manager's settings for a new room and activates every object of the
    // room. The game object points at it from then on.
    KzRoomHost(int32_t room, int32_t view, int32_t restored);
    // Deletes the running scripts, ends the fight, deletes the timers, ends
    // the hero's timed spell effects of a room (101508, 101604), deactivates
    // the room's objects and deletes the proximity triggers.
    ~KzRoomHost() override;
    KzRoomHost(const KzRoomHost&) = delete;
    KzRoomHost& operator=(const KzRoomHost&) = delete;

    // Switches to the camera view (the room's views, when it has them: the
    // old one deactivated, the new one activated with the room's objects
    // attached, the listener moved and the room told).
    void SetView(int32_t newView);
    // Once a frame: the proximity triggers in list order, then the room's
    // Update.
    void Update();
    // Chooses every view's draw mode again from the detail setting (profile
    // setting 4): above 66 the smooth modes, else the plain ones, each with
    // or without the view's wave.
    void ApplyDetailSetting();
    // Once a frame: the per-frame update of every object of the room in list
    // order. An object whose update answers false has deleted itself (the
    // walk goes on from the object before it) or is deleted by the room.
    void UpdateObjects();

    // The world's host.
    int32_t RoomNumber() const override { return room; }
    void AddObject(KzWorldObject* object, int32_t arrival) override;
    void RemoveObject(KzWorldObject* object) override;
    KzWorldModel* CreateModel(int32_t modelNumber) override;
    KzWorldPicture* CreatePicture(int32_t picture, KzWorldView* view) override;
    bool GetEntryPoint(int32_t entry, KzEntryPoint& out) const override;
    void PlaySoundAt(int32_t sound, const KzVector& position, int32_t delay) override;
    KzWorldView* CurrentView() const override { return roomView; }

    // The rooms subsystem's steps (none: a host of the world alone).
    static KzRoomHostParts parts;

    int32_t room;                   // as requested, before any remapping
    std::vector<uint8_t> record;    // the room record (resource type 2)
    KzRoomModule* module = nullptr; // owned
    KzRoom* roomObject = nullptr;   // owned; made by the module
    KzOwnedList views;              // KzRoomView, in camera order
    KzRoomView* currentView = nullptr;
    // The frames of the 2D objects' pictures met in the room, by number.
    std::unordered_map<int32_t, KzPictureFrames> pictureFrames;
    KzVector ambient{0.6, 0.6, 0.6};
    KzVector light{1.0, 1.0, 1.0};
    KzList* objects;                 // the world manager's list of the room
    KzWorldView* roomView = nullptr; // the view shown (the current view once one is set)
    KzOwnedList triggers;
    int32_t view;     // the camera index shown (or asked for, before the first SetView)
    int32_t restored; // built for a saved game

private:
    // The destructor's steps, also when the rooms' build fails half way.
    void TearDown();
};
