/*
 * Steps scripts by hand on a 20 ms clock and compares what ran, and when, with exact expected
 * lists. Marked atoms go through the fixture's callback, which notes their tag and the current
 * time and returns the fixture's answer: done, waiting or a countdown. Start runs whatever is due
 * at time 0, and each frame then runs what has come due since. A script that finishes deletes
 * itself, so a test deletes just those that were never started or were stopped by an exception.
 * The action table and the world pointer are shared by the whole process, so tests that set them
 * put them back.
 */
#include "KzScriptFixture.h"

#include "KzWorldFakes.h"

#include "game/frame/KzMath.h"
#include "game/world/KzItemObject.h"
#include "game/world/KzModelObject.h"
#include "game/world/KzWorldMgr.h"

#include <cmath>

using Runs = std::vector<KzMarkRun>;

// No frame is stepped: Start itself runs the atom at time 0, and with nothing left to do the
// script has already gone from the running list.
TEST_F(KzScriptTiming, ImmediateAtomRunsAtStart) {
    KzScript* s = NewScript();
    Mark(s, kKzFromStart, 0, 1);
    s->Start();
    EXPECT_EQ(runs, (Runs{{1, 0}}));
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST_F(KzScriptTiming, DelaysCountFromTheStart) {
    KzScript* s = NewScript();
    Mark(s, kKzFromStart, 100, 1);
    Mark(s, kKzFromStart, 30, 2);
    s->Start();
    Frames(6);
    // Atoms fire on the first frame at or past their delay, so 30 ms becomes 40 on a 20 ms clock.
    // The order of running follows the delays, not the order of adding.
    EXPECT_EQ(runs, (Runs{{2, 40}, {1, 100}}));
}

TEST_F(KzScriptTiming, AfterPreviousWaitsForItsCompletion) {
    KzScript* s = NewScript();
    Mark(s, kKzFromStart, 40, 1);
    Mark(s, kKzAfterPrevious, 30, 2);
    s->Start();
    Frames(5);
    // The second delay counts from the first atom's end at 40, which makes it due at 70 and run by
    // the frame at 80.
    EXPECT_EQ(runs, (Runs{{1, 40}, {2, 80}}));
}

TEST_F(KzScriptTiming, WithPreviousRunsWhileThePreviousStillWaits) {
    answer = kKzAtomWaiting;
    KzScript* s = NewScript();
    KzScriptAtom* first = Mark(s, kKzFromStart, 0, 1);
    Mark(s, kKzWithPrevious, 20, 2);
    s->Start();
    // The first atom has already returned waiting during Start. Changing the answer now affects
    // just the second one, which completes at once when it runs at 20.
    answer = kKzAtomDone;
    Frames(3);
    EXPECT_EQ(runs, (Runs{{1, 0}, {2, 20}}));
    EXPECT_FALSE(runner.running.IsEmpty());
    // Completing from outside does not end the script on the spot; the next frame notices that no
    // atom is open any more.
    first->Complete();
    Frames(1);
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST_F(KzScriptTiming, AfterPreviousWaitsForAWaitingAtom) {
    answer = kKzAtomWaiting;
    KzScript* s = NewScript();
    KzScriptAtom* first = Mark(s, kKzFromStart, 0, 1);
    s->AddNoOp(kKzAfterPrevious, 0);
    s->Start();
    Frames(3);
    // The no-op has no delay of its own, so three frames without a start show that it is held by
    // the waiting atom before it.
    EXPECT_FALSE(s->Atom(1)->HasStarted());
    first->Complete();
    Frames(1);
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST_F(KzScriptTiming, CountdownHoldsLaterAtomsBack) {
    answer = 100; // a countdown in ms
    KzScript* s = NewScript();
    Mark(s, kKzFromStart, 0, 1);
    Mark(s, kKzWithPrevious, 0, 2);
    s->Start();
    // Four frames reach 80 ms, still inside the 100 ms countdown. Even an atom that starts
    // together with its predecessor is held back until the fifth frame.
    Frames(4);
    EXPECT_EQ(runs, (Runs{{1, 0}}));
    Frames(1);
    // The second atom answers with a countdown of its own, so the script is still running here.
    // The runner's destructor deletes it.
    EXPECT_EQ(runs, (Runs{{1, 0}, {2, 100}}));
}

TEST_F(KzScriptTiming, DetachedAtomIsSkippedWhenLookingBack) {
    KzScript* s = NewScript();
    Mark(s, kKzFromStart, 0, 1);
    Mark(s, kKzAfterPrevious | kKzDetached, 100, 2);
    Mark(s, kKzAfterPrevious, 0, 3);
    s->Start();
    Frames(5);
    // Atom 3 looks past the detached atom 2 to atom 1, which ended at 0, and therefore runs during
    // Start. The detached atom still runs on its own delay at 100.
    EXPECT_EQ(runs, (Runs{{1, 0}, {3, 0}, {2, 100}}));
}

TEST_F(KzScriptTiming, SignalReleasesOnlyItsKey) {
    KzScript* s = NewScript();
    // For this start condition the delay operand carries the signal's key instead of a time.
    Mark(s, kKzOnSignal, 7, 1);
    Mark(s, kKzOnSignal, 3, 2);
    s->Start();
    Frames(2);
    // Signal runs the matching atom inside the call, without waiting for a frame, so the time
    // noted is that of the last frame, 40.
    s->Signal(7);
    EXPECT_EQ(runs, (Runs{{1, 40}}));
    Frames(1);
    s->Signal(3);
    EXPECT_EQ(runs, (Runs{{1, 40}, {2, 60}}));
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST_F(KzScriptTiming, AfterAtomWaitsForTheAtomItNames) {
    int32_t never = 0;
    KzScript* s = NewScript();
    KzScriptAtom* first = Mark(s, kKzFromStart, 60, 1);
    s->AddAtom(kKzFromStart, 0, kKzActWaitUntil, KzScriptPtr(&never), KzScriptInt(0), KzScriptInt(1), {}, {});
    // Here the delay operand holds the address of the atom to wait for. Looking back to the
    // previous atom would not do, since that one waits on a variable that stays 0 until after the
    // check.
    Mark(s, kKzAfterAtom, reinterpret_cast<intptr_t>(first), 2);
    s->Start();
    Frames(4);
    EXPECT_EQ(runs, (Runs{{1, 60}, {2, 60}}));
    never = 1;
    Frames(1);
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST_F(KzScriptTiming, RepeatCountRunsThatManyTimes) {
    int ended = 0;
    KzScript* s = NewScript();
    s->completion.Set([](void*, KzCallbackArg a) { ++*reinterpret_cast<int*>(a); },
                      reinterpret_cast<KzCallbackArg>(&ended));
    Mark(s, kKzFromStart, 40, 1);
    s->SetRepeat(kKzRepeatCount, 3);
    s->Start();
    Frames(10);
    // The count is the total number of runs, not the number of extra ones. Each round measures its
    // 40 ms afresh, and the completion is called once, after the last round.
    EXPECT_EQ(runs, (Runs{{1, 40}, {1, 80}, {1, 120}}));
    EXPECT_EQ(ended, 1);
}

TEST_F(KzScriptTiming, RepeatForeverUntilTheCallbackEndsIt) {
    KzScript* s = new KzScript(4);
    s->SetCallback([](KzScriptAtom* atom) -> uint32_t {
        current->runs.push_back({atom->value[0].i, current->runner.now});
        if (current->runs.size() == 4) {
            // Clearing the repeat from inside the fourth run lets that round finish normally and
            // stops a fifth from starting. With a gap of 40 ms the runs fall at 0, 40, 80 and 120.
            atom->script->SetRepeat(0, 0);
        }
        return kKzAtomDone;
    });
    Mark(s, kKzFromStart, 0, 1);
    s->SetRepeat(kKzRepeatForever, 40);
    s->Start();
    Frames(20);
    EXPECT_EQ(runs, (Runs{{1, 0}, {1, 40}, {1, 80}, {1, 120}}));
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST_F(KzScriptTiming, UnknownActionIsFatal) {
    for (const int32_t code : {0, 99, 200, -1}) {
        auto* s = new KzScript(1);
        s->AddAtom(kKzFromStart, 0, code, {}, {}, {}, {}, {});
        try {
            s->Start();
            ADD_FAILURE() << "code " << code << " ran";
        } catch (const Kz::Fatal& fatal) {
            EXPECT_STREQ(fatal.Message(), "KzScriptAtom::Execute()");
            EXPECT_STREQ(fatal.Detail(), "Undefined Script Action");
        }
        // The exception leaves Start before the script can finish and delete itself, so the test
        // still owns it.
        delete s;
    }
}

TEST_F(KzScriptTiming, ScriptDeletesItselfAfterItsCompletion) {
    struct Seen {
        void* source = nullptr;
        int calls = 0;
    } seen;
    KzScript* s = NewScript();
    s->completion.Set(
        [](void* source, KzCallbackArg a) {
            auto* record = reinterpret_cast<Seen*>(a);
            // The completion is handed the script itself as its source, while the second argument
            // is the value given to Set, here the address of the record.
            record->source = source;
            ++record->calls;
        },
        reinterpret_cast<KzCallbackArg>(&seen));
    Mark(s, kKzFromStart, 20, 1);
    s->Start();
    EXPECT_FALSE(runner.running.IsEmpty());
    Frames(1);
    EXPECT_TRUE(runner.running.IsEmpty());
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.source, static_cast<void*>(s));
}

TEST_F(KzScriptTiming, CancelAllEndsWithOrWithoutCompletion) {
    for (const int32_t notify : {0, 1}) {
        int ended = 0;
        KzScript* s = NewScript();
        s->completion.Set([](void*, KzCallbackArg a) { ++*reinterpret_cast<int*>(a); },
                          reinterpret_cast<KzCallbackArg>(&ended));
        Mark(s, kKzFromStart, 1000, 1);
        s->Start();
        // The atom is due at 1000 ms and no frame is stepped, so the script can end here just
        // through the cancel. The argument decides whether the completion is called.
        s->CancelAll(notify);
        EXPECT_TRUE(runner.running.IsEmpty());
        EXPECT_EQ(ended, notify);
    }
    EXPECT_TRUE(runs.empty());
}

TEST_F(KzScriptTiming, RunScriptWaitsForTheOtherScript) {
    KzScript* child = NewScript();
    Mark(child, kKzFromStart, 60, 2);
    KzScript* s = NewScript();
    s->AddRunScript(kKzFromStart, 0, child);
    Mark(s, kKzAfterPrevious, 0, 3);
    s->Start();
    Frames(4);
    // The child ends at 60, and the parent sees that on its next frame, so its following atom runs
    // at 80.
    EXPECT_EQ(runs, (Runs{{2, 60}, {3, 80}}));
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST_F(KzScriptTiming, BaseActionsSetAndWait) {
    int32_t value = 0;
    KzScript* s = NewScript();
    s->AddSetInt(kKzFromStart, 40, &value, 5);
    s->AddWaitUntil(kKzAfterPrevious, 0, &value, 3, 6);
    Mark(s, kKzAfterPrevious, 0, 1);
    s->Start();
    Frames(3);
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(runs.empty());
    // The value 5 set at 40 does not satisfy the wait, which is still open after the frame at 60.
    // With 6 it is satisfied at 80, and the mark behind it runs in that same frame.
    value = 6;
    Frames(1);
    EXPECT_EQ(runs, (Runs{{1, 80}}));
}

TEST(KzScriptDelay, JitterStaysWithinItsBounds) {
    KzManualRunner runner;
    struct Case {
        // The low 24 bits hold the base delay and the top 8 bits the jitter in 256ths. For 1000
        // and 128 the span is (1000 x 128) >> 8 = 500.
        uint32_t word;
        int32_t draw;
        int32_t expected;
    };
    const Case cases[] = {
        {10 | 20u << 24, 255, 10},                                    // base x jitter below 256: no draw
        {1000 | 128u << 24, 0, 1000}, {1000 | 128u << 24, 255, 1498}, // (500 x 255) >> 8 = 498, even: added
        {1000 | 128u << 24, 1, 999},                                  // 1, odd: taken off
        {1000 | 128u << 24, 3, 995},  {1000 | 255u << 24, 255, 1992},
    };
    for (const Case& c : cases) {
        runner.draws = {c.draw};
        EXPECT_EQ(KzScript::DelayOf(c.word), c.expected)
            << std::hex << c.word << " draw " << std::dec << c.draw;
    }
    // Runs through every possible 8-bit draw. The largest change is 498, so the result stays
    // inside the span of 500 on both sides.
    for (int32_t draw = 0; draw <= 255; ++draw) {
        runner.draws = {draw};
        const int32_t d = KzScript::DelayOf(1000 | 128u << 24);
        EXPECT_GE(d, 1000 - 500);
        EXPECT_LE(d, 1000 + 500);
    }
}

TEST(KzScriptAtom, InterpolationProfiles) {
    struct Case {
        int32_t profile;
        double atHalf;
        double atEnd;
    };
    // Profile 1 has covered a quarter of the way at half time, as 10 x 0.5 x 0.5 = 2.5. Profile 3
    // reaches the target at half time and is back at the start value by the end.
    const Case cases[] = {{0, 5.0, 10.0}, {1, 2.5, 10.0}, {2, 5.0, 10.0}, {3, 10.0, 0.0}};
    for (const Case& c : cases) {
        KzManualRunner runner;
        // Steps of 25 ms divide the 100 ms duration evenly: two frames are the half, and the
        // fourth is the end.
        runner.frameTime = 25;
        double v = 0.0;
        auto* s = new KzScript(1);
        s->AddInterpolateDouble(kKzFromStart, 0, 0, 0, &v, 10.0, c.profile, 100);
        s->Start();
        runner.Frame();
        runner.Frame();
        EXPECT_NEAR(v, c.atHalf, 1e-9) << "profile " << c.profile;
        runner.Frame();
        EXPECT_FALSE(runner.running.IsEmpty());
        runner.Frame();
        EXPECT_NEAR(v, c.atEnd, 1e-9) << "profile " << c.profile;
        EXPECT_TRUE(runner.running.IsEmpty());
    }
}

TEST_F(KzScriptTiming, HeightCrossingStartsTheAtom) {
    KzModelObject object(1, -1, 0);
    object.position.z = 10.0;
    // The object starts at 10.0, above the height of 5.0 that the atom watches. The three frames
    // in the loop bring the clock to 60, and the first height below 5.0 is seen by the frame at
    // 80.
    KzScript* s = NewScript();
    s->AddAtom(kKzOnHeightCrossed, 50, kMark, KzScriptPtr(static_cast<KzWorldObject*>(&object)),
               KzScriptInt(1), {}, {}, {});
    s->Start();
    for (const double z : {8.0, 6.0, 5.0}) { // reaching 5.0 is not crossing it
        object.position.z = z;
        Frames(1);
    }
    EXPECT_TRUE(runs.empty());
    object.position.z = 4.0;
    Frames(1);
    EXPECT_EQ(runs, (Runs{{1, 80}}));
}

TEST(KzScriptActions, WorldObjectActionsNeedNoCharacter) {
    KzManualRunner runner;
    KzFakeHost host(250);
    host.entries[4] = KzEntryPoint{{7.0, 8.0, 0.0}, 1.0, 3};
    KzWorldMgr world;
    // The script's actions find the world through this global. It is cleared at the end because
    // the world is a local variable.
    gKzWorldMgr = &world;
    world.host = &host;
    KzItemObject* pile = world.CreateItem(250, 40, 101191, 0, 1, 0);
    KzWorldObject* doomed = world.CreateObject(250, kKzStateType, 41, nullptr, 0);
    auto* s = new KzScript(8);
    s->AddPlaceAtEntry(kKzFromStart, 0, pile, 4, 1);
    s->AddHideModel(kKzFromStart, 0, pile);
    s->AddClearRegion(kKzFromStart, 20, pile);
    // The action gets the address of the pointer, not the object, so that it can set the caller's
    // variable to null when the object goes.
    s->AddDeleteObject(kKzFromStart, 0, &doomed);
    s->AddAtom(kKzFromStart, 0, kKzActInterpolateHeight, KzScriptInt(0), KzScriptDouble(2.0),
               KzScriptPtr(static_cast<KzWorldObject*>(pile)), {}, KzScriptInt(40));
    s->Start();
    EXPECT_EQ(pile->position, (KzVector{7.0, 8.0, 0.0}));
    // The entry's heading is 1.0; the last argument of the placing step turns the object by half a
    // circle from it.
    EXPECT_DOUBLE_EQ(pile->heading, 1.0 + KzMath::pi);
    EXPECT_EQ(pile->region, 3);
    EXPECT_EQ(pile->shown, 0);
    EXPECT_TRUE(host.models.at(0)->hidden);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(world.FindObject(250, 41), nullptr);
    runner.Frame();
    EXPECT_EQ(pile->region, -1);
    // The height rises from the entry's 0.0 to 2.0 in 40 ms, so one frame of 20 ms brings it to
    // 1.0.
    EXPECT_DOUBLE_EQ(pile->position.z, 1.0);
    runner.Frame();
    EXPECT_DOUBLE_EQ(pile->position.z, 2.0);
    EXPECT_TRUE(runner.running.IsEmpty());
    gKzWorldMgr = nullptr;
}

TEST(KzScriptActions, AHeightInterpolationEndsWhenItsObjectIsDeleted) {
    KzManualRunner runner;
    runner.frameTime = 10;
    auto* object = new KzModelObject(1, -1, 0);
    auto* s = new KzScript(1);
    s->AddAtom(kKzFromStart, 0, kKzActInterpolateHeight, KzScriptInt(0), KzScriptDouble(5.0),
               KzScriptPtr(static_cast<KzWorldObject*>(object)), {}, KzScriptInt(100));
    s->Start();
    runner.Frame();
    ASSERT_FALSE(runner.running.IsEmpty());
    // The interpolation is a tenth of the way through its 100 ms. The next frame has to notice
    // that the object is gone and end the script, not write a height into freed memory.
    delete object;
    runner.Frame();
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST(KzScriptActions, InstalledActionsRunByCode) {
    KzManualRunner runner;
    // A lambda installed as an action captures nothing here, so it can reach the result just
    // through a static variable.
    static int32_t flagSet = -1;
    ASSERT_EQ(KzScriptAtom::GetAction(kKzActSetFlag), nullptr);
    KzScriptAtom::SetAction(kKzActSetFlag, [](KzScriptAtom& atom) -> uint32_t {
        flagSet = atom.value[0].i;
        return kKzAtomDone;
    });
    auto* s = new KzScript(1);
    s->AddSetFlag(kKzFromStart, 0, 700);
    s->Start();
    EXPECT_EQ(flagSet, 700);
    // The table of actions outlives the test. An entry left in place would run in later tests and
    // would break the check for null at the top.
    KzScriptAtom::SetAction(kKzActSetFlag, nullptr);
    EXPECT_EQ(KzScriptAtom::GetAction(kKzActSetFlag), nullptr);
}

TEST(KzScriptActions, CancellingLetsWaitingAtomsGo) {
    KzManualRunner runner;
    static int released = 0;
    // The initializer of a static runs once per process, so the count is reset by hand for the
    // case that the test is repeated.
    released = 0;
    KzScriptAtom::SetAction(kKzActFadeSound, [](KzScriptAtom&) -> uint32_t { return kKzAtomWaiting; });
    KzScriptAtom::SetCancel(kKzActFadeSound, [](KzScriptAtom&) { ++released; });
    for (const bool byDeletion : {false, true}) {
        auto* s = new KzScript(2);
        s->AddFadeSound(kKzFromStart, 0, nullptr, 0.0, 500);
        s->AddFadeSound(kKzFromStart, 1000, nullptr, 0.0, 500); // not started: nothing to let go
        s->Start();
        if (byDeletion) {
            delete s;
        } else {
            s->CancelAll(0);
        }
    }
    // Each round lets go of its one started atom, once through CancelAll and once through
    // deletion. The atoms due at 1000 ms add nothing to the count.
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(runner.running.IsEmpty());
    KzScriptAtom::SetAction(kKzActFadeSound, nullptr);
    KzScriptAtom::SetCancel(kKzActFadeSound, nullptr);
}

TEST(KzScriptActions, SetIntStoresAByteWhenAsked) {
    KzManualRunner runner;
    uint8_t bytes[3] = {1, 2, 3};
    auto* s = new KzScript(1);
    // The last of the three operands asks for a byte store. 0x1FF is then cut to 0xFF, and the
    // neighbours on both sides must keep their values.
    s->AddAtom(kKzFromStart, 0, kKzActSetInt, KzScriptPtr(&bytes[1]), KzScriptInt(0x1FF), KzScriptInt(1), {},
               {});
    s->Start();
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 3);
}

TEST_F(KzScriptTiming, ARestartLoopsBackUntilTheScriptIsCancelled) {
    KzScript* s = NewScript();
    Mark(s, kKzFromStart, 0, 1);
    KzScriptAtom* loop = Mark(s, kKzAfterPrevious, 40, 2);
    Mark(s, kKzAfterPrevious, 40, 3);
    s->PushRestart(kKzAfterPrevious, 0, loop);
    // The cancel stands behind the restart, outside the stretch that is run again, so its 300 ms
    // keep counting from the start of the script. The run of atom 3 that would follow at 320 is
    // cut off.
    s->PushCancel(kKzFromStart, 300, 0);
    s->Start();
    Frames(20);
    EXPECT_EQ(runs, (Runs{{1, 0}, {2, 40}, {3, 80}, {2, 120}, {3, 160}, {2, 200}, {3, 240}, {2, 280}}))
        << "atoms 2 and 3 run again from their own start conditions until the cancel at 300";
    EXPECT_TRUE(runner.running.IsEmpty());
}

TEST_F(KzScriptTiming, ARestartOfAnAtomNotBeforeItDoesNothing) {
    KzScript* s = NewScript();
    KzScript* other = NewScript();
    KzScriptAtom* foreign = Mark(other, kKzFromStart, 0, 9);
    Mark(s, kKzFromStart, 0, 1);
    s->PushRestart(kKzAfterPrevious, 0, nullptr);
    s->PushRestart(kKzAfterPrevious, 0, foreign);
    KzScriptAtom* self = s->PushRestart(kKzAfterPrevious, 0, nullptr);
    // The atom's own address is known just after it has been pushed, so the target is filled in
    // afterwards.
    self->target.p = self; // itself: not an earlier atom
    s->Start();
    Frames(3);
    EXPECT_EQ(runs, (Runs{{1, 0}}));
    EXPECT_TRUE(runner.running.IsEmpty());
    // This script was never started, so it does not delete itself.
    delete other;
}

TEST_F(KzScriptTiming, ACancelPushEndsItsScriptWithOrWithoutTheCompletion) {
    for (const int32_t withCompletion : {0, 1}) {
        static int completed = 0;
        completed = 0;
        KzScript* s = NewScript();
        s->completion.Set([](void*, KzCallbackArg) { ++completed; }, 0);
        Mark(s, kKzFromStart, 0, 1);
        // The cancel comes due at 20, before the atom behind it, which waits for the cancel to end
        // and then another 20 ms. The count of completions must equal the flag passed here.
        s->PushCancel(kKzAfterPrevious, 20, withCompletion);
        Mark(s, kKzAfterPrevious, 20, 2);
        s->Start();
        Frames(5);
        EXPECT_TRUE(runner.running.IsEmpty());
        EXPECT_EQ(completed, withCompletion);
        runs.clear();
    }
}

TEST(KzScriptActions, PointFormsPlaceAtThePointAndMarkTheAtom) {
    KzManualRunner runner;
    KzFakeHost host(250);
    host.entries[4] = KzEntryPoint{{7.0, 8.0, 0.0}, 1.0, 3};
    KzModelObject object(kKzMobileType, 1, 12);
    object.Activate(&host, 0);
    object.heading = 0.5;
    auto* s = new KzScript(4);
    KzScriptAtom* atEntry = s->AddPlaceAtEntryPosition(kKzFromStart, 0, &object, 4);
    KzScriptAtom* atPoint = s->PlaceAtPoint(kKzAfterPrevious, 20, &object, KzVector{1.5, -2.0, 4.0}, 6);
    EXPECT_FALSE(atEntry->atPoint);
    EXPECT_TRUE(atPoint->atPoint);
    s->Start();
    EXPECT_EQ(object.position, (KzVector{7.0, 8.0, 0.0}));
    runner.Frame();
    // The two forms are told apart by the atPoint mark. Without it the first operand, 1.5, would
    // be taken for an entry number.
    EXPECT_EQ(object.position, (KzVector{1.5, -2.0, 4.0})) << "the point, not entry 1 read from its x";
    EXPECT_EQ(object.region, 6);
    EXPECT_DOUBLE_EQ(object.heading, 1.0) << "placing at a point keeps the heading";
    object.Deactivate(&host, 0);
}

TEST(KzScriptActions, AFreeModelIsSetGoingAndAModelScriptReleasesItsObject) {
    KzManualRunner runner;
    KzFakeHost host(250);
    KzWorldMgr world;
    gKzWorldMgr = &world;
    world.host = &host;
    KzWorldObject* model = world.CreateObject(250, kKzFreeModelType, 42, nullptr, 0);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(host.models.size(), 1u);
    // Clears whatever creation may have set, so that the check after Start shows the effect of the
    // script's own step.
    host.models[0]->started = false;
    KzObjectRef<KzWorldObject> link = model;
    auto* s = new KzScript(4);
    s->AddObjectSlot2(kKzFromStart, 0, model, 1, 7);
    s->AddObjectSlot2(kKzFromStart, 0, model, 1, -2);
    // The action is given the address of the reference, not of the object. The reference must
    // therefore outlive the script, and it reads null once the object is deleted.
    s->AddAtom(kKzAfterPrevious, 20, kKzActReleaseModel, KzScriptPtr(&link), {}, {}, {}, {});
    s->Start();
    EXPECT_TRUE(host.models[0]->started);
    EXPECT_EQ(model->stateWord, 7) << "-2 keeps the index stored before";
    runner.Frame();
    EXPECT_EQ(world.FindObject(250, 42), nullptr);
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_TRUE(runner.running.IsEmpty());
    gKzWorldMgr = nullptr;
}

// A step that ends another running script (stopping a character ends the
// script that walks it) leaves the frame's walk over the running scripts
// going on with the one after it.
KzScript* gEnded = nullptr;
// Deleting a running script also takes it off the running list. The pointer is cleared so that the
// test can tell that the step ran.
uint32_t iEndOther(KzScriptAtom*) {
    delete gEnded;
    gEnded = nullptr;
    return kKzAtomDone;
}

TEST_F(KzScriptTiming, AStepThatEndsTheNextScriptLeavesTheFrameGoingOn) {
    KzScript* first = NewScript();
    first->AddCall(kKzFromStart, 20, iEndOther);
    KzScript* second = NewScript();
    Mark(second, kKzFromStart, 20, 2);
    KzScript* third = NewScript();
    Mark(third, kKzFromStart, 20, 3);
    first->Start();
    second->Start();
    third->Start();
    // Set after the three starts and before the frame: the first script's step, due at 20, deletes
    // the second while the frame is about to move on to it.
    gEnded = second;
    Frames(1); // under the sanitizer a read of the ended script fails here
    EXPECT_EQ(runs, (Runs{{3, 20}})) << "the second never ran, the third did";
    EXPECT_EQ(gEnded, nullptr);
}

// A step that raises leaves the frame's walk behind it: the scripts that a
// later frame ends find no record of a walk that is gone.
uint32_t iRaise(KzScriptAtom*) {
    throw Kz::Fatal("KzScript test", "a step that raises");
}

TEST_F(KzScriptTiming, AStepThatRaisesLeavesNoWalkBehind) {
    KzScript* raising = NewScript();
    raising->AddCall(kKzFromStart, 20, iRaise);
    raising->Start();
    EXPECT_THROW(Frames(1), Kz::Fatal);
    // The exception left this script unfinished on the running list, so the test removes it before
    // the next ones start.
    delete raising;

    KzScript* first = NewScript();
    first->AddCall(kKzFromStart, 20, iEndOther);
    KzScript* second = NewScript();
    Mark(second, kKzFromStart, 20, 2);
    KzScript* third = NewScript();
    Mark(third, kKzFromStart, 20, 3);
    first->Start();
    second->Start();
    third->Start();
    gEnded = second;
    Frames(1);
    // The clock had already moved to 20 in the frame that raised, so scripts started afterwards
    // with a delay of 20 run at 40.
    EXPECT_EQ(runs, (Runs{{3, 40}}));
    EXPECT_TRUE(runner.running.IsEmpty());
}
