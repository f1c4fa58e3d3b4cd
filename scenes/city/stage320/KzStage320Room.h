// Room 320, the magic shop: its keeper, a character kept by the room (world
// object 57), greets the hero by the shop event of the visit, talks, sells
// wares (more of them to a hero with the magic skill), buys items and spells
// back, answers other items, and gives the hero a spell in a staged scene
// for item 101198. An attack on him is refused and answered with a spell.
// The shop is lit blue and green: glowing clusters, a pulsing light, tinted
// models and looping sounds. The hero leaves by the door (a region trigger)
// or by a spell at one hot spot, both to the town square (room 200).
#pragma once

#include "game/frame/KzVector.h"
#include "game/ui/KzConversationPage.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class Kz2DObject;
class KzCharacter;
class KzClusterObject;
class KzEffect;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzModelObject;
class KzScript;
class KzScriptAtom;
class KzType4Object;
class Sound;
struct KzAttackRecord;
struct KzRoomEvent;

// The saved state block.
struct KzStage320State {
    int32_t roomEvent;    // 0: the shop event 1-9 of the visit
    int32_t greetPending; // 4: the next act on the keeper opens with the event's greeting
    int32_t reserved;     // 8: 0, not read
};
static_assert(sizeof(KzStage320State) == 12);

class KzStage320Room : public KzRoom {
public:
    static constexpr int32_t kClusters = 5;

    explicit KzStage320Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage320Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage320Room* Current();
    // The shop event by the flags; with commit, its seen flag is set.
    int32_t ChooseShopEvent(bool commit);

private:
    bool Flag(int32_t flag) const;
    void SetFlag(int32_t flag, bool on = true);
    void Award(int32_t flag);
    int32_t ClassMask() const;
    bool MagicSkill() const;
    bool Network() const;
    bool Carries(int32_t item) const;
    void Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition);
    KzScript* NewScript(int32_t capacity);
    void AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code);
    void SetLights(bool four);
    static void Tint(KzModelObject* object, const KzVector& factor);
    Sound* Loop(int32_t sound, int32_t streamed, const KzVector* at, double volume);

    void GreetInShop();
    void WalkOut();
    void ShopTalk();
    void NewsTalk();
    void OpenTalk(int32_t noun, int32_t verb, int32_t condition);
    void OpenBuyTrade();
    void OpenSellTrade(int32_t item);
    void OpenSpellTrade(int32_t item);
    int32_t PriceTier() const;
    bool SpellSaleOffered() const;
    bool SaleOffered() const;
    void Bolt(KzCharacter* from, int32_t bolt);
    uint32_t RunCode(KzScriptAtom* atom);

    static uint32_t OnShopAtom(KzScriptAtom* atom);
    static int32_t ShopkeeperEventFilter(KzCharacter* keeper, int32_t type, KzRoomEvent* event);
    static int32_t ShopkeeperAttackFilter(KzCharacter* keeper, KzAttackRecord* attack, int32_t* value);
    static int32_t OnShopTalk(KzConversationHookArgs* option, int32_t type);
    static void OnBuyDone(void* trade, KzCallbackArg argument);
    static void OnSellDone(void* trade, KzCallbackArg argument);

    KzStage320State state{};

    KzMessageTree* tree325 = nullptr; // the room's texts
    Sound* music = nullptr;
    KzCharacter* shopkeeper = nullptr;
    KzMessageTree* tree320 = nullptr; // the keeper's
    KzGraphic* sceneGraphic = nullptr;
    KzType4Object* floatingModel = nullptr;
    Sound* roomLoop = nullptr;
    Sound* secondLoop = nullptr;
    Sound* sceneSound = nullptr;
    KzEffect* lightParticle = nullptr;
    KzConversationPage* talk = nullptr;
    Kz2DObject* object58 = nullptr;
    Sound* thirdLoop = nullptr;
    Kz2DObject* object59 = nullptr;

    KzMessageTree* tree199 = nullptr;
    KzHero* hero = nullptr;
    KzClusterObject* clusters[kClusters] = {};
    int32_t entering = 0;
    int32_t attackAnswered = 0;
    KzVector lightPoints[4] = {};
    KzVector particlePoint{-27.8, -27.5, 5.7};
    KzVector particleColour{0.7, 0.7, 1.0};
    KzVector secondLoopAt{-29.41, -26.5, 5.99};
    KzVector thirdLoopAt{16.5, -2.1, 6.0};
};
