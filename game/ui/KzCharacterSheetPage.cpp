/*
 * Builds the whole sheet once, in the constructor, from the statistics the current hero has at
 * that moment; nothing here refreshes it while it is open. The rows follow the layout table of
 * hero creation, with worn bonuses and pool maxima added to the values. Opening lights the
 * character icon and pauses speech, and the destructor undoes both, whichever way the sheet
 * closes. OnCommand relies on that order when it replaces the sheet with the game menu.
 */
#include "game/ui/KzCharacterSheetPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzText.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGameMenuPage.h"
#include "game/ui/KzHeroCreatePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzPicture.h"
#include "game/world/KzHero.h"

#include <cstdio>
#include <string>

namespace {

constexpr KzVector kBlack{0.0, 0.0, 0.0};
constexpr KzVector kValueColour{0.35, 0.1, 0.05};
constexpr int32_t kScoreText = 213;
constexpr int32_t kMenuText = 93;

// The class names (100, 0, c, 1) by class flags.
struct iClassName {
    int32_t flags;
    int32_t condition;
};
// The mask is compared as a whole, not bit by bit: 33 is an entry of its own and does not match 1.
// A mask that is not listed gets no class line.
constexpr iClassName kClassNames[] = {{1, 2}, {2, 3}, {4, 4}, {20, 5}, {33, 6}, {8, 94}};

// A missing tree or text gives an empty string, so callers can pass the result on without a null
// test.
const char* iUi(int32_t noun, int32_t condition) {
    const char* text = gKzInterfaceMgr->uiTree != nullptr
                           ? gKzInterfaceMgr->uiTree->GetText(noun, 0, condition, 1)
                           : nullptr;
    return text != nullptr ? text : "";
}

// A caption and its value on one line of a column.
void iAddLine(KzPage& page, const KzPoint& at, const char* caption, const std::string& value) {
    page.AddElement(new KzLabel(at, caption, 2, kBlack, 2));
    page.AddElement(new KzLabel(KzPoint{at.x + 12, at.y}, value.c_str(), 2, kValueColour, 0));
}

} // namespace

KzCharacterSheetPage::KzCharacterSheetPage() {
    LoadBackground(101000);
    AddElement(new KzPicture(KzPoint{120, 81}, 120016));
    const KzHero* hero = gKzGame->hero;
    AddElement(new KzLabel(KzPoint{320, 103}, hero != nullptr ? hero->stats.name : "", 1, kBlack, 1));
    if (hero != nullptr) {
        const KzHeroStats& stats = hero->stats;
        for (const iClassName& c : kClassNames) {
            if (c.flags == stats.classMask) {
                AddElement(new KzLabel(KzPoint{320, 128}, iUi(100, c.condition), 2, kBlack, 1));
            }
        }
        // The statistics in the columns of hero creation, the pools with
        // their maxima, then the score.
        int32_t inColumn[3] = {0, 0, 0};
        // A row with a negative column ends the table.
        for (int32_t row = 0; KzHeroCreatePage::kLayout[row].column >= 0; ++row) {
            const KzHeroCreatePage::LayoutRow& layout = KzHeroCreatePage::kLayout[row];
            const int32_t s = layout.statistic;
            const int32_t line = inColumn[layout.column]++;
            const KzPoint at = layout.column == 2 ? KzPoint{300, 290 + 16 * line}
                                                  : KzPoint{layout.column == 0 ? 230 : 420, 150 + 18 * line};
            std::string value = std::to_string(stats.GetStat(s));
            // What the hero wears shows beside the value it changed.
            if (const int32_t worn = stats.GetStat(s) - stats.GetRaw(s);
                s < KzStats::kAttributeCount && worn != 0) {
                // Room enough for any 32-bit value: the brackets, the space, the sign and ten
                // digits take 14 characters and the final zero one more. A raw 12 raised to 15
                // shows as "15 (+3)".
                char bonus[16];
                std::snprintf(bonus, sizeof bonus, " (%+d)", static_cast<int>(worn));
                value += bonus;
            }
            // Pools show what is left and the maximum, such as "40 / 60".
            if (s == KzStats::kHealth || s == KzStats::kStamina || s == KzStats::kMagic) {
                const int32_t most = s == KzStats::kHealth    ? stats.MaxHealth()
                                     : s == KzStats::kStamina ? stats.MaxStamina()
                                                              : stats.MaxMagic();
                value += " / " + std::to_string(most);
            }
            iAddLine(*this, at, iUi(101, 8 + s), value);
        }
        iAddLine(*this, KzPoint{300, 354}, gKzInterfaceMgr->UiText(kScoreText),
                 std::to_string(stats.ScorePoints()));
    }
    // The buttons are added outside the hero test, so that an empty sheet can be left in the same
    // way.
    menuButton = new KzButton(KzPoint{180, 368}, gKzInterfaceMgr->UiText(kMenuText), 120000, 0, 3);
    scoreButton = new KzButton(KzPoint{439, 368}, gKzInterfaceMgr->UiText(kScoreText), 120000, 0, 3);
    AddElement(menuButton);
    AddElement(scoreButton);
    gKzInterfaceMgr->SetCharacterIcon(1);
    gKzInterfaceMgr->PauseSpeech();
}

KzCharacterSheetPage::~KzCharacterSheetPage() {
    // Once the interface manager is gone there is no icon or speech to restore.
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->SetCharacterIcon(0);
        gKzInterfaceMgr->ResumeSpeech();
    }
}

void KzCharacterSheetPage::OnKey(int32_t key) {
    const int32_t low = key & 0xFF;
    if (low == 13 || low == 27) {
        gKzInterfaceMgr->CloseTopPage();
    }
}

int32_t KzCharacterSheetPage::OnCommand(KzElement* element) {
    if (element == menuButton) {
        gKzInterfaceMgr->CloseTopPage(); // the sheet is gone from here on
        // Closing the sheet ran its destructor, which resumed speech, so the pause for the menu
        // has to come after it. Pausing first would be undone.
        gKzInterfaceMgr->PauseSpeech();
        gKzInterfaceMgr->ShowPage(new KzGameMenuPage(), 0);
        return 1;
    }
    // Without an openScore function the click counts as not handled and 0 goes back.
    if (element == scoreButton && gKzInterfaceMgr->openScore != nullptr) {
        gKzInterfaceMgr->openScore();
        return 1;
    }
    return 0;
}
