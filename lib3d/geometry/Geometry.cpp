// Geometry: the base class of every drawable shape. It gathers each geometry
// class's protocol methods when the class registers, keeps its pick methods
// by pick class, and gives the view the fallback of decomposition for a
// class the renderer does not draw.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/geometry/EiGeometryKind.h"

#include <cstdio>

namespace {

ObjectClass* gGeometryClass = nullptr;

using iFamilyRegister = TVxStatus (*)();

// The geometry classes in their registration order.
constexpr iFamilyRegister kGeometryClasses[] = {
    EiBox_RegisterClass,
    EiFullDecomp_RegisterClass,
    EiGeneralPolygon_RegisterClass,
    EiGeometryBundle_RegisterClass,
    EiLine_RegisterClass,
    EiMarker_RegisterClass,
    EiPixmapMarker_RegisterClass,
    EiMesh_RegisterClass,
    EiNURBCurve_RegisterClass,
    EiNURBPatch_RegisterClass,
    EiPoint_RegisterClass,
    EiPolygon_RegisterClass,
    EiTriangle_RegisterClass,
    EiTriGrid_RegisterClass,
    EiPolyLine_RegisterClass,
    EiCone_RegisterClass,
    EiCylinder_RegisterClass,
    EiDisk_RegisterClass,
    EiEllipse_RegisterClass,
    EiEllipsoid_RegisterClass,
    EiPolyhedron_RegisterClass,
    EiTorus_RegisterClass,
    EiTriMesh_RegisterClass,
};

template <typename F> F iLookUp(const ObjectClass* objectClass, TVxMethodType method) {
    return EiMethod_As<F>(EiObjectClass_GetMethod(objectClass, method));
}

// Observer of the pick family: the class's pick method for each pick class.
TVxStatus iAddPickClass(ObjectClass* geometryClass, ObjectClass* pickClass) {
    TVxGeometryClassData* data = EiGeometryClass_GetData(geometryClass);
    if (data->pickMethodFinder == nullptr || pickClass->siblingIndex < 0) {
        return kVxSuccess;
    }
    TVxFunctionPointer method = data->pickMethodFinder(EiObjectClass_GetLeafType(pickClass));
    if (method == nullptr) {
        return kVxSuccess;
    }
    const bool created = data->pickMethods == nullptr;
    if (created) {
        data->pickMethods = EiIndexTable_New();
        if (data->pickMethods == nullptr) {
            return kVxFailure;
        }
    }
    if (!EiIndexTable_Set(data->pickMethods, static_cast<TVxUns32>(pickClass->siblingIndex),
                          reinterpret_cast<void*>(method))) {
        if (created) {
            EiIndexTable_Delete(data->pickMethods);
            data->pickMethods = nullptr;
        }
        return kVxFailure;
    }
    return kVxSuccess;
}

void iRemovePickClass(ObjectClass* geometryClass, ObjectClass* pickClass) {
    TVxGeometryClassData* data = EiGeometryClass_GetData(geometryClass);
    if (data->pickMethods != nullptr && pickClass->siblingIndex >= 0) {
        EiIndexTable_Clear(data->pickMethods, static_cast<TVxUns32>(pickClass->siblingIndex));
    }
}

TVxStatus iGeometryClass_Register(TVxObjectClass objectClass, void* classPrivate) {
    auto* data = static_cast<TVxGeometryClassData*>(classPrivate);
    data->decompose = iLookUp<EiGeometryDecomposeMethod>(objectClass, kEiMethodTypeGeometryDecompose);
    data->discardDecomposition =
        iLookUp<EiGeometryDiscardMethod>(objectClass, kEiMethodTypeGeometryDiscardDecomposition);
    data->boundingBox = iLookUp<EiGeometryBoundMethod>(objectClass, kEiMethodTypeGeometryBoundingBox);
    data->boundingSphere = iLookUp<EiGeometryBoundMethod>(objectClass, kEiMethodTypeGeometryBoundingSphere);
    data->pickMethodFinder = iLookUp<TVxMetaHandler>(objectClass, kEiMethodTypeGeometryPickMethodFinder);
    if (data->pickMethodFinder == nullptr) {
        data->pickMethodFinder = objectClass->metaHandler;
    }
    data->pickMethods = nullptr;
    data->getAttributeSet =
        iLookUp<EiGeometryGetAttributeSetMethod>(objectClass, kEiMethodTypeGeometryGetAttributeSet);
    data->setAttributeSet =
        iLookUp<EiGeometrySetAttributeSetMethod>(objectClass, kEiMethodTypeGeometrySetAttributeSet);
    if (EiObjectClass_GetLeafType(objectClass) == kVxShapeTypeGeometry) {
        return kVxSuccess;
    }
    if (objectClass->metafileIO && !EiGeometryIO_RegisterClass(objectClass)) {
        return kVxFailure;
    }
    if (data->pickMethodFinder != nullptr &&
        !EiObjectHierarchy_AddClassUpdateMethods(objectClass, kVxObjectTypePick, iAddPickClass,
                                                 iRemovePickClass)) {
        // A class that fails to register is never unregistered: its table
        // goes with it here.
        if (data->pickMethods != nullptr) {
            EiIndexTable_Delete(data->pickMethods);
            data->pickMethods = nullptr;
        }
        return kVxFailure;
    }
    return kVxSuccess;
}

void iGeometryClass_Unregister(TVxObjectClass /*objectClass*/, void* classPrivate) {
    auto* data = static_cast<TVxGeometryClassData*>(classPrivate);
    if (data->pickMethods != nullptr) {
        EiIndexTable_Delete(data->pickMethods);
        data->pickMethods = nullptr;
    }
}

TVxFunctionPointer iGeometry_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iGeometryClass_Register);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iGeometryClass_Unregister);
    default:
        return nullptr;
    }
}

TVxFunctionPointer iGeometry_VirtualMetaHandler(TVxMethodType method) {
    if (method == kVxXMethodTypeObjectSubmit) {
        return EiMethod_From(&EiGeometry_SubmitObject);
    }
    return nullptr;
}

bool iIsGeometry(const Object* object) {
    return gGeometryClass != nullptr && EiObjectClass_IsType(object->theClass, kVxShapeTypeGeometry);
}

} // namespace

TVxStatus EiGeometry_RegisterClass() {
    gGeometryClass = EiObjectHierarchy_RegisterClassByType(
        kVxSharedTypeShape, kVxShapeTypeGeometry, "Geometry", iGeometry_MetaHandler,
        iGeometry_VirtualMetaHandler, sizeof(TVxGeometryClassData), 0);
    if (gGeometryClass == nullptr) {
        return kVxFailure;
    }
    for (const iFamilyRegister registerClass : kGeometryClasses) {
        if (!registerClass()) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

ObjectClass* EiGeometry_GetClass() {
    return gGeometryClass;
}

TVxGeometryClassData* EiGeometryClass_GetData(const ObjectClass* geometryClass) {
    return static_cast<TVxGeometryClassData*>(EiObjectClass_GetClassPrivate(geometryClass, gGeometryClass));
}

ObjectClass* EiGeometry_FindClass(TVxObjectType type) {
    ObjectClass* found = EiObjectHierarchy_FindClassByType(type);
    return found != nullptr && found != gGeometryClass && EiObjectClass_IsType(found, kVxShapeTypeGeometry)
               ? found
               : nullptr;
}

EiGeometryPickMethod EiGeometryClass_GetPickMethod(const ObjectClass* geometryClass,
                                                   const ObjectClass* pickClass) {
    const TVxGeometryClassData* data = EiGeometryClass_GetData(geometryClass);
    if (data == nullptr || data->pickMethods == nullptr || pickClass->siblingIndex < 0) {
        return nullptr;
    }
    return reinterpret_cast<EiGeometryPickMethod>(
        EiIndexTable_Get(data->pickMethods, static_cast<TVxUns32>(pickClass->siblingIndex)));
}

// Any object that is no geometry, however deep its class, gets -28473.
TVxObjectType EiGeometry_GetType(Object* geometry) {
    if (!iIsGeometry(geometry)) {
        const char* name = geometry->theClass->name != nullptr ? geometry->theClass->name : "(no name)";
        EiError_Post(kVxErrorInvalidObjectClass,
                     EiError_Format("_GetSubClassType: %s is not a subclass of %s!", name, "Geometry"));
        return 0;
    }
    return _GetSubClassType(gGeometryClass, geometry->theClass);
}

// An object that is no geometry, or whose class lacks the method, is refused
// with -28473 rather than called through a missing method.
TVxStatus EiGeometry_GetAttributeSet(Object* geometry, Object** attributeSet) {
    if (!iIsGeometry(geometry) || EiGeometryClass_GetData(geometry->theClass)->getAttributeSet == nullptr) {
        EiError_Post(kVxErrorInvalidObjectClass, "EiGeometry_GetAttributeSet: no attribute set method");
        return kVxFailure;
    }
    return EiGeometryClass_GetData(geometry->theClass)->getAttributeSet(geometry, attributeSet);
}

TVxStatus EiGeometry_SetAttributeSet(Object* geometry, Object* attributeSet) {
    if (!iIsGeometry(geometry) || EiGeometryClass_GetData(geometry->theClass)->setAttributeSet == nullptr) {
        EiError_Post(kVxErrorInvalidObjectClass, "EiGeometry_SetAttributeSet: no attribute set method");
        return kVxFailure;
    }
    return EiGeometryClass_GetData(geometry->theClass)->setAttributeSet(geometry, attributeSet);
}

TVxStatus EiGeometry_SubmitDecomposition(ObjectClass* geometryClass, Object* object, const void* data,
                                         Object* view) {
    const TVxGeometryClassData* classData = EiGeometryClass_GetData(geometryClass);
    if (classData == nullptr || classData->decompose == nullptr) {
        EiError_Post(kVxErrorUnsupportedFunctionality,
                     EiError_Format("Renderer does not support '%s'",
                                    geometryClass->name != nullptr ? geometryClass->name : "(no name)"));
        return kVxSuccess;
    }
    return classData->decompose(object, data, view);
}

namespace {

TVxStatus iAddBounds(ObjectClass* geometryClass, Object* object, const void* data, Object* view, bool box) {
    const TVxGeometryClassData* classData = EiGeometryClass_GetData(geometryClass);
    const EiGeometryBoundMethod bound = classData == nullptr ? nullptr
                                        : box                ? classData->boundingBox
                                                             : classData->boundingSphere;
    if (bound != nullptr) {
        return bound(object, data, view);
    }
    return EiGeometry_SubmitDecomposition(geometryClass, object, data, view);
}

} // namespace

TVxStatus EiGeometry_AddBoundingBox(ObjectClass* geometryClass, Object* object, const void* data,
                                    Object* view) {
    return iAddBounds(geometryClass, object, data, view, true);
}

TVxStatus EiGeometry_AddBoundingSphere(ObjectClass* geometryClass, Object* object, const void* data,
                                       Object* view) {
    return iAddBounds(geometryClass, object, data, view, false);
}

TVxStatus EiGeometry_SubmitObject(Object* geometry, Object* view) {
    return EiView_SubmitGeometry(view, geometry->theClass, geometry, EiObject_Peek(geometry));
}

// ---------------------------------------------------------------------------
// Records read from metafiles

Object* EiGeometryFormat_Made(Object* made) {
    const TVxError error = EiError_Get();
    if (made == nullptr && error != kVxErrorOutOfMemory && error != kVxErrorInvalidFileData) {
        char reason[256];
        const char* text = EiErrorManager_GetLastText(kEiErrorChannelError);
        snprintf(reason, sizeof(reason), "%s", text != nullptr ? text : "");
        EiError_Post(kVxErrorInvalidFileData, reason);
    }
    return made;
}

// ---------------------------------------------------------------------------
// Exported geometry interface

VX_API TVxObjectType VxGeometry_GetType(TVxGeometryObject geometry) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckHandle(geometry)) {
        return 0;
    }
    return EiGeometry_GetType(geometry);
}

VX_API TVxStatus VxGeometry_GetAttributeSet(TVxGeometryObject geometry, TVxAttributeSet* attributeSet) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, geometry, kVxShapeTypeGeometry, [&] {
        return EiGeometry_CheckPointer(attributeSet) ? EiGeometry_GetAttributeSet(geometry, attributeSet) : 0;
    });
}

VX_API TVxStatus VxGeometry_SetAttributeSet(TVxGeometryObject geometry, TVxAttributeSet attributeSet) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, geometry, kVxShapeTypeGeometry,
                                       [&] { return EiGeometry_SetAttributeSet(geometry, attributeSet); });
}
