// Exported metafile interface: the File object through which scenes are read
// from and written to 3DMF metafiles over a storage.
//
// Reading: VxFile_New, VxFile_SetStorage, VxFile_OpenRead, then
// VxFile_ReadObject until VxFile_IsEndOfFile answers 1, then VxFile_Close.
// Writing: VxFile_OpenWrite, a writing loop of a view over the file, then
// VxFile_Close. Every function runs the library's entry check; one given an
// object that is not a File posts -28473 "Invalid Object Class".
#pragma once

#include "lib3d/core/Vx.h"
#include "lib3d/view/VxView.h"

typedef TVxObject TVxFileObject;
// Called by the storage after each buffer transfer; answering 0 cancels the file.
typedef TVxStatus (*TVxFileIdleMethod)(TVxFileObject file, TVxUns32 idleData);

// Mode bits: Normal 0 (binary), Stream 1, Database 2; Text 4.
enum VX_ENUM_TYPE(TVxUns32) {
    kVxFileModeNormal = 0,
    kVxFileModeStream = 1,
    kVxFileModeDatabase = 2,
    kVxFileModeText = 4,
};

// Read-in-group settings: whole groups, or a group's objects one by one; 2
// leaves the setting as it is. Getting adds 2 while a top-level group is open.
enum VX_ENUM_TYPE(TVxUns32) {
    kVxReadGroupWhole = 0,
    kVxReadGroupOneByOne = 1,
    kVxReadGroupKeep = 2,
};

// Frees data that the writer took with a declaration, once it is written.
typedef void (*TVxXDataDeleteMethod)(void* data);

VX_API TVxFileObject VxFile_New(void);
// The file keeps its own reference to the storage (or none) and releases the
// old one; a storage attached to another file is refused (-28447).
VX_API TVxStatus VxFile_SetStorage(TVxFileObject file, TVxStorageObject storage);
// A new reference for the caller, or none.
VX_API TVxStatus VxFile_GetStorage(TVxFileObject file, TVxStorageObject* storage);
VX_API TVxStatus VxFile_SetIdleMethod(TVxFileObject file, TVxFileIdleMethod method, TVxUns32 idleData);
// Finds the form, reads the header and reports the mode found (mode may be null).
VX_API TVxStatus VxFile_OpenRead(TVxFileObject file, TVxUns32* mode);
VX_API TVxStatus VxFile_OpenWrite(TVxFileObject file, TVxUns32 mode);
VX_API TVxStatus VxFile_IsOpen(TVxFileObject file, TVxBoolean* isOpen);
VX_API TVxStatus VxFile_GetMode(TVxFileObject file, TVxUns32* mode);
// Major version in the high 16 bits, minor in the low 16 bits.
VX_API TVxStatus VxFile_GetVersion(TVxFileObject file, TVxUns32* version);
// 1 when reading has no further object (also for a file that is not open).
VX_API TVxBoolean VxFile_IsEndOfFile(TVxFileObject file);
VX_API TVxObjectType VxFile_GetNextObjectType(TVxFileObject file);
VX_API TVxBoolean VxFile_IsNextObjectOfType(TVxFileObject file, TVxObjectType type);
// The next object as a new reference, or none at the end or on an error.
VX_API TVxObject VxFile_ReadObject(TVxFileObject file);
VX_API TVxStatus VxFile_SkipObject(TVxFileObject file);
// Inside a class read method: whether the object's data is used up.
VX_API TVxBoolean VxFile_IsEndOfData(TVxFileObject file);
// Inside a class read method: whether the current container has no further
// child; with a root object, children the root's class attaches are read first.
VX_API TVxBoolean VxFile_IsEndOfContainer(TVxFileObject file, TVxObject rootObject);
VX_API TVxStatus VxFile_SetReadInGroup(TVxFileObject file, TVxUns32 state);
VX_API TVxStatus VxFile_GetReadInGroup(TVxFileObject file, TVxUns32* state);
VX_API TVxStatus VxFile_Cancel(TVxFileObject file);
// Writes what is pending and closes the file and its storage.
VX_API TVxStatus VxFile_Close(TVxFileObject file);

// A writing loop of a view over a file open for writing: start, submit the
// scene, end, and submit and end again for as long as the end answers 1.
VX_API TVxStatus VxView_StartWriting(TVxViewObject view, TVxFileObject file);
VX_API TVxViewStatus VxView_EndWriting(TVxViewObject view);

// From a class's 'trvs' method while a view writes: the size and data of the
// object being prepared (the writer frees the data with deleteData, which
// may be null, once it is written; on failure it stays the caller's), and
// a sub-object of a class with its size and data.
VX_API TVxStatus VxXView_SubmitWriteData(TVxViewObject view, TVxUns32 size, void* data,
                                         TVxXDataDeleteMethod deleteData);
VX_API TVxStatus VxView_SubmitWriteData(TVxViewObject view, TVxUns32 size, void* data,
                                        TVxXDataDeleteMethod deleteData);
VX_API TVxStatus VxXView_SubmitSubObjectData(TVxViewObject view, TVxObjectClass objectClass, TVxUns32 size,
                                             void* data, TVxXDataDeleteMethod deleteData);
