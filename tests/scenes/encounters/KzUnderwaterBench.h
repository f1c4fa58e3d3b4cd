// The room bench's fixture for the rooms under the sea (modules 790 and
// 795): a room change into a sea room after the journey step has left an
// encounter code in its state object, the room's monsters and fish, its
// state block as the struct, and the entry point the hero stands on.
#pragma once

#include "tests/scenes/encounters/KzShorelineBench.h"

#include "game/rooms/overland/KzOverlandMap.h"
#include "game/scene/KzParticleSystem.h"
#include "game/world/KzRemoteHero.h"
#include "scenes/encounters/common/KzUnderwaterRoom.h"
#include "tests/game/KzTestNet.h"

inline constexpr int32_t fUnderWater = 551;

class KzUnderwaterBench : public KzShorelineBench {
protected:
    static constexpr int32_t kLongSwimHealth = 1000;

    explicit KzUnderwaterBench(int32_t room) : KzShorelineBench(room) {}

    // The state object of a sea room's next encounter.
    static int32_t StateObjectOf(int32_t room) {
        switch (room) {
        case 795:
            return 565;
        case 805:
            return 566;
        case 806:
            return 567;
        case 790:
            return 568;
        case 800:
            return 569;
        case 801:
            return 570;
        default:
            return 0;
        }
    }

    // A room change into the room of the scenario after the journey step left
    // code in its state object, with a hero of the classes and swimming skill.
    void EnterSea(uint32_t code, int32_t classes = kKzClassFighter, int32_t swimming = 100) {
        TvxScenarioNewGame(*game, scenario);
        const int32_t room = scenario.room.room;
        auto* object = dynamic_cast<KzStateObject*>(gKzWorldMgr->FindObject(room, StateObjectOf(room)));
        ASSERT_NE(object, nullptr) << "the new game makes the state object";
        object->SetValue(static_cast<int32_t>(code));
        ASSERT_NE(game->hero, nullptr);
        auto* stats = static_cast<KzHeroStats*>(game->hero->GetStats());
        stats->classMask = classes;
        stats->SetStat(15, swimming);
        // The water hurts the hero every second (20 or 30): a new game's
        // hero would drown within the first seconds of a long swim.
        stats->maxHealthOverride = kLongSwimHealth;
        stats->value[KzStats::kHealth] = kLongSwimHealth;
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
        ASSERT_EQ(RoomNumber(), room);
    }

    KzUnderwaterRoom* Sea() const { return static_cast<KzUnderwaterRoom*>(Room()); }

    KzUnderwaterState SeaBlock() const {
        KzUnderwaterState block{};
        const std::vector<uint8_t> bytes = RoomState();
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    std::vector<KzCharacter*> SeaMonsters() const {
        std::vector<KzCharacter*> out;
        for (int32_t i = 0; i < KzUnderwaterState::kMonsters; ++i) {
            if (KzCharacter* m = Sea()->Monster(i)) {
                out.push_back(m);
            }
        }
        return out;
    }

    std::vector<int32_t> SeaMonsterIds() const {
        std::vector<int32_t> ids;
        for (const KzCharacter* m : SeaMonsters()) {
            ids.push_back(m->id);
        }
        return ids;
    }

    int32_t FishCount() const {
        int32_t n = 0;
        for (int32_t i = 0; i < KzUnderwaterState::kFish; ++i) {
            n += Sea()->Fish(i) != nullptr ? 1 : 0;
        }
        return n;
    }

    // The entry point a character stands nearest to, among 0-72.
    int32_t EntryOf(const KzCharacter* c) const { return EntryNearest(c, 72); }

    // The characters but the hero left in a room's world list.
    int32_t MonstersInRoomOf(int32_t room) const {
        int32_t n = 0;
        KzForEach<KzWorldObject>(gKzWorldMgr->Objects(room), [&](KzWorldObject* o) {
            n += o->type == kKzCharacterType && o != static_cast<KzWorldObject*>(game->hero) ? 1 : 0;
        });
        return n;
    }

    // The overland map's messages of a type (4096, 4098) that left this
    // machine, each as its two 16-bit words after the type and the player:
    // {arena class, terrain} of a 4096, {room, previous room} of a 4098.
    static std::vector<std::pair<int32_t, int32_t>> MapMessages(const KzTestNet& session, int32_t type) {
        std::vector<std::pair<int32_t, int32_t>> out;
        const auto word = [](const std::vector<uint8_t>& b, size_t at) {
            return static_cast<int32_t>(static_cast<int16_t>(b[at] | b[at + 1] << 8));
        };
        for (const auto& sent : session.carrier->sent) {
            const std::vector<uint8_t>& b = sent.bytes;
            if (b.size() >= 12 && word(b, 0) == type) {
                out.emplace_back(word(b, 8), word(b, 10));
            }
        }
        return out;
    }

    // A way out taken by crossing its trigger, or by acting on its hot spot
    // (whose answer is the one given).
    void TakeWayOut(bool byTrigger, int32_t trigger, int32_t noun, int32_t answer) {
        if (byTrigger) {
            Room()->OnObjectEvent(game->hero, trigger);
        } else {
            EXPECT_EQ(Handle(kKzEventAct, noun), answer);
        }
    }

    // The block the game will save, to forge before a save.
    KzUnderwaterState* LiveBlock() const {
        void* data = nullptr;
        int32_t size = 0;
        Room()->GetStateBlock(&data, &size);
        return static_cast<KzUnderwaterState*>(data);
    }
};
