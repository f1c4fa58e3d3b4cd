// Room 280, the thieves' guild. The guildmaster sells membership for 100
// and runs a shop and a fence for members; a practice dummy with a bell
// trains pickpocketing; a lock practice runs the staged game for a fee by
// level; the guild's account page opens at the board. On arrival one of
// eleven guild scenes is chosen; two are long scripted events: the
// initiation (the hero sleeps till morning and is sent to the bank) and the
// closing ceremony (ending in the fast game and the credits).
//
// The guild's own record lives in the game state (block offsets 612-659):
// the day of the last scene, the lock game's level and the dummy's score.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzConversationPage.h"
#include "game/world/KzCharacter.h"
#include "scenes/framework/KzRoom.h"

#include <cstddef>
#include <cstdint>

class KzConversationPage;
class KzGraphic;
class KzHero;
class KzHeroStats;
class KzMessageTree;
class KzNpc;
class KzPage;
class KzScript;
class KzScriptAtom;
class KzTradeController;
class Sound;
struct KzRoomEvent;

struct KzStage280State {
    int32_t guildScene; // 0: the guild scene 1-11 of this visit
    int32_t greeted;    // 4: the guildmaster has greeted (or been spoken to or attacked)
};
static_assert(sizeof(KzStage280State) == 8);
static_assert(offsetof(KzStage280State, greeted) == 4);

class KzStage280Room : public KzRoom {
public:
    static constexpr int32_t kScenes = 11;
    static constexpr int32_t kLevels = 4;
    static constexpr int32_t kMostScore = 1000;

    // The cast, in the order of the cast table.
    enum Cast : int32_t { kMaster, kNoun5, kNoun8, kElder, kHost, kCast };

    explicit KzStage280Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage280Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage280Room* Current();
    // The guild scene the rules choose for the game state now.
    int32_t ChooseScene() const;
    // The lock game's level and the dummy's score, as the record holds them
    // (range-checked: a saved game is outside input).
    int32_t Level() const;
    int32_t DummyScore() const;

    KzStage280State state{};

    // The visit (not saved).
    int32_t bellRung = 0;
    int16_t dummyTries = 0;
    Sound* loops[2] = {};
    KzConversationPage* page = nullptr; // the guildmaster's conversation while open
    KzGraphic* dummyGraphic = nullptr;
    KzGraphic* lockGraphic = nullptr;
    KzNpc* cast[kCast] = {};
    KzMessageTree* tree199 = nullptr;
    KzMessageTree* tree250 = nullptr;
    KzMessageTree* tree280 = nullptr;
    KzMessageTree* tree285 = nullptr;
    Sound* ceremonyMusic = nullptr;
    Sound* finaleMusic = nullptr;
    KzPage* memberBox = nullptr;
    KzPage* lockPage = nullptr;

private:
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    bool Member() const;
    bool NetworkGame() const;
    bool DayHasPassed() const;
    int32_t DayForRecord() const;
    KzHero* Hero() const;
    KzHeroStats* Stats() const;
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    void CheckRecord();
    void ResetRecord();
    void CreateCast();
    void StartLoops();
    void Initiation();
    void Ceremony();
    void WalkIn();
    void Greet();

    void OpenMasterTalk(int32_t noun, int32_t verb, int32_t condition);
    void AskMembership(int32_t fence);
    void OpenShop();
    void OpenFence();
    void Bell(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    void Dummy();
    void LockGame();
    void SpecialPage();
    void PickPocket8();

    static int32_t OnMasterEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun5Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnNoun8Event(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnGuildTalk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnInitiationTalk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnNoun5Talk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnNoun8Talk(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnJoinedLine(int32_t result, KzCallbackArg argument);
    static void OnMemberAnswer(void* box, KzCallbackArg fence);
    static uint32_t OnOpenAfterJoining(KzScriptAtom* atom, int32_t fence);
    static void OnShopEnd(void* controller, KzCallbackArg argument);
    static void OnLockGameClosed(void* notifier, KzCallbackArg level);
    static uint32_t OnNight(KzScriptAtom* atom);
    static uint32_t OnMusicChange(KzScriptAtom* atom);
    static void OnFinaleOpening(void* sound, KzCallbackArg argument);
    static uint32_t OnFastGame(KzScriptAtom* atom);
    static void OnFastGameDone(void* page, KzCallbackArg argument);
    static uint32_t OnPlaceBeside(KzScriptAtom* atom);
};
