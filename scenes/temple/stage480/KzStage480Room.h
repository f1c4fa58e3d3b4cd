// Room 480, the oracle room: a temple with a stone Sibyl. A coin brings her
// to life for a prophecy by the hero's class (in a network game, by the rite
// in progress); she turns back to stone and may bring the destiny into view.
// The room also holds the lotus, a basin that gives the amulet during rite
// five of a network game, a conversation, four light zones that shade the
// hero, drifting smoke, a chain of music pieces and two fatal actions.
#pragma once

#include "game/frame/KzVector.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzConversationPage;
class KzEffect;
class KzGraphic;
class KzHero;
class KzItemObject;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;

// The saved state block.
struct KzStage480State {
    int32_t reserved;     // 0: 0
    int32_t introPending; // 4: 1 in a new room object; cleared when the opening music plays
    int32_t consulted;    // 8: the Sibyl has been paid at least once
    int32_t lotusGlow;    // 12: 1 while the lotus glows (the effect itself is not saved)
};
static_assert(sizeof(KzStage480State) == 16);
static_assert(offsetof(KzStage480State, introPending) == 4);
static_assert(offsetof(KzStage480State, consulted) == 8);
static_assert(offsetof(KzStage480State, lotusGlow) == 12);

class KzStage480Room : public KzRoom {
public:
    explicit KzStage480Room(KzRoomServices* services) : KzRoom(services) { state.introPending = 1; }
    ~KzStage480Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnCombatEnd(int32_t) override {}
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage480Room* Current();

    // The end of an offering's script.
    void ForgetOracle();

    // What the room keeps for the visit (read by the room's tests): the
    // piece of the music chain (0 none), the pause that grows by 3000 ms on
    // the chain's long rows, the running offering and gestures, the hero's
    // light level and the spell target list.
    int32_t musicId = 0;
    int32_t musicPause = 0;
    KzScript* oracleScript = nullptr;
    KzScript* gestureScript = nullptr;
    double heroTint = 0.7;
    int32_t spellTargetCount = 0;
    KzStage480State state{};

private:
    // Set-up.
    void SetUpSibyls();
    void StartLoops();
    void StartSmoke();
    void SetSpellTargets();
    void AddSpellTarget(int32_t entry);
    bool Flag(int32_t flag) const;
    KzHero* Hero() const;
    KzScript* NewScript(int32_t capacity);
    static void AddCode(KzScript* script, uint32_t cond, intptr_t delay, int32_t code);

    // The music chain.
    void PlayPiece(int32_t id, int32_t delay);
    static void OnMusicDone(void* source, intptr_t argument);
    void NextPiece();
    void ReleaseSound(Sound*& sound, int32_t fadeMs);

    // The hero's light.
    void SetHeroTint(double level);

    // Script codes and the gestures.
    static uint32_t OnScriptAtom(KzScriptAtom* atom);
    uint32_t RunCode(KzScriptAtom* atom);
    void Smoke();
    void AgePuffs();
    void ForgetPuffs();
    static void GestureLoop(void* source, intptr_t argument);
    void StartGestures();
    void StopGestures();
    void DeleteLotusGlow();

    // Events (KzStage480Events.cpp).
    int32_t OnActQuery(KzRoomEvent* event);
    int32_t OnAct(KzRoomEvent* event);
    int32_t OnLook(KzRoomEvent* event);
    int32_t OnItemQuery(KzRoomEvent* event);
    int32_t OnSpellQuery(KzRoomEvent* event);
    int32_t OnSpellAt(KzRoomEvent* event);
    KzItemObject* ClickedItem(const KzRoomEvent* event) const;
    bool IsLotus(const KzRoomEvent* event) const;
    bool IsDestiny(const KzRoomEvent* event) const;
    void Pay();
    void OfferOther(bool onLotus);
    void AddWalkToSibyl(KzScript* script, bool both);
    int32_t Prophecy() const;
    int32_t RiteInProgress() const;
    void TakeLotus();
    void TakeDestiny(int32_t id);
    void UseBasin();
    void StartTalk();
    void Say(int32_t noun, int32_t verb, int32_t condition);
    static int32_t OnSibylEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroNotify(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnSibylAnswer(KzConversationHookArgs* answer, int32_t kind);
    void FallIntoCleft();

    KzMessageTree* roomTree = nullptr;
    KzMessageTree* talkTree = nullptr;
    KzObjectRef<KzCharacter> sibylAlive;
    KzObjectRef<KzCharacter> sibylStone;
    KzGraphic* viewGraphic = nullptr;
    KzObjectRef<KzWorldObject> lotusObject;
    KzEffect* lotusGlow = nullptr;
    KzObjectRef<KzHero> hero;
    int32_t netGame = 0;
    int32_t crossedFirst = 0;
    int32_t crossedSecond = 0;
    int32_t zoneBright = 0;
    int32_t zoneLight = 0;
    int32_t zoneDim = 0;
    int32_t zoneDark = 1;
    KzConversationPage* conversationPage = nullptr;
    Sound* musicSound = nullptr;
    int32_t musicDelay = 0;
    Sound* ambientLoop = nullptr;
    Sound* sourceLoop = nullptr;
    static constexpr int32_t kMaxSpellTargets = 3;
    KzVector spellTargets[kMaxSpellTargets];
    int32_t shuttingDown = 0;
    int32_t fatalStarted = 0;
    // The smoke's puffs that still rise: each lives until ten seconds have
    // passed and its size is on the way down below 0.1.
    static constexpr int32_t kMaxPuffs = 6;
    KzEffect* puffs[kMaxPuffs] = {};
    int32_t puffEnds[kMaxPuffs] = {};
    KzVector destinyPoint;
    double destinyHeading = 0.0;
    int32_t destinyRegion = -1;
};
