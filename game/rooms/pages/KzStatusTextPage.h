// The status text of room 390: one of nine two-part texts of message file
// 390, chosen from the game state when the page opens, with a close button.
// Opening tells the room whether its situation is ready.
#pragma once

#include "game/rooms/pages/KzRoomPage.h"

#include <cstdint>

struct GameStateBlock;
class KzTextBox;

class KzStatusTextPage : public KzRoomPage {
public:
    // Shows the page; the ready value (0 also when the page cannot open).
    static int32_t Open();
    static void Command(int32_t element);

    // A stage of the situation is reached without the one before it.
    static bool Blocked(const GameStateBlock& state);
    // 1 when the room may go on: not in a network game, nothing blocked and
    // none of the flags that end the situation.
    static int32_t Ready(const GameStateBlock& state, bool network);
    // The text state 0 to 8 for the game state.
    static int32_t StateOf(const GameStateBlock& state, bool network);

    ~KzStatusTextPage() override;
    void OnKey(int32_t key) override;
    static void Close();

    int32_t state = 0;
    KzTextBox* first = nullptr;
    KzTextBox* secondLeft = nullptr;
    KzTextBox* secondCentred = nullptr;

    static KzStatusTextPage* open;

private:
    friend class KzRoomPage; // Make
    KzStatusTextPage();
    void MakeElements();
    void LayOut();

    int32_t closeNumber = 0;
};
