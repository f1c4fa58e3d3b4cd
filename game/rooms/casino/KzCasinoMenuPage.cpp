// The casino's menu and result pages.
#include "game/rooms/casino/KzCasinoPages.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/rooms/pages/KzMessageListPage.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzLabel.h"
#include "scenes/framework/KzRoomServices.h"

#include <cstdio>
#include <memory>

// Command and OnStakeAnswer are static and receive no menu pointer, so they find the page through
// this. Open sets it and the destructor clears it.
KzCasinoMenuPage* KzCasinoMenuPage::open = nullptr;

namespace {

constexpr int32_t kFile = 257;
constexpr int16_t kNoun = 1;
constexpr int32_t kBackground = 120044;
constexpr int32_t kTitle = 102;
constexpr int32_t kNormalQuestion = 85, kSecondQuestion = 86, kCannotPay = 87;
constexpr int32_t kNo = 23, kOk = 24, kYes = 26;
constexpr int32_t kRulesList = 1;
constexpr int32_t kEscape = 27;

// The stake and the prize of each game, as the menu shows them.
constexpr int32_t kMenuNumbers[4] = {KzCasinoMenuPage::kNormalStake, KzCasinoMenuPage::kNormalPrize,
                                     KzCasinoMenuPage::kSecondStake, KzCasinoMenuPage::kSecondPrize};

KzKitElement iLiteral(int32_t type, int32_t x, int32_t y, const char* text, int32_t visible) {
    return KzKitElement{.type = type,
                        .placed = 1,
                        .x = x,
                        .y = y,
                        .visible = visible,
                        .text = {text},
                        .style = 1,
                        .alignment = 1};
}

KzKitElement iPicture(int32_t x, int32_t y, int32_t picture, int32_t visible) {
    return KzKitElement{
        .type = kKzKitPicture, .placed = 1, .x = x, .y = y, .visible = visible, .picture = picture};
}

KzKitElement iButton(int32_t x, int32_t y, const char* text, int32_t visible, int32_t* number) {
    return KzKitElement{.type = kKzKitButton,
                        .placed = 1,
                        .x = x,
                        .y = y,
                        .visible = visible,
                        .numberOut = number,
                        .text = {text},
                        .picture = 120000,
                        .style = 3,
                        .alignment = 1};
}

// A number shown (44, 20) from the picture before it.
KzKitElement iNumber(const int32_t* value, int32_t visible) {
    // placed stays 0 here, unlike in the other helpers, so x and y are an offset and not a place
    // of their own.
    KzKitElement record{.type = kKzKitNumberLabel, .x = 44, .y = 20, .visible = visible, .style = 2};
    // The record keeps the address and not the number, so the value has to outlive it.
    // kMenuNumbers does, being a constant at namespace scope.
    record.text.number = value;
    record.alignment = 1;
    return record;
}

} // namespace

KzCasinoMenuPage::KzCasinoMenuPage() : KzRoomPage(Command, kFile, kNoun) {}

KzCasinoMenuPage::~KzCasinoMenuPage() {
    if (open == this) {
        open = nullptr;
    }
}

KzCasinoMenuPage* KzCasinoMenuPage::Open() {
    KzRoomServices* services = gKzRoomServices;
    // One visit at a time: no menu while the table is open.
    if (open != nullptr || KzCasinoTablePage::open != nullptr || services == nullptr ||
        gKzInterfaceMgr == nullptr) {
        return nullptr;
    }
    KzCasinoMenuPage* page = Make<KzCasinoMenuPage>();
    if (page == nullptr) {
        return nullptr;
    }
    // Set before the elements are made, so that the delete in the catch block also clears it,
    // through the destructor.
    open = page;
    try {
        page->MakeElements();
    } catch (...) {
        delete page; // a missing picture: no menu, none left open
        throw;
    }
    services->ShowPage(page);
    return page;
}

void KzCasinoMenuPage::MakeElements() {
    const KzInterfaceMgr& ui = *gKzInterfaceMgr;
    // Without the flag this is 0: the second game's records stay in the table but are invisible,
    // so the layout is the same in both cases.
    const int32_t second = kit.services->state.Flag(KzCasinoTablePage::kUnlockFlag) ? 1 : 0;
    // The order of the records matters. The title and each number are placed from the picture just
    // before them, so a record put between such a pair would move the text. The kKzKitEnd record
    // closes the table and has to stay last.
    KzKitElement table[] = {
        KzKitElement{.picture = kBackground},
        iPicture(87, 79, 120019, 1),
        TextRecord(kKzKitLabel, 233, 45, 0, 1, 1, 0, kTitle), // centred over the picture before it
        iButton(156, 190, ui.UiText(161), 1, &normalButton),
        iLiteral(kKzKitLabel, 200, 250, ui.UiText(173), 1),
        iPicture(156, 255, 120012, 1),
        iNumber(&kMenuNumbers[0], 1),
        iLiteral(kKzKitLabel, 200, 320, ui.UiText(174), 1),
        iPicture(156, 325, 120012, 1),
        iNumber(&kMenuNumbers[1], 1),
        iButton(275, 190, ui.UiText(162), second, &secondButton),
        iLiteral(kKzKitLabel, 319, 250, ui.UiText(173), second),
        iPicture(275, 255, 120012, second),
        iNumber(&kMenuNumbers[2], second),
        iLiteral(kKzKitLabel, 319, 320, ui.UiText(174), second),
        iPicture(275, 325, 120012, second),
        iNumber(&kMenuNumbers[3], second),
        iButton(394, 190, ui.UiText(163), 1, &rulesButton),
        iButton(394, 325, ui.UiText(164), 1, &leaveButton),
        KzKitElement{.type = kKzKitEnd},
    };
    BuildTable(table);
}

void KzCasinoMenuPage::Command(int32_t element) {
    if (open != nullptr) {
        open->OnCommandId(element);
    }
}

void KzCasinoMenuPage::OnKey(int32_t key) {
    // Only the low byte is compared, so a key value with higher bits set still matches: 0x11B &
    // 0xFF is 0x1B, which is 27.
    if ((key & 0xFF) == kEscape) {
        // Takes the same path as the leave button. That closes the page, so the return must follow
        // at once, without touching a member or the base class.
        OnCommandId(leaveButton);
        return;
    }
    KzRoomPage::OnKey(key);
}

// Element numbers are compared with those the buttons received when the table was built; a number
// that matches none of them does nothing.
void KzCasinoMenuPage::OnCommandId(int32_t element) {
    if (element == leaveButton) {
        gKzInterfaceMgr->ClosePage(this); // gone from here on
    } else if (element == normalButton || element == secondButton) {
        // Kept on the page because the answer comes later, through a callback: OnStakeAnswer reads
        // it to make the right table.
        mode = element == secondButton ? 1 : 0;
        kit.ShowMessageChoice(tree, kNoun, mode == 1 ? kSecondQuestion : kNormalQuestion, kNo, kYes, 0,
                              OnStakeAnswer, 0);
    } else if (element == rulesButton) {
        kit.services->OpenMessageListPage(kRulesList);
    }
}

// Runs when the question is answered. The order is: make the table, take the stake, close the
// menu, begin and show the table. Each early return leaves the menu open, so the player can choose
// again.
void KzCasinoMenuPage::OnStakeAnswer(void* box, KzCallbackArg) {
    KzCasinoMenuPage* menu = open;
    // Result 2 is the second choice, kYes, because the question is asked with kNo first and kYes
    // after it. The menu is looked up again since it may have closed in the meantime.
    if (menu == nullptr || static_cast<KzMessageBoxPage*>(box)->result != 2) {
        return;
    }
    KzRoomServices& services = *menu->kit.services;
    // The table is made before the stake is taken: a table that cannot open
    // takes nothing.
    std::unique_ptr<KzCasinoTablePage> table;
    try {
        table = std::make_unique<KzCasinoTablePage>(menu->mode);
    } catch (const Kz::ResNotFound&) {
        return;
    } catch (const Kz::Fatal&) {
        return;
    }
    // A credit payment is said from the table's texts: the menu's go with
    // it.
    if (!KzPayStake(services, table->Stake(), table->texts.get())) {
        menu->kit.ShowMessageChoice(menu->tree, kNoun, kCannotPay, kOk, 0, 0, nullptr, 0);
        return;
    }
    // The menu pointer must not be used after this call, which is why the message about a failed
    // payment is shown before it.
    gKzInterfaceMgr->ClosePage(menu);
    // Ownership leaves the unique_ptr here; otherwise the page would be deleted at the end of this
    // function while it is being shown.
    KzCasinoTablePage* page = table.release();
    page->Begin();
    gKzInterfaceMgr->ShowPage(page, 1);
}

// The result page.

namespace {

constexpr int32_t kResultBackground = 120042;
constexpr int32_t kLeaveText = 125, kAgainText = 124;
constexpr int32_t kWinsText = 128, kLossesText = 129, kNormalText = 122, kSecondText = 123;
const KzVector kBlack{0.0, 0.0, 0.0};
const KzVector kWhite{1.0, 1.0, 1.0};

} // namespace

// Lays the result out over a centred background. The table and its texts are borrowed, not owned,
// so the table has to outlive this page.
KzCasinoResultPage::KzCasinoResultPage(int32_t secondGame, int32_t wins, int32_t losses,
                                       KzCasinoTablePage* table)
    : table(table), texts(table->texts.get()) {
    KzGraphic* back = LoadBackground(kResultBackground);
    // Centred on the screen.
    const KzRect r = back->GetRect();
    back->x = (KzGame::kScreenWidth - (r.right - r.left)) / 2;
    back->y = (KzGame::kScreenHeight - (r.bottom - r.top)) / 2;
    const int32_t left = back->x, top = back->y;
    // Read again after the move: Draw marks this rectangle dirty, and the one taken before would
    // still be the place from before the centring.
    rect = back->GetRect();
    // A missing text becomes an empty string, so buttons and labels are not handed a null pointer.
    auto text = [&](int32_t n) {
        const char* t = texts->GetText(kNoun, 8, n, 1);
        return t != nullptr ? t : "";
    };
    leaveButton = new KzButton({left + 30, top + 120}, text(kLeaveText), 120000, 0, 3);
    AddElement(leaveButton);
    againButton = new KzButton({left + 220, top + 120}, text(kAgainText), 120000, 0, 3);
    AddElement(againButton);
    // Room for any 32-bit value: -2147483648 takes 11 characters and the terminator.
    char number[16];
    // Each label twice: a dark shadow, then the text one pixel right and up.
    auto label = [&](int32_t x, int32_t y, const char* t) {
        AddElement(new KzLabel({left + x, top + y}, t, 2, kBlack, 0));
        AddElement(new KzLabel({left + x + 1, top + y - 1}, t, 2, kWhite, 0));
    };
    label(214, 51, text(kWinsText));
    label(264, 51, text(kLossesText));
    label(179, 81, text(secondGame != 0 ? kSecondText : kNormalText));
    std::snprintf(number, sizeof number, "%d", wins);
    label(214, 81, number);
    std::snprintf(number, sizeof number, "%d", losses);
    label(264, 81, number);
    if (gKzGame != nullptr) {
        gKzGame->SetCursor(kKzCursorDefault);
    }
}

// Paints from back to front: the background, the rule under the headings, then the visible
// elements on top.
void KzCasinoResultPage::Draw() {
    if (background != nullptr) {
        DrawGraphicBlended(background, 0.2);
    }
    // Without a background the rule is placed from the page's own rectangle.
    const int32_t left = background != nullptr ? background->x : rect.left;
    const int32_t top = background != nullptr ? background->y : rect.top;
    {
        // The inner block limits the lock to the two fills; it is gone before the elements draw
        // themselves.
        const KzSurfaceLock lock(gKzGame->surface);
        // The rule is drawn like the labels: black first, then white one pixel right and one up,
        // from (189, 56) to (190, 55).
        gKzGame->FillRect(KzRect{left + 189, top + 56, left + 294, top + 58}, kBlack);
        gKzGame->FillRect(KzRect{left + 190, top + 55, left + 295, top + 57}, kWhite);
    }
    gKzGame->AddDirtyRect(rect);
    for (KzListNode* node = elements.First(); node != nullptr; node = node->Next()) {
        auto* element = static_cast<KzElement*>(node);
        if (element->visible != 0) {
            element->Draw();
        }
    }
}

int32_t KzCasinoResultPage::OnCommand(KzElement* element) {
    if (element == againButton) {
        // The table is used before ClosePage, because the pointer to it is a member of this page.
        // Playing again pays a new stake.
        table->StartGame(true);
    } else if (element == leaveButton) {
        // Only records the wish to leave; the table is not closed from here.
        table->leave = 1;
    } else {
        // Not one of this page's buttons: reported as not handled, and the page stays open.
        return 0;
    }
    gKzInterfaceMgr->ClosePage(this); // gone from here on
    return 1;
}
