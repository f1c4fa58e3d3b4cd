// Room 565, the underworld's cave: a ledge above a lower floor, ten
// translucent spirits guarding it (their mix by the game's difficulty) and,
// while he has been neither beaten nor bribed, Cerberus (world object 227),
// who cannot be hurt. The hero gets down by a rope (items 101157 or 101155
// on nouns 23 or 24), by the floating spell (101512) at the ledge's edge, or
// by the crossing that the figure at the edge (noun 15) grants, during which
// every guard is held and the hero cannot die.
#pragma once

#include "game/frame/KzVector.h"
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
class KzScript;
class KzScriptAtom;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block.
struct KzStage565State {
    int32_t reserved;     // 0: never read or written
    int32_t heroBelow;    // 4: the hero is on the lower floor
    int32_t heroAtEdge;   // 8: the hero stands at the ledge's edge (entry point 10)
    int32_t warnedKind84; // 12: the wraiths' warning was said
    int32_t warnedKind85; // 16: the shades' warning was said
    int32_t crossing;     // 20: from the granted crossing until the hero is over
    int32_t inCombat;     // 24: between the start and the end of a fight
};
static_assert(sizeof(KzStage565State) == 28);
static_assert(offsetof(KzStage565State, crossing) == 20);
static_assert(offsetof(KzStage565State, inCombat) == 24);

class KzStage565Room : public KzRoom {
public:
    static constexpr int32_t kSpirits = 10;
    static constexpr int32_t kClusters = 4;

    // The floating descent: idle, starting, the glide to begin, gliding.
    enum Descent : int32_t { kIdle = 0, kStarting = 1, kBegin = 2, kGliding = 3 };

    explicit KzStage565Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage565Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;
    void OnNetCharacterCreated(KzCharacter* character) override;

    static KzStage565Room* Current();

private:
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    void Tint(KzCharacter* object) const;
    bool AtEdge() const;
    void SetUpCerberus();
    void PlaceSpirits(int32_t restored, bool network);
    void PrepareSpirit(int32_t slot);
    void TakeSpirit(int32_t slot, KzCharacter* spirit);
    void Climb();
    void BeginGlide();
    void Glide();
    void Warn(int32_t kind, int32_t& warned, int32_t condition);
    void HoldGuards(KzScript* script);
    static int32_t OnHeroEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroAttack(KzCharacter* character, KzAttackRecord* attack, int32_t* value);
    static int32_t OnHeroDied(KzCharacter* character);
    static int32_t OnMonsterDied(KzCharacter* character);
    static int32_t OnCerberusHit(KzCharacter* character, KzAttackRecord* attack, int32_t* value);
    static void OnEdgeTrigger(KzProximityTrigger* trigger, int32_t inside);
    static int32_t OnCrossingReply(KzConversationHookArgs* args, int32_t reason);
    static uint32_t OnScriptStep(KzScriptAtom* atom);

    KzStage565State state{};
    KzHero* hero = nullptr;
    KzMessageTree* tree565 = nullptr;
    KzMessageTree* tree560 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzObjectRef<KzCharacter> spirits[kSpirits];
    int32_t monsterDead[kSpirits] = {};
    int32_t monsterKind[kSpirits] = {};
    KzObjectRef<KzCharacter> cerberus;
    KzClusterObject* clusters[kClusters] = {};
    KzProximityTrigger* edge = nullptr;
    KzConversationPage* page = nullptr;
    int32_t deleteMonstersOnExit = 1;

    // The floating descent.
    int32_t levitateState = kIdle;
    int32_t levitateEntry = 0;
    KzVector levitateTarget;
    KzVector sinkVelocity;
    KzVector glideVelocity;
    double glideElapsed = 0.0;
    double glideDuration = 0.0;
    double sinkElapsed = 0.0;
    double nextMark = 0.0;
};
