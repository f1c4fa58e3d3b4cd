// Room 735, the endgame battle at the dragon blood pool: the hero and up to
// five companions (world objects 537-541) fight the dragon (536). A stage
// chosen on the first entry decides who stands beside the hero; the fight
// ends when the party binds the dragon at the pillar and beats it to half
// its health, or a sacrifice decides it (both: the dragon flies off and the
// game goes on in room 740), or with a losing ending (a movie and a notice).
// The room leaves the dragon's and the companions' health and potions in the
// world state objects 542-549 for room 740.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/world/KzScriptAtom.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzDragonFight.h"
#include "scenes/framework/KzEndgameMusic.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzSpeechGate.h"

#include <cstddef>
#include <cstdint>

// Declares the block that saved games hold and the room object that works on it. The block, state,
// carries the course of the fight across a save; the members after it are working data such as
// object references, sounds, effects and message trees. The virtual methods are the room's entry
// points, and the static ones have plain function signatures so that they can serve as callbacks
// for characters, scripts and movies. Methods of all three groups (room, fighters, sequences)
// share the same members, so a change to a field can affect each group.
class KzCharacter;
class KzClusterObject;
class KzCombatant;
class KzConversationPage;
class KzEffect;
class KzGraphic;
class KzMessageTree;
class KzNpc;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block (136 bytes, as saved games hold it).
struct KzStage735State {
    int32_t openingDone;      // 0
    // While 0 the dragon regenerates and prompts may come; once set, both stop, new beams are blue
    // and the pillar gets another talk topic.
    uint8_t dragonBound;      // 4
    uint8_t reserved5;        // 5
    uint8_t heroHeard;        // 6
    uint8_t reserved7;        // 7
    // Chosen on the first entry: 5 in a network game, 0 or 1 with Sorvel alive, 2 or 3 with
    // Lurelle, otherwise 4.
    int32_t stage;            // 8: 0-5
    int32_t phase;            // 12: 0-2, worked out on every entry
    int32_t potions539;       // 16
    int32_t potions540;       // 20: held by 540
    int32_t gifts541;         // 24
    int32_t gifts537;         // 28
    // Starts at 8 below difficulty 34, otherwise at 4.
    int32_t potions538;       // 32
    int32_t poseCount;        // 36
    int32_t sacrificeAsks;    // 40
    // 1 while the hero holds the pillar; Update clears it when the angle reaches 0 or the pillar
    // is gone.
    int32_t holdActive;       // 44
    // The number of timeline prompts dealt with, whether or not they were spoken; at 3 there are
    // none left.
    int32_t timelineStep;     // 48: 0-3
    // Permission for beams, not proof that they exist: CreateBeams needs 1, RemoveBeams sets 0.
    int32_t beamsOn;          // 52
    // Flipped by object events with a code other than 14, and read by Update for the burning.
    uint8_t fireZone;         // 56
    uint8_t reserved57;       // 57
    uint8_t reserved58;       // 58
    uint8_t sacrificePending; // 59
    uint8_t sequence541Done;  // 60
    uint8_t sacrificed539;    // 61
    uint8_t sacrificed540;    // 62
    uint8_t heroSacrificed;   // 63
    int32_t lastFireDamage;   // 64: ms
    // The largest integer until regeneration is started.
    int32_t lastRegeneration; // 68: ms
    // The largest integer while the timer is off. Init recomputes it from elapsed after a restore,
    // so it may be negative.
    int32_t fightStart;       // 72: ms
    int32_t ending;           // 76: 0, 2 the hero's sacrifice, 4 a losing ending
    int32_t reserved80;       // 80
    int32_t reserved84;       // 84
    int32_t out537;           // 88: 0, 2 after its sacrifice
    int32_t state539;         // 92: 0 fighting, 1 at the pillar, 2 sacrificed
    int32_t state540;         // 96
    // Nonzero keeps Update from calling LosingEnding when the time is up.
    int32_t timeoutDisarmed;  // 100
    // Up to date only just after GetStateBlock; code that needs the running time has to use Now()
    // and fightStart.
    int32_t elapsed;          // 104: ms, written by GetStateBlock
    // 120000 or 140000 in a running fight; Sanitise turns other values into 0 and stops the timer
    // with them.
    int32_t fightDuration;    // 108: ms
    int32_t fightTimerOn;     // 112
    // Set only once the line has been accepted, so that it is heard once.
    int32_t trigger14Said;    // 116
    int32_t dragonSubdued;    // 120
    int32_t dragonGone;       // 124
    int32_t partyCount;       // 128
    int32_t lastPrompt;       // 132: ms since the fight start
};
// These stop the build if a change of type or padding would shift the fields and make older saves
// unreadable.
static_assert(sizeof(KzStage735State) == 136);
static_assert(offsetof(KzStage735State, fireZone) == 56);
static_assert(offsetof(KzStage735State, lastFireDamage) == 64);
static_assert(offsetof(KzStage735State, ending) == 76);
static_assert(offsetof(KzStage735State, elapsed) == 104);
static_assert(offsetof(KzStage735State, lastPrompt) == 132);

// The fighters' slots (world objects 537, 538, 541, 540, 539 and 536).
enum KzStage735Fighter : int32_t {
    k735Sorvel,  // 537
    k735Ilvane,  // 538
    k735Lurelle, // 541
    k735Bramul,  // 540
    k735Marn,    // 539
    k735Dragon,  // 536
    k735Fighters,
};

class KzStage735Room : public KzRoom {
public:
    explicit KzStage735Room(KzRoomServices* services);
    ~KzStage735Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnCombatEnd(int32_t) override {}
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    // Code 14 leads to a one-time comment; other codes switch the fire zone.
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    // Gives static callbacks a way to the room object. It is valid only while this room is the
    // current one.
    static KzStage735Room* Current();

    // Room.
    int32_t Now() const;
    // True after a sacrifice, after a losing ending or once the dragon is beaten; OnObjectEvent
    // then withholds its comment.
    bool FightDecided() const;
    void SetMusic(int32_t music, int32_t fadeMs);
    void CreateBeams();
    void RemoveBeams();
    void MoveBeams();
    void PromptRule();
    void Sanitise();
    int32_t Comment(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, int32_t priority);

    // Fighters (KzStage735Fighters.cpp).
    void SetUpFighters(int32_t restored);
    void ReleaseHooks();
    static const KzHeroHooks kHeroHooks;
    KzCombatant* Fighter(int32_t slot) const;
    static bool Shown(const KzCharacter* character);
    static bool Alive(const KzCharacter* character);
    static int32_t SlotOf(const KzCharacter* character);
    void Hide(KzCharacter* character);
    int32_t GiveItem(int32_t slot, KzRoomEvent* event);
    int32_t Talk(int32_t slot);
    void Ask();
    void OpenSacrificeQuestion();
    void ClosePage();
    void ChooseReply(int32_t slot, int32_t choice);
    void Sequence541();
    void HelpAtPillar(int32_t slot);
    void Heal(KzCharacter* target);
    static int32_t HeroEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t FighterEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t HeroAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t* notice);
    static int32_t CompanionAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t* notice);
    static int32_t DragonAttacked(KzCharacter* character, KzAttackRecord* attack, int32_t* notice);
    static int32_t HeroSpell(KzCharacter* character, KzCharacter* caster, int32_t spell, int32_t a, int32_t b,
                             int32_t c);
    static int32_t DragonSpell(KzCharacter* character, KzCharacter* caster, int32_t spell, int32_t a,
                               int32_t b, int32_t c);
    static int32_t HeroDied(KzCharacter* character);
    static int32_t CompanionDied(KzCharacter* character);
    static int32_t DefaultDeath(KzCharacter* character);
    static int32_t CompanionTargetable(KzCharacter* character);
    static int32_t DragonTargetable(KzCharacter* character);
    static int32_t OnReply(KzConversationHookArgs* reply, int32_t reason);
    static void OnQuestion(void* box, KzCallbackArg argument);

    // Sequences (KzStage735Sequences.cpp).
    KzScript* NewScript(int32_t capacity);
    // target and a to d are the action's own values, so their meaning depends on code, one of the
    // kHeal to kToRoom740 numbers.
    void AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code, KzScriptValue target,
                 int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0);
    KzScriptAtom* AddComment(KzScript* script, uint32_t cond, intptr_t delay, KzMessageTree* tree,
                             int32_t noun, int32_t verb, int32_t condition, int32_t priority);
    static uint32_t ScriptAction(KzScriptAtom* atom);
    uint32_t RunAction(KzScriptAtom* atom);
    void SetUpStage(int32_t restored);
    void CommonTail(KzScript* script);
    void ReturnToFight();
    void Rescue(KzCharacter* character, int32_t first, int32_t last);
    static int32_t PillarEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    int32_t PoseCount() const;
    void HoldTest();
    void CompletePillar();
    void LosingEnding();
    KzScript* SubdueScript();
    void StartSubdue();
    void HeroSacrifice();
    void CompanionSacrifice(int32_t slot, int32_t noun, int32_t verb, int32_t condition,
                            KzScript* first = nullptr);
    KzScript* Flight(KzScript* after);
    KzScript* Binding(KzCharacter* character);
    static void OnMovieEnd(void* source, KzCallbackArg argument);
    static uint32_t HoldTestCall(KzScriptAtom* atom);

    // The only member handed out by GetStateBlock; what must survive a save belongs in here.
    KzStage735State state{};
    Sound* musicLoop = nullptr; // 60667
    int32_t movieWait = 0;
    uint8_t dragonDead = 0;
    KzSpeechGate sayer;
    // Indexed by KzStage735Fighter. An entry may be empty, so the result of Fighter() is tested
    // for null before use.
    KzObjectRef<KzCombatant> fighters[k735Fighters];
    KzObjectRef<KzNpc> extra;       // kind 63
    KzObjectRef<KzNpc> secondExtra; // kind 62
    KzObjectRef<KzNpc> pillar;
    KzObjectRef<KzClusterObject> fires[6];
    KzObjectRef<KzClusterObject> flightCluster;
    // Each slot is registered with its effect and becomes null when the effect goes.
    KzEffect* beams[3] = {};
    Sound* beamSound = nullptr;
    KzGraphic* viewGraphics[2] = {};
    KzEffect* glow = nullptr;
    // This and lastRescue are game clock times outside the saved block, so a restore does not
    // bring them back.
    int32_t lastFireComment = 0;
    int32_t lastRescue = 0;
    uint8_t rescueRunning = 0;
    int32_t fightDecided = 0;
    int32_t counterSpell = 0;
    uint8_t dragonBeaten = 0;
    uint8_t posed540 = 0;
    uint8_t posed539 = 0;
    uint8_t sequence541Running = 0;
    const char* texts[2] = {};
    KzMessageTree* roomTree = nullptr;      // 730
    KzMessageTree* dialogueTree = nullptr;  // 732
    KzMessageTree* characterTree = nullptr; // 199
    KzMessageTree* narrationTree = nullptr; // 731
    KzConversationPage* page = nullptr;
    KzVector savedColours[2];
    // 1 while a prompt script is speaking; scripts hold its address, so it has to live as long as
    // they do.
    int32_t promptLock = 0;
    KzEndgameMusic music;
    int32_t questionPending = 0;
};
