// SharedObject: the root of reference-counted objects, with the library-wide
// edit counter that gives every new object and every edit the next index.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiShared.h"

namespace {

// Keeps the life and the edit history of shared objects. A new object starts with one reference
// and a fresh index from one global counter; each edit takes the next index and then runs the
// edited method cached in the object's class. Disposing gives up one reference, and the last one
// frees what the object owns before the object itself. Registration sets up SharedObject first and
// then its families, and the internal functions reach the data through that class without checking
// the type, which the exported calls do beforehand.
struct EiSharedClassData {
    TVxXSharedEditedMethod edited;
};

// EiShared_GetData reads the data offset from this class, so it must be registered before a shared
// object is touched.
ObjectClass* gSharedClass = nullptr;
// The last index handed out. The first object or edit after registration gets 1.
TVxUns32 gEditCounter = 0;

TVxUns32 iNextEditIndex() {
    // 0 comes up only after 0xFFFFFFFF, when the counter has run through its range. The error is
    // posted but 0 is still returned, and later indices start low again, so they no longer compare
    // as newer.
    if (++gEditCounter == 0) {
        EiError_Post(kVxErrorInternalError, "Edit index wrapped");
    }
    return gEditCounter;
}

// The one reference belongs to whoever created the object. The tracking record stays null until
// EiShared_GetEditTracking first needs it.
TVxStatus iSharedNew(TVxObject /*object*/, void* privateData, const void* /*initData*/) {
    auto* data = static_cast<EiSharedData*>(privateData);
    data->editIndex = iNextEditIndex();
    data->referenceCount = 1;
    data->externalReference = nullptr;
    data->editTracking = nullptr;
    return kVxSuccess;
}

// Looks the edited method up once, at class registration, so that EiShared_Edited need not search
// for it on each edit. The result is null when the lookup finds no method.
TVxStatus iSharedRegister(TVxObjectClass objectClass, void* classPrivate) {
    static_cast<EiSharedClassData*>(classPrivate)->edited =
        EiMethod_As<TVxXSharedEditedMethod>(EiObjectClass_GetMethod(objectClass, kVxXMethodTypeSharedEdited));
    return kVxSuccess;
}

TVxFunctionPointer iSharedMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iSharedNew);
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iSharedRegister);
    default:
        return nullptr;
    }
}

using iFamilyRegister = TVxStatus (*)();

// The families below SharedObject, in the order they register.
constexpr iFamilyRegister kFamilies[] = {
    EiMetafileData_RegisterClasses, EiSet_RegisterClasses,
    EiShape_RegisterClasses,        EiRenderer_RegisterClasses,
    EiStorage_RegisterClasses,      EiFile_RegisterClasses,
    EiDrawContext_RegisterClasses,  EiControllerState_RegisterClasses,
    EiTracker_RegisterClasses,      EiString_RegisterClasses,
    EiUnknown_RegisterClasses,      EiShapePart_RegisterClasses,
    EiViewHints_RegisterClasses,    EiType_RegisterClasses,
    EiFormat_RegisterAttachMethods,
};

} // namespace

TVxStatus EiSharedObject_RegisterClass() {
    // Each start of the library begins its indices anew, so an index kept from an earlier run must
    // not be compared with a new one.
    gEditCounter = 0;
    gSharedClass =
        EiObjectHierarchy_RegisterClassByType(0, kVxObjectTypeShared, "SharedObject", iSharedMetaHandler,
                                              nullptr, sizeof(EiSharedClassData), sizeof(EiSharedData));
    if (gSharedClass == nullptr) {
        return kVxFailure;
    }
    // Makes disposal count references instead of freeing at once. It is put in place before the
    // first family registers.
    if (!EiObjectClass_AddOverride(gSharedClass, kVxXMethodTypeObjectDispose,
                                   EiMethod_From(&EiShared_Dispose))) {
        return kVxFailure;
    }
    for (const iFamilyRegister family : kFamilies) {
        if (!family()) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

ObjectClass* EiSharedObject_GetClass() {
    return gSharedClass;
}

// Checks nothing: the object must be non-null and belong to the SharedObject tree, otherwise the
// offset lands in foreign data.
EiSharedData* EiShared_GetData(Object* object) {
    // SharedObject is a root class, so its level sits right after the class
    // pointer in every shared object.
    return reinterpret_cast<EiSharedData*>(reinterpret_cast<char*>(object) + gSharedClass->instanceOffset);
}

// Returns the same object, not a copy. Each call must be matched by one dispose, or the object is
// never freed.
Object* EiShared_GetReference(Object* object) {
    ++EiShared_GetData(object)->referenceCount;
    return object;
}

TVxStatus EiShared_Dispose(Object* object) {
    EiSharedData* data = EiShared_GetData(object);
    // Tested before the decrement, so an object at 0 is reported and left as it is rather than
    // counted below zero and freed again.
    if (data->referenceCount < 1) {
        EiError_Post(kVxErrorInvalidObject,
                     "EiShared_Dispose:Tried to dispose an object with a reference count less than 1");
        return kVxFailure;
    }
    // With two references the count goes from 2 to 1 and the object lives on; from 1 to 0 the
    // teardown below follows.
    if (--data->referenceCount > 0) {
        return kVxSuccess;
    }
    // The object owns one reference to its external reference and gives it back here. This and the
    // tracking record must go before EiObject_Free, since the pointers to them lie inside the
    // object.
    if (data->externalReference != nullptr) {
        EiObject_Dispose(data->externalReference);
        data->externalReference = nullptr;
    }
    EiMem_Free(data->editTracking);
    data->editTracking = nullptr;
    EiObject_Free(object);
    return kVxSuccess;
}

TVxStatus EiShared_Edited(Object* object) {
    // The new index is stored before the class method runs, so a method that reads it sees the
    // edit already counted.
    EiShared_GetData(object)->editIndex = iNextEditIndex();
    const auto* classData =
        static_cast<const EiSharedClassData*>(EiObjectClass_GetClassPrivate(object->theClass, gSharedClass));
    // A class without an edited method yields kVxFailure, although the index has been advanced all
    // the same.
    return classData != nullptr && classData->edited != nullptr ? classData->edited(object) : kVxFailure;
}

// Takes over the caller's reference without raising the count. The new pointer is stored before
// the old object is disposed, so code reached from that disposal never finds the old one here.
// Null just drops the present reference.
void EiShared_SetExternalReference(Object* object, Object* reference) {
    EiSharedData* data = EiShared_GetData(object);
    Object* old = data->externalReference;
    data->externalReference = reference;
    if (old != nullptr) {
        EiObject_Dispose(old);
    }
}

// The result is borrowed: the count is not raised, so a caller that keeps it must take its own
// reference.
Object* EiShared_GetExternalReference(Object* object) {
    return EiShared_GetData(object)->externalReference;
}

TVxBoolean EiShared_HasExternalReference(Object* object) {
    return EiShared_GetData(object)->externalReference != nullptr ? kVxTrue : kVxFalse;
}

// Creates the record on first use; it stays owned by the object and is freed by the last
// EiShared_Dispose. If memory runs out, *record is null and the object is unchanged, so a later
// call can try again.
TVxStatus EiShared_GetEditTracking(Object* object, EiEditTracking** record) {
    EiSharedData* data = EiShared_GetData(object);
    if (data->editTracking == nullptr) {
        data->editTracking = static_cast<EiEditTracking*>(EiMem_Allocate(sizeof(EiEditTracking)));
        if (data->editTracking == nullptr) {
            *record = nullptr;
            return kVxFailure;
        }
        *data->editTracking = EiEditTracking{-1, 0, 0, 0};
    }
    *record = data->editTracking;
    return kVxSuccess;
}

// -1 means no index has been recorded, the same value VxShared_ClearEditTracking stores. Asking
// does not create a record.
TVxInt32 EiShared_GetEditTrackingIndex(Object* object) {
    const EiEditTracking* record = EiShared_GetData(object)->editTracking;
    return record != nullptr ? record->recordedEditIndex : -1;
}

TVxInt32 EiShared_GetEditTrackingChanged(Object* object) {
    const EiEditTracking* record = EiShared_GetData(object)->editTracking;
    return record != nullptr ? record->containsEditedPart : 0;
}

TVxInt32 EiShared_GetEditTrackingCustom(Object* object) {
    const EiEditTracking* record = EiShared_GetData(object)->editTracking;
    return record != nullptr ? record->customElements : 0;
}

// ---------------------------------------------------------------------------
// Exported shared-object interface: only an object of the SharedObject tree
// has the level these calls read and write.

VX_API TVxSharedObject VxShared_GetReference(TVxSharedObject object) {
    return EiAPI_WithObject<Object*>(nullptr, object, kVxObjectTypeShared,
                                     [&] { return EiShared_GetReference(object); });
}

// True from two references up: a sole owner, with a count of 1, gets kVxFalse. An object that
// fails the type check also gets kVxFalse, while a call refused by the guard gets kVxTrue.
VX_API TVxBoolean VxShared_IsReferenced(TVxSharedObject object) {
    EiAPIGuard guard;
    if (!guard) {
        return kVxTrue;
    }
    return EiObject_CheckType(object, kVxObjectTypeShared) && EiShared_GetData(object)->referenceCount > 1
               ? kVxTrue
               : kVxFalse;
}

VX_API TVxUns32 VxShared_GetEditIndex(TVxSharedObject object) {
    return EiAPI_WithObject<TVxUns32>(0, object, kVxObjectTypeShared,
                                      [&] { return EiShared_GetData(object)->editIndex; });
}

VX_API TVxStatus VxShared_Edited(TVxSharedObject object) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, object, kVxObjectTypeShared, [&] {
        // The result is dropped on purpose of the interface: having no edited method is no failure
        // for the client, since the index has moved on anyway.
        EiShared_Edited(object);
        return kVxSuccess;
    });
}

VX_API TVxObjectType VxShared_GetType(TVxSharedObject object) {
    // Level 0 is SharedObject itself, so level 1 names the family: for a CString the answer is
    // kVxSharedTypeString.
    return EiAPI_WithObject<TVxObjectType>(0, object, kVxObjectTypeShared,
                                           [&] { return EiObject_GetTypeAt(object, 1); });
}

VX_API TVxStatus VxShared_ClearEditTracking(TVxSharedObject object) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, object, kVxObjectTypeShared, [&] {
        // Only the recorded index is reset; the record stays allocated with its other fields.
        // Without a record there is nothing to clear, which also counts as success.
        if (EiEditTracking* record = EiShared_GetData(object)->editTracking) {
            record->recordedEditIndex = -1;
        }
        return kVxSuccess;
    });
}

VX_API TVxBoolean VxShared_GetEditTrackingState(TVxSharedObject object) {
    return EiAPI_WithObject<TVxBoolean>(kVxFalse, object, kVxObjectTypeShared, [&]() -> TVxBoolean {
        const EiEditTracking* record = EiShared_GetData(object)->editTracking;
        return record != nullptr ? record->state : 0;
    });
}
