// The geometry test view.
#include "GeometryTestSupport.h"

#include "lib3d/core/EiShared.h"
#include "lib3d/core/math/EiMath.h"

#include <algorithm>

namespace {

// Turns what a renderer is given into plain values that tests can compare later. The view's
// constructor hooks iRecord to the recording renderer, and a submit then lands there, where
// positions, attribute sets and mesh arrays are copied into a TestReceived. TestSnapshot does the
// same for a single attribute set. The remaining helpers submit or bound an object inside an API
// guard, make attribute sets and read reference counts.
template <typename T> std::optional<std::array<float, 3>> iTriple(Object* set, TVxAttributeType type) {
    T value;
    // Asks before getting, so an absent attribute ends as no value and Get is not tried for it.
    if (!EiAttributeSet_Contains(set, type) || !EiAttributeSet_Get(set, type, &value)) {
        return std::nullopt;
    }
    return TestArray(value);
}

// The values of the attribute array of a type, or none.
template <size_t N>
std::vector<std::array<float, N>> iArray(const TVxTriMeshAttributeData* attributes, TVxUns32 numTypes,
                                         TVxAttributeType type, TVxUns32 count) {
    std::vector<std::array<float, N>> values;
    for (TVxUns32 t = 0; t < numTypes; ++t) {
        if (attributes[t].attributeType == type) {
            // Elements are read as N packed floats: with N = 3, element 2 is floats 6 to 8. The
            // use flags are not consulted, so the value of an entry marked unused is copied as
            // well.
            const auto* array = static_cast<const float*>(attributes[t].data);
            for (TVxUns32 i = 0; i < count; ++i) {
                std::array<float, N> value;
                std::copy(array + i * N, array + i * N + N, value.begin());
                values.push_back(value);
            }
        }
    }
    return values;
}

// Copies every array by value, so the result stays good after the submitted record is gone.
TestReceivedMesh iMesh(const TVxTriMeshData* data) {
    TestReceivedMesh mesh;
    for (TVxUns32 i = 0; i < data->numPoints; ++i) {
        mesh.points.push_back(TestArray(data->points[i]));
    }
    for (TVxUns32 t = 0; t < data->numTriangles; ++t) {
        const TVxUns32* p = data->triangles[t].pointIndices;
        mesh.triangles.push_back({p[0], p[1], p[2]});
    }
    for (TVxUns32 e = 0; e < data->numEdges; ++e) {
        const TVxTriMeshEdgeData& edge = data->edges[e];
        // Point indices come first, then triangle indices. The 64-bit elements take both kinds
        // without narrowing.
        mesh.edges.push_back(
            {edge.pointIndices[0], edge.pointIndices[1], edge.triangleIndices[0], edge.triangleIndices[1]});
    }
    mesh.normals = iArray<3>(data->vertexAttributeTypes, data->numVertexAttributeTypes,
                             kVxAttributeTypeNormal, data->numPoints);
    mesh.uvs = iArray<2>(data->vertexAttributeTypes, data->numVertexAttributeTypes, kVxAttributeTypeSurfaceUV,
                         data->numPoints);
    // Triangle attributes have one element per triangle, unlike the vertex arrays above. Passing
    // the wrong count would lose entries or read past the array.
    mesh.triangleNormals = iArray<3>(data->triangleAttributeTypes, data->numTriangleAttributeTypes,
                                     kVxAttributeTypeNormal, data->numTriangles);
    // The box as the record states it, not worked out from the points.
    mesh.bounds = data->bBox;
    return mesh;
}

void iRecord(TestGeometryView* recorder, TVxObjectType type, Object* geometry, const void* data) {
    // Runs while the submitted record is live and before it is added, so received then holds just
    // the earlier geometries.
    if (recorder->inspect) {
        recorder->inspect(type, geometry, data);
    }
    TestReceived received{type, geometry != nullptr, {}, {}};
    // Kept for comparing addresses. No reference is taken, so the object may be gone when a test
    // looks at it.
    received.object = geometry;
    const auto vertices = [&](const TVxVertex3D* list, TVxUns32 count, Object* set) {
        for (TVxUns32 i = 0; i < count; ++i) {
            received.vertices.push_back({TestArray(list[i].point), TestSnapshot(list[i].attributeSet)});
        }
        received.set = TestSnapshot(set);
    };
    // A type without a branch here is still recorded, with its type and object but no vertices,
    // set or mesh.
    if (received.type == kVxGeometryTypeTriangle) {
        const auto* triangle = static_cast<const TVxTriangleData*>(data);
        vertices(triangle->vertices, 3, triangle->triangleAttributeSet);
    } else if (received.type == kVxGeometryTypeLine) {
        const auto* line = static_cast<const TVxLineData*>(data);
        vertices(line->vertices, 2, line->lineAttributeSet);
    } else if (received.type == kVxGeometryTypePoint) {
        const auto* point = static_cast<const TVxPointData*>(data);
        // Wraps the position as a vertex without a set. The point's own set is recorded as the
        // whole-geometry set, the same place as for the other types.
        const TVxVertex3D vertex{point->point, nullptr};
        vertices(&vertex, 1, point->pointAttributeSet);
    } else if (received.type == kVxGeometryTypePolygon) {
        const auto* polygon = static_cast<const TVxPolygonData*>(data);
        vertices(polygon->vertices, polygon->numVertices, polygon->polygonAttributeSet);
    } else if (received.type == kVxGeometryTypePolyLine) {
        const auto* polyLine = static_cast<const TVxPolyLineData*>(data);
        vertices(polyLine->vertices, polyLine->numVertices, polyLine->polyLineAttributeSet);
    } else if (received.type == kVxGeometryTypeTriMesh) {
        const auto* mesh = static_cast<const TVxTriMeshData*>(data);
        received.mesh = iMesh(mesh);
        received.set = TestSnapshot(mesh->triMeshAttributeSet);
    }
    recorder->received.push_back(received);
}

} // namespace

TestGeometryView::TestGeometryView(std::initializer_list<TVxObjectType> drawn)
    : TestGeometryView(drawn, nullptr, nullptr) {}

TestGeometryView::TestGeometryView(std::initializer_list<TVxObjectType> drawn, Object* drawContext,
                                   Object* camera)
    : view(TestRendererOptions{.geometries = drawn}) {
    // The hook keeps the address of this object, which must therefore stay where it is. It is
    // installed before the pass starts, so no geometry is missed. The view member is declared last
    // and so destroyed first, while received and inspect still exist.
    view.Recorder().onGeometry = [this](TVxObjectType type, Object* geometry, const void* data) {
        iRecord(this, type, geometry, data);
    };
    EXPECT_EQ(EiView_SetDrawContext(view.Handle(), drawContext), kVxSuccess);
    view.SetCamera(camera);
    // Draw context and camera are in place before this, and a test can submit as soon as the
    // constructor returns.
    view.StartPass();
}

TestSetSnapshot TestSnapshot(Object* set) {
    TestSetSnapshot snapshot;
    if (set == nullptr) {
        return snapshot;
    }
    // Tells an empty set from no set: both have no values, but they compare unequal.
    snapshot.exists = true;
    snapshot.diffuse = iTriple<ColorRGB>(set, kVxAttributeTypeDiffuseColor);
    snapshot.normal = iTriple<Vector3D>(set, kVxAttributeTypeNormal);
    snapshot.transparency = iTriple<ColorRGB>(set, kVxAttributeTypeTransparencyColor);
    Param2D uv;
    if (EiAttributeSet_Contains(set, kVxAttributeTypeSurfaceUV) &&
        EiAttributeSet_Get(set, kVxAttributeTypeSurfaceUV, &uv)) {
        snapshot.uv = std::array<float, 2>{uv.u, uv.v};
    }
    float ambient = 0;
    if (EiAttributeSet_Contains(set, kVxAttributeTypeAmbientCoefficient) &&
        EiAttributeSet_Get(set, kVxAttributeTypeAmbientCoefficient, &ambient)) {
        snapshot.ambient = ambient;
    }
    return snapshot;
}

TVxStatus TestSubmitObject(Object* geometry, TestGeometryView& view) {
    EiAPIGuard guard;
    // If the library could not be entered, nothing is submitted and the caller sees a plain
    // failure.
    return guard ? EiGeometry_SubmitObject(geometry, view.View()) : kVxFailure;
}

BoundingBox TestBoundObject(Object* geometry) {
    EiAPIGuard guard;
    // Starts out empty, so a view that could not be made or started gives an empty box, which a
    // test can tell from real bounds.
    BoundingBox box{{0, 0, 0}, {0, 0, 0}, kVxTrue};
    Object* view = EiObjectHierarchy_NewObject(EiView_GetClass(), nullptr);
    if (view != nullptr && EiView_StartBoundingBox(view, kVxComputeBoundsExact)) {
        EiGeometry_SubmitObject(geometry, view);
        // One traversal has to be enough: there is no retraverse loop, and another status than
        // done fails the test.
        EXPECT_EQ(EiView_EndBoundingBox(view, &box), kVxViewStatusDone);
    }
    if (view != nullptr) {
        EiObject_Dispose(view);
    }
    return box;
}

// The caller owns the set, unless it was made through the fixture's Set. Tests pass temporary
// values and read the set afterwards, so it does not depend on them staying alive.
Object* TestNewSet(const TestSetValues& values) {
    Object* set = VxAttributeSet_New();
    if (values.diffuse) {
        VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &*values.diffuse);
    }
    if (values.normal) {
        VxAttributeSet_Add(set, kVxAttributeTypeNormal, &*values.normal);
    }
    if (values.transparency) {
        VxAttributeSet_Add(set, kVxAttributeTypeTransparencyColor, &*values.transparency);
    }
    if (values.ambient) {
        VxAttributeSet_Add(set, kVxAttributeTypeAmbientCoefficient, &*values.ambient);
    }
    return set;
}

// Built without library calls, as the expected side of a comparison with TestSnapshot. The UV
// stays absent because TestSetValues has none.
TestSetSnapshot TestSnapshotOf(const TestSetValues& values) {
    TestSetSnapshot snapshot;
    snapshot.exists = true;
    if (values.diffuse) {
        snapshot.diffuse = TestArray(*values.diffuse);
    }
    if (values.normal) {
        snapshot.normal = TestArray(*values.normal);
    }
    if (values.transparency) {
        snapshot.transparency = TestArray(*values.transparency);
    }
    // Both sides are optional floats, so an absent value carries over without a test.
    snapshot.ambient = values.ambient;
    return snapshot;
}

TVxInt32 TestReferenceCount(Object* object) {
    // Reads the count in place without changing it. The object must still be alive, so a test
    // keeps a reference of its own while it counts.
    return EiShared_GetData(object)->referenceCount;
}
