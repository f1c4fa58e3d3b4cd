// The player's hero: its statistics, the counters that hold input back, and
// the hooks the rooms set on it (cleared whenever it enters a room).
#pragma once

#include "game/world/KzHeroStats.h"
#include "game/world/KzPlayerCharacter.h"

class KzHero : public KzPlayerCharacter {
public:
    static constexpr int32_t kHeroModel = 77;

    using InputHookFn = int32_t (*)(KzHero* hero);
    using KeyboardHookFn = int32_t (*)(const char keys[23]);
    using ArrivalFn = void (*)(KzHero* hero, intptr_t argument);

    // The class code (10, 20 or 25) is also the body model.
    KzHero(int32_t id, int32_t classCode, const char* name = "", int32_t playerId = 0);
    // The game's hero pointer turns null when it points here.
    ~KzHero() override;

    void Activate(KzWorldHost* host, int32_t argument) override;
    // The class code joins the saved state.
    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;
    // The per-frame work, with the upkeep steps.
    bool Update() override;

    // One upkeep step under water (while flag 551 is set and item 101185 is
    // not in use): block offset 1516 grows by 20 (30 when a skill 15 check
    // against 100 fails) and the hero is hurt by as much (kind 32, reaction
    // 51); at 90, 240, 420 and 600 flags 559-562 are set with their texts,
    // from 900 the hero drowns. Out of the water the word returns to 0 and
    // the four flags are cleared.
    void WaterUpkeep();
    static constexpr int32_t kUpkeepPeriod = 1000; // ms between upkeep steps
    KzStats* GetStats() override { return &stats; }

protected:
    void OnCommandEnd(int32_t code) override;

private:
    // A property of count int32 values to every machine when they differ
    // from the last ones sent (which they then become).
    void SendIfChanged(int32_t code, const int32_t* now, int32_t* last, int32_t count);

public:
    // Busy counter: +1, or -n (n below 1: to 0), never below 0.
    void BlockInput() { ++busy; }
    void UnblockInput(int32_t n) { busy = n < 1 ? 0 : busy > n ? busy - n : 0; }
    bool IsIdle() const { return busy < 1 && hold < 1; }
    // Called once when the current walk or turn ends; (null, 0) clears it.
    void SetArrivalCallback(ArrivalFn fn, intptr_t argument) { arrival = fn, arrivalArgument = argument; }
    // What the hero wears (the five equipped ids, in slot order) to every
    // machine when it differs from what was sent last: property 257 through
    // message 19 in a network game, at once alone; it dresses the hero's
    // body wherever it is shown.
    void SendEquipmentUpdate();
    // The hero's gauges (the three pools and their maxima) to every machine
    // when they differ from what was sent last (property 258); the other
    // players' portraits show them.
    void SendGauges();

    KzHeroStats stats;
    int32_t classCode;
    int32_t busy = 0;
    int32_t hold = 0; // no idle variations, no monster countdowns
    int32_t speaking = 0;
    int32_t running = 0;
    KzVector cursorTarget;
    int32_t mapToken = 0;
    int32_t commandIndex = 0;
    int32_t heldItem = 0;
    InputHookFn inputHook = nullptr;
    KeyboardHookFn keyboardHook = nullptr;
    ArrivalFn arrival = nullptr;
    intptr_t arrivalArgument = 0;
    double upkeepTime = 0.0;
    int32_t sentEquipment[kEquipSlots] = {};
    int32_t sentGauges[kGaugeValues] = {};
};
