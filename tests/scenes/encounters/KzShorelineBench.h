// The room bench's fixture for the shoreline arenas (modules 760, 761 and
// 762): a room change into the beach after the journey step has left an
// encounter code in its state object, the monster set read back slot by
// slot, the state block as the struct, the characters of the room, and the
// hero's entry point.
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/frame/KzList.h"
#include "game/frame/Sound.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldObject.h"
#include "scenes/encounters/common/KzShorelineRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

inline constexpr double kNoon = 43200.0;

inline constexpr uint32_t Code(int32_t kindA, int32_t countA, int32_t kindB = 0, int32_t countB = 0,
                               int32_t kindC = 0, int32_t countC = 0) {
    return static_cast<uint32_t>(kindA | countA << 7 | kindB << 11 | countB << 18 | kindC << 22) |
           static_cast<uint32_t>(countC) << 29;
}

class KzShorelineBench : public KzRoomBench {
protected:
    // The beach's room number (760, 761 or 762); its state object is the
    // room number less 204.
    explicit KzShorelineBench(int32_t beach) : beach(beach) {}

    void SetUp() override {
        KzRoomBench::SetUp();
        scenario.room = {beach, 0, 0};
        scenario.previousRoom = 900;
        scenario.day = 2;
        scenario.timeOfDay = kNoon;
    }

    // A room change into the arena after the journey step has left code in
    // its state object, with a hero of the given classes.
    void EnterWith(uint32_t code, int32_t classes = kKzClassFighter) {
        TvxScenarioNewGame(*game, scenario);
        auto* state = dynamic_cast<KzStateObject*>(gKzWorldMgr->FindObject(beach, beach - 204));
        ASSERT_NE(state, nullptr) << "the new game makes the state object";
        state->SetValue(static_cast<int32_t>(code));
        ASSERT_NE(game->hero, nullptr);
        static_cast<KzHeroStats*>(game->hero->GetStats())->classMask = classes;
        trace.Take();
        KzRoomTarget to = scenario.room;
        game->ChangeRoom(&to, 0, 0);
        ASSERT_EQ(RoomNumber(), scenario.room.room);
    }

    // A room change into one of the beaches' second rooms (765-767), with
    // the scenario's flags and items, and its first frame.
    void EnterSecondRoom(int32_t room) {
        scenario.room = {room, 0, 0};
        TvxScenarioNewGame(*game, scenario);
        trace.Take();
        ReturnTo(room);
    }

    // A room change into room from wherever the hero is ...
    void ChangeTo(int32_t room) {
        KzRoomTarget to{room, 0, 0};
        game->ChangeRoom(&to, 0, 0);
        ASSERT_EQ(RoomNumber(), room);
    }
    // ... and its first frame.
    void ReturnTo(int32_t room) {
        ChangeTo(room);
        Frames(1);
    }

    KzShorelineRoom* Arena() const { return static_cast<KzShorelineRoom*>(Room()); }

    KzShorelineState Block() const {
        KzShorelineState block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    // The monsters of the set in slot order.
    std::vector<KzCharacter*> Monsters() const {
        std::vector<KzCharacter*> out;
        for (int32_t i = 0; i < KzArenaEncounter::kSlots; ++i) {
            if (KzCharacter* m = Arena()->Encounter().Monster(i)) {
                out.push_back(m);
            }
        }
        return out;
    }

    std::vector<int32_t> MonsterIds() const {
        std::vector<int32_t> ids;
        for (const KzCharacter* m : Monsters()) {
            ids.push_back(m->id);
        }
        return ids;
    }

    // A query's walk target: an exit point of the beach's range when one is
    // expected, else none.
    static void ExpectExitPoint(const KzRoomEvent& event, bool exit, int32_t low, int32_t high) {
        if (exit) {
            EXPECT_GE(event.entryPoint, low);
            EXPECT_LE(event.entryPoint, high);
        } else {
            EXPECT_EQ(event.entryPoint, -1);
        }
    }

    // tvx5 itself, on an empty beach, clicking the scenery of noun and
    // waiting for its look line.
    void ExpectTvx5ClickSaysTheLineOf(int32_t noun) {
        EnterWith(0);
        Frames(30);
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(SpotPoint(noun, x, y));
        const std::string line = "say " + std::to_string(beach) + " " + std::to_string(noun) + " 4 0 1";
        EXPECT_TRUE(Tvx5ClickSays(beach, x, y, 30, line));
    }

    // The characters with statistics in the room's world list, but the hero.
    int32_t MonstersInRoom() const {
        int32_t n = 0;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            auto* c = o->type == kKzCharacterType ? static_cast<KzCharacter*>(o) : nullptr;
            if (c != nullptr && c != game->hero && c->GetStats() != nullptr) {
                ++n;
            }
        });
        return n;
    }

    KzCharacter* NpcNamed(const char* name) const {
        KzCharacter* found = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* o) {
            auto* c = o->type == kKzCharacterType ? static_cast<KzCharacter*>(o) : nullptr;
            if (c != nullptr && c->name == name) {
                found = c;
            }
        });
        return found;
    }

    bool HasLine(const std::string& line) const {
        const auto lines = Lines(line);
        return !lines.empty();
    }

    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    // The entry point nearest the hero, among 0-60.
    int32_t HeroEntry() const { return EntryNearest(game->hero, 60); }

    // The entry point a character stands nearest to, among 0-last.
    int32_t EntryNearest(const KzCharacter* c, int32_t last) const {
        int32_t best = -1;
        double d = 1e9;
        for (int32_t e = 0; e <= last; ++e) {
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

    // Leaves for the inn and counts the characters the beach's world list
    // still holds.
    int32_t LeaveAndCountLeft() {
        const int32_t room = RoomNumber();
        KzRoomTarget out{250, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        int32_t left = 0;
        KzForEach<KzWorldObject>(gKzWorldMgr->Objects(room),
                                 [&](KzWorldObject* o) { left += o->type == kKzCharacterType ? 1 : 0; });
        return left;
    }

    const int32_t beach;
};

// The fixture of one beach's tests.
template <int32_t Beach> class KzBeachBench : public KzShorelineBench {
protected:
    KzBeachBench() : KzShorelineBench(Beach) {}
};
