// The two rooms on the way up to Tolberic's house on Glimmerhold: the cloud
// gate (room 415) and the ground before the house (room 410). They share
// one room object: a 4-byte saved block, three fixed points for the spell
// manager, the looping hum of the island, the door or gate (a 2D object of
// the room) and the script code that fades the view out.
#pragma once

#include "game/frame/KzVector.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class Kz2DObject;
class KzScript;
class Sound;
struct KzScriptAtom;

// The saved state block of both rooms.
struct KzApproachState {
    int32_t mode; // 0: room 415's visit mode 0-4; room 410 leaves it 0
};
static_assert(sizeof(KzApproachState) == 4);

class KzApproachRoom : public KzRoom {
public:
    static constexpr int32_t kFadeCode = 110; // the view fades in 8 steps over 3 s
    static constexpr int32_t kFadeMs = 3000;
    static constexpr int32_t kHum = 60561;

    KzApproachRoom(KzRoomServices* services, int32_t gateId) : KzRoom(services), gateId(gateId) {}

    void GetStateBlock(void** data, int32_t* size) override;
    void OnViewChanged(int32_t view) override;
    void Shutdown() override;

    const KzApproachState& State() const { return state; }

protected:
    // The room's one script code; every other code runs as the atom's own.
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    // A script (not started) whose atoms go through OnScriptStep.
    KzScript* CreateFadeScript(int32_t capacity);
    void AddFade(KzScript* script, uint32_t cond, int32_t delay);
    // The door or gate: the room's 2D object of gateId, or null.
    Kz2DObject* Gate() const;
    void SetPoint(int32_t index, const KzVector& point);
    void SetPointToEntry(int32_t index, int32_t entry);
    void StartHum();
    // The hero of this machine, or null.
    KzWorldObject* Hero() const;

    KzApproachState state{};

private:
    static constexpr int32_t kPointCount = 3;
    KzVector points[kPointCount];
    Sound* humSound = nullptr;
    int32_t gateId;
};
