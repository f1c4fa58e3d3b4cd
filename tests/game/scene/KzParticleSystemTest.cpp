/*
 * Runs particles through their whole cycle: Alloc, KzTakeParticle or Hold takes a record from a
 * fixed pool, Update ages, moves and projects it, and Draw paints it into a 5-5-5 or 5-6-5 frame
 * against a 16-bit depth map. Update leaves its results in the record and in the view's dirty
 * columns, so a picture needs an Update before its Draw. A frame lasts 20 ms unless a test sets
 * another time; lives, delays and rates count in milliseconds. Tests that loop over cases share
 * one pool and view, so they clear them for each case.
 */
#include "game/frame/KzMath.h"
#include "game/frame/KzPixel.h"
#include "game/world/KzHero.h"
#include "tests/game/scene/KzLightFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// KzLightScene supplies the particles, view, game and pixel access. It is a base of its own, apart
// from the gtest class, so the golden tests can also build one directly.
class KzParticleTest : public ::testing::Test, public KzLightScene {
protected:
    KzParticleTest() = default;
    explicit KzParticleTest(PlatPixelFormat format) : KzLightScene(format) {}
};

TEST_F(KzParticleTest, AllocTakesTheFirstFreeRecordAndNothingWhenAllAreTaken) {
    std::set<KzParticle*> taken;
    for (int32_t i = 0; i < KzParticleSystem::kCount; ++i) {
        KzParticle* p = particles.Alloc(kKzGlow);
        // Records go out in index order. The handle test further down relies on this when it
        // expects pool[0].
        ASSERT_EQ(p, &particles.pool[i]);
        taken.insert(p);
    }
    EXPECT_EQ(particles.Alloc(kKzDot), nullptr);
    EXPECT_EQ(particles.LiveCount(), KzParticleSystem::kCount);
    EXPECT_EQ(particles.pool[7].kind, kKzGlow) << "nothing is evicted";

    // Two holes are opened, the higher index first. Getting record 5 back shows that the search
    // starts at the front of the pool and does not go to the first one freed.
    particles.pool[700].inUse = 0;
    particles.pool[5].inUse = 0;
    // A leftover motion is planted in the free record, so the kKzFree expected below can only come
    // from Alloc resetting it.
    particles.pool[5].motion = kKzOrbit;
    KzParticle* p = particles.Alloc(kKzStreak);
    ASSERT_EQ(p, &particles.pool[5]);
    EXPECT_EQ(p->kind, kKzStreak);
    EXPECT_EQ(p->motion, kKzFree);
    EXPECT_EQ(p->ageing, kKzAgeNone);
    EXPECT_EQ(p->firstFrame, 1);
    // -1 stands for no delay: the life cases below use it for particles that show in their first
    // frame.
    EXPECT_EQ(p->delay, -1);
    EXPECT_EQ(p->intensity, 1.0);
    EXPECT_EQ(p->size, 1.0);
    EXPECT_EQ(p->shapeParam, 1.0);
}

TEST_F(KzParticleTest, TablesSpanOneTurnAndThePulsePeaksInTheMiddle) {
    // 256 entries make one turn, so index 64 is a quarter turn (sine 1) and index 128 half a turn
    // (cosine -1).
    EXPECT_DOUBLE_EQ(particles.sinTable[64], 1.0);
    EXPECT_DOUBLE_EQ(particles.cosTable[128], -1.0);
    // The values fit 1 + 10 exp(-((i - 128) / 12.8)^2). At index 0 the exponent is -100, at 128 it
    // is 0 and gives 11, and 13 steps to either side it is about -1.03, which gives 4.57.
    EXPECT_DOUBLE_EQ(particles.pulseTable[0], 1.0 + 10.0 * std::exp(-100.0));
    EXPECT_DOUBLE_EQ(particles.pulseTable[128], 11.0);
    EXPECT_NEAR(particles.pulseTable[115], 4.6, 0.05);
    EXPECT_NEAR(particles.pulseTable[141], 4.6, 0.05);
}

// Whether a dot at the centre is shown, frame by frame.
TEST_F(KzParticleTest, LifeAndDelayDecideTheFramesAParticleIsShown) {
    struct Case {
        const char* name;
        int32_t life;
        int32_t delay;
        std::vector<int> shown; // per frame: 1 shown, 0 not, -1 freed
    };
    // Life falls by 20 a frame, during the delay too, and the record is freed once life is below
    // 0. With life 100 and delay 50 the delay reads 30, 10, -10, so the third frame is the first
    // one shown. Life is then 40, 20 and 0 in the three shown frames, and -20 in the sixth, which
    // frees the record.
    const Case cases[] = {
        {"life reaching exactly 0 is shown once more", 20, -1, {1, -1}},
        {"shorter than a frame is never shown", 19, -1, {-1}},
        {"two frames", 40, -1, {1, 1, -1}},
        {"dormant while the delay runs", 100, 50, {0, 0, 1, 1, 1, -1}},
        {"a delay longer than the life frees it unseen", 40, 60, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        particles.Clear();
        FillFrame(0);
        KzParticle* p = KzTakeParticle(particles, kKzDot, At(100));
        p->life = c.life;
        p->delay = c.delay;
        for (size_t frame = 0; frame < c.shown.size(); ++frame) {
            SCOPED_TRACE(frame);
            // The frame keeps its pixels between steps, so a dot left from the frame before would
            // pass for one drawn now.
            Pixel(320, 208) = 0;
            Step();
            if (c.shown[frame] < 0) {
                // A freed record's visible flag is not looked at; for this case the pixel check
                // below has to show that nothing was drawn.
                EXPECT_EQ(p->inUse, 0);
            } else {
                EXPECT_EQ(p->inUse, 1);
                EXPECT_EQ(p->visible, c.shown[frame]);
            }
            EXPECT_EQ(Pixel(320, 208) != 0, c.shown[frame] == 1);
        }
    }
}

TEST_F(KzParticleTest, ParticlesNearerThanFiveUnitsOrBehindAreNotShownNorMarked) {
    struct Case {
        double z;
        int visible;
    };
    // The near limit is inclusive: depth 5.0 is shown, 4.99 is not.
    for (const Case& c : {Case{4.99, 0}, Case{5.0, 1}, Case{-50.0, 0}, Case{300.0, 1}}) {
        SCOPED_TRACE(c.z);
        particles.Clear();
        view.ClearSpans();
        KzParticle* p = KzTakeParticle(particles, kKzGlow, At(c.z));
        // The radius is size x 320 / depth in pixels, so size 1 at depth 5 would reach 64 pixels
        // to each side. With 0.01 it truncates to 0 and the mark stays around column 320.
        p->size = 0.01;
        particles.Update();
        EXPECT_EQ(p->visible, c.visible);
        EXPECT_EQ(view.dirtyTop[320] != KzWorldView::kNoSpan, c.visible == 1);
    }
}

TEST_F(KzParticleTest, ScreenRectanglesByKindAreClippedAndMarkedDirty) {
    struct Case {
        const char* name;
        int8_t kind;
        double size;
        double shape;
        KzVector at;
        int32_t rect[4];
    };
    // Right and bottom are exclusive. A glow of radius 6 about (320, 208) covers columns 314 to
    // 326, so its right edge is 327. A ring gets one pixel more on each side, 313 to 327. A tall
    // ring has half the radius across, 3, and the full 6 down.
    const Case cases[] = {
        {"dot", kKzDot, 1.0, 1.0, At(100, 10.5, -5.5), {330, 203, 331, 204}},
        // r = trunc(2 x 320 / 100) = 6
        {"glow", kKzGlow, 2.0, 1.0, At(100), {314, 202, 327, 215}},
        // r = trunc(sqrt(0.5 + 1/2) x 2 x 3.2) = 6
        {"ring", kKzRing, 2.0, 2.0, At(100), {313, 201, 328, 216}},
        {"tall ring", kKzTallRing, 2.0, 2.0, At(100), {316, 201, 325, 216}},
        {"glow clipped at the left edge", kKzGlow, 2.0, 1.0, At(100, -318.5), {0, 202, 9, 215}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        particles.Clear();
        view.ClearSpans();
        KzParticle* p = KzTakeParticle(particles, c.kind, c.at);
        p->size = c.size;
        p->shapeParam = c.shape;
        particles.Update();
        ASSERT_EQ(p->visible, 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p->screenRect[i], c.rect[i]) << i;
        }
        // Dirty spans are kept by column, as a top and an exclusive bottom. The column at rect[2]
        // is the first one outside the rectangle and has to stay unmarked.
        EXPECT_EQ(view.dirtyTop[c.rect[0]], c.rect[1]);
        EXPECT_EQ(view.dirtyBottom[c.rect[2] - 1], c.rect[3]);
        EXPECT_EQ(view.dirtyTop[c.rect[2]], KzWorldView::kNoSpan);
    }
}

TEST_F(KzParticleTest, AStreakIsInvisibleInItsFirstFrameAndNeverLongerThanOneUnit) {
    KzParticle* p = KzTakeParticle(particles, kKzStreak, At(100));
    p->velocity = {0.0, -0.5, 0.0}; // ten units a frame, to the right
    particles.Update();
    // A streak runs from the previous camera position to the current one. A fresh record has no
    // previous one, which firstFrame tells, and the first Update clears that flag.
    EXPECT_EQ(p->visible, 0);
    EXPECT_EQ(p->firstFrame, 0);
    particles.Update();
    ASSERT_EQ(p->visible, 1);
    // The particle moved ten units in this frame, so a length of 1 means the tail was pulled in
    // towards the head.
    const KzVector d = p->cameraPos.Subtract(p->prevCameraPos);
    EXPECT_NEAR(d.Length(), 1.0, 1e-9);
    // Head at 20 units right of the centre line (x = 64 px), tail one unit
    // behind it (3.2 px to the left).
    EXPECT_EQ(p->screenRect[0], 384 - 4 - 2);
    // The tail falls at 384 - 3.2 = 380.8. The rectangle runs from 378 to 386, a little wider than
    // the line drawn in it.
    EXPECT_EQ(p->screenRect[2], 384 + 3);
    Draw();
    EXPECT_NE(Pixel(382, 208), 0);
    EXPECT_EQ(Pixel(386, 208), 0) << "the head's own column is left out";
}

TEST_F(KzParticleTest, AgeingFadesTwinklesAndGrows) {
    KzParticle* fade = KzTakeParticle(particles, kKzGlow, At(100));
    fade->ageing = kKzFade;
    fade->life = 120; // 100 after the frame: half of the last 200 ms
    KzParticle* grow = KzTakeParticle(particles, kKzGlow, At(100));
    grow->ageing = kKzFadeAndGrow;
    KzParticle* twinkle = KzTakeParticle(particles, kKzGlow, At(100));
    twinkle->ageing = kKzTwinkle;
    // The twinkle phase moves 0.256 table steps a millisecond, which is 256 steps a second. From
    // 123.38 it reaches 128.5 after 20 ms and picks entry 128, the peak of 11. The extra half step
    // keeps a rounding error from landing in the neighbouring entry.
    twinkle->shapeParam = 128.5 - 0.256 * 20;
    particles.Update();
    EXPECT_DOUBLE_EQ(fade->intensity, 0.5);
    EXPECT_DOUBLE_EQ(grow->intensity, 1.0);
    EXPECT_DOUBLE_EQ(grow->size, 1.5);
    EXPECT_DOUBLE_EQ(twinkle->intensity, 11.0);
}

TEST_F(KzParticleTest, OrbitTurnsAboutTheAxisAndDragSlowsOnlyTheHorizontal) {
    // The frame time is held as an integer and as a double. Both are set, so a motion sees 10 ms
    // whichever one it reads.
    game.frameTime = 10;
    game.frameTimeD = 10.0;
    KzParticle* orbit = KzTakeParticle(particles, kKzDot, {10, 0, 0});
    orbit->motion = kKzOrbit;
    orbit->orbitCenter = {0, 0, 0};
    // The axis has length 2 and yet the orbit keeps its radius of 10: the direction of the axis
    // counts, not its length.
    orbit->orbitAxis = {0, 0, 2};
    // A quarter turn in 10 ms, which takes (10, 0, 0) to (0, 10, 0).
    orbit->motionParamA.rate = KzMath::halfPi / 10.0;
    KzParticle* drag = KzTakeParticle(particles, kKzDot, {0, 0, 0});
    drag->motion = kKzDrag;
    drag->motionParamB.rate = 0.01;
    drag->velocity = {1.0, 1.0, 1.0};
    particles.Update();
    EXPECT_NEAR(orbit->position.x, 0.0, 1e-12);
    EXPECT_NEAR(orbit->position.y, 10.0, 1e-12);
    // The factor is 1 - 0.01 x 10 = 0.9. The x position of 9.0 is 0.9 x 10 ms, so the particle
    // moves with the velocity already slowed.
    EXPECT_DOUBLE_EQ(drag->velocity.x, 0.9);
    EXPECT_DOUBLE_EQ(drag->velocity.y, 0.9);
    EXPECT_DOUBLE_EQ(drag->velocity.z, 1.0);
    EXPECT_DOUBLE_EQ(drag->position.x, 9.0);
}

TEST_F(KzParticleTest, DotsReplaceGlowsAddAndSaturateAgainstTheDepthMap) {
    const uint16_t grey = KzPackPixel<KzPixel555>(20, 20, 20);
    struct Case {
        const char* name;
        int8_t kind;
        KzVector colour;
        double intensity;
        uint16_t stored; // depth stored under the centre
        uint16_t expected;
    };
    // The particle's own depth. Storing it under the centre hides dots and glows alike, so a
    // particle has to be strictly nearer than the map to be drawn.
    const uint16_t near = static_cast<uint16_t>(DepthOf(100));
    // Channels end at 31 and a glow adds to the grey of 20. White adds 31 and is held at 31; 0.25
    // x 31 = 7.75 truncates to 7 and gives 27; 0.1 x 11 is more than full brightness and
    // saturates. A dot overwrites instead, its 0.5 x 31 becoming 15.
    const Case cases[] = {
        {"a dot replaces the pixel", kKzDot, {1, 0.5, 0}, 1.0, 0xFFFF, KzPackPixel<KzPixel555>(31, 15, 0)},
        {"a dot at equal depth is hidden", kKzDot, {1, 1, 1}, 1.0, near, grey},
        {"a white glow adds 31 at its centre",
         kKzGlow,
         {1, 1, 1},
         1.0,
         0xFFFF,
         KzPackPixel<KzPixel555>(31, 31, 31)},
        {"a half-bright glow adds half",
         kKzGlow,
         {0.25, 0.25, 0.25},
         1.0,
         0xFFFF,
         KzPackPixel<KzPixel555>(27, 27, 27)},
        {"a glow behind the depth map is hidden", kKzGlow, {1, 1, 1}, 1.0, near, grey},
        {"a pulsing glow saturates",
         kKzGlow,
         {0.1, 0.1, 0.1},
         11.0,
         0xFFFF,
         KzPackPixel<KzPixel555>(31, 31, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        particles.Clear();
        FillFrame(grey);
        // The stored depth changes under the centre alone, so the rest of a hidden glow may still
        // be painted. That is why just the centre pixel is compared.
        Depth(320, 208) = c.stored;
        KzParticle* p = KzTakeParticle(particles, c.kind, At(100), c.colour);
        p->intensity = c.intensity;
        p->size = 2.0;
        particles.Update();
        Draw();
        EXPECT_EQ(Pixel(320, 208), c.expected);
        Depth(320, 208) = 0xFFFF;
    }
}

TEST_F(KzParticleTest, AHarmfulParticleHurtsTheCharactersItFliesTowards) {
    KzHero hero(1, 10, "hero");
    game.hero = &hero;
    hero.position = {0, 0, 0};
    struct Case {
        const char* name;
        KzVector at;
        KzVector velocity;
        int32_t hits;
    };
    // The 60 hits are 3 for each of the 20 ms. A speed of 0.02 towards the hero counts and 0.01
    // does not. In the last case 0.5 x 20 ms would carry the particle from 10.5 to 0.5, yet no hit
    // is expected: the range goes by where it stands at the start of the frame.
    const Case cases[] = {
        {"towards it within ten units", {5, 0, 5}, {-0.02, 0, 0}, 60},
        {"away from it", {5, 0, 5}, {0.02, 0, 0}, 0},
        {"too slowly towards it", {5, 0, 5}, {-0.01, 0, 0}, 0},
        {"beyond ten units", {10.5, 0, 5}, {-0.5, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        particles.Clear();
        hero.particleHits = 0;
        KzParticle* p = KzTakeParticle(particles, kKzGlow, c.at);
        p->velocity = c.velocity;
        p->motion = kKzHarmful;
        // A harmful particle reads its two parameters as integers, the hits per millisecond and
        // the kind reported to the character, where orbit and drag read a rate.
        p->motionParamA.value = 3;
        p->motionParamB.value = 101505;
        particles.Update();
        EXPECT_EQ(hero.particleHits, c.hits);
        if (c.hits != 0) {
            EXPECT_EQ(hero.particleKind, 101505);
            // The character gets the velocity as it stands, not scaled to length 1.
            EXPECT_DOUBLE_EQ(hero.particleDirection[0], -0.02);
            EXPECT_EQ(p->inUse, 1) << "not consumed";
        }
    }
    // The hero is a local of this test and the game outlives it, so the pointer must not stay
    // behind.
    game.hero = nullptr;
}

TEST_F(KzParticleTest, HeldRecordsAreLostToClearAndToTheirNextTaker) {
    KzParticleHandle held = particles.Hold(kKzGlow);
    ASSERT_TRUE(held);
    held.Get()->life = 20;
    particles.Update(); // life 0: still the holder's
    EXPECT_TRUE(held);
    particles.Update(); // freed
    EXPECT_FALSE(held);
    // Record 0 goes straight to the new taker, so its address is the same and it is in use again.
    // The old handle still has to see that the record is no longer its own.
    KzParticle* other = particles.Alloc(kKzDot);
    ASSERT_EQ(other, &particles.pool[0]);
    EXPECT_EQ(held.Get(), nullptr) << "handed to someone else";

    KzParticleHandle second = particles.Hold(kKzGlow);
    ASSERT_TRUE(second);
    // Clear frees records whether or not they are held, so a holder has to test its handle again
    // after any frame or scene change.
    particles.Clear();
    EXPECT_FALSE(second);
    KzParticleHandle third = particles.Hold(kKzGlow);
    ASSERT_TRUE(third);
    third.Release();
    EXPECT_EQ(particles.LiveCount(), 0);
    EXPECT_FALSE(third);
}

// The particles of the golden pictures over a generated depth map whose
// right third stands at depth 150, so that what lies behind it is cut off.
void GoldenScene(KzLightScene& scene) {
    for (int32_t y = 0; y < 416; ++y) {
        for (int32_t x = 0; x < 640; ++x) {
            // Dots, streaks, glows and tall rings stand at depths 100 to 140, in front of the wall
            // at 150. The rings stand at 160, so the last one, centred on column 320 + 170 = 490,
            // is hidden by it.
            scene.Depth(x, y) = x >= 430 ? static_cast<uint16_t>(KzLightScene::DepthOf(150)) : 0xFFFF;
            scene.Pixel(x, y) = static_cast<uint16_t>(((x / 40 + y / 40) & 1) != 0 ? 0x0842 : 0);
        }
    }
    KzParticleSystem& ps = scene.particles;
    for (int i = 0; i < 8; ++i) {
        KzTakeParticle(ps, kKzDot, KzLightScene::At(100, -280 + 10 * i, -180), {i / 7.0, 1.0 - i / 7.0, 0.5});
    }
    const KzVector colours[4] = {{1, 0.3, 0.1}, {0.2, 1, 0.3}, {0.3, 0.5, 1}, {1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        KzParticle* streak =
            KzTakeParticle(ps, kKzStreak, KzLightScene::At(100, -250 + 60 * i, -120), colours[i]);
        // These are moves of about 0.4, 0.8, 1.3 and 1.7 units a frame. The first two streaks show
        // their real length, the last two are cut to one unit.
        streak->velocity = {0.0, -0.02 * (i + 1), -0.01 * i};
        KzParticle* glow =
            KzTakeParticle(ps, kKzGlow, KzLightScene::At(120, -200 + 130 * i, -20), colours[i]);
        glow->size = 3.0 + i;
        KzParticle* ring =
            KzTakeParticle(ps, kKzRing, KzLightScene::At(160, -220 + 130 * i, 110), colours[i]);
        ring->size = 4.0;
        ring->shapeParam = 1.0 + i;
        KzParticle* tall =
            KzTakeParticle(ps, kKzTallRing, KzLightScene::At(140, -150 + 130 * i, 170), colours[i]);
        tall->size = 3.0;
        tall->shapeParam = 2.0;
    }
    // Two updates are needed because a streak has no previous position in its first frame and
    // would be missing from the picture.
    ps.Update();
    ps.Update();
    scene.Draw();
}

TEST(KzParticleGolden, DotsStreaksGlowsAndRings555) {
    KzLightScene scene(PlatPixelFormat::RGB555);
    GoldenScene(scene);
    scene.ExpectGolden("particles-555");
}

TEST(KzParticleGolden, DotsStreaksGlowsAndRings565) {
    KzLightScene scene(PlatPixelFormat::RGB565);
    GoldenScene(scene);
    scene.ExpectGolden("particles-565");
}

TEST(KzParticleGolden, EveryPixelWrittenIn565HasBit5Clear) {
    KzLightScene scene(PlatPixelFormat::RGB565);
    GoldenScene(scene);      // draws over a checker of bit-5-free pixels...
    scene.FillFrame(0x0020); // ...and once more over pixels that have only bit 5
    scene.particles.Draw();
    int written = 0;
    for (int32_t y = 0; y < 416; ++y) {
        for (int32_t x = 0; x < 640; ++x) {
            const uint16_t p = scene.Pixel(x, y);
            // 0x0020 serves as the mark of an untouched pixel. A written one must have lost bit 5,
            // the lowest green bit of 5-6-5, even where a glow added its light to a background
            // that had it set.
            if (p != 0x0020) {
                ++written;
                EXPECT_EQ(p & 0x0020, 0) << x << ", " << y;
            }
        }
    }
    // Without a minimum the loop above would also pass on an empty picture.
    EXPECT_GT(written, 1000);
}

} // namespace
