// Homogeneous clipping and projection: outcodes, the strip and loop
// clipper, the single-segment clipper and the projection with its snap to
// 64ths, against a box of 0..10 in x and y and 0..1 in z.
#include "lib3d/wireframe/EiClip.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Ordered xmin, xmax, ymin, ymax, zmin, zmax. P() puts its points at z 0.5 after the division, so
// the cases built from it cross x and y planes alone.
const TVxFloat32 kBounds[6] = {0, 10, 0, 10, 0, 1};

// An expected output vertex after the division by w. visible means that a piece runs from this
// output to the next: {5,5,true}, {10,5,false} is one segment. The last output can carry the flag
// too, though nothing follows it.
struct Out {
    TVxFloat32 x, y;
    bool visible;
};

struct StripCase {
    const char* name;
    std::vector<RationalPoint4D> in;
    bool closed;
    // Zero demands exactly zero; other values name bits that have to be set, and further bits are
    // tolerated.
    TVxUns32 orCodes;               // of the input
    std::vector<Out> out;           // the clipper's output (when orCodes != 0)
    // Holds the index of the input vertex where the source segment starts. In a loop of three, the
    // closing edge has index 2, and the repeated first vertex has 0 again.
    std::vector<TVxUns32> segments; // the source segment of each visible output
};

// Scales the coordinates by w, so the division gives back x, y and 0.5 whatever nonzero w is
// passed.
RationalPoint4D P(TVxFloat32 x, TVxFloat32 y, TVxFloat32 w = 1) {
    return {x * w, y * w, 0.5f * w, w};
}

const TVxFloat32 kNaN = std::numeric_limits<TVxFloat32>::quiet_NaN();

TEST(WireFrameClip, StripsAndLoopsClipAsTheirOutcodesSay) {
    // Worked for the entry and exit cases: from (-2, 5) to (5, 12) the line enters at x 0 after
    // 2/7 of its length, at y 7, and leaves at y 10 after 5/7, at x 3. From (-2, 9) to (2, 13) it
    // would enter after 1/2 but leave after 1/4, so nothing remains.
    const StripCase cases[] = {
        {"all inside: never clipped", {P(1, 1), P(5, 5), P(9, 1)}, false, 0, {}, {}},
        {"inside to outside: the start, then the exit",
         {P(5, 5), P(15, 5)},
         false,
         0x02,
         {{5, 5, true}, {10, 5, false}},
         {0}},
        {"outside to inside: the entry, then the end",
         {P(15, 5), P(5, 5)},
         false,
         0x02,
         {{10, 5, true}, {5, 5, true}},
         {0, 1}},
        {"through two planes: entry and exit",
         {P(-2, 5), P(5, 12)},
         false,
         0x09,
         {{0, 7, true}, {3, 10, false}},
         {0}},
        {"both ends beyond one plane: dropped", {P(12, 1), P(15, 9)}, false, 0x02, {}, {}},
        {"entry at or beyond the exit: dropped", {P(-2, 9), P(2, 13)}, false, 0x09, {}, {}},
        {"closed, all inside: no closing vertex", {P(1, 1), P(5, 1), P(1, 5)}, true, 0, {}, {}},
        {"closed, last outside and first inside: entry, then the first again",
         {P(5, 5), P(8, 5), P(5, 15)},
         true,
         0x08,
         {{5, 5, true}, {8, 5, true}, {6.5f, 10, false}, {5, 10, true}, {5, 5, true}},
         {0, 1, 2, 0}},
        // An inside vertex exactly on a plane, the next one beyond it: no
        // segment from it runs to the later entry point.
        {"an end on the boundary before an edge out",
         {P(5, 5), P(10, 5), P(15, 5), P(5, 8)},
         false,
         0x02,
         {{5, 5, true}, {10, 5, false}, {10, 6.5f, true}, {5, 8, true}},
         {0, 2, 3}},
        // Pieces keep the segment they come from, also after a dropped edge.
        {"a strip leaving and entering again",
         {P(5, 2), P(15, 2), P(15, 8), P(5, 8)},
         false,
         0x02,
         {{5, 2, true}, {10, 2, false}, {10, 8, true}, {5, 8, true}},
         {0, 2, 3}},
        // Vertices that cannot be divided drop their segments only.
        {"a w of 0 inside",
         {P(1, 1), {0, 0, 0, 0}, P(5, 5), P(6, 6)},
         false,
         kEiClipUnusable,
         {{1, 1, false}, {5, 5, true}, {6, 6, true}},
         {2, 3}},
        {"a NaN",
         {P(1, 1), P(2, 2), {kNaN, 1, 1, 1}, P(3, 3)},
         false,
         kEiClipUnusable | kEiClipXMax,
         {{1, 1, true}, {2, 2, false}, {3, 3, true}},
         {0, 3}},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<TVxUns32>(c.in.size());
        std::vector<TVxUns32> codes(n);
        // Both start at 1, so the call has to set its results: the all-inside cases expect an OR
        // of 0, which ORing into the old value could not give.
        TVxUns32 orCodes = 1;
        TVxUns32 andCodes = 1;
        EiClip_ComputeOutcodes(c.in.data(), codes.data(), static_cast<TVxInt32>(n), kBounds, &orCodes,
                               &andCodes, sizeof(RationalPoint4D));
        EXPECT_EQ(orCodes & c.orCodes, c.orCodes);
        EXPECT_EQ(orCodes == 0, c.orCodes == 0);
        // For the all-inside cases the empty out list is no expectation of the clipper, which is
        // not called for them.
        if (c.orCodes == 0) {
            continue;
        }
        // Clipping can lengthen the list: the closed case with its last vertex outside turns 3
        // vertices into 5.
        std::vector<RationalPoint4D> out(2 * n);
        std::vector<TVxUns32> flags(2 * n, 0x12345);
        TVxUns32 count = 99;
        // Null attribute arrays with a stride of 0 clip positions alone. The codes must be those
        // just computed for the same points and bounds.
        EiClip_ClipPolyline(c.in.data(), sizeof(RationalPoint4D), out.data(), sizeof(RationalPoint4D),
                            nullptr, nullptr, 0, nullptr, nullptr, 0, codes.data(), flags.data(), n, &count,
                            kBounds, c.closed);
        // Fatal on a mismatch, because the loop indexes c.out up to count.
        ASSERT_EQ(count, c.out.size());
        size_t visible = 0;
        for (size_t k = 0; k < count; ++k) {
            EXPECT_NEAR(out[k].x, c.out[k].x, 1e-5) << "output " << k;
            EXPECT_NEAR(out[k].y, c.out[k].y, 1e-5) << "output " << k;
            // Exact, not near: the clipper hands out divided positions with w set to 1.
            EXPECT_EQ(out[k].w, 1) << "output " << k;
            EXPECT_EQ((flags[k] & kEiClipVisible) != 0, c.out[k].visible) << "output " << k;
            // The index moves on at visible outputs alone, so segments[1] belongs to the second
            // visible output, not to output 1. The segment number of an output that starts no
            // piece is not compared.
            if ((flags[k] & kEiClipVisible) != 0 && visible < c.segments.size()) {
                EXPECT_EQ(flags[k] & kEiClipSegmentMask, c.segments[visible++]) << "output " << k;
            }
        }
    }
}

// Attributes are copied with kept vertices and interpolated with new ones.
TEST(WireFrameClip, AttributesFollowThePositions) {
    const RationalPoint4D in[] = {P(5, 5), P(15, 5), P(15, 8), P(5, 8)};
    const TVxFloat32 colors[4][3] = {{0, 0, 0}, {1, 0.5f, 0}, {1, 1, 1}, {0, 1, 0}};
    const TVxFloat32 normals[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}};
    TVxUns32 codes[4];
    TVxUns32 orCodes = 0;
    TVxUns32 andCodes = 0;
    EiClip_ComputeOutcodes(in, codes, 4, kBounds, &orCodes, &andCodes, sizeof(RationalPoint4D));
    RationalPoint4D out[8];
    TVxFloat32 colorsOut[8][3];
    TVxUns32 flags[8];
    TVxUns32 count = 0;
    // The normals are passed in with a null output array, so the clipper has nowhere to put them;
    // the colours have both arrays and are the ones compared.
    EiClip_ClipPolyline(in, sizeof(RationalPoint4D), out, sizeof(RationalPoint4D), &colors[0][0],
                        &colorsOut[0][0], sizeof colors[0], &normals[0][0], nullptr, sizeof normals[0], codes,
                        flags, 4, &count, kBounds, kVxFalse);
    ASSERT_EQ(count, 4u);
    // The edges out and back in both cross x = 10 halfway. The exit mixes (0, 0, 0) and (1, 0.5,
    // 0) into (0.5, 0.25, 0); the entry mixes (1, 1, 1) and (0, 1, 0) into (0.5, 1, 0.5). The edge
    // between the two outside vertices leaves no output.
    const TVxFloat32 expected[4][3] = {{0, 0, 0}, {0.5f, 0.25f, 0}, {0.5f, 1, 0.5f}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(colorsOut[k][c], expected[k][c], 1e-6) << k << " " << c;
        }
    }
}

// The AND keeps just the planes that the points share: the third is beyond ymax as well, which
// shows in its own code but not in the AND. With no points both results must be 0, or an empty
// list would look as if it lay outside a plane.
TEST(WireFrameClip, AllOutsideOnePlaneGivesANonZeroAnd) {
    const RationalPoint4D in[] = {P(-1, 1), P(-2, 5), P(-3, 20)};
    TVxUns32 codes[3];
    TVxUns32 orCodes = 0;
    TVxUns32 andCodes = 0;
    EiClip_ComputeOutcodes(in, codes, 3, kBounds, &orCodes, &andCodes, sizeof(RationalPoint4D));
    EXPECT_EQ(andCodes, kEiClipXMin);
    EXPECT_EQ(codes[2], kEiClipXMin | kEiClipYMax);
    EiClip_ComputeOutcodes(in, codes, 0, kBounds, &orCodes, &andCodes, sizeof(RationalPoint4D));
    EXPECT_EQ(orCodes, 0u);
    EXPECT_EQ(andCodes, 0u);
}

TEST(WireFrameClip, SingleSegments) {
    const struct {
        const char* name;
        RationalPoint4D a, b;
        TVxUns32 result;
        RationalPoint4D a1, b1;
    } cases[] = {
        {"touching a plane exactly: unchanged", P(0, 5), P(10, 5), kEiClipSegmentVisible, P(0, 5), P(10, 5)},
        {"crossing two planes", P(-5, 5), P(15, 5), kEiClipSegmentVisible, P(0, 5), P(10, 5)},
        {"behind the same plane", P(-5, 5), P(-1, 7), kEiClipSegmentHidden, {}, {}},
        {"entry beyond the exit", P(-2, 9), P(2, 13), kEiClipSegmentHidden, {}, {}},
        {"a NaN", P(1, 1), {1, kNaN, 1, 1}, kEiClipSegmentHidden, {}, {}},
        {"an infinity", {INFINITY, 1, 1, 1}, P(1, 1), kEiClipSegmentHidden, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies, because the clipper moves the endpoints in place.
        RationalPoint4D a = c.a;
        RationalPoint4D b = c.b;
        ASSERT_EQ(EiClip_ClipSegment(&a, &b, kBounds), c.result);
        // The hidden cases have zeroed a1 and b1, which are placeholders and not expected
        // endpoints. Visible ones are divided by w before the comparison.
        if (c.result == kEiClipSegmentVisible) {
            EXPECT_NEAR(a.x / a.w, c.a1.x, 1e-5);
            EXPECT_NEAR(a.y / a.w, c.a1.y, 1e-5);
            EXPECT_NEAR(b.x / b.w, c.b1.x, 1e-5);
            EXPECT_NEAR(b.y / b.w, c.b1.y, 1e-5);
        }
    }
}

TEST(WireFrameClip, ProjectionSnapsToSixtyFourths) {
    RationalPoint4D v[] = {
        {10.3f, -2.3f, 2, 1}, {20.6f, 4, 1, 2}, {1e-38f, 0, 1, 0}, {-0.0f, 1e-38f, 0, -0.0f}};
    EiWireFrame_ProjectAndSnap(v, 4, sizeof(RationalPoint4D));
    // 10.3 * 64 is 659.2, and 659 / 64 is 10.296875. For -2.3 the product is -147.2; adding a half
    // and cutting toward zero gives -146, hence -2.28125. z is divided but not snapped.
    EXPECT_EQ(v[0].x, 10.296875f); // 10 + 19/64
    EXPECT_EQ(v[0].y, -2.28125f);  // one 64th above the nearest for negatives
    EXPECT_EQ(v[0].z, 2);
    EXPECT_EQ(v[1].x, 10.296875f);
    EXPECT_EQ(v[1].z, 0.5f);
    EXPECT_EQ(v[1].w, 2);        // w keeps its value
    EXPECT_EQ(v[2].x, 3.40625f); // 1 / 0 stands as the largest float: 3.4028 snapped
    EXPECT_EQ(v[2].z, FLT_MAX);
    EXPECT_EQ(v[2].w, 0);
    // A w of -0 acts like a w of +0: the scale is the largest positive float, so the small
    // positive y stays positive.
    EXPECT_EQ(v[3].y, 3.40625f);
}

} // namespace
