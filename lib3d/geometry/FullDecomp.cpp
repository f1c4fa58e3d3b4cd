// fullDecomp: the fully triangulated form of a complex geometry with every
// corner's values resolved (see EiFullDecomp.h).
#include "lib3d/geometry/EiFullDecomp.h"
#include "lib3d/geometry/EiGeometryKind.h"

#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/core/math/EiMath.h"

#include <algorithm>

namespace {

// Set by EiFullDecomp_RegisterClass. iInstance finds an object's private part through it and
// EiFullDecomp_New creates objects from it, so registration has to come before both.
ObjectClass* gFullDecompClass = nullptr;

// The surface attributes a face lends its corners: DiffuseColor,
// SpecularColor, SpecularControl, TransparencyColor, AmbientCoefficient and
// HighlightState. A face with any of them claims the vertices it meets first.
constexpr TVxUns32 kSurfaceMask = 0x2F8;

// Both members belong to the object: iFullDecomp_Delete disposes of the record with everything it
// holds, and then of the extra object.
struct iFullDecompInstance {
    TVxFullDecompData* data;
    Object* extra;
};

iFullDecompInstance* iInstance(Object* object) {
    return static_cast<iFullDecompInstance*>(EiObject_GetPrivate(object, gFullDecompClass));
}

TVxUns32 iMask(Object* set) {
    return set != nullptr ? EiAttributeSet_GetMask(set) : 0;
}

// Attribute types count from 1 and mask bits from 0, so type 4 is tested with 1 << 3 = 0x8, the
// lowest bit of kSurfaceMask. The type must lie between 1 and 32 for the shift to be valid.
bool iHas(TVxUns32 mask, TVxAttributeType type) {
    return (mask & (1u << (type - 1))) != 0;
}

// A missing set reports index 0, which is never greater than an unsigned stamp, so
// EiFullDecomp_Refresh treats it as unchanged.
TVxUns32 iEditIndex(Object* set) {
    return set != nullptr ? EiShared_GetData(set)->editIndex : 0;
}

// A value of the vertex set, else of the face set, else the default.
template <typename T>
const T* iPick(Object* vertexSet, TVxUns32 vertexMask, Object* faceSet, TVxUns32 faceMask,
               TVxAttributeType type, const T* fallback) {
    // The pointer is handed on and the value is not copied. A resolved vertex therefore depends on
    // the vertex set, the face set or the record's own defaults for as long as its fields are
    // read.
    if (iHas(vertexMask, type)) {
        return static_cast<const T*>(EiAttributeSet_GetPointer(vertexSet, type));
    }
    if (iHas(faceMask, type)) {
        return static_cast<const T*>(EiAttributeSet_GetPointer(faceSet, type));
    }
    return fallback;
}

void iResolveVertex(TVxFullDecompData* data, TVxFullDecompVertex* vertex, Object* faceSet) {
    // A non-null diffuseColor marks the vertex as resolved, and the call then does nothing. The
    // first face to reach a vertex thus decides its values, so a corner that needs other values
    // must be split off before this call.
    if (vertex->diffuseColor != nullptr) {
        return;
    }
    Object* vertexSet = vertex->vertexAttributeSet;
    const TVxUns32 vm = iMask(vertexSet);
    const TVxUns32 fm = iMask(faceSet);
    vertex->specularColor =
        iPick(vertexSet, vm, faceSet, fm, kVxAttributeTypeSpecularColor, &data->defaultSpecularColor);
    vertex->transparencyColor =
        iPick(vertexSet, vm, faceSet, fm, kVxAttributeTypeTransparencyColor, &data->defaultTransparencyColor);
    vertex->ambientCoefficient = iPick(vertexSet, vm, faceSet, fm, kVxAttributeTypeAmbientCoefficient,
                                       &data->defaultAmbientCoefficient);
    vertex->specularControl =
        iPick(vertexSet, vm, faceSet, fm, kVxAttributeTypeSpecularControl, &data->defaultSpecularControl);
    // Highlighting comes from the face set or the default only; the empty mask keeps the vertex
    // set out of the choice.
    vertex->highlightState = iPick<TVxUns32>(nullptr, 0, faceSet, fm, kVxAttributeTypeHighlightState,
                                             &data->defaultHighlightState);
    // Normals and UVs come from the vertex set alone, with no default: the field is null when the
    // set has none. A shading UV takes precedence over a surface UV.
    vertex->normal = iPick<Vector3D>(vertexSet, vm, nullptr, 0, kVxAttributeTypeNormal, nullptr);
    vertex->surfaceUV =
        iHas(vm, kVxAttributeTypeShadingUV)
            ? static_cast<const Param2D*>(EiAttributeSet_GetPointer(vertexSet, kVxAttributeTypeShadingUV))
            : iPick<Param2D>(vertexSet, vm, nullptr, 0, kVxAttributeTypeSurfaceUV, nullptr);
    // Last: the resolved marker.
    vertex->diffuseColor =
        iPick(vertexSet, vm, faceSet, fm, kVxAttributeTypeDiffuseColor, &data->defaultDiffuseColor);
}

// Room for one more vertex, growing to twice the capacity plus one.
bool iReserveVertex(TVxFullDecompData* data, TVxUns32* capacity) {
    if (data->numVertices < *capacity) {
        return true;
    }
    // Computed in 64 bits so that doubling cannot wrap before the limit is tested. A full array of
    // 8 grows to 17, and an empty one to 1.
    const uint64_t grown = uint64_t{*capacity} * 2 + 1;
    if (grown > UINT32_MAX / sizeof(TVxFullDecompVertex)) {
        EiError_Post(kVxErrorInvalidParameter, "fullDecomp: too many vertices");
        return false;
    }
    auto* vertices = static_cast<TVxFullDecompVertex*>(
        EiMem_Reallocate(data->vertices, sizeof(TVxFullDecompVertex) * static_cast<size_t>(grown)));
    if (vertices == nullptr) {
        return false;
    }
    // Stored at once, as the block may have moved. Pointers and references into the vertex array
    // taken before this call must not be used after it.
    data->vertices = vertices;
    *capacity = static_cast<TVxUns32>(grown);
    return true;
}

// A copy of vertex `index` for one corner: the same point and a new
// reference on the same set, unresolved.
bool iSplitVertex(TVxFullDecompData* data, TVxUns32* capacity, TVxUns32* index) {
    if (!iReserveVertex(data, capacity)) {
        return false;
    }
    // Zeroed, so diffuseColor is null and the next iResolveVertex fills the copy in. The source is
    // read by index after the reservation, because growing may have moved the array.
    TVxFullDecompVertex copy{};
    copy.point = data->vertices[*index].point;
    copy.vertexAttributeSet = EiShared_ShareOrNull(data->vertices[*index].vertexAttributeSet);
    *index = data->numVertices;
    // The caller's index already names the slot filled here: with 8 vertices, the corner now
    // refers to vertex 8 and the count becomes 9. Counting the copy also lets
    // EiFullDecompData_Dispose release its set reference.
    data->vertices[data->numVertices++] = copy;
    return true;
}

TVxStatus iRefuse(const char* text) {
    EiError_Post(kVxErrorInvalidParameter, text);
    return kVxFailure;
}

// Every corner names a vertex of the record and every face-start triangle
// has its plane.
TVxStatus iCheck(const TVxFullDecompData* data, TVxUns32* faces) {
    *faces = 0;
    for (TVxUns32 t = 0; t < data->numTriangles; ++t) {
        const TVxFullDecompTriangle& triangle = data->triangles[t];
        for (const TVxUns32 v : triangle.vertexIndices) {
            // The index is tested before the vertex is read. The point must exist too, as the
            // planes, the bounds and the submitted triangles all dereference it.
            if (v >= data->numVertices || data->vertices[v].point == nullptr) {
                return iRefuse("fullDecomp: a triangle names a vertex that is not there");
            }
        }
        *faces += triangle.faceStart != 0 ? 1 : 0;
    }
    // Only an array that is already there can be too short; without one, EiFullDecomp_Build
    // allocates exactly the number of planes counted here. Spare planes are accepted.
    if (data->facePlanes != nullptr && *faces > data->numFaces) {
        return iRefuse("fullDecomp: more faces than face planes");
    }
    return kVxSuccess;
}

void iStorePlane(TVxFullDecompData* data, const TVxFullDecompTriangle& triangle, TVxPlaneEquation* plane) {
    // The points are reached through separate pointers, so they are gathered into one array that
    // can be stepped through with a fixed stride.
    const Point3D corners[3] = {*data->vertices[triangle.vertexIndices[0]].point,
                                *data->vertices[triangle.vertexIndices[1]].point,
                                *data->vertices[triangle.vertexIndices[2]].point};
    // When the corners yield no plane, a plane facing +x through the first corner takes its place.
    // A corner at x = 3 gives the constant -3, and 1 * 3 - 3 = 0 holds there.
    if (!EiPolygon_PlaneEquation(3, corners, plane, sizeof(Point3D))) {
        plane->normal = {1, 0, 0};
        plane->constant = -corners[0].x;
    }
}

void iBound(TVxFullDecompData* data) {
    if (data->numVertices == 0) {
        std::fill(data->boundingCorners, data->boundingCorners + 8, Point3D{0, 0, 0});
        return;
    }
    Point3D low = *data->vertices[0].point;
    Point3D high = low;
    for (TVxUns32 i = 1; i < data->numVertices; ++i) {
        const Point3D& p = *data->vertices[i].point;
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // The bits of k choose the high side: 4 for x, 2 for y and 1 for z. Corner 5 is therefore
    // (high.x, low.y, high.z).
    for (int k = 0; k < 8; ++k) {
        data->boundingCorners[k] = {(k & 4) != 0 ? high.x : low.x, (k & 2) != 0 ? high.y : low.y,
                                    (k & 1) != 0 ? high.z : low.z};
    }
}

// ---------------------------------------------------------------------------
// Class methods

TVxStatus iFullDecomp_New(Object* /*object*/, void* privateData, const void* initData) {
    auto* instance = static_cast<iFullDecompInstance*>(privateData);
    // The record is adopted, not copied, and iFullDecomp_Delete later disposes of it.
    instance->data = static_cast<TVxFullDecompData*>(const_cast<void*>(initData));
    instance->extra = nullptr;
    return instance->data != nullptr ? kVxSuccess : kVxFailure;
}

void iFullDecomp_Delete(Object* /*object*/, void* privateData) {
    auto* instance = static_cast<iFullDecompInstance*>(privateData);
    EiFullDecompData_Dispose(instance->data);
    instance->data = nullptr;
    EiObject_DisposeAndClear(&instance->extra);
}

const void* iFullDecomp_Peek(Object* object) {
    return iInstance(object)->data;
}

// Each triangle in immediate mode, its set the face set over the geometry
// set; consecutive triangles of one face share that set.
TVxStatus iFullDecomp_SubmitTriangles(Object* /*object*/, const void* publicData, Object* view) {
    const auto* data = static_cast<const TVxFullDecompData*>(publicData);
    Object* inheritedFrom = nullptr;
    Object* inherited = nullptr;
    TVxStatus status = kVxSuccess;
    for (TVxUns32 t = 0; status && t < data->numTriangles; ++t) {
        const TVxFullDecompTriangle& source = data->triangles[t];
        // The test for t == 0 is needed because inheritedFrom starts out null: a first triangle
        // without a face set would otherwise look already handled and would miss the geometry set.
        if (t == 0 || source.faceAttributeSet != inheritedFrom) {
            EiAttributeSet_Release(&inherited);
            inheritedFrom = source.faceAttributeSet;
            if (!EiGeneralConic_InheritAttributeSet(data->geometryAttributeSet, inheritedFrom, &inherited)) {
                return kVxFailure;
            }
        }
        TVxTriangleData triangle{};
        for (int k = 0; k < 3; ++k) {
            const TVxFullDecompVertex& vertex = data->vertices[source.vertexIndices[k]];
            // The vertex set itself is passed, and none of the resolved pointers are read, so
            // submission does not depend on EiFullDecomp_Build. No reference is taken for the
            // call.
            triangle.vertices[k] = {*vertex.point, vertex.vertexAttributeSet};
        }
        triangle.triangleAttributeSet = inherited;
        status = EiTriangle_Submit(view, &triangle);
    }
    // Reached after a failed submission as well, since the status ends the loop, so the last
    // inherited set is released on both outcomes.
    EiAttributeSet_Release(&inherited);
    return status;
}

// Serves the bounding box and the bounding sphere alike. Points are added one at a time because
// the vertices hold pointers to them, not one run of coordinates.
TVxStatus iFullDecomp_Bound(Object* /*object*/, const void* publicData, Object* view) {
    const auto* data = static_cast<const TVxFullDecompData*>(publicData);
    for (TVxUns32 i = 0; i < data->numVertices; ++i) {
        if (!EiView_AddBoundingPoints(view, 1, data->vertices[i].point, sizeof(Point3D))) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxFunctionPointer iFullDecomp_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iFullDecomp_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iFullDecomp_Delete);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(&iFullDecomp_Peek);
    case kEiMethodTypeGeometryDecompose:
        return EiMethod_From(&iFullDecomp_SubmitTriangles);
    case kEiMethodTypeGeometryBoundingBox:
    case kEiMethodTypeGeometryBoundingSphere:
        return EiMethod_From(&iFullDecomp_Bound);
    case kEiMethodTypePickWindowPoint:
    case kEiMethodTypePickWindowRect:
        return EiGeometryPick_GetMethod(kVxGeometryTypeFullDecomp, method);
    default:
        return nullptr;
    }
}

} // namespace

TVxStatus EiFullDecomp_RegisterClass() {
    gFullDecompClass = EiObjectHierarchy_RegisterClassByType(kVxShapeTypeGeometry, kVxGeometryTypeFullDecomp,
                                                             "fullDecomp", iFullDecomp_MetaHandler, nullptr,
                                                             0, sizeof(iFullDecompInstance));
    return gFullDecompClass != nullptr ? kVxSuccess : kVxFailure;
}

ObjectClass* EiFullDecomp_GetClass() {
    return gFullDecompClass;
}

TVxFullDecompData* EiFullDecompData_New(const TVxFullDecompCounts* counts) {
    // Cleared memory leaves each pointer null and each count 0, which EiFullDecompData_Dispose
    // relies on when it is given a partly built record.
    auto* data = static_cast<TVxFullDecompData*>(EiMem_AllocateClear(sizeof(TVxFullDecompData)));
    if (data == nullptr) {
        return nullptr;
    }
    // The library's defaults, so that a corner resolved to them reads
    // defined values.
    Object* defaults = EiAttributeSet_NewDefault();
    // The values are copied into the record, so the default set can go straight away. If it cannot
    // be made, the defaults stay zero and creation carries on.
    if (defaults != nullptr) {
        EiAttributeSet_Get(defaults, kVxAttributeTypeDiffuseColor, &data->defaultDiffuseColor);
        EiAttributeSet_Get(defaults, kVxAttributeTypeSpecularColor, &data->defaultSpecularColor);
        EiAttributeSet_Get(defaults, kVxAttributeTypeTransparencyColor, &data->defaultTransparencyColor);
        EiAttributeSet_Get(defaults, kVxAttributeTypeAmbientCoefficient, &data->defaultAmbientCoefficient);
        EiAttributeSet_Get(defaults, kVxAttributeTypeSpecularControl, &data->defaultSpecularControl);
        EiAttributeSet_Get(defaults, kVxAttributeTypeHighlightState, &data->defaultHighlightState);
        EiObject_Dispose(defaults);
    }
    if (!EiGeometryArray_New(counts->numTriangles, &data->triangles) ||
        !EiGeometryArray_New(counts->numVertices, &data->vertices) ||
        !EiGeometryArray_New(counts->numExtraPoints, &data->extraPoints) ||
        !EiGeometryArray_New(counts->numEdges, &data->edges) ||
        !EiGeometryArray_New(counts->numFaces, &data->facePlanes) ||
        !EiGeometryArray_New(counts->numExtraSets, &data->extraSets)) {
        EiFullDecompData_Dispose(data);
        return nullptr;
    }
    // Set only once all the arrays exist. After a failed allocation the counts are still 0, so
    // disposal walks no elements and just frees the arrays that were made.
    data->numTriangles = counts->numTriangles;
    data->numVertices = counts->numVertices;
    data->numExtraPoints = counts->numExtraPoints;
    data->numEdges = counts->numEdges;
    data->numFaces = counts->numFaces;
    data->numExtraSets = counts->numExtraSets;
    return data;
}

void EiFullDecompData_Dispose(TVxFullDecompData* data) {
    if (data == nullptr) {
        return;
    }
    EiAttributeSet_Release(&data->geometryAttributeSet);
    // Each triangle holds its own reference on its face set, even when several triangles of a face
    // name the same one. Code that fills in the record must take one reference per triangle.
    for (TVxUns32 t = 0; data->triangles != nullptr && t < data->numTriangles; ++t) {
        EiAttributeSet_Release(&data->triangles[t].faceAttributeSet);
    }
    for (TVxUns32 v = 0; data->vertices != nullptr && v < data->numVertices; ++v) {
        EiAttributeSet_Release(&data->vertices[v].vertexAttributeSet);
    }
    for (TVxUns32 e = 0; data->edges != nullptr && e < data->numEdges; ++e) {
        EiAttributeSet_Release(&data->edges[e].edgeAttributeSet);
    }
    if (data->extraSets != nullptr) {
        EiAttributeSetArray_Release(data->extraSets, data->numExtraSets);
    }
    EiMem_Free(data->triangles);
    EiMem_Free(data->vertices);
    EiMem_Free(data->edges);
    // Vertices only point at their points, and nothing is freed through those pointers. A point
    // must lie in this array or in storage that someone else keeps alive.
    EiMem_Free(data->extraPoints);
    EiMem_Free(data->facePlanes);
    EiMem_Free(data->extraSets);
    EiMem_Free(data);
}

Object* EiFullDecomp_New(const TVxFullDecompCounts* counts) {
    TVxFullDecompData* data = EiFullDecompData_New(counts);
    if (data == nullptr) {
        return nullptr;
    }
    Object* object = EiObjectHierarchy_NewObject(gFullDecompClass, data);
    if (object == nullptr) {
        EiFullDecompData_Dispose(data);
    }
    return object;
}

// The object keeps ownership of the record, so the result must not be disposed of and is valid
// only while the object lives.
TVxFullDecompData* EiFullDecomp_GetData(Object* fullDecomp) {
    return iInstance(fullDecomp)->data;
}

// Takes over the caller's reference: no new one is added here, and the object is disposed of when
// it is replaced or when the fullDecomp is deleted.
void EiFullDecomp_SetExtraObject(Object* fullDecomp, Object* object) {
    iFullDecompInstance* instance = iInstance(fullDecomp);
    EiObject_DisposeAndClear(&instance->extra);
    instance->extra = object;
}

// Clears only the resolved marker. The other pointers keep their old values until iResolveVertex
// overwrites them.
TVxStatus EiFullDecompVertex_Invalidate(TVxFullDecompVertex* vertex) {
    vertex->diffuseColor = nullptr;
    return kVxSuccess;
}

// Works in two passes over the triangles. The first fills in missing planes and records which face
// set claims each vertex; the second splits corners off vertices claimed by another set and
// resolves them. Claims must be complete before any splitting, because a face without surface
// attributes also has to leave a vertex that a later face claims.
TVxStatus EiFullDecomp_Build(TVxFullDecompData* data) {
    TVxUns32 faces = 0;
    if (!iCheck(data, &faces)) {
        return kVxFailure;
    }
    // The face set that claimed each vertex first (null: none yet).
    Object** claims = data->numVertices > 0
                          ? static_cast<Object**>(EiMem_AllocateClear(sizeof(Object*) * data->numVertices))
                          : nullptr;
    if (data->numVertices > 0 && claims == nullptr) {
        return kVxFailure;
    }
    // Planes supplied with the record are kept; they are computed only when there is no array.
    const bool fillPlanes = data->facePlanes == nullptr;
    if (fillPlanes && faces > 0) {
        data->facePlanes =
            static_cast<TVxPlaneEquation*>(EiMem_AllocateClear(sizeof(TVxPlaneEquation) * faces));
        if (data->facePlanes == nullptr) {
            EiMem_Free(claims);
            return kVxFailure;
        }
        data->numFaces = faces;
    }
    // The claims array has this many entries, while splitting raises numVertices, so copies must
    // never be looked up in it.
    const TVxUns32 originalVertices = data->numVertices;
    TVxUns32 normalsPresent = 0;
    TVxUns32 face = 0;
    TVxUns32 faceMask = 0;
    Object* faceSet = nullptr;
    for (TVxUns32 t = 0; t < data->numTriangles; ++t) {
        const TVxFullDecompTriangle& triangle = data->triangles[t];
        // A face runs until the next triangle with faceStart set, so its set and mask carry over
        // to the triangles between. Its plane comes from its first triangle alone.
        if (triangle.faceStart != 0) {
            faceSet = triangle.faceAttributeSet;
            faceMask = iMask(faceSet);
            if (fillPlanes) {
                iStorePlane(data, triangle, &data->facePlanes[face]);
            }
            ++face;
        }
        for (const TVxUns32 v : triangle.vertexIndices) {
            if (claims[v] == nullptr && (faceMask & kSurfaceMask) != 0) {
                claims[v] = faceSet;
            }
            // One corner with a normal is enough to set the flag; it does not mean that all
            // vertices have one.
            if (iHas(iMask(data->vertices[v].vertexAttributeSet), kVxAttributeTypeNormal)) {
                normalsPresent = 1;
            }
        }
    }
    TVxUns32 capacity = data->numVertices;
    TVxStatus status = kVxSuccess;
    faceSet = nullptr;
    for (TVxUns32 t = 0; status && t < data->numTriangles; ++t) {
        TVxFullDecompTriangle& triangle = data->triangles[t];
        if (triangle.faceStart != 0) {
            faceSet = triangle.faceAttributeSet;
        }
        for (TVxUns32& v : triangle.vertexIndices) {
            // Sets are compared, not faces, so faces naming the same set go on sharing vertices.
            // If set A claims vertex 5, each corner of a face with set B that names 5 gets its own
            // copy, so two such triangles make two copies.
            if (v < originalVertices && claims[v] != nullptr && claims[v] != faceSet &&
                !iSplitVertex(data, &capacity, &v)) {
                status = kVxFailure;
                break;
            }
            // The vertex is looked up afresh because a split may have changed both the index and
            // the array's address.
            iResolveVertex(data, &data->vertices[v], faceSet);
        }
    }
    EiMem_Free(claims);
    // After a failure the record is not marked as built. Copies already made stay counted in it
    // and are released when it is disposed of.
    if (!status) {
        return kVxFailure;
    }
    data->built = 1;
    data->vertexNormalsPresent = normalsPresent;
    iBound(data);
    return kVxSuccess;
}

// Notes the latest attribute edit as already taken into account. EiFullDecomp_Build does not do
// this itself, and the stamp starts at 0 in a new record.
TVxStatus EiFullDecomp_Stamp(Object* fullDecomp) {
    iInstance(fullDecomp)->data->stamp = EiAttributeSet_GetLastEditIndex();
    return kVxSuccess;
}

TVxStatus EiFullDecomp_Refresh(Object* fullDecomp, Object* geometryAttributeSet) {
    TVxFullDecompData* data = iInstance(fullDecomp)->data;
    // The geometry set is replaced before the early return below, so it is current even when
    // nothing needs resolving again.
    if (data == nullptr || !EiAttributeSet_Replace(&data->geometryAttributeSet, geometryAttributeSet)) {
        return kVxFailure;
    }
    const TVxUns32 stamp = data->stamp;
    // With a stamp of 40 and a last edit index of 40, no set has been edited since the stamp; at
    // 41 at least one may have been, and each set is then compared.
    if (EiAttributeSet_GetLastEditIndex() <= stamp) {
        return kVxSuccess;
    }
    // The first face (numbered from 1) to use each vertex, or ~0 once a
    // second face uses it too.
    const TVxUns32 vertices = data->numVertices;
    auto* users =
        vertices > 0 ? static_cast<TVxUns32*>(EiMem_AllocateClear(sizeof(TVxUns32) * vertices)) : nullptr;
    if (vertices > 0 && users == nullptr) {
        return kVxFailure;
    }
    constexpr TVxUns32 kShared = ~0u;
    TVxUns32 face = 0;
    for (TVxUns32 t = 0; t < data->numTriangles; ++t) {
        face += data->triangles[t].faceStart != 0 ? 1 : 0;
        for (const TVxUns32 v : data->triangles[t].vertexIndices) {
            // A vertex met by faces 1, 1 and 3 goes from 0 to 1, stays 1 and becomes kShared,
            // which no later face changes.
            users[v] = users[v] == 0 || users[v] == face ? face : kShared;
        }
    }
    for (TVxUns32 v = 0; v < vertices; ++v) {
        // An edited vertex set affects its vertex whichever face uses it. The marker is cleared
        // before the loop below, which resolves the vertex at the first corner to reach it.
        if (iEditIndex(data->vertices[v].vertexAttributeSet) > stamp) {
            EiFullDecompVertex_Invalidate(&data->vertices[v]);
        }
    }
    TVxUns32 capacity = data->numVertices;
    TVxStatus status = kVxSuccess;
    Object* faceSet = nullptr;
    bool faceChanged = false;
    for (TVxUns32 t = 0; status && t < data->numTriangles; ++t) {
        TVxFullDecompTriangle& triangle = data->triangles[t];
        if (triangle.faceStart != 0) {
            faceSet = triangle.faceAttributeSet;
            faceChanged = iEditIndex(faceSet) > stamp;
        }
        for (TVxUns32& v : triangle.vertexIndices) {
            if (faceChanged) {
                // The face's values may now differ from those of the faces
                // it shares the vertex with: the corner gets its own.
                if (v < vertices && users[v] == kShared) {
                    if (!iSplitVertex(data, &capacity, &v)) {
                        status = kVxFailure;
                        break;
                    }
                } else {
                    // No other face uses this vertex, so it can be resolved again in place without
                    // a copy.
                    EiFullDecompVertex_Invalidate(&data->vertices[v]);
                }
            }
            // Runs for unchanged faces too, where it returns at once unless the vertex was
            // invalidated because of its own set.
            iResolveVertex(data, &data->vertices[v], faceSet);
        }
    }
    EiMem_Free(users);
    // Only a complete refresh moves the stamp on. After a failure the old one stays, so the next
    // call finds the same edits still newer and handles them again.
    if (status) {
        iBound(data);
        EiFullDecomp_Stamp(fullDecomp);
    }
    return status;
}
