// The gate a room speaks its comments through: one line at a time, the
// lower priority number winning. A room embeds one and sets limit to 1 while
// a conversation lists its replies (nothing gets through then), and back to
// kOpen afterwards.
//
// Say(tree, noun, verb, condition, priority): refused (0) when priority is at
// or above limit, or while a line speaks whose priority is lower than this
// one's (an equal one is taken). Otherwise the line is said as text through
// the engine interface of the module with OnSayDone as its completion; 1
// when it is being said (busy, its priority and keys kept), 0 when the
// engine said nothing. pending counts the lines started and not yet ended.
#pragma once

#include "game/frame/KzCallback.h"

#include <cstdint>

class KzMessageTree;
class KzRoomServices;

class KzSpeechGate {
public:
    static constexpr int32_t kOpen = 100000000;
    static constexpr int32_t kAtRest = 1000; // the priority when nothing was said yet

    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, int32_t priority);
    // The completion of a line said through the gate (its argument).
    static int32_t OnSayDone(int32_t result, KzCallbackArg gate);

    // Whether the gate speaks exactly this line now.
    bool Speaking(int32_t noun, int32_t verb, int32_t condition) const {
        return busy != 0 && this->noun == noun && this->verb == verb && this->condition == condition;
    }

    int32_t limit = kOpen;
    int32_t priority = kAtRest; // of the line now speaking; not reset when it ends
    int32_t busy = 0;
    KzRoomServices* services = nullptr; // null: the module's
    int16_t noun = 0;
    int16_t verb = 0;
    int16_t condition = 0;
    int32_t pending = 0;
    int32_t ended = 0; // lines whose completion has run
};
