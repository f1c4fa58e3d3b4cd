// The island entrance to the underworld before it opens (room 551) on the
// room bench: its two faces by the rites, the walk-in from the map, the
// guard found again from a saved game (and a bad saved id), HandleEvent as
// a table, the fill and the pour stepped on the manual clock, the opening's
// quake and lightning with its thunder slots, the guard's conversation, a
// save and load mid-room, a leave-and-return, and tvx5 clicking a stone.
#include "tests/scenes/underworld/KzIslandBench.h"

#include "game/frame/KzGame.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/scene/KzMovingEffect.h"
#include "game/world/Kz2DObject.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzHeroStats.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzScript.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "scenes/underworld/stage551/KzStage551Room.h"

#include <algorithm>

namespace {

// Times of day in seconds: 43200 is 12 * 3600, noon. The 3600 of kMidnight is one o'clock at
// night, an hour past midnight.
constexpr double kNoon = 43200.0;
constexpr double kMidnight = 3600.0;

// Flag numbers for the scenario. Which rite counts depends on the game: the fifth in a single
// game, the fourth in a network game, where it must be begun and not yet done.
constexpr int32_t fBuryDeadGuard = 95;
constexpr int32_t fDoneHades = 115;
constexpr int32_t fKnowsHades = 261;
constexpr int32_t fRiteFiveBegun = 382;
constexpr int32_t fRiteFourBegun = 386;
constexpr int32_t fRiteFourDone = 387;

constexpr int32_t kPlaceA = 13;
constexpr int32_t kPlaceB = 27;
constexpr int32_t kSpring = 32;
// Both kEmptyVessel and kOtherVessel fill to kFilledVessel, but pouring that out always gives
// kEmptyVessel, so the kind of the first vessel is not remembered.
constexpr int32_t kEmptyVessel = 101216;
constexpr int32_t kOtherVessel = 101139;
constexpr int32_t kFilledVessel = 101137;
constexpr int32_t kRiteSpell = 101511;
constexpr int32_t kLevitation = 101512;

class KzStage551 : public KzIslandBench {
protected:
    // Sets the defaults again for each table row, so a previous room or time of day changed by one
    // row doesn't reach the next.
    void SetUp() override {
        KzIslandBench::SetUp();
        scenario.room = {551, 0, 0};
        scenario.previousRoom = 900;
        scenario.day = 3;
        scenario.timeOfDay = kNoon;
    }

    // Goes by the id in the room's block and gives null when there is no guard, which the tests
    // use to check that he is absent.
    KzMonster* Guard() const { return MonsterAt(Block().guardId); }
    KzStage551State Block() const { return BlockAs<KzStage551State>(); }

    int32_t OnMarker(int32_t type, KzRoomEvent* out = nullptr) { return OnObject(Marker(), type, out); }
};

} // namespace

TEST_F(KzStage551, TheIslandShowsTheRitesFaceByTheRitesAndTheGuardOnlyBeforeTheUnderworldIsDone) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        bool rite;
        bool guard;
    } cases[] = {
        {"a quiet island", {}, false, false, false},
        {"the fifth rite begun", {{fRiteFiveBegun, true}}, false, true, true},
        {"the rite and the underworld done",
         {{fRiteFiveBegun, true}, {fDoneHades, true}},
         false,
         true,
         false},
        {"a network game without the fourth rite", {{fRiteFiveBegun, true}}, true, false, false},
        {"a network game in the fourth rite", {{fRiteFourBegun, true}}, true, true, true},
        {"a network game after the fourth rite",
         {{fRiteFourBegun, true}, {fRiteFourDone, true}},
         true,
         false,
         false},
    };
    for (const auto& c : cases) {
        // The rows show that the face and the guard part ways in one case: with the rite begun and
        // fDoneHades set the marker still has the rite's model, but no guard stands there.
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.flags, c.network);
        ASSERT_NE(Marker(), nullptr);
        // Model and width change together: 666 with 12 in the rite, 688 with 6 on the quiet
        // island. The fifth rite's flag alone leaves a network game at 688.
        EXPECT_EQ(Marker()->modelNumber, c.rite ? 666 : 688);
        EXPECT_EQ(Marker()->w, c.rite ? 12 : 6);
        EXPECT_EQ(Guard() != nullptr, c.guard);
        // Counts the monsters as well as looking the guard up, so one that the block's id doesn't
        // lead to would still be noticed.
        EXPECT_EQ(Kinds().size(), c.guard ? 1u : 0u);
        if (c.guard) {
            EXPECT_EQ(Block().guardId, Guard()->id);
            EXPECT_EQ(Guard()->messageNoun, 40);
        }
        EXPECT_DOUBLE_EQ(State().reachDistance, 20.0);
        EXPECT_TRUE(PlayedOnEntry(60974) && PlayedOnEntry(60973) && PlayedOnEntry(60561))
            << "the island's loops";
        auto* glitter = dynamic_cast<Kz2DObject*>(Object(210));
        ASSERT_NE(glitter, nullptr) << "the new game places the background";
        EXPECT_EQ(glitter->targetFrame, Kz2DObject::kPlayContinuously);
    }
}

TEST_F(KzStage551, FromTheMapTheHeroWalksInAndARestoreNeverDoesSo) {
    EnterWith({});
    // The walk-in holds the hero and lets him go after its stop.
    scenario.previousRoom = 900;
    TearDown();
    SetUp();
    // Enter is used in place of EnterWith so that the hero can be seen one frame in, while the
    // walk-in still holds him. After EnterWith other tests expect him free.
    Enter();
    ASSERT_EQ(RoomNumber(), 551);
    Frames(1);
    EXPECT_GT(game->hero->busy, 0);
    ASSERT_TRUE(UntilFree(3000));
    // The hero still came from room 900 here, so it is the restore and not another previous room
    // that keeps the walk-in away.
    SaveAndLoad();
    Frames(1);
    EXPECT_EQ(game->hero->busy, 0) << "no walk-in on a restore";
}

TEST_F(KzStage551, TheAmbienceComesNineSecondsAfterTheEntryByTheTimeOfDay) {
    for (const double t : {kNoon, kMidnight}) {
        SCOPED_TRACE(t);
        TearDown();
        SetUp();
        scenario.timeOfDay = t;
        // Coming from room 250 brings no walk-in from the map, which would otherwise take up part
        // of the time measured here.
        scenario.previousRoom = 250;
        EnterWith({});
        // Times are in milliseconds: after 8500 nothing may have played, and 600 more make 9100,
        // just past the nine seconds. Of the two sounds only the one for the time of day may come.
        Pass(8500);
        EXPECT_FALSE(Played(70045) || Played(70026));
        Pass(600);
        Frames(1);
        EXPECT_TRUE(Played(t == kNoon ? 70045 : 70026));
        EXPECT_FALSE(Played(t == kNoon ? 70026 : 70045));
    }
    // Once the opening has begun the ambience never comes.
    TearDown();
    SetUp();
    scenario.previousRoom = 250;
    EnterWith({{fRiteFiveBegun, true}});
    RunRoomCode(112);
    Frames(1);
    ASSERT_TRUE(UntilPlayed(60524, 1000)) << "the quake has begun";
    // Ten seconds are more than the nine after which the ambience is due, so its absence shows
    // that the opening has cancelled it and not that it is late.
    Pass(10000);
    Frames(1);
    EXPECT_FALSE(Played(70045) || Played(70026));
}

TEST_F(KzStage551, HandleEventAnswersTheStonesTheMarkerAndTheSpringByTheRite) {
    const struct {
        const char* what;
        bool rite;
        int32_t type;
        int32_t noun;
        int32_t selected; // 0: nothing selected
        int32_t result;
        Keys said;
    } cases[] = {
        {"the spring's reach", false, kKzEventQueryReach, kSpring, 0, 0, {}},
        {"a stone's reach", false, kKzEventQueryReach, kPlaceA, 0, 1, {}},
        {"a stone acted on, quiet", false, kKzEventAct, kPlaceA, 0, 1, {}},
        {"a stone acted on in the rite", true, kKzEventAct, kPlaceA, 0, 0, {"557 13 4 2 1"}},
        {"the other looked at in the rite", true, kKzEventLook, kPlaceB, 0, 0, {"557 27 1 2 1"}},
        {"the spring looked at", true, kKzEventLook, kSpring, 0, 1, {}},
        {"nothing selected", true, kKzEventUseItem, kSpring, 0, 1, {}},
        {"the rite's spell on a stone, quiet",
         false,
         kKzEventUseItem,
         kPlaceA,
         kRiteSpell,
         0,
         {"557 0 30 0 1"}},
        {"the rite's spell anywhere in the rite", true, kKzEventUseItem, 5, kRiteSpell, 0, {"557 0 30 3 1"}},
        {"another item on a stone", true, kKzEventUseItem, kPlaceB, kEmptyVessel, 1, {}},
        {"another item at the spring", true, kKzEventUseItem, kSpring, kLevitation, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.rite ? Flags{{fRiteFiveBegun, true}} : Flags{});
        // A 0 leaves nothing selected, the case in which a use must return 1 and do nothing.
        if (c.selected != 0) {
            Select(c.selected);
        }
        // The use rows are sent with verb 4 as well, yet at the stones and the spring they end
        // differently. The room therefore goes by the selected item and not by the verb for them.
        EXPECT_EQ(Handle(c.type, c.noun, c.type == kKzEventLook ? 1 : 4), c.result);
        Frames(2);
        // Where the result is 1 the list is empty: the room says nothing itself and leaves the
        // event to be answered elsewhere.
        EXPECT_EQ(Said(), c.said);
        EXPECT_EQ(game->hero->busy, 0);
    }
}

TEST_F(KzStage551, TheMarkerIsApproachedFromItsOwnPointAndSpeaksByTheRite) {
    for (const bool rite : {false, true}) {
        SCOPED_TRACE(rite);
        TearDown();
        SetUp();
        EnterWith(rite ? Flags{{fRiteFiveBegun, true}} : Flags{});
        KzRoomEvent event;
        EXPECT_EQ(OnMarker(KzQueryOf(kKzEventAct), &event), 1);
        EXPECT_EQ(event.entryPoint, 26);
        EXPECT_EQ(OnMarker(kKzEventAct), 0);
        EXPECT_EQ(OnMarker(kKzEventLook), 0);
        Frames(2);
        // The fourth number of both keys is 3 in the rite and 0 outside it, so in the rite the
        // look gives "557 39 1 3 1".
        const std::string c = rite ? "3" : "0";
        EXPECT_TRUE(HasSaid("557 39 4 " + c + " 1"));
        EXPECT_TRUE(HasSaid("557 39 1 " + c + " 1"));
    }
}

TEST_F(KzStage551, FillingTheVesselOutsideTheRiteGivesTheFilledVesselAndLetsTheHeroGo) {
    for (const int32_t vessel : {kEmptyVessel, kOtherVessel}) {
        SCOPED_TRACE(vessel);
        TearDown();
        SetUp();
        EnterWith({});
        Select(vessel);
        EXPECT_EQ(Handle(kKzEventUseItem, kSpring), 0);
        EXPECT_GT(game->hero->busy, 0);
        // The waits follow the sequence of the filling: first the sound, then the line. The vessel
        // is checked only after the line, when the swap has been made.
        ASSERT_TRUE(UntilPlayed(60889, 10000)) << "the fill sound after the walk and the stoop";
        ASSERT_TRUE(PassUntil([this] { return HasSaid("557 41 8 9 1"); }, 8000));
        EXPECT_EQ(Count(vessel), 0);
        EXPECT_EQ(Count(kFilledVessel), 1);
        EXPECT_TRUE(UntilFree(5000)) << "the hero goes free while the line shows";
        // Waits on after the hero is free, because a quake or a room change started by mistake
        // would come only later.
        Pass(5000);
        EXPECT_FALSE(Played(60524)) << "no quake";
        EXPECT_FALSE(AskedFor(550));
    }
}

TEST_F(KzStage551, FillingTheVesselInTheRiteOpensTheIslandWithQuakeAndLightning) {
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, bool>> flags;
        bool network;
        // The condition number is the fourth part of the spoken key, so 7 gives "557 41 8 7 1". A
        // network game gets 7 without fKnowsHades; the filling outside the rite uses 9.
        int32_t condition;
    } cases[] = {
        {"a hero who knows of the underworld", {{fRiteFiveBegun, true}, {fKnowsHades, true}}, false, 7},
        {"a hero who does not", {{fRiteFiveBegun, true}}, false, 8},
        {"a network game", {{fRiteFourBegun, true}}, true, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.flags, c.network);
        Select(kEmptyVessel);
        EXPECT_EQ(Handle(kKzEventUseItem, kSpring), 0);
        const std::string line = "557 41 8 " + std::to_string(c.condition) + " 1";
        ASSERT_TRUE(PassUntil([&] { return HasSaid(line); }, 12000));
        EXPECT_EQ(Count(kFilledVessel), 1);
        ASSERT_TRUE(UntilPlayed(70203, 2000)) << "the opening's music with the line";
        ASSERT_TRUE(UntilPlayed(60524, 10000)) << "the quake's rumble";
        // Unlike the filling outside the rite, which frees the hero while the line shows, the
        // opening keeps him held until room 550 is asked for. Freed earlier, he could walk about
        // during the quake.
        EXPECT_GT(game->hero->busy, 0) << "held into the next room";
        ASSERT_TRUE(PassUntil([this] { return Thunders() == 5; }, 15000)) << "five flashes";
        ASSERT_TRUE(PassUntil([this] { return AskedFor(550); }, 8000));
        EXPECT_GT(game->hero->busy, 0);
    }
}

TEST_F(KzStage551, TheFilledVesselIsPouredOutAtTheStonesAndTheSpring) {
    const struct {
        const char* what;
        bool rite;
        int32_t noun;
        // The spring has no line of its own for this and speaks with the first stone's noun, 13.
        // The fourth number again tells the quiet island, 0, from the rite, 1.
        std::string said;
    } cases[] = {
        {"the first stone, quiet", false, kPlaceA, "557 13 91 0 1"},
        {"the second stone in the rite", true, kPlaceB, "557 27 91 1 1"},
        {"the spring in the rite", true, kSpring, "557 13 91 1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        EnterWith(c.rite ? Flags{{fRiteFiveBegun, true}} : Flags{});
        Select(kFilledVessel);
        EXPECT_EQ(Handle(kKzEventUseItem, c.noun), 0);
        EXPECT_GT(game->hero->busy, 0);
        ASSERT_TRUE(UntilPlayed(60927, 10000)) << "the pouring";
        ASSERT_TRUE(PassUntil([&] { return HasSaid(c.said); }, 8000));
        EXPECT_EQ(Count(kFilledVessel), 0);
        EXPECT_EQ(Count(kEmptyVessel), 1);
        EXPECT_TRUE(Played(60214)) << "the pick-up sound of the empty vessel";
        EXPECT_EQ(game->hero->busy, 0);
        // A slot of -1 means nothing is selected. The poured vessel is gone, so the selection must
        // not go on pointing at it.
        EXPECT_EQ(gKzInterfaceMgr->selectedSlot, -1);
    }
}

TEST_F(KzStage551, AfterTheUnderworldTheSpringTakesAnItemForAFilledVesselAndLeavesTheEventToTheEngine) {
    EnterWith({{fRiteFiveBegun, true}, {fDoneHades, true}});
    Select(kOtherVessel);
    // The item is exchanged although the result is 1, so here 1 doesn't mean that nothing
    // happened. There is no walk, no line to wait for and no held hero.
    EXPECT_EQ(Handle(kKzEventUseItem, kSpring), 1);
    EXPECT_EQ(Count(kOtherVessel), 0);
    EXPECT_EQ(Count(kFilledVessel), 1);
    EXPECT_EQ(game->hero->busy, 0) << "no animation";
    // A spell held to the spring is not taken from the hero.
    Select(kLevitation);
    // The count is taken after Select and compared with itself, so the test doesn't rely on how
    // many of the spell the hero is given. The filled vessels staying at 1 show that no exchange
    // took place.
    const int32_t spells = Count(kLevitation);
    EXPECT_EQ(Handle(kKzEventUseItem, kSpring), 1);
    EXPECT_EQ(Count(kLevitation), spells);
    EXPECT_EQ(Count(kFilledVessel), 1);
}

TEST_F(KzStage551, TheGuardTalksOnceOfBuryingTheDeadAndCannotBeHurt) {
    EnterWith({{fRiteFiveBegun, true}});
    KzCharacter* guard = Guard();
    ASSERT_NE(guard, nullptr);
    ASSERT_NE(guard->notifyHook, nullptr);
    KzRoomEvent event;
    EXPECT_EQ(guard->notifyHook(guard, KzQueryOf(kKzEventAct), &event), 1);
    EXPECT_EQ(event.entryPoint, 25);
    EXPECT_EQ(guard->notifyHook(guard, kKzEventLook, &event), 0);
    EXPECT_EQ(guard->notifyHook(guard, kKzEventUseItem, &event), 0);
    // Look and use are dealt with by the guard and return 0; an attack returns 1 and goes on. It
    // is the attack callback further down that takes the harm out of it.
    EXPECT_EQ(guard->notifyHook(guard, kKzEventAttack, &event), 1);
    Frames(2);
    // One line for three events: only the look speaks, the use and the attack add nothing.
    EXPECT_EQ(Said(), (Keys{"557 40 1 0 1"}));

    EXPECT_EQ(guard->notifyHook(guard, kKzEventAct, &event), 0);
    ASSERT_FALSE(Pages().empty());
    auto* page = dynamic_cast<KzConversationPage*>(Pages().front());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->hook, nullptr);
    // Three readings of the same stat are compared: it must rise with the first choice of this
    // reply and stay put with the second, although both calls return 1.
    const int32_t before = services->heroStats->value[5];
    EXPECT_EQ(TalkReply(kKzTalkChosen, 40, 4, 6, 0), 1);
    EXPECT_TRUE(Flag(fBuryDeadGuard));
    const int32_t once = services->heroStats->value[5];
    EXPECT_GT(once, before);
    EXPECT_EQ(TalkReply(kKzTalkChosen, 40, 4, 6, 0), 1);
    EXPECT_EQ(services->heroStats->value[5], once) << "the award comes once";
    EXPECT_EQ(TalkReply(kKzTalkChosen, 40, 4, 2, 0), 1);
    services->EndConversation(page);

    ASSERT_NE(guard->attackCallback, nullptr);
    KzAttackRecord blow;
    blow.strength = 40;
    int32_t value = 40;
    // The callback refuses the blow with 0 and also clears both the strength in the record and the
    // value passed by pointer, so neither of the two 40s is left to be applied.
    EXPECT_EQ(guard->attackCallback(guard, &blow, &value), 0);
    EXPECT_EQ(blow.strength, 0);
    EXPECT_EQ(value, 0);
}

TEST_F(KzStage551, ASavedGameFindsItsGuardAgainAndABadSavedIdGivesANewOne) {
    EnterWith({{fRiteFiveBegun, true}});
    ASSERT_NE(Guard(), nullptr);
    const int32_t id = Guard()->id;
    SaveAndLoad();
    Frames(1);
    ASSERT_NE(Guard(), nullptr);
    EXPECT_EQ(Guard()->id, id) << "the same guard";
    EXPECT_EQ(Kinds().size(), 1u);

    // The ids cover a negative number, zero, an object that exists but is no guard (210, the
    // background) and one far too large, 1073741824. Each must lead to a new guard.
    for (const int32_t bad : {-1, 0, 210, 1 << 30}) {
        SCOPED_TRACE(bad);
        TearDown();
        SetUp();
        scenario.flags = {{fRiteFiveBegun, true}};
        // The bad id goes into the block's second field, guardId, and Restore enters with it as if
        // it came from a saved game.
        scenario.state = BytesOf(KzStage551State{0, bad});
        Restore();
        ASSERT_EQ(RoomNumber(), 551);
        Frames(1);
        ASSERT_NE(Guard(), nullptr) << "a guard of the guard's kind";
        EXPECT_EQ(Guard()->typeCode, 69);
        // The room must write the new guard's id back into the block, or the next save would carry
        // the bad one on.
        EXPECT_EQ(Block().guardId, Guard()->id);
        EXPECT_EQ(Kinds().size(), 1u);
        // Object 210 is one of the ids tried above. Taking it for the old guard and deleting or
        // changing it would damage the background.
        EXPECT_NE(Object(210), nullptr) << "the background is left alone";
    }
}

TEST_F(KzStage551, MoreFlashesThanThunderSlotsLeaveTheRoomAsItWas) {
    EnterWith({{fRiteFiveBegun, true}});
    const int32_t guard = Block().guardId;
    // Twice the number of slots, so each is used a second time. The frames between the flashes let
    // one get under way before the next.
    for (int32_t k = 0; k < 2 * KzStage551Room::kThunderSlots; ++k) {
        RunRoomCode(114);
        Frames(20);
    }
    EXPECT_EQ(Thunders(), 2 * KzStage551Room::kThunderSlots) << "each flash its thunder";
    // What the room holds beside its slots is untouched: still the rite's
    // face, the same guard and block.
    EXPECT_EQ(OnMarker(kKzEventLook), 0);
    Frames(1);
    EXPECT_TRUE(HasSaid("557 39 1 3 1"));
    EXPECT_EQ(Block().guardId, guard);
    RunRoomCode(113, 1000, 2.0);
    // A negative first argument follows straight after the first quake. The room must get through
    // both and still let the hero leave.
    RunRoomCode(113, -7, 1.0);
    Pass(3000);
    EXPECT_TRUE(Played(60524));
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    EXPECT_EQ(RoomNumber(), 250);
}

TEST_F(KzStage551, TheRoomsEdgeLeadsToTheMapAndTheReturnFromTheOpenedIslandFadesIn) {
    EnterWith({});
    // Region 0 without an object, and region 1 with the hero, must both ask for nothing. They come
    // first, because a pending change would hide a wrong one.
    Room()->OnObjectEvent(nullptr, 0);
    Room()->OnObjectEvent(game->hero, 1);
    EXPECT_FALSE(PendingRoomChange().has_value());
    Room()->OnObjectEvent(game->hero, 0);
    EXPECT_EQ(PendingRoomChange(), (KzRoomTarget{900, 0, 0}));

    TearDown();
    SetUp();
    scenario.previousRoom = 550;
    scenario.room = {551, 0, 2};
    // Enter leaves the hero still held, so the fade can be seen while it runs: autoTint is 0 until
    // he is free and set again afterwards.
    Enter();
    ASSERT_EQ(RoomNumber(), 551);
    Frames(1);
    KzRoomView* view = game->roomHost->currentView;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Camera().autoTint, 0) << "the daylight waits for the fade";
    EXPECT_GT(game->hero->busy, 0);
    ASSERT_TRUE(UntilFree(4000));
    EXPECT_NE(view->Camera().autoTint, 0) << "and comes back after it";
}

TEST_F(KzStage551, LeavingDeletesTheGuardAndComingBackMakesANewOne) {
    EnterWith({{fRiteFiveBegun, true}});
    ASSERT_NE(Guard(), nullptr);
    const int32_t id = Guard()->id;
    KzRoomTarget out{250, 0, 0};
    game->ChangeRoom(&out, 0, 0);
    ASSERT_EQ(RoomNumber(), 250);
    // The guard is deleted when the hero leaves, whereas Cerberus in room 550 waits in the world
    // until he has been bribed.
    EXPECT_EQ(services->FindObject(551, id), nullptr) << "the guard went with the room";
    KzRoomTarget back{551, 0, 0};
    game->ChangeRoom(&back, 0, 0);
    ASSERT_EQ(RoomNumber(), 551);
    Frames(1);
    ASSERT_NE(Guard(), nullptr);
    // Exactly one monster after the return: the stored id of the deleted guard must neither keep a
    // new one from being made nor lead to two.
    EXPECT_EQ(Kinds().size(), 1u);
}

TEST_F(KzStage551, Tvx5ClickingAStoneSaysItsLine) {
    // tvx5 --room places the hero without a walk-in: so does the bench here.
    scenario.previousRoom = 250;
    EnterWith({});
    Frames(1);
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(SpotPoint(kPlaceA, x, y));
    // On the quiet island HandleEvent returns 1 for this stone and says nothing, so the line heard
    // here comes from beyond the room's handler. Only the full path of a click can show it.
    EXPECT_TRUE(Tvx5ClickSays(551, x, y, 30, "say 557 13 4 0 1"));
}
