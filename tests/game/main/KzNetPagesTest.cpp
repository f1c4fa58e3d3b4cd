/*
 * Drives the host, join and session pages with keys and clicks over a recording carrier, and
 * checks what they show, what they send and how they leave the net manager. The makeCarrier hook
 * set in SetUp copies its answers from the globals, so a test sets those before the step that
 * makes a carrier. After that gCarrier points to the newest carrier: tests queue incoming messages
 * and events on it, run frames so that the game takes them in, and read what was sent. Joining and
 * Hosting bring a test straight to an open session screen. The parameterised tests at the end
 * compare whole frames with stored pictures.
 */
#include "tests/game/main/KzFrontEnd.h"

#include "tests/game/KzGolden.h"

#include "game/net/KzNetHostPage.h"
#include "game/net/KzNetMessages.h"
#include "game/net/KzNetMgr.h"
#include "game/net/KzSessionPage.h"
#include "game/ui/KzCheckBox.h"
#include "game/ui/KzProgressBar.h"
#include "game/ui/KzScreenPage.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoomServices.h"
#include "platform/carrier/PlatCarrier.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The carrier the pages make, and what it answers.
PlatRecordingCarrier* gCarrier = nullptr;
// Two kinds of failure: this one becomes the carrier's general result, gOpenResult its answer to
// opening a session. Both are copied when a carrier is made, so a later change reaches the next
// carrier and not the present one.
int32_t gCarrierResult = kPlatCarrierOk;
int32_t gOpenResult = kPlatCarrierOk;
std::vector<PlatRecordingCarrier::Session> gSessions;

class KzNetPages : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        gCarrier = nullptr;
        gCarrierResult = kPlatCarrierOk;
        gOpenResult = kPlatCarrierOk;
        gSessions.clear();
        // The hook must be in place before a page is shown, as the join page already looks for
        // sessions when it opens. gCarrier is taken before the move and owns nothing, so it is
        // good for as long as the taker of the unique_ptr keeps the carrier.
        gKzNetMgr->front.makeCarrier = [] {
            auto carrier = std::make_unique<PlatRecordingCarrier>();
            carrier->result = gCarrierResult;
            carrier->openResult = gOpenResult;
            carrier->sessions = gSessions;
            carrier->players = {{1, "Hostess"}};
            gCarrier = carrier.get();
            return std::unique_ptr<PlatCarrier>(std::move(carrier));
        };
    }
    void ClickBox(const KzCheckBox* box) { ClickAt(Centre(box->hitRect)); }
    static std::vector<std::string> Notice(const KzNetConnectPage& page) {
        std::vector<std::string> lines;
        for (const KzTextBox* box : page.notice) {
            lines.emplace_back(box->text);
        }
        return lines;
    }
    KzNetMgr& Net() { return *gKzNetMgr; }
    // Lists the receivers of every sent message of one type, in sending order and with repeats, so
    // comparing with {2} also proves that nobody got it twice. The type is the number at the start
    // of the message. A carrier must have been made first.
    std::vector<int32_t> SentTo(int32_t type) const {
        std::vector<int32_t> out;
        for (const auto& sent : gCarrier->sent) {
            if (KzGetI32(sent.bytes.data(), 0) == type) {
                out.push_back(sent.to);
            }
        }
        return out;
    }
    // A hero just made for a network game: in no room until play begins.
    KzHero* NetworkHero() {
        game->ResetGame();
        auto* hero = new KzHero(gKzWorldMgr->TakeObjectId(), 10, "Tester");
        game->hero = hero;
        return hero;
    }
    // A joiner in the one session found, its join screen open, as the join
    // page leaves it.
    KzJoinSessionPage* Joining() {
        // The role and the session list are set before the page is shown, since it searches at
        // once. The single session has room (1 of 4) and is checked from the start, so Enter joins
        // it without a click.
        Net().SetHost(0);
        gSessions = {{PlatGuid{{2}}, "Open", 1, 4}};
        Ui().ShowPage(new KzNetJoinPage(), 0);
        Key(13);
        return Top<KzJoinSessionPage>();
    }
    // A host's session with its screen open, as the host page leaves it,
    // over a world of piles in the start room.
    KzHostSessionPage* Hosting(int32_t piles = 0) {
        // The hero comes first because making it resets the game; the piles are then put into the
        // fresh world. The session name has to be typed before Enter, which does nothing without
        // one.
        NetworkHero();
        for (int32_t i = 0; i < piles; ++i) {
            gKzWorldMgr->CreateItem(kStartRoom, gKzWorldMgr->TakeObjectId(), 101191, 0, 1, 0);
        }
        Net().SetHost(1);
        Ui().ShowPage(new KzNetHostPage(), 0);
        Type("Evening");
        Key(13);
        return Top<KzHostSessionPage>();
    }
};

TEST_F(KzNetPages, TheHostPageOpensASessionOfTheChosenSizeAndItsScreen) {
    KzHero* hero = NewGame();
    Net().SetHost(1);
    auto* page = new KzNetHostPage();
    Ui().ShowPage(page, 0);
    // The box at index i stands for i + 2 players: index 2 is four, and index 1, clicked below,
    // reaches the carrier as a maxPlayers of 3.
    EXPECT_EQ(page->playerCounts[2]->value, 1) << "four players at first";
    EXPECT_EQ(page->connections[KzNetConnectPage::kIpx]->value, 1);
    EXPECT_FALSE(page->OkUsable()) << "no session name yet";
    // Enter follows the same rule as the OK button: with no session name the page stays and no
    // session screen opens.
    Key(13);
    EXPECT_EQ(Top<KzNetHostPage>(), page);
    Type("Evening");
    EXPECT_TRUE(page->OkUsable());
    ClickBox(page->playerCounts[1]);
    EXPECT_EQ(page->playerCounts[1]->value, 1);
    // The size boxes exclude each other, so checking one must clear the one before.
    EXPECT_EQ(page->playerCounts[2]->value, 0);
    ClickBox(page->connections[KzNetConnectPage::kTcpIp]);
    Key(13);
    ASSERT_NE(gCarrier, nullptr);
    EXPECT_EQ(gCarrier->openFlags, kPlatOpenCreate);
    EXPECT_EQ(gCarrier->opened.maxPlayers, 3u);
    EXPECT_EQ(gCarrier->opened.flags, 64u);
    EXPECT_EQ(gCarrier->openedName, "Evening");
    EXPECT_EQ(gCarrier->opened.application, kKzNetApplication);
    auto* screen = Top<KzHostSessionPage>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Net().ownPlayerId, 1);
    EXPECT_EQ(hero->playerId, 1);
    EXPECT_EQ(Net().hostScreenOpen, 1);
    EXPECT_EQ(screen->rows[0].record, hero);
}

TEST_F(KzNetPages, ASessionThatCannotBeMadeLeavesTheHostPageOpen) {
    NewGame();
    Net().SetHost(1);
    auto* page = new KzNetHostPage();
    Ui().ShowPage(page, 0);
    Type("Evening");
    // Enter makes the carrier, so the answer can still be changed after the page is shown. The
    // failed carrier is dropped, and the second Enter makes a new one with the good answer, using
    // the name already typed.
    gCarrierResult = kPlatCarrierUnavailable;
    Key(13);
    EXPECT_EQ(Top<KzNetHostPage>(), page);
    EXPECT_EQ(Net().carrier, nullptr);
    gCarrierResult = kPlatCarrierOk;
    Key(13);
    EXPECT_NE(Top<KzHostSessionPage>(), nullptr) << "and usable for another try";
}

TEST_F(KzNetPages, APortThatAnotherProgramHoldsIsReportedOnTheHostPage) {
    NewGame();
    Net().SetHost(1);
    auto* page = new KzNetHostPage();
    Ui().ShowPage(page, 0);
    Type("Evening");
    // Here the carrier itself comes up and the opening of the session fails, which is the case
    // that puts two lines of notice on the page.
    gOpenResult = kPlatCarrierPortInUse;
    Key(13);
    EXPECT_EQ(Top<KzNetHostPage>(), page);
    EXPECT_EQ(Net().carrier, nullptr);
    EXPECT_EQ(
        Notice(*page),
        (std::vector<std::string>{
            "Internet Messaging Error: WSAEADDRINUSE   Winsock Call: bind()",
            "In Plain English: Can not establish a listen socket, because the address/port is in use."}));
    EXPECT_EQ(page->notice[0]->colour.y, 0.0) << "the name in red";
    gOpenResult = kPlatCarrierOk;
    Key(13);
    EXPECT_NE(Top<KzHostSessionPage>(), nullptr) << "and usable again once the port is free";
}

TEST_F(KzNetPages, AJoinPageThatFindsNoGameOrCannotJoinOneSaysSo) {
    NewGame();
    Net().SetHost(0);
    auto* page = new KzNetJoinPage();
    Ui().ShowPage(page, 0);
    EXPECT_EQ(Notice(*page), std::vector<std::string>{"No game was found."});
    gSessions = {{PlatGuid{{2}}, "Open", 1, 3}};
    // Find has to make a new carrier to see the session, as the first one copied an empty list.
    // The notice about finding no game must go once there is a result.
    Click(page->findButton);
    ASSERT_EQ(page->sessions.size(), 1u);
    EXPECT_TRUE(Notice(*page).empty());
    // The carrier that found the session already exists, so its answer is changed directly;
    // gOpenResult would first reach the carrier after it.
    gCarrier->openResult = kPlatCarrierSessionFull;
    Key(13);
    ASSERT_EQ(Top<KzNetJoinPage>(), page);
    EXPECT_EQ(page->sessions.size(), 1u) << "found again";
    EXPECT_EQ(Notice(*page), std::vector<std::string>{"That game is full."});
    // The notice starts no higher than the lower edge of the session's box, so that it doesn't
    // cover the list it refers to.
    EXPECT_GE(page->notice[0]->rect.top, page->sessions[0].box->hitRect.bottom) << "below the list";
}

TEST_F(KzNetPages, AJoinerPicksASessionWithRoomAndMeetsThoseInIt) {
    KzHero* hero = NewGame();
    Net().SetHost(0);
    gSessions = {{PlatGuid{{1}}, "Full house", 4, 4}, {PlatGuid{{2}}, "Open", 1, 3}};
    auto* page = new KzNetJoinPage();
    Ui().ShowPage(page, 0);
    ASSERT_EQ(page->sessions.size(), 2u);
    EXPECT_STREQ(page->sessions[0].count, "4/4");
    EXPECT_EQ(page->sessions[0].box->value, 1);
    // The first session is checked on opening even when it is full (4 of 4), so OK has to look at
    // the room left as well as at the check.
    EXPECT_FALSE(page->OkUsable()) << "the checked session is full";
    ClickBox(page->sessions[1].box);
    EXPECT_EQ(page->sessions[0].box->value, 0);
    EXPECT_TRUE(page->OkUsable());
    Key(13);
    EXPECT_EQ(gCarrier->openFlags, kPlatOpenJoin);
    EXPECT_EQ(gCarrier->opened.instance, (PlatGuid{{2}}));
    auto* screen = Top<KzJoinSessionPage>();
    ASSERT_NE(screen, nullptr);
    // The carrier lists the hostess as player 1, and the joiner becomes player 2. The net manager
    // and the hero must hold the same number.
    EXPECT_EQ(Net().ownPlayerId, 2);
    EXPECT_EQ(hero->playerId, 2);
    EXPECT_EQ(Net().isHost, 0);
    KzPlayerCharacter* host = Net().FindPlayer(1);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->name, "Hostess");
    EXPECT_EQ(screen->rows[0].record, hero);
    EXPECT_EQ(screen->rows[1].record, host) << "those already there have rows too";

    // The host's count of objects fills its bar.
    const uint8_t count[8] = {7, 0, 0, 0, 10, 0, 0, 0};
    gCarrier->QueueMessage(1, count, sizeof count);
    Frames(1);
    EXPECT_EQ(screen->total, 10);
    EXPECT_EQ(screen->rows[1].bar->value, 10);
    EXPECT_EQ(screen->rows[1].bar->maximum, 10);

    // A chat line from the host goes into its row.
    const uint8_t line[8] = {3, 0, 0, 0, 'h', 'e', 'y', 0};
    gCarrier->QueueMessage(1, line, sizeof line);
    Frames(1);
    EXPECT_STREQ(screen->rows[1].chat->text, "hey");
}

TEST_F(KzNetPages, TheHostStartsOnceEveryJoinerHasTheWorld) {
    KzHostSessionPage* screen = Hosting();
    ASSERT_NE(screen, nullptr);
    // The arrival of a player is enough to start the transfer: within one frame the joiner has a
    // row and has been sent the object count, and Start is held.
    gCarrier->QueuePlayerCreated(2, "Ana");
    Frames(1);
    EXPECT_EQ(screen->rows[1].record, Net().FindPlayer(2));
    EXPECT_EQ(SentTo(kKzMsgObjectCount), (std::vector<int32_t>{2}));
    EXPECT_NE(screen->startButton->held, 0) << "the world is still being sent";
    // The world goes out over many frames and the welcome comes at its end. The limit of 200
    // frames makes a transfer that never ends fail at the next check instead of hanging the test.
    for (int i = 0; i < 200 && SentTo(kKzMsgWelcome).empty(); ++i) {
        Frames(1);
    }
    ASSERT_EQ(SentTo(kKzMsgWelcome), (std::vector<int32_t>{2}));
    // The button and the bar are checked one frame after the welcome was seen, which gives the
    // screen a turn to follow it.
    Frames(1);
    EXPECT_EQ(screen->startButton->held, 0);
    EXPECT_EQ(screen->rows[1].bar->value, screen->total);

    // A chat line goes to the joiner and into the host's own row.
    Type("ready?");
    Key(13);
    EXPECT_STREQ(screen->rows[0].chat->text, "ready?");
    // The receivers are just player 2: the host's own row is filled locally and not by a message
    // to itself.
    EXPECT_EQ(SentTo(kKzMsgText), (std::vector<int32_t>{2}));
    EXPECT_EQ(screen->chatField->text[0], 0);

    // Cancel ends the session and goes back to the start screen.
    Click(screen->cancelButton);
    EXPECT_EQ(Net().sessionRunning, 0);
    EXPECT_EQ(gCarrier->closed, 1);
    EXPECT_NE(Top<KzScreenPage>(), nullptr);
}

TEST_F(KzNetPages, AHostOfAnotherVersionLeadsOutOfTheSession) {
    NewGame();
    ASSERT_NE(Joining(), nullptr);
    // A welcome, type 5 in the first four bytes, whose contents this program does not accept. The
    // version page opens and ownSlot is still 0, so a refused welcome gives the joiner no place in
    // the game. Enter then ends the session.
    const uint8_t welcome[16] = {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0xE8, 0x03, 1, 0};
    gCarrier->QueueMessage(1, welcome, sizeof welcome);
    Frames(1);
    auto* notice = Top<KzVersionPage>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(Net().ownSlot, 0);
    Key(13);
    EXPECT_EQ(Net().sessionRunning, 0);
    EXPECT_EQ(gCarrier->closed, 1);
}

TEST_F(KzNetPages, TheHostLeavingShowsItsPageWhoseOkQuits) {
    NewGame();
    Joining();
    // Player 1 is the host, so its leaving ends the game for this joiner. The page alone must not
    // set quit; that waits for Enter.
    gCarrier->QueuePlayerDestroyed(1);
    Frames(1);
    ASSERT_NE(Top<KzHostLeftPage>(), nullptr);
    EXPECT_EQ(game->quit, 0);
    Key(13);
    EXPECT_EQ(game->quit, 1);
}

TEST_F(KzNetPages, ALostConnectionToTheHostShowsTheNoticeWhoseOkQuits) {
    NewGame();
    Joining();
    gCarrier->QueueSessionLost();
    Frames(1);
    auto* notice = Top<KzHostLeftPage>();
    ASSERT_NE(notice, nullptr);
    std::vector<std::string> texts;
    // A lost connection opens the same page class as a host that leaves, so the text has to tell
    // them apart. The page's elements are of mixed kinds, and the cast passes over those that are
    // no labels.
    KzForEach<KzElement>(notice->elements, [&texts](KzElement* element) {
        if (const auto* label = dynamic_cast<const KzLabel*>(element)) {
            texts.emplace_back(label->text);
        }
    });
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Connection lost."), texts.end());
    Key(13);
    EXPECT_EQ(game->quit, 1);
}

TEST_F(KzNetPages, ACharacterWithAnIdIsMadeAloneOrAskedOfTheHost) {
    NewGame();
    KzRoomServices& services = *gKzRoomServices;
    EXPECT_EQ(services.SendCreateCharacterWithId(1600, "Guard", 3, 0, 0), 1);
    auto* made = dynamic_cast<KzCharacter*>(gKzWorldMgr->FindObject(kStartRoom, 1600));
    ASSERT_NE(made, nullptr) << "alone, this machine is the host";
    EXPECT_EQ(made->name, "Guard");
    // A second request with an id in use also reports 1 but changes nothing: object 1600 is still
    // "Guard", not "Other".
    EXPECT_EQ(services.SendCreateCharacterWithId(1600, "Other", 3, 0, 0), 1);
    EXPECT_EQ(dynamic_cast<KzCharacter*>(gKzWorldMgr->FindObject(kStartRoom, 1600))->name, "Guard");

    // From here this machine is a client. The same call still returns 1, but that now means the
    // request went to player 1; no object 1700 appears in the local world.
    ASSERT_NE(Joining(), nullptr);
    EXPECT_EQ(services.SendCreateCharacterWithId(1700, "Guard", 3, 2, 1), 1);
    EXPECT_EQ(SentTo(kKzMsgCreateCharacterWithId), (std::vector<int32_t>{1})) << "a client asks the host";
    EXPECT_EQ(gKzWorldMgr->FindObject(kStartRoom, 1700), nullptr);
}

// The session screens in both pixel formats: the host's with a joiner half
// way through the world, and a joiner's with the host's count and line.
class KzSessionScreenPicture : public KzNetPages, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    void SetUp() override {
        // The display must be open before KzNetPages::SetUp, because that already starts the game.
        host.OpenDisplay(GetParam());
        KzNetPages::SetUp();
    }
};

TEST_P(KzSessionScreenPicture, ShowsThePlayersTheirProgressAndTheirLines) {
    // Twelve piles are more than the frames below can send, so the picture catches the joiner's
    // bar part of the way.
    KzHostSessionPage* screen = Hosting(12);
    ASSERT_NE(screen, nullptr);
    gCarrier->QueuePlayerCreated(2, "Ana");
    Frames(1);
    const uint8_t hello[10] = {3, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0};
    gCarrier->QueueMessage(2, hello, sizeof hello);
    Frames(7); // rooms 0-240 are empty; two frames of four piles in 250
    // Two frames of four piles make 8 of the 12. Checking this first shows whether a changed
    // picture comes from a different transfer rate or from the drawing.
    EXPECT_EQ(Net().FindPlayer(2)->transferCounter, 8);
    KzExpectGolden(host.display->Frame(), std::string("host-session-") + KzFormatName(GetParam()),
                   GetParam());
}

TEST_P(KzSessionScreenPicture, ShowsTheJoinersScreenWithTheHostsCountAndLine) {
    // As in Hosting, the hero is in no room, so the screen is drawn as before play begins.
    NetworkHero();
    ASSERT_NE(Joining(), nullptr);
    const uint8_t count[8] = {7, 0, 0, 0, 10, 0, 0, 0};
    gCarrier->QueueMessage(1, count, sizeof count);
    const uint8_t hello[10] = {3, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0};
    gCarrier->QueueMessage(1, hello, sizeof hello);
    Frames(2);
    KzExpectGolden(host.display->Frame(), std::string("join-session-") + KzFormatName(GetParam()),
                   GetParam());
}

// In play the room goes on beneath a page that leaves it in view; the page
// stays above the hero and the room.
TEST_P(KzSessionScreenPicture, TheHostLeftNoticeLiesAboveTheHeroInPlay) {
    // Play begins in the first bedroom.
    std::filesystem::copy(std::string(TVX_YARD_DATA_DIR) + "/WDATA/ROOMS/STAGE260.DLL",
                          std::string(host.dir / "install") + "/WDATA/ROOMS/STAGE260.DLL");
    NewGame();
    ASSERT_NE(Joining(), nullptr);
    // A message of type 6 from the host begins play. The mode and the room are then asserted
    // before the host leaves, since otherwise the picture could show the notice over the session
    // screen and prove nothing about the room.
    const uint8_t start[4] = {6, 0, 0, 0};
    gCarrier->QueueMessage(1, start, sizeof start);
    Frames(10);
    ASSERT_EQ(game->gameMode, kKzModePlay);
    ASSERT_EQ(game->roomHost->RoomNumber(), 260);
    gCarrier->QueuePlayerDestroyed(1);
    Frames(10);
    ASSERT_NE(Top<KzHostLeftPage>(), nullptr);
    KzExpectGolden(host.display->Frame(), std::string("host-left-") + KzFormatName(GetParam()), GetParam());
}

// Three pictures in two formats, six cases in all.
INSTANTIATE_TEST_SUITE_P(Formats, KzSessionScreenPicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace
