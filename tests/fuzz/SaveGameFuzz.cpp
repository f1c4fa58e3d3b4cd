// A saved game as loading takes it: the whole file decoded into an image,
// every section checked by its provider (the world lists rebuilt aside with
// every class of character, the hero's record, the place of play, the
// inventory), then the frame's parts and the world lists applied to scratch
// objects.
#include "game/frame/KzSaveGame.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCharacterActions.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldSave.h"

#include "SectionFuzz.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KzSaveImage image;
    std::string error;
    const std::vector<uint8_t> bytes = KzFuzzFramed(data, size);
    if (!KzSaveGame::Decode(bytes.data(), bytes.size(), image, error)) {
        return 0;
    }
    GameStateBlock block{};
    GameStateBlock* blockHolder = &block;
    KzStateSlots slots;
    KzWorldMgr world;
    KzRegisterCharacterKinds(world);
    // The hero's, the place's and the inventory's checks read only the
    // image; their apply needs the running game and stays out.
    const KzSaveProvider checked[] = {KzGameStateProvider(&blockHolder), KzStateSlotsProvider(&slots),
                                      KzWorldSaveProvider(&world),       KzHeroStatsProvider(nullptr),
                                      KzPlaceProvider(nullptr),          KzInventorySaveProvider(nullptr)};
    for (const KzSaveProvider& p : checked) {
        if (p.check != nullptr && !p.check(p.context, image, error)) {
            return 0;
        }
    }
    for (const KzSaveProvider& p : {checked[0], checked[1], checked[2]}) {
        p.apply(p.context, image);
    }
    KzSaveGame::Encode(image);
    return 0;
}
