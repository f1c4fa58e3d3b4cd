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

    static constexpr int32_t kStartAttribute = 50;

    KzStats stats;
    int32_t inPlay = 0;

    // A monster with heads (the cave's hydra): how many it has, which are
    // on and which was cut last (-1 none). Every head number is checked
    // against the count; a monster without heads has a count of 0.
    static constexpr int32_t kMostHeads = 3;
    void SetHeadCount(int32_t count) {
        headCount = count < 0 ? 0 : (count > kMostHeads ? kMostHeads : count);
        for (int32_t h = 0; h < kMostHeads; ++h) {
            headOn[h] = h < headCount ? 1 : 0;
        }
        lastHeadCut = -1;
    }
    bool IsHead(int32_t head) const { return head >= 0 && head < headCount; }
    bool HeadOn(int32_t head) const { return IsHead(head) && headOn[head] != 0; }
    int32_t HeadsOn() const {
        int32_t on = 0;
        for (int32_t h = 0; h < headCount; ++h) {
            on += headOn[h] != 0 ? 1 : 0;
        }
        return on;
    }
    // A head that is on comes off and is recorded as the last one cut;
    // false for any other number.
    bool CutHead(int32_t head) {
        if (!HeadOn(head)) {
            return false;
        }
        headOn[head] = 0;
        lastHeadCut = head;
        return true;
    }
    int32_t headCount = 0;
    int32_t lastHeadCut = -1;
    uint8_t headOn[kMostHeads] = {};

    // The operations scene modules call, in slot order after the
    // combatant's.
    // Adds (add = 1, not below 0) or sets a base value, then the pools
    // are rebuilt.
    virtual void SetBaseValue(int32_t n, int32_t value, int32_t add);
    // Refreshes a head (-1: all), resets its attack countdown and plays
    // animation 25 with the head number. A monster with heads puts the head
    // on again; a number that is not one of its heads (or, without heads,
    // any but -1 and 0-2) changes nothing.
    virtual void RegrowHead(int32_t head);
};
