// Room 530, the mouth of the hydra's cave: the three-headed hydra (world
// object 201) whose cut heads grow again unless their stumps are burned,
// Ilvane (202), who may fight beside the hero, the harvest of the dead
// hydra, and the ways out to the map and, once the body is harvested, into
// the cave behind (540).
#pragma once

#include "game/frame/KzCallback.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzSpeechGate.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzClusterObject;
class KzEffect;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzMonster;
class KzScript;
class KzScriptAtom;
class KzStats;
class KzTimer;
class Sound;
struct KzAttackRecord;

// Sizes the arrays by head, among them headState in the saved block. A value of 4 would push
// heroZone from 36 to 40 and heroPosition from 56 to 64, and the checks under the block would stop
// the build.
inline constexpr int32_t kStage530Heads = 3;

// The saved state block.
struct KzStage530State {
    int32_t mode;                      // 0: 0 alive, 1 dead (farewell due), 2 dead (network), 3 harvested
    int32_t ilvaneIntroDone;           // 4
    int32_t ilvaneAccepted;            // 8
    int32_t ilvaneDismissed;           // 12
    int32_t ilvaneAsked;               // 16
    int32_t ilvaneTactic;              // 20: 0 none, 1 beside the hero, 2 before the heads
    // Indexed by head, like regrowTimers and headBleeding. A zeroed block therefore has all three
    // heads on.
    int32_t headState[kStage530Heads]; // 24: 0 on, 1 cut, 2 burned, 3 the one it died by
    // Test for 3 before using this as a head index: headState[3] lies past the array, at offset 24
    // + 12 = 36, which is this field's own place.
    int32_t heroZone;                  // 36: 0-2 before a head, 3 none
    int32_t ilvaneHostile;             // 40
    // Here "none" is -1, not 3 as in heroZone, so the two cannot share one test.
    int32_t ilvaneSpot;                // 44: 0-2, -1 none
    int32_t headRegrown;               // 48
    // Fills the word at 52, so the fourteen 32-bit fields end at 56 and the doubles start on an
    // 8-byte boundary with no padding.
    int32_t reserved;                  // 52
    double heroPosition[3];            // 56: copied in when the block is taken
    double heroHeading;                // 80
};
// Fourteen words of 4 bytes and four doubles of 8 make 56 + 32 = 88. A field added, removed or
// resized changes the layout that saved blocks were written with.
static_assert(sizeof(KzStage530State) == 88);
static_assert(offsetof(KzStage530State, headState) == 24);
static_assert(offsetof(KzStage530State, heroPosition) == 56);

// Of the members, only state is laid out for saving. The script marks, timers, sounds and counts
// after it begin at their defaults in each new room, so a fact that must outlast the visit belongs
// in KzStage530State.
class KzStage530Room : public KzRoom {
public:
    explicit KzStage530Room(KzRoomServices* services);
    ~KzStage530Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    // Empty on purpose of the override: the room takes no step of its own when combat starts, and
    // a base version is not run either.
    void OnCombatStart() override {}
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    // The static hooks further down get no room among their arguments, so they need this to reach
    // its members.
    static KzStage530Room* Current();

    // Read by the tests.
    const KzStage530State& Block() const { return state; }
    int32_t HeadsAttached() const { return headsAttached; }
    int32_t HeroInArena() const { return heroInArena; }
    int32_t BurnRunning() const { return burnRunning; }
    // Null when the reference holds no object, which is the test HydraPresent makes. Callers must
    // check before use.
    KzMonster* Hydra() const { return hydra.Get(); }
    KzMonster* Ilvane() const { return ilvane.Get(); }
    const KzSpeechGate& Gate() const { return gate; }
    // A head outside 0 to 2 gives null instead of reading past the array, so heroZone's 3 can be
    // passed as it is. A valid head can give null too, because the timers start out null.
    const KzTimer* RegrowTimer(int32_t head) const {
        return head >= 0 && head < kStage530Heads ? regrowTimers[head] : nullptr;
    }

private:
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    // The last four words default to 0, so a code that needs no values is added with its target
    // alone.
    static void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t target,
                        int32_t w1 = 0, int32_t w2 = 0, int32_t w3 = 0, int32_t w4 = 0);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);

    bool HydraDead() const;
    // Tells only that an object is there. A dead hydra whose body is still in the room counts as
    // present; HydraDead is the separate question.
    bool HydraPresent() const { return hydra.Get() != nullptr; }
    bool NetworkGame() const;
    bool IlvanePresent() const { return ilvane.Get() != nullptr; }
    int32_t ClassMask() const;
    void MendSavedBlock();
    void SetUpHydra(int32_t restored);
    void RemoveHydra();
    void SetUpIlvane(int32_t restored);
    void RemoveIlvane();
    void ShowHeadParts(int32_t head);
    void SetPartInViews(int32_t part, int32_t shown);
    void RegionScript(int32_t block);
    void EnterZone(int32_t zone);
    void ApplyZoneReach(int32_t zone);
    void UpdateMusic(int32_t inArena);
    void PlayVictoryMusic();
    void PlayDeathSequence();
    void StartMusic(int32_t id);
    int32_t BurnedStumps() const;
    int32_t FirstCutHead() const;
    bool BurnNextStump(int32_t& head);
    KzScript* StartBurnScript(KzCharacter* burner);
    void OnStumpBurned(int32_t head);
    KzScript* BurnEffectScript(int32_t head);
    void MakeFireBolt(int32_t head, int32_t a, int32_t b);
    uint32_t RunSparks(KzScriptAtom* atom, int32_t head);
    void DropSparks();
    void AddHeadParts(KzScript* script, uint32_t cond, int32_t head, bool show, int32_t stepMs,
                      bool shortForm, bool reverse, int32_t startMs = 0);
    void HideHeadAtOnce(int32_t head);
    KzScript* PlaceIlvane();
    void CheckIlvaneApproach();
    void IlvaneBack();
    KzScript* HarvestHydra(int32_t who, KzCharacter* harvester);
    void RefreshHydraHealth();
    void CutHead(int32_t head);
    void RegrowHead(int32_t head);
    void Harvest();
    void Harvested(int32_t byIlvane);
    void IlvaneFarewell();
    void AskIlvane();
    void StartIlvaneFight(int32_t tactic);
    // Static, and so decided from the stats and damage passed in, without the room's own members.
    static bool IlvaneMustRetreat(const KzStats& stats, int32_t damage);
    void IlvaneRetreat();
    static uint32_t OnIlvaneHealed(KzScriptAtom* atom, int32_t);
    int32_t OnHydraEvent(int32_t type, KzRoomEvent* event);
    int32_t StumpEntry() const;

    static int32_t OnHeroEvent(KzCharacter* hero, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroHit(KzCharacter* hero, KzAttackRecord* attack, int32_t* value);
    static int32_t OnHydraNotify(KzCharacter* hydra, int32_t type, KzRoomEvent* event);
    static int32_t OnHydraHit(KzCharacter* hydra, KzAttackRecord* attack, int32_t* value);
    static int32_t HydraHit(KzCharacter* hydra, KzAttackRecord* attack, int32_t* value);
    static int32_t HydraCanAttack(KzCharacter* hydra, KzCharacter* target);
    static int32_t OnHeadCut(KzCharacter* hydra);
    static int32_t OnIlvaneEvent(KzCharacter* ilvane, int32_t type, KzRoomEvent* event);
    static int32_t OnIlvaneHit(KzCharacter* ilvane, KzAttackRecord* attack, int32_t* value);
    static void OnIlvaneAnswer(void* source, KzCallbackArg button);
    // The timer's argument carries the head, so one function can serve all three regrow timers.
    static void OnRegrowTimer(void* timer, KzCallbackArg head);
    static void OnFarewellTimer(void* timer, KzCallbackArg);
    static void OnHintTimer(void* timer, KzCallbackArg);
    static void OnMusicFadeTimer(void* timer, KzCallbackArg);
    static void OnMusicEndedTimer(void* timer, KzCallbackArg);
    static uint32_t CallAskIlvane(KzScriptAtom* atom, int32_t);

    // The braces zero the whole block. Zero is not "none" everywhere: until they are set, heroZone
    // reads as before head 0 and ilvaneSpot as spot 0.
    KzStage530State state{};
    KzSpeechGate gate;

    KzHero* hero = nullptr;
    KzObjectRef<KzMonster> hydra;
    KzObjectRef<KzMonster> ilvane;
    KzMessageTree* tree300 = nullptr;
    KzMessageTree* tree530 = nullptr;
    KzMessageTree* tree535 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzGraphic* picture = nullptr;
    KzClusterObject* fireBolt = nullptr;
    KzEffect* sparks[20] = {};
    Sound* battleMusic = nullptr;
    int32_t battleMusicId = 0;
    Sound* ambientLoop = nullptr;
    Sound* breathing = nullptr;
    KzTimer* regrowTimers[kStage530Heads] = {};
    KzTimer* hintTimer = nullptr;
    KzTimer* farewellTimer = nullptr;
    KzTimer* musicFadeTimer = nullptr;
    KzTimer* musicEndedTimer = nullptr;

    int32_t heroInArena = 0;
    int32_t arrivalRunning = 0;
    int32_t burnRunning = 0;
    int32_t ilvaneSpeaking = 0;
    int32_t ilvaneScriptRunning = 0;
    int32_t ilvaneRecovering = 0;
    int32_t ilvaneEngaged = 0;
    int32_t ilvaneApproached = 0;
    int32_t approachStamp = 0;
    // Kept outside the saved block, so it starts at 0 in a new room whatever headState holds.
    int32_t headsAttached = 0;
    int32_t headBleeding[kStage530Heads] = {};
    // Starts at -1, unlike approachStamp, which keeps the initial value distinct from a stamp of
    // 0.
    int32_t bloodStamp = -1;
};
