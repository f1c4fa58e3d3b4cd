// The casino's table: the host behind the counter, the spinning board, the
// arm that throws the pieces, the power gauge and the piece buttons; the
// game's states from choosing a piece to the arm back at rest, the host's
// remarks and idle motions, and the reading of a game as won or lost.
#include "game/rooms/casino/KzCasinoPages.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"
#include "game/rooms/money/KzAmountEntry.h"
#include "game/rooms/pages/KzRoomPage.h"
#include "game/scene/KzModelInstance.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzPicture.h"
#include "game/world/KzHero.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

// The table that the static callbacks OnQuitAnswer and OnSpeechEnd work on, since they receive no
// page of their own. Begin sets it and the destructor clears it, so both callbacks must test it
// for null.
KzCasinoTablePage* KzCasinoTablePage::open = nullptr;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kBackground = 199909;
// Stands in the order of the enumerators below, which PlayHost uses as indices into the host
// array; a change to one needs the same change to the other.
constexpr int32_t kHostPictures[4] = {199913, 199912, 199911, 199910};
enum : int32_t { kTalking = 0, kStartled = 1, kIdleA = 2, kIdleB = 3 };
constexpr int32_t kHostBand = 560;
constexpr int32_t kHostDrop = 75;
constexpr int32_t kHostDelay = 50;
constexpr int32_t kTalkLoopFirst = 16, kTalkLast = 21;
constexpr int32_t kGaugePicture = 120049, kGaugeFramePicture = 120051, kGaugeDelay = 100, kGaugeTop = 27;
constexpr int32_t kPieceButton = 120018, kPiecePicture = 101002, kPieceCel = 10;
constexpr int32_t kLoopSound = 60655, kStartledSound = 60649, kIdleSound = 60651, kSelectSound = 61001;
constexpr int32_t kRemarksFile = 250, kTextsFile = 257;
constexpr int16_t kRemarkNoun = 15, kTextNoun = 1, kVerb = 8;
constexpr int32_t kCannotPay = 87, kQuitQuestion = 137, kNo = 23, kYes = 26, kOkText = 1;
constexpr int32_t kMissRemark = 176, kWinRemark = 183, kLoseRemark = 184;
// Remark picks an entry with iRandom(6), whose bound must stay one less than the number of
// entries.
constexpr int32_t kSpecialRemarks[7] = {175, 177, 178, 179, 180, 181, 182};
constexpr int32_t kThrowSkill = 11, kThrowPractice = 350;
constexpr int32_t kSpoken = 0;
constexpr int32_t kEscape = 27, kSpace = 32;
// The host's motions play once and stand on their last frame (no
// completion is set, so none runs).
constexpr int32_t kPlayOnce = kKzAnimCallback;
// Ring rates in radians per ms, before the speed factors.
constexpr double kRingRates[3] = {-0.00187955, 0.0021614825, -0.00150364};
// The two masks together cover each axis exactly once. An axis in neither would not move until the
// landing, and one in both would be travelled twice.
const KzVector kBallistic{0.0, 0.0, 1.0};
const KzVector kUniform{1.0, 1.0, 0.0};

// Without a game the answer is 0, which the callers take as the first choice or the shortest wait.
int32_t iRandom(int32_t n) {
    return gKzGame != nullptr ? gKzGame->RandomInclusive(n) : 0;
}

// A one-shot sound; one the data lacks is not worth stopping the game for.
void iPlay(int32_t number) {
    try {
        KzElement::PlaySound(number);
    } catch (const Kz::ResNotFound&) {
    }
}

KzHeroStats* iHeroStats() {
    return gKzGame != nullptr && gKzGame->hero != nullptr ? &gKzGame->hero->stats : nullptr;
}

// A game flag set through the hero's statistics (which award what it is
// worth), or straight in the game state without a hero.
void iAwardFlag(KzRoomServices& services, int32_t flag) {
    if (KzHeroStats* stats = iHeroStats()) {
        stats->AwardFlag(flag);
    } else {
        services.state.SetFlag(flag, true);
    }
}

// The graphic from its first frame, where it stands (selecting a cel moves
// a graphic to the cel's own place), at its delay; its flags are the cel's
// unless given.
void iRestart(KzGraphic& graphic, int32_t delay, int32_t flags = -1) {
    const int32_t x = graphic.x, y = graphic.y;
    graphic.SetCel(0, 0);
    graphic.x = x;
    graphic.y = y;
    graphic.delay = delay;
    if (flags >= 0) {
        graphic.flags = flags;
    }
}

// The power gauge and its frame lie over the middle of the board: they show
// the power and take no presses, which aim at the board behind them.
class iGaugePicture : public KzPicture {
public:
    using KzPicture::KzPicture;
    int32_t HitTest(const KzPoint&) override { return 0; }
};

} // namespace

// Any mode other than 0 becomes 1, so later tests need to know just two values. The targets keep
// raw pointers into the two buffers, which therefore must not be resized while the page lives.
// Pixels are 16 bits wide, hence the pitch of twice the width.
KzCasinoTablePage::KzCasinoTablePage(int32_t gameMode)
    : mode(gameMode != 0 ? 1 : 0), colourBuffer(kAreaWidth * kAreaHeight),
      depthBuffer(kAreaWidth * kAreaHeight, 0xFFFF), colourTarget{colourBuffer.data(), kAreaWidth * 2,
                                                                  kAreaWidth, kAreaHeight},
      depthTarget{depthBuffer.data(), kAreaWidth * 2, kAreaWidth, kAreaHeight}, services(*gKzRoomServices) {
    rect = KzRect{0, 0, KzGame::kScreenWidth, KzGame::kScreenHeight};
    KzGraphic* back = LoadBackground(kBackground);
    const KzRect r = back->GetRect();
    back->x = (KzGame::kScreenWidth - (r.right - r.left)) / 2;
    back->y = (kHostBand - (r.bottom - r.top)) / 2;
    // The host's pictures are not added as elements: Draw puts the current one on the surface
    // itself, beneath the models, while elements are drawn on top of them.
    for (int32_t i = 0; i < 4; ++i) {
        host[i] = std::make_unique<KzGraphic>(kHostPictures[i]);
        host[i]->x = back->x;
        host[i]->y = back->y + kHostDrop;
        host[i]->delay = kHostDelay;
        host[i]->flags = 0;
    }
    hostNow = host[kIdleA].get();
    const KzRect view = gKzGame->viewRect;
    const KzPoint centre{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
    gaugeFrame = new iGaugePicture({centre.x - 58, centre.y - 17}, kGaugeFramePicture);
    AddElement(gaugeFrame);
    gauge = new iGaugePicture({centre.x - 52, centre.y - 12}, kGaugePicture);
    gauge->graphic->flags = 0;
    gauge->graphic->delay = kGaugeDelay;
    AddElement(gauge);
    // The level must be known before CreatePieceButtons runs, since it makes one button for each
    // piece of the level.
    level = KzCasinoLevelOf(services.state.difficulty);
    KzHeroStats* stats = iHeroStats();
    // Without a hero the statistic counts as 0, which gives the widest error factor, 1.2.
    skill = KzSkillFactor(stats != nullptr ? stats->GetStat(kThrowSkill) : 0);
    CreatePieceButtons();
    board.SetTarget(&colourTarget, &depthTarget);
    arm.model->SetTarget(&colourTarget, &depthTarget);
    for (KzThrownPiece& piece : pieces) {
        piece.SetTarget(&colourTarget, &depthTarget);
    }
    try {
        // When the sound cannot be made, loop stays null and the game goes on silently; StartGame
        // and Update test for that before using it.
        loop = std::make_unique<Sound>(kLoopSound, 0);
        loop->Channel().keep = 1; // the page lets it go
        loop->SetLoops(-1);
    } catch (const Kz::ResNotFound&) {
    } catch (const G2::TooManySounds&) {
    } catch (const KzNoSound&) {
    }
    remarks = std::make_unique<KzMessageTree>(kRemarksFile);
    texts = std::make_unique<KzMessageTree>(kTextsFile);
    // The win counters come with the saved game: they are brought into the
    // range the speeds count.
    GameStateBlock& game = services.state;
    game.casino1484 = std::clamp(game.casino1484, 0, kKzMostNormalWins);
    game.casino1488 = std::clamp(game.casino1488, 0, kKzMostSecondWins);
    normalSpeed = KzNormalSpeedFactor(game.casino1484);
    secondSpeed = KzSecondSpeedFactor(game.casino1488);
}

KzCasinoTablePage::~KzCasinoTablePage() {
    // Cleared before the speech is stopped, so that an OnSpeechEnd run from there finds no page
    // and leaves the half-destroyed table alone.
    if (open == this) {
        open = nullptr;
    }
    // A remark or text of the table's files still being said ends while the
    // files are there.
    KzStopSpeechOf(remarks.get());
    KzStopSpeechOf(texts.get());
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->quickSlotsFrozen = 0;
    }
}

void KzCasinoTablePage::Begin() {
    open = this;
    {
        const KzSurfaceLock lock(gKzGame->surface);
        gKzGame->ClearRect(gKzGame->viewRect);
    }
    if (!services.state.Flag(kVisitFlag)) {
        iAwardFlag(services, kVisitFlag);
    }
    // No stake is taken here; a call with true is what charges for a game.
    StartGame(false);
    idleClock = 0;
    idleInterval = iRandom(4) * 1000;
    gKzInterfaceMgr->quickSlotsFrozen = 1;
    gKzInterfaceMgr->StopSpeech(0);
}

// A text the file lacks comes back as an empty string, so a caller can hand the result on without
// testing for null.
const char* KzCasinoTablePage::Text(int32_t n) const {
    const char* text = texts->GetText(kTextNoun, kVerb, n, 1);
    return text != nullptr ? text : "";
}

int32_t KzCasinoTablePage::Stake() const {
    return mode == 1 ? KzCasinoMenuPage::kSecondStake : KzCasinoMenuPage::kNormalStake;
}

void KzCasinoTablePage::CreatePieceButtons() {
    const KzRect view = gKzGame->viewRect;
    const int32_t centre = (view.left + view.right) / 2;
    for (int32_t i = 0; i < level.pieces && i < kMaxPieces; ++i) {
        // Even pieces go to the left of the centre and odd ones to the right, working outwards:
        // the offsets are -100, +60, -140, +100 and -180 for pieces 0 to 4.
        const int32_t x = i % 2 == 0 ? centre - (i / 2) * 40 - 100 : centre + (i / 2) * 40 + 60;
        pieceButtons[i] = new KzButton({x, view.top}, nullptr, kPieceButton, 0, 3);
        AddElement(pieceButtons[i]);
        piecePictures[i] = new KzPicture({x + 4, view.top + 4}, kPiecePicture);
        piecePictures[i]->graphic->SetCel(kPieceCel, 0);
        // Set again because SetCel has just moved the graphic to the cel's own place.
        piecePictures[i]->graphic->x = x + 4;
        piecePictures[i]->graphic->y = view.top + 4;
        piecePictures[i]->graphic->flags = 0;
        AddElement(piecePictures[i]);
    }
}

// All four edges count as inside, so a press on the right or bottom limit is still accepted.
bool KzCasinoTablePage::InPlayArea(const KzPoint& point) {
    return point.x >= kPlayArea.left && point.x <= kPlayArea.right && point.y >= kPlayArea.top &&
           point.y <= kPlayArea.bottom;
}

bool KzCasinoTablePage::RingsStopped() {
    return !board.Spinning(0) && !board.Spinning(1) && !board.Spinning(2);
}

// Only one host picture is current at a time, and it starts from its first frame even if it was
// already showing. Flags of 0 leave it standing there.
void KzCasinoTablePage::PlayHost(int32_t index, int32_t flags) {
    hostNow = host[index].get();
    iRestart(*hostNow, kHostDelay, flags);
}

void KzCasinoTablePage::StartGame(bool pay) {
    if (pay && !KzPayStake(services, Stake(), texts.get())) {
        services.ShowMessageBox3(Text(kCannotPay), gKzInterfaceMgr->UiText(kOkText), nullptr, nullptr,
                                 nullptr, 0);
        // The page is not closed here: the next Update sees the flag and does it. The previous
        // game's pieces and results stay untouched because nothing has been reset yet.
        leave = 1;
        return;
    }
    PlayHost(kIdleA, 0);
    columns.Clear();
    for (int32_t i = 0; i < kMaxPieces; ++i) {
        pieces[i].Reset();
        if (pieceButtons[i] != nullptr) {
            pieceButtons[i]->visible = 1;
            piecePictures[i]->visible = 1;
        }
    }
    // A piece already in the arm is kept for the new game, so its button, shown again by the loop
    // above, has to be hidden once more. Otherwise the arm goes to rest, and its arrival lets
    // Update move on to choosing.
    if (state == kInHand) {
        pieceButtons[current]->visible = 0;
        piecePictures[current]->visible = 0;
    } else {
        arm.Rest();
        state = kReturning;
        current = 0;
    }
    const double s = SpeedFactor();
    for (int32_t r = 0; r < 3; ++r) {
        // Needed for each game because Land sets the rate of a ring that was hit to zero. With a
        // speed factor of 1.1 and a ring speed of 0.75, the first ring turns at about -0.00155.
        board.SetRingRate(r, kRingRates[r] * s * level.ringSpeed);
    }
    if (loop != nullptr) {
        loop->Play();
    }
    thrown = 0;
    ended = 0;
    // A landing or miss left over from the last game would otherwise be judged in the new one.
    landedOnRing = missed = 0;
}

// Reached from a press at levels 1 and 2, and from Update at level 0. An index outside the level's
// pieces does nothing, so the arm is never loaded with a piece that has no button.
void KzCasinoTablePage::SelectPiece(int32_t piece) {
    if (piece < 0 || piece >= level.pieces || pieceButtons[piece] == nullptr) {
        return;
    }
    current = piece;
    pieceButtons[piece]->visible = 0;
    piecePictures[piece]->visible = 0;
    {
        const KzSurfaceLock lock(gKzGame->surface);
        // The hidden button is no longer drawn, so its last picture is wiped from the screen here.
        // The lock ends with the block, before the model and the sound are touched.
        gKzGame->ClearRect(pieceButtons[piece]->hitRect);
    }
    KzModelInstance& instance = arm.model->Instance();
    instance.ShowPart(0);
    instance.ShowPart(1);
    instance.HidePart(2);
    state = kInHand;
    iPlay(kSelectSound);
}

int32_t KzCasinoTablePage::OnCommand(KzElement* element) {
    if (ended != 0) {
        return 1;
    }
    if (element == KzNoElement()) {
        // A press on no element starts the gauge, provided a piece is in hand. The gauge pictures
        // refuse hits, so a press over them arrives here too.
        if (state == kInHand && InPlayArea(gKzInterfaceMgr->mousePos)) {
            iRestart(*gauge->graphic, kGaugeDelay);
            // A gaugeLast left at 20 would make the first cel, 0, look like a finished cycle in
            // RunGauge, and at level 2 the piece would be thrown at once.
            gaugeLast = gaugeCycle = 0;
            arm.Raise();
            state = kGauge;
        }
        return 1;
    }
    if (state == kChoosing && level.level >= 1) {
        for (int32_t i = 0; i < level.pieces; ++i) {
            // A piece already thrown cannot be taken again in the same game, even if its element
            // reports a press.
            if (pieces[i].thrown == 0 && (element == pieceButtons[i] || element == piecePictures[i])) {
                SelectPiece(i);
                break;
            }
        }
    }
    return 1;
}

void KzCasinoTablePage::OnKey(int32_t key) {
    switch (key & 0xFF) {
    case kEscape:
        // While the host speaks, the first press just cuts him short; the question about quitting
        // needs another one.
        if (speaking != 0) {
            EndSpeech();
            return;
        }
        gKzGame->SetCursor(kKzCursorDefault);
        services.ShowMessageBox3(Text(kQuitQuestion), texts->GetText(kTextNoun, kVerb, kNo, 1),
                                 texts->GetText(kTextNoun, kVerb, kYes, 1), nullptr, OnQuitAnswer, 0);
        return;
    case kSpace:
        EndSpeech();
        return;
    default:
        KzPage::OnKey(key);
        return;
    }
}

void KzCasinoTablePage::OnQuitAnswer(void* box, KzCallbackArg) {
    // Just sets the flag: the page is closed by its own Update, not from inside the message box's
    // callback. The table may have gone while the box was open, hence the test of open.
    if (open != nullptr && static_cast<KzMessageBoxPage*>(box)->result == 2) {
        open->leave = 1;
    }
}

void KzCasinoTablePage::FollowMouse() {
    const KzPoint mouse = gKzInterfaceMgr->mousePos;
    const KzVector aim = ScreenToBoard(mouse.x, mouse.y, true);
    // The mouse moves the arm sideways from -12.654 at the left edge to 2.346 at x = 640, and its
    // height from -19 down to -21 at y = 480.
    arm.SetPosition(KzVector{0.0, mouse.x * 15.0 / 640.0 - 12.654, -19.0 - mouse.y / 240.0});
    arm.Aim(aim);
}

void KzCasinoTablePage::RunGauge() {
    KzGraphic& g = *gauge->graphic;
    // The frame position has 16 fraction bits, so the shift leaves the whole cel number. A cel
    // lower than the last one seen means the gauge has started over.
    const int32_t cel = g.framePos >> 16;
    if (cel < gaugeLast) {
        gaugeCycle = 1; // it ran through its cels once
    }
    gaugeLast = cel;
    const bool byItself = level.level == 2 && gaugeCycle != 0;
    // The throw waits for the button to be let go. At level 2 a finished cycle ends the waiting
    // even with the button still down.
    if (gKzGame->buttonDown != 0 && !byItself) {
        return;
    }
    // Cel 27 is full power and cel 9 gives one third; the clamp keeps any further cel at 1.
    power = std::clamp(cel / static_cast<double>(kGaugeTop), 0.0, 1.0);
    g.flags = 0; // the gauge holds
    arm.Swing();
    state = kSwing;
}

void KzCasinoTablePage::Throw() {
    const KzPoint mouse = gKzInterfaceMgr->mousePos;
    KzVector target = ScreenToBoard(mouse.x, mouse.y, false);
    // A target in a special zone is hit exactly as snapped; the errors of power and skill apply to
    // other targets alone.
    if (KzSnapSpecialZone(target)) {
        specialThrows = 1;
    } else {
        // Half power is the exact one. With an aim error of 4, a power of 0.75 lifts the target by
        // 4 * 2 * 0.25 = 2 units. Sideways, a skill factor of 1.2 moves it by 1.44 to one side or
        // the other.
        target.z += level.aimError * 2.0 * (power - 0.5);
        const double r = skill * level.aimError * 0.3;
        target.y += iRandom(1) == 1 ? -r : r;
    }
    if (specialThrows != 0) {
        ++specialThrows;
        EndSpeech();
        PlayHost(kStartled, kPlayOnce);
        iPlay(kStartledSound + iRandom(1));
        if (specialThrows % 5 == 0) {
            borderTolerance += 0.2;
        }
    }
    KzThrownPiece& piece = pieces[current];
    const double psi = arm.Heading();
    piece.SetHeading(psi);
    // Both forms name the same direction, as they differ by a full turn. The start then lies 8
    // units from the arm's position along it.
    const double turned = psi > -kPi / 2 ? 2.0 * kPi - psi : -psi;
    const KzVector hand = arm.model->position;
    const KzVector start{hand.x + 8.0 * std::cos(turned), hand.y + 8.0 * std::sin(turned) + 1.5,
                         hand.z + 16.0};
    // Height is left out of the distance. For 1000 units the two durations are 1000 and 2000 ms,
    // so a stronger throw flies faster.
    const double d = std::hypot(target.x - start.x, target.y - start.y);
    piece.Launch(start, target, kBallistic, kUniform, static_cast<int32_t>(d), static_cast<int32_t>(2.0 * d),
                 power, iRandom(59));
    if (KzHeroStats* stats = iHeroStats()) {
        stats->TrainSkill(kThrowSkill, kThrowPractice);
    }
    // Counted at the release, not at the landing, so Judge must not end the game on this number
    // alone while the last piece is still flying.
    ++thrown;
    state = kFlight;
}

void KzCasinoTablePage::Land() {
    KzThrownPiece& piece = pieces[current];
    const KzVector at = piece.Position();
    const int32_t ring = KzRingOf(at.y, at.z);
    if (ring < 0) {
        // The state stays kFlight here. Judge, later in the same Update, sees the flag and calls
        // Remark, which sends the arm back.
        missed = 1;
        return;
    }
    piece.onRing = 1;
    piece.ring = ring;
    // The ring is stopped by the hit, so the colour under the piece no longer changes when
    // ReadResult reads it.
    board.SetRingRate(ring, 0.0);
    arm.Rest();
    state = kReturning;
    landedOnRing = 1;
}

bool KzCasinoTablePage::ReadResult() {
    // The columns are built afresh from the pieces on the rings, so reading twice does not add a
    // landing twice. The answer depends on the present ring angles, which is why Judge first asks
    // whether all rings stand still.
    columns.Clear();
    for (const KzThrownPiece& piece : pieces) {
        if (piece.thrown != 0 && piece.onRing != 0) {
            const KzVector at = piece.Position();
            columns.Add(piece.ring, KzReadColour(at.y, at.z, board.RingAngle(piece.ring), borderTolerance),
                        at.y, at.z);
        }
    }
    return mode == 1 ? columns.AlignedWin() : columns.NormalWin();
}

void KzCasinoTablePage::Judge() {
    if (ended != 0) {
        return;
    }
    if (landedOnRing != 0) {
        landedOnRing = 0;
        // Allows an early win while pieces are left: with five pieces, three that hit three
        // different rings can be enough. The flag is taken down first, so each landing is judged
        // once.
        if (RingsStopped() && thrown < level.pieces && ReadResult()) {
            Win();
            return;
        }
    }
    // The last piece is judged when the arm is back and the host silent. A final miss therefore
    // gets its remark first and the loss follows after it.
    if (thrown >= level.pieces && state == kChoosing && speaking == 0) {
        if (!RingsStopped() || !ReadResult()) {
            Lose();
        } else {
            Win();
        }
        return;
    }
    if (missed != 0) {
        missed = 0;
        Remark();
    }
}

void KzCasinoTablePage::Speak(int32_t message) {
    EndSpeech();
    PlayHost(kTalking, kKzAnimLoop);
    KzGraphic& talk = *hostNow;
    // Frames 16 to 21 repeat while the remark lasts (within the frames the
    // picture has).
    const int32_t frames = std::max(talk.FrameCount(), 1);
    // Loop positions carry 16 fraction bits like the frame position. A picture of 10 frames would
    // repeat from 9 to 10 instead of 16 to 22.
    talk.loopStart = std::min(kTalkLoopFirst, frames - 1) << 16;
    talk.loopEnd = std::min(kTalkLast + 1, frames) << 16;
    // Must be set before Say: OnSpeechEnd does nothing while it is 0, and it is also called
    // directly when the remark cannot be said.
    speaking = 1;
    // A remark the host's file lacks ends at once.
    if (remarks->Find(kRemarkNoun, kVerb, message, 1) == nullptr ||
        services.Say(remarks.get(), kRemarkNoun, kVerb, message, OnSpeechEnd, 0, nullptr, kSpoken, nullptr) ==
            0) {
        OnSpeechEnd(0, 0);
    }
}

void KzCasinoTablePage::EndSpeech() {
    if (speaking != 0 && gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->StopSpeech(0); // its completion runs
    }
    // Cleared after the stop, because the completion needs to see the flag still set to do its
    // work.
    speaking = 0;
}

int32_t KzCasinoTablePage::OnSpeechEnd(int32_t result, KzCallbackArg) {
    KzCasinoTablePage* page = open;
    // The flag makes the ending run once per remark, whether the speech ran out, was cut short or
    // never started.
    if (page == nullptr || page->speaking == 0) {
        return result;
    }
    page->speaking = 0;
    KzGraphic& talk = *page->host[kTalking];
    talk.loopEnd = std::min(kTalkLast + 1, std::max(talk.FrameCount(), 1)) << 16;
    talk.flags = talk.flags != 0 ? kPlayOnce : 0; // on to its last frame, then still
    gKzInterfaceMgr->EraseNarration();
    if (page->gameOver != 0) {
        // Taken down before the result page is shown, so that a later remark's end does not show
        // it again.
        page->gameOver = 0;
        gKzInterfaceMgr->ShowPage(new KzCasinoResultPage(page->mode, page->wins, page->losses, page), 0);
    }
    return result;
}

void KzCasinoTablePage::Remark() {
    int32_t message = kMissRemark;
    // A miss after a throw into a special zone gets one of the seven special remarks, and the
    // count starts over.
    if (specialThrows != 0) {
        specialThrows = 0;
        message = kSpecialRemarks[iRandom(6)];
    }
    Speak(message);
    arm.Rest();
    state = kReturning;
}

void KzCasinoTablePage::Win() {
    // An older remark must end before gameOver is set, or its completion would already open the
    // result page, with the win not yet counted.
    EndSpeech();
    ended = 1;
    gameOver = 1;
    ++wins;
    GameStateBlock& game = services.state;
    int32_t prize = KzCasinoMenuPage::kNormalPrize;
    if (mode == 1) {
        game.SetFlag(kWinFlag, true);
        game.casino1488 = KzSaturate32(int64_t{game.casino1488} + 1);
        secondSpeed = KzSecondSpeedFactor(game.casino1488);
        prize = KzCasinoMenuPage::kSecondPrize;
    } else {
        game.casino1484 = KzSaturate32(int64_t{game.casino1484} + 1);
        // The factor changes at multiples of three, so it needs no new reading in between: win 6
        // brings it to 1.2. The new speed takes effect when StartGame next sets the ring rates.
        if (game.casino1484 % 3 == 0) {
            normalSpeed = KzNormalSpeedFactor(game.casino1484);
            if (game.casino1484 == 3) {
                iAwardFlag(services, kUnlockFlag);
            }
        }
    }
    // The negative amount turns the payment round and gives the prize to the player.
    services.PayMoney(-prize, 1, 1);
    // Comes last because a remark that cannot be said ends at once and opens the result page,
    // which needs the finished counts.
    Speak(kWinRemark);
}

void KzCasinoTablePage::Lose() {
    // The same order as in Win: end the old speech, then mark the game as over and count it, then
    // speak.
    EndSpeech();
    ended = 1;
    gameOver = 1;
    ++losses;
    Speak(kLoseRemark);
}

void KzCasinoTablePage::StepHost() {
    // The comparison relies on the order of the state enumerators: states after kGauge keep the
    // host from idling, as does a remark.
    if (speaking != 0 || state > kGauge) {
        return;
    }
    idleClock += gKzGame->frameTime;
    if (idleClock < idleInterval) {
        return;
    }
    idleClock = 0;
    const bool second = iRandom(1) == 1;
    PlayHost(second ? kIdleB : kIdleA, kPlayOnce);
    // The next idle motion follows after 5 to 9 seconds, in whole seconds.
    idleInterval = 5000 + iRandom(4) * 1000;
    if (second) {
        iPlay(kIdleSound);
    }
}

void KzCasinoTablePage::Draw() {
    KzSurface& surface = gKzGame->surface;
    const KzSurfaceLock lock(surface);
    if (background != nullptr) {
        background->Draw(1);
    }
    if (hostNow != nullptr) {
        hostNow->Draw(1);
    }
    const int32_t w = kPlayArea.right - kPlayArea.left;
    const int32_t h = kPlayArea.bottom - kPlayArea.top;
    uint8_t* frame = reinterpret_cast<uint8_t*>(surface.pixels);
    // A surface too small for the play area is neither read nor written there; the models are
    // still rendered, but into the page's own buffer alone.
    const bool fits =
        frame != nullptr && surface.width >= kPlayArea.right && surface.height >= kPlayArea.bottom;
    if (fits) {
        for (int32_t y = 0; y < h; ++y) {
            // Background and host are copied into the colour buffer so that the models are drawn
            // over them. This has to come after both were drawn and before the first Render.
            std::memcpy(&colourBuffer[static_cast<size_t>(y) * kAreaWidth],
                        frame + static_cast<ptrdiff_t>(kPlayArea.top + y) * surface.pitch +
                            2 * kPlayArea.left,
                        2 * static_cast<size_t>(w));
        }
    }
    // Set to the farthest depth for each frame; depths left from the last one would hide models
    // that have moved.
    std::fill(depthBuffer.begin(), depthBuffer.end(), uint16_t{0xFFFF});
    board.Render();
    for (KzThrownPiece& piece : pieces) {
        piece.Render();
    }
    arm.model->Render();
    if (fits) {
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(frame + static_cast<ptrdiff_t>(kPlayArea.top + y) * surface.pitch +
                            2 * kPlayArea.left,
                        &colourBuffer[static_cast<size_t>(y) * kAreaWidth], 2 * static_cast<size_t>(w));
        }
    }
    // Drawn after the play area is copied back, which would otherwise overwrite the gauge and any
    // other element lying over it.
    for (KzListNode* node = elements.First(); node != nullptr; node = node->Next()) {
        auto* element = static_cast<KzElement*>(node);
        if (element->visible != 0) {
            element->Draw();
        }
    }
    gKzGame->AddDirtyRect(rect);
}

void KzCasinoTablePage::Update() {
    if (leave != 0) {
        KzInterfaceMgr* ui = gKzInterfaceMgr;
        // The manager is held in a local because no member may be touched once the page is closed;
        // the return keeps the rest of the step from running.
        ui->ClosePage(this); // gone from here on
        ui->ActivatePanel();
        return;
    }
    const KzPoint mouse = gKzInterfaceMgr->mousePos;
    const int32_t cursor = state == kFlight || state == kReturning   ? kKzCursorBusy
                           : state != kChoosing && InPlayArea(mouse) ? kKzCursorCross
                                                                     : kKzCursorDefault;
    if (cursor != gKzInterfaceMgr->cursorShown) {
        gKzGame->SetCursor(cursor);
        gKzInterfaceMgr->cursorShown = cursor;
    }
    // During the flight the arm stops following the mouse, and it takes it up again once the piece
    // has landed or missed.
    if (state != kFlight) {
        FollowMouse();
    }
    if (state == kGauge) {
        RunGauge();
    }
    const double dt = gKzGame->frameTimeD;
    board.Update(dt);
    const KzCasinoArm::Event event = arm.Update(dt);
    // Events count only in the state that waits for them, so an arm coming to rest at another time
    // does not let the player choose.
    if (event == KzCasinoArm::kReleased && state == kSwing) {
        Throw();
    } else if (event == KzCasinoArm::kAtRest && state == kReturning) {
        state = kChoosing;
        // At level 0 the pieces go in order, so the number already thrown is the index of the
        // next. After the last one the state stays at choosing, which is what Judge waits for.
        if (level.level == 0 && thrown < level.pieces && ended == 0) {
            SelectPiece(thrown);
        }
    }
    for (int32_t i = 0; i < kMaxPieces; ++i) {
        // Update stands before the test for the current piece so that earlier pieces are advanced
        // too. A piece released in this step also makes its first move here.
        if (pieces[i].thrown != 0 && pieces[i].Update(dt) && i == current && state == kFlight) {
            Land();
        }
    }
    // Three rings need at least three hits to stop, so fewer throws need no look at them.
    if (thrown > 2 && loop != nullptr && RingsStopped() && loop->IsPlaying() != 0) {
        loop->Stop();
    }
    // Judged after all motion of the step and before drawing, so a remark's talking picture shows
    // in the same frame.
    Judge();
    StepHost();
    Draw();
}
