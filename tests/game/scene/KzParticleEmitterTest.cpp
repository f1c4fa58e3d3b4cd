/*
 * Checks what the particle emitters put into the shared pool. The main test runs a table with one
 * row for each emitter slot: it clears the pool, calls the emitter, condenses the used particles
 * into counts and ranges, and compares these with the row. The other tests cover how an amount
 * becomes rounds, which particles are harmful, what happens when the pool runs full, and two
 * emitters with special motion. The last one pins the order of the emitters in the virtual table.
 */
#include "game/world/KzModelObject.h"
#include "tests/game/KzVtableSlot.h"
#include "tests/game/scene/KzLightFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using Emit = std::function<int32_t(KzParticleSystem&)>;

// The colour has three different channels, so an emitter that swaps two of them falls outside the
// expected range.
const KzVector kAt{100, 0, 40};
const KzVector kV{0.01, 0.0, 0.0};
const KzVector kColour{1.0, 0.5, 0.25};
const KzVector kAlong{1.0, 0.0, 0.0};

// What one call of an emitter made, from the pool.
struct Made {
    // The lows start at the largest value and the highs at the smallest, so the first particle
    // sets both. With an empty pool they keep these starting values and would pass the range
    // checks; the count is what reveals that nothing was made.
    int32_t count = 0;
    std::set<int> kinds;
    int32_t lifeLow = INT32_MAX, lifeHigh = INT32_MIN;
    KzVector colourLow{1e9, 1e9, 1e9}, colourHigh{-1e9, -1e9, -1e9};
    int32_t harmful = 0;
};

Made Inspect(const KzParticleSystem& ps) {
    Made m;
    // Walks the whole pool and skips free slots, without assuming that the particles lie together.
    // It cannot tell who made a particle, so the pool must be cleared before the call being
    // examined.
    for (int32_t i = 0; i < KzParticleSystem::kCount; ++i) {
        const KzParticle& p = ps.pool[i];
        if (p.inUse == 0) {
            continue;
        }
        ++m.count;
        m.kinds.insert(p.kind);
        m.lifeLow = std::min(m.lifeLow, p.life);
        m.lifeHigh = std::max(m.lifeHigh, p.life);
        m.colourLow = {std::min(m.colourLow.x, p.color.x), std::min(m.colourLow.y, p.color.y),
                       std::min(m.colourLow.z, p.color.z)};
        m.colourHigh = {std::max(m.colourHigh.x, p.color.x), std::max(m.colourHigh.y, p.color.y),
                        std::max(m.colourHigh.z, p.color.z)};
        // Harm is a kind of motion, not a flag, so a harmful particle is recognised by its motion
        // alone.
        m.harmful += p.motion == kKzHarmful ? 1 : 0;
    }
    return m;
}

// Returned and count differ on purpose: an emitter returns its rounds, and one round may make
// several particles. The harmful count comes last with a default of 0, so rows of harmless
// emitters leave it out.
struct Row {
    int slot;
    const char* name;
    Emit emit;
    int32_t returned;
    int32_t count;
    std::set<int> kinds;
    int32_t lifeLow, lifeHigh; // the range the recipe allows
    KzVector colourLow, colourHigh;
    int32_t harmful = 0;
};

// Tinted emitters scale the whole colour by 0.75 plus up to 31 steps of 0.03, so from 0.75 to
// 1.68. A channel may therefore go above 1: red, given as 1.0, can reach 1.68.
const KzVector kTintLow = kColour.Multiply(0.75);
const KzVector kTintHigh = kColour.Multiply(0.75 + 31 * 0.03);

class KzParticleEmitterTest : public ::testing::Test, public KzLightScene {};

TEST_F(KzParticleEmitterTest, EachSlotMakesItsRecipe) {
    // Needed by the one row that scatters glitter over an object. That row's lambda captures it by
    // reference, so it has to live as long as the table; it is not added to any world and has just
    // its position set.
    KzModelObject object(kKzFreeModelType, 5, 1);
    object.position = kAt;
    using P = KzParticleSystem;
    // Amount 10 gives a spray 5 rounds of three particles, so 15, and a cone 5 rounds of two, so
    // 10. Amount 12 gives a jet 3 rounds of four. Many life ranges are a base plus a random part
    // of 0 to one below a power of two, as in 500 to 755 (255) or 1000 to 1511 (511).
    const Row rows[] = {
        {0,
         "red spray",
         [](P& p) { return p.EmitRedSpray(&kAt, 10); },
         5,
         15,
         {0, 2},
         500,
         755,
         {0.3, 0, 0},
         {0.8, 0, 0}},
        {1,
         "tinted spray",
         [](P& p) { return p.EmitTintedSpray(&kAt, &kColour, 10); },
         5,
         15,
         {0, 2},
         500,
         755,
         kColour.Multiply(0.375),
         kColour},
        {2,
         "burst",
         [](P& p) { return p.EmitBurst(&kAt, &kColour, 2.0, 10); },
         10,
         10,
         {0},
         600,
         855,
         kTintLow,
         kTintHigh},
        {3,
         "floating burst",
         [](P& p) { return p.EmitFloatingBurst(&kAt, &kColour, 2.0, 10); },
         10,
         10,
         {0},
         600,
         855,
         kTintLow,
         kTintHigh},
        {4,
         "dust puff",
         [](P& p) { return p.EmitDustPuff(&kAt, 10); },
         10,
         10,
         {0},
         500,
         755,
         {0.52, 0.38, 0.15},
         {0.52, 0.38, 0.15}},
        {5,
         "drifting bubbles",
         [](P& p) { return p.EmitDriftingBubbles(&kAt, 0.001, 0.0, 10); },
         10,
         10,
         {3},
         2000,
         3023,
         {0, 0.5, 1},
         {0, 0.5, 1}},
        {6,
         "rising motes",
         [](P& p) { return p.EmitRisingMotes(&kAt, 10); },
         10,
         10,
         {0},
         10000,
         12048,
         {0, 1, 1},
         {0, 1, 1}},
        {7,
         "bubble cloud",
         [](P& p) { return p.EmitBubbleCloud(&kAt, 10); },
         10,
         10,
         {3},
         2000,
         3023,
         {0, 0.5, 1},
         {0, 0.5, 1}},
        {8,
         "fountain",
         [](P& p) { return p.EmitFountain(&kAt, 10, &kColour); },
         5,
         10,
         {0, 2},
         1000,
         1511,
         kColour,
         kColour},
        {9,
         "pale cone",
         [](P& p) { return p.EmitPaleCone(&kAt, &kAlong, 3, 10); },
         5,
         10,
         {0, 2},
         1000,
         1511,
         {0.42, 0.56, 0.7},
         {1, 1, 1},
         1},
        {10,
         "pale cone skewed",
         [](P& p) { return p.EmitPaleConeSkewed(&kAt, &kAlong, 3, 10); },
         5,
         10,
         {0, 2},
         1000,
         1511,
         {0.42, 0.56, 0.7},
         {1, 1, 1},
         1},
        {11,
         "yellow cone",
         [](P& p) { return p.EmitYellowCone(&kAt, &kAlong, 3, 10); },
         5,
         10,
         {0, 2},
         1000,
         1511,
         {0.7, 0.21, 0},
         {1, 1, 0},
         1},
        {12,
         "arcing jet",
         [](P& p) { return p.EmitArcingJet(&kAt, &kAlong, 3, 10); },
         5,
         10,
         {0, 2},
         1000,
         1511,
         {0.2, 0.56, 0.07},
         {0.28, 1, 0.2},
         1},
        {13,
         "yellow jet",
         [](P& p) { return p.EmitYellowJet(&kAt, &kAlong, 3, 12); },
         3,
         12,
         {0, 1, 2},
         1000,
         1511,
         {0.56, 0.21, 0},
         {1, 0.9, 0.07},
         1},
        {14,
         "yellow jet B",
         [](P& p) { return p.EmitYellowJetB(&kAt, &kAlong, 3, 12); },
         3,
         12,
         {0, 1, 2},
         1000,
         1511,
         {0.56, 0.21, 0},
         {1, 0.9, 0.07},
         1},
        {15,
         "blue jet",
         [](P& p) { return p.EmitBlueJet(&kAt, &kAlong, 3, 12); },
         3,
         12,
         {0, 1, 2},
         1000,
         1511,
         {0, 0.21, 0.56},
         {0.07, 0.9, 1},
         1},
        {16,
         "blue jet B",
         [](P& p) { return p.EmitBlueJetB(&kAt, &kAlong, 3, 12); },
         3,
         12,
         {0, 1, 2},
         1000,
         1511,
         {0, 0.21, 0.56},
         {0.07, 0.9, 1},
         1},
        {17,
         "teal jet",
         [](P& p) { return p.EmitTealJet(&kAt, &kAlong, 3, 12); },
         3,
         12,
         {0, 1, 2},
         1000,
         1511,
         {0, 0.56, 0.21},
         {0.07, 1, 0.9},
         1},
        {18,
         "trail puffs",
         [](P& p) { return p.EmitTrailPuffs(&kAt, &kV, &kColour, 10); },
         10,
         10,
         {2},
         500,
         1011,
         kColour,
         kColour},
        {19,
         "red drips",
         [](P& p) { return p.EmitRedDrips(&kAt, &kV, 10); },
         5,
         10,
         {0, 2},
         160,
         671,
         {0.3, 0, 0},
         {0.8, 0, 0}},
        {20,
         "tinted drips",
         [](P& p) { return p.EmitTintedDrips(&kAt, &kV, &kColour, 10); },
         5,
         10,
         {0, 2},
         160,
         671,
         kColour.Multiply(0.375),
         kColour},
        {21,
         "smoke trail",
         [](P& p) { return p.EmitSmokeTrail(&kAt, &kV, 10); },
         5,
         10,
         {0, 2},
         400,
         911,
         {0.3, 0.3, 0.3},
         {0.7, 0.7, 0.7}},
        {22,
         "sparkle ring",
         [](P& p) { return p.EmitSparkleRing(&kAt, &kV, 10); },
         10,
         10,
         {0},
         256,
         511,
         {1, 1, 0.5},
         {1, 1, 0.5}},
        {23,
         "sparkle ring spread",
         [](P& p) { return p.EmitSparkleRingSpread(&kAt, &kV, 10); },
         10,
         10,
         {0},
         256,
         511,
         {0.25, 0.75, 1},
         {0.25 + 0.775, 0.75 + 31 / 128.0, 1}},
        {24,
         "bubble trail",
         [](P& p) { return p.EmitBubbleTrail(&kAt, &kV, 10); },
         5,
         10,
         {0, 3},
         1000,
         1511,
         {0, 0.5, 1},
         {0.2, 0.8, 1}},
        {25,
         "torus",
         [](P& p) { return p.EmitTorus(&kAt, &kAlong, 2.0, 0.5, 0.001, 0.001); },
         64,
         64,
         {0},
         1000,
         2023,
         {0, 1, 0},
         {0, 1, 0}},
        {26,
         "streak fan",
         [](P& p) { return p.EmitStreakFan(&kAt, 1.0, 0.0, &kColour); },
         80,
         100,
         {1},
         500,
         1011,
         kColour,
         kColour},
        {27,
         "whirlwind",
         [](P& p) { return p.EmitWhirlwind(&kAt, 1000); },
         600,
         600,
         {1},
         1000,
         5095,
         {0.2, 0.2, 0.1},
         {0.4, 0.3, 0.3}},
        {28,
         "whirlpool",
         [](P& p) { return p.EmitWhirlpool(&kAt, 1000); },
         400,
         800,
         {0, 3},
         1000,
         3047,
         {0, 0.5, 1},
         {0.2, 0.8, 1}},
        {29,
         "trail sparks",
         [](P& p) { return p.EmitTrailSparks(&kAt, &kV, 10); },
         10,
         10,
         {0},
         500,
         755,
         {0, 1, 0},
         {1, 1, 0.5}},
        {30,
         "circle swirl",
         [](P& p) { return p.EmitCircleSwirl(&kAt, &kColour); },
         128,
         272,
         {0, 1, 2},
         200,
         2247,
         kTintLow,
         kTintHigh},
        {31,
         "implosion",
         [](P& p) { return p.EmitImplosion(&kAt, &kColour); },
         256,
         256,
         {0, 2},
         800,
         800,
         kTintLow,
         kTintHigh},
        {32,
         "falling glitter",
         [](P& p) { return p.EmitFallingGlitter(&kAt); },
         200,
         200,
         {0},
         800,
         2847,
         {0.7, 0.7, 0.7},
         {0.7, 0.7, 0.7}},
        {33,
         "glitter on an object",
         [&object](P& p) { return p.EmitGlitterOnObject(&object, &kColour); },
         250,
         500,
         {0, 2},
         800,
         2847,
         kColour,
         kColour},
        {34,
         "beam sparks",
         [](P& p) {
             // The end point lies 10 units along y from the start. It is a local whose address is
             // passed on, so it is valid only during the call.
             const KzVector to = kAt.Add({0, 10, 0});
             return p.EmitBeamSparks(&kAt, &to, 0, 10);
         },
         10,
         10,
         {0},
         256,
         511,
         {0.5, 1, 0.1},
         {1, 1, 1}},
        {35,
         "droplets",
         [](P& p) { return p.EmitDroplets(&kAt, &kColour, 10); },
         10,
         10,
         {2},
         500,
         500,
         kColour,
         kColour},
        {36,
         "red spatter",
         [](P& p) { return p.EmitRedSpatter(&kAt); },
         50,
         150,
         {0, 2},
         500,
         755,
         {0.3, 0, 0},
         {0.8, 0.8, 0.3}},
    };
    // Slots 0 to 36 need one row each. A missing or extra row stops the test here, before rows are
    // matched with the wrong slot below.
    ASSERT_EQ(std::size(rows), 37u);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.name);
        // Ties the row's position to its slot number, so a row inserted in the wrong place is
        // noticed even when the total is right.
        ASSERT_EQ(r.slot, static_cast<int>(i));
        // Without this the particles of earlier rows would be counted again, and the pool would
        // fill up before the table ends.
        particles.Clear();
        EXPECT_EQ(r.emit(particles), r.returned);
        const Made m = Inspect(particles);
        EXPECT_EQ(m.count, r.count);
        // Compares the whole set: an unexpected kind fails the row, and so does an expected kind
        // that never appeared.
        EXPECT_EQ(m.kinds, r.kinds);
        // The lowest and highest values found must lie within the recipe's range. They need not
        // reach its ends, since the values are random and a small sample seldom hits them.
        EXPECT_GE(m.lifeLow, r.lifeLow);
        EXPECT_LE(m.lifeHigh, r.lifeHigh);
        // Allows for rounding, because the limits and the emitters' colours may be computed by
        // different steps.
        constexpr double e = 1e-12;
        EXPECT_GE(m.colourLow.x, r.colourLow.x - e);
        EXPECT_GE(m.colourLow.y, r.colourLow.y - e);
        EXPECT_GE(m.colourLow.z, r.colourLow.z - e);
        EXPECT_LE(m.colourHigh.x, r.colourHigh.x + e);
        EXPECT_LE(m.colourHigh.y, r.colourHigh.y + e);
        EXPECT_LE(m.colourHigh.z, r.colourHigh.z + e);
        EXPECT_EQ(m.harmful, r.harmful);
    }
}

TEST_F(KzParticleEmitterTest, RoundsComeFromTheAmountShiftedDown) {
    struct Case {
        const char* name;
        Emit emit;
        int32_t rounds;
    };
    // The shift is 1 for pairs and cones and 2 for jets, and the remainder is lost: 3 makes one
    // pair but no jet round, and 7 makes one jet round (7 / 4). A burst has no shift, and a
    // negative amount must end its loop before the first round.
    const Case cases[] = {
        {"amount 1 in pairs", [](KzParticleSystem& p) { return p.EmitRedSpray(&kAt, 1); }, 0},
        {"amount 3 in pairs", [](KzParticleSystem& p) { return p.EmitFountain(&kAt, 3, &kColour); }, 1},
        {"amount 1 in cones", [](KzParticleSystem& p) { return p.EmitPaleCone(&kAt, &kAlong, 1, 1); }, 0},
        {"amount 3 in jets", [](KzParticleSystem& p) { return p.EmitBlueJet(&kAt, &kAlong, 1, 3); }, 0},
        {"amount 7 in jets", [](KzParticleSystem& p) { return p.EmitTealJet(&kAt, &kAlong, 1, 7); }, 1},
        {"negative amounts make nothing",
         [](KzParticleSystem& p) { return p.EmitBurst(&kAt, &kColour, 1, -5); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        particles.Clear();
        EXPECT_EQ(c.emit(particles), c.rounds);
    }
}

TEST_F(KzParticleEmitterTest, EveryThirtySecondRoundOfAConeOrJetIsHarmful) {
    struct Case {
        int32_t amount;
        int32_t harmful;
    };
    // Harm falls on rounds 0, 32, 64 and so on. Amount 64 is 32 rounds, numbered 0 to 31, with one
    // harmful; 66 adds round 32 and makes it two; 130 is 65 rounds and reaches round 64 for the
    // third.
    for (const Case& c : {Case{2, 1}, Case{64, 1}, Case{66, 2}, Case{130, 3}}) {
        SCOPED_TRACE(c.amount);
        particles.Clear();
        particles.EmitArcingJet(&kAt, &kAlong, 7, c.amount);
        EXPECT_EQ(Inspect(particles).harmful, c.harmful);
        particles.Clear();
        // A jet divides its amount by 4 where the arcing jet divides by 2, so the doubled amount
        // gives the same number of rounds and the same harmful count.
        particles.EmitYellowJetB(&kAt, &kAlong, 7, c.amount * 2);
        const Made jet = Inspect(particles);
        EXPECT_EQ(jet.harmful, c.harmful);
    }
    particles.Clear();
    particles.EmitPaleCone(&kAt, &kAlong, 7, 2);
    // Amount 2 is a single round of two particles in a cleared pool. The harmful one is the
    // second, and it carries the number 7 passed to the emitter as its first motion parameter.
    const KzParticle& glow = particles.pool[1];
    EXPECT_EQ(glow.motion, kKzHarmful);
    EXPECT_EQ(glow.motionParamA.value, 7);
    EXPECT_EQ(glow.motionParamB.value, 101505);
}

TEST_F(KzParticleEmitterTest, AnExhaustedPoolStopsTheEmitterWhichReturnsZero) {
    // Fills all but 24 of the 1024 places, fewer than the 256 particles an implosion wants.
    for (int i = 0; i < 1000; ++i) {
        KzTakeParticle(particles, kKzDot, kAt);
    }
    // A result of 0 does not mean that nothing was made: the emitter gives up midway and leaves
    // what it has already placed.
    EXPECT_EQ(particles.EmitImplosion(&kAt, &kColour), 0);
    EXPECT_EQ(particles.LiveCount(), 1024) << "the 24 made stay";
    // Now the pool is completely full, so even the first particle of a small burst cannot be had.
    EXPECT_EQ(particles.EmitBurst(&kAt, &kColour, 1.0, 3), 0);
}

TEST_F(KzParticleEmitterTest, ABurstOfPowerZeroMakesStillDotsWithoutGravity) {
    particles.EmitBurst(&kAt, &kColour, 0.0, 20);
    for (int i = 0; i < 20; ++i) {
        const KzParticle& p = particles.pool[i];
        EXPECT_EQ(p.velocity.Length(), 0.0);
        EXPECT_EQ(p.acceleration.Length(), 0.0);
        // The spread of 255 is the same as in the table, but the base is 400 instead of the 600
        // expected there at power 2, so a weaker burst also lives shorter.
        EXPECT_GE(p.life, 400);
        EXPECT_LE(p.life, 655);
    }
}

TEST_F(KzParticleEmitterTest, GlitterFallsLopsidedFromThePoint) {
    // The fixture is new for each test, so the pool starts empty and the 200 particles are read
    // from its first 200 places.
    particles.EmitFallingGlitter(&kAt);
    double high = -1e9, low = 1e9;
    for (int i = 0; i < 200; ++i) {
        const double dz = particles.pool[i].position.z - kAt.z;
        high = std::max(high, dz);
        low = std::min(low, dz);
    }
    // The cosine of indices 48 to 175 rises no higher than cos(48 pi / 128)
    // but falls to -1; below that the drop of up to 3.8 units.
    EXPECT_LE(high, 0.3827 * 1.27 + 1e-9);
    // The lowest possible point is the full radius of 1.27 below the centre plus the longest drop,
    // 255 x 0.015 = 3.825, together 5.095 under the point. The highest is 0.3827 x 1.27, about
    // 0.486 above it.
    EXPECT_GE(low, -1.27 - 255 * 0.015 - 1e-9);
}

// Needs no fixture, as only the method addresses are examined. The numbers are those of the slot
// column in the recipe table. Samples spread from the first slot to the last are enough to notice
// an inserted or removed emitter, because that shifts the ones behind it; two neighbours swapped
// between the samples would not show here.
TEST(KzParticleSlotOrder, TheEmittersKeepTheirSlots) {
    using P = KzParticleSystem;
    EXPECT_EQ(KzVtableEntry(&P::EmitRedSpray), 0);
    EXPECT_EQ(KzVtableEntry(&P::EmitBurst), 2);
    EXPECT_EQ(KzVtableEntry(&P::EmitFountain), 8);
    EXPECT_EQ(KzVtableEntry(&P::EmitTealJet), 17);
    EXPECT_EQ(KzVtableEntry(&P::EmitSmokeTrail), 21);
    EXPECT_EQ(KzVtableEntry(&P::EmitStreakFan), 26);
    EXPECT_EQ(KzVtableEntry(&P::EmitGlitterOnObject), 33);
    EXPECT_EQ(KzVtableEntry(&P::EmitRedSpatter), 36);
}

} // namespace
