// The casino's stake in the running game: from the purse, else from the
// casino credit topped up with the purse, else refused with nothing taken.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/KzMessageTree.h"
#include "game/rooms/casino/KzCasinoRules.h"
#include "game/rooms/pages/KzRoomPage.h"
#include "scenes/framework/KzRoomServices.h"

#include <memory>

namespace {

// Pays a row of stakes with KzPayStake and checks the answer, the purse and the credit after it,
// and whether the remark about the credit was said. The remark is counted here, at namespace
// scope, because the trace lambda captures nothing; SetUp and each case set the count back to 0.
int32_t gCreditSaid = 0;

class KzCasinoInGame : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        gCreditSaid = 0;
        gKzRoomServices->sayTrace = [](int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t) {
            gCreditSaid += file == 257 && noun == 1 && verb == 8 && condition == 151 ? 1 : 0;
        };
    }
};

TEST_F(KzCasinoInGame, TheStakeComesFromThePurseOrTheCredit) {
    std::unique_ptr<KzMessageTree> texts(gKzRoomServices->CreateMessageTree(257));
    struct Case {
        int32_t stake, purse, credit;
        bool paid;
        int32_t purseAfter, creditAfter;
    };
    // In the second case 8 from the purse raises the credit of 3 to 11, and the stake leaves 1. In
    // the third, 5 and 3 make only 8, so both stay as they were.
    const Case cases[] = {
        {10, 5, 10, true, 5, 0},  {10, 8, 3, true, 0, 1},  {10, 5, 3, false, 5, 3},
        {10, 20, 0, true, 10, 0}, {50, 0, 50, true, 0, 0}, {10, 0, -40, false, 0, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stake << " from " << c.purse << "/" << c.credit);
        SetPurse(c.purse);
        gKzRoomServices->state.deposit = c.credit;
        gCreditSaid = 0;
        EXPECT_EQ(KzPayStake(*gKzRoomServices, c.stake, texts.get()), c.paid);
        EXPECT_EQ(gKzRoomServices->GetMoney(), c.purseAfter);
        EXPECT_EQ(gKzRoomServices->state.deposit, c.creditAfter);
        const bool fromCredit = c.paid && c.purse < c.stake;
        EXPECT_EQ(gCreditSaid, fromCredit ? 1 : 0);
    }
    KzStopSpeechOf(texts.get()); // the last remark ends before its texts go
}

} // namespace
