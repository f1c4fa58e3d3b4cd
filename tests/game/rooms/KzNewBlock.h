// A game state as a new game leaves it, on a given day.
#pragma once

#include "game/frame/GameStateBlock.h"

inline GameStateBlock KzNewBlock(int32_t day) {
    GameStateBlock state{};
    state.Reset(50);
    state.day = day;
    return state;
}
