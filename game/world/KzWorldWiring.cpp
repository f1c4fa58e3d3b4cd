/*
 * Fills the game's hook table with the functions that build, step, reset and destroy the world.
 * Creation runs from the rules host to the world manager, then to script actions and save
 * providers; destruction takes the providers off first and the rules last. The steps of a frame
 * share game.roomHost, game.hero and the global managers, and skip those that are null. A room
 * change deletes the old host, moves the hero between the world's lists and then builds the new
 * host.
 */
#include "game/world/KzWorldWiring.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzStateSlots.h"
#include "game/world/KzCharacterActions.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzGameRules.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "game/world/KzWorldActions.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldSave.h"

namespace {

constexpr int32_t kOverlandMap = 900;
constexpr int32_t kArrivalCommand = 24;
constexpr double kReachDistance = 15.0;
constexpr const char* kWorldSections[] = {"WRLD", "HERO", "PLAY"};

} // namespace

void KzWireWorld(KzGameHooks& hooks) {
    hooks.factories[kKzStateSlots] = {KzCreateStateSlots, KzDestroyStateSlots};
    hooks.factories[kKzNetMgr] = {KzCreateNetMgr, KzDestroyNetMgr};
    // The pointer is tested on each call, so the hook may stay set before the manager exists and
    // after KzDestroyNetMgr has nulled it.
    hooks.netPoll = [](KzGame&) {
        if (gKzNetMgr != nullptr) {
            gKzNetMgr->Poll();
        }
    };
    hooks.factories[kKzWorldMgr] = {KzCreateLiveWorld, KzDestroyLiveWorld};
    hooks.scripts = KzStepScripts;
    hooks.roomUpdate = KzUpdateRoom;
    hooks.combat = KzStepCombat;
    hooks.roomView = KzUpdateRoomObjects;
    hooks.changeRoom = KzWorldChangeRoom;
    hooks.tearDownRoom = KzTearDownRoom;
    hooks.resetGame = KzResetWorld;
}

void KzCreateNetMgr(KzGame&) {
    gKzNetMgr = new KzNetMgr;
}

void KzDestroyNetMgr(KzGame&) {
    delete gKzNetMgr;
    gKzNetMgr = nullptr;
}

void KzCreateWorldMgr(KzGame&) {
    gKzWorldMgr = new KzWorldMgr;
}

void KzDestroyWorldMgr(KzGame&) {
    delete gKzWorldMgr;
    gKzWorldMgr = nullptr;
}

void KzCreateLiveWorld(KzGame& game) {
    // The rules host first: a missing message file or points table stops the
    // start before the world exists.
    KzInstallGameRules(game);
    KzCreateWorldWithCharacters(game);
    KzInstallWorldActions();
    KzInstallSoundActions();
    // This provider is built from the pointer itself, so the world manager must exist by now, and
    // KzDestroyLiveWorld takes the provider off before deleting the manager.
    game.saves.AddProvider(KzWorldSaveProvider(gKzWorldMgr));
    game.saves.AddProvider(KzHeroStatsProvider(&game));
    game.saves.AddProvider(KzPlaceProvider(&game));
}

void KzDestroyLiveWorld(KzGame& game) {
    for (const char* tag : kWorldSections) {
        game.saves.RemoveProvider(tag);
    }
    KzDestroyWorldMgr(game);
    KzRemoveGameRules();
}

void KzStepScripts(KzGame& game) {
    KzRunScripts(game.scripts);
}

void KzUpdateRoom(KzGame& game) {
    if (game.roomHost != nullptr) {
        game.roomHost->Update();
    }
}

void KzStepCombat(KzGame& game) {
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->Update(game.frameTimeD);
    }
    if (game.hero != nullptr) {
        game.hero->stats.UpdateEffects(game.frameTime);
    }
}

void KzUpdateRoomObjects(KzGame& game) {
    if (game.roomHost != nullptr && (game.gameMode != kKzModePage || KzNetworkGame())) {
        game.roomHost->UpdateObjects();
    }
}

void KzTearDownRoom(KzGame& game) {
    delete game.roomHost;
    game.roomHost = nullptr;
}

void KzResetWorld(KzGame& game) {
    KzTearDownRoom(game);
    if (gKzWorldMgr != nullptr) {
        gKzWorldMgr->Clear();
    }
}

void KzWorldChangeRoom(KzGame& game, KzRoomTarget* target, int32_t arrival, int32_t restored) {
    KzWorldChangeRoom(game, target, arrival, restored, false);
}

void KzWorldChangeRoom(KzGame& game, KzRoomTarget* target, int32_t arrival, int32_t restored, bool fromMap) {
    const int32_t room = target->room;
    // Checked before anything changes, so a bad number throws with the shown room and the hero
    // untouched; the map's number passes without a lookup.
    if (room != kOverlandMap && KzWorldMgr::FindRoomIndex(room) < 0) {
        throw Kz::BadRoomNumber(room);
    }
    KzHero* hero = game.hero;
    game.focus = hero;
    game.gameState->reachDistance = kReachDistance;
    if (KzRoomHost* shown = game.roomHost) {
        // For the room already shown, the hero's list and entry point, the previous room and the
        // arrival command are all left alone.
        if (shown->room == room) {
            shown->SetView(target->view);
            return;
        }
        game.previousRoom = shown->room;
        KzTearDownRoom(game);
    } else {
        game.previousRoom = room == kOverlandMap || fromMap ? kOverlandMap : 0;
        // A start value of 7 gives previousRoom 7 on the first change with no room shown; the -1
        // then stored makes later ones keep 900 or 0.
        if (game.startPreviousRoom >= 0) {
            game.previousRoom = game.startPreviousRoom; // a start option's, once
            game.startPreviousRoom = -1;
        }
    }
    if (room == kOverlandMap) {
        return;
    }
    // The hero belongs to the list of the room it stands in; out of the old
    // room it waits for the new one to place it at the entry point.
    if (hero != nullptr && gKzWorldMgr != nullptr) {
        KzList& list = gKzWorldMgr->Objects(room);
        // Already in the right list, the hero keeps its place; relinking would move it to the end.
        if (hero->Owner() != &list) {
            hero->Unlink();
            list.Append(hero);
        }
        if (restored == 0) {
            hero->SetEntryPoint(target->entry);
        }
    }
    new KzRoomHost(room, target->view, restored);
    // Runs after the host is built; arrival only switches the command on, its value is not passed
    // along.
    if (arrival != 0 && hero != nullptr) {
        hero->ExecuteLowCommand(KzCommand{kArrivalCommand, 0, 0, nullptr});
    }
}
