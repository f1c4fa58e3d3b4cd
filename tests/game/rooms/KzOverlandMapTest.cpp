// The overland map in the running game, over the sample map: entering it
// from a room and walking back into one, the token tables, barriers and
// triggers, encounters sending the party into an arena, the network
// messages and the state it keeps in saved games. The test scene module
// stands in for rooms 250 and 780 and for the arenas 700-703.
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSaveGame.h"
#include "game/frame/KzSurface.h"
#include "game/net/KzNetMgr.h"
#include "game/rooms/overland/KzBitmap.h"
#include "game/rooms/overland/KzOverlandMap.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzStateObject.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "game/world/KzRemoteHero.h"
#include "tests/game/KzTestNet.h"
#include "tests/game/KzGolden.h"
#include "tests/game/main/KzLiveGame.h"
#include "tests/game/rooms/KzSavedGames.h"
#include "tests/scenes/framework/KzTestRoomProtocol.h"
#include "tools/picc/TvxSampleOverland.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

constexpr int32_t kMap = KzOverlandMap::kRoom;
constexpr int32_t kArenas[] = {700, 701, 702, 703};
// The place of room 780 (region 90) and of room 750 (region 76).
constexpr int kPlace780[2] = {420, 420};
// The room the map is left from: room 780, whose place the map shows.
constexpr int32_t kRetreat = 780;
constexpr int kPlace750[2] = {620, 220};

TEST(KzMapToken, TheKindTableHoldsTheMapsKindsAndRefusesOthers) {
    struct Case {
        int32_t kind, ground, flag;
        bool vehicle;
    };
    const Case kinds[] = {{10, 16, 0, false},  {20, 16, 0, false},   {25, 16, 0, false},  {11, 0, 0, false},
                          {115, 0, 226, true}, {126, 32, 427, true}, {127, 32, 71, true}, {128, 0, 40, true}};
    KzMapToken token(10, 1, nullptr, nullptr);
    for (const Case& c : kinds) {
        ASSERT_TRUE(token.SetKind(c.kind)) << c.kind;
        EXPECT_EQ(token.kind, c.kind);
        EXPECT_EQ(token.entry->terrainClass, c.ground) << c.kind;
        EXPECT_EQ(token.entry->flag, c.flag) << c.kind;
        EXPECT_EQ(KzMapToken::IsVehicleKind(c.kind), c.vehicle) << c.kind;
    }
    for (const int32_t bad : {0, 12, 14, 129, -10, 32767}) {
        EXPECT_FALSE(token.SetKind(bad)) << bad;
        EXPECT_EQ(token.kind, 128) << "the kind stays";
    }
    const int near[2] = {128 + 25, 128 - 25};
    const int far[2] = {128 + 26, 128};
    token.SetPosition(128.0, 128.0);
    EXPECT_TRUE(token.IsNear(near));
    EXPECT_FALSE(token.IsNear(far));
}

TEST(KzMapToken, TheGroundOfAKindIsTheRegionsOfItsClass) {
    KzPolygonSet regions;
    std::string error;
    const std::vector<uint8_t> file = TvxWriteOverlandRegions(TvxSampleOverlandRegions());
    ASSERT_TRUE(regions.LoadBlock(file.data(), file.size(), error)) << error;
    KzMapToken walker(10, 1, nullptr, &regions);
    EXPECT_TRUE(walker.CanStandAt(300, 300, KzMapToken::kLand));
    EXPECT_FALSE(walker.CanStandAt(1100, 300, KzMapToken::kLand)) << "the lake";
    EXPECT_TRUE(walker.CanStandAt(1100, 300, KzMapToken::kWater));
    EXPECT_FALSE(walker.CanStandAt(10, 10, KzMapToken::kLand)) << "the sea beyond the land";
    EXPECT_FALSE(walker.CanStandAt(-1, 300, 0));
    // Put on the water, a walker finds the nearest shore.
    walker.SetPosition(1010.0, 300.0);
    walker.FindFreeSpot();
    EXPECT_TRUE(walker.CanStandAt(walker.x, walker.y, KzMapToken::kLand));
    EXPECT_LT(std::fabs(walker.x - 1000.0), 12.0);

    // A boat blocked by the shore finds no way and says so.
    KzMapToken boat(127, 1, nullptr, &regions);
    boat.SetPosition(1002.0, 300.0);
    boat.MoveTo(900, 300);
    for (int i = 0; i < 10 && boat.IsMoving(); ++i) {
        boat.Update();
    }
    EXPECT_EQ(boat.blocked, 1);
    EXPECT_GE(boat.x, 1000.0);
}

TEST(KzMapToken, ASavedTokenComesBackAndADamagedBlockChangesNothing) {
    KzMapToken token(126, 7, nullptr, nullptr);
    token.SetPosition(321.5, 654.25);
    token.SetHeading(1.25);
    token.occupied = 1;
    token.room = 701;
    KzByteWriter out;
    token.Save(out);
    ASSERT_EQ(out.Data().size(), static_cast<size_t>(KzMapToken::kSaveSize));

    KzMapToken back(10, 0, nullptr, nullptr);
    KzByteReader in(out.Data().data(), out.Data().size());
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.kind, 126);
    EXPECT_EQ(back.player, 7);
    EXPECT_EQ(back.room, 701);
    EXPECT_EQ(back.x, 321.5);
    EXPECT_EQ(back.y, 654.25);
    EXPECT_EQ(back.heading, 1.25);
    EXPECT_EQ(back.occupied, 1);

    struct Damage {
        size_t at;
        uint8_t value;
        const char* what;
    };
    const Damage damages[] = {{0, 40, "block size"},
                              {2, 13, "kind"},
                              {19, 0x7F, "x not finite"},
                              {36, 2, "occupied flag"},
                              {37, 9, "movement state"}};
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = out.Data();
        bytes[d.at] = d.value;
        if (d.at == 19) {
            bytes[18] = 0xF0; // the top bytes of an infinite double
        }
        KzMapToken target(20, 3, nullptr, nullptr);
        KzByteReader bad(bytes.data(), bytes.size());
        EXPECT_FALSE(target.Load(bad)) << d.what;
        EXPECT_EQ(target.kind, 20) << d.what;
        EXPECT_EQ(target.player, 3) << d.what;
    }
    KzByteReader cut(out.Data().data(), 30);
    EXPECT_FALSE(back.Load(cut));
}

TEST(KzOverlandEncounter, TheTablePicksKindAndCountByTerrainTimeClassRoomAndDifficulty) {
    // Outside a game every draw is its lowest value: the first kind of the
    // entry and the lowest count.
    struct Case {
        int32_t room, terrain, cls;
        double time;
        int32_t difficulty;
        bool flag36;
        int32_t kind, count;
    };
    const Case cases[] = {
        {700, 0, 1, 43200.0, 80, false, 74, 3},  {700, 0, 1, 80000.0, 80, false, 96, 3},
        {700, 1, 2, 43200.0, 80, false, 114, 3}, {700, 1, 1, 10000.0, 80, false, 83, 3},
        {760, 2, 3, 43200.0, 80, false, 79, 3},  {795, 2, 3, 43200.0, 80, true, 81, 3},
        {795, 2, 4, 43200.0, 50, false, 79, 2},  {700, 2, 1, 43200.0, 20, false, 97, 1},
        {200, 0, 3, 43200.0, 10, false, 80, 1},  {700, 9, -4, 43200.0, 80, false, 97, 3},
    };
    for (const Case& c : cases) {
        const int32_t r = KzPickOverlandEncounter(c.room, c.terrain, c.cls, c.time, c.difficulty, c.flag36);
        EXPECT_EQ(r & 0x7F, c.kind) << c.room << " " << c.terrain << " " << c.cls;
        EXPECT_EQ(r >> 7, c.count) << c.room << " " << c.terrain << " " << c.cls;
    }
    EXPECT_EQ(KzRandomRange(4, 4), 4);
    EXPECT_EQ(KzRandomRange(2, 9), 2);
}

// A test session that hears the map: its listener moves into the session's
// manager for the session's life.
class iMapSession {
public:
    explicit iMapSession(int32_t host = 1) : session(1, host), home(gKzOverlandMap->NetListener()->Owner()) {
        gKzOverlandMap->NetListener()->Unlink();
        session.net.listeners.Append(gKzOverlandMap->NetListener());
    }
    ~iMapSession() {
        gKzOverlandMap->NetListener()->Unlink();
        if (home != nullptr) {
            home->Append(gKzOverlandMap->NetListener());
        }
    }
    KzTestNet session;

private:
    KzList* home;
};

class KzOverlandInGame : public KzLiveGame {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        const std::string root = host.dir / "install";
        const std::string rooms = root + "/WDATA/ROOMS";
        for (const char* file : {"STAGE250.DLL", "STAGE780.DLL", "STAGE700.DLL"}) {
            std::filesystem::copy_file(TVX_TEST_MODULE, rooms + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::vector<TvxResourceItem> arenas;
        std::string error;
        for (const int32_t room : kArenas) {
            ASSERT_TRUE(TvxSampleRoomResources(arenas, error, room, false)) << error;
            // The arenas' first views carry twinkling points: none here.
            arenas.push_back(TvxResourceItem{kKzResTwinkles, room * 10, "", {0, 0, 0, 0}});
        }
        ASSERT_TRUE(TvxWriteLooseFiles(root + "/DATA", arenas, error)) << error;
        Start();
        ASSERT_NE(gKzOverlandMap, nullptr);
        map = gKzOverlandMap;
    }
    void TearDown() override { game.reset(); }

    // A slot of the engine interface called by the room's module.
    KzTestRequest Slot(int32_t slot, std::initializer_list<intptr_t> words) {
        KzTestRequest request = KzTestSlotRequest(slot, words);
        game->roomHost->roomObject->OnMessage(kKzTestRequest, &request);
        return request;
    }

    // A new game in room 780 (with the game flags set), whose module then
    // asks for the map.
    void OntoTheMap(std::initializer_list<int32_t> flags = {}) {
        NewGame(0);
        for (const int32_t f : flags) {
            game->gameState->SetFlag(f, true);
        }
        KzRoomTarget other{kRetreat, 0, 0};
        game->ChangeRoom(&other, 0, 0);
        const KzRoomTarget toMap{kMap, 0, 0};
        Slot(14, {reinterpret_cast<intptr_t>(&toMap), 0});
        Frames(1);
        ASSERT_TRUE(map->IsShown());
        ASSERT_NE(map->HeroToken(), nullptr);
    }

    // A click at a point of the map picture.
    void ClickMap(int x, int y) {
        const KzRect r = map->MapRect();
        const KzPoint at{x - map->Picture().ViewLeft() + r.left, y - map->Picture().ViewTop() + r.top};
        game->OnMouseDown(at);
        game->OnMouseUp(at);
    }

    // Frames until the token stands still (at most n).
    void WalkFrames(int n) {
        for (int i = 0; i < n && map->HeroToken() != nullptr && map->HeroToken()->IsMoving(); ++i) {
            Frames(1);
        }
    }

    KzOverlandMap* map = nullptr;
};

TEST_F(KzOverlandInGame, TheMapOpensFromARoomAndAPlacesRegionLeadsBackIntoIt) {
    OntoTheMap({238}); // room 780's place is open
    EXPECT_EQ(game->roomHost, nullptr) << "no room host on the map";
    EXPECT_EQ(game->previousRoom, kRetreat);
    KzMapToken* token = map->HeroToken();
    EXPECT_EQ(token->x, kPlace780[0]);
    EXPECT_EQ(token->y, kPlace780[1]);
    EXPECT_EQ(token->kind, 10);
    EXPECT_EQ(token->occupied, 1);
    EXPECT_EQ(map->entryRegion, 90);
    EXPECT_EQ(map->partyRoom, kMap);
    ASSERT_TRUE(map->Picture().IsLoaded());
    // Asked for again, the map shown stays as it is.
    KzRoomTarget again{kMap, 0, 0};
    game->ChangeRoom(&again, 0, 0);
    EXPECT_EQ(map->HeroToken(), token);
    EXPECT_EQ(game->previousRoom, kRetreat);

    // Standing on the place one came out of leads nowhere, even when it is
    // open: the party first has to leave it.
    Frames(5);
    EXPECT_EQ(game->roomChangePending, 0);
    ClickMap(420, 520);
    WalkFrames(200);
    EXPECT_NEAR(map->HeroToken()->y, 520.0, 1.0);
    EXPECT_EQ(map->entryRegion, 0);

    ClickMap(420, 425);
    WalkFrames(200);
    Frames(2);
    ASSERT_FALSE(map->IsShown());
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, kRetreat);
    EXPECT_EQ(game->previousRoom, kMap);
    EXPECT_EQ(map->partyRoom, kRetreat);
    EXPECT_EQ(map->HeroToken(), nullptr);
}

TEST_F(KzOverlandInGame, TheDefaultHandlingOnTheMapFindsTheLastRoomsMessagesGone) {
    NewGame(0);
    KzRoomTarget other{kRetreat, 0, 0};
    game->ChangeRoom(&other, 0, 0);
    KzTestRequest hooks;
    hooks.command = kKzTestHooks;
    hooks.a[0] = reinterpret_cast<intptr_t>(gKzRoomServices->GetDefaultMessageTree());
    hooks.a[1] = 60346;
    game->roomHost->roomObject->OnMessage(kKzTestRequest, &hooks);
    ASSERT_NE(gKzRoomServices->roomMessageTree, nullptr);
    const KzRoomTarget toMap{kMap, 0, 0};
    Slot(14, {reinterpret_cast<intptr_t>(&toMap), 0});
    Frames(1);
    ASSERT_TRUE(map->IsShown());
    EXPECT_EQ(gKzRoomServices->roomMessageTree, nullptr);
    EXPECT_EQ(gKzRoomServices->FindRoomTableEntry(11), nullptr);
    // An item used on the party's own token goes to the engine's handling.
    KzRoomEvent event;
    gKzRoomServices->GetCursorState(&event);
    event.kind = 14;
    gKzRoomServices->HandleDefaultEvent(&event);
    Frames(2);
    EXPECT_TRUE(map->IsShown());
}

TEST_F(KzOverlandInGame, AClosedPlaceLeadsNowhereAndTheLandsEdgeHoldsTheToken) {
    OntoTheMap();
    ClickMap(420, 520);
    WalkFrames(200);
    ClickMap(420, 425);
    WalkFrames(200);
    Frames(2);
    EXPECT_TRUE(map->IsShown()) << "flag 238 is clear: room 780's place is closed";

    // Out of the land (region 56) the token goes back where it stood.
    KzMapToken* token = map->HeroToken();
    token->SetPosition(5.0, 5.0);
    map->ApplyJourneyRules(300.0, 300.0);
    EXPECT_EQ(token->x, 300.0);
    EXPECT_EQ(token->y, 300.0);
}

TEST_F(KzOverlandInGame, EnteredFromTheDocksCityTheTokenStandsWestOfThePlace) {
    OntoTheMap();
    map->Close();
    game->previousRoom = 750;
    map->EnterFromRoom(0, 0);
    KzMapToken* token = map->HeroToken();
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->x, kPlace750[0] - 30);
    EXPECT_EQ(token->y, kPlace750[1] - 8);
    // It faces 30 left and 10 up of where it stands.
    EXPECT_NEAR(token->heading, std::atan2(-10.0, -30.0) + 2.0 * std::numbers::pi, 1e-9);

    map->SetLocationVisible(750, 0);
    map->SetLocationVisible(210, 1);
    EXPECT_EQ(map->FindLocation(750)->visible, 1);
    map->SetLocationVisible(551, 0);
    EXPECT_EQ(map->FindLocation(550)->visible, 0);

    KzRoomMapPosition at;
    EXPECT_TRUE(map->RoomMapPosition(701, at));
    EXPECT_EQ(at.x, 1230);
    EXPECT_FALSE(map->RoomMapPosition(250, at)) << "the first empty entry";
    EXPECT_EQ(at.x, 0);
    map->SetRoomMapPosition(250, 77, 88);
    EXPECT_TRUE(map->RoomMapPosition(250, at));
    EXPECT_EQ(at.y, 88);
}

TEST_F(KzOverlandInGame, BarriersOfTheStageBounceTheBoatAndSayEachMessageOncePerMinute) {
    OntoTheMap();
    KzMapToken* token = map->HeroToken();
    GameStateBlock& state = *game->gameState;
    state.SetFlag(71, true);
    state.SetFlag(281, true); // the stage's first-visit message was said
    struct Case {
        std::vector<int32_t> flags;
        double from, to; // x, along y = 450
        int32_t message;
    };
    // Each stage's region keeps the boat inside; its west edge (edge 4)
    // says the stage's message for the first edges.
    const Case cases[] = {
        {{}, 110.0, 90.0, 6},
        {{411}, 70.0, 50.0, 12},
        {{411, 591}, 50.0, 30.0, 22},
        {{411, 591, 608}, 40.0, 25.0, 28},
    };
    for (const Case& c : cases) {
        for (const int32_t f : {411, 591, 608}) {
            state.SetFlag(f, false);
        }
        for (const int32_t f : c.flags) {
            state.SetFlag(f, true);
        }
        token->SetPosition(c.from, 450.0);
        token->MoveTo(0, 450);
        token->SetPosition(c.to, 450.0);
        map->ApplyJourneyRules(c.from, 450.0);
        EXPECT_EQ(token->x, c.from) << c.message;
        EXPECT_FALSE(token->IsMoving()) << c.message;
        EXPECT_EQ(map->lastKeys[0], 1);
        EXPECT_EQ(map->lastKeys[2], c.message);
    }
    // The same message again within the minute is not said again.
    for (const int32_t f : {411, 591, 608}) {
        state.SetFlag(f, false);
    }
    Frames(3);
    const auto cross = [&] {
        token->SetPosition(110.0, 450.0);
        token->MoveTo(0, 450);
        token->SetPosition(90.0, 450.0);
        map->ApplyJourneyRules(110.0, 450.0);
    };
    cross();
    EXPECT_EQ(map->lastKeys[2], 6);
    const int32_t said = map->lastSaidTick;
    Frames(3);
    cross();
    EXPECT_EQ(map->lastSaidTick, said);
    EXPECT_EQ(token->x, 110.0) << "it still bounces";

    // Without the boat no barrier holds.
    state.SetFlag(71, false);
    token->SetPosition(90.0, 450.0);
    map->ApplyJourneyRules(110.0, 450.0);
    EXPECT_EQ(token->x, 90.0);
}

TEST_F(KzOverlandInGame, AClickBoardsAParkedBoatNearbyAndLeavingParksItAgain) {
    OntoTheMap();
    KzMapToken* hero = map->HeroToken();
    KzMapToken* boat = map->CreateToken(126, gKzNetMgr->ownPlayerId);
    boat->SetPosition(hero->x + 40.0, hero->y);
    boat->SetHeading(0.75);
    KzMapToken* far = map->CreateToken(127, gKzNetMgr->ownPlayerId);
    far->SetPosition(hero->x - 60.0, hero->y);

    ClickMap(static_cast<int>(hero->x) - 60, static_cast<int>(hero->y));
    EXPECT_EQ(hero->kind, 10) << "48 pixels or more away: no boarding";
    hero->Stop();
    ClickMap(static_cast<int>(hero->x) + 40, static_cast<int>(hero->y));
    EXPECT_EQ(hero->kind, 126);
    EXPECT_EQ(hero->x, kPlace780[0] + 40.0);
    EXPECT_EQ(hero->heading, 0.75);
    EXPECT_EQ(map->aboard, 1);
    EXPECT_TRUE(game->gameState->Flag(427));
    EXPECT_EQ(map->FindToken(gKzNetMgr->ownPlayerId, 126), hero) << "the parked boat is gone";

    map->LeaveVehicle(0);
    EXPECT_EQ(hero->kind, 10);
    EXPECT_EQ(map->aboard, 0);
    EXPECT_FALSE(game->gameState->Flag(427));
    KzMapToken* parked = nullptr;
    for (KzListNode* node = map->Tokens().First(); node != nullptr; node = node->Next()) {
        auto* token = static_cast<KzMapToken*>(node);
        if (token != hero && token->kind == 126) {
            parked = token;
        }
    }
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->x, kPlace780[0] + 40.0);
    EXPECT_TRUE(hero->CanStandAt(hero->x, hero->y, KzMapToken::kLand));

    // The mount lights the whole land but the mountains.
    KzMapToken* mount = map->CreateToken(128, gKzNetMgr->ownPlayerId);
    mount->SetPosition(hero->x, hero->y + 30.0);
    ClickMap(static_cast<int>(hero->x), static_cast<int>(hero->y) + 30);
    EXPECT_EQ(hero->kind, 128);
    EXPECT_TRUE(game->gameState->Flag(40));
    const KzSpanRow row = map->Picture().LitArea().Row(650);
    ASSERT_EQ(row.count, 2);
    EXPECT_EQ(row.pairs[1], 850);
    EXPECT_EQ(row.pairs[2], 950);
}

TEST_F(KzOverlandInGame, EncountersWaitForTheCountdownAndComeMoreOftenAtNight) {
    OntoTheMap();
    EXPECT_GE(map->encounterCountdown, 30);
    EXPECT_LT(map->encounterCountdown, 60);
    int32_t minutes = 5;
    map->encounterCountdown = 7;
    EXPECT_EQ(map->RollEncounter(1, &minutes), 0);
    EXPECT_EQ(map->encounterCountdown, 2);
    // No roll aboard a boat.
    map->encounterCountdown = 0;
    game->gameState->SetFlag(71, true);
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        minutes = 5;
        hits += map->RollEncounter(1, &minutes);
    }
    EXPECT_EQ(hits, 0);
    game->gameState->SetFlag(71, false);

    const auto rate = [&](double time) {
        game->gameState->timeOfDay = time;
        int count = 0;
        for (int i = 0; i < 4000; ++i) {
            map->encounterPending = 0;
            minutes = 1;
            count += map->RollEncounter(1, &minutes);
        }
        return count;
    };
    const int day = rate(43200.0);
    const int night = rate(80000.0);
    // About 1 in 100 minutes by day, 14 in 100 at night.
    EXPECT_GT(day, 10);
    EXPECT_LT(day, 80);
    EXPECT_GT(night, 350);
    EXPECT_LT(night, 800);
}

TEST_F(KzOverlandInGame, TheHostReservesAnArenaAndTheClientGoesIntoIt) {
    OntoTheMap();
    for (const int32_t room : kArenas) {
        gKzWorldMgr->AddObject(room, new KzStateObject(524 + (room - 700)), 0);
    }
    map->encounterPending = 1;
    map->SendEncounterRequest(1, 1);
    EXPECT_EQ(map->encounterPending, 0);
    ASSERT_EQ(game->roomChangePending, 1);
    const int32_t arena = game->pendingTarget.room;
    ASSERT_GE(arena, 700);
    ASSERT_LE(arena, 703);
    const KzStateObject* foes =
        dynamic_cast<KzStateObject*>(gKzWorldMgr->FindObject(arena, 524 + arena - 700));
    ASSERT_NE(foes, nullptr);
    const int32_t kind = foes->value & 0x7F;
    EXPECT_TRUE(kind == 86 || kind == 92 || kind == 83 || kind == 91) << kind; // plains, open land
    EXPECT_GE(foes->value >> 7, 1);
    KzRoomMapPosition at;
    ASSERT_TRUE(map->RoomMapPosition(arena, at));
    EXPECT_EQ(at.x, kPlace780[0]);

    Frames(1);
    ASSERT_NE(game->roomHost, nullptr);
    EXPECT_EQ(game->roomHost->room, arena);
    EXPECT_FALSE(map->IsShown());

    // With every arena of the class reserved nothing answers.
    for (int i = 0; i < 3; ++i) {
        map->SendEncounterRequest(0, 1);
    }
    game->roomChangePending = 0;
    map->SendEncounterRequest(0, 1);
    EXPECT_EQ(game->roomChangePending, 0);
    int reserved = 0;
    for (const KzArenaEntry& a : map->Arenas()) {
        reserved += a.arenaClass == 1 && a.players > 0 ? 1 : 0;
    }
    EXPECT_EQ(reserved, 4);
}

TEST_F(KzOverlandInGame, MessagesThatDoNotFitOrComeFromTheWrongSenderChangeNothing) {
    OntoTheMap();
    const int32_t own = gKzNetMgr->ownPlayerId;
    const auto message4097 = [&](int32_t player, int32_t room, int16_t terrain) {
        KzByteWriter out;
        out.I32(KzOverlandMap::kEncounterArena);
        out.I32(player);
        out.I32(room);
        out.I16(terrain);
        out.I16(0);
        return out.Data();
    };
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t sender;
        const char* what;
    };
    std::vector<uint8_t> shortOne = message4097(own, 700, 0);
    shortOne.resize(12);
    const Case cases[] = {
        {message4097(own + 5, 700, 0), own, "another player's arena"},
        {message4097(own, 700, 0), own + 5, "not from the host"},
        {message4097(own, 250, 0), own, "a room that is no arena"},
        {message4097(own, 99999, 0), own, "no room at all"},
        {message4097(own, 700, 3), own, "a terrain class past the table"},
        {shortOne, own, "cut short"},
    };
    for (const Case& c : cases) {
        map->OnNetMessage(c.sender, KzOverlandMap::kEncounterArena, c.bytes.data(),
                          static_cast<int32_t>(c.bytes.size()));
        EXPECT_EQ(game->roomChangePending, 0) << c.what;
    }
    // A request with a class or terrain past the tables reserves nothing.
    for (const auto& [cls, terrain] : {std::pair{0, 0}, {5, 0}, {1, -1}, {1, 3}}) {
        KzByteWriter out;
        out.I32(KzOverlandMap::kEncounterRequest);
        out.I32(own);
        out.I16(static_cast<int16_t>(cls));
        out.I16(static_cast<int16_t>(terrain));
        map->OnNetMessage(own, KzOverlandMap::kEncounterRequest, out.Data().data(), 12);
        EXPECT_EQ(game->roomChangePending, 0) << cls << " " << terrain;
    }
}

TEST_F(KzOverlandInGame, TheEngineSlotsReachTheMapFromAModule) {
    NewGame(0);
    // 108: a kind of the entry (open land by day or night) and its count.
    const intptr_t picked = Slot(108, {700, 0, 1}).result;
    const int32_t kind = static_cast<int32_t>(picked & 0x7F);
    EXPECT_TRUE(kind == 74 || kind == 89 || kind == 96) << picked;
    EXPECT_GE(picked >> 7, 1);
    EXPECT_LE(picked >> 7, 4);

    iMapSession hearing; // this machine hosts
    KzRemoteHero other(7);
    // 110: message 4098 to every player with the two rooms only.
    EXPECT_EQ(Slot(110, {250, 780}).result, 0);
    ASSERT_EQ(hearing.session.carrier->sent.size(), 1u);
    const std::vector<uint8_t>& arrive = hearing.session.carrier->sent[0].bytes;
    ASSERT_EQ(arrive.size(), 20u);
    EXPECT_EQ(arrive[0] | arrive[1] << 8, KzOverlandMap::kTokenArrives);
    EXPECT_EQ(arrive[8] | arrive[9] << 8, 780);
    EXPECT_EQ(arrive[10] | arrive[11] << 8, 250);
    // 109: the request goes to the host, here this machine, which answers
    // with an arena of the class for this player.
    EXPECT_EQ(Slot(109, {0, 3}).result, 0);
    ASSERT_EQ(game->roomChangePending, 1);
    EXPECT_TRUE(game->pendingTarget.room == 795 || game->pendingTarget.room == 805 ||
                game->pendingTarget.room == 806)
        << game->pendingTarget.room;
}

TEST_F(KzOverlandInGame, ASavedGameOnTheMapKeepsTheParkedBoatsAndTheHeading) {
    OntoTheMap();
    KzMapToken* boat = map->CreateToken(126, gKzNetMgr->ownPlayerId);
    boat->SetPosition(1050.25, 300.5);
    boat->SetHeading(2.5);
    map->HeroToken()->SetHeading(1.0 / 3.0);
    int32_t sized = 0;
    ASSERT_TRUE(map->SaveState(1, nullptr, &sized));
    std::vector<uint8_t> block;
    ASSERT_TRUE(map->SaveState(2, &block, nullptr));
    EXPECT_EQ(static_cast<size_t>(sized), block.size());

    const std::vector<uint8_t> saved = iSaved(*game);
    ASSERT_FALSE(saved.empty());
    map->DeleteToken(boat);
    map->HeroToken()->SetHeading(0.0);
    ASSERT_EQ(iLoad(*game, saved), 0) << game->saves.LastError();

    ASSERT_TRUE(map->IsShown());
    ASSERT_NE(map->HeroToken(), nullptr);
    EXPECT_EQ(map->HeroToken()->heading, 1.0 / 3.0);
    EXPECT_EQ(map->HeroToken()->x, kPlace780[0]);
    const KzMapToken* parked = map->FindToken(gKzNetMgr->ownPlayerId, 126);
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->x, 1050.25);
    EXPECT_EQ(parked->y, 300.5);
    EXPECT_EQ(parked->heading, 2.5);
    std::vector<uint8_t> again;
    ASSERT_TRUE(map->SaveState(2, &again, nullptr));
    EXPECT_EQ(again, block);

    // Leaving keeps the boat as a parked token, and coming back puts it there.
    KzRoomTarget out{kRetreat, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(map->parked.size(), 1u);
    EXPECT_EQ(map->leftHeading, 1.0 / 3.0);
    KzRoomTarget toMap{kMap, 0, 0};
    game->ChangeRoom(&toMap, 0, 0);
    ASSERT_NE(map->FindToken(gKzNetMgr->ownPlayerId, 126), nullptr);
    EXPECT_EQ(map->HeroToken()->heading, 1.0 / 3.0);
}

TEST_F(KzOverlandInGame, ADamagedMapStateIsRefusedAndTheGameStaysAsItWas) {
    OntoTheMap();
    std::vector<uint8_t> block;
    ASSERT_TRUE(map->SaveState(2, &block, nullptr));
    std::string error;
    ASSERT_TRUE(KzOverlandMap::CheckState(block.data(), block.size(), error)) << error;
    const size_t count = KzOverlandMap::kBlockSize + 2 * KzOverlandMap::kPlaces;
    struct Damage {
        size_t at;
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const Damage damages[] = {
        {count, {0xFF, 0xFF}, "a negative token count"},
        {count, {0x00, 0x40}, "a token count past the block"},
        {count, {0x00, 0x00}, "a token count short of the tokens"},
        {count + 2, {0x10, 0x00}, "a token block of another size"},
        {count + 4, {0x0D, 0x00}, "a token of no kind"},
        {KzOverlandMap::kBlockSize, {0x07, 0x00}, "a visible flag of 7"},
        {36 + 4, {0x0D, 0x00}, "a parked token of no vehicle kind"},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bad = block;
        std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + static_cast<ptrdiff_t>(d.at));
        EXPECT_FALSE(KzOverlandMap::CheckState(bad.data(), bad.size(), error)) << d.what;
    }
    EXPECT_FALSE(KzOverlandMap::CheckState(block.data(), 435, error));
    std::vector<uint8_t> longer = block;
    longer.push_back(0);
    EXPECT_FALSE(KzOverlandMap::CheckState(longer.data(), longer.size(), error));

    // Through a whole saved game: refused, and the map as it was.
    const std::vector<uint8_t> saved = iSaved(*game);
    KzSaveImage image;
    ASSERT_TRUE(KzSaveGame::Decode(saved.data(), saved.size(), image, error)) << error;
    image.overland[count] = 0xFF;
    image.overland[count + 1] = 0x7F;
    map->HeroToken()->SetPosition(500.0, 500.0);
    KzMapToken* hero = map->HeroToken();
    EXPECT_NE(iLoad(*game, KzSaveGame::Encode(image, game->saves.Sections())), 0);
    EXPECT_EQ(map->HeroToken(), hero);
    EXPECT_EQ(hero->x, 500.0);
    EXPECT_TRUE(map->IsShown());
}

TEST_F(KzOverlandInGame, AGameSavedWithoutAMapStateLoadsWithTheMapAsANewGameHasIt) {
    NewGame(0);
    KzRoomTarget other{kRetreat, 0, 0};
    game->ChangeRoom(&other, 0, 0);
    std::string error;
    KzSaveImage image;
    const std::vector<uint8_t> saved = iSaved(*game);
    ASSERT_TRUE(KzSaveGame::Decode(saved.data(), saved.size(), image, error)) << error;
    image.overland.clear(); // as games saved before the map kept a state
    map->SetLocationVisible(750, 0);
    ASSERT_EQ(iLoad(*game, KzSaveGame::Encode(image, game->saves.Sections())), 0) << game->saves.LastError();
    EXPECT_FALSE(map->IsShown());
    std::vector<uint8_t> state;
    ASSERT_TRUE(map->SaveState(2, &state, nullptr));
    map->Close();
    map->Enter();
    std::vector<uint8_t> fresh;
    ASSERT_TRUE(map->SaveState(2, &fresh, nullptr));
    EXPECT_EQ(state, fresh);

    // One that says play is on the map cannot do without it.
    image.place.room = KzOverlandMap::kRoom;
    image.place.onOverlandMap = 1;
    image.roomState.clear();
    EXPECT_NE(iLoad(*game, KzSaveGame::Encode(image, game->saves.Sections())), 0);
    EXPECT_NE(game->saves.LastError().find("overland map"), std::string::npos) << game->saves.LastError();
}

TEST_F(KzOverlandInGame, TwoPlayersOnTheMapSeeEachOthersTokenEveryFrame) {
    OntoTheMap();
    iMapSession hearing; // this machine hosts; player 7 joins
    KzTestNet& session = hearing.session;
    KzRemoteHero other(7);
    const auto message = [](std::initializer_list<int32_t> words32, std::initializer_list<int16_t> words16) {
        KzByteWriter out;
        for (const int32_t w : words32) {
            out.I32(w);
        }
        for (const int16_t w : words16) {
            out.I16(w);
        }
        return out.Data();
    };
    const auto deliver = [&](int32_t from, const std::vector<uint8_t>& m) {
        gKzNetMgr->Dispatch(from, static_cast<int32_t>(m[0] | m[1] << 8), m.data(),
                            static_cast<int32_t>(m.size()));
    };
    // Player 7 arrives on the map from room 780: its token appears, and
    // this machine answers with its own.
    deliver(7, message({KzOverlandMap::kTokenArrives, 7}, {900, 780, 20, 300, 310, 1500}));
    KzMapToken* token = map->FindToken(7, 0);
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->kind, 20);
    EXPECT_EQ(token->occupied, 1);
    EXPECT_EQ(token->heading, 1.5);
    ASSERT_FALSE(session.carrier->sent.empty());
    const auto& answer = session.carrier->sent.back();
    EXPECT_EQ(answer.to, 7);
    ASSERT_EQ(answer.bytes.size(), 20u);
    EXPECT_EQ(answer.bytes[0] | answer.bytes[1] << 8, KzOverlandMap::kTokenAnswer);

    // Its moves, every frame; and ours go out every frame.
    deliver(7, message({KzOverlandMap::kTokenMoves, 7}, {0, 333, 344, 250}));
    EXPECT_EQ(token->x, 333.0);
    EXPECT_EQ(token->y, 344.0);
    EXPECT_EQ(token->heading, 0.25);
    session.carrier->sent.clear();
    Frames(2);
    int moves = 0;
    for (const auto& sent : session.carrier->sent) {
        moves +=
            sent.bytes.size() == 16 && (sent.bytes[0] | sent.bytes[1] << 8) == KzOverlandMap::kTokenMoves;
    }
    EXPECT_EQ(moves, 2);

    // A move cut short, a move for someone else and a token of no kind
    // change nothing.
    deliver(7, message({KzOverlandMap::kTokenMoves, 7}, {0, 1}));
    deliver(7, message({KzOverlandMap::kTokenMoves, 8}, {0, 10, 10, 0}));
    deliver(7, message({KzOverlandMap::kTokenAnswer, 7}, {900, 13, 1, 5, 5, 0}));
    EXPECT_EQ(token->x, 333.0);
    EXPECT_EQ(token->kind, 20);

    // Its encounter request reserves an arena for it and answers with the room.
    session.carrier->sent.clear();
    deliver(7, message({KzOverlandMap::kEncounterRequest, 7}, {2, 1}));
    ASSERT_EQ(session.carrier->sent.size(), 1u);
    const auto& arena = session.carrier->sent[0];
    EXPECT_EQ(arena.to, 7);
    ASSERT_EQ(arena.bytes.size(), 16u);
    const int32_t room = arena.bytes[8] | arena.bytes[9] << 8;
    EXPECT_TRUE(room >= 760 && room <= 762) << room;
    EXPECT_EQ(game->roomChangePending, 0);

    // Leaving for the arena marks its token; leaving for a room removes it.
    deliver(7, message({KzOverlandMap::kTokenArrives, 7}, {static_cast<int16_t>(room), 900, 0, 0, 0, 0}));
    EXPECT_EQ(map->FindToken(7, 0)->room, room);
    deliver(7, message({KzOverlandMap::kTokenArrives, 7}, {250, static_cast<int16_t>(room), 0, 0, 0, 0}));
    EXPECT_EQ(map->FindToken(7, 0), nullptr);
}

TEST_F(KzOverlandInGame, OnlyTheHostSendsThisPartyIntoAnArena) {
    OntoTheMap();
    iMapSession hearing(0); // this machine is player 2; the host is player 1
    KzRemoteHero host(1);
    KzRemoteHero other(7);
    KzByteWriter out;
    out.I32(KzOverlandMap::kEncounterArena);
    out.I32(2);
    out.I32(701);
    out.I16(1);
    out.I16(0);
    gKzNetMgr->Dispatch(7, KzOverlandMap::kEncounterArena, out.Data().data(), 16);
    EXPECT_EQ(game->roomChangePending, 0) << "not from the host";
    gKzNetMgr->Dispatch(1, KzOverlandMap::kEncounterArena, out.Data().data(), 16);
    EXPECT_EQ(game->roomChangePending, 1);
    EXPECT_EQ(game->pendingTarget.room, 701);
}

} // namespace

namespace {

// The map's frames in both pixel formats: the party's token on a place it
// came out of, a parked boat, the lit area and the places' pictures.
class KzOverlandPicture : public KzLiveGame, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    void SetUp() override {
        KzLiveGame::SetUp();
        std::filesystem::copy_file(TVX_TEST_MODULE, (host.dir / "install/WDATA/ROOMS") + "/STAGE780.DLL",
                                   std::filesystem::copy_options::overwrite_existing);
        host.OpenDisplay(GetParam());
        Start();
        NewGame(0);
    }
    void TearDown() override { game.reset(); }
};

TEST_P(KzOverlandPicture, TheMapShowsTheTokensPlacesAndTheLitLand) {
    KzRoomTarget other{kRetreat, 0, 0};
    game->ChangeRoom(&other, 0, 0);
    KzRoomTarget toMap{kMap, 0, 0};
    game->ChangeRoom(&toMap, 0, 0);
    ASSERT_TRUE(gKzOverlandMap->IsShown());
    KzMapToken* boat = gKzOverlandMap->CreateToken(126, 0);
    boat->SetPosition(470.0, 380.0);
    boat->SetHeading(0.5);
    gKzOverlandMap->HeroToken()->SetHeading(2.0);
    Frames(3);
    KzExpectGolden(std::string("overland-map") + "-" + KzFormatName(GetParam()), host.display->Frame(), 640,
                   480, 1280, GetParam());
}

INSTANTIATE_TEST_SUITE_P(BothFormats, KzOverlandPicture,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace

namespace {

// Tokens drawn on their own into a blank frame over the opened map, with the
// sample models, or with one model removed or damaged before the game starts.
class KzMapTokenModels : public KzLiveGame {
protected:
    static constexpr uint16_t kBlank = 0x1234;
    static constexpr int32_t kBoatModel = 9101;

    void Open(const std::string& boatModelBytes = "keep") {
        // The loose path is "DATA\\MDL\\<number>.MDL", below the install folder.
        std::string path = KzResourceLoosePath(kKzResModel, kBoatModel);
        std::replace(path.begin(), path.end(), '\\', '/');
        const std::string file = (host.dir / "install") + "/" + path;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        if (boatModelBytes.empty()) {
            std::filesystem::remove(file);
        } else if (boatModelBytes != "keep") {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << boatModelBytes;
        }
        std::filesystem::copy_file(TVX_TEST_MODULE, (host.dir / "install/WDATA/ROOMS") + "/STAGE780.DLL",
                                   std::filesystem::copy_options::overwrite_existing);
        host.OpenDisplay(PlatPixelFormat::RGB565);
        Start();
        NewGame(0);
        KzRoomTarget toMap{kMap, 0, 0};
        game->ChangeRoom(&toMap, 0, 0);
        ASSERT_TRUE(gKzOverlandMap->IsShown());
    }
    void TearDown() override { game.reset(); }

    void ExpectMarkerForTheBoat(const std::string& modelBytes);
    // A token of the kind in the middle of the map's view, at the heading.
    KzMapToken* Place(int32_t kind, double heading) {
        const KzBitmap& picture = gKzOverlandMap->Picture();
        KzMapToken* token = gKzOverlandMap->CreateToken(kind, 0);
        token->SetPosition(picture.ViewLeft() + picture.ViewWidth() / 2,
                           picture.ViewTop() + picture.ViewHeight() / 2);
        token->SetHeading(heading);
        return token;
    }
    // The screen point of the token's position.
    static KzPoint ScreenOf(const KzMapToken& token) {
        const KzBitmap& picture = gKzOverlandMap->Picture();
        return {static_cast<int32_t>(std::lround(token.x)) - picture.ViewLeft() + picture.ScreenRect().left,
                static_cast<int32_t>(std::lround(token.y)) - picture.ViewTop() + picture.ScreenRect().top};
    }
    // What the token alone draws into a blank 640 x 480 frame.
    static std::vector<uint16_t> Draw(KzMapToken& token) {
        std::vector<uint16_t> pixels(640 * 480, kBlank);
        KzSurface surface;
        surface.pixels = pixels.data();
        surface.pitch = 1280;
        token.Render(surface);
        return pixels;
    }
};

TEST_F(KzMapTokenModels, AModelTurnsWithTheTokensHeading) {
    ASSERT_NO_FATAL_FAILURE(Open());
    KzMapToken* mount = Place(128, 0.0);
    ASSERT_TRUE(mount->DrawsModel());
    const KzPoint at = ScreenOf(*mount);
    const std::vector<uint16_t> east = Draw(*mount);
    mount->SetHeading(std::numbers::pi / 2);
    const std::vector<uint16_t> south = Draw(*mount);
    // Pixel (at + d) facing east is pixel (at + d turned a quarter clockwise)
    // facing south, give or take the edges; unturned the two differ widely.
    int covered = 0, turnedMisses = 0, unturnedMisses = 0, ahead = 0, behind = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (east[y * 640 + x] == kBlank) {
                continue;
            }
            ++covered;
            const int dx = x - at.x, dy = y - at.y;
            const int tx = at.x - dy - 1, ty = at.y + dx;
            turnedMisses += south[ty * 640 + tx] == kBlank ? 1 : 0;
            unturnedMisses += south[y * 640 + x] == kBlank ? 1 : 0;
            ahead += dx >= 8 ? 1 : 0;
            behind += dx <= -8 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 150);
    EXPECT_LT(turnedMisses, covered / 8);
    EXPECT_GT(unturnedMisses, covered / 2);
    // The mount's head reaches farther ahead than its tail behind.
    EXPECT_GT(ahead, behind);
}

// The party's model is posed in its walking frame: the staff it swings is
// elsewhere at frame 3 than at frame 0, and where it was once back at 0.
TEST_F(KzMapTokenModels, TheModelFollowsTheWalkingFrame) {
    ASSERT_NO_FATAL_FAILURE(Open());
    KzMapToken* party = Place(10, 0.0);
    ASSERT_TRUE(party->DrawsModel());
    party->frame = 0;
    const std::vector<uint16_t> first = Draw(*party);
    party->frame = 3;
    const std::vector<uint16_t> striding = Draw(*party);
    EXPECT_NE(first, striding);
    party->frame = 0;
    EXPECT_EQ(Draw(*party), first);
}

// A boat token with its model gone is drawn as its blue marker, frame after
// frame; the party beside it still shows its model.
void KzMapTokenModels::ExpectMarkerForTheBoat(const std::string& modelBytes) {
    ASSERT_NO_FATAL_FAILURE(Open(modelBytes));
    KzMapToken* boat = Place(126, 0.0);
    EXPECT_FALSE(boat->DrawsModel());
    const KzPoint at = ScreenOf(*boat);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Draw(*boat)[at.y * 640 + at.x], 0x001F);
    }
    KzMapToken* party = Place(10, 0.0);
    EXPECT_TRUE(party->DrawsModel());
    const uint16_t centre = Draw(*party)[at.y * 640 + at.x];
    EXPECT_NE(centre, kBlank);
    EXPECT_NE(centre, 0xF800) << "not the party's marker";
}

TEST_F(KzMapTokenModels, AKindWhoseModelIsMissingIsDrawnAsItsMarker) {
    ExpectMarkerForTheBoat("");
}

TEST_F(KzMapTokenModels, AKindWhoseModelIsDamagedIsDrawnAsItsMarker) {
    ExpectMarkerForTheBoat("MODL and nothing more");
}

} // namespace
