// The combat manager: the list of combatants, the start and end of fights
// with the room's hooks and the battle music, and the fight loop that lets
// engaged combatants close in and strike.
#pragma once

#include "game/world/KzWorldObject.h"

#include <cstdint>
#include <vector>

class KzCharacter;
class KzCombatant;
struct KzLocation;

// What fights ask of the current room and its sound.
class KzCombatRoom {
public:
    virtual ~KzCombatRoom() = default;
    virtual void OnCombatStart() {}
    virtual void OnCombatEnd(int32_t reason) { (void)reason; }
    virtual void StopAmbience(int32_t fadeMs) { (void)fadeMs; }
    virtual void RestartAmbience() {}
    virtual void PlayMusic(int32_t track) { (void)track; }
};

class KzCombatMgr {
public:
    // The operations scene modules call, in slot order.
    // KzCombatant::SetCombatRanges on every combatant of the list.
    virtual void SetAllCombatRanges(double d1, double d2, double d3, double d4, double d5, double d6);
    // KzCombatant::SendObjectMessage18 on every combatant of the list.
    virtual void SendAllMessage18(double a, double b);
    // After the operations, so that they keep their slots.
    virtual ~KzCombatMgr() = default;

    using MusicHookFn = void (*)(int32_t phase, int32_t fadeMs);
    using CallbackFn = int32_t (*)(KzCombatant* combatant, int32_t event);

    static constexpr int32_t kStartFade = 2000;
    static constexpr int32_t kBattleMusic = 70100;

    struct Event {
        KzObjectRef<KzWorldObject> object; // null once the object is destroyed
        double key[2];                     // sorted by these
        int32_t flag;
    };

    // The room's settings, as at every room build.
    void ResetRoom();
    // The room host is going: no combatant, no fight.
    void ClearRoom(void* host);

    void Add(KzCombatant* combatant);
    void Remove(KzCombatant* combatant);
    // A character is going: out of the list and out of every target.
    void Forget(KzCharacter* character);
    KzCombatant* First() const { return first; }

    // The nearest living character of another team (the hero counts for
    // team 0) that may be chosen.
    KzCharacter* NearestFoe(const KzCharacter& character) const;

    // A combatant became engaged: the fight starts unless it runs.
    void Engage(KzCombatant& combatant);
    void StartCombat();
    void EndCombat(int32_t reason);
    bool Running() const { return running; }
    void OnDeath(KzCharacter& character);

    // One frame of the fight loop.
    void Update(double ms);

    void RescaleCombatants();
    // Operation 0: a timed combat event.
    void AddCombatEvent(KzWorldObject* object, const KzLocation& location, int32_t flag);
    // Operation 1: sorted by the two keys; an equal key replaces.
    void InsertEvent(const Event& event);
    const std::vector<Event>& Events() const { return events; }

    KzCombatRoom* room = nullptr;
    MusicHookFn musicHook = nullptr;
    CallbackFn callback = nullptr;
    int32_t noBattleMusic = 0;
    int32_t battleMusic = 0;    // while combat runs
    int32_t option[2] = {2, 2}; // the first is KzRoomServices::SetCombatOption's
    int32_t zero[2] = {0, 0};
    int32_t minusOne[2] = {-1, -1};
    int32_t closingTrack = -1; // -1 the battle music's own, 0 none, > 0 that track
    int32_t fights = 0;        // fights started

private:
    bool AnyEngaged() const;

    KzCombatant* first = nullptr;
    bool running = false;
    std::vector<Event> events;
};

extern KzCombatMgr* gKzCombatMgr;

class KzGame;
void KzCreateCombatMgr(KzGame& game);
void KzDestroyCombatMgr(KzGame& game);
