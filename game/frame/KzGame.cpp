/*
 * Drives the game from start-up to shutdown, handing nearly all game-specific work to optional
 * hooks. Run makes the managers, resets the state, picks the first screen and then repeats
 * messages, one frame and a wait until quit is 1; Shutdown takes the managers down in reverse.
 * Input handlers call hooks at once, while room and view changes wait in pending fields that Frame
 * carries out at fixed points. Drawing code gathers its areas in dirty, which UpdateDisplay
 * presents. The step order in Frame matters, because later steps use what earlier ones set.
 */
#include "KzGame.h"

#include "KzExceptions.h"
#include "KzFile.h"
#include "KzPixel.h"
#include "KzStateSlots.h"

#include "platform/clock/PlatClock.h"
#include "platform/cursors/PlatCursors.h"
#include "platform/display/PlatDisplay.h"
#include "platform/input/PlatInput.h"

#include <algorithm>
#include <cctype>
#include <string>

KzGame* gKzGame = nullptr;

void KzDrawTestPattern(KzGame& game);

namespace {

// The cursor resources of indices 0-6.
constexpr int kCursorResources[7] = {115, 117, 102, 101, 103, 110, 118};
constexpr KzRect kWholeScreen{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight};
constexpr int32_t kDaylightPeriod = 500;

// A step without a hook is simply left out. Hooks that return a value or take more arguments are
// tested where they are called.
void iRun(KzGameHooks::Step step, KzGame& game) {
    if (step != nullptr) {
        step(game);
    }
}

// Finds word anywhere in the text, even inside a longer word. The casts to unsigned char are
// needed because std::tolower is undefined for negative values other than EOF.
bool iHasWordNoCase(const char* text, const char* word) {
    const std::string hay(text);
    const std::string needle(word);
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != hay.end();
}

} // namespace

std::uint32_t KzGame::iClock::Milliseconds() const {
    return source != nullptr ? source->Ticks() : 0;
}

KzGame::KzGame(const KzPlatform& platform, const KzGameHooks& hooks)
    : platform(platform), hooks(hooks), clockSource(platform.clock), frameClock(clockSource),
      random(clockSource.Milliseconds()) {
    gKzGame = this;
    // The profile has not been read yet at this point, so Run resets the state again once
    // CreateManagers has loaded it.
    gameState->Reset(profile.settings[KzProfile::kDifficulty]);
    flagWatch.Take(*gameState);
    // The provider gets the address of the pointer, not of the block, because AdoptEngineState can
    // point gameState at another block later.
    saves.AddProvider(KzGameStateProvider(&gameState));
    saves.SetReset([](void* self) { static_cast<KzGame*>(self)->ResetGame(); }, this);
    KzFillBlendTable(blend);
    ClearDirtySpans();
    ClearDepthMap();
    if (platform.display != nullptr) {
        is555 = platform.display->Format() == PlatPixelFormat::RGB555 ? 1 : 0;
        surface.Attach(platform.display);
    }
    // The cursors must be loaded before SetCursor(0), which hands the first of them to the
    // display.
    for (int i = 0; i < 7; ++i) {
        cursors[i] = PlatLoadCursor(kCursorResources[i]);
    }
    SetCursor(0);
}

KzGame::~KzGame() {
    // Repeats harmlessly after Run, since managersMade is then 0 and Shutdown has nothing left to
    // do.
    Shutdown();
    if (gKzGame == this) {
        gKzGame = nullptr;
    }
}

void KzGame::AddDirtyRect(const KzRect& rect) {
    // Keeps a single box, not a list: {0,0,10,10} and {100,50,120,60} together become
    // {0,0,120,60}. Clipping first lets UpdateDisplay recognise a full screen by plain comparison.
    dirty = dirty.Union(rect.Intersection(kWholeScreen));
}

void KzGame::UpdateDisplay() {
    // Each area is shown in two updates, its own and the next one. If A is marked once, this call
    // and the following one both present A, and the third returns early.
    const KzRect area = dirty.Union(previousDirty).Intersection(kWholeScreen);
    previousDirty = dirty;
    dirty = KzRect{};
    if (area.IsEmpty() || platform.display == nullptr) {
        return;
    }
    if (area == kWholeScreen) {
        platform.display->Flip();
        return;
    }
    const PlatRect r{area.left, area.top, area.right, area.bottom};
    platform.display->Present(&r, 1);
}

int32_t KzGame::Random(int32_t n) {
    return random.Random(n);
}

int32_t KzGame::RandomInclusive(int32_t n) {
    return random.RandomInclusive(n);
}

int32_t KzGame::Autosave() {
    const auto save = [this](KzFile& file) { return SaveGame(file); };
    // The save goes to a temporary file first, so a failed one leaves the previous autosave in
    // place.
    return KzReplaceFile("DATA\\Autosave.KZ5", save) == KzReplaceResult::Written ? 0 : 1;
}

void KzGame::LoadProfile() {
    // Only a missing profile counts as a first run; any other result leaves firstRun 0 and so does
    // not bring up the opening movie by itself.
    firstRun = KzLoadProfile(profile) == KzProfileState::Missing ? 1 : 0;
}

void KzGame::CreateManagers() {
    while (managersMade < kKzManagerCount) {
        // The profile is the resource manager's; it is read just before it.
        if (managersMade == kKzResourceMgr) {
            LoadProfile();
        }
        // An entry without a create function is counted too, so that managersMade remains an index
        // into the factory table for Shutdown. The count goes up after create returns, so a
        // manager whose creation throws is not destroyed.
        const KzManagerFactory& factory = hooks.factories[managersMade];
        if (factory.create != nullptr) {
            factory.create(*this);
        }
        ++managersMade;
    }
}

void KzGame::Run(const KzStartOptions& options) {
    const char* line = options.commandLine != nullptr ? options.commandLine : "";
    // lobby searches the whole line, while autostart looks only at its first character after
    // blanks, and only for a lower-case a: "  abc" sets it, "Abc" does not.
    lobby = iHasWordNoCase(line, "nexa") ? 1 : 0;
    while (*line == ' ' || *line == '\t') {
        ++line;
    }
    autostart = *line == 'a' ? 1 : 0;

    CreateManagers();
    // The difficulty of the game state comes from the profile, which is read
    // with the managers.
    ResetGame();
    frameClock.Restart();
    startPreviousRoom = options.previousRoom;
    if (options.networkGame != 0) {
        iRun(hooks.networkAlone, *this);
    }
    // The first case that applies wins: saved game, given room, opening movie, start screen. A
    // room without a newGameIn hook falls through to the last two.
    if (options.load != nullptr) {
        // A saved game that does not load ends the run with its reason.
        const std::string path = KzSaveGame::SavePath(options.load);
        KzFile file;
        if (file.Open(path.c_str(), 0, 0) != 0) {
            KzFatal("Saved game not loaded.", path.c_str());
        }
        if (LoadGame(file) != 0) {
            KzFatal("Saved game not loaded.", saves.LastError().c_str());
        }
    } else if (options.room.room >= 0 && hooks.newGameIn != nullptr) {
        hooks.newGameIn(*this, options.room);
    } else if ((firstRun != 0 || autostart != 0) && hooks.openingMovie != nullptr) {
        hooks.openingMovie(*this);
    } else {
        StartScreen(0);
    }
    while (quit != 1) {
        if (platform.input != nullptr) {
            platform.input->BeginFrame(framesRun);
        }
        if (!PumpMessages()) {
            break;
        }
        // While a movie plays, its service replaces Frame, so the timers, scripts and room steps
        // are not run from this loop. Without a service, movie mode goes through Frame like the
        // others.
        if (gameMode == kKzModeMovie && hooks.movieService != nullptr) {
            hooks.movieService(*this);
        } else {
            iRun(hooks.trackMouse, *this);
            Frame();
        }
        ++framesRun;
        // A maxFrames of 0 or less sets no limit.
        if (options.maxFrames > 0 && framesRun >= options.maxFrames) {
            break;
        }
        // The rest of the shortest frame passes taking messages.
        WaitUntil(static_cast<uint32_t>(gameClock) + kFrameTime);
    }
    Shutdown();
}

void KzGame::Shutdown() {
    if (managersMade > 0) {
        // As before a room change: what is being said ends, its completion
        // running while the room's module is still there, and every page
        // goes; then the room.
        iRun(hooks.stopSpeechAndClosePages, *this);
        iRun(hooks.tearDownRoom, *this);
    }
    // Last made, first destroyed, so a manager can still use those created before it. The count
    // drops before destroy is called, so a nested Shutdown would go on with the next manager.
    while (managersMade > 0) {
        --managersMade;
        const KzManagerFactory& factory = hooks.factories[managersMade];
        if (factory.destroy != nullptr) {
            factory.destroy(*this);
        }
    }
}

// Handles all waiting events and returns false once the game is to end. While the program is
// inactive it stays in here, so no frame runs; an Activate or Quit event ends that wait.
bool KzGame::PumpMessages() {
    if (platform.input == nullptr) {
        return quit != 1;
    }
    PlatEvent event;
    while (quit != 1 && platform.input->Poll(event)) {
        Dispatch(event);
    }
    // Shift alone sends no key of the game's; its state is read directly.
    modifiers = platform.input->IsKeyDown(kPlatVkShift) ? 1 : 0;
    // An inactive program sleeps until something happens.
    while (quit != 1 && !active) {
        if (platform.input->Wait(event, 250)) {
            Dispatch(event);
        } else if (platform.clock != nullptr) {
            platform.clock->Yield();
        }
    }
    return quit != 1;
}

void KzGame::Dispatch(const PlatEvent& event) {
    // Taken from the event itself, so a handler sees Shift as it was when the event happened, not
    // as it is now.
    modifiers = (event.modifiers & kPlatModShift) != 0 ? 1 : 0;
    const KzPoint point{event.x, event.y};
    switch (event.type) {
    case PlatEventType::MouseMove:
        if (hooks.setMousePos != nullptr) {
            hooks.setMousePos(*this, point);
        }
        break;
    case PlatEventType::MouseDown:
        if (event.button == 0) {
            OnMouseDown(point);
        }
        break;
    case PlatEventType::MouseUp:
        if (event.button == 0) {
            OnMouseUp(point);
        }
        break;
    case PlatEventType::Key:
        OnKey(event.key);
        break;
    case PlatEventType::Quit:
        quit = 1;
        break;
    case PlatEventType::Activate:
        active = true;
        break;
    case PlatEventType::Deactivate:
        active = false;
        break;
    }
}

// A click goes to the first taker: a running movie, the interface, the overland map, then the
// room. Clicks outside the view or outside play mode stop after the interface.
void KzGame::OnMouseDown(const KzPoint& point) {
    buttonDown = 1;
    if (gameMode == kKzModeMovie) {
        iRun(hooks.stopMovie, *this);
        return;
    }
    if (hooks.interfaceMouseDown != nullptr && hooks.interfaceMouseDown(*this, point) != 0) {
        return;
    }
    if (gameMode != kKzModePlay || !viewRect.Contains(point)) {
        return;
    }
    if (hooks.overlandMapClick != nullptr && hooks.overlandMapClick(*this, point) != 0) {
        return;
    }
    if (hooks.cursorActionAt != nullptr) {
        // The room gets positions relative to the view: with the view's corner at (20,10), a click
        // at (50,40) arrives as (30,30).
        hooks.cursorActionAt(*this, KzPoint{point.x - viewRect.left, point.y - viewRect.top});
    }
}

void KzGame::OnMouseUp(const KzPoint& point) {
    if (hooks.interfaceMouseUp != nullptr) {
        hooks.interfaceMouseUp(*this, point);
    }
    // Cleared after the hook, which therefore still finds buttonDown set from the press.
    buttonDown = 0;
}

void KzGame::OnKey(int32_t key) {
    // A key the interface takes, shown by a nonzero result, goes no further, so Escape can be used
    // there without opening the game menu.
    if (hooks.interfaceKey != nullptr && hooks.interfaceKey(*this, key) != 0) {
        return;
    }
    if (key == kPlatKeyEscape && gameMode == kKzModePlay) {
        iRun(hooks.pauseSpeech, *this);
        iRun(hooks.openGameMenu, *this);
    }
}

void KzGame::Frame() {
    // The clock is read once and copied, so all steps of this frame work with the same time.
    frameClock.BeginFrame();
    gameClock = frameClock.GameClock();
    frameTime = frameClock.FrameTime();
    frameTimeD = frameClock.FrameTimeD();
    timers.Tick(frameTime, gameMode == kKzModePage);
    iRun(hooks.narration, *this);
    iRun(hooks.netPoll, *this);
    iRun(hooks.soundService, *this);

    // The pause belongs to an open page: the first frame outside page mode lifts it and lets
    // speech go on.
    if (paused != 0 && gameMode != kKzModePage) {
        paused = 0;
        iRun(hooks.resumeSpeech, *this);
    }
    iRun(hooks.eraseCursorItem, *this);
    // Done before the scripts and the room update, so these already run in the new room. Room -1
    // leads to the start screen and -2 to the credits; both reset the game first.
    if (roomChangePending != 0) {
        iRun(hooks.stopSpeechAndClosePages, *this);
        if (pendingTarget.room == -1) {
            ResetGame();
            StartScreen(0);
        } else if (pendingTarget.room == -2) {
            ResetGame();
            iRun(hooks.showCredits, *this);
        } else {
            ChangeRoom(&pendingTarget, arrivalCommand, 0);
        }
        // Cleared after the change, which also drops requests raised during it; a waiting view
        // change goes too, so the old room's view is not set in the new one.
        roomChangePending = 0;
        viewChangePending = 0;
    }
    iRun(hooks.interfaceUpdate, *this);
    iRun(hooks.keyboard, *this);

    // The game menu's pause holds the world while a page is open.
    const bool held = paused != 0 && gameMode == kKzModePage;
    if (!held) {
        iRun(hooks.scripts, *this);
        iRun(hooks.roomUpdate, *this);
        iRun(hooks.combat, *this);
    }
    if (viewChangePending != 0) {
        // Cleared before the hook runs, so a view change requested from inside setView is kept for
        // the next frame.
        viewChangePending = 0;
        if (hooks.setView != nullptr) {
            hooks.setView(*this, pendingView);
        }
    }
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 244 is 500, so the
    // tint runs then.
    if (roomHost != nullptr && static_cast<uint32_t>(gameClock) - lastDaylight >= kDaylightPeriod) {
        lastDaylight = static_cast<uint32_t>(gameClock);
        iRun(hooks.daylightTint, *this);
    }
    if (!held) {
        iRun(hooks.gameTime, *this);
    }
    iRun(hooks.roomView, *this);
    UpdateDisplay();
    flagWatch.Trace(*gameState);

    if (endPage != nullptr) {
        ResetGame();
        if (hooks.showEndPage != nullptr) {
            hooks.showEndPage(*this);
        } else {
            // Without a hook the page has to be dropped here, or the game would be reset again at
            // the end of the next frame.
            endPage = nullptr;
        }
    }
}

void KzGame::WaitFrame() {
    WaitUntil(static_cast<uint32_t>(frameClock.GameClock()) + kFrameTime);
    frameClock.Restart();
}

void KzGame::WaitUntil(uint32_t due) {
    if (platform.clock == nullptr) {
        return;
    }
    // The signed difference works across the wrap of the tick counter: due 5 at tick 0xFFFFFFFE
    // gives 7, still to come. Without a clock there is no wait at all.
    while (quit != 1 && static_cast<int32_t>(due - platform.clock->Ticks()) > 0) {
        if (!PumpMessages()) {
            break;
        }
        const uint32_t now = platform.clock->Ticks();
        // Sleeps at most 2 ticks at a time so that messages are still taken during a long wait.
        platform.clock->SleepUntil(static_cast<int32_t>(due - now) > 2 ? now + 2 : due);
    }
}

void KzGame::SetViewSize(int32_t large, int32_t redraw) {
    if (large != 0) {
        viewRect = kLargeView;
    } else {
        viewRect = kFramedView;
        // The whole large area is cleared, so nothing of the larger picture is left around the
        // framed view.
        ClearRect(kLargeView);
    }
    viewOrigin = KzPoint{viewRect.left, viewRect.top};
    ClearDepthMap();
    profile.settings[KzProfile::kLargeView] = large != 0 ? 1 : 0;
    if (hooks.viewSizeChanged != nullptr) {
        hooks.viewSizeChanged(*this, large, redraw);
    }
}

void KzGame::ClearAndFlip() {
    ClearRect(kWholeScreen);
    UpdateDisplay();
    // Marking the whole screen makes the second update a full Flip, whatever the first one
    // presented. The display is then suspended until RestoreDisplay.
    AddDirtyRect(kWholeScreen);
    UpdateDisplay();
    if (platform.display != nullptr) {
        platform.display->Suspend();
    }
}

void KzGame::RestoreDisplay() {
    if (platform.display != nullptr) {
        platform.display->Resume();
    }
    // Marks everything, so that the next update shows the full screen again and not just what
    // changed.
    AddDirtyRect(kWholeScreen);
}

void KzGame::ChangeRoom(KzRoomTarget* target, int32_t arrival, int32_t restored) {
    if (restored != 0) {
        flagWatch.Take(*gameState); // the flags of a loaded game are no changes of play
    }
    // Runs even when target is null, in which case no room change follows.
    iRun(hooks.roomChanging, *this);
    if (hooks.changeRoom != nullptr && target != nullptr) {
        hooks.changeRoom(*this, target, arrival, restored);
    }
}

void KzGame::ResetGame() {
    gameState->Reset(profile.settings[KzProfile::kDifficulty]);
    // The watch takes the fresh flags as its starting point, so that the reset is not traced as
    // changes made in play.
    flagWatch.Take(*gameState);
    *roomHold = 0;
    if (gKzStateSlots != nullptr) {
        gKzStateSlots->Clear();
    }
    iRun(hooks.resetInterface, *this);
    iRun(hooks.resetGame, *this);
}

int32_t KzGame::SaveGame(KzFile& file) {
    // A saveGame hook replaces the provider-based save entirely; LoadGame chooses in the same way,
    // so the two hooks need to be set as a pair.
    return hooks.saveGame != nullptr ? hooks.saveGame(*this, file) : saves.Save(file);
}

int32_t KzGame::LoadGame(KzFile& file) {
    const int32_t result = hooks.loadGame != nullptr ? hooks.loadGame(*this, file) : saves.Load(file);
    if (result == 0 && *roomHold < 1) {
        *roomHold = 1; // a loaded game may be saved again at once
    }
    return result;
}

// Moves the live state into the given storage, or back into the game's own when a pointer is null.
// The values are copied before the pointers change, so the running game carries over and whatever
// the new block held is overwritten.
void KzGame::AdoptEngineState(GameStateBlock* block, int32_t* hold) {
    GameStateBlock* const toBlock = block != nullptr ? block : &ownGameState;
    int32_t* const toHold = hold != nullptr ? hold : &ownRoomHold;
    *toBlock = *gameState;
    *toHold = *roomHold;
    gameState = toBlock;
    roomHold = toHold;
}

int32_t KzGame::LoadAutosave() {
    KzFile file;
    if (file.Open("DATA\\Autosave.KZ5", 0, 0) != 0) {
        return 1;
    }
    return LoadGame(file);
}

void KzGame::SetCursor(int32_t index) {
    // An index outside 0-6 leaves the current cursor as it is.
    if (platform.display != nullptr && index >= 0 && index < 7) {
        platform.display->SetCursor(static_cast<const PlatCursorImage*>(cursors[index]));
    }
}

void KzGame::StartScreen(int32_t screen) {
    if (hooks.startScreen != nullptr) {
        hooks.startScreen(*this, screen);
    } else {
        KzDrawTestPattern(*this);
    }
}

void KzGame::AddDirtySpans(const KzRect& rect) {
    const KzRect r = rect.Intersection(kWholeScreen);
    for (int32_t x = r.left; x < r.right; ++x) {
        // A column whose top is not above its bottom is empty and takes the new span as it is.
        // Otherwise the span grows over both: 100-200 joined with 300-350 becomes 100-350, gap
        // included.
        if (dirtyTop[x] >= dirtyBottom[x]) {
            dirtyTop[x] = static_cast<int16_t>(r.top);
            dirtyBottom[x] = static_cast<int16_t>(r.bottom);
        } else {
            dirtyTop[x] = static_cast<int16_t>(std::min<int32_t>(dirtyTop[x], r.top));
            dirtyBottom[x] = static_cast<int16_t>(std::max<int32_t>(dirtyBottom[x], r.bottom));
        }
    }
}

void KzGame::ClearDepthMap() {
    // Rows the frame's pitch apart, enough for the large view; every depth
    // starts at the farthest value.
    depthPitch = PlatDisplay::kPitch;
    // The pitch is in bytes and a depth takes two, hence half the pitch per row.
    depthBuffer.assign(static_cast<size_t>(kLargeView.Height()) * (PlatDisplay::kPitch / 2), 0xFFFF);
    // Set again after each assign, which may move the buffer; a copy of depthMap kept from before
    // may no longer be valid.
    depthMap = depthBuffer.data();
}

void KzGame::ClearDirtySpans() {
    // Top at the screen height and bottom at 0 is the empty span that AddDirtySpans tests for.
    std::fill(std::begin(dirtyTop), std::end(dirtyTop), static_cast<int16_t>(kScreenHeight));
    std::fill(std::begin(dirtyBottom), std::end(dirtyBottom), static_cast<int16_t>(0));
}
