// Cursor actions in the running game with the test scene module as the start
// room's module: what the room is asked before the hero moves and handed on
// arrival, the reach it may ask for, the look at nothing said once, and the
// double click that only makes the hero run.
#include "game/rooms/host/KzRoomView.h"
#include "game/ui/KzHotSpot.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "scenes/framework/KzRoom.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzRoomServices.h"
#include "tests/game/rooms/KzTestModuleRoom.h"
#include "tests/scenes/framework/KzTestRoomProtocol.h"
#include "tools/regiongen/TvxSampleRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Clicks in the running game, or hands events straight to the room services, and compares what the
// room module was asked and told with what the hero did. Two hooks gather the evidence: the
// module's debug text goes to one string, the spoken lines to a list. In the look tests the order
// is a query, then a walk, then the arrival event, so they advance frames between click and check.
// Tests with a prepared event skip the walk and can check at once.
std::string* gCalls = nullptr;
// The hooks capture nothing, so they reach the running test's members through these two pointers,
// set in SetUp and cleared in TearDown.
std::vector<std::string>* gSaid = nullptr;

// The module's reports end in a semicolon, as in "HandleEvent(3) -> 1;", so other debug text is
// dropped here. The null check covers text that comes when no test is listening.
void iRecord(const char* text) {
    if (gCalls != nullptr && std::strchr(text, ';') != nullptr) {
        *gCalls += text;
    }
}

class KzCursorInRoom : public KzTestModuleRoom {
protected:
    void SetUp() override {
        KzTestModuleRoom::SetUp();
        services->debugText = iRecord;
        gCalls = &calls;
        gSaid = &said;
        services->sayTrace = [](int32_t file, int32_t noun, int32_t verb, int32_t condition, int32_t) {
            gSaid->push_back(std::to_string(file) + ":" + std::to_string(noun) + "," + std::to_string(verb) +
                             "," + std::to_string(condition));
        };
        // Lets the room settle, then drops what it reported meanwhile, so a test's first Calls()
        // holds its own actions.
        Frames(2);
        calls.clear();
    }
    void TearDown() override {
        // Needs the room object and so comes before the game is destroyed. The pointers are
        // cleared next, so nothing is recorded while the game shuts down.
        Answer(-1, 0);
        gCalls = nullptr;
        gSaid = nullptr;
        game.reset();
    }
    // From now on the room answers type with answer (-1: as it would).
    void Answer(int32_t type, int32_t answer) {
        KzTestRequest request;
        request.command = kKzTestAnswer;
        request.a[0] = type;
        request.a[1] = answer;
        game->roomHost->roomObject->OnMessage(kKzTestRequest, &request);
    }
    // Takes the record and leaves it empty, so each call returns what came since the last. A bare
    // Calls() therefore serves to discard.
    std::string Calls() {
        std::string seen;
        seen.swap(calls);
        return seen;
    }
    // Counts whole lines in the form file:noun,verb,condition over the whole test; unlike Calls()
    // it clears nothing.
    int32_t Said(const std::string& line) const {
        return static_cast<int32_t>(std::count(said.begin(), said.end(), line));
    }
    // A point of the play area on the hot spot of that key.
    KzPoint SpotPoint(int32_t key) {
        KzRoomView* view = game->roomHost->currentView;
        const KzRect& area = view->Panorama().Rect();
        // Goes through the area in reading order at every second pixel and returns the first hit,
        // which lies on the spot's upper edge and not in its middle.
        for (int32_t y = 0; y < area.Height(); y += 2) {
            for (int32_t x = 0; x < area.Width(); x += 2) {
                // Picture points hold the row first and the column second, the reverse of the
                // screen point returned below. The row depends on x as well as y.
                const KzPoint picture{static_cast<int32_t>(view->Panorama().PictureRow(x, y)),
                                      view->Panorama().PictureColumn(x)};
                if (view->HotSpots()->FindAt(picture) == key) {
                    return KzPoint{x, y};
                }
            }
        }
        // Marks the test as failed but lets it go on, with a default point.
        ADD_FAILURE() << "no point on hot spot " << key;
        return KzPoint{};
    }
    // An event of the room replayed through slot 20, finished at once.
    void Replay(int32_t noun, const KzVector& target) {
        KzRoomEvent event;
        // With approach 0 the hero does not walk first, so the outcome is there when the call
        // returns.
        event.approach = 0;
        event.noun = static_cast<int16_t>(noun);
        event.target = target;
        services->DoCursorAction(&event);
    }

    std::string calls;
    std::vector<std::string> said;
};

TEST_F(KzCursorInRoom, AClickOnTheFloorAsksForTheWalkAndWalksThereSilently) {
    gKzInterfaceMgr->SetMoveMode(1);
    // A copy, because the hero's own position changes during the walk.
    const KzVector stood = hero->position;
    Click(KzPoint{320, 380});
    EXPECT_EQ(Calls(), "HandleEvent(3) -> 1;");
    Frames(100);
    EXPECT_NE(hero->position, stood);
    EXPECT_EQ(Calls().find("HandleEvent("), std::string::npos) << "a walk's arrival goes to no one";
}

TEST_F(KzCursorInRoom, ALookAtTheDoorAsksAndThenHandsTheArrivalToTheRoom) {
    gKzInterfaceMgr->SetMoveMode(0);
    Click(SpotPoint(kTvxSampleDoorKey));
    // Query 1 goes out during the click itself; the answer 1 lets the walk begin.
    EXPECT_EQ(Calls(), "HandleEvent(1) -> 1;");
    Frames(60);
    // The arrival is event 9 and may stand among other reports, hence a search and not a
    // comparison.
    EXPECT_NE(Calls().find("HandleEvent(9) -> 1;"), std::string::npos);
}

// The click point of a hot spot (the completeness run's): a point that shows
// it, in the middle of its points; none for a noun the view does not show.
TEST_F(KzCursorInRoom, TheHotSpotPointShowsItsNounInTheMiddleOfItsPoints) {
    KzRoomView* view = game->roomHost->currentView;
    KzPoint at{};
    ASSERT_TRUE(view->HotSpotPoint(kTvxSampleDoorKey, at));
    const KzPoint picture{static_cast<int32_t>(view->Panorama().PictureRow(at.x, at.y)),
                          view->Panorama().PictureColumn(at.x)};
    EXPECT_EQ(view->HotSpots()->FindAt(picture), kTvxSampleDoorKey);
    const KzPoint first = SpotPoint(kTvxSampleDoorKey);
    // The first point is the topmost one, so a middle point has to lie below it or to its right.
    EXPECT_TRUE(at.x > first.x || at.y > first.y) << "not the first point found";
    EXPECT_FALSE(view->HotSpotPoint(999, at));
    // With a step of 0 a scan would not advance, so it has to be refused.
    EXPECT_FALSE(view->HotSpotPoint(kTvxSampleDoorKey, at, 0)) << "no step";
}

TEST_F(KzCursorInRoom, AQueryAnsweredWithZeroDropsTheAction) {
    Answer(1, 0);
    gKzInterfaceMgr->SetMoveMode(0);
    Click(SpotPoint(kTvxSampleDoorKey));
    EXPECT_EQ(Calls(), "HandleEvent(1) -> 0;");
    // The same 60 frames bring the arrival in the look test above, so its absence here means that
    // the walk did not happen.
    Frames(60);
    EXPECT_EQ(Calls().find("HandleEvent(9)"), std::string::npos);
}

TEST_F(KzCursorInRoom, TheReachHoldsOnlyWhenTheRoomAsksForIt) {
    gKzInterfaceMgr->SetMoveMode(1);
    // 40 units off is out of reach, and half the hero's height keeps the target level with his
    // middle.
    const KzVector far = hero->position.Add(KzVector{40.0, 0.0, hero->height / 2.0});
    Replay(kTvxSampleDoorKey, far);
    EXPECT_EQ(Calls(), "HandleEvent(19) -> 1;") << "refused before the act";
    EXPECT_EQ(Said("0:1,8,71"), 1);
    // Query 19 asks whether the reach applies, so here 0 permits: the act goes through as event 13
    // and the refusal line is not said a second time. For query 1 a zero does the opposite and
    // drops the action.
    Answer(19, 0);
    Replay(kTvxSampleDoorKey, far);
    EXPECT_EQ(Calls(), "HandleEvent(19) -> 0;HandleEvent(13) -> 1;");
    EXPECT_EQ(Said("0:1,8,71"), 1);
}

TEST_F(KzCursorInRoom, ALookAtNothingIsSaidOncePerRoom) {
    gKzInterfaceMgr->SetMoveMode(0);
    // Three units away, so distance plays no part.
    const KzVector ahead = hero->position.Add(KzVector{3.0, 0.0, hero->height / 2.0});
    Replay(0, ahead);
    Replay(0, ahead);
    // The room is told of both looks; it is the spoken line that is held back the second time.
    EXPECT_EQ(Calls(), "HandleEvent(9) -> 1;HandleEvent(9) -> 1;");
    EXPECT_EQ(Said("0:2,1,0"), 1);
}

TEST_F(KzCursorInRoom, ADoubleClickDuringAWalkOnlyRuns) {
    gKzInterfaceMgr->SetMoveMode(1);
    Click(KzPoint{320, 380});
    Frames(2);
    // Without a walk in progress the double click would be an ordinary one, so the test stops here
    // if the command is not one of these.
    ASSERT_GE(hero->RunningCommand(), 256);
    ASSERT_LE(hero->RunningCommand(), 263);
    // Cleared so that the 1 found below must come from the double click; the record is emptied for
    // the same reason.
    hero->running = 0;
    Calls();
    gKzInterfaceMgr->doubleClick = 1;
    Click(SpotPoint(kTvxSampleDoorKey));
    gKzInterfaceMgr->doubleClick = 0;
    EXPECT_EQ(hero->running, 1);
    EXPECT_EQ(hero->motion.mode, 2);
    EXPECT_EQ(Calls(), "") << "the room hears nothing of it";
}

TEST_F(KzCursorInRoom, AnItemAtTheHerosFeetIsTakenOnceHeHasBentAndAHigherOneAtOnce) {
    gKzInterfaceMgr->SetMoveMode(1);
    // Puts an item 2 units from the hero at the given height, acts on it and returns its id.
    const auto pick = [&](double height) {
        KzItemObject* pile =
            gKzWorldMgr->CreateItemAt(kTvxSampleRoom, gKzWorldMgr->TakeObjectId(), 101110,
                                      hero->position.Add(KzVector{2.0, 0.0, height}), 0.0, 0.0, 0.0, 1, 0);
        KzRoomEvent event;
        event.approach = 0;
        event.itemObjectId = pile->id;
        event.target = pile->position;
        // Read before the action, since an item taken at once may no longer exist when the call
        // returns.
        const int32_t id = pile->id;
        services->DoCursorAction(&event);
        return id;
    };
    const int32_t high = pick(2.0);
    EXPECT_EQ(gKzWorldMgr->FindObject(kTvxSampleRoom, high), nullptr) << "taken at once";
    const int32_t low = pick(0.0);
    // At height 0 the hero has to bend, and the item stays in the room until that movement has
    // played; at height 2 it was gone when the call returned.
    EXPECT_EQ(hero->RunningCommand(), 27) << "he bends";
    EXPECT_NE(gKzWorldMgr->FindObject(kTvxSampleRoom, low), nullptr) << "still there while he bends";
    Frames(150);
    EXPECT_EQ(gKzWorldMgr->FindObject(kTvxSampleRoom, low), nullptr);
}

} // namespace
