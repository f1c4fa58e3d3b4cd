/*
 * Storage for the two pointers KzConstructRoom fills.
 */
#include "scenes/framework/KzModule.h"

KzRoomServices* gKzServices = nullptr;
// Set only after the room's constructor has returned.
KzRoom* gKzRoom = nullptr;
