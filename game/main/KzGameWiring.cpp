#include "KzGameWiring.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMoviePlayer.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSoundMgr.h"
#include "game/net/KzNetWiring.h"
#include "game/rooms/host/KzRoomsWiring.h"
#include "game/scene/KzModelLibrary.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/ui/KzInterfaceWiring.h"
#include "game/ui/KzScreenPage.h"
#include "game/world/KzCharacterActions.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzWorldWiring.h"

KzGameHooks KzGameWiring() {
    KzGameHooks hooks;
    // Subsystems set their factories and hooks here as they arrive; until
    // then the game runs with stand-ins.
    hooks.factories[kKzModelLibrary] = {KzCreateModelLibrary, KzDestroyModelLibrary};
    KzInstallSceneActions();
    hooks.factories[kKzSoundMgr] = {KzCreateSoundMgr, KzDestroySoundMgr};
    hooks.factories[kKzResourceMgr] = {KzCreateResourceMgr, KzDestroyResourceMgr};
    hooks.factories[kKzFontMgr] = {KzCreateFontMgr, KzDestroyFontMgr};
    hooks.factories[kKzParticleSystem] = {KzCreateParticleSystem, KzDestroyParticleSystem};
    hooks.factories[kKzSpellMgr] = {KzCreateSpellMgr, KzDestroySpellMgr};
    hooks.factories[kKzFrameCommandTables] = {KzPrepareCharacters, KzReleaseCharacters};
    hooks.factories[kKzCombatMgr] = {KzCreateCombatMgr, KzDestroyCombatMgr};
    hooks.factories[kKzRegionManager] = {KzCreateRegionManager, KzDestroyRegionManager};
    hooks.factories[kKzMoviePlayer] = {KzCreateMoviePlayer, KzDestroyMoviePlayer};
    hooks.soundService = KzSoundService;
    hooks.movieService = KzMovieService;
    hooks.stopMovie = KzStopMovie;
    hooks.openingMovie = KzPlayOpeningMovie;
    hooks.startScreen = KzShowStartScreen;
    hooks.showCredits = KzShowCredits;
    // The state slots, the network stand-in, the world with its rules and
    // saved games, the room host and the world's steps of each frame.
    KzWireWorld(hooks);
    // The network manager with its pages.
    KzWireNet(hooks);
    KzWireInterface(hooks);
    // The engine interface that scene modules call, and its part of the
    // room change.
    KzWireRooms(hooks);
    return hooks;
}
