// The full decomposition: vertex splitting between faces with different
// surface values, face planes, refreshes after attribute edits, values seen
// in place through sets that grow, submission as triangles and bounds.
#include "GeometryTestSupport.h"

#include "lib3d/geometry/EiFullDecomp.h"

namespace {

constexpr ColorRGB kRed{1, 0, 0};
constexpr ColorRGB kGreen{0, 1, 0};
constexpr ColorRGB kBlue{0, 0, 1};

// One face is a run of triangles under a single attribute set, which may be null. The set is
// borrowed: the decomposition takes its own reference to it.
struct TestFace {
    std::vector<std::array<TVxUns32, 3>> triangles;
    Object* set;
};

// A maker as the Mesh is one: points it owns, one vertex per point, faces
// of triangles; built and stamped.
class FullDecomp : public TestGeometryFixture {
protected:
    // Tests that do not fill decomp leave it null. It is disposed of before the base class cleans
    // up, while the sets it refers to and the points it points into still exist.
    void TearDown() override {
        if (decomp != nullptr) {
            VxObject_Dispose(decomp);
        }
        TestGeometryFixture::TearDown();
    }

    // Counts the triangles and vertices, makes the object, fills in all points, sets and
    // triangles, and only then builds and stamps it. The build resolves what it finds in the
    // record, so anything filled in later would be missed. The returned data belongs to decomp and
    // must not be freed by the caller.
    TVxFullDecompData* Make(const std::vector<TestFace>& faces, Object* geometrySet = nullptr,
                            std::vector<Object*> vertexSets = {}) {
        TVxFullDecompCounts counts{};
        for (const TestFace& face : faces) {
            counts.numTriangles += static_cast<TVxUns32>(face.triangles.size());
        }
        counts.numVertices = static_cast<TVxUns32>(points.size());
        decomp = EiFullDecomp_New(&counts);
        EXPECT_NE(decomp, nullptr);
        TVxFullDecompData* data = EiFullDecomp_GetData(decomp);
        EiAttributeSet_Share(geometrySet, &data->geometryAttributeSet);
        // Tests may name sets for the first few vertices only; the rest are padded with null so
        // that there is one entry per point.
        vertexSets.resize(points.size());
        for (size_t v = 0; v < points.size(); ++v) {
            // The record keeps a pointer into points, not a copy. A test that needs another point
            // must add it before calling Make, since growing the vector can move its elements.
            data->vertices[v].point = &points[v];
            EiAttributeSet_Share(vertexSets[v], &data->vertices[v].vertexAttributeSet);
        }
        TVxUns32 t = 0;
        for (const TestFace& face : faces) {
            // t runs on over all faces while k starts again in each, so faceStart marks the first
            // triangle of a face: faces of two and one triangles give 1, 0, 1.
            for (size_t k = 0; k < face.triangles.size(); ++k, ++t) {
                TVxFullDecompTriangle& triangle = data->triangles[t];
                std::copy(face.triangles[k].begin(), face.triangles[k].end(), triangle.vertexIndices);
                EiAttributeSet_Share(face.set, &triangle.faceAttributeSet);
                triangle.faceStart = k == 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(EiFullDecomp_Build(data), kVxSuccess);
        // The stamp is taken after the build. A later edit of a set raises the edit index above
        // it, and that is how stale data can be told from current data.
        EiFullDecomp_Stamp(decomp);
        return data;
    }

    // Goes through the triangle's current index every time, because splitting redirects corners: a
    // corner given as vertex 0 may be found at vertex 6 after the build.
    const TVxFullDecompVertex& Corner(TVxUns32 triangle, int k) {
        const TVxFullDecompData* data = EiFullDecomp_GetData(decomp);
        return data->vertices[data->triangles[triangle].vertexIndices[k]];
    }
    std::array<float, 3> Diffuse(TVxUns32 triangle, int k) {
        return TestArray(*Corner(triangle, k).diffuseColor);
    }

    // Points 0 to 3 form a unit square at z = 0 and point 4 extends its lower side. Point 5 is the
    // only one off that plane, which gives the bounds some depth.
    std::vector<Point3D> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 1}};
    Object* decomp = nullptr;
};

TEST_F(FullDecomp, RecordStartsFromTheLibraryDefaults) {
    const TVxFullDecompCounts counts{1, 3, 0, 0, 1, 0};
    TVxFullDecompData* data = EiFullDecompData_New(&counts);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(TestArray(data->defaultDiffuseColor), TestArray(ColorRGB{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(TestArray(data->defaultSpecularColor), TestArray(ColorRGB{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(TestArray(data->defaultTransparencyColor), TestArray(ColorRGB{1, 1, 1}));
    EXPECT_EQ(data->defaultAmbientCoefficient, 1.0f);
    EXPECT_EQ(data->defaultSpecularControl, 4.0f);
    EXPECT_EQ(data->defaultHighlightState, 0u);
    // The record holds defaults from the start, but a vertex points to no value until a build has
    // resolved it.
    EXPECT_EQ(data->vertices[2].diffuseColor, nullptr);
    EiFullDecompData_Dispose(data);
}

TEST_F(FullDecomp, SharedVertexIsSplitSoThatEachFaceResolvesToItsOwnValues) {
    // This set has a normal but no surface value, so its face resolves to the defaults and claims
    // no vertex.
    Object* plain = Set({.normal = Vector3D{0, 0, 1}});
    Object* red = Set({.diffuse = kRed});
    const TVxFullDecompData* data = Make({{{{0, 1, 2}}, plain}, {{{0, 2, 3}}, red}});
    // The red face claims 0, 2 and 3; the plain face's corners at 0 and 2
    // get copies of their own, after the six vertices.
    EXPECT_EQ(data->numVertices, 8u);
    EXPECT_EQ(data->built, 1u);
    // Corners 0 and 2 are shared with the red face and move to the copies 6 and 7. Corner 1
    // belongs to this face alone and keeps its index.
    EXPECT_EQ(std::vector<TVxUns32>(data->triangles[0].vertexIndices, data->triangles[0].vertexIndices + 3),
              (std::vector<TVxUns32>{6, 1, 7}));
    const Point3D* plainPoints[3] = {&points[0], &points[1], &points[2]};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The address is compared, not the colour: a value that no set supplies is resolved to the
        // default stored in the record itself.
        EXPECT_EQ(Corner(0, k).diffuseColor, &data->defaultDiffuseColor);
        // A split vertex still refers to the original point, so the geometry is not duplicated.
        EXPECT_EQ(Corner(0, k).point, plainPoints[k]);
        EXPECT_EQ(Diffuse(1, k), TestArray(kRed));
        EXPECT_EQ(*Corner(1, k).ambientCoefficient, 1.0f);
    }
}

TEST_F(FullDecomp, DegenerateFirstTriangleGivesItsFaceThePlaneNormalX) {
    points.push_back({3, 0, 0}); // 6: on the line of 1 and 4
    const TVxFullDecompData* data = Make({{{{1, 4, 6}, {1, 4, 5}}, nullptr}, {{{0, 1, 2}}, nullptr}});
    ASSERT_EQ(data->numFaces, 2u);
    // Points 1, 4 and 6 lie on one line, so the first triangle yields no normal. The face does not
    // try its second triangle, which has area, but falls back to the x axis.
    EXPECT_EQ(TestArray(data->facePlanes[0].normal), TestArray(Vector3D{1, 0, 0}));
    EXPECT_EQ(TestArray(data->facePlanes[1].normal), TestArray(Vector3D{0, 0, 1}));
    EXPECT_FLOAT_EQ(data->facePlanes[1].constant, 0);
}

TEST_F(FullDecomp, RefreshResolvesTheChangedFacesOnly) {
    Object* first = Set({.normal = Vector3D{0, 0, 1}});
    Object* second = Set({.normal = Vector3D{0, 0, 1}});
    Object* blue = Set({.diffuse = kBlue});
    // Vertex 1 is shared by the first two faces, which claim nothing.
    TVxFullDecompData* data = Make({{{{0, 1, 3}}, first}, {{{1, 2, 3}}, second}, {{{2, 4, 5}}, blue}});
    // Copied by value, so that the comparison after the refresh does not depend on the vertex
    // array staying where it was.
    const TVxFullDecompVertex firstBefore[3] = {Corner(0, 0), Corner(0, 1), Corner(0, 2)};
    const ColorRGB green = kGreen;
    // The face had no diffuse colour and its corners point to the default, so this new attribute
    // cannot show through the existing pointers; it takes a refresh.
    ASSERT_EQ(VxAttributeSet_Add(second, kVxAttributeTypeDiffuseColor, &green), kVxSuccess);
    EXPECT_GT(EiAttributeSet_GetLastEditIndex(), data->stamp);

    ASSERT_EQ(EiFullDecomp_Refresh(decomp, nullptr), kVxSuccess);
    EXPECT_EQ(data->stamp, EiAttributeSet_GetLastEditIndex());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Diffuse(1, k), TestArray(kGreen));
        EXPECT_EQ(Diffuse(2, k), TestArray(kBlue));
        EXPECT_EQ(Corner(0, k).diffuseColor, firstBefore[k].diffuseColor);
        EXPECT_EQ(Corner(0, k).diffuseColor, &data->defaultDiffuseColor);
    }
    // Both corners started out as vertex 1. Now that the second face has a colour and the first
    // has none, they can no longer share a vertex.
    EXPECT_NE(data->triangles[0].vertexIndices[1], data->triangles[1].vertexIndices[0]);

    // Nothing edited since: nothing to do.
    const TVxUns32 vertices = data->numVertices;
    // Passing another geometry set still replaces the old one, although nothing was edited and the
    // vertices stay as they are.
    ASSERT_EQ(EiFullDecomp_Refresh(decomp, first), kVxSuccess);
    EXPECT_EQ(data->numVertices, vertices);
    EXPECT_EQ(data->geometryAttributeSet, first);
}

TEST_F(FullDecomp, InPlaceEditsAreSeenAndGrowingSetsLeaveEveryPointerValid) {
    Object* face = Set({.diffuse = kRed});
    Object* vertexSet = Set({.ambient = 0.25f});
    const TVxFullDecompData* data = Make({{{{0, 1, 2}}, face}}, nullptr, {vertexSet, nullptr, nullptr});
    const ColorRGB changed{0.25f, 0.5f, 0.75f};
    // The set already has a diffuse colour, so this overwrites it in place. The corner points into
    // the set and shows the new value without a refresh.
    ASSERT_EQ(VxAttributeSet_Add(face, kVxAttributeTypeDiffuseColor, &changed), kVxSuccess);
    EXPECT_EQ(Diffuse(0, 1), TestArray(changed));
    EXPECT_EQ(*Corner(0, 0).ambientCoefficient, 0.25f);

    // Every other attribute arrives in both sets; the resolved pointers still
    // read their values (AddressSanitizer would see a moved block).
    const Param2D uv{0.5f, 0.5f};
    const Vector3D normal{0, 1, 0};
    const float control = 8;
    const TVxUns32 highlight = 1;
    for (Object* set : {face, vertexSet}) {
        VxAttributeSet_Add(set, kVxAttributeTypeSurfaceUV, &uv);
        VxAttributeSet_Add(set, kVxAttributeTypeShadingUV, &uv);
        VxAttributeSet_Add(set, kVxAttributeTypeNormal, &normal);
        VxAttributeSet_Add(set, kVxAttributeTypeSpecularColor, &changed);
        VxAttributeSet_Add(set, kVxAttributeTypeSpecularControl, &control);
        VxAttributeSet_Add(set, kVxAttributeTypeTransparencyColor, &changed);
        VxAttributeSet_Add(set, kVxAttributeTypeHighlightState, &highlight);
    }
    const float ambient = 0.75f;
    VxAttributeSet_Add(vertexSet, kVxAttributeTypeAmbientCoefficient, &ambient);
    EXPECT_EQ(Diffuse(0, 1), TestArray(changed));
    EXPECT_EQ(*Corner(0, 0).ambientCoefficient, 0.75f);
    // This corner has no vertex set and the face set never receives an ambient value, so it still
    // reads the library default.
    EXPECT_EQ(*Corner(0, 1).ambientCoefficient, 1.0f);
    EXPECT_EQ(Corner(0, 0).point, &points[0]);
    // The normals came after the build, and without a refresh the flag keeps what the build found.
    EXPECT_EQ(data->vertexNormalsPresent, 0u);
}

TEST_F(FullDecomp, SubmitsItsTrianglesWithTheFaceSetsOverTheGeometrySet) {
    Object* geometrySet = Set({.transparency = ColorRGB{0.5f, 0.5f, 0.5f}, .ambient = 0.5f});
    Object* red = Set({.diffuse = kRed, .ambient = 0.25f});
    Object* corner = Set({.normal = Vector3D{0, 0, 1}});
    Make({{{{0, 1, 2}, {0, 2, 3}}, red}, {{{1, 4, 5}}, nullptr}}, geometrySet, {corner});
    TestGeometryView view({kVxGeometryTypeTriangle});
    ASSERT_EQ(TestSubmitObject(decomp, view), kVxSuccess);
    ASSERT_EQ(view.received.size(), 3u);
    // The expected merge: the face's ambient 0.25 wins over the geometry's 0.5, and the
    // transparency, which the face lacks, comes from the geometry.
    TestSetSnapshot both;
    both.exists = true;
    both.diffuse = TestArray(kRed);
    both.transparency = TestArray(ColorRGB{0.5f, 0.5f, 0.5f});
    both.ambient = 0.25f;
    EXPECT_EQ(view.received[0].set, both);
    EXPECT_EQ(view.received[1].set, both);
    EXPECT_EQ(view.received[2].set, TestSnapshot(geometrySet));
    EXPECT_EQ(view.received[1].vertices[2].point, TestArray(points[3]));
    EXPECT_EQ(view.received[0].vertices[0].set.normal, TestArray(Vector3D{0, 0, 1}));
    // One reference is the test's and the face's two triangles hold one each; the submission keeps
    // none.
    EXPECT_EQ(TestReferenceCount(red), 3);
}

TEST_F(FullDecomp, BoundsAreTheBoxOfItsVertices) {
    const TVxFullDecompData* data = Make({{{{0, 1, 2}}, nullptr}, {{{1, 4, 5}}, nullptr}});
    const BoundingBox box = TestBoundObject(decomp);
    EXPECT_FALSE(box.isEmpty);
    EXPECT_EQ(TestArray(box.min), TestArray(Point3D{0, 0, 0}));
    EXPECT_EQ(TestArray(box.max), TestArray(Point3D{2, 1, 1}));
    EXPECT_EQ(TestArray(data->boundingCorners[0]), TestArray(Point3D{0, 0, 0}));
    // The index of a corner chooses the maximum per axis, with 4 for x, 2 for y and 1 for z:
    // corner 4 has the largest x only, and corner 7 the largest of all three.
    EXPECT_EQ(TestArray(data->boundingCorners[1]), TestArray(Point3D{0, 0, 1}));
    EXPECT_EQ(TestArray(data->boundingCorners[2]), TestArray(Point3D{0, 1, 0}));
    EXPECT_EQ(TestArray(data->boundingCorners[4]), TestArray(Point3D{2, 0, 0}));
    EXPECT_EQ(TestArray(data->boundingCorners[7]), TestArray(Point3D{2, 1, 1}));
}

TEST_F(FullDecomp, TriangleNamingAVertexThatIsNotThereIsRefused) {
    const TVxFullDecompCounts counts{1, 3, 0, 0, 0, 0};
    decomp = EiFullDecomp_New(&counts);
    ASSERT_NE(decomp, nullptr);
    TVxFullDecompData* data = EiFullDecomp_GetData(decomp);
    for (TVxUns32 v = 0; v < 3; ++v) {
        data->vertices[v].point = &points[v];
    }
    // With three vertices the valid indices are 0 to 2, so 3 is the first one outside. Every point
    // is set, which leaves this index as the only reason to refuse.
    data->triangles[0] = {{0, 1, 3}, nullptr, 1};
    EXPECT_EQ(EiFullDecomp_Build(data), kVxFailure);
    EXPECT_EQ(TestLastError(), kVxErrorInvalidParameter);
    EXPECT_EQ(data->built, 0u);
}

TEST_F(FullDecomp, BuildAndRefreshSurviveEveryAllocationFailure) {
    Object* plain = Set({.normal = Vector3D{0, 0, 1}});
    Object* red = Set({.diffuse = kRed});
    // The step reports true only if the making, the build and the refresh all succeeded. The two
    // sets are made outside it, so their reference counts can be compared at the end.
    TestSweepAllocationFailures([&] {
        TVxFullDecompCounts counts{2, 4, 0, 0, 0, 0};
        Object* made = EiFullDecomp_New(&counts);
        if (made == nullptr) {
            return false;
        }
        TVxFullDecompData* data = EiFullDecomp_GetData(made);
        for (TVxUns32 v = 0; v < 4; ++v) {
            data->vertices[v].point = &points[v];
        }
        // The triangle owns the reference taken here, and disposing of the object gives it back.
        data->triangles[0] = {{0, 1, 2}, EiShared_GetReference(plain), 1};
        data->triangles[1] = {{0, 2, 3}, EiShared_GetReference(red), 1};
        const bool built = EiFullDecomp_Build(data) == kVxSuccess;
        VxAttributeSet_Add(plain, kVxAttributeTypeDiffuseColor, &kGreen);
        // The refresh runs only on a record whose build succeeded.
        const bool refreshed = built && EiFullDecomp_Refresh(made, nullptr) == kVxSuccess;
        // Disposal follows a failed build or refresh as well, so a half-built record must release
        // everything it took; a reference left behind would show in the counts below.
        EiObject_Dispose(made);
        return refreshed;
    });
    EXPECT_EQ(TestReferenceCount(plain), 1);
    EXPECT_EQ(TestReferenceCount(red), 1);
}

} // namespace
