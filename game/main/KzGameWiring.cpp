#include "KzGameWiring.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMoviePlayer.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/rooms/KzRoomsWiring.h"
#include "game/scene/KzModelLibrary.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/ui/KzInterfaceWiring.h"
#include "game/world/KzCharacterActions.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzWorldWiring.h"

void KzDrawTestPattern(KzGame& game);

namespace {

// Until the start screens are there: the test pattern, with the start
// screen's ambience and the title music, both looping.
void iTestScreen(KzGame& game, int32_t) {
    KzDrawTestPattern(game);
    if (gKzSoundMgr == nullptr || gKzSoundMgr->SoundCount() != 0) {
        return;
    }
    try {
        Sound* ambience = new Sound(60986, 0);
        ambience->SetLoops(-1);
        ambience->FadeIn(250);
        ambience->Play();
        Sound* music = new Sound(70000, 1);
        music->SetLoops(-1);
        music->Play();
    } catch (const Kz::ResNotFound&) {
        // A data folder without the sample sounds stays silent.
    }
}

} // namespace

KzGameHooks KzGameWiring() {
    KzGameHooks hooks;
    // Subsystems set their factories and hooks here as they arrive; until
    // then the game runs with stand-ins and opens the test pattern.
    hooks.factories[kKzModelLibrary] = {KzCreateModelLibrary, KzDestroyModelLibrary};
    KzInstallSceneActions();
    hooks.factories[kKzSoundMgr] = {KzCreateSoundMgr, KzDestroySoundMgr};
    hooks.factories[kKzResourceMgr] = {KzCreateResourceMgr, KzDestroyResourceMgr};
    hooks.factories[kKzFontMgr] = {KzCreateFontMgr, KzDestroyFontMgr};
    hooks.factories[kKzFrameCommandTables] = {KzPrepareCharacters, KzReleaseCharacters};
    hooks.factories[kKzCombatMgr] = {KzCreateCombatMgr, KzDestroyCombatMgr};
    hooks.factories[kKzRegionManager] = {KzCreateRegionManager, KzDestroyRegionManager};
    hooks.factories[kKzMoviePlayer] = {KzCreateMoviePlayer, KzDestroyMoviePlayer};
    hooks.soundService = KzSoundService;
    hooks.movieService = KzMovieService;
    hooks.stopMovie = KzStopMovie;
    hooks.openingMovie = KzPlayOpeningMovie;
    hooks.startScreen = iTestScreen;
    // The state slots, the network stand-in, the world with its rules and
    // saved games, the room host and the world's steps of each frame.
    KzWireWorld(hooks);
    KzWireInterface(hooks);
    // The engine interface that scene modules call, and its part of the
    // room change.
    KzWireRooms(hooks);
    return hooks;
}
