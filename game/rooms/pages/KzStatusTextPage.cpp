/*
 * Turns the game state into one of nine text pairs and shows it on a single page, telling the
 * caller at once whether the situation is ready. Open picks the state, builds the boxes and then
 * places them by measured text height; each step uses what the one before it stored. The static
 * open pointer marks the one page, the static callbacks reach it there, and the destructor clears
 * it.
 */
#include "game/rooms/pages/KzStatusTextPage.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzTextBox.h"
#include "game/net/KzNetMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <iterator>

KzStatusTextPage* KzStatusTextPage::open = nullptr;

namespace {

constexpr int32_t kFile = 390;
constexpr int16_t kNoun = 26;
constexpr int32_t kCloseNoun = 45;
constexpr int32_t kCloseText = 16;

// The first and second text of each state, and whether the second one is
// centred.
struct iState {
    int16_t first, second;
    bool centred;
};
// Indexed by the number StateOf returns, so rows and return values must change together: state 6
// gives texts 66 and 6, the second not centred.
constexpr iState kStates[] = {{60, 11, true}, {61, 7, true},  {62, 3, false}, {63, 4, false}, {64, 5, true},
                              {65, 13, true}, {66, 6, false}, {67, 2, true},  {68, 12, true}};

// Each stage needs the one before it.
constexpr int16_t kStages[][2] = {{458, 394}, {459, 395}, {460, 406}, {407, 386}, {387, 382}, {463, 403}};
// Any of these ends the situation.
constexpr int16_t kEnded[] = {464, 480, 404};

constexpr double kEarliest = 23400.0; // 6:30
constexpr double kLatest = 64800.0;   // 18:00

constexpr KzRect kArea{110, 120, 530, 360};
constexpr int32_t kIndent = 23;

bool iAnyEnded(const GameStateBlock& state) {
    for (const int16_t f : kEnded) {
        if (state.Flag(f)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool KzStatusTextPage::Blocked(const GameStateBlock& state) {
    for (const auto& stage : kStages) {
        // A pair blocks only with its first flag set and its second clear: 458 set and 394 clear
        // blocks, both set or both clear does not.
        if (state.Flag(stage[0]) && !state.Flag(stage[1])) {
            return true;
        }
    }
    return false;
}

// Gives 1 for exactly the game states that StateOf maps to 1, 2, 3, 4 or 6, so a condition changed
// in one must be matched in the other.
int32_t KzStatusTextPage::Ready(const GameStateBlock& state, bool network) {
    return !network && !Blocked(state) && !iAnyEnded(state) ? 1 : 0;
}

int32_t KzStatusTextPage::StateOf(const GameStateBlock& state, bool network) {
    if (network) {
        return 7;
    }
    // A block outranks the ending flags: with both present the result is 0 or 8, not 5. The time
    // bounds are inclusive, so 23400.0 gives 8 and 23401.0 gives 0.
    if (Blocked(state)) {
        return state.timeOfDay <= kEarliest || state.timeOfDay >= kLatest ? 8 : 0;
    }
    if (iAnyEnded(state)) {
        return 5;
    }
    // 68 and above gives 1, 34 to 67 gives 6; only below 34 do the flags count, and 694 is not
    // looked at while 570 is clear.
    const int32_t setting = state.difficulty;
    if (setting >= 68) {
        return 1;
    }
    if (setting >= 34) {
        return 6;
    }
    if (!state.Flag(570)) {
        return 2;
    }
    return state.Flag(694) ? 4 : 3;
}

KzStatusTextPage::KzStatusTextPage() : KzRoomPage(Command, kFile, kNoun) {}

KzStatusTextPage::~KzStatusTextPage() {
    if (open == this) {
        open = nullptr;
    }
}

int32_t KzStatusTextPage::Open() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || gKzGame == nullptr) {
        return 0;
    }
    const GameStateBlock& state = *gKzGame->gameState;
    const bool network = KzNetworkGame();
    KzStatusTextPage* page = Make<KzStatusTextPage>();
    if (page == nullptr) {
        return 0;
    }
    open = page;
    page->state = StateOf(state, network);
    page->MakeElements();
    page->LayOut();
    services->ShowPage(page);
    return Ready(state, network);
}

void KzStatusTextPage::MakeElements() {
    const iState& s = kStates[state];
    KzKitElement table[] = {
        KzKitElement{.picture = 120058},
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 80, .y = 80, .visible = 1, .picture = 120071},
        TextRecord(kKzKitTextBox, 0, 0, 1, 1, 1, 0, s.first),
        TextRecord(kKzKitTextBox, 0, 0, 1, 1, 0, 0, s.second),
        TextRecord(kKzKitTextBox, 0, 0, 1, 1, 1, 0, s.second),
        ButtonRecord(445, 350, 1, kCloseText),
        KzKitElement{.type = kKzKitEnd},
    };
    // The boxes get their places in LayOut; a given rectangle is kept.
    for (KzKitElement* box = table + 2; box != table + 5; ++box) {
        box->left = kArea.left;
        box->top = kArea.top;
        box->right = kArea.right;
        box->bottom = kArea.bottom;
    }
    // The close button's text lies under a noun of its own.
    table[5].noun = kCloseNoun;
    table[5].numberOut = &closeNumber;
    // The pointers read below are filled in here. Rows 2 to 5 are addressed by position, so a
    // record inserted before them shifts every index in this method.
    BuildTable(table);
    first = static_cast<KzTextBox*>(table[2].element);
    secondLeft = static_cast<KzTextBox*>(table[3].element);
    secondCentred = static_cast<KzTextBox*>(table[4].element);
}

void KzStatusTextPage::LayOut() {
    if (first == nullptr || secondLeft == nullptr || secondCentred == nullptr) {
        return;
    }
    KzRoomServices& services = *kit.services;
    const iState& s = kStates[state];
    const int32_t width = kArea.right - kArea.left;
    const int32_t h1 = services.TextHeight(first->text, width, first->style);
    const int32_t h2 = services.TextHeight(secondCentred->text, width - 2 * kIndent, s.centred ? 1 : 0);
    // Shares out the spare height: h1 = 40 and h2 = 85 give (340 - 40 - 85 - 140 - 15) / 2 = 30,
    // so the first text starts at 164 and the second at 229. Texts over 185 high together can make
    // the gap negative, which moves both up.
    const int32_t gap = (340 - h1 - h2 - 140 - 15) / 2;
    first->rect = KzRect{kArea.left, 134 + gap, kArea.right, 340};
    const KzRect second{kArea.left + kIndent, 159 + gap + h1, kArea.right - kIndent, 340};
    secondLeft->rect = second;
    secondCentred->rect = second;
    secondCentred->visible = s.centred ? 1 : 0;
    secondLeft->visible = s.centred ? 0 : 1;
}

void KzStatusTextPage::Close() {
    if (open != nullptr) {
        gKzInterfaceMgr->ClosePage(open); // the tree goes with it
    }
}

void KzStatusTextPage::Command(int32_t element) {
    if (open != nullptr && element == open->closeNumber) {
        Close();
    }
}

void KzStatusTextPage::OnKey(int32_t key) {
    KeyCommands(key, Close, Close);
}
