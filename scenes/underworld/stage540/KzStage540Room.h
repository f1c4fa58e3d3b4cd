// Room 540, the cave behind the hydra's lair: a trapped chest (world object
// 203) whose trap is disarmed in a game, set off by a spell or explodes on
// the hero, coins on the floor, a light (204) lit at night, and on the
// hero's first visits Ilvane, who greets him, talks and takes gifts.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/world/KzWorldObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzConversationPage;
class KzHero;
class KzMessageTree;
class KzNpc;
class KzPage;
class KzScript;
class KzScriptAtom;
class Sound;
struct KzConversationHookArgs;

// The saved state block: whether the follow-up talk with Ilvane is offered.
struct KzStage540State {
    int32_t followUpReady; // 0: 0 or 1
};
static_assert(sizeof(KzStage540State) == 4);

class KzStage540Room : public KzRoom {
public:
    explicit KzStage540Room(KzRoomServices* services);
    ~KzStage540Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage540Room* Current();

private:
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    static uint32_t OnScriptStep(KzScriptAtom* atom);
    bool Night() const;
    void LightAtNight();
    void StartGreeting(bool fromWalk);
    void OpenChest();
    void StartTrapGame();
    void TrapExplosion();
    int32_t TrapHitsHero();
    int32_t OfferFollowUp();
    void StartTalk(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition,
                   int32_t (*hook)(KzConversationHookArgs*, int32_t));
    void EndTalk();
    void StopAmbientLoop();

    static int32_t OnIlvaneEvent(KzCharacter* ilvane, int32_t type, KzRoomEvent* event);
    static int32_t OnIlvaneConverse(KzConversationHookArgs* args, int32_t reason);
    static int32_t OnChestConverse(KzConversationHookArgs* args, int32_t reason);
    static uint32_t ShowChestContents(KzScriptAtom* atom, int32_t);
    static void OnChestClosed(void* page, KzCallbackArg);
    static void OnTrapGameClosed(void* notifier, KzCallbackArg);

    KzStage540State state{};
    KzHero* hero = nullptr;
    KzObjectRef<KzNpc> ilvane;
    KzObjectRef<Kz2DObject> chest;
    KzObjectRef<Kz2DObject> light;
    KzMessageTree* tree540 = nullptr;
    KzMessageTree* tree545 = nullptr;
    KzMessageTree* tree199 = nullptr;
    KzMessageTree* tree300 = nullptr; // Ilvane's own lines, kept for the visit
    KzConversationPage* talk = nullptr;
    KzPage* trapGame = nullptr;
    Sound* ambientLoop = nullptr;
    int32_t coinsTaken = 0;
    int32_t introStarted = 0;
    int32_t itemAbsentAtOpen = 0;
};
