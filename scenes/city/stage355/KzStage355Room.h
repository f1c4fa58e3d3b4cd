// Room 355, the arena grounds behind the antechamber (room 350). Every visit
// is one evening fight between two fighters, announced by the arena's host:
// the calendar of 25 days (a champion each five days against a new second
// fighter every evening, the hero on the fifth) or, on the five days of the
// tournament, the hero against five opponents in turn. The engine's combat
// fights it out; the room sets the fighters against each other, reacts to
// a defeat, pays the hero's prize and sends him to the upper town (room
// 220). A spectator who does anything but look is asked whether to leave.
#pragma once

#include "game/frame/KzCallback.h"
#include "scenes/framework/KzArenaCrowd.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzMessageTree;
class KzPage;
class KzScript;
struct GameStateBlock;
class Sound;
struct KzRoomEvent;
struct KzScriptAtom;

// The saved state block: one word the room never reads or writes.
struct KzStage355State {
    int32_t reserved;
};
static_assert(sizeof(KzStage355State) == 4);

class KzStage355Room : public KzRoom {
public:
    // The fighters of the roster.
    enum Fighter : int32_t {
        kChampion1,
        kChampion2,
        kChampion3,
        kChampion4,
        kChampion5,
        kBrawler,
        kHero,
        kNone
    };

    explicit KzStage355Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage355Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    static KzStage355Room* Current();

    // The day's result word (block offset 484 + 4 d), null outside days
    // 1-25: the table holds those days only.
    static int32_t* ResultWord(GameStateBlock& block, int32_t day);

private:
    struct Bout {
        Fighter first = kNone;
        Fighter second = kNone;
        bool tournament = false;
    };
    Bout ChooseBout();
    bool Flag(int32_t n) const;
    void SetUpBout(const Bout& bout);
    KzCharacter* MakeFighter(Fighter who, int32_t entry, bool withFilter);
    void StartFightScript();
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, const void* object);
    void Decide(int32_t result);
    void RunVictory(KzCharacter* winner, Fighter who);
    void AskToLeave();
    int32_t Answer(int32_t type);

    static int32_t OnSpectatorEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static void OnLeaveAnswer(void* box, KzCallbackArg argument);
    static int32_t OnFighterDefeated(KzCharacter* character);
    static uint32_t OnArenaAtom(KzScriptAtom* atom);

    KzArenaCrowd crowd; // heard while a fight is on
    KzStage355State state;

    KzMessageTree* tree356; // the room
    KzMessageTree* tree355; // announcements and the fighters' words
    KzMessageTree* tree160; // general texts
    KzMessageTree* tree199; // names
    KzCharacter* announcer;
    KzCharacter* first;
    KzCharacter* second;
    Fighter firstWho;
    Fighter secondWho;
    int32_t day;
    int32_t fightOn; // a fight was set up today
    int32_t decided; // the day's result is known
    int32_t heroFights;
    int32_t heroWonAsFirst;
    int32_t heroWonAsSecond;
    int32_t doorsReset;
    KzPage* leaveBox;    // the leave question while it is shown
    Sound* firstCrowd;   // 70110 of the fight script
    Sound* fanfare;      // 70100
    Sound* fightLoop;    // 70125
    Sound* victorySound; // 70091 or 70197
    Sound* secondCrowd;  // 70110 of the victory script
};
