// Input scripts: the text of timed steps is read strictly, and the player
// hands each step to the game at the start of its frame.
#include "platform/clock/PlatClock.h"
#include "platform/input/PlatInputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = PlatInputStep::Kind;

// For scripts that are meant to be valid. A refusal fails the test with the parser's message but
// does not stop it, so the caller goes on with whatever steps it got.
std::vector<PlatInputStep> iRead(const std::string& text) {
    std::vector<PlatInputStep> steps;
    std::string error;
    EXPECT_TRUE(PlatParseInputScript(text, steps, error)) << error;
    return steps;
}

} // namespace

TEST(PlatInputScript, ReadsEveryKindOfStep) {
    // The text mixes what the reader must tolerate: a comment, an empty line, extra spaces around
    // the words, a carriage return before a line end and a last line without one. The comment and
    // the empty line yield no step, which leaves six.
    const auto steps = iRead("# keys by their names, in any case\n"
                             "\n"
                             "0 key-down esc\n"
                             "  2   key-up   Pad 1  \n"
                             "2 mouse-move 639 479\n"
                             "5 mouse-down 10 20 right\r\n"
                             "5 mouse-up 10 20\n"
                             "9 quit");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, Kind::KeyDown);
    EXPECT_EQ(steps[0].vk, 27);
    EXPECT_EQ(steps[1].frame, 2);
    EXPECT_EQ(steps[1].kind, Kind::KeyUp);
    // The key name "Pad 1" contains a space, so a name runs to the end of the line with the
    // trailing spaces cut off.
    EXPECT_EQ(steps[1].vk, 97);
    EXPECT_EQ(steps[2].x, 639);
    EXPECT_EQ(steps[2].y, 479);
    EXPECT_EQ(steps[3].kind, Kind::MouseDown);
    // The word "right" gives 1, while the mouse-up names no button and gets 0, the left one.
    EXPECT_EQ(steps[3].button, 1);
    EXPECT_EQ(steps[4].button, 0);
    EXPECT_EQ(steps[5].kind, Kind::Quit);
    EXPECT_EQ(steps[5].frame, 9);
}

TEST(PlatInputScript, RefusesALineThatDoesNotFitWithItsNumber) {
    // Each why is a fragment looked for inside the error text, so a case can check the line
    // number, the reason or both.
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"x key-down Esc", "line 1: a step starts with its frame number"},
        {"-1 quit", "frame number"},
        {"100000001 quit", "frame number"},
        {"1 jump", "unknown step 'jump'"},
        {"1", "unknown step ''"},
        {"1 key-down", "no key is named ''"},
        {"1 key-down Hyperspace", "no key is named 'Hyperspace'"},
        {"1 mouse-move 640 0", "a point of the 640 x 480 frame"},
        {"1 mouse-move 0 480", "a point of the 640 x 480 frame"},
        {"1 mouse-down 1", "a point of the 640 x 480 frame"},
        {"1 mouse-move 1 2 left", "unexpected text"},
        {"1 mouse-down 1 2 sideways", "left, right or middle"},
        {"1 mouse-up 1 2 left 3", "unexpected text"},
        {"1 quit now", "unexpected text"},
        {"5 quit\n# fine\n4 quit", "line 3: frame numbers may not go back"},
        {"1 quit\n2 key-down " + std::string(1100, 'A'), "line 2: the line is longer"},
        {"1 wait", "longest time in ms"},
        {"1 wait 0 room 260", "longest time in ms"},
        {"1 wait 3600001 room 260", "longest time in ms"},
        {"1 wait soon room 260", "longest time in ms"},
        {"1 wait 100   ", "the text it waits for"},
    };
    for (const auto& c : cases) {
        std::vector<PlatInputStep> steps{PlatInputStep{}};
        std::string error;
        EXPECT_FALSE(PlatParseInputScript(c.text, steps, error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(steps.size(), 1u) << "kept part of a refused script";
    }
}

TEST(PlatInputScript, KeysSendTheGameCodeOfTheirCharacter) {
    // The second argument tells whether Shift is held, which turns 'a' into 'A'. Key 103, the 7 of
    // the number pad, gives the same code as the 7 of the top row.
    EXPECT_EQ(PlatGameKeyOfVirtualKey('A', false), 'a');
    EXPECT_EQ(PlatGameKeyOfVirtualKey('A', true), 'A');
    EXPECT_EQ(PlatGameKeyOfVirtualKey('7', false), '7');
    EXPECT_EQ(PlatGameKeyOfVirtualKey(103, false), '7');
    EXPECT_EQ(PlatGameKeyOfVirtualKey(27, false), kPlatKeyEscape);
    EXPECT_EQ(PlatGameKeyOfVirtualKey(37, false), kPlatKeyLeft);
    EXPECT_EQ(PlatGameKeyOfVirtualKey(40, false), kPlatKeyDown);
    EXPECT_EQ(PlatGameKeyOfVirtualKey(46, false), kPlatKeyDelete);
    EXPECT_EQ(PlatGameKeyOfVirtualKey(16, false), 0); // Shift alone sends nothing
    EXPECT_EQ(PlatGameKeyOfVirtualKey(112, false), 0);
}

TEST(PlatInputScript, PlayerQueuesEachStepAtTheStartOfItsFrame) {
    PlatScriptPlayer input(iRead("1 key-down Shift\n"
                                 "1 key-down A\n"
                                 "2 key-up A\n"
                                 "2 key-up Shift\n"
                                 "4 mouse-down 30 40\n"
                                 "6 mouse-up 31 41\n"
                                 "6 quit\n"));
    PlatEvent event;
    input.BeginFrame(0);
    EXPECT_FALSE(input.Poll(event));
    input.BeginFrame(1);
    // Both steps of frame 1 have been applied by BeginFrame. Shift sends no event of its own, but
    // it is held when A goes down, so the one event in the queue is 'A' with the Shift modifier.
    EXPECT_TRUE(input.IsKeyDown('A'));
    ASSERT_TRUE(input.Poll(event));
    EXPECT_EQ(event.type, PlatEventType::Key);
    EXPECT_EQ(event.key, 'A');
    EXPECT_EQ(event.modifiers, kPlatModShift);
    EXPECT_FALSE(input.Poll(event));

    input.BeginFrame(2);
    EXPECT_FALSE(input.IsKeyDown('A'));
    EXPECT_FALSE(input.IsKeyDown(kPlatVkShift));
    EXPECT_FALSE(input.Poll(event)); // releasing a key sends nothing

    // Frames 3 and 4 were skipped. A step is due once its frame has been reached or passed, so the
    // mouse-down of frame 4 comes now, while those of frame 6 keep Finished false.
    input.BeginFrame(5); // a frame late: the step still comes, once
    ASSERT_TRUE(input.Poll(event));
    EXPECT_EQ(event.type, PlatEventType::MouseDown);
    EXPECT_EQ(event.x, 30);
    EXPECT_EQ(event.y, 40);
    EXPECT_TRUE(input.IsKeyDown(kPlatVkLeftButton));
    EXPECT_FALSE(input.Poll(event));
    EXPECT_FALSE(input.Finished());

    input.BeginFrame(6);
    ASSERT_TRUE(input.Poll(event));
    EXPECT_EQ(event.type, PlatEventType::MouseUp);
    EXPECT_FALSE(input.IsKeyDown(kPlatVkLeftButton));
    ASSERT_TRUE(input.Poll(event));
    EXPECT_EQ(event.type, PlatEventType::Quit);
    // True once the last step has been handed out and the queue is empty.
    EXPECT_TRUE(input.Finished());
}

namespace {

// The frames of a run until the player has nothing left or sent a quit;
// each frame reports the lines the program would trace in it.
struct iRun {
    std::vector<int32_t> clicks; // frames of the mouse-downs
    // Stays -1 when the run ends without a quit, which is how a test tells a script that finished
    // from one that timed out.
    int32_t quitFrame = -1;
};

// Within a frame the steps come first, then the reports, then 10 ms pass. A line reported in frame
// n is therefore seen by the player no earlier than the start of frame n + 1.
iRun iPlay(PlatScriptPlayer& input, PlatManualClock& clock,
           const std::vector<std::pair<int32_t, std::string>>& reports, int32_t frames) {
    iRun run;
    for (int32_t frame = 0; frame < frames && run.quitFrame < 0; ++frame) {
        input.BeginFrame(frame);
        PlatEvent event;
        while (input.Poll(event)) {
            if (event.type == PlatEventType::MouseDown) {
                run.clicks.push_back(frame);
            } else if (event.type == PlatEventType::Quit) {
                run.quitFrame = frame;
            }
        }
        for (const auto& [at, line] : reports) {
            if (at == frame) {
                input.Report(line);
            }
        }
        clock.Advance(10);
    }
    return run;
}

} // namespace

TEST(PlatInputScript, AWaitHoldsTheStepsAfterItUntilItsLineIsReported) {
    const char* const script = "2 mouse-down 1 1\n"
                               "5 wait 1000 room 260\n"
                               "6 mouse-down 2 2\n"
                               "8 mouse-down 3 3\n";
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, std::string>> reports;
        std::vector<int32_t> clicks;
    } cases[] = {
        // Reported in time: the steps after come as many frames later.
        {"met late", {{9, "room 270"}, {20, "x room 260 y"}}, {2, 22, 24}},
        // Reported before it was due, even before the step before it.
        {"met early", {{3, "room 260"}}, {2, 6, 8}},
        {"met before the step before it", {{0, "room 260"}}, {2, 6, 8}},
    };
    for (const auto& c : cases) {
        PlatManualClock clock;
        PlatScriptPlayer input(iRead(script), &clock);
        EXPECT_TRUE(input.Waits());
        const iRun run = iPlay(input, clock, c.reports, 200);
        EXPECT_EQ(run.clicks, c.clicks) << c.what;
        EXPECT_TRUE(input.Finished()) << c.what;
        EXPECT_EQ(run.quitFrame, -1) << c.what;
        EXPECT_EQ(input.WaitFailure(), "") << c.what;
    }
}

TEST(PlatInputScript, AWaitCountsLinesFromTheWaitBeforeIt) {
    PlatManualClock clock;
    PlatScriptPlayer input(iRead("1 wait 1000 room 250\n"
                                 "2 mouse-down 1 1\n"
                                 "5 wait 1000 room 260\n"
                                 "6 mouse-down 2 2\n"),
                           &clock);
    // The first "room 260" comes before the first wait was met.
    const iRun run = iPlay(input, clock, {{0, "room 260"}, {3, "room 250"}, {7, "room 260"}}, 200);
    // The first wait is due at 1 and ends at 4, after the line of frame 3, so all that follows
    // moves by three: the click from 2 to 5 and the second wait from 5 to 8. By then the line of
    // frame 7 is in, and the last click moves from 6 to 9.
    EXPECT_EQ(run.clicks, (std::vector<int32_t>{5, 9}));
}

TEST(PlatInputScript, WaitsInARowAreMetInAnyOrder) {
    PlatManualClock clock;
    PlatScriptPlayer input(iRead("1 mouse-down 1 1\n"
                                 "3 wait 1000 left 11\n"
                                 "3 wait 1000 object 250\n"
                                 "4 mouse-down 2 2\n"),
                           &clock);
    // Both lines in one frame, the second wait's first.
    const iRun run =
        iPlay(input, clock, {{6, "object 250 40 3"}, {9, "left 11 260"}, {9, "object 250 41 3"}}, 200);
    // The line "left 11" is first reported in frame 9, so both waits are over at frame 10, seven
    // frames after they were due at 3. The click of frame 4 moves by the same seven to 11.
    EXPECT_EQ(run.clicks, (std::vector<int32_t>{1, 11}));
    EXPECT_TRUE(input.Finished());
}

TEST(PlatInputScript, AWaitNotMetInItsTimeEndsTheRunAndSaysWhich) {
    PlatManualClock clock;
    PlatScriptPlayer input(iRead("# waits\n1 wait 100 chat Ann\n2 mouse-down 2 2\n"), &clock);
    // 10 ms a frame: the wait starts at frame 1 and has run out at frame 11.
    const iRun run = iPlay(input, clock, {{3, "chat Bob"}}, 200);
    // Running out of time reaches the program as an ordinary quit event, which iPlay notes. The
    // click after the wait is never delivered.
    EXPECT_EQ(run.quitFrame, 11);
    EXPECT_TRUE(run.clicks.empty());
    EXPECT_TRUE(input.Finished());
    EXPECT_EQ(input.WaitFailure(), "line 2: nothing reported 'chat Ann' within 100 ms");
    EXPECT_FALSE(PlatScriptPlayer(iRead("1 quit"), &clock).Waits());
}
