// Box and the conic classes: what a renderer receives for each (the pieces
// with their vertices, normals, uvs and sets, or the class itself when it
// draws it), what objects keep between submits, their copies, and the
// refusals of their exported calls.
#include "GeometryTestSupport.h"
#include "lib3d/geometry/EiConic.h"
#include "tests/lib3d/core/TestSupport.h"
#include "tests/lib3d/view/RecordingRenderer.h"

#include <cmath>
#include <functional>

namespace {

// Submits boxes, cones, cylinders, disks, ellipses, ellipsoids and tori to a recording view and
// compares what arrives with known points, normals, uvs and attribute sets. The small builders
// give simple shapes at the origin, and the active subdivision style decides how finely most of
// them are cut. A shape can be submitted as bare data or as an object; the cache tests use
// objects, because those keep their pieces between submits. The view goes on collecting in its
// received list, so a test either clears the list or counts on from the earlier pieces. Sets are
// counted too: after a test's work the count must be back at the test's own reference.
constexpr ColorRGB kRed{1, 0, 0};
constexpr ColorRGB kBlue{0, 0, 1};
constexpr ColorRGB kGrey{0.5f, 0.5f, 0.5f};
// The tolerance applies to each component separately and covers rounding in sines, cosines and
// normalised vectors. Values that must come out exactly are compared with EXPECT_EQ instead.
constexpr float kTolerance = 1e-5f;

using ConicClasses = TestGeometryFixture;

using Triple = std::array<float, 3>;

// A view drawing TriMeshes, PolyLines and Polygons under a style.
struct PieceView : TestGeometryView {
    // The default style gives 10 segments around and 3 along. A cone side then has 11 columns by 4
    // rows, because the seam column is repeated. The base view has to be constructed first, since
    // Use submits to it.
    explicit PieceView(SubdivisionStyleData style = {kVxSubdivisionMethodConstant, 10, 3})
        : TestGeometryView({kVxGeometryTypeTriMesh, kVxGeometryTypePolyLine, kVxGeometryTypePolygon}) {
        Use(style);
    }
    // The style stays in force for later submits to this view until another call replaces it.
    void Use(SubdivisionStyleData style) { EXPECT_EQ(VxSubdivisionStyle_Submit(&style, View()), kVxSuccess); }
};

::testing::AssertionResult Near(const Triple& actual, const Triple& expected) {
    for (size_t k = 0; k < 3; ++k) {
        if (std::fabs(actual[k] - expected[k]) > kTolerance) {
            return ::testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") is not ("
                   << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The order of arrival is kept, so comparing the result checks the number of pieces and their
// sequence together.
std::vector<TVxObjectType> Types(const std::vector<TestReceived>& received) {
    std::vector<TVxObjectType> types;
    for (const TestReceived& piece : received) {
        types.push_back(piece.type);
    }
    return types;
}

// Height and base radius are both 1, with the tip at (0, 0, 1), so the side slopes at 45 degrees.
// By default the base is drawn.
TVxConeData UnitCone(TVxCaps caps = kVxCapsBottom) {
    return {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, caps, nullptr, nullptr, nullptr, nullptr};
}
// The height is 2, which keeps a z coordinate on the top cap from being confused with the unit
// radius.
TVxCylinderData UnitCylinder(TVxCaps caps = kVxCapsTop | kVxCapsBottom) {
    return {{0, 0, 0}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, 0,       1,       0,
            1,         caps,      nullptr,   nullptr,   nullptr, nullptr, nullptr};
}
TVxDiskData UnitDisk() {
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, nullptr};
}
// The limits are fractions of a full turn: 0 to 1 is the whole ellipse, and 0.25 to 0.75 is the
// half on the negative x side.
TVxEllipseData UnitEllipse(float uMin = 0, float uMax = 1) {
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, uMin, uMax, nullptr};
}
TVxEllipsoidData UnitSphere() {
    return {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 0, 1, 0, 1, 0, nullptr, nullptr};
}
TVxTorusData ThinTorus() {
    return {{0, 0, 0}, {0, 0, 0.25f}, {1, 0, 0}, {0, 1, 0}, 1, 0, 1, 0, 1, 0, nullptr, nullptr};
}

// ---------------------------------------------------------------------------
// Box

TVxBoxData UnitBox(Object** faces = nullptr, Object* boxSet = nullptr) {
    // The faces argument is either null or an array of six entries, in which an entry may itself
    // be null.
    return {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, faces, boxSet};
}

TEST_F(ConicClasses, BoxArrivesAsSixPolygonsInFaceOrderWithTheSameCornerUVs) {
    const TVxBoxData data = UnitBox();
    Object* box = VxBox_New(&data);
    ASSERT_NE(box, nullptr);
    PieceView view;
    ASSERT_EQ(TestSubmitObject(box, view), kVxSuccess);
    ASSERT_EQ(Types(view.received), std::vector<TVxObjectType>(6, kVxGeometryTypePolygon));
    // c0 .. c7 of a unit box whose orientation is y, major axis x, minor z.
    const Triple c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    // Each row lists corner indexes in the order the polygon must have them. Row 2, for example,
    // is corners 1, 4, 7, 2, or (1,0,0), (1,0,1), (1,1,1), (1,1,0): the side where x is 1.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {1, 4, 7, 2},
                             {5, 0, 3, 6}, {2, 7, 6, 3}, {4, 1, 0, 5}};
    // The uvs go with the position in the polygon and not with the corner of the box. Corner 1 has
    // (1, 0) in the first face but (0, 0) in the third.
    const std::array<float, 2> uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        const TestReceived& face = view.received[f];
        // The polygons arrive as bare data with no object behind them, which is why the box has
        // nothing to keep for the next submit.
        EXPECT_FALSE(face.withObject);
        ASSERT_EQ(face.vertices.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            // Exact comparison works here because the corners are sums of zeros and ones.
            EXPECT_EQ(face.vertices[k].point, c[faces[f][k]]);
            EXPECT_EQ(face.vertices[k].set.uv, uvs[k]);
        }
        EXPECT_FALSE(face.set.exists);
    }
    view.received.clear();
    ASSERT_EQ(TestSubmitObject(box, view), kVxSuccess); // made afresh, never kept
    EXPECT_EQ(view.received.size(), 6u);
    const BoundingBox bounds = TestBoundObject(box);
    EXPECT_EQ(TestArray(bounds.min), TestArray(Point3D{0, 0, 0}));
    EXPECT_EQ(TestArray(bounds.max), TestArray(Point3D{1, 1, 1}));
    VxObject_Dispose(box);
}

TEST_F(ConicClasses, BoxFaceSetColoursItsFaceOverTheBoxSet) {
    // Only the third face has a set; the other five entries stay null and must fall back on the
    // box set.
    Object* faces[6] = {};
    faces[2] = Set({.diffuse = kBlue});
    const TVxBoxData data = UnitBox(faces, Set({.diffuse = kRed, .ambient = 0.5f}));
    PieceView view;
    ASSERT_EQ(VxBox_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 6u);
    for (int f = 0; f < 6; ++f) {
        // The face set is laid over the box set and does not replace it: face 2 turns blue but
        // keeps the ambient value 0.5 that only the box set has.
        EXPECT_EQ(view.received[f].set, TestSnapshotOf({.diffuse = f == 2 ? kBlue : kRed, .ambient = 0.5f}))
            << f;
    }
    // Submitting may hold the set for a while but must not keep it, so the count returns to the
    // test's one reference.
    EXPECT_EQ(TestReferenceCount(faces[2]), 1);
}

TEST_F(ConicClasses, BoxFaceSetsAreMadeOnDemandAndTheirIndexIsChecked) {
    const TVxBoxData data = UnitBox();
    Object* box = VxBox_New(&data);
    ASSERT_NE(box, nullptr);
    // The variable starts at a live set, so the null below must have been written by the getter.
    // The set stays reachable as sets[0].
    Object* held = Set({});
    EXPECT_EQ(VxBox_GetFaceAttributeSet(box, 5, &held), kVxSuccess);
    EXPECT_EQ(held, nullptr);
    // Valid indexes run from 0 to 5, which makes 6 the first one past the end.
    EXPECT_EQ(VxBox_SetFaceAttributeSet(box, 6, sets[0]), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(VxBox_GetFaceAttributeSet(box, 6, &held), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    // Neither reading a face nor a refused index may create the array. Peeking at the object's own
    // data shows this without making a copy.
    EXPECT_EQ(static_cast<const TVxBoxData*>(EiObject_Peek(box))->faceAttributeSet, nullptr);

    // Even a null set brings the array into being, here with six null entries.
    EXPECT_EQ(VxBox_SetFaceAttributeSet(box, 3, nullptr), kVxSuccess);
    TVxBoxData read{};
    ASSERT_EQ(VxBox_GetData(box, &read), kVxSuccess);
    ASSERT_NE(read.faceAttributeSet, nullptr);
    for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(read.faceAttributeSet[f], nullptr);
    }
    // The array that GetData returned belongs to the caller. EmptyData releases it and resets the
    // pointer, so the record cannot be used by mistake afterwards.
    VxBox_EmptyData(&read);
    EXPECT_EQ(read.faceAttributeSet, nullptr);

    EXPECT_EQ(VxBox_SetFaceAttributeSet(box, 4, sets[0]), kVxSuccess);
    EXPECT_EQ(VxBox_GetFaceAttributeSet(box, 4, &held), kVxSuccess);
    EXPECT_EQ(held, sets[0]);
    VxObject_Dispose(held);
    // One reference is the test's and one is the box's; the getter's has just been given back.
    EXPECT_EQ(TestReferenceCount(sets[0]), 2);
    Object* copy = VxObject_Duplicate(box);
    ASSERT_NE(copy, nullptr);
    Object* copied = static_cast<const TVxBoxData*>(EiObject_Peek(copy))->faceAttributeSet[4];
    // The duplicate has a set of its own on that face, so the count of the first set does not
    // rise.
    EXPECT_NE(copied, sets[0]);
    EXPECT_EQ(TestReferenceCount(sets[0]), 2);
    VxObject_Dispose(copy);
    VxObject_Dispose(box);
    EXPECT_EQ(TestReferenceCount(sets[0]), 1);
}

// ---------------------------------------------------------------------------
// Cone

TEST_F(ConicClasses, ConeSideFacesOutwardsAndUpwardsAndItsBaseDownwards) {
    const TVxConeData data = UnitCone();
    PieceView view;
    ASSERT_EQ(VxCone_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(Types(view.received),
              (std::vector<TVxObjectType>{kVxGeometryTypeTriMesh, kVxGeometryTypeTriMesh}));
    const TestReceivedMesh& side = view.received[0].mesh;
    // Ten segments need 11 columns, and three steps up the side need 4 rows, 44 points in all.
    // They are stored row by row from the base, so point 0 is on the rim and point 43 is at the
    // tip.
    ASSERT_EQ(side.points.size(), 11u * 4u);
    EXPECT_TRUE(Near(side.points[0], {1, 0, 0}));
    EXPECT_TRUE(Near(side.points[43], {0, 0, 1}));
    for (size_t p = 0; p < side.points.size(); ++p) {
        // The angle comes from u and not from the position, because at the tip x and y are zero
        // and give no direction.
        const float angle = side.uvs[p][0] * 6.2831855f;
        const Triple& n = side.normals[p];
        EXPECT_GT(n[0] * std::cos(angle) + n[1] * std::sin(angle), 0.5f) << p;
        // With height and radius equal, the normal is an outward direction plus an equal upward
        // one. Normalised, its z part is the square root of 0.5, about 0.707, in every row
        // including the tip.
        EXPECT_NEAR(n[2], std::sqrt(0.5f), kTolerance) << p;
    }
    // Counter-clockwise seen from outside: each triangle's normal points away
    // from the inside point (0, 0, 0.25).
    for (size_t t = 0; t < side.triangles.size(); ++t) {
        const Triple& a = side.points[side.triangles[t][0]];
        const Triple& n = side.triangleNormals[t];
        // The dot product of the triangle normal and the line from the inside point to a corner is
        // positive exactly when the normal points away from that point. A reversed winding would
        // make it negative.
        EXPECT_GT(n[0] * a[0] + n[1] * a[1] + n[2] * (a[2] - 0.25f), 0) << t;
    }
    const TestReceivedMesh& base = view.received[1].mesh;
    // The base has a centre and 10 rim points. The first rim point is not repeated, unlike the
    // seam of the side.
    ASSERT_EQ(base.points.size(), 11u);
    EXPECT_EQ(base.points[0], (Triple{0, 0, 0}));
    EXPECT_EQ(base.uvs[0], (std::array<float, 2>{0.5f, 0.5f}));
    EXPECT_TRUE(Near(base.points[1], {1, 0, 0}));
    EXPECT_EQ(base.uvs[1], (std::array<float, 2>{0.5f, 1}));
    for (const Triple& n : base.normals) {
        // Vertex normals are expected exactly, while the triangle normals below are allowed some
        // rounding.
        EXPECT_EQ(n, (Triple{0, 0, -1}));
    }
    for (const Triple& n : base.triangleNormals) {
        EXPECT_TRUE(Near(n, {0, 0, -1}));
    }
}

TEST_F(ConicClasses, ConePiecesInheritTheirPartSetsFromTheConeSet) {
    TVxConeData data = UnitCone();
    data.coneAttributeSet = Set({.diffuse = kRed, .ambient = 0.5f});
    data.faceAttributeSet = Set({.diffuse = kBlue});
    data.bottomAttributeSet = Set({.transparency = kGrey});
    // The interior set is given but must appear in neither piece, since grey as a diffuse colour
    // is expected nowhere below.
    data.interiorAttributeSet = Set({.diffuse = kGrey});
    PieceView view;
    ASSERT_EQ(VxCone_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 2u);
    // The side takes blue from its own set and ambient from the cone set. The base set has no
    // diffuse colour, so the red of the cone set shows through there.
    EXPECT_EQ(view.received[0].set, TestSnapshotOf({.diffuse = kBlue, .ambient = 0.5f}));
    EXPECT_EQ(view.received[1].set,
              TestSnapshotOf({.diffuse = kRed, .transparency = kGrey, .ambient = 0.5f}));
    for (Object* set : sets) {
        EXPECT_EQ(TestReferenceCount(set), 1);
    }
}

// ---------------------------------------------------------------------------
// Cylinder

TEST_F(ConicClasses, CylinderSideHasTwoRowsUnderAnyStyle) {
    // Without caps the side is the one piece that arrives, so the counts below belong to it alone.
    const TVxCylinderData data = UnitCylinder(kVxCapsNone);
    for (const SubdivisionStyleData style : {SubdivisionStyleData{kVxSubdivisionMethodConstant, 30, 30},
                                             SubdivisionStyleData{kVxSubdivisionMethodWorldSpace, 0.1f, 0.1f},
                                             SubdivisionStyleData{kVxSubdivisionMethodScreenSpace, 5, 5}}) {
        SCOPED_TRACE(style.method);
        PieceView view(style);
        ASSERT_EQ(VxCylinder_Submit(&data, view.View()), kVxSuccess);
        ASSERT_EQ(view.received.size(), 1u);
        const TestReceivedMesh& side = view.received[0].mesh;
        EXPECT_EQ(side.points.size() % 2, 0u);
        // With two rows, n columns give 2n points and 2(n - 1) triangles, hence points minus 2.
        // Thirty segments make 31 columns, 62 points and 60 triangles; the second subdivision
        // value has no part in this.
        EXPECT_EQ(side.triangles.size(), side.points.size() - 2);
        // The last point lies in the upper row, so its z is the height.
        EXPECT_EQ(side.points.back()[2], 2.0f);
    }
}

TEST_F(ConicClasses, CylinderCapsFaceAwayAndTheirUVsMirrorEachOther) {
    const TVxCylinderData data = UnitCylinder();
    PieceView view;
    ASSERT_EQ(VxCylinder_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 3u); // top, side, bottom
    const TestReceivedMesh& top = view.received[0].mesh;
    const TestReceivedMesh& side = view.received[1].mesh;
    const TestReceivedMesh& bottom = view.received[2].mesh;
    ASSERT_EQ(top.points.size(), 11u);
    ASSERT_EQ(bottom.points.size(), 11u);
    EXPECT_EQ(top.points[0], (Triple{0, 0, 2}));
    for (size_t p = 0; p < top.points.size(); ++p) {
        EXPECT_EQ(top.points[p][2], 2.0f);
        EXPECT_EQ(top.normals[p], (Triple{0, 0, 1}));
        EXPECT_EQ(bottom.points[p][2], 0.0f);
        EXPECT_EQ(bottom.normals[p], (Triple{0, 0, -1}));
    }
    for (size_t k = 1; k < top.points.size(); ++k) {
        SCOPED_TRACE(k);
        // On a unit circle around the axis the x coordinate is the cosine of the rim angle.
        const float cosine = top.points[k][0];
        EXPECT_TRUE(Near(bottom.points[k], {top.points[k][0], top.points[k][1], 0}));
        EXPECT_NEAR(bottom.uvs[k][1], 0.5f + 0.5f * cosine, kTolerance);
        // The caps are seen from opposite sides, so v runs the other way on the top while u stays
        // the same. The rim point at (1, 0) has v 1 on the bottom and v 0 on the top.
        EXPECT_NEAR(top.uvs[k][1], 0.5f - 0.5f * cosine, kTolerance);
        EXPECT_EQ(top.uvs[k][0], bottom.uvs[k][0]);
    }
    for (const Triple& n : top.triangleNormals) {
        EXPECT_TRUE(Near(n, {0, 0, 1}));
    }
    for (const Triple& n : bottom.triangleNormals) {
        EXPECT_TRUE(Near(n, {0, 0, -1}));
    }
    for (size_t p = 0; p < side.points.size(); ++p) {
        const Triple& n = side.normals[p];
        EXPECT_EQ(n[2], 0.0f);
        // On a unit cylinder the outward normal equals the point with its height removed.
        EXPECT_TRUE(Near(n, {side.points[p][0], side.points[p][1], 0})) << p;
    }
}

// The cone draws only its base, the cylinder both caps, as the bits say.
TEST_F(ConicClasses, CapsDrawnAreThoseTheBitsName) {
    // The counts include the side, which arrives for every value in the table. The values 3 and 7
    // combine bits: both give a cylinder two caps, and the interior bit adds no piece.
    const struct {
        TVxCaps caps;
        size_t conePieces;
        size_t cylinderPieces;
    } cases[] = {{kVxCapsNone, 1, 1},   {kVxCapsTop, 1, 2}, {kVxCapsInterior, 1, 1},
                 {kVxCapsBottom, 2, 2}, {3, 2, 3},          {7, 2, 3}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.caps);
        const TVxConeData cone = UnitCone(test.caps);
        const TVxCylinderData cylinder = UnitCylinder(test.caps);
        // Each shape gets a view of its own, so one list never mixes pieces of both.
        PieceView coneView;
        ASSERT_EQ(VxCone_Submit(&cone, coneView.View()), kVxSuccess);
        EXPECT_EQ(coneView.received.size(), test.conePieces);
        PieceView cylinderView;
        ASSERT_EQ(VxCylinder_Submit(&cylinder, cylinderView.View()), kVxSuccess);
        EXPECT_EQ(cylinderView.received.size(), test.cylinderPieces);
    }
}

// ---------------------------------------------------------------------------
// Disk, Ellipsoid, Torus

TEST_F(ConicClasses, DiskFacesAlongItsRadiiCrossedAndStartsItsRimAtTheTopOfItsUVs) {
    const TVxDiskData data = UnitDisk();
    PieceView view({kVxSubdivisionMethodConstant, 2, 2});
    ASSERT_EQ(VxDisk_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 1u);
    const TestReceivedMesh& disk = view.received[0].mesh;
    // Two segments would make no area, so the count is raised to three: a centre and three rim
    // points.
    ASSERT_EQ(disk.points.size(), 4u);
    for (const Triple& n : disk.normals) {
        // The radii are x and y, and their cross product is z. All vertex normals take that
        // direction.
        EXPECT_EQ(n, (Triple{0, 0, 1}));
    }
    for (const Triple& n : disk.triangleNormals) {
        EXPECT_TRUE(Near(n, {0, 0, 1}));
    }
    EXPECT_EQ(disk.points[0], (Triple{0, 0, 0}));
    EXPECT_EQ(disk.uvs[0], (std::array<float, 2>{0.5f, 0.5f}));
    EXPECT_EQ(disk.points[1], (Triple{1, 0, 0}));
    // The rim starts at v 0 as on a cylinder's top cap, not at v 1 as on the base of a cone.
    EXPECT_EQ(disk.uvs[1], (std::array<float, 2>{0.5f, 0}));
}

TEST_F(ConicClasses, SphereRunsFromItsSouthPoleWithAtLeastThreeRows) {
    const TVxEllipsoidData data = UnitSphere();
    PieceView view({kVxSubdivisionMethodConstant, 8, 0});
    ASSERT_EQ(VxEllipsoid_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 1u);
    const TestReceivedMesh& sphere = view.received[0].mesh;
    // Eight segments give 9 columns. A second value of 0 still yields 3 rows: the two poles and
    // the equator between them.
    ASSERT_EQ(sphere.points.size(), 9u * 3u);
    for (size_t i = 0; i < 9; ++i) {
        // A pole is a whole row of nine points in one place, so the rows keep the same length
        // throughout.
        EXPECT_TRUE(Near(sphere.points[i], {0, 0, -1}));
        EXPECT_EQ(sphere.normals[i], (Triple{0, 0, -1}));
        const Triple& equator = sphere.normals[9 + i];
        EXPECT_NEAR(equator[2], 0, kTolerance);
        // On a unit sphere around the origin a point and its outward normal have the same
        // coordinates.
        EXPECT_TRUE(Near(equator, sphere.points[9 + i]));
        EXPECT_TRUE(Near(sphere.points[18 + i], {0, 0, 1}));
        EXPECT_EQ(sphere.normals[18 + i], (Triple{0, 0, 1}));
    }
}

TEST_F(ConicClasses, TorusRowsStartOnTheInnerEquatorWithAtLeastFourRows) {
    const TVxTorusData data = ThinTorus();
    PieceView view({kVxSubdivisionMethodConstant, 8, 0});
    ASSERT_EQ(VxTorus_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 1u);
    // A second value of 0 is raised here as well, to 4 rows of 9 points.
    EXPECT_EQ(view.received[0].mesh.points.size(), 9u * 4u);

    view.Use({kVxSubdivisionMethodConstant, 8, 4});
    // Without clearing, received[0] would still be the torus from the first submit.
    view.received.clear();
    ASSERT_EQ(VxTorus_Submit(&data, view.View()), kVxSuccess);
    const TestReceivedMesh& torus = view.received[0].mesh;
    ASSERT_EQ(torus.points.size(), 9u * 5u);
    EXPECT_TRUE(Near(torus.points[0], {0.75f, 0, 0}));
    EXPECT_TRUE(Near(torus.normals[0], {-1, 0, 0}));
    // The five rows go once around the tube and the last one closes it, so row 2 is half way
    // round, on the outer equator.
    EXPECT_TRUE(Near(torus.points[2 * 9], {1.25f, 0, 0}));
    EXPECT_TRUE(Near(torus.normals[2 * 9], {1, 0, 0}));
    // Eight by four cells are cut into 64 triangles. The same number of edges means two for each
    // cell, which leaves none for the diagonals.
    EXPECT_EQ(torus.edges.size(), torus.triangles.size());
}

// ---------------------------------------------------------------------------
// Ellipse

// Vertex i lies at parameter first + i span / (count - 1); the last one of a
// closed curve repeats the first.
struct EllipseCase {
    const char* name;
    float uMin, uMax;
    SubdivisionStyleData style;
    // Zero means that nothing may arrive, although the submit still succeeds. In the last case 20
    // segments a turn over 5 turns would need 101 vertices, and the limit holds it to 100.
    size_t count;
    // These are the expected values, not the input. The span always runs forwards, so an arc from
    // 0.75 to 0.25 goes up to 1 and on from 0, a quarter turn each, which makes 0.5. Equal ends
    // count as one full turn.
    float first, span;
};

// The unit ellipse's count under WorldSpace 2 pi / 20 is 21.
const EllipseCase kEllipseCases[] = {
    {"FullCurveClosesOnItsFirstVertex", 0, 1, {kVxSubdivisionMethodConstant, 10, 0}, 11, 0, 1},
    {"HalfArcTakesHalfTheCountInWorldSpace",
     0.25f,
     0.75f,
     {kVxSubdivisionMethodWorldSpace, 0.31415927f, 0},
     11,
     0.25f,
     0.5f},
    {"HalfArcKeepsTheConstantCount", 0.25f, 0.75f, {kVxSubdivisionMethodConstant, 20, 0}, 21, 0.25f, 0.5f},
    {"ArcBackwardsRunsThroughZero", 0.75f, 0.25f, {kVxSubdivisionMethodConstant, 10, 0}, 11, 0.75f, 0.5f},
    {"EqualEndsAreAFullTurnFromThere", 0.5f, 0.5f, {kVxSubdivisionMethodConstant, 10, 0}, 11, 0.5f, 1},
    {"OneToZeroIsTwoEqualPoints", 1, 0, {kVxSubdivisionMethodConstant, 10, 0}, 2, 1, 0},
    {"NegativeSpanDrawsNothing", 0, -3, {kVxSubdivisionMethodWorldSpace, 0.31415927f, 0}, 0, 0, 0},
    {"NaNSpanDrawsNothing", 0, std::nanf(""), {kVxSubdivisionMethodConstant, 10, 0}, 0, 0, 0},
    {"LongArcKeepsTheLargestCount", 0, 5, {kVxSubdivisionMethodWorldSpace, 0.31415927f, 0}, 100, 0, 5},
};

Triple EllipsePoint(float u) {
    // The angle is worked out in double and rounded once at the end, so the expected point adds
    // little error of its own.
    const double angle = 6.2831855 * double(u);
    return {float(std::cos(angle)), float(std::sin(angle)), 0};
}

TEST_F(ConicClasses, EllipseArcsFollowTheirSpan) {
    for (const EllipseCase& test : kEllipseCases) {
        SCOPED_TRACE(test.name);
        const TVxEllipseData data = UnitEllipse(test.uMin, test.uMax);
        PieceView view(test.style);
        ASSERT_EQ(VxEllipse_Submit(&data, view.View()), kVxSuccess);
        if (test.count == 0) {
            EXPECT_TRUE(view.received.empty());
            // No piece arrived, so the checks below would read past the end of an empty list.
            continue;
        }
        ASSERT_EQ(view.received.size(), 1u);
        const std::vector<TestReceivedVertex>& vertices = view.received[0].vertices;
        ASSERT_EQ(vertices.size(), test.count);
        // The non-zero counts in the table are 2 or more, so the divisor is never zero. A half arc
        // of 11 vertices gives a step of 0.05.
        const float step = test.span / float(test.count - 1);
        for (size_t i = 0; i < vertices.size(); ++i) {
            EXPECT_TRUE(Near(vertices[i].point, EllipsePoint(test.first + float(i) * step))) << i;
        }
        if (test.span == 0 || test.span == 1) {
            // Being near is not enough for a closed curve: the last vertex has to equal the first
            // bit for bit, so that no gap is left.
            EXPECT_EQ(vertices.back().point, vertices.front().point);
        }
    }
}

TEST_F(ConicClasses, EllipseObjectKeepsItsPolyLineWhileItsVertexCountHolds) {
    const TVxEllipseData data = UnitEllipse(0.25f, 0.75f);
    Object* ellipse = VxEllipse_New(&data);
    ASSERT_NE(ellipse, nullptr);
    PieceView view({kVxSubdivisionMethodConstant, 20, 0});
    ASSERT_EQ(TestSubmitObject(ellipse, view), kVxSuccess);
    ASSERT_EQ(TestSubmitObject(ellipse, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 2u);
    EXPECT_TRUE(view.received[0].withObject);
    // The same object twice means that the second submit used the kept PolyLine and did not build
    // another.
    EXPECT_EQ(view.received[0].object, view.received[1].object);
    // The same subdivision count of 21 under WorldSpace gives the half arc
    // 11 vertices: the kept PolyLine of 21 does not stand for it.
    view.Use({kVxSubdivisionMethodWorldSpace, 0.31415927f, 0});
    ASSERT_EQ(TestSubmitObject(ellipse, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 3u);
    EXPECT_EQ(view.received[2].vertices.size(), 11u);
    VxObject_Dispose(ellipse);
}

// ---------------------------------------------------------------------------
// Caches

// The points of a received TriMesh, or the vertices of anything else.
std::vector<Triple> Shape(const TestReceived& received) {
    // A record fills either the mesh points or the vertices, so appending one to the other gives a
    // list that works for TriMeshes and PolyLines alike.
    std::vector<Triple> points = received.mesh.points;
    for (const TestReceivedVertex& vertex : received.vertices) {
        points.push_back(vertex.point);
    }
    return points;
}

// Submits an object twice under one style and once after a change; the
// pieces of the first two are the same objects.
template <typename Change> void ExpectKeptUntil(Object* geometry, Change change, size_t pieces) {
    // The new view brings back the default counts of 10 and 3, whatever style an earlier call of
    // this helper left the object's pieces with.
    PieceView view;
    ASSERT_EQ(TestSubmitObject(geometry, view), kVxSuccess);
    ASSERT_EQ(TestSubmitObject(geometry, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 2 * pieces);
    for (size_t k = 0; k < pieces; ++k) {
        EXPECT_TRUE(view.received[k].withObject);
        // The second submit's pieces follow the first's in the list, so piece k has its partner at
        // pieces + k.
        EXPECT_EQ(view.received[k].object, view.received[pieces + k].object);
        EXPECT_EQ(Shape(view.received[k]), Shape(view.received[pieces + k]));
    }
    // The records are copied before the list is cleared, since the points are needed for the last
    // comparison.
    const std::vector<TestReceived> before = view.received;
    view.received.clear();
    // The change may act on the view, as a new style does, or on the geometry through whatever the
    // callable has captured.
    change(view);
    ASSERT_EQ(TestSubmitObject(geometry, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), pieces);
    // Points are compared and not object addresses, because a new object may be given the address
    // of a freed one.
    EXPECT_NE(Shape(view.received[0]), Shape(before[0]));
}

TEST_F(ConicClasses, ObjectsKeepTheirPiecesUntilTheCountsOrTheDataChange) {
    const TVxConeData cone = UnitCone();
    const TVxCylinderData cylinder = UnitCylinder();
    const TVxDiskData disk = UnitDisk();
    const TVxEllipsoidData sphere = UnitSphere();
    const TVxTorusData torus = ThinTorus();
    const TVxEllipseData ellipse = UnitEllipse();
    const struct {
        const char* name;
        Object* object;
        // This is the number of pieces one submit delivers: side and base for the cone, two caps
        // and a side for the cylinder, one for each of the others.
        size_t pieces;
    } objects[] = {
        {"Cone", VxCone_New(&cone), 2},    {"Cylinder", VxCylinder_New(&cylinder), 3},
        {"Disk", VxDisk_New(&disk), 1},    {"Ellipsoid", VxEllipsoid_New(&sphere), 1},
        {"Torus", VxTorus_New(&torus), 1}, {"Ellipse", VxEllipse_New(&ellipse), 1},
    };
    // Moving the origin by 3 along z shifts every point, so the first piece is bound to differ.
    const Point3D moved{0, 0, 3};
    for (const auto& test : objects) {
        SCOPED_TRACE(test.name);
        ASSERT_NE(test.object, nullptr);
        ExpectKeptUntil(
            test.object,
            [](PieceView& view) {
                // The first value has to change: a cylinder, disk or ellipse is cut by it alone,
                // and 5 in place of 3 would leave their points as they were.
                view.Use({kVxSubdivisionMethodConstant, 12, 5});
            },
            test.pieces);
        // A setter lets the pieces go though the counts hold.
        ExpectKeptUntil(
            test.object,
            [&](PieceView&) {
                // There is no common setter for the origin, so the type picks the exported call.
                // The final branch is the ellipse, the one class of the table that is left.
                const TVxObjectType type = VxGeometry_GetType(test.object);
                const TVxStatus status =
                    type == kVxGeometryTypeCone        ? VxCone_SetOrigin(test.object, &moved)
                    : type == kVxGeometryTypeCylinder  ? VxCylinder_SetOrigin(test.object, &moved)
                    : type == kVxGeometryTypeDisk      ? VxDisk_SetOrigin(test.object, &moved)
                    : type == kVxGeometryTypeEllipsoid ? VxEllipsoid_SetOrigin(test.object, &moved)
                    : type == kVxGeometryTypeTorus     ? VxTorus_SetOrigin(test.object, &moved)
                                                       : VxEllipse_SetOrigin(test.object, &moved);
                EXPECT_EQ(status, kVxSuccess);
            },
            test.pieces);
        VxObject_Dispose(test.object);
    }
}

TEST_F(ConicClasses, KeptConeAndCylinderPiecesTakeTheirPartSetsAfresh) {
    TVxConeData coneData = UnitCone();
    coneData.coneAttributeSet = Set({.ambient = 0.5f});
    coneData.faceAttributeSet = Set({.diffuse = kRed});
    TVxCylinderData cylinderData = UnitCylinder(kVxCapsTop);
    // Both shapes share the two sets. The one that gets edited sits on the part that arrives
    // first: the side of the cone and the top of the cylinder.
    cylinderData.cylinderAttributeSet = coneData.coneAttributeSet;
    cylinderData.topAttributeSet = coneData.faceAttributeSet;
    // Both objects are made before the first pass, and each is disposed of at the end of its own.
    for (Object* geometry : {VxCone_New(&coneData), VxCylinder_New(&cylinderData)}) {
        ASSERT_NE(geometry, nullptr);
        PieceView view;
        ASSERT_EQ(TestSubmitObject(geometry, view), kVxSuccess);
        // The set is edited directly and no setter of the geometry is called, so the geometry
        // keeps its pieces.
        ASSERT_EQ(VxAttributeSet_Add(coneData.faceAttributeSet, kVxAttributeTypeDiffuseColor, &kBlue),
                  kVxSuccess);
        ASSERT_EQ(TestSubmitObject(geometry, view), kVxSuccess);
        // With these caps each shape has two pieces, which makes four after two submits. Index 2
        // is the first piece of the second submit.
        ASSERT_EQ(view.received.size(), 4u);
        EXPECT_EQ(view.received[0].object, view.received[2].object);
        EXPECT_EQ(view.received[0].set, TestSnapshotOf({.diffuse = kRed, .ambient = 0.5f}));
        // The piece is the same object as before yet arrives with the new colour. A set merged
        // once and kept with the piece would still be red here.
        EXPECT_EQ(view.received[2].set, TestSnapshotOf({.diffuse = kBlue, .ambient = 0.5f}));
        // The cylinder's pass uses the same set and expects it to start out red.
        ASSERT_EQ(VxAttributeSet_Add(coneData.faceAttributeSet, kVxAttributeTypeDiffuseColor, &kRed),
                  kVxSuccess);
        VxObject_Dispose(geometry);
    }
}

TEST_F(ConicClasses, DuplicatesHaveSetsOfTheirOwnButAnEllipseSharesItsSet) {
    Object* set = Set({.diffuse = kRed});
    TVxConeData cone = UnitCone();
    cone.faceAttributeSet = set;
    TVxCylinderData cylinder = UnitCylinder();
    cylinder.bottomAttributeSet = set;
    TVxDiskData disk = UnitDisk();
    disk.diskAttributeSet = set;
    TVxEllipsoidData sphere = UnitSphere();
    sphere.ellipsoidAttributeSet = set;
    TVxTorusData torus = ThinTorus();
    torus.interiorAttributeSet = set;
    TVxEllipseData ellipse = UnitEllipse();
    ellipse.ellipseAttributeSet = set;
    // The set goes on face 1, the entry that setOf reads for a box; the others are null.
    Object* faces[6] = {nullptr, set};
    TVxBoxData box = UnitBox(faces);
    const auto setOf = [](Object* copy) -> Object* {
        // Peeking gives the object's own data and takes no reference, so looking at a set does not
        // disturb the counts checked later.
        const void* data = EiObject_Peek(copy);
        switch (VxGeometry_GetType(copy)) {
        case kVxGeometryTypeCone:
            return static_cast<const TVxConeData*>(data)->faceAttributeSet;
        case kVxGeometryTypeCylinder:
            return static_cast<const TVxCylinderData*>(data)->bottomAttributeSet;
        case kVxGeometryTypeDisk:
            return static_cast<const TVxDiskData*>(data)->diskAttributeSet;
        case kVxGeometryTypeEllipsoid:
            return static_cast<const TVxEllipsoidData*>(data)->ellipsoidAttributeSet;
        case kVxGeometryTypeTorus:
            return static_cast<const TVxTorusData*>(data)->interiorAttributeSet;
        case kVxGeometryTypeBox:
            return static_cast<const TVxBoxData*>(data)->faceAttributeSet[1];
        // Ellipses land here. The makers below produce no class beyond those named above and the
        // ellipse.
        default:
            return static_cast<const TVxEllipseData*>(data)->ellipseAttributeSet;
        }
    };
    // The makers put off construction until their own pass. Objects made together would all hold
    // the set at once, and the count of 1 at the end of a pass could not be reached.
    const std::function<Object*()> makers[] = {
        [&] { return VxCone_New(&cone); },       [&] { return VxCylinder_New(&cylinder); },
        [&] { return VxDisk_New(&disk); },       [&] { return VxEllipsoid_New(&sphere); },
        [&] { return VxTorus_New(&torus); },     [&] { return VxBox_New(&box); },
        [&] { return VxEllipse_New(&ellipse); },
    };
    for (const auto& make : makers) {
        Object* original = make();
        ASSERT_NE(original, nullptr);
        SCOPED_TRACE(original->theClass->name);
        Object* copy = VxObject_Duplicate(original);
        ASSERT_NE(copy, nullptr);
        // Creating an object from data takes the very set it was given; only duplicating makes a
        // new one.
        EXPECT_EQ(setOf(original), set);
        if (VxGeometry_GetType(original) == kVxGeometryTypeEllipse) {
            // An edit to this set therefore shows in the ellipse and in its copy, while the other
            // classes part ways after duplication.
            EXPECT_EQ(setOf(copy), set);
        } else {
            EXPECT_NE(setOf(copy), set);
            // The sets are different objects, but their contents have to match.
            EXPECT_EQ(TestSnapshot(setOf(copy)), TestSnapshot(set));
        }
        VxObject_Dispose(copy);
        VxObject_Dispose(original);
        EXPECT_EQ(TestReferenceCount(set), 1);
    }
}

TEST_F(ConicClasses, RebuildingTheTablesAfterAFailedAllocationGivesTheRightPoints) {
    const TVxDiskData data = UnitDisk();
    PieceView view({kVxSubdivisionMethodConstant, 5, 5});
    ASSERT_EQ(VxDisk_Submit(&data, view.View()), kVxSuccess);
    // The first allocation of a decomposition with new counts is the tables'.
    view.Use({kVxSubdivisionMethodConstant, 7, 7});
    // Zero lets no further allocation through, and -1 switches the failing off again.
    EiMem_FailAllocationAfter(0);
    EXPECT_EQ(VxDisk_Submit(&data, view.View()), kVxFailure);
    EiMem_FailAllocationAfter(-1);
    view.received.clear();
    // The counts are the same 7 that failed. Had the failure left tables marked as ready for 7,
    // this submit would draw with wrong or old values.
    ASSERT_EQ(VxDisk_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(view.received.size(), 1u);
    const TestReceivedMesh& disk = view.received[0].mesh;
    ASSERT_EQ(disk.points.size(), 8u);
    for (size_t k = 1; k < disk.points.size(); ++k) {
        // Point 0 is the centre, so rim point k lies k - 1 sevenths of a turn round. The rim is
        // the unit circle at z 0, which lets EllipsePoint serve here too.
        EXPECT_TRUE(Near(disk.points[k], EllipsePoint(float(k - 1) / 7))) << k;
    }
}

TEST_F(ConicClasses, DecompositionsUnderFailingAllocationsEndCleanly) {
    TVxConeData cone = UnitCone();
    cone.coneAttributeSet = Set({.ambient = 0.5f});
    cone.faceAttributeSet = Set({.diffuse = kRed});
    TVxCylinderData cylinder = UnitCylinder();
    cylinder.topAttributeSet = cone.faceAttributeSet;
    cylinder.cylinderAttributeSet = cone.coneAttributeSet;
    const TVxDiskData disk = UnitDisk();
    const TVxEllipsoidData sphere = UnitSphere();
    const TVxTorusData torus = ThinTorus();
    const TVxEllipseData ellipse = UnitEllipse(0.25f, 0.75f);
    Object* faces[6] = {nullptr, nullptr, cone.faceAttributeSet};
    const TVxBoxData box = UnitBox(faces, cone.coneAttributeSet);
    PieceView view;
    // The value lives outside the callable so that it moves on from one run to the next.
    float c1 = 4;
    TestSweepAllocationFailures(
        [&] {
            // New counts each time, so that every class's tables are rebuilt.
            c1 = c1 >= 60 ? 4 : c1 + 1;
            const SubdivisionStyleData style{kVxSubdivisionMethodConstant, c1, 3};
            if (!VxSubdivisionStyle_Submit(&style, view.View())) {
                // Nothing has been created at this point, so leaving early has nothing to dispose
                // of.
                return false;
            }
            // An entry is null when its constructor failed. The array keeps going past such a
            // failure, so later entries may still hold objects.
            Object* objects[] = {VxCone_New(&cone),        VxCylinder_New(&cylinder), VxDisk_New(&disk),
                                 VxEllipsoid_New(&sphere), VxTorus_New(&torus),       VxEllipse_New(&ellipse),
                                 VxBox_New(&box)};
            // The chain stops at the first submit that fails, and done then stays false for the
            // rest of the run.
            bool done = VxCone_Submit(&cone, view.View()) && VxCylinder_Submit(&cylinder, view.View()) &&
                        VxDisk_Submit(&disk, view.View()) && VxEllipsoid_Submit(&sphere, view.View()) &&
                        VxTorus_Submit(&torus, view.View()) && VxEllipse_Submit(&ellipse, view.View()) &&
                        VxBox_Submit(&box, view.View());
            for (Object* object : objects) {
                done = done && object != nullptr && TestSubmitObject(object, view);
            }
            // This loop does not look at done: whatever was created must go after a failed run
            // too, or the counts checked below would stay above 1.
            for (Object* object : objects) {
                if (object != nullptr) {
                    VxObject_Dispose(object);
                }
            }
            // Each run starts with an empty list, so pieces from a broken-off run do not pile up.
            view.received.clear();
            return done;
        },
        [&](bool) {
            for (Object* set : sets) {
                // The check applies to finished and failed runs alike, which is why the flag is
                // left unnamed.
                EXPECT_EQ(TestReferenceCount(set), 1);
            }
        });
}

// ---------------------------------------------------------------------------
// The renderer's own method and the exported calls

TEST_F(ConicClasses, RendererWithAMethodForTheClassReceivesTheClassItself) {
    const TVxConeData data = UnitCone();
    Object* cone = VxCone_New(&data);
    ASSERT_NE(cone, nullptr);
    // The renderer could also draw the cone's TriMeshes. Its method for the cone takes precedence,
    // so two submits give two cones and no pieces.
    TestGeometryView view({kVxGeometryTypeCone, kVxGeometryTypeTriMesh});
    ASSERT_EQ(TestSubmitObject(cone, view), kVxSuccess);
    ASSERT_EQ(VxCone_Submit(&data, view.View()), kVxSuccess);
    ASSERT_EQ(Types(view.received), (std::vector<TVxObjectType>{kVxGeometryTypeCone, kVxGeometryTypeCone}));
    EXPECT_EQ(view.received[0].object, cone);
    // Submitting bare data reaches the renderer without an object, even though the same data also
    // made the cone above.
    EXPECT_FALSE(view.received[1].withObject);
    VxObject_Dispose(cone);
}

TEST_F(ConicClasses, ExportsRefuseOtherClassesAndMissingArguments) {
    const TVxConeData coneData = UnitCone();
    const TVxDiskData diskData = UnitDisk();
    const TVxBoxData boxData = UnitBox();
    Object* cone = VxCone_New(&coneData);
    Object* disk = VxDisk_New(&diskData);
    Object* box = VxBox_New(&boxData);
    ASSERT_TRUE(cone != nullptr && disk != nullptr && box != nullptr);
    Point3D point{};
    Vector3D vector{};
    TVxCaps caps = 0;
    TVxFloat32 ratio = 0;
    Object* set = nullptr;
    TVxConeData coneOut{};
    TestGeometryView view;
    const struct {
        const char* name;
        // The calls are stored and not yet made, so each one runs in the loop with its own trace
        // and its error is read directly after it.
        std::function<TVxStatus()> call;
        // Three refusals are kept apart. A geometry of the wrong class gives an invalid object
        // class and a missing argument a null parameter. A null object, as in the VxTorus_GetRatio
        // row, gives an invalid object, and so does a disk passed where a set belongs.
        TVxError error;
    } cases[] = {
        {"SetterOnAnotherClass", [&] { return VxCone_SetOrigin(disk, &point); }, kVxErrorInvalidObjectClass},
        {"GetterOnAnotherClass", [&] { return VxDisk_GetMajorRadius(cone, &vector); },
         kVxErrorInvalidObjectClass},
        {"CapsOnAnotherClass", [&] { return VxCylinder_GetCaps(cone, &caps); }, kVxErrorInvalidObjectClass},
        {"RatioOnAnotherClass", [&] { return VxTorus_SetRatio(cone, 1); }, kVxErrorInvalidObjectClass},
        {"DataOnAnotherClass", [&] { return VxCone_SetData(box, &coneData); }, kVxErrorInvalidObjectClass},
        {"PartSetOnAnotherClass", [&] { return VxCone_GetBottomAttributeSet(box, &set); },
         kVxErrorInvalidObjectClass},
        {"FaceSetOnAnotherClass", [&] { return VxBox_SetFaceAttributeSet(cone, 0, nullptr); },
         kVxErrorInvalidObjectClass},
        {"GetterWithoutOut", [&] { return VxCone_GetOrigin(cone, nullptr); }, kVxErrorNullParameter},
        {"SetterWithoutValue", [&] { return VxCone_SetMajorRadius(cone, nullptr); }, kVxErrorNullParameter},
        {"CapsWithoutOut", [&] { return VxCone_GetCaps(cone, nullptr); }, kVxErrorNullParameter},
        {"RatioWithoutOut", [&] { return VxTorus_GetRatio(nullptr, &ratio); }, kVxErrorInvalidObject},
        {"PartSetWithoutOut", [&] { return VxCone_GetFaceAttributeSet(cone, nullptr); },
         kVxErrorNullParameter},
        {"GetDataWithoutOut", [&] { return VxCone_GetData(cone, nullptr); }, kVxErrorNullParameter},
        {"SetDataWithoutData", [&] { return VxCone_SetData(cone, nullptr); }, kVxErrorNullParameter},
        {"EmptyDataWithoutData", [&] { return VxCone_EmptyData(nullptr); }, kVxErrorNullParameter},
        {"SubmitWithoutData", [&] { return VxCone_Submit(nullptr, view.View()); }, kVxErrorNullParameter},
        {"FaceSetWithoutOut", [&] { return VxBox_GetFaceAttributeSet(box, 0, nullptr); },
         kVxErrorNullParameter},
        {"PartSetThatIsNoSet", [&] { return VxCone_SetFaceAttributeSet(cone, disk); }, kVxErrorInvalidObject},
        {"GetDataOfAnotherClass", [&] { return VxCone_GetData(disk, &coneOut); }, kVxErrorInvalidObjectClass},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.call(), kVxFailure);
        EXPECT_EQ(TestLastError(), test.error);
    }
    // A constructor reports failure through a null object and not through a status, so it does not
    // fit the table.
    EXPECT_EQ(VxCone_New(nullptr), nullptr);
    EXPECT_EQ(TestLastError(), kVxErrorNullParameter);
    // Nothing changed.
    EXPECT_EQ(TestArray(static_cast<const TVxDiskData*>(EiObject_Peek(disk))->majorRadius),
              TestArray(Vector3D{1, 0, 0}));
    // The refused call that offered a disk as the face set must have left the slot empty.
    EXPECT_EQ(static_cast<const TVxConeData*>(EiObject_Peek(cone))->faceAttributeSet, nullptr);
    for (Object* object : {cone, disk, box}) {
        VxObject_Dispose(object);
    }
}

TEST_F(ConicClasses, FieldsAreStoredAndReadBack) {
    const TVxTorusData data = ThinTorus();
    Object* torus = VxTorus_New(&data);
    ASSERT_NE(torus, nullptr);
    // The axis differs from the z direction that ThinTorus starts with, so reading it back proves
    // the setter worked.
    const Vector3D axis{0, 1, 0};
    EXPECT_EQ(VxTorus_SetOrientation(torus, &axis), kVxSuccess);
    EXPECT_EQ(VxTorus_SetRatio(torus, 0.5f), kVxSuccess);
    Vector3D readAxis{};
    TVxFloat32 ratio = 0;
    EXPECT_EQ(VxTorus_GetOrientation(torus, &readAxis), kVxSuccess);
    EXPECT_EQ(VxTorus_GetRatio(torus, &ratio), kVxSuccess);
    EXPECT_EQ(TestArray(readAxis), TestArray(axis));
    EXPECT_EQ(ratio, 0.5f);
    TVxTorusData read{};
    ASSERT_EQ(VxTorus_GetData(torus, &read), kVxSuccess);
    EXPECT_EQ(read.ratio, 0.5f);
    // GetData fills a record that the caller has to empty, even when its sets are null as they are
    // here.
    EXPECT_EQ(VxTorus_EmptyData(&read), kVxSuccess);
    VxObject_Dispose(torus);

    TVxCylinderData cylinderData = UnitCylinder(kVxCapsNone);
    Object* cylinder = VxCylinder_New(&cylinderData);
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(VxCylinder_SetCaps(cylinder, kVxCapsTop), kVxSuccess);
    TVxCaps caps = 0;
    EXPECT_EQ(VxCylinder_GetCaps(cylinder, &caps), kVxSuccess);
    EXPECT_EQ(caps, kVxCapsTop);
    Object* top = Set({.diffuse = kRed});
    EXPECT_EQ(VxCylinder_SetTopAttributeSet(cylinder, top), kVxSuccess);
    // The cylinder takes a reference of its own, which raises the count from 1 to 2.
    EXPECT_EQ(TestReferenceCount(top), 2);
    Object* held = nullptr;
    EXPECT_EQ(VxCylinder_GetTopAttributeSet(cylinder, &held), kVxSuccess);
    EXPECT_EQ(held, top);
    // The getter added a third reference. Giving it back here lets the count fall to 1 once the
    // slot is cleared.
    VxObject_Dispose(held);
    // Null clears the slot and releases the cylinder's reference at once, without waiting for the
    // cylinder to be disposed of.
    EXPECT_EQ(VxCylinder_SetTopAttributeSet(cylinder, nullptr), kVxSuccess);
    EXPECT_EQ(TestReferenceCount(top), 1);
    VxObject_Dispose(cylinder);
}

} // namespace
