// The pages that the scene modules of single rooms open.
#include "scenes/framework/KzRoomServices.h"

#include "game/rooms/KzStatusTextPage.h"

int32_t KzRoomServices::OpenStage390Page() {
    return KzStatusTextPage::Open();
}
