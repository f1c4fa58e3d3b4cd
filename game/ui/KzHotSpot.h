// Hot spots: polygons in the image coordinates of a room view that mark the
// places the player can act on (a door, an exit, a thing painted into the
// background). A view loads its hot spots from the hot-spot resource (type 8)
// of its number; the room's cursor actions ask which one lies under the
// cursor, the interface whether an enabled one does.
//
// Scene modules call the virtual operations of both classes by slot.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzList.h"
#include "game/frame/KzRect.h"

#include <cstdint>

class KzHotSpot : public KzListNode {
public:
    // Room for pointCount points (none given yet), not disabled.
    KzHotSpot(int32_t pointCount, int32_t key);
    // Frees the points and unlinks.
    ~KzHotSpot() override;
    // Slot 2: sets or clears bit 0 (enabled) of the flags; returns on.
    virtual int32_t SetEnabled(int32_t on);

    // Appends a point (nothing once the room is used up) and grows the
    // bounding box; the first point sets it.
    void AddPoint(const KzPoint& point);
    // 1 when the point lies inside or on the border, 0 outside; a disabled
    // hot spot, or one of two points or fewer, contains nothing.
    int32_t Contains(const KzPoint& point) const;

    int32_t pointCount = 0; // points given so far
    int32_t key = 0;
    KzRect box{}; // min x, min y, max x, max y of the points (max inclusive)
    KzPoint* points = nullptr;
    int32_t disabled = 0;
    int32_t flags = 0; // bit 0: enabled (labelled, found by AnyEnabledAt)

private:
    int32_t capacity = 0;
};

class KzHotSpotList {
public:
    // Loads resource (8, number) and builds its hot spots in file order.
    // Throws Kz::ResNotFound for a missing resource and Kz::Fatal("Damaged
    // hot-spot resource", ...) for one whose counts do not fit its size.
    explicit KzHotSpotList(int32_t number);
    // An empty list (hot spots added by the owner).
    KzHotSpotList() = default;
    KzHotSpotList(const KzHotSpotList&) = delete;
    KzHotSpotList& operator=(const KzHotSpotList&) = delete;

    // Slot 0: deletes every hot spot.
    virtual ~KzHotSpotList() = default;
    // Slot 1: the first hot spot with the key, or null.
    virtual KzHotSpot* Find(int32_t key);
    // Slot 2: the key of the first hot spot containing the point, or 0.
    virtual int32_t FindAt(const KzPoint& point);
    // Slot 3: 1 when an enabled hot spot contains the point, else 0.
    virtual int32_t AnyEnabledAt(const KzPoint& point);

    KzOwnedList spots;
};

// The completion that the room's item actions give to the object carrying
// them out: deletes the object (a list node, through its virtual destructor;
// null is allowed) and clears the engine's item-use slot, whose address the
// argument holds (0: none). The object must not touch itself after running
// its completion.
void ReleaseItemUse(void* object, KzCallbackArg itemUseSlot);
