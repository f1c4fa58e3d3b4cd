/*
 * A timer joins its list on construction, and each tick makes two passes: one ages the running
 * timers, the other calls back those that expired. The due flag carries the outcome from the first
 * pass to the second.
 */
#include "game/frame/KzTimer.h"

KzTimer::KzTimer(KzList* list, KzCallbackFn function, KzCallbackArg argument)
    : function(function), argument(argument) {
    if (list != nullptr) {
        list->Append(this);
    }
}

KzTimer::~KzTimer() = default;

void KzTimer::Unlink() {
    KzListNode::Unlink();
}

void KzTimer::Start(std::int32_t ms) {
    // A negative time must not be stored, since -1 would read as stopped; 0 expires on the next
    // tick.
    remaining = ms < 0 ? 0 : ms;
}

void KzTimerList::Tick(std::int32_t frameTime, bool pageOpen) {
    // Mark first, call back afterwards: a callback may delete any timer, so
    // the list is searched afresh for the next marked one after each call.
    KzForEach<KzTimer>(*this, [&](KzTimer* timer) {
        timer->due = false;
        if (timer->remaining == KzTimer::kStopped || (pageOpen && timer->pauseMark != 0)) {
            return;
        }
        // With 10 ms left and a 16 ms frame this gives 0, never a negative value.
        timer->remaining = timer->remaining > frameTime ? timer->remaining - frameTime : 0;
        timer->due = timer->remaining == 0;
    });
    for (;;) {
        KzTimer* next = nullptr;
        for (KzListNode* node = First(); node != nullptr && next == nullptr; node = node->Next()) {
            if (static_cast<KzTimer*>(node)->due)
                next = static_cast<KzTimer*>(node);
        }
        if (next == nullptr) {
            return;
        }
        next->due = false;
        // Reset before the call, so that a Start inside the callback stands and next is not
        // touched after it may have been deleted.
        next->remaining = KzTimer::kStopped;
        if (next->function != nullptr) {
            next->function(next, next->argument);
        }
    }
}
