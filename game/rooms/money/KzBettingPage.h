// The betting office's board: the shown week (or the final series) of the
// schedule in KzBetting.h, with each contest's two sides, its winner or its
// day, and a button to bet on it (the bet page). Opening it runs the daily
// update, settles the past contests and pays the winnings; the hero can be
// entered for the week's fifth contest for a fee of 100. Its texts come from
// message file 257 (noun 1), the contestants' names from file 199. One board
// at a time; the bet page lies over it and shares its state.
#pragma once

#include "game/rooms/money/KzBetting.h"
#include "game/ui/KzKitPage.h"
#include "game/ui/KzPageKit.h"

#include <cstdint>

class KzButton;
class KzLabel;
class KzMessageTree;

class KzBettingPage : public KzKitPage {
public:
    // Element numbers of the board.
    enum : int32_t {
        kWeekName = 6,
        kSideA = 13,       // 13-17
        kSidePicture = 19, // 19-23
        kSideB = 24,       // 24-28
        kDayPicture = 30,  // 30-34
        kDay = 35,         // 35-39
        kRowButton = 40,   // 40-44
        kLine1 = 45,
        kLine2 = 46,
        kClose = 47,
        kRules = 48,
        kElementCount = 48,
    };
    static constexpr int32_t kEntryFee = 100;
    static constexpr int32_t kHeroNameSize = 32;

    // Builds and shows the board; none while one is open.
    static KzBettingPage* Open();
    static void Command(int32_t element);

    ~KzBettingPage() override;

    void OnKey(int32_t key) override;
    void RunCommand(int32_t element);

    // Takes the fee from the purse while 50 stay in it, else from the
    // account, else from both; false (nothing taken) when the money shown
    // does not cover it.
    bool PayFee(int32_t amount);
    // The contestant's name; the hero's for contestant 0 where he takes
    // part.
    const char* Name(int32_t contestant, bool heroPlays) const;
    // Text n of the office's file, "" without it.
    const char* Text(int32_t n) const;
    KzElement* ElementAt(int32_t number) const;
    KzLabel* LabelAt(int32_t number) const;
    bool AnyStake() const;

    KzBettingDay day{};
    int32_t money = 0; // purse and balance
    KzSettlement settled{};
    uint8_t withdrawn = 0; // the fifth row's
    // The hero's name up to its first blank, cut to what fits the side B
    // column (and to the buffer, whatever a character file holds).
    char heroName[kHeroNameSize] = {};
    char dayText[5][16] = {};
    char results[256] = {};

    KzMessageTree* texts = nullptr; // file 257
    KzMessageTree* names = nullptr; // file 199

    static KzBettingPage* open;
    // When the board was last opened, while the program runs.
    static KzBettingClock clock;

private:
    KzBettingPage();

    void Build();
    void Prepare();
    void ShowResults();
    void ShowWeekRows();
    void ShowFinalRows();
    void ShowAfterRows(bool after);
    // Row j's day text or result as step 2 of the week's rows says.
    void ShowRowState(int32_t j, bool finalSeries);
    void HoldRow(int32_t j, int16_t hover);
    void MakeHeroName();
    void SetText(int32_t number, const char* text);
    void SetColour(int32_t number, int32_t colour);
    // The week's fifth row is the hero's contest.
    bool Entered() const;
    static void EntryAnswer(void* box, intptr_t argument);
    void Enter();

    KzPageKit kit;
    KzKitElement table[kElementCount + 2] = {};
};
