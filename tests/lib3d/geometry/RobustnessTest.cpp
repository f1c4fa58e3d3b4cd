// Failures part-way: every allocation that fails leaves no reference taken
// and nothing allocated; surface shaders in a mesh's face arrays are counted
// references; the array reference routines undo a failed copy.
#include "GeometryTestSupport.h"

#include "lib3d/core/EiMemory.h"
#include "lib3d/metafile/StorageKinds.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

using Robustness = TestGeometryFixture;

// Fails each allocation of op in turn, once and from there on, until op no
// longer meets an injected failure; op reports whether it succeeded and
// cleans up after itself. A failed op must have posted out-of-memory.
void EveryAllocationFailure(const std::function<bool()>& op) {
    // The check runs after op has returned, so op's own clean-up must not replace the posted
    // error.
    TestSweepAllocationFailures(op, [](bool succeeded) {
        if (!succeeded) {
            EXPECT_EQ(TestLastError(), kVxErrorOutOfMemory);
        }
    });
}

// The mesh made first, outside the sweeps, is the target of the later duplicates, reads,
// submissions and SetData. A failed attempt must therefore leave it usable for the next one.
TEST_F(Robustness, TriMeshOperationsSurviveEveryAllocationFailure) {
    Object* meshSet = Set({.ambient = 0.5f});
    Object* vertexSet = Set({.diffuse = ColorRGB{1, 1, 0}});
    TestMeshFixture mesh(meshSet);
    Object* triMesh = VxTriMesh_New(&mesh.data);
    ASSERT_NE(triMesh, nullptr);

    EveryAllocationFailure([&] {
        Object* made = VxTriMesh_New(&mesh.data);
        return made != nullptr && VxObject_Dispose(made) == kVxSuccess;
    });
    EveryAllocationFailure([&] {
        Object* copy = VxObject_Duplicate(triMesh);
        return copy != nullptr && VxObject_Dispose(copy) == kVxSuccess;
    });
    EveryAllocationFailure([&] {
        TVxTriMeshData read{};
        const bool ok = VxTriMesh_GetData(triMesh, &read) == kVxSuccess;
        // EmptyData runs after a failed GetData too, so a failure has to leave read in a state
        // that can be emptied. Starting from zeros covers the case where nothing was written.
        VxTriMesh_EmptyData(&read);
        return ok;
    });
    TestGeometryView view({kVxGeometryTypeTriangle});
    EveryAllocationFailure([&] {
        // A failed attempt may already have recorded one triangle. Without the clear, the count of
        // 2 for the mesh's two triangles would be wrong on the next attempt.
        view.received.clear();
        return TestSubmitObject(triMesh, view) == kVxSuccess && view.received.size() == 2;
    });
    EveryAllocationFailure([&] { return VxTriMesh_SetData(triMesh, &mesh.data) == kVxSuccess; });
    VxObject_Dispose(triMesh);
    // One is the reference the test itself holds; the mesh, its duplicates and the read records
    // must have given theirs back.
    EXPECT_EQ(TestReferenceCount(meshSet), 1);
    EXPECT_EQ(TestReferenceCount(vertexSet), 1);
}

TEST_F(Robustness, PolygonAndPolyLineDecompositionsSurviveEveryAllocationFailure) {
    Object* set = Set({.diffuse = ColorRGB{0, 1, 1}});
    // Null and shared sets are mixed, so both the entries that take a reference and those that
    // take none are passed through the failures.
    TVxVertex3D vertices[4] = {{{0, 0, 0}, set}, {{1, 0, 0}, set}, {{1, 1, 0}, nullptr}, {{0, 1, 0}, set}};
    Object* segments[3] = {set, nullptr, set};
    const TVxPolygonData polygonData{4, vertices, set};
    const TVxPolyLineData polyLineData{4, vertices, segments, set};

    TestGeometryView triangles({kVxGeometryTypeTriangle});
    EveryAllocationFailure([&] {
        Object* polygon = VxPolygon_New(&polygonData);
        triangles.received.clear();
        // Four vertices give two triangles. The failure can hit the creation or the submission, so
        // polygon may be null here or a live object that still has to be disposed.
        const bool ok = polygon != nullptr && TestSubmitObject(polygon, triangles) == kVxSuccess &&
                        triangles.received.size() == 2;
        if (polygon != nullptr) {
            VxObject_Dispose(polygon);
        }
        return ok;
    });
    TestGeometryView lines({kVxGeometryTypeLine});
    EveryAllocationFailure([&] {
        Object* polyLine = VxPolyLine_New(&polyLineData);
        Object* copy = polyLine != nullptr ? VxObject_Duplicate(polyLine) : nullptr;
        lines.received.clear();
        // The copy is submitted, not the original, so an incomplete duplicate shows in the count:
        // an open line of four vertices has three segments.
        const bool ok =
            copy != nullptr && TestSubmitObject(copy, lines) == kVxSuccess && lines.received.size() == 3;
        for (Object* object : {polyLine, copy}) {
            if (object != nullptr) {
                VxObject_Dispose(object);
            }
        }
        return ok;
    });
    EXPECT_EQ(TestReferenceCount(set), 1);
}

TEST_F(Robustness, PolygonalClassesSurviveEveryAllocationFailure) {
    Object* set = Set({.diffuse = ColorRGB{0, 1, 1}});
    TVxVertex3D outer[4] = {{{0, 0, 0}, set}, {{4, 0, 0}, nullptr}, {{4, 4, 0}, set}, {{0, 4, 0}, nullptr}};
    TVxVertex3D hole[4] = {
        {{1, 1, 0}, nullptr}, {{1, 3, 0}, set}, {{3, 3, 0}, nullptr}, {{2, 0.5f, 0}, nullptr}};
    TVxGeneralPolygonContourData contours[2] = {{4, outer}, {4, hole}};
    const TVxGeneralPolygonData polygonData{2, contours, 0, set};
    TVxPolyhedronTriangleData faces[2] = {{{0, 1, 2}, 7, set}, {{0, 2, 3}, 1, nullptr}};
    // The edge joins vertices 0 and 2, the diagonal that faces 0 and 1 share.
    TVxPolyhedronEdgeData edges[1] = {{{0, 2}, {0, 1}, set}};
    const TVxPolyhedronData polyhedronData{4, outer, 1, edges, 2, faces, set};
    TVxVertex3D gridVertices[9];
    for (TVxUns32 i = 0; i < 9; ++i) {
        gridVertices[i] = {{static_cast<float>(i % 3), static_cast<float>(i / 3), 0}, set};
    }
    // A 3 by 3 grid has 2 x 2 cells of two triangles, hence eight facets; the five not listed are
    // null.
    Object* facets[8] = {set, nullptr, set};
    const TVxTriGridData gridData{3, 3, gridVertices, facets, set};

    TestGeometryView triangles({kVxGeometryTypeTriangle});
    const auto submitted = [&](Object* geometry, size_t pieces) {
        triangles.received.clear();
        return geometry != nullptr && TestSubmitObject(geometry, triangles) == kVxSuccess &&
               triangles.received.size() == pieces;
    };
    const auto dispose = [](std::initializer_list<Object*> objects) {
        for (Object* object : objects) {
            if (object != nullptr) {
                VxObject_Dispose(object);
            }
        }
    };
    EveryAllocationFailure([&] {
        Object* polygon = VxGeneralPolygon_New(&polygonData);
        Object* copy = polygon != nullptr ? VxObject_Duplicate(polygon) : nullptr;
        // Outer contour and hole have 4 + 4 vertices, and joining one hole adds two more corners:
        // 8 + 2 - 2 = 8 triangles. The second submission must give the same number, so the first
        // has to leave the copy usable.
        const bool ok = submitted(copy, 8) && submitted(copy, 8);
        dispose({polygon, copy});
        return ok;
    });
    EveryAllocationFailure([&] {
        Object* polyhedron = VxPolyhedron_New(&polyhedronData);
        Object* copy = polyhedron != nullptr ? VxObject_Duplicate(polyhedron) : nullptr;
        TVxPolyhedronData read{};
        const bool ok =
            submitted(copy, 2) && VxPolyhedron_GetData(polyhedron, &read) == kVxSuccess && read.numEdges == 1;
        // The && chain can stop before GetData, and read is then still all zeros when it is
        // emptied.
        VxPolyhedron_EmptyData(&read);
        dispose({polyhedron, copy});
        return ok;
    });
    for (const TVxObjectType drawn : {kVxGeometryTypePolyhedron, kVxGeometryTypeTriMesh}) {
        SCOPED_TRACE(drawn);
        TestGeometryView view({drawn, kVxGeometryTypeTriangle});
        EveryAllocationFailure([&] {
            view.received.clear();
            Object* grid = VxTriGrid_New(&gridData);
            Object* copy = grid != nullptr ? VxObject_Duplicate(grid) : nullptr;
            // The grid arrives whole, as the one drawn object, or as its eight triangles. Either
            // counts as success, so an attempt that falls back to triangles is not reported as
            // failed.
            const bool ok = copy != nullptr && TestSubmitObject(copy, view) == kVxSuccess &&
                            (view.received.size() == 1 || view.received.size() == 8);
            dispose({grid, copy});
            return ok;
        });
    }
    TVxUns8 bits[4] = {0xFF, 0, 0, 0};
    const TVxMarkerData markerData{{0, 0, 0}, 0, 0, {bits, 8, 1, 4, 0}, set};
    EveryAllocationFailure([&] {
        Object* marker = VxMarker_New(&markerData);
        TVxMarkerData read{};
        const bool ok = marker != nullptr && VxMarker_GetData(marker, &read) == kVxSuccess;
        VxMarker_EmptyData(&read);
        dispose({marker});
        return ok;
    });
    unsigned char pixels[16] = {};
    // Made outside the sweep, so that the injected failures meet the marker's allocations and not
    // the storage's; it is disposed only after the last marker that uses it.
    Object* storage = VxMemoryStorage_New(pixels, sizeof(pixels));
    const TVxPixmapMarkerData pixmapData{{0, 0, 0}, 0, 0, {storage, 2, 2, 8, 32, 0, 0, 0}, set};
    EveryAllocationFailure([&] {
        Object* marker = VxPixmapMarker_New(&pixmapData);
        Object* copy = marker != nullptr ? VxObject_Duplicate(marker) : nullptr;
        const bool ok = copy != nullptr;
        dispose({marker, copy});
        return ok;
    });
    VxObject_Dispose(storage);
    EXPECT_EQ(TestReferenceCount(set), 1);
}

TEST_F(Robustness, SurfaceShadersOfFacesAreCountedReferences) {
    Object* shaders[2] = {VxTextureShader_New(nullptr), VxTextureShader_New(nullptr)};
    ASSERT_NE(shaders[0], nullptr);
    TestMeshFixture mesh;
    // One shader per triangle, indexed as the mesh's two triangles are.
    TVxTriMeshAttributeData faceShaders[1] = {{kVxAttributeTypeSurfaceShader, shaders, nullptr}};
    mesh.data.numTriangleAttributeTypes = 1;
    mesh.data.triangleAttributeTypes = faceShaders;

    Object* triMesh = VxTriMesh_New(&mesh.data);
    ASSERT_NE(triMesh, nullptr);
    EXPECT_EQ(TestReferenceCount(shaders[0]), 2);
    Object* copy = VxObject_Duplicate(triMesh);
    ASSERT_NE(copy, nullptr);
    const auto* copied = static_cast<const TVxTriMeshData*>(EiObject_Peek(copy));
    Object* const* copiedShaders = static_cast<Object* const*>(copied->triangleAttributeTypes[0].data);
    // A duplicate gets shaders of its own of the same type, so the count of the original stays at
    // 2: the test's reference and the first mesh's.
    EXPECT_NE(copiedShaders[1], shaders[1]);
    EXPECT_EQ(VxObject_GetLeafType(copiedShaders[1]), VxObject_GetLeafType(shaders[1]));
    EXPECT_EQ(TestReferenceCount(shaders[1]), 2);

    // Each triangle arrives with its own shader in its set.
    TestGeometryView view({kVxGeometryTypeTriangle});
    EXPECT_EQ(TestSubmitObject(triMesh, view), kVxSuccess);
    EXPECT_EQ(view.received.size(), 2u);
    EXPECT_EQ(TestReferenceCount(shaders[1]), 2);

    VxObject_Dispose(triMesh);
    VxObject_Dispose(copy);
    for (Object* shader : shaders) {
        EXPECT_EQ(TestReferenceCount(shader), 1);
        VxObject_Dispose(shader);
    }
}

TEST_F(Robustness, SharingAnAllNullArrayGivesAllNull) {
    Object* source[3] = {};
    // Filled beforehand, so the nulls seen afterwards must have been written by the call.
    Object* destination[3] = {Set({}), Set({}), Set({})};
    EiAPIGuard guard;
    EXPECT_EQ(EiAttributeSetArray_Share(source, destination, 3), kVxSuccess);
    EXPECT_EQ(destination[0], nullptr);
    EXPECT_EQ(destination[2], nullptr);
}

TEST_F(Robustness, FailedDuplicateReleasesTheEntriesMadeBeforeIt) {
    Object* source[3] = {Set({.ambient = 1}), Set({.ambient = 2}), Set({.ambient = 3})};
    EiAPIGuard guard;
    Object* destination[3] = {};
    TestSweepAllocationFailures(
        [&] {
            // Cleared for each attempt, so that pointers released in an earlier one are not taken
            // for entries of this one.
            std::fill(std::begin(destination), std::end(destination), nullptr);
            if (EiAttributeSetArray_Duplicate(source, destination, 3) != kVxSuccess) {
                return false;
            }
            EXPECT_EQ(TestSnapshot(destination[2]), TestSnapshot(source[2]));
            EiAttributeSetArray_Release(destination, 3);
            return true;
        },
        [&](bool done) {
            if (!done) {
                // If the third copy fails, the two made before it have to be released and their
                // slots set back to null.
                for (Object* entry : destination) {
                    EXPECT_EQ(entry, nullptr);
                }
            }
        });
    for (Object* set : source) {
        EXPECT_EQ(TestReferenceCount(set), 1);
    }
}

TEST_F(Robustness, AllocatedMeshRecordGetsItsArraysAndBounds) {
    EiAPIGuard guard;
    auto* data = static_cast<TVxTriMeshData*>(EiMem_AllocateClear(sizeof(TVxTriMeshData)));
    ASSERT_EQ(EiTriMeshData_Allocate(3, 0, 1, data), kVxSuccess);
    EXPECT_TRUE(data->bBox.isEmpty);
    EXPECT_EQ(data->edges, nullptr);
    // The extremes are spread over the points: x runs from point 1 to point 0, y from point 0 to
    // point 1, and the largest z comes from point 2, so a bound taken from one point alone is
    // caught.
    data->points[0] = {1, -1, 0};
    data->points[1] = {-2, 4, 0};
    data->points[2] = {0, 0, 3};
    data->triangles[0] = {{0, 1, 2}};
    EiTriMeshData_ComputeBounds(data);
    EXPECT_FALSE(data->bBox.isEmpty);
    EXPECT_EQ(TestArray(data->bBox.min), TestArray(Point3D{-2, -1, 0}));
    EXPECT_EQ(TestArray(data->bBox.max), TestArray(Point3D{1, 4, 3}));
    Object* triMesh = EiTriMesh_NewFromData(data, kVxFalse);
    ASSERT_NE(triMesh, nullptr);
    // The mesh holds this very record and not a copy, so disposing the mesh also ends data; the
    // test does not free it.
    EXPECT_EQ(EiObject_Peek(triMesh), data);
    EiObject_Dispose(triMesh);

    // A failing allocation empties and frees the record.
    auto* failing = static_cast<TVxTriMeshData*>(EiMem_AllocateClear(sizeof(TVxTriMeshData)));
    // Set after the record itself is allocated, so only the arrays can fail. The call with -1 ends
    // the injection before later tests allocate.
    EiMem_FailAllocationAfter(1);
    EXPECT_EQ(EiTriMeshData_Allocate(3, 2, 1, failing), kVxFailure);
    EiMem_FailAllocationAfter(-1);
}

} // namespace
