// Every page the game opens, measured with the sample fonts: each label lies
// inside its box (the innermost picture of the page under its anchor point,
// else the page), no two labels run into each other, and every button's
// name fits its button. The icon bar's gauge labels keep clear of the
// portrait and of each other's bars.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzMessageTree.h"
#include "game/rooms/casino/KzCasinoPages.h"
#include "game/rooms/money/KzBankPage.h"
#include "game/rooms/money/KzLaunchPage.h"
#include "game/rooms/pages/KzMessageListPage.h"
#include "game/rooms/pages/KzOptionsPage.h"
#include "game/rooms/trade/KzItemPage.h"
#include "game/rooms/trade/KzTradeController.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzCharacterSheetPage.h"
#include "game/ui/KzChatPage.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzCreditsPage.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzGameMenuPage.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzHeroCreatePage.h"
#include "game/ui/KzInventoryPage.h"
#include "game/ui/KzItemInfoPage.h"
#include "game/ui/KzKeysPage.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzLootPage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzPlayersPage.h"
#include "game/net/KzNetHostPage.h"
#include "game/net/KzSessionPage.h"
#include "game/world/KzItemEntry.h"
#include "game/world/KzFreeModel.h"
#include "game/world/KzRemoteHero.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/KzTestNet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBankTexts = 340;        // the bank's texts of the sample data
constexpr int32_t kConversationFile = 250; // a conversation of the sample data

// Shared edges count as inside, so text from 8 to 72 fits a box from 8 to 72, while one pixel more
// on any side does not.
bool iInside(const KzRect& inner, const KzRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The comparisons are strict, so rectangles that merely touch do not meet: one ending at x = 72
// and one beginning at x = 72 are clear of each other.
bool iMeet(const KzRect& a, const KzRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The corners as they appear in failure messages, for example (8, 98)-(72, 104).
std::string iName(const KzRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// Gathers the page's visible elements of one kind in the order of its list. The pointers are
// borrowed from the page and must not be used after it closes. Classes derived from T are found
// too, since the match is by dynamic_cast.
template <typename T> std::vector<T*> iVisible(KzPage& page) {
    std::vector<T*> found;
    for (KzListNode* node = page.elements.First(); node != nullptr; node = node->Next()) {
        // The list hands out plain nodes, so each is first taken as a KzElement, which every node
        // of a page must be. The dynamic_cast then gives null for elements of another kind, and
        // these are passed over.
        auto* element = dynamic_cast<T*>(static_cast<KzElement*>(node));
        if (element != nullptr && element->visible != 0) {
            found.push_back(element);
        }
    }
    return found;
}

// The box of a label: the innermost picture of the page holding its anchor,
// else the page (the whole screen for a page without a rectangle of its
// own).
KzRect iBoxOf(KzPage& page, const KzLabel& label) {
    KzRect box = page.rect.IsEmpty() ? KzRect{0, 0, 640, 480} : page.rect;
    // Widened before the multiplication, so the product is formed in 64 bits. The whole screen
    // gives 640 * 480 = 307200.
    int64_t area = int64_t{box.Width()} * box.Height();
    for (const KzPicture* picture : iVisible<KzPicture>(page)) {
        // Without a graphic there is no rectangle to read, so such a picture cannot be a box.
        if (picture->graphic == nullptr) {
            continue;
        }
        const KzRect r = picture->graphic->GetRect();
        const int64_t a = int64_t{r.Width()} * r.Height();
        // Smaller area stands for further in. On a 640 by 480 page a 200 by 100 picture under the
        // anchor (20000) replaces the page, and a 50 by 50 one (2500) replaces that in turn. Of
        // equal areas the one found first stays, and empty pictures are left out. The anchor alone
        // decides, not the text's extent, so text that runs out of its picture is still measured
        // against that picture and gets reported.
        if (r.Contains(label.anchor) && a < area && a > 0) {
            box = r;
            area = a;
        }
    }
    return box;
}

// What does not fit on a page, one line each.
std::vector<std::string> iMisfits(KzPage& page) {
    // Three checks add to one list: labels against their boxes, labels against each other, and
    // button names against their buttons. An empty list means that the page fits.
    std::vector<std::string> misfits;
    const std::vector<KzLabel*> labels = iVisible<KzLabel>(page);
    for (const KzLabel* label : labels) {
        // A label without text shows nothing, so where its rectangle lies does not matter.
        if (label->text[0] == '\0') {
            continue;
        }
        const KzRect box = iBoxOf(page, *label);
        if (!iInside(label->textRect, box)) {
            misfits.push_back("\"" + std::string(label->text) + "\" " + iName(label->textRect) +
                              " leaves its box " + iName(box));
        }
    }
    // The inner loop starts behind the outer one, so each pair is compared once and no label is
    // compared with itself: four labels make six pairs.
    for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const KzLabel& a = *labels[i];
            const KzLabel& b = *labels[j];
            // A line written twice a pixel apart is one line with its shadow.
            const bool shadow = std::string(a.text) == b.text && std::abs(a.anchor.x - b.anchor.x) <= 1 &&
                                std::abs(a.anchor.y - b.anchor.y) <= 1;
            // With the same text, anchors at (100, 50) and (101, 51) pass as a line and its
            // shadow. At (100, 50) and (102, 50) they are two lines, and an overlap is reported.
            if (a.text[0] != '\0' && b.text[0] != '\0' && !shadow && iMeet(a.textRect, b.textRect)) {
                misfits.push_back("\"" + std::string(a.text) + "\" " + iName(a.textRect) + " runs into \"" +
                                  b.text + "\" " + iName(b.textRect));
            }
        }
    }
    for (const KzButton* button : iVisible<KzButton>(page)) {
        // Measured in the button's own style, as the width of a name depends on the style it is
        // written in.
        const int32_t width = gKzFontMgr->TextWidth(button->name, button->style);
        // Four pixels of the button's width are kept free. A button 60 wide takes a name of up to
        // 56, and one of 57 is reported.
        if (button->name[0] != '\0' && width > button->hitRect.Width() - 4) {
            misfits.push_back("button \"" + std::string(button->name) + "\" is " + std::to_string(width) +
                              " wide on " + std::to_string(button->hitRect.Width()));
        }
    }
    return misfits;
}

// Runs the whole game with a new hero whose inventory holds what the item pages need, so that a
// test can open any page over it.
class KzPageLabels : public KzFrontEnd {
protected:
    // The order matters: the inventory manager is used through its global, so the items are added
    // after the game has been started and a new game begun.
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        hero = NewGame();
        Ui().ActivatePanel();
        Frames(2);
        // The item pages below look up 101110, 101101, 101104, 101191 and 101504 in the hero's
        // inventory, so an id taken out here leaves its page without an entry. 101191 comes as 120
        // pieces, which gives the amount choice a real amount to choose from.
        for (const int32_t id : {101110, 101101, 101104, 101108, 101178, 101130, 101191, 101504, 101511}) {
            gKzInventoryMgr->Add(id, id == 101191 ? 120 : 1, KzInventoryMgr::kHero);
        }
    }
    void TearDown() override {
        Ui().CloseAllPages();
        Frames(1);
    }

public:
    // Shows the page over the game.
    KzPage* Show(KzPage* page, int32_t flag = 0) {
        // Handing back the page lets an opener create, show and return it in one expression. The
        // test deletes none of the pages shown this way; they are left to the interface to close.
        Ui().ShowPage(page, flag);
        return page;
    }

    KzHero* hero = nullptr;
};

// One row of the page table. The function is run when the loop reaches the row, not when the table
// is built, so a page is created over the state that the rows before it have left.
struct iOpener {
    const char* name;
    std::function<KzPage*()> open;
};

// To cover another page, add a row with a name and a function that shows the page and returns it;
// the loop at the end does the measuring. Misfits are added as non-fatal failures, so one run
// lists those of all pages, whereas an opener that returns null ends the test at once.
TEST_F(KzPageLabels, EveryLabelOfEveryPageFitsItsBox) {
    KzRoomServices& services = *gKzRoomServices;
    // Looks the item up at the time of the call, so an opener gets the entry as it stands when its
    // page is made.
    const auto entry = [](int32_t id) { return gKzInventoryMgr->Find(id, KzInventoryMgr::kHero); };
    // These three own what the loot, bank and conversation pages are given as bare pointers. They
    // are declared outside the openers because the objects must outlive the opener's return: the
    // page is still run and measured after it.
    std::unique_ptr<KzFreeModel> chest;
    std::unique_ptr<KzMessageTree> bankTexts;
    std::unique_ptr<KzMessageTree> talk;
    const std::vector<iOpener> pages = {
        {"start screen",
         [&] {
             // The result of the switch is not used, so the page is read from the interface
             // afterwards. The other openers that end in currentPage work the same way.
             Ui().SwitchScreen(0);
             return Ui().currentPage;
         }},
        {"hero creation", [&] { return Show(new KzHeroCreatePage(0), 1); }},
        {"game menu", [&] { return Show(new KzGameMenuPage()); }},
        {"options",
         [&] {
             KzOptionsPage::Open();
             return Ui().currentPage;
         }},
        {"keys", [&] { return Show(new KzKeysPage(), 1); }},
        {"chat", [&] { return Show(new KzChatPage()); }},
        {"players", [&] { return Show(new KzPlayersPage()); }},
        {"character sheet", [&] { return Show(new KzCharacterSheetPage(), 1); }},
        {"inventory items", [&] { return Show(new KzInventoryPage(0, 0, 1), 1); }},
        {"inventory equipment", [&] { return Show(new KzInventoryPage(0, 1, 1), 1); }},
        {"inventory spells", [&] { return Show(new KzInventoryPage(0, 2, 1), 1); }},
        {"a holder's inventory",
         [&] {
             // Holder 8 gets two pieces first, so that its inventory page has something to list.
             gKzInventoryMgr->Add(101130, 2, 8);
             return Show(services.CreateInventoryPage(8, 1), 1);
         }},
        {"weapon information", [&] { return Show(new KzItemInfoPage(-2, entry(101110))); }},
        {"shield information", [&] { return Show(new KzItemInfoPage(-2, entry(101101))); }},
        {"armour information",
         [&] {
             KzInventoryItem* armour = entry(101104);
             // This changes the hero's own entry, not a copy, so the armour stays enchanted for
             // the rows that follow.
             armour->enchanted = 1;
             return Show(new KzItemInfoPage(-2, armour));
         }},
        {"money information", [&] { return Show(new KzItemInfoPage(-2, entry(101191))); }},
        {"spell information", [&] { return Show(new KzItemInfoPage(-2, entry(101504))); }},
        {"amount choice", [&] { return services.OpenCountPage(entry(101191)); }},
        {"loot",
         [&] {
             // The chest is filled before the page is made from it, so that there is something to
             // loot.
             chest = std::make_unique<KzFreeModel>(-1, 33, 0, 0);
             chest->heldItems.Append(new KzItemEntry(101130, 4, 0));
             return Show(new KzLootPage(chest.get()));
         }},
        {"message box",
         [&] {
             // A long question and all three buttons together, as the fullest case for the box.
             return services.ShowMessageBox3("A question of some length for its box?", "Yes", "No", "Later",
                                             nullptr, 0);
         }},
        {"message list",
         [&] {
             services.OpenMessageListPage(0);
             return Ui().currentPage;
         }},
        {"topics",
         [&] {
             services.OpenStage220Page();
             return Ui().currentPage;
         }},
        {"second topics",
         [&] {
             services.OpenStage380Page();
             return Ui().currentPage;
         }},
        {"status text",
         [&] {
             services.OpenStage390Page();
             return Ui().currentPage;
         }},
        {"quiz",
         [&] {
             services.OpenStage390Page2(0);
             return Ui().currentPage;
         }},
        {"swinging picture",
         [&] {
             services.OpenStage400Page(0);
             return Ui().currentPage;
         }},
        {"keypad",
         [&] {
             services.OpenStage400Page2(0);
             return Ui().currentPage;
         }},
        {"trial",
         [&] {
             services.OpenStage400Page3();
             return Ui().currentPage;
         }},
        {"room 420 picture", [&] { return services.OpenStage420Page(); }},
        {"staged game", [&] { return Show(services.CreateStagedGamePage()); }},
        {"score",
         [&] {
             services.OpenFizBangGame(nullptr);
             return Ui().currentPage;
         }},
        {"betting",
         [&] {
             services.OpenStage720Page();
             return Ui().currentPage;
         }},
        {"weekly account",
         [&] {
             services.OpenStage280Page();
             return Ui().currentPage;
         }},
        {"launch settings", [&] { return Show(services.CreateSpecialPage()); }},
        {"casino menu", [&] { return services.OpenCasinoMenu(); }},
        {"save", [&] { return KzFilePage::Open(KzFilePage::kSave, nullptr, 0); }},
        {"restore", [&] { return KzFilePage::Open(KzFilePage::kRestore, nullptr, 0); }},
        {"bank",
         [&] {
             bankTexts = std::make_unique<KzMessageTree>(kBankTexts);
             // The one tree serves as both text arguments, and bankTexts keeps it alive while the
             // page is open.
             services.OpenAmountPage(nullptr, bankTexts.get(), bankTexts.get());
             return Ui().currentPage;
         }},
        {"goods for sale",
         [&] {
             // The goods' page goes with its controller when it closes.
             KzTradeController* trade = services.CreateTradeController(nullptr, 1);
             // Two kinds of goods with different numbers, so that the page has more than one row
             // whose labels could collide.
             trade->AddGoods(101130, 20, -1, 0);
             trade->AddGoods(101110, 80, 2, 0);
             return services.ShowPage(services.CreateItemPage(trade));
         }},
        {"conversation",
         [&] {
             // The tree is stored before the page is created from it and has to last as long as
             // the conversation is shown.
             talk = std::make_unique<KzMessageTree>(kConversationFile);
             KzConversationPage* page = services.CreateConversationPage(talk.get(), 1, 120032, 120035);
             services.ShowPage(page);
             services.StartConversation(page, 1, 8, 0);
             return static_cast<KzPage*>(page);
         }},
        {"game over notice",
         [&] { return Show(new KzNoticePage("You have fallen, and the tale ends here.", 120030), 1); }},
        {"credits", [&] { return Show(new KzCreditsPage(), 1); }},
        {"host", [&] { return Show(new KzNetHostPage()); }},
        {"join", [&] { return Show(new KzNetJoinPage()); }},
    };
    for (const iOpener& opener : pages) {
        SCOPED_TRACE(opener.name);
        KzPage* page = opener.open();
        ASSERT_NE(page, nullptr);
        // The page runs for two frames first, so its labels are measured as they stand in play and
        // not as the constructor left them.
        Frames(2);
        for (const std::string& misfit : iMisfits(*page)) {
            ADD_FAILURE() << opener.name << ": " << misfit;
        }
        // Each page is closed before the next opens. Otherwise an opener that returns currentPage
        // could hand back a page left over from an earlier row.
        Ui().CloseAllPages();
        Frames(1);
    }
}

// The gauge labels of the icon bar in both layouts (the framed view and the
// large one): centred on their point, each above its bar and below the bar
// before, none over the character's portrait.
TEST_F(KzPageLabels, TheGaugeLabelsOfTheIconBarKeepClearOfThePortraitAndTheBars) {
    // The expected geometry of one layout. The labels' centre is the middle of the bar: (8 + 72) /
    // 2 = 40 and (67 + 131) / 2 = 99.
    struct Layout {
        int32_t large;
        KzRect firstBar;
        int32_t labelX;
    };
    for (const Layout& layout :
         {Layout{0, KzRect{8, 98, 72, 104}, 40}, Layout{1, KzRect{67, 430, 131, 436}, 99}}) {
        SCOPED_TRACE(layout.large);
        game->SetViewSize(layout.large, 1);
        Ui().ActivatePanel();
        // Read after the change of layout, so that the labels are held against the portrait's
        // place in this layout.
        const KzRect portrait = Ui().characterIcon->GetRect();
        // All zero before the first bar, so the first label need only begin at y = 1 or lower.
        KzRect above{};
        for (int32_t g = 0; g < 3; ++g) {
            // The bars follow each other every 19 pixels and are 6 high. In the framed layout they
            // cover 98 to 104, 117 to 123 and 136 to 142.
            const KzRect bar{layout.firstBar.left, layout.firstBar.top + 19 * g, layout.firstBar.right,
                             layout.firstBar.bottom + 19 * g};
            const char* text = Ui().uiTree->GetText(101, 0, 24 + g, 1);
            ASSERT_NE(text, nullptr);
            // Halved in whole numbers below, so an odd width of 31 is checked as 15 pixels to
            // either side of the centre.
            const int32_t w = gKzFontMgr->TextWidth(text, 6);
            const int32_t baseline = bar.top - 2;
            // What the label's letters cover: its line above the baseline.
            const KzRect label{layout.labelX - w / 2, baseline - gKzFontMgr->LineHeight(6),
                               layout.labelX + w / 2, baseline};
            EXPECT_FALSE(iMeet(label, portrait))
                << text << " " << iName(label) << " over " << iName(portrait);
            // One pixel is left under the bar above. For the second framed label that bar ends at
            // 104 and the baseline is 117 - 2 = 115, so the label must begin at 105 or lower,
            // which allows a line height of at most 10.
            EXPECT_GE(label.top, above.bottom + 1) << text << ": the bar above and its frame";
            above = bar;
        }
    }
}

} // namespace
