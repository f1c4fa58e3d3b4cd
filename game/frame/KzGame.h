// The one game object: the frame surface and its presentation, the game
// clock, the modes and flags that the interface and the rooms share, the
// current hero and room, and the main loop that runs one KzGame::Frame after
// another.
//
// Scene modules call the five virtual operations by slot and read and write
// the fields before the private part directly, so the order of both is part
// of the module interface.
#pragma once

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzClock.h"
#include "game/frame/KzGameHooks.h"
#include "game/frame/KzList.h"
#include "game/frame/KzManagers.h"
#include "game/frame/KzPlayTrace.h"
#include "game/frame/KzPlatform.h"
#include "game/frame/KzProfile.h"
#include "game/frame/KzRandom.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzRoomTarget.h"
#include "game/frame/KzSaveGame.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzTimer.h"
#include "game/frame/KzVector.h"

#include <cstdint>
#include <vector>

class KzCharacter;
class KzHero;
class KzPage;
class KzRoomHost;
struct PlatEvent;

// The game modes.
enum : int32_t { kKzModePlay = 0, kKzModePage = 1, kKzModeMovie = 2 };

// Options of one run, from the platform's command-line options.
struct KzStartOptions {
    const char* commandLine = ""; // the game's own command line
    int32_t maxFrames = 0;        // stop after this many frames; 0 no limit
    // A new game in this room instead of the start screen (room -1: none).
    KzRoomTarget room{-1, 0, 0};
    // Or the saved game of this name ("Saved Games\NAME.SAV"); null none.
    const char* load = nullptr;
    // What a saved game does not hold: the room the first room entered
    // takes as the previous one (-1: the game's own choice), and play as a
    // network game of this player alone, who hosts it.
    int32_t previousRoom = -1;
    int32_t networkGame = 0;
};

// Not final: a final class lets the compiler call its operations directly,
// which scene modules must not (they link none of the game).
class KzGame {
public:
    static constexpr int32_t kScreenWidth = 640;
    static constexpr int32_t kScreenHeight = 480;
    // The shortest frame: the loop waits out the rest of it.
    static constexpr int32_t kFrameTime = 20;
    static constexpr KzRect kLargeView{0, 0, 640, 416};
    static constexpr KzRect kFramedView{80, 80, 560, 400};

    KzGame(const KzPlatform& platform, const KzGameHooks& hooks);
    ~KzGame();
    KzGame(const KzGame&) = delete;
    KzGame& operator=(const KzGame&) = delete;

    // Slot 0: grows the area presented at the end of the frame (union).
    virtual void AddDirtyRect(const KzRect& rect);
    // Slot 1: presents the union of this and the previous presentation's
    // dirty area now; when that is the whole screen, the frame is flipped.
    virtual void UpdateDisplay();
    // Slot 2: 0 to n - 1; 0 for n of 0 or less.
    virtual int32_t Random(int32_t n);
    // Slot 3: 0 to n.
    virtual int32_t RandomInclusive(int32_t n);
    // Slot 4: writes "DATA\Autosave.KZ5" (through a temporary file). 0 when
    // written; callers ignore the result.
    virtual int32_t Autosave();

    // Creates the managers, opens the first screen, runs the main loop until
    // the quit flag is set, and shuts down.
    void Run(const KzStartOptions& options);
    // Tears the current room down and destroys the managers in reverse order.
    void Shutdown();
    // One frame: clock and timers, network and sound, a pending room change,
    // the interface, scripts, the room, game time, the room view and the
    // presentation.
    void Frame();
    // Handles window messages until the frame time has passed, then restarts
    // the frame clock.
    void WaitFrame();
    // Large (0, 0, 640, 416) or framed (80, 80, 560, 400, with 0, 0, 640, 416
    // cleared first) play area; stored as profile setting 5.
    void SetViewSize(int32_t large, int32_t redraw);
    // Fills the frame black, presents it twice and lets go of the display so
    // that dialogs can show.
    void ClearAndFlip();
    // Takes the display back and marks the whole screen for presentation.
    void RestoreDisplay();

    void ChangeRoom(KzRoomTarget* target, int32_t arrival, int32_t restored);
    // A new game state (the profile's difficulty), empty state slots and no
    // room hold, then what the subsystems reset (the world, the room).
    void ResetGame();
    // Saved games go through the saveGame and loadGame hooks when they are
    // set, else through the game's own saved game (saves); 0 when done.
    int32_t SaveGame(KzFile& file);
    int32_t LoadGame(KzFile& file);
    int32_t LoadAutosave();

    void OnMouseDown(const KzPoint& point);
    void OnMouseUp(const KzPoint& point);
    void OnKey(int32_t key);

    // Drawing on the frame surface, in the display's pixel format. Each locks
    // the surface, clips to the screen and marks what it touched dirty.
    // Rectangles exclude right and bottom; colours are three doubles 0..1.
    void FillRect(const KzRect& rect, const KzVector& colour);
    void FrameRect(const KzRect& rect, const KzVector& colour);
    void DimRect(const KzRect& rect);
    void HighlightFrame(const KzRect& rect);
    void BevelRect(const KzRect& rect, const KzVector& colour);
    void HLine(int32_t xFrom, int32_t xTo, int32_t y, const KzVector& colour);
    void ClearRect(const KzRect& rect) { FillRect(rect, KzVector{0.0, 0.0, 0.0}); }

    // Sets the cursor of an index 0-6 (0 the default).
    void SetCursor(int32_t index);
    // Opens a start screen (the test pattern while there are no screens).
    void StartScreen(int32_t screen);

    // Widens the per-column dirty spans by a rectangle, and empties them (the
    // room view does so once it has restored the background beneath them).
    void AddDirtySpans(const KzRect& rect);
    void ClearDirtySpans();
    // Sets every entry of the depth map to the farthest depth (65535).
    void ClearDepthMap();

    // Time.
    int32_t gameClock = 0; // tick count at the start of the frame; read-only for rooms
    int32_t frameTime = 0;
    double frameTimeD = 0.0;

    // Display.
    int32_t is555 = 0;
    KzSurface surface;
    uint16_t* depthMap = nullptr; // one uint16 per view pixel, from the view's top-left corner
    int32_t depthPitch = 0;       // bytes from one depth row to the next (the frame's pitch)
    KzRect viewRect = kLargeView;
    KzPoint viewOrigin{0, 0};
    int16_t dirtyTop[640];    // per column: first dirty row
    int16_t dirtyBottom[640]; // per column: one past the last; empty when not below dirtyTop
    int32_t panoramaPicture[3] = {0, 0, 0};
    uint8_t blend[32][32]; // blend[i][j] = floor(i x j / 31)

    // Modes and flags.
    int32_t gameMode = kKzModePlay;
    int32_t playRunning = 0;
    int32_t paused = 0;
    int32_t quit = 0;
    int32_t lobby = 0;
    int32_t autostart = 0;

    // Input.
    const void* cursors[7] = {};
    int32_t modifiers = 0; // bit 0 while Shift is held
    int32_t buttonDown = 0;

    // Hero and focus.
    KzHero* hero = nullptr;
    int32_t heroModel = 0;
    KzCharacter* focus = nullptr;

    // Rooms and the room change.
    KzRoomHost* roomHost = nullptr;
    int32_t previousRoom = 900;
    int32_t roomChangePending = 0;
    int32_t viewChangePending = 0;
    int32_t pendingView = 0;
    KzRoomTarget pendingTarget;
    int32_t arrivalCommand = 0;
    // The target of the last room change taken (a room shows which entry
    // point its hero arrived at), also when the change was made directly.
    KzRoomTarget arrivalTarget{-1, 0, 0};
    KzRoomTarget start{250, 0, 0};

    // Other.
    KzPage* endPage = nullptr;
    KzTimerList timers;
    KzList scripts;
    void* mainWindow = nullptr;
    void* programInstance = nullptr;

    // The game state of the running game, saved byte for byte, and the rooms'
    // hold count (script action 51, not below 0; saving is offered while it
    // is above 0). Scene modules read both inside the engine interface, which
    // holds them while it exists (AdoptEngineState); before and after that
    // they are the game object's own. Never null.
    GameStateBlock* gameState = &ownGameState;
    int32_t* roomHold = &ownRoomHold;
    // The saved games of the running game: the game state block is the game
    // object's own section; the subsystems add theirs as their managers come.
    KzSaveGame saves;

    // Not read by scene modules.
    KzProfile profile{};
    int32_t firstRun = 0;
    int32_t managersMade = 0; // managers created so far, in index order
    int32_t framesRun = 0;
    // The previous room that the next room entered with none shown takes
    // (-1: none given), used once; a start option.
    int32_t startPreviousRoom = -1;
    // The game flags as the trace last saw them; traced once a frame.
    KzFlagWatch flagWatch;

    const KzPlatform& Platform() const { return platform; }
    KzGameHooks& Hooks() { return hooks; }
    // The area waiting for presentation.
    const KzRect& DirtyRect() const { return dirty; }

    // Moves the game state and the hold count into the given places (their
    // values go with them); null for both gives them back to the game object.
    void AdoptEngineState(GameStateBlock* block, int32_t* hold);

    // Reads the profile (replacing a missing or damaged one); sets firstRun
    // when there was none.
    void LoadProfile();
    // Creates the managers in order; Shutdown destroys them.
    void CreateManagers();

private:
    class iClock : public KzClock {
    public:
        explicit iClock(PlatClock* source) : source(source) {}
        std::uint32_t Milliseconds() const override;

    private:
        PlatClock* source;
    };

    void Dispatch(const PlatEvent& event);
    // Takes messages until the clock reaches due.
    void WaitUntil(uint32_t due);
    bool PumpMessages();
    template <typename Op> void ForEachPixel(const KzRect& rect, Op op);
    template <typename Op> void Outline(const KzRect& rect, Op op);

    GameStateBlock ownGameState{};
    int32_t ownRoomHold = 0;
    KzPlatform platform;
    KzGameHooks hooks;
    iClock clockSource;
    KzFrameClock frameClock;
    KzRandom random;
    KzRect dirty{};
    KzRect previousDirty{};
    std::vector<uint16_t> depthBuffer; // behind depthMap
    uint32_t lastDaylight = 0;
    bool active = true;
};

// The one game object (null outside KzGame's lifetime).
extern KzGame* gKzGame;
