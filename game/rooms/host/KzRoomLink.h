// What the world reports to the room shown: the region map's trigger edges
// (an object event for the room object, a view request from the hero's
// walk) and the fights of the combat manager (the room object's start and
// end of a fight, the ambience and the battle music around them). The room
// host connects it once the room object exists and cuts it before the room
// is shut down, so nothing reaches a room that is going.
#pragma once

#include "game/world/KzCombatMgr.h"
#include "game/world/KzRegionManager.h"

class KzRoom;
class Sound;

class KzRoomLink : public KzRegionEvents, public KzCombatRoom {
public:
    // The link of the room shown: the region map's and the combat
    // manager's sink from now on.
    static void Connect(KzRoom* room);
    // No room is told anything any more; the battle music fades out.
    static void Disconnect();

    void OnObjectEvent(KzWorldObject* mover, int32_t value) override;
    void RequestView(int32_t view) override;

    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    void StopAmbience(int32_t fadeMs) override;
    void RestartAmbience() override;
    // The battle music loops while the fight runs; any other track (the
    // closing one) plays once. The one before fades out.
    void PlayMusic(int32_t track) override;

private:
    void FadeOutMusic(int32_t fadeMs);

    KzRoom* room = nullptr;
    Sound* music = nullptr;       // kept until the next track or the room's end
    bool ambienceStopped = false; // by the start of the fight
};
