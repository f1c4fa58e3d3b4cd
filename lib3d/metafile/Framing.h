// The framing that every object read or written goes through, in both forms:
// the header object, an object's type and size, the accounting of the bytes
// left in nested objects, and file pointers. Binary objects are type, size
// and data; text objects are a class name and their data in parentheses.
#pragma once

#include "lib3d/metafile/File.h"

// A file pointer: where an object is, or a field that waits for it.
enum : TVxUns16 {
    kEiFilePointerNamed = 100,       // text: a name not yet located
    kEiFilePointerLocated = 101,     // the position is valid
    kEiFilePointerPlaceholder = 103, // binary: written before its target
};

struct EiFilePointer {
    TVxFileObject file;
    TVxUns16 referenceCount;
    TVxUns16 kind;
    TVxUns64 position;
    char* name; // text form: the label name, lower-cased
    // Text form, writing: something refers to the target, so its label is
    // written there; and where the last field naming it was written before
    // the target was (0: none), which is cleared at close when the target
    // never comes.
    TVxBoolean referred;
    TVxUns32 waitingAt;
};

EiFilePointer* EiFilePointer_New(TVxFileObject file, TVxUns16 kind, TVxUns64 position, const char* name);
EiFilePointer* EiFilePointer_Share(EiFilePointer* pointer);
void EiFilePointer_Release(EiFilePointer* pointer);
TVxStatus EiFilePointer_Read(EiFilePointer** pointer, TVxFileObject file);
TVxStatus EiFilePointer_Write(EiFilePointer* pointer, TVxFileObject file);
// A new record for an object of a class (or none) about to be written.
EiFilePointer* EiFilePointer_NewForWrite(ObjectClass* objectClass, TVxFileObject file);
// Defines the record at the object about to be written here.
TVxStatus EiFilePointer_Define(EiFilePointer* pointer, TVxFileObject file);

// What reading an object's type gives.
struct EiObjectHeader {
    TVxUns32 position;     // of the object's type field
    ObjectClass* theClass; // none for an unregistered type
    TVxObjectType type;    // as read, or the mapped type of a file-local one
    TVxBoolean unknown;    // no registered class matches
    EiFilePointer* label;  // a label definition met before it (text), or none
    char* name;            // text: the name of an unregistered class
};

TVxStatus Ei3DMetafile_ReadHeader(TVxFileObject file, TVxUns32* mode);
TVxStatus Ei3DMetafile_WriteHeader(TVxFileObject file);
void Ei3DMetafile_FreeHeader(TVxFileData* data);

TVxStatus EiMetafileObject_ReadType(EiObjectHeader* header, TVxFileObject file);
// The size read (all ones in text) and the object entered.
TVxStatus EiMetafileObject_BeginRead(TVxUns32* size, TVxFileObject file);
TVxBoolean EiMetafileObject_HasMoreData(TVxFileObject file);
// Leaves the object; data left unread is skipped with warning -28280.
TVxStatus EiMetafileObject_EndRead(TVxFileObject file);
TVxStatus EiMetafileObject_SkipRest(TVxFileObject file);
void EiMetafileObject_ReleaseHeader(EiObjectHeader* header);

// The type of a class (or of the stored type without one), defining the
// pointer here first when one is given.
TVxStatus EiMetafileObject_WriteType(ObjectClass* objectClass, EiFilePointer* pointer, TVxFileObject file);
TVxStatus EiMetafileObject_BeginWrite(TVxUns32 size, TVxFileObject file);
// Checks that exactly the declared size was written (-28430) and leaves.
TVxStatus EiMetafileObject_EndWrite(TVxFileObject file);

// The accounting state of a file, kept so that an object that cannot be read
// gives back to its enclosing objects exactly what it took from them.
struct EiFileMark {
    TVxUns32 position;
    TVxUns32 bytesLeft;
    TVxUns32 savedCountDepth;
    TVxUns32 textDepth;
};
TVxStatus EiFile_Mark(TVxFileObject file, EiFileMark* mark);
// Restores the counts and moves the storage back to the marked position.
TVxStatus EiFile_Rewind(TVxFileObject file, const EiFileMark& mark);

// The text form's side of the framing (TextFraming.cpp).
TVxStatus EiText_ReadObjectType(EiObjectHeader* header, TVxFileObject file);
// Whether a name written as an object's class name reads back as that same
// name of a class this library does not know: a token of at most the
// longest length read, without blanks other than inner spaces, parentheses
// or comment marks, not ending in the colon of a label definition.
TVxBoolean EiText_IsUnknownClassToken(const char* name);
TVxStatus EiText_BeginRead(TVxFileObject file);
TVxBoolean EiText_HasMoreData(TVxFileObject file);
TVxStatus EiText_EndRead(TVxFileObject file);
// Skips to the parenthesis that closes the object being read.
TVxStatus EiText_SkipToMatchingParenthesis(TVxStorageObject storage);
TVxStatus EiText_WriteObjectType(const char* className, EiFilePointer* pointer, TVxFileObject file);
TVxStatus EiText_BeginWrite(TVxUns32 size, TVxFileObject file);
TVxStatus EiText_EndWrite(TVxFileObject file);
TVxStatus EiText_ReadFilePointer(EiFilePointer** pointer, TVxFileObject file);
TVxStatus EiText_WriteFilePointer(EiFilePointer* pointer, TVxFileObject file);
// A field that names a target never written becomes a pointer to nothing
// (a name-less ">"), blanks in place of the name.
TVxStatus EiText_ClearWaitingPointer(EiFilePointer* pointer, TVxFileObject file);
// Seeks to the object whose label a named pointer names, scanning from the
// start of the file; the pointer becomes located there. -28449 when no
// label has the name.
TVxStatus EiText_SeekLabel(TVxFileObject file, EiFilePointer* pointer);
// A name for a label written into a file: the class name with the file's
// counter, lower-cased. Each file counts from 0, so that a scene is written
// the same text whatever was written before or beside it.
char* EiText_NewLabelName(ObjectClass* objectClass, TVxFileObject file);

// Raw 32-bit words of the binary forms, in the file's byte order, outside
// the byte accounting (the framing does its own).
TVxStatus EiBinary_ReadWord(TVxFileData* data, TVxUns32* value);
TVxStatus EiBinary_WriteWord(TVxFileData* data, TVxUns32 value);
