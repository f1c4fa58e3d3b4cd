// The status text of room 390: the state table over the game state, the
// ready value the room reads, and the page through the engine interface.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/GameStateBlock.h"
#include "game/rooms/pages/KzStatusTextPage.h"
#include "game/ui/KzTextBox.h"
#include "game/net/KzNetMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <initializer_list>
#include <string>

namespace {

// Starts from a zeroed state, so a flag that a case does not list is clear. The default setting 50
// lies in the 34 to 67 band, where StateOf gives 6, and a case overrides just what it tests.
GameStateBlock iState(std::initializer_list<int32_t> flags, double time = 43200.0, int32_t setting = 50) {
    GameStateBlock state{};
    for (const int32_t f : flags) {
        state.SetFlag(f, true);
    }
    state.timeOfDay = time;
    state.difficulty = setting;
    return state;
}

TEST(KzStatusTextState, ABlockedSituationShowsTheTimeOfDay) {
    const GameStateBlock blocked = iState({458});
    // The two limits belong to state 8: 23400.0 and 64800.0 still give 8, while one step inside,
    // 23401.0 and 64799.0, gives 0. Ready is 0 on both sides, as a blocked situation is never
    // ready at any of these times.
    for (const auto& [time, state] : {std::pair{23400.0, 8}, std::pair{23401.0, 0}, std::pair{64799.0, 0},
                                      std::pair{64800.0, 8}, std::pair{0.0, 8}}) {
        GameStateBlock s = blocked;
        s.timeOfDay = time;
        EXPECT_EQ(KzStatusTextPage::StateOf(s, false), state) << time;
        EXPECT_EQ(KzStatusTextPage::Ready(s, false), 0) << time;
    }
    // Each stage needs the one before it.
    for (const auto& [stage, before] : {std::pair{458, 394}, std::pair{459, 395}, std::pair{460, 406},
                                        std::pair{407, 386}, std::pair{387, 382}, std::pair{463, 403}}) {
        // A stage flag on its own blocks; adding its partner lifts the block. So 458 alone is
        // blocked, 458 with 394 is not.
        EXPECT_TRUE(KzStatusTextPage::Blocked(iState({stage}))) << stage;
        EXPECT_FALSE(KzStatusTextPage::Blocked(iState({stage, before}))) << stage;
    }
}

TEST(KzStatusTextState, TheSettingAndTheGuestFlagsChooseTheText) {
    struct Case {
        int32_t setting;
        std::initializer_list<int32_t> flags;
        int32_t state;
    };
    // The cases sit on the band edges: 33 is still low, 34 and 67 are middle, 68 is high. In the
    // low band 570 moves the text from 2 to 3 and 694 then to 4, but 694 without 570 stays at 2.
    for (const Case& c : {Case{33, {}, 2}, Case{33, {570}, 3}, Case{33, {570, 694}, 4}, Case{34, {}, 6},
                          Case{67, {}, 6}, Case{68, {}, 1}, Case{0, {694}, 2}}) {
        const GameStateBlock s = iState(c.flags, 43200.0, c.setting);
        EXPECT_EQ(KzStatusTextPage::StateOf(s, false), c.state) << c.setting;
        EXPECT_EQ(KzStatusTextPage::Ready(s, false), 1) << c.setting;
    }
    // With setting 50 and 458 paired with 394 the state would otherwise be 6 and ready; one of
    // these flags is enough to turn that into 5 and not ready.
    for (const int32_t ended : {464, 480, 404}) {
        const GameStateBlock s = iState({ended, 458, 394});
        EXPECT_EQ(KzStatusTextPage::StateOf(s, false), 5) << ended;
        EXPECT_EQ(KzStatusTextPage::Ready(s, false), 0) << ended;
    }
    const GameStateBlock plain = iState({});
    EXPECT_EQ(KzStatusTextPage::StateOf(plain, true), 7);
    EXPECT_EQ(KzStatusTextPage::Ready(plain, true), 0);
}

class KzStatusText : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        standIn = gKzNetMgr;
    }
    void TearDown() override {
        // A test may have pointed the global at a net manager on its own stack, which is gone by
        // now, so the pointer goes back before the pages close.
        gKzNetMgr = standIn;
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
    }
    KzNetMgr* standIn = nullptr;
};

TEST_F(KzStatusText, TheRoomOpensItAndLearnsWhetherItIsReady) {
    game->gameState->difficulty = 70;
    KzRoomServices& services = *gKzRoomServices;
    EXPECT_EQ(services.OpenStage390Page(), 1);
    KzStatusTextPage* page = Top<KzStatusTextPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state, 1);
    EXPECT_STREQ(page->first->text, "The hall is ready.");
    EXPECT_STREQ(page->secondCentred->text, "Take your seat.");
    // The second text has two boxes, one centred and one left-aligned, and the state decides which
    // is visible. State 1 uses the centred one, state 6 the other.
    EXPECT_EQ(page->secondCentred->visible, 1);
    EXPECT_EQ(page->secondLeft->visible, 0);
    // The second text stands below the first, both inside the area.
    EXPECT_GT(page->secondCentred->rect.top, page->first->rect.top);
    EXPECT_EQ(page->secondCentred->rect.left, 133);
    EXPECT_EQ(page->secondCentred->rect.right, 507);
    EXPECT_EQ(services.OpenStage390Page(), 0) << "one at a time";
    Key(13);
    EXPECT_EQ(KzStatusTextPage::open, nullptr);
}

TEST_F(KzStatusText, ALeftAlignedTextAndANetworkGame) {
    game->gameState->difficulty = 50;
    ASSERT_EQ(KzStatusTextPage::Open(), 1);
    KzStatusTextPage* page = KzStatusTextPage::open;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->state, 6);
    EXPECT_EQ(page->secondLeft->visible, 1);
    EXPECT_EQ(page->secondCentred->visible, 0);
    Key(27);
    EXPECT_EQ(KzStatusTextPage::open, nullptr);

    // Open returns the ready value here, not success: in a network game it gives 0 although the
    // page with state 7 does open.
    KzNetMgr net;
    net.sessionRunning = 1;
    gKzNetMgr = &net;
    EXPECT_EQ(KzStatusTextPage::Open(), 0);
    ASSERT_NE(KzStatusTextPage::open, nullptr);
    EXPECT_EQ(KzStatusTextPage::open->state, 7);
    // Closed here, while net still exists; TearDown would come after its destruction.
    gKzInterfaceMgr->CloseAllPages();
}

} // namespace
