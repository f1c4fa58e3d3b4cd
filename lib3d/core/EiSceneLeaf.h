// Internal side of the scene leaves and groups: the family registrations
// that the Shape registration runs, the creation functions the metafile
// readers use, and the export body that checks an object's family first.
#pragma once

#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiObject.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/core/VxCamera.h"
#include "lib3d/core/VxLight.h"
#include "lib3d/core/VxTransform.h"
#include "lib3d/core/VxXGroup.h"

#include <cstddef>
#include <cstring>

// The body of an export on an object of a family: the entry guard, then a
// check that the handle is alive and of the family (-28474 otherwise), so
// that no call reads or writes another class's data.
template <typename R, typename F> R EiSceneCall(R failure, Object* object, TVxObjectType family, F body) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckHandle(object)) {
        return failure;
    }
    if (!EiObjectClass_IsType(object->theClass, family)) {
        EiError_Post(kVxErrorInvalidObject, object->theClass->name);
        return failure;
    }
    return body();
}

// As EiSceneCall, with a pointer argument that must be there (-28481).
template <typename F>
TVxStatus EiSceneCallWith(Object* object, TVxObjectType family, const void* argument, F body) {
    return EiSceneCall<TVxStatus>(kVxFailure, object, family, [&]() -> TVxStatus {
        if (argument == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return kVxFailure;
        }
        return body();
    });
}

// The body of an export on data that must be there (-28481): the entry
// guard, the check, then the body.
template <typename R, typename F> R EiSceneWithData(R failure, const void* data, F body) {
    EiAPIGuard guard;
    if (!guard) {
        return failure;
    }
    if (data == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return failure;
    }
    return body();
}

// The body of a creation export: the entry guard and the data it copies.
template <typename F> Object* EiSceneNew(const void* data, F create) {
    return EiSceneWithData<Object*>(nullptr, data, create);
}

// Marks a shared object edited; the marking itself cannot fail a setter.
inline TVxStatus EiScene_Edited(Object* object) {
    EiShared_Edited(object);
    return kVxSuccess;
}

// The type at a depth of a class path (0 the root), or 0 past its end.
inline TVxObjectType EiClass_TypeAt(const ObjectClass* objectClass, TVxUns32 depth) {
    return depth < objectClass->depth ? objectClass->typePath[depth] : 0;
}

// A leaf class of a scene family: its type, name, metahandler and the size
// of its own instance data.
struct EiSceneLeafClass {
    TVxObjectType type;
    const char* name;
    TVxMetaHandler metaHandler;
    TVxUns32 dataSize;
};

// Registers a family under Shape and then its leaves under it; the family's
// class, or null when any registration fails.
template <size_t N>
ObjectClass* EiScene_RegisterFamily(TVxObjectType family, const char* name, TVxMetaHandler metaHandler,
                                    TVxMetaHandler virtualMetaHandler, TVxUns32 classPrivateSize,
                                    TVxUns32 instanceSize, const EiSceneLeafClass (&leaves)[N]) {
    ObjectClass* familyClass = EiObjectHierarchy_RegisterClassByType(
        VxFourCC("shap"), family, name, metaHandler, virtualMetaHandler, classPrivateSize, instanceSize);
    if (familyClass == nullptr) {
        return nullptr;
    }
    for (const EiSceneLeafClass& leaf : leaves) {
        if (EiObjectHierarchy_RegisterClassByType(family, leaf.type, leaf.name, leaf.metaHandler, nullptr, 0,
                                                  leaf.dataSize) == nullptr) {
            return nullptr;
        }
    }
    return familyClass;
}

// A new object of the leaf class of a type, from its creation data.
inline Object* EiScene_NewOfType(TVxObjectType type, const void* data) {
    return EiObjectHierarchy_NewObject(EiObjectHierarchy_FindClassByType(type), data);
}

// A leaf's own instance data.
template <typename T = void> T* EiScene_LeafData(const Object* object) {
    return static_cast<T*>(EiObject_GetPrivate(object, object->theClass));
}

// Object methods of leaves that keep their creation data as their own
// instance data: new copies it in, copy makes a new object from it.
inline TVxStatus EiSceneLeaf_New(TVxObject object, void* privateData, const void* initData) {
    if (initData != nullptr) {
        memcpy(privateData, initData, object->theClass->instanceSize);
    }
    return kVxSuccess;
}
inline TVxObject EiSceneLeaf_Copy(TVxObject object) {
    return EiObjectHierarchy_NewObject(object->theClass, EiScene_LeafData(object));
}

// The object methods every leaf answers: its new, copy and peek; null for
// any other method.
inline TVxFunctionPointer EiSceneLeaf_Method(TVxMethodType method, TVxXObjectNewMethod newMethod,
                                             TVxXObjectCopyMethod copy, TVxXObjectPeekMethod peek) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(newMethod);
    case kVxXMethodTypeObjectCopy:
        return EiMethod_From(copy);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(peek);
    default:
        return nullptr;
    }
}

// The class registration of a family that keeps one method of each of its
// classes, looked up by `Method`, in the class data `C`.
template <typename C, typename M, M C::*Field, TVxMethodType Method>
TVxStatus EiScene_KeepMethod(TVxObjectClass objectClass, void* classPrivate) {
    static_cast<C*>(classPrivate)->*Field = EiMethod_As<M>(EiObjectClass_GetMethod(objectClass, Method));
    return kVxSuccess;
}

// An export that reads or writes a field of an object's data: the family
// check and argument check, the body on the data, then `done` when given
// (marking the object edited or stale), else success.
template <typename D, typename F>
TVxStatus EiScene_FieldCall(Object* object, TVxObjectType type, const void* argument, D data, F body,
                            TVxStatus (*done)(Object*) = nullptr) {
    return EiSceneCallWith(object, type, argument, [&] {
        body(*data(object));
        return done != nullptr ? done(object) : kVxSuccess;
    });
}

// The exports that copy an object's whole data or one member of it in from
// `value` or out to it. `Access::Data<R>(object)` reaches the data and
// `Access::kDone`, when not null, runs after a set.
template <typename Access> struct EiSceneData {
    template <typename R> static TVxStatus SetRecord(Object* object, TVxObjectType type, const R* value) {
        return EiScene_FieldCall(
            object, type, value, &Access::template Data<R>, [&](R& d) { d = *value; }, Access::kDone);
    }
    template <typename R> static TVxStatus GetRecord(Object* object, TVxObjectType type, R* value) {
        return EiScene_FieldCall(object, type, value, &Access::template Data<R>,
                                 [&](const R& d) { *value = d; });
    }
    template <typename R, typename V>
    static TVxStatus SetMember(Object* object, TVxObjectType type, V R::*member, const V* value) {
        return EiScene_FieldCall(
            object, type, value, &Access::template Data<R>, [&](R& d) { d.*member = *value; }, Access::kDone);
    }
    template <typename R, typename V>
    static TVxStatus GetMember(Object* object, TVxObjectType type, V R::*member, V* value) {
        return EiScene_FieldCall(object, type, value, &Access::template Data<R>,
                                 [&](const R& d) { *value = d.*member; });
    }
};

// Access to a leaf's own instance data.
template <TVxStatus (*Done)(Object*) = nullptr> struct EiSceneLeafAccess {
    template <typename R> static R* Data(Object* object) { return EiScene_LeafData<R>(object); }
    static constexpr TVxStatus (*kDone)(Object*) = Done;
};

// ---------------------------------------------------------------------------
// Transforms and the view's matrix state

ObjectClass* EiTransform_GetClass();
Object* EiMatrixTransform_New(const Matrix4x4* matrix);
Object* EiRotateTransform_New(const TVxRotateTransformData* data);
Object* EiRotateAboutPointTransform_New(const TVxRotateAboutPointTransformData* data);
Object* EiRotateAboutAxisTransform_New(const TVxRotateAboutAxisTransformData* data);
Object* EiScaleTransform_New(const Vector3D* scale);
Object* EiTranslateTransform_New(const Vector3D* translate);
Object* EiQuaternionTransform_New(const Quaternion* quaternion);
Object* EiResetTransform_New();

// The transform slot of the view state, one record per level.
enum : TVxUns32 {
    kEiTransformValidWorldToLocal = 2,
    kEiTransformValidInverseTranspose = 4,
    kEiTransformValidLocalToCamera = 8,
    kEiTransformValidLocalToFrustum = 16,
    kEiTransformValidWorldToFrustum = 32,
};
struct EiTransformState {
    Matrix4x4 localToWorld;
    Matrix4x4 worldToLocal;
    Matrix4x4 localToWorldInverseTranspose;
    Matrix4x4 worldToFrustum;
    Matrix4x4 localToCamera;
    Matrix4x4 localToFrustum;
    TVxUns32 validFlags;
    TVxUns32 cameraEditIndex;
};

// The derived matrices of the top level of the view's transform state, each
// computed on demand and kept until the transform or the camera changes.
TVxStatus EiView_GetLocalToWorldMatrixState(Object* view, Matrix4x4* matrix);
TVxStatus EiView_GetWorldToLocalMatrixState(Object* view, Matrix4x4* matrix);
TVxStatus EiView_GetLocalToWorldInverseTransposeMatrixState(Object* view, Matrix4x4* matrix);
TVxStatus EiView_GetLocalToFrustumMatrixState(Object* view, Matrix4x4* matrix);

// ---------------------------------------------------------------------------
// Lights

Object* EiAmbientLight_New(const TVxLightData* data);
Object* EiDirectionalLight_New(const TVxDirectionalLightData* data);
Object* EiPointLight_New(const TVxPointLightData* data);
Object* EiSpotLight_New(const TVxSpotLightData* data);

// ---------------------------------------------------------------------------
// Cameras

TVxStatus EiCamera_GetPlacement(Object* camera, TVxCameraPlacement* placement);
TVxStatus EiCamera_GetWorldToView(Object* camera, Matrix4x4* worldToView);
TVxStatus EiCamera_GetWorldToFrustum(Object* camera, Matrix4x4* worldToFrustum);
Object* EiOrthographicCamera_New(const TVxOrthographicCameraData* data);
Object* EiViewPlaneCamera_New(const TVxViewPlaneCameraData* data);
Object* EiViewAngleAspectCamera_New(const TVxViewAngleAspectCameraData* data);
TVxStatus EiOrthographicCamera_GetData(Object* camera, TVxOrthographicCameraData* data);
TVxStatus EiViewPlaneCamera_GetData(Object* camera, TVxViewPlaneCameraData* data);
TVxStatus EiViewAngleAspectCamera_GetData(Object* camera, TVxViewAngleAspectCameraData* data);

// ---------------------------------------------------------------------------
// Groups and display groups

// A position: its links, the group's reference to its object and the
// owning group, then the private blocks of the classes that declare one.
struct GroupPosition {
    EiListNode links;
    Object* object;
    Object* group;
};

// The group method table of a class in the group subtree.
struct EiGroupMethods {
    TVxXGroupAcceptObjectMethod acceptObject;
    TVxXGroupAddObjectMethod addObject;
    TVxXGroupAddObjectAtMethod addObjectBefore;
    TVxXGroupAddObjectAtMethod addObjectAfter;
    TVxXGroupSetPositionObjectMethod setPositionObject;
    TVxXGroupRemovePositionMethod removePosition;
    TVxUns32 positionPrivateOffset;
    TVxUns32 positionPrivateSize;
    TVxXGroupPositionNewMethod positionNew;
    TVxXGroupPositionCopyMethod positionCopy;
    TVxXGroupPositionDeleteMethod positionDelete;
    TVxXGroupPositionOfTypeMethod getFirstPositionOfType;
    TVxXGroupPositionOfTypeMethod getLastPositionOfType;
    TVxXGroupPositionOfTypeMethod getNextPositionOfType;
    TVxXGroupPositionOfTypeMethod getPrevPositionOfType;
    TVxXGroupCountObjectsOfTypeMethod countObjectsOfType;
    TVxXGroupEmptyObjectsOfTypeMethod emptyObjectsOfType;
    TVxXGroupObjectPositionMethod getFirstObjectPosition;
    TVxXGroupObjectPositionMethod getLastObjectPosition;
    TVxXGroupObjectPositionMethod getNextObjectPosition;
    TVxXGroupObjectPositionMethod getPrevObjectPosition;
    TVxXGroupStartIterateMethod startIterate;
    TVxXGroupEndIterateMethod endIterate;
    TVxXGroupEndReadMethod endRead;
};

struct EiGroupData {
    EiList positions;
    TVxUns32 cycleStamp;
};

ObjectClass* EiGroup_GetClass();
// The method table of the group's class.
const EiGroupMethods* EiGroup_GetMethods(const Object* group);
EiGroupData* EiGroup_GetData(const Object* group);

Object* EiGroup_New();
Object* EiLightGroup_New();
Object* EiInfoGroup_New();
TVxObjectType EiGroup_GetGroupType(const Object* group);
// The cycle check and the class's acceptance test; -28398 when refused.
TVxBoolean EiGroup_CanAddObject(Object* group, Object* object);
GroupPosition* EiGroup_AddObject(Object* group, Object* object);
TVxStatus EiGroup_GetPositionObject(Object* group, GroupPosition* position, Object** object);
TVxStatus EiGroup_GetFirstPosition(Object* group, GroupPosition** position);
TVxStatus EiGroup_GetNextPosition(Object* group, GroupPosition** position);
TVxStatus EiGroup_StartIterate(Object* group, GroupPosition** position, Object** object, Object* view);
TVxStatus EiGroup_EndIterate(Object* group, GroupPosition** position, Object** object, Object* view);
TVxStatus EiGroup_DefaultStartIterate(Object* group, GroupPosition** position, Object** object, Object* view);
TVxStatus EiGroup_DefaultEndIterate(Object* group, GroupPosition** position, Object** object, Object* view);

// Group's own operations, which subclasses call under their own rules.
GroupPosition* EiGroup_DefaultAddObject(Object* group, Object* object);
GroupPosition* EiGroup_DefaultAddObjectBefore(Object* group, GroupPosition* position, Object* object);
GroupPosition* EiGroup_DefaultAddObjectAfter(Object* group, GroupPosition* position, Object* object);
TVxStatus EiGroup_DefaultSetPositionObject(Object* group, GroupPosition* position, Object* object);
Object* EiGroup_DefaultRemovePosition(Object* group, GroupPosition* position);
TVxStatus EiGroup_DefaultGetFirstPositionOfType(Object* group, TVxObjectType type, GroupPosition** position);
TVxStatus EiGroup_DefaultGetLastPositionOfType(Object* group, TVxObjectType type, GroupPosition** position);
TVxStatus EiGroup_DefaultGetNextPositionOfType(Object* group, TVxObjectType type, GroupPosition** position);
TVxStatus EiGroup_DefaultGetPrevPositionOfType(Object* group, TVxObjectType type, GroupPosition** position);
TVxStatus EiGroup_DefaultCountObjectsOfType(Object* group, TVxObjectType type, TVxUns32* count);

TVxStatus EiDisplayGroup_RegisterClass();
Object* EiDisplayGroup_New();
Object* EiOrderedDisplayGroup_New();
Object* EiIOProxyDisplayGroup_New();
TVxStatus EiDisplayGroup_GetState(Object* group, TVxDisplayGroupState* state);
TVxStatus EiDisplayGroup_SetState(Object* group, TVxDisplayGroupState state);
TVxStatus EiDisplayGroup_IterateFirst(Object* group, GroupPosition** position, Object** object, Object* view);
TVxStatus EiDisplayGroup_IterateNext(Object* group, GroupPosition** position, Object** object, Object* view);
// Instance data of the OrderedDisplayGroup level.
struct EiOrderedDisplayGroupData {
    TVxInt16 mask;        // bit k: category k is present
    TVxInt16 runCount;    // categories present, less one
    GroupPosition** runs; // entry k - 1: the first position of the k-th present category
};
EiOrderedDisplayGroupData* EiOrderedDisplayGroup_GetData(const Object* group);
// Category order of an object in an ordered display group (0 transforms to 8
// unknown objects), or -1 for an object without one.
TVxInt32 EiOrderedDisplayGroup_GetCategory(const Object* object);
