/*
 * Runs effects through the two lists of a spell manager and checks what they leave behind: a log
 * of calls, the view's light colour and camera, the particle pool and a drawn picture. A test
 * hands an effect made with new to a list and from then on the manager deletes it, when its Update
 * returns false, when the object it follows goes or when the lists are cleared. Raw pointers kept
 * by a test are therefore good only while the effect is known to be on its list. The expected
 * numbers count one UpdateEffects call as 20 ms.
 */
#include "game/scene/KzBoltEffect.h"
#include "game/scene/KzGlowEffects.h"
#include "game/scene/KzLightEffect.h"
#include "game/scene/KzSpellMgr.h"
#include "game/scene/KzViewEffects.h"
#include "game/world/KzModelObject.h"
#include "tests/game/scene/KzLightFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An effect that writes what happens to it into a log.
class KzLoggedEffect : public KzEffect {
public:
    // The log holds id for an update, 100 + id for a draw and -id for a deletion, so ids must lie
    // between 1 and 99 to keep the three apart. The vector is held by reference and must outlive
    // the effect, whose destructor still writes to it.
    KzLoggedEffect(std::vector<int>& log, int id, int frames) : log(log), id(id), frames(frames) {}
    ~KzLoggedEffect() override { log.push_back(-id); }
    bool Update() override {
        log.push_back(id);
        if (victim != nullptr) {
            delete victim; // an effect ending another during the walk
            victim = nullptr;
        }
        // The count drops before the test, so an effect made with 1 frame is done on its first
        // update and one made with 2 on its second.
        return --frames > 0;
    }
    void Draw() override { log.push_back(100 + id); }

    std::vector<int>& log;
    int id;
    int frames;
    KzEffect* victim = nullptr;
};

class KzEffectTest : public ::testing::Test, public KzLightScene {
protected:
    KzEffectTest() = default;
    explicit KzEffectTest(PlatPixelFormat format) : KzLightScene(format) {}
    void SetUp() override { gKzSpellMgr = &spells; }
    void TearDown() override {
        // The effects are deleted while the global still points at their manager; clearing it
        // first would leave their destructors without it.
        spells.ClearAll();
        gKzSpellMgr = nullptr;
    }
    // One frame as the room view runs it: effects, particles, then the main
    // list and the particles drawn.
    void Frame() {
        spells.UpdateEffects();
        particles.Update();
        spells.DrawUnderlayEffects();
        spells.DrawEffects();
        particles.Draw();
    }

    std::vector<int> log; // of the logged effects, which may outlive a test body
    // Declared after the log because members are destroyed in reverse order: anything the manager
    // still holds can then write to a live log.
    KzSpellMgr spells;
};

// In the first pass a logs 1 and goes with -1, then b logs 2 and deletes c, which logs -3 without
// ever being updated. The walk must not step onto the deleted successor. In the second pass b is
// drawn as 102, updated as 2 and, its frames used up, deleted as -2.
TEST_F(KzEffectTest, ListsUpdateInOrderAndDeleteWhatIsDone) {
    auto* a = new KzLoggedEffect(log, 1, 1);
    auto* b = new KzLoggedEffect(log, 2, 2);
    auto* c = new KzLoggedEffect(log, 3, 5);
    spells.AddEffect(a);
    spells.AddEffect(b);
    spells.AddEffect(c);
    b->victim = c; // b deletes its successor mid-walk
    spells.UpdateEffects();
    EXPECT_EQ(log, (std::vector<int>{1, -1, 2, -3}));
    log.clear();
    spells.DrawEffects();
    spells.UpdateEffects();
    EXPECT_EQ(log, (std::vector<int>{102, 2, -2}));
    EXPECT_TRUE(spells.effects.IsEmpty());
}

// Lower layers are drawn first and equal layers keep the order they were added in: ids 2 and 4
// share layer 0, then comes 3 on layer 1 and 1 on layer 2.
TEST_F(KzEffectTest, TheSecondListIsOrderedByLayer) {
    const int layers[] = {2, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        auto* e = new KzLoggedEffect(log, i + 1, 10);
        e->layer = layers[i];
        spells.AddUnderlay(e);
    }
    spells.DrawUnderlayEffects();
    EXPECT_EQ(log, (std::vector<int>{102, 104, 103, 101}));
}

// One object is followed from both lists, so its deletion has to search both, the main list before
// the underlay, which gives -1 and then -3. RemoveByKey takes b alone and leaves the object itself
// to the test.
TEST_F(KzEffectTest, EffectsKeyedToAnObjectGoWithIt) {
    auto* object = new KzModelObject(kKzFreeModelType, 5, 820);
    auto* other = new KzModelObject(kKzFreeModelType, 6, 820);
    auto* a = new KzLoggedEffect(log, 1, 100);
    auto* b = new KzLoggedEffect(log, 2, 100);
    auto* c = new KzLoggedEffect(log, 3, 100);
    a->Follow(object);
    b->Follow(other);
    c->Follow(object);
    spells.AddEffect(a);
    spells.AddEffect(b);
    spells.AddUnderlay(c);

    spells.RemoveByKey(other);
    EXPECT_EQ(log, (std::vector<int>{-2}));
    delete other;
    log.clear();
    delete object; // deleting the object removes what follows it at once
    EXPECT_EQ(log, (std::vector<int>{-1, -3}));
    EXPECT_TRUE(spells.effects.IsEmpty());
    EXPECT_TRUE(spells.underlay.IsEmpty());
}

// An effect that deletes the object it follows from its own update.
class KzSelfKeyedEffect : public KzEffect {
public:
    explicit KzSelfKeyedEffect(KzWorldObject* object) { Follow(object); }
    bool Update() override {
        delete Key();
        // True asks to stay on the list, so the empty list the test expects can only come from the
        // object's deletion. The effect must not be freed until this call has returned.
        return true;
    }
};

TEST_F(KzEffectTest, AnEffectWhoseObjectGoesDuringItsUpdateIsDeletedAfterIt) {
    spells.AddEffect(new KzSelfKeyedEffect(new KzModelObject(kKzFreeModelType, 5, 820)));
    spells.UpdateEffects(); // clean under the sanitizers
    EXPECT_TRUE(spells.effects.IsEmpty());
}

TEST_F(KzEffectTest, ClearAllEmptiesBothListsAndForgetsTheLightPoints) {
    const KzVector points[2] = {{1, 2, 3}, {4, 5, 6}};
    spells.SetLightPoints(2, points);
    spells.AddEffect(new KzLoggedEffect(log, 1, 10));
    spells.AddUnderlay(new KzLoggedEffect(log, 2, 10));
    spells.ClearAll();
    EXPECT_EQ(log, (std::vector<int>{-1, -2}));
    EXPECT_EQ(spells.lightPointCount, 0);
    EXPECT_EQ(spells.lightPoints, nullptr);
    // A null array counts as no points, whatever count comes with it.
    spells.SetLightPoints(3, nullptr);
    EXPECT_EQ(spells.lightPointCount, 0);
}

TEST_F(KzEffectTest, ALightGrowsAndThenFadesAndGoes) {
    auto* light = new KzLightEffect(At(100), {1, 0.5, 0.2}, 10.0);
    spells.AddEffect(light);
    // At 0.01 per ms an update adds 0.2, so 8.0 is reached after 40 updates and the other ten must
    // change nothing.
    light->brightness.Set(0.0, 8.0, 0.01, KzValueAnimator::kRun);
    for (int i = 0; i < 50; ++i) {
        spells.UpdateEffects();
    }
    EXPECT_DOUBLE_EQ(light->brightness.Value(), 8.0);
    EXPECT_FALSE(light->brightness.IsRunning());
    EXPECT_EQ(spells.effects.First(), light);
    light->brightness.flags = KzValueAnimator::kDescending | KzValueAnimator::kDeleteWhenDone;
    // 39 steps of 0.2 down from 8.0 leave 0.2, and the fortieth ends the light. The pointer is
    // compared before it is read, since the effect may be gone.
    for (int i = 0; i < 39; ++i) {
        spells.UpdateEffects();
    }
    ASSERT_EQ(spells.effects.First(), light);
    EXPECT_NEAR(light->brightness.Value(), 0.2, 1e-9);
    spells.UpdateEffects();
    EXPECT_TRUE(spells.effects.IsEmpty()) << "the effect goes, not its animator";
}

TEST_F(KzEffectTest, AFadeBringsTheViewColourBackInOneOrEightSteps) {
    for (int stepped : {0, 1}) {
        SCOPED_TRACE(stepped);
        view.lightColour = {0.5, 1.0, 0.8};
        int done = 0;
        auto* fade = new KzFadeEffect(200, stepped);
        // The callback argument carries the address of the counter, which shows that completion is
        // reported exactly once.
        fade->completion.Set([](void*, KzCallbackArg arg) { ++*reinterpret_cast<int*>(arg); },
                             reinterpret_cast<KzCallbackArg>(&done));
        spells.AddEffect(fade);
        std::vector<double> reds;
        for (int i = 0; i < 10; ++i) {
            spells.UpdateEffects();
            reds.push_back(view.lightColour.x);
        }
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(spells.effects.IsEmpty());
        // Of 200 ms the first update covers a tenth, 0.05 of the red 0.5. In eight steps of 25 ms,
        // 20 ms completes none, so red is still 0. After 100 ms both ways are at half, 0.25.
        EXPECT_DOUBLE_EQ(reds[0], stepped != 0 ? 0.0 : 0.05);
        EXPECT_DOUBLE_EQ(reds[4], stepped != 0 ? 0.25 : 0.25);
        EXPECT_DOUBLE_EQ(reds[9], 0.5);
        EXPECT_DOUBLE_EQ(view.lightColour.y, 1.0);
    }
}

TEST_F(KzEffectTest, OnlyTheFirstTintFlashAliveActsAndTheTintComesBack) {
    view.lightColour = {1, 1, 1};
    spells.AddEffect(new KzTintFlashEffect({1, 0, 0}, 200));
    spells.AddEffect(new KzTintFlashEffect({0, 0, 1}, 400));
    spells.UpdateEffects();
    EXPECT_DOUBLE_EQ(view.lightColour.x, 1.0);
    EXPECT_DOUBLE_EQ(view.lightColour.y, 0.8) << "0.2 of the way to red after 20 ms";
    EXPECT_DOUBLE_EQ(view.lightColour.z, 0.8);
    for (int i = 0; i < 4; ++i) {
        spells.UpdateEffects();
    }
    EXPECT_DOUBLE_EQ(view.lightColour.y, 0.0) << "red at the half";
    for (int i = 0; i < 6; ++i) {
        spells.UpdateEffects();
    }
    EXPECT_DOUBLE_EQ(view.lightColour.y, 1.0);
    ASSERT_EQ(spells.effects.Count(), 1) << "the first is done; the second waited without acting";
    // These make 22 updates, 440 ms, in all. The second flash lasts 400 ms and is gone by now, so
    // its time ran on while it waited for the first.
    for (int i = 0; i < 11; ++i) {
        spells.UpdateEffects();
    }
    EXPECT_TRUE(spells.effects.IsEmpty());
    EXPECT_DOUBLE_EQ(view.lightColour.x, 1.0);
    EXPECT_DOUBLE_EQ(view.lightColour.z, 1.0);
}

TEST_F(KzEffectTest, AMoveToEffectStepsTheCameraTowardThePoint) {
    auto* move = new KzMoveToEffect(KzVector{36, 0, 40}, 720);
    spells.AddEffect(move);
    std::vector<double> xs;
    // At two units an update the 36 are covered in 18 updates; the two left over show that the
    // camera stays at the point.
    for (int i = 0; i < 20; ++i) {
        spells.UpdateEffects();
        xs.push_back(view.camera.eye.x);
    }
    EXPECT_DOUBLE_EQ(xs[0], 2.0) << "20 ms at 2/720 is 1/18, two of 36 steps";
    EXPECT_DOUBLE_EQ(xs.back(), 36.0);
    EXPECT_TRUE(spells.effects.IsEmpty());
}

TEST_F(KzEffectTest, AParticleEffectSwingsItsHeldParticleAndLetsItGo) {
    const KzVector colour{0.9, 0.1, 0.9};
    auto* glow = new KzParticleEffect(At(100), colour, 2.0, 0.5, 1.0, 0.01);
    spells.AddEffect(glow);
    spells.UpdateEffects();
    ASSERT_EQ(particles.LiveCount(), 1);
    KzParticle& p = particles.pool[0];
    EXPECT_EQ(p.kind, kKzGlow);
    EXPECT_DOUBLE_EQ(p.size, 2.0 * 0.7);
    glow->size = 0.0; // hidden: the record goes
    spells.UpdateEffects();
    EXPECT_EQ(particles.LiveCount(), 0);
    glow->size = 1.0;
    spells.UpdateEffects();
    EXPECT_EQ(particles.LiveCount(), 1);

    // A room change clears the pool; the record now belongs to another.
    particles.Clear();
    KzParticle* stranger = KzTakeParticle(particles, kKzDot, At(50));
    stranger->size = 7.0;
    spells.UpdateEffects();
    EXPECT_EQ(stranger->kind, kKzDot);
    EXPECT_EQ(stranger->size, 7.0) << "the effect never writes a record it lost";
    // The stranger's record and a new one the effect took in place of the lost one.
    EXPECT_EQ(particles.LiveCount(), 2);
    spells.ClearAll();
    EXPECT_EQ(particles.LiveCount(), 1) << "deleting the effect frees its own record only";
    EXPECT_EQ(stranger->inUse, 1);
}

TEST_F(KzEffectTest, AGlowFadesOverItsLastHalfSecondAndEndFadesItEarly) {
    auto* object = new KzModelObject(kKzFreeModelType, 5, 820);
    object->position = At(100);
    auto* glow = new KzObjectGlowEffect(object, {1, 1, 1}, 1000);
    spells.AddEffect(glow);
    // 49 updates use 980 of the 1000 ms, and the fiftieth uses the last 20.
    for (int i = 0; i < 49; ++i) {
        spells.UpdateEffects();
    }
    EXPECT_EQ(glow->left, 20);
    spells.UpdateEffects();
    EXPECT_TRUE(spells.effects.IsEmpty());

    // A duration of 0 means no end of its own: the glow outlasts 100 updates and goes only after
    // End, whose 100 ms take five more.
    auto* forever = new KzObjectGlowEffect(object, {1, 1, 1}, 0);
    spells.AddEffect(forever);
    for (int i = 0; i < 100; ++i) {
        spells.UpdateEffects();
    }
    ASSERT_FALSE(spells.effects.IsEmpty());
    forever->End(100);
    for (int i = 0; i < 5; ++i) {
        spells.UpdateEffects();
    }
    EXPECT_TRUE(spells.effects.IsEmpty());
    delete object;
}

// One frame of a light, a bolt, a glow and a particle effect.
class KzEffectPictureTest : public KzEffectTest, public ::testing::WithParamInterface<PlatPixelFormat> {
protected:
    // The format has to reach the scene's constructor, so it is passed down here and not set in
    // SetUp.
    KzEffectPictureTest() : KzEffectTest(GetParam()) {}
};

TEST_P(KzEffectPictureTest, OneFrameOfEffects) {
    auto* object = new KzModelObject(kKzFreeModelType, 5, 820);
    object->position = At(120, 150, 40);
    spells.AddEffect(new KzLightEffect(At(100, -200, -80), {1.0, 0.6, 0.2}, 60.0));
    spells.AddEffect(new KzBoltEffect(At(80, -250, 100), At(80, 50, 60), {0.4, 0.6, 1.0}, 0, 1.0, 4.0, 0.8));
    spells.AddEffect(new KzObjectGlowEffect(object, {0.2, 1.0, 0.4}, 0));
    spells.AddEffect(new KzParticleEffect(At(90, 250, -120), {0.9, 0.1, 0.9}, 3.0, 0.5, 1.0, 0.001));
    Frame();
    ExpectGolden(GetParam() == PlatPixelFormat::RGB555 ? "effects-555" : "effects-565");
    if (GetParam() == PlatPixelFormat::RGB565) {
        int green = 0;
        for (int y = 0; y < 416; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Bit 0x20 is the lowest of the six green bits in 5-6-5. Or-ing all pixels
                // together lets a single one that has it set fail the test.
                green |= Pixel(x, y) & 0x20;
            }
        }
        EXPECT_EQ(green, 0) << "the lowest green bit stays 0";
    }
    for (int i = 0; i < 100; ++i) {
        FillFrame(0);
        Frame();
    }
    EXPECT_EQ(spells.effects.Count(), 4);
    delete object;
    // Only the glow follows the object, so it goes with it while the light, the bolt and the
    // particle effect stay.
    EXPECT_EQ(spells.effects.Count(), 3);
}

// The picture test treats each format other than RGB555 as 5-6-5 when it picks the golden picture,
// so a third format here would need a name of its own there.
INSTANTIATE_TEST_SUITE_P(Formats, KzEffectPictureTest,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

} // namespace
