// Pick objects: the root class Pick with its window-point and window-rectangle
// kinds, their exported functions, the mapping of a window point into the
// view's camera, and the start methods that run at every picking pass.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiPick.h"
#include "lib3d/view/EiView.h"

#include <cmath>

namespace {

// Keys by which the class system asks a kind's metahandler for its picking methods. A kind answers
// those it supports and returns null for the rest. The window-point kind answers start and the
// four tolerance keys, and the window-rectangle kind answers start alone.
enum : TVxMethodType {
    kiMethodStart = VxFourCC("pkst"),
    kiMethodEnd = VxFourCC("pken"),
    kiMethodSetVertexTolerance = VxFourCC("pksv"),
    kiMethodGetVertexTolerance = VxFourCC("pkgv"),
    kiMethodSetEdgeTolerance = VxFourCC("pkse"),
    kiMethodGetEdgeTolerance = VxFourCC("pkge"),
};

// Start and end share this signature, so iPickClassData uses the one type for both.
typedef TVxStatus (*iStartMethod)(Object* pick, Object* view);
typedef TVxStatus (*iSetToleranceMethod)(Object* pick, TVxFloat32 tolerance);
typedef TVxStatus (*iGetToleranceMethod)(Object* pick, TVxFloat32* tolerance);

// Class data of the Pick level: the kind's methods, looked up once.
struct iPickClassData {
    // Null in any of these slots means the kind has no such method. EiPick_Start and EiPick_End
    // take that as success, while the tolerance calls take it as kVxErrorNotSupported.
    iStartMethod start;
    iStartMethod end;
    iSetToleranceMethod setVertexTolerance;
    iGetToleranceMethod getVertexTolerance;
    iSetToleranceMethod setEdgeTolerance;
    iGetToleranceMethod getEdgeTolerance;
};

// Set by EiPick_RegisterClasses and null until then. Besides naming the classes, these pointers
// select which level's private data is fetched from an object, so the accessors below need
// registration to have succeeded.
ObjectClass* gPickClass = nullptr;
ObjectClass* gWindowPointClass = nullptr;
ObjectClass* gWindowRectClass = nullptr;

// The class comes from the object, but the level asked for is Pick's. A window-point pick thus
// yields the table filled for its own kind, in the layout that the Pick level defines.
const iPickClassData* iClassData(const Object* pick) {
    return static_cast<const iPickClassData*>(EiObjectClass_GetClassPrivate(pick->theClass, gPickClass));
}

// Makes no check of the kind. A caller must know that the pick is a window-point pick, either
// because the method was reached through that kind's table or because iIsKind has passed.
EiWindowPointPickData* iPointData(Object* pick) {
    return static_cast<EiWindowPointPickData*>(EiObject_GetPrivate(pick, gWindowPointClass));
}

// The same precondition as iPointData, for the window-rectangle kind.
EiWindowRectPickData* iRectData(Object* pick) {
    return static_cast<EiWindowRectPickData*>(EiObject_GetPrivate(pick, gWindowRectClass));
}

// The last entry of the kind's type path, at depth - 1, is its own type, and the pick's class is
// tested against that. A kind that is not registered yet matches nothing instead of being
// dereferenced.
bool iIsKind(const Object* pick, const ObjectClass* kind) {
    return kind != nullptr && EiObjectClass_IsType(pick->theClass, kind->typePath[kind->depth - 1]);
}

// ---------------------------------------------------------------------------
// Pick

TVxStatus iPick_Register(TVxObjectClass objectClass, void* classPrivate) {
    // The private block has the Pick level's layout whichever class is being registered, and the
    // lookups go through objectClass, so the slots hold that class's own answers.
    auto* data = static_cast<iPickClassData*>(classPrivate);
    data->start = EiMethod_As<iStartMethod>(EiObjectClass_GetMethod(objectClass, kiMethodStart));
    data->end = EiMethod_As<iStartMethod>(EiObjectClass_GetMethod(objectClass, kiMethodEnd));
    data->setVertexTolerance =
        EiMethod_As<iSetToleranceMethod>(EiObjectClass_GetMethod(objectClass, kiMethodSetVertexTolerance));
    data->getVertexTolerance =
        EiMethod_As<iGetToleranceMethod>(EiObjectClass_GetMethod(objectClass, kiMethodGetVertexTolerance));
    data->setEdgeTolerance =
        EiMethod_As<iSetToleranceMethod>(EiObjectClass_GetMethod(objectClass, kiMethodSetEdgeTolerance));
    data->getEdgeTolerance =
        EiMethod_As<iGetToleranceMethod>(EiObjectClass_GetMethod(objectClass, kiMethodGetEdgeTolerance));
    return kVxSuccess;
}

// The cast to TVxPickData works for a kind's larger data too, because both window kinds' data
// structures begin with their TVxPickData, as the initialisers in the two GetData exports show.
// Without init data the value-initialised defaults stay.
TVxStatus iPick_New(TVxObject, void* privateData, const void* initData) {
    auto* data = static_cast<EiPickData*>(privateData);
    const auto* init = static_cast<const TVxPickData*>(initData);
    *data = EiPickData{};
    if (init != nullptr) {
        data->sort = init->sort;
        data->mask = init->mask;
        data->numHitsToKeep = init->numHitsToKeep;
    }
    return kVxSuccess;
}

// The hits are dropped at the Pick level, which is why neither kind's metahandler answers the
// delete method.
void iPick_Delete(TVxObject pick, void*) {
    EiPick_EmptyHitList(pick);
    EiPick_ClearPendingHit(pick);
}

// The picking keys fall through to null here, so the root supplies no default start, end or
// tolerance method.
TVxFunctionPointer iPick_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iPick_Register);
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iPick_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iPick_Delete);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// The window mapping

// A ray of zero direction stands for a point that does not map (a pane or
// view port without size, a camera without aspect): it meets nothing.
bool iRayIsUsable(const EiPickRay& ray) {
    // The origin is tested as well as the direction because an orthographic ray gets its direction
    // from the camera alone: a window point that became infinite or NaN shows up just in the
    // origin.
    const Vector3D& d = ray.direction;
    return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) &&
           (d.x != 0 || d.y != 0 || d.z != 0) && std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) &&
           std::isfinite(ray.origin.z);
}

// The camera-space scale, centre and plane distance of a camera kind; false
// for a kind without a mapping.
bool iCameraFrame(Object* camera, TVxFloat32 scale[2], TVxFloat32 centre[2], TVxFloat32* distance,
                  TVxCameraData* common, bool* orthographic) {
    // The leaf type decides the branch, and each branch reads the data structure of exactly that
    // kind. A new camera kind needs its own branch here or its picks fail at the start.
    const TVxObjectType kind = EiObjectClass_GetLeafType(camera->theClass);
    *orthographic = kind == kVxCameraTypeOrthographic;
    if (kind == kVxCameraTypeOrthographic) {
        TVxOrthographicCameraData data;
        if (!EiOrthographicCamera_GetData(camera, &data)) {
            return false;
        }
        *common = data.cameraData;
        // Scale is half the extent and centre its middle, so view port coordinates -1 and 1 land
        // on the two edges. With left = -2 and right = 6 the scale is 4 and the centre 2: -1 gives
        // -2 and 1 gives 6.
        scale[0] = (data.right - data.left) * 0.5f;
        scale[1] = (data.top - data.bottom) * 0.5f;
        centre[0] = (data.left + data.right) * 0.5f;
        centre[1] = (data.bottom + data.top) * 0.5f;
        *distance = 1;
        return true;
    }
    if (kind == kVxCameraTypeViewAngleAspect) {
        TVxViewAngleAspectCameraData data;
        if (!EiViewAngleAspectCamera_GetData(camera, &data)) {
            return false;
        }
        *common = data.cameraData;
        // The tangent of half the angle is the half extent at distance 1, which is why this branch
        // pairs it with a plane distance of 1.
        const TVxFloat32 t = std::tan(data.fov * 0.5f);
        // The field of view spans the shorter side and the longer side is widened from it. An
        // aspect of 2 gives scales of 2t and t; an aspect of 0.5 gives t and t / 0.5 = 2t.
        if (data.aspectRatioXToY > 1) {
            scale[0] = t * data.aspectRatioXToY;
            scale[1] = t;
        } else {
            scale[0] = t;
            // An aspect of 0 leaves the height undefined: the ray is not usable.
            scale[1] = data.aspectRatioXToY != 0 ? t / data.aspectRatioXToY : NAN;
        }
        centre[0] = centre[1] = 0;
        *distance = 1;
        return true;
    }
    if (kind == kVxCameraTypeViewPlane) {
        TVxViewPlaneCameraData data;
        if (!EiViewPlaneCamera_GetData(camera, &data)) {
            return false;
        }
        *common = data.cameraData;
        // These half extents and centres are measured on the view plane itself, so the distance
        // must be the plane's own and not 1.
        scale[0] = data.halfWidthAtViewPlane;
        scale[1] = data.halfHeightAtViewPlane;
        centre[0] = data.horizontalCenterAtViewPlane;
        centre[1] = data.verticalCenterAtViewPlane;
        *distance = data.viewPlane;
        return true;
    }
    return false;
}

// The pane's own size in pixels, as the frustum-to-window matrix counts it.
void iPaneSize(const Area& pane, TVxFloat32 size[2]) {
    // Both edge pixels count: a pane from 10 to 109 is 109 - 10 + 1 = 100 pixels wide.
    size[0] = pane.max.x - pane.min.x + 1;
    size[1] = pane.max.y - pane.min.y + 1;
}

// Takes a window point to a fraction of the pane, then to view port coordinates, then to a point
// on the camera's plane, and at last to a world-space ray. A point that cannot be mapped still
// returns success, with a zero direction as the sign; failure is kept for a missing window size,
// camera, camera mapping or view matrix.
TVxStatus iMap(const Point2D* point, Object* view, Object* drawContext, EiPickRay* ray, EiPickPane* pane) {
    TVxUns32 width = 0;
    TVxUns32 height = 0;
    if (!EiDrawContext_GetWindowSize(drawContext, &width, &height)) {
        return kVxFailure;
    }
    TVxBoolean paneState = kVxFalse;
    EiDrawContext_GetPaneState(drawContext, &paneState);
    // Without a pane the whole window takes its place, with its origin at 0,0.
    TVxFloat32 size[2] = {static_cast<TVxFloat32>(width), static_cast<TVxFloat32>(height)};
    Point2D origin{0, 0};
    if (paneState) {
        Area area;
        EiDrawContext_GetPane(drawContext, &area);
        origin = area.min;
        iPaneSize(area, size);
    }
    // Filled before the camera is looked up, so that a failure further down leaves valid false and
    // not the answer of an earlier pass. The start methods decide the final value. Origin and
    // extent are written just when a pane is in use, so paneInUse must be read first.
    if (pane != nullptr) {
        pane->paneInUse = paneState ? kVxTrue : kVxFalse;
        pane->valid = kVxFalse;
        if (paneState) {
            pane->origin = origin;
            pane->extent[0] = size[0];
            pane->extent[1] = size[1];
        }
    }
    // A size of zero is not caught here: the floating-point division yields infinity or NaN, which
    // runs through the arithmetic below until iRayIsUsable rejects the ray. With a pane origin of
    // 10 and a width of 100, x = 60 gives 0.5.
    const Point2D n{(point->x - origin.x) / size[0], (point->y - origin.y) / size[1]};

    Object* camera = nullptr;
    EiView_GetCamera(view, &camera);
    if (camera == nullptr) {
        EiError_Post(kVxErrorCameraNotSet, "Camera not set");
        return kVxFailure;
    }
    TVxFloat32 scale[2];
    TVxFloat32 centre[2];
    TVxFloat32 distance = 1;
    TVxCameraData common;
    bool orthographic = false;
    Matrix4x4 worldToView;
    // Both calls copy what is needed into locals, so the camera reference can be given back
    // straight afterwards. The failure path has to give it back as well.
    if (!iCameraFrame(camera, scale, centre, &distance, &common, &orthographic) ||
        !EiCamera_GetWorldToView(camera, &worldToView)) {
        EiObject_Dispose(camera);
        return kVxFailure;
    }
    EiObject_Dispose(camera);

    const TVxCameraViewPort& port = common.viewPort;
    // Window y grows downwards and view port y upwards, hence the subtraction from the port's
    // origin, its top left corner. For a port with origin (-1, 1) and size 2 by 2, the fractions
    // (0.5, 0.25) become x = 0.5 * 2 - 1 = 0 and y = 1 - 0.25 * 2 = 0.5.
    ray->viewportPoint = {n.x * port.width + port.origin.x, port.origin.y - n.y * port.height};
    // The camera looks along negative z in its own space, so the plane lies at -distance.
    const Point3D q{ray->viewportPoint.x * scale[0] + centre[0], ray->viewportPoint.y * scale[1] + centre[1],
                    -distance};
    // Directions go back to world space through the transpose, which equals the inverse for the
    // rotation part of a view matrix. Positions also need the translation undone, so the
    // orthographic branch computes a full inverse for its origin.
    Matrix4x4 transpose;
    EiMatrix4x4_Transpose(&worldToView, &transpose);
    // Orthographic rays are parallel and differ in where they start on the camera's z = 0 plane.
    // Perspective rays all start at the camera location and differ in direction.
    if (orthographic) {
        Matrix4x4 viewToWorld;
        EiMatrix4x4_Invert(&worldToView, &viewToWorld);
        const Point3D start{q.x, q.y, 0};
        const Vector3D back{0, 0, -1};
        EiPoint3D_Transform(&start, &viewToWorld, &ray->origin);
        EiVector3D_Transform(&back, &transpose, &ray->direction);
    } else {
        ray->origin = common.placement.cameraLocation;
        const Vector3D towards{q.x, q.y, q.z};
        EiVector3D_Transform(&towards, &transpose, &ray->direction);
        EiVector3D_Normalize(&ray->direction, &ray->direction);
    }
    // Turns the several forms of an unusable ray, such as NaN or infinite parts, into the single
    // zero direction that later code can test for.
    if (!iRayIsUsable(*ray)) {
        ray->direction = {0, 0, 0};
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// WindowPointPick

TVxStatus iPoint_New(TVxObject, void* privateData, const void* initData) {
    auto* data = static_cast<EiWindowPointPickData*>(privateData);
    *data = EiWindowPointPickData{};
    // The pick's sort, mask and hit count are not copied here, since iPick_New takes them at its
    // own level.
    if (const auto* init = static_cast<const TVxWindowPointPickData*>(initData)) {
        data->point = init->point;
        data->vertexTolerance = init->vertexTolerance;
        data->edgeTolerance = init->edgeTolerance;
    }
    return kVxSuccess;
}

// Off the pane is no failure: the pass runs and the pick finds nothing.
TVxStatus iPoint_Start(Object* pick, Object* view) {
    EiWindowPointPickData* data = iPointData(pick);
    // Refreshes the ray and the pane together, so both describe the same pass.
    if (!EiPick_MapWindowPoint(&data->point, view, &data->ray, &data->pane)) {
        return kVxFailure;
    }
    if (!iRayIsUsable(data->ray)) {
        data->pane.valid = kVxFalse;
        return kVxSuccess;
    }
    // With no pane, the mapping covers the whole window and no bounds test is made: a point beyond
    // the window's edge still counts as valid.
    if (!data->pane.paneInUse) {
        data->pane.valid = kVxTrue;
        data->paneRelativePoint = data->point;
        return kVxSuccess;
    }
    const EiPickPane& pane = data->pane;
    data->paneRelativePoint = {data->point.x - pane.origin.x, data->point.y - pane.origin.y};
    // Both edges are inclusive. For an origin of 10 and an extent of 100, x = 10 and x = 110 are
    // on the pane and 111 is off it.
    const bool onPane = data->paneRelativePoint.x >= 0 && data->paneRelativePoint.y >= 0 &&
                        data->point.x <= pane.origin.x + pane.extent[0] &&
                        data->point.y <= pane.origin.y + pane.extent[1];
    data->pane.valid = onPane ? kVxTrue : kVxFalse;
    if (!onPane) {
        EiWarning_Post(kVxWarningPickRectOutsidePane,
                       EiError_Format("%s: pick point out of pane bounds", "iWindowPointPick_Start"));
    }
    return kVxSuccess;
}

TVxStatus iPoint_SetVertexTolerance(Object* pick, TVxFloat32 tolerance) {
    iPointData(pick)->vertexTolerance = tolerance;
    return kVxSuccess;
}
TVxStatus iPoint_GetVertexTolerance(Object* pick, TVxFloat32* tolerance) {
    *tolerance = iPointData(pick)->vertexTolerance;
    return kVxSuccess;
}
TVxStatus iPoint_SetEdgeTolerance(Object* pick, TVxFloat32 tolerance) {
    iPointData(pick)->edgeTolerance = tolerance;
    return kVxSuccess;
}
TVxStatus iPoint_GetEdgeTolerance(Object* pick, TVxFloat32* tolerance) {
    *tolerance = iPointData(pick)->edgeTolerance;
    return kVxSuccess;
}

// There is no end method here, so EiPick_End finds a null slot and succeeds without doing
// anything.
TVxFunctionPointer iPoint_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iPoint_New);
    case kiMethodStart:
        return EiMethod_From(&iPoint_Start);
    case kiMethodSetVertexTolerance:
        return EiMethod_From(&iPoint_SetVertexTolerance);
    case kiMethodGetVertexTolerance:
        return EiMethod_From(&iPoint_GetVertexTolerance);
    case kiMethodSetEdgeTolerance:
        return EiMethod_From(&iPoint_SetEdgeTolerance);
    case kiMethodGetEdgeTolerance:
        return EiMethod_From(&iPoint_GetEdgeTolerance);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// WindowRectPick

TVxStatus iRect_New(TVxObject, void* privateData, const void* initData) {
    auto* data = static_cast<EiWindowRectPickData*>(privateData);
    *data = EiWindowRectPickData{};
    // Corners are stored as given, in any order; iRect_Start sorts them.
    if (const auto* init = static_cast<const TVxWindowRectPickData*>(initData)) {
        data->rect = init->rect;
    }
    return kVxSuccess;
}

// Swaps x and y independently, so a rectangle dragged from any corner works. Corners (50, 10) and
// (20, 40) become min (20, 10) and max (50, 40).
void iSortCorners(Area* rect) {
    if (!(rect->max.x >= rect->min.x)) {
        std::swap(rect->min.x, rect->max.x);
    }
    if (rect->min.y > rect->max.y) {
        std::swap(rect->min.y, rect->max.y);
    }
}

// -1 before the pane, +1 after it, 0 on it; the value placed on the pane.
int iPlace(TVxFloat32 value, TVxFloat32 origin, TVxFloat32 extent, TVxFloat32* relative) {
    // For an origin of 10 and an extent of 100, a value of 5 gives -1 with relative 0, 60 gives 0
    // with relative 50, and 120 gives 1 with relative 100. Exactly 110 still counts as on the
    // pane.
    if (value < origin) {
        *relative = 0;
        return -1;
    }
    if (value > origin + extent) {
        *relative = extent;
        return 1;
    }
    *relative = value - origin;
    return 0;
}

TVxStatus iRect_Start(Object* pick, Object* view) {
    EiWindowRectPickData* data = iRectData(pick);
    // Sorts the stored rectangle itself, so VxWindowRectPick_GetRect returns ordered corners after
    // a pass. The placing below relies on this order.
    iSortCorners(&data->rect);
    // The first call fills the pane; the second passes null because the pane is the same for both
    // corners.
    if (!EiPick_MapWindowPoint(&data->rect.min, view, &data->minCornerRay, &data->pane) ||
        !EiPick_MapWindowPoint(&data->rect.max, view, &data->maxCornerRay, nullptr)) {
        return kVxFailure;
    }
    // One unusable corner is enough to make the whole rectangle find nothing.
    if (!iRayIsUsable(data->minCornerRay) || !iRayIsUsable(data->maxCornerRay)) {
        data->pane.valid = kVxFalse;
        return kVxSuccess;
    }
    if (!data->pane.paneInUse) {
        data->pane.valid = kVxTrue;
        data->paneRelativeRect = data->rect;
        return kVxSuccess;
    }
    const EiPickPane& pane = data->pane;
    Area& relative = data->paneRelativeRect;
    // The four calls also write paneRelativeRect, clipped to the pane, so they run before the
    // outcome is known.
    const int x0 = iPlace(data->rect.min.x, pane.origin.x, pane.extent[0], &relative.min.x);
    const int x1 = iPlace(data->rect.max.x, pane.origin.x, pane.extent[0], &relative.max.x);
    const int y0 = iPlace(data->rect.min.y, pane.origin.y, pane.extent[1], &relative.min.y);
    const int y1 = iPlace(data->rect.max.y, pane.origin.y, pane.extent[1], &relative.max.y);
    data->pane.valid = kVxFalse;
    // The rectangle misses the pane when both edges lie on the same side of it. Edges at -1 and 1
    // straddle the pane and are accepted: with a width of 100, the clipped rectangle runs from 0
    // to 100.
    if ((x0 < 0 && x1 < 0) || (x0 > 0 && x1 > 0)) {
        EiWarning_Post(kVxWarningPickRectOutsidePane,
                       EiError_Format("%s: pick rect has no width and falls outside pane bounds",
                                      "iWindowRectPick_Start"));
    } else if ((y0 < 0 && y1 < 0) || (y0 > 0 && y1 > 0)) {
        EiWarning_Post(kVxWarningPickRectOutsidePane,
                       EiError_Format("%s: pick rect has no height and falls outside pane bounds",
                                      "iWindowRectPick_Start"));
    } else {
        data->pane.valid = kVxTrue;
    }
    return kVxSuccess;
}

// The tolerance keys yield null, so tolerance calls on a rectangle pick end in
// kVxErrorNotSupported.
TVxFunctionPointer iRect_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iRect_New);
    case kiMethodStart:
        return EiMethod_From(&iRect_Start);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Exports

// The body of a pick export: the entry guard, a live pick (-28473 for
// another object), the output pointer, then the body.
template <typename R, typename F> R iWithPick(R failure, Object* pick, const void* argument, F body) {
    // The guard lives until the function returns, so it also covers the body.
    EiAPIGuard guard;
    if (!guard || !EiPick_Check(pick)) {
        return failure;
    }
    if (argument == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return failure;
    }
    return body();
}

// The kind is tested inside the body, after the null test. A null pointer passed with a pick of
// the wrong kind is therefore reported as a null parameter, not as a wrong class.
template <typename F> TVxStatus iKindCall(Object* pick, ObjectClass* kind, const void* argument, F body) {
    return iWithPick<TVxStatus>(kVxFailure, pick, argument, [&]() -> TVxStatus {
        if (!iIsKind(pick, kind)) {
            EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
            return kVxFailure;
        }
        return body();
    });
}

// The Pick level's three values, as the exports exchange them.
TVxPickData iPickDataOf(Object* pick) {
    const EiPickData* own = EiPick_GetData(pick);
    return {own->sort, own->mask, own->numHitsToKeep};
}

// Leaves the rest of the Pick level's data as it is; a lower numHitsToKeep does not trim hits at
// this point.
void iSetPickData(Object* pick, const TVxPickData& data) {
    EiPickData* own = EiPick_GetData(pick);
    own->sort = data.sort;
    own->mask = data.mask;
    own->numHitsToKeep = data.numHitsToKeep;
}

} // namespace

// ---------------------------------------------------------------------------
// Internal operations

TVxStatus EiPick_RegisterClasses() {
    // The root must come first, because the kinds name it as their parent. Each step runs only if
    // the one before it succeeded, so testing the last pointer covers all three.
    gPickClass = EiObjectHierarchy_RegisterClassByType(0, kVxObjectTypePick, "Pick", iPick_MetaHandler,
                                                       nullptr, sizeof(iPickClassData), sizeof(EiPickData));
    gWindowPointClass = gPickClass != nullptr
                            ? EiObjectHierarchy_RegisterClassByType(kVxObjectTypePick, kVxPickTypeWindowPoint,
                                                                    "WindowPointPick", iPoint_MetaHandler,
                                                                    nullptr, 0, sizeof(EiWindowPointPickData))
                            : nullptr;
    gWindowRectClass = gWindowPointClass != nullptr
                           ? EiObjectHierarchy_RegisterClassByType(kVxObjectTypePick, kVxPickTypeWindowRect,
                                                                   "WindowRectPick", iRect_MetaHandler,
                                                                   nullptr, 0, sizeof(EiWindowRectPickData))
                           : nullptr;
    return gWindowRectClass != nullptr ? kVxSuccess : kVxFailure;
}

ObjectClass* EiPick_GetClass() {
    return gPickClass;
}

TVxBoolean EiPick_Check(Object* pick) {
    // The handle is checked before theClass is read from the object. An object of another class
    // posts its own error here, so callers just return their failure value.
    if (!EiObject_CheckHandle(pick)) {
        return kVxFalse;
    }
    if (gPickClass == nullptr || !EiObjectClass_IsType(pick->theClass, kVxObjectTypePick)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return kVxFalse;
    }
    return kVxTrue;
}

EiPickData* EiPick_GetData(Object* pick) {
    return static_cast<EiPickData*>(EiObject_GetPrivate(pick, gPickClass));
}

Object* EiWindowPointPick_New(const TVxWindowPointPickData* data) {
    return EiObjectHierarchy_NewObject(gWindowPointClass, data);
}

Object* EiWindowRectPick_New(const TVxWindowRectPickData* data) {
    return EiObjectHierarchy_NewObject(gWindowRectClass, data);
}

// Must run before a pass reads the ray, the pane or the pane-relative values, since these are
// computed here and not when the point or rectangle is set.
TVxStatus EiPick_Start(Object* pick, Object* view) {
    const iStartMethod start = iClassData(pick)->start;
    return start != nullptr ? start(pick, view) : kVxSuccess;
}

TVxStatus EiPick_End(Object* pick, Object* view) {
    const iStartMethod end = iClassData(pick)->end;
    return end != nullptr ? end(pick, view) : kVxSuccess;
}

TVxStatus EiPick_SetVertexTolerance(Object* pick, TVxFloat32 tolerance) {
    const iSetToleranceMethod method = iClassData(pick)->setVertexTolerance;
    if (method == nullptr) {
        EiError_Post(kVxErrorNotSupported, nullptr);
        return kVxFailure;
    }
    return method(pick, tolerance);
}

TVxStatus EiPick_GetVertexTolerance(Object* pick, TVxFloat32* tolerance) {
    const iGetToleranceMethod method = iClassData(pick)->getVertexTolerance;
    if (method == nullptr) {
        EiError_Post(kVxErrorNotSupported, "EiPick_GetVertexTolerance");
        return kVxFailure;
    }
    return method(pick, tolerance);
}

TVxStatus EiPick_SetEdgeTolerance(Object* pick, TVxFloat32 tolerance) {
    const iSetToleranceMethod method = iClassData(pick)->setEdgeTolerance;
    if (method == nullptr) {
        EiError_Post(kVxErrorNotSupported, "EiPick_SetEdgeTolerance");
        return kVxFailure;
    }
    return method(pick, tolerance);
}

TVxStatus EiPick_GetEdgeTolerance(Object* pick, TVxFloat32* tolerance) {
    const iGetToleranceMethod method = iClassData(pick)->getEdgeTolerance;
    if (method == nullptr) {
        EiError_Post(kVxErrorNotSupported, "EiPick_GetEdgeTolerance");
        return kVxFailure;
    }
    return method(pick, tolerance);
}

// Either output may be null when it is not wanted. If the pick is not of the requested kind,
// kindData keeps its previous value, so a caller that tests it must clear it first.
void EiPick_GetKindData(Object* pick, TVxObjectType kind, EiPickData** pickData, void** kindData) {
    if (pickData != nullptr) {
        *pickData = EiPick_GetData(pick);
    }
    if (kindData == nullptr) {
        return;
    }
    if (kind == kVxPickTypeWindowPoint && iIsKind(pick, gWindowPointClass)) {
        *kindData = iPointData(pick);
    } else if (kind == kVxPickTypeWindowRect && iIsKind(pick, gWindowRectClass)) {
        *kindData = iRectData(pick);
    }
}

// Gives the point in pane coordinates when a pane is in use and in window coordinates otherwise.
// It fails, leaving the output untouched, when the last start found the point off the pane or
// without a usable ray.
TVxStatus EiPickPrivate_GetWindowPoint(const EiWindowPointPickData* data, Point2D* point) {
    if (!data->pane.valid) {
        return kVxFailure;
    }
    *point = data->pane.paneInUse ? data->paneRelativePoint : data->point;
    return kVxSuccess;
}

// With a pane in use the result is the part of the rectangle inside it, not the rectangle as it
// was set.
TVxStatus EiPickPrivate_GetWindowRect(const EiWindowRectPickData* data, Area* rect) {
    if (!data->pane.valid) {
        return kVxFailure;
    }
    *rect = data->pane.paneInUse ? data->paneRelativeRect : data->rect;
    return kVxSuccess;
}

TVxStatus EiPick_MapWindowPoint(const Point2D* point, Object* view, EiPickRay* ray, EiPickPane* pane) {
    // The view hands out a reference to its draw context, which is given back after the mapping
    // whether that succeeded or not.
    Object* drawContext = nullptr;
    EiView_GetDrawContext(view, &drawContext);
    if (drawContext == nullptr) {
        EiError_Post(kVxErrorDrawContextMissing, "Picking needs a draw context");
        return kVxFailure;
    }
    const TVxStatus status = iMap(point, view, drawContext, ray, pane);
    EiObject_Dispose(drawContext);
    return status;
}

// ---------------------------------------------------------------------------
// Exported functions

VX_API TVxObjectType VxPick_GetType(TVxPickObject pick) {
    EiAPIGuard guard;
    if (!guard || !EiPick_Check(pick)) {
        return 0;
    }
    // Level 0 is the Pick root, so level 1 is the kind, such as kVxPickTypeWindowPoint. The 0
    // returned above stands for failure.
    return EiObject_GetTypeAt(pick, 1);
}

VX_API TVxStatus VxPick_GetData(TVxPickObject pick, TVxPickData* data) {
    return iWithPick<TVxStatus>(kVxFailure, pick, data, [&] {
        *data = iPickDataOf(pick);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxPick_SetData(TVxPickObject pick, const TVxPickData* data) {
    return iWithPick<TVxStatus>(kVxFailure, pick, data, [&] {
        iSetPickData(pick, *data);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxPick_GetVertexTolerance(TVxPickObject pick, TVxFloat32* tolerance) {
    return iWithPick<TVxStatus>(kVxFailure, pick, tolerance,
                                [&] { return EiPick_GetVertexTolerance(pick, tolerance); });
}

VX_API TVxStatus VxPick_SetVertexTolerance(TVxPickObject pick, TVxFloat32 tolerance) {
    // The tolerance comes by value, so its own address is passed to satisfy the null test, which
    // can then never fail.
    return iWithPick<TVxStatus>(kVxFailure, pick, &tolerance,
                                [&] { return EiPick_SetVertexTolerance(pick, tolerance); });
}

VX_API TVxStatus VxPick_GetEdgeTolerance(TVxPickObject pick, TVxFloat32* tolerance) {
    return iWithPick<TVxStatus>(kVxFailure, pick, tolerance,
                                [&] { return EiPick_GetEdgeTolerance(pick, tolerance); });
}

VX_API TVxStatus VxPick_SetEdgeTolerance(TVxPickObject pick, TVxFloat32 tolerance) {
    return iWithPick<TVxStatus>(kVxFailure, pick, &tolerance,
                                [&] { return EiPick_SetEdgeTolerance(pick, tolerance); });
}

VX_API TVxPickObject VxWindowPointPick_New(const TVxWindowPointPickData* data) {
    EiAPIGuard guard;
    if (!guard) {
        return nullptr;
    }
    // No pick exists yet, so iWithPick cannot be used and the guard and null test are written out.
    if (data == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return nullptr;
    }
    return EiWindowPointPick_New(data);
}

VX_API TVxStatus VxWindowPointPick_GetPoint(TVxPickObject pick, Point2D* point) {
    return iKindCall(pick, gWindowPointClass, point, [&] {
        *point = iPointData(pick)->point;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxWindowPointPick_SetPoint(TVxPickObject pick, const Point2D* point) {
    return iKindCall(pick, gWindowPointClass, point, [&] {
        // Changes the input alone. The ray and the pane-relative point keep describing the
        // previous pass until the next start.
        iPointData(pick)->point = *point;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxWindowPointPick_GetData(TVxPickObject pick, TVxWindowPointPickData* data) {
    return iKindCall(pick, gWindowPointClass, data, [&] {
        // Joins the two levels: the tolerances and the point come from the kind's data, the first
        // member from the Pick level.
        const EiWindowPointPickData* point = iPointData(pick);
        *data = TVxWindowPointPickData{iPickDataOf(pick), point->point, point->vertexTolerance,
                                       point->edgeTolerance};
        return kVxSuccess;
    });
}

VX_API TVxStatus VxWindowPointPick_SetData(TVxPickObject pick, const TVxWindowPointPickData* data) {
    return iKindCall(pick, gWindowPointClass, data, [&] {
        EiWindowPointPickData* point = iPointData(pick);
        point->point = data->point;
        point->vertexTolerance = data->vertexTolerance;
        point->edgeTolerance = data->edgeTolerance;
        // The kind's fields and the shared three values live in separate private blocks, so both
        // have to be written.
        iSetPickData(pick, data->data);
        return kVxSuccess;
    });
}

VX_API TVxPickObject VxWindowRectPick_New(const TVxWindowRectPickData* data) {
    EiAPIGuard guard;
    if (!guard) {
        return nullptr;
    }
    if (data == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return nullptr;
    }
    return EiWindowRectPick_New(data);
}

VX_API TVxStatus VxWindowRectPick_GetRect(TVxPickObject pick, Area* rect) {
    return iKindCall(pick, gWindowRectClass, rect, [&] {
        *rect = iRectData(pick)->rect;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxWindowRectPick_SetRect(TVxPickObject pick, const Area* rect) {
    return iKindCall(pick, gWindowRectClass, rect, [&] {
        // The corners may be in any order. They are stored unsorted, and a read before the next
        // start returns them just as given.
        iRectData(pick)->rect = *rect;
        return kVxSuccess;
    });
}

VX_API TVxStatus VxWindowRectPick_GetData(TVxPickObject pick, TVxWindowRectPickData* data) {
    return iKindCall(pick, gWindowRectClass, data, [&] {
        *data = TVxWindowRectPickData{iPickDataOf(pick), iRectData(pick)->rect};
        return kVxSuccess;
    });
}

VX_API TVxStatus VxWindowRectPick_SetData(TVxPickObject pick, const TVxWindowRectPickData* data) {
    return iKindCall(pick, gWindowRectClass, data, [&] {
        // As with the rectangle setter, mapping and sorting wait for the next start; the shared
        // values take effect in the Pick level's data at once.
        iRectData(pick)->rect = data->rect;
        iSetPickData(pick, data->data);
        return kVxSuccess;
    });
}
