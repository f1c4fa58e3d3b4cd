// The metafile reader: a stack of records for the objects being read (so
// that containers nest), the class read methods, the attaching of children
// to their owners, groups from BeginGroup to EndGroup, skipping, and the
// recovery from damaged objects, which are skipped with a warning.
#pragma once

#include "lib3d/metafile/Framing.h"

// Read flags: return after one object even when it is none; skip tables of
// contents. Skip flag: BeginGroup and EndGroup are not matched.
enum : TVxUns32 {
    kEiReadOne = 2,
    kEiReadSkipTableOfContents = 4,
    kEiSkipRaw = 1,
};

TVxStatus EiReader_New(TVxFileObject file);
void EiReader_Delete(TVxFileData* data);

// The read loop: the next object (a new reference, or none) through result.
TVxStatus EiFile_ReadNext(TVxFileObject file, TVxUns32 flags, Object** result);
// The type of the next object without reading it; 0 when there is none.
TVxObjectType EiFile_PeekType(TVxFileObject file, TVxBoolean skipTableOfContents);
TVxStatus EiFile_SkipNext(TVxFileObject file, TVxUns32 flags);
TVxBoolean EiFile_IsEndOfData(TVxFileObject file);
TVxBoolean EiFile_IsEndOfContainer(TVxFileObject file, Object* root);
TVxStatus EiFile_SkipToEndOfContainer(TVxFileObject file, Object* root);
// The class of the object whose read method runs.
ObjectClass* EiFile_GetReadClass(TVxFileObject file);
// Called by group read methods: the object being read opens a group.
void EiFile_BeginGroupObject(TVxFileObject file);
TVxStatus EiFile_ReadElementInto(Object* object, TVxFileObject file);
TVxStatus EiFile_SetReadInGroup(TVxFileObject file, TVxUns32 state);
TVxStatus EiFile_GetReadInGroup(TVxFileObject file, TVxUns32* state);
// Reading elsewhere in the file from inside a read method: a reader state
// of its own with the byte counts of a top-level read; the pop gives back
// the state and the counts (the caller restores the position).
TVxStatus EiFile_PushReadState(TVxFileObject file);
void EiFile_PopReadState(TVxFileObject file);
// Whether the object at a location (a label in text, a position in binary)
// is being read: its reading, in this reader state or one below, has begun
// and not ended. Such an object cannot be the target of what it encloses.
TVxBoolean EiFile_IsBeingRead(TVxFileObject file, const EiFilePointer* location);
// Whether a group is still gathering the members that follow its BeginGroup,
// in this reader state or one below.
TVxBoolean EiFile_IsGathering(TVxFileObject file, const Object* group);
// Whether reading cannot go on: the last top-level read failed at the
// object the file now stands at.
TVxBoolean EiFile_IsStuck(TVxFileObject file);
