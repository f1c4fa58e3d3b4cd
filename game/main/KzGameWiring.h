// Where the subsystems of the game join the game object: their manager
// factories and their hooks into the frame, the main loop and the input.
#pragma once

#include "game/frame/KzGameHooks.h"

KzGameHooks KzGameWiring();
