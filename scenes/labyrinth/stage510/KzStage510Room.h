// Room 510, the labyrinth's hallway: five entrance doors, two guard doors
// that release more guards when opened, a passage door, a wall the hero
// climbs with a thrown line and, after the rite has begun, two sentinels.
// A hero with the thief's skills sneaks and knocks guards out from behind;
// every guard that takes a target raises the alarm (flag 110).
#pragma once

#include "game/frame/KzCallback.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cstddef>
#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzConversationPage;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzConversationHookArgs;

inline constexpr int32_t kStage510Slots = 18;

// The saved state block.
struct KzStage510State {
    int32_t alertAtEntry;                 // 0: flag 110 at a fresh entry
    int32_t reservedWord;                 // 4
    int32_t doorEightReleased;            // 8: guards released through door 8 (0-5)
    int32_t doorOneReleased;              // 12: guards released through door 1 (0-5)
    int32_t characterIds[kStage510Slots]; // 16: world ids by slot, 0 none
};
static_assert(sizeof(KzStage510State) == 88);
static_assert(offsetof(KzStage510State, characterIds) == 16);

class KzStage510Room : public KzRoom {
public:
    explicit KzStage510Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage510Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage510Room* Current();

    // Slots: 0-7 the visit's roster, 8-12 door 8's guards, 13-17 door 1's.
    static constexpr int32_t kDoorEightFirst = 8;
    static constexpr int32_t kDoorOneFirst = 13;
    static constexpr int32_t kPerDoor = 5;

    // Read by the tests.
    int32_t Mode() const { return mode; }
    int32_t GuardKind() const { return guardKind; }
    int32_t AlarmCount() const { return alarmCount; }
    int32_t HeroUp() const { return heroUp; }
    KzCharacter* Slot(int32_t slot) const {
        return slot >= 0 && slot < kStage510Slots ? characters[slot].Get() : nullptr;
    }
    bool IsWatched() const;

private:
    int32_t Say(int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    static void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, const void* target);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);
    int32_t ChooseMode() const;
    int32_t KindOfGuard() const;
    bool Sneaks() const;

    void FindSaved();
    void MakeRoster();
    void FindNetworkGuards();
    KzCharacter* MakeGuard(int32_t slot, int32_t entry, int32_t name);
    void MakeSentinel(int32_t slot, int32_t entry, bool first);
    void SetUpGuard(int32_t slot, KzCharacter* guard);
    void ReleaseGuard(int32_t door);
    void OperateDoor(int32_t noun, int32_t bySpell);
    void ListenAtDoor(int32_t noun);
    void Climb();
    void EntranceDoor(int32_t k);

    static int32_t OnGuardEvent(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t OnSentinelEvent(KzCharacter* sentinel, int32_t type, KzRoomEvent* event);
    static int32_t OnGuardTarget(KzCharacter* guard, KzCharacter* target);
    static int32_t OnGuardDeath(KzCharacter* guard);
    static int32_t OnFirstSentinelDeath(KzCharacter* sentinel);
    static int32_t OnSecondSentinelDeath(KzCharacter* sentinel);
    static int32_t OnHeroEvent(KzCharacter* hero, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroDeath(KzCharacter* hero);
    static int32_t OnHeroSpell(KzCharacter* hero, KzCharacter* caster, int32_t spell, int32_t a, int32_t b,
                               int32_t c);
    static int32_t OnDoorTopic(KzConversationHookArgs* args, int32_t reason);
    static void OnAlarmEnded(void* source, KzCallbackArg argument);

    KzStage510State state{};

    int32_t mode = 1;
    int32_t heroUp = 0;
    int32_t spellPending = 0;
    int32_t alarmCount = 0;
    int32_t guardKind = 86;
    int32_t rememberedNoun = 0;
    KzObjectRef<KzCharacter> characters[kStage510Slots];
    int32_t own[kStage510Slots] = {}; // made by the room, deleted with the visit
    KzRoomEvent savedEvent{};
    KzHero* hero = nullptr;
    KzMessageTree* tree510 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzConversationPage* page = nullptr;
    Sound* alarm = nullptr;
    KzGraphic* picture = nullptr;
    KzObjectRef<Kz2DObject> doors[5]; // objects 166-170
    KzObjectRef<KzWorldObject> object171;
};
