// Rooms 260-269, the players' bedrooms of network play (one module serves
// them all; a player's own is 260 plus his place in the session): a room
// with two fireplaces, a bed to rest in, a chest that keeps items for the
// hero, a stool he can pose at and a door out to the docks. The first time
// the view is set up after an arrival through the door, the hero walks in
// through it.
//
// The room object holds the saved state block first (whether the walk-in
// has been started); everything after it lives for one visit.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzClusterObject;
class KzGraphic;
class KzHero;
class KzInventoryItem;
class KzMessageTree;
class KzPage;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzRoomEvent;

struct KzStage260State {
    int32_t doorEntryDone; // 0: the walk-in through the door is still to come
};
static_assert(sizeof(KzStage260State) == 4);

class KzStage260Room : public KzRoom {
public:
    explicit KzStage260Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage260Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    static KzStage260Room* Current();

    KzStage260State state{};

    // The visit (not saved).
    KzMessageTree* tree = nullptr;
    Sound* fires[2] = {};
    KzVector firePlaces[2];
    KzGraphic* chestGraphic = nullptr;
    KzGraphic* doorGraphic = nullptr;
    int32_t chestOpen = 0;
    Sound* music = nullptr;
    KzClusterObject* clusters[2] = {};
    KzPage* storagePage = nullptr;      // the chest's page while it is open
    KzPage* countPage = nullptr;        // the amount page of an item being stored
    KzInventoryItem* storing = nullptr; // the entry going into the chest
    int32_t storingItem = 0;

private:
    KzHero* Hero() const;
    bool Shown(const KzPage* page) const;
    KzScript* NewScript(int32_t capacity);
    void StartFire(int32_t index, const KzVector& at, const KzVector& clusterAt, double a, double b,
                   double c);
    void WalkIn();
    void Pose();
    void Rest();
    void OpenChest(int32_t withReach);
    void CloseChest();
    void PickLock(KzRoomEvent* event);
    void StoreItem(KzInventoryItem* entry);
    void Leave(bool bySpell);
    KzInventoryItem* StillCarried(KzInventoryItem* entry) const;
    void IntoChest(KzInventoryItem* entry);

    static uint32_t OnStartMusic(KzScriptAtom* atom);
    static void OnMusicEnded(void* sound, KzCallbackArg argument);
    static uint32_t OnShowStorage(KzScriptAtom* atom);
    static void OnStorageClosed(void* page, KzCallbackArg argument);
    static uint32_t OnStore(KzScriptAtom* atom);
    static void OnAmountChosen(void* completion, KzCallbackArg entry);
    static uint32_t OnOpenWithoutReach(KzScriptAtom* atom);
};
