// The metafile writer: objects submitted to a writing view are prepared by
// their classes ('trvs' declares the data and submits sub-objects) into a
// tree of nodes, and the tree is written, each node framed as an object whose
// data its class's 'writ' produces; a node with children is wrapped in a
// Container, or in a BeginGroup for a group at top level.
#pragma once

#include "lib3d/metafile/File.h"

struct EiFilePointer;

TVxStatus EiWriter_New(TVxFileObject file);
void EiWriter_Delete(TVxFileData* data);
// Writes the queue of top-level nodes when it is not empty.
TVxStatus EiWriter_Flush(TVxFileObject file);

// Writes an object through a view; wroteReference (or null) tells whether a
// reference stood in for it.
TVxStatus EiWriter_WriteObject(Object* view, Object* object, TVxBoolean* wroteReference);
// Prepares an object (or, without one, a value) of a class with its data.
TVxStatus EiWriter_Prepare(Object* view, ObjectClass* objectClass, Object* object, const void* data);
// From a 'trvs' method: the size and data of the object being prepared. On
// failure the data stays the caller's.
TVxStatus EiWriter_SubmitWriteData(TVxFileObject file, TVxUns32 size, const void* data,
                                   TVxXDataDeleteMethod deleteData);
// A sub-object of a class with its size and data, or a top-level node when
// no preparation runs. On failure the data stays the caller's.
TVxStatus EiWriter_SubmitSubObjectData(TVxFileObject file, ObjectClass* objectClass, TVxUns32 size,
                                       const void* data, TVxXDataDeleteMethod deleteData);
TVxStatus EiWriter_WriteEndGroup(Object* view);
// The record (or none) defined at the next node made; the writer takes its
// own reference and releases the one it held.
void EiWriter_SetPendingFilePointer(TVxFileObject file, EiFilePointer* pointer);
// The shared object at the top of what is being written, or none.
Object* EiWriter_GetTopSharedObject(TVxFileObject file);
void EiWriter_SetTopSharedObject(TVxFileObject file, Object* object);

// The file of a view's writing loop; none (after -28436) when the view
// runs no writing loop.
TVxFileObject EiView_GetWriteFile(Object* view);
TVxStatus EiView_SubmitWriteObject(Object* view, Object* object);
TVxStatus EiView_SubmitSubObject(Object* view, ObjectClass* objectClass, const void* data);
TVxStatus EiView_SubmitWriteData(Object* view, TVxUns32 size, const void* data,
                                 TVxXDataDeleteMethod deleteData);
TVxStatus EiView_SubmitSubObjectData(Object* view, ObjectClass* objectClass, TVxUns32 size, const void* data,
                                     TVxXDataDeleteMethod deleteData);
TVxStatus EiView_GetWriteFileVersion(Object* view, TVxUns32* version);
