// Room 460, the temple of Poseidon under the sea: six Tritons, their
// speaker, the dragon fish that the death of a sentinel summons, and the
// passage and doors of the temple. The speaker greets the hero on the
// region lines, watches whether he stands still, talks with him and takes
// the gift; a peaceful outcome leads to room 440. A blow against a Triton
// turns the temple hostile; the fish's death ends the battle. The room's
// state block keeps the temple's mood and the battle across a saved game.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>
#include <span>

class Kz2DObject;
class KzCharacter;
class KzCombatant;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class KzStateObject;
class KzTimer;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block.
struct KzStage460State {
    uint8_t giftShown;       // 0
    uint8_t fishSummoned;    // 1
    uint8_t giftTaken;       // 2
    uint8_t tritonHurt;      // 3
    uint8_t event0Pending;   // 4
    uint8_t event2Pending;   // 5
    uint8_t event1Pending;   // 6
    uint8_t reserved7;       // 7
    int32_t templeState;     // 8: 0 hostile, 1 welcomed, 2 stranger
    int32_t reserved12;      // 12
    int32_t sceneOver;       // 16
    int32_t event2Seen;      // 20
    int32_t tritonsDefeated; // 24
    int32_t fishDefeated;    // 28
    int32_t event0Seen;      // 32
    int32_t event1Seen;      // 36
    int32_t timeStamps[9];   // 40: always unset
    int32_t setUpClock;      // 76
    uint8_t reserved80[24];  // 80
};
static_assert(sizeof(KzStage460State) == 104);
static_assert(offsetof(KzStage460State, templeState) == 8);
static_assert(offsetof(KzStage460State, timeStamps) == 40);
static_assert(offsetof(KzStage460State, setUpClock) == 76);

// One step of the speaker's scripts: what it does, when, and its values
// (a line's noun, verb and condition; a code and its value; a mode).
struct KzStage460Step {
    enum Op : uint8_t {
        kLock,         // the hero's input held
        kUnlock,       // and let go
        kStop,         // the hero stops
        kTurn,         // the hero turns to the speaker
        kSpeakerMode,  // the speaker's combat state a
        kCode,         // room code a with value b
        kSay,          // the speaker's line (a, b, c)
        kRoomSay,      // the room's line (a, b, c)
        kConverse,     // the speaker's conversation (1, 4, a)
        kGiftConverse, // the gift's conversation (1, 4, a)
        kRoomChange,   // to room a
        kNotice,       // notice a
    };
    Op op;
    uint32_t when;
    int32_t delay;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

class KzStage460Room : public KzRoom {
public:
    enum TempleState : int32_t { kHostile = 0, kWelcomed = 1, kStranger = 2 };
    static constexpr int32_t kTritons = 6;

    explicit KzStage460Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage460Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;
    void Update() override;

    static KzStage460Room* Current();

    // What the visit holds (read by the room's tests).
    KzStage460State state{};
    KzTimer* timer = nullptr;
    int32_t scenePlaying = 0;
    int32_t itemShown = 0;
    int32_t attackReacted = 0;
    int32_t watchStage = 1; // 1 not greeted, 2 greeted, 4 under watch
    uint8_t speakerStruck = 0;
    int32_t endingStarted = 0; // a peaceful ending runs: the visit ends

private:
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    KzHero* Hero() const;
    KzCombatant* FindCombatant(int32_t id) const;
    KzScript* NewScript(int32_t capacity);
    static void AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, int32_t v1 = 0,
                        int32_t v2 = 0);

    void SetUpHero();
    void StartMusic(int32_t kind);
    void FindCharacters();
    void PrepareCharacters(int32_t restored);
    void FindObjects();
    void SetUpState(int32_t restored);
    int32_t InitialTempleState() const;
    void Arrive(int32_t restored);
    void ResetPassage();
    void SetPassage(int32_t frame, int32_t value);
    void ReleaseCharacters();

    void SetTritonsState(int32_t mode);
    int32_t LivingTritons() const;
    void SummonFish();
    void StartTimer();
    void DeleteTimer();
    static void OnTimer(void* source, intptr_t argument);

    // The audience.
    KzScript* RunSteps(int32_t capacity, bool withCodes, std::span<const KzStage460Step> steps);
    void AddStep(KzScript* script, const KzStage460Step& step);
    bool GreetOnce();
    void Watch();
    bool HeroMoved() const;
    int32_t AnswerSpeaker(int32_t type, const KzRoomEvent* event);
    int32_t AnswerTouch();
    void Gift();
    void Ending(int32_t which);
    static int32_t OnSpeakerNotify(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnSpeakerConverse(KzConversationHookArgs* reply, int32_t phase);
    static int32_t OnGiftConverse(KzConversationHookArgs* reply, int32_t phase);

    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);
    static uint32_t FocusOnFish(KzScriptAtom* atom);
    static uint32_t FocusOnHero(KzScriptAtom* atom);
    static int32_t PassOn(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnTritonNotify(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnTritonHit(KzCharacter* character, KzAttackRecord* attack, int32_t* reaction);
    static int32_t OnFishHit(KzCharacter* character, KzAttackRecord* attack, int32_t* reaction);
    static int32_t OnSpeakerHit(KzCharacter* character, KzAttackRecord* attack, int32_t* reaction);
    static int32_t RefuseAttack(KzCharacter* character, KzAttackRecord* attack, int32_t* reaction);
    static int32_t OnSentinelDeath(KzCharacter* character);
    static int32_t OnGuardDeath(KzCharacter* character);
    static int32_t OnFishDeath(KzCharacter* character);
    static int32_t OnSpeakerDeath(KzCharacter* character);

    KzMessageTree* roomTree = nullptr;
    KzMessageTree* speakerTree = nullptr;
    Sound* loopSound = nullptr;
    KzObjectRef<KzHero> hero;
    // 126, 127 (sentinels), 129, 130, 132, 125 (guards).
    KzObjectRef<KzCombatant> tritons[kTritons];
    KzObjectRef<KzCombatant> speaker;
    KzObjectRef<KzCombatant> fish;
    KzObjectRef<Kz2DObject> fishDoorA;
    KzObjectRef<Kz2DObject> fishDoorB;
    KzObjectRef<Kz2DObject> passageA;
    KzObjectRef<Kz2DObject> passageB;
    KzObjectRef<Kz2DObject> passageDoor;
    KzObjectRef<KzStateObject> passageState;
    KzVector fixedPoints[3];
    KzVector heroMark;
    int32_t savedView = 0;
};
