// Room 780, the retreat of Lurelle: the resident (world object 563) receives
// the hero in one of five stages of the story, talks with him, accepts
// gifts and answers an attack with a spell; the room's device (noun 8,
// world object 562 its picture) can be used once. What the room remembers
// lives in three integers of the game state (saved with the game); the
// room's own block is kept for the saved game's layout only.
#pragma once

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzInventoryItem;
class KzMessageTree;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block: not used by the room.
struct KzStage780State {
    int32_t unused;
};
static_assert(sizeof(KzStage780State) == 4);

// The room's integers at byte 1024 of the game state: the story stage
// (0-5), whether the device was used, and the topics told.
struct KzStage780Values {
    int32_t stage;
    int32_t deviceUsed;
    int32_t topics;
};
inline constexpr size_t kKzStage780ValuesOffset = 1024;
static_assert(offsetof(GameStateBlock, tables784) + 3 * 20 * sizeof(int32_t) == kKzStage780ValuesOffset);

class KzStage780Room : public KzRoom {
public:
    static constexpr int32_t kChainSounds = 5;
    static constexpr int32_t kMostTopics = 5; // the topics there are to tell

    explicit KzStage780Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage780Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnCombatEnd(int32_t) override {}
    void OnViewChanged(int32_t) override {}
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject*, int32_t) override {}

    static KzStage780Room* Current();
    static KzStage780Values& ValuesOf(GameStateBlock& state) {
        return *reinterpret_cast<KzStage780Values*>(&state.tables784[3][0]);
    }

    KzCharacter* Resident() const { return resident; }
    int32_t ArrivalCondition() const { return arrival; }
    int32_t TalkCondition() const { return talk; }
    Sound* Music() const { return music; }

private:
    KzStage780Values& Values() const;
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag);
    void CheckValues();
    void StageMessages();
    void ChooseStage();
    void VisitStep();
    void SetUpResident();
    void SetSpellPoints(bool withDevice);
    void UseDevice();
    void DeviceScript();
    void DeviceBurst();
    void PlaceResidentAtDevice();
    void OpenTalk(int32_t verb, int32_t condition);
    int32_t GiveItem(KzInventoryItem* item);
    void TestFlattery();
    void Retaliate();
    void SayRoom(int32_t verb, int32_t condition);

    static int32_t AttackFilter(KzCharacter* character, KzAttackRecord* attack, int32_t* notice);
    static int32_t ResidentEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t NeverTargeted(KzCharacter*) { return 0; }
    static int32_t ConversationHook(KzConversationHookArgs* args, int32_t reason);
    static int32_t DeviceConversationHook(KzConversationHookArgs* args, int32_t reason);
    static void SoundChain(void* sound, intptr_t code);

    KzStage780State state{};

    Sound* music = nullptr;
    KzObjectRef<Kz2DObject> picture; // world object 562
    Sound* chain[kChainSounds] = {};
    KzObjectRef<KzCharacter> resident; // world object 563
    int32_t arrival = 0;
    int32_t talk = 0;
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* deviceTree = nullptr;
    KzMessageTree* namesTree = nullptr;
    KzCharacter* hero = nullptr;
    int32_t nightFlag = 0;
    KzVector spellPoints[3];
};
