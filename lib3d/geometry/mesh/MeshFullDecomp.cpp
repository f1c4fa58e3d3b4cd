// The full decomposition of a Mesh that picking works on. Its vertex
// records point at the mesh's own vertex coordinates, so that moving a
// vertex needs no rebuild, only fresh face planes.
#include "lib3d/core/EiSet.h"
#include "lib3d/geometry/mesh/EiMeshDecompose.h"

namespace {

// One face's triangles, kept until the record can be sized.
struct iFacePart {
    EiMeshElement* face;
    TVxUns32 firstTriangle;
    TVxUns32 numTriangles;
    TVxPlaneEquation plane;
};

} // namespace

// Fills slot with a record the caller owns, or leaves it null on failure. As a side effect the
// faces are left with the record's numbers in index and their first triangle in scratchIndex, so a
// caller that needs the mesh's own numbering has to run EiMesh_RenumberAll afterwards, as
// iPickForm::Build does.
TVxStatus EiMesh_GetDecomposition(EiMeshPrivate* mesh, Object** slot) {
    EiObject_DisposeAndClear(slot);
    // The vertex and corner indices are used as array positions below, so they must run from 0
    // without gaps before V and C are read.
    EiMesh_RenumberAll(mesh);
    const TVxUns32 V = mesh->numVertices;
    const TVxUns32 C = mesh->numCorners;
    // Every face is triangulated first, so that the record is made with its
    // final sizes and nothing is ever written past an array.
    EiMeshArray<iFacePart> parts;
    EiMeshArray<EiMeshTriangle> triangles;
    EiMeshArray<Point3D> newPoints;
    EiMeshArray<Object*> newSets;
    EiMeshFaceTriangles made;
    TVxMeshIterator it;
    for (EiMeshElement* f = EiMesh_FirstMeshFace(mesh, &it); f != nullptr; f = EiMesh_NextMeshFace(&it)) {
        // The third argument is the record index that the face's first new point will get: mesh
        // vertices take [0, V), corners [V, V + C), new points the rest in the order they are
        // pushed. With V = 8, C = 2 and 3 points made so far it is 13.
        if (!EiMesh_TriangulateFace(mesh, f, V + C + newPoints.Count(), &made) ||
            !parts.Push({f, triangles.Count(), made.triangles.Count(), made.plane})) {
            return kVxFailure;
        }
        for (TVxUns32 t = 0; t < made.triangles.Count(); ++t) {
            if (!triangles.Push(made.triangles[t])) {
                return kVxFailure;
            }
        }
        // Points and sets are pushed in pairs, so that one n serves both arrays when the extra
        // records are filled.
        for (TVxUns32 n = 0; n < made.newPoints.Count(); ++n) {
            if (!newPoints.Push(made.newPoints[n]) || !newSets.Push(made.newSets[n])) {
                return kVxFailure;
            }
        }
    }
    // Faces with triangles are numbered first, the others after them.
    TVxUns32 withTriangles = 0;
    for (TVxUns32 p = 0; p < parts.Count(); ++p) {
        withTriangles += parts[p].numTriangles > 0 ? 1 : 0;
    }
    TVxUns32 next = 0;
    TVxUns32 nextEmpty = withTriangles;
    // For three faces with 2, 0 and 1 triangles, withTriangles is 2; the faces get the indices 0,
    // 2, 1 and the scratch indices 0, -1, 2.
    for (TVxUns32 p = 0; p < parts.Count(); ++p) {
        EiMeshElement* f = parts[p].face;
        const bool has = parts[p].numTriangles > 0;
        f->index = TVxInt32(has ? next++ : nextEmpty++);
        f->scratchIndex = has ? TVxInt32(parts[p].firstTriangle) : -1;
    }
    const auto hasTriangles = [](const EiMeshElement* face) {
        return EiMesh_IsReal(face) && face->scratchIndex >= 0;
    };
    EiMeshArray<EiMeshEdge*> edges;
    for (EiMeshEdge* e = EiMesh_FirstMeshEdge(mesh, &it); e != nullptr; e = EiMesh_NextMeshEdge(&it)) {
        // An edge is kept when at least one of its sides has triangles, so the swap further down
        // can put such a face first.
        if ((hasTriangles(e->rings[1]->owner) || hasTriangles(e->rings[3]->owner)) && !edges.Push(e)) {
            return kVxFailure;
        }
    }
    const TVxFullDecompCounts counts{triangles.Count(), V + C + newPoints.Count(),
                                     newPoints.Count(), edges.Count(),
                                     withTriangles,     newSets.Count()};
    Object* object = EiFullDecomp_New(&counts);
    if (object == nullptr) {
        return kVxFailure;
    }
    TVxFullDecompData* data = EiFullDecomp_GetData(object);
    data->geometryAttributeSet = EiShared_ShareOrNull(mesh->attributeSet);
    // From here on a failure only clears ok: the object exists and has to be disposed at the exit
    // below, so no loop may return early.
    bool ok = true;
    for (EiMeshElement* v = EiMesh_FirstMeshVertex(mesh, &it); v != nullptr; v = EiMesh_NextMeshVertex(&it)) {
        TVxFullDecompVertex& record = data->vertices[v->index];
        record.point = &v->coordinates;
        record.vertexAttributeSet = EiShared_ShareOrNull(v->attributeSet);
        EiFullDecompVertex_Invalidate(&record);
    }
    for (EiMeshCorner* c = mesh->oldestCorner; ok && c != nullptr; c = c->newer) {
        TVxFullDecompVertex& record = data->vertices[V + c->index];
        record.point = &c->vertex->coordinates;
        // With sets on both the vertex and the corner, the record gets a new set made from the
        // two; otherwise it shares the corner's set, which may be null.
        if (c->vertex->attributeSet != nullptr && c->attributeSet != nullptr) {
            record.vertexAttributeSet = EiAttributeSet_New();
            ok = record.vertexAttributeSet != nullptr &&
                 EiAttributeSet_Inherit(c->vertex->attributeSet, c->attributeSet, record.vertexAttributeSet,
                                        nullptr, 0);
        } else {
            record.vertexAttributeSet = EiShared_ShareOrNull(c->attributeSet);
        }
        EiFullDecompVertex_Invalidate(&record);
    }
    for (TVxUns32 n = 0; n < newPoints.Count(); ++n) {
        data->extraPoints[n] = newPoints[n];
        data->extraSets[n] = EiShared_ShareOrNull(newSets[n]);
        TVxFullDecompVertex& record = data->vertices[V + C + n];
        // Points into the record's own array, since newPoints dies with the method.
        record.point = &data->extraPoints[n];
        record.vertexAttributeSet = EiShared_ShareOrNull(newSets[n]);
        EiFullDecompVertex_Invalidate(&record);
    }
    for (TVxUns32 p = 0; p < parts.Count(); ++p) {
        const iFacePart& part = parts[p];
        // A face without triangles has an index of withTriangles or more, past the faces counted
        // in the record, and so no place in facePlanes.
        if (part.numTriangles == 0) {
            continue;
        }
        data->facePlanes[part.face->index] = part.plane;
        for (TVxUns32 t = 0; t < part.numTriangles; ++t) {
            TVxFullDecompTriangle& triangle = data->triangles[part.firstTriangle + t];
            for (int k = 0; k < 3; ++k) {
                triangle.vertexIndices[k] = triangles[part.firstTriangle + t].points[k];
            }
            triangle.faceAttributeSet = EiShared_ShareOrNull(part.face->attributeSet);
            // Marks the first triangle of the face; iFaceTriangles finds the end of a face by the
            // next mark.
            triangle.faceStart = t == 0 ? 1 : 0;
        }
    }
    ok = ok && EiFullDecomp_Build(data);
    for (TVxUns32 i = 0; ok && i < edges.Count(); ++i) {
        EiMeshEdge* e = edges[i];
        EiMeshElement* a = e->rings[1]->owner;
        EiMeshElement* b = e->rings[3]->owner;
        if (!hasTriangles(a)) {
            EiMeshElement* swap = a;
            a = b;
            b = swap;
        }
        const bool second = hasTriangles(b);
        // The second triangle and the second face are -1 when only one side has triangles.
        data->edges[i] = {EiShared_ShareOrNull(e->attributeSet),
                          0,
                          {TVxUns32(e->rings[0]->owner->index), TVxUns32(e->rings[2]->owner->index)},
                          {a->scratchIndex, second ? b->scratchIndex : -1},
                          {a->index, second ? b->index : -1}};
    }
    if (!ok || !EiFullDecomp_Stamp(object)) {
        EiObject_Dispose(object);
        return kVxFailure;
    }
    *slot = object;
    return kVxSuccess;
}
