// Room 240, the hall of kings: every visit plays one scene chosen on entry
// from the game flags, and most scenes lead the hero out again to the upper
// town (room 220, entry point 13). The scenes are the audiences before the
// rulers, six rites, later audiences, a final ceremony that ends the game in
// the closing credits, and a chain of their own for network games. The
// room's saved block holds two marks of the first audience.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzConversationPage;
class KzMessageTree;
class KzScript;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;
struct KzScriptAtom;

// The saved state block.
struct KzStage240State {
    int32_t openingHeard;    // 0: the opening speech of the first audience was given
    int32_t firstBonusGiven; // 4: its reply earned the standing bonus
};
static_assert(sizeof(KzStage240State) == 8);

class KzStage240Room : public KzRoom {
public:
    static constexpr int32_t kLastScene = 31;
    static constexpr int32_t kPlayers = 3;
    static constexpr int32_t kNames = 16;

    // The actors, in the order of their fields.
    enum Actor : int32_t {
        kA,
        kB,
        kC,
        kD,
        kE,
        kF,
        kG,
        kH,
        kI,
        kJ,
        kGuard1,
        kGuard2,
        kK,
        kL,
        kM,
        kN,
        kO,
        kCouch,
        kActors
    };

    explicit KzStage240Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage240Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage240Room* Current();

    // The scene of the flags (a network game has its own chain).
    int32_t ChooseScene() const;
    // The flag that marks a scene done (0: none).
    static int32_t CompletionFlag(int32_t scene);
    // The speech of the rite of peace by flag 385 (the hero stood by the
    // speaker): 63; otherwise, with flag 384 or without, 64.
    static constexpr int32_t PeaceSpeechFor(bool flag385) { return flag385 ? 63 : 64; }
    int32_t PeaceSpeech() const { return PeaceSpeechFor(Flag(385)); }
    // The counter object of the own player among room objects first..first+2;
    // -1 when the own index is not one of the three kept.
    static constexpr int32_t CounterObjectFor(int32_t first, int32_t ownIndex) {
        return ownIndex >= 0 && ownIndex < kPlayers ? first + ownIndex : -1;
    }
    int32_t CounterObject(int32_t first) const { return CounterObjectFor(first, ownIndex); }

    // The speaker who closes the final ceremony (0: none, and the music
    // changes with the reward instead).
    static constexpr int32_t FinalSpeakerFor(bool flag237, bool flag286, bool flag287, bool flag155) {
        if (flag287 && !flag155) {
            return 18;
        }
        return flag237 ? 19 : flag286 ? 17 : 0;
    }
    int32_t FinalSpeaker() const;

    static void BattleMusic(int32_t starting, int32_t fadeMs);
    static uint32_t MusicChangeStep(KzScriptAtom* atom, int32_t);
    static uint32_t BeginRite(KzScriptAtom* atom, int32_t kind);
    static uint32_t ReleaseMusic(KzScriptAtom* atom, int32_t index);
    static uint32_t TakeRiteItems(KzScriptAtom* atom, int32_t);
    static uint32_t TakeOneItem(KzScriptAtom* atom, int32_t item);
    static uint32_t EndTalkers(KzScriptAtom* atom, int32_t);
    static uint32_t RiteTimeStep(KzScriptAtom* atom, int32_t);
    static uint32_t SetFlagStep(KzScriptAtom* atom, int32_t flag);
    static uint32_t ItemJudgement(KzScriptAtom* atom, int32_t);
    static uint32_t ScoreJudgement(KzScriptAtom* atom, int32_t);
    static void LeaveHall(void* script, KzCallbackArg argument);
    static void CloseAudience(void* script, KzCallbackArg conversation);
    static int32_t FirstAudienceFilterA(KzCharacter* actor, int32_t type, KzRoomEvent* event);
    static int32_t FirstAudienceFilterB(KzCharacter* actor, int32_t type, KzRoomEvent* event);
    static int32_t FirstAudience(KzConversationHookArgs* args, int32_t kind);
    static int32_t ClosingAudience(KzConversationHookArgs* args, int32_t kind);
    static int32_t Sentence(KzConversationHookArgs* args, int32_t kind);
    static int32_t NetworkAudience(KzConversationHookArgs* args, int32_t kind);
    static int32_t NetworkAudienceSaid(int32_t result, KzCallbackArg argument);
    static uint32_t OpenTalkStep(KzScriptAtom* atom, int32_t which);
    static uint32_t JusticeStep(KzScriptAtom* atom);
    static uint32_t JusticePreface(KzScriptAtom* atom);
    static int32_t LaterAudience(KzConversationHookArgs* args, int32_t kind);
    static int32_t Confession(KzConversationHookArgs* args, int32_t kind);
    static int32_t Banishment(KzConversationHookArgs* args, int32_t kind);
    static int32_t Reward(KzConversationHookArgs* args, int32_t kind);
    static int32_t Speech(KzConversationHookArgs* args, int32_t kind);
    static uint32_t FinalChoice(KzScriptAtom* atom, int32_t);
    static uint32_t DepartAtNightfall(KzScriptAtom* atom);
    static void Ending();
    static void OnMiniGameDone(void* page, KzCallbackArg argument);
    static uint32_t EndGame(KzScriptAtom* atom);

private:
    bool Flag(int32_t n) const;
    void SetFlag(int32_t n, bool on);
    bool NetworkGame() const;
    KzCharacter* CreateActor(Actor actor, int32_t entry, KzCharacter::NotifyHookFn hook = nullptr,
                             const char* name = nullptr);
    void PlaceHero(int32_t entry);
    void PlacePlayers();
    void SetUpScene(int32_t restored);
    KzScript* NewScript(int32_t capacity);
    void SayIn(KzScript* script, uint32_t cond, int32_t delay, KzMessageTree* tree, int32_t noun,
               int32_t verb, int32_t condition);
    void Engage(int32_t by);
    void AdjustStanding(int32_t n);
    int32_t RiteItemsCarried() const;
    void Talk(int32_t noun, int32_t verb, int32_t condition,
              int32_t (*hook)(KzConversationHookArgs*, int32_t), KzMessageTree* tree = nullptr);

    void SceneFirstAudience(int32_t restored);
    void SceneSecondAudience();
    void SceneBeforeRite(int32_t scene);
    void SceneClosingAudience(int32_t scene);
    void SceneSent(int32_t scene);
    void SceneNetwork(int32_t scene);
    void SceneNetworkAudience();
    void SceneLater(int32_t scene);
    void SceneBeforeJustice();
    void SceneFinalCeremony();
    void ArrangeCouch();
    void AddMusicChange(KzScript* script, uint32_t cond, int32_t delay);
    void StartMusicChange(int32_t delay);
    void Arrest(KzScript* script);

    KzStage240State state{};
    Sound* battleOpening = nullptr;
    Sound* battleLoop = nullptr;
    Sound* music[3] = {};
    int32_t leaveNoteShown = 0;
    int32_t rewardGiven = 0;
    KzObjectRef<KzCharacter> actors[kActors];
    KzMessageTree* tree240 = nullptr;
    KzMessageTree* tree241 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzMessageTree* tree245 = nullptr;
    int32_t scene = 0;
    const char* names[kNames] = {};
    int32_t openingStarted = 0;
    int32_t posePending = 0;
    int32_t playerIds[kPlayers] = {};
    int32_t playerCount = 0;
    int32_t ownIndex = 0;
    KzConversationPage* networkPage = nullptr;
    char* networkText = nullptr; // the audience's text with the hero's name, sized to fit
    int32_t confessed = 0;
    KzCharacter* hero = nullptr;
};
