// Room 220, the streets of the upper town: the square between the hall of
// kings (room 240, behind two gate guards), the arena (room 350, behind a
// door open at certain hours), a house entered by its door or over the
// roofs (room 360), a rooftop passage to room 370 and a passage spot to
// room 415. A day and a night loop cross-fade, the gate closes in the
// evening, a night figure walks the street after dark, the night watch
// stands here once a guard or the night figure has fallen, and a visitor
// waits in the square at points of the story.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzConversationPage;
class KzGraphic;
class KzMessageTree;
class KzMonster;
class KzScript;
class KzTimer;
class Sound;
struct KzAttackRecord;
struct KzConversationHookArgs;
struct KzRoomEvent;
struct KzScriptAtom;

// The saved state block.
struct KzStage220State {
    int32_t unused[3];      // 0: saved as they are
    int32_t visitor;        // 12: visitor code 0-7 (0 none)
    int32_t streetScene;    // 16: street scene 0-10
    int32_t savedStage;     // 20: copy of the rooftop stage
    int32_t visitorTimerOn; // 24: the visitor's minute runs
    int32_t visitorGone;    // 28: the visitor left the square this entry
};
static_assert(sizeof(KzStage220State) == 32);

class KzStage220Room : public KzRoom {
public:
    explicit KzStage220Room(KzRoomServices* services);
    ~KzStage220Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage220Room* Current();

    // The rules of entry and of the arena's door.
    int32_t ChooseStreetScene() const;
    int32_t ChooseVisitor() const;
    bool ArenaOpen() const;
    // The growth of a monster hit with strength s: its base values rise,
    // bounded so that no value overflows.
    static void Grow(KzMonster* monster, int32_t strength);

private:
    bool Flag(int32_t n) const;
    void SetFlag(int32_t n, bool on);
    bool SinglePlayer() const;
    double Time() const;
    bool IsDay() const;
    bool IsWakingHours() const;
    bool IsNight() const;
    bool IsDarkHours() const;
    void SetStage(int32_t stage);
    void SetUpCharacters(int32_t restored);
    void StartVisitorTimer();
    void StartStreetLoops(int32_t day, int32_t night);
    void UpdateStreetLoops();
    Sound* NewLoop(int32_t sound, double volume, int32_t fade);
    void UpdateGate();
    void UpdateArenaDoor();
    void GateWatch();
    void GateStop();
    KzScript* NewScript(int32_t capacity);
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, const void* object);
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzConversationPage* Talk(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                             int32_t (*hook)(KzConversationHookArgs*, int32_t), int32_t talker = 1);
    const char* Name(int32_t noun) const;
    bool Hostile(const KzCharacter* c) const;

    // Events (the second source file).
    void TryEnterArena();
    int32_t Rooftop(int32_t type, KzRoomEvent* event);
    int32_t Climb(int32_t noun, int32_t type);
    int32_t LineUp(int32_t noun);
    int32_t LineDown(int32_t noun);
    void IntoTheHouseOverTheRoof();
    int32_t Noun22(int32_t type, KzRoomEvent* event);
    int32_t Noun23(int32_t type);
    int32_t Noun24(int32_t type);
    int32_t HouseDoor(int32_t type, KzRoomEvent* event);
    void LookAtHouse();
    void EnterHouse(int32_t condition);
    int32_t Passage(int32_t type, KzRoomEvent* event);
    void Arrest(int32_t flag, int32_t award, int32_t verb);
    bool NightCatch();
    int32_t GuardUseItem(KzRoomEvent* event);
    int32_t GuardAct(KzCharacter* guard, KzRoomEvent* event);
    int32_t VisitorUseItem(KzRoomEvent* event);
    void VisitorAct();
    int32_t VisitorGift();
    void OpenVisitorTopic(int32_t topic);
    void StartAttackScene();
    void EscortToHall();
    uint32_t RunCode(KzScriptAtom* atom);

public:
    // Filters, callbacks and conversation hooks.
    static int32_t GuardFilter(KzCharacter* guard, int32_t type, KzRoomEvent* event);
    static int32_t GuardAttacked(KzCharacter* guard, KzAttackRecord* attack, int32_t* value);
    static int32_t OnStreetDefeat(KzCharacter* fallen);
    static int32_t Object19Filter(KzCharacter* figure, int32_t type, KzRoomEvent* event);
    static int32_t Object19Attacked(KzCharacter* figure, KzAttackRecord* attack, int32_t* value);
    static int32_t Object20Filter(KzCharacter* object, int32_t type, KzRoomEvent* event);
    static int32_t Object20Attacked(KzCharacter* object, KzAttackRecord* attack, int32_t* value);
    static int32_t VisitorFilter(KzCharacter* visitor, int32_t type, KzRoomEvent* event);
    static uint32_t OnStreetAtom(KzScriptAtom* atom);
    static uint32_t OpenGate(KzScriptAtom* atom, int32_t value);
    static uint32_t CloseGate(KzScriptAtom* atom, int32_t value);
    static uint32_t CastLight(KzScriptAtom* atom, int32_t value);
    static void OnVisitorTimer(void* timer, KzCallbackArg argument);
    static int32_t OnVisitorTalk(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnVisitorMenu(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnGuardTalk(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnObject19Talk(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnSpot24Talk(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnSpot14Talk(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnHouseDoorTalk(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnNoun22Talk(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnPlainTalk(KzConversationHookArgs* args, int32_t reason);

private:
    KzStage220State state;
    KzMessageTree* tree225; // the room
    KzMessageTree* tree199; // names
    KzCharacter* attacker;
    KzCharacter* hero;
    KzCharacter* watchmen[5];
    KzWorldObject* object21;
    int32_t object19Inactive;
    int32_t object20Defeated;
    int32_t guard17Defeated;
    int32_t guard18Defeated;
    int32_t viewPictureAttached;
    Sound* dayLoop;
    Sound* nightLoop;
    int32_t enteringArena;
    int32_t greetingPending;
    int32_t dayLoopOn;
    int32_t nightLoopOn;
    int32_t arenaDoorOpen;
    KzVector lightPoint; // entry point 26
    int32_t spotSoundOn;
    int32_t houseUnlocked;
    int32_t visitorTopicShown;
    int32_t guardQueryPending;
    int32_t nearArenaDoor;
    int32_t gateClosed;
    int32_t stage;
    int32_t previousRoom;
    int32_t daySound;
    int32_t nightSound;
    KzConversationPage* visitorPage;

    Kz2DObject* streetObject; // 22, loops
    Kz2DObject* arenaDoor;    // 23
    KzGraphic* gatePicture;
    KzGraphic* houseDoorPicture;
    KzMessageTree* tree220; // the people
    KzMessageTree* tree221;
    KzMessageTree* tree200; // the night watch
    KzCharacter* guard17;
    KzCharacter* guard18;
    KzCharacter* object19;
    KzCharacter* object20;
    KzCharacter* visitor;
    KzCharacter* escort;
    Sound* spotLoop; // the noun-24 loop
    KzTimer* visitorTimer;
    double entryTime;
    int32_t ambienceStarted;
    int32_t doorWalkOpen;
    int32_t doorWalkClosed;
    int32_t gateWatched;
    int32_t gateStopped;
    int32_t witnessed;
    int32_t firstBlow;
    int32_t topic;     // of the last gift
    int32_t visible19; // the night figure is shown
    int32_t visible20;
};
