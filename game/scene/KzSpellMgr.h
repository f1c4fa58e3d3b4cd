// The spell manager: the two effect lists (the main one, drawn with the
// scene models, and the second one drawn beneath them) and the room's light
// points.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzVector.h"

#include <cstdint>

class KzEffect;
class KzGame;
class KzWorldObject;

class KzSpellMgr {
public:
    KzSpellMgr();
    KzSpellMgr(const KzSpellMgr&) = delete;
    KzSpellMgr& operator=(const KzSpellMgr&) = delete;

    // Slot 0: deletes every effect.
    virtual ~KzSpellMgr();

    // Links an effect into the main list (at its end) or the second list (by
    // its layer, after those of the same layer); the list owns it from then
    // on. Null is passed through.
    KzEffect* AddEffect(KzEffect* effect);
    KzEffect* AddUnderlay(KzEffect* effect);
    // Deletes the effects keyed to the object (an effect whose own update is
    // running goes as soon as that returns).
    void RemoveByKey(const KzWorldObject* key);
    // Once a frame: every effect of both lists; an effect whose Update
    // answers false, or whose object has gone, is deleted.
    void UpdateEffects();
    // The main list, with the frame surface locked; the second list.
    void DrawEffects();
    void DrawUnderlayEffects();
    // The room's teardown: both lists emptied and the light points
    // forgotten (the particles are cleared after this).
    void ClearAll();

    // The room's light points: a count and an array of points the room owns;
    // read only while they are set.
    void SetLightPoints(int32_t count, const KzVector* points);

    KzOwnedList effects;  // the main list
    KzOwnedList underlay; // the second list, drawn beneath the scene models
    int32_t lightPointCount = 0;
    const KzVector* lightPoints = nullptr;
    const KzEffect* tintFlash = nullptr; // the tint flash that acts (only the first alive does)

    // Called by ~KzEffect and KzEffect::Unlink: a walk of the lists steps
    // past an effect that leaves them.
    void Leaving(KzEffect* effect);

private:
    void UpdateList(KzOwnedList& list);
    void DrawList(const KzOwnedList& list);

    KzListNode* walkNext = nullptr;  // the next effect of the walk in progress
    KzEffect* walkCurrent = nullptr; // the effect whose Update or Draw runs
};

// The game's spell manager while it exists.
extern KzSpellMgr* gKzSpellMgr;

void KzCreateSpellMgr(KzGame& game);
void KzDestroySpellMgr(KzGame& game);
