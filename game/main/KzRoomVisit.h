// A visit of the room a run starts in (tvx5 --room N --visit EXIT), the
// completeness run of the room data: every camera view of the room shown in
// turn; on each, every hot spot clicked in look mode and then in act mode at
// a point of it on the screen (an event of its noun replayed where the view
// does not show it), and every character of the room likewise; the room run
// for at least its frames; then the room left through the exit, when its
// module is there, and the run ended. A click that leads out of the room (a
// door) is followed back in, to the view the visit was on; one into a room whose
// module the install does not hold is dropped. Each step is traced
// (docs/formats/trace.md) so that whoever started the run can tell what was
// reached.
#pragma once

#include "game/frame/KzGameHooks.h"
#include "game/frame/KzRoomTarget.h"

#include <cstdint>

struct KzVisitPlan {
    KzRoomTarget exit{-1, 0, 0}; // room -1: the run ends in the room
    int32_t frames = 600;        // at least this many frames in the room
};

// Adds the visit to the hooks of a run (one visit a process).
void KzAddRoomVisit(KzGameHooks& hooks, const KzVisitPlan& plan);
