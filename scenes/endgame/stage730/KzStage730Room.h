// Room 730, the dragon blood pool: a cave of burning blood with a pillar,
// seven fire clusters and the five guardians the world keeps for the room
// (objects 531-534 and their leader 535). Standing in the pool's hot zone
// without protection from fire costs a point of health a second; an item
// used on the pool and a spell cast in the room award puzzle flags. The
// guardians fight on one visit and lie or stand aside on the next: leaving
// the room turns the game flag that chooses between the two.
#pragma once

#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzClusterObject;
class KzMessageTree;
class KzNpc;
class Sound;
struct KzAttackRecord;
struct KzRoomEvent;

// The saved state block.
struct KzStage730State {
    int32_t inHotZone; // 0: non-zero while the hero stands in the hot zone
};
static_assert(sizeof(KzStage730State) == 4);

class KzStage730Room : public KzRoom {
public:
    static constexpr int32_t kGuardians = 4;
    static constexpr int32_t kClusters = 7;

    explicit KzStage730Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage730Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnCombatEnd(int32_t) override {}
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage730Room* Current();

    // The combat manager's ambience hook: the room's own loop in place of
    // the ambience while no fight runs.
    static void AmbienceHook(int32_t start, int32_t fadeMs);
    static int32_t HeroAttackFilter(KzCharacter* character, KzAttackRecord* attack, int32_t* notice);
    static int32_t GuardianDied(KzCharacter* character);

    Sound* OwnAmbience() const { return ownAmbience; }
    Sound* BattleSound() const { return battleSound; }
    KzClusterObject* Cluster(int32_t i) const { return i >= 0 && i < kClusters ? clusters[i] : nullptr; }
    KzNpc* Pillar() const { return pillar; }

private:
    void CreateSprites();
    void TintHero();
    void FindGuardians();
    void ArrangeGuardians(int32_t restored);
    void ArrangeGuardiansAside(int32_t restored);
    void ArrangeGuardiansFighting(int32_t restored);
    void PlaceAt(KzCharacter* character, int32_t entry, double height);
    void StartBattleSound();
    void StopBattleSound(int32_t fadeMs);
    void HurtInHotZone();
    int32_t UseItem(const KzRoomEvent& event);
    bool Protected() const;
    int32_t Now() const;

    KzStage730State state{};

    Sound* ownAmbience = nullptr;
    Sound* poolSound = nullptr;
    Sound* battleSound = nullptr;
    KzMessageTree* roomTree = nullptr;
    KzMessageTree* namesTree = nullptr;
    int32_t lastHurt = 0;
    int32_t lastWarning = 0;
    KzObjectRef<KzCharacter> guardians[kGuardians];
    KzObjectRef<KzCharacter> leader;
    KzClusterObject* clusters[kClusters] = {};
    KzObjectRef<KzNpc> pillar;
    KzCharacter* hero = nullptr;
};
