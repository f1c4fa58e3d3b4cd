// The room host in the running game: module numbers and paths, the order in
// which a visit calls its room, view switches, requests, network message 9
// and the room changes that are refused before anything is torn down. The
// test scene module stands in for rooms 250, 780 and the live game's other
// room and reports every call through the engine interface's debug text.
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzExceptions.h"
#include "game/rooms/host/KzRoomBuild.h"
#include "game/rooms/host/KzRoomModule.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/rooms/host/KzRoomsWiring.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzRegionManager.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzRemoteHero.h"
#include "tests/game/KzTestNet.h"
#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/main/KzLiveGame.h"
#include "tests/game/rooms/KzSavedGames.h"
#include "tests/scenes/framework/KzTestRoomProtocol.h"
#include "scenes/framework/KzRoom.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzSaveGame.h"
#include "platform/files/PlatFile.h"
#include "platform/files/PlatFileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Points at the running fixture's log. debugText takes a plain function that can carry no object,
// so iRecord reaches the log through this global. While it is null, reports are dropped.
std::string* gCalls = nullptr;

// The room's calls: the lines of the test room's log ("Init(0);").
void iRecord(const char* text) {
    // The semicolon is the whole filter: engine text without one is ignored, and text with one is
    // logged whichever caller sent it. The null test covers reports that come while no fixture is
    // listening.
    if (gCalls != nullptr && std::strchr(text, ';') != nullptr) {
        *gCalls += text;
    }
}

// Runs the live game with the test module installed and logs what its rooms report. A test starts
// play itself with NewGame and then compares what Calls() returns. As Calls() also empties the
// log, a bare Calls() discards what the setup steps reported.
class KzRoomsInGame : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        // One module serves under three names, because the host finds a room's module by its file
        // name. Rooms whose file is not copied here can't be entered, and the refusal tests rely
        // on that.
        for (const char* file : {"STAGE250.DLL", "STAGE780.DLL", kOtherModule}) {
            std::filesystem::copy_file(TVX_TEST_MODULE, (host.dir / "install/WDATA/ROOMS") + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        Start();
        // The hook is set after Start() and before a test calls NewGame, so the first room's
        // constructor is already in the log.
        gKzRoomServices->debugText = iRecord;
        gCalls = &calls;
    }
    void TearDown() override {
        // Detached before the game goes, so that what the last room reports while it is torn down
        // is not logged.
        gCalls = nullptr;
        game.reset();
    }
    // The calls since the last look.
    std::string Calls() {
        std::string seen;
        // Swapping with an empty string hands over the log and clears it in one step, so no call
        // is seen twice.
        seen.swap(calls);
        // A frame's Update may come several times; the tests count them.
        return seen;
    }

    std::string calls;
};

// Module, host room and region map are looked up separately and need not agree. Room 705 loads
// module 700 but is hosted as 702 with the regions of 702, while 681 is hosted as itself and takes
// both module and regions from 680.
TEST(KzRoomModule, RoomsShareModulesRecordsAndRegionMaps) {
    struct Case {
        int32_t room, module, host, regions;
    };
    const Case cases[] = {
        {705, 700, 702, 702}, {704, 700, 700, 700}, {701, 700, 701, 701}, {703, 700, 703, 703},
        {681, 680, 681, 680}, {691, 690, 691, 690}, {581, 581, 581, 581}, {589, 581, 589, 589},
        {260, 260, 260, 260}, {263, 260, 260, 260}, {269, 260, 260, 260}, {800, 790, 790, 790},
        {806, 795, 795, 795}, {765, 760, 760, 760}, {767, 762, 762, 762}, {250, 250, 250, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KzModuleRoom(c.room), c.module) << c.room;
        EXPECT_EQ(KzHostRoom(c.room), c.host) << c.room;
        EXPECT_EQ(KzRegionRoom(c.room), c.regions) << c.room;
    }
}

// The path is built from the module's room, not from the room asked for: 586 belongs to module 581
// and so gives STAGE581.DLL. An empty path is the answer for a room that has no module.
TEST(KzRoomModule, OnlyTheGamesModulesGetAPathOfThreeDigits) {
    EXPECT_EQ(KzRoomModulePath(250), "WDATA\\ROOMS\\STAGE250.DLL");
    EXPECT_EQ(KzRoomModulePath(705), "WDATA\\ROOMS\\STAGE700.DLL");
    EXPECT_EQ(KzRoomModulePath(586), "WDATA\\ROOMS\\STAGE581.DLL");
    // 200, 791 and 999 have three digits but no module, so the number's length alone does not
    // decide. The rest are zero, negative or too long for three digits, out to both ends of
    // int32_t.
    for (const int32_t room : {200, 791, 999, 0, -1, -250, 1000, 2500, 100000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(KzRoomModulePath(room), "") << room;
        EXPECT_FALSE(KzHasSceneModule(room)) << room;
    }
}

TEST_F(KzRoomsInGame, AVisitCallsItsRoomInOrderAndTheModuleGoesAfterIt) {
    NewGame(0);
    // Init gets 0 when a room is entered afresh; a room restored from a saved game gets 1 instead.
    // The view is announced only after Init.
    EXPECT_EQ(Calls(), "KzStage999Room();Init(0);OnViewChanged(0);");
    ASSERT_NE(game->roomHost->module, nullptr);
    EXPECT_TRUE(game->roomHost->module->IsLoaded());
    Frames(3);
    EXPECT_EQ(Calls(), "Update();Update();Update();");

    // The second member of a target is the view, which is why OnViewChanged(1) is expected below.
    KzRoomTarget next{kOtherRoom, 1, 0};
    game->ChangeRoom(&next, 0, 0);
    // The old room is shut down and destroyed before the new one is constructed, so two rooms
    // never exist at once during this change.
    EXPECT_EQ(Calls(), "Shutdown();~KzStage999Room();KzStage999Room();Init(0);OnViewChanged(1);");
    EXPECT_EQ(game->previousRoom, kStartRoom);
    ASSERT_NE(game->roomHost->currentView, nullptr);
    // A view's number is ten times its room plus the view's index, so view 1 of room 250 would be
    // 2501.
    EXPECT_EQ(game->roomHost->currentView->Number(), kOtherRoom * 10 + 1);
}

TEST_F(KzRoomsInGame, TheArrivalTargetIsTheLastChangeTakenHoweverItWasAskedFor) {
    NewGame(0);
    EXPECT_EQ(game->arrivalTarget.room, kStartRoom);
    KzRoomTarget next{kOtherRoom, 1, 0};
    game->ChangeRoom(&next, 0, 0);
    EXPECT_EQ(game->arrivalTarget, next) << "a change made directly, not through the pending target";
    // Room 200 has no module, so this change is turned down and must leave the target of the
    // earlier change in place.
    KzRoomTarget refused{200, 0, 3};
    game->ChangeRoom(&refused, 0, 0);
    EXPECT_EQ(game->arrivalTarget, next) << "a refused change is no arrival";
}

TEST_F(KzRoomsInGame, TheRoomShownChangesOnlyItsView) {
    NewGame(0);
    Calls();
    KzRoomHost* shown = game->roomHost;
    KzRoomTarget same{kStartRoom, 0, 0};
    // Room and view both match what is shown, so the room hears nothing at all. With a different
    // view, below, it hears OnViewChanged alone and the host object stays the same one.
    game->ChangeRoom(&same, 0, 0);
    EXPECT_EQ(Calls(), "");
    KzRoomTarget other{kStartRoom, 1, 0};
    game->ChangeRoom(&other, 0, 0);
    EXPECT_EQ(Calls(), "OnViewChanged(1);");
    EXPECT_EQ(game->roomHost, shown);
    EXPECT_EQ(shown->view, 1);
}

TEST_F(KzRoomsInGame, ANewGameInARoomStartsWithTheIconBar) {
    // Both are cleared first, so the checks below can pass only if KzNewGameIn sets them itself.
    gKzInterfaceMgr->panelActive = 0;
    gKzInterfaceMgr->modeIcon = nullptr;
    KzNewGameIn(*game, KzRoomTarget{kStartRoom, 0, 0});
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kStartRoom);
    EXPECT_EQ(gKzInterfaceMgr->panelActive, 1) << "as play from the start screens";
    EXPECT_NE(gKzInterfaceMgr->modeIcon, nullptr) << "so that the mode can be switched";
}

TEST_F(KzRoomsInGame, AnEntryPointGivesWhatTheRoomAsksFor) {
    NewGame(0);
    KzLocation want;
    ASSERT_TRUE(gKzRegionManager->GetLocation(1, want));
    KzVector at;
    double heading = -1.0;
    int32_t region = -2;
    // Only the place, only the heading, all three: each output asked for is
    // written, the others may be left null.
    ASSERT_EQ(gKzRoomServices->GetEntryPoint(1, &at, nullptr, nullptr), 0);
    EXPECT_EQ(at, want.position);
    ASSERT_EQ(gKzRoomServices->GetEntryPoint(1, nullptr, &heading, nullptr), 0);
    EXPECT_DOUBLE_EQ(heading, want.heading);
    // Cleared again, so that the third call has to write the position itself and can't pass on
    // what the first call left.
    at = KzVector{};
    ASSERT_EQ(gKzRoomServices->GetEntryPoint(1, &at, &heading, &region), 0);
    EXPECT_EQ(at, want.position);
    EXPECT_EQ(region, want.region);
    // Zero means success. A location that is negative or beyond the map's gives another value.
    EXPECT_NE(gKzRoomServices->GetEntryPoint(-1, &at, nullptr, nullptr), 0);
    EXPECT_NE(gKzRoomServices->GetEntryPoint(100000, &at, nullptr, nullptr), 0);
}

// The region map's trigger edges and the fights reach the room shown, and
// only it: a room left hears nothing more, the next one does.
TEST_F(KzRoomsInGame, TriggerEdgesAndFightsReachTheRoomShown) {
    KzHero* hero = NewGame(0);
    Calls();
    KzRegionEvents* events = gKzRegionManager->Events();
    ASSERT_NE(events, nullptr);
    // Calls the listener directly, without moving the hero over a trigger. The number must reach
    // the room unchanged.
    events->OnObjectEvent(hero, 7);
    EXPECT_EQ(Calls(), "OnObjectEvent(7);");

    gKzCombatMgr->StartCombat();
    EXPECT_EQ(Calls(), "OnCombatStart();");
    gKzCombatMgr->EndCombat(3);
    EXPECT_EQ(Calls(), "OnCombatEnd(3);");

    events->RequestView(1);
    // A requested view is taken up when a frame runs, not within the request. The frame also logs
    // an Update, so the check below searches the log and does not compare all of it.
    Frames(1);
    EXPECT_EQ(game->roomHost->view, 1);
    EXPECT_NE(Calls().find("OnViewChanged(1);"), std::string::npos);

    KzRoomTarget next{kOtherRoom, 0, 0};
    game->ChangeRoom(&next, 0, 0);
    const std::string change = Calls();
    EXPECT_EQ(change.find("OnObjectEvent"), std::string::npos) << change;
    ASSERT_NE(gKzRegionManager->Events(), nullptr);
    // Events() is asked for again because the pointer in events was taken while the previous room
    // was shown.
    gKzRegionManager->Events()->OnObjectEvent(hero, 2);
    gKzCombatMgr->StartCombat();
    // The whole log is compared, so a listener left over from the first room would show up as a
    // second report.
    EXPECT_EQ(Calls(), "OnObjectEvent(2);OnCombatStart();") << "the new room, once";
}

// A fight stops the ambience and plays the battle music looping; its end
// plays the closing track once and the ambience the fight stopped comes back.
TEST_F(KzRoomsInGame, AFightTakesTheAmbienceAndGivesItBack) {
    NewGame(0);
    gKzRoomServices->StartAmbience(14, 0, 0);
    ASSERT_EQ(gKzRoomServices->IsAmbiencePlaying(), 1);
    gKzCombatMgr->StartCombat();
    EXPECT_EQ(gKzRoomServices->IsAmbiencePlaying(), 0);
    EXPECT_EQ(gKzCombatMgr->battleMusic, KzCombatMgr::kBattleMusic);
    gKzCombatMgr->EndCombat(0);
    EXPECT_EQ(gKzRoomServices->IsAmbiencePlaying(), 0) << "the closing track plays instead";

    // With no closing track the ambience could return at once. It still must not, because the
    // track from the fight before had replaced it and this fight found no ambience to stop.
    gKzCombatMgr->closingTrack = 0;
    gKzCombatMgr->StartCombat();
    gKzCombatMgr->EndCombat(0);
    EXPECT_EQ(gKzRoomServices->IsAmbiencePlaying(), 0) << "the ambience was not playing at the start";

    // The third case has ambience at the start and no closing track at the end, so EndCombat
    // brings the ambience back at once.
    gKzRoomServices->StartAmbience(14, 0, 0);
    gKzCombatMgr->StartCombat();
    gKzCombatMgr->EndCombat(0);
    EXPECT_EQ(gKzRoomServices->IsAmbiencePlaying(), 1);
    Frames(3);
}

TEST_F(KzRoomsInGame, TwoRequestsInAFrameMakeOneChangeToTheSecond) {
    NewGame(0);
    Calls();
    const KzRoomTarget first{kOtherRoom, 0, 0};
    const KzRoomTarget second{kOtherRoom, 1, 0};
    gKzRoomServices->RequestRoomChange(&first, 0);
    gKzRoomServices->RequestRoomChange(&second, 0);
    Frames(1);
    const std::string seen = Calls();
    // The first and last positions agree when Init(0); occurs no more than once. They would also
    // agree if it were absent, so the room and view checks below prove that the change took place.
    EXPECT_EQ(seen.find("Init(0);"), seen.rfind("Init(0);")) << seen;
    EXPECT_NE(seen.find("OnViewChanged(1);"), std::string::npos) << seen;
    EXPECT_EQ(game->roomHost->room, kOtherRoom);
    EXPECT_EQ(game->roomHost->view, 1);
}

// Rooms with no module of the game's, and rooms of the game's whose module
// this install lacks (here 230 and 340), are refused while a room is shown.
TEST_F(KzRoomsInGame, RoomsWithoutAModuleAreRefusedAndTheRoomStays) {
    NewGame(0);
    KzRoomHost* shown = game->roomHost;
    for (const int32_t room : {200, 791, 230, 340}) {
        Calls();
        KzRoomTarget target{room, 0, 0};
        game->ChangeRoom(&target, 0, 0);
        EXPECT_EQ(game->roomHost, shown) << room;
        // The refusal comes before any teardown: the room gets neither Shutdown nor a view change.
        // The frame that follows shows that it is still being updated.
        EXPECT_EQ(Calls(), "") << "nothing of the room was called";
        Frames(1);
        EXPECT_EQ(Calls(), "Update();");
    }
}

TEST_F(KzRoomsInGame, AChangeTellsEveryPlayerWithMessageNine) {
    KzHero* hero = NewGame(0);
    std::vector<uint8_t> body;
    KzByteWriter state;
    // Saved before the change, as the expected tail of the message: the hero's state must go out
    // just as it stood when the change was asked for.
    hero->Save(state);
    {
        KzTestNet session;
        // The one other player, with id 7, is why exactly one message is sent and why it is
        // addressed to 7.
        KzRemoteHero other(7);
        KzRoomTarget next{kOtherRoom, 0, 0};
        game->ChangeRoom(&next, 0, 0);
        ASSERT_EQ(session.carrier->sent.size(), 1u);
        EXPECT_EQ(session.carrier->sent[0].to, 7);
        EXPECT_EQ(session.carrier->sent[0].flags, kPlatSendGuaranteed);
        // Copied out because the session and its carrier end with this block.
        body = session.carrier->sent[0].bytes;
    }
    const auto& m = body;
    ASSERT_EQ(m.size(), 12u + static_cast<size_t>(hero->GetSaveSize()));
    // The message starts with 12 bytes: the number 9 and three zeros, the room, the hero's id,
    // then four zeros. Room and id are two bytes each, low byte first, so room 780 would be 0x0C,
    // 0x03. The hero's saved state follows.
    const uint8_t head[12] = {9,
                              0,
                              0,
                              0,
                              kOtherRoom & 0xFF,
                              kOtherRoom >> 8,
                              static_cast<uint8_t>(hero->id),
                              static_cast<uint8_t>(hero->id >> 8),
                              0,
                              0,
                              0,
                              0};
    EXPECT_EQ(std::vector<uint8_t>(m.begin(), m.begin() + 12), std::vector<uint8_t>(head, head + 12));
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 12, m.end()), state.Data());
}

// Another view of the room shown changes no room: the others are told
// nothing, and the remote hero in the room stays there on this machine.
TEST_F(KzRoomsInGame, AnotherViewOfTheRoomShownSendsNoMessageNine) {
    NewGame(0);
    KzTestNet session;
    auto* other = new KzRemoteHero(7, gKzWorldMgr->TakeObjectId());
    // The remote hero must be in the room and active beforehand, or finding it active after the
    // view change would prove nothing.
    gKzWorldMgr->AddObject(kStartRoom, other, 0);
    ASSERT_EQ(other->active, 1);
    KzRoomTarget sameRoom{kStartRoom, 1, 0};
    game->ChangeRoom(&sameRoom, 0, 0);
    EXPECT_EQ(game->roomHost->view, 1);
    size_t roomChanges = 0;
    for (const auto& message : session.carrier->sent) {
        // Other messages may be sent, so only those whose first byte is 9 are counted. The test
        // for an empty message has to come before its first byte is read.
        roomChanges += !message.bytes.empty() && message.bytes[0] == 9 ? 1 : 0;
    }
    EXPECT_EQ(roomChanges, 0u);
    EXPECT_EQ(other->active, 1);
    gKzWorldMgr->DeleteObject(other, 0);
}

TEST_F(KzRoomsInGame, TheBedroomIsThePlayersOwnAndTheBusyCounterStartsAfresh) {
    KzHero* hero = NewGame(0);
    // Blocked twice, so that a change that undid just one block would still leave the counter
    // above zero and fail the check at the end.
    hero->BlockInput();
    hero->BlockInput();
    KzTestNet session;
    session.net.ownSlot = 3;
    KzRemoteHero other(7);
    // The fixture does not install module 260, which serves room 263 too. Without the overwrite
    // option copy_file throws if the file is already there.
    std::filesystem::copy_file(TVX_TEST_MODULE, host.dir / "install/WDATA/ROOMS/STAGE260.DLL");
    KzRoomTarget bedroom{260, 0, 0};
    game->ChangeRoom(&bedroom, 0, 0);
    ASSERT_NE(game->roomHost, nullptr);
    // Room 260 was asked for, but the player in slot 3 gets 260 + 3 = 263.
    EXPECT_EQ(game->roomHost->room, 263);
    ASSERT_EQ(session.carrier->sent.size(), 1u);
    const auto& sent = session.carrier->sent[0].bytes;
    // The room is read back low byte first: 263 is sent as 7 and 1, and 7 + 1 * 256 = 263.
    EXPECT_EQ(sent[4] | sent[5] << 8, 263) << "260 + the player's slot";
    EXPECT_EQ(hero->busy, 0);
}

} // namespace

namespace {

// The test room's state block, through its request.
uint8_t* iStateBlockOf(KzRoom* room) {
    // The room answers by writing the block's address into the request as an integer. The address
    // belongs to the room object asked, so it has to be fetched again after a load has built a new
    // one.
    KzTestRequest request;
    request.command = kKzTestStateBlock;
    room->OnMessage(kKzTestRequest, &request);
    return reinterpret_cast<uint8_t*>(request.result);
}

TEST_F(KzRoomsInGame, ASavedGameComesBackInItsRoomWithTheRoomsStateAndView) {
    KzHero* hero = NewGame(0);
    KzRoomTarget side{kStartRoom, 1, 0};
    game->ChangeRoom(&side, 0, 0);
    ASSERT_EQ(hero->MoveToLocation(1), 1);
    // Gives the hero time to walk, so that the saved position differs from the one a new game
    // starts with.
    Frames(60);
    const KzVector stood = hero->position;
    // An arbitrary mark in the room's state. It is wiped after saving and the hero is moved away,
    // so both can return only from the saved game.
    iStateBlockOf(game->roomHost->roomObject)[5] = 0x5A;
    const std::vector<uint8_t> saved = iSaved(*game);
    ASSERT_FALSE(saved.empty());

    iStateBlockOf(game->roomHost->roomObject)[5] = 0;
    hero->position = KzVector{1.0, 1.0, 0.0};
    Calls();
    ASSERT_EQ(iLoad(*game, saved), 0) << game->saves.LastError();
    const std::string seen = Calls();
    // The state block is fetched between construction and Init, so the saved state can be in place
    // when Init(1) runs. The view saved, 1, is announced last.
    EXPECT_NE(seen.find("KzStage999Room();GetStateBlock();Init(1);OnViewChanged(1);"), std::string::npos)
        << seen;
    EXPECT_EQ(seen.find("Init(0);"), std::string::npos) << seen;
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(iStateBlockOf(game->roomHost->roomObject)[5], 0x5A);
    ASSERT_NE(game->roomHost->currentView, nullptr);
    EXPECT_EQ(game->roomHost->currentView->CameraIndex(), 1);
    ASSERT_NE(game->hero, nullptr);
    // Compared exactly, without a tolerance: the position must survive saving and loading
    // unrounded. The hero is read from the game again and not through the pointer taken before the
    // load.
    EXPECT_EQ(game->hero->position, stood);
}

TEST_F(KzRoomsInGame, ASavedGameOfAnotherRoomOrAnotherStateLengthIsRefused) {
    NewGame(0);
    const std::vector<uint8_t> saved = iSaved(*game);
    KzSaveImage image;
    std::string error;
    // The bad games are made by changing a decoded image and encoding it again, so each is well
    // formed as a file and is refused for what it says.
    ASSERT_TRUE(KzSaveGame::Decode(saved.data(), saved.size(), image, error)) << error;
    KzRoomHost* shown = game->roomHost;
    KzHero* hero = game->hero;

    // Four reasons to refuse: a room number out of range, a room with no module, a state block cut
    // to 100 bytes, and another room that has a module but whose state is 12 bytes long.
    KzSaveImage badRoom = image;
    badRoom.place.room = 9999;
    KzSaveImage noModule = image;
    noModule.place.room = 200;
    KzSaveImage shortState = image;
    shortState.roomState.resize(100);
    KzSaveImage otherModule = image;
    otherModule.place.room = kOtherRoom;
    otherModule.roomState.resize(12);
    for (const KzSaveImage* bad : {&badRoom, &noModule, &shortState, &otherModule}) {
        Calls();
        EXPECT_NE(iLoad(*game, KzSaveGame::Encode(*bad)), 0);
        EXPECT_FALSE(game->saves.LastError().empty());
        // The checks come before anything is replaced, so host and hero must be the very same
        // objects as before the load.
        EXPECT_EQ(game->roomHost, shown) << game->saves.LastError();
        EXPECT_EQ(game->hero, hero);
        Calls(); // what the checks asked of a room's module
        Frames(1);
        EXPECT_EQ(Calls(), "Update();") << "the game runs on";
    }
}

} // namespace

namespace {

// Hooks set by a room point at code inside its module. Once the room is left that module may be
// unloaded, and calling a hook that remained would jump into memory that is gone. The test has the
// room set its hooks, leaves it, and then does things that would set them off.
TEST_F(KzRoomsInGame, NothingCallsIntoAModuleOnceItsRoomIsLeft) {
    KzHero* hero = NewGame(0);
    KzTestRequest request;
    request.command = kKzTestHooks;
    // Request arguments are integers, so the tree's address is passed as one.
    request.a[0] = reinterpret_cast<intptr_t>(gKzRoomServices->GetDefaultMessageTree());
    request.a[1] = 60346; // 40 ms
    game->roomHost->roomObject->OnMessage(kKzTestRequest, &request);
    // Shows that the hooks really were set; without this the null checks after the change would
    // pass for a room that had set none.
    ASSERT_NE(hero->notifyHook, nullptr);
    ASSERT_NE(gKzRoomServices->FindRoomTableEntry(11), nullptr);

    KzRoomTarget next{kOtherRoom, 0, 0};
    game->ChangeRoom(&next, 0, 0);
    EXPECT_EQ(hero->notifyHook, nullptr);
    EXPECT_EQ(hero->attackCallback, nullptr);
    EXPECT_EQ(hero->inputHook, nullptr);
    EXPECT_EQ(hero->keyboardHook, nullptr);
    EXPECT_EQ(hero->arrival, nullptr);
    EXPECT_EQ(gKzCombatMgr->musicHook, nullptr);
    EXPECT_EQ(gKzRoomServices->FindRoomTableEntry(11), nullptr);
    EXPECT_EQ(gKzRoomServices->roomMessageTree, nullptr);

    // A cast of 101511 and a throw at the floor ahead, finished at once.
    gKzInterfaceMgr->SetMoveMode(1);
    gKzInventoryMgr->SetEquipSlot(0, nullptr, 0);
    hero->stats.SetSpellValue(11, 100);
    // Adds two of the item, takes it as the chosen one and uses it on a point 6 units from the
    // hero along x. The choice is cleared afterwards so that the later clicks are plain ones.
    const auto act = [&](int32_t item) {
        gKzInterfaceMgr->chosenItem = gKzInventoryMgr->Add(item, 2, 0);
        KzRoomEvent event;
        event.approach = 0;
        event.noun = 11; // a spot of the room, so not a walk
        event.target = hero->position.Add(KzVector{6.0, 0.0, 0.0});
        hero->cursorTarget = event.target;
        gKzRoomServices->DoCursorAction(&event);
        gKzInterfaceMgr->chosenItem = nullptr;
    };
    act(101511);
    EXPECT_NE(gKzRoomServices->itemUseBlock, nullptr) << "cast";
    // The count before act() adds its two, or 0 if the hero has none. Two added and one thrown
    // leaves one more than before.
    const int32_t knives =
        gKzInventoryMgr->Find(101110, 0) != nullptr ? gKzInventoryMgr->Find(101110, 0)->count : 0;
    act(101110);
    ASSERT_NE(gKzInventoryMgr->Find(101110, 0), nullptr);
    EXPECT_EQ(gKzInventoryMgr->Find(101110, 0)->count, knives + 1) << "one of the two thrown";

    // Frames while the sound ends, a walk with its arrival, and clicks.
    Calls();
    Frames(20);
    const int32_t point[2] = {320, 380};
    gKzRoomServices->DoCursorActionAt(point, nullptr);
    // Long enough for the walk begun by the click to arrive, which is when an arrival hook left
    // behind would be called.
    Frames(200);
    gKzRoomServices->DoCursorActionAt(point, nullptr);
    Frames(5);
    const std::string seen = Calls();
    // Each hook of the test room would log its own name, so finding any of these words means that
    // a call still went into the room that was left.
    for (const char* hook : {"Notify", "Attack", "Input", "Keys", "Arrival", "Music", "SoundDone"}) {
        EXPECT_EQ(seen.find(hook), std::string::npos) << hook << " in " << seen;
    }
}

} // namespace
