// The two retreats (rooms 770 and 780) on the room bench: the entry at a
// time of day, an entry point's position, a reply handed to the open
// conversation's hook, an item given to the resident through her event
// hook, and the gifts both residents are offered.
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

    // The open conversation's hook with a reply (noun, verb, condition) for
    // `reason`; -1 (and a failure) when no conversation is shown.
    int32_t Reply(int32_t reason, int32_t noun, int32_t verb, int32_t condition, int32_t sequence = 0) {
        for (KzPage* page : Pages()) {
            auto* talk = dynamic_cast<KzConversationPage*>(page);
            if (talk != nullptr && talk->hook != nullptr) {
                KzConversationHookArgs args;
                args.tree = talk->tree;
                args.noun = static_cast<int16_t>(noun);
                args.verb = static_cast<int16_t>(verb);
                args.condition = static_cast<int16_t>(condition);
                args.sequence = static_cast<int16_t>(sequence);
                return talk->hook(&args, reason);
            }
        }
        ADD_FAILURE() << "no conversation is shown";
        return -1;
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
