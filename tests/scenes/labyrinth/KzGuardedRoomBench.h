// The labyrinth's guarded rooms (500, 510) on the room bench: what their
// tests read and do alike: the kinds of the room's monsters, the sounds
// played, a guard given its health (the sample data gives monsters no
// statistics of their kind), long waits in 100 ms frames (the walks cross
// the room), and a state block as the bytes of a saved game.
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzList.h"
#include "game/world/KzHero.h"
#include "game/world/KzMonster.h"
#include "game/world/KzStats.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

class KzGuardedRoomBench : public KzRoomBench {
protected:
    // The monsters' kinds (the kind CreateMonster was given), sorted.
    std::vector<int32_t> Kinds() const {
        std::vector<int32_t> kinds;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            if (auto* monster = dynamic_cast<KzMonster*>(object)) {
                kinds.push_back(monster->typeCode);
            }
        });
        std::sort(kinds.begin(), kinds.end());
        return kinds;
    }

    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    KzCharacter* Living(KzCharacter* guard) const {
        if (guard != nullptr && guard->GetStats() != nullptr) {
            guard->GetStats()->value[KzStats::kHealth] = 100;
        }
        return guard;
    }

    bool UntilFree(int32_t mostMs = 30000) {
        return PassUntil([this] { return game->hero->busy == 0; }, mostMs);
    }
    bool UntilPlayed(int32_t sound, int32_t mostMs = 30000) {
        return PassUntil([this, sound] { return Played(sound); }, mostMs);
    }

    // The room's block read back as its struct, and a struct as a block.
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
};
