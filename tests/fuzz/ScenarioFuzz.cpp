// A room scenario (tvxscenario, the room bench). Whatever the reader takes
// must hold what it promises: a room of the game, flags, counts and days in
// their ranges, at most 176 state bytes.
#include "game/frame/GameStateBlock.h"
#include "game/world/KzWorldMgr.h"
#include "tools/scenario/TvxScenario.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TvxScenario s;
    std::string error;
    if (!TvxParseScenario(std::string_view(reinterpret_cast<const char*>(data), size), s, error)) {
        return 0;
    }
    bool fits = KzWorldMgr::FindRoomIndex(s.room.room) >= 0 && s.room.view >= 0 && s.room.view <= 255 &&
                s.room.entry >= 0 && s.room.entry <= 255 && s.difficulty <= 100 && s.money >= 0 &&
                s.money <= 65535 &&
                (s.timeOfDay < 0.0 || (std::isfinite(s.timeOfDay) && s.timeOfDay < 86400.0)) &&
                (!s.state || s.state->size() <= 176);
    for (const auto& [flag, on] : s.flags) {
        fits = fits && flag >= 0 && flag < GameStateBlock::kFlagCount;
    }
    for (const TvxScenarioItem& item : s.items) {
        fits = fits && item.item >= 101101 && item.item <= 101607 && item.count >= 1 && item.count <= 65535;
    }
    if (!fits) {
        std::abort();
    }
    return 0;
}
