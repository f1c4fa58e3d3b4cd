// The code keypad of room 400: nine symbol buttons, clear and enter. The
// code is the text of file 405 whose number the question series stored in
// the game state; the room's function learns once whether it was right.
#pragma once

#include "game/rooms/pages/KzRoomPage.h"

#include <cstdint>
#include <string>

class KzButton;

using KzKeypadResultFn = void (*)(int32_t right);

class KzKeypadPage : public KzRoomPage {
public:
    static constexpr int32_t kSymbols = 9;

    static KzKeypadPage* Open(KzKeypadResultFn function);
    static void Command(int32_t element);

    ~KzKeypadPage() override;
    void OnKey(int32_t key) override;

    // A symbol button by its place (0 to 8): its text is tested against the
    // code's next character.
    void Symbol(int32_t place);
    void Clear();
    // Tests the entry, closes the page and tells the room.
    static void Enter();

    KzKeypadResultFn function = nullptr;
    std::string code;
    // False when the stored code number names no text: nothing is right then.
    bool codeKnown = true;
    int32_t count = 0;
    int32_t match = 1;
    KzButton* symbols[kSymbols] = {};
    KzButton* clearButton = nullptr;
    KzButton* enterButton = nullptr;

    static KzKeypadPage* open;

private:
    friend class KzRoomPage; // Make
    KzKeypadPage();
    void MakeElements();
    void ReadCode();

    int32_t symbolNumbers[kSymbols] = {};
    int32_t clearNumber = 0;
    int32_t enterNumber = 0;
};

// Says message (noun, 8, c, 1) of the tree with a completion that deletes
// the tree when the speech ends (at once when nothing is said).
void KzSayAndDeleteTree(KzMessageTree* tree, int32_t noun, int32_t c);
