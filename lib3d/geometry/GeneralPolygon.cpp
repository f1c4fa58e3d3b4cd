// GeneralPolygon: a planar region of one or more contours (boundaries,
// holes, islands, outlines that cross or touch). A renderer that does not
// draw it gets its triangulation, cached for objects as a bundle of
// Triangles; the object also keeps its plane for renderers' facing tests.
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiGeometryKind.h"
#include "lib3d/geometry/EiTriangulator.h"

namespace {

TVxStatus iGeneralPolygon_Decompose(Object* object, const void* data, Object* view);

// A new object's instance starts zeroed, so its plane starts stale.
enum : TVxUns32 { kPlaneStale = 0, kPlaneCurrent = 1, kPlaneUnusable = 2 };

struct iGeneralPolygonInstance : EiGeometryPrivate {
    TVxUns32 planeState = kPlaneStale;
    TVxPlaneEquation plane{};
};

TVxStatus iCheckShapeHint(TVxGeneralPolygonShapeHint hint) {
    if (hint > kVxGeneralPolygonShapeHintConvex) {
        EiError_Post(kVxErrorInvalidParameter, "Unknown general polygon shape hint");
        return kVxFailure;
    }
    return kVxSuccess;
}

struct iGeneralPolygonKind {
    using Data = TVxGeneralPolygonData;
    using Instance = iGeneralPolygonInstance;
    static constexpr TVxObjectType kType = kVxGeometryTypeGeneralPolygon;
    static constexpr const char* kName = "GeneralPolygon";
    static constexpr EiGeometryDecomposeMethod kDecompose = iGeneralPolygon_Decompose;
    static constexpr TVxMetaHandler kPickFinder = nullptr;

    static TVxStatus Check(const Data* data) {
        if (!EiGeometry_CheckArray(data->contours, data->numContours) || !iCheckShapeHint(data->shapeHint) ||
            !EiGeometry_CheckSet(data->generalPolygonAttributeSet)) {
            return kVxFailure;
        }
        for (TVxUns32 c = 0; c < data->numContours; ++c) {
            if (!EiGeometry_CheckVertices(data->contours[c].vertices, data->contours[c].numVertices)) {
                return kVxFailure;
            }
        }
        return kVxSuccess;
    }
    static TVxStatus Copy(const Data* source, Data* destination, EiAttributeSetCopyFunction copySet) {
        *destination = Data{};
        destination->shapeHint = source->shapeHint;
        if (source->numContours > 0) {
            destination->contours = static_cast<TVxGeneralPolygonContourData*>(
                EiMem_AllocateClear(sizeof(TVxGeneralPolygonContourData) * source->numContours));
            if (destination->contours == nullptr) {
                return kVxFailure;
            }
            destination->numContours = source->numContours;
        }
        for (TVxUns32 c = 0; c < source->numContours; ++c) {
            const TVxGeneralPolygonContourData& from = source->contours[c];
            TVxGeneralPolygonContourData& to = destination->contours[c];
            if (!EiVertexArray_NewCopy(from.vertices, from.numVertices, copySet, &to.vertices)) {
                Empty(destination);
                return kVxFailure;
            }
            to.numVertices = from.numVertices;
        }
        if (!copySet(source->generalPolygonAttributeSet, &destination->generalPolygonAttributeSet)) {
            Empty(destination);
            return kVxFailure;
        }
        return kVxSuccess;
    }
    static void Empty(Data* data) {
        for (TVxUns32 c = 0; data->contours != nullptr && c < data->numContours; ++c) {
            EiVertexArray_Free(&data->contours[c].vertices, &data->contours[c].numVertices);
        }
        EiMem_Free(data->contours);
        data->contours = nullptr;
        data->numContours = 0;
        EiAttributeSet_Release(&data->generalPolygonAttributeSet);
    }
    static Object** WholeSet(Data* data) { return &data->generalPolygonAttributeSet; }
    static TVxStatus Bound(const Data* data, Object* view) {
        for (TVxUns32 c = 0; c < data->numContours; ++c) {
            if (!EiGeometry_BoundVertices(view, data->contours[c].numVertices, data->contours[c].vertices)) {
                return kVxFailure;
            }
        }
        return kVxSuccess;
    }
    // Every edit lets the triangles go and makes the plane stale.
    static void DiscardCache(EiGeometryPrivate* instance) {
        EiGeometryPrivate_Discard(instance);
        static_cast<Instance*>(instance)->planeState = kPlaneStale;
    }
    static void Unregister() { EiTriangulator_Exit(); }
};

using iGeneralPolygon = EiGeometryKind<iGeneralPolygonKind>;

TVxStatus iGeneralPolygon_Decompose(Object* object, const void* data, Object* view) {
    const auto* polygon = static_cast<const TVxGeneralPolygonData*>(data);
    if (object == nullptr) {
        return EiGeneralPolygon_EmitTriangles(nullptr, polygon, kVxFalse, nullptr, view);
    }
    EiGeometryPrivate* instance = iGeneralPolygon::Private(object);
    if (instance->decomposition == nullptr &&
        !EiGeneralPolygon_EmitTriangles(object, polygon, kVxTrue, &instance->decomposition, view)) {
        return kVxFailure;
    }
    return EiGeometry_SubmitObject(instance->decomposition, view);
}

// A copy of the object keeps its plane.
Object* iGeneralPolygon_Duplicate(Object* object) {
    Object* copy = iGeneralPolygon::Duplicate(object);
    if (copy != nullptr) {
        iGeneralPolygon::Own(copy)->planeState = iGeneralPolygon::Own(object)->planeState;
        iGeneralPolygon::Own(copy)->plane = iGeneralPolygon::Own(object)->plane;
    }
    return copy;
}

TVxFunctionPointer iGeneralPolygon_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectCopy:
        return EiMethod_From(&iGeneralPolygon_Duplicate);
    default:
        return iGeneralPolygon::MetaHandler(method);
    }
}

// The vertex of a contour, both indices checked.
TVxVertex3D* iVertex(Object* object, TVxUns32 contour, TVxUns32 vertex) {
    TVxGeneralPolygonData* data = iGeneralPolygon::GetData(object);
    if (!EiGeometry_CheckIndex(contour, data->numContours) ||
        !EiGeometry_CheckIndex(vertex, data->contours[contour].numVertices)) {
        return nullptr;
    }
    return &data->contours[contour].vertices[vertex];
}

} // namespace

TVxStatus EiGeneralPolygon_RegisterClass() {
    return iGeneralPolygon::Register(iGeneralPolygon_MetaHandler);
}
Object* EiGeneralPolygon_New(const TVxGeneralPolygonData* data) {
    return iGeneralPolygon::NewObject(data);
}
TVxStatus EiGeneralPolygon_EmptyData(TVxGeneralPolygonData* data) {
    return iGeneralPolygon::EmptyData(data);
}
TVxStatus EiGeneralPolygon_EmptyContour(TVxGeneralPolygonContourData* contour) {
    EiVertexArray_Free(&contour->vertices, &contour->numVertices);
    return kVxSuccess;
}

TVxStatus EiGeneralPolygon_GetPlaneEquation(Object* object, const TVxGeneralPolygonData* data,
                                            TVxPlaneEquation* plane) {
    iGeneralPolygonInstance* instance = object != nullptr ? iGeneralPolygon::Own(object) : nullptr;
    if (instance != nullptr && instance->planeState != kPlaneStale) {
        *plane = instance->plane;
        return instance->planeState == kPlaneCurrent ? kVxSuccess : kVxFailure;
    }
    TVxPlaneEquation found{};
    bool usable = data->numContours > 0 && data->contours[0].numVertices > 0;
    if (usable) {
        const TVxGeneralPolygonContourData& first = data->contours[0];
        Object* set = data->generalPolygonAttributeSet;
        if (set != nullptr && EiAttributeSet_Get(set, kVxAttributeTypeNormal, &found.normal)) {
            const Point3D& p0 = first.vertices[0].point;
            found.constant = -(found.normal.x * p0.x + found.normal.y * p0.y + found.normal.z * p0.z);
        } else {
            usable = EiPolygon_PlaneEquation(first.numVertices, &first.vertices[0].point, &found,
                                             sizeof(TVxVertex3D)) != 0;
        }
    }
    // An unusable plane is remembered as such, never as whatever the failed
    // computation left behind.
    if (!usable) {
        found = TVxPlaneEquation{};
    }
    if (instance != nullptr) {
        instance->plane = found;
        instance->planeState = usable ? kPlaneCurrent : kPlaneUnusable;
    }
    *plane = found;
    return usable ? kVxSuccess : kVxFailure;
}

// ---------------------------------------------------------------------------
// Exported general polygon interface

EI_GEOMETRY_DATA_EXPORTS(GeneralPolygon, iGeneralPolygon, TVxGeneralPolygonData)

VX_API TVxStatus VxGeneralPolygon_GetVertexPosition(TVxGeometryObject generalPolygon, TVxUns32 contourIndex,
                                                    TVxUns32 pointIndex, Point3D* position) {
    return iGeneralPolygon::WithObject<TVxStatus>(kVxFailure, generalPolygon, [&] {
        return iGeneralPolygon::GetPositionOf(
            [&] { return iVertex(generalPolygon, contourIndex, pointIndex); }, position);
    });
}

VX_API TVxStatus VxGeneralPolygon_SetVertexPosition(TVxGeometryObject generalPolygon, TVxUns32 contourIndex,
                                                    TVxUns32 pointIndex, const Point3D* position) {
    return iGeneralPolygon::WithObject<TVxStatus>(kVxFailure, generalPolygon, [&] {
        return iGeneralPolygon::SetPositionOf(
            generalPolygon, [&] { return iVertex(generalPolygon, contourIndex, pointIndex); }, position);
    });
}

VX_API TVxStatus VxGeneralPolygon_GetVertexAttributeSet(TVxGeometryObject generalPolygon,
                                                        TVxUns32 contourIndex, TVxUns32 pointIndex,
                                                        TVxAttributeSet* attributeSet) {
    return iGeneralPolygon::WithObject<TVxStatus>(kVxFailure, generalPolygon, [&] {
        return iGeneralPolygon::GetSetOf([&] { return iVertex(generalPolygon, contourIndex, pointIndex); },
                                         attributeSet);
    });
}

VX_API TVxStatus VxGeneralPolygon_SetVertexAttributeSet(TVxGeometryObject generalPolygon,
                                                        TVxUns32 contourIndex, TVxUns32 pointIndex,
                                                        TVxAttributeSet attributeSet) {
    return iGeneralPolygon::WithObject<TVxStatus>(kVxFailure, generalPolygon, [&] {
        return iGeneralPolygon::SetSetOf(
            generalPolygon, [&] { return iVertex(generalPolygon, contourIndex, pointIndex); }, attributeSet);
    });
}

VX_API TVxStatus VxGeneralPolygon_SetShapeHint(TVxGeometryObject generalPolygon,
                                               TVxGeneralPolygonShapeHint shapeHint) {
    return iGeneralPolygon::WithObject<TVxStatus>(kVxFailure, generalPolygon, [&]() -> TVxStatus {
        if (!iCheckShapeHint(shapeHint)) {
            return kVxFailure;
        }
        iGeneralPolygon::GetData(generalPolygon)->shapeHint = shapeHint;
        iGeneralPolygon::DiscardCache(iGeneralPolygon::Private(generalPolygon));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxGeneralPolygon_GetShapeHint(TVxGeometryObject generalPolygon,
                                               TVxGeneralPolygonShapeHint* shapeHint) {
    return iGeneralPolygon::WithObject<TVxStatus>(kVxFailure, generalPolygon, [&]() -> TVxStatus {
        if (!EiGeometry_CheckPointer(shapeHint)) {
            return kVxFailure;
        }
        *shapeHint = iGeneralPolygon::GetData(generalPolygon)->shapeHint;
        return kVxSuccess;
    });
}
