// The options page in the running game: Cancel drops every change, OK stores
// and applies them (and they outlast the run), a network client opens on
// row 2 and may not change the difficulty, and Tab walks the rows round.
#include "tests/game/main/KzFrontEnd.h"

#include "game/frame/KzProfile.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/rooms/pages/KzOptionsPage.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzGameMenuPage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzSlider.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzRemoteHero.h"
#include "game/world/KzRoomHost.h"
#include "tests/game/KzTestNet.h"
#include "game/world/KzStateObject.h"
#include "game/world/KzWorldMgr.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// What left this machine as object messages: id, property code, value.
std::vector<std::vector<int32_t>> iSentValues(const PlatRecordingCarrier& carrier) {
    // Reads the fields at fixed places, low byte first: the id from bytes 6 and 7 with its sign,
    // so FF FF gives -1, the code from bytes 8 and 9 without one, and the value from bytes 12 to
    // 15. A message under 16 bytes gets the value 0, but it must have at least ten for the id and
    // the code.
    std::vector<std::vector<int32_t>> out;
    for (const auto& sent : carrier.sent) {
        const uint8_t* m = sent.bytes.data();
        int32_t v = 0;
        if (sent.bytes.size() >= 16) {
            std::memcpy(&v, m + 12, 4);
        }
        out.push_back({static_cast<int16_t>(m[6] | m[7] << 8), m[8] | m[9] << 8, v});
    }
    return out;
}

class KzOptions : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        NewGame();
        // WithNetwork brings in a net manager of its own, so the one from the start is remembered
        // here and put back by TearDown.
        standIn = gKzNetMgr;
    }
    void TearDown() override {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->CloseAllPages();
        }
        // The order matters: the pages close while the test's net manager still exists, the other
        // player goes before the session, and the global pointer returns to the first manager
        // last.
        other.reset();
        session.reset();
        gKzNetMgr = standIn;
    }
    KzOptionsPage* OpenFromMenu() {
        KzGameMenuPage* menu = OpenMenu();
        if (menu == nullptr) {
            ADD_FAILURE() << "no game menu";
            return nullptr;
        }
        Click(menu->optionsButton);
        EXPECT_EQ(Ui().pageStack.Count(), 1) << "the menu closed below it";
        return Top<KzOptionsPage>();
    }
    void ClickBox(const KzCheckBox* box) { ClickAt(Centre(box->hitRect)); }
    // A network game of this machine as host or client, with the shared
    // difficulty object.
    KzStateObject* WithNetwork(int32_t host, int32_t difficulty) {
        // This machine is player 1 in both roles. The other player is number 2 when this one is
        // the host, and otherwise has the host's number.
        session = std::make_unique<KzTestNet>(1, host);
        other = std::make_unique<KzRemoteHero>(host != 0 ? 2 : KzNetMgr::kHostPlayer);
        // The shared difficulty is object 0 in room 0. It has to be in the world before the page
        // opens, because the page reads its first value from there.
        auto* shared = new KzStateObject(0, difficulty);
        gKzWorldMgr->AddObject(0, shared, 0);
        return shared;
    }

    std::unique_ptr<KzTestNet> session;
    std::unique_ptr<KzRemoteHero> other; // the other player of the session
    KzNetMgr* standIn = nullptr;
    std::vector<std::vector<int32_t>> Sent() const {
        return session != nullptr ? iSentValues(*session->carrier) : std::vector<std::vector<int32_t>>{};
    }
};

TEST_F(KzOptions, CancelDropsEveryChangeAlsoThoseOfDefaults) {
    KzProfile& profile = game->profile;
    // Both settings are made before the page opens, as it works on a copy in its values. The 30
    // differs from the default of 100, so Defaults has something to change.
    profile.settings[KzProfile::kVolumeGroup0] = 30;
    profile.settings[KzProfile::kLargeView] = 0;
    const KzProfile before = profile;
    KzOptionsPage* page = OpenFromMenu();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->row, 1);
    EXPECT_EQ(page->sliders[2]->value, 30);
    EXPECT_EQ(page->boxes[0][1]->value, 1) << "the framed view";
    // Index 0 of the pair sets the large view to 1, index 1 sets it to 0. A click also makes its
    // row current: sliders 0 to 4 are rows 1 to 5, and the first pair of boxes is row 6.
    ClickBox(page->boxes[0][0]);
    EXPECT_EQ(page->values[KzProfile::kLargeView], 1);
    EXPECT_EQ(page->row, 6);
    EXPECT_EQ(page->boxes[0][1]->value, 0);
    Click(page->defaultsButton);
    EXPECT_EQ(page->values[KzProfile::kVolumeGroup0], 100);
    EXPECT_EQ(page->sliders[2]->value, 100) << "the controls follow";
    Click(page->cancelButton);
    EXPECT_EQ(KzOptionsPage::open, nullptr);
    // The whole profile is compared, so a stray write to any other setting would show as well.
    EXPECT_EQ(std::memcmp(&profile, &before, sizeof profile), 0);
}

TEST_F(KzOptions, OkStoresAppliesAndKeepsTheValues) {
    game->profile.settings[KzProfile::kLargeView] = 1;
    KzOptionsPage* page = OpenFromMenu();
    ASSERT_NE(page, nullptr);
    page->sliders[0]->SetValue(80);
    // The page takes over a slider's value in the change callback. SetValue is therefore followed
    // by calling it by hand, as a drag would end in.
    page->sliders[0]->change(page->sliders[0]);
    page->sliders[3]->SetValue(40);
    page->sliders[3]->change(page->sliders[3]);
    EXPECT_EQ(page->row, 4);
    // The large view was set to 1 above so that this click is a real change, down to 0.
    ClickBox(page->boxes[0][1]); // the framed view
    ClickBox(page->boxes[2][0]); // the compass
    Key(13);
    EXPECT_EQ(KzOptionsPage::open, nullptr);
    const KzProfile& profile = game->profile;
    EXPECT_EQ(profile.settings[KzProfile::kDifficulty], 80);
    EXPECT_EQ(game->gameState->difficulty, 80);
    EXPECT_EQ(profile.settings[KzProfile::kVolumeGroup1], 40);
    EXPECT_EQ(profile.settings[KzProfile::kLargeView], 0);
    EXPECT_EQ(profile.settings[KzProfile::kCompass], 1);
    EXPECT_EQ(Ui().compassShown, 1);
    EXPECT_EQ(game->viewRect, (KzRect{80, 80, 560, 400}));
    // Loads the profile again from storage into an empty one, which proves that OK wrote the
    // settings out and did not just change them in memory.
    KzProfile stored{};
    ASSERT_EQ(KzLoadProfile(stored), KzProfileState::Loaded);
    EXPECT_EQ(std::memcmp(stored.settings, profile.settings, sizeof stored.settings), 0);
}

// OK chooses the room's draw quality again: above 66 the smooth panorama
// modes (4 and 5 on this 5-6-5 display, the second view with its wave),
// else the plain ones.
TEST_F(KzOptions, OkDrawsTheRoomsViewsAtTheNewDetail) {
    const auto modes = [&] {
        std::vector<int32_t> seen;
        KzForEach<KzRoomView>(game->roomHost->views,
                              [&](KzRoomView* view) { seen.push_back(view->Panorama().DrawMode()); });
        return seen;
    };
    // The starting point is asserted because the loop relies on it: with a detail of 50 both views
    // are plain, so the modes seen after 80 must come from OK.
    ASSERT_EQ(game->profile.settings[KzProfile::kDetail], 50);
    ASSERT_EQ(modes(), (std::vector<int32_t>{0, 1}));
    // 66 is the limit itself and still counts as plain. Coming after 80, it also shows that OK can
    // lead back from the smooth modes.
    for (const auto& [detail, expected] :
         {std::pair{80, std::vector<int32_t>{4, 5}}, std::pair{66, std::vector<int32_t>{0, 1}}}) {
        SCOPED_TRACE(detail);
        KzOptionsPage* page = OpenFromMenu();
        ASSERT_NE(page, nullptr);
        page->sliders[4]->SetValue(detail);
        page->sliders[4]->change(page->sliders[4]);
        Click(page->okButton);
        EXPECT_EQ(modes(), expected);
    }
}

TEST_F(KzOptions, ANetworkClientOpensOnRow2AndOnlyTheHostChangesTheDifficulty) {
    WithNetwork(0, 70);
    KzOptionsPage* page = KzOptionsPage::Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->row, 2);
    EXPECT_EQ(page->values[0], 70) << "the shared value";
    EXPECT_EQ(page->sliders[0]->value, 70);
    // Its heading, its slider and Tab onto it only show the notice.
    ClickAt(Centre(page->headings[0]->textRect));
    auto* notice = Top<KzMessageBoxPage>();
    ASSERT_NE(notice, nullptr);
    EXPECT_STREQ(notice->text, UiText(160).c_str());
    // The notice is closed each time before going on, as it lies above the options page and would
    // take the next input.
    Ui().CloseTopPage();
    // A refused change has to undo two things: the page's value stays at 70, and the slider,
    // already moved to 10, goes back to it.
    page->sliders[0]->SetValue(10);
    page->sliders[0]->change(page->sliders[0]);
    EXPECT_EQ(page->values[0], 70);
    EXPECT_EQ(page->sliders[0]->value, 70);
    Ui().CloseTopPage();
    // With modifiers at 1 Tab walks backwards, from row 2 to the difficulty in row 1. The step is
    // refused with the notice, and the current row stays 2.
    game->modifiers = 1;
    Key(9);
    EXPECT_NE(Top<KzMessageBoxPage>(), nullptr);
    Ui().CloseTopPage();
    game->modifiers = 0;
    EXPECT_EQ(page->row, 2);
    Click(page->defaultsButton);
    EXPECT_EQ(page->values[0], 70) << "Defaults leave it alone";
    Click(page->okButton);
    // OK on a client stores the shared 70 in its own profile, yet sends nothing, since the value
    // is the host's to change.
    EXPECT_EQ(game->profile.settings[KzProfile::kDifficulty], 70);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(KzOptions, TheHostSendsTheDifficultyToEveryPlayer) {
    WithNetwork(1, 50);
    KzOptionsPage* page = KzOptionsPage::Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->row, 1);
    page->sliders[0]->SetValue(20);
    page->sliders[0]->change(page->sliders[0]);
    Click(page->okButton);
    // Exactly one message leaves: object 0, code 0, value 20. The other settings are this
    // machine's own and are not sent.
    EXPECT_EQ(Sent(), (std::vector<std::vector<int32_t>>{{0, 0, 20}}));
    EXPECT_EQ(game->gameState->difficulty, 20);
}

TEST_F(KzOptions, TabWalksTheRowsRoundBothWays) {
    KzOptionsPage* page = KzOptionsPage::Open();
    ASSERT_NE(page, nullptr);
    std::vector<int32_t> rows;
    // Nine steps over eight rows: from row 1 down to 8, then round to 1 and on to 2, so the wrap
    // is passed and left again.
    for (int i = 0; i < 9; ++i) {
        Key(9);
        rows.push_back(page->row);
    }
    EXPECT_EQ(rows, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 1, 2}));
    game->modifiers = 1;
    // Three steps back from row 2 give 1, 8 and 7, which takes the wrap the other way.
    Key(9);
    Key(9);
    Key(9);
    game->modifiers = 0;
    EXPECT_EQ(page->row, 7);
    // Rows count from 1 and headings from 0, so row 7 has heading 6.
    EXPECT_EQ(page->headings[6]->colour.x, 1.0) << "the current heading in yellow";
    EXPECT_EQ(page->headings[0]->colour.x, 0.0);
    Key(27);
    EXPECT_EQ(KzOptionsPage::open, nullptr);
}

} // namespace
