// Cameras: the common placement, range and view port, the leaf's projection
// data, and the three matrices built from them on demand.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSceneSeams.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>
#include <cstring>

namespace {

// (camera, out world-to-view, out view-to-frustum) -> status.
typedef TVxStatus (*iBuildMethod)(Object* camera, Matrix4x4* worldToView, Matrix4x4* viewToFrustum);
// Private method type that ties a leaf class to its projection: iLeafMetaHandler answers it with
// that leaf's build function, and the class-register step in iCameraMetaHandler names it for the
// build slot.
constexpr TVxMethodType kiBuildMethod = VxFourCC("bmat");

// Class-level data, one per camera class rather than per camera. iFreshState calls through it, so
// adding a projection needs a build function and a row in kLeaves but no switch on the camera
// type.
struct iCameraClassData {
    iBuildMethod build;
};

// Instance data of the Camera level.
struct iCameraState {
    // Nonzero while the three matrices may not match the data. iCameraNew and iChanged set it;
    // iFreshState clears it once all three have been written.
    TVxUns32 stale;
    // The matrices act on row vectors, so a point is multiplied from the left and translation sits
    // in row 3.
    Matrix4x4 worldToView;
    Matrix4x4 viewToFrustum;
    // World-to-view times view-to-frustum times the view port matrix. The view port is in this
    // product alone, so it can differ from the plain product of the two matrices above.
    Matrix4x4 worldToFrustum;
    // Not owned: it points into the same camera's leaf instance data. It is null between
    // iCameraNew and iLeafNew.
    TVxCameraData* data; // the leaf's data, which begins with the common data
};

// Set by EiCamera_RegisterClass. It is the key for finding the Camera level's data in an object,
// so no function that goes through iState may run before registration.
ObjectClass* gCameraClass = nullptr;

// Finds the Camera level's part of any leaf's instance, whatever the leaf's own data looks like.
iCameraState* iState(Object* camera) {
    return static_cast<iCameraState*>(EiObject_GetPrivate(camera, gCameraClass));
}

// The cast is unchecked. T must be the camera's own leaf type or TVxCameraData, which works for
// all three leaves because the common data comes first in them. The build functions meet this
// since they are reached through the class of the camera.
template <typename T> T* iLeafData(Object* camera) {
    return reinterpret_cast<T*>(iState(camera)->data);
}

// A zero or NaN length fails the test and gives the zero vector, so no division by zero happens
// here. iWorldToView relies on that: a zero axis makes its matrix singular.
Vector3D iUnit(const Vector3D& v) {
    const TVxFloat32 length = EiVector3D_Length(&v);
    return length > 0 ? Vector3D{v.x / length, v.y / length, v.z / length} : Vector3D{0, 0, 0};
}

// The inverse of the camera's frame; a degenerate frame is singular and
// fails the inversion.
TVxStatus iWorldToView(const TVxCameraPlacement& placement, Matrix4x4* worldToView) {
    // The z axis runs from the point of interest back to the eye, so the camera looks down
    // negative z. An eye at (0,0,5) looking at the origin gives z = (0,0,1), and visible points
    // have negative view z.
    Vector3D toEye;
    EiPoint3D_Subtract(&placement.cameraLocation, &placement.pointOfInterest, &toEye);
    const Vector3D z = iUnit(toEye);
    // Takes out the part of the up vector that lies along z, so y is perpendicular to z even when
    // the caller's up vector is not. With z = (0,0,1) and up = (0,1,1) the dot product is 1 and y
    // becomes (0,1,0). An up vector parallel to z leaves nothing, hence a zero y.
    const TVxFloat32 upAlongZ = EiVector3D_Dot(&placement.upVector, &z);
    const Vector3D y = iUnit({placement.upVector.x - upAlongZ * z.x, placement.upVector.y - upAlongZ * z.y,
                              placement.upVector.z - upAlongZ * z.z});
    Vector3D x;
    // The order y cross z keeps the frame right-handed: (0,1,0) cross (0,0,1) is (1,0,0). Swapping
    // the operands would mirror the picture.
    EiVector3D_Cross(&y, &z, &x);
    const Point3D& p = placement.cameraLocation;
    // The rows are the camera's axes and its position in world space, which makes this the
    // view-to-world matrix; its inverse is the one wanted.
    const Matrix4x4 cameraToWorld = {
        {{x.x, x.y, x.z, 0}, {y.x, y.y, y.z, 0}, {z.x, z.y, z.z, 0}, {p.x, p.y, p.z, 1}}};
    // An eye on the point of interest or an up vector along the line of sight leaves a zero row,
    // and the null result from the inversion becomes the build's failure.
    return EiMatrix4x4_Invert(&cameraToWorld, worldToView) != nullptr ? kVxSuccess : kVxFailure;
}

// Builders start from zeros and fill in the nonzero entries, including the lower right 1 where
// they need it.
Matrix4x4 iZero() {
    Matrix4x4 m;
    memset(&m, 0, sizeof m);
    return m;
}

// The perspective part both perspective cameras share, after their scaling A.
void iPerspective(const Matrix4x4& a, const TVxCameraRange& range, Matrix4x4* viewToFrustum) {
    // The scaling must already have brought the far plane to z = -1. This step then maps hither to
    // depth 0 and yon to depth -1 after the homogeneous divide. With hither 1 and yon 10, view z =
    // -1 arrives as -0.1 and gives -0.1 * 10/9 + 1/9 = 0, while z = -10 arrives as -1 and gives
    // -10/9 + 1/9 = -1.
    Matrix4x4 b = iZero();
    // Divides two entries below, so yon and hither have to differ.
    const TVxFloat32 depth = range.yon - range.hither;
    b.value[0][0] = 1;
    b.value[1][1] = 1;
    b.value[2][2] = range.yon / depth;
    // Copies the negated z into w, which is what makes distant points shrink when x and y are
    // divided by w. The entry at [3][3] stays 0 for the same reason.
    b.value[2][3] = -1;
    b.value[3][2] = range.hither / depth;
    EiMatrix4x4_Multiply(&a, &b, viewToFrustum);
}

// Both outputs are written on success. The build has the signature of iBuildMethod, so iFreshState
// can call it without knowing the leaf type.
TVxStatus iOrthographicBuild(Object* camera, Matrix4x4* worldToView, Matrix4x4* viewToFrustum) {
    const auto& d = *iLeafData<TVxOrthographicCameraData>(camera);
    // The test with ! works because kVxFailure counts as false; the other builds and iFreshState
    // read statuses the same way.
    if (!iWorldToView(d.cameraData.placement, worldToView)) {
        return kVxFailure;
    }
    const TVxCameraRange& range = d.cameraData.range;
    Matrix4x4 m = iZero();
    // Scale and offset together map left to -1 and right to 1. With left = -2 and right = 6 the
    // scale is 0.25 and the offset -0.5, so x = -2 gives -1 and x = 6 gives 1. Bottom and top are
    // treated alike in y.
    m.value[0][0] = 2 / (d.right - d.left);
    m.value[1][1] = 2 / (d.top - d.bottom);
    // Together with the offset in [3][2] this sends view z = -hither to 0 and z = -yon to -1, the
    // same depth range that iPerspective produces.
    m.value[2][2] = 1 / (range.yon - range.hither);
    m.value[3][0] = -(d.left + d.right) / (d.right - d.left);
    m.value[3][1] = -(d.bottom + d.top) / (d.top - d.bottom);
    m.value[3][2] = range.hither / (range.yon - range.hither);
    // Keeps w at 1, so size does not depend on distance.
    m.value[3][3] = 1;
    *viewToFrustum = m;
    return kVxSuccess;
}

TVxStatus iViewPlaneBuild(Object* camera, Matrix4x4* worldToView, Matrix4x4* viewToFrustum) {
    const auto& d = *iLeafData<TVxViewPlaneCameraData>(camera);
    if (!iWorldToView(d.cameraData.placement, worldToView)) {
        return kVxFailure;
    }
    const TVxFloat32 yon = d.cameraData.range.yon;
    Matrix4x4 a = iZero();
    // Scaled so that the window's edge on the view plane ends at 1 after the divide by w. With
    // viewPlane 2, half width 1 and yon 10 the entry is 0.2; the point x = 1, z = -2 becomes x =
    // 0.2 with w = 0.2, which is 1.
    a.value[0][0] = d.viewPlane / (d.halfWidthAtViewPlane * yon);
    a.value[1][1] = d.viewPlane / (d.halfHeightAtViewPlane * yon);
    // Shears x and y in proportion to z, so the ray through the window's centre lands on 0. At z =
    // -viewPlane the shear takes away exactly what the scale above gives for x =
    // horizontalCenterAtViewPlane. This is how off-centre windows work without turning the camera.
    a.value[2][0] = d.horizontalCenterAtViewPlane / (d.halfWidthAtViewPlane * yon);
    a.value[2][1] = d.verticalCenterAtViewPlane / (d.halfHeightAtViewPlane * yon);
    a.value[2][2] = 1 / yon;
    a.value[3][3] = 1;
    iPerspective(a, d.cameraData.range, viewToFrustum);
    return kVxSuccess;
}

// An aspect ratio counts as 1 or more by its bit pattern: 1.0 and every
// positive value above it, never a negative one.
bool iAtLeastOne(TVxFloat32 ratio) {
    // The bytes are copied with memcpy since reading a float through an integer pointer is
    // undefined behaviour in C++.
    TVxInt32 bits;
    memcpy(&bits, &ratio, sizeof bits);
    TVxInt32 oneBits;
    const TVxFloat32 one = 1.0f;
    memcpy(&oneBits, &one, sizeof oneBits);
    // For positive IEEE floats the integer order of the bits matches the numeric order, and a set
    // sign bit makes the integer negative. So 0.5 (0x3F000000) falls below 1.0 (0x3F800000), 2.0
    // (0x40000000) lies above it, and -2.0 compares as a negative number.
    return bits >= oneBits;
}

TVxStatus iViewAngleBuild(Object* camera, Matrix4x4* worldToView, Matrix4x4* viewToFrustum) {
    const auto& d = *iLeafData<TVxViewAngleAspectCameraData>(camera);
    if (!iWorldToView(d.cameraData.placement, worldToView)) {
        return kVxFailure;
    }
    // The field of view is in radians, as std::tan expects. The result is half the window's extent
    // at distance 1 from the eye.
    const TVxFloat32 t = std::tan(d.fov / 2);
    // The angle spans the shorter side of the picture, and the longer side is widened to suit.
    // With t = 1, a ratio of 2 gives halfX = 2 and halfY = 1, and a ratio of 0.5 gives halfX = 1
    // and halfY = 2; in both cases halfX / halfY equals the ratio.
    const bool vertical = iAtLeastOne(d.aspectRatioXToY);
    const TVxFloat32 halfX = vertical ? d.aspectRatioXToY * t : t;
    const TVxFloat32 halfY = vertical ? t : t / d.aspectRatioXToY;
    const TVxFloat32 yon = d.cameraData.range.yon;
    Matrix4x4 a = iZero();
    // At the far plane the window reaches yon * halfX, so this entry brings its edge to 1 there,
    // and the scaling of z puts that plane at -1 as iPerspective requires.
    a.value[0][0] = 1 / (yon * halfX);
    a.value[1][1] = 1 / (yon * halfY);
    a.value[2][2] = 1 / yon;
    a.value[3][3] = 1;
    iPerspective(a, d.cameraData.range, viewToFrustum);
    return kVxSuccess;
}

// Maps the view port onto the whole projected square.
Matrix4x4 iViewPortMatrix(const TVxCameraViewPort& port) {
    // The port's origin is its top left corner: x runs from origin.x to origin.x + width, and y
    // from origin.y - height up to origin.y. Both spans become -1 to 1. Origin (-1, 1) with width
    // 2 and height 2 gives the identity, while origin (0, 1) with width 1 and height 2 stretches
    // the right half over the full square.
    Matrix4x4 v = iZero();
    v.value[0][0] = 2 / port.width;
    v.value[1][1] = 2 / port.height;
    v.value[2][2] = 1;
    v.value[3][3] = 1;
    // An offset in row 3 is multiplied by w, so it is still correct when applied before the
    // homogeneous divide, as iFreshState does for perspective cameras.
    v.value[3][0] = -1 - (2 / port.width) * port.origin.x;
    v.value[3][1] = -1 - (2 / port.height) * (port.origin.y - port.height);
    return v;
}

// Rebuilds stale matrices; the camera stays stale when that fails.
iCameraState* iFreshState(Object* camera) {
    iCameraState* state = iState(camera);
    // Matrices are reused until an edit marks them stale, so repeated getters cost no rebuild.
    if (!state->stale) {
        return state;
    }
    // Looked up from the camera's concrete class at the Camera level, which is where the leaf's
    // build function is kept.
    const auto* classData =
        static_cast<const iCameraClassData*>(EiObjectClass_GetClassPrivate(camera->theClass, gCameraClass));
    // Built into locals so that a failed build leaves the cached matrices untouched.
    Matrix4x4 worldToView, viewToFrustum;
    if (classData == nullptr || classData->build == nullptr ||
        !classData->build(camera, &worldToView, &viewToFrustum)) {
        return nullptr;
    }
    state->worldToView = worldToView;
    state->viewToFrustum = viewToFrustum;
    // Applied last, after the projection. The separate viewToFrustum matrix is stored without it.
    const Matrix4x4 port = iViewPortMatrix(state->data->viewPort);
    Matrix4x4 product;
    EiMatrix4x4_Multiply(&worldToView, &viewToFrustum, &product);
    EiMatrix4x4_Multiply(&product, &port, &state->worldToFrustum);
    // Cleared after the last matrix is written; a failure above returns before this line, so the
    // next getter tries again.
    state->stale = 0;
    return state;
}

// One getter serves all three matrices through a member pointer. On failure the caller's matrix is
// not written.
TVxStatus iGetMatrix(Object* camera, Matrix4x4 iCameraState::*field, Matrix4x4* matrix) {
    const iCameraState* state = iFreshState(camera);
    if (state == nullptr) {
        return kVxFailure;
    }
    *matrix = state->*field;
    return kVxSuccess;
}

// Runs after a set, by way of iAccess::kDone. Code that writes camera data by another route has to
// call it too, or the getters go on returning the old matrices.
TVxStatus iChanged(Object* camera) {
    iState(camera)->stale = 1;
    return EiScene_Edited(camera);
}

// ---------------------------------------------------------------------------
// Class methods

TVxStatus iCameraNew(TVxObject, void* privateData, const void*) {
    auto* state = static_cast<iCameraState*>(privateData);
    // Makes the first getter build the matrices, which are uninitialised at this point as far as
    // this method is concerned.
    state->stale = 1;
    // The leaf level fills this in, so the Camera level has to be initialised before the leaf; in
    // the other order the pointer set by iLeafNew would be wiped.
    state->data = nullptr;
    return kVxSuccess;
}

TVxStatus iCameraSubmit(TVxObject camera, TVxObject view) {
    // Hands over the concrete class and a pointer to the leaf's data rather than the matrices, so
    // submitting does not rebuild anything in this method.
    return EiView_SubmitCamera(view, camera->theClass, camera, EiObject_Peek(camera));
}

TVxFunctionPointer iCameraMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iCameraNew);
    case kVxXMethodTypeObjectClassRegister:
        // Fills the build slot of iCameraClassData when a class registers. iFreshState treats a
        // null slot as a failed build.
        return EiMethod_From(
            &EiScene_KeepMethod<iCameraClassData, iBuildMethod, &iCameraClassData::build, kiBuildMethod>);
    default:
        return EiClassIO_GetFormatMethod(kVxShapeTypeCamera, method);
    }
}

TVxFunctionPointer iCameraVirtualMetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeObjectSubmit ? EiMethod_From(&iCameraSubmit) : nullptr;
}

// A leaf's data is its own instance data, which the Camera level points at.
template <TVxUns32 Size> TVxStatus iLeafNew(TVxObject camera, void* privateData, const void* initData) {
    // Without initial data the block is left as it was, but the pointer below is still set, so
    // iState(camera)->data is usable either way.
    if (initData != nullptr) {
        memcpy(privateData, initData, Size);
    }
    iState(camera)->data = static_cast<TVxCameraData*>(privateData);
    return kVxSuccess;
}

// Makes a new object from the data instead of copying instance bytes. The data pointer refers to
// the camera's own block, so a byte copy would leave the duplicate pointing into the source.
TVxObject iLeafCopy(TVxObject camera) {
    return EiObjectHierarchy_NewObject(camera->theClass, iState(camera)->data);
}

// Returns the live data, not a copy: later sets show through the pointer, and it must not outlive
// the camera.
const void* iLeafPeek(TVxObject camera) {
    return iState(camera)->data;
}

template <TVxObjectType kType, typename T, iBuildMethod Build>
TVxFunctionPointer iLeafMetaHandler(TVxMethodType method) {
    // The build method is answered first, then the leaf methods, and what remains goes to the file
    // format methods for this leaf's type.
    if (method == kiBuildMethod)
        return EiMethod_From(Build);
    if (TVxFunctionPointer found = EiSceneLeaf_Method(method, &iLeafNew<sizeof(T)>, &iLeafCopy, &iLeafPeek))
        return found;
    return EiClassIO_GetFormatMethod(kType, method);
}

// Within a row the data type given to the handler and the size at the end must agree, because
// iLeafNew copies sizeof(T) bytes into a block of the registered size. The build function must
// also be the one that reads that type.
constexpr EiSceneLeafClass kLeaves[] = {
    {kVxCameraTypeOrthographic, "OrthographicCamera",
     iLeafMetaHandler<kVxCameraTypeOrthographic, TVxOrthographicCameraData, &iOrthographicBuild>,
     sizeof(TVxOrthographicCameraData)},
    {kVxCameraTypeViewPlane, "ViewPlaneCamera",
     iLeafMetaHandler<kVxCameraTypeViewPlane, TVxViewPlaneCameraData, &iViewPlaneBuild>,
     sizeof(TVxViewPlaneCameraData)},
    {kVxCameraTypeViewAngleAspect, "ViewAngleAspectCamera",
     iLeafMetaHandler<kVxCameraTypeViewAngleAspect, TVxViewAngleAspectCameraData, &iViewAngleBuild>,
     sizeof(TVxViewAngleAspectCameraData)},
};

// A new camera is stale and edited.
Object* iNewCamera(TVxObjectType type, const void* data) {
    // Returns null when creation fails; a camera that was made is marked edited before it is
    // handed out.
    Object* camera = EiScene_NewOfType(type, data);
    if (camera != nullptr) {
        EiShared_Edited(camera);
    }
    return camera;
}

// Used by the exported constructors; the internal ones call iNewCamera directly and do without the
// wrapper.
template <typename T> Object* iNewExported(TVxObjectType type, const T* data) {
    return EiSceneNew(data, [&] { return iNewCamera(type, data); });
}

// The data of a camera of a family or leaf: set leaves the camera stale.
struct iAccess {
    template <typename R> static R* Data(Object* camera) { return iLeafData<R>(camera); }
    static constexpr TVxStatus (*kDone)(Object*) = &iChanged;
};
using iData = EiSceneData<iAccess>;

// Puts the exported type check on the camera in front of iGetMatrix. The member pointer is
// captured by reference, which is fine as the body runs within the call.
TVxStatus iExportMatrix(Object* camera, Matrix4x4 iCameraState::*field, Matrix4x4* matrix) {
    return EiSceneCallWith(camera, kVxShapeTypeCamera, matrix,
                           [&] { return iGetMatrix(camera, field, matrix); });
}

} // namespace

// ---------------------------------------------------------------------------
// Registration and internal operations

TVxStatus EiCamera_RegisterClass() {
    // The class pointer has to be stored before a camera is created, since the New methods reach
    // their data through it.
    gCameraClass =
        EiScene_RegisterFamily(kVxShapeTypeCamera, "Camera", iCameraMetaHandler, iCameraVirtualMetaHandler,
                               sizeof(iCameraClassData), sizeof(iCameraState), kLeaves);
    return gCameraClass != nullptr ? kVxSuccess : kVxFailure;
}

// The internal getters do no checking of their own: the object must be a camera and the output
// pointer valid. This one reads the data directly and never triggers a rebuild.
TVxStatus EiCamera_GetPlacement(Object* camera, TVxCameraPlacement* placement) {
    *placement = iState(camera)->data->placement;
    return kVxSuccess;
}
// May rebuild all three matrices, and fails when the placement gives no usable frame.
TVxStatus EiCamera_GetWorldToView(Object* camera, Matrix4x4* worldToView) {
    return iGetMatrix(camera, &iCameraState::worldToView, worldToView);
}
// Includes the view port, unlike a product the caller might form from the other two matrices.
TVxStatus EiCamera_GetWorldToFrustum(Object* camera, Matrix4x4* worldToFrustum) {
    return iGetMatrix(camera, &iCameraState::worldToFrustum, worldToFrustum);
}
Object* EiOrthographicCamera_New(const TVxOrthographicCameraData* data) {
    return iNewCamera(kVxCameraTypeOrthographic, data);
}
Object* EiViewPlaneCamera_New(const TVxViewPlaneCameraData* data) {
    return iNewCamera(kVxCameraTypeViewPlane, data);
}
Object* EiViewAngleAspectCamera_New(const TVxViewAngleAspectCameraData* data) {
    return iNewCamera(kVxCameraTypeViewAngleAspect, data);
}
// Copies the record as the named leaf type without a check, so the caller must already know which
// leaf the camera is. The same holds for the two getters that follow.
TVxStatus EiOrthographicCamera_GetData(Object* camera, TVxOrthographicCameraData* data) {
    *data = *iLeafData<TVxOrthographicCameraData>(camera);
    return kVxSuccess;
}
TVxStatus EiViewPlaneCamera_GetData(Object* camera, TVxViewPlaneCameraData* data) {
    *data = *iLeafData<TVxViewPlaneCameraData>(camera);
    return kVxSuccess;
}
TVxStatus EiViewAngleAspectCamera_GetData(Object* camera, TVxViewAngleAspectCameraData* data) {
    *data = *iLeafData<TVxViewAngleAspectCameraData>(camera);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Exported camera interface

VX_API TVxObjectType VxCamera_GetType(TVxCameraObject camera) {
    // Level 3 of the class chain is the leaf, below shape and camera. The result is 0 when the
    // camera fails the check.
    return EiSceneCall<TVxObjectType>(0, camera, kVxShapeTypeCamera,
                                      [&] { return EiClass_TypeAt(camera->theClass, 3); });
}

using iCommon = TVxCameraData;
constexpr TVxObjectType kiCamera = kVxShapeTypeCamera;
// Works for all leaves and replaces the common part: placement, range and view port. The leaf's
// projection fields stay as they are.
VX_API TVxStatus VxCamera_SetData(TVxCameraObject camera, const TVxCameraData* data) {
    return iData::SetRecord(camera, kiCamera, data);
}
VX_API TVxStatus VxCamera_GetData(TVxCameraObject camera, TVxCameraData* data) {
    return iData::GetRecord(camera, kiCamera, data);
}
VX_API TVxStatus VxCamera_SetPlacement(TVxCameraObject camera, const TVxCameraPlacement* placement) {
    return iData::SetMember(camera, kiCamera, &iCommon::placement, placement);
}
VX_API TVxStatus VxCamera_GetPlacement(TVxCameraObject camera, TVxCameraPlacement* placement) {
    return iData::GetMember(camera, kiCamera, &iCommon::placement, placement);
}
// Changes the depth mapping and, for the two perspective leaves, the scaling too, because their
// matrices divide by yon.
VX_API TVxStatus VxCamera_SetRange(TVxCameraObject camera, const TVxCameraRange* range) {
    return iData::SetMember(camera, kiCamera, &iCommon::range, range);
}
VX_API TVxStatus VxCamera_GetRange(TVxCameraObject camera, TVxCameraRange* range) {
    return iData::GetMember(camera, kiCamera, &iCommon::range, range);
}
VX_API TVxStatus VxCamera_SetViewPort(TVxCameraObject camera, const TVxCameraViewPort* viewPort) {
    return iData::SetMember(camera, kiCamera, &iCommon::viewPort, viewPort);
}
VX_API TVxStatus VxCamera_GetViewPort(TVxCameraObject camera, TVxCameraViewPort* viewPort) {
    return iData::GetMember(camera, kiCamera, &iCommon::viewPort, viewPort);
}
VX_API TVxStatus VxCamera_GetWorldToView(TVxCameraObject camera, Matrix4x4* worldToView) {
    return iExportMatrix(camera, &iCameraState::worldToView, worldToView);
}
// Leaves out the view port; ask for world-to-frustum to have it included.
VX_API TVxStatus VxCamera_GetViewToFrustum(TVxCameraObject camera, Matrix4x4* viewToFrustum) {
    return iExportMatrix(camera, &iCameraState::viewToFrustum, viewToFrustum);
}
VX_API TVxStatus VxCamera_GetWorldToFrustum(TVxCameraObject camera, Matrix4x4* worldToFrustum) {
    return iExportMatrix(camera, &iCameraState::worldToFrustum, worldToFrustum);
}

using iOrtho = TVxOrthographicCameraData;
constexpr TVxObjectType kiOrtho = kVxCameraTypeOrthographic;
VX_API TVxCameraObject VxOrthographicCamera_New(const TVxOrthographicCameraData* data) {
    return iNewExported(kiOrtho, data);
}
// Replaces the whole leaf record, common part included, so it also overwrites placement, range and
// view port.
VX_API TVxStatus VxOrthographicCamera_SetData(TVxCameraObject camera, const TVxOrthographicCameraData* data) {
    return iData::SetRecord(camera, kiOrtho, data);
}
VX_API TVxStatus VxOrthographicCamera_GetData(TVxCameraObject camera, TVxOrthographicCameraData* data) {
    return iData::GetRecord(camera, kiOrtho, data);
}
// The value is passed by the address of the parameter, so single numbers go through the same
// SetMember as whole structures and leave the camera stale in the same way.
VX_API TVxStatus VxOrthographicCamera_SetLeft(TVxCameraObject camera, TVxFloat32 left) {
    return iData::SetMember(camera, kiOrtho, &iOrtho::left, &left);
}
VX_API TVxStatus VxOrthographicCamera_GetLeft(TVxCameraObject camera, TVxFloat32* left) {
    return iData::GetMember(camera, kiOrtho, &iOrtho::left, left);
}
VX_API TVxStatus VxOrthographicCamera_SetTop(TVxCameraObject camera, TVxFloat32 top) {
    return iData::SetMember(camera, kiOrtho, &iOrtho::top, &top);
}
VX_API TVxStatus VxOrthographicCamera_GetTop(TVxCameraObject camera, TVxFloat32* top) {
    return iData::GetMember(camera, kiOrtho, &iOrtho::top, top);
}
VX_API TVxStatus VxOrthographicCamera_SetRight(TVxCameraObject camera, TVxFloat32 right) {
    return iData::SetMember(camera, kiOrtho, &iOrtho::right, &right);
}
VX_API TVxStatus VxOrthographicCamera_GetRight(TVxCameraObject camera, TVxFloat32* right) {
    return iData::GetMember(camera, kiOrtho, &iOrtho::right, right);
}
VX_API TVxStatus VxOrthographicCamera_SetBottom(TVxCameraObject camera, TVxFloat32 bottom) {
    return iData::SetMember(camera, kiOrtho, &iOrtho::bottom, &bottom);
}
VX_API TVxStatus VxOrthographicCamera_GetBottom(TVxCameraObject camera, TVxFloat32* bottom) {
    return iData::GetMember(camera, kiOrtho, &iOrtho::bottom, bottom);
}

using iPlane = TVxViewPlaneCameraData;
constexpr TVxObjectType kiPlane = kVxCameraTypeViewPlane;
VX_API TVxCameraObject VxViewPlaneCamera_New(const TVxViewPlaneCameraData* data) {
    return iNewExported(kiPlane, data);
}
VX_API TVxStatus VxViewPlaneCamera_SetData(TVxCameraObject camera, const TVxViewPlaneCameraData* data) {
    return iData::SetRecord(camera, kiPlane, data);
}
VX_API TVxStatus VxViewPlaneCamera_GetData(TVxCameraObject camera, TVxViewPlaneCameraData* data) {
    return iData::GetRecord(camera, kiPlane, data);
}
// Moving the plane while the half sizes stay fixed changes the viewing angle, since the window
// keeps its size at a new distance.
VX_API TVxStatus VxViewPlaneCamera_SetViewPlane(TVxCameraObject camera, TVxFloat32 viewPlane) {
    return iData::SetMember(camera, kiPlane, &iPlane::viewPlane, &viewPlane);
}
VX_API TVxStatus VxViewPlaneCamera_GetViewPlane(TVxCameraObject camera, TVxFloat32* viewPlane) {
    return iData::GetMember(camera, kiPlane, &iPlane::viewPlane, viewPlane);
}
VX_API TVxStatus VxViewPlaneCamera_SetHalfWidth(TVxCameraObject camera, TVxFloat32 halfWidth) {
    return iData::SetMember(camera, kiPlane, &iPlane::halfWidthAtViewPlane, &halfWidth);
}
VX_API TVxStatus VxViewPlaneCamera_GetHalfWidth(TVxCameraObject camera, TVxFloat32* halfWidth) {
    return iData::GetMember(camera, kiPlane, &iPlane::halfWidthAtViewPlane, halfWidth);
}
VX_API TVxStatus VxViewPlaneCamera_SetHalfHeight(TVxCameraObject camera, TVxFloat32 halfHeight) {
    return iData::SetMember(camera, kiPlane, &iPlane::halfHeightAtViewPlane, &halfHeight);
}
VX_API TVxStatus VxViewPlaneCamera_GetHalfHeight(TVxCameraObject camera, TVxFloat32* halfHeight) {
    return iData::GetMember(camera, kiPlane, &iPlane::halfHeightAtViewPlane, halfHeight);
}
// Measured on the view plane in view units, not as a fraction of the window.
VX_API TVxStatus VxViewPlaneCamera_SetCenterX(TVxCameraObject camera, TVxFloat32 centerX) {
    return iData::SetMember(camera, kiPlane, &iPlane::horizontalCenterAtViewPlane, &centerX);
}
VX_API TVxStatus VxViewPlaneCamera_GetCenterX(TVxCameraObject camera, TVxFloat32* centerX) {
    return iData::GetMember(camera, kiPlane, &iPlane::horizontalCenterAtViewPlane, centerX);
}
VX_API TVxStatus VxViewPlaneCamera_SetCenterY(TVxCameraObject camera, TVxFloat32 centerY) {
    return iData::SetMember(camera, kiPlane, &iPlane::verticalCenterAtViewPlane, &centerY);
}
VX_API TVxStatus VxViewPlaneCamera_GetCenterY(TVxCameraObject camera, TVxFloat32* centerY) {
    return iData::GetMember(camera, kiPlane, &iPlane::verticalCenterAtViewPlane, centerY);
}

using iAngle = TVxViewAngleAspectCameraData;
constexpr TVxObjectType kiAngle = kVxCameraTypeViewAngleAspect;
VX_API TVxCameraObject VxViewAngleAspectCamera_New(const TVxViewAngleAspectCameraData* data) {
    return iNewExported(kiAngle, data);
}
VX_API TVxStatus VxViewAngleAspectCamera_SetData(TVxCameraObject camera,
                                                 const TVxViewAngleAspectCameraData* data) {
    return iData::SetRecord(camera, kiAngle, data);
}
VX_API TVxStatus VxViewAngleAspectCamera_GetData(TVxCameraObject camera, TVxViewAngleAspectCameraData* data) {
    return iData::GetRecord(camera, kiAngle, data);
}
// Radians, applied across the shorter side of the picture.
VX_API TVxStatus VxViewAngleAspectCamera_SetFOV(TVxCameraObject camera, TVxFloat32 fov) {
    return iData::SetMember(camera, kiAngle, &iAngle::fov, &fov);
}
VX_API TVxStatus VxViewAngleAspectCamera_GetFOV(TVxCameraObject camera, TVxFloat32* fov) {
    return iData::GetMember(camera, kiAngle, &iAngle::fov, fov);
}
// Width over height. Crossing 1 changes which side the field of view applies to, with no jump in
// the matrix, because both formulas agree at exactly 1.
VX_API TVxStatus VxViewAngleAspectCamera_SetAspectRatio(TVxCameraObject camera, TVxFloat32 aspectRatioXToY) {
    return iData::SetMember(camera, kiAngle, &iAngle::aspectRatioXToY, &aspectRatioXToY);
}
VX_API TVxStatus VxViewAngleAspectCamera_GetAspectRatio(TVxCameraObject camera, TVxFloat32* aspectRatioXToY) {
    return iData::GetMember(camera, kiAngle, &iAngle::aspectRatioXToY, aspectRatioXToY);
}
