// File-local types: classes with negative (dynamic) types are written under a
// Type declaration that names them, since another process gives the class
// another dynamic type; a reader maps each declared type to its own class.
#pragma once

#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/SplayTree.h"

// Instance data of a Type object: the type in its file and the class name.
struct EiTypeData {
    TVxInt32 fileType;
    TVxUns32 nameLength;
    char* name;
};

// An entry of a file's table of local types.
struct EiLocalType {
    TVxTreeNode node;
    TVxInt32 fileType;
    Object* typeObject;    // a reference
    ObjectClass* theClass; // none: no class of this process has the name
    TVxObjectType mappedType;
};

// A declaration waiting to be written before the next top-level object.
struct EiTypeDeclaration {
    EiTypeDeclaration* next;
    Object* typeObject; // a reference
};

TVxStatus EiType_RegisterClasses();
ObjectClass* EiType_GetClass();
Object* EiType_New(TVxInt32 fileType, const char* name);
// Reading an object whose type is negative: its class from the declarations.
TVxStatus EiLocalType_Resolve(TVxFileObject file, EiObjectHeader* header);
// The class name declared for a negative type of the file, or none.
const char* EiLocalType_GetName(TVxFileObject file, TVxInt32 fileType);
// The class of this process declared for a negative type of the file, or none.
ObjectClass* EiLocalType_GetClass(TVxFileObject file, TVxInt32 fileType);
// Writing an object of a class with a negative type: its declaration is made
// once per file, and custom types are marked pending.
TVxStatus EiLocalType_Declare(TVxFileObject file, ObjectClass* objectClass);
// The same for a type that no class of this process has, under a name.
TVxStatus EiLocalType_DeclareType(TVxFileObject file, TVxInt32 type, const char* name);
// The next declaration to write, removed from the stack (a reference), or none.
Object* EiLocalType_PopDeclaration(TVxFileData* data);
// Frees the table and the declarations still waiting.
void EiLocalType_FreeAll(TVxFileData* data);
