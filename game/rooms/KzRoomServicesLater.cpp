// The operations whose service comes with later parts of the game: until it
// is there each one says so in a debug text and gives its failure value.
#include "scenes/framework/KzRoomServices.h"

// Cursor actions, ambience, the time of day and the room view.

KzRect* KzRoomServices::ScreenToPanorama(KzRect*) {
    Unwired("KzRoomServices::ScreenToPanorama");
    return nullptr;
}

// The overland map.

int32_t KzRoomServices::PickOverlandEncounter(int32_t, int32_t, int32_t) {
    Unwired("KzRoomServices::PickOverlandEncounter");
    return 0;
}

int32_t KzRoomServices::SendOverlandMessage4096(int32_t, int32_t) {
    Unwired("KzRoomServices::SendOverlandMessage4096");
    return 0;
}

int32_t KzRoomServices::SendOverlandMessage4098(int32_t, int32_t) {
    Unwired("KzRoomServices::SendOverlandMessage4098");
    return 0;
}
