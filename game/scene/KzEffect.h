// The base of every effect: lights, bolts, glows, fades, flashes and the
// spell effects. Effects come from the "KzEffect" pool and live in one of
// the spell manager's two lists, which update them once a frame and delete
// an effect whose Update answers false; the main list is drawn with the
// scene models, the second beneath them.
//
// An effect that follows a world object keys itself to it (Follow). It never
// outlives that object: once the object is gone the effect is inert (it is
// neither updated nor drawn) and its list deletes it at the next update, and
// KzSpellMgr::RemoveByKey deletes the effects of an object at once.
//
// Scene modules call the virtual operations by slot: 0 the deleting
// destructor, 1 Unlink, 2 Update, 3 Draw.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzPools.h"
#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"

#include <cstdint>

class KzEffect : public KzListNode {
public:
    KZ_POOL_OPERATORS(KzEffectPool())

    KzEffect() = default;
    // Leaves its list; a walk of the list steps past it.
    ~KzEffect() override;
    void Unlink() override;
    // Slot 2: one frame; false when the effect is done.
    virtual bool Update();
    // Slot 3: draws into the locked frame (the second list: unlocked).
    virtual void Draw();

    // Keys the effect to an object it follows.
    void Follow(KzWorldObject* object);
    KzWorldObject* Key() const { return key.Get(); }
    // Keyed to an object that has gone.
    bool Orphaned() const { return keyed && key.Get() == nullptr; }
    // The position of a model object (null for any other object or none).
    static const KzVector* PositionOf(const KzWorldObject* object);

    // The order of the second list: lower layers are drawn first.
    int32_t layer = 0;

    // An owner that keeps a pointer to the effect (which its list owns)
    // hands its address here; the effect clears it when it goes. Null lets
    // go of it.
    void HeldBy(void** slot) { holder = slot; }

private:
    void** holder = nullptr;
    KzObjectRef<KzWorldObject> key;
    bool keyed = false;
};
