// The engine's rules for events aimed at the hero and for items, in the
// running game's start room, and the full-screen picture page.
#include "game/rooms/KzPicturePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/main/KzLiveGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>* gSaid = nullptr;

class KzDefaultsInGame : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        Start();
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
    EXPECT_EQ(services->CheckItemUse(50), 0);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "0:1,8,73");
    for (const int16_t key : {30, 169, 176}) {
        EXPECT_EQ(services->CheckItemUse(key), 1) << key;
    }
    services->itemUseBlock = reinterpret_cast<KzTimer*>(1);
    said.clear();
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
    gKzInterfaceMgr->chosenItem = nullptr;
    KzPicturePage* page = KzPicturePage::Current();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
    EXPECT_EQ(page->PageType(), 7);
    EXPECT_EQ(page->rect, (KzRect{0, 0, 640, 480}));
    EXPECT_NE(gKzInterfaceMgr->IsViewCovered(), 0);
    EXPECT_NE(gKzInventoryMgr->Find(101143, 0), nullptr) << "the item stays";
    for (const int32_t key : {int32_t{'a'}, 9, 32}) {
        page->OnKey(key);
        EXPECT_EQ(KzPicturePage::Current(), page) << key;
    }
    page->OnKey(27);
    EXPECT_EQ(KzPicturePage::Current(), nullptr);
    ASSERT_NE(KzPicturePage::Open(), nullptr);
    KzPicturePage::Current()->OnKey(13);
    EXPECT_EQ(KzPicturePage::Current(), nullptr);
    EXPECT_EQ(gKzInterfaceMgr->currentPage, nullptr);
}

} // namespace
