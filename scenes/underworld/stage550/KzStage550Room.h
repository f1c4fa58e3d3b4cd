// Room 550, the opened island: the passage down into the underworld, which
// Cerberus (world object 207) guards. The hero gets past him with three
// gifts or by beating him down three times; in a network game, or coming
// back up from the underworld, he attacks at once. The spring, the two
// stones, the marker and the dead guard's companion are those of room 551;
// coming back with the water of the Styx, the island closes again.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzConversationPage;
class KzHero;
class KzMessageTree;
class KzMonster;
class KzScript;
class KzScriptAtom;
class KzStateObject;
class KzType4Object;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block.
struct KzStage550State {
    int32_t reserved;       // 0: never read or written
    int32_t cerberusLives;  // 4: how many more times he must be beaten down
    int32_t cerberusWarned; // 8: the warning of the first attack was said
    int32_t guardId;        // 12: world id of the guard
};
static_assert(sizeof(KzStage550State) == 16);
static_assert(offsetof(KzStage550State, cerberusLives) == 4);
static_assert(offsetof(KzStage550State, guardId) == 12);

class KzStage550Room : public KzRoom {
public:
    static constexpr int32_t kThunderSlots = 2;
    static constexpr int32_t kLives = 3;

    explicit KzStage550Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage550Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage550Room* Current();

private:
    bool CerberusPresent() const;
    int32_t GateValue() const;
    void SetGateValue(int32_t value);
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    static void AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, int32_t d = 0,
                        double s = 0.0);
    void SetUpCerberus(int32_t restored);
    void SetUpGuard(int32_t restored);
    void PlayLoops();
    void StartClosing();
    void StartGateScene();
    void TurnHostile();
    void GiveGift(int32_t verb);
    int32_t OnCerberus(int32_t type, KzRoomEvent* event);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);
    static int32_t OnCerberusEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnCerberusHit(KzCharacter* character, KzAttackRecord* attack, int32_t* value);
    static int32_t OnCerberusDefeated(KzCharacter* character);
    static void OnCerberusGone(void* source, KzCallbackArg argument);
    static int32_t OnHeroKeys(const char keys[23]);
    static int32_t OnGuardEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnGuardConverse(KzConversationHookArgs* args, int32_t reason);

    KzStage550State state{};
    KzHero* hero = nullptr;
    KzMessageTree* tree550 = nullptr;
    KzMessageTree* tree555 = nullptr;
    KzMessageTree* tree557 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzObjectRef<KzCharacter> cerberus;
    KzObjectRef<KzCharacter> guard;
    KzObjectRef<KzStateObject> gate;
    KzConversationPage* page = nullptr;
    KzType4Object* marker = nullptr;
    Sound* rumble = nullptr;
    Sound* loopHigh = nullptr; // 60974
    Sound* loopNear = nullptr; // 60973
    Sound* stream = nullptr;   // 60561
    Sound* depths = nullptr;   // 60437, from the passage
    Sound* silent = nullptr;   // 60560, never played
    Sound* thunder[kThunderSlots] = {};
    KzCallback leaving;
    int32_t thunderCount = 0;
    int32_t cerberusGone = 0;
    int32_t cerberusLeaving = 0;
    int32_t keptTintWord = 1;
    KzVector daylight{1.0, 1.0, 1.0};
};
