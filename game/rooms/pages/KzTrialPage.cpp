/*
 * Plays a quiz whose steps run through callbacks: the start button fixes a question set and asks
 * the first question, and the end of each question, reported to AnswerHook, asks the next or
 * settles the series. The callbacks find the page through the static pointer open, which is null
 * once the page is gone. The close button is refused until the game is decided. After a win its
 * first press hands out a code and the next one closes the page; after a lost game the first press
 * closes it.
 */
#include "game/rooms/pages/KzTrialPage.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzText.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzTextBox.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "scenes/framework/KzRoomServices.h"

KzTrialPage* KzTrialPage::open = nullptr;

namespace {

constexpr int32_t kFile = 405;
constexpr int16_t kNoun = 41;
constexpr int32_t kWhite = 11;
constexpr int32_t kRightReply = 3;
constexpr int32_t kRightSound = 60989, kWrongSound = 60988, kWonSound = 61007, kRefusedSound = 60428;
constexpr int32_t kCloseRelease = 60343, kStartRelease = 60333;
constexpr int32_t kScoreEvent = 349;
constexpr int32_t kSets = 6;

// The row is the set from ChooseSet, the column the question. The second series uses row 4, so its
// first question is noun 55 under condition 2.
constexpr int16_t kSetNouns[kSets][KzTrialPage::kQuestions] = {
    {29, 30, 31, 32, 33}, {34, 36, 38, 39, 40}, {50, 51, 52, 53, 54},
    {42, 46, 47, 48, 49}, {55, 56, 57, 58, 59}, {35, 60, 37, 61, 62},
};
constexpr int16_t kQuestionCondition[KzTrialPage::kQuestions] = {2, 7, 8, 9, 10};
// The codes the keypad takes and the hint that names each.
constexpr int16_t kCodes[][2] = {{40, 24}, {41, 26}, {42, 25}, {43, 22}, {44, 23}};
constexpr int16_t kSeriesWon[KzTrialPage::kSeries] = {19, 20, 21};
constexpr int16_t kSeriesLost[KzTrialPage::kSeries - 1] = {16, 18};
constexpr int16_t kAllLost = 50, kLostCaption = 56, kWonCaption = 57, kWonHover = 74, kHintCaption = 55;
constexpr int16_t kNotYet = 49;

} // namespace

int32_t KzTrialPage::ChooseSet(const KzHeroStats* stats, int32_t series) {
    if (series > 0) {
        return series == 1 ? 4 : 5;
    }
    if (stats == nullptr) {
        return 0;
    }
    if (stats->GetAttribute(12) > 0 && stats->GetAttribute(13) > 0) {
        return 3;
    }
    const int32_t bits = stats->GetClassMask();
    // Bit 0x8 is tested first, so a mask of 0xA gives set 2, not 1. With neither bit the set is 0,
    // as for a missing hero.
    return (bits & 0x8) != 0 ? 2 : (bits & 0x2) != 0 ? 1 : 0;
}

KzTrialPage::KzTrialPage() : KzRoomPage(Command, kFile, kNoun) {}

KzTrialPage::~KzTrialPage() {
    if (open == this) {
        open = nullptr;
    }
}

KzTrialPage* KzTrialPage::Open() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || gKzGame == nullptr) {
        return nullptr;
    }
    KzTrialPage* page = Make<KzTrialPage>();
    if (page == nullptr) {
        return nullptr;
    }
    open = page;
    page->MakeElements();
    services->ShowPage(page);
    return page;
}

void KzTrialPage::MakeElements() {
    // The indices 4, 5 and 6 used below are positions in this table, so an element inserted before
    // them shifts all three.
    KzKitElement table[] = {
        KzKitElement{.picture = 120044},
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 119, .y = 89, .visible = 1, .picture = 120016},
        TextRecord(kKzKitLabel, 201, 22, 0, 1, 1, 0, 46),
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 149, .y = 149, .visible = 1, .picture = 120032},
        TextRecord(kKzKitTextBox, 0, 0, 0, 2, 1, kWhite, 1), // over the picture before it
        TextRecord(kKzKitButton, 234, 334, 1, 1, 1, 0, 47),
        ButtonRecord(465, 364, 1, 48),
        KzKitElement{.type = kKzKitEnd},
    };
    table[5].picture = 120047;
    table[5].numberOut = &startNumber;
    table[6].numberOut = &closeNumber;
    BuildTable(table);
    comment = static_cast<KzTextBox*>(table[4].element);
    startButton = static_cast<KzButton*>(table[5].element);
    closeButton = static_cast<KzButton*>(table[6].element);
    startButton->pressSound = 0;
    startButton->releaseSound = kStartRelease;
    startButton->hoverSound = 0;
    closeButton->pressSound = 0;
    closeButton->releaseSound = 0;
    closeButton->hoverSound = 0;
}

void KzTrialPage::SetComment(int32_t c) {
    CopyText(c != 0 ? Text(c) : "", comment->text, sizeof comment->text);
}

void KzTrialPage::Ask() {
    AskQuestion(AnswerHook, kSetNouns[set][question], kVerb, kQuestionCondition[question]);
}

void KzTrialPage::StartSeries() {
    KzTrialPage* const page = open;
    if (page == nullptr || page->over || page->won) {
        return;
    }
    // Both buttons stay held while the questions run. QuestionEnded releases them as the outcome
    // allows; after a win or the last loss the start button stays held.
    page->startButton->Hold();
    page->closeButton->Hold();
    page->SetComment(0);
    page->startIsDefault = false;
    const KzHero* hero = gKzGame->hero;
    page->set = ChooseSet(hero != nullptr ? &hero->stats : nullptr, page->series);
    page->rightAnswers = 0;
    page->question = 0;
    page->Ask();
}

int32_t KzTrialPage::AnswerHook(KzConversationHookArgs* args, int32_t reason) {
    KzTrialPage* const page = open;
    if (page != nullptr) {
        // The right choice is only noted here. It is counted when the question ends, because only
        // then may the next one be asked.
        if (reason == kKzTalkChosen && args != nullptr && args->condition == kRightReply) {
            page->marked = true;
        } else if (reason == kKzTalkEnds) {
            page->QuestionEnded();
        }
    }
    // Every reply is offered, every answer said, no line vetoed.
    return 1;
}

void KzTrialPage::QuestionEnded() {
    const bool right = marked;
    rightAnswers += right ? 1 : 0;
    // Cleared before Ask, so that the next question does not inherit the mark.
    marked = false;
    ++question;
    if (question < kQuestions) {
        Ask();
        KzElement::PlaySound(right ? kRightSound : kWrongSound);
        return;
    }
    // Close hides the button when it refuses, so it has to be shown again here.
    closeButton->visible = 1;
    if (rightAnswers == kQuestions) {
        SetComment(kSeriesWon[series]);
        if (KzHero* hero = gKzGame->hero) {
            hero->stats.AwardScoreEvent(kScoreEvent);
        }
        KzElement::PlaySound(kWonSound);
        closeButton->Release();
        closeButton->releaseSound = kCloseRelease;
        CopyText(Text(kWonCaption), closeButton->name, sizeof closeButton->name);
        const KzRect r = closeButton->graphic->GetRect();
        closeButton->SetText(Text(kWonHover), KzPoint{(r.left + r.right) / 2, r.bottom}, 0, 0);
        won = true;
    } else if (++series < kSeries) {
        startButton->Release();
        closeButton->Release();
        // series has already risen: losing the first series makes it 1 and shows entry 0,
        // condition 16.
        SetComment(kSeriesLost[series - 1]);
    } else {
        SetComment(kAllLost);
        closeButton->Release();
        closeButton->releaseSound = kCloseRelease;
        CopyText(Text(kLostCaption), closeButton->name, sizeof closeButton->name);
        over = true;
    }
    Draw();
}

int32_t KzTrialPage::HintEnded(int32_t result, KzCallbackArg argument) {
    auto* tree = reinterpret_cast<KzMessageTree*>(argument);
    // Comparing the trees, not only testing open, tells a page opened anew from the one that began
    // the hint.
    if (open != nullptr && open->tree == tree) {
        open->hintEnded = true;
    } else {
        delete tree; // the page closed while the hint was said
    }
    return result;
}

void KzTrialPage::Close() {
    KzTrialPage* const page = open;
    if (page == nullptr) {
        return;
    }
    // Tested before won, which stays true after the code is given; otherwise each press would draw
    // another code.
    if (page->over) {
        if (!page->hintEnded) {
            page->ReleaseTree(); // the hint's end deletes it
        }
        gKzInterfaceMgr->ClosePage(page);
    } else if (page->won) {
        // The 5 is the number of rows in kCodes and must follow it. Column 1 is both the stored
        // hint and the condition of the message said below.
        const auto& code = kCodes[gKzGame->Random(5)];
        GameStateBlock& state = *gKzGame->gameState;
        state.half1248 = code[0];
        state.half1250 = code[1];
        page->over = true;
        // Set before Say, so that a callback arriving during the call is not overwritten. When the
        // tree lacks the hint no callback will come, and the page keeps its tree.
        page->hintEnded = page->tree->Find(kNoun, kVerb, code[1], 1) == nullptr;
        if (!page->hintEnded) {
            page->kit.services->Say(page->tree, kNoun, kVerb, code[1], HintEnded,
                                    reinterpret_cast<KzCallbackArg>(page->tree), nullptr, 0, nullptr);
        }
        page->SetComment(code[1]);
        CopyText(page->Text(kHintCaption), page->closeButton->name, sizeof page->closeButton->name);
        page->Draw();
    } else {
        KzElement::PlaySound(kRefusedSound);
        page->SetComment(kNotYet);
        page->closeButton->visible = 0;
        page->Draw();
    }
}

void KzTrialPage::Command(int32_t element) {
    KzTrialPage* const page = open;
    if (page == nullptr) {
        return;
    }
    if (element == page->startNumber) {
        StartSeries();
    } else if (element == page->closeNumber) {
        Close();
    }
}

void KzTrialPage::OnKey(int32_t key) {
    // Enter reaches KeyCommands only before the first series starts: StartSeries clears
    // startIsDefault, and the page does not set it again.
    if ((key & 0xFF) == 13 && !startIsDefault) {
        KzPage::OnKey(key);
        return;
    }
    KeyCommands(key, Close, StartSeries);
}
