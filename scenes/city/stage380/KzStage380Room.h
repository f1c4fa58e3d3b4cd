// Room 380, the adventurers' guild hall. On each entry the room picks one of
// thirteen scenes from the game flags; each scene has a cast of guild
// members (champions 3, 4 and 2 of the arena) and a speech with a
// conversation that plays once: acting on the right member plays it and sets
// the scene's flag, so the next entry moves on. The hall also offers an hour
// of rest, an exercise that trains the hero while his stamina lasts, two
// sources of topics and a page of its own; two items can be handed to
// champion 3. Walking into the exit region leaves for the low town (230).
//
// The room object holds the saved state block first; everything after it
// lives for one visit.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzClusterObject;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzScript;
class KzScriptAtom;
class KzTimer;
class Sound;
struct KzRoomEvent;

// The saved state block: three 32-bit words.
struct KzStage380State {
    int32_t scene;    // 0: the scene 1-13 chosen on entry
    int32_t cast;     // 4: the cast 1-3 (who is present)
    int32_t restored; // 8: the argument of the latest Init
};
static_assert(sizeof(KzStage380State) == 12);
static_assert(offsetof(KzStage380State, restored) == 8);

class KzStage380Room : public KzRoom {
public:
    static constexpr int32_t kScenes = 13;

    explicit KzStage380Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage380Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage380Room* Current();

    KzStage380State state{};

private:
    void ChooseScene();
    void CreateCast();
    KzCharacter* MakeMember(int32_t kind, int32_t nameNoun, int32_t entry, KzCharacter::NotifyHookFn hook,
                            char* name);
    bool PlaySpeech(KzCharacter* speaker, int32_t noun);
    int32_t MemberEvent(int32_t who, int32_t type, KzRoomEvent* event);
    int32_t GiveToChampion3();
    void OpenTopics(int32_t noun, KzConversationHook hook, KzConversationPage** held);
    void Rest();
    void StartExercise();
    void EndExercise();
    void Leave();
    KzScript* NewScript(int32_t capacity, bool withCallback);
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code);
    void ForgetSound(Sound*& sound);
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    KzHero* Hero() const;
    void EndPage(KzConversationPage*& held);

    static int32_t OnGuildMasterEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnChampion4Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnChampion2Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static uint32_t OnGuildAtom(KzScriptAtom* atom);
    static int32_t OnChampion4Topic(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnSceneTopic(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnTopic19(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnTopic24(KzConversationHookArgs* reply, int32_t kind);
    static void OnExerciseTick(void* timer, KzCallbackArg argument);
    static int32_t OnExerciseKey(const char keys[23]);

public:
    // The visit (not saved).
    KzConversationPage* page24 = nullptr;
    KzConversationPage* page19 = nullptr;
    KzConversationPage* page5 = nullptr; // champion 4's
    int32_t tickInterval = 1000;
    int32_t firstTalk = 1;
    int32_t exercising = 0;
    KzGraphic* exercisePicture = nullptr;
    KzGraphic* door = nullptr;
    KzMessageTree* tree300 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzMessageTree* tree380 = nullptr;
    KzMessageTree* tree385 = nullptr;
    Sound* ambience = nullptr;
    KzObjectRef<KzCharacter> champion3;
    KzObjectRef<KzCharacter> champion4;
    KzObjectRef<KzCharacter> champion2;
    KzTimer* exerciseTimer = nullptr;
    KzClusterObject* cluster = nullptr;
    Sound* loopA = nullptr;
    Sound* loopB = nullptr;
    Sound* music = nullptr;
    int32_t musicPlaying = 0;
    int32_t busyHeld = 0; // the hero's busy counter as the exercise raised it
    int32_t lockHeld = 0; // the hero's lock and the save permission it holds back
    char names[3][30] = {};
};
