// The question game of room 390: nine questions of file 390 put one after
// another through the conversation page; the answer of condition 21 is the
// right one. Five right answers win, three wrong ones lose, and each wrong
// answer takes one right answer back. The room's function hears the result
// after every answer and calls Continue to go on.
#pragma once

#include "game/rooms/pages/KzRoomPage.h"

#include <cstdint>

class KzButton;
class KzTextBox;

using KzQuizResultFn = void (*)(int32_t result);
using KzQuizContinueFn = void (*)();

class KzQuizPage : public KzRoomPage {
public:
    static constexpr int32_t kQuestions = 9;
    // Results handed to the room's function.
    enum Result : int32_t { kRight = 0, kWrong = 1, kWon = 2, kLost = 3 };

    // Shows the page; the function the room calls to go on after a result
    // (none when the page cannot open).
    static KzQuizContinueFn Open(KzQuizResultFn function);
    // After a result: the next question, the comment on a wrong answer, or
    // the won game's last words. Nothing once the page is closed.
    static void Continue();
    // The page kept off the stack while the room has its turn is deleted
    // when the room goes without taking it back; nothing otherwise.
    static void Abandon();
    static void Command(int32_t element);
    static int32_t AnswerHook(KzConversationHookArgs* args, int32_t reason);

    ~KzQuizPage() override;
    void OnKey(int32_t key) override;

    void Start();
    void ContinueButton();
    static void Exit();
    // Enter's command.
    static void Default();

    KzQuizResultFn function = nullptr;
    int32_t question = 0;
    int32_t right = 0;
    int32_t wrong = 0;
    int32_t answer = 0; // condition 20-23 of the chosen answer, or 0
    int32_t result = kRight;
    KzButton* defaultButton = nullptr; // what Enter runs, or none
    KzTextBox* comment = nullptr;
    KzButton* continueButton = nullptr;
    KzButton* startButton = nullptr;
    KzButton* exitButton = nullptr;

    static KzQuizPage* open;

private:
    friend class KzRoomPage; // Make
    KzQuizPage();
    void MakeElements();
    void SetComment(int16_t noun, int32_t c);
    void Ask();
    // The page back on the stack after the room's turn.
    void ShowAgain();

    int32_t continueNumber = 0, startNumber = 0, exitNumber = 0;
};
