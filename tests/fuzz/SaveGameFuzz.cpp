// A saved game as loading takes it: the whole file decoded into an image,
// then the frame's own parts checked and applied to scratch objects.
#include "game/frame/KzSaveGame.h"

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
    KzStateSlots slots;
    for (const KzSaveProvider& p : {KzGameStateProvider(&block), KzStateSlotsProvider(&slots)}) {
        if (p.check != nullptr && !p.check(p.context, image, error)) {
            return 0;
        }
    }
    for (const KzSaveProvider& p : {KzGameStateProvider(&block), KzStateSlotsProvider(&slots)}) {
        p.apply(p.context, image);
    }
    KzSaveGame::Encode(image);
    return 0;
}
