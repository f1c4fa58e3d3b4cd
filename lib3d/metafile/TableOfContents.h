// Tables of contents, references and external references. A shared object
// met more than once is written once; later occurrences are References
// carrying an ID, and a TableOfContents at the end maps each ID to the
// object's position. Reading replaces each Reference by the object it names
// and recognises an object met again in sequence, so it is read once.
#pragma once

#include "lib3d/metafile/Framing.h"

struct EiTocState;

enum : TVxObjectType {
    kEiTypeTableOfContents = VxFourCC("toc "),
    kEiTypeReference = VxFourCC("rfrn"),
    kEiTypeExternalReference = VxFourCC("rfex"),
};

// Instance data of a Reference (and the first fields of an ExternalReference).
// ofWriter marks the References a writer makes for the objects it wrote
// before; any other one names nothing in the file it is written to.
struct EiReferenceData {
    TVxUns32 referenceID;
    TVxFileObject file; // no reference held
    TVxBoolean ofWriter;
};

struct EiExternalReferenceData {
    TVxUns32 referenceID;
    TVxFileObject file; // the file it was read from; no reference held
    TVxBoolean ofWriter;
    Object* name; // a CString, or none
};

TVxStatus EiTableOfContents_RegisterClass();
ObjectClass* EiReference_GetClass();
ObjectClass* EiExternalReference_GetClass();
TVxStatus EiExternalReference_SetName(Object* reference, Object* name);

// The tables of a file, from open to close.
TVxStatus EiToc_Open(TVxFileObject file);
void EiToc_Free(TVxFileData* data);
// At close of a file written: the tables that are not done, each when an
// entry got an ID (none in Stream mode).
TVxStatus EiToc_WriteTables(TVxFileObject file);
// Text form, at close: the header's and the last table's pointers to a
// table that was never written point to nothing.
TVxStatus EiToc_ClearWaitingPointers(TVxFileObject file);

// Reading: an object finished at a position (binary) or under its label
// (text) is recorded; an object met again is recognised (its held object, or
// none for an entry that could not be read, goes to object).
void EiToc_RecordRead(TVxFileObject file, const EiObjectHeader& header, TVxUns32 position, Object* object);
TVxBoolean EiToc_Recognise(TVxFileObject file, const EiObjectHeader& header, TVxUns32 position,
                           Object** object);

// Writing: the Reference that stands for an object already written (a
// reference for the caller), or none; recording an object about to be
// written makes its file pointer the writer's pending one.
Object* EiToc_FindWritten(TVxFileObject file, Object* object);
TVxStatus EiToc_RecordWritten(TVxFileObject file, Object* object, TVxBoolean externalMark);
// The ExternalReference of an object with one, named from its source file's
// storage when it has no name yet (a reference for the caller), or none.
Object* EiToc_ExternalReferenceToWrite(Object* object);

VX_API TVxStatus VxFile_MarkAsExternalReference(TVxFileObject file, TVxObject object);
VX_API TVxObject VxFile_GetExternalReferences(TVxFileObject file);
