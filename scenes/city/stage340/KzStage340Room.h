// Room 340, the bank: by day the banker at his counter greets the hero by
// the room event worked out on entry, talks, and takes deposits through the
// amount page; by night the bank is dark, and the hero may pick the vault
// door's lock, open the vault through the staged game and rob it, twice in a
// game. The break-in day keeps the vault open for the night of a robbery.
//
// The room object holds the saved state block first; the rest lives for one
// visit. The plain callbacks the engine calls are static members that find
// the room through the module's gKzRoom.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzConversationPage.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzGraphic;
class KzMessageTree;
class KzNpc;
class KzStagedGamePage;
class KzWorldObject;
class Sound;
struct KzRoomEvent;

// The saved state block.
struct KzStage340State {
    int32_t roomEvent; // 0: the room event 0-10 chosen on entry
    int32_t greeted;   // 4: 1 once the banker's greeting has run in this visit
};
static_assert(sizeof(KzStage340State) == 8);

class KzStage340Room : public KzRoom {
public:
    static constexpr int32_t kEventCount = 11;

    explicit KzStage340Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage340Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    static KzStage340Room* Current();

private:
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on = true);
    void Award(int32_t flag);
    bool Daytime() const;
    bool ClassTest() const;
    int32_t ClassMask() const;
    void Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    void Diagnose(const char* text, int32_t a, const char* text2 = nullptr, int32_t b = 0);

    void MendGameWords();
    void ChooseRoomEvent();
    void StartGuardScene();
    void Greet();
    int32_t GreetingCondition();
    int32_t BreakInDayNow() const;

    void ReadNotice();
    void LookAtVault();
    void ActOnVault();
    void Rob(bool first);
    void PickTheLock();
    void ShowDoorGraphic();
    void ShowVaultInterior();
    void StartVaultGame();
    void OpenTalk(KzConversationPage** slot, KzMessageTree* tree, KzConversationHook hook, int32_t noun,
                  int32_t verb, int32_t condition);
    void EndTalk(KzConversationPage** slot);
    void BankerReply();

    static int32_t OnBankerEvent(KzCharacter* banker, int32_t type, KzRoomEvent* event);
    static int32_t OnBankerTalk(KzConversationHookArgs* option, int32_t type);
    static int32_t OnBankerReply(KzConversationHookArgs* option, int32_t type);
    static int32_t OnVaultDoorTalk(KzConversationHookArgs* option, int32_t type);
    static void OnAmountPageDone(void* page, KzCallbackArg argument);
    static void OnVaultGameDone(void* notifier, KzCallbackArg argument);

    KzStage340State state{};

    Sound* nightAmbience = nullptr; // by night only
    Sound* roomSound = nullptr;
    KzMessageTree* tree345 = nullptr; // the room's texts
    KzMessageTree* tree340 = nullptr; // the banker's
    KzMessageTree* tree199 = nullptr; // the names
    KzCharacter* hero = nullptr;
    KzNpc* banker = nullptr;
    KzNpc* guard = nullptr;
    KzConversationPage* bankerTalk = nullptr;
    KzConversationPage* bankerReply = nullptr;
    KzConversationPage* vaultDoorTalk = nullptr;
    KzStagedGamePage* vaultGame = nullptr; // while it is open
    KzWorldObject* lastTaken = nullptr;    // the room object of the last act on an item
    KzGraphic* vaultGraphic = nullptr;
    KzGraphic* doorGraphic = nullptr;
    KzVector lightPoint{0.0, 13.0, 12.0}; // the room's one light point
};
