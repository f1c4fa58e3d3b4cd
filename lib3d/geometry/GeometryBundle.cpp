// GeometryBundle: an ordered list of geometry objects that stands for all of
// them at once; decompositions that make several pieces cache one.
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiShared.h"
#include "lib3d/geometry/EiGeometry.h"

namespace {

ObjectClass* gBundleClass = nullptr;

TVxGeometryBundleData* iBundle(Object* bundle) {
    return static_cast<TVxGeometryBundleData*>(EiObject_GetPrivate(bundle, gBundleClass));
}

TVxStatus iBundle_New(Object* /*object*/, void* privateData, const void* /*initData*/) {
    *static_cast<TVxGeometryBundleData*>(privateData) = TVxGeometryBundleData{};
    return kVxSuccess;
}

void iBundle_Delete(Object* /*object*/, void* privateData) {
    auto* data = static_cast<TVxGeometryBundleData*>(privateData);
    for (TVxUns32 i = 0; i < data->numMembers; ++i) {
        if (data->members[i] != nullptr) {
            EiObject_Dispose(data->members[i]);
        }
    }
    EiMem_Free(data->members);
    data->members = nullptr;
    data->numMembers = 0;
}

Object* iBundle_Copy(Object* object) {
    Object* copy = EiGeometryBundle_New();
    if (copy == nullptr) {
        return nullptr;
    }
    const TVxGeometryBundleData* data = iBundle(object);
    for (TVxUns32 i = 0; i < data->numMembers; ++i) {
        Object* member = EiObjectHierarchy_DuplicateObject(data->members[i]);
        const bool added = member != nullptr && EiGeometryBundle_Add(copy, member);
        if (member != nullptr) {
            EiObject_Dispose(member);
        }
        if (!added) {
            EiObject_Dispose(copy);
            return nullptr;
        }
    }
    return copy;
}

TVxStatus iBundle_Decompose(Object* /*object*/, const void* privateData, Object* view) {
    const auto* data = static_cast<const TVxGeometryBundleData*>(privateData);
    for (TVxUns32 i = 0; i < data->numMembers; ++i) {
        if (EiGeometry_SubmitObject(data->members[i], view) != kVxSuccess) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxUns32 iHitCount(Object* pick) {
    TVxUns32 count = 0;
    EiPick_GetNumHits(pick, &count);
    return count;
}

const void* iBundle_Peek(Object* object) {
    return iBundle(object);
}

TVxFunctionPointer iBundle_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iBundle_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iBundle_Delete);
    case kVxXMethodTypeObjectCopy:
        return EiMethod_From(&iBundle_Copy);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(&iBundle_Peek);
    case kEiMethodTypeGeometryDecompose:
        return EiMethod_From(&iBundle_Decompose);
    case kEiMethodTypePickWindowPoint:
    case kEiMethodTypePickWindowRect:
        return EiMethod_From(&EiGeometryBundle_Pick);
    default:
        return nullptr;
    }
}

} // namespace

TVxStatus EiGeometryBundle_RegisterClass() {
    gBundleClass = EiObjectHierarchy_RegisterClassByType(kVxShapeTypeGeometry, kVxGeometryTypeGeometryBundle,
                                                         "GeometryBundle", iBundle_MetaHandler, nullptr, 0,
                                                         sizeof(TVxGeometryBundleData));
    return gBundleClass != nullptr ? kVxSuccess : kVxFailure;
}

ObjectClass* EiGeometryBundle_GetClass() {
    return gBundleClass;
}

Object* EiGeometryBundle_New() {
    return EiObjectHierarchy_NewObject(gBundleClass, nullptr);
}

TVxStatus EiGeometryBundle_Add(Object* bundle, Object* geometry) {
    TVxGeometryBundleData* data = iBundle(bundle);
    if (geometry == nullptr) {
        return kVxFailure;
    }
    auto* grown =
        static_cast<Object**>(EiMem_Reallocate(data->members, sizeof(Object*) * (data->numMembers + 1)));
    if (grown == nullptr) {
        return kVxFailure;
    }
    data->members = grown;
    data->members[data->numMembers++] = EiShared_GetReference(geometry);
    return kVxSuccess;
}

TVxStatus EiGeometryBundle_Pick(Object* /*bundle*/, const void* privateData, Object* view) {
    const auto* data = static_cast<const TVxGeometryBundleData*>(privateData);
    Object* pick = nullptr;
    if (!EiView_GetPick(view, &pick) || pick == nullptr || data->numMembers == 0) {
        return kVxFailure;
    }
    const TVxObjectType pickType = EiObjectClass_GetLeafType(pick->theClass);
    if (pickType != kEiMethodTypePickWindowPoint && pickType != kEiMethodTypePickWindowRect) {
        EiError_Post(kVxErrorUnsupportedCase,
                     EiError_Format("%s: unsupported pick type", "EiGeometryBundle_Pick"));
        return kVxFailure;
    }
    const TVxUns32 hitsBefore = iHitCount(pick);
    for (TVxUns32 i = 0; i < data->numMembers; ++i) {
        if (EiGeometry_SubmitObject(data->members[i], view) != kVxSuccess) {
            return kVxFailure;
        }
        if (pickType == kEiMethodTypePickWindowRect && iHitCount(pick) != hitsBefore) {
            break;
        }
    }
    return kVxSuccess;
}
