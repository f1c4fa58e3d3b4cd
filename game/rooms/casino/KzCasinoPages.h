// The casino's three pages: the menu where the player picks the normal game
// (stake 10, prize 50) or, once unlocked, the second game (stake 50, prize
// 500), the table where the host stands behind the spinning board and the
// arm throws the pieces, and the result page after each game. The 3D board,
// arm and pieces are those of KzCasinoModels.h, drawn into the table's own
// buffers over the play area.
//
// Game state: the casino credit is the balance at 1232, the difficulty the
// value at 112, the normal-game wins the word at 1484 and the second-game
// wins the word at 1488; flags 585 (a second game won), 586 (the second
// game unlocked) and 721 (the casino visited).
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzRect.h"
#include "game/rooms/casino/KzCasinoModels.h"
#include "game/rooms/casino/KzCasinoRules.h"
#include "game/rooms/pages/KzRoomPage.h"
#include "game/scene/KzMeshRenderer.h"

#include <cstdint>
#include <memory>
#include <vector>

class KzButton;
class KzGraphic;
class KzMessageTree;
class KzPicture;
class KzRoomServices;
class Sound;

class KzCasinoMenuPage : public KzRoomPage {
public:
    static constexpr int32_t kNormalStake = 10, kNormalPrize = 50;
    static constexpr int32_t kSecondStake = 50, kSecondPrize = 500;

    // Builds and shows the menu; none while it or the table is open, without
    // the engine interface, or when its texts are missing.
    static KzCasinoMenuPage* Open();
    static void Command(int32_t element);

    ~KzCasinoMenuPage() override;
    void OnKey(int32_t key) override;

    // What the element of that number does: leave, either game's question,
    // the rules.
    void OnCommandId(int32_t element);
    // The answer to the stake question: "Yes" pays and opens the table.
    static void OnStakeAnswer(void* box, KzCallbackArg argument);

    int32_t mode = 0; // 0 normal game, 1 second game
    // The buttons' element numbers; those of the second game are shown only
    // once flag 586 is set.
    int32_t normalButton = 0, secondButton = 0, rulesButton = 0, leaveButton = 0;

    static KzCasinoMenuPage* open;

private:
    friend class KzRoomPage; // Make
    KzCasinoMenuPage();
    void MakeElements();
};

class KzCasinoTablePage : public KzPage {
public:
    enum State : int32_t {
        kChoosing = 0,  // a piece to be chosen
        kInHand = 1,    // aiming
        kGauge = 2,     // the power gauge runs
        kSwing = 3,     // the swing is ordered
        kFlight = 4,    // the piece flies
        kReturning = 5, // the arm returns to rest
    };
    static constexpr int32_t kMaxPieces = 5;
    static constexpr int32_t kAreaWidth = 480;
    static constexpr int32_t kAreaHeight = 320;
    static constexpr KzRect kPlayArea{80, 80, 560, 400};
    static constexpr int32_t kWinFlag = 585;
    static constexpr int32_t kUnlockFlag = 586;
    static constexpr int32_t kVisitFlag = 721;

    // Loads what the table needs (Kz::ResNotFound or Kz::Fatal when a
    // picture, model or message file is missing or damaged); nothing of the
    // game or the interface changes until Begin.
    explicit KzCasinoTablePage(int32_t mode);
    // Lets the quick-slot row be drawn again.
    ~KzCasinoTablePage() override;

    // The page becomes the open table: the view cleared, flag 721, the first
    // game started (its stake already paid), the quick slots held, speech
    // stopped.
    void Begin();

    // The room and the host, the play area through the table's buffers with
    // the board, the pieces and the arm drawn into them, then the elements.
    void Draw() override;
    void Update() override;
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    // A game with (pay) or without its stake; a stake that cannot be paid
    // ends the visit.
    void StartGame(bool pay);
    void SelectPiece(int32_t piece);
    void CreatePieceButtons();
    static bool InPlayArea(const KzPoint& point);
    static KzVector ScreenToBoard(int32_t mx, int32_t my, bool handPlane) {
        return KzScreenToBoard(mx, my, handPlane);
    }
    // The current piece leaves the hand at the arm's release.
    void Throw();
    // Whether the landings of this game win (columns of the three rings).
    bool ReadResult();
    // Remark n of the host's tree (15, 8, n).
    void Speak(int32_t message);
    static int32_t OnSpeechEnd(int32_t result, KzCallbackArg argument);
    void EndSpeech();
    // The remark after a throw off the board.
    void Remark();
    void Win();
    void Lose();
    static void OnQuitAnswer(void* box, KzCallbackArg argument);

    double SpeedFactor() const { return mode == 1 ? secondSpeed : normalSpeed; }
    int32_t Stake() const;
    bool RingsStopped();

    int32_t mode = 0;
    std::vector<uint16_t> colourBuffer, depthBuffer;
    KzDrawTarget colourTarget, depthTarget;
    // Talking (199913), startled (199912) and the idle motions 199911 and
    // 199910.
    std::unique_ptr<KzGraphic> host[4];
    KzGraphic* hostNow = nullptr;
    KzPicture* gauge = nullptr;
    KzPicture* gaugeFrame = nullptr;
    std::unique_ptr<Sound> loop;
    KzCasinoBoard board;
    KzCasinoArm arm;
    KzThrownPiece pieces[kMaxPieces];
    KzButton* pieceButtons[kMaxPieces] = {};
    KzPicture* piecePictures[kMaxPieces] = {};
    KzCasinoColumns columns;
    std::unique_ptr<KzMessageTree> remarks; // file 250
    std::unique_ptr<KzMessageTree> texts;   // file 257
    int32_t speaking = 0;
    KzCasinoLevel level{};
    double skill = 1.0;
    double normalSpeed = 1.0, secondSpeed = 1.0;
    double borderTolerance = 0.6;
    int32_t specialThrows = 0;
    int32_t state = kChoosing;
    int32_t thrown = 0;
    int32_t current = 0;
    int32_t wins = 0, losses = 0;
    int32_t gameOver = 0;
    int32_t leave = 0;
    int32_t idleClock = 0, idleInterval = 0;
    double power = 0.0;
    int32_t landedOnRing = 0; // a landing on a ring is waiting to be judged
    int32_t missed = 0;       // a piece left the board
    int32_t ended = 0;        // this game is decided; the next starts it afresh
    int32_t gaugeLast = 0;    // the gauge's frame in the last update
    int32_t gaugeCycle = 0;   // the gauge ran through its frames once

    static KzCasinoTablePage* open;

private:
    // Text n (1, 8, n) of the casino's file; "" when it has none.
    const char* Text(int32_t n) const;
    // The host's graphic of that index from its first frame.
    void PlayHost(int32_t index, int32_t flags);
    void FollowMouse();
    void RunGauge();
    // The piece in flight has landed: on a ring, that ring stops.
    void Land();
    // After a landing or a remark: an early win, the end of the game, or
    // the remark after a throw off the board.
    void Judge();
    void StepHost();
    KzRoomServices& services;
};

class KzCasinoResultPage : public KzPage {
public:
    KzCasinoResultPage(int32_t secondGame, int32_t wins, int32_t losses, KzCasinoTablePage* table);
    void Draw() override;
    int32_t OnCommand(KzElement* element) override;

    KzCasinoTablePage* table;
    KzMessageTree* texts; // the table's
    KzButton* leaveButton = nullptr;
    KzButton* againButton = nullptr;
};
