// Room 300, the hero's bedroom above the inn (room 290). The hero walks in
// through the door, can keep items in a chest, take sheets from the bed and
// a drawer, bounce on the bed and sleep. Sleeping is the heart of the room:
// the hero chooses how long, the room darkens, the clock moves on and the
// story flags decide what the night brings: nothing, a dream, a visit by
// Ilvane (who talks with the hero and may take him away to room 500), or an
// arrest by the guard who takes him to room 240. Two fires burn while the
// hero is awake.
//
// The room object holds the saved state block first; everything after it
// lives for one visit. The plain callbacks the engine calls are static
// members that find the room through the module's gKzRoom.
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
class KzInventoryItem;
class KzMessageTree;
class KzPage;
class KzScript;
class KzScriptAtom;
class KzTimer;
class Sound;
struct KzRoomEvent;

// The saved state block: three 32-bit words.
struct KzStage300State {
    int32_t bedEvent;     // 0: what the night brings, 0-7
    int32_t ilvaneWarned; // 4: Ilvane has warned the hero once
    int32_t walkInDone;   // 8: the walk-in through the door has run
};
static_assert(sizeof(KzStage300State) == 12);
static_assert(offsetof(KzStage300State, walkInDone) == 8);

class KzStage300Room : public KzRoom {
public:
    static constexpr int32_t kBedEvents = 8;

    explicit KzStage300Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage300Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    static KzStage300Room* Current();
    // The night's event for the game state now (the choice's side effects
    // included); the number of hours a choice c sleeps from an hour.
    int32_t ChooseNight();
    static int32_t HoursSlept(int32_t choice, int32_t bedHour);
    static int32_t WakingLine(int32_t hour);

    KzStage300State state{};

private:
    // The room by day (KzStage300Room.cpp).
    void LightFires();
    void PutOutFires();
    void WalkIn();
    void Leave(bool bySpell);
    void Sit();
    void OpenCupboard(bool drawer);
    void OpenChest(int32_t withAnimation);
    void CloseChest();
    void PickChestLock(KzRoomEvent* event);
    void StoreLater(KzInventoryItem* entry);
    void PutItemInChest(KzInventoryItem* entry);
    KzInventoryItem* StillCarried(KzInventoryItem* entry) const;
    KzInventoryItem* InChest(int32_t item) const;
    void MoveToChest(KzInventoryItem* entry);
    bool GiftInRoom(KzRoomEvent* event) const;
    static uint32_t StartBedroomMusic(KzScriptAtom* atom);
    static void OnMusicEnded(void* sound, KzCallbackArg argument);
    static uint32_t ShowChestPage(KzScriptAtom* atom);
    static void OnChestClosed(void* page, KzCallbackArg argument);
    static uint32_t PutItemInChestAtom(KzScriptAtom* atom);
    static void OnChestCountChosen(void* completion, KzCallbackArg entry);
    static uint32_t OnDrawerOpened(KzScriptAtom* atom);
    static uint32_t TakeBedSheet(KzScriptAtom* atom);

    // The bed and the night (KzStage300Night.cpp).
    void MakeBed();
    void TakeSheet(KzMessageTree* tree);
    void Bounce();
    void LieDown(int32_t choice, KzMessageTree* tree);
    void Sleep(int32_t choice);
    void StartNight();
    void WakeUp(int32_t leaving);
    void Arrest();
    void RestoreAfterVisit();
    void CreateIlvane();
    void ReleaseSaveHold();
    void Morning();
    uint32_t SayAndWait(KzScriptAtom* atom, KzMessageTree* tree, int32_t noun, int32_t verb,
                        int32_t condition, const char* text);
    static int32_t OnSaid(int32_t result, KzCallbackArg argument);
    static uint32_t OnBedroomAtom(KzScriptAtom* atom);
    static uint32_t OnSleepAtom(KzScriptAtom* atom, int32_t choice);
    static uint32_t RestoreAfterVisitAtom(KzScriptAtom* atom);
    static int32_t OnBedChoice(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnIlvaneEvent(KzCharacter* who, int32_t type, KzRoomEvent* event);
    static int32_t OnIlvaneChoice(KzConversationHookArgs* reply, int32_t kind);
    static int32_t OnIlvaneTalk(KzConversationHookArgs* reply, int32_t kind);
    static void OnIlvaneTimer(void* timer, KzCallbackArg event);
    void RestartTimer(int32_t ms);

    // Rules shared by the room's parts.
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on);
    bool NetworkGame() const;
    KzHero* Hero() const;
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity, bool withCallback);
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code, int32_t value = 0);
    void AddFade(KzScript* script, uint32_t cond, int32_t delay, double level);
    bool Shown(const KzPage* page) const;

public:
    // The visit (not saved).
    KzGraphic* cupboard = nullptr; // 300097, noun 22
    KzGraphic* drawer = nullptr;   // 300096, noun 23
    Sound* fires[2] = {};
    KzClusterObject* flames[2] = {};
    KzMessageTree* tree300 = nullptr; // the night scenes
    KzMessageTree* tree305 = nullptr; // the room
    KzObjectRef<KzCharacter> ilvane;
    KzObjectRef<KzCharacter> guard;
    KzGraphic* chest = nullptr; // 300098, noun 17
    int32_t chestOpen = 0;
    KzGraphic* door = nullptr; // 300099, noun 10
    Sound* music = nullptr;
    KzTimer* visitorTimer = nullptr;
    int32_t bedHour = 0;
    int32_t hoursSlept = 0;
    int16_t dreamLine = 0;
    int32_t saveHeld = 0; // the save permission this room holds back for the night
    int32_t sayDone = 0;  // the line a waiting room atom said has ended
    KzPage* chestPage = nullptr;
    KzPage* countPage = nullptr;
    KzInventoryItem* storing = nullptr;
    int32_t storingItem = 0;
};
