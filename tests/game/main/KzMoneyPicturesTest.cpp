// The bank, the betting board and the weekly account as the player sees
// them over the play, in both pixel formats.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/KzMessageTree.h"
#include "game/rooms/money/KzAccountPage.h"
#include "game/rooms/money/KzBankPage.h"
#include "game/rooms/money/KzBettingPage.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/KzGolden.h"

#include <memory>
#include <string>
#include <tuple>

namespace {

enum iPage { kBank, kBoard, kAccount };

class KzMoneyPicture : public KzFrontEnd,
                       public ::testing::WithParamInterface<std::tuple<iPage, PlatPixelFormat>> {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        // Opening the display before Start makes the game come up in the pixel format of the
        // test's second parameter.
        host.OpenDisplay(std::get<1>(GetParam()));
        Start();
    }
    void TearDown() override { gKzInterfaceMgr->CloseAllPages(); }
};

TEST_P(KzMoneyPicture, ShowsThePage) {
    NewGame();
    SetPurse(1234);
    KzRoomServices& services = *gKzRoomServices;
    services.state.day = 3;
    services.state.timeOfDay = 36000.0;
    // The clock and the rows are static, so values from an earlier test would still be there and
    // show in the picture. The day, the time and the purse are fixed for the same reason.
    KzBettingPage::clock = KzBettingClock{};
    KzAccountPage::rows = KzAccountRowCodes{};
    Frames(2);
    // The bank page gets plain pointers to this tree, so its owner is declared outside the switch
    // and outlives the frames drawn below.
    std::unique_ptr<KzMessageTree> bankTexts;
    const char* name = "";
    switch (std::get<0>(GetParam())) {
    case kBank:
        bankTexts.reset(services.CreateMessageTree(340));
        services.state.SetFlag(KzBankPage::kAccountFlag, true);
        ASSERT_EQ(services.OpenAmountPage(nullptr, bankTexts.get(), bankTexts.get()), 1);
        name = "bank-";
        break;
    case kBoard:
        services.state.SetFlag(KzEntryFlag(0), true);
        // This call's result is not used; the page's own open pointer tells whether the board came
        // up.
        services.OpenStage720Page();
        ASSERT_NE(KzBettingPage::open, nullptr);
        name = "betting-";
        break;
    case kAccount:
        services.state.SetFlag(kKzAccountOpenFlag, true);
        ASSERT_EQ(services.OpenStage280Page(), 1);
        name = "account-";
        break;
    }
    Frames(3);
    const PlatPixelFormat format = std::get<1>(GetParam());
    KzExpectGolden(host.display->Frame(), std::string(name) + KzFormatName(format), format);
    // Closes the bank page while its texts still exist: bankTexts is destroyed at the end of this
    // body, before TearDown runs.
    gKzInterfaceMgr->CloseAllPages();
}

// Three pages in two formats give six pictures.
INSTANTIATE_TEST_SUITE_P(Pages, KzMoneyPicture,
                         ::testing::Combine(::testing::Values(kBank, kBoard, kAccount),
                                            ::testing::Values(PlatPixelFormat::RGB555,
                                                              PlatPixelFormat::RGB565)));

} // namespace
