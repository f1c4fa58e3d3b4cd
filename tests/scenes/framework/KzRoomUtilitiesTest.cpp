// The room utilities of the framework: motion paths and their table,
// attachments, and the two rules over game flags.
#include "scenes/framework/KzAttachment.h"
#include "scenes/framework/KzDragonWound.h"
#include "scenes/framework/KzFlagRules.h"
#include "scenes/framework/KzFlightPath.h"
#include "scenes/framework/KzModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns an AssertionResult instead of a bool so that a failing EXPECT_TRUE prints both vectors.
// The tolerance is absolute, 1e-9 on each axis, and a component that is not a number fails, since
// every comparison with it is false.
testing::AssertionResult iNear(const KzVector& got, const KzVector& want) {
    if (std::abs(got.x - want.x) < 1e-9 && std::abs(got.y - want.y) < 1e-9 &&
        std::abs(got.z - want.z) < 1e-9) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") is not ("
                                       << want.x << ", " << want.y << ", " << want.z << ")";
}

TEST(KzFlightPath, PositionsByTheConstructionRule) {
    struct Case {
        KzVector start, end;
        uint32_t duration;
        KzVector velocity, acceleration;
        double t;
        KzVector want;
    };
    // Times are in milliseconds and velocities in units per second. The first row covers 10 units
    // in 2000 ms, which is 5 a second, so t = 1000 gives 5. In the accelerated row f is 500 / 1000
    // = 0.5, not 500 / 700: 1.5 * 0.5 = 0.75 and -3 * 0.25 / 2 = -0.375.
    const Case cases[] = {
        // No velocity or acceleration: the end within the duration.
        {{0, 0, 0}, {10, 0, 0}, 2000, {}, {}, 1000, {5, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, 2000, {}, {}, 2000, {10, 0, 0}},
        {{1, 2, 3}, {1, 2, 3}, 500, {}, {}, 250, {1, 2, 3}},
        // A given velocity keeps to itself whatever the end.
        {{0, 0, 0}, {100, 0, 0}, 1000, {2, 0, 0}, {}, 1000, {2, 0, 0}},
        // Velocity and acceleration: start + v f + a f^2 / 2.
        {{0, 0, 4}, {0, 0, 99}, 700, {0, 0, 1.5}, {0, 0, -3}, 500, {0, 0, 4 + 0.75 - 0.375}},
        // A duration of 0 gives no velocity (no division by zero).
        {{0, 0, 0}, {10, 0, 0}, 0, {}, {}, 1000, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        KzFlightPath path(c.start, c.end, c.duration, c.velocity, c.acceleration);
        EXPECT_TRUE(iNear(path.PositionAt(c.t), c.want));
        // Matters for the row with duration 0: its end lies 10 away from its start, so dividing by
        // the duration would leave an infinity in the stored velocity.
        EXPECT_TRUE(std::isfinite(path.velocity.x));
    }
    KzFlightPath path({0, 0, 0}, {10, 0, 0}, 2000, {}, {});
    // The displacement is the difference of two positions: 7.5 at 1500 ms less 2.5 at 500 ms.
    EXPECT_TRUE(iNear(path.Displacement(500, 1500), {5, 0, 0}));
}

// The point is moved by the path's displacement since the last call, not set to the path's
// position, so it may begin anywhere. At 2.5 units a second, z goes from 3 to 5.5 after 1000 ms
// and to 10.5 at 3000. The call with 9000 is cut to the duration of 4000, which adds 2.5 more and
// makes 13.
TEST(KzFlightPath, MovingAlongStepsAPointToTheEndAndNoFurther) {
    KzFlightPath path({0, 0, 0}, {0, 0, 10}, 4000, {}, {});
    KzVector point{1, 2, 3};
    double last = 0.0;
    EXPECT_FALSE(path.MoveAlong(point, &last, 1000));
    EXPECT_TRUE(iNear(point, {1, 2, 5.5}));
    EXPECT_FALSE(path.MoveAlong(point, &last, 3000));
    EXPECT_TRUE(iNear(point, {1, 2, 10.5}));
    EXPECT_TRUE(path.MoveAlong(point, &last, 9000)) << "past the duration: used up";
    EXPECT_TRUE(iNear(point, {1, 2, 13})) << "moved only up to the duration";
    EXPECT_DOUBLE_EQ(last, 4000.0);
}

// The bound dragon's wounds: spells by their table, weapons whole, all
// halved until the sacrifice.
TEST(KzDragonWound, SpellsByTheirTableAndHalvedBeforeTheSacrifice) {
    // Each wound starts from 100. Item 101503 gives 25 before the sacrifice because it is halved
    // twice, once by its own share and once by the rule; 101504 and 101500 give nothing. Item 0
    // wounds whole.
    const struct {
        int32_t item;
        bool sacrifice;
        int32_t want;
    } cases[] = {
        {101124, false, 50}, {101124, true, 100}, {101503, false, 25}, {101506, true, 50}, {101523, true, 50},
        {101505, false, 50}, {101704, true, 100}, {101504, true, 0},   {101500, false, 0}, {0, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(KzDragonWound(100, c.item, c.sacrifice), c.want);
    }
}

TEST(KzFlightPath, TheTableHoldsTwentyAndTheModuleFreesThem) {
    // The table is shared by the whole process, so it is emptied first to make the counts below
    // exact. The call deletes what it finds registered, so a path that holds a place then must
    // have been made with new.
    KzFlightPath::DeleteRegistered();
    std::vector<KzFlightPath*> paths;
    for (int i = 0; i < KzFlightPath::kTableSize; ++i) {
        paths.push_back(new KzFlightPath({}, {1, 1, 1}, 100, {}, {}));
    }
    EXPECT_EQ(KzFlightPath::RegisteredCount(), 20);
    // The twenty-first path finds no place. It still computes positions, but DeleteRegistered
    // would not reach it, hence the delete by hand.
    auto* extra = new KzFlightPath({}, {1, 0, 0}, 1000, {}, {});
    EXPECT_FALSE(extra->IsRegistered());
    EXPECT_TRUE(iNear(extra->PositionAt(1000), {1, 0, 0})) << "it works like any other";
    delete extra; // its maker's
    EXPECT_EQ(KzFlightPath::RegisteredCount(), 20);
    for (KzFlightPath* p : paths) {
        EXPECT_TRUE(p->IsRegistered());
    }
    // A path deleted by hand gives up its own place, even from the middle of the table. If it
    // stayed listed, DeleteRegistered below would delete it a second time.
    delete paths[7];
    EXPECT_EQ(KzFlightPath::RegisteredCount(), 19);
    auto* again = new KzFlightPath({}, {}, 0, {}, {});
    EXPECT_TRUE(again->IsRegistered()) << "the freed place";
    // The unload of a module deletes what is still registered (here, at once).
    KzFlightPath::DeleteRegistered();
    // From here on the pointers left in paths and again dangle and must not be used.
    EXPECT_EQ(KzFlightPath::RegisteredCount(), 0);
}

// Two model objects of no room.
struct Pair {
    Pair() {
        leader.position = {10, 20, 3};
        follower.position = {0, 0, 0};
    }
    KzModelObject leader{kKzMobileType, -1, 1};
    KzModelObject follower{kKzMobileType, -1, 2};
};

TEST(KzAttachment, TheFollowerKeepsItsOffsetAndTurnsWithTheLeader) {
    // Declared before the attachment and so destroyed after it, since the attachment is handed
    // pointers into the pair.
    Pair p;
    // The arguments after the objects are the offset in x, y and z and then what is added to
    // heading, angleY and angleX. With no sideways offset the radius is 0, so turning the leader
    // never shifts the follower; z is 3 - 3 = 0.
    KzAttachment straight(&p.leader, &p.follower, 0, 0, -3.0, 0.25, 0.5, -0.5);
    EXPECT_EQ(straight.radius, 0.0);
    EXPECT_EQ(straight.angle, 0.0);
    straight.Update();
    EXPECT_TRUE(iNear(p.follower.position, {10, 20, 0})) << "placed at the first update";
    EXPECT_DOUBLE_EQ(p.follower.heading, 0.25);
    EXPECT_DOUBLE_EQ(p.follower.angleY, 0.5);
    EXPECT_DOUBLE_EQ(p.follower.angleX, -0.5);
    // The follower is put out of place by hand, so an update that rewrote its position for a
    // resting leader would show.
    p.follower.position = {1, 1, 1};
    straight.Update();
    EXPECT_TRUE(iNear(p.follower.position, {1, 1, 1})) << "the leader did not move";
    p.leader.position = {11, 20, 3};
    p.leader.heading = 1.0;
    straight.Update();
    EXPECT_TRUE(iNear(p.follower.position, {11, 20, 0}));
    EXPECT_DOUBLE_EQ(p.follower.heading, 1.25) << "turned at once";

    // An offset beside the leader swings round with its heading.
    Pair q;
    KzAttachment beside(&q.leader, &q.follower, 0, -2.0, 0.5, 0, 0, 0);
    // The offset (0, -2) is kept in polar form. The angle is atan2(-2, 0), about -1.5708, less
    // exactly 1.5 and not a quarter turn, so about -3.0708.
    EXPECT_DOUBLE_EQ(beside.radius, 2.0);
    EXPECT_DOUBLE_EQ(beside.angle, std::atan2(-2.0, 0.0) - 1.5);
    for (const double heading : {0.0, 1.0, 2.5}) {
        q.leader.heading = heading;
        // The leader also moves each round, because an update for a resting leader may leave the
        // follower alone. In the first round x is 11 and the heading 0, which puts the follower
        // near (9.005, 19.859, 3.5).
        q.leader.position.x += 1.0;
        beside.Update();
        const double a = heading + beside.angle;
        EXPECT_TRUE(iNear(q.follower.position,
                          {q.leader.position.x + 2.0 * std::cos(a), 20 + 2.0 * std::sin(a), 3.5}));
    }
}

// An engine interface that keeps the game flags and notes what is said.
class KzFlagServices : public KzRoomServices {
public:
    // Each call becomes one string, such as "1:5,8,1 mode -1", where the leading 1 means a tree
    // was given. The ending " with more" betrays a completion or a text that was passed along. The
    // completion itself is never run.
    int32_t Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition, KzSayFn fn, KzCallbackArg,
                const char* text, int32_t mode, KzTalkerAnimator*) override {
        said.push_back(std::to_string(tree != nullptr) + ":" + std::to_string(noun) + "," +
                       std::to_string(verb) + "," + std::to_string(condition) + " mode " +
                       std::to_string(mode) + (fn != nullptr || text != nullptr ? " with more" : ""));
        return 1;
    }
    std::vector<std::string> said;
};

class KzFlagRules : public ::testing::Test {
protected:
    // The rules reach the engine through this global, so it points at the fixture's own services
    // for one test and is cleared before they are destroyed.
    void SetUp() override { gKzServices = &services; }
    void TearDown() override { gKzServices = nullptr; }
    void Set(std::initializer_list<int32_t> flags) {
        for (const int32_t f : flags) {
            services.state.SetFlag(f, true);
        }
    }
    // Not a real object: it may be compared with null, as Say above does, but never dereferenced.
    KzMessageTree* tree = reinterpret_cast<KzMessageTree*>(0x100); // only handed on
    KzFlagServices services;
};

TEST_F(KzFlagRules, EnoughFlagsOfTheListSetTheTargetOnce) {
    // The list reads target flag, number needed, then the flags to count, ended by 0. Here 300 is
    // set once two of 301, 302 and 303 are; 301 with 303 will do, so they need not be neighbours.
    const int32_t rule[] = {300, 2, 301, 302, 303, 0};
    EXPECT_EQ(SayWhenFlagsSet(tree, 5, 8, 1, rule), 0);
    Set({301});
    EXPECT_EQ(SayWhenFlagsSet(tree, 5, 8, 1, rule), 0) << "one of two";
    Set({303});
    EXPECT_EQ(SayWhenFlagsSet(tree, 5, 8, 1, rule), 1);
    EXPECT_TRUE(services.state.Flag(300));
    EXPECT_EQ(services.said, std::vector<std::string>{"1:5,8,1 mode -1"}) << "text only, no completion";
    EXPECT_EQ(SayWhenFlagsSet(tree, 5, 8, 1, rule), 1) << "set already";
    EXPECT_EQ(services.said.size(), 1u);
}

TEST_F(KzFlagRules, ATargetSetAlreadyAnswersOneSayingNothing) {
    const int32_t rule[] = {310, 1, 311, 0};
    Set({310, 311});
    EXPECT_EQ(SayWhenFlagsSet(tree, 5, 8, 1, rule), 1);
    EXPECT_TRUE(services.said.empty());
    // Without a tree the flag is set silently.
    const int32_t other[] = {320, 0, 0};
    EXPECT_EQ(SayWhenFlagsSet(nullptr, 5, 8, 1, other), 1);
    EXPECT_TRUE(services.state.Flag(320));
    EXPECT_TRUE(services.said.empty());
}

TEST_F(KzFlagRules, TheHintOfTheFirstClearFlagIsSaid) {
    // A line holds a flag and then noun, verb and condition; flag 0 ends the list. With 400 set,
    // the line of 401 is said and the answer is 0. The line of 402 is not said, though its flag is
    // clear too.
    const KzHintLine lines[] = {{400, 9, 1, 1}, {401, 9, 1, 2}, {402, 9, 1, 3}, {0, 0, 0, 0}};
    Set({400});
    EXPECT_EQ(SayFirstUnsetFlagLine(lines, tree), 0);
    Set({401, 402});
    EXPECT_EQ(SayFirstUnsetFlagLine(lines, tree), 1) << "every hint taken";
    EXPECT_EQ(services.said, std::vector<std::string>{"1:9,1,2 mode -1"});
    // A list of nothing but its end mark counts as every hint taken.
    const KzHintLine none[] = {{0, 0, 0, 0}};
    EXPECT_EQ(SayFirstUnsetFlagLine(none, tree), 1);
}

} // namespace
