#include "KzGameWiring.h"

KzGameHooks KzGameWiring() {
    KzGameHooks hooks;
    // Subsystems set their factories and hooks here as they arrive; until
    // then the game runs with stand-ins and opens the test pattern.
    return hooks;
}
