// Room 310, the apothecary: two keepers behind the counter, keeper A
// (character kind 54) and keeper B (kind 53). On entry the hero walks in,
// the door shuts behind him and keeper B greets him with a line chosen from
// the story flags (the visit event, once each); a hurt hero is healed. The
// keepers talk, open the shop's buy and sell trades, and answer items the
// hero hands them. The door leads out to the town square (room 200).
//
// The shop's five variables are game-state words (block offsets 784-800),
// saved with the game; the room's own state block is four reserved bytes.
#pragma once

#include "game/ui/KzConversationPage.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzFreeModel;
class KzMessageTree;
class KzNpc;
class KzScript;
class KzScriptAtom;
class KzTradeController;
class Sound;
struct KzRoomEvent;

// The saved state block: four bytes the room neither reads nor writes.
struct KzStage310State {
    uint8_t reserved[4];
};
static_assert(sizeof(KzStage310State) == 4);

class KzStage310Room : public KzRoom {
public:
    static constexpr int32_t kNameField = 30;
    static constexpr uint16_t kNoCondition = 0xFFFF;

    explicit KzStage310Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage310Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;

    static KzStage310Room* Current();

private:
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag);
    void Award(int32_t flag);
    void Standing(int32_t amount);
    int32_t* ShopVariables() const;
    bool Carries(int32_t item) const;
    void Say(int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code);
    void MendShopVariables();

    void ChooseVisitEvent(int32_t restored);
    void PlayEntry();
    void Leave();
    void TakeFromShelf();

    int32_t OnItemOffered(int32_t noun, int32_t item);
    void TakeOne(int32_t item);
    void BuyBack(int32_t noun);
    void OpenBuySession();
    void OpenSellSession(int32_t item);
    void SetTradeLines(KzTradeController* trade, const int32_t counter[3], const int32_t insult[3]);
    void StartTalk(KzConversationHook hook, int32_t noun, int32_t verb, int32_t condition);
    void EndTalk();

    static uint32_t OnApothecaryAtom(KzScriptAtom* atom);
    static uint32_t StartKeeperATalk(KzScriptAtom* atom, int32_t value);
    static uint32_t StartKeeperBTalk(KzScriptAtom* atom, int32_t value);
    static int32_t OnKeeperAEvent(KzCharacter* keeper, int32_t type, KzRoomEvent* event);
    static int32_t OnKeeperBEvent(KzCharacter* keeper, int32_t type, KzRoomEvent* event);
    static int32_t OnKeeperEvent(int32_t noun, int32_t type, KzRoomEvent* event);
    static int32_t OnKeeperAChoice(KzConversationHookArgs* choice, int32_t kind);
    static int32_t OnKeeperBChoice(KzConversationHookArgs* choice, int32_t kind);
    static int32_t OnKeeperChoice(int32_t noun, KzConversationHookArgs* choice, int32_t kind);
    static int32_t OnBuyChoice(int32_t item);
    static int32_t OnSellChoice(int32_t item);

    KzStage310State state{};

    Sound* ambientLoop = nullptr;
    char keeperBName[kNameField] = {};
    char keeperAName[kNameField] = {};
    KzFreeModel* freeModel = nullptr;
    Kz2DObject* door = nullptr; // room object 56
    KzNpc* keeperA = nullptr;
    KzNpc* keeperB = nullptr;
    KzMessageTree* tree310 = nullptr; // the keepers
    KzMessageTree* tree315 = nullptr; // the room's hot spots
    KzMessageTree* tree199 = nullptr; // the names
    KzConversationPage* page = nullptr;
    KzTradeController* sellSession = nullptr;
    int32_t raised81 = 0; // standing raised for choice 81 in this visit
    int32_t raised84 = 0;
    uint16_t conversationCondition = kNoCondition;
    uint16_t greetingCondition = kNoCondition;
};
