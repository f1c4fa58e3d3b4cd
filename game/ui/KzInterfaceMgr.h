// The one interface manager: everything of the 2D interface that is not a
// page. It holds the stack of open pages, routes presses, releases, drags and
// keys to the current page, keeps the mouse capture, the double-click
// detection and the choice of the mouse cursor; it draws the icon bar with
// the hero's gauges, the nine quick item slots, the compass and the clock
// (KzIconBar.cpp); it shows the narration box and the caption, controls what
// is being spoken and keeps the four places of the speaking portraits
// (KzSpeechControl.cpp). The game object hands it every event first; only
// what it does not use reaches the room.
//
// Scene modules call the virtual operations by slot and read some fields
// (the current utterance, the scene word, the capture), so the order of both
// is fixed.
#pragma once

#include "game/frame/KzList.h"
#include "game/frame/KzRect.h"
#include "game/frame/KzValueAnimator.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzPageTrace.h"

#include <cstddef>
#include <cstdint>

class KzCharacter;
class KzElement;
class KzGraphic;
class KzInventoryItem;
class KzMessageTree;
class KzPage;
class KzScript;
class KzTalker;
class Sound;
struct KzMessage;

// Cursor indices of KzGame::SetCursor as the interface chooses them.
enum KzCursorIndex : int32_t {
    kKzCursorDefault = 0,
    kKzCursorBusy = 1,
    kKzCursorAction = 2,
    kKzCursorWalk = 3,
    kKzCursorCross = 4, // loaded, not chosen here
    kKzCursorUseItem = 5,
    kKzCursorTalk = 6,
};

// Where something being said is held: a speech sound and a timed text script
// (the engine interface's own, or a conversation page's). Either may be null.
// The owner holds the sound (its keep byte set): StopSpeech only stops it and
// runs its completion, in which the owner lets it go; a script stopped for
// good is cleared from its slot before its completion runs.
struct KzSpeechSlots {
    Sound** sound = nullptr;
    KzScript** textScript = nullptr;
};

// Not final: a final class lets the compiler call its operations directly,
// which scene modules must not (they link none of the game).
class KzInterfaceMgr {
public:
    static constexpr int32_t kQuickSlots = 9;
    static constexpr int32_t kSlotWidth = 40;
    static constexpr int32_t kTalkerPlaces = 4;
    static constexpr int32_t kGauges = 3;
    static constexpr int32_t kDropTime = 500;         // ms of the drop colours of a gauge
    static constexpr int32_t kCaptionTime = 6000;     // ms a caption shows
    static constexpr int32_t kNarrationLength = 1024; // with its terminator
    static constexpr int32_t kCaptionLength = 256;

    // Creates the sprites of both icon-bar layouts, the frame tiles of framed
    // pages (picture 120063), the portrait and gauge frames of the talkers
    // (100006 and 100005), the interface's message tree (file 160) and the
    // four texts it shows. Throws Kz::ResNotFound when one is missing.
    KzInterfaceMgr();
    KzInterfaceMgr(const KzInterfaceMgr&) = delete;
    KzInterfaceMgr& operator=(const KzInterfaceMgr&) = delete;

    // The virtual table, in slot order.
    virtual void ActivatePanel();                                         // 0
    virtual void UpdateHealthGauge(KzCharacter* character);               // 1
    virtual void UpdateStaminaGauge(KzCharacter* character);              // 2
    virtual void UpdateMagicGauge(KzCharacter* character);                // 3
    virtual void UpdateGauges(KzCharacter* character);                    // 4
    virtual void ShowNarration(const char* text, const KzVector& colour); // 5
    virtual void ShowCaption(const char* text, const KzVector& colour);   // 6
    virtual void DebugText(const char* text);                             // 7: discards developer notices
    virtual void EraseNarration();                                        // 8
    virtual void RemoveFromQuickSlots(KzInventoryItem* item);             // 9
    virtual KzInventoryItem* SelectedItem();                              // 10
    virtual void Deselect();                                              // 11
    virtual void ClearTalkers(int32_t all);                               // 12
    // Deletes its sprites, then every open page. Declared after the
    // operations, so that they keep their slots.
    virtual ~KzInterfaceMgr();

    // For a new or loaded game: no icons in use, empty quick slots with their
    // pulses stopped, gauge clocks and values cleared, narration and caption
    // hidden, nothing selected or chosen.
    void Reset();

    // Makes a page current: pushed on top with its view flag when it is not
    // on the stack yet (a set flag with the full-width view clears the view),
    // game mode 1, drawn, the default cursor. Nothing for the current page.
    void ShowPage(KzPage* page, int32_t viewFlag);
    // Deletes the current page (nothing without one) or the given one, and
    // shows the page then on top; an empty stack gives game mode 0.
    void CloseTopPage();
    void ClosePage(KzPage* page);
    // Takes a page off the stack without deleting it, and shows the top one.
    void RemovePage(KzPage* page);
    // Deletes every page on the stack (a room change); game mode 0.
    void CloseAllPages();
    // Non-zero when a page on the stack was shown with the view flag.
    int32_t IsViewCovered() const;
    // The room view draws after the interface in a frame: the pages on the
    // stack that lie over what it drew (area, screen pixels) are drawn again,
    // bottom to top, so that they stay above the room and its figures.
    void RedrawPagesOver(const KzRect& area);
    // Non-zero while the page is on the stack.
    int32_t IsOnStack(const KzPage* page) const;

    // The start screens (KzScreenActions.cpp). SwitchScreen shows start
    // screen 0 or 1 (1 after the intro) with the icon bar inactive; a game
    // the online lobby started goes on with its lobby action at once.
    void SwitchScreen(int32_t screen);
    // What a start-screen entry leads to, after the top page is closed and
    // the screen cleared: 0 a single game, 1 host and 2 join a network game
    // (hero creation first), 3 a lobby game, 4 the restore file page.
    void ScreenAction(int32_t action);

    // A press: non-zero when the interface used it.
    int32_t OnMouseDown(const KzPoint& point);
    // A release: the current page's OnCommand result for a completed click,
    // else 0.
    int32_t OnMouseUp(const KzPoint& point);
    void SetMousePos(const KzPoint& point) { mousePos = point; }
    // Before every frame: the element holding the mouse gets MouseDrag.
    void TrackMouse();
    // A key: non-zero when used (always, while a page is open).
    int32_t OnKey(int32_t key);
    // The default cursor again (the window asked for its cursor).
    void RestoreCursor();
    // Per frame, in this order: the current page's update or, in play, the
    // cursor with the carried item or the labels; the quick-slot pulses and
    // the icon animations; the talkers; compass and clock; narration and
    // caption; the gauge drop clocks.
    void Update();

    // The double-click state is cleared (a page opened or closed between two
    // clicks never makes them a double click).
    void ClearDoubleClick();
    // A page or element that goes is let go of.
    void Forget(const KzPage* page);
    void Forget(const KzElement* element);

    // The icon bar.
    // The hero's bars, in the drop colours while a drop clock runs.
    void DrawGauges();
    // 0 walk, 1 action: the cursor mode and the mode icon's animation.
    void SetMoveMode(int32_t mode);
    // The character icon lit (1) or not (0), while an icon is in use.
    void SetCharacterIcon(int32_t highlight);
    void DrawQuickSlots();
    // Puts an entry into a slot 0-8 (moving it from the slot it lay in).
    void SetQuickSlot(int32_t slot, KzInventoryItem* item);
    // The first empty slot, or -1 when all nine are taken.
    int32_t FirstEmptyQuickSlot() const;
    // The slot holding the entry, or -1.
    int32_t QuickSlotOf(const KzInventoryItem* item) const;
    // The game's key for a slot 0-8: a slot with an item pulses (1.0 to 3.0
    // and back at 0.012 per ms) and becomes the selected one, in action mode.
    void PulseQuickSlot(int32_t slot);
    // Restores what the carried item icon covered and marks it not shown.
    void EraseCursorItem();
    // The end callback of both inventory icons.
    static void OpenInventoryCallback(void* icon, intptr_t argument);
    // The game's inventory key: what a click on the inventory icon does.
    void InventoryKey() { InventoryIconClick(); }

    // Speech.
    // Stops what is being said (keep: the player's skip, which lets a group
    // go on); non-zero when something was stopped.
    int32_t StopSpeech(int32_t keep);
    void PauseSpeech();
    void ResumeSpeech();
    // Occupied places from first to the end of its side.
    int32_t CountTalkers(int32_t first) const;
    // What is being said now, for StopSpeech to mark; (null, null) when
    // nothing is.
    void SetUtterance(KzMessageTree* tree, KzMessage* message) {
        utteranceTree = tree;
        utterance = message;
    }
    // The speech sound and text script of the engine interface, which
    // StopSpeech and the pause reach when no conversation page is current.
    void SetEngineSpeech(const KzSpeechSlots& slots) { engineSpeech = slots; }
    // The speech sound and text script of whoever speaks now.
    KzSpeechSlots SpeechSources();
    // The first listed talker with a speech sound, or null.
    KzTalker* SpeakingTalker() const;

    // The interface's message tree's text (n, 0, 0, 1) (an empty text when it
    // has none).
    const char* UiText(int32_t n) const;

    // Fields, in the order the interface keeps them.
    int32_t panelActive = 0;
    // Layout A (framed view) and layout B (full-width view).
    KzGraphic* panelA = nullptr;
    KzGraphic* inventoryIconA = nullptr;
    KzGraphic* modeIconA = nullptr;
    KzGraphic* characterIconA = nullptr;
    KzGraphic* panelB = nullptr;
    KzGraphic* inventoryIconB = nullptr;
    KzGraphic* modeIconB = nullptr;
    KzGraphic* characterIconB = nullptr;
    KzGraphic* compassA = nullptr;
    KzGraphic* compassB = nullptr;
    KzGraphic* clockPanel = nullptr;
    // The icons of the layout in use; none before ActivatePanel.
    KzGraphic* inventoryIcon = nullptr;
    KzGraphic* modeIcon = nullptr;
    KzGraphic* characterIcon = nullptr;
    int32_t capture = 0;
    KzElement* capturing = nullptr;
    KzPoint mousePos{-1, -1};
    KzPoint lastClickPos{-16, -16};
    int32_t keyboardMoving = 0;
    int32_t doubleClick = 0;
    int32_t doubleClickTime = 500;
    int32_t lastClickTime = 0;
    int32_t moveMode = 1;   // 0 walk, 1 action
    int32_t cursorMode = 2; // the view's cursor in the move mode: 3 walk, 2 action
    int32_t cursorShown = kKzCursorDefault;
    KzPoint carriedItemPos{};
    int32_t speechSkip = 1;
    KzPage* currentPage = nullptr;
    KzTalker* talkerPlaces[kTalkerPlaces] = {};
    KzOwnedList pageStack; // top first
    KzList iconAnimations; // the icons (owned by the fields above) whose animation runs
    KzOwnedList talkers;
    int32_t gaugeDropClock[kGauges] = {};
    int32_t lastGaugeValue[kGauges] = {};
    int32_t thirdLabelState = 0; // 1: the magic label shows, 0: the held item's
    KzPoint thirdLabelPoint{};
    int32_t narrationShown = 0;
    int32_t narrationNeedsDrawing = 0;
    int32_t captionShown = 0;
    int32_t narrationTime = 0; // game clock when it was shown
    int32_t captionClock = 0;  // ms left
    KzRect narrationBox{};
    KzRect captionBox{};
    KzVector narrationColour;
    KzVector captionColour;
    char pendingNarration[kNarrationLength] = {};
    char narrationText[kNarrationLength] = {};
    char captionText[kCaptionLength] = {};
    KzMessage* utterance = nullptr;
    KzMessageTree* utteranceTree = nullptr;
    const char* hotSpotText = "";   // (10, 0, 0, 1)
    const char* dayText = "";       // (103, 0, 0, 1)
    const char* afternoonText = ""; // (202, 0, 0, 1)
    const char* morningText = "";   // (201, 0, 0, 1)
    KzValueAnimator quickSlotPulse[kQuickSlots];
    KzInventoryItem* chosenItem = nullptr;
    double speechMusicLevel = 0.3; // the music's level while a talker speaks
    KzMessageTree* uiTree = nullptr;
    KzRect quickSlotRow{};
    KzInventoryItem* quickSlots[kQuickSlots] = {};
    int32_t selectedSlot = -1;
    int32_t carriedItemShown = 0;
    int32_t compassShown = 1; // over the view in layout B
    int32_t quickSlotsFrozen = 0;
    // Set by the rooms: 0 before a scene, 1 after it (script action 71).
    // While it is 0 the view shows the busy cursor; every new room starts
    // with 1, so a scene cut short by a room change leaves no busy cursor.
    int32_t sceneWord = 1;
    // The current view's camera angle, added to the hero's heading for the
    // compass (the room view sets it).
    double compassAngle = 0.0;
    // Whether the room accepts an item where the cursor is (the rooms set
    // it); without it no item is accepted.
    int32_t (*canUseItemHere)(KzInventoryItem* item) = nullptr;
    // Whether an enabled hot spot of the current view lies under a point of
    // the view (the rooms set it with their view); without it none does.
    int32_t (*hotSpotAt)(const KzPoint& viewPoint) = nullptr;
    // What the game menu asks of the rooms: the message list (mode 0) and
    // options pages, and the ambience stopped (with its fade-out in ms) on
    // the way back to the start screen; without them nothing happens.
    void (*openMessageList)(int32_t mode) = nullptr;
    void (*openOptions)() = nullptr;
    void (*openScore)() = nullptr; // the score page in its plain mode
    void (*stopAmbience)(int32_t fadeOut) = nullptr;
    // The rooms' item rules for the item pages: whether the item of a verb
    // may be used now, the hero's use (event kind 14) or cast (15) of the
    // chosen entry run as a cursor event with the verb, value and flags, and
    // whether the current view refuses dropped items. Without them nothing
    // is used and drops are allowed.
    int32_t (*checkItemUse)(int32_t verb) = nullptr;
    void (*runItemEvent)(int32_t kind, int32_t verb, int32_t value, int32_t flags) = nullptr;
    int32_t (*viewRefusesDrops)() = nullptr;
    // A press on the first talker's portrait while a goods or trade page
    // (kind 4) is current: the shop's conversation (the rooms set it).
    void (*itemPortraitClicked)(KzPage* page) = nullptr;

private:
    // Deletes the sprites and the message tree (also of a construction that
    // failed half-way).
    void FreeSprites();
    // Shows the page on top, or ends page mode with an empty stack.
    void ShowTop();
    void ChooseCursor();
    void SetCursor(int32_t index);
    // Speech skip on a press (step 2 of OnMouseDown): non-zero when speech
    // was stopped.
    int32_t SkipSpeechAt(const KzPoint& point);

    // The icon bar (KzIconBar.cpp).
    bool IsLayoutA() const;
    KzGraphic* PanelBackground() const;
    // Step 5 of OnMouseDown.
    void IconBarClick(const KzPoint& point);
    void QuickSlotClick(int32_t slot);
    void InventoryIconClick();
    void CharacterIconClick();
    // The hero's value and maximum of gauge 0-2.
    void HeroGauge(int32_t gauge, int32_t& value, int32_t& maximum) const;
    bool HeroHasMagic() const;
    void DrawGaugeLabels();
    void DrawGaugeLabel(int32_t text, int32_t noun, const KzPoint& at);
    void UpdateCharacterGauge(KzCharacter* character, int32_t gauge);
    // Per-frame parts of Update.
    void DrawCarriedItem();
    void DrawHotSpotLabel();
    void DrawQuickSlotLabel();
    void DrawLabel(KzRect box, const char* text, int32_t baselineAbove);
    void StepQuickSlotPulses();
    void StepIconAnimations();
    void DrawCompassAndClock();
    void StepGaugeClocks();
    void DrawSlotNumber(int32_t slot, int32_t x);

    // Narration and caption (KzSpeechControl.cpp).
    void UpdateNarration();
    void UpdateCaption();
    void DrawTextBox(const KzRect& box, const char* text, const KzVector& colour, bool plainFrame);

    int32_t lastCompassFrame = -1;
    KzSpeechSlots engineSpeech;
    KzPageTrace pageTrace;
};

// The interface manager while it exists.
extern KzInterfaceMgr* gKzInterfaceMgr;
// The frame tiles of framed pages (picture 120063), made by the manager.
extern KzGraphic* gKzFrameTiles;
// The frames every talker portrait is drawn over: the portrait frame (100006)
// and the gauge frame (100005, one frame per gauge count), made by the manager.
extern KzGraphic* gKzPortraitFrame;
extern KzGraphic* gKzGaugeFrame;

// The signed decimal text of value (at most 11 characters and the
// terminator, cut to size); returns its length.
int32_t FormatDecimal(int32_t value, char* buffer, size_t size);
// Music channels 0 and 1 (effects, music and ambience) to a level over
// 500 ms; speech keeps its own. Nothing without a sound manager.
void KzFadeMusic(double level);
// The clock's time line for a time of day in seconds: the hour (0 shows as
// 12, 13 to 23 as 1 to 11), a colon, two digits of minutes, a blank and the
// morning or (from hour 12 on) the afternoon text; returns its length.
int32_t FormatClock(double timeOfDay, const char* morning, const char* afternoon, char* buffer, size_t size);
