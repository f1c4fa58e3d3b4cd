// The places where the subsystems of the game plug their work into the game
// object's frame, main loop and input handling. KzGame fixes the order in
// which they run; a hook left null is skipped (its subsystem is not there
// yet), and where the game has a sensible default without it, it says so.
#pragma once

#include "game/frame/KzManagers.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzRoomTarget.h"

#include <cstdint>

class KzFile;
class KzGame;
class KzRulesHost;

struct KzGameHooks {
    using Step = void (*)(KzGame&);
    using PointHandler = int (*)(KzGame&, const KzPoint&);

    // Frame, in the order KzGame::Frame runs them.
    Step narration = nullptr;               // narration clocks
    Step netPoll = nullptr;                 // KzNetMgr::Poll, once per frame
    Step soundService = nullptr;            // the sound service; completion callbacks run from it
    Step stopSpeechAndClosePages = nullptr; // before a pending room change
    void (*startScreen)(KzGame&, int32_t screen) = nullptr; // default: the test pattern
    Step showCredits = nullptr;
    Step resumeSpeech = nullptr; // when the pause flag is cleared
    Step eraseCursorItem = nullptr;
    Step interfaceUpdate = nullptr; // KzInterfaceMgr::Update
    Step keyboard = nullptr;        // KzKeyboard::Poll and its quick-slot, digit and chat commands
    Step scripts = nullptr;         // steps every running script once
    Step roomUpdate = nullptr;      // KzRoomHost::Update
    Step combat = nullptr;          // KzCombatMgr::Update and the hero's timed effects
    void (*setView)(KzGame&, int32_t view) = nullptr; // KzRoomHost::SetView
    Step daylightTint = nullptr;                      // every 500 ms while a room is shown
    Step gameTime = nullptr;                          // time of day, day number and play time
    Step roomView = nullptr;                          // the room view's per-frame work and drawing
    Step showEndPage = nullptr;                       // the end-of-game page after the reset

    // Main loop.
    Step trackMouse = nullptr;   // KzInterfaceMgr::TrackMouse, before every frame
    Step movieService = nullptr; // in game mode 2, instead of the frame
    Step openingMovie = nullptr; // first run or autostart; default: the start screen
    // A new game straight into a room (the start option's room), in place
    // of the start screen.
    void (*newGameIn)(KzGame&, const KzRoomTarget& target) = nullptr;
    // The start option of a network game of this player alone, before the
    // new game or the saved game begins.
    Step networkAlone = nullptr;

    // Input. The interface handlers return non-zero when they used the event.
    PointHandler interfaceMouseDown = nullptr;
    PointHandler interfaceMouseUp = nullptr;
    int (*interfaceKey)(KzGame&, int32_t key) = nullptr;
    void (*setMousePos)(KzGame&, const KzPoint&) = nullptr;
    Step stopMovie = nullptr;
    PointHandler overlandMapClick = nullptr; // non-zero while the map is shown and took it
    void (*cursorActionAt)(KzGame&, const KzPoint& viewPoint) = nullptr;
    Step pauseSpeech = nullptr;
    Step openGameMenu = nullptr;

    // The managers, created in index order by KzGame::Run.
    KzManagerFactory factories[kKzManagerCount];

    // Rooms and saved games.
    Step tearDownRoom = nullptr; // at shut-down, before the managers go
    void (*changeRoom)(KzGame&, KzRoomTarget* target, int32_t arrival, int32_t restored) = nullptr;
    Step resetGame = nullptr;
    Step resetInterface = nullptr; // the inventory emptied and the interface reset, before resetGame
    Step roomChanging = nullptr;   // at every room change, before changeRoom (thrown items come back)
    void (*viewSizeChanged)(KzGame&, int32_t large, int32_t redraw) = nullptr;
    // In place of the game object's own saved games (tests).
    int (*saveGame)(KzGame&, KzFile& file) = nullptr; // 0 when written
    int (*loadGame)(KzGame&, KzFile& file) = nullptr; // 0 when read

    // The play interface: its answers to the rules (gauges on screen, the
    // hero's items) and where the rules' texts show; null keeps the rules
    // host's defaults.
    KzRulesHost* playRules = nullptr;
    void (*ruleText)(KzGame&, const char* text, int32_t caption) = nullptr;
};
