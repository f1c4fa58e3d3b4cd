// Decomposing a Mesh for the view: one TriMesh of the whole mesh, cached in
// the mesh while no set it uses changes, or every face on its own when the
// renderer does not draw TriMesh or the TriMesh cannot be made.
//
// Point numbering (also of the full decomposition): vertex i is point i,
// corner k is point V + k, and the points the triangulator makes follow
// from V + C on, face after face. A face vertex uses its corner's point when
// it has a corner with a set in that face.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiTriangulator.h"
#include "lib3d/geometry/mesh/EiMeshDecompose.h"
#include "lib3d/geometry/mesh/EiMeshFormat.h"
#include "lib3d/view/EiView.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// A type's number is its index in the arrays below, so the count is the last type plus one, and
// slots below the first type stay unlisted.
constexpr TVxUns32 kFirstStandard = kVxAttributeTypeSurfaceUV;
constexpr TVxUns32 kLastStandard = kVxAttributeTypeHighlightState;
constexpr TVxUns32 kStandardCount = kLastStandard + 1;

// A missing set counts as edit index 0. As stamps are unsigned, it can never look newer than one.
TVxUns32 iEditIndex(Object* set) {
    return set != nullptr ? EiShared_GetData(set)->editIndex : 0;
}

// The values of one attribute type over the points, edges or triangles.
struct iAttributeArray {
    // Set once some set in the mesh holds the type. Values and presence flags are meaningful for
    // listed types alone.
    bool listed = false;
    // Bytes per value. The values lie packed in one char array: with size 8, element 3 starts at
    // byte 24.
    TVxUns32 size = 0;
    EiMeshArray<char> values;
    EiMeshArray<char> present;

    // Takes the new total, not an increment. Has() depends on added entries of the presence array
    // reading as zero.
    bool Grow(TVxUns32 count) { return values.Resize(count * size) && present.Resize(count); }
    bool Has(TVxUns32 i) const { return present[i] != 0; }
    void* At(TVxUns32 i) { return &values[i * size]; }
    // Copies size bytes, so the value must be of this array's type, and the array must already
    // have grown past i.
    void Set(TVxUns32 i, const void* value) {
        memcpy(At(i), value, size);
        present[i] = 1;
    }
};

// One table per kind of element. Every set has to go through List before Copy is used, because
// Copy skips types that are not listed yet.
struct iAttributeArrays {
    iAttributeArray types[kStandardCount];

    // Lists the types of a set; false for a type this conversion cannot
    // carry (the surface shader and the types of hosts and plug-ins).
    bool List(Object* set, TVxUns32 count) {
        // An element without a set adds no types, which is not a failure.
        if (set == nullptr) {
            return true;
        }
        // The walk starts from the none type and ends when the none type comes back.
        TVxAttributeType type = kVxAttributeTypeNone;
        while (EiAttributeSet_GetNextAttributeType(set, &type) && type != kVxAttributeTypeNone) {
            // One such type anywhere makes the whole conversion fail, so the caller falls back to
            // submitting faces, where the sets go along whole.
            if (type < TVxAttributeType(kFirstStandard) || type > TVxAttributeType(kLastStandard)) {
                return false;
            }
            iAttributeArray& a = types[type];
            // The first set with a type sizes the array for all elements. Callers that do not know
            // their element count yet pass 0 and call Grow later.
            if (!a.listed) {
                a.listed = true;
                a.size = EiAttributeType_SlotSize(type);
                if (!a.Grow(count)) {
                    return false;
                }
            }
        }
        return true;
    }
    bool Grow(TVxUns32 count) {
        for (iAttributeArray& a : types) {
            if (a.listed && !a.Grow(count)) {
                return false;
            }
        }
        return true;
    }
    // The values of a set (its own, not inherited) at an element.
    void Copy(Object* set, TVxUns32 i) {
        if (set == nullptr) {
            return;
        }
        // Elements whose set lacks a listed type keep their presence flag at 0. The Complete steps
        // look for these gaps.
        for (TVxUns32 type = kFirstStandard; type <= kLastStandard; ++type) {
            if (types[type].listed && EiAttributeSet_Contains(set, type)) {
                types[type].Set(i, EiAttributeSet_GetPointer(set, type));
            }
        }
    }
};

// Fills what is still missing from the mesh set, then from the view's
// current set (noted in the mesh); false when something stays missing.
bool iFillFrom(EiMeshPrivate* mesh, Object* view, iAttributeArray& a, TVxUns32 type, TVxUns32 count) {
    // With a count of 0 nothing is missing, so a type listed for no elements passes at once.
    const auto missing = [&] {
        for (TVxUns32 i = 0; i < count; ++i) {
            if (!a.Has(i)) {
                return true;
            }
        }
        return false;
    };
    // Writes just the gaps, so a value set earlier, from a closer source, is never replaced by a
    // more general one.
    const auto fill = [&](Object* set) {
        if (set == nullptr || !EiAttributeSet_Contains(set, type)) {
            return;
        }
        const void* value = EiAttributeSet_GetPointer(set, type);
        for (TVxUns32 i = 0; i < count; ++i) {
            if (!a.Has(i)) {
                a.Set(i, value);
            }
        }
    };
    if (!missing()) {
        return true;
    }
    fill(mesh->attributeSet);
    if (!missing()) {
        return true;
    }
    Object* state = nullptr;
    // The view is asked only when the mesh set left gaps. The flag is raised even if the state
    // lacks the type, and it makes EiMesh_IsDecompositionValid compare the state's edit index too.
    if (view != nullptr && EiView_GetAttributeSetState(view, &state) && state != nullptr) {
        fill(state);
        mesh->flags |= kEiMeshUsedViewState;
    }
    EiAttributeSet_Release(&state);
    return !missing();
}

// With 8 vertices, a vertex with index 5 gives point 5 in a face where it has no corner, and point
// 10 where it has corner 2.
TVxUns32 iPointOf(const EiMeshPrivate* mesh, const EiMeshElement* vertex, const EiMeshElement* face) {
    const EiMeshCorner* corner = EiMesh_FindCorner(vertex, face);
    return corner != nullptr ? mesh->numVertices + corner->index : TVxUns32(vertex->index);
}

} // namespace

// ---------------------------------------------------------------------------
// Triangulation of one face

TVxStatus EiMesh_TriangulateFace(const EiMeshPrivate* mesh, const EiMeshElement* face, TVxUns32 firstNewPoint,
                                 EiMeshFaceTriangles* out) {
    // Callers reuse one result object from face to face, so whatever the last face left is dropped
    // first.
    out->triangles.Clear();
    out->newPoints.Clear();
    out->newSets.Clear();
    TVxPlaneEquation plane{};
    {
        Point3D* points;
        TVxUns32 count;
        // On success the point array belongs to this block, which frees it once the plane is
        // known.
        if (!EiMesh_GatherFacePoints(face, &points, &count)) {
            return kVxFailure;
        }
        // A face without a usable plane, such as one whose points lie on a line, gets the x axis
        // as its normal, so later steps still have a direction.
        if (!EiPolygon_PlaneEquation(count, points, &plane, sizeof(Point3D))) {
            plane.normal = {1, 0, 0};
        }
        EiMem_Free(points);
    }
    out->plane = plane;
    // Several contours or a known non-convex outline need the triangulator. Any other face is cut
    // into a fan, which makes no new points.
    const bool general = (face->rings != nullptr && face->rings->next != nullptr) ||
                         (face->flags & kEiMeshElementNonConvex) != 0;
    if (!general) {
        EiMeshArray<TVxUns32> a;
        bool ok = true;
        if (face->rings != nullptr) {
            EiMesh_ForRing(face->rings, [&](EiMeshRef e) {
                // The assignment is also the callback's result, so a failed push ends the walk and
                // is still seen in ok afterwards.
                return ok = a.Push(iPointOf(mesh, EiMesh_RotOwner(e), face));
            });
        }
        // A fan around the first point: five points give (0,1,2), (0,2,3) and (0,3,4). Writing the
        // test as l + 1 < count avoids an unsigned wrap at count 0. Fewer than three points give
        // no triangles and still succeed.
        for (TVxUns32 l = 1; ok && l + 1 < a.Count(); ++l) {
            ok = out->triangles.Push({{a[0], a[l], a[l + 1]}});
        }
        return ok ? kVxSuccess : kVxFailure;
    }
    // The contours as a general polygon over one array of vertex records.
    const TVxUns32 contours = EiMesh_GetFaceNumContours(face);
    const TVxUns32 total = EiMesh_GetFaceNumVertices(face);
    // The point number of each record is kept at the same position in numbers, so a record's
    // address is enough to find its point later.
    EiMeshArray<TVxVertex3D> vertices;
    EiMeshArray<TVxUns32> numbers;
    EiMeshArray<TVxGeneralPolygonContourData> rings;
    // All arrays get their full size before the loop, because the contours hold pointers into
    // vertices that a later resize could leave dangling.
    if (!vertices.Resize(total) || !numbers.Resize(total) || !rings.Resize(contours)) {
        return kVxFailure;
    }
    TVxUns32 k = 0;
    TVxUns32 c = 0;
    for (const EiMeshRing* ring = face->rings; ring != nullptr; ring = ring->next, ++c) {
        rings[c].vertices = &vertices[k];
        rings[c].numVertices = 0;
        EiMesh_ForRing(ring, [&](EiMeshRef e) {
            // Stops before writing past the arrays if the rings yield more vertices than were
            // counted.
            if (k == total) {
                return false;
            }
            const EiMeshElement* v = EiMesh_RotOwner(e);
            vertices[k] = {v->coordinates, v->attributeSet};
            numbers[k++] = iPointOf(mesh, v, face);
            ++rings[c].numVertices;
            return true;
        });
    }
    TVxGeneralPolygonData polygon{contours, &rings[0], 0, nullptr};
    const EiTriangulation* result = EiGeneralPolygon_Triangulate(&polygon);
    // No result at all fails the conversion. An incomplete one succeeds with empty lists, so the
    // face ends up with no triangles while the rest of the mesh goes on.
    if (result == nullptr || !result->complete) {
        // A face the triangulator refuses (too many vertices) is left out.
        return result == nullptr ? kVxFailure : kVxSuccess;
    }
    // Turns a triangulator vertex into a point number. A pointer into the vertices array is one of
    // the face's own records, and its offset picks the number. Otherwise it is searched among the
    // new vertices: with firstNewPoint 10, the second new one is point 11.
    const auto number = [&](const TVxVertex3D* p) {
        if (p >= &vertices[0] && p < &vertices[0] + total) {
            return numbers[TVxUns32(p - &vertices[0])];
        }
        for (TVxUns32 n = 0; n < result->numNewVertices; ++n) {
            if (result->newVertices[n] == p) {
                return firstNewPoint + n;
            }
        }
        return TVxUns32(0);
    };
    // The first triangle decides the winding for the whole face. Its normal, scaled to length 1,
    // is compared with the face plane: one pointing the opposite way gives a negative dot and
    // reverses every triangle. A first triangle without area leaves the order as it is.
    bool reverse = false;
    if (result->numTriangles > 0) {
        const Point3D t[3] = {result->triangles[0]->point, result->triangles[1]->point,
                              result->triangles[2]->point};
        Vector3D n;
        EiPolygon_NewellNormal(3, t, &n, sizeof(Point3D));
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0) {
            const float dot = (n.x * plane.normal.x + n.y * plane.normal.y + n.z * plane.normal.z) / length;
            reverse = dot < 0.5f;
        }
    }
    for (TVxUns32 t = 0; t < result->numTriangles; ++t) {
        const TVxVertex3D* const* tri = &result->triangles[3 * t];
        EiMeshTriangle triangle{{number(tri[0]), number(tri[1]), number(tri[2])}};
        // Swapping the last two points turns the triangle over: (5,6,7) becomes (5,7,6).
        if (reverse) {
            const TVxUns32 swap = triangle.points[1];
            triangle.points[1] = triangle.points[2];
            triangle.points[2] = swap;
        }
        if (!out->triangles.Push(triangle)) {
            return kVxFailure;
        }
    }
    // The order must stay that of newVertices, since the triangles already refer to these points
    // as firstNewPoint + n.
    for (TVxUns32 n = 0; n < result->numNewVertices; ++n) {
        if (!out->newPoints.Push(result->newVertices[n]->point) ||
            !out->newSets.Push(result->newVertices[n]->attributeSet)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// The TriMesh conversion

namespace {

// Works in steps that build on each other: points, faces and edges collect what the sets hold, the
// three Complete steps close the gaps, and Build makes the object. A step that returns false ends
// the conversion.
struct iConversion {
    EiMeshPrivate* mesh = nullptr;
    Object* view = nullptr;
    // V and C are filled in by EiMesh_ConvertToTriMesh before the first step, E by Edges().
    TVxUns32 V = 0, C = 0, E = 0;
    EiMeshArray<Point3D> points;
    EiMeshArray<TVxTriMeshTriangleData> triangles;
    EiMeshArray<TVxTriMeshEdgeData> edges;
    // Runs parallel to edges, so CompletePoints can get back from an edge number to the edge's own
    // set.
    EiMeshArray<EiMeshEdge*> edgeRecords;
    EiMeshArray<TVxInt32> firstTriangle; // by face number, -1: none
    EiMeshArray<TVxUns32> triangleFace;  // the face number of each triangle
    iAttributeArrays pointTypes, edgeTypes, triangleTypes;

    // Goes over vertices and corners twice. The first pass places the points and lists all types,
    // the second copies the values, so a type first met on the last corner still has its array
    // when the first vertex is copied.
    bool Points() {
        if (!points.Resize(V + C)) {
            return false;
        }
        TVxMeshIterator it;
        for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); v != nullptr;
             v = EiMesh_NextMeshVertex(&it)) {
            points[TVxUns32(v->index)] = v->coordinates;
            if (!pointTypes.List(v->attributeSet, V + C)) {
                return false;
            }
        }
        for (EiMeshCorner* c = mesh->oldestCorner; c != nullptr; c = c->newer) {
            // A corner's point lies where its vertex lies. It is a separate point so that it can
            // carry values of its own.
            points[V + c->index] = c->vertex->coordinates;
            if (!pointTypes.List(c->attributeSet, V + C)) {
                return false;
            }
        }
        for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); v != nullptr;
             v = EiMesh_NextMeshVertex(&it)) {
            pointTypes.Copy(v->attributeSet, TVxUns32(v->index));
        }
        for (EiMeshCorner* c = mesh->oldestCorner; c != nullptr; c = c->newer) {
            pointTypes.Copy(c->attributeSet, V + c->index);
        }
        return true;
    }

    // Lists the face types first, then cuts each face and appends its triangles and new points.
    bool Faces() {
        TVxMeshIterator it;
        for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
            // The number of triangles is unknown until the faces are cut, so the arrays start
            // empty and grow with each triangle.
            if (!triangleTypes.List(f->attributeSet, 0)) {
                return false;
            }
        }
        if (!firstTriangle.Resize(mesh->numFaces)) {
            return false;
        }
        EiMeshFaceTriangles made;
        for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
            // The current point count is the number of the face's first new point. That holds
            // because each face's new points are appended before the next face is cut: with 10
            // points and one made here, the next face numbers from 11.
            if (!EiMesh_TriangulateFace(mesh, f, points.Count(), &made)) {
                return false;
            }
            const TVxUns32 faceNumber = TVxUns32(f->index);
            // Taken before the face's triangles are appended, so the count is the index the first
            // of them will get.
            firstTriangle[faceNumber] = made.triangles.Count() > 0 ? TVxInt32(triangles.Count()) : -1;
            for (TVxUns32 t = 0; t < made.triangles.Count(); ++t) {
                const EiMeshTriangle& tri = made.triangles[t];
                // Grow stands after the push, so the count it reads already includes the new
                // triangle.
                if (!triangles.Push({{tri.points[0], tri.points[1], tri.points[2]}}) ||
                    !triangleFace.Push(faceNumber) || !triangleTypes.Grow(triangles.Count())) {
                    return false;
                }
                // Each triangle of a face gets the same values, which lets later steps read the
                // face's values from its first triangle.
                triangleTypes.Copy(f->attributeSet, triangles.Count() - 1);
            }
            for (TVxUns32 n = 0; n < made.newPoints.Count(); ++n) {
                if (!points.Push(made.newPoints[n])) {
                    return false;
                }
            }
            // New points get room here but no values. CompletePoints fills them in.
            if (!pointTypes.Grow(points.Count())) {
                return false;
            }
        }
        return true;
    }

    // Needs firstTriangle from Faces(). The edges are gathered first, as their arrays can be sized
    // only once the number is known.
    bool Edges() {
        TVxMeshIterator it;
        for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
            if (!edgeRecords.Push(e) || !edgeTypes.List(e->attributeSet, 0)) {
                return false;
            }
        }
        E = edgeRecords.Count();
        if (!edges.Resize(E) || !edgeTypes.Grow(E)) {
            return false;
        }
        // A side without a real face gives -1, as does a face that has no triangles.
        const auto triangleOf = [&](const EiMeshElement* face) {
            return EiMesh_IsReal(face) ? firstTriangle[TVxUns32(face->index)] : -1;
        };
        for (TVxUns32 i = 0; i < E; ++i) {
            EiMeshEdge* e = edgeRecords[i];
            // Rings 1 and 3 of an edge belong to the faces on its two sides, rings 0 and 2 to its
            // end vertices. The ends are vertex points, never corner points.
            const TVxInt32 a = triangleOf(e->rings[1]->owner);
            const TVxInt32 b = triangleOf(e->rings[3]->owner);
            // An edge with one triangle has it in the first entry: a = -1 and b = 4 become (4,
            // -1). CompleteEdges reads that entry alone.
            edges[i] = {{TVxUns32(e->rings[0]->owner->index), TVxUns32(e->rings[2]->owner->index)},
                        {a != -1 ? a : b, a != -1 ? b : -1}};
            edgeTypes.Copy(e->attributeSet, i);
        }
        return true;
    }

    // Build hands over the value arrays without the presence flags, so each listed type needs a
    // value for every triangle.
    bool CompleteTriangles() {
        for (TVxUns32 type = kFirstStandard; type <= kLastStandard; ++type) {
            if (triangleTypes.types[type].listed &&
                !iFillFrom(mesh, view, triangleTypes.types[type], type, triangles.Count())) {
                return false;
            }
        }
        return true;
    }

    // An edge without a value takes that of its first triangle, then the mesh set's, then the
    // view's. CompleteTriangles has to run before, so that the triangles have no gaps of their
    // own.
    bool CompleteEdges() {
        for (TVxUns32 type = kFirstStandard; type <= kLastStandard; ++type) {
            iAttributeArray& a = edgeTypes.types[type];
            if (!a.listed) {
                continue;
            }
            iAttributeArray& t = triangleTypes.types[type];
            if (t.listed) {
                for (TVxUns32 i = 0; i < E; ++i) {
                    // Negative for an edge without triangles, which is left to the mesh set and
                    // the view.
                    const TVxInt32 first = edges[i].triangleIndices[0];
                    if (!a.Has(i) && first >= 0 && t.Has(TVxUns32(first))) {
                        a.Set(i, t.At(TVxUns32(first)));
                    }
                }
            }
            if (!iFillFrom(mesh, view, a, type, E)) {
                return false;
            }
        }
        return true;
    }

    // Looks for a missing value from near to far: edges, faces, mesh set, view. As gaps alone are
    // filled, the order of the loops decides which source wins.
    bool CompletePoints() {
        for (TVxUns32 type = kFirstStandard; type <= kLastStandard; ++type) {
            iAttributeArray& a = pointTypes.types[type];
            if (!a.listed) {
                continue;
            }
            // UVs are not taken from edges, faces, the mesh or the view. If a single face vertex
            // lacks one, the conversion fails.
            if (type == kVxAttributeTypeSurfaceUV || type == kVxAttributeTypeShadingUV) {
                bool all = true;
                TVxMeshIterator it;
                for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); all && f != nullptr;
                     f = EiMesh_NextMeshFace(&it)) {
                    EiMesh_ForElementRefs(f, [&](const EiMeshRing*, EiMeshRef e) {
                        return all = a.Has(iPointOf(mesh, EiMesh_RotOwner(e), f));
                    });
                }
                if (!all) {
                    return false;
                }
                // Points no face uses (and new points) take any value.
                for (TVxUns32 i = 0; i < points.Count(); ++i) {
                    a.present[i] = 1;
                }
                continue;
            }
            // Normals and surface tangents of an edge are not passed on to its end points. The
            // other types are, and where several edges meet, the first in edge order sets the
            // value.
            if (type != kVxAttributeTypeNormal && type != kVxAttributeTypeSurfaceTangent) {
                for (TVxUns32 i = 0; i < E; ++i) {
                    Object* set = edgeRecords[i]->attributeSet;
                    if (set != nullptr && EiAttributeSet_Contains(set, type)) {
                        for (TVxUns32 end : edges[i].pointIndices) {
                            if (!a.Has(end)) {
                                a.Set(end, EiAttributeSet_GetPointer(set, type));
                            }
                        }
                    }
                }
            }
            iAttributeArray& t = triangleTypes.types[type];
            TVxMeshIterator it;
            // At a vertex shared by several faces, the first face in the walk that has a value
            // gives the vertex point its value. Corner points belong to one vertex and face pair
            // and are filled from that face.
            for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); t.listed && f != nullptr;
                 f = EiMesh_NextMeshFace(&it)) {
                const TVxInt32 first = firstTriangle[TVxUns32(f->index)];
                if (first < 0 || !t.Has(TVxUns32(first))) {
                    continue;
                }
                const void* value = t.At(TVxUns32(first));
                EiMesh_ForElementRefs(f, [&](const EiMeshRing*, EiMeshRef e) {
                    const EiMeshElement* v = EiMesh_RotOwner(e);
                    if (!a.Has(TVxUns32(v->index))) {
                        a.Set(TVxUns32(v->index), value);
                    }
                    const EiMeshCorner* corner = EiMesh_FindCorner(v, f);
                    if (corner != nullptr && !a.Has(V + corner->index)) {
                        a.Set(V + corner->index, value);
                    }
                    return true;
                });
            }
            // What is left, such as new points and vertices of faces without triangles, can be
            // filled from the mesh set or the view alone.
            if (!iFillFrom(mesh, view, a, type, points.Count())) {
                return false;
            }
        }
        return true;
    }

    // The record over the arrays (still owned here); TriMesh copies it.
    bool Build(Object** slot) {
        // Holds one entry more than the types, for the normals that may be added below.
        TVxTriMeshAttributeData triangleData[kStandardCount + 1];
        TVxTriMeshAttributeData edgeData[kStandardCount];
        TVxTriMeshAttributeData pointData[kStandardCount];
        TVxUns32 nt = 0, ne = 0, np = 0;
        for (TVxUns32 type = kFirstStandard; type <= kLastStandard; ++type) {
            if (triangleTypes.types[type].listed) {
                triangleData[nt++] = {TVxAttributeType(type), triangleTypes.types[type].values.Data(),
                                      nullptr};
            }
            if (edgeTypes.types[type].listed) {
                edgeData[ne++] = {TVxAttributeType(type), edgeTypes.types[type].values.Data(), nullptr};
            }
            if (pointTypes.types[type].listed) {
                pointData[np++] = {TVxAttributeType(type), pointTypes.types[type].values.Data(), nullptr};
            }
        }
        // Declared outside the block because triangleData points into it until the TriMesh has
        // been made.
        EiMeshArray<Vector3D> normals;
        // When no face brings a normal, each triangle gets one from the cross product of its
        // points, so it follows the winding chosen in EiMesh_TriangulateFace.
        if (!triangleTypes.types[kVxAttributeTypeNormal].listed) {
            if (!normals.Resize(triangles.Count())) {
                return false;
            }
            for (TVxUns32 t = 0; t < triangles.Count(); ++t) {
                const TVxUns32* p = triangles[t].pointIndices;
                EiPoint3D_CrossProductTri(&points[p[0]], &points[p[1]], &points[p[2]], &normals[t]);
                EiVector3D_Normalize(&normals[t], &normals[t]);
            }
            triangleData[nt++] = {kVxAttributeTypeNormal, normals.Data(), nullptr};
        }
        TVxTriMeshData data{};
        data.triMeshAttributeSet = mesh->attributeSet;
        data.numTriangles = triangles.Count();
        data.triangles = triangles.Data();
        data.numTriangleAttributeTypes = nt;
        data.triangleAttributeTypes = nt > 0 ? triangleData : nullptr;
        data.numEdges = E;
        data.edges = edges.Data();
        data.numEdgeAttributeTypes = ne;
        data.edgeAttributeTypes = ne > 0 ? edgeData : nullptr;
        data.numPoints = points.Count();
        data.points = points.Data();
        data.numVertexAttributeTypes = np;
        data.vertexAttributeTypes = np > 0 ? pointData : nullptr;
        // An empty mesh makes no TriMesh. The failure sends the caller on to submitting faces.
        if (data.numPoints == 0) {
            return false;
        }
        // Reads the points, so it comes after the record has been filled.
        EiTriMeshData_ComputeBounds(&data);
        *slot = EiTriMesh_NewFromData(&data, kVxTrue);
        return *slot != nullptr;
    }
};

} // namespace

// Without build it runs all the steps but the last, which tells whether the mesh can be converted,
// and leaves the slot alone.
TVxStatus EiMesh_ConvertToTriMesh(EiMeshPrivate* mesh, TVxBoolean build, Object** slot, Object* view) {
    if (view != nullptr) {
        EiView_IdleProgress(view, 0, 0);
    }
    // The slot is overwritten at the end, so the cached object has to go first. Any other slot is
    // the caller's to empty beforehand.
    if (build && slot == &mesh->decomposition) {
        EiMesh_DisposeDecomposition(mesh);
    }
    // The steps use the index of vertices, corners and faces as array positions, so the numbers
    // must be gap-free and current before anything is read.
    EiMesh_RenumberAll(mesh);
    // Cleared so that after the run the flag tells whether this conversion looked at the view.
    mesh->flags &= ~kEiMeshUsedViewState;
    iConversion conversion{};
    conversion.mesh = mesh;
    conversion.view = view;
    conversion.V = mesh->numVertices;
    conversion.C = mesh->numCorners;
    Object* made = nullptr;
    // Evaluation stops at the first step that fails, and the order matters, since each step reads
    // arrays made by those before it.
    const bool ok = conversion.Points() && conversion.Faces() && conversion.Edges() &&
                    conversion.CompleteTriangles() && conversion.CompleteEdges() &&
                    conversion.CompletePoints() && (!build || conversion.Build(&made));
    // A failed run has no result that could depend on the view, so the flag goes too.
    if (!ok) {
        mesh->flags &= ~kEiMeshUsedViewState;
        EiObject_DisposeAndClear(&made);
        return kVxFailure;
    }
    if (build) {
        *slot = made;
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Validity, submission

TVxStatus EiMesh_StampDecomposition(EiMeshPrivate* mesh) {
    // Records the latest edit index of all sets. Without a cached TriMesh the old stamp stays.
    if (mesh->decomposition != nullptr && EiObject_IsType(mesh->decomposition, kVxGeometryTypeTriMesh)) {
        mesh->decompositionStamp = EiAttributeSet_GetLastEditIndex();
    }
    return kVxSuccess;
}

// Goes over the mesh, face, edge, vertex and corner sets and stops at the first newer one. A set
// edited exactly at the stamp counts as unchanged.
bool EiMesh_SetsEditedAfter(EiMeshPrivate* mesh, TVxUns32 stamp) {
    bool edited = iEditIndex(mesh->attributeSet) > stamp;
    TVxMeshIterator it;
    for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); !edited && f != nullptr;
         f = EiMesh_NextMeshFace(&it)) {
        edited = iEditIndex(f->attributeSet) > stamp;
    }
    for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); !edited && e != nullptr;
         e = EiMesh_NextMeshEdge(&it)) {
        edited = iEditIndex(e->attributeSet) > stamp;
    }
    for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); !edited && v != nullptr;
         v = EiMesh_NextMeshVertex(&it)) {
        edited = iEditIndex(v->attributeSet) > stamp;
    }
    for (EiMeshCorner* c = mesh->oldestCorner; !edited && c != nullptr; c = c->newer) {
        edited = iEditIndex(c->attributeSet) > stamp;
    }
    return edited;
}

TVxBoolean EiMesh_IsDecompositionValid(EiMeshPrivate* mesh, Object* view) {
    const TVxUns32 stamp = mesh->decompositionStamp;
    // The cheap test: if no set anywhere was edited since the stamp, the mesh need not be walked.
    // With stamp 40 and latest edit 45 the walk is needed, and the TriMesh stays valid if the
    // mesh's own sets were last edited at 38.
    if (mesh->decomposition != nullptr && EiObject_IsType(mesh->decomposition, kVxGeometryTypeTriMesh) &&
        stamp >= EiAttributeSet_GetLastEditIndex()) {
        return kVxTrue;
    }
    Object* state = nullptr;
    if (view != nullptr) {
        EiView_GetAttributeSetState(view, &state);
    }
    // The view's state matters only if the conversion drew on it. Otherwise an edit there cannot
    // have changed the TriMesh.
    const bool valid =
        !((mesh->flags & kEiMeshUsedViewState) != 0 && state != nullptr && stamp < iEditIndex(state));
    EiAttributeSet_Release(&state);
    return valid && !EiMesh_SetsEditedAfter(mesh, stamp) ? kVxTrue : kVxFalse;
}

TVxStatus EiMesh_SubmitTriMesh(EiMeshPrivate* mesh, Object* view) {
    // A reference to the mesh's own field, so EiMesh_ConvertToTriMesh recognizes the address, and
    // slot shows the new object after the call.
    Object*& slot = mesh->decomposition;
    // The field can also hold another kind of decomposition, which is dropped here to make room
    // for the TriMesh.
    if (slot != nullptr &&
        (!EiObject_IsType(slot, kVxGeometryTypeTriMesh) || !EiMesh_IsDecompositionValid(mesh, view))) {
        EiMesh_DisposeDecomposition(mesh);
    }
    if (slot == nullptr && !EiMesh_ConvertToTriMesh(mesh, kVxTrue, &slot, view)) {
        return kVxFailure;
    }
    return EiView_SubmitGeometry(view, slot->theClass, slot, EiObject_Peek(slot));
}

namespace {

// A vertex record's set for a face: the corner set over the vertex set.
bool iInheritVertexSet(const EiMeshElement* vertex, const EiMeshElement* face, Object* result) {
    // The result sets are reused from face to face, so values of the previous vertex must be
    // cleared before inheriting.
    EiAttributeSet_Empty(result);
    const EiMeshCorner* corner = EiMesh_FindCorner(vertex, face);
    return EiAttributeSet_Inherit(vertex->attributeSet, corner != nullptr ? corner->attributeSet : nullptr,
                                  result, nullptr, 0) != 0;
}

} // namespace

// Sends each face with fully inherited sets: mesh under face for the face, vertex under corner for
// its points. Nothing is cached.
TVxStatus EiMesh_SubmitFaces(EiMeshPrivate* mesh, Object* view) {
    Object* faceSet = EiAttributeSet_New();
    // A pool that grows to the largest face met and is reused: faces of 4, 3 and 6 vertices need 6
    // sets in all.
    EiMeshArray<Object*> vertexSets;
    EiMeshArray<TVxVertex3D> vertices;
    EiMeshArray<TVxGeneralPolygonContourData> contours;
    bool ok = faceSet != nullptr;
    TVxMeshIterator it;
    for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); ok && f != nullptr;
         f = EiMesh_NextMeshFace(&it)) {
        const TVxUns32 n = EiMesh_GetFaceNumVertices(f);
        if (f->rings == nullptr) {
            continue;
        }
        while (ok && vertexSets.Count() < n) {
            Object* set = EiAttributeSet_New();
            ok = set != nullptr && vertexSets.Push(set);
            // A set that could not be pushed is not in the pool, so the cleanup at the end would
            // miss it.
            if (!ok && set != nullptr) {
                EiObject_Dispose(set);
            }
        }
        // Done before any contour takes a pointer into vertices, as resizing may move the array.
        ok = ok && vertices.Resize(n) && contours.Resize(EiMesh_GetFaceNumContours(f));
        EiAttributeSet_Empty(faceSet);
        ok = ok && EiAttributeSet_Inherit(mesh->attributeSet, f->attributeSet, faceSet, nullptr, 0);
        TVxUns32 k = 0;
        TVxUns32 c = 0;
        for (const EiMeshRing* ring = f->rings; ok && ring != nullptr; ring = ring->next, ++c) {
            contours[c] = {0, &vertices[k]};
            // An early end can mean a full array or a failed inherit. Only the latter clears ok
            // and ends the submission.
            EiMesh_ForRing(ring, [&](EiMeshRef e) {
                if (k == n) {
                    return false;
                }
                const EiMeshElement* v = EiMesh_RotOwner(e);
                ok = iInheritVertexSet(v, f, vertexSets[k]);
                vertices[k] = {v->coordinates, vertexSets[k]};
                ++k;
                ++contours[c].numVertices;
                return ok;
            });
        }
        if (!ok) {
            break;
        }
        // A face with three vertices in one contour goes out as a plain triangle. The others,
        // convex or not, go as general polygons.
        if (n == 3 && c == 1) {
            TVxTriangleData triangle{{vertices[0], vertices[1], vertices[2]}, faceSet};
            ok = EiTriangle_Submit(view, &triangle);
        } else {
            TVxGeneralPolygonData polygon{c, &contours[0], 0, faceSet};
            ok = EiView_SubmitGeometry(view, EiGeometry_FindClass(kVxGeometryTypeGeneralPolygon), nullptr,
                                       &polygon);
        }
    }
    // Reached on success and on failure alike, as errors above leave the loop instead of
    // returning.
    for (TVxUns32 i = 0; i < vertexSets.Count(); ++i) {
        EiObject_Dispose(vertexSets[i]);
    }
    EiAttributeSet_Release(&faceSet);
    return ok ? kVxSuccess : kVxFailure;
}

// Brings the face planes of the parked decomposition up to date after points have moved, without
// rebuilding it, then clears the marks of the move.
void EiMesh_RefreshFaceNormals(EiMeshPrivate* mesh) {
    if ((mesh->flags & kEiMeshCoordinatesChanged) == 0) {
        return;
    }
    // The kept pick form numbers the faces that have triangles in walk
    // order (their scratch index is their first triangle).
    TVxMeshIterator it;
    if (mesh->parkedDecomposition != nullptr) {
        TVxFullDecompData* data = EiFullDecomp_GetData(mesh->parkedDecomposition);
        TVxUns32 number = 0;
        for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
            // Faces without triangles have no plane in the data. Scratch indices 0, -1 and 2 give
            // plane 0 to the first face and plane 1 to the third.
            if (f->scratchIndex < 0) {
                continue;
            }
            // Counted before the test for movement, because unmoved faces hold a number as well
            // and skipping them would shift all later planes.
            const TVxUns32 n = number++;
            if ((f->flags & kEiMeshElementMoved) == 0 || n >= data->numFaces) {
                continue;
            }
            Point3D* points;
            TVxUns32 count;
            if (!EiMesh_GatherFacePoints(f, &points, &count)) {
                EiObject_DisposeAndClear(&mesh->parkedDecomposition); // built afresh when next needed
                break;
            }
            // A reference into the decomposition's own data, so the new plane is written in place.
            TVxPlaneEquation& plane = data->facePlanes[n];
            if (!EiPolygon_PlaneEquation(count, points, &plane, sizeof(Point3D))) {
                plane.normal = {1, 0, 0};
            }
            EiMem_Free(points);
        }
    }
    // Every plane is fresh now: the moves are forgotten.
    for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
        f->flags &= ~kEiMeshElementMoved;
    }
    for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); v != nullptr; v = EiMesh_NextMeshVertex(&it)) {
        v->flags &= ~kEiMeshElementMoved;
    }
    for (EiMeshComponent* c : {mesh->faceComponents, mesh->vertexComponents}) {
        for (; c != nullptr; c = c->next) {
            c->flags &= ~kEiMeshComponentMoved;
        }
    }
    // Cleared last. Until a point moves again, the function returns at its first test.
    mesh->flags &= ~kEiMeshCoordinatesChanged;
}

TVxStatus EiMesh_DecomposeAndSubmit(Object* object, const void* /*privateData*/, Object* view) {
    EiMeshPrivate* mesh = EiMesh_GetPrivate(object);
    // Edit indices reveal changes to attribute sets alone, so a cache marked stale is dropped here
    // before its validity is tested.
    if ((mesh->flags & kEiMeshDecompositionStale) != 0) {
        EiMesh_DisposeDecomposition(mesh);
    }
    EiMesh_RefreshFaceNormals(mesh);
    // The renderer is asked first, so no TriMesh is built for one that cannot draw it. If the
    // conversion or its submission fails, the faces are sent instead.
    if (EiView_RendererSupportsGeometry(view, EiGeometry_FindClass(kVxGeometryTypeTriMesh)) &&
        EiMesh_SubmitTriMesh(mesh, view)) {
        // Moves the stamp up to the latest edit after each successful submission, so the next one
        // can pass the cheap test even if unrelated sets were edited in between.
        return EiMesh_StampDecomposition(mesh);
    }
    return EiMesh_SubmitFaces(mesh, view);
}
