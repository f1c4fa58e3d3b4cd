// The question series of room 400: up to three series of five questions of
// file 405 through the conversation page. Only five right answers win a
// series; the first won series ends the game with a score event, and on
// leaving one of five codes goes into the game state for the keypad, with
// its hint said. Three lost series end the game without a code.
#pragma once

#include "game/rooms/pages/KzRoomPage.h"

#include <cstdint>

class KzButton;
class KzHeroStats;
class KzTextBox;

class KzTrialPage : public KzRoomPage {
public:
    static constexpr int32_t kSeries = 3;
    static constexpr int32_t kQuestions = 5;

    static KzTrialPage* Open();
    static void Command(int32_t element);
    static int32_t AnswerHook(KzConversationHookArgs* args, int32_t reason);

    // The question set of a series for the hero: the first series by the
    // hero's attributes 12 and 13 and class bits, the others fixed.
    static int32_t ChooseSet(const KzHeroStats* stats, int32_t series);

    ~KzTrialPage() override;
    void OnKey(int32_t key) override;

    static void StartSeries();
    static void Close();

    int32_t series = 0;
    int32_t set = 0;
    int32_t question = 0;
    int32_t rightAnswers = 0;
    bool marked = false;
    bool won = false;
    bool over = false;
    bool hintEnded = true;
    bool startIsDefault = true;
    KzTextBox* comment = nullptr;
    KzButton* startButton = nullptr;
    KzButton* closeButton = nullptr;

    static KzTrialPage* open;

private:
    friend class KzRoomPage; // Make
    KzTrialPage();
    void MakeElements();
    void SetComment(int32_t c);
    void Ask();
    void QuestionEnded();
    static int32_t HintEnded(int32_t result, KzCallbackArg tree);

    int32_t startNumber = 0, closeNumber = 0;
};
