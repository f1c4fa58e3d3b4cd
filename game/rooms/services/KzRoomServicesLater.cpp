// The operations whose service comes with later parts of the game: until it
// is there each one says so in a debug text and gives its failure value.
#include "scenes/framework/KzRoomServices.h"

// Cursor actions, ambience, the time of day and the room view.

KzRect* KzRoomServices::ScreenToPanorama(KzRect*) {
    Unwired("KzRoomServices::ScreenToPanorama");
    return nullptr;
}
