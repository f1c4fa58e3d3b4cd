/*
 * Turns a scenario into a running game and, if asked, into a saved one. The three functions nest:
 * saving enters the room, and entering first makes the new game. Game state, flags and items are
 * in place before the room change, so the room is entered with them. The state block is replaced
 * only after entry, because it is reached through the room object.
 */
#include "tools/scenario/TvxScenarioGame.h"

#include "game/frame/KzFile.h"
#include "game/frame/KzGame.h"
#include "game/rooms/host/KzRoomCalls.h"
#include "game/rooms/host/KzRoomsWiring.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzRoomHost.h"

#include <algorithm>
#include <cstring>

void TvxScenarioNewGame(KzGame& game, const TvxScenario& scenario) {
    if (KzNewGameHero(game, scenario.room.room) == nullptr) {
        return;
    }
    if (scenario.network && game.Hooks().networkAlone != nullptr) {
        game.Hooks().networkAlone(game);
    }
    game.startPreviousRoom = scenario.previousRoom;
    GameStateBlock& state = *game.gameState;
    // Zero is a real value here: a difficulty of 0 is written, while -1 keeps what the new game
    // set.
    if (scenario.difficulty >= 0) {
        state.difficulty = scenario.difficulty;
    }
    if (scenario.day >= 0) {
        state.day = scenario.day;
    }
    if (scenario.timeOfDay >= 0.0) {
        state.timeOfDay = scenario.timeOfDay;
    }
    // With flag 5 listed as true and then false, flag 5 ends up cleared.
    for (const auto& [flag, on] : scenario.flags) {
        state.SetFlag(flag, on);
    }
    if (gKzInventoryMgr != nullptr) {
        if (scenario.money > 0) {
            gKzInventoryMgr->Add(KzInventoryMgr::kMoney, scenario.money, KzInventoryMgr::kHero);
        }
        for (const TvxScenarioItem& item : scenario.items) {
            gKzInventoryMgr->Add(item.item, item.count, KzInventoryMgr::kHero);
        }
    }
    game.flagWatch.Take(state);
}

void TvxScenarioEnter(KzGame& game, const TvxScenario& scenario) {
    TvxScenarioNewGame(game, scenario);
    // ChangeRoom takes a pointer to a target that is not const, so it gets a copy.
    KzRoomTarget to = scenario.room;
    game.ChangeRoom(&to, 0, 0);
}

bool TvxScenarioSave(KzGame& game, const TvxScenario& scenario, const std::string& dosPath,
                     std::string& error) {
    TvxScenarioEnter(game, scenario);
    KzRoomHost* host = game.roomHost;
    // Entry is judged by its outcome: a room object must exist and the host must be in the
    // scenario's room.
    if (host == nullptr || host->roomObject == nullptr || host->room != scenario.room.room) {
        error = "room " + std::to_string(scenario.room.room) + " was not entered";
        return false;
    }
    // A state that is given but empty still zeroes the whole block; only an absent one leaves the
    // block alone.
    if (scenario.state) {
        void* block = nullptr;
        int32_t size = 0;
        KzRoomStateBlock(host->roomObject, &block, &size);
        const std::vector<uint8_t>& bytes = *scenario.state;
        // The test for a negative size comes before the cast, which would turn it into a huge
        // limit.
        if (block == nullptr || size < 0 || bytes.size() > static_cast<size_t>(size)) {
            error = "the scenario's state is " + std::to_string(bytes.size()) + " bytes, the room keeps " +
                    std::to_string(std::max(size, 0));
            return false;
        }
        auto* into = static_cast<uint8_t*>(block);
        std::memset(into, 0, static_cast<size_t>(size));
        std::copy(bytes.begin(), bytes.end(), into);
    }
    if (KzReplaceFile(dosPath, [&game](KzFile& file) { return game.SaveGame(file); }) !=
        KzReplaceResult::Written) {
        error =
            "cannot write " + dosPath + (game.saves.LastError().empty() ? "" : ": " + game.saves.LastError());
        return false;
    }
    return true;
}
