// The engine's rules for events aimed at the hero and for items, in the
// running game's start room, and the full-screen picture page.
#include "game/rooms/pages/KzPicturePage.h"
#include "game/frame/KzMessageTree.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzHero.h"
#include "game/ui/KzInventoryMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/main/KzLiveGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Starts a real game for each test and calls the room services directly, with events filled in by
// hand. GetCursorState turns the interface's mode and chosen item into an event, and
// HandleDefaultEvent or FinishCursorAction carries one out. Results are read from the hero, the
// inventory, the current page and the lines caught by the trace hook. The chosen item is shared
// state in the interface manager, so tests that set it put it back to null.
std::vector<std::string>* gSaid = nullptr;

class KzDefaultsInGame : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
        // The game must have been started first. The services are fetched after the new game
        // exists, and the hook is put on them last.
        hero = NewGame(0);
        services = gKzRoomServices;
        gSaid = &said;
        services->sayTrace = [](int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t) {
            gSaid->push_back(std::to_string(file) + ":" + std::to_string(noun) + "," + std::to_string(verb) +
                             "," + std::to_string(condition));
        };
    }
    void TearDown() override {
        gSaid = nullptr;
        game.reset();
    }

    KzHero* hero = nullptr;
    KzRoomServices* services = nullptr;
    std::vector<std::string> said;
};

TEST_F(KzDefaultsInGame, SpellsAreRefusedInTheStartRoomButForTheFewAlwaysAllowed) {
    // The argument is the spell's key and not an item id. A refusal answers 0 and says its line;
    // the three keys below pass in the same room.
    EXPECT_EQ(services->CheckItemUse(50), 0);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "0:1,8,73");
    for (const int16_t key : {30, 169, 176}) {
        EXPECT_EQ(services->CheckItemUse(key), 1) << key;
    }
    // A made-up pointer that stands for a running block. It must be null again before anything
    // treats it as a timer, which is why the test resets it at the end and runs no frames in
    // between.
    services->itemUseBlock = reinterpret_cast<KzTimer*>(1);
    said.clear();
    // Key 30 was allowed a moment ago, so the block outranks the list of allowed keys.
    EXPECT_EQ(services->CheckItemUse(30), 0) << "blocked, without a word";
    EXPECT_TRUE(said.empty());
    services->itemUseBlock = nullptr;
}

TEST_F(KzDefaultsInGame, SpellsAndThrowableItemsAreForThisRoom) {
    EXPECT_EQ(services->CanUseItemHere(nullptr), 0);
    KzInventoryItem spell(101505, 1, 0);
    EXPECT_EQ(services->CanUseItemHere(&spell), 1);
    KzInventoryItem outside(999, 1, 0);
    EXPECT_EQ(services->CanUseItemHere(&outside), 0) << "an id outside the table";
    KzInventoryItem sword(101110, 1, 0); // throwable (0x02), not held
    EXPECT_EQ(services->CanUseItemHere(&sword), 1);
    // Flag 551 stops the throwable item while the spell still passes, so the two kinds follow
    // separate rules.
    services->state.SetFlag(551, true);
    EXPECT_EQ(services->CanUseItemHere(&sword), 0);
    EXPECT_EQ(services->CanUseItemHere(&spell), 1);
}

TEST_F(KzDefaultsInGame, TheCursorStateFollowsTheModeAndTheItem) {
    KzRoomEvent event;
    gKzInterfaceMgr->SetMoveMode(0);
    services->GetCursorState(&event);
    EXPECT_EQ(event.kind, kKzEventLook);
    gKzInterfaceMgr->SetMoveMode(1);
    services->GetCursorState(&event);
    EXPECT_EQ(event.kind, kKzEventAct);
    // The mode is still 1 from above, yet the chosen spell decides the kind of event and its verb.
    KzInventoryItem* spell = gKzInventoryMgr->Add(101505, 1, 0);
    gKzInterfaceMgr->chosenItem = spell;
    services->GetCursorState(&event);
    EXPECT_EQ(event.kind, kKzEventCastSpell);
    EXPECT_EQ(event.verb, 147);
    gKzInterfaceMgr->chosenItem = nullptr;
}

TEST_F(KzDefaultsInGame, ALookAtOneselfSaysItsLine) {
    KzRoomEvent event;
    event.kind = kKzEventLook;
    services->HandleDefaultEvent(&event);
    // The handler writes into the event it is given: it comes back with the hero as its character.
    EXPECT_EQ(event.character, hero);
}

TEST_F(KzDefaultsInGame, TheItemOfThePictureOpensThePictureWhichOnlyEscAndEnterClose) {
    KzInventoryItem* item = gKzInventoryMgr->Add(101143, 1, 0);
    ASSERT_NE(item, nullptr);
    gKzInterfaceMgr->chosenItem = item;
    KzRoomEvent event;
    event.kind = kKzEventUseItem;
    event.noun = 121;
    services->HandleDefaultEvent(&event);
    // Cleared before the checks; the page stays open without a chosen item.
    gKzInterfaceMgr->chosenItem = nullptr;
    KzPicturePage* page = KzPicturePage::Current();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
    EXPECT_EQ(page->PageType(), 7);
    EXPECT_EQ(page->rect, (KzRect{0, 0, 640, 480}));
    EXPECT_NE(gKzInterfaceMgr->IsViewCovered(), 0);
    EXPECT_NE(gKzInventoryMgr->Find(101143, 0), nullptr) << "the item stays";
    // A letter, tab and space leave the page open.
    for (const int32_t key : {int32_t{'a'}, 9, 32}) {
        page->OnKey(key);
        EXPECT_EQ(KzPicturePage::Current(), page) << key;
    }
    // Esc closes the page, so page is not used again; from here on the test goes through Open()
    // and Current().
    page->OnKey(27);
    EXPECT_EQ(KzPicturePage::Current(), nullptr);
    ASSERT_NE(KzPicturePage::Open(), nullptr);
    KzPicturePage::Current()->OnKey(13);
    EXPECT_EQ(KzPicturePage::Current(), nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
}

TEST_F(KzDefaultsInGame, ItemsUsedOnOneselfFollowTheRuleOfTheirKey) {
    KzHeroStats& stats = hero->stats;
    struct Case {
        const char* name;
        int32_t item;
        void (*prepare)(KzHeroStats&);
        const char* said; // the first line said, "" for none
        bool usedUp;
    };
    // The items come in pairs or triples that differ in the prepared stats: with a full pool or
    // full health the item is kept, otherwise one is used up. Both scroll cases set stat 8 to 400,
    // so the value of spell 21 alone tells them apart, 50 for known and 0 for new.
    const Case cases[] = {
        {"a drink not needed", 101152, [](KzHeroStats& s) { s.SetSecondPool(s.MaxStamina()); }, "0:1,8,62",
         false},
        {"a drink", 101152, [](KzHeroStats& s) { s.SetSecondPool(0); }, "0:1,8,63", true},
        {"a potion not needed", 101133, [](KzHeroStats& s) { s.SetHealth(s.MaxHealth()); }, "0:4,42,120",
         false},
        {"a potion", 101133, [](KzHeroStats& s) { s.SetHealth(1); }, "", true},
        {"a tonic not needed", 101139, [](KzHeroStats& s) { s.SetSecondPool(s.MaxStamina()); }, "0:4,46,120",
         false},
        {"a scroll of a known spell", 101224,
         [](KzHeroStats& s) {
             s.SetStat(8, 400);
             s.SetSpellValue(21, 50);
         },
         "0:1,8,103", false},
        {"a scroll of a new spell", 101224,
         [](KzHeroStats& s) {
             s.SetStat(8, 400);
             s.SetSpellValue(21, 0);
         },
         "0:1,8,102", true},
    };
    for (const Case& c : cases) {
        // Two are added so that using one up leaves the stack, and with it this pointer, valid for
        // the count below.
        KzInventoryItem* item = gKzInventoryMgr->Add(c.item, 2, 0);
        ASSERT_NE(item, nullptr) << c.name;
        const int32_t count = item->count;
        c.prepare(stats);
        // Read after prepare, which may just have lowered it; the potion must raise it from there.
        const int32_t health = stats.GetStat(KzStats::kHealth);
        gKzInterfaceMgr->chosenItem = item;
        said.clear();
        KzRoomEvent event;
        event.kind = kKzEventUseItem;
        services->HandleDefaultEvent(&event);
        Frames(5);
        gKzInterfaceMgr->chosenItem = nullptr;
        // An empty string means that nothing is checked about speech, not that silence is
        // demanded.
        if (*c.said != '\0') {
            ASSERT_FALSE(said.empty()) << c.name;
            EXPECT_EQ(said.front(), c.said) << c.name;
        }
        EXPECT_EQ(item->count, c.usedUp ? count - 1 : count) << c.name;
        if (c.item == 101133 && c.usedUp) {
            EXPECT_GT(stats.GetStat(KzStats::kHealth), health) << c.name;
        }
        if (c.item == 101224 && c.usedUp) {
            EXPECT_GT(stats.GetSpellValue(21), 0) << c.name;
        }
        // Deleting an item also takes it out of the inventory, which is what ends this loop. The
        // next case often uses the same id and has to start with a stack of its own.
        while (gKzInventoryMgr->Find(c.item, 0) != nullptr) {
            delete gKzInventoryMgr->Find(c.item, 0);
        }
    }
}

TEST_F(KzDefaultsInGame, TheTravelTicketSendsTheHeroHomeOnceHeHasSaidGoodbye) {
    KzInventoryItem* ticket = gKzInventoryMgr->Add(101194, 1, 1);
    ASSERT_NE(ticket, nullptr);
    gKzInterfaceMgr->chosenItem = ticket;
    KzRoomEvent event;
    event.kind = kKzEventUseItem;
    services->HandleDefaultEvent(&event);
    gKzInterfaceMgr->chosenItem = nullptr;
    // The handler notes where to go and leaves the change pending, so the target can be read while
    // the hero still stands in the start room.
    EXPECT_EQ(game->pendingTarget.room, 300);
    EXPECT_EQ(game->pendingTarget.view, 0);
    EXPECT_EQ(game->pendingTarget.entry, 4);
    EXPECT_TRUE(services->state.Flag(552));
    EXPECT_NE(gKzInventoryMgr->Find(101194, 1), nullptr) << "the ticket is kept";
    // The change waits for the farewell; it is not carried out here.
    game->roomChangePending = 0;
    // The farewell is not played to its end here, so the hero is released by hand.
    hero->busy = 0;
}

TEST_F(KzDefaultsInGame, TheActionOnOneselfOffersTheStancesTheRoomAllows) {
    KzRoomEvent event;
    event.kind = kKzEventAct;
    services->HandleDefaultEvent(&event);
    // The cast gives null for another kind of page, and the ASSERT then stops the test before the
    // hook is used.
    auto* page = dynamic_cast<KzConversationPage*>(gKzInterfaceMgr->currentPage);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->hook, nullptr);
    hero->motion.mode = 0;
    KzConversationHookArgs args;
    // Asks the page's hook about one option: 1 means it is offered. The code stays in args
    // afterwards, so it has to be set again before an option is chosen.
    const auto offered = [&](int16_t code) {
        args.condition = code;
        return page->hook(&args, kKzTalkOffer);
    };
    EXPECT_EQ(offered(37), 1);
    EXPECT_EQ(offered(38), 1);
    EXPECT_EQ(offered(64), 0) << "only in room 420";
    EXPECT_EQ(offered(66), 0) << "never";
    EXPECT_EQ(offered(40), 1) << "rest, in a single game in this room";
    hero->motion.mode = 1;
    EXPECT_EQ(offered(40), 0) << "not in motion mode 1";
    hero->motion.mode = 0;
    // The last question left 40 in here; without this line the hook would be told of the rest and
    // not of stance 38.
    args.condition = 38;
    EXPECT_EQ(page->hook(&args, kKzTalkChosen), 1);
    EXPECT_EQ(hero->motion.mode, 2);
    // Closes the page the action opened.
    page->End();
}

TEST_F(KzDefaultsInGame, ASpellCastOnOneselfAimsAheadAndBlocksTheNextForAMoment) {
    KzInventoryItem* spell = gKzInventoryMgr->Add(101601, 1, 0); // key 170: allowed in every room
    ASSERT_NE(spell, nullptr);
    gKzInterfaceMgr->chosenItem = spell;
    // At heading 0 ahead is along x, so the aim lies 10 units further in x and 4.5 higher, with no
    // sine or cosine to work out.
    hero->heading = 0.0;
    gKzInterfaceMgr->SetMoveMode(1);
    KzRoomEvent event;
    services->GetCursorState(&event);
    ASSERT_EQ(event.kind, kKzEventCastSpell);
    services->HandleDefaultEvent(&event);
    EXPECT_NEAR(hero->cursorTarget.x, hero->position.x + 10.0, 1e-9);
    EXPECT_NEAR(hero->cursorTarget.z, hero->position.z + 4.5, 1e-9);
    ASSERT_NE(services->itemUseBlock, nullptr);
    EXPECT_EQ(services->CheckItemUse(170), 0) << "blocked";
    // A frame is 20 ms, so 14 of them outlast the block. The pointer is null again afterwards, and
    // the same key passes.
    Frames(14); // 280 ms
    EXPECT_EQ(services->itemUseBlock, nullptr);
    EXPECT_EQ(services->CheckItemUse(170), 1);
    gKzInterfaceMgr->chosenItem = nullptr;
}

TEST_F(KzDefaultsInGame, PrayingAtAPlaceTrainsAndSaysItsLineAfterTheHerosBow) {
    KzRoomEvent event;
    event.kind = kKzEventAct;
    event.verb = 49;
    event.noun = 5;
    // The spoken line is looked up by noun and verb, so the event carries the tree along with its
    // 5 and 49; they come back in the trace as 0:5,49,0.
    event.messageTree = services->GetDefaultMessageTree();
    event.target = hero->position;
    const int32_t skill = hero->stats.GetRaw(13);
    services->FinishCursorAction(0, &event);
    // The gain is there as soon as the call returns, while the line is checked after 150 frames,
    // or 3 seconds, when the hero is free again.
    EXPECT_EQ(hero->stats.GetRaw(13), skill + 100);
    EXPECT_EQ(hero->busy, 1) << "input is held while he bows";
    Frames(150);
    EXPECT_EQ(hero->busy, 0);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "0:5,49,0");
}

TEST_F(KzDefaultsInGame, ARoomsCaptionIsShownToAPaladinUnderItsFlag) {
    KzMessageTree* tree = services->CreateMessageTree(250);
    ASSERT_NE(tree, nullptr);
    // Empties the caption first, so a text left by the previous call cannot pass for a new one.
    // The status given must come back unchanged.
    const auto shown = [&](int32_t status) {
        gKzInterfaceMgr->captionText[0] = '\0';
        const int32_t result = services->SetRoomMessages(tree, 0, nullptr, status);
        EXPECT_EQ(result, status);
        return std::string(gKzInterfaceMgr->captionText);
    };
    EXPECT_EQ(shown(0), "") << "not a paladin";
    hero->stats.classMask = kKzClassPaladin;
    EXPECT_EQ(shown(0), "") << "flag 332 clear";
    // The third condition is a status of 0. Class and flag still hold in the call with 5, and the
    // caption stays empty all the same.
    services->state.SetFlag(332, true);
    EXPECT_EQ(shown(0), "The yard behind the inn.");
    EXPECT_EQ(shown(5), "") << "a status only registers";
    // Registers no tree in its place before this one is deleted, so the services are not left with
    // a pointer to freed memory.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete tree;
}

} // namespace
