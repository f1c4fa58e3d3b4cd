// The staged symbol memory game that rooms open as a lock, vault or trap:
// eight covered tiles round a dial, each hiding one of eight symbols. The
// tiles are shown (one at a time, or all at once at level 0), then the dial
// turns to one symbol a round and the player clicks the tile that hides it,
// before the time gauge runs out and before too many mistakes. The result
// is left in game flags 521 (lost) and 522 (left by Exit), both clear for a
// win, and the page closes itself; its destructor runs the room's notifier.
//
// The game is a step machine driven by the page's update: each step does
// its work and arms something (an animation's end, the step timer, the
// player's pick) that sets the advance flag, and the next update runs the
// next step. Every arming carries the page's arming number: a jump of the
// machine (Reset, the click on the dial cover) takes a new number, so that
// what was armed before it can no longer move the machine on.
//
// A room stores the level (0-3) in GameStateBlock::stagedGameLevel first;
// one page exists at a time.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzPage.h"

#include <cstdint>

class KzButton;
class KzMessageTree;
class KzPicture;
class KzTimer;
class Sound;

class KzStagedGamePage : public KzPage {
public:
    static constexpr int32_t kTiles = 8;
    static constexpr int32_t kLevels = 4;
    static constexpr int32_t kMaxLights = 6;
    static constexpr int32_t kLostFlag = 521;
    static constexpr int32_t kLeftFlag = 522;
    static constexpr int32_t kFile = 140;

    enum Phase : int32_t {
        kStarting = 0, // also while Reset closes the board
        kRevealing = 1,
        kHiding = 2,
        kRevealEnd = 3,
        kWaiting = 4, // for a pick
        kJudging = 5,
        kFinished = 6,
    };
    enum Result : int32_t { kNone = 0, kWon = 1, kLost = 2 };

    // The fixed tables, by level and by difficulty class.
    static constexpr int32_t kSuccessesNeeded[kLevels] = {3, 4, 5, 6};
    static constexpr int32_t kMistakesAllowed[kLevels] = {5, 4, 3, 2};
    static constexpr int32_t kGaugeMs[3] = {3429, 1714, 1000};
    static constexpr int32_t kDialCel[kTiles] = {1, 6, 12, 17, 25, 31, 37, 43};

    // A new page for the stored level (clamped to 0-3), not shown; none,
    // with a debug text naming what is missing, when its pictures or texts
    // are missing or damaged, or while one is open.
    static KzStagedGamePage* Create();
    ~KzStagedGamePage() override;

    void Update() override;
    int32_t OnCommand(KzElement* element) override;

    // 0 to n - 1 from the game's random numbers, never avoid (n above 1).
    static int32_t RandomOtherThan(int32_t avoid, int32_t n);
    // The tile whose cover the reveal (and Reset) acts on.
    int32_t RevealTile() const;

    // The completions: the step's end (an animation or the step timer,
    // with its arming number), the gauge's end, Reset's last cover closed.
    static void OnStepDone(void* source, KzCallbackArg armed);
    static void OnTimeUp(void* source, KzCallbackArg);
    static void OnResetClosed(void* source, KzCallbackArg);

    // What the room is told when the page goes: function(&notifier,
    // argument). Plain words, which scene modules write themselves.
    struct Notifier {
        KzCallbackFn function = nullptr;
        KzCallbackArg argument = 0;
    } notifier;

    int32_t step = 0;
    int32_t advance = 1;
    Sound* roundMusic = nullptr;  // held
    Sound* choiceMusic = nullptr; // held
    KzTimer* stepTimer = nullptr;
    KzButton* exitButton = nullptr;
    KzButton* resetButton = nullptr;
    KzPicture* dialCover = nullptr;
    KzPicture* dial = nullptr;
    KzPicture* timeGauge = nullptr;
    KzPicture* symbolPictures[kTiles] = {};
    KzPicture* basePictures[kTiles] = {};
    KzPicture* coverPictures[kTiles] = {};
    KzPicture* successLights[kMaxLights] = {};
    KzPicture* failureLights[kMaxLights] = {};

    int32_t phase = kStarting;
    int32_t difficultyClass = 0;
    int32_t level = 0;
    KzMessageTree* tree = nullptr;
    int32_t musicCounter = 1;
    int32_t picked = 0; // tile + 1, 0 for none
    int32_t chosen = 0;
    int32_t successes = 0;
    int32_t mistakes = 0;
    int32_t result = kNone;
    int32_t firstRound = 1;
    int32_t pickAccepting = 0;
    int32_t lastDialCel = 0;
    int32_t lastGaugeCel = 0;
    int32_t symbolOf[kTiles] = {};    // tile -> symbol
    int32_t revealOrder[kTiles] = {}; // position -> tile
    int32_t revealPosition = 0;
    int32_t targetOrder[kTiles] = {}; // round -> symbol
    int32_t round = 0;
    int32_t armed = 0; // the arming number of what may end the current step

    static KzStagedGamePage* open;

private:
    KzStagedGamePage();
    void Build();
    void ShuffleSymbols();
    void BuildBoard();
    void ArrangeReveal();
    // One step of the machine; RunStep(s) runs step s.
    void RunStep(int32_t s);
    void StartStepTimer(int32_t ms);
    void DeleteStepTimer();
    // A jump of the machine: what was armed before cannot end a step.
    void Disarm();
    // The cover of a tile opens (forward) or closes (backwards), calling fn
    // with the arming number at its end when fn is given.
    void MoveCover(int32_t tile, bool open, KzCallbackFn fn);
    // Every cover closes; tile 7's calls fn at its end.
    void CloseAllCovers(KzCallbackFn fn);
    // The covers the round left open close with their sound: the last tile
    // revealed above level 0, every tile at level 0; fn as for MoveCover.
    void CloseShownCovers(KzCallbackFn fn);
    void Caption(int32_t sequence);
    void Say(int32_t condition);
    void StopGauge();
    void Pick(KzElement* element);
    void ResetGame();
    void ExitGame();
};
