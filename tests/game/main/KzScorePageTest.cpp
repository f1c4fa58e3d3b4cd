// The score page: the stored best score's byte turns, the best-score file as
// outside input, the two lists, the character sheet's plain page and the
// end of the game with its save and its report to the room.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/GameStateBlock.h"
#include "game/rooms/pages/KzScorePage.h"
#include "game/ui/KzCharacterSheetPage.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzPlayerCharacter.h"
#include "platform/files/PlatFileSystem.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::array<uint8_t, 4>;

// The value is stored low byte first, and the expected bytes fit turns of one bit right, two left,
// three right and four left. For 0x01020304 the bytes 04 03 02 01 become 02 0C 40 10. The bits
// turned out at one end come back at the other, so 1 is stored as 0x80 and nothing is lost.
TEST(KzScoreFile, TheStoredScoreHasEachByteTurned) {
    EXPECT_EQ(KzScorePage::EncodeBest(1), (Bytes{0x80, 0x00, 0x00, 0x00}));
    EXPECT_EQ(KzScorePage::EncodeBest(1000), (Bytes{0x74, 0x0C, 0x00, 0x00}));
    EXPECT_EQ(KzScorePage::EncodeBest(0x01020304), (Bytes{0x02, 0x0C, 0x40, 0x10}));
    const Bytes stored{0x02, 0x0C, 0x40, 0x10};
    EXPECT_EQ(KzScorePage::DecodeBest(stored.data()), 0x01020304);
    // Encoding and decoding must give back the whole signed range, so zero, the largest value and
    // negative scores are tried as well.
    for (const int32_t v : {0, 1, 255, 1000, 2000, 0x7FFFFFFF, -1, -123456}) {
        const Bytes b = KzScorePage::EncodeBest(v);
        EXPECT_EQ(KzScorePage::DecodeBest(b.data()), v) << v;
    }
}

TEST(KzScoreFile, TextsSortBySignedBytesAndPrefixesFirst) {
    std::vector<std::string> texts{"b", "ab", "a", "\xC0x", "B", "a"};
    // As a signed byte 0xC0 is -64 and sorts ahead of 'B', which is 66; compared unsigned it would
    // be 192 and come last. The two equal texts must both survive the sort.
    KzSortScoreTexts(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"\xC0x", "B", "a", "a", "ab", "b"}));
}

// The scores reported through iDone, in order. Each call appends, so a report made twice shows up
// as a second entry.
std::vector<int32_t> gDone;

void iDone(void*, KzCallbackArg score) {
    gDone.push_back(static_cast<int32_t>(score));
}

// Tests of the score page in a new game. Score sets the two figures the page adds up,
// WriteBestFile and ReadBestFile work on the best-score file behind the page's back, and Rows
// reads the list as shown.
class KzScore : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        hero = NewGame();
        gDone.clear();
        // Kept because the network test points the global at a manager of its own.
        standIn = gKzNetMgr;
    }
    void TearDown() override {
        // Put back before the pages close: a test that stops at a failed ASSERT skips its own last
        // lines, and the global would still point to a manager that went with the test's locals.
        gKzNetMgr = standIn;
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
    }
    std::filesystem::path BestFile() const {
        return std::filesystem::path(PlatFileSystem::Current().UserRoot()) / KzScorePage::kBestFile;
    }
    // Writes a file of the given size filled with 0x5A, with the encoded score in bytes 24 to 27.
    // Below 28 bytes the score does not fit and is left out. The filler lets a test see whether a
    // rewrite keeps the bytes around the score.
    void WriteBestFile(size_t size, int32_t value) {
        std::vector<uint8_t> bytes(size, 0x5A);
        if (size >= 28) {
            const Bytes stored = KzScorePage::EncodeBest(value);
            std::copy(stored.begin(), stored.end(), bytes.begin() + 24);
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the page or the test reads it.
        std::ofstream(BestFile(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, so a missing file has size 0 here.
    std::vector<uint8_t> ReadBestFile() const {
        std::ifstream in(BestFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Score(int32_t training, int32_t points) {
        hero->stats.trainingPoints = training;
        hero->stats.score = points;
    }
    // Copies the text of every row, the empty ones too, so a comparison also proves that nothing
    // follows the last entry.
    std::vector<std::string> Rows(const KzScorePage& page) {
        std::vector<std::string> rows;
        for (const KzLabel* row : page.listRows) {
            rows.emplace_back(row->text);
        }
        return rows;
    }

    KzHero* hero = nullptr;
    KzNetMgr* standIn = nullptr;
};

TEST_F(KzScore, AWronglySizedFileCountsAsNoneAndTheEndRewritesIt) {
    Score(30, 70);
    // One byte short and one byte over the 100 that count. Both files hold 5000, far above the 100
    // points scored here, so a best of 0 shows that the stored value was not used.
    for (const size_t size : {size_t{99}, size_t{101}}) {
        WriteBestFile(size, 5000);
        EXPECT_EQ(KzScorePage::ReadBest(nullptr), 0) << size;
        KzScorePage* page = KzScorePage::Open(nullptr);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->best, 0);
        Key(27);
        EXPECT_EQ(KzScorePage::open, nullptr);
        EXPECT_EQ(ReadBestFile().size(), size) << "the plain page writes nothing";

        // Given a callback, the page stands for the end of the game and stores the best score as
        // it opens; no key is needed. 30 + 70 = 100 beats the 0 read from the wrongly sized file.
        ASSERT_NE(KzScorePage::Open(iDone), nullptr);
        const std::vector<uint8_t> stored = ReadBestFile();
        ASSERT_EQ(stored.size(), 100u) << size;
        EXPECT_EQ(KzScorePage::DecodeBest(stored.data() + 24), 100);
        EXPECT_EQ(KzScorePage::ReadBest(nullptr), 100);
        gKzInterfaceMgr->CloseAllPages();
    }
}

TEST_F(KzScore, OnlyABeatenBestScoreIsReplaced) {
    Score(0, 100);
    WriteBestFile(100, 100);
    // The time is compared as well as the bytes, since rewriting the same score would leave equal
    // bytes.
    const auto before = std::filesystem::last_write_time(BestFile());
    const std::vector<uint8_t> bytes = ReadBestFile();
    KzScorePage* page = KzScorePage::Open(iDone);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->best, 100);
    EXPECT_EQ(page->score, 100);
    EXPECT_EQ(ReadBestFile(), bytes) << "an equal score leaves the file alone";
    EXPECT_EQ(std::filesystem::last_write_time(BestFile()), before);
    gKzInterfaceMgr->CloseAllPages();

    // One point more, 1 + 100 = 101, is enough to replace the stored 100.
    Score(1, 100);
    ASSERT_NE(KzScorePage::Open(iDone), nullptr);
    const std::vector<uint8_t> after = ReadBestFile();
    ASSERT_EQ(after.size(), 100u);
    EXPECT_EQ(KzScorePage::DecodeBest(after.data() + 24), 101);
    // What has no meaning is kept from the file read.
    EXPECT_TRUE(std::equal(after.begin() + 5, after.begin() + 24, bytes.begin() + 5));
    // Together with the range above, this covers bytes 5 to 23 and 28 to 99. The score itself lies
    // between them, and the first five bytes are not compared.
    EXPECT_TRUE(std::equal(after.begin() + 28, after.end(), bytes.begin() + 28));
}

TEST_F(KzScore, TheListsHoldTheDoneAndOpenEntriesSorted) {
    // The flags are set before the page opens, and out of the alphabetical order the list must
    // show.
    game->gameState->SetFlag(312, true); // Crossed the marsh
    game->gameState->SetFlag(234, true); // Won the trust of the smith
    game->gameState->SetFlag(142, true); // the open list is offered
    KzScorePage* page = KzScorePage::Open(nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->playersButton->visible, 0) << "no network game";
    Click(page->listsButton);
    EXPECT_STREQ(page->title->text, "Deeds Done");
    EXPECT_STREQ(page->listsButton->name, "Score");
    EXPECT_EQ(page->toggleButton->visible, 1);
    EXPECT_EQ(page->summary[0]->visible, 0);
    EXPECT_EQ(Rows(*page), (std::vector<std::string>{"Crossed the marsh", "Won the trust of the smith", "",
                                                     "", "", "", "", ""}));
    EXPECT_EQ(page->scrollBar->visible, 0);

    Click(page->toggleButton);
    EXPECT_STREQ(page->title->text, "Deeds Ahead");
    // The fighter's other ten, the first eight shown, the scroll bar to 2.
    EXPECT_EQ(page->pending.size(), 10u);
    EXPECT_EQ(Rows(*page)[0], "Bested the arena champion");
    EXPECT_EQ(page->scrollBar->visible, 1);
    EXPECT_EQ(page->scrollBar->maximum, 2);
    // The test sets the value and then runs the bar's change handler itself. With the value 1 the
    // eight rows show entries 1 to 8 of the ten, so the first row holds pending[1] and the last
    // pending[8].
    page->scrollBar->SetValue(1);
    page->scrollBar->change(page->scrollBar);
    EXPECT_EQ(Rows(*page)[0], page->pending[1]);
    EXPECT_EQ(Rows(*page)[7], page->pending[8]);
    EXPECT_TRUE(std::is_sorted(page->pending.begin(), page->pending.end()));

    Click(page->listsButton);
    EXPECT_STREQ(page->title->text, "Score");
    EXPECT_EQ(page->summary[0]->visible, 1);
    EXPECT_EQ(page->listRows[0]->visible, 0);
}

TEST_F(KzScore, NoDeedDoneShowsOneLineAndTheOpenListNeedsItsFlag) {
    KzScorePage* page = KzScorePage::Open(nullptr);
    ASSERT_NE(page, nullptr);
    Click(page->listsButton);
    // The line for no deeds is an entry of the list itself, so the list is never empty here.
    EXPECT_EQ(page->achieved, std::vector<std::string>{"Nothing done yet."});
    EXPECT_EQ(Rows(*page)[0], "Nothing done yet.");
    EXPECT_EQ(page->toggleButton->visible, 0) << "without flag 142";
}

TEST_F(KzScore, TheCharacterSheetOpensThePlainPage) {
    Key('c');
    auto* sheet = Top<KzCharacterSheetPage>();
    // If the key has not brought up the sheet, the test shows one itself, as only its score button
    // matters here.
    if (sheet == nullptr) {
        sheet = new KzCharacterSheetPage();
        Ui().ShowPage(sheet, 0);
    }
    Score(12, 34);
    Click(sheet->scoreButton);
    KzScorePage* page = Top<KzScorePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->done, nullptr);
    EXPECT_STREQ(page->title->text, "Score");
    EXPECT_EQ(page->score, 46);
    EXPECT_FALSE(std::filesystem::exists(BestFile())) << "only the end of the game stores the best";
    // Without a callback the page closes at once, with no question about saving.
    Key(13);
    EXPECT_EQ(KzScorePage::open, nullptr);
    EXPECT_TRUE(gDone.empty());
}

TEST_F(KzScore, TheEndOfTheGameOffersASaveThenReportsTheScore) {
    Score(5, 40);
    ASSERT_EQ(gKzRoomServices->OpenFizBangGame(iDone), 1);
    KzScorePage* page = Top<KzScorePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->title->text, "The Final Score");
    // Closing the final score does not end it: the question comes first, over the page, and the
    // report waits for the answer and for the save.
    Key(27);
    auto* box = Top<KzMessageBoxPage>();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->text, "Your journey is over. Save the game before you go?");
    EXPECT_EQ(page->cover->visible, 1);
    Click(box->buttons[1]); // Yes
    auto* files = Top<KzFilePage>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->mode, KzFilePage::kEndSave);
    EXPECT_TRUE(gDone.empty()) << "not before the save";
    // The typed name has parent folders in front, yet the save must land in Saved Games under its
    // last part, as last.SAV.
    Type("..\\..\\last");
    Key(13);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(PlatFileSystem::Current().UserRoot()) /
                                        "Saved Games/last.SAV"));
    EXPECT_EQ(gDone, std::vector<int32_t>{45});
    EXPECT_EQ(KzScorePage::open, nullptr);
    EXPECT_EQ(Ui().currentPage, nullptr);

    // No: the score at once, nothing saved.
    ASSERT_NE(KzScorePage::Open(iDone), nullptr);
    Key(13);
    box = Top<KzMessageBoxPage>();
    ASSERT_NE(box, nullptr);
    Click(box->buttons[0]);
    // The list was not cleared in between, so the first 45 is the report after the save and the
    // second comes from this answer.
    EXPECT_EQ(gDone, (std::vector<int32_t>{45, 45}));
    EXPECT_EQ(KzScorePage::open, nullptr);
}

TEST_F(KzScore, ANetworkGameNamesTheOtherPlayersWithoutFigures) {
    KzNetMgr net;
    net.sessionRunning = 1;
    gKzNetMgr = &net;
    // Making the character is enough for the page to list it by name; the test does not hand it
    // over.
    KzPlayerCharacter other(900, 10, "Rowan", 2);
    KzScorePage* page = KzScorePage::Open(nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->playersButton->visible, 1);
    Click(page->playersButton);
    EXPECT_STREQ(page->title->text, "Fellow Travellers");
    EXPECT_STREQ(page->playerNames[0]->text, "Rowan");
    EXPECT_EQ(page->playerNames[0]->visible, 1);
    EXPECT_STREQ(page->playerNames[1]->text, "");
    EXPECT_EQ(page->summary[2]->visible, 0);
    // The same button leads back: the names go and the summary returns.
    Click(page->playersButton);
    EXPECT_EQ(page->playerNames[0]->visible, 0);
    EXPECT_EQ(page->summary[2]->visible, 1);
    // The page closes while the local manager and character still exist, and only then does the
    // global go back.
    gKzInterfaceMgr->CloseAllPages();
    gKzNetMgr = standIn;
}

} // namespace
