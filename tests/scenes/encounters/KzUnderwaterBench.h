// The room bench's fixture for the rooms under the sea (modules 790 and
// 795): a room change into a sea room after the journey step has left an
// encounter code in its state object, the room's monsters and fish, its
// state block as the struct, and the entry point the hero stands on.
#pragma once

#include "tests/scenes/encounters/KzShorelineBench.h"

#include "game/scene/KzParticleSystem.h"
#include "scenes/encounters/common/KzUnderwaterRoom.h"

inline constexpr int32_t fUnderWater = 551;

class KzUnderwaterBench : public KzShorelineBench {
protected:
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

    int32_t FishCount() const {
        int32_t n = 0;
        for (int32_t i = 0; i < KzUnderwaterState::kFish; ++i) {
            n += Sea()->Fish(i) != nullptr ? 1 : 0;
        }
        return n;
    }

    // The entry point a character stands nearest to, among 0-72.
    int32_t EntryOf(const KzCharacter* c) const {
        int32_t best = -1;
        double d = 1e9;
        for (int32_t e = 0; e <= 72; ++e) {
            KzVector at;
            double heading = 0.0;
            int32_t region = 0;
            if (services->GetEntryPoint(e, &at, &heading, &region) == 0) {
                const double dx = at.x - c->position.x;
                const double dy = at.y - c->position.y;
                if (dx * dx + dy * dy < d) {
                    d = dx * dx + dy * dy;
                    best = e;
                }
            }
        }
        return best;
    }

    // The characters but the hero left in a room's world list.
    int32_t MonstersInRoomOf(int32_t room) const {
        int32_t n = 0;
        KzForEach<KzWorldObject>(gKzWorldMgr->Objects(room), [&](KzWorldObject* o) {
            n += o->type == kKzCharacterType && o != static_cast<KzWorldObject*>(game->hero) ? 1 : 0;
        });
        return n;
    }

    // The block the game will save, to forge before a save.
    KzUnderwaterState* LiveBlock() const {
        void* data = nullptr;
        int32_t size = 0;
        Room()->GetStateBlock(&data, &size);
        return static_cast<KzUnderwaterState*>(data);
    }
};
