/*
 * Runs a keypad page that checks symbol presses against a code named by the game state and reports
 * the outcome to a callback. The static pointer open holds the one page there can be, and Command
 * and Enter reach the page through it. Symbol judges presses as they come, keeping just a count
 * and a match flag; Enter combines these with the code's length, speaks the verdict, closes the
 * page and calls back.
 */
#include "game/rooms/pages/KzKeypadPage.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzInterfaceMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstring>

KzKeypadPage* KzKeypadPage::open = nullptr;

namespace {

constexpr int32_t kFile = 405;
constexpr int16_t kNoun = 41;
constexpr int32_t kButtonRelease = 60343;
constexpr int32_t kSymbolTexts[KzKeypadPage::kSymbols] = {27, 29, 31, 32, 33, 34, 35, 36, 37};
constexpr int32_t kColumns[] = {137, 274, 411};
constexpr int32_t kRows[] = {182, 242, 302};
constexpr int32_t kClearSaid = 45;
constexpr int32_t kRightSaid = 17;
constexpr int32_t kWrongSaid = 13;

// Runs as the callback of Say, with the tree passed as its argument, and hands the result through
// unchanged.
int32_t iDeleteTree(int32_t result, KzCallbackArg argument) {
    delete reinterpret_cast<KzMessageTree*>(argument);
    return result;
}

} // namespace

// Takes ownership of the tree. It has to outlive the spoken message, so its deletion is left to
// the callback when there is something to say.
void KzSayAndDeleteTree(KzMessageTree* tree, int32_t noun, int32_t c) {
    if (tree == nullptr) {
        return;
    }
    KzRoomServices* services = gKzRoomServices;
    if (services == nullptr || tree->Find(noun, KzRoomPage::kVerb, c, 1) == nullptr) {
        delete tree; // nothing is said, so nothing would call back
        return;
    }
    services->Say(tree, noun, KzRoomPage::kVerb, c, iDeleteTree, reinterpret_cast<KzCallbackArg>(tree),
                  nullptr, 0, nullptr);
}

KzKeypadPage::KzKeypadPage() : KzRoomPage(Command, kFile, kNoun) {}

KzKeypadPage::~KzKeypadPage() {
    if (open == this) {
        open = nullptr;
    }
}

// Returns null, without ever calling function, when a keypad is already open or a needed service
// is absent.
KzKeypadPage* KzKeypadPage::Open(KzKeypadResultFn function) {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || gKzGame == nullptr) {
        return nullptr;
    }
    KzKeypadPage* page = Make<KzKeypadPage>();
    if (page == nullptr) {
        return nullptr;
    }
    open = page;
    page->function = function;
    page->MakeElements();
    page->ReadCode();
    services->ShowPage(page);
    return page;
}

void KzKeypadPage::MakeElements() {
    KzKitElement table[2 + 3 + kSymbols + 2 + 1];
    int32_t n = 0;
    table[n++] = KzKitElement{.picture = 120044};
    table[n++] =
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 119, .y = 89, .visible = 1, .picture = 120016};
    table[n++] = TextRecord(kKzKitLabel, 201, 22, 0, 1, 1, 0, 38);
    table[n++] = TextRecord(kKzKitLabel, 320, 158, 1, 1, 1, 0, 39);
    const int32_t firstSymbol = n;
    for (int32_t s = 0; s < kSymbols; ++s) {
        // Symbols run down the columns: s 5 is column 1, row 2, at (274, 302).
        table[n] = ButtonRecord(kColumns[s / 3], kRows[s % 3], 1, kSymbolTexts[s]);
        table[n++].numberOut = &symbolNumbers[s];
    }
    table[n] = ButtonRecord(186, 360, 1, 28);
    table[n++].numberOut = &clearNumber;
    table[n] = ButtonRecord(362, 360, 1, 30);
    table[n++].numberOut = &enterNumber;
    table[n++].type = kKzKitEnd;
    BuildTable(table);
    // The buttons are found by their place in the table, so clear and enter must directly follow
    // the symbols, in that order.
    for (int32_t s = 0; s < kSymbols; ++s) {
        symbols[s] = static_cast<KzButton*>(table[firstSymbol + s].element);
    }
    clearButton = static_cast<KzButton*>(table[firstSymbol + kSymbols].element);
    enterButton = static_cast<KzButton*>(table[firstSymbol + kSymbols + 1].element);
    for (KzButton* button : symbols) {
        if (button != nullptr) {
            button->pressSound = 0;
            button->releaseSound = kButtonRelease;
        }
    }
    for (KzButton* button : {clearButton, enterButton}) {
        if (button != nullptr) {
            button->pressSound = 0;
            button->releaseSound = kButtonRelease;
        }
    }
}

void KzKeypadPage::ReadCode() {
    // The number comes from a saved game: one that names no text of the file
    // leaves no code that could be typed.
    const auto number = static_cast<uint16_t>(gKzGame->gameState->half1248);
    code.clear();
    codeKnown = true;
    // Number 0 leaves an empty but known code, which Enter accepts if no symbol was pressed since
    // opening or the last Clear. codeKnown tells this from a missing text, which also leaves code
    // empty.
    if (number != 0) {
        const char* text = tree->GetText(kNoun, kVerb, number, 1);
        codeKnown = text != nullptr;
        code = text != nullptr ? text : "";
    }
    count = 0;
    match = 1;
}

void KzKeypadPage::Symbol(int32_t place) {
    const char* symbol = Text(kSymbolTexts[place]);
    // A press is a hit when the next character of the code occurs anywhere in the button's text.
    // The length test comes first, so presses past the end of the code are misses.
    const bool hit = count < static_cast<int32_t>(code.size()) &&
                     std::strchr(symbol, code[static_cast<size_t>(count)]) != nullptr;
    // One miss holds match at 0 until Clear. Counting goes on regardless, for the length test in
    // Enter.
    match = match != 0 && hit ? 1 : 0;
    ++count;
}

void KzKeypadPage::Clear() {
    match = 1;
    count = 0;
    if (kit.services != nullptr) {
        // No callback is passed, as the page still owns the tree and needs it for further presses.
        kit.services->Say(tree, kNoun, kVerb, kClearSaid, nullptr, 0, nullptr, 0, nullptr);
    }
}

void KzKeypadPage::Enter() {
    KzKeypadPage* const page = open;
    if (page == nullptr) {
        return;
    }
    // The count catches entries that are correct so far but too short: two right presses of a
    // three-character code leave match at 1, yet 2 is not 3.
    const int32_t right =
        page->codeKnown && page->match != 0 && page->count == static_cast<int32_t>(page->code.size()) ? 1 : 0;
    // Copied out before ClosePage, as are the verdict and the tree, so that nothing reads the page
    // once it is closed.
    const KzKeypadResultFn function = page->function;
    KzSayAndDeleteTree(page->ReleaseTree(), kNoun, right != 0 ? kRightSaid : kWrongSaid);
    gKzInterfaceMgr->ClosePage(page);
    if (function != nullptr) {
        function(right);
    }
}

void KzKeypadPage::Command(int32_t element) {
    KzKeypadPage* const page = open;
    if (page == nullptr) {
        return;
    }
    for (int32_t s = 0; s < kSymbols; ++s) {
        if (element == page->symbolNumbers[s]) {
            page->Symbol(s);
            return;
        }
    }
    if (element == page->clearNumber) {
        page->Clear();
    } else if (element == page->enterNumber) {
        // Enter closes the page, so page must not be used after this call.
        Enter();
    }
}

void KzKeypadPage::OnKey(int32_t key) {
    // Both commands passed are Enter, so whichever one runs judges the symbols pressed so far and
    // closes the page.
    KeyCommands(key, Enter, Enter);
}
