// Objects: one block holding the class pointer and every level's instance
// data, built and torn down level by level.
#pragma once

#include "lib3d/core/EiObjectClass.h"

Object* EiObjectHierarchy_NewObject(ObjectClass* objectClass, const void* initData);
Object* EiObjectHierarchy_NewObjectWithInit(ObjectClass* objectClass, TVxXObjectNewMethod leafInit,
                                            const void* initData);
Object* EiObjectHierarchy_NewObjectWithSize(ObjectClass* objectClass, TVxUns32 ownSize, const void* initData);
Object* EiObjectHierarchy_DuplicateObject(Object* object);
Object* EiObjectHierarchy_CopyObject(Object* object);
TVxStatus EiObjectHierarchy_FreeInstance(ObjectClass* objectClass, Object* object);

TVxStatus EiObject_Free(Object* object);
TVxStatus EiObject_Dispose(Object* object);
const void* EiObject_Peek(Object* object);
TVxBoolean EiObject_IsType(const Object* object, TVxObjectType type);
// This level's instance data inside an object, or null for a level without.
void* EiObject_GetPrivate(const Object* object, const ObjectClass* level);
// Whether the handle is an object that is alive (built and not yet freed).
TVxBoolean EiObject_IsLive(const Object* object);
// The check of an object handed to an export: null (-28474 "NULL object as
// parameter") or a handle that is no longer alive (-28474) is refused before
// anything reads it.
TVxBoolean EiObject_CheckHandle(const Object* object);
// Forgets every live object (shut-down: objects left alive cannot be used).
void EiObject_ForgetAll();
