// Hero creation in the running game: the rules of plus and minus with their
// remarks, the pools that follow, the classes offered by situation, Finish
// with the hero's statistics, items and spells and the room change to the
// start room, and imports of our own character files, refused files
// changing nothing.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/KzCharacterFile.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzText.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzModelLibrary.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzHeroCreatePage.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzModelView.h"
#include "game/ui/KzScreenPage.h"
#include "game/ui/KzTextField.h"
#include "game/net/KzNetHostPage.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzRoomHost.h"

#include "platform/files/PlatFile.h"

#include <memory>
#include <vector>

namespace {

// Drives the hero creation page with clicks and key presses in a started game, then reads back the
// page's fields and the hero, inventory, quick slots and room that come of them. Tests open the
// page through the start screen's action or directly by mode, change it, and accept it with Enter
// or the accept button. Tests that need a network game swap the global net manager for the
// fixture's own session, which has to be swapped out again before the fixture dies. Expected
// remarks come from a separate message tree, so the narration is compared with the text and not
// with a number.
class KzHeroCreation : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        defaults = std::make_unique<KzMessageTree>(0);
    }
    void TearDown() override {
        // A set standIn means the global may still point at the session member, which dies with
        // the fixture. Putting the earlier manager back twice does no harm, so a test may also
        // restore it itself.
        if (standIn != nullptr) {
            gKzNetMgr = standIn;
        }
    }
    // Hero creation as the start screen's new game opens it.
    KzHeroCreatePage* Open() {
        Ui().ScreenAction(0);
        return Top<KzHeroCreatePage>();
    }
    // Must not run twice without restoring gKzNetMgr in between: the second call would save the
    // session's own address as the manager to go back to.
    void WithSession() {
        standIn = gKzNetMgr;
        session.front = standIn->front;
        session.sessionRunning = 1;
        gKzNetMgr = &session;
    }
    std::string Remark(int32_t n) { return defaults->GetText(1, 8, n, 1); }
    // An item the hero does not hold counts as 0, so the same check serves for amounts and for
    // absence.
    int32_t Count(int32_t item) {
        const KzInventoryItem* entry = gKzInventoryMgr->Find(item, KzInventoryMgr::kHero);
        return entry != nullptr ? entry->count : 0;
    }
    int32_t QuickSlotItem(int32_t slot) {
        const KzInventoryItem* entry = Ui().quickSlots[slot];
        return entry != nullptr ? entry->item : 0;
    }

    std::unique_ptr<KzMessageTree> defaults;
    KzNetMgr session; // a session runs once WithSession installs it
    KzNetMgr* standIn = nullptr;
};

TEST_F(KzHeroCreation, PlusAndMinusFollowTheirRulesAndSayWhyTheyRefuse) {
    KzHeroCreatePage* page = Open();
    ASSERT_NE(page, nullptr);
    // Row 0 moves by 10 for 10 points: 390 with 150 points becomes 400 with 140, and at 400 plus
    // is refused with remark 33. Row 5 jumps from 0 to 100 for 100 points and gives remark 31
    // although it succeeds; 90 points are too few (32). Fewer than 10 points give 35 on either
    // row. Minus pays back the same amounts, 100 points for 100 to 0, and stops at the starting
    // value with 34.
    const struct {
        int32_t row; // 0: statistic 0, starting at 350; 5: statistic 8, starting at 0
        int32_t value;
        int32_t points;
        int32_t key; // 30 plus, 31 minus
        int32_t valueAfter;
        int32_t pointsAfter;
        int32_t remark; // 0 none
    } cases[] = {
        {0, 390, 150, 30, 400, 140, 0}, {0, 400, 150, 30, 400, 150, 33}, {5, 0, 150, 30, 100, 50, 31},
        {5, 0, 90, 30, 0, 90, 32},      {5, 0, 5, 30, 0, 5, 35},         {0, 390, 5, 30, 390, 5, 35},
        {5, 100, 50, 31, 0, 150, 0},    {5, 110, 40, 31, 100, 50, 0},    {0, 350, 150, 31, 350, 150, 34},
        {0, 360, 140, 31, 350, 150, 0},
    };
    for (const auto& c : cases) {
        // The click moves the focus, which decides the row that keys 30 and 31 act on. Value and
        // points are then set directly, so no case depends on the one before it.
        Click(page->statFields[c.row]);
        EXPECT_EQ(page->focusRow, c.row);
        page->statFields[c.row]->SetValue(c.value);
        page->pointsField->SetValue(c.points);
        // Without this the remark of the previous case would still be shown and a case without a
        // remark would fail.
        Ui().EraseNarration();
        Key(c.key);
        EXPECT_EQ(page->statFields[c.row]->value, c.valueAfter) << c.row << " " << c.value << " " << c.key;
        EXPECT_EQ(page->pointsField->value, c.pointsAfter) << c.row << " " << c.value << " " << c.key;
        if (c.remark != 0) {
            EXPECT_EQ(Ui().narrationText, Remark(c.remark)) << c.row << " " << c.value;
        } else {
            EXPECT_EQ(Ui().narrationShown, 0);
        }
    }
}

// The first pool is (statistic 0 + 2 * statistic 3) / 3 in whole numbers: (350 + 640) / 3 is 330,
// and with 360 it is 1000 / 3, cut to 333. The third stays 0 while the magic skill is 0, and at
// 100 becomes 500 / 3, cut to 166.
TEST_F(KzHeroCreation, ThePoolsFollowTheStatistics) {
    KzHeroCreatePage* page = Open();
    ASSERT_NE(page, nullptr);
    // Class 0: statistic 0 at 350 and 3 at 320.
    EXPECT_EQ(page->derivedFields[0]->value, 330);
    EXPECT_EQ(page->derivedFields[1]->value, 320);
    EXPECT_EQ(page->derivedFields[2]->value, 0);
    Key(30); // statistic 0 to 360
    EXPECT_EQ(page->derivedFields[0]->value, 333);
    Key(9); // Tab: statistic 1
    Key(9);
    Key(9);
    Key(9);
    Key(9); // statistic 8, the magic skill
    EXPECT_EQ(page->focusRow, 5);
    Key(30);
    EXPECT_EQ(page->derivedFields[2]->value, (300 + 2 * 100) / 3);
    // The modifier is state of the game and not part of the key press, so it is cleared right
    // after the Tab; otherwise later keys would count as shifted too.
    game->modifiers = 1; // Shift+Tab goes back
    Key(9);
    game->modifiers = 0;
    EXPECT_EQ(page->focusRow, 4);
    // The focused row is white and the row that lost the focus is grey again.
    EXPECT_EQ(page->statFields[4]->colour, (KzVector{1.0, 1.0, 1.0}));
    EXPECT_EQ(page->statFields[5]->colour, (KzVector{0.7, 0.7, 0.7}));
}

TEST_F(KzHeroCreation, TheClassArrowsOfferTheClassesOfTheSituation) {
    // Starting from class 0, classes 0 to 2 are offered in every case, 3 and 4 only with a
    // session, and 5 only with an import status other than 0. Missing classes are stepped over:
    // alone with an import, 2 is followed by 5 and then 0. Both directions wrap round.
    const struct {
        bool session;
        int32_t importStatus;
        int32_t direction;
        std::vector<int32_t> classes;
    } cases[] = {
        {false, 0, 1, {1, 2, 0, 1}},   {false, 0, -1, {2, 1, 0}},        {false, 5, 1, {1, 2, 5, 0}},
        {true, 0, 1, {1, 2, 3, 4, 0}}, {true, 2, 1, {1, 2, 3, 4, 5, 0}}, {true, 0, -1, {4, 3, 2}},
    };
    for (const auto& c : cases) {
        if (c.session) {
            WithSession();
        }
        KzHeroCreatePage* page = Open();
        ASSERT_NE(page, nullptr);
        // Opened as a single game's, which ends any session; the page of a
        // network game is the same page with the session running.
        session.sessionRunning = c.session ? 1 : 0;
        page->importStatus = c.importStatus;
        std::vector<int32_t> shown;
        for (size_t i = 0; i < c.classes.size(); ++i) {
            Click(c.direction > 0 ? page->nextClassButton : page->previousClassButton);
            shown.push_back(page->classShown);
            EXPECT_EQ(page->valueRow, page->classShown);
        }
        EXPECT_EQ(shown, c.classes);
        // A closed page makes the next case open a new one, which starts at class 0 as the lists
        // of expected classes assume.
        Ui().CloseAllPages();
        if (c.session) {
            // The next case with a session saves the current manager again, so the earlier one has
            // to be back by then.
            gKzNetMgr = standIn;
        }
    }
    // A class brings its starting values, its body and its name.
    KzHeroCreatePage* page = Open();
    Click(page->nextClassButton);
    EXPECT_EQ(page->statFields[0]->value, 250);
    EXPECT_EQ(page->statFields[5]->value, 350); // the magic user's magic skill
    EXPECT_EQ(page->pointsField->value, 150);
    EXPECT_STREQ(page->classLabel->text, "Magic User");
    // The page is already open at class 1 when the session starts. Two clicks then reach 3, where
    // without a session they would wrap to 0.
    WithSession();
    Click(page->nextClassButton);
    Click(page->nextClassButton); // class 3
    ASSERT_NE(page->preview->Body(), nullptr);
    EXPECT_EQ(page->preview->Body()->Model()->Id(), 20);
    EXPECT_EQ(game->heroModel, 0) << "the hero's model is chosen only when the hero is made";
}

TEST_F(KzHeroCreation, FinishBuildsTheHeroAndGoesToTheStartRoom) {
    KzHeroCreatePage* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->nameField->text, "Aric");
    // Four backspaces, one for each letter of the default name.
    for (int i = 0; i < 4; ++i) {
        Key(8);
    }
    Type("Bob");
    // Accepting with points left asks first; No leaves the page open.
    Key(13);
    auto* question = Top<KzMessageBoxPage>();
    ASSERT_NE(question, nullptr);
    Key(13); // the first button
    EXPECT_EQ(Top<KzHeroCreatePage>(), page);
    // All 150 points spent: statistic 0 to 400 and statistic 1 to 400.
    for (int i = 0; i < 5; ++i) {
        Key(30);
    }
    Key(9);
    // The five steps before cost 50 points, these ten cost the remaining 100, so that the next
    // Enter finds nothing to ask about.
    for (int i = 0; i < 10; ++i) {
        Key(30);
    }
    EXPECT_EQ(page->pointsField->value, 0);
    Key(13); // nothing left to ask about

    KzHero* hero = game->hero;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Ui().currentPage, nullptr);
    EXPECT_EQ(hero->name, "Bob");
    EXPECT_STREQ(hero->stats.name, "Bob");
    // Class 0 gives class code and model 10 and the mask 1; the magic user, class 1, has the mask
    // 2.
    EXPECT_EQ(hero->classCode, 10);
    EXPECT_EQ(game->heroModel, 10);
    EXPECT_EQ(hero->stats.classMask, 1);
    EXPECT_EQ(hero->stats.GetRaw(0), 400);
    EXPECT_EQ(hero->stats.GetRaw(1), 400);
    EXPECT_EQ(hero->stats.GetRaw(6), 350);
    // The pool shown on the page is stored as statistic 16: 1040 / 3, cut to 346.
    EXPECT_EQ(hero->stats.GetRaw(16), (400 + 2 * 320) / 3);
    EXPECT_EQ(hero->stats.GetSpellValue(3), 0) << "no magic skill, no spells";
    EXPECT_EQ(Count(101191), 200);
    EXPECT_EQ(Count(101121), 1);
    EXPECT_EQ(Count(101101), 1);
    EXPECT_EQ(Count(101104), 1);
    EXPECT_EQ(Count(101161), 1);
    EXPECT_EQ(Count(101152), 5);
    EXPECT_EQ(QuickSlotItem(0), 101121);
    // Play: the icon bar, the start room, the autosave.
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, game->start.room);
    // The hero belongs to the object list of the start room, so it has really entered the room and
    // is not merely assigned to it.
    EXPECT_EQ(hero->Owner(), &gKzWorldMgr->Objects(game->start.room));
    EXPECT_EQ(game->gameMode, kKzModePlay);
    EXPECT_EQ(Ui().panelActive, 1);
    EXPECT_FALSE(PlatFileSystem::Current().FindForRead("DATA\\Autosave.KZ5").empty());
}

TEST_F(KzHeroCreation, AMagicUserLearnsItsSpellsAndGetsThemInTheQuickSlots) {
    KzHeroCreatePage* page = Open();
    Click(page->nextClassButton);
    // All 150 points are unspent, so accepting asks first; the second button goes on, where the
    // first one returns to the page.
    Click(page->acceptButton);
    auto* question = Top<KzMessageBoxPage>();
    ASSERT_NE(question, nullptr);
    Click(question->buttons[1]); // Yes
    KzHero* hero = game->hero;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->stats.classMask, 2);
    EXPECT_EQ(hero->stats.GetSpellValue(0), 250);
    EXPECT_EQ(hero->stats.GetSpellValue(10), 0);
    EXPECT_EQ(hero->stats.GetSpellValue(4), 300);
    // A spell's item is 101500 plus the spell's number: spell 0 is known and its item is there,
    // spell 10 has the value 0 and its item is not. Slot 0 takes the weapon, and the next slots
    // take spells 4, 14 and 11.
    EXPECT_EQ(Count(101500), 1);
    EXPECT_EQ(Count(101510), 0);
    EXPECT_EQ(QuickSlotItem(0), 101110);
    EXPECT_EQ(QuickSlotItem(1), 101504);
    EXPECT_EQ(QuickSlotItem(2), 101514);
    EXPECT_EQ(QuickSlotItem(3), 101511);
}

TEST_F(KzHeroCreation, AnExportedCharacterComesBackWithItsStatisticsAndItems) {
    KzCharacterRecord record;
    CopyText("Imported One", record.name, sizeof record.name);
    // Flag 8 is the hero's class mask as it comes out at the end; the page shows it as class 5.
    record.classFlags = 8;
    for (int32_t s = 0; s < 16; ++s) {
        record.statistics[s] = 200 + 10 * s;
    }
    record.statistics[4] = 305; // rounds up to 310
    record.statistics[8] = 250;
    for (int32_t i = 0; i < 29; ++i) {
        record.spells[i] = 200;
    }
    // An id outside the item table and a count beyond what the inventory
    // holds come from outside too.
    record.items = {{101110, 1}, {101191, 500}, {999999, 3}, {101143, 70000}};
    // The record goes to the path the import reads from, so the file page lists it by its bare
    // name.
    ASSERT_EQ(KzCharacterFile::Export(KzCharacterFile::ImportPath("Hero"), record), 0);

    KzHeroCreatePage* page = Open();
    Click(page->importButton);
    auto* files = Top<KzFilePage>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->mode, KzFilePage::kImport);
    EXPECT_EQ(files->names, (std::vector<std::string>{"Hero"}));
    Type("Hero");
    Key(13);
    ASSERT_EQ(Top<KzHeroCreatePage>(), page);
    EXPECT_EQ(page->importStatus, kKzImportOwnFormat);
    EXPECT_EQ(page->valueRow, 5);
    EXPECT_EQ(page->classShown, 5);
    EXPECT_STREQ(page->classLabel->text, "Paladin");
    EXPECT_STREQ(page->nameField->text, "Imported O") << "cut to the field";
    // No points remain after an import, so the Enter below makes the hero without a question.
    EXPECT_EQ(page->pointsField->value, 0);
    EXPECT_EQ(page->FieldValue(4), 310);
    EXPECT_EQ(page->FieldValue(0), 200);
    Key(13);

    KzHero* hero = game->hero;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->stats.classMask, 8);
    // The statistics the page shows (14 is not among them).
    for (int32_t s = 0; s < 16; ++s) {
        // Statistic 3, for example, comes back as 230. Only 4 (rounded), 8 (set apart above) and
        // 14 (not on the page) differ from the pattern.
        const int32_t expected = s == 4 ? 310 : s == 8 ? 250 : s == 14 ? 0 : 200 + 10 * s;
        EXPECT_EQ(hero->stats.GetRaw(s), expected) << s;
    }
    EXPECT_EQ(hero->stats.GetSpellValue(0), 200);
    // The record gave all 29 spells the value 200, but spell 10 is not taken over for this class
    // mask.
    EXPECT_EQ(hero->stats.GetSpellValue(10), 0);
    EXPECT_EQ(Count(101110), 1);
    EXPECT_EQ(Count(101191), 500) << "no starting money for our own format";
    EXPECT_EQ(Count(101143), KzInventoryMgr::kMaxCount);
    EXPECT_EQ(Count(101123), 0) << "no class items for our own format";
    // These five are not in the record; an imported hero gets them just as a new one does.
    EXPECT_EQ(Count(101152), 5);
}

TEST_F(KzHeroCreation, TheSampleCharacterImports) {
    // The directory has to be in place before the file page opens and lists it.
    std::filesystem::copy(std::string(TVX_SAMPLE_DATA_DIR) + "/Imports", host.dir / "install/Imports");
    KzHeroCreatePage* page = Open();
    Click(page->importButton);
    auto* files = Top<KzFilePage>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->names, (std::vector<std::string>{"Wanderer"}));
    // Selects by row and confirms with the button, the other way to choose a file besides typing
    // its name and pressing Enter.
    Click(files->rowLabels[0]);
    Click(files->okButton);
    ASSERT_EQ(Top<KzHeroCreatePage>(), page);
    EXPECT_EQ(page->importStatus, kKzImportOwnFormat);
    EXPECT_STREQ(page->nameField->text, "Wanderer");
    EXPECT_STREQ(page->classLabel->text, "Fighter");
    EXPECT_EQ(page->FieldValue(0), 360);
}

TEST_F(KzHeroCreation, AFileTheImportRefusesChangesNothing) {
    const std::string bad = PlatFileSystem::Current().PathForWrite("Imports\\Bad.CH5");
    const uint8_t damaged[] = {'K', 'Z', '5', 'P', 1, 2, 3};
    ASSERT_TRUE(PlatWriteFileAtomically(bad, damaged, sizeof damaged));
    NewGame();
    // A proper saved game under a character file's name: it can be read, but is not a character.
    // The reset afterwards takes the game back to a state without this hero.
    ASSERT_EQ(game->saves.SaveTo("Imports\\Save.CH5"), 0);
    game->ResetGame();

    KzHeroCreatePage* page = Open();
    // Moves off the default class, so that a refused import that reset the page would show.
    Click(page->nextClassButton); // class 1
    // The remark is an index into the interface's own texts; -1 stands for no narration at all.
    const struct {
        const char* name;
        int32_t remark;
    } cases[] = {{"Bad", 0}, {"Save", 118}, {"Missing", -1}};
    for (const auto& c : cases) {
        Ui().EraseNarration();
        Click(page->importButton);
        Type(c.name);
        Key(13);
        ASSERT_EQ(Top<KzHeroCreatePage>(), page);
        EXPECT_EQ(page->importStatus, 0) << c.name;
        EXPECT_EQ(page->valueRow, 1);
        EXPECT_EQ(page->classShown, 1);
        EXPECT_EQ(page->pointsField->value, 150);
        EXPECT_STREQ(page->nameField->text, "Aric");
        if (c.remark >= 0) {
            EXPECT_EQ(std::string(Ui().narrationText), Ui().uiTree->GetText(209, 0, c.remark, 1)) << c.name;
        } else {
            EXPECT_EQ(Ui().narrationShown, 0) << "a file that does not open is passed over";
        }
    }
    // Cancel on the file page leaves the page as it was too.
    Click(page->importButton);
    Key(27);
    EXPECT_EQ(Top<KzHeroCreatePage>(), page);
    EXPECT_EQ(page->importStatus, 0);
}

TEST_F(KzHeroCreation, CancelGoesBackAndAJoinGoesOnToTheJoinPage) {
    Open();
    Key(27);
    EXPECT_NE(Top<KzScreenPage>(), nullptr);
    Ui().CloseAllPages();
    KzShowHeroCreation(2);
    auto* page = Top<KzHeroCreatePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mode, 2);
    // With no points left, Enter accepts at once and the question does not come between.
    page->pointsField->SetValue(0);
    Key(13);
    ASSERT_NE(game->hero, nullptr);
    EXPECT_NE(Top<KzNetJoinPage>(), nullptr);
    EXPECT_EQ(game->roomHost, nullptr) << "play waits for the session";
}

} // namespace
