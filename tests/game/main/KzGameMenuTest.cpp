// The game menu in the running game: its buttons by situation, the keys and
// Resume that only close it, the quit question's branches, saving and
// restoring through the file page with outside names reduced to plain ones,
// the chat line and the players page against a network double, and the tips.
#include "tests/game/main/KzFrontEnd.h"

#include "tests/game/KzGolden.h"

#include "game/frame/KzMessageTree.h"
#include "game/ui/KzCharacterSheetPage.h"
#include "game/ui/KzChatPage.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzGameMenuPage.h"
#include "game/ui/KzGameMenuTips.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzKeysPage.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzPlayersPage.h"
#include "game/ui/KzScreenPage.h"
#include "game/ui/KzTextField.h"
#include "game/net/KzNetMessages.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzAttack.h"
#include "tests/game/KzTestNet.h"
#include "game/world/KzRemoteHero.h"
#include "game/world/KzRoomHost.h"

#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What went out in messages of a type: the addressee and the bytes.
std::vector<PlatRecordingCarrier::Sent> iSentOfType(const PlatRecordingCarrier& carrier, uint8_t type) {
    std::vector<PlatRecordingCarrier::Sent> out;
    for (const auto& sent : carrier.sent) {
        // The type is the first byte of a message; the test for empty comes first so that bytes[0]
        // is not read from a message without bytes.
        if (!sent.bytes.empty() && sent.bytes[0] == type) {
            out.push_back(sent);
        }
    }
    return out;
}

// The fixture swaps the network manager: a test that needs a session makes one with WithNetwork,
// and TearDown puts back the manager that stood there after Start.
class KzGameMenu : public KzFrontEnd {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        Start();
        standIn = gKzNetMgr;
    }
    void TearDown() override {
        // The session goes first and the global is set after it, so that gKzNetMgr ends at the
        // game's own manager and not at one owned by the destroyed session.
        session.reset();
        gKzNetMgr = standIn;
    }
    // A session of this machine as host or client, with the hero its player.
    void WithNetwork(int32_t host) {
        // Without this reset the assignment below would build the new session while the old one
        // still lives, and then destroy the old one last.
        session.reset();
        session = std::make_unique<KzTestNet>(1, host);
    }
    // Valid only after WithNetwork, since session is null until then.
    KzNetMgr& Net() { return session->net; }
    static KzPoint At(const KzButton* button) { return KzPoint{button->graphic->x, button->graphic->y}; }

    std::unique_ptr<KzTestNet> session;
    KzNetMgr* standIn = nullptr;
};

TEST_F(KzGameMenu, ItsButtonsFollowTheGameThatRuns) {
    const struct {
        const char* what;
        int32_t network; // -1 none, 0 a client, 1 the host
        std::vector<int32_t> flags;
        bool inRoom;
        int32_t busy;
        bool saveHeld;
        bool tips;
        KzPoint list;
    } cases[] = {
        {"before a room", -1, {}, false, 0, true, false, {276, 253}},
        {"in a room", -1, {}, true, 0, false, false, {276, 253}},
        {"busy hero", -1, {}, true, 1, true, false, {276, 253}},
        {"tips", -1, {382, 231}, true, 0, false, true, {215, 253}},
        {"tips over", -1, {382, 231, 401}, true, 0, false, false, {276, 253}},
        {"network host", 1, {382, 231}, true, 0, false, false, {276, 253}},
        {"network client", 0, {}, true, 0, true, false, {276, 253}},
    };
    for (const auto& c : cases) {
        // The cases share one running game, so flags, room and hero of the case before are cleared
        // first.
        game->ResetGame();
        if (c.inRoom) {
            NewGame()->busy = c.busy;
        } else {
            // Without a room there is no hero to start with; setting play mode is enough for Esc
            // to open the menu.
            game->gameMode = kKzModePlay;
        }
        // The flags are set after NewGame, on the state the menu will read. 382 and 231 together
        // bring up the Tips button, and 401 or a network session takes it away again.
        for (const int32_t flag : c.flags) {
            game->gameState->SetFlag(flag, true);
        }
        if (c.network >= 0) {
            WithNetwork(c.network);
        }
        KzGameMenuPage* menu = OpenMenu();
        ASSERT_NE(menu, nullptr) << c.what;
        EXPECT_EQ(game->paused, 1);
        EXPECT_EQ(menu->saveButton->held, c.saveHeld ? 1 : 0) << c.what;
        EXPECT_EQ(menu->tipsButton != nullptr, c.tips) << c.what;
        // A session of either kind adds the players button and removes Restore. Save is a
        // different matter: it stays open to the host and is held for the client.
        EXPECT_EQ(menu->playersButton != nullptr, c.network >= 0) << c.what;
        EXPECT_EQ(menu->restoreButton == nullptr, c.network >= 0) << c.what;
        EXPECT_EQ(At(menu->listButton), c.list) << c.what;
        EXPECT_EQ(At(menu->saveButton), (KzPoint{337, 173}));
        if (c.tips) {
            EXPECT_LT(menu->tipsButton->number, menu->restoreButton->number) << "Tips comes first";
            EXPECT_EQ(At(menu->tipsButton), (KzPoint{337, 253}));
        }
        // The menu was built for this session, so the pages close before the session they refer to
        // is destroyed.
        Ui().CloseAllPages();
        session.reset();
    }
}

// The hero pointer is compared as well as the mode, because a restart or a restore would also
// leave the game in play mode but need not keep this hero.
TEST_F(KzGameMenu, EscEnterAndResumeOnlyCloseIt) {
    KzHero* hero = NewGame();
    for (int way = 0; way < 3; ++way) {
        KzGameMenuPage* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        if (way == 0) {
            Key(27);
        } else if (way == 1) {
            Key(13);
        } else {
            Click(menu->resumeButton);
        }
        EXPECT_EQ(Ui().currentPage, nullptr) << way;
        EXPECT_EQ(game->quit, 0);
        EXPECT_EQ(game->hero, hero);
        EXPECT_EQ(game->gameMode, kKzModePlay);
        // The pause is read after a frame has run, not right after the page closes.
        Frames(1);
        EXPECT_EQ(game->paused, 0) << "play goes on";
    }
}

// The buttons are numbered from 1 in the table and from 0 in the page. Button 1 leaves the program
// without a network, but in a session it ends the session and shows the start screen, with quit
// still 0; button 3 also drops the hero and fades the ambience over 1000.
TEST_F(KzGameMenu, TheQuitQuestionLeavesPlaysOnOrGoesBackToTheStartScreen) {
    const struct {
        int32_t button;
        bool network;
        int32_t quit;
        int32_t ended;
        bool startScreen;
        bool heroKept;
        int32_t fadeOut; // of the ambience, on the way back
    } cases[] = {{1, false, 1, 0, false, true, 0},
                 {1, true, 0, 1, true, true, 0}, // the session ends and the start screen shows
                 {2, false, 0, 0, false, true, 0},
                 {3, false, 0, 0, true, false, 1000}};
    // Static, so that the lambda below can write it without a capture.
    static int32_t fadeOut = 0;
    Ui().stopAmbience = [](int32_t ms) { fadeOut = ms; };
    for (const auto& c : cases) {
        game->quit = 0;
        fadeOut = 0;
        NewGame();
        if (c.network) {
            WithNetwork(1);
        }
        Click(OpenMenu()->quitButton);
        auto* question = Top<KzMessageBoxPage>();
        ASSERT_NE(question, nullptr);
        // One page on the stack means the question stands alone: had the menu stayed open beneath
        // it, the count would be 2.
        EXPECT_EQ(Ui().pageStack.Count(), 1) << "the menu is closed already";
        EXPECT_STREQ(question->buttons[2]->name, "Start screen");
        Click(question->buttons[c.button - 1]);
        EXPECT_EQ(game->quit, c.quit) << c.button;
        // Three of the four cases have no session; they count as 0 closed, which spares a look
        // through a null pointer.
        EXPECT_EQ(session != nullptr ? session->carrier->closed : 0, c.ended) << c.button;
        EXPECT_EQ(Top<KzScreenPage>() != nullptr, c.startScreen) << c.button;
        EXPECT_EQ(game->hero != nullptr, c.heroKept) << c.button;
        EXPECT_EQ(fadeOut, c.fadeOut) << c.button;
        Ui().CloseAllPages();
        session.reset();
    }
}

// The day is the marker for what was loaded: saved as 7, changed to 9, and 7 again after the
// restore. The value 11 later shows that a failed restore leaves the state alone.
TEST_F(KzGameMenu, ATypedNameSavesAsAPlainNameInsideSavedGamesAndRestoresFromIt) {
    NewGame();
    game->gameState->day = 7;
    Click(OpenMenu()->saveButton);
    auto* files = Top<KzFilePage>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->mode, KzFilePage::kSave);
    Type("a/../../b");
    Key(13);
    EXPECT_EQ(Ui().currentPage, nullptr);
    const std::filesystem::path user = PlatFileSystem::Current().UserRoot();
    std::vector<std::string> written;
    // The whole user folder is searched, not just Saved Games, so a file written to another place
    // below it would turn up in the list and fail the comparison.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(user)) {
        if (entry.is_regular_file() && entry.path().extension() == ".SAV") {
            written.push_back(std::filesystem::relative(entry.path(), user).string());
        }
    }
    EXPECT_EQ(written, (std::vector<std::string>{"Saved Games/b.SAV"}));

    game->gameState->day = 9;
    Click(OpenMenu()->restoreButton);
    files = Top<KzFilePage>();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->names, (std::vector<std::string>{"b"}));
    // A click on a row only copies its name into the field; the restore itself waits for OK.
    Click(files->rowLabels[0]);
    EXPECT_STREQ(files->nameField->text, "b");
    Click(files->okButton);
    EXPECT_EQ(game->gameState->day, 7);
    EXPECT_EQ(game->gameMode, kKzModePlay);
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kStartRoom);

    // A file that is no saved game changes nothing.
    const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
    // The file is written straight to the folder with the right extension, so the name is accepted
    // and it is the content that must be refused.
    ASSERT_TRUE(PlatWriteFileAtomically(PlatFileSystem::Current().PathForWrite("Saved Games\\junk.SAV"), junk,
                                        sizeof junk));
    game->gameState->day = 11;
    Click(OpenMenu()->restoreButton);
    Type("junk");
    Key(13);
    EXPECT_EQ(game->gameState->day, 11);
    ASSERT_NE(game->hero, nullptr);
}

// Both kinds of slash end a folder part, and what follows the last one is the name: "..\..\c"
// leaves "c". A typed extension gives way to that of the mode, so "plain.sav" becomes "plain.SAV".
// A name of dots, an empty one after "a/", and a mode without a folder make no path.
TEST_F(KzGameMenu, BuildPathKeepsOnlyAPlainNameInTheFolderOfTheMode) {
    const struct {
        int32_t mode;
        const char* typed;
        const char* path; // null: none
    } cases[] = {
        {KzFilePage::kSave, "a/../../b", "Saved Games\\b.SAV"},
        {KzFilePage::kEndSave, "..\\..\\c", "Saved Games\\c.SAV"},
        {KzFilePage::kRestore, "plain.sav", "Saved Games\\plain.SAV"},
        {KzFilePage::kImport, "/etc/hero", "Imports\\hero.CH5"},
        {KzFilePage::kSave, "..", nullptr},
        {KzFilePage::kSave, "a/", nullptr},
        {99, "name", nullptr},
    };
    for (const auto& c : cases) {
        KzFilePage* page = KzFilePage::Open(c.mode, nullptr, 0);
        Type(c.typed);
        char path[KzFilePage::kPathSize];
        EXPECT_EQ(page->BuildPath(path, sizeof path), 0) << "nothing before OK";
        // Set by hand in place of a click on OK, so the page stays open and no file is saved or
        // loaded while its path is looked at.
        page->chosen = 1;
        const int32_t made = page->BuildPath(path, sizeof path);
        EXPECT_EQ(made != 0, c.path != nullptr) << c.typed;
        // The buffer has no starting value, so it is read only where a path is expected.
        if (c.path != nullptr) {
            EXPECT_STREQ(path, c.path);
        }
        Ui().CloseAllPages();
    }
}

// The Enter that sends the line is the chat key too: held down as the page
// takes it, it belongs to the page and opens no new chat line; the next
// press does.
TEST_F(KzGameMenu, TheEnterThatSendsAChatLineOpensNoNewOne) {
    // Two ways of input are at work: SetKeyDown sets the key state that the frames look at, while
    // Key sends the press to the page. The real Enter does both, and the test has to give both in
    // the right order.
    NewGame();
    WithNetwork(1);
    // A local of the test, so this player is destroyed before TearDown destroys the session.
    KzRemoteHero other(2);
    host.input.SetKeyDown(13, true);
    Frames(2);
    ASSERT_NE(Top<KzChatPage>(), nullptr);
    host.input.SetKeyDown(13, false);
    Frames(1);
    Type("hello");
    host.input.SetKeyDown(13, true);
    Key(13);
    // The key is still down during these frames. If the page's Enter were not counted as used, the
    // held key would open a second chat line here.
    Frames(3);
    EXPECT_EQ(Ui().currentPage, nullptr);
    host.input.SetKeyDown(13, false);
    // The frame with the key up must run, or the press after it would look like the same long one.
    Frames(1);
    host.input.SetKeyDown(13, true);
    Frames(2);
    EXPECT_NE(Top<KzChatPage>(), nullptr);
    host.input.SetKeyDown(13, false);
    EXPECT_EQ(iSentOfType(*session->carrier, 3).size(), 1u);
}

// The hero's pools go to the other players when they change (property
// 258 of message 19): the other machines' portraits of the hero follow.
TEST_F(KzGameMenu, TheHerosGaugesGoToTheOtherPlayers) {
    KzHero* hero = NewGame();
    WithNetwork(1);
    KzRemoteHero other(2);
    KzAttackRecord blow;
    blow.kind = kKzAttackBlow;
    blow.strength = 30;
    // Read before the blow lands, as the expected value is this one less the strength of 30.
    const int32_t before = hero->stats.GetRaw(KzStats::kHealth);
    DeliverAttack(*hero, blow, 0);
    std::vector<int32_t> health;
    for (const auto& sent : iSentOfType(*session->carrier, 19)) {
        // The property number is read at byte 8 and its value at byte 12; the length is tested
        // first, so a shorter message is passed over and not read beyond its end.
        if (sent.bytes.size() >= 36 && KzGetU16(sent.bytes.data(), 8) == KzPlayerCharacter::kGaugeProperty) {
            health.push_back(KzGetI32(sent.bytes.data(), 12));
        }
    }
    ASSERT_FALSE(health.empty());
    // Several messages may carry the gauge, and the last one is what the other machines end up
    // showing.
    EXPECT_EQ(health.back(), before - 30);
}

TEST_F(KzGameMenu, TheChatLineGoesToEveryPlayerFromTheChatKey) {
    NewGame();
    WithNetwork(1);
    KzRemoteHero other(2);
    host.input.SetKeyDown(13, true); // Enter: the chat action
    // The page opens a frame after the key is seen, so one frame shows nothing yet and the second
    // brings the chat.
    Frames(1);
    EXPECT_EQ(Ui().currentPage, nullptr) << "the page comes the frame after";
    Frames(1);
    auto* chat = Top<KzChatPage>();
    ASSERT_NE(chat, nullptr);
    host.input.SetKeyDown(13, false);
    Type("hello, all");
    Key(13);
    EXPECT_EQ(Ui().currentPage, nullptr);
    Frames(2);
    EXPECT_EQ(Ui().currentPage, nullptr) << "no new chat without a new press";
    // An empty line goes too, and a long one is cut at 128 characters.
    Ui().ShowPage(new KzChatPage(), 0);
    Click(Top<KzChatPage>()->sendButton);
    Ui().ShowPage(new KzChatPage(), 0);
    Type(std::string(200, 'x'));
    Key(13);
    const auto texts = iSentOfType(*session->carrier, 3);
    ASSERT_EQ(texts.size(), 3u);
    auto text = [](const PlatRecordingCarrier::Sent& sent) {
        // The text starts after four bytes and is read up to its terminating zero, which the
        // message therefore has to contain, even for the empty line.
        return std::string(reinterpret_cast<const char*>(sent.bytes.data() + 4));
    };
    EXPECT_EQ(text(texts[0]), "hello, all");
    EXPECT_EQ(texts[0].to, 2) << "to every other player";
    EXPECT_EQ(text(texts[1]), "");
    EXPECT_EQ(text(texts[2]), std::string(128, 'x'));
}

TEST_F(KzGameMenu, ThePlayersPageShowsEachPlayersPingOnceItIsTimed) {
    KzHero* self = NewGame();
    WithNetwork(1);
    KzRemoteHero ann(2), ben(3);
    ann.name = "Ann";
    ben.name = "Ben";
    Net().players.InsertAfter(&self->netLink, &ann.netLink); // Ann, this player, Ben
    Click(OpenMenu()->playersButton);
    auto* players = Top<KzPlayersPage>();
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(Net().playersPage, 1);
    // The rows follow the order of the player list: 0 is Ann, 1 is this player and 2 is Ben.
    EXPECT_STREQ(players->nameLabels[0]->text, "Ann");
    EXPECT_STREQ(players->nameLabels[2]->text, "Ben");
    EXPECT_STREQ(players->timeLabels[0]->text, "--");
    EXPECT_STREQ(players->timeLabels[2]->text, "--");
    // The loop stops at the frame that sends the first ping, so what is collected below is a
    // single round. The limit of 260 frames ends the wait if none is sent.
    for (int i = 0; i < 260 && iSentOfType(*session->carrier, 0).empty(); ++i) {
        Frames(1);
    }
    std::vector<int32_t> pings;
    for (const auto& sent : iSentOfType(*session->carrier, 0)) {
        pings.push_back(sent.to);
    }
    EXPECT_EQ(pings, (std::vector<int32_t>{2, 3})) << "every five seconds, not to this player";
    // Stands in for an answer from Ann. The page shows the time in its next frame and sets it back
    // to 0, so a time is taken up once; Ben, who has none, keeps his dashes.
    ann.pingTime = 42;
    Frames(1);
    EXPECT_STREQ(players->timeLabels[0]->text, "42");
    EXPECT_EQ(ann.pingTime, 0);
    EXPECT_STREQ(players->timeLabels[2]->text, "--");
    Key(27);
    // The flag was 1 while the page was open and must drop when it closes.
    EXPECT_EQ(Net().playersPage, 0);
}

TEST_F(KzGameMenu, TheTipsGoRoundAfterTheEighth) {
    KzMessageTree ui(160);
    // The counter is static and outlives a page and a test, so it gets a known start here.
    KzGameMenuTips::counter = 0;
    for (int32_t call = 0; call < 9; ++call) {
        KzGameMenuTips::Show(1);
        auto* box = Top<KzMessageBoxPage>();
        ASSERT_NE(box, nullptr);
        // Calls 0 to 7 show texts 80 to 87, and call 8 is back at 80.
        EXPECT_STREQ(box->text, ui.GetText(159, 0, 80 + call % 8, 1)) << call;
        Ui().CloseAllPages();
    }
    KzGameMenuTips::Show(0);
    EXPECT_STREQ(Top<KzMessageBoxPage>()->text, ui.GetText(159, 0, 120, 1));
    // Nine tips leave the counter at 1, and the closing text makes it 2, which is why the menu's
    // Tips button below shows text 82.
    EXPECT_EQ(KzGameMenuTips::counter, 2) << "the closing text moves the counter on too";
    Ui().CloseAllPages();
    // From the menu: flag 628 clear, the tips themselves.
    NewGame();
    game->gameState->SetFlag(382, true);
    game->gameState->SetFlag(231, true);
    Click(OpenMenu()->tipsButton);
    EXPECT_STREQ(Top<KzMessageBoxPage>()->text, ui.GetText(159, 0, 82, 1));
    Ui().CloseAllPages();
    KzGameMenuPage* menu = OpenMenu();
    Click(menu->keysButton);
    EXPECT_NE(Top<KzKeysPage>(), nullptr);
}

TEST_F(KzGameMenu, TheCharacterSheetLightsItsIconAndItsMenuButtonOpensTheMenu) {
    KzHero* hero = NewGame();
    std::snprintf(hero->stats.name, sizeof hero->stats.name, "%s", "Tester");
    Ui().ActivatePanel(); // as play begins
    ASSERT_NE(Ui().characterIcon, nullptr);
    // The frame of the unlit icon is kept before the sheet opens, to compare with once it has
    // closed.
    const int32_t dark = Ui().characterIcon->framePos;
    auto* sheet = new KzCharacterSheetPage();
    Ui().ShowPage(sheet, 1);
    EXPECT_NE(Ui().characterIcon->framePos, dark);
    // The hero's name heads it.
    bool named = false;
    for (KzListNode* n = sheet->elements.First(); n != nullptr; n = n->Next()) {
        // The list holds elements of several kinds; the dynamic cast gives null for those that are
        // no label, and these are skipped.
        auto* label = dynamic_cast<KzLabel*>(static_cast<KzElement*>(n));
        named = named || (label != nullptr && std::string(label->text) == "Tester");
    }
    EXPECT_TRUE(named);
    // The button must close the sheet as well as open the menu: the icon is dark again and the
    // stack holds one page, not two.
    Click(sheet->menuButton);
    EXPECT_EQ(Top<KzCharacterSheetPage>(), nullptr);
    ASSERT_NE(Top<KzGameMenuPage>(), nullptr);
    EXPECT_EQ(Ui().characterIcon->framePos, dark);
    EXPECT_EQ(Ui().pageStack.Count(), 1);
    // Enter and Esc close a sheet.
    Ui().CloseAllPages();
    for (const int32_t key : {13, 27}) {
        Ui().ShowPage(new KzCharacterSheetPage(), 1);
        Key(key);
        EXPECT_EQ(Ui().currentPage, nullptr) << key;
    }
}

// The menu over the play, in both pixel formats.
class KzGameMenuPicture : public KzFrontEnd, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    void SetUp() override {
        KzFrontEnd::SetUp();
        // The display gets its format before Start, so the game comes up with it already set.
        host.OpenDisplay(GetParam());
        Start();
    }
};

TEST_P(KzGameMenuPicture, ShowsItsPanelOverThePlay) {
    NewGame();
    Frames(2);
    ASSERT_NE(OpenMenu(), nullptr);
    // Frames have to run after the menu opens, since the picture is taken from the display and not
    // from the page.
    Frames(3);
    KzExpectGolden(host.display->Frame(), std::string("game-menu-") + KzFormatName(GetParam()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Formats, KzGameMenuPicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace
