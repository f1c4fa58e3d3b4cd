// The metafile methods of every class, collected when the class registers
// into a version record, and the attach methods by which a class adopts the
// children read inside its container. The reader and the writer find a
// class's methods through the version of the file at hand.
#pragma once

#include "lib3d/metafile/File.h"

enum : TVxMethodType {
    kEiMethodTypeVersion = VxFourCC("vers"),
    kEiMethodTypeRead = VxFourCC("read"),
    kEiMethodTypeReadData = VxFourCC("rddt"),
    kEiMethodTypeAttach = VxFourCC("attc"),
    kEiMethodTypeTraverse = VxFourCC("trvs"),
    kEiMethodTypeTraverseData = VxFourCC("trvd"),
    kEiMethodTypeWrite = VxFourCC("writ"),
};

// A shared object read from a file.
using EiReadMethod = Object* (*)(TVxFileObject file);
// Element data read into the object whose container holds it.
using EiReadDataMethod = TVxStatus (*)(Object* parent, TVxFileObject file);
// What a read-data method answers for data it leaves alone: the reader
// reads the object again from its start as an unknown object, kept with
// the parent like any other and written back as it was read.
constexpr TVxStatus kEiReadDataKeepAsUnknown = 2;
// A child read inside the parent's container: 1 when the parent took it.
using EiAttachMethod = TVxStatus (*)(Object* child, Object* parent);
// Declares the data of an object (object or none, its data) and its sub-objects.
using EiTraverseMethod = TVxStatus (*)(Object* object, const void* data, Object* view);
// Writes the data declared.
using EiWriteMethod = TVxStatus (*)(const void* data, TVxFileObject file);

TVxStatus EiClassIO_AddAttachMethod(ObjectClass* objectClass, TVxObjectType childType, EiAttachMethod method);
TVxBoolean EiClassIO_IsRegistered(const ObjectClass* objectClass);

// Reading, for a file's version.
TVxBoolean EiClassIO_CanRead(ObjectClass* objectClass, TVxUns32 version);
Object* EiClassIO_CallRead(ObjectClass* objectClass, TVxFileObject file);
TVxStatus EiClassIO_CallReadData(ObjectClass* objectClass, Object* parent, TVxFileObject file);
// 1 when the parent's attach methods, or the child class's own, took the child.
TVxStatus EiClassIO_Attach(Object* child, Object* parent, TVxUns32 version);
// Whether EiClassIO_Attach would offer the child to a method: the parent's
// class registered one for the child's class, or the child class has its own.
TVxBoolean EiClassIO_HasAttachMethod(const ObjectClass* parentClass, const ObjectClass* childClass,
                                     TVxUns32 version);

// Writing, for a file's version.
TVxBoolean EiClassIO_CanWrite(ObjectClass* objectClass, TVxUns32 version);
TVxStatus EiClassIO_CallTraverse(ObjectClass* objectClass, Object* object, const void* data, Object* view,
                                 TVxUns32 version);
// The 'trvd' of each ancestor of the object's class, from its parent up.
TVxStatus EiClassIO_CallTraverseAncestors(Object* object, Object* view, TVxUns32 version);
TVxStatus EiClassIO_CallWrite(ObjectClass* objectClass, const void* data, TVxFileObject file,
                              TVxUns32 version);
