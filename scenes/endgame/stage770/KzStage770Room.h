// Room 770, the retreat: a quiet garden with a fountain where Sorvel
// receives the hero. She greets him by the story so far, talks with him,
// accepts gifts, gives him two items and, after enough flattery, gifts and
// deeds, accepts a proposal. What she remembers of the hero lives in three
// integers of the game state (saved with the game), not in the room's
// block, which the room keeps for the saved game's layout only.
#pragma once

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzGraphic;
class KzInventoryItem;
class KzMessageTree;
class KzNpc;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block: not written by the room.
struct KzStage770State {
    int32_t unused;
};
static_assert(sizeof(KzStage770State) == 4);

// The game-state integers of the retreat: the visit state (0-5), whether
// the hero has met her here, and the gifts she has accepted; at byte 1088
// of the game state.
struct KzStage770Memory {
    int32_t visit;
    int32_t met;
    int32_t gifts;
};
inline constexpr size_t kKzStage770MemoryOffset = 1088;
static_assert(offsetof(GameStateBlock, tables784) + (3 * 20 + 16) * sizeof(int32_t) ==
              kKzStage770MemoryOffset);

class KzStage770Room : public KzRoom {
public:
    static constexpr int32_t kSpellPoints = 7;

    explicit KzStage770Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage770Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage770Room* Current();
    // Where the room keeps its integers in a game state.
    static KzStage770Memory& MemoryOf(GameStateBlock& state) {
        return *reinterpret_cast<KzStage770Memory*>(&state.tables784[3][16]);
    }

    KzNpc* Sorvel() const { return sorvel; }
    int32_t SpellPointCount() const { return spellPointCount; }
    Sound* NightSound() const { return nightSound; }

private:
    KzStage770Memory& Memory() const;
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag);
    void StartSounds();
    void ComputeVisitState();
    int32_t GreetingCondition();
    void GreetAtOnce();
    void GreetWithScript();
    void SetSpellPoints(int32_t count);
    void OpenMainTalk();
    int32_t Gift(KzInventoryItem* item);
    int32_t Proposal(KzInventoryItem* item);
    void UseUp(KzInventoryItem* item);
    void TestFlattery();
    void Say(int32_t verb, int32_t condition);
    static int32_t OnSorvelEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnMainTalk(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnFountainTalk(KzConversationHookArgs* args, int32_t reason);
    static void OnTuneEnded(void* sound, intptr_t other);

    KzStage770State state{};

    KzObjectRef<KzNpc> sorvel;
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* fountainTree = nullptr;
    Sound* tuneA = nullptr;
    Sound* tuneB = nullptr;
    Sound* nightSound = nullptr;
    Sound* fountain = nullptr;
    int32_t shuttingDown = 0;
    int32_t nightMark = 0;
    KzGraphic* viewGraphic = nullptr; // the view's overlay owns it
    char name[32] = {};
    KzVector spellPoints[kSpellPoints];
    int32_t spellPointCount = 0;
};
