// Geometry drawn by the WireFrame renderer through a view: points, lines,
// polylines, polygons, triangles and TriMeshes, with culling, clipping,
// colours and highlights; a camera puts local (x, y) on device pixel (x, y).
#include "tests/lib3d/wireframe/WireFrameTestSupport.h"

#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/metafile/StorageKinds.h"
#include "lib3d/wireframe/EiWireFrameDraw.h"
#include "lib3d/wireframe/EiWireFrameRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using Pixels = std::vector<std::pair<TVxUns32, TVxUns32>>;

const ColorRGB kRed = {1, 0, 0};
const ColorRGB kBlue = {0, 0, 1};
const ColorRGB kGreen = {0, 1, 0};
const ColorRGB kGrey = {0.5f, 0.5f, 0.5f}; // the colour every frame starts with

// Packs with the renderer's own function. The tests thus check which colour was chosen, not how a
// colour becomes a pixel.
TVxUns32 Word(const ColorRGB& color) {
    return EiWireFrame_PackColor(&color, kVxXDevicePixelTypeRGB32);
}

TVxVertex3D V(TVxFloat32 x, TVxFloat32 y, TVxFloat32 z = 0) {
    return {{x, y, z}, nullptr};
}

// A new attribute set with a DiffuseColor and, when given, a HighlightState.
Object* ColorSet(const ColorRGB& color, TVxInt32 highlight = -1) {
    // The highlight is signed so that -1 can mean that the set has no such attribute; 0 stores an
    // explicit off and 1 an on. The caller disposes of the set.
    Object* set = VxAttributeSet_New();
    VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &color);
    if (highlight >= 0) {
        const TVxUns32 state = static_cast<TVxUns32>(highlight);
        VxAttributeSet_Add(set, kVxAttributeTypeHighlightState, &state);
    }
    return set;
}

// A 16 x 12 region of 32-bit pixels under the pixel camera.
class WireFramePrimitive : public ::testing::Test {
protected:
    // Starts a pass, so a test body can submit at once. A test that changes the region or the view
    // first ends this pass and starts another.
    void SetUp() override { ASSERT_NE(region.Start(), nullptr); }
    void TearDown() override {
        // Expects a pass to be open and to finish normally. A test that ends its last pass itself
        // clears running, or End would be called twice.
        if (running) {
            EXPECT_EQ(region.End(), kVxViewStatusDone);
        }
        EXPECT_TRUE(region.GuardsIntact());
    }
    // Submits one triangle and returns the status, leaving the caller to check it.
    TVxStatus Triangle(TVxVertex3D a, TVxVertex3D b, TVxVertex3D c, Object* set = nullptr) {
        const TVxTriangleData data = {{a, b, c}, set};
        return VxTriangle_Submit(&data, View());
    }
    Object* View() const { return region.View(); }
    // Reads the raw pixel; a place that was not drawn on holds 0.
    TVxUns32 At(TVxUns32 x, TVxUns32 y) const { return region.Pixel(x, y); }

    TestRegion region{kVxXDevicePixelTypeRGB32, 16, 12};
    bool running = true;
};

// A triangle turning counter-clockwise as the camera sees it, and the
// same one turned over.
const TVxVertex3D kFront[3] = {V(2, 2), V(10, 2), V(2, 8)};
// Swaps the last two vertices of kFront. In local coordinates the sides of kFront, (8, 0) and (0,
// 6), have a cross product of +48; here it is -48.
const TVxVertex3D kBack[3] = {V(2, 2), V(2, 8), V(10, 2)};

// Both triangles cover the same pixels, so whether something changed depends on their facing
// alone. Calling clockwise the front swaps which is culled; the other two backfacing styles draw
// both.
TEST_F(WireFramePrimitive, BackFacesAreCulledByTheirOrientation) {
    const struct {
        TVxBackfacingStyle backfacing;
        TVxOrientationStyle orientation;
        bool frontDrawn, backDrawn;
    } cases[] = {
        {kVxBackfacingStyleCulled, kVxOrientationStyleCounterClockwise, true, false},
        {kVxBackfacingStyleCulled, kVxOrientationStyleClockwise, false, true},
        {kVxBackfacingStyleBoth, kVxOrientationStyleCounterClockwise, true, true},
        {kVxBackfacingStyleFlipped, kVxOrientationStyleClockwise, true, true},
    };
    for (const auto& c : cases) {
        // Joins both styles into one number for the trace, the backfacing style in the tens.
        SCOPED_TRACE(static_cast<int>(c.backfacing * 10 + c.orientation));
        ASSERT_EQ(VxBackfacingStyle_Submit(c.backfacing, View()), kVxSuccess);
        ASSERT_EQ(VxOrientationStyle_Submit(c.orientation, View()), kVxSuccess);
        // Wipes the region before each triangle, so Changed() reports that triangle and not the
        // one before.
        region.Refill();
        ASSERT_EQ(Triangle(kFront[0], kFront[1], kFront[2]), kVxSuccess);
        EXPECT_EQ(!region.Changed().empty(), c.frontDrawn);
        region.Refill();
        ASSERT_EQ(Triangle(kBack[0], kBack[1], kBack[2]), kVxSuccess);
        EXPECT_EQ(!region.Changed().empty(), c.backDrawn);
    }
}

TEST(WireFramePerspective, BackFacesAreCulledFromTheEyePoint) {
    TestRegion region(kVxXDevicePixelTypeRGB32, 16, 16);
    Object* camera = nullptr;
    {
        // The eye is at z 10 and looks at the origin with a field of view of 90 degrees, unlike
        // the fixture's pixel camera.
        const TVxViewAngleAspectCameraData data = {
            {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}},
            std::numbers::pi_v<float> / 2,
            1};
        camera = VxViewAngleAspectCamera_New(&data);
        ASSERT_EQ(VxView_SetCamera(region.View(), camera), kVxSuccess);
    }
    ASSERT_NE(region.Start(), nullptr);
    ASSERT_EQ(VxBackfacingStyle_Submit(kVxBackfacingStyleCulled, region.View()), kVxSuccess);
    for (bool turned : {false, true}) {
        region.Refill();
        // Turning swaps the last two vertices, so the same triangle shows its other side to the
        // eye.
        const TVxTriangleData data = {{V(-3, -3), turned ? V(-3, 3) : V(3, -3), turned ? V(3, -3) : V(-3, 3)},
                                      nullptr};
        ASSERT_EQ(VxTriangle_Submit(&data, region.View()), kVxSuccess);
        // The unturned triangle must leave pixels and the turned one none.
        EXPECT_EQ(region.Changed().empty(), turned);
    }
    EXPECT_EQ(region.End(), kVxViewStatusDone);
    VxObject_Dispose(camera);
}

TEST_F(WireFramePrimitive, ADegeneratePolygonIsCulledOrOutlined) {
    // Three points on one line span no area, so the face has no direction: culling drops it, and
    // without culling its outline remains.
    TVxVertex3D vertices[] = {V(1, 1), V(5, 1), V(9, 1)};
    const TVxPolygonData data = {3, vertices, nullptr};
    ASSERT_EQ(VxBackfacingStyle_Submit(kVxBackfacingStyleCulled, View()), kVxSuccess);
    ASSERT_EQ(VxPolygon_Submit(&data, View()), kVxSuccess);
    EXPECT_TRUE(region.Changed().empty());
    ASSERT_EQ(VxBackfacingStyle_Submit(kVxBackfacingStyleBoth, View()), kVxSuccess);
    ASSERT_EQ(VxPolygon_Submit(&data, View()), kVxSuccess);
    // The closing edge runs back over the first two, so the outline is one row of nine pixels from
    // x 1 to 9.
    Pixels row;
    for (TVxUns32 x = 1; x <= 9; ++x) {
        row.emplace_back(x, 1);
    }
    EXPECT_EQ(region.Changed(), row);
}

// A line, polyline or point turns culling off for the rest of the pass; the
// next pass gets the view's styles again.
TEST_F(WireFramePrimitive, CullingComesBackAtTheNextPassAfterALine) {
    // Ends the pass from SetUp, because the list of regions is changed below and must be complete
    // before Start.
    EXPECT_EQ(region.End(), kVxViewStatusDone);
    VxXDrawRegion* first = region.Region();
    VxXDrawRegion* second = EiDrawRegion_New(region.DrawContext());
    ASSERT_NE(second, nullptr);
    // The assignment that follows copies the whole struct, its link included. The link is saved
    // here and put back afterwards.
    VxXDrawRegion* const secondNext = second->next;
    *second = *first;
    second->next = secondNext;
    // The copy must not share the first region's renderer data or the image it handed out, so both
    // pointers are cleared.
    second->rendererPrivate = nullptr;
    second->handedOut = nullptr;
    // With two regions the view needs two passes: the first End answers Retraverse, and the one in
    // TearDown answers Done.
    first->next = second;
    ASSERT_NE(region.Start(), nullptr);
    const TVxLineData line = {{V(0, 11), V(3, 11)}, nullptr};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        region.Refill();
        ASSERT_EQ(VxBackfacingStyle_Submit(kVxBackfacingStyleCulled, View()), kVxSuccess);
        ASSERT_EQ(Triangle(kBack[0], kBack[1], kBack[2]), kVxSuccess);
        EXPECT_TRUE(region.Changed().empty());
        if (pass == 0) {
            // The line switches culling off, so the same back triangle that left nothing a moment
            // ago is drawn now, although no style was submitted in between.
            ASSERT_EQ(VxLine_Submit(&line, View()), kVxSuccess);
            // Removes the pixels of the line, so what Changed() finds next comes from the
            // triangle.
            region.Refill();
            ASSERT_EQ(Triangle(kBack[0], kBack[1], kBack[2]), kVxSuccess);
            EXPECT_FALSE(region.Changed().empty());
            // Starts the second pass, where the back triangle must be culled again.
            ASSERT_EQ(region.End(), kVxViewStatusRetraverse);
        }
    }
}

// The outline ends at the clip bounds; the clipper adds nothing along them.
TEST_F(WireFramePrimitive, APolygonPartlyOutsideIsDrawnUpToTheBounds) {
    // The long edge from (24, 2) to (2, 8) passes x = 15 at y = 2 + 6 * 9/22, about 4.45, so it
    // ends on row 4. The top edge ends on row 2.
    TVxVertex3D vertices[] = {V(2, 2), V(24, 2), V(2, 8)};
    const TVxPolygonData data = {3, vertices, nullptr};
    ASSERT_EQ(VxPolygon_Submit(&data, View()), kVxSuccess);
    Pixels lastColumn;
    for (const auto& p : region.Changed()) {
        if (p.first == 15) {
            lastColumn.push_back(p);
        }
    }
    // (15, 3) is missing on purpose: it would be set if the clipper joined the exit and the entry
    // along the boundary.
    EXPECT_EQ(lastColumn, (Pixels{{15, 2}, {15, 4}}));
    EXPECT_EQ(At(2, 8), Word(kGrey)); // the closing edge, inside
    EXPECT_EQ(At(2, 5), Word(kGrey));
}

TEST_F(WireFramePrimitive, PolylineSegmentsTakeTheirOwnColours) {
    TVxVertex3D vertices[] = {V(1, 1), V(6, 1), V(6, 6)};
    Object* red = ColorSet(kRed);
    // One entry per segment. The null leaves the second segment the current colour, which is the
    // grey.
    Object* segments[] = {red, nullptr};
    const TVxPolyLineData data = {3, vertices, segments, nullptr};
    ASSERT_EQ(VxPolyLine_Submit(&data, View()), kVxSuccess);
    EXPECT_EQ(At(3, 1), Word(kRed));
    EXPECT_EQ(At(6, 4), Word(kGrey));
    // A highlighted segment takes the highlight colour.
    Object* lit = ColorSet(kGreen);
    Object* highlighted = ColorSet(kBlue, 1);
    // data points at this array, so the next submit sees the new entry without being rebuilt.
    segments[1] = highlighted;
    ASSERT_EQ(VxHighlightStyle_Submit(lit, View()), kVxSuccess);
    ASSERT_EQ(VxPolyLine_Submit(&data, View()), kVxSuccess);
    EXPECT_EQ(At(3, 1), Word(kRed));
    // The segment's own set says blue, yet its highlight state is on, so the green of the
    // highlight style replaces it.
    EXPECT_EQ(At(6, 4), Word(kGreen));
    // Clipped, the pieces keep the colours of the segments they belong to
    // (the last piece is the clipper's fourth output, of segment 2).
    region.Refill();
    // The segments run on row 3 from the right edge to x 10, then down to leave at (15, 6), then
    // in again at (15, 9). At x 12 the middle one is at y 4.2, hence the grey pixel on row 4.
    TVxVertex3D crossing[] = {V(20, 3), V(10, 3), V(20, 9), V(10, 9)};
    Object* three[] = {red, nullptr, highlighted};
    const TVxPolyLineData clipped = {4, crossing, three, nullptr};
    ASSERT_EQ(VxPolyLine_Submit(&clipped, View()), kVxSuccess);
    EXPECT_EQ(At(12, 3), Word(kRed));
    EXPECT_EQ(At(12, 4), Word(kGrey));
    EXPECT_EQ(At(12, 9), Word(kGreen));
    // The second segment leaves at row 6 and the third enters at row 9, so a stray piece between
    // them would fill rows 7 and 8 of the last column.
    for (TVxUns32 y = 7; y < 9; ++y) {
        EXPECT_EQ(At(15, y), 0u) << "no segment along the boundary at " << y;
    }
    VxObject_Dispose(red);
    VxObject_Dispose(lit);
    VxObject_Dispose(highlighted);
}

TEST_F(WireFramePrimitive, PointsAndLinesInTheirFillStyles) {
    Object* blue = ColorSet(kBlue);
    const TVxPointData point = {{3.4f, 2.6f, 0}, blue};
    ASSERT_EQ(VxPoint_Submit(&point, View()), kVxSuccess);
    // Positions are rounded to the nearest pixel: (3.4, 2.6) lands on (3, 3).
    EXPECT_EQ(region.Changed(), (Pixels{{3, 3}}));
    EXPECT_EQ(At(3, 3), Word(kBlue));
    // In this style a line leaves its two ends and a triangle its three corners, with nothing
    // between them.
    ASSERT_EQ(VxFillStyle_Submit(kVxFillStylePoints, View()), kVxSuccess);
    region.Refill();
    const TVxLineData line = {{V(1, 5), V(9, 5)}, nullptr};
    ASSERT_EQ(VxLine_Submit(&line, View()), kVxSuccess);
    EXPECT_EQ(region.Changed(), (Pixels{{1, 5}, {9, 5}}));
    region.Refill();
    ASSERT_EQ(Triangle(kFront[0], kFront[1], kFront[2]), kVxSuccess);
    EXPECT_EQ(region.Changed(), (Pixels{{2, 2}, {10, 2}, {2, 8}}));
    VxObject_Dispose(blue);
}

TEST_F(WireFramePrimitive, InARegionThatIsAllClippedPointsAnswerZeroAndLinesOne) {
    // The clip flags are set between passes, so that the Start below already sees them.
    EXPECT_EQ(region.End(), kVxViewStatusDone);
    region.Region()->clipFlags = kVxXDrawRegionClipAll;
    ASSERT_NE(region.Start(), nullptr);
    EiAPIGuard guard;
    const TVxPointData point = {{3, 3, 0}, nullptr};
    const TVxLineData line = {{V(1, 5), V(9, 5)}, nullptr};
    // Fetches the renderer's own method for a type. Calling it directly shows its answer itself
    // and not what a Submit call makes of it.
    auto method = [](TVxObjectType type) {
        return reinterpret_cast<TVxXRendererDrawGeometryMethod>(EiWireFrame_GeometryMetaHandler(type));
    };
    // The two kinds answer differently though neither draws: the point reports failure and the
    // line success.
    EXPECT_EQ(method(kVxGeometryTypePoint)(View(), region.Private(), nullptr, &point), kVxFailure);
    EXPECT_EQ(method(kVxGeometryTypeLine)(View(), region.Private(), nullptr, &line), kVxSuccess);
    EXPECT_TRUE(region.Changed().empty());
}

// Device transforms are the draw context's; the bounds never reach past
// the image the region hands out.
TEST_F(WireFramePrimitive, ARegionMappedBeyondItsImageDrawsOnlyIntoTheImage) {
    EXPECT_EQ(region.End(), kVxViewStatusDone);
    Matrix4x4& device = region.Region()->deviceTransform;
    // Scales and translations are both multiplied, so the mapping covers four times the width and
    // height while the image stays 16 x 12.
    device.value[0][0] *= 4;
    device.value[3][0] *= 4;
    device.value[1][1] *= 4;
    device.value[3][1] *= 4;
    ASSERT_NE(region.Start(), nullptr);
    const TVxFloat32* bounds = region.State()->clipBounds;
    // Index 1 is the largest x and index 3 the largest y, as positions of the last pixels: 16 - 1
    // and 12 - 1. The larger mapping must not raise them.
    EXPECT_EQ(bounds[1], 15);
    EXPECT_EQ(bounds[3], 11);
    const TVxLineData line = {{V(-5, 20), V(40, -7)}, nullptr};
    ASSERT_EQ(VxLine_Submit(&line, View()), kVxSuccess);
    EXPECT_FALSE(region.Changed().empty());
}

// The 5000th draw call of a pass asks the host; a cancel leaves it undrawn.
TEST_F(WireFramePrimitive, TheIdleCheckCanCancelThePrimitiveItRunsFor) {
    // The progress method is installed while no pass is running, so the next pass counts its draw
    // calls from the start with the method in place.
    EXPECT_EQ(region.End(), kVxViewStatusDone);
    // Static, because the method is a plain function pointer and its lambda cannot capture. It is
    // cleared below, since it keeps its content when the test is repeated.
    static std::vector<std::pair<TVxUns32, TVxUns32>> asked;
    asked.clear();
    ASSERT_EQ(VxView_SetIdleProgressMethod(
                  View(),
                  [](TVxViewObject, const void*, TVxUns32 current, TVxUns32 completed) -> TVxStatus {
                      asked.emplace_back(current, completed);
                      // Failure is the answer that cancels the rendering.
                      return kVxFailure;
                  },
                  nullptr),
              kVxSuccess);
    ASSERT_NE(region.Start(), nullptr);
    const TVxPointData early = {{1, 1, 0}, nullptr};
    // Starts at 1, so the loop makes one call fewer than the interval and the next point is the
    // one that asks. Drawing the same pixel keeps the expected result small.
    for (int i = 1; i < kEiWireFrameIdleInterval; ++i) {
        ASSERT_EQ(VxPoint_Submit(&early, View()), kVxSuccess);
    }
    EXPECT_TRUE(asked.empty());
    const TVxPointData last = {{5, 5, 0}, nullptr};
    // The submit still reports success; the cancel shows in the missing pixel and in what End
    // answers.
    EXPECT_EQ(VxPoint_Submit(&last, View()), kVxSuccess);
    // Asked with (0, 0), which the view reports as 0 of 1.
    EXPECT_EQ(asked, (std::vector<std::pair<TVxUns32, TVxUns32>>{{0, 1}}));
    EXPECT_EQ(region.Changed(), (Pixels{{1, 1}}));
    EXPECT_EQ(region.End(), kVxViewStatusCancelled);
    // The pass has ended here, so TearDown must not end it again.
    running = false;
}

// Each contour is an outline of its own; culled as one face.
TEST_F(WireFramePrimitive, AGeneralPolygonOutlinesEveryContour) {
    TVxVertex3D outer[] = {V(2, 2), V(12, 2), V(12, 10), V(2, 10)};
    TVxVertex3D hole[] = {V(5, 5), V(5, 8), V(8, 8), V(8, 5)};
    TVxGeneralPolygonContourData contours[] = {{4, outer}, {4, hole}};
    TVxGeneralPolygonData data = {2, contours, kVxGeneralPolygonShapeHintComplex, nullptr};
    ASSERT_EQ(VxGeneralPolygon_Submit(&data, View()), kVxSuccess);
    EXPECT_EQ(At(7, 2), Word(kGrey));
    EXPECT_EQ(At(12, 6), Word(kGrey));
    EXPECT_EQ(At(6, 5), Word(kGrey));
    EXPECT_EQ(At(8, 6), Word(kGrey));
    EXPECT_EQ(At(3, 6), 0u);
    EXPECT_EQ(At(6, 6), 0u);
    // A closed outline has as many pixels as its perimeter has steps: 2 * (10 + 8) is 36 for the
    // outer contour and 4 * 3 is 12 for the hole.
    EXPECT_EQ(region.Changed().size(), 36u + 12u);
    region.Refill();
    ASSERT_EQ(VxBackfacingStyle_Submit(kVxBackfacingStyleCulled, View()), kVxSuccess);
    // The outer contour turns counter-clockwise, so it is now a back face. The hole turns
    // clockwise and would be left standing if each contour were culled by itself.
    ASSERT_EQ(VxOrientationStyle_Submit(kVxOrientationStyleClockwise, View()), kVxSuccess);
    ASSERT_EQ(VxGeneralPolygon_Submit(&data, View()), kVxSuccess);
    EXPECT_TRUE(region.Changed().empty());
}

// A cross of five pixels.
const TVxUns8 kCross[3] = {0x40, 0xE0, 0x40};

TEST_F(WireFramePrimitive, AHighlightedMarkerTakesTheHighlightColourAndLeavesTheCurrentOne) {
    Object* lit = ColorSet(kGreen);
    Object* set = ColorSet(kRed);
    // The offsets are 0, so the upper left corner of the image is at (4, 4). The rows 010, 111,
    // 010 then put the centre on (5, 5).
    TVxMarkerData marker = {{4, 4, 0}, 0, 0, {const_cast<TVxUns8*>(kCross), 3, 3, 1, 0}, set};
    ASSERT_EQ(VxMarker_Submit(&marker, View()), kVxSuccess);
    EXPECT_EQ(region.Changed(), (Pixels{{5, 4}, {4, 5}, {5, 5}, {6, 5}, {5, 6}}));
    EXPECT_EQ(At(5, 5), Word(kRed));
    const TVxUns32 on = 1;
    // Added to the set that the marker already names, so the second submit finds the highlight on
    // and must not use the set's red.
    VxAttributeSet_Add(set, kVxAttributeTypeHighlightState, &on);
    ASSERT_EQ(VxHighlightStyle_Submit(lit, View()), kVxSuccess);
    marker.xOffset = -6; // at -2 + 0.5, truncated to -1: the first column cut
    region.Refill();
    ASSERT_EQ(VxMarker_Submit(&marker, View()), kVxSuccess);
    EXPECT_EQ(region.Changed(), (Pixels{{0, 4}, {0, 5}, {1, 5}, {0, 6}}));
    EXPECT_EQ(At(0, 5), Word(kGreen));
    // The highlight colour serves this marker alone; the current colour stays grey, or later
    // geometry without a set would turn green.
    EXPECT_EQ(region.Private()->currentColor.r, kGrey.r);
    EXPECT_EQ(region.Private()->currentColor.g, kGrey.g);
    VxObject_Dispose(lit);
    VxObject_Dispose(set);
}

TEST_F(WireFramePrimitive, APixmapMarkerTakesItsOwnColoursOrRedWhenHighlighted) {
    // Pixels of the RGB32 type with blue in the lowest byte: the first is blue, the second green.
    const TVxUns32 pixels[2] = {0x000000FF, 0x0000FF00};
    Object* storage = VxMemoryStorage_New(reinterpret_cast<const unsigned char*>(pixels), sizeof pixels);
    // Two pixels in one row of 8 bytes, placed at (3, 3) without an offset.
    TVxPixmapMarkerData marker = {{3, 3, 0}, 0, 0, {storage, 2, 1, 8, 32, kVxPixelTypeRGB32, 0, 0}, nullptr};
    ASSERT_EQ(VxPixmapMarker_Submit(&marker, View()), kVxSuccess);
    EXPECT_EQ(At(3, 3), Word(kBlue));
    EXPECT_EQ(At(4, 3), Word(kGreen));
    Object* set = VxAttributeSet_New();
    const TVxUns32 on = 1;
    VxAttributeSet_Add(set, kVxAttributeTypeHighlightState, &on);
    marker.pixmapMarkerAttributeSet = set;
    ASSERT_EQ(VxPixmapMarker_Submit(&marker, View()), kVxSuccess);
    // No highlight style is submitted here and the set has no colour, so the red comes from the
    // marker drawing itself.
    EXPECT_EQ(At(3, 3), Word(kRed));
    EXPECT_EQ(At(4, 3), Word(kRed));
    // The region was not wiped in between: the second marker covers exactly the two pixels of the
    // first.
    EXPECT_EQ(region.Changed().size(), 2u);
    VxObject_Dispose(set);
    VxObject_Dispose(storage);
}

// ---------------------------------------------------------------------------
// Marker placement

struct PlacedMarker {
    // What the routine was given, copied by value, because it receives pointers and the checks run
    // after the call.
    RationalPoint4D position;
    TVxWireFrameMarkerClip clip;
};
// Global, because a marker routine is a plain function without a place for the test's own data. A
// test clears it before each placement.
std::vector<PlacedMarker> gMarkers;
// Takes the place of the drawing routine and draws nothing; the tests look at the arguments alone.
void RecordMarker(TVxWireFrameState*, const RationalPoint4D* position, const TVxWireFrameMarkerClip* clip,
                  const ColorRGB*) {
    gMarkers.push_back({*position, *clip});
}

TEST_F(WireFramePrimitive, MarkersAreCutToTheBoundsIntoSkips) {
    // x and y are the position after the cut, and clip lists the skips left, right, top and
    // bottom. At -3.5 the marker rounds to column -3, so 3 columns go and the rest starts at 0. At
    // (14, 10) a 5 x 4 marker reaches column 18 and row 13, past 15 and 11, so 3 columns and 2
    // rows are skipped.
    const struct {
        const char* name;
        Point3D location;
        TVxInt32 xOffset, yOffset;
        TVxUns32 width, height;
        // False means that the routine is not called at all, rather than called with an empty
        // area.
        bool drawn;
        TVxFloat32 x, y;
        TVxWireFrameMarkerClip clip;
    } cases[] = {
        {"inside", {4, 3, 0}, 0, 0, 5, 4, true, 4, 3, {0, 0, 0, 0, nullptr}},
        {"offsets move it", {4, 3, 0}, 2, -1, 5, 4, true, 6, 2, {0, 0, 0, 0, nullptr}},
        {"3 pixels left of xmin", {-3.5f, 3, 0}, 0, 0, 5, 4, true, 0, 3, {3, 0, 0, 0, nullptr}},
        {"past the right and bottom", {14, 10, 0}, 0, 0, 5, 4, true, 14, 10, {0, 3, 0, 2, nullptr}},
        {"rounded to whole pixels", {3.6f, 2.4f, 0}, 0, 0, 1, 1, true, 4, 2, {0, 0, 0, 0, nullptr}},
        {"wholly left", {-6, 3, 0}, 0, 0, 5, 4, false, 0, 0, {}},
        {"beyond the far plane", {4, 3, -200}, 0, 0, 5, 4, false, 0, 0, {}},
        {"behind the near plane", {4, 3, 9.5f}, 0, 0, 5, 4, false, 0, 0, {}},
        {"no column", {4, 3, 0}, 0, 0, 0, 4, false, 0, 0, {}},
        {"no row", {4, 3, 0}, 0, 0, 5, 0, false, 0, 0, {}},
        {"not finite", {NAN, 3, 0}, 0, 0, 5, 4, false, 0, 0, {}},
    };
    // Its address is what counts: the placement passes the pointer through to the clip record,
    // where the last check looks for it.
    int source = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gMarkers.clear();
        EiWireFrame_PlaceMarker(region.State(), &c.location, c.xOffset, c.yOffset, c.width, c.height, &source,
                                RecordMarker, &kRed);
        // Fatal on a mismatch, as the element is read right after it.
        ASSERT_EQ(gMarkers.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            const PlacedMarker& m = gMarkers[0];
            EXPECT_EQ(m.position.x, c.x);
            EXPECT_EQ(m.position.y, c.y);
            EXPECT_EQ(m.clip.skipLeft, c.clip.skipLeft);
            EXPECT_EQ(m.clip.skipRight, c.clip.skipRight);
            EXPECT_EQ(m.clip.skipTop, c.clip.skipTop);
            EXPECT_EQ(m.clip.skipBottom, c.clip.skipBottom);
            EXPECT_EQ(m.clip.source, &source);
        }
    }
}

// ---------------------------------------------------------------------------
// TriMesh

// The segments the active line routine receives, drawn as well.
std::vector<std::pair<RationalPoint4D, RationalPoint4D>> gSegments;
// The table that was active before the recorder was put in; set by the fixture before the first
// line is drawn.
const TVxWireFrameRoutines* gRealRoutines;
void RecordLine(TVxWireFrameState* state, const RationalPoint4D* a, const RationalPoint4D* b,
                const ColorRGB* color) {
    // Records first and then passes the same arguments on, so tests can check the pixels as well
    // as the segments.
    gSegments.emplace_back(*a, *b);
    gRealRoutines->line(state, a, b, color);
}

class WireFrameTriMesh : public WireFramePrimitive {
protected:
    void SetUp() override {
        // Has to come first: the state and its routines are read below and belong to the pass that
        // this call starts.
        WireFramePrimitive::SetUp();
        TVxWireFrameState* state = region.State();
        gRealRoutines = state->routines;
        // Works on a copy with one entry replaced, so the renderer's own table is untouched and
        // its other routines still run. The copy is a member of the fixture and thus outlives the
        // pass, which TearDown ends.
        recording = *state->routines;
        recording.line = RecordLine;
        state->routines = &recording;
        // The list is global and would still hold the segments of the test before.
        gSegments.clear();
    }
    // The segments drawn, each as its two rounded endpoints, first first.
    std::vector<std::array<int, 4>> Segments() const {
        // Rounds to whole pixels, so the comparisons do not depend on small fractions in the
        // positions. The order of drawing and the direction of the segments are kept.
        std::vector<std::array<int, 4>> out;
        for (const auto& [a, b] : gSegments) {
            out.push_back({EiFloat_Round(a.x), EiFloat_Round(a.y), EiFloat_Round(b.x), EiFloat_Round(b.y)});
        }
        return out;
    }
    TVxWireFrameRoutines recording{};
};

// Two triangles over the square (2, 2) to (8, 8), both facing the camera.
struct TestQuad {
    Point3D points[4] = {{2, 2, 0}, {8, 2, 0}, {8, 8, 0}, {2, 8, 0}};
    TVxTriMeshTriangleData triangles[2] = {{{0, 1, 2}}, {{0, 2, 3}}};
    // An entry has the two vertices and then the triangles beside the edge, -1 for none. Only the
    // diagonal 0-2 has two neighbours.
    TVxTriMeshEdgeData edges[5] = {
        {{0, 1}, {0, -1}}, {{1, 2}, {0, -1}}, {{2, 3}, {1, -1}}, {{3, 0}, {1, -1}}, {{0, 2}, {0, 1}}};
    // The result points into this object, so the quad has to outlive it, and later changes to the
    // points show through. The bounding box is fixed and does not follow them.
    TVxTriMeshData Data(TVxUns32 numEdges) {
        TVxTriMeshData data{};
        data.numTriangles = 2;
        data.triangles = triangles;
        data.numEdges = numEdges;
        data.edges = numEdges != 0 ? edges : nullptr;
        data.numPoints = 4;
        data.points = points;
        data.bBox = {{2, 2, 0}, {8, 8, 0}, kVxFalse};
        return data;
    }
};

TEST_F(WireFrameTriMesh, AnEdgeListDrawsEachEdgeOnceElseEveryTrianglesEdges) {
    TestQuad quad;
    const TVxTriMeshData withEdges = quad.Data(5);
    ASSERT_EQ(VxTriMesh_Submit(&withEdges, View()), kVxSuccess);
    EXPECT_EQ(Segments(), (std::vector<std::array<int, 4>>{
                              {2, 2, 8, 2}, {8, 2, 8, 8}, {8, 8, 2, 8}, {2, 8, 2, 2}, {2, 2, 8, 8}}));
    // A count of edges without their array is no edge list.
    TVxTriMeshData countOnly = quad.Data(0);
    // The array is still null here, so a renderer that went by the count alone would read through
    // a null pointer.
    countOnly.numEdges = 5;
    for (const TVxTriMeshData& withoutEdges : {quad.Data(0), countOnly}) {
        gSegments.clear();
        ASSERT_EQ(VxTriMesh_Submit(&withoutEdges, View()), kVxSuccess);
        // Six segments instead of five: the diagonal comes from both triangles, once in each
        // direction.
        EXPECT_EQ(Segments(),
                  (std::vector<std::array<int, 4>>{
                      {2, 2, 8, 2}, {8, 2, 8, 8}, {8, 8, 2, 2}, {2, 2, 8, 8}, {8, 8, 2, 8}, {2, 8, 2, 2}}));
    }
}

// Under culling an edge shows when a triangle beside it faces the camera;
// an edge with no triangle beside it shows only without culling.
TEST_F(WireFrameTriMesh, CullingKeepsSilhouettesAndDropsBackEdges) {
    // T0 faces the camera, T1 and T2 face away.
    Point3D points[5] = {{2, 2, 0}, {8, 2, 0}, {2, 8, 0}, {8, 8, 0}, {12, 4, 0}};
    // By their cross products in local coordinates, T0 turns counter-clockwise (+36), T1 clockwise
    // (-36) and T2 clockwise (-24).
    TVxTriMeshTriangleData triangles[3] = {{{0, 1, 2}}, {{1, 2, 3}}, {{1, 3, 4}}};
    // The first edge lies between T0 and T1, the second between the two that face away, and the
    // third has no triangle beside it.
    TVxTriMeshEdgeData edges[3] = {{{1, 2}, {0, 1}}, {{1, 3}, {1, 2}}, {{0, 4}, {-1, -1}}};
    TVxTriMeshData data{};
    data.numTriangles = 3;
    data.triangles = triangles;
    data.numEdges = 3;
    data.edges = edges;
    data.numPoints = 5;
    data.points = points;
    data.bBox = {{2, 2, 0}, {12, 8, 0}, kVxFalse};
    ASSERT_EQ(VxTriMesh_Submit(&data, View()), kVxSuccess);
    // Without culling the facing of the neighbours plays no part and the three edges are drawn.
    EXPECT_EQ(Segments().size(), 3u);
    gSegments.clear();
    ASSERT_EQ(VxBackfacingStyle_Submit(kVxBackfacingStyleCulled, View()), kVxSuccess);
    ASSERT_EQ(VxTriMesh_Submit(&data, View()), kVxSuccess);
    // What stays is the edge from (8, 2) to (2, 8), because one of its neighbours, T0, faces the
    // camera.
    EXPECT_EQ(Segments(), (std::vector<std::array<int, 4>>{{8, 2, 2, 8}}));
}

TEST_F(WireFrameTriMesh, AHighlightedTriangleColoursItsEdges) {
    TestQuad quad;
    TVxTriMeshData data = quad.Data(5);
    // Indexed by triangle, like the colours: the highlight is on for triangle 1 alone. Both
    // triangles are red, so a green edge can come from nothing but the highlight.
    TVxUns32 highlights[2] = {0, 1};
    ColorRGB colors[2] = {kRed, kRed};
    TVxTriMeshAttributeData types[2] = {{kVxAttributeTypeHighlightState, highlights, nullptr},
                                        {kVxAttributeTypeDiffuseColor, colors, nullptr}};
    data.numTriangleAttributeTypes = 2;
    data.triangleAttributeTypes = types;
    Object* lit = ColorSet(kGreen);
    ASSERT_EQ(VxHighlightStyle_Submit(lit, View()), kVxSuccess);
    ASSERT_EQ(VxTriMesh_Submit(&data, View()), kVxSuccess);
    EXPECT_EQ(At(5, 2), Word(kRed));   // edge of triangle 0
    EXPECT_EQ(At(5, 8), Word(kGreen)); // edge of triangle 1
    EXPECT_EQ(At(5, 5), Word(kGreen)); // shared: the second triangle wins
    VxObject_Dispose(lit);
}

TEST_F(WireFrameTriMesh, AMeshLeftOfTheBoundsDrawsNothing) {
    TestQuad quad;
    for (Point3D& p : quad.points) {
        // Moves the mesh from 2..8 to -18..-12, wholly left of x 0.
        p.x -= 20;
    }
    const TVxTriMeshData data = quad.Data(5);
    EiAPIGuard guard;
    // Called directly, so the answer is the renderer's own: a mesh out of view counts as success.
    // The recorder must not see a segment either.
    EXPECT_EQ(EiWireFrame_DrawTriMesh(View(), region.Private(), nullptr, &data), kVxSuccess);
    EXPECT_TRUE(gSegments.empty());
    EXPECT_TRUE(region.Changed().empty());
}

// Without an edge list a polyhedron draws the edges its triangles' flags
// name; with one, each edge in its own colour or its triangles'.
TEST_F(WireFrameTriMesh, PolyhedronEdgesFollowTheirFlagsAndSets) {
    TVxVertex3D vertices[] = {V(2, 2), V(8, 2), V(8, 8), V(2, 8)};
    TVxPolyhedronTriangleData triangles[] = {{{0, 1, 2}, kVxPolyhedronEdge01 | kVxPolyhedronEdge20, nullptr},
                                             {{0, 2, 3}, kVxPolyhedronEdgeNone, nullptr}};
    TVxPolyhedronData data = {4, vertices, 0, nullptr, 2, triangles, nullptr};
    ASSERT_EQ(VxPolyhedron_Submit(&data, View()), kVxSuccess);
    // The flags of the first triangle name the edges 0-1 and 2-0, so the second segment runs from
    // (8, 8) to (2, 2). The second triangle names none, and the edge 1-2 is missing as well.
    EXPECT_EQ(Segments(), (std::vector<std::array<int, 4>>{{2, 2, 8, 2}, {8, 8, 2, 2}}));

    gSegments.clear();
    Object* red = ColorSet(kRed);
    Object* blue = ColorSet(kBlue);
    Object* lit = ColorSet(kGreen, 1);
    // Gives edge 2-3 a colour to fall back on, since that edge has no set of its own below.
    triangles[1].triangleAttributeSet = blue;
    TVxPolyhedronEdgeData edges[] = {
        {{0, 1}, {0, -1}, red}, {{2, 3}, {1, -1}, nullptr}, {{0, 2}, {0, 1}, lit}};
    data.numEdges = 3;
    data.edges = edges;
    // Blue, while the set of the highlighted edge is green, so the two cannot be confused on the
    // diagonal.
    Object* highlight = ColorSet(kBlue);
    ASSERT_EQ(VxHighlightStyle_Submit(highlight, View()), kVxSuccess);
    ASSERT_EQ(VxPolyhedron_Submit(&data, View()), kVxSuccess);
    // The edge 2-3 is drawn now, although the flags of its triangle name no edge: with a list the
    // flags no longer decide.
    EXPECT_EQ(Segments().size(), 3u);
    EXPECT_EQ(At(5, 2), Word(kRed));  // its own colour
    EXPECT_EQ(At(5, 8), Word(kBlue)); // its triangle's
    EXPECT_EQ(At(5, 5), Word(kBlue)); // highlighted: the highlight colour
    for (Object* set : {red, blue, lit, highlight}) {
        VxObject_Dispose(set);
    }
}

TEST_F(WireFrameTriMesh, PointsStyleDrawsTheInsideEndpointsOfEdges) {
    TestQuad quad;
    // Vertex 1 is now past the last column, 15.
    quad.points[1].x = 30; // edges from 0 and 2 to it leave the region
    const TVxTriMeshData data = quad.Data(5);
    ASSERT_EQ(VxFillStyle_Submit(kVxFillStylePoints, View()), kVxSuccess);
    ASSERT_EQ(VxTriMesh_Submit(&data, View()), kVxSuccess);
    // Vertex 1 leaves no pixel, and neither do the places where its edges cross the boundary. The
    // other three corners appear once each, though several edges end there, because Changed()
    // lists pixels and not draws.
    EXPECT_EQ(region.Changed(), (Pixels{{2, 2}, {2, 8}, {8, 8}}));
}

} // namespace
