// The bounding loops: renderers that collect the world-space points of what
// is submitted into a bounding box (one pass) or a bounding sphere (two).
// Geometry hands its points to EiView_AddBoundingPoints; the renderer's
// local-to-world matrix is kept current by the flush before every geometry.
#include "lib3d/core/EiError.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/view/EiView.h"

#include <cmath>

namespace {

// Computes bounds by running a view loop whose renderer draws nothing and only gathers points. A
// start call creates the renderer and hands it to the view, geometry submitted in the loop reaches
// EiView_AddBoundingPoints, which runs the points method of the renderer's class, and the end call
// copies the result out. A box is finished after one pass, while a sphere that met points asks for
// a second traversal, so the caller must submit the same geometry again. The running result lives
// in the renderer's leaf data and is reset at the start of a frame.
enum : TVxObjectType {
    kiTypeBounding = VxFourCC("Rdbd"),
    kiTypeBoundingBox = VxFourCC("Rdbx"),
    kiTypeBoundingSphere = VxFourCC("Rdbs"),
};
// Keys under which a concrete class's metahandler offers its points methods. They are looked up
// once, when the class is registered.
enum : TVxMethodType {
    kiMethodExactPoints = VxFourCC("Rbep"),
    kiMethodApproximatePoints = VxFourCC("Rbap"),
};

// Takes points in local coordinates; rendererPrivate is the leaf data (iBoxData or iSphereData),
// and stride is the distance in bytes from one point to the next.
typedef TVxStatus (*iPointsMethod)(Object* view, void* rendererPrivate, TVxUns32 count, const Point3D* points,
                                   TVxUns32 stride);

// Class data of the BoundingRenderer level.
struct iBoundingClassData {
    // Both are set for every registered concrete class, because iBounding_Register refuses a class
    // that lacks one. EiView_AddBoundingPoints relies on that and calls without a null check.
    iPointsMethod exact;
    iPointsMethod approximate;
};

// The matrix must stay the first member: iUpdateLocalToWorld writes through the bare data pointer
// and would overwrite the box if the order changed.
struct iBoxData {
    Matrix4x4 localToWorld;
    BoundingBox box;
};

// The matrix comes first for the same reason as in iBoxData. The extremes are gathered in the
// first pass; center and radius have meaning once that pass has ended.
struct iSphereData {
    Matrix4x4 localToWorld;
    TVxBoolean firstPass;
    TVxBoolean isEmpty;
    Point3D extremes[6]; // least and greatest x, y, z
    Point3D center;
    TVxFloat32 radius;
    // Kept equal to radius * radius, so that a point inside the sphere is recognized without a
    // square root.
    TVxFloat32 radiusSquared;
};

// Null until registration. gBoundingClass also serves as the key to the base level's part of the
// object and class data.
ObjectClass* gBoundingClass = nullptr;
ObjectClass* gBoxClass = nullptr;
ObjectClass* gSphereClass = nullptr;

// Steps in bytes, since points may sit inside larger vertex records: with a stride of 24, point 2
// starts 48 bytes in. The product is formed in size_t rather than in 32 bits.
const Point3D& iPointAt(const Point3D* points, TVxUns32 stride, TVxUns32 i) {
    return *reinterpret_cast<const Point3D*>(reinterpret_cast<const TVxUns8*>(points) + size_t{stride} * i);
}

// The corners of an empty box mean nothing, so the first point replaces them. A union with the
// zeros of a new box would pull the origin in: a lone point (5, 5, 5) must give min and max of (5,
// 5, 5).
void iGrow(BoundingBox* box, const Point3D& p) {
    if (box->isEmpty) {
        *box = BoundingBox{p, p, kVxFalse};
        return;
    }
    EiBoundingBox_UnionPoint3D(box, &p, box);
}

// ---------------------------------------------------------------------------
// BoundingRenderer

TVxStatus iBounding_Register(TVxObjectClass objectClass, void* classPrivate) {
    auto* data = static_cast<iBoundingClassData*>(classPrivate);
    data->exact = EiMethod_As<iPointsMethod>(EiObjectClass_GetMethod(objectClass, kiMethodExactPoints));
    data->approximate =
        EiMethod_As<iPointsMethod>(EiObjectClass_GetMethod(objectClass, kiMethodApproximatePoints));
    // The base class offers no points methods itself and is let through; any other class at this
    // level must offer both.
    const bool isBase = EiObjectClass_GetLeafType(objectClass) == kiTypeBounding;
    return isBase || (data->exact != nullptr && data->approximate != nullptr) ? kVxSuccess : kVxFailure;
}

// The base level's private data is just the mode. iStart passes it as init data; without init data
// the mode is exact.
TVxStatus iBounding_New(TVxObject, void* privateData, const void* initData) {
    *static_cast<TVxComputeBounds*>(privateData) =
        initData != nullptr ? *static_cast<const TVxComputeBounds*>(initData) : kVxComputeBoundsExact;
    return kVxSuccess;
}

TVxStatus iBounding_StartFrame(TVxViewObject, void*, TVxDrawContextObject) {
    return kVxSuccess;
}
TVxStatus iBounding_StartPass(TVxViewObject, void*, TVxCameraObject, TVxGroupObject) {
    return kVxSuccess;
}
// The default that ends a loop after one pass. The box relies on it, and the sphere replaces it to
// ask for a second.
TVxViewStatus iBounding_EndPass(TVxViewObject, void*) {
    return kVxViewStatusDone;
}
void iBounding_Cancel(TVxViewObject, void*) {}

TVxFunctionPointer iBounding_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iBounding_Register);
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iBounding_New);
    default:
        return nullptr;
    }
}

// Renderer methods for the subclasses to fall back on where their own metahandler names none, as
// the box does for the start of a pass, its end and cancelling.
TVxFunctionPointer iBounding_VirtualMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(&iBounding_StartFrame);
    case kVxXMethodTypeRendererStartPass:
        return EiMethod_From(&iBounding_StartPass);
    case kVxXMethodTypeRendererEndPass:
        return EiMethod_From(&iBounding_EndPass);
    case kVxXMethodTypeRendererCancel:
        return EiMethod_From(&iBounding_Cancel);
    default:
        return nullptr;
    }
}

// Both concrete classes keep the local-to-world matrix at the front of
// their data, sent by the view's flush before every geometry.
TVxStatus iUpdateLocalToWorld(TVxViewObject, void* rendererPrivate, const Matrix4x4* matrix) {
    *static_cast<Matrix4x4*>(rendererPrivate) = *matrix;
    return kVxSuccess;
}

// Returned as the answer to kVxXMethodTypeRendererUpdateMatrix and then asked per kind of matrix.
// Only local-to-world is wanted, because bounds do not depend on the camera.
TVxFunctionPointer iMatrixMetaHandler(TVxMethodType code) {
    return code == kVxXMethodTypeUpdateLocalToWorld ? EiMethod_From(&iUpdateLocalToWorld) : nullptr;
}

// ---------------------------------------------------------------------------
// BoundingBoxRenderer

TVxStatus iBox_New(TVxObject, void* privateData, const void*) {
    auto* data = static_cast<iBoxData*>(privateData);
    // With the identity, points that arrive before any matrix update count as world-space points.
    EiMatrix4x4_SetIdentity(&data->localToWorld);
    data->box = BoundingBox{{0, 0, 0}, {0, 0, 0}, kVxTrue};
    return kVxSuccess;
}

TVxStatus iBox_StartFrame(TVxViewObject, void* rendererPrivate, TVxDrawContextObject) {
    // The flag is enough: iGrow overwrites both corners at the first point.
    static_cast<iBoxData*>(rendererPrivate)->box.isEmpty = kVxTrue;
    return kVxSuccess;
}

TVxStatus iBox_Geometry(TVxViewObject view, void*, TVxObjectClass geometryClass, TVxObject geometry,
                        const void* publicData) {
    // The view is passed along so that the geometry can send its points back through
    // EiView_AddBoundingPoints.
    return EiGeometry_AddBoundingBox(geometryClass, geometry, publicData, view);
}

TVxStatus iBox_Exact(Object*, void* rendererPrivate, TVxUns32 count, const Point3D* points, TVxUns32 stride) {
    auto* data = static_cast<iBoxData*>(rendererPrivate);
    // Points are transformed in blocks through a fixed stack array, so no count needs an
    // allocation.
    constexpr TVxUns32 kBatch = 64;
    Point3D world[kBatch];
    for (TVxUns32 first = 0; first < count; first += kBatch) {
        // The last block may be short: 150 points go as 64, 64 and 22.
        const TVxUns32 n = count - first < kBatch ? count - first : kBatch;
        // The input keeps the caller's stride, while the output is packed.
        EiPoint3D_To3DTransformArray(&iPointAt(points, stride, first), &data->localToWorld, world, n, stride,
                                     sizeof(Point3D));
        for (TVxUns32 i = 0; i < n; ++i) {
            iGrow(&data->box, world[i]);
        }
    }
    return kVxSuccess;
}

// Boxes the points in local space and transforms just the eight corners, whatever the count. Under
// an affine matrix the result encloses the exact box but can be larger: for (1,0,0), (-1,0,0),
// (0,1,0) and (0,-1,0) turned 45 degrees about z, the exact half-width is about 0.71, while the
// local box's corners reach about 1.41.
TVxStatus iBox_Approximate(Object*, void* rendererPrivate, TVxUns32 count, const Point3D* points,
                           TVxUns32 stride) {
    auto* data = static_cast<iBoxData*>(rendererPrivate);
    BoundingBox local{{0, 0, 0}, {0, 0, 0}, kVxTrue};
    for (TVxUns32 i = 0; i < count; ++i) {
        iGrow(&local, iPointAt(points, stride, i));
    }
    // Without points the local box still holds zeros, and its corners would add a place where no
    // geometry lies.
    if (local.isEmpty) {
        return kVxSuccess;
    }
    Point3D corners[8];
    // Each bit of c chooses min or max on one axis: c = 5 (binary 101) gives max x, min y, max z.
    for (TVxUns32 c = 0; c < 8; ++c) {
        corners[c] = {c & 1 ? local.max.x : local.min.x, c & 2 ? local.max.y : local.min.y,
                      c & 4 ? local.max.z : local.min.z};
    }
    EiPoint3D_To3DTransformArray(corners, &data->localToWorld, corners, 8, sizeof(Point3D), sizeof(Point3D));
    for (const Point3D& corner : corners) {
        iGrow(&data->box, corner);
    }
    return kVxSuccess;
}

TVxFunctionPointer iBox_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iBox_New);
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(&iBox_StartFrame);
    case kVxXMethodTypeRendererSubmitGeometry:
        return EiMethod_From(&iBox_Geometry);
    case kVxXMethodTypeRendererUpdateMatrix:
        return EiMethod_From(&iMatrixMetaHandler);
    case kiMethodExactPoints:
        return EiMethod_From(&iBox_Exact);
    case kiMethodApproximatePoints:
        return EiMethod_From(&iBox_Approximate);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// BoundingSphereRenderer

TVxStatus iSphere_New(TVxObject, void* privateData, const void*) {
    auto* data = static_cast<iSphereData*>(privateData);
    *data = iSphereData{};
    // Needed after the zeroing above, since an all-zero matrix is no usable transform.
    EiMatrix4x4_SetIdentity(&data->localToWorld);
    data->firstPass = kVxTrue;
    data->isEmpty = kVxTrue;
    return kVxSuccess;
}

TVxStatus iSphere_StartFrame(TVxViewObject, void* rendererPrivate, TVxDrawContextObject) {
    auto* data = static_cast<iSphereData*>(rendererPrivate);
    // Set per frame and not per pass: the second pass must find firstPass still false and the
    // starting sphere still in place.
    data->firstPass = kVxTrue;
    data->isEmpty = kVxTrue;
    return kVxSuccess;
}

TVxStatus iSphere_Geometry(TVxViewObject view, void*, TVxObjectClass geometryClass, TVxObject geometry,
                           const void* publicData) {
    return EiGeometry_AddBoundingSphere(geometryClass, geometry, publicData, view);
}

// Replaces an extreme point when p goes further along the axis, or as far
// with a larger (greatest) or smaller (least) sum of the other two.
void iTakeExtreme(Point3D* least, Point3D* greatest, const Point3D& p, TVxUns32 axis) {
    const auto along = [axis](const Point3D& q) { return axis == 0 ? q.x : axis == 1 ? q.y : q.z; };
    const auto others = [axis](const Point3D& q) {
        return axis == 0 ? q.y + q.z : axis == 1 ? q.x + q.z : q.x + q.y;
    };
    // On a tie the sum decides, so the choice does not hang on submission order unless the sums
    // tie too. For x with least (1, 2, 3), the point (1, 0, 4) wins because 4 is less than 5.
    if (along(p) < along(*least) || (along(p) == along(*least) && others(p) < others(*least))) {
        *least = p;
    }
    if (along(p) > along(*greatest) || (along(p) == along(*greatest) && others(p) > others(*greatest))) {
        *greatest = p;
    }
}

// Serves both passes. In the first it only collects extremes; in the second it grows the sphere
// that iSphere_EndPass built until each point fits.
TVxStatus iSphere_Points(Object*, void* rendererPrivate, TVxUns32 count, const Point3D* points,
                         TVxUns32 stride) {
    auto* data = static_cast<iSphereData*>(rendererPrivate);
    const Matrix4x4& m = data->localToWorld;
    for (TVxUns32 i = 0; i < count; ++i) {
        const Point3D& local = iPointAt(points, stride, i);
        Point3D p;
        if (data->firstPass || data->isEmpty) {
            EiPoint3D_Transform(&local, &m, &p);
        } else {
            // Points are row vectors here, so the translation is in row 3 of the matrix.
            p = {local.x * m.value[0][0] + local.y * m.value[1][0] + local.z * m.value[2][0] + m.value[3][0],
                 local.x * m.value[0][1] + local.y * m.value[1][1] + local.z * m.value[2][1] + m.value[3][1],
                 local.x * m.value[0][2] + local.y * m.value[1][2] + local.z * m.value[2][2] + m.value[3][2]};
        }
        // The first point seeds all six extremes, so that later points are compared with real
        // geometry and not with zeros.
        if (data->isEmpty) {
            for (Point3D& extreme : data->extremes) {
                extreme = p;
            }
            data->isEmpty = kVxFalse;
            continue;
        }
        if (data->firstPass) {
            for (TVxUns32 axis = 0; axis < 3; ++axis) {
                // Slots go in pairs, least then greatest: x in 0 and 1, y in 2 and 3, z in 4 and
                // 5. iSphereFromExtremes reads them by the same layout.
                iTakeExtreme(&data->extremes[2 * axis], &data->extremes[2 * axis + 1], p, axis);
            }
            continue;
        }
        const Vector3D d = {p.x - data->center.x, p.y - data->center.y, p.z - data->center.z};
        const TVxFloat32 distanceSquared = d.x * d.x + d.y * d.y + d.z * d.z;
        // The strict test leaves points on the surface alone. As radiusSquared is not negative, it
        // also means distance is above zero where it divides below.
        if (distanceSquared > data->radiusSquared) {
            // The new sphere runs from p to the point of the old one opposite p.
            const TVxFloat32 distance = std::sqrt(distanceSquared);
            // A copy, because data->radius is overwritten before the center is worked out.
            const TVxFloat32 r = data->radius;
            const Point3D& c = data->center;
            // With center (0, 0, 0), radius 1 and p = (3, 0, 0), the distance is 3, the new radius
            // (1 + 3) / 2 = 2 and the new center x (0 + 3 - 1) / 2 = 1. The sphere then spans -1
            // to 3, covering both the old one and p.
            data->radius = (r + distance) / 2;
            data->radiusSquared = data->radius * data->radius;
            // The right side is built in full before it is assigned, so c, which refers to
            // data->center, still gives the old center for y and z.
            data->center = {(c.x + p.x + (c.x - p.x) * r / distance) / 2,
                            (c.y + p.y + (c.y - p.y) * r / distance) / 2,
                            (c.z + p.z + (c.z - p.z) * r / distance) / 2};
        }
    }
    return kVxSuccess;
}

// The starting sphere: the middle of the extremes' box, reaching the
// farthest of them.
void iSphereFromExtremes(iSphereData* data) {
    const Point3D* e = data->extremes;
    data->center = {(e[0].x + e[1].x) / 2, (e[2].y + e[3].y) / 2, (e[4].z + e[5].z) / 2};
    // Below any squared distance, so the first extreme is taken even at distance 0; a single point
    // gives radius 0.
    TVxFloat32 farthest = -1;
    for (const Point3D& p : data->extremes) {
        const TVxFloat32 dx = p.x - data->center.x;
        const TVxFloat32 dy = p.y - data->center.y;
        const TVxFloat32 dz = p.z - data->center.z;
        const TVxFloat32 d = dx * dx + dy * dy + dz * dz;
        if (d > farthest) {
            farthest = d;
        }
    }
    data->radius = std::sqrt(farthest);
    // Squared from the rounded root instead of copying farthest, so that the two fields agree.
    data->radiusSquared = data->radius * data->radius;
}

TVxViewStatus iSphere_EndPass(TVxViewObject, void* rendererPrivate) {
    auto* data = static_cast<iSphereData*>(rendererPrivate);
    // Done after the second pass, or after a first pass that met no points and so has nothing to
    // refine.
    if (data->isEmpty || !data->firstPass) {
        return kVxViewStatusDone;
    }
    // The starting sphere may miss points that were not extremes, which is why the geometry has to
    // come round again.
    iSphereFromExtremes(data);
    data->firstPass = kVxFalse;
    return kVxViewStatusRetraverse;
}

TVxFunctionPointer iSphere_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iSphere_New);
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(&iSphere_StartFrame);
    case kVxXMethodTypeRendererEndPass:
        return EiMethod_From(&iSphere_EndPass);
    case kVxXMethodTypeRendererSubmitGeometry:
        return EiMethod_From(&iSphere_Geometry);
    case kVxXMethodTypeRendererUpdateMatrix:
        return EiMethod_From(&iMatrixMetaHandler);
    // Both modes share one method, so the mode makes no difference to a sphere. Both keys must
    // still be answered, or registration would fail.
    case kiMethodExactPoints:
    case kiMethodApproximatePoints:
        return EiMethod_From(&iSphere_Points);
    default:
        return nullptr;
    }
}

// Starts a loop with a new renderer of the class; the view keeps its own
// reference. Modes other than exact and approximate have no points method.
TVxStatus iStart(Object* view, ObjectClass* rendererClass, TVxComputeBounds mode) {
    if (mode != kVxComputeBoundsExact && mode != kVxComputeBoundsApproximate) {
        EiError_Post(kVxErrorInvalidParameter, "Unknown bounds compute mode");
        return kVxFailure;
    }
    // The mode travels as init data and is stored by iBounding_New.
    Object* renderer = EiObjectHierarchy_NewObject(rendererClass, &mode);
    if (renderer == nullptr) {
        return kVxFailure;
    }
    const TVxStatus status = EiView_StartLoop(view, renderer);
    // Dropped whether or not the loop started, so a failed start keeps no reference here.
    EiObject_Dispose(renderer);
    return status;
}

// Ends a pass; on done, copy reads the result out of the renderer's data.
template <typename Copy> TVxViewStatus iEnd(Object* view, Copy copy) {
    Object* renderer = nullptr;
    const TVxViewStatus status = EiView_End(view, &renderer);
    // The loop goes on with the same renderer, so nothing is copied yet.
    if (status == kVxViewStatusRetraverse) {
        return status;
    }
    // On any other status the caller's result stays untouched. The copy comes before the dispose
    // because the data belongs to the renderer.
    if (status == kVxViewStatusDone && renderer != nullptr) {
        copy(EiRenderer_GetLeafData(renderer));
    }
    if (renderer != nullptr) {
        EiObject_Dispose(renderer);
    }
    return status;
}

} // namespace

TVxStatus EiBoundingRenderer_RegisterClass() {
    // The base must come first, as the other two name it as parent. Each step is skipped when the
    // one before failed, so a non-null gSphereClass at the end proves all three.
    gBoundingClass = EiObjectHierarchy_RegisterClassByType(
        kVxSharedTypeRenderer, kiTypeBounding, "BoundingRenderer", iBounding_MetaHandler,
        iBounding_VirtualMetaHandler, sizeof(iBoundingClassData), sizeof(TVxComputeBounds));
    gBoxClass =
        gBoundingClass != nullptr
            ? EiObjectHierarchy_RegisterClassByType(kiTypeBounding, kiTypeBoundingBox, "BoundingBoxRenderer",
                                                    iBox_MetaHandler, nullptr, 0, sizeof(iBoxData))
            : nullptr;
    gSphereClass = gBoxClass != nullptr
                       ? EiObjectHierarchy_RegisterClassByType(kiTypeBounding, kiTypeBoundingSphere,
                                                               "BoundingSphereRenderer", iSphere_MetaHandler,
                                                               nullptr, 0, sizeof(iSphereData))
                       : nullptr;
    return gSphereClass != nullptr ? kVxSuccess : kVxFailure;
}

TVxStatus EiView_StartBoundingBox(Object* view, TVxComputeBounds mode) {
    return iStart(view, gBoxClass, mode);
}

TVxViewStatus EiView_EndBoundingBox(Object* view, BoundingBox* result) {
    return iEnd(view, [result](void* data) {
        if (result != nullptr) {
            *result = static_cast<iBoxData*>(data)->box;
        }
    });
}

TVxStatus EiView_StartBoundingSphere(Object* view, TVxComputeBounds mode) {
    return iStart(view, gSphereClass, mode);
}

// Usually returns kVxViewStatusRetraverse once; result is written only on the call that returns
// done. For an empty loop isEmpty is true in the result.
TVxViewStatus EiView_EndBoundingSphere(Object* view, BoundingSphere* result) {
    return iEnd(view, [result](void* data) {
        const auto* sphere = static_cast<iSphereData*>(data);
        if (result != nullptr) {
            *result = BoundingSphere{sphere->center, sphere->radius, sphere->isEmpty};
        }
    });
}

TVxStatus EiView_AddBoundingPoints(Object* view, TVxUns32 count, const Point3D* points, TVxUns32 stride) {
    Object* renderer = EiView_GetLoopRenderer(view);
    // Reached in a loop of another kind, the points have nowhere to go.
    if (renderer == nullptr || gBoundingClass == nullptr ||
        !EiObjectClass_IsType(renderer->theClass, kiTypeBounding)) {
        EiError_Post(kVxErrorViewNotInLoop, "Add Bounding Points");
        return kVxFailure;
    }
    const TVxComputeBounds mode =
        *static_cast<TVxComputeBounds*>(EiObject_GetPrivate(renderer, gBoundingClass));
    // The slot is that of the bounding level but is read from the renderer's own class, which is
    // how box and sphere lead to different methods.
    const auto* methods = static_cast<const iBoundingClassData*>(
        EiObjectClass_GetClassPrivate(renderer->theClass, gBoundingClass));
    const iPointsMethod method = mode == kVxComputeBoundsApproximate ? methods->approximate : methods->exact;
    return method(view, EiView_GetLoopRendererPrivate(view), count, points, stride);
}
