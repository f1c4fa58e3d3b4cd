// Room 750, the west entrance of the city: a gate between the low town
// (room 230) and the country, which the hero leaves by walking out of the
// picture onto the overland map (room 900). View 0 shows the gate, view 1 a
// second view that a hot spot opens. The gate is a cel-animated graphic in
// the background of view 0, open or closed; a hero arriving from the low
// town sees it close behind him. Its state is the room's saved block.
#pragma once

#include "game/frame/KzCallback.h"
#include "scenes/framework/KzRoom.h"

#include <cstdint>

class KzCharacter;
class KzGraphic;
class KzHero;
class KzMessageTree;
class Sound;
struct KzRoomEvent;

// The saved state block.
struct KzStage750State {
    int32_t gateOpen; // 0: 1 = the gate stands open
};
static_assert(sizeof(KzStage750State) == 4);

class KzStage750Room : public KzRoom {
public:
    explicit KzStage750Room(KzRoomServices* services) : KzRoom(services) {}
    ~KzStage750Room() override = default;

    void GetStateBlock(void** data, int32_t* size) override;
    void Init(int32_t restored) override;
    void Shutdown() override;
    void OnCombatEnd(int32_t reason) override;
    void OnViewChanged(int32_t view) override;
    void Update() override;
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override;
    void OnObjectEvent(KzWorldObject* object, int32_t code) override;

    static KzStage750Room* Current();

private:
    bool Day() const;
    void StepAmbience();
    void PlaceGateStones();
    void ShowGate();
    void WalkThroughGate();
    void OpenGateBySpell();
    void BackToGateView();
    void SwitchToView(int32_t view);
    static int32_t OnHeroEvent(KzCharacter* hero, int32_t type, KzRoomEvent* event);
    static int32_t OnHeroKeys(const char keys[23]);
    static void OnWalkedOut(void* fade, KzCallbackArg argument);

    KzStage750State state{};

    KzMessageTree* tree750 = nullptr;
    KzGraphic* gate = nullptr; // made on the first change to view 0
    int32_t spare = 0;
    int32_t dayLoopOn = 0;   // the day's loop is the current one
    int32_t fromLowTown = 0; // until the gate has been shown closing
    Sound* windLoop = nullptr;
    Sound* currentLoop = nullptr;
    KzHero* hero = nullptr;
};
