// A combatant with statistics of its own, made by the rooms by kind and name.
#pragma once

#include "game/world/KzCombatant.h"
#include "game/world/KzStats.h"

class KzMonster : public KzCombatant {
public:
    KzMonster(int32_t id, int32_t kind, const char* name = "");

    KzStats* GetStats() override { return &stats; }
    // The statistics and the fight state join the saved state.
    void Save(KzByteWriter& out) const override;
    bool Load(KzByteReader& in) override;
    void SetCombatState(int32_t state) { SendPropertyValue(kKzPropCombatMode, state); }

    KzStats stats;
    int32_t inPlay = 0;

    // The operations scene modules call, in slot order after the
    // combatant's.
    // Adds (add = 1, not below 0) or sets a base value, then the pools
    // are rebuilt.
    virtual void SetBaseValue(int32_t n, int32_t value, int32_t add);
    // Refreshes a head (-1: all), resets its attack countdown and plays
    // animation 25 with the head number.
    virtual void RegrowHead(int32_t head);
};
