// Room 350, the antechamber of the city arena, the way to the arena grounds
// (room 355). The keeper stands here always; by day, once in a game, a host
// greets the hero; by night the room follows the arena's calendar of 25
// days and five champions (each waits here on the four nights before his
// fight night and takes the hero through the gate on that night), and
// during a five-day tournament the gate lets the hero through without a
// fee. At 22:00 the antechamber closes and sends the hero to the upper town.
#pragma once

#include "scenes/framework/KzArenaCrowd.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzConversationPage;
class KzMessageTree;
class Kz2DObject;
class KzHero;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;
struct KzScriptAtom;

// The saved state block, as saved games hold it.
struct KzStage350State {
    int32_t event;             // 0: the room event chosen on entry, 0-12
    uint8_t reserved4[4];      // 4: never written
    double lightLevel;         // 8: grey level of the moving objects' light, 0.4-0.8
    int32_t hostTalked;        // 16
    int32_t champion4Talked;   // 20
    int32_t champion2Talked;   // 24
    int32_t champion1Talked;   // 28
    int32_t reserved32;        // 32: 0 on entry, not read
    int32_t champion5Talked;   // 36: the pair shares it
    int32_t champion3Talked;   // 40
    int32_t arenaOpen;         // 44: a fight is on tonight
    int32_t fightStarted;      // 48: the hero has set off for his own fight
    int32_t heroFightsTonight; // 52: the keeper sells no entry
};
static_assert(sizeof(KzStage350State) == 56);
static_assert(offsetof(KzStage350State, lightLevel) == 8);
static_assert(offsetof(KzStage350State, heroFightsTonight) == 52);

class KzStage350Room : public KzRoom {
public:
    // The people of the room, in the order of their table.
    enum Person : int32_t {
        kKeeper,
        kHost,
        kChampion1,
        kChampion2,
        kChampion3,
        kChampion4,
        kChampion5,       // the first of the pair (he leads the way to a fight)
        kChampion5Second, // the second of the pair
        kPeople
    };

    explicit KzStage350Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage350Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage350Room* Current();

private:
    // The room event of the day and hour (the event table).
    int32_t ChooseEvent() const;
    struct Setup;
    bool Flag(int32_t n) const;
    bool InTournament() const;
    void SetUpEvent();
    void MakeChampion(Person who, bool fightNight);
    KzCharacter* MakePerson(Person who, int32_t entry, double grey);
    Person Who(const KzCharacter* character) const;
    void Talk(Person who, int32_t noun, int32_t verb, int32_t condition);
    void ChampionAct(Person who);
    void HostAct();
    void PayFee();
    void RunWatchScript();
    void RunFightDeparture(Person who, int32_t noun, int32_t condition);
    void RunGateScript();
    void RunClosingScript();
    void CloseForTheNight();
    void ApplyLight(KzWorldObject* object);
    int32_t SayLine(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    int32_t* TalkedFlag(Person who);

    static int32_t OnPersonEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnTalk(KzConversationHookArgs* args, int32_t reason);
    static uint32_t OnClosingAtom(KzScriptAtom* atom);
    static uint32_t StartPendingTalk(KzScriptAtom* atom, int32_t value);

    KzArenaCrowd crowd; // heard only when the arena is open tonight
    KzStage350State state;
    Sound* ambientLoop;

    KzMessageTree* tree352; // the room
    KzMessageTree* tree350; // its people
    KzMessageTree* tree160; // general texts
    KzMessageTree* tree199; // names
    Kz2DObject* gateDoor;   // room object 60, the gate to the grounds
    Kz2DObject* watchDoor;  // room object 61, the spectators' door
    KzHero* hero;
    KzCharacter* people[kPeople];
    KzConversationPage* pages[kPeople];
    int32_t boardCondition;
    int32_t keeperCondition;
    int32_t closingStarted;
    // The conversation a speech script opens when it ends.
    Person pendingTalker;
    int32_t pendingNoun;
    int32_t pendingCondition;
};
