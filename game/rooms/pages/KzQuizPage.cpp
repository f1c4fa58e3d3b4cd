/*
 * Runs a quiz as a loop between this page, a conversation page and the room's function. Start asks
 * the current question; AnswerHook notes the choice and, when the talk ends, scores it into result
 * and shows the continue button. That button takes the page off the stack and hands result to the
 * room, whose call of Continue puts the page back and either asks the next question or waits on
 * the start or exit button. The static callbacks find the page through open.
 */
#include "game/rooms/pages/KzQuizPage.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzText.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzTextBox.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>

KzQuizPage* KzQuizPage::open = nullptr;

namespace {

constexpr int32_t kFile = 390;
constexpr int16_t kNoun = 45;
constexpr int32_t kWhite = 11;
constexpr int32_t kRightAnswer = 21;
constexpr int32_t kFirstAnswer = 20, kLastAnswer = 23;
constexpr int32_t kQuestionCondition = 25;
constexpr int32_t kRightSound = 60989, kWrongSound = 60988;
constexpr int32_t kWonFlag = 316;
constexpr int32_t kWonText = 31, kWonHover = 56, kStartAgain = 32, kFirstComment = 24;
constexpr int32_t kWrongComments[] = {20, 29, 30};

// Each question's noun and its four answers in menu order; the reply to an
// answer is the comment of its place.
struct iQuestion {
    int16_t noun;
    int16_t answers[4];
};
// For noun 50 the right answer 21 stands at place 3, so its reply is text 55 of that noun; for
// noun 49 it stands at place 1 and the reply is text 35.
constexpr iQuestion kQuestionTable[KzQuizPage::kQuestions] = {
    {49, {20, 21, 22, 23}}, {50, {20, 22, 23, 21}}, {51, {20, 22, 21, 23}},
    {52, {20, 22, 23, 21}}, {53, {21, 20, 22, 23}}, {54, {20, 22, 21, 23}},
    {55, {20, 21, 22, 23}}, {70, {20, 22, 23, 21}}, {71, {20, 21, 22, 23}},
};
constexpr int16_t kReplyByPlace[4] = {33, 35, 34, 55};

} // namespace

KzQuizPage::KzQuizPage() : KzRoomPage(Command, kFile, kNoun) {}

KzQuizPage::~KzQuizPage() {
    if (open == this) {
        open = nullptr;
    }
}

KzQuizContinueFn KzQuizPage::Open(KzQuizResultFn function) {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr) {
        return nullptr;
    }
    KzQuizPage* page = Make<KzQuizPage>();
    if (page == nullptr) {
        return nullptr;
    }
    open = page;
    page->function = function;
    page->MakeElements();
    page->defaultButton = page->startButton;
    services->ShowPage(page);
    return Continue;
}

void KzQuizPage::MakeElements() {
    KzKitElement table[] = {
        KzKitElement{.picture = 120044},
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 119, .y = 89, .visible = 1, .picture = 120016},
        TextRecord(kKzKitLabel, 201, 22, 0, 1, 1, 0, 27),
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 149, .y = 149, .visible = 1, .picture = 120032},
        TextRecord(kKzKitTextBox, 0, 0, 0, 2, 1, kWhite, kFirstComment), // over the picture before it
        ButtonRecord(390, 288, 1, 32),
        ButtonRecord(143, 362, 1, 26),
        ButtonRecord(408, 362, 1, 28),
        KzKitElement{.type = kKzKitEnd},
    };
    // The indexes 4 to 7 here and below are places in the table above; a record put in between
    // shifts them. The continue button stays hidden until an answer has been scored.
    table[5].visible = 0;
    table[5].numberOut = &continueNumber;
    table[6].numberOut = &startNumber;
    table[7].numberOut = &exitNumber;
    BuildTable(table);
    comment = static_cast<KzTextBox*>(table[4].element);
    continueButton = static_cast<KzButton*>(table[5].element);
    startButton = static_cast<KzButton*>(table[6].element);
    exitButton = static_cast<KzButton*>(table[7].element);
}

void KzQuizPage::SetComment(int16_t noun, int32_t c) {
    if (comment == nullptr) {
        return;
    }
    const char* text = c != 0 && tree != nullptr ? tree->GetText(noun, kVerb, c, 1) : nullptr;
    CopyText(text != nullptr ? text : "", comment->text, sizeof comment->text);
}

void KzQuizPage::Ask() {
    SetComment(kNoun, 0);
    kit.services->ResetInterface();
    AskQuestion(AnswerHook, kQuestionTable[question].noun, 0, kQuestionCondition);
}

// Serves the first question and the next one after a wrong answer, for which Continue has already
// moved question on.
void KzQuizPage::Start() {
    startButton->Hold();
    exitButton->Hold();
    defaultButton = continueButton;
    Ask();
}

int32_t KzQuizPage::AnswerHook(KzConversationHookArgs* args, int32_t reason) {
    KzQuizPage* const page = open;
    if (page == nullptr) {
        return 1;
    }
    if (reason == kKzTalkChosen && args != nullptr && args->condition >= kFirstAnswer &&
        args->condition <= kLastAnswer) {
        page->answer = args->condition;
    } else if (reason == kKzTalkEnds) {
        // A talk that ends with no choice leaves answer at 0, which counts as wrong and finds no
        // place below, so the comment stays empty.
        if (page->answer == kRightAnswer) {
            KzElement::PlaySound(kRightSound);
            // Both counts are tested before they are raised: right at 4 makes this the fifth right
            // answer and wins, wrong at 2 below makes it the third wrong one and loses.
            page->result = page->right >= 4 ? kWon : kRight;
            ++page->right;
        } else {
            page->right = std::max(page->right - 1, 0);
            KzElement::PlaySound(kWrongSound);
            page->result = page->wrong >= 2 ? kLost : kWrong;
            ++page->wrong;
        }
        const iQuestion& q = kQuestionTable[page->question];
        const auto* place = std::find(std::begin(q.answers), std::end(q.answers), page->answer);
        page->SetComment(q.noun, place != std::end(q.answers) ? kReplyByPlace[place - q.answers] : 0);
        page->continueButton->visible = 1;
        page->Draw();
    }
    // Every reply is offered, every answer said, no line vetoed.
    return 1;
}

void KzQuizPage::ContinueButton() {
    continueButton->visible = 0;
    Draw();
    // Off the stack while the room has its turn; Continue brings it back.
    kit.services->RemovePage(this);
    // The call comes last, since the room may call Continue or Abandon from it.
    if (function != nullptr) {
        function(result);
    }
}

void KzQuizPage::ShowAgain() {
    kit.services->ShowPage(this);
}

void KzQuizPage::Abandon() {
    if (open != nullptr && open->Owner() == nullptr) {
        delete open; // clears open
    }
}

void KzQuizPage::Continue() {
    KzQuizPage* const page = open;
    if (page == nullptr) {
        return;
    }
    const bool lastRight = page->result == kRight || page->result == kWon;
    if (lastRight && page->right > 4) {
        page->ShowAgain();
        page->SetComment(kNoun, kWonText);
        gKzGame->gameState->SetFlag(kWonFlag, true);
        const KzRect r = page->exitButton->graphic->GetRect();
        page->exitButton->SetText(page->Text(kWonHover), KzPoint{(r.left + r.right) / 2, r.bottom}, 0, 0);
    } else if (lastRight) {
        page->ShowAgain();
        // The longest undecided game has six right and two wrong answers after eight questions,
        // with right at 4; the ninth then wins or loses. The bound keeps the index inside the
        // table.
        if (page->question + 1 < kQuestions) {
            ++page->question;
            page->Ask();
        }
    } else {
        page->ShowAgain();
        page->SetComment(kNoun, kWrongComments[std::clamp(page->wrong, 1, 3) - 1]);
        page->Draw();
        // Moved on now but asked only when the start button is pressed; after a loss that button
        // is held.
        page->question = std::min(page->question + 1, kQuestions - 1);
    }
    CopyText(page->Text(kStartAgain), page->startButton->name, sizeof page->startButton->name);
    // Left standing, the old answer would be scored again if the next talk ended without a choice.
    page->answer = 0;
    // After a right answer start and exit stay held, as the next talk has been started. After a
    // wrong one both are released, after a win or a loss only exit; in these cases Enter runs
    // exit.
    if (page->result != kRight) {
        if (page->result == kWrong) {
            page->startButton->Release();
        } else {
            page->startButton->Hold();
        }
        page->exitButton->Release();
        page->defaultButton = page->exitButton;
    } else {
        page->startButton->Hold();
        page->exitButton->Hold();
        page->defaultButton = page->continueButton;
    }
}

void KzQuizPage::Exit() {
    KzQuizPage* const page = open;
    if (page == nullptr) {
        return;
    }
    // Read before ClosePage, which may take the page with it. result starts at kRight, so leaving
    // before the first question reports kLost, as leaving after a wrong answer does.
    const KzQuizResultFn function = page->function;
    const int32_t last = page->result == kWon ? kWon : kLost;
    gKzInterfaceMgr->ClosePage(page); // the tree goes with it
    if (function != nullptr) {
        function(last);
    }
}

void KzQuizPage::Default() {
    KzQuizPage* const page = open;
    if (page == nullptr || page->defaultButton == nullptr) {
        return;
    }
    if (page->defaultButton == page->startButton) {
        page->Start();
    } else if (page->defaultButton == page->continueButton) {
        page->ContinueButton();
    } else {
        Exit();
    }
}

void KzQuizPage::Command(int32_t element) {
    KzQuizPage* const page = open;
    if (page == nullptr) {
        return;
    }
    if (element == page->startNumber) {
        page->Start();
    } else if (element == page->continueNumber) {
        page->ContinueButton();
    } else if (element == page->exitNumber) {
        Exit();
    }
}

void KzQuizPage::OnKey(int32_t key) {
    KeyCommands(key, Exit, Default);
}
