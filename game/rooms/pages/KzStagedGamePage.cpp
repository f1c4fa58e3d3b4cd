/*
 * Plays a memory game with eight covered tiles as a machine of numbered steps. When advance is
 * set, Update clears it, raises step by one and gives the old number to RunStep, so a step that
 * wants another successor overwrites step. A step then waits for a timer, an animation's end or a
 * click to set advance again, or sets it itself to go on at the next Update. Steps 0 to 7 deal and
 * reveal the symbols, 8 to 13 turn the dial to a target and wait for a pick, and 14 to 18 judge
 * it. A finished phase makes Update store the outcome and close the page.
 */
#include "game/rooms/pages/KzStagedGamePage.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzTimer.h"
#include "game/frame/Sound.h"
#include "game/rooms/pages/KzRoomPage.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPicture.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <string>
#include <utility>

KzStagedGamePage* KzStagedGamePage::open = nullptr;

namespace {

constexpr int16_t kNoun = 1;
constexpr int16_t kVerb = 8;
constexpr int32_t kCaptionCondition = 1;
constexpr int32_t kSayRight = 3, kSayWrong = 2, kSayLost = 6;

constexpr int32_t kBackground = 140000;
constexpr int32_t kDialPicture = 140001;
constexpr int32_t kFirstSymbol = 140011;
constexpr int32_t kFirstCover = 140021;
constexpr int32_t kDialCoverPicture = 140030;
constexpr int32_t kGaugePicture = 140031;
constexpr int32_t kResetPicture = 140032;
constexpr int32_t kExitPicture = 140033;
constexpr int32_t kSuccessPicture = 140034;
constexpr int32_t kFailurePicture = 140035;
constexpr int32_t kFirstBase = 140041;
constexpr int32_t kGaugeFull = 34; // the gauge's cel before a game
constexpr int32_t kJudgeStep = 14; // the step a pick leads to

enum : int32_t {
    kRightSound = 60332,
    kWrongSound = 60333,
    kExitSound = 60334,
    kResetSound = 60335,
    kCoverOpens = 60336,
    kCoverCloses = 60337,
    kDialCoverOpens = 60338,
    kPreloadedOnly = 60339,
    kAllOpen = 60340,
    kAllClose = 60341,
    kGaugeTick = 60342,
    kRoundMusic = 70095,
    kChoiceMusic = 70099,
};
constexpr int32_t kPreloads[] = {kRightSound, kWrongSound,     kExitSound,    kResetSound,
                                 kCoverOpens, kCoverCloses,    kAllOpen,      kAllClose,
                                 kGaugeTick,  kDialCoverOpens, kPreloadedOnly};

// The animation words used here: forward once, backwards once, with the
// completion, and forward through the last cel round to the end cel.
constexpr int32_t kForward = 1;
constexpr int32_t kBackward = 1 | kKzAnimBackward;
constexpr int32_t kForwardDone = kForward | kKzAnimCallback;
constexpr int32_t kBackwardDone = kBackward | kKzAnimCallback;
constexpr int32_t kRoundAndDone = kForward | kKzAnimFirstPass | kKzAnimCallback;

struct iPlace {
    KzPoint base, symbol, cover;
};
constexpr iPlace kTilePlaces[KzStagedGamePage::kTiles] = {
    {{316, 80}, {317, 113}, {317, 80}},   {{348, 121}, {374, 166}, {346, 121}},
    {{348, 240}, {371, 244}, {346, 240}}, {{320, 269}, {318, 295}, {320, 269}},
    {{214, 266}, {240, 294}, {214, 266}}, {{155, 235}, {189, 241}, {159, 238}},
    {{152, 114}, {190, 166}, {158, 124}}, {{201, 82}, {241, 111}, {201, 84}},
};
// Used from the front: a level that needs fewer lights leaves the later places empty.
constexpr KzPoint kSuccessPlaces[KzStagedGamePage::kMaxLights] = {{102, 100}, {132, 100}, {162, 100},
                                                                  {102, 130}, {132, 130}, {102, 160}};
constexpr KzPoint kFailurePlaces[KzStagedGamePage::kMaxLights] = {{509, 100}, {479, 100}, {449, 100},
                                                                  {509, 130}, {479, 130}, {509, 160}};

int32_t iCel(const KzPicture* picture) {
    // framePos is fixed point, with the cel in the upper 16 bits.
    return picture->graphic->framePos >> 16;
}

// A picture at cel n, still, drawn at once.
void iStill(KzPicture* picture, int32_t cel) {
    KzGraphic& g = *picture->graphic;
    // The completion goes too, so an animation stopped here cannot report its end later.
    g.Set(nullptr, 0);
    g.flags = 0;
    g.framePos = cel << 16;
    picture->Draw();
}

// Runs the picture's animation over the cels first to end (end 0: the whole
// cel run), calling fn with argument at its end when the flags ask for it.
void iAnimate(KzPicture* picture, int32_t flags, KzCallbackFn fn, KzCallbackArg argument, int32_t end = 0) {
    KzGraphic& g = *picture->graphic;
    // framePos is left alone, so the run starts from the cel the picture stands at: a cover closes
    // from where it is and the dial goes on from its last target. loopEnd is one past the last
    // cel, so an end of 5 stops on cel 4; the minimum keeps it within the picture's cels.
    g.loopStart = 0;
    g.loopEnd = (end > 0 ? std::min(end, g.FrameCount()) : g.FrameCount()) << 16;
    g.Set(fn, argument);
    g.flags = flags;
}

// A held piece of music fades to silence and stops; it stays held.
void iFadeStop(Sound* music, int32_t ms) {
    if (music != nullptr) {
        music->FadeTo(0.0, ms, 1);
    }
}

void iDelete(Sound*& music) {
    delete music;
    music = nullptr;
}

// The slot's picture made again, still, and added to the page.
void iReplace(KzStagedGamePage& page, KzPicture*& slot, const KzPoint& at, int32_t picture) {
    delete slot;    // leaves the page's list
    slot = nullptr; // should the new one not load
    slot = new KzPicture(at, picture);
    slot->graphic->flags = 0;
    page.AddElement(slot);
}

} // namespace

KzStagedGamePage* KzStagedGamePage::Create() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzGame == nullptr || gKzInterfaceMgr == nullptr) {
        return nullptr;
    }
    KzStagedGamePage* page = nullptr;
    try {
        // The constructor publishes the page in open itself. When it throws, the language has
        // already released the object, so the handlers have nothing to delete.
        page = new KzStagedGamePage;
    } catch (const Kz::ResNotFound& e) {
        KzPageUnavailable("The staged game", e.what());
        return nullptr;
    } catch (const Kz::Fatal& e) {
        KzPageUnavailable("The staged game", e.what());
        return nullptr;
    }
    return page;
}

KzStagedGamePage::KzStagedGamePage() {
    const GameStateBlock& state = *gKzGame->gameState;
    // Three classes for the gauge's speed: 33 gives 0, 34 and 67 give 1, 68 gives 2.
    difficultyClass = state.difficulty < 34 ? 0 : state.difficulty < 68 ? 1 : 2;
    // A saved game or a room may hold any number here; the tables have four
    // rows.
    level = std::clamp(state.stagedGameLevel, 0, kLevels - 1);
    try {
        tree = gKzRoomServices->CreateMessageTree(kFile);
        Build();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the tree has to be freed
        // here.
        delete tree; // the elements go with the page base
        tree = nullptr;
        throw;
    }
    // Set last, so the callbacks can find only a page that is fully built.
    open = this;
}

KzStagedGamePage::~KzStagedGamePage() {
    if (open == this) {
        open = nullptr;
    }
    // The order counts: the timer goes before the things its steps use, and the speech stops
    // before the tree it reads from is deleted.
    DeleteStepTimer();
    KzStopSpeechOf(tree); // a line of the game's file ends with it
    delete tree;
    if (gKzSoundMgr != nullptr) {
        // The exchange gives the sound away and leaves null behind, so the page holds no pointer
        // to music that is still fading.
        KzFadeOutHeldSound(std::exchange(roundMusic, nullptr), 1000);
        KzFadeOutHeldSound(std::exchange(choiceMusic, nullptr), 1000);
    }
    // Told last, when open no longer points here. The paths that end or leave the game have
    // written their state flags by then.
    if (notifier.function != nullptr) {
        notifier.function(&notifier, notifier.argument);
    }
}

void KzStagedGamePage::Build() {
    // Set here and not in step 0, so a reset game goes on through the pieces of music where the
    // last one stopped.
    musicCounter = 1;
    if (gKzSoundMgr != nullptr) {
        for (const int32_t sound : kPreloads) {
            try {
                // Called only for the loading; the result is dropped. Errors other than a missing
                // resource still go up to Create.
                gKzSoundMgr->GetSample(sound);
            } catch (const Kz::ResNotFound&) {
                // a missing effect stays silent
            }
        }
    }
    LoadBackground(kBackground);
    resetButton = new KzButton(KzPoint{95, 367}, "Reset", kResetPicture, 0, 3);
    AddElement(resetButton);
    exitButton = new KzButton(KzPoint{459, 367}, "Exit", kExitPicture, 0, 3);
    AddElement(exitButton);
    timeGauge = new KzPicture(KzPoint{111, 309}, kGaugePicture);
    timeGauge->graphic->flags = 0;
    AddElement(timeGauge);
    // The lights beyond the level's number stay null, which is why BuildBoard tests each one
    // before using it.
    for (int32_t i = 0; i < kSuccessesNeeded[level]; ++i) {
        successLights[i] = new KzPicture(kSuccessPlaces[i], kSuccessPicture);
        AddElement(successLights[i]);
    }
    for (int32_t i = 0; i < kMistakesAllowed[level]; ++i) {
        failureLights[i] = new KzPicture(kFailurePlaces[i], kFailurePicture);
        AddElement(failureLights[i]);
    }
    // The board is made by the first step: a missing or damaged picture of
    // it must keep the page shut here, not stop a game halfway.
    const auto check = [](int32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            // Made and dropped at once: a picture that cannot load throws here, and the exception
            // reaches Create through the constructor.
            const KzGraphic probe(first + i);
        }
    };
    check(kDialPicture, 1);
    check(kDialCoverPicture, 1);
    check(kFirstSymbol, kTiles);
    check(kFirstCover, kTiles);
    check(kFirstBase, kTiles);
}

int32_t KzStagedGamePage::RandomOtherThan(int32_t avoid, int32_t n) {
    // With n = 1 and avoid = 0 the loop below would never end.
    if (n <= 1) {
        return 0; // no other number to draw
    }
    // Draws until the number differs. When avoid is not below n, the first draw is taken: avoiding
    // 7 among 6 numbers gives any of 0 to 5.
    int32_t r = avoid;
    while (r == avoid) {
        r = gKzGame->Random(n);
    }
    return r;
}

namespace {

// j = 0 to count - 1 with k = j mod 8: entry k swapped with a random other
// entry below n.
void iSwaps(int32_t* entries, int32_t count, int32_t n) {
    // A count of 84 makes ten passes over the eight entries and four swaps more; 21 makes two
    // passes and five more. Swapping keeps each number in the table exactly once.
    for (int32_t j = 0; j < count; ++j) {
        const int32_t k = j % KzStagedGamePage::kTiles;
        std::swap(entries[k], entries[KzStagedGamePage::RandomOtherThan(k, n)]);
    }
}

void iIdentity(int32_t* entries) {
    for (int32_t i = 0; i < KzStagedGamePage::kTiles; ++i) {
        entries[i] = i;
    }
}

} // namespace

void KzStagedGamePage::ShuffleSymbols() {
    round = 0;
    // The tables must start as 0 to 7, since the swaps only move what is there. symbolOf then
    // gives the symbol under a tile and targetOrder the symbol asked for in a round, with no
    // symbol asked twice.
    iIdentity(revealOrder);
    iIdentity(symbolOf);
    iIdentity(targetOrder);
    for (int32_t j = 0; j < 84; ++j) {
        const int32_t k = j % kTiles;
        std::swap(symbolOf[k], symbolOf[RandomOtherThan(k, kTiles)]);
        // The partner comes from the first six entries only. Entries 6 and 7 still take part,
        // because k reaches them and swaps them into the front.
        std::swap(targetOrder[k], targetOrder[RandomOtherThan(k, 6)]);
    }
}

void KzStagedGamePage::BuildBoard() {
    iStill(timeGauge, kGaugeFull);
    iReplace(*this, dial, KzPoint{277, 201}, kDialPicture);
    iReplace(*this, dialCover, KzPoint{276, 195}, kDialCoverPicture);
    // The links are made anew with each board because the replaced pictures bring new graphics.
    // The tiles below are chained in the same way, cover to symbol to base, and only the cover is
    // drawn.
    dialCover->graphic->linked = dial->graphic;
    dialCover->Draw();
    // A picture deleted here may have held the capture; the manager must not keep pointing at it.
    gKzInterfaceMgr->capture = 0;
    gKzInterfaceMgr->capturing = nullptr;
    for (int32_t i = 0; i < kTiles; ++i) {
        const iPlace& place = kTilePlaces[i];
        iReplace(*this, basePictures[i], place.base, kFirstBase + i);
        iReplace(*this, symbolPictures[i], place.symbol, kFirstSymbol + symbolOf[i]);
        symbolPictures[i]->graphic->linked = basePictures[i]->graphic;
        iReplace(*this, coverPictures[i], place.cover, kFirstCover + i);
        coverPictures[i]->graphic->linked = symbolPictures[i]->graphic;
        coverPictures[i]->Draw();
    }
    for (KzPicture* light : successLights) {
        if (light != nullptr) {
            iStill(light, 0);
        }
    }
    for (KzPicture* light : failureLights) {
        if (light != nullptr) {
            iStill(light, 0);
        }
    }
}

void KzStagedGamePage::ArrangeReveal() {
    phase = kRevealing;
    iIdentity(revealOrder);
    // Level 0 opens all covers together and needs no order. Level 1 keeps the tile order 0 to 7,
    // and levels 2 and 3 shuffle it.
    if (level == 0) {
        KzPlayOnce(kAllOpen);
        for (KzPicture* cover : coverPictures) {
            iAnimate(cover, kForward, nullptr, 0);
        }
    } else if (level >= 2) {
        iSwaps(revealOrder, 84, kTiles);
    }
    revealPosition = 0;
}

int32_t KzStagedGamePage::RevealTile() const {
    // After level 3's single pass the position stands one past the end: the
    // last tile shown is the one to act on.
    return revealOrder[std::clamp(revealPosition, 0, kTiles - 1)];
}

void KzStagedGamePage::OnStepDone(void*, KzCallbackArg armed) {
    // A callback armed before a Disarm brings an old number and is ignored: a cover started at 3
    // does nothing once armed is 4. Only the flag is set here; the step runs later from Update,
    // where it may delete the very timer or picture that called.
    if (open != nullptr && armed == open->armed) {
        open->advance = 1;
    }
}

void KzStagedGamePage::OnTimeUp(void*, KzCallbackArg) {
    // Carries no armed number; StopGauge takes this callback away when the time no longer counts.
    // Update looks at the phase before advance, so no further step runs after this.
    if (KzStagedGamePage* page = open) {
        page->Say(kSayLost);
        page->result = kLost;
        page->phase = kFinished;
    }
}

void KzStagedGamePage::OnResetClosed(void*, KzCallbackArg) {
    KzStagedGamePage* page = open;
    if (page == nullptr) {
        return;
    }
    if (gKzSoundMgr != nullptr) {
        // ResetGame has started the fades; they are waited for so that the deletes below do not
        // cut them off.
        for (Sound* music : {page->roundMusic, page->choiceMusic}) {
            if (music != nullptr && music->IsPlaying() != 0) {
                gKzSoundMgr->WaitForSound(music);
            }
        }
    }
    iDelete(page->roundMusic);
    iDelete(page->choiceMusic);
    page->step = 0;
    page->advance = 1;
}

void KzStagedGamePage::StartStepTimer(int32_t ms) {
    // One timer at a time: the new one replaces any still running and carries the present armed
    // number.
    DeleteStepTimer();
    stepTimer = gKzRoomServices->CreateTimer(OnStepDone, armed);
    stepTimer->pauseMark = 0; // runs while this page is open
    stepTimer->Start(ms);
}

void KzStagedGamePage::DeleteStepTimer() {
    delete stepTimer;
    stepTimer = nullptr;
}

void KzStagedGamePage::Disarm() {
    // The new number makes pending animation ends stale, and deleting the timer takes care of the
    // other source of an advance.
    ++armed;
    DeleteStepTimer();
}

void KzStagedGamePage::MoveCover(int32_t tile, bool opening, KzCallbackFn fn) {
    iAnimate(coverPictures[tile], opening ? kForwardDone : kBackwardDone, fn, armed);
}

void KzStagedGamePage::CloseAllCovers(KzCallbackFn fn) {
    // Only the last cover reports its end, so the eight closings give one advance and not eight.
    for (int32_t i = 0; i < kTiles - 1; ++i) {
        iAnimate(coverPictures[i], kBackward, nullptr, 0);
    }
    MoveCover(kTiles - 1, false, fn);
}

void KzStagedGamePage::CloseShownCovers(KzCallbackFn fn) {
    // Above level 0 the reveal opens one tile at a time, so only that one is closed. Tiles opened
    // by right picks are left to BuildBoard, which makes them anew.
    if (level != 0) {
        KzPlayOnce(kCoverCloses);
        MoveCover(RevealTile(), false, fn);
    } else {
        KzPlayOnce(kAllClose);
        CloseAllCovers(fn);
    }
}

void KzStagedGamePage::Caption(int32_t sequence) {
    // Captions share one condition and differ by sequence, while Say picks its line by condition.
    gKzRoomServices->ShowMessageText(tree, kNoun, kVerb, kCaptionCondition, sequence);
}

void KzStagedGamePage::Say(int32_t condition) {
    gKzRoomServices->Say(tree, kNoun, kVerb, condition, nullptr, 0, nullptr, -1, nullptr);
}

void KzStagedGamePage::StopGauge() {
    // Taking the completion away is what keeps OnTimeUp from coming after a win, a loss or a
    // reset. The gauge stays at the cel it reached.
    timeGauge->graphic->Set(nullptr, 0);
    timeGauge->graphic->flags = 0;
}

void KzStagedGamePage::Update() {
    // One tick for a change since the last Update, however many cels were passed in between.
    const int32_t gaugeCel = iCel(timeGauge);
    if (gaugeCel != lastGaugeCel) {
        lastGaugeCel = gaugeCel;
        KzPlayOnce(kGaugeTick);
    }
    if (phase == kFinished) {
        // The flags are written before the close, because the destructor calls the notifier.
        // Nothing of the page may be touched after ClosePage.
        GameStateBlock& state = *gKzGame->gameState;
        state.SetFlag(kLostFlag, result == kLost);
        state.SetFlag(kLeftFlag, false);
        gKzInterfaceMgr->ClosePage(this); // deletes this page
        return;
    }
    if (advance != 0) {
        // Both are changed before the step runs, so that what it writes stands. Step 5, for
        // example, finds step at 6 and sets it back to 2.
        advance = 0;
        const int32_t s = step;
        step = s + 1;
        RunStep(s);
    }
    UpdateElements();
}

void KzStagedGamePage::RunStep(int32_t s) {
    switch (s) {
    case 0:
        phase = kStarting;
        Caption(1);
        KzFadeOutHeldSound(std::exchange(choiceMusic, nullptr), 0);
        choiceMusic = KzStartHeldSound(kChoiceMusic, 1, -1, 3000);
        firstRound = 1;
        mistakes = successes = lastDialCel = 0;
        result = kNone;
        ShuffleSymbols();
        BuildBoard();
        ArrangeReveal();
        // ArrangeReveal has left the phase at kRevealing, so a click on the dial cover can already
        // end this wait and go to step 6.
        StartStepTimer(5500);
        break;
    case 1:
        DeleteStepTimer();
        phase = kRevealing;
        Caption(2);
        advance = 1;
        break;
    case 2:
        if (level != 0) {
            KzPlayOnce(kCoverOpens);
            MoveCover(RevealTile(), true, OnStepDone);
        }
        break; // level 0 waits for the click on the dial cover
    case 3:
        StartStepTimer(level == 1 ? 2000 : level == 2 ? 1500 : 1000);
        break;
    case 4:
        phase = kHiding;
        DeleteStepTimer();
        KzPlayOnce(kCoverCloses);
        // Must come before the position is raised, since RevealTile reads it.
        MoveCover(RevealTile(), false, OnStepDone);
        if (++revealPosition >= kTiles) {
            // Level 3 shows the tiles once and goes on by itself. At position 8 RevealTile still
            // names the last tile, so step 6 closes the same cover again and its completion
            // replaces the one armed above. Levels 1 and 2 start over until the dial cover is
            // clicked, level 2 in a changed order.
            if (level == 3) {
                step = 6;
                advance = 1;
            } else {
                revealPosition = 0;
                if (level == 2) {
                    iSwaps(revealOrder, 21, kTiles);
                }
            }
        }
        break;
    case 5:
        step = 2;
        advance = 1;
        break;
    case 6:
        // From here on a click on the dial cover no longer counts.
        phase = kRevealEnd;
        CloseShownCovers(OnStepDone);
        break;
    case 7:
        Caption(3);
        KzPlayOnce(kDialCoverOpens);
        dial->graphic->flags = 0;
        iAnimate(dialCover, kForwardDone, OnStepDone, armed);
        break;
    case 8:
        iFadeStop(choiceMusic, 2000);
        KzFadeOutHeldSound(std::exchange(roundMusic, nullptr), 0);
        roundMusic = KzStartHeldSound(kRoundMusic, 1, 0, 0);
        iStill(dial, 0);
        iAnimate(dial, kForwardDone, OnStepDone, armed);
        break;
    case 9:
        Caption(4);
        iDelete(choiceMusic);
        iStill(dial, 0);
        StartStepTimer(5);
        break;
    case 10:
        DeleteStepTimer();
        step = 11;
        advance = 1;
        break;
    case 11: {
        // The first round's music was started by step 8. Later rounds let the old piece fade out
        // before the next begins.
        if (firstRound == 0) {
            iFadeStop(roundMusic, 1000);
            if (roundMusic != nullptr && gKzSoundMgr != nullptr) {
                gKzSoundMgr->WaitForSound(roundMusic);
            }
            iDelete(roundMusic);
            // The remainder stays within four pieces: counter 1 gives 70096, 3 gives 70098 and 4
            // comes back to 70095. It never reaches 70099, the choice music.
            roundMusic = KzStartHeldSound(kRoundMusic + musicCounter % 4, 1, 0, 0);
            ++musicCounter;
        }
        const int32_t cel = kDialCel[targetOrder[round]];
        // The dial only turns forward. Standing at cel 12 with a target at cel 4, it runs through
        // its last cel, round to 0 and on to 4; a target at cel 20 is reached directly. The end
        // passed is one past the target.
        iAnimate(dial, cel < lastDialCel ? kRoundAndDone : kForwardDone, OnStepDone, armed, cel + 1);
        lastDialCel = cel;
        break;
    }
    case 12:
        phase = kWaiting;
        if (firstRound != 0) {
            KzGraphic& g = *timeGauge->graphic;
            iStill(timeGauge, 0);
            g.delay = 1;
        }
        advance = 1;
        break;
    case 13:
        // The gauge starts once and is not restarted for later rounds, so one time limit covers
        // the whole game.
        if (firstRound != 0) {
            firstRound = 0;
            KzGraphic& g = *timeGauge->graphic;
            g.delay = kGaugeMs[difficultyClass];
            iAnimate(timeGauge, kForwardDone, OnTimeUp, 0);
            // Differs from the gauge's cel 0, so the next Update plays a tick at once.
            lastGaugeCel = 999;
        }
        iFadeStop(roundMusic, 1000);
        KzFadeOutHeldSound(std::exchange(choiceMusic, nullptr), 0);
        choiceMusic = KzStartHeldSound(kChoiceMusic, 1, 0, 1000);
        // No advance is set: the machine rests here with step at 14 until a pick, a reset, an exit
        // or the end of the time.
        pickAccepting = 1;
        break;
    case 14:
        phase = kJudging;
        pickAccepting = 1;
        // picked is the tile's number plus one, and 0 means no tile; the machine then goes back to
        // waiting.
        if (picked == 0) {
            step = 12;
            advance = 1;
        } else {
            chosen = picked - 1;
            KzPlayOnce(kCoverOpens);
            MoveCover(chosen, true, OnStepDone);
        }
        break;
    case 15:
        iFadeStop(choiceMusic, 1000);
        StartStepTimer(1000);
        break;
    case 16:
        iDelete(choiceMusic);
        DeleteStepTimer();
        // Compares symbols, not tiles: the one the dial showed with the one under the chosen
        // cover.
        if (targetOrder[round] == symbolOf[chosen]) {
            Say(kSayRight);
            KzPlayOnce(kRightSound);
            // successes is still the old count here and so names the next unlit light.
            iAnimate(successLights[successes], kForward, nullptr, 0);
            ++successes;
            if (successes == kSuccessesNeeded[level]) {
                step = 18;
            } else {
                // Only a right pick moves to the next target. After a mistake step 12 follows,
                // with the same target and no new turn of the dial.
                ++round;
                step = 11;
            }
            advance = 1;
        } else {
            Say(kSayWrong);
            KzPlayOnce(kWrongSound);
            // The mistake that loses the game has no light. With two allowed, mistakes 0 and 1
            // light theirs, and the third finds the count at 2 and lights nothing.
            if (mistakes < kMistakesAllowed[level]) {
                iAnimate(failureLights[mistakes], kForward, nullptr, 0);
            }
            KzPlayOnce(kCoverCloses);
            MoveCover(chosen, false, OnStepDone);
        }
        break;
    case 17:
        // Counted only when the wrong tile's cover has closed. With two allowed, the third mistake
        // makes 3 > 2 and ends the game.
        ++mistakes;
        if (mistakes > kMistakesAllowed[level]) {
            phase = kFinished;
            Say(kSayLost);
            StopGauge();
            result = kLost;
        } else {
            step = 12;
            advance = 1;
        }
        break;
    case 18:
        phase = kFinished;
        StopGauge();
        result = kWon;
        break;
    default:
        break;
    }
}

int32_t KzStagedGamePage::OnCommand(KzElement* element) {
    // While the game starts or a pick is judged no click counts, not even on the reset or exit
    // button.
    if (phase <= kStarting || phase == kJudging) {
        return 0;
    }
    picked = 0;
    // A tile counts only while the machine waits for the pick: a click
    // before that (in the reveal, or in the frame before the wait) arms
    // nothing.
    if (pickAccepting != 0 && phase == kWaiting && step == kJudgeStep && advance == 0) {
        pickAccepting = 0;
        Pick(element);
        if (picked != 0) {
            advance = 1;
            return 1;
        }
    }
    // A click that hit no closed tile must not use up the chance to pick, so it is given back
    // before the buttons are looked at.
    pickAccepting = 1;
    if (element == resetButton) {
        ResetGame();
    } else if (element == exitButton) {
        ExitGame(); // deletes this page
    } else if (element == dialCover && (phase == kRevealing || phase == kHiding)) {
        // Without this the running timer or cover would set advance once more and skip a step's
        // wait.
        Disarm();
        step = 6;
        advance = 1;
    }
    return 1;
}

void KzStagedGamePage::Pick(KzElement* element) {
    for (int32_t i = 0; i < kTiles; ++i) {
        const bool tile =
            element == basePictures[i] || element == symbolPictures[i] || element == coverPictures[i];
        // Cel 0 is a closed cover, so a tile already found and left open cannot be picked again. A
        // hit on any of its three pictures counts.
        if (tile && iCel(coverPictures[i]) == 0) {
            picked = i + 1;
            return;
        }
    }
}

void KzStagedGamePage::ResetGame() {
    KzPlayOnce(kResetSound);
    iFadeStop(roundMusic, 1000);
    iFadeStop(choiceMusic, 1000);
    Disarm();
    StopGauge(); // the game starts again: its time cannot run out now
    // Clicks are ignored from here on; the new game begins in OnResetClosed, when the covers have
    // closed.
    phase = kStarting;
    CloseShownCovers(OnResetClosed);
}

void KzStagedGamePage::ExitGame() {
    DeleteStepTimer();
    KzPlayOnce(kExitSound);
    GameStateBlock& state = *gKzGame->gameState;
    // Left and lost exclude each other: Update writes the opposite pair for a lost game. Both are
    // set before the close, as the notifier is called during it.
    state.SetFlag(kLeftFlag, true);
    state.SetFlag(kLostFlag, false);
    gKzInterfaceMgr->ClosePage(this);
}
