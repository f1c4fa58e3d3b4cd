// The endgame rooms on the room bench: what their tests read and do alike:
// the block as its struct and back, entry points, fighters given health (the
// sample kinds carry none), the keys said and sounds played, long waits in
// large steps, and an attack handed to a fighter's filter.
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/world/KzAttack.h"
#include "game/world/KzCombatant.h"
#include "game/world/KzStats.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class KzEndgameBench : public KzRoomBench {
protected:
    template <typename Block> Block BlockAs() const {
        Block block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }
    template <typename Block> static std::vector<uint8_t> BytesOf(const Block& block) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
        return std::vector<uint8_t>(bytes, bytes + sizeof block);
    }

    // The next case of a table in the same game (a new game or a load
    // replaces the room with its scripts, hooks and fighters; making the
    // game again costs seconds under the sanitizers): the pages closed and
    // the scenario back to its start. A network game stays one in the same
    // game: a table puts such a case last.
    void Again() {
        while (!Pages().empty()) {
            services->CloseTopPage();
        }
        const KzRoomTarget room = scenario.room;
        const int32_t difficulty = scenario.difficulty;
        scenario = TvxScenario{};
        scenario.room = room;
        scenario.difficulty = difficulty;
    }

    // An entry point's position (a failure when the room has none).
    KzVector EntryAt(int32_t entry) const {
        KzVector at;
        double heading = 0.0;
        int32_t region = -1;
        EXPECT_EQ(services->GetEntryPoint(entry, &at, &heading, &region), 0) << entry;
        return at;
    }

    KzCombatant* Fighter(int32_t id) const { return dynamic_cast<KzCombatant*>(Object(id)); }
    static void GiveHealth(KzCharacter* c, int32_t health, int32_t most) {
        if (c != nullptr && c->GetStats() != nullptr) {
            c->GetStats()->maxHealthOverride = most;
            c->GetStats()->value[KzStats::kHealth] = health;
        }
    }
    KzCombatant* Healthy(int32_t id, int32_t health, int32_t most) const {
        KzCombatant* c = Fighter(id);
        GiveHealth(c, health, most);
        return c;
    }
    static int32_t Health(KzCharacter* c) {
        return c != nullptr && c->GetStats() != nullptr ? c->GetStats()->value[KzStats::kHealth] : -1;
    }
    bool SaidKey(const std::string& key) const {
        const Keys said = Said();
        return std::find(said.begin(), said.end(), key) != said.end();
    }
    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }
    // Blows of `damage` by `by` on `on`, at most `most` of them, until
    // done() holds; how many were struck. Each must be turned aside (the
    // filter's 0, no damage left), as the dragon's blows on the helpers are.
    int32_t TurnedBlowsUntil(KzCharacter* on, KzCharacter* by, int32_t damage, int32_t most,
                             const std::function<bool()>& done) {
        int32_t n = 0;
        for (; n < most && !done(); ++n) {
            KzAttackRecord out;
            EXPECT_EQ(Attack(on, by, damage, 0, &out), 0);
            EXPECT_EQ(out.strength, 0) << "no damage";
        }
        return n;
    }
    // The entry point of first..last that the character stands within
    // `within` of (level distance), -1 for none.
    int32_t EntryNear(const KzCharacter* c, int32_t first, int32_t last, double within) const {
        int32_t at = -1;
        for (int32_t entry = first; c != nullptr && entry <= last; ++entry) {
            const KzVector to = EntryAt(entry);
            at = std::hypot(c->position.x - to.x, c->position.y - to.y) < within ? entry : at;
        }
        return at;
    }

    // An attack (by a character, with a weapon or spell) through a fighter's
    // filter: the filter's answer (-1 without one), the record as it left it.
    static int32_t Attack(KzCharacter* on, KzCharacter* by, int32_t damage, int32_t item,
                          KzAttackRecord* out = nullptr) {
        KzAttackRecord attack;
        attack.kind = 1;
        attack.strength = damage;
        attack.attacker = by;
        attack.item = item;
        int32_t notice = 57;
        const int32_t result =
            on != nullptr && on->attackCallback != nullptr ? on->attackCallback(on, &attack, &notice) : -1;
        if (out != nullptr) {
            *out = attack;
        }
        return result;
    }
};
