// The one design of the three shoreline arenas (modules 760, 761 and 762,
// each serving its beach and a second room reached another way): a beach on
// which the journey across the map is interrupted by a fight. The hero
// arrives from the map or climbs out of the sea, the monsters of an
// encounter code stand on the sand, the arena's music plays until the fight
// begins, and the hero leaves by an exit spot, where a departure (an
// animation, rising sparkles, the hero vanishing) sends the party on along
// the journey. The second rooms (765, 766, 767) meet at most one encounter a
// game day and offer an item. What the beaches do differently is their
// KzShorelineDesign.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/encounters/common/KzArenaEncounter.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzRoomEvent;

// The saved state block: the ids of the encounter's monsters by slot.
struct KzShorelineState {
    int32_t monsterIds[KzArenaEncounter::kSlots]; // 0: 0 = empty slot
};
static_assert(sizeof(KzShorelineState) == 64);

struct KzShorelineDesign {
    enum Kind : int32_t { kFirst = 0, kSecond = 1, kThird = 2 };

    Kind kind;
    int32_t roomFile;    // of the room's messages, and the beach's room number
    int32_t otherRoom;   // the room of the same beach reached another way
    int32_t sprites[3];  // the rippling water's graphics (0: none)
    double amplitude;    // of the ripples
    int32_t pillarEntry; // in the other room (0: no pillar)
    int32_t terrain;     // handed to the encounter pick of the other room
    int32_t wayPoint;    // where the monsters gather in a fight
    int32_t mapEntry;    // arriving from the map: mapEntry + Random(mapSpread)
    int32_t mapSpread;
    int32_t seaFrom[4]; // arriving from the sea: placed at seaFrom[r] ...
    int32_t seaTo[4];   // ... walking on to seaTo[r] (the first beach: none)
    int32_t seaSpread;
    int32_t item; // offered in the other room on a fresh visit
    int32_t itemEntry;
    int32_t exitNouns[2];
    int32_t reachNoun; // a third noun accepted from any distance (0: none)
    int32_t firstExit; // the exit points searched for the nearest
    int32_t lastExit;
    int32_t mapNoun;     // leaves straight to the map (0: none)
    int32_t walkOutNoun; // leaves by the walk-out script (0: none)
    int32_t walkOutEntry;
    KzVector sparkleOffset;
    int32_t sparkles;
    int32_t otherRoomKey; // the destination key of the other room's move on
};

class KzShorelineRoom : public KzRoom {
public:
    KzShorelineRoom(KzRoomServices* services, const KzShorelineDesign& design);
    ~KzShorelineRoom() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnCombatEnd(int32_t) override {}
    void OnViewChanged(int32_t) override {}
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;
    void OnNetCharacterCreated(KzCharacter*) override {}

    static KzShorelineRoom* Current();

    const KzArenaEncounter& Encounter() const { return encounter; }
    int32_t LeftByExit() const { return leftByExit; }

private:
    enum Code : int32_t {
        kSparkleCode = 100,
        kMoveOnCode = 102,
    };

    bool Day() const;
    bool OtherRoom() const { return roomNumber == design.otherRoom; }
    bool IsExit(int32_t noun) const;
    int32_t PauseCode() const { return design.kind == KzShorelineDesign::kFirst ? 106 : 104; }
    int32_t ResumeCode() const { return design.kind == KzShorelineDesign::kFirst ? 105 : 103; }
    int32_t PartnerCode() const { return design.kind == KzShorelineDesign::kFirst ? 103 : 105; }
    int32_t NearestExit() const;
    void UpdateAmbience();
    void CreatePillar();
    bool PillarSunk() const;
    uint32_t EncounterCode();
    void OfferItem();
    void Arrive();
    void ArriveFromSea(KzScript* script);
    void Depart();
    void WalkOut();
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t value = 0);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);
    static void OnBattleMusicHook(int32_t phase, int32_t fadeMs);
    static void FadeOut(Sound*& sound, int32_t ms);

    const KzShorelineDesign& design;
    KzShorelineState state{};
    KzArenaEncounter encounter;
    int32_t roomNumber = 0;
    KzMessageTree* roomTree = nullptr;
    Sound* arenaMusic = nullptr;
    Sound* ambience = nullptr;
    int32_t dayAmbience = 0;
    KzObjectRef<KzCharacter> pillar;
    KzVector pillarPosition;
    int32_t leftByExit = 0;
    KzHero* hero = nullptr;
};
