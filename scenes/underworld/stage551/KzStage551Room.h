// Room 551, the island where the way into the underworld is opened: a spring
// (noun 32) where a vessel is filled, two places (13, 27) where the filled
// vessel is poured out, a marker model, and while the rite is under way a
// guard who cannot be hurt. Filling the vessel during the rite starts an
// earthquake with lightning that opens the island and leads on to room 550.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzConversationPage;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class KzType4Object;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block.
struct KzStage551State {
    int32_t reserved; // 0: never read or written
    int32_t guardId;  // 4: world id of the guard
};
static_assert(sizeof(KzStage551State) == 8);
static_assert(offsetof(KzStage551State, guardId) == 4);

class KzStage551Room : public KzRoom {
public:
    // The thunder sounds the opening keeps, one per lightning.
    static constexpr int32_t kThunderSlots = 5;

    explicit KzStage551Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage551Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage551Room* Current();

private:
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    static void AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, int32_t d = 0,
                        double s = 0.0);
    void SetUpGuard(int32_t restored);
    void PlayLoops();
    int32_t UseSelected(int32_t noun);
    void StartFill(int32_t item);
    void StartPour(int32_t noun);
    void FillSecondStep();
    void FillThirdStep();
    void StartOpening();
    void Quake(int32_t ms, double strength);
    void Lightning();
    void StartAmbience();
    void RestoreDaylight();
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);
    static int32_t OnGuardEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnGuardConverse(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnGuardHit(KzCharacter* character, KzAttackRecord* attack, int32_t* value);

    KzStage551State state{};
    KzHero* hero = nullptr;
    KzMessageTree* tree557 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzObjectRef<KzCharacter> guard;
    KzConversationPage* page = nullptr;
    KzType4Object* marker = nullptr;
    Sound* rumble = nullptr;
    Sound* loopHigh = nullptr; // 60974
    Sound* loopNear = nullptr; // 60973, at the spring
    Sound* stream = nullptr;   // 60561
    Sound* ambience = nullptr; // 70026 or 70045
    Sound* fillSound = nullptr;
    Sound* thunder[kThunderSlots] = {};
    int32_t riteActive = 0;
    int32_t quakeStarted = 0;
    int32_t thunderCount = 0;
    int32_t vesselItem = 0;
    int32_t keptTintWord = 1;
    KzVector daylight{1.0, 1.0, 1.0};
};
