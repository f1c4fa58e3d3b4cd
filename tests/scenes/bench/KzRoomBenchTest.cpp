// The room bench on the test module (STAGE999.DLL) as the start room's
// module: a scenario's game state on entry, a click that reaches the room's
// HandleEvent with its noun, the keys said read back from the trace, the
// manual clock, a restore that hands the room its saved state block with
// Init(1), and the network flag. Also the example a room's test follows.
#include "tests/scenes/bench/KzRoomBench.h"

#include "game/net/KzNetMgr.h"
#include "game/world/KzHero.h"
#include "platform/files/PlatFileSystem.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/scenes/framework/KzTestRoomProtocol.h"
#include "tools/scenario/TvxScenarioGame.h"

#include <string>

namespace {

class KzBenchOnTheTestRoom : public KzRoomBench {
protected:
    void SetUp() override {
        KzRoomBench::SetUp();
        InstallModule(TVX_TEST_MODULE, 250);
        scenario.room = {250, 0, 1};
    }
    // The test room's log of the calls the game made on it ("Init(0);").
    std::string Log() {
        KzTestRequest request;
        request.command = kKzTestLog;
        Room()->OnMessage(kKzTestRequest, &request);
        return reinterpret_cast<const char*>(request.result);
    }
    // The type, noun and verb of the last event HandleEvent was given.
    KzTestRequest LastEvent() {
        KzTestRequest request;
        request.command = kKzTestLastEvent;
        Room()->OnMessage(kKzTestRequest, &request);
        return request;
    }
};

} // namespace

TEST_F(KzBenchOnTheTestRoom, TheRoomIsEnteredWithTheScenariosGameState) {
    scenario.previousRoom = 210;
    scenario.difficulty = 80;
    scenario.day = 3;
    scenario.timeOfDay = 64800.0;
    scenario.flags = {{12, true}, {140, false}};
    scenario.money = 120;
    scenario.items = {{101110, 1}, {101143, 3}};
    Enter();
    ASSERT_EQ(RoomNumber(), 250);
    EXPECT_NE(Log().find("Init(0);"), std::string::npos) << Log();
    EXPECT_TRUE(Flag(12));
    EXPECT_FALSE(Flag(140)) << "a new game sets it; the scenario clears it";
    EXPECT_EQ(State().difficulty, 80);
    EXPECT_EQ(State().day, 3);
    EXPECT_EQ(game->previousRoom, 210);
    EXPECT_EQ(Money(), 120);
    EXPECT_EQ(Count(101110), 1);
    EXPECT_EQ(Count(101143), 3);
    EXPECT_EQ(Lines("flag "), (std::vector<std::string>{})) << "the scenario's flags are no changes";
    EXPECT_EQ(Lines("room "), (std::vector<std::string>{"room 250"}));
    // The manual clock: a second of play is 72 seconds of the day.
    Frames(50);
    EXPECT_NEAR(State().timeOfDay, 64800.0 + 72.0, 1.0);
    EXPECT_FALSE(PendingRoomChange().has_value());
    EXPECT_NE(Object(game->hero->id), nullptr) << "the hero stands in the room's list";
}

TEST_F(KzBenchOnTheTestRoom, AClickOnANounReachesHandleEventWithItAndTheKeysSaidAreTraced) {
    Enter();
    Act(11);
    KzTestRequest event = LastEvent();
    EXPECT_EQ(event.result, kKzEventAct);
    EXPECT_EQ(event.a[0], 11);
    EXPECT_EQ(event.a[1], 4) << "the act verb";
    Frames(1);
    EXPECT_EQ(Said(), Keys{}) << "the room has no message for it, nor the engine for an act";

    // A look the room leaves to the engine, whose default message is said.
    Look(12);
    event = LastEvent();
    EXPECT_EQ(event.result, kKzEventLook);
    EXPECT_EQ(event.a[0], 12);
    EXPECT_EQ(event.a[1], 1) << "the look verb";
    Frames(1);
    EXPECT_EQ(Said(), Keys{"0 2 1 0 1"});
}

TEST_F(KzBenchOnTheTestRoom, ARestoreHandsTheRoomItsSavedStateBlockWithInit1) {
    scenario.flags = {{12, true}};
    scenario.money = 7;
    scenario.previousRoom = 210;
    scenario.state = std::vector<uint8_t>{1, 2, 3, 4, 5, 6};
    Restore();
    ASSERT_EQ(RoomNumber(), 250);
    const std::string log = Log();
    EXPECT_NE(log.find("GetStateBlock();Init(1);"), std::string::npos) << log;
    EXPECT_EQ(log.find("Init(0);"), std::string::npos) << "the module was loaded afresh: " << log;
    const std::vector<uint8_t> block = RoomState();
    ASSERT_EQ(block.size(), 176u);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 8),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_TRUE(Flag(12));
    EXPECT_EQ(Money(), 7);
    EXPECT_EQ(game->previousRoom, 210);
    EXPECT_EQ(Lines("room "), (std::vector<std::string>{"room 250"}));
}

TEST_F(KzBenchOnTheTestRoom, AStateLongerThanTheRoomsBlockIsRefusedAndNothingIsSaved) {
    scenario.state = std::vector<uint8_t>(177, 1);
    std::string error;
    EXPECT_FALSE(TvxScenarioSave(*game, scenario, "Saved Games\\Long.SAV", error));
    EXPECT_NE(error.find("the room keeps 176"), std::string::npos) << error;
    EXPECT_EQ(PlatFileSystem::Current().FindForRead("Saved Games\\Long.SAV"), "");
}

TEST_F(KzBenchOnTheTestRoom, TheNetworkFlagMakesItANetworkGameOfThisPlayerAlone) {
    scenario.network = true;
    Enter();
    ASSERT_NE(services->network, nullptr);
    EXPECT_TRUE(services->network->IsNetworkGame());
    EXPECT_EQ(services->network->isHost, 1);
    EXPECT_EQ(services->network->CountPlayersInRoom(250), 1);
    EXPECT_EQ(game->hero->playerId, services->network->ownPlayerId);
}
