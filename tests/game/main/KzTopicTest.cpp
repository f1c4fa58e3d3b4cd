// The topic reader of room 220: entries offered by the game flags in single
// and network play, the paragraphs composed after the journey's chapters,
// the lines placed in the reading view, the arrows and the read marks, also
// after a saved game.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzStateSlots.h"
#include "game/rooms/pages/KzTopicPage.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzTextBox.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

GameStateBlock iFlags(std::initializer_list<int32_t> flags) {
    GameStateBlock state{};
    for (const int32_t f : flags) {
        state.SetFlag(f, true);
    }
    return state;
}

// Walks the entries upwards, so the expected lists in the tests must be in ascending order.
std::vector<int32_t> iOffered(const KzTopicCategory& c) {
    std::vector<int32_t> entries;
    for (int32_t e = 0; e < KzTopicPage::kEntries; ++e) {
        if (c.available[e] != 0) {
            entries.push_back(e);
        }
    }
    return entries;
}

class KzTopics : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        hero = NewGame();
        standIn = gKzNetMgr;
    }
    void TearDown() override {
        gKzNetMgr = standIn;
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
    }
    // The offered entries of the four categories for a flag set.
    std::vector<std::vector<int32_t>> Offered(const GameStateBlock& state, bool network) {
        // Availability writes into the array it is given. Working on a copy keeps the static
        // categories, which an opened page uses, free of the offers computed here.
        KzTopicCategory c[KzTopicPage::kCategories];
        std::copy(std::begin(KzTopicPage::categories), std::end(KzTopicPage::categories), c);
        KzTopicPage::Availability(state, network, c);
        return {iOffered(c[0]), iOffered(c[1]), iOffered(c[2]), iOffered(c[3])};
    }
    void ClickPicture(const KzPicture* picture) { ClickAt(Centre(picture->graphic->GetRect())); }
    // Gives the filled rows from top to bottom, a heading as "6h Title" and a line as "8 one".
    // Empty boxes are skipped, and a heading comes before a line of the same row.
    std::vector<std::string> Shown(const KzTopicPage& page) {
        std::vector<std::string> shown;
        for (int32_t r = 0; r < KzTopicPage::kReadRows; ++r) {
            if (page.headingBoxes[r]->text[0] != '\0') {
                shown.push_back(std::to_string(r) + "h " + page.headingBoxes[r]->text);
            }
            if (page.lineBoxes[r]->text[0] != '\0') {
                shown.push_back(std::to_string(r) + " " + page.lineBoxes[r]->text);
            }
        }
        return shown;
    }

    KzHero* hero = nullptr;
    KzNetMgr* standIn = nullptr;
};

using Lists = std::vector<std::vector<int32_t>>;

TEST_F(KzTopics, TheFlagsOfferTheEntriesAlsoInANetworkGame) {
    // With no flag set, each category falls back on entry 1, so a list is not empty in single
    // play.
    EXPECT_EQ(Offered(iFlags({}), false), (Lists{{1}, {1}, {1}, {1}}));
    // In categories 0 and 2 the flags 394, 395 and 406 bring entries 2, 3 and 4. Entry 1 gives way
    // to entry 2 once 394 is set; the next two cases lack 394 and keep entry 1 beside the later
    // ones.
    EXPECT_EQ(Offered(iFlags({394, 395, 406, 245, 312}), false),
              (Lists{{2, 3, 4}, {2, 3, 9, 11, 13}, {2, 3, 4}, {1}}));
    EXPECT_EQ(Offered(iFlags({406, 225, 407, 382, 314, 27, 58}), false),
              (Lists{{1, 4, 5, 6}, {1, 15}, {1, 4, 5, 6}, {1, 3, 4}}));
    EXPECT_EQ(Offered(iFlags({395, 346, 546, 379, 381, 451, 59}), false),
              (Lists{{1, 3}, {1, 11}, {1, 3}, {1, 5, 9, 11}}));
    // Flag 379 does not settle the entry by itself: beside 380 it leads to entry 7, while the case
    // before, with 379 but without 380, offers no 7.
    EXPECT_EQ(Offered(iFlags({379, 380}), false)[3], (std::vector<int32_t>{1, 7}));
    // In a network game categories 0, 1 and 3 offer only entry 0; the fifth
    // entry of category 2 needs F(407) there.
    EXPECT_EQ(Offered(iFlags({394, 386}), true), (Lists{{0}, {0}, {2}, {0}}));
    // The same two flags in single play: 386 is enough for entry 5 here, whereas the network call
    // above leaves it out.
    EXPECT_EQ(Offered(iFlags({394, 386}), false)[2], (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(Offered(iFlags({386}), true)[2], (std::vector<int32_t>{1}));
    EXPECT_EQ(Offered(iFlags({407}), true)[2], (std::vector<int32_t>{1, 5}));
    // Offered returns just the lists, so this case keeps its own copy to look at current, which
    // Availability also sets.
    KzTopicCategory c[KzTopicPage::kCategories];
    std::copy(std::begin(KzTopicPage::categories), std::end(KzTopicPage::categories), c);
    KzTopicPage::Availability(iFlags({401, 404}), false, c);
    EXPECT_EQ(c[0].current, 8) << "the highest offered";
    EXPECT_EQ(c[1].current, 17);
}

TEST_F(KzTopics, TheJourneysChaptersComposeTheirParagraphs) {
    using P = std::vector<int16_t>;
    struct Case {
        int32_t entry;
        std::initializer_list<int32_t> flags;
        P paragraphs;
    };
    // The comparison includes the order, since the flags mostly rearrange the same paragraphs.
    // Entry 3 under 398 shows it with paragraph 20: by default it stands between 22 and 23, with
    // 234 it follows 23, with 515 it follows 24, and with both flags it drops out. In entry 8, 438
    // removes 25 and ends the text with 32, also when 405 is set.
    for (const Case& c : {Case{1, {399}, {}},
                          Case{2, {}, {36, 24, 23, 25, 22}},
                          Case{2, {399, 398}, {36, 24, 23, 25, 22}},
                          Case{3, {}, {25, 22, 23, 24}},
                          Case{3, {392}, {25, 23, 22, 24}},
                          Case{3, {393}, {25, 23, 24, 22}},
                          Case{3, {399}, {22, 20, 23, 25, 24}},
                          Case{3, {398}, {21, 25, 22, 20, 23, 24}},
                          Case{3, {398, 234, 515}, {21, 25, 22, 23, 24}},
                          Case{3, {398, 515}, {21, 25, 22, 24, 20, 23}},
                          Case{3, {398, 234}, {21, 25, 22, 23, 20, 24}},
                          Case{4, {}, {29, 22, 25, 23}},
                          Case{4, {399}, {29, 22, 23, 25}},
                          Case{5, {}, {31, 22, 23, 25}},
                          Case{5, {410}, {29, 22, 25, 23}},
                          Case{5, {409}, {30, 25, 22, 23}},
                          Case{6, {389}, {29, 22, 23, 25}},
                          Case{8, {}, {23, 22, 25}},
                          Case{8, {405}, {29, 22, 23, 25}},
                          Case{8, {438}, {22, 23, 32}},
                          Case{8, {389, 385, 410, 405, 438}, {22, 29, 23, 32}}}) {
        EXPECT_EQ(KzTopicPage::Paragraphs(iFlags(c.flags), c.entry), c.paragraphs) << c.entry;
    }
}

TEST_F(KzTopics, LinesAreCentredInSixteenRowsUnderTheirHeading) {
    // The two numbers are the widest line and the width of the rows, from which the sideways shift
    // follows: (330 - 200) / 2 = 65.
    auto place = [](const std::vector<std::string>& lines) { return KzTopicPage::Place(lines, 200, 330); };
    // Four lines in sixteen rows start at row (16 - 4) / 2 = 6. The heading takes row 6 in its own
    // array and leaves lines[6] empty, the blank line takes row 7, and the text begins at row 8.
    KzTopicPage::Placement p = place({"Title", "", "one", "two"});
    EXPECT_EQ(p.headings[6], "Title");
    EXPECT_EQ(p.lines[6], "");
    EXPECT_EQ(p.lines[8], "one");
    EXPECT_EQ(p.lines[9], "two");
    EXPECT_EQ(p.shift, 65);
    // A heading wider than the rows goes up one row; not above the first.
    const std::string wide(80, 'W');
    // Three lines start at row (16 - 3) / 2 = 6, rounded down, and the wide heading then moves to
    // row 5.
    p = place({wide, "", "one"});
    EXPECT_EQ(p.headings[5], wide);
    EXPECT_EQ(p.headings[6], "");
    // Sixteen lines fill the rows from row 0, so there is no row above for the wide heading and it
    // must stay where it is.
    std::vector<std::string> many(16, "x");
    many[0] = wide;
    many[1] = "";
    p = place(many);
    EXPECT_EQ(p.headings[0], wide);
    // More than 16 lines: the middle ones; a line without an empty one
    // after it is no heading.
    std::vector<std::string> long_(20);
    for (size_t i = 0; i < long_.size(); ++i) {
        long_[i] = "line " + std::to_string(i);
    }
    p = place(long_);
    EXPECT_EQ(p.lines[0], "line 2");
    EXPECT_EQ(p.lines[15], "line 17");
    EXPECT_EQ(p.headings[0], "");
    // Cutting: a line break leaves an empty line after its line.
    int32_t widest = 0;
    // The pair \r\n counts as one break and yields one empty line. That empty line is what makes
    // Place treat the line before it as a heading.
    const std::vector<std::string> lines = KzTopicPage::CutLines("Heading\r\nA short line.", 330, &widest);
    EXPECT_EQ(lines, (std::vector<std::string>{"Heading", "", "A short line."}));
    EXPECT_GT(widest, 0);
}

TEST_F(KzTopics, ReadingMarksTheEntryAndTheArrowsStopAtTheEnds) {
    // These three flags offer entries 2, 3 and 4 in category 0. The steps below rely on that
    // range: entry 2 is the lower end for the arrows and entry 4 the upper.
    game->gameState->SetFlag(394, true);
    game->gameState->SetFlag(395, true);
    game->gameState->SetFlag(406, true);
    gKzRoomServices->OpenStage220Page();
    KzTopicPage* page = Top<KzTopicPage>();
    ASSERT_NE(page, nullptr);
    // Opening the page sets current to the highest offered entry, before anything is read.
    EXPECT_EQ(KzTopicPage::categories[0].current, 4);
    ClickPicture(page->pictures[0]);
    EXPECT_FALSE(page->categoriesShown);
    EXPECT_STREQ(page->listTitle->text, "The Tale of the Journey");
    // The list rows are packed: row 0 shows the first offered entry, not entry 0. Here rows 0 to 2
    // stand for entries 2 to 4 and row 3 is hidden.
    EXPECT_STREQ(page->listRows[0]->text, "Chapter 2");
    EXPECT_STREQ(page->listRows[2]->text, "Chapter 4");
    EXPECT_EQ(page->listRows[3]->visible, 0);
    EXPECT_EQ(page->listRows[0]->colour, KzPageKit::Colour(0)) << "unread";
    // One click does three things: it opens the reading view, makes entry 2 current and sets its
    // read mark.
    Click(page->listRows[0]);
    EXPECT_TRUE(page->reading);
    EXPECT_EQ(KzTopicPage::categories[0].current, 2);
    EXPECT_TRUE(page->IsRead(page->EntryText(0, 2)));
    EXPECT_EQ(page->previousButton->held, 1) << "nothing below entry 2";
    EXPECT_EQ(page->nextButton->held, 0);
    const std::vector<std::string> shown = Shown(*page);
    ASSERT_FALSE(shown.empty());
    // The search leaves out the row number in front of the "h", because the row depends on how
    // many lines the text is cut into.
    EXPECT_NE(shown[0].find("h The Journey, part 2"), std::string::npos) << shown[0];
    // The lines' block is centred in the rows by its widest line as cut
    // (with its trailing blank): here about the rows' width.
    const int32_t shift = page->lineBoxes[0]->rect.left - 155;
    EXPECT_GT(shift, -20);
    EXPECT_LT(shift, 20);
    Click(page->previousButton); // held: nothing happens
    EXPECT_EQ(KzTopicPage::categories[0].current, 2);
    // Two steps, from 2 to 3 and from 3 to 4. Showing an entry this way marks it read too, which
    // the category picture depends on further down.
    Click(page->nextButton);
    Click(page->nextButton);
    EXPECT_EQ(KzTopicPage::categories[0].current, 4);
    EXPECT_EQ(page->nextButton->held, 1);
    // Called directly, past the held button, to show that the limit is kept in Read itself and not
    // just by the button.
    page->Read(1);
    EXPECT_EQ(KzTopicPage::categories[0].current, 4) << "the highest stays";
    // The name is in the tree's text now.
    EXPECT_EQ(std::string(page->EntryText(0, 4)->text).find("%s"), std::string::npos);
    EXPECT_NE(std::string(page->EntryText(0, 4)->text).find("Tester"), std::string::npos);
    Key(13); // back to the categories
    EXPECT_TRUE(page->categoriesShown);
    EXPECT_FALSE(page->reading);
    // framePos keeps the whole frame number above its low 16 bits. Frame 1 appears once entries 2,
    // 3 and 4 have been read; category 1, where nothing was read, stays at frame 0.
    EXPECT_EQ(page->pictures[0]->graphic->framePos >> 16, 1) << "every offered entry read";
    EXPECT_EQ(page->pictures[1]->graphic->framePos >> 16, 0);
    // Enter steps back from the text to the categories, but Esc closes the page as a whole.
    Key(27);
    EXPECT_EQ(KzTopicPage::open, nullptr);
}

TEST_F(KzTopics, AReadMarkOutlastsASavedGame) {
    KzTopicPage* page = KzTopicPage::Open();
    ASSERT_NE(page, nullptr);
    ClickPicture(page->pictures[3]);
    // Without flags entry 1 is the one offered in category 3, so row 0 reads entry 1.
    Click(page->listRows[0]);
    EXPECT_TRUE(page->IsRead(page->EntryText(3, 1)));
    Key(27);
    ASSERT_EQ(KzTopicPage::open, nullptr);
    Click(OpenMenu()->saveButton);
    Type("topics");
    Key(13);
    // Saving must be over and the menu closed before the mark is cleared; otherwise the cleared
    // mark could be what gets saved.
    ASSERT_EQ(Ui().currentPage, nullptr);
    // Forget it, then restore.
    {
        // The mark lives in the shared state slots, not in the page, so closing the page does not
        // remove it. It is cleared by hand to make sure that a mark found later came from the
        // saved game.
        KzMessageTree tree(227);
        tree.State(*gKzStateSlots, *tree.Find(1, 8, 11, 1))->chosen = 0;
    }
    Click(OpenMenu()->restoreButton);
    Type("topics");
    Key(13);
    // The earlier page closed before the save, so its pointer must not be used again; a new page
    // is opened on the restored state.
    page = KzTopicPage::Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsRead(page->EntryText(3, 1)));
    // Entry 2 was not read before the save. Checking it shows that restoring does not simply mark
    // everything.
    EXPECT_FALSE(page->IsRead(page->EntryText(3, 2)));
}

TEST_F(KzTopics, ALongHeroNameFormatsWhole) {
    const std::string name(200, 'N');
    // Both %s and %S take the name. With 200 letters the result has 2 + 200 + 3 + 200 = 405
    // characters, and none may be cut off.
    EXPECT_EQ(KzTopicPage::WithName("a %s b %S", name.c_str()), "a " + name + " b " + name);
    // Set before the page opens, as the texts the page shows take the name from the hero.
    hero->name = name;
    KzTopicPage* page = KzTopicPage::Open();
    ASSERT_NE(page, nullptr);
    ClickPicture(page->pictures[1]);
    Click(page->listRows[0]);
    // Copied into a string so that both searches below look at the same text.
    const std::string text = page->EntryText(1, 1)->text;
    EXPECT_NE(text.find(name), std::string::npos);
    EXPECT_EQ(text.find("%s"), std::string::npos);
}

TEST_F(KzTopics, ANetworkGameOffersEntryZero) {
    KzNetMgr net;
    net.sessionRunning = 1;
    gKzNetMgr = &net;
    KzTopicPage* page = KzTopicPage::Open();
    ASSERT_NE(page, nullptr);
    ClickPicture(page->pictures[1]);
    EXPECT_STREQ(page->listRows[0]->text, "Companions");
    EXPECT_EQ(page->listRows[1]->visible, 0);
    Click(page->listRows[0]);
    EXPECT_TRUE(page->IsRead(page->EntryText(1, 0)));
    // Entry 0 is the sole offer in this category, so it is the lower and the upper end at once and
    // both arrows are held.
    EXPECT_EQ(page->previousButton->held, 1);
    EXPECT_EQ(page->nextButton->held, 1);
    // Put back before net goes out of scope, so the global does not point at a destroyed object
    // when TearDown starts.
    gKzNetMgr = standIn;
}

TEST_F(KzTopics, TheSecondReaderOffersItsEntriesFromOne) {
    // The second reader has its own categories and its own Availability, so the fixture's Offered,
    // which is tied to the first reader, cannot serve here. The array size is shared.
    auto offered = [](const GameStateBlock& state, bool network) {
        KzTopicCategory c[KzTopicPage::kCategories];
        std::copy(std::begin(KzTopicPage2::categories), std::end(KzTopicPage2::categories), c);
        KzTopicPage2::Availability(state, network, c);
        return Lists{iOffered(c[0]), iOffered(c[1]), iOffered(c[2]), iOffered(c[3])};
    };
    EXPECT_EQ(offered(iFlags({}), false), (Lists{{1}, {1}, {1}, {1}}));
    // Category 0's entries 2 to 4 only in a network game; there category 1
    // offers only entry 1 and category 2 only entry 3.
    const GameStateBlock many = iFlags({180, 187, 183, 395, 396, 412, 177, 181, 550});
    EXPECT_EQ(offered(many, false), (Lists{{1}, {1, 2, 4}, {1, 2, 3}, {1, 2, 3, 5}}));
    EXPECT_EQ(offered(many, true), (Lists{{1, 2, 3, 4}, {1}, {3}, {1, 3, 5}}));
    // Flag 407 leads to one of three entries in category 1: 6 in this case, where 408 is set too,
    // 5 beside 410, and 7 when it stands alone.
    EXPECT_EQ(offered(iFlags({407, 408, 387, 383, 385, 404}), false)[1],
              (std::vector<int32_t>{1, 6, 9, 11, 12}));
    EXPECT_EQ(offered(iFlags({407, 410}), false)[1], (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(offered(iFlags({407}), false)[1], (std::vector<int32_t>{1, 7}));
}

TEST_F(KzTopics, TheSecondReaderReadsItsTextsUnchanged) {
    gKzRoomServices->OpenStage380Page();
    auto* page = Top<KzTopicPage2>();
    ASSERT_NE(page, nullptr);
    // Each reader has its own open pointer; opening the second must leave the first one's null.
    EXPECT_EQ(KzTopicPage::open, nullptr) << "a page of its own kind";
    EXPECT_NE(page->owned[0], nullptr);
    ClickPicture(page->pictures[1]);
    EXPECT_STREQ(page->listTitle->text, "Captains");
    EXPECT_STREQ(page->listRows[0]->text, "Captain 1");
    EXPECT_EQ(page->listRows[1]->visible, 0);
    Click(page->listRows[0]);
    EXPECT_TRUE(page->reading);
    EXPECT_TRUE(page->IsRead(page->EntryText(1, 1)));
    // With entry 1 as the one offer there is nowhere to go in either direction.
    EXPECT_EQ(page->previousButton->held, 1);
    EXPECT_EQ(page->nextButton->held, 1);
    const std::vector<std::string> shown = Shown(*page);
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find("h Captain 1"), std::string::npos) << shown[0];
    // Esc closes this reader straight from the reading view, without passing through the
    // categories, and leaves no page behind it.
    Key(27);
    EXPECT_EQ(KzTopicPage2::open, nullptr);
    EXPECT_EQ(Ui().currentPage, nullptr);
}

} // namespace
