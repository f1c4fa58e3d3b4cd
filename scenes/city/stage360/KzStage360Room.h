// Room 360, the dark house the hero breaks into (by its door or through a
// window from the upper town). Without a light he sees nothing, can touch
// almost nothing and stumbles over the furniture; a lamp or a light spell
// brightens the room and then makes it flicker. Behind a picture a wall
// safe opens only through the staged game page, whose trap hurts; two
// hiding places hold coins and an item, three things open a talk, and a
// figure by the window takes an item in exchange for another.
//
// The room keeps one reserved byte as its saved block (it never reads or
// writes it); everything else lives for one visit.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzConversationPage;
class KzGraphic;
class KzHero;
class KzMessageTree;
class KzRoomView;
class KzScript;
class KzStagedGamePage;
class KzScriptAtom;
class Sound;
struct KzConversationHookArgs;
struct KzRoomEvent;

struct KzStage360State {
    uint8_t reserved; // kept as it stands in saved games
};
static_assert(sizeof(KzStage360State) == 1);

class KzStage360Room : public KzRoom {
public:
    explicit KzStage360Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage360Room() override;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t value) override;

    static KzStage360Room* Current();

    // The room's own script codes.
    enum Action : int32_t { kTakeSafeContents = 110, kShowSafe = 111, kTakeCoins = 112 };

    KzStage360State state{};
    int32_t heroClass = 0;
    KzVector glint;
    KzGraphic* safeGraphic = nullptr;
    KzGraphic* windowGraphic = nullptr;

    // The visit (not saved).
    KzMessageTree* tree = nullptr;
    KzHero* hero = nullptr;
    KzRoomView* view = nullptr;
    Sound* ambience = nullptr;
    KzConversationPage* noun12Page = nullptr;
    KzStagedGamePage* safeGame = nullptr; // the safe's game page while it is open
    void* trapSound = nullptr;
    int32_t viewSetupPending = 0;
    int32_t lit = 0;
    int32_t rampActive = 0;
    int32_t litThisVisit = 0;
    int32_t flickerCountdown = 0;
    int32_t playWindowArrival = 0;
    int32_t playDoorArrival = 0;
    double lightLevel = 0.15;
    double lightTarget = 0.75;
    double lightStep = 0.0;
    double flickerLevel = 0.0;
    // The value of the last trigger edge the hero stumbled at; kept from one
    // visit to the next while the module stays loaded.
    static int32_t lastTrigger;

private:
    bool LightPresent() const;
    void StepLight();
    KzScript* NewScript(int32_t capacity, bool withRoomCodes);
    void Text(int32_t noun, int32_t verb, int32_t condition);
    void Talk(int32_t noun, int32_t verb, int32_t condition,
              int32_t (*hook)(KzConversationHookArgs*, int32_t));
    int32_t HandleDark(int32_t type, KzRoomEvent* event);
    int32_t HandleLit(int32_t type, KzRoomEvent* event);
    void OfferedAtNoun1(bool lightNeeded);
    void RefusedAtNoun1(bool lit);
    void PictureAndSafe();
    void TakeSafeContents();
    void TakeCoins();
    void OpenSafeGame();
    void ShowOpenSafe();
    void Leave(bool byWindow);
    void ArrivalScene(bool byWindow);
    uint32_t RunAction(int32_t code);

    static uint32_t OnBreakInAtom(KzScriptAtom* atom);
    static int32_t OnSafeChoice(KzConversationHookArgs* record, int32_t kind);
    static int32_t OnNoun12Choice(KzConversationHookArgs* record, int32_t kind);
    static void OnSafeGameClosed(void* notifier, KzCallbackArg argument);
};
