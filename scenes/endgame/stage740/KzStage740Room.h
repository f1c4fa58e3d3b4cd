// Room 740, the last fight with the dragon, entered from room 735 once the
// dragon has fled: the dragon (world object 550) arrives in a flight, the
// party (551-555) fights it with the health and potions room 735 left in
// the world state objects 542-549, and when its health reaches 0 the
// victory epilogue plays and the game goes on in room 240. A losing ending
// (Ilvane without potions, or the hero's death) ends with movie 5 and the
// notice of defeat.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/world/KzScriptAtom.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzDragonFight.h"
#include "scenes/framework/KzEndgameMusic.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzSpeechGate.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzClusterObject;
class KzCombatant;
class KzConversationPage;
class KzEffect;
class KzMessageTree;
class KzNpc;
class KzScript;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block (100 bytes, as saved games hold it).
struct KzStage740State {
    uint8_t reserved0;     // 0
    uint8_t reserved1;     // 1
    uint8_t heroHeard;     // 2: never set here, read by the hero's spell filter
    uint8_t reserved3;     // 3
    int32_t stage;         // 4: 0-5, as room 735 chose it
    int32_t phase;         // 8: 2 on every entry
    int32_t potions553;    // 12
    int32_t potions554;    // 16: held by 554
    int32_t gifts555;      // 20
    int32_t gifts551;      // 24
    int32_t potions552;    // 28
    int32_t reserved32[3]; // 32
    uint8_t toggled;       // 44: every object event toggles it
    uint8_t fireSaid;      // 45
    uint8_t reserved46[2]; // 46
    uint8_t reserved48[8]; // 48: 554's filter reads byte 51
    int32_t reserved56;    // 56
    int32_t reserved60[2]; // 60: the largest integer on a new game
    int32_t ending;        // 68: 4 once a losing ending has begun
    int32_t reserved72;    // 72
    int32_t out555;        // 76
    int32_t out551;        // 80
    int32_t state553;      // 84
    int32_t state554;      // 88
    int32_t music;         // 92: the music state, kept by GetStateBlock
    int32_t dragonArrived; // 96
};
static_assert(sizeof(KzStage740State) == 100);
static_assert(offsetof(KzStage740State, toggled) == 44);
static_assert(offsetof(KzStage740State, ending) == 68);
static_assert(offsetof(KzStage740State, music) == 92);
static_assert(offsetof(KzStage740State, dragonArrived) == 96);

// The fighters' slots (world objects 551, 552, 555, 554, 553 and 550).
enum KzStage740Fighter : int32_t {
    k740Sorvel,  // 551
    k740Ilvane,  // 552
    k740Lurelle, // 555
    k740Bramul,  // 554
    k740Marn,    // 553
    k740Dragon,  // 550
    k740Fighters,
};

class KzStage740Room : public KzRoom {
public:
    explicit KzStage740Room(KzRoomServices* services);
    ~KzStage740Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage740Room* Current();

    int32_t Now() const;
    bool FightDecided() const { return dragonDead != 0 || state.ending == 4; }
    void SetMusic(int32_t next, int32_t fadeMs);
    int32_t Comment(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, int32_t priority);
    void Sanitise();
    KzCombatant* Fighter(int32_t slot) const;
    static int32_t SlotOf(const KzCharacter* character);
    static bool Shown(const KzCharacter* character);
    static bool Alive(const KzCharacter* character);
    void Hide(KzCharacter* character);
    int32_t StateValue(int32_t id, int32_t fallback) const;

    // Fighters (KzStage740Fighters.cpp).
    void SetUpFighters(int32_t restored);
    void SetUpStage();
    void ReleaseHooks();
    static const KzHeroHooks kHeroHooks;
    int32_t Talk(int32_t slot);
    int32_t GiveItem(int32_t slot, KzRoomEvent* event);
    void Heal(KzCharacter* target);
    void Rescue(KzCharacter* character);
    static int32_t HeroEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t FighterEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t HeroAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t* notice);
    static int32_t CompanionAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t* notice);
    static int32_t DragonAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t* notice);
    static int32_t HeroSpell(KzCharacter* character, KzCharacter* caster, int32_t spell, int32_t a, int32_t b,
                             int32_t c);
    static int32_t HeroDied(KzCharacter* character);
    static int32_t CompanionDied(KzCharacter* character);
    static int32_t DefaultDeath(KzCharacter* character);
    static int32_t DragonTargetable(KzCharacter* character);
    static int32_t OnReply(KzConversationHookArgs* reply, int32_t reason);

    // Sequences (KzStage740Sequences.cpp).
    KzScript* NewScript(int32_t capacity);
    void AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, KzScriptValue target,
                 int32_t a = 0);
    KzScriptAtom* AddComment(KzScript* script, uint32_t cond, intptr_t delay, KzMessageTree* tree,
                             int32_t noun, int32_t verb, int32_t condition, int32_t priority);
    static uint32_t ScriptAction(KzScriptAtom* atom);
    uint32_t RunAction(KzScriptAtom* atom);
    void StartArrival();
    void LosingEnding();
    void Victory();
    static void OnMovieEnd(void* source, KzCallbackArg argument);

    KzStage740State state{};
    Sound* loop = nullptr; // 60667
    int32_t movieWait = 0;
    uint8_t dragonDead = 0;
    KzSpeechGate sayer;
    KzEndgameMusic music;
    double savedReach = 15.0;
    KzObjectRef<KzCombatant> fighters[k740Fighters];
    KzObjectRef<KzNpc> pillar;
    KzObjectRef<KzClusterObject> fires[2];
    KzEffect* glow = nullptr;
    int32_t lastRescue = 0;
    uint8_t rescueRunning = 0;
    int32_t lastCombatCheck = 0;
    KzMessageTree* roomTree = nullptr;      // 730
    KzMessageTree* dialogueTree = nullptr;  // 732
    KzMessageTree* characterTree = nullptr; // 199
    KzMessageTree* narrationTree = nullptr; // 731
    KzConversationPage* page = nullptr;
};
