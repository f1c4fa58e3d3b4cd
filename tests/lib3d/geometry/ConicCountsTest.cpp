// The subdivision counts a view's SubdivisionStyle asks of a conic, under
// each method, draw context and camera kind; the grid and fan layouts the
// conics build; the polygon fan; and the 1-bit image size.
#include "GeometryTestSupport.h"
#include "lib3d/geometry/EiConic.h"
#include "tests/lib3d/view/ViewTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using ConicCounts = TestGeometryFixture;

// NaN fails ordered comparisons, so a row that uses it reaches the bottom of the clamp, not the
// top: NaNConstantGivesTheLeast expects 4 and 3.
constexpr TVxFloat32 kNaN = std::numeric_limits<TVxFloat32>::quiet_NaN();

// kNone passes a null draw context, kPixmap draws to the whole 200-pixel width, and kPane switches
// on a 100-pixel pane in the same pixmap. Halving the width doubles the world size of a pixel, so
// the pane rows expect roughly half the segments.
enum class Device { kNone, kPixmap, kPane };
// kNone passes no camera at all, while kOther passes a real camera of an unfamiliar class. Both
// must end in the same fallback of 21 around, which does not come from the style: it is 21 for
// Screen(20) without a draw context and for Screen(2) with one.
enum class Lens { kNone, kOrthographic, kViewAngle, kViewPlane, kOther };

// One table row: the style is submitted to a view built from device and lens, the conic's vectors
// go to the count function, and u and v are the counts expected back. Counts are points rather
// than segments, hence the + 1 in the formulas.
struct CountCase {
    const char* name;
    TVxObjectType type;
    SubdivisionStyleData style;
    Vector3D orientation;
    Vector3D majorRadius;
    Vector3D minorRadius;
    // Nonzero only in the two world-space torus rows. In TorusExtentAddsTheTube it is 1, so the
    // extent is 1 + 1 * 0.25 and L = 0.25 / 1.25 = 0.2, giving nearest(31.4) + 1 = 32 around.
    TVxFloat32 ratio;
    Device device;
    Lens lens;
    TVxUns32 u;
    TVxUns32 v;
};

// c1 sets u and c2 sets v, as segment counts: Constant(10, 3) on a cone gives 11 and 4. A cylinder
// keeps 2 rows whatever c2 is.
constexpr SubdivisionStyleData Constant(TVxFloat32 c1, TVxFloat32 c2) {
    return {kVxSubdivisionMethodConstant, c1, c2};
}
// c1 is a length in world units from which both counts are derived, so the second value stays 0.
constexpr SubdivisionStyleData World(TVxFloat32 c1) {
    return {kVxSubdivisionMethodWorldSpace, c1, 0};
}
// c1 is a length in pixels. It becomes a world length only once a draw context and a known camera
// give k, the world units per pixel; then L = c1 * k and the world-space formulas apply.
constexpr SubdivisionStyleData Screen(TVxFloat32 c1) {
    return {kVxSubdivisionMethodScreenSpace, c1, 0};
}

constexpr Vector3D kZ{0, 0, 1};
constexpr Vector3D kX{1, 0, 0};
constexpr Vector3D kY{0, 1, 0};
constexpr Vector3D kZero{0, 0, 0};

// The pixmap is 200 pixels wide; its pane, when active, 100. The cameras look
// from (0, 0, 10) at the origin, so a unit disk there has the bearing
// distance D = 10 + 1 = 11.
const CountCase kCountCases[] = {
    {"ConstantConeIsRoundedUpByOne", kVxGeometryTypeCone, Constant(10, 3), kZ, kX, kY, 0, Device::kNone,
     Lens::kNone, 11, 4},
    {"ConstantCylinderHasTwoRows", kVxGeometryTypeCylinder, Constant(10, 3), kZ, kX, kY, 0, Device::kNone,
     Lens::kNone, 11, 2},
    {"ConstantOneGivesTheLeastAround", kVxGeometryTypeCone, Constant(1, 1), kZ, kX, kY, 0, Device::kNone,
     Lens::kNone, 4, 2},
    {"NegativeConstantGivesTheMost", kVxGeometryTypeCone, Constant(-5, -5), kZ, kX, kY, 0, Device::kNone,
     Lens::kNone, 100, 100},
    {"NaNConstantGivesTheLeast", kVxGeometryTypeEllipsoid, Constant(kNaN, kNaN), kZ, kX, kY, 0, Device::kNone,
     Lens::kNone, 4, 3},
    {"ConstantBeyondAnyCountGivesTheLeast", kVxGeometryTypeTorus, Constant(1e30f, -1e30f), kZ, kX, kY, 0,
     Device::kNone, Lens::kNone, 4, 4},
    {"ScreenSpaceWithoutADrawContext", kVxGeometryTypeEllipsoid, Screen(20), kZ, kX, kY, 0, Device::kNone,
     Lens::kViewAngle, 21, 21},
    {"ScreenSpaceCylinderWithoutADrawContext", kVxGeometryTypeCylinder, Screen(20), kZ, kX, kY, 0,
     Device::kNone, Lens::kNone, 21, 2},
    // u = nearest(2 pi / 0.1) + 1, v = nearest(pi / 0.1) + 1.
    {"WorldSpaceUnitSphere", kVxGeometryTypeEllipsoid, World(0.1f), kZ, kX, kY, 0, Device::kNone, Lens::kNone,
     64, 32},
    {"WorldSpaceZeroStepGivesTheLeast", kVxGeometryTypeEllipsoid, World(0), kZ, kX, kY, 0, Device::kNone,
     Lens::kNone, 4, 3},
    {"WorldSpaceZeroStepTorus", kVxGeometryTypeTorus, World(0), kZ, kX, kY, 1, Device::kNone, Lens::kNone, 4,
     4},
    {"WorldSpaceZeroExtentGivesTheLeast", kVxGeometryTypeCone, World(0.1f), kZero, kZero, kZero, 0,
     Device::kNone, Lens::kNone, 4, 2},
    {"WorldSpaceNaNGivesTheLeast", kVxGeometryTypeDisk, World(kNaN), kZ, kX, kY, 0, Device::kNone,
     Lens::kNone, 4, 2},
    // Axis 2 is the longest: L = 0.5 / 2; u = nearest(2 pi 1 / (L 2)) + 1,
    // v = nearest(1 / L) + 1.
    {"ConeWithTheLongestAxis",
     kVxGeometryTypeCone,
     World(0.5f),
     {0, 0, 2},
     kX,
     kY,
     0,
     Device::kNone,
     Lens::kNone,
     14,
     5},
    // Radius 2 is the longest: L = 0.5 / 2; u = nearest(2 pi / L) + 1,
    // v = nearest(0.5 / (2 L)) + 1.
    {"ConeWithTheLongestRadius",
     kVxGeometryTypeCone,
     World(0.5f),
     {0, 0, 0.5f},
     {2, 0, 0},
     {0, 2, 0},
     0,
     Device::kNone,
     Lens::kNone,
     26,
     2},
    // Extent 1 + 1 * 0.25: L = 0.25 / 1.25; u = nearest(2 pi / L) + 1,
    // v = nearest(2 pi 0.25 / L) + 1.
    {"TorusExtentAddsTheTube",
     kVxGeometryTypeTorus,
     World(0.25f),
     {0, 0, 0.25f},
     kX,
     kY,
     1,
     Device::kNone,
     Lens::kNone,
     32,
     9},
    // k = (1 - -1) / 200, L = 20 k; u = nearest(2 pi / 0.2) + 1.
    {"ScreenSpaceOrthographic", kVxGeometryTypeDisk, Screen(20), kX, kX, kY, 0, Device::kPixmap,
     Lens::kOrthographic, 32, 32},
    // The pane is 100 pixels wide: L = 0.4; u = nearest(2 pi / 0.4) + 1.
    {"ScreenSpaceOrthographicInAPane", kVxGeometryTypeDisk, Screen(20), kX, kX, kY, 0, Device::kPane,
     Lens::kOrthographic, 17, 17},
    // k = 2 D tan(pi / 4) / 200 = 0.11, L = 2 k; u = nearest(2 pi / 0.22) + 1.
    {"ScreenSpaceViewAngle", kVxGeometryTypeDisk, Screen(2), kX, kX, kY, 0, Device::kPixmap, Lens::kViewAngle,
     30, 30},
    // k = 2 D (5 / 10) / 200 = 0.055, L = 2 k; u = nearest(2 pi / 0.11) + 1.
    {"ScreenSpaceViewPlane", kVxGeometryTypeDisk, Screen(2), kX, kX, kY, 0, Device::kPixmap, Lens::kViewPlane,
     58, 58},
    // Pane width 100: k = 0.11, L = 0.22.
    {"ScreenSpaceViewPlaneInAPane", kVxGeometryTypeDisk, Screen(2), kX, kX, kY, 0, Device::kPane,
     Lens::kViewPlane, 30, 30},
    {"ScreenSpaceOtherCameraKind", kVxGeometryTypeEllipsoid, Screen(2), kZ, kX, kY, 0, Device::kPixmap,
     Lens::kOther, 21, 21},
    {"ScreenSpaceWithoutACamera", kVxGeometryTypeCylinder, Screen(2), kZ, kX, kY, 0, Device::kPixmap,
     Lens::kNone, 21, 2},
};

// A camera class below Camera of a kind the count rule does not know.
class OtherCameraClass {
public:
    // Registers a leaf class directly under the camera type whose metahandler answers null for
    // whatever method is asked. Its objects therefore count as cameras without being orthographic,
    // view-angle or view-plane ones, which is what steers the count rule into its fallback.
    OtherCameraClass() {
        theClass = EiObjectHierarchy_RegisterClassByType(
            kVxShapeTypeCamera, VxFourCC("tcam"), "TestCamera",
            [](TVxMethodType) -> TVxFunctionPointer { return nullptr; }, nullptr, 0, 0);
    }
    // Objects of the class must be gone before it is unregistered. The test keeps to this by
    // declaring this helper outside the loop and disposing the camera within each pass.
    ~OtherCameraClass() {
        if (theClass != nullptr) {
            EiObjectHierarchy_UnregisterClass(theClass);
        }
    }
    // The caller owns the new object and must dispose it. Null comes back if registration failed.
    Object* New() { return theClass != nullptr ? EiObjectHierarchy_NewObject(theClass, nullptr) : nullptr; }

private:
    ObjectClass* theClass = nullptr;
};

// Returns a camera the caller must dispose, or null for kNone. The placement is shared by the
// cameras built here, so rows differ by projection and not by distance.
Object* NewCamera(Lens lens, OtherCameraClass& other) {
    // The eye is 10 units from the origin and looks down -z, with a depth range of 1 to 100. The
    // distance of 10 is what the D = 11 in the table's formulas rests on.
    const TVxCameraData placement = {{{0, 0, 10}, {0, 0, 0}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}};
    switch (lens) {
    case Lens::kOrthographic: {
        // The sides -1 and 1 make the view 2 units wide, so a pixel of the 200-pixel pixmap is
        // 0.01 units. Distance plays no part in this projection, which is why D is absent from the
        // orthographic rows.
        const TVxOrthographicCameraData data{placement, -1, 1, 1, -1};
        return VxOrthographicCamera_New(&data);
    }
    case Lens::kViewAngle:
        return TestNewCamera();
    case Lens::kViewPlane: {
        // Half-width 5 on a plane at distance 10 means the visible width equals the distance: 11
        // units at D = 11. Over 200 pixels that is k = 0.055. Changing any of these numbers
        // changes the expected counts of the view-plane rows.
        const TVxViewPlaneCameraData data{placement, 10, 5, 5, 0, 0};
        return VxViewPlaneCamera_New(&data);
    }
    case Lens::kOther:
        return other.New();
    default:
        return nullptr;
    }
}

// Runs the table with a fresh draw context, camera and view for each row, so no style or pane
// state carries over from one row to the next. The trace name identifies the row when a count
// differs.
TEST_F(ConicCounts, FollowTheStyleTheDrawContextAndTheCamera) {
    OtherCameraClass other;
    // Declared outside the loop so that it outlives the draw contexts that draw into it. The
    // formulas divide by its width of 200; its height does not enter them.
    TestPixmap pixmap(200, 100, kVxPixelTypeRGB32, 32);
    for (const CountCase& test : kCountCases) {
        SCOPED_TRACE(test.name);
        Object* drawContext = nullptr;
        if (test.device != Device::kNone) {
            drawContext = pixmap.NewDrawContext(TestDrawContextData());
            ASSERT_NE(drawContext, nullptr);
            if (test.device == Device::kPane) {
                // Both corners belong to the pane, so 20 to 119 is 100 pixels. The view-plane row
                // can tell the difference: with a width of 99, 2 pi / 0.2222 is 28.3 and u would
                // be 29, not 30.
                const Area pane{{20, 0}, {119, 50}};
                EXPECT_EQ(VxDrawContext_SetPane(drawContext, &pane), kVxSuccess);
                // Setting the pane only stores the rectangle; the state must also be on before its
                // width replaces the pixmap's.
                EXPECT_EQ(VxDrawContext_SetPaneState(drawContext, kVxTrue), kVxSuccess);
            }
        }
        Object* camera = NewCamera(test.lens, other);
        {
            // The inner scope ends the view before the draw context and camera it was built from
            // are disposed below.
            TestGeometryView view({}, drawContext, camera);
            // The count function reads the style from the view's current state, so the submit has
            // to come first.
            EXPECT_EQ(VxSubdivisionStyle_Submit(&test.style, view.View()), kVxSuccess);
            const Point3D origin{0, 0, 0};
            TVxUns32 u = 0;
            TVxUns32 v = 0;
            EXPECT_EQ(EiGeneralConic_GetSubdivisionValues(view.View(), test.type, nullptr, &origin,
                                                          &test.orientation, &test.majorRadius,
                                                          &test.minorRadius, test.ratio, &u, &v),
                      kVxSuccess);
            EXPECT_EQ(u, test.u);
            EXPECT_EQ(v, test.v);
        }
        // Either object may be null, as kNone rows create none, and the dispose is skipped for
        // those.
        for (Object* object : {drawContext, camera}) {
            if (object != nullptr) {
                VxObject_Dispose(object);
            }
        }
    }
}

// A unit sphere scaled by 2 with L = 0.2 must match the unit sphere with L = 0.1: u = nearest(2 pi
// 2 / 0.2) + 1 = 64 and v = nearest(pi 2 / 0.2) + 1 = 32. Measuring in local coordinates would
// give 32 and 17. The off-centre origin shows that position does not affect a world-space count.
TEST_F(ConicCounts, WorldSpaceMeasuresInWorldCoordinates) {
    TestGeometryView view;
    const SubdivisionStyleData style = World(0.2f);
    const Vector3D twice{2, 2, 2};
    EXPECT_EQ(VxSubdivisionStyle_Submit(&style, view.View()), kVxSuccess);
    // The scale has to be in the view's state before the count is asked for, since the radii are
    // passed in unscaled.
    EXPECT_EQ(VxScaleTransform_Submit(&twice, view.View()), kVxSuccess);
    const Point3D origin{5, -3, 1};
    TVxUns32 u = 0;
    TVxUns32 v = 0;
    EXPECT_EQ(EiGeneralConic_GetSubdivisionValues(view.View(), kVxGeometryTypeEllipsoid, nullptr, &origin,
                                                  &kZ, &kX, &kY, 0, &u, &v),
              kVxSuccess);
    EXPECT_EQ(u, 64u);
    EXPECT_EQ(v, 32u);
}

// With D = -9, k is 2 * -9 * tan(pi / 4) / 200 = -0.09 and L = -0.18, so the raw counts are
// negative. They then clamp to 100, the same outcome as a negative constant style.
TEST_F(ConicCounts, NegativeBearingDistanceIsPostedAndTheCountsAreClamped) {
    TestPixmap pixmap(200, 100, kVxPixelTypeRGB32, 32);
    Object* drawContext = pixmap.NewDrawContext(TestDrawContextData());
    // Looking away from the disk: D = -10 + 1.
    const TVxViewAngleAspectCameraData data = {
        {{{0, 0, 10}, {0, 0, 20}, {0, 1, 0}}, {1, 100}, {{-1, 1}, 2, 2}}, 3.1415927f / 2, 1};
    Object* camera = VxViewAngleAspectCamera_New(&data);
    {
        TestGeometryView view({}, drawContext, camera);
        const SubdivisionStyleData style = Screen(2);
        EXPECT_EQ(VxSubdivisionStyle_Submit(&style, view.View()), kVxSuccess);
        const Point3D origin{0, 0, 0};
        const Vector3D normal{0, 0, 1};
        TVxUns32 u = 0;
        TVxUns32 v = 0;
        EXPECT_EQ(EiGeneralConic_GetSubdivisionValues(view.View(), kVxGeometryTypeDisk, nullptr, &origin,
                                                      &normal, &kX, &kY, 0, &u, &v),
                  kVxSuccess);
        // The error is posted although the call returned success: callers still get usable counts,
        // and the problem shows only through the last error.
        EXPECT_TRUE(TestLastErrorIs(kVxErrorInternalError,
                                    "EiGeneralConic_GetSubdivisionValues: Negative bearing distance"));
        EXPECT_EQ(u, 100u);
        EXPECT_EQ(v, 100u);
    }
    VxObject_Dispose(camera);
    VxObject_Dispose(drawContext);
}

// ---------------------------------------------------------------------------
// Layouts

// Puts point (i, j) at (i, j, 0), its normal (0, 0, j) and its uv (i, j).
void PlaneVertex(const void*, const EiConicTables*, TVxUns32 i, TVxUns32 j, Point3D* position,
                 Vector3D* normal, Param2D* uv) {
    *position = {float(i), float(j), 0};
    *normal = {0, 0, float(j)};
    *uv = {float(i), float(j)};
}

// The centre at (0, 0, 0), rim point k at (cos, sin) of its angle.
void RimVertex(const void*, const EiConicTables* tables, TVxUns32 i, TVxUns32, Point3D* position,
               Vector3D* normal, Param2D* uv) {
    // The fan builder asks for the centre with index uCount, one past the last angle in the
    // tables. The conditional below must therefore pick the centre without reading uCos or uSin at
    // that index.
    const bool centre = i == tables->uCount;
    *position = centre ? Point3D{0, 0, 0} : Point3D{tables->uCos[i], tables->uSin[i], 0};
    *normal = {0, 0, 1};
    *uv = {float(i), 0};
}

using Edges = std::vector<std::array<TVxInt64, 4>>;
using Triangles = std::vector<std::array<TVxUns32, 3>>;

// What remains after the built data is freed: the mesh as the view received it, and the attribute
// type counts, taken from the data itself.
struct Layout {
    TestReceivedMesh mesh;
    TVxUns32 vertexTypes = 0;
    TVxUns32 triangleTypes = 0;
};

// Builds plain-row tables, passes them to the given builder, submits the result to a view that
// records TriMeshes, and returns a copy of what arrived. Checks are EXPECT rather than ASSERT
// because a fatal assertion cannot return from a function with a result; after a failure the
// layout stays empty and the caller's own checks report it.
template <typename Build> Layout BuildLayout(TVxUns32 u, TVxUns32 v, Build build) {
    EiConicTables tables{};
    Layout layout;
    EXPECT_EQ(EiConicTables_Build(&tables, u, v, kEiConicRowsPlain), kVxSuccess);
    TVxTriMeshData* data = build(&tables);
    EXPECT_NE(data, nullptr);
    if (data != nullptr) {
        TestGeometryView view({kVxGeometryTypeTriMesh});
        EXPECT_EQ(EiTriMesh_Submit(data, view.View()), kVxSuccess);
        EXPECT_EQ(view.received.size(), 1u);
        if (!view.received.empty()) {
            layout.mesh = view.received[0].mesh;
        }
        // Read before the data is emptied and freed just below.
        layout.vertexTypes = data->numVertexAttributeTypes;
        layout.triangleTypes = data->numTriangleAttributeTypes;
        // The builder hands over a heap block that holds further arrays. The contents go first,
        // then the block, since freeing the block first would lose the pointers to them.
        EiTriMeshData_Empty(data);
        EiMem_Free(data);
    }
    EiConicTables_Free(&tables);
    return layout;
}

// Point (i, j) has index j * 4 + i, and a cell gives two triangles split along the diagonal from
// its lower right to its upper left, such as 1 to 4. The 3 by 2 cells make 12 triangles.
TEST_F(ConicCounts, GridOfFourByThreeHasItsPointsTrianglesAndEdgesInOrder) {
    const Layout grid = BuildLayout(4, 3, [](const EiConicTables* tables) {
        return EiGeneralConic_NewGrid(tables, kVxFalse, PlaneVertex, nullptr);
    });
    ASSERT_EQ(grid.mesh.points.size(), 12u);
    // p % 4 recovers the column and p / 4 the row: p = 6 is point (2, 1). The positions, uvs and
    // normals from PlaneVertex encode those indices, so a misplaced vertex shows in all three
    // arrays.
    for (TVxUns32 p = 0; p < 12; ++p) {
        EXPECT_EQ(grid.mesh.points[p], (std::array<float, 3>{float(p % 4), float(p / 4), 0})) << p;
        EXPECT_EQ(grid.mesh.uvs[p], (std::array<float, 2>{float(p % 4), float(p / 4)})) << p;
        EXPECT_EQ(grid.mesh.normals[p], (std::array<float, 3>{0, 0, float(p / 4)})) << p;
    }
    EXPECT_EQ(grid.mesh.triangles, (Triangles{{0, 1, 4},
                                              {1, 5, 4},
                                              {1, 2, 5},
                                              {2, 6, 5},
                                              {2, 3, 6},
                                              {3, 7, 6},
                                              {4, 5, 8},
                                              {5, 9, 8},
                                              {5, 6, 9},
                                              {6, 10, 9},
                                              {6, 7, 10},
                                              {7, 11, 10}}));
    // An edge is two points followed by its two triangles, -1 meaning none. Cell diagonals are not
    // listed. The left edge 0-4 names triangles 5 and 0 because the last column closes onto the
    // first around the conic, so there is no separate edge 3-7. Edges such as 9-8 belong to the
    // top row.
    EXPECT_EQ(grid.mesh.edges, (Edges{{0, 4, 5, 0},
                                      {0, 1, 0, -1},
                                      {1, 5, 1, 2},
                                      {1, 2, 2, -1},
                                      {2, 6, 3, 4},
                                      {2, 3, 4, -1},
                                      {4, 8, 11, 6},
                                      {4, 5, 6, 1},
                                      {9, 8, 7, -1},
                                      {5, 9, 7, 8},
                                      {5, 6, 8, 3},
                                      {10, 9, 9, -1},
                                      {6, 10, 9, 10},
                                      {6, 7, 10, 5},
                                      {11, 10, 11, -1}}));
    // The triangles run counterclockwise in the plane z = 0, so they all face +z.
    EXPECT_EQ(grid.mesh.triangleNormals, (std::vector<std::array<float, 3>>(12, {0, 0, 1})));
    // Vertices carry a normal and a uv; triangles carry only a normal.
    EXPECT_EQ(grid.vertexTypes, 2u);
    EXPECT_EQ(grid.triangleTypes, 1u);
    EXPECT_EQ(TestArray(grid.mesh.bounds.min), TestArray(Point3D{0, 0, 0}));
    EXPECT_EQ(TestArray(grid.mesh.bounds.max), TestArray(Point3D{3, 2, 0}));
    EXPECT_FALSE(grid.mesh.bounds.isEmpty);
}

// Here the last row closes onto the first, as the left and right columns already do. Edge 0-1
// therefore gains triangle 7, whose top side is 9-8, in place of -1, and the three top edges
// disappear: 15 becomes 12. The triangles themselves keep their own last-row points.
TEST_F(ConicCounts, WrappingGridJoinsItsFirstRowToItsLastAndHasNoTopEdges) {
    const Layout grid = BuildLayout(4, 3, [](const EiConicTables* tables) {
        return EiGeneralConic_NewGrid(tables, kVxTrue, PlaneVertex, nullptr);
    });
    EXPECT_EQ(grid.mesh.triangles.size(), 12u);
    EXPECT_EQ(grid.mesh.edges, (Edges{{0, 4, 5, 0},
                                      {0, 1, 0, 7},
                                      {1, 5, 1, 2},
                                      {1, 2, 2, 9},
                                      {2, 6, 3, 4},
                                      {2, 3, 4, 11},
                                      {4, 8, 11, 6},
                                      {4, 5, 6, 1},
                                      {5, 9, 7, 8},
                                      {5, 6, 8, 3},
                                      {6, 10, 9, 10},
                                      {6, 7, 10, 5}}));
}

// A u count of 5 gives a centre and 4 rim points, not 5: the fifth angle is a full turn and would
// repeat the first. The centre is stored as point 0, though its vertex function index is 5.
TEST_F(ConicCounts, FanOfFiveHasTheCentreFirstAndBothWindings) {
    const auto fan = [](EiConicFan winding) {
        return BuildLayout(5, 2, [winding](const EiConicTables* tables) {
            return EiGeneralConic_NewFan(tables, winding, RimVertex, nullptr);
        });
    };
    const Layout top = fan(kEiConicFanTop);
    ASSERT_EQ(top.mesh.points.size(), 5u);
    EXPECT_EQ(top.mesh.points[0], (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(top.mesh.uvs[0], (std::array<float, 2>{5, 0})); // the centre is vertex uCount
    for (TVxUns32 k = 0; k < 4; ++k) {
        EXPECT_EQ(top.mesh.uvs[k + 1], (std::array<float, 2>{float(k), 0}));
    }
    // The last triangle returns to rim point 1, which closes the fan without a duplicate point.
    EXPECT_EQ(top.mesh.triangles, (Triangles{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}));
    // A triangle adds its leading spoke and its rim edge. Spoke 0-1 lies between triangles 0 and 3
    // because the fan closes, while rim edges have no second triangle.
    EXPECT_EQ(top.mesh.edges, (Edges{{0, 1, 0, 3},
                                     {1, 2, 0, -1},
                                     {0, 2, 1, 0},
                                     {2, 3, 1, -1},
                                     {0, 3, 2, 1},
                                     {3, 4, 2, -1},
                                     {0, 4, 3, 2},
                                     {4, 1, 3, -1}}));
    // Compared with a tolerance because the rim positions come from rounded sines and cosines.
    for (const auto& normal : top.mesh.triangleNormals) {
        EXPECT_NEAR(normal[2], 1, 1e-6f);
    }

    // The bottom fan swaps the second and third corners, so its triangles face -z. The rim edges
    // turn round with them, while the spokes still start at the centre.
    const Layout bottom = fan(kEiConicFanBottom);
    EXPECT_EQ(bottom.mesh.triangles, (Triangles{{0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {0, 1, 4}}));
    EXPECT_EQ(bottom.mesh.edges, (Edges{{0, 1, 0, 3},
                                        {2, 1, 0, -1},
                                        {0, 2, 1, 0},
                                        {3, 2, 1, -1},
                                        {0, 3, 2, 1},
                                        {4, 3, 2, -1},
                                        {0, 4, 3, 2},
                                        {1, 4, 3, -1}}));
    // Without the size check, an empty array would let the loop below pass with nothing compared.
    ASSERT_EQ(bottom.mesh.triangleNormals.size(), 4u);
    for (const auto& normal : bottom.mesh.triangleNormals) {
        EXPECT_NEAR(normal[2], -1, 1e-6f);
    }
}

// Checks sizes from the smallest to the largest counts seen in the table, where listing the arrays
// is impractical. For 4 x 2, a plain grid has 8 points, 6 triangles and 3 * 3 = 9 edges.
TEST_F(ConicCounts, CountsOfEveryLayoutFollowTheirFormulas) {
    for (const TVxUns32 nu : {4u, 7u, 100u}) {
        for (const TVxUns32 nv : {2u, 3u, 100u}) {
            SCOPED_TRACE(std::to_string(nu) + " x " + std::to_string(nv));
            for (const TVxBoolean wraps : {kVxFalse, kVxTrue}) {
                const Layout grid = BuildLayout(nu, nv, [wraps](const EiConicTables* tables) {
                    return EiGeneralConic_NewGrid(tables, wraps, PlaneVertex, nullptr);
                });
                EXPECT_EQ(grid.mesh.points.size(), nu * nv);
                EXPECT_EQ(grid.mesh.triangles.size(), 2 * (nu - 1) * (nv - 1));
                // The two formulas differ by nu - 1, the top edges a wrapping grid leaves out. For
                // 4 x 2 that is 9 against 6.
                EXPECT_EQ(grid.mesh.edges.size(), wraps ? 2 * (nu - 1) * (nv - 1) : (nu - 1) * (2 * nv - 1));
            }
            const Layout fan = BuildLayout(nu, nv, [](const EiConicTables* tables) {
                return EiGeneralConic_NewFan(tables, kEiConicFanTop, RimVertex, nullptr);
            });
            // The fan's expected sizes do not involve nv: it uses only the u part of the tables.
            EXPECT_EQ(fan.mesh.points.size(), nu);
            EXPECT_EQ(fan.mesh.triangles.size(), nu - 1);
            EXPECT_EQ(fan.mesh.edges.size(), 2 * (nu - 1));
        }
    }
}

// Entry i holds the fraction i / (count - 1) and the cosine and sine of that part of a turn. The
// last fraction must be exactly 1, hence the exact comparisons, while the trigonometric values are
// allowed rounding.
TEST_F(ConicCounts, TablesHoldFractionsAndTheirAngles) {
    EiConicTables tables{};
    ASSERT_EQ(EiConicTables_Build(&tables, 5, 3, kEiConicRowsHalfTurn), kVxSuccess);
    EXPECT_EQ(tables.uFraction[4], 1.0f);
    EXPECT_EQ(tables.uFraction[1], 0.25f);
    EXPECT_EQ(tables.uCos[0], 1.0f);
    // Entry 1 of 5 is a quarter turn, where the sine is 1.
    EXPECT_NEAR(tables.uSin[1], 1.0f, 1e-7f);
    EXPECT_EQ(tables.vFraction[1], 0.5f);
    // In half-turn mode the rows span pi, so the last of 3 rows is at pi. In the full-turn build
    // below, pi is reached by the middle row of 5 instead.
    EXPECT_NEAR(tables.vCos[2], -1.0f, 1e-7f);
    // Rebuilds the same tables with no free in between, as the later calls do too.
    ASSERT_EQ(EiConicTables_Build(&tables, 5, 5, kEiConicRowsFullTurn), kVxSuccess);
    EXPECT_NEAR(tables.vCos[2], -1.0f, 1e-7f);
    EXPECT_NEAR(tables.vSin[1], 1.0f, 1e-7f);

    // A failed rebuild leaves the tables empty, not counted as built.
    EiMem_FailAllocationAfter(0);
    EXPECT_EQ(EiConicTables_Build(&tables, 9, 9, kEiConicRowsPlain), kVxFailure);
    // Turns the forced failure off again; otherwise the rebuild below could not allocate.
    EiMem_FailAllocationAfter(-1);
    EXPECT_EQ(tables.uCount, 0u);
    EXPECT_EQ(tables.uFraction, nullptr);
    // Tables emptied by a failure can be built again without being reset by hand.
    ASSERT_EQ(EiConicTables_Build(&tables, 9, 9, kEiConicRowsPlain), kVxSuccess);
    EXPECT_EQ(tables.uFraction[8], 1.0f);
    EiConicTables_Free(&tables);
}

// ---------------------------------------------------------------------------
// Polygon fan and image size

TEST_F(ConicCounts, PolygonFanOfThreeIsOneTriangleAndOfTwoNothing) {
    // A fan over n vertices yields n - 2 triangles, so three is the smallest polygon that draws
    // anything.
    TVxVertex3D vertices[3] = {{{0, 0, 0}, nullptr}, {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr}};
    TestGeometryView view({kVxGeometryTypeTriangle});
    const TVxPolygonData three{3, vertices, nullptr};
    EXPECT_EQ(EiPolygon_EmitFanTriangles(nullptr, &three, kVxFalse, nullptr, view.View()), kVxSuccess);
    EXPECT_EQ(view.received.size(), 1u);
    const TVxPolygonData two{2, vertices, nullptr};
    Object* bundle = nullptr;
    // Two vertices must fail before anything is made or sent: the bundle pointer stays null even
    // though one was requested, and the received count is still the 1 left by the first call.
    EXPECT_EQ(EiPolygon_EmitFanTriangles(nullptr, &two, kVxTrue, &bundle, view.View()), kVxFailure);
    EXPECT_EQ(bundle, nullptr);
    EXPECT_EQ(view.received.size(), 1u);
}

// Creates its own library part way through, because the first call has to run with none open.
TEST(ConicImageSize, RowsArePaddedToWholeBytes) {
    EXPECT_EQ(VxBitmap_GetImageSize(9, 2), 0u); // no library
    TestLibrary library;
    ASSERT_TRUE(library.Ok());
    // Nine bits need 2 bytes, times 2 rows is 4. Eight bits fit 1 byte exactly, so the next case
    // gains no padding byte.
    EXPECT_EQ(VxBitmap_GetImageSize(9, 2), 4u);
    EXPECT_EQ(VxBitmap_GetImageSize(8, 2), 2u);
    EXPECT_EQ(VxBitmap_GetImageSize(0, 77), 0u);
    // Adding 7 to this width in 32 bits would wrap round and give a tiny size; the expected result
    // is the true 2^32 / 8 bytes.
    EXPECT_EQ(VxBitmap_GetImageSize(0xFFFFFFFFu, 1), 0x20000000u);
    // Nine rows of 0x20000000 bytes come to 0x120000000, which does not fit 32 bits, so the size
    // is refused with 0.
    EXPECT_EQ(VxBitmap_GetImageSize(0xFFFFFFFFu, 9), 0u);
    // The posted error tells this 0 from the legitimate 0 of an image with no width.
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
}

} // namespace
