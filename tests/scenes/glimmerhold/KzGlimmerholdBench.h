// The bench of the two rooms before Tolberic's house (410 and 415): their
// 4-byte block read back, the door or gate object, the conversation on top
// and a reply handed to its hook, and the clock stepped until a trace line
// comes (its time in ms from now).
#pragma once

#include "tests/scenes/bench/KzRoomBench.h"

#include "game/ui/KzConversationPage.h"
#include "game/world/Kz2DObject.h"
#include "game/world/KzWorldObject.h"
#include "scenes/glimmerhold/common/KzApproachRoom.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class KzGlimmerholdBench : public KzRoomBench {
protected:
    KzApproachState Block() const {
        KzApproachState block{};
        const std::vector<uint8_t> bytes = RoomState();
        EXPECT_EQ(bytes.size(), sizeof block);
        std::memcpy(&block, bytes.data(), std::min(bytes.size(), sizeof block));
        return block;
    }

    Kz2DObject* Door(int32_t id) const {
        KzWorldObject* object = Object(id);
        return object != nullptr && object->type == kKz2DType ? static_cast<Kz2DObject*>(object) : nullptr;
    }

    bool Played(int32_t sound) const {
        const std::vector<int32_t> sounds = Sounds();
        return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
    }

    bool HasLine(const std::string& line) const {
        const std::vector<std::string> lines = trace.Starting(line);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Frames of 20 ms until the trace holds the line; its time in ms, or -1.
    int32_t MsUntilLine(const std::string& line, int most = 1000) {
        for (int frame = 1; frame <= most; ++frame) {
            Frames(1);
            if (HasLine(line)) {
                return frame * 20;
            }
        }
        return -1;
    }

    // Frames until the room asks for a change or has changed: the room
    // asked for (its entry's view and entry point when it was pending), or
    // -1 when none came.
    int32_t FramesUntilLeft(int32_t room, int most = 1000) {
        for (int frame = 0; frame <= most; ++frame) {
            if (const std::optional<KzRoomTarget> to = PendingRoomChange()) {
                return to->room;
            }
            if (RoomNumber() != room) {
                return RoomNumber();
            }
            Frames(1);
        }
        return -1;
    }

    KzConversationPage* TopConversation() const {
        const std::vector<KzPage*> pages = Pages();
        return pages.empty() ? nullptr : dynamic_cast<KzConversationPage*>(pages.front());
    }

    void CloseConversation() {
        if (KzConversationPage* page = TopConversation()) {
            page->End();
        }
    }

    void LeaveAndReturn(int32_t room, int32_t via) {
        KzRoomTarget out{via, 0, 0};
        game->ChangeRoom(&out, 0, 0);
        trace.Take();
        KzRoomTarget back{room, 0, 0};
        game->ChangeRoom(&back, 0, 0);
        ASSERT_EQ(RoomNumber(), room);
    }
};
