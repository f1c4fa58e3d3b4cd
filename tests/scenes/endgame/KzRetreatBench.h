// The two retreats (rooms 770 and 780) on the room bench: the entry at a
// time of day, an entry point's position, an item given to the resident
// through her event hook, and the gifts both residents are offered.
#pragma once

#include "tests/scenes/endgame/KzEndgameBench.h"

#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstdint>

class KzRetreatBench : public KzEndgameBench {
protected:
    static constexpr int32_t kChocolate = 101144;
    static constexpr int32_t kFlowers = 101162;
    static constexpr int32_t kRing = 101175;
    static constexpr int32_t kWaterCharm = 101185;

    // The scenario enters `room` at `time` (seconds of the day).
    void EnterAt(int32_t room, double time) {
        scenario.room = {room, 0, 0};
        scenario.timeOfDay = time;
    }

    // The item (from the hero's pack) on the cursor and the use event on
    // the resident's hook.
    int32_t GiveTo(KzCharacter* her, int32_t item, KzRoomEvent event = {}) {
        services->interfaceMgr->chosenItem = services->inventory->Find(item, 0);
        EXPECT_NE(services->interfaceMgr->chosenItem, nullptr) << item;
        EXPECT_TRUE(her != nullptr && her->notifyHook != nullptr);
        return her != nullptr && her->notifyHook != nullptr ? her->notifyHook(her, kKzEventUseItem, &event)
                                                            : -1;
    }
};
