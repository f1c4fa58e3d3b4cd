// Room 560, the underworld's hall of skeletons between the cave (565) and
// the main hall (570): six translucent spirits guard it, their mix by the
// game's difficulty; four light zones on the floor tint the hero; a figure
// of bones (noun 22) can be talked to.
#pragma once

#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzClusterObject;
class KzConversationPage;
class KzHero;
class KzMessageTree;
class KzProximityTrigger;
class KzScriptAtom;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block.
struct KzStage560State {
    int32_t reserved; // 0: never read or written
    int32_t heroUp;   // 4: the hero was up on the hall's gallery at a restore
    int32_t inCombat; // 8: between the start and the end of a fight
};
static_assert(sizeof(KzStage560State) == 12);
static_assert(offsetof(KzStage560State, inCombat) == 8);

class KzStage560Room : public KzRoom {
public:
    static constexpr int32_t kSpirits = 6;
    static constexpr int32_t kClusters = 3;
    static constexpr int32_t kZones = 4;

    explicit KzStage560Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage560Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;
    void OnNetCharacterCreated(KzCharacter* character) override;

    static KzStage560Room* Current();

private:
    int32_t Say(int32_t noun, int32_t verb, int32_t condition);
    void PlaceSpirits(int32_t restored, bool network);
    void PrepareSpirit(int32_t slot, int32_t row);
    void TakeSpirit(int32_t slot, KzCharacter* spirit, int32_t row);
    void WalkOut(int32_t room, int32_t view, int32_t entry);
    void DropZones();
    static void OnLightZone(KzProximityTrigger* trigger, int32_t inside);
    static int32_t OnHeroEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnSpiritDied(KzCharacter* character);
    static int32_t OnTalkDone(KzConversationHookArgs* args, int32_t reason);

    KzStage560State state{};
    KzHero* hero = nullptr;
    KzMessageTree* tree560 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzObjectRef<KzCharacter> spirits[kSpirits];
    KzClusterObject* clusters[kClusters] = {};
    KzProximityTrigger* zones[kZones] = {};
    KzConversationPage* page = nullptr;
    int32_t deleteSpiritsOnExit = 1;
    int32_t leaving = 0;
};
