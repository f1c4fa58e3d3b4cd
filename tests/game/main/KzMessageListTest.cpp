// The message list in the running game: the game menu opens it on its
// sticky entries, branches open and close, long texts are cut at a word, the
// hint shows after its quiet time, the search runs forward only, and trees
// that refer back to themselves stop at the list's size.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/KzPixel.h"
#include "game/rooms/pages/KzMessageListPage.h"
#include "game/ui/KzGameMenuPage.h"
#include "game/ui/KzPageKit.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"
#include "scenes/framework/KzRoomServices.h"
#include "tools/formats/TvxMessageCompiler.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

class KzMessageList : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        // Loose message files of the tests' own stand in for the sample's,
        // which the package would hold first.
        std::filesystem::remove(host.dir / "install/DATA/SAMPLE.SPK");
        Start();
        NewGame();
    }
    void TearDown() override {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
    }

    // A message file of our own in place of the sample's.
    void WriteMessages(const std::string& source) {
        std::vector<uint8_t> bytes;
        std::string error;
        int file = 0;
        ASSERT_TRUE(TvxCompileMessages(source, bytes, file, error)) << error;
        char name[32];
        std::snprintf(name, sizeof name, "/DATA/MSG/%06d.MSG", file);
        ASSERT_TRUE(TvxWriteFile(host.dir / ("install" + std::string(name)), bytes));
    }

    KzMessageListPage* OpenFromMenu() {
        KzGameMenuPage* menu = OpenMenu();
        if (menu == nullptr) {
            ADD_FAILURE() << "no game menu";
            return nullptr;
        }
        Click(menu->listButton);
        return Top<KzMessageListPage>();
    }

    static std::set<std::string> Shown(const KzMessageListPage& page) {
        std::set<std::string> shown;
        for (int32_t i = 0; i + 1 < page.entryCount; ++i) {
            if (page.entries[i].shown != 0) {
                shown.insert(page.entries[i].text);
            }
        }
        return shown;
    }
    static int32_t Find(const KzMessageListPage& page, const char* text) {
        for (int32_t i = 0; i + 1 < page.entryCount; ++i) {
            if (std::strcmp(page.entries[i].text, text) == 0) {
                return i;
            }
        }
        return -1;
    }
    // A press on the text of the row's entry.
    void ClickRow(const KzMessageListPage& page, int32_t row) {
        ClickAt(KzPoint{110, 143 + row * page.rowHeight + page.rowHeight / 2});
    }
    int32_t RowOf(const KzMessageListPage& page, const char* text) {
        const int32_t entry = Find(page, text);
        for (int32_t r = 0; r < KzMessageListPage::kRows; ++r) {
            if (page.rowMap[r] == entry) {
                return r;
            }
        }
        return -1;
    }
};

// A message line of (1, 8, condition, 1) with its references.
std::string iLine(int32_t condition, const std::string& text, const std::vector<int32_t>& refs = {}) {
    std::string line = "1\t8\t" + std::to_string(condition) + "\t1\t0\t0\t0\t-\t";
    if (refs.empty()) {
        line += "-";
    }
    for (size_t i = 0; i < refs.size(); ++i) {
        line += (i ? "," : "") + std::string("1/8/") + std::to_string(refs[i]) + "/1";
    }
    return line + "\t" + text + "\n";
}

TEST_F(KzMessageList, TheMenuOpensItOnTheStickyEntriesAndBranchesOpenAndClose) {
    KzMessageListPage* page = OpenFromMenu();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Top<KzGameMenuPage>(), nullptr) << "the menu closed below it";
    EXPECT_STREQ(page->subtitle->text, "Help on playing");
    const std::set<std::string> sticky = {
        "How to play",  "Moving about",    "Talking",         "Fighting", "People of the realm",
        "Magic",        "Casting a spell", "Learning spells", "Items",    "Carrying",
        "Using things", "The game menu",   "Saving",          "Keys",     "Network play",
        "Thanks",       "Spells"};
    EXPECT_EQ(Shown(*page), sticky);
    // The spells' table carries its two columns.
    const int32_t frost = Find(*page, "Frost");
    ASSERT_GE(frost, 0);
    EXPECT_STREQ(page->entries[frost].second, "6");
    EXPECT_STREQ(page->entries[frost].third, "Water");
    EXPECT_STREQ(page->entries[Find(*page, "Spells")].second, "Cost");

    // An open branch closes at every depth; opened again it shows only its
    // children.
    ClickRow(*page, 2); // "Moving about" (after a blank row)
    EXPECT_EQ(page->entries[Find(*page, "Moving about") + 1].shown, 1);
    ClickRow(*page, 0);
    for (const char* gone : {"Moving about", "Talking", "Fighting"}) {
        EXPECT_EQ(page->entries[Find(*page, gone)].shown, 0) << gone;
    }
    EXPECT_EQ(page->entries[Find(*page, "Moving about") + 1].shown, 0) << "the grandchild too";
    ClickRow(*page, 0);
    EXPECT_EQ(page->entries[Find(*page, "Talking")].shown, 1);
    EXPECT_EQ(page->entries[Find(*page, "Moving about") + 1].shown, 0);
    // A press on the blank row under an entry is a press on that entry.
    EXPECT_EQ(page->rowMap[1], -1);
    ClickRow(*page, 1);
    EXPECT_EQ(page->entries[Find(*page, "Talking")].shown, 0);

    Key(27);
    EXPECT_EQ(KzMessageListPage::open, nullptr);
    EXPECT_EQ(Ui().currentPage, nullptr);
}

TEST_F(KzMessageList, ATextLongerThanTheRowsLeftIsCutAtAWordAndTheBarStays) {
    std::string longText;
    for (int i = 0; i < 60; ++i) {
        longText += "word" + std::to_string(i) + " ";
    }
    longText += "end";
    const std::string noBlank(1000, 'W'); // wide letters: longer than all the rows
    WriteMessages("@file 163\n" + iLine(98, longText) + iLine(1, noBlank));
    KzMessageListPage* page = KzMessageListPage::Open(0);
    ASSERT_NE(page, nullptr);
    const int32_t row = RowOf(*page, longText.c_str());
    ASSERT_GT(row, 0);
    const char* shown = page->rowBoxes[1][row]->text;
    const size_t n = std::strlen(shown);
    ASSERT_GT(n, 0u);
    ASSERT_LT(n, longText.size());
    EXPECT_EQ(longText.compare(0, n, shown), 0) << "a start of the text";
    EXPECT_EQ(longText[n], ' ') << "cut before a blank";
    EXPECT_NE(shown[n - 1], ' ');
    EXPECT_LE(gKzRoomServices->CountTextLines(shown, 519 - page->rowBoxes[1][row]->rect.left, 2),
              KzMessageListPage::kRows - row);
    EXPECT_EQ(page->listContinues, 1);
    EXPECT_EQ(page->scrollBar->visible, 1);

    // Scrolled down to a text without a blank that is longer than all the
    // rows: cutting stops at its start.
    page->Recount(page->shownCount - 1);
    page->LayOut(false);
    EXPECT_STREQ(page->entries[page->firstShown].text, noBlank.c_str());
    EXPECT_STREQ(page->rowBoxes[1][0]->text, "");
    EXPECT_EQ(page->listContinues, 1);
    EXPECT_EQ(page->scrollBar->visible, 1);
}

TEST_F(KzMessageList, TheHintShowsFromThe26thUpdateOnAClosedEntryOnly) {
    KzMessageListPage* page = KzMessageListPage::Open(0);
    ASSERT_NE(page, nullptr);
    const uint16_t hintColour = KzPixelOfColour(KzPageKit::Colour(9), game->is555);
    struct Case {
        const char* entry; // null: the blank row under the first entry
        bool hint;
    };
    for (const Case& c : {Case{"Moving about", true}, Case{"How to play", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.entry != nullptr ? c.entry : "blank row");
        const int32_t row = c.entry != nullptr ? RowOf(*page, c.entry) : 1;
        ASSERT_GE(row, 0);
        const int32_t top = 143 + row * page->rowHeight;
        const KzPoint inHint{82, top + page->rowHeight - 3 + 6};
        Ui().SetMousePos(KzPoint{300, top + 1});
        for (int update = 1; update <= 30; ++update) {
            page->Update();
            const bool shown = host.FramePixel(inHint.x, inHint.y) == hintColour;
            EXPECT_EQ(shown, c.hint && update >= 26) << "update " << update;
        }
        Ui().SetMousePos(KzPoint{20, 20}); // off the list
        page->Update();
        EXPECT_EQ(page->hoverRow, -1);
        EXPECT_EQ(page->hoverCount, 0);
    }
}

TEST_F(KzMessageList, TheSearchRunsForwardFromTheFirstShownEntryOnly) {
    KzMessageListPage* page = KzMessageListPage::Open(0);
    ASSERT_NE(page, nullptr);
    auto search = [&](const std::string& word) {
        page->Search();
        EXPECT_EQ(page->searchField->visible, 1);
        EXPECT_EQ(page->searchCaption->visible, 0);
        for (size_t i = std::strlen(page->searchText); i > 0; --i) {
            Key(8);
        }
        Type(word);
        Key(13);
        EXPECT_EQ(page->searchOpen, 0);
        EXPECT_EQ(page->searchField->visible, 0);
        EXPECT_EQ(page->searchCaption->visible, 1);
    };
    // A hidden entry is found, shown and put on top, with the hidden ones
    // before it back to the last shown one.
    search("Frost");
    const int32_t frost = Find(*page, "Frost");
    EXPECT_EQ(page->firstShown, frost);
    EXPECT_EQ(page->entries[frost].shown, 1);
    EXPECT_EQ(page->entries[frost - 1].shown, 1) << "Flame dart";
    EXPECT_EQ(page->rowMap[0], frost);
    // A word only above the first shown entry is not found again.
    search("Moving");
    EXPECT_EQ(page->firstShown, frost);
    // The word is kept for the next search; an empty one only redraws.
    EXPECT_STREQ(page->searchText, "Moving");
    page->Search();
    EXPECT_STREQ(page->searchField->text, "Moving");
    for (int i = 0; i < 6; ++i) {
        Key(8);
    }
    Key(13);
    EXPECT_EQ(page->firstShown, frost);
    // Enter with no search open closes the page.
    Key(13);
    EXPECT_EQ(KzMessageListPage::open, nullptr);
}

TEST_F(KzMessageList, TreesThatReferToThemselvesStopAtTheListsSize) {
    // The root refers to itself twice, the columns to themselves and past
    // the end of the list.
    WriteMessages("@file 163\n" + iLine(98, "again", {98, 98}) + iLine(1, "table", {2}) + iLine(2, "row") +
                  iLine(24, "second", {24, 24, 24}) + iLine(26, "third", {26, 27}) +
                  iLine(27, "far", {27, 27, 27}));
    KzMessageListPage* page = KzMessageListPage::Open(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->entryCount, KzMessageListPage::kMaxEntries);
    EXPECT_EQ(page->entries[page->entryCount - 1].text, nullptr) << "the end entry last";
    EXPECT_EQ(page->entries[page->entryCount - 2].depth, page->entries[page->entryCount - 3].depth + 1);
    gKzInterfaceMgr->CloseAllPages();

    // With room in the list: the table's two rows get their columns, and
    // the references beyond them go nowhere.
    WriteMessages("@file 163\n" + iLine(98, "people") + iLine(1, "table", {2}) + iLine(2, "row") +
                  iLine(24, "second", {24, 24, 24}) + iLine(26, "third", {26, 27}) +
                  iLine(27, "far", {27, 27, 27}));
    page = KzMessageListPage::Open(0);
    ASSERT_NE(page, nullptr);
    const int32_t table = Find(*page, "table");
    ASSERT_EQ(table + 3, page->entryCount) << "table, row, end";
    EXPECT_STREQ(page->entries[table].second, "second");
    EXPECT_STREQ(page->entries[table + 1].second, "second");
    EXPECT_STREQ(page->entries[table + 1].third, "third");
    EXPECT_EQ(page->entries[table + 2].second, nullptr) << "not on the end entry";
}

TEST_F(KzMessageList, OtherModesOpenFullyExpandedAndAMissingFileOpensNothing) {
    std::filesystem::remove(host.dir / "install/DATA/MSG/000257.MSG"); // the sample's office texts
    EXPECT_EQ(KzMessageListPage::Open(1), nullptr) << "no file 257";
    EXPECT_EQ(Ui().currentPage, nullptr);
    WriteMessages("@file 257\n" + iLine(88, "Rules", {89}) + iLine(89, "Betting", {90}) +
                  iLine(90, "Place your chips.") + iLine(83, "The casino"));
    KzMessageListPage* page = KzMessageListPage::Open(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(*page), (std::set<std::string>{"Rules", "Betting", "Place your chips."}));
    EXPECT_STREQ(page->subtitle->text, "The casino");
    EXPECT_EQ(KzMessageListPage::Open(2), nullptr) << "one list at a time";
    EXPECT_EQ(KzMessageListPage::Open(5), nullptr) << "no such mode";
}

} // namespace
