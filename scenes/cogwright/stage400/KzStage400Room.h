// Room 400, the scientists' house: two floors joined by a lift, a
// workbench where the hero makes wings, two picture boards, three pages of
// the engine (a swinging picture, a test and the lab's keypad) and, in the
// last scene of the story, a hidden lab under the floor. The story scene
// (1-7) is chosen from the flags and the time of day at every entry; one of
// the two scientists is awake, Galdrick by day and Tessamar by night.
#pragma once

#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzHero;
class KzMessageTree;
class KzNpc;
class KzType4Object;
class Kz2DObject;
class Sound;
class KzScript;
struct KzConversationHookArgs;
struct KzRoomEvent;
struct KzScriptAtom;

// The saved state block.
struct KzStage400State {
    int32_t scene;          // 0: 1-7, chosen at every set-up
    int32_t heroUpstairs;   // 4
    int32_t tessamarTalked; // 8
    int32_t galdrickTalked; // 12
    int32_t labLocked;      // 16: 1 at every set-up
    int32_t reserved20;     // 20
    int32_t galdrickUp;     // 24
    int32_t tessamarUp;     // 28
};
static_assert(sizeof(KzStage400State) == 32);
static_assert(offsetof(KzStage400State, labLocked) == 16);
static_assert(offsetof(KzStage400State, tessamarUp) == 28);

// What the scene choice reads and what it decides.
struct KzStage400Story {
    bool day;
    bool riteOneBegun, riteOneDone, riteThreeBegun, riteFourBegun, riteFiveBegun, riteSixBegun;
    bool cgd1, cgn1, cgd4, cgn4;
};

class KzStage400Room : public KzRoom {
public:
    static constexpr int32_t kLiftFrames = 28;

    explicit KzStage400Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage400Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatStart() override {}
    void OnCombatEnd(int32_t) override {}
    void OnViewChanged(int32_t) override {}
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage400Room* Current();

    // The first scene of the table whose condition holds.
    static int32_t ChooseScene(const KzStage400Story& story);
    // The hero's height on the lift at a platform frame; a frame outside
    // the lift's 28 is taken as the nearest end.
    static double LiftHeight(int32_t frame);
    static bool IsDay(double timeOfDay);

    static uint32_t OnScriptAtom(KzScriptAtom* atom);
    static void OnLabPageDone(int32_t solved);
    static void ClosePicturePage(int32_t element);
    static int32_t OnGaldrickEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnTessamarEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnThirdNpcEvent(KzCharacter* character, int32_t type, KzRoomEvent* event);
    static int32_t OnGaldrickAnswer(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnTessamarAnswer(KzConversationHookArgs* args, int32_t reason);
    static uint32_t TalkToGaldrick(KzScriptAtom* atom, int32_t value);
    static uint32_t TalkToTessamar(KzScriptAtom* atom, int32_t value);

    int32_t Scene() const { return state.scene; }
    bool GaldrickActive() const { return galdrickActive != 0; }

private:
    // One scientist's numbers (Galdrick 0, Tessamar 1).
    struct Scientist;
    static const Scientist kScientists[2];

    void ChooseAndMarkScene();
    void PlaceCharacters(int32_t restored);
    void PlaceScientist(int32_t who, int32_t entry);
    void SetUpWorkbench();
    void StartMusic();
    void StartArrival();
    bool Day() const;
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag);
    void AwardFlag(int32_t flag);
    void Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    void TakeOne(int32_t item);
    int32_t SelectedItem() const;
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code);
    void HoldRoom(int32_t delta);

    int32_t OnAct(KzRoomEvent* event);
    int32_t OnUseItem(KzRoomEvent* event);
    int32_t RideLift();
    void StepLift();
    int32_t LiftFrame(double ms);
    int32_t ActOnLowerBoard();
    bool AwakeHasHadPizza(bool say);
    int32_t MakeWings();
    void ShowUpperPictures();
    void ShowLowerPictures();
    void ShowPicture(int32_t& counter, int32_t first);
    void RunAtom(int32_t code);

    int32_t OnScientistEvent(int32_t who, int32_t type, KzRoomEvent* event);
    void Talk(int32_t who);
    void OnAnswer(int32_t who, KzConversationHookArgs* args, int32_t reason);

    KzStage400State state{};

    KzMessageTree* roomTree = nullptr;
    KzMessageTree* talkTree = nullptr;
    KzMessageTree* nameTree = nullptr;
    KzHero* hero = nullptr;
    KzObjectRef<KzCharacter> scientists[2];
    KzObjectRef<KzCharacter> thirdNpc;
    Kz2DObject* liftPlatform = nullptr;
    KzType4Object* labFloor = nullptr;
    Sound* musicSound = nullptr;
    Sound* roomHum = nullptr;
    Sound* machineHum = nullptr;
    Sound* liftSound = nullptr;
    int32_t upperPicture = -1;
    int32_t lowerPicture = -1;
    int32_t galdrickActive = 1;
    int32_t liftRising = 0;
    int32_t liftLowering = 0;
    double liftClock = 0.0; // ms of the ride, where the platform's frames are not timed
    int16_t lookCondition[2] = {0, 0};
};
