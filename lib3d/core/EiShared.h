// Shared objects: reference counts, edit indices, the external reference and
// the edit-tracking record.
#pragma once

#include "lib3d/core/EiObject.h"

// Edit-tracking record of a shared object read from or written to a file.
struct EiEditTracking {
    TVxInt32 recordedEditIndex; // -1 when cleared
    TVxInt32 containsEditedPart;
    TVxInt32 customElements;
    TVxInt32 state;
};
static_assert(sizeof(EiEditTracking) == 16, "four 32-bit fields");

// Instance data of the SharedObject level.
struct EiSharedData {
    TVxUns32 editIndex;
    TVxInt32 referenceCount;
    Object* externalReference;
    EiEditTracking* editTracking;
};

// Registration of the SharedObject class and its whole subtree.
TVxStatus EiSharedObject_RegisterClass();
ObjectClass* EiSharedObject_GetClass();

// The calls below take an object of the SharedObject tree.
EiSharedData* EiShared_GetData(Object* object);
// One more reference: the object itself, which the caller disposes.
Object* EiShared_GetReference(Object* object);
// Drops one reference; the last frees the object and its external reference.
TVxStatus EiShared_Dispose(Object* object);
// Gives the object the next edit index and runs its class's edited method.
TVxStatus EiShared_Edited(Object* object);
// Takes over the caller's reference (null clears) and releases the one held
// before, even when both are the same object.
void EiShared_SetExternalReference(Object* object, Object* reference);
// The held external reference, without a new reference for the caller.
Object* EiShared_GetExternalReference(Object* object);
TVxBoolean EiShared_HasExternalReference(Object* object);
// The object's edit-tracking record, made on first use (recorded index -1).
TVxStatus EiShared_GetEditTracking(Object* object, EiEditTracking** record);
TVxInt32 EiShared_GetEditTrackingIndex(Object* object);
TVxInt32 EiShared_GetEditTrackingChanged(Object* object);
TVxInt32 EiShared_GetEditTrackingCustom(Object* object);
