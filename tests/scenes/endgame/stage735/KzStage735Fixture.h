// Room 735 on the room bench: the fixture its test files share (the keys
// of its flags and fighters, a block of a fight under way, the pillar).
#pragma once

#include "scenes/framework/KzGameFlags.h"
#include "tests/scenes/endgame/KzEndgameBench.h"

#include "game/frame/KzList.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzNpc.h"
#include "scenes/endgame/stage735/KzStage735Room.h" // the state block
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace stage735test {

constexpr int32_t kDragon = 536;
constexpr int32_t kSorvel = 537;
constexpr int32_t kLurelle = 541;
constexpr int32_t kIlvane = 538;
constexpr int32_t kMarn = 539;
constexpr int32_t kBramul = 540;
constexpr int32_t kPotion = 101133;

class KzStage735 : public KzEndgameBench {
protected:
    void SetUp() override {
        KzEndgameBench::SetUp();
        scenario.room = {735, 0, 0};
        scenario.difficulty = 50;
    }

    KzStage735State Block() const { return BlockAs<KzStage735State>(); }
    KzStage735Room* Arena() const { return static_cast<KzStage735Room*>(Room()); }
    // A block of a fight under way (the opening done, the timer on). The
    // scenario's save takes the block through GetStateBlock, which works the
    // elapsed time out from the start (the clock stands near 0 then).
    static KzStage735State Fighting(int32_t elapsed) {
        KzStage735State s{};
        s.openingDone = 1;
        s.stage = 4;
        s.potions539 = 2;
        s.potions538 = 4;
        s.beamsOn = 1;
        s.fightDuration = 120000;
        s.fightTimerOn = 1;
        s.elapsed = elapsed;
        s.fightStart = -elapsed;
        s.lastRegeneration = INT32_MAX;
        s.partyCount = 3;
        return s;
    }

    // The flags that choose a stage on the first entry (5: a network game).
    static std::vector<std::pair<int32_t, bool>> StageFlags(int32_t stage) {
        switch (stage) {
        case 0:
            return {{fSorvelAlive, true}, {fMarriedSorvel, true}};
        case 1:
            return {{fSorvelAlive, true}};
        case 2:
            return {{fLurelleAlive, true}, {fLurelleActions, true}};
        case 3:
            return {{fLurelleAlive, true}};
        default:
            return {};
        }
    }
    // A fight of the stage restored (the opening done), its flags set.
    void RestoreFight(int32_t stage, int32_t elapsed = 1000,
                      const std::vector<std::pair<int32_t, bool>>& more = {}) {
        KzStage735State s = Fighting(elapsed);
        s.stage = stage;
        scenario.flags = StageFlags(stage);
        scenario.flags.insert(scenario.flags.end(), more.begin(), more.end());
        scenario.state = BytesOf(s);
        Restore();
        Frames(1);
    }
    using KzRoomBench::Talk;
    // A talk with a fighter: the conversation page it opens (null: none).
    KzConversationPage* Talk(int32_t id) {
        KzCombatant* c = Fighter(id);
        if (c == nullptr || c->notifyHook == nullptr) {
            return nullptr;
        }
        KzRoomEvent event;
        event.kind = 5;
        if (c->notifyHook(c, 5, &event) != 0) {
            return nullptr;
        }
        Frames(1);
        return Talk();
    }
    // Where a said key stands in the trace (-1: never said).
    int32_t SaidAt(const std::string& key) const {
        const Keys said = Said();
        const auto at = std::find(said.begin(), said.end(), key);
        return at == said.end() ? -1 : static_cast<int32_t>(at - said.begin());
    }

    KzNpc* Pillar() const {
        KzNpc* found = nullptr;
        KzForEach<KzWorldObject>(RoomObjects(), [&](KzWorldObject* object) {
            auto* npc = dynamic_cast<KzNpc*>(object);
            if (npc != nullptr && npc->name == "Pillar") {
                found = npc;
            }
        });
        return found;
    }
};

} // namespace stage735test
