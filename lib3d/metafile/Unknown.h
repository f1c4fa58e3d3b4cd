// Objects of classes this library does not know, kept as they stood in the
// file so that writing the scene again reproduces them: UnknownBinary holds
// the raw bytes of a binary object, UnknownText the captured body of a text
// object. Unknown children of a set or a shape are kept in element 32.
#pragma once

#include "lib3d/metafile/Framing.h"

enum : TVxObjectType {
    kEiTypeUnknown = VxFourCC("unkn"),
    kEiTypeUnknownText = VxFourCC("uktx"),
    kEiTypeUnknownBinary = VxFourCC("ukbn"),
    kEiTypeUnknownBinaryType = VxFourCC("ukbt"),
    kEiTypeUnknownElement = VxFourCC("unke"),
};
constexpr TVxElementType kEiElementTypeUnknown = 32;

struct TVxUnknownTextData {
    char* objectName;
    char* contents; // right after the name's NUL in one block, or none
};

struct TVxUnknownBinaryData {
    TVxInt32 objectType;
    TVxUns32 size;
    TVxUns32 byteOrder; // 0 big-endian, 1 little-endian: the order of the file it came from
    char* contents;     // size bytes, present exactly when size is not 0
};

ObjectClass* EiUnknownBinary_GetClass();
ObjectClass* EiUnknownText_GetClass();
// The unknown object for the data of an object whose class cannot read it:
// the object has been entered and its data is read here (binary: the bytes
// left; text: the body up to its closing parenthesis, which stays unread).
// alone: the object's class reads it as data of a parent, and it has none.
Object* EiUnknown_ReadData(TVxFileObject file, const EiObjectHeader& header, TVxBoolean alone = kVxFalse);
// The reader's last resort for a child its parent's class does not take.
TVxStatus EiUnknown_Attach(Object* child, Object* parent);
// Whether an UnknownBinary is written in the unknown-binary form (its type,
// size and byte order, then its bytes) rather than as its bytes under its
// own type: always in text; in binary when it was read alone though a
// class of this library reads its type as data of a parent (an attribute
// read through a Reference), since written under a parent, or in the other
// byte order, its bytes would be read as that class; in binary when it was
// read from that form; in binary when its type is that of a class of this
// library that reads no such object (a BeginGroup or Container standing
// where an object stands, a header: written under its type, the bytes would
// be framed as that and lost); and in a binary file of the other byte order
// than its own when its type is a class of this library (a TriMesh
// attribute array of a type no class registered). It then reads back as the
// same unknown object.
TVxBoolean EiUnknownBinary_IsWrapped(const void* data, TVxFileObject file);
// For the writer: the type an UnknownBinary goes under, and the name that
// declares a negative one ("Unknown12Bin" for -12 without a name of its own).
TVxInt32 EiUnknownBinary_GetObjectType(const void* data);
char* EiUnknownBinary_TypeName(Object* unknown);
// "Unknown", the magnitude of the type and "Bin", in a new block.
char* EiUnknownBinary_MakeTypeName(TVxInt32 type);
// The class name an UnknownText is written under in text.
const char* EiUnknownText_GetName(const void* data);
// Whether a text file carries an unknown text object under its name with its
// body as it stands (else as an UnknownText object of quoted strings).
TVxBoolean EiUnknownText_IsWrittenUnderItsName(const void* data);

VX_API TVxObjectType VxUnknown_GetType(TVxObject unknown);
VX_API TVxStatus VxUnknown_GetDirtyState(TVxObject unknown, TVxBoolean* state);
VX_API TVxStatus VxUnknown_SetDirtyState(TVxObject unknown, TVxBoolean state);
VX_API TVxStatus VxUnknownText_GetData(TVxObject unknown, TVxUnknownTextData* data);
VX_API TVxStatus VxUnknownText_EmptyData(TVxUnknownTextData* data);
VX_API TVxStatus VxUnknownBinary_GetData(TVxObject unknown, TVxUnknownBinaryData* data);
VX_API TVxStatus VxUnknownBinary_EmptyData(TVxUnknownBinaryData* data);
VX_API TVxStatus VxUnknownBinary_GetTypeString(TVxObject unknown, char** typeString);
VX_API TVxStatus VxUnknownBinary_EmptyTypeString(char** typeString);
