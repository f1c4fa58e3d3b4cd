// Transforms: eight leaf classes under Transform, each turning its data into
// a matrix, and the transform slot of the view state with the matrices that
// renderers, picking and bounding derive from it.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiSceneSeams.h"
#include "lib3d/core/math/EiMath.h"

#include <cmath>
#include <cstring>

namespace {

// (transform or null, its data, out) -> the matrix, or null after posting.
typedef Matrix4x4* (*iMatrixMethod)(Object* transform, const void* data, Matrix4x4* matrix);
// Method id under which a class's metahandler is asked for its matrix function. iLeafMetaHandler
// answers it for the leaves, and the Transform level's registration method is built around the
// same id.
constexpr TVxMethodType kiMatrixMethod = VxFourCC("xfgm");

// Class-private data of the Transform level: the class's matrix method.
struct iTransformClassData {
    // Read through iGetMatrixMethod, which can also hand back null, so callers test it before
    // calling. The data pointer that the function receives must have the layout of that leaf's own
    // record.
    iMatrixMethod matrix;
};

// Set by EiTransform_RegisterClass and null until then. It serves as the key both for the
// class-private data of a leaf and for the transform slot of a view's state, so neither can be
// looked up before registration.
ObjectClass* gTransformClass = nullptr;
const Matrix4x4 kiIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// Takes the leaf's class but asks for the private data of the Transform level, because that is
// where the matrix function is kept. Null means either that the class has no such data or that no
// function is stored in it.
iMatrixMethod iGetMatrixMethod(const ObjectClass* objectClass) {
    const auto* data =
        static_cast<const iTransformClassData*>(EiObjectClass_GetClassPrivate(objectClass, gTransformClass));
    return data != nullptr ? data->matrix : nullptr;
}

// ---------------------------------------------------------------------------
// The leaves' matrices

Matrix4x4* iAxisRotation(TVxAxis axis, TVxFloat32 radians, Matrix4x4* matrix, const char* message) {
    // Only the three principal axes have a matrix. Any other value posts an invalid-parameter
    // error with the caller's message and returns null, which iStateApply and
    // VxTransform_GetMatrix turn into a failure.
    switch (axis) {
    case kVxAxisX:
        return VxMatrix4x4_SetRotate_X(matrix, radians);
    case kVxAxisY:
        return VxMatrix4x4_SetRotate_Y(matrix, radians);
    case kVxAxisZ:
        return VxMatrix4x4_SetRotate_Z(matrix, radians);
    default:
        EiError_Post(kVxErrorInvalidParameter, message);
        return nullptr;
    }
}

// The stored record already is the matrix, so it is copied as it stands, with no check that it can
// be inverted. A singular matrix is accepted here and shows up later, when iDerive is asked for
// world-to-local or the inverse transpose.
Matrix4x4* iMatrixMatrix(Object*, const void* data, Matrix4x4* matrix) {
    return EiMatrix4x4_Copy(static_cast<const Matrix4x4*>(data), matrix);
}

Matrix4x4* iRotateMatrix(Object*, const void* data, Matrix4x4* matrix) {
    const auto* rotate = static_cast<const TVxRotateTransformData*>(data);
    return iAxisRotation(rotate->axis, rotate->radians, matrix, "Bogus axis of rotation");
}

Matrix4x4* iRotateAboutPointMatrix(Object*, const void* data, Matrix4x4* matrix) {
    const auto* rotate = static_cast<const TVxRotateAboutPointTransformData*>(data);
    // The axis is used as an array index below, so a value past Z has to be turned away before the
    // write into angles.
    if (rotate->axis > kVxAxisZ) {
        EiError_Post(kVxErrorInvalidParameter, "Bad axis of rotation");
        return nullptr;
    }
    // The point rotation takes one angle for each axis, so the single angle goes into the slot of
    // its axis and the others stay zero. An axis of Y with 0.5 radians gives {0, 0.5, 0}. This
    // relies on the axis constants X, Y and Z being the indices 0, 1 and 2.
    TVxFloat32 angles[3] = {0, 0, 0};
    angles[rotate->axis] = rotate->radians;
    return VxMatrix4x4_SetRotateAboutPoint(matrix, &rotate->about, angles[0], angles[1], angles[2]);
}

// Unlike the two rotations above, the axis is a free vector with an origin, so there is no axis
// constant to check. The matrix routine gets the orientation exactly as it was stored, without
// normalising here.
Matrix4x4* iRotateAboutAxisMatrix(Object*, const void* data, Matrix4x4* matrix) {
    const auto* rotate = static_cast<const TVxRotateAboutAxisTransformData*>(data);
    return VxMatrix4x4_SetRotateAboutAxis(matrix, &rotate->origin, &rotate->orientation, rotate->radians);
}

// The record is a bare Vector3D, the same layout as for Translate. Only the function registered
// with the leaf decides whether the three numbers scale or move.
Matrix4x4* iScaleMatrix(Object*, const void* data, Matrix4x4* matrix) {
    const auto* scale = static_cast<const Vector3D*>(data);
    return VxMatrix4x4_SetScale(matrix, scale->x, scale->y, scale->z);
}

Matrix4x4* iTranslateMatrix(Object*, const void* data, Matrix4x4* matrix) {
    const auto* translate = static_cast<const Vector3D*>(data);
    return VxMatrix4x4_SetTranslate(matrix, translate->x, translate->y, translate->z);
}

// The quaternion is used as stored, without normalising it.
Matrix4x4* iQuaternionMatrix(Object*, const void* data, Matrix4x4* matrix) {
    // Row-vector layout: a point is multiplied from the left, so the image of the x axis is row 0.
    // With w = z = 0.7071 and x = y = 0, m[0][0] is 1 - 2 * 0.5 = 0 and m[0][1] is 2 * 0.5 = 1,
    // which turns (1, 0, 0) into (0, 1, 0), a quarter turn about z.
    const auto& q = *static_cast<const Quaternion*>(data);
    const TVxFloat32 w = q.w, x = q.x, y = q.y, z = q.z;
    *matrix = kiIdentity;
    // Only the upper 3x3 part is written below. The last row and column keep the identity values
    // set just before, so the result carries no translation.
    TVxFloat32(&m)[4][4] = matrix->value;
    m[0][0] = 1 - 2 * y * y - 2 * z * z;
    m[0][1] = 2 * (x * y + w * z);
    m[0][2] = 2 * (x * z - w * y);
    m[1][0] = 2 * (x * y - w * z);
    m[1][1] = 1 - 2 * z * z - 2 * x * x;
    m[1][2] = 2 * (y * z + w * x);
    m[2][0] = 2 * (x * z + w * y);
    m[2][1] = 2 * (y * z - w * x);
    m[2][2] = 1 - 2 * x * x - 2 * y * y;
    return matrix;
}

// Answers a direct request for the leaf's matrix, as from VxTransform_GetMatrix. Submitting a
// Reset does not pass through here, because its own push and submit methods replace the state
// instead of multiplying into it.
Matrix4x4* iResetMatrix(Object*, const void*, Matrix4x4* matrix) {
    *matrix = kiIdentity;
    return matrix;
}

// ---------------------------------------------------------------------------
// Transform state of the view

TVxStatus iStateInit(TVxObject, void* entry) {
    // Clearing the flags is what makes the entry usable: the derived matrices hold nothing
    // meaningful until iDerive fills them. The camera edit index is left alone, since with no flag
    // set a stale index cannot make an old matrix look valid.
    auto* state = static_cast<EiTransformState*>(entry);
    state->localToWorld = kiIdentity;
    state->validFlags = 0;
    return kVxSuccess;
}

// M x base into the entry, with the flags cleared.
TVxStatus iStateApply(void* entry, const Matrix4x4& base, TVxObjectClass objectClass, TVxObject object,
                      const void* data) {
    // The new matrix goes in front of the base, so the latest transform acts on a point first.
    // With a base that translates by (5, 0, 0), applying a scale of 2 takes (1, 0, 0) to (2, 0, 0)
    // and then to (7, 0, 0).
    const iMatrixMethod matrixMethod = iGetMatrixMethod(objectClass);
    Matrix4x4 m;
    // The matrix is built in a local variable first, so when the class has none or its data is
    // bad, the entry's local-to-world and its flags stay as they were.
    if (matrixMethod == nullptr || matrixMethod(object, data, &m) == nullptr) {
        return kVxFailure;
    }
    auto* state = static_cast<EiTransformState*>(entry);
    EiMatrix4x4_Multiply(&m, &base, &state->localToWorld);
    // Every derived matrix is dropped at once, even world-to-frustum, which does not depend on
    // local-to-world. iDerive computes each one again only when it is next asked for.
    state->validFlags = 0;
    return kVxSuccess;
}

TVxStatus iStatePush(TVxObject, void* entryBelow, void* newEntry, TVxObjectClass objectClass,
                     TVxObject object, const void* data) {
    // The entry below is only read, so the accumulated matrix there is still intact for whoever
    // uses that entry again. The new entry starts with the camera edit index from below, but no
    // derived matrix is carried over.
    const auto* below = static_cast<const EiTransformState*>(entryBelow);
    const Matrix4x4 base = below->localToWorld;
    static_cast<EiTransformState*>(newEntry)->cameraEditIndex = below->cameraEditIndex;
    return iStateApply(newEntry, base, objectClass, object, data);
}

TVxStatus iStateSubmit(TVxObject, void* entry, TVxObjectClass objectClass, TVxObject object,
                       const void* data) {
    // A copy is needed because the product is written back into this entry's local-to-world: base
    // and destination would otherwise be the same matrix, read while it is being overwritten.
    const Matrix4x4 base = static_cast<const EiTransformState*>(entry)->localToWorld;
    return iStateApply(entry, base, objectClass, object, data);
}

TVxStatus iResetStatePush(TVxObject view, void* entryBelow, void* newEntry, TVxObjectClass, TVxObject,
                          const void*) {
    // The matrix below is ignored and the new entry restarts at the identity, so local space
    // becomes world space again from here on. iStateInit does not set the camera edit index, which
    // is why it is copied first.
    static_cast<EiTransformState*>(newEntry)->cameraEditIndex =
        static_cast<const EiTransformState*>(entryBelow)->cameraEditIndex;
    return iStateInit(view, newEntry);
}

// Drops everything accumulated in the current entry. The general submit would not do, because
// multiplying by the identity leaves the accumulated matrix unchanged.
TVxStatus iResetStateSubmit(TVxObject view, void* entry, TVxObjectClass, TVxObject, const void*) {
    return iStateInit(view, entry);
}

// Selects a matrix in iDerive. The values are internal and differ from the indices handed to the
// view: kiLocalToFrustum is 4 in both, but kiInverseTranspose is 2 and kiWorldToFrustum is 5 only
// because the update table says so as well.
enum iMatrixKind {
    kiLocalToWorld,
    kiWorldToLocal,
    kiInverseTranspose,
    kiLocalToCamera,
    kiLocalToFrustum,
    kiWorldToFrustum
};

// Makes sure of one matrix of the state: the matrix, or null when it cannot
// be had (a singular local-to-world, a view without a camera).
const Matrix4x4* iDerive(Object* view, EiTransformState* state, iMatrixKind kind) {
    // A changed edit index means that the camera matrices may be out of date, so the three results
    // that involve the camera lose their flags. World-to-local and the inverse transpose depend on
    // local-to-world alone and survive a camera edit. This check has to come before the flags are
    // consulted.
    const TVxUns32 editIndex = EiView_GetCameraEditIndex(view);
    if (editIndex != state->cameraEditIndex) {
        state->cameraEditIndex = editIndex;
        state->validFlags &= ~(kEiTransformValidLocalToCamera | kEiTransformValidLocalToFrustum |
                               kEiTransformValidWorldToFrustum);
    }
    switch (kind) {
    case kiLocalToWorld:
        // Needs no flag: iStateInit and iStateApply keep this matrix up to date themselves, and
        // all the others except world-to-frustum are derived from it.
        return &state->localToWorld;
    case kiWorldToLocal:
    case kiInverseTranspose:
        // Both kinds need the inverse, so they share this step, and asking for the inverse
        // transpose leaves world-to-local cached too. A failed inversion leaves the flag unset, so
        // the next request tries again.
        if (!(state->validFlags & kEiTransformValidWorldToLocal)) {
            if (EiMatrix4x4_Invert(&state->localToWorld, &state->worldToLocal) == nullptr) {
                return nullptr;
            }
            state->validFlags |= kEiTransformValidWorldToLocal;
        }
        if (kind == kiWorldToLocal) {
            return &state->worldToLocal;
        }
        // The transpose is taken from the cached inverse, which the step above has just made sure
        // of. For a scale of (2, 1, 1) the result has 0.5 in its first diagonal place, the factor
        // that keeps normals perpendicular to a stretched surface.
        if (!(state->validFlags & kEiTransformValidInverseTranspose)) {
            EiMatrix4x4_Transpose(&state->worldToLocal, &state->localToWorldInverseTranspose);
            state->validFlags |= kEiTransformValidInverseTranspose;
        }
        return &state->localToWorldInverseTranspose;
    case kiLocalToCamera:
        if (!(state->validFlags & kEiTransformValidLocalToCamera)) {
            // World-to-camera is fetched into a local and only the product is kept. When the view
            // cannot supply it, the function returns before the flag is set, and the cached matrix
            // is not taken for a valid one.
            Matrix4x4 worldToCamera;
            if (!EiView_GetWorldToCamera(view, &worldToCamera)) {
                return nullptr;
            }
            EiMatrix4x4_Multiply(&state->localToWorld, &worldToCamera, &state->localToCamera);
            state->validFlags |= kEiTransformValidLocalToCamera;
        }
        return &state->localToCamera;
    case kiLocalToFrustum:
        if (!(state->validFlags & kEiTransformValidLocalToFrustum)) {
            // Multiplies by the view's own world-to-frustum in one step, so neither
            // local-to-camera nor the cached world-to-frustum has to be valid first.
            Matrix4x4 worldToFrustum;
            if (!EiView_GetWorldToFrustum(view, &worldToFrustum)) {
                return nullptr;
            }
            EiMatrix4x4_Multiply(&state->localToWorld, &worldToFrustum, &state->localToFrustum);
            state->validFlags |= kEiTransformValidLocalToFrustum;
        }
        return &state->localToFrustum;
    case kiWorldToFrustum:
        if (!(state->validFlags & kEiTransformValidWorldToFrustum)) {
            // Written straight into the state, since no product is needed. The flag is set only
            // after success, so contents left behind by a failed call are never reported as valid.
            if (!EiView_GetWorldToFrustum(view, &state->worldToFrustum)) {
                return nullptr;
            }
            state->validFlags |= kEiTransformValidWorldToFrustum;
        }
        return &state->worldToFrustum;
    }
    return nullptr;
}

// Common path of the matrix getters below. It fails when the view has no transform state or the
// matrix cannot be derived, and then leaves the caller's matrix untouched. A null matrix is
// allowed: the call then tells whether the matrix can be had, and caches it on the way.
TVxStatus iGetMatrixState(Object* view, iMatrixKind kind, Matrix4x4* matrix) {
    auto* state = static_cast<EiTransformState*>(EiView_GetStatePointer(view, gTransformClass));
    if (state == nullptr) {
        return kVxFailure;
    }
    const Matrix4x4* result = iDerive(view, state, kind);
    if (result == nullptr) {
        return kVxFailure;
    }
    if (matrix != nullptr) {
        *matrix = *result;
    }
    return kVxSuccess;
}

// Sends the matrices the renderer asks for, in the order it expects them.
TVxStatus iStateUpdate(TVxObject view, void* entry) {
    // Ties a bit of the view's mask to the matrix to derive and to the index the view knows it by.
    // In each row the bit is 1 shifted left by the index, for example 32 for index 5.
    struct iUpdate {
        TVxUns32 bit;
        iMatrixKind kind;
        TVxUns32 index;
    };
    // The row order is the sending order and must be kept: world-to-frustum, index 5, goes out
    // before indices 3 and 4. A mask of 34 (2 + 32) sends index 1 and then index 5.
    static constexpr iUpdate kUpdates[] = {
        {1, kiLocalToWorld, 0},    {2, kiWorldToLocal, 1},  {4, kiInverseTranspose, 2},
        {32, kiWorldToFrustum, 5}, {8, kiLocalToCamera, 3}, {16, kiLocalToFrustum, 4},
    };
    const TVxUns32 mask = EiView_GetMatrixUpdateMask(view);
    auto* state = static_cast<EiTransformState*>(entry);
    // Only matrices whose bit is set are derived, so a renderer that asks for few of them does not
    // pay for an inversion it has no use for. The first update that fails ends the loop, and the
    // later ones are not sent.
    for (const iUpdate& update : kUpdates) {
        if ((mask & update.bit) &&
            !EiView_UpdateMatrix(view, update.index, iDerive(view, state, update.kind))) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Class methods

TVxStatus iTransformSubmit(TVxObject transform, TVxObject view) {
    // Hands the view the object's class and its data, the same route iSubmitData takes without an
    // object. From there the state methods of that class combine the matrix with the current one.
    return EiView_SubmitTransform(view, transform->theClass, transform, EiObject_Peek(transform));
}

// Answers for the Transform level itself. The state methods given here multiply the new matrix
// into the current one; Reset replaces push and submit with its own in iResetMetaHandler.
TVxFunctionPointer iTransformMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectClassRegister:
        // The template is tied to the matrix field and to the id kiMatrixMethod, so that
        // registering a class can file its matrix function where iGetMatrixMethod looks for it.
        return EiMethod_From(&EiScene_KeepMethod<iTransformClassData, iMatrixMethod,
                                                 &iTransformClassData::matrix, kiMatrixMethod>);
    case kVxXMethodTypeViewStateSize:
        return EiMethod_FromValue(sizeof(EiTransformState));
    case kVxXMethodTypeViewStateInit:
        return EiMethod_From(&iStateInit);
    case kVxXMethodTypeViewStatePush:
        return EiMethod_From(&iStatePush);
    case kVxXMethodTypeViewStateSubmit:
        return EiMethod_From(&iStateSubmit);
    case kVxXMethodTypeViewStateUpdate:
        return EiMethod_From(&iStateUpdate);
    default:
        return nullptr;
    }
}

// Kept apart from the handler above and passed separately at registration. It gives object
// submission one implementation for all the leaves, none of which answers this method by name in
// its own handler.
TVxFunctionPointer iTransformVirtualMetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeObjectSubmit ? EiMethod_From(&iTransformSubmit) : nullptr;
}

// The leaves keep their data as their own instance data; Reset has none and
// shows the identity.
const void* iLeafPeek(TVxObject object) {
    // Falling back to the identity means that peeking at a Reset, whose data size is 0, still
    // yields a readable matrix rather than null.
    const void* data = EiScene_LeafData(object);
    return data != nullptr ? data : &kiIdentity;
}

template <TVxObjectType kType, iMatrixMethod Matrix>
TVxFunctionPointer iLeafMetaHandler(TVxMethodType method) {
    // Shared by the leaves, with the type and the matrix function fixed at compile time. The
    // general leaf methods are asked first, and what they do not know goes to the reader and
    // writer methods for this type.
    switch (method) {
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(1);
    case kiMatrixMethod:
        return EiMethod_From(Matrix);
    default:
        if (TVxFunctionPointer found =
                EiSceneLeaf_Method(method, &EiSceneLeaf_New, &EiSceneLeaf_Copy, &iLeafPeek))
            return found;
        return EiClassIO_GetFormatMethod(kType, method);
    }
}

// Has to catch the two state methods before the shared handler, since Reset discards the current
// matrix where the other leaves multiply into it. Everything else is answered as for any leaf.
TVxFunctionPointer iResetMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeViewStatePush:
        return EiMethod_From(&iResetStatePush);
    case kVxXMethodTypeViewStateSubmit:
        return EiMethod_From(&iResetStateSubmit);
    default:
        return iLeafMetaHandler<kVxTransformTypeReset, &iResetMatrix>(method);
    }
}

// Each row gives type, name, metahandler and size of the instance data. The size must be that of
// the record to which the row's matrix function casts its pointer, or the function would read past
// the stored data. Reset stores nothing and therefore has 0.
constexpr EiSceneLeafClass kLeaves[] = {
    {kVxTransformTypeRotateAboutAxis, "RotateAboutAxis",
     iLeafMetaHandler<kVxTransformTypeRotateAboutAxis, &iRotateAboutAxisMatrix>,
     sizeof(TVxRotateAboutAxisTransformData)},
    {kVxTransformTypeRotateAboutPoint, "RotateAboutPoint",
     iLeafMetaHandler<kVxTransformTypeRotateAboutPoint, &iRotateAboutPointMatrix>,
     sizeof(TVxRotateAboutPointTransformData)},
    {kVxTransformTypeRotate, "Rotate", iLeafMetaHandler<kVxTransformTypeRotate, &iRotateMatrix>,
     sizeof(TVxRotateTransformData)},
    {kVxTransformTypeTranslate, "Translate", iLeafMetaHandler<kVxTransformTypeTranslate, &iTranslateMatrix>,
     sizeof(Vector3D)},
    {kVxTransformTypeScale, "Scale", iLeafMetaHandler<kVxTransformTypeScale, &iScaleMatrix>,
     sizeof(Vector3D)},
    {kVxTransformTypeMatrix, "Matrix", iLeafMetaHandler<kVxTransformTypeMatrix, &iMatrixMatrix>,
     sizeof(Matrix4x4)},
    {kVxTransformTypeQuaternion, "Quaternion",
     iLeafMetaHandler<kVxTransformTypeQuaternion, &iQuaternionMatrix>, sizeof(Quaternion)},
    {kVxTransformTypeReset, "Reset", iResetMetaHandler, 0},
};

// Copies a whole record or one field in or out of a transform of one leaf.
using iData = EiSceneData<EiSceneLeafAccess<>>;

// Submits a transform straight from the caller's data, without creating an object: the object
// argument is null and the class is found by type. This works because all the matrix functions
// here ignore their object argument and read only the data.
template <typename T> TVxStatus iSubmitData(TVxObjectType leaf, const T* data, Object* view) {
    return EiSceneWithData<TVxStatus>(kVxFailure, data, [&] {
        return EiObject_CheckView(view)
                   ? EiView_SubmitTransform(view, EiObjectHierarchy_FindClassByType(leaf), nullptr, data)
                   : kVxFailure;
    });
}

// Creation for the exported functions: the data pointer passes through EiSceneNew before
// EiScene_NewOfType is called. The internal creators further down call EiScene_NewOfType directly.
template <typename T> Object* iNewExported(TVxObjectType leaf, const T* data) {
    return EiSceneNew(data, [&] { return EiScene_NewOfType(leaf, data); });
}

} // namespace

// ---------------------------------------------------------------------------
// Registration and internal operations

TVxStatus EiTransform_RegisterClass() {
    // Registers the Transform class together with the leaves of the table and keeps the result for
    // the lookups above. When registration fails the pointer is null, and so is what
    // EiTransform_GetClass returns.
    gTransformClass =
        EiScene_RegisterFamily(kVxShapeTypeTransform, "Transform", iTransformMetaHandler,
                               iTransformVirtualMetaHandler, sizeof(iTransformClassData), 0, kLeaves);
    return gTransformClass != nullptr ? kVxSuccess : kVxFailure;
}

ObjectClass* EiTransform_GetClass() {
    return gTransformClass;
}

Object* EiMatrixTransform_New(const Matrix4x4* matrix) {
    return EiScene_NewOfType(kVxTransformTypeMatrix, matrix);
}
Object* EiRotateTransform_New(const TVxRotateTransformData* data) {
    return EiScene_NewOfType(kVxTransformTypeRotate, data);
}
Object* EiRotateAboutPointTransform_New(const TVxRotateAboutPointTransformData* data) {
    return EiScene_NewOfType(kVxTransformTypeRotateAboutPoint, data);
}
Object* EiRotateAboutAxisTransform_New(const TVxRotateAboutAxisTransformData* data) {
    return EiScene_NewOfType(kVxTransformTypeRotateAboutAxis, data);
}
Object* EiScaleTransform_New(const Vector3D* scale) {
    return EiScene_NewOfType(kVxTransformTypeScale, scale);
}
Object* EiTranslateTransform_New(const Vector3D* translate) {
    return EiScene_NewOfType(kVxTransformTypeTranslate, translate);
}
Object* EiQuaternionTransform_New(const Quaternion* quaternion) {
    return EiScene_NewOfType(kVxTransformTypeQuaternion, quaternion);
}
// Passes null because a Reset has no instance data to start from, matching the size of 0 in its
// table row.
Object* EiResetTransform_New() {
    return EiScene_NewOfType(kVxTransformTypeReset, nullptr);
}

// Unlike VxTransform_GetMatrix, which gives one transform's own matrix, this is the product
// accumulated in the view's current state. The three getters after it return matrices derived from
// that product.
TVxStatus EiView_GetLocalToWorldMatrixState(Object* view, Matrix4x4* matrix) {
    return iGetMatrixState(view, kiLocalToWorld, matrix);
}
TVxStatus EiView_GetWorldToLocalMatrixState(Object* view, Matrix4x4* matrix) {
    return iGetMatrixState(view, kiWorldToLocal, matrix);
}
TVxStatus EiView_GetLocalToWorldInverseTransposeMatrixState(Object* view, Matrix4x4* matrix) {
    return iGetMatrixState(view, kiInverseTranspose, matrix);
}
TVxStatus EiView_GetLocalToFrustumMatrixState(Object* view, Matrix4x4* matrix) {
    return iGetMatrixState(view, kiLocalToFrustum, matrix);
}

// ---------------------------------------------------------------------------
// Exported transform interface

VX_API TVxObjectType VxTransform_GetType(TVxTransformObject transform) {
    return EiSceneCall<TVxObjectType>(0, transform, kVxShapeTypeTransform,
                                      [&] { return EiClass_TypeAt(transform->theClass, 3); });
}

// Gives the matrix of this transform alone, independent of any view. It is computed into a local,
// so on failure the caller's matrix keeps its contents. A null matrix is accepted and merely tests
// whether the transform's data yields one.
VX_API TVxStatus VxTransform_GetMatrix(TVxTransformObject transform, Matrix4x4* matrix) {
    return EiSceneCall<TVxStatus>(kVxFailure, transform, kVxShapeTypeTransform, [&] {
        const iMatrixMethod matrixMethod = iGetMatrixMethod(transform->theClass);
        Matrix4x4 result;
        if (matrixMethod == nullptr ||
            matrixMethod(transform, EiObject_Peek(transform), &result) == nullptr) {
            return kVxFailure;
        }
        if (matrix != nullptr) {
            *matrix = result;
        }
        return kVxSuccess;
    });
}

// Submits the object itself through EiView_SubmitObject, unlike the typed submit functions below,
// which hand bare data to EiView_SubmitTransform. The view is checked before it is used.
VX_API TVxStatus VxTransform_Submit(TVxTransformObject transform, TVxViewObject view) {
    return EiSceneCall<TVxStatus>(kVxFailure, transform, kVxShapeTypeTransform, [&] {
        return EiObject_CheckView(view) ? EiView_SubmitObject(view, transform) : 0;
    });
}

VX_API TVxTransformObject VxMatrixTransform_New(const Matrix4x4* matrix) {
    return iNewExported(kVxTransformTypeMatrix, matrix);
}
VX_API TVxStatus VxMatrixTransform_Submit(const Matrix4x4* matrix, TVxViewObject view) {
    return iSubmitData(kVxTransformTypeMatrix, matrix, view);
}
// Changes the data for later submissions. A view state that already took in the old matrix keeps
// its product, because iStateApply stores the result and no link to the transform.
VX_API TVxStatus VxMatrixTransform_Set(TVxTransformObject transform, const Matrix4x4* matrix) {
    return iData::SetRecord(transform, kVxTransformTypeMatrix, matrix);
}
VX_API TVxStatus VxMatrixTransform_Get(TVxTransformObject transform, Matrix4x4* matrix) {
    return iData::GetRecord(transform, kVxTransformTypeMatrix, matrix);
}

VX_API TVxTransformObject VxRotateTransform_New(const TVxRotateTransformData* data) {
    return iNewExported(kVxTransformTypeRotate, data);
}
VX_API TVxStatus VxRotateTransform_Submit(const TVxRotateTransformData* data, TVxViewObject view) {
    return iSubmitData(kVxTransformTypeRotate, data, view);
}
VX_API TVxStatus VxRotateTransform_SetData(TVxTransformObject transform, const TVxRotateTransformData* data) {
    return iData::SetRecord(transform, kVxTransformTypeRotate, data);
}
VX_API TVxStatus VxRotateTransform_GetData(TVxTransformObject transform, TVxRotateTransformData* data) {
    return iData::GetRecord(transform, kVxTransformTypeRotate, data);
}
// The axis is not judged in this function. iAxisRotation does that when the matrix is built, so a
// value other than X, Y or Z makes a later submit or VxTransform_GetMatrix fail.
VX_API TVxStatus VxRotateTransform_SetAxis(TVxTransformObject transform, TVxAxis axis) {
    return iData::SetMember(transform, kVxTransformTypeRotate, &TVxRotateTransformData::axis, &axis);
}
VX_API TVxStatus VxRotateTransform_GetAxis(TVxTransformObject transform, TVxAxis* axis) {
    return iData::GetMember(transform, kVxTransformTypeRotate, &TVxRotateTransformData::axis, axis);
}
// The angle arrives by value while the shared setter takes a pointer, hence the address of the
// parameter. The pointer is good only for the length of the call.
VX_API TVxStatus VxRotateTransform_SetAngle(TVxTransformObject transform, TVxFloat32 radians) {
    return iData::SetMember(transform, kVxTransformTypeRotate, &TVxRotateTransformData::radians, &radians);
}
VX_API TVxStatus VxRotateTransform_GetAngle(TVxTransformObject transform, TVxFloat32* radians) {
    return iData::GetMember(transform, kVxTransformTypeRotate, &TVxRotateTransformData::radians, radians);
}

using iAboutPoint = TVxRotateAboutPointTransformData;
VX_API TVxTransformObject VxRotateAboutPointTransform_New(const TVxRotateAboutPointTransformData* data) {
    return iNewExported(kVxTransformTypeRotateAboutPoint, data);
}
VX_API TVxStatus VxRotateAboutPointTransform_Submit(const TVxRotateAboutPointTransformData* data,
                                                    TVxViewObject view) {
    return iSubmitData(kVxTransformTypeRotateAboutPoint, data, view);
}
VX_API TVxStatus VxRotateAboutPointTransform_SetData(TVxTransformObject transform,
                                                     const TVxRotateAboutPointTransformData* data) {
    return iData::SetRecord(transform, kVxTransformTypeRotateAboutPoint, data);
}
VX_API TVxStatus VxRotateAboutPointTransform_GetData(TVxTransformObject transform,
                                                     TVxRotateAboutPointTransformData* data) {
    return iData::GetRecord(transform, kVxTransformTypeRotateAboutPoint, data);
}
// As with the plain rotation, the axis is examined only when the matrix is built, here by
// iRotateAboutPointMatrix.
VX_API TVxStatus VxRotateAboutPointTransform_SetAxis(TVxTransformObject transform, TVxAxis axis) {
    return iData::SetMember(transform, kVxTransformTypeRotateAboutPoint, &iAboutPoint::axis, &axis);
}
VX_API TVxStatus VxRotateAboutPointTransform_GetAxis(TVxTransformObject transform, TVxAxis* axis) {
    return iData::GetMember(transform, kVxTransformTypeRotateAboutPoint, &iAboutPoint::axis, axis);
}
VX_API TVxStatus VxRotateAboutPointTransform_SetAngle(TVxTransformObject transform, TVxFloat32 radians) {
    return iData::SetMember(transform, kVxTransformTypeRotateAboutPoint, &iAboutPoint::radians, &radians);
}
VX_API TVxStatus VxRotateAboutPointTransform_GetAngle(TVxTransformObject transform, TVxFloat32* radians) {
    return iData::GetMember(transform, kVxTransformTypeRotateAboutPoint, &iAboutPoint::radians, radians);
}
VX_API TVxStatus VxRotateAboutPointTransform_SetAboutPoint(TVxTransformObject transform,
                                                           const Point3D* about) {
    return iData::SetMember(transform, kVxTransformTypeRotateAboutPoint, &iAboutPoint::about, about);
}
VX_API TVxStatus VxRotateAboutPointTransform_GetAboutPoint(TVxTransformObject transform, Point3D* about) {
    return iData::GetMember(transform, kVxTransformTypeRotateAboutPoint, &iAboutPoint::about, about);
}

using iAboutAxis = TVxRotateAboutAxisTransformData;
VX_API TVxTransformObject VxRotateAboutAxisTransform_New(const TVxRotateAboutAxisTransformData* data) {
    return iNewExported(kVxTransformTypeRotateAboutAxis, data);
}
VX_API TVxStatus VxRotateAboutAxisTransform_Submit(const TVxRotateAboutAxisTransformData* data,
                                                   TVxViewObject view) {
    return iSubmitData(kVxTransformTypeRotateAboutAxis, data, view);
}
VX_API TVxStatus VxRotateAboutAxisTransform_SetData(TVxTransformObject transform,
                                                    const TVxRotateAboutAxisTransformData* data) {
    return iData::SetRecord(transform, kVxTransformTypeRotateAboutAxis, data);
}
VX_API TVxStatus VxRotateAboutAxisTransform_GetData(TVxTransformObject transform,
                                                    TVxRotateAboutAxisTransformData* data) {
    return iData::GetRecord(transform, kVxTransformTypeRotateAboutAxis, data);
}
VX_API TVxStatus VxRotateAboutAxisTransform_SetOrigin(TVxTransformObject transform, const Point3D* origin) {
    return iData::SetMember(transform, kVxTransformTypeRotateAboutAxis, &iAboutAxis::origin, origin);
}
VX_API TVxStatus VxRotateAboutAxisTransform_GetOrigin(TVxTransformObject transform, Point3D* origin) {
    return iData::GetMember(transform, kVxTransformTypeRotateAboutAxis, &iAboutAxis::origin, origin);
}
// Stores the vector on its own; origin and angle keep their values. The vector's length is not
// normalised on the way to the matrix routine.
VX_API TVxStatus VxRotateAboutAxisTransform_SetOrientation(TVxTransformObject transform,
                                                           const Vector3D* orientation) {
    return iData::SetMember(transform, kVxTransformTypeRotateAboutAxis, &iAboutAxis::orientation,
                            orientation);
}
VX_API TVxStatus VxRotateAboutAxisTransform_GetOrientation(TVxTransformObject transform,
                                                           Vector3D* orientation) {
    return iData::GetMember(transform, kVxTransformTypeRotateAboutAxis, &iAboutAxis::orientation,
                            orientation);
}
VX_API TVxStatus VxRotateAboutAxisTransform_SetAngle(TVxTransformObject transform, TVxFloat32 radians) {
    return iData::SetMember(transform, kVxTransformTypeRotateAboutAxis, &iAboutAxis::radians, &radians);
}
VX_API TVxStatus VxRotateAboutAxisTransform_GetAngle(TVxTransformObject transform, TVxFloat32* radians) {
    return iData::GetMember(transform, kVxTransformTypeRotateAboutAxis, &iAboutAxis::radians, radians);
}

VX_API TVxTransformObject VxScaleTransform_New(const Vector3D* scale) {
    return iNewExported(kVxTransformTypeScale, scale);
}
VX_API TVxStatus VxScaleTransform_Submit(const Vector3D* scale, TVxViewObject view) {
    return iSubmitData(kVxTransformTypeScale, scale, view);
}
VX_API TVxStatus VxScaleTransform_Set(TVxTransformObject transform, const Vector3D* scale) {
    return iData::SetRecord(transform, kVxTransformTypeScale, scale);
}
VX_API TVxStatus VxScaleTransform_Get(TVxTransformObject transform, Vector3D* scale) {
    return iData::GetRecord(transform, kVxTransformTypeScale, scale);
}

VX_API TVxTransformObject VxTranslateTransform_New(const Vector3D* translate) {
    return iNewExported(kVxTransformTypeTranslate, translate);
}
VX_API TVxStatus VxTranslateTransform_Submit(const Vector3D* translate, TVxViewObject view) {
    return iSubmitData(kVxTransformTypeTranslate, translate, view);
}
VX_API TVxStatus VxTranslateTransform_Set(TVxTransformObject transform, const Vector3D* translate) {
    return iData::SetRecord(transform, kVxTransformTypeTranslate, translate);
}
VX_API TVxStatus VxTranslateTransform_Get(TVxTransformObject transform, Vector3D* translate) {
    return iData::GetRecord(transform, kVxTransformTypeTranslate, translate);
}

VX_API TVxTransformObject VxQuaternionTransform_New(const Quaternion* quaternion) {
    return iNewExported(kVxTransformTypeQuaternion, quaternion);
}
VX_API TVxStatus VxQuaternionTransform_Submit(const Quaternion* quaternion, TVxViewObject view) {
    return iSubmitData(kVxTransformTypeQuaternion, quaternion, view);
}
// Sets the four components as given. iQuaternionMatrix assumes unit length: with z = 2 and the
// rest 0, m[0][0] would come out as 1 - 8 = -7, so callers should pass a normalised quaternion
// when they want a pure rotation.
VX_API TVxStatus VxQuaternionTransform_Set(TVxTransformObject transform, const Quaternion* quaternion) {
    return iData::SetRecord(transform, kVxTransformTypeQuaternion, quaternion);
}
VX_API TVxStatus VxQuaternionTransform_Get(TVxTransformObject transform, Quaternion* quaternion) {
    return iData::GetRecord(transform, kVxTransformTypeQuaternion, quaternion);
}

VX_API TVxTransformObject VxResetTransform_New(void) {
    // There is no data pointer to pass through iNewExported, so the guard is taken directly, and
    // null is returned when it does not hold.
    EiAPIGuard guard;
    return guard ? EiResetTransform_New() : nullptr;
}
VX_API TVxStatus VxResetTransform_Submit(TVxViewObject view) {
    // Reset has no data of its own, but iSubmitData expects a pointer, so the identity stands in.
    // The Reset state methods ignore it.
    return iSubmitData(kVxTransformTypeReset, &kiIdentity, view);
}
