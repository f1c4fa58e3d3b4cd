// The Type class and each file's table of local types.
#include "lib3d/metafile/LocalTypes.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

#include <cstring>

namespace {

// Maps the type numbers used inside one metafile to classes of the running process, by class name.
// Reading a Type object enters it in the file's tree through iType_Read, and EiLocalType_Resolve
// later uses that entry to give an object header its class. In writing, EiLocalType_DeclareType
// enters the type in the same tree and stacks a declaration, which EiLocalType_PopDeclaration
// hands out. The tree and the stack hang off TVxFileData, while gTypeClass is shared by the
// process and must be registered before a Type object is made or looked into.
constexpr TVxObjectType kTypeType = VxFourCC("type");

ObjectClass* gTypeClass = nullptr;

EiTypeData* iTypeData(Object* type) {
    return static_cast<EiTypeData*>(EiObject_GetPrivate(type, gTypeClass));
}

// Both casts rely on the tree node being the first member of EiLocalType, so a node's address is
// also its record's address. Comparing instead of subtracting avoids overflow for types far apart.
int iCompare(const void* key, const TVxTreeNode* node) {
    const TVxInt32 a = static_cast<const EiLocalType*>(key)->fileType;
    const TVxInt32 b = reinterpret_cast<const EiLocalType*>(node)->fileType;
    return a < b ? -1 : a > b ? 1 : 0;
}

// Drops the reference that iEnter took for this entry.
void iFreeEntry(void* record) {
    EiObject_Dispose(static_cast<EiLocalType*>(record)->typeObject);
}

TVxTree* iTable(TVxFileData* data) {
    if (data->localTypes == nullptr)
        data->localTypes = EiTree_New(sizeof(EiLocalType), iCompare, iFreeEntry);
    return data->localTypes;
}

// A lookup does not create the tree, so a file without declarations simply yields null.
EiLocalType* iFind(TVxFileData* data, TVxInt32 fileType) {
    EiLocalType key{};
    key.fileType = fileType;
    return data->localTypes != nullptr ? static_cast<EiLocalType*>(EiTree_Find(data->localTypes, &key))
                                       : nullptr;
}

// Enters a declaration; the table takes a reference to the Type object.
EiLocalType* iEnter(TVxFileData* data, Object* typeObject, ObjectClass* theClass, TVxObjectType mappedType) {
    TVxTree* table = iTable(data);
    if (table == nullptr)
        return nullptr;
    EiLocalType entry{};
    entry.fileType = iTypeData(typeObject)->fileType;
    entry.typeObject = typeObject;
    entry.theClass = theClass;
    entry.mappedType = mappedType;
    TVxBoolean found;
    // If the type is already in the tree, found is set and no reference is taken, which keeps one
    // reference to each entry for iFreeEntry to drop.
    auto* made = static_cast<EiLocalType*>(EiTree_Insert(table, &entry, kVxTrue, &found));
    if (made != nullptr && !found)
        EiShared_GetReference(typeObject);
    return made;
}

// The struct copy takes over the name pointer, so the new object owns the string and iType_Delete
// frees it.
TVxStatus iType_New(TVxObject, void* privateData, const void* initData) {
    *static_cast<EiTypeData*>(privateData) = *static_cast<const EiTypeData*>(initData);
    return 1;
}

void iType_Delete(TVxObject, void* privateData) {
    EiMem_Free(static_cast<EiTypeData*>(privateData)->name);
}

const void* iType_Peek(TVxObject object) {
    return iTypeData(object);
}

// A declaration read: the class of this process with the name gives the
// type its file type stands for.
TVxObject iType_Read(TVxFileObject file) {
    TVxInt32 fileType;
    char name[kVxStringBufferSize];
    if (!EiInt32_Read(&fileType, file) || !EiString_Read(name, nullptr, file))
        return nullptr;
    Object* type = EiType_New(fileType, name);
    TVxFileData* data = EiFile_Private(file);
    // The first declaration of a type wins: a repeated one still returns its own Type object but
    // leaves the table as it is.
    if (type == nullptr || iFind(data, fileType) != nullptr)
        return type;
    ObjectClass* theClass = EiObjectHierarchy_FindClassByName(name);
    // Without a class of that name the entry keeps the file's own number and a null class, which
    // EiLocalType_Resolve turns into an unknown object.
    const TVxObjectType mapped = theClass != nullptr ? EiObjectClass_GetLeafType(theClass) : fileType;
    if (iEnter(data, type, theClass, mapped) == nullptr) {
        EiObject_Dispose(type);
        return nullptr;
    }
    return type;
}

// The submitted size must match what iType_Write emits: 4 bytes for the file type, then the
// string.
TVxStatus iType_Traverse(Object*, const void* record, Object* view) {
    TVxUns32 size;
    return EiString_GetSize(static_cast<const EiTypeData*>(record)->name, &size) &&
           EiView_SubmitWriteData(view, 4 + size, record, nullptr);
}

TVxStatus iType_Write(const void* record, TVxFileObject file) {
    const auto* type = static_cast<const EiTypeData*>(record);
    return EiInt32_Write(type->fileType, file) && EiString_Write(type->name, file);
}

TVxFunctionPointer iType_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iType_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(iType_Delete);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(iType_Peek);
    case kVxXMethodTypeObjectRead:
        return EiMethod_From(iType_Read);
    case kVxXMethodTypeObjectTraverse:
        return EiMethod_From(iType_Traverse);
    case kVxXMethodTypeObjectWrite:
        return EiMethod_From(iType_Write);
    default:
        return nullptr;
    }
}

} // namespace

TVxStatus EiType_RegisterClasses() {
    gTypeClass = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kTypeType, "Type",
                                                       iType_MetaHandler, nullptr, 0, sizeof(EiTypeData));
    return gTypeClass != nullptr;
}

ObjectClass* EiType_GetClass() {
    return gTypeClass;
}

Object* EiType_New(TVxInt32 fileType, const char* name) {
    // The extra byte holds the terminator, so a name of 5 characters takes 6 bytes.
    const size_t length = std::strlen(name);
    EiTypeData data{fileType, TVxUns32(length), static_cast<char*>(EiMem_Allocate(length + 1))};
    if (data.name == nullptr)
        return nullptr;
    std::memcpy(data.name, name, length + 1);
    Object* type = EiObjectHierarchy_NewObject(gTypeClass, &data);
    // No object took over the name, so it is freed here.
    if (type == nullptr)
        EiMem_Free(data.name);
    return type;
}

TVxStatus EiLocalType_Resolve(TVxFileObject file, EiObjectHeader* header) {
    const EiLocalType* entry = iFind(EiFile_Private(file), header->type);
    // Objects of undeclared types, or of types whose class this process lacks,
    // are unknown objects.
    if (entry == nullptr || entry->theClass == nullptr) {
        header->unknown = kVxTrue;
        return 1;
    }
    // If the file declares -3 for a class whose type here is -7, the header leaves with that class
    // and type -7. An unknown object keeps -3.
    header->theClass = entry->theClass;
    header->type = entry->mappedType;
    return 1;
}

const char* EiLocalType_GetName(TVxFileObject file, TVxInt32 fileType) {
    const EiLocalType* entry = iFind(EiFile_Private(file), fileType);
    // The string belongs to the Type object and lasts only as long as that object does.
    return entry != nullptr ? iTypeData(entry->typeObject)->name : nullptr;
}

ObjectClass* EiLocalType_GetClass(TVxFileObject file, TVxInt32 fileType) {
    const EiLocalType* entry = iFind(EiFile_Private(file), fileType);
    // Null means either an undeclared type or a declared one without a class here.
    return entry != nullptr ? entry->theClass : nullptr;
}

TVxStatus EiLocalType_DeclareType(TVxFileObject file, TVxInt32 type, const char* name) {
    TVxFileData* data = EiFile_Private(file);
    if (iFind(data, type) == nullptr) {
        auto* declaration = static_cast<EiTypeDeclaration*>(EiMem_Allocate(sizeof(EiTypeDeclaration)));
        if (declaration == nullptr)
            return 0;
        declaration->typeObject = EiType_New(type, name);
        // The declaration keeps the reference from EiType_New and iEnter adds one for the table,
        // so either can be released first. The type maps to itself, since the writing process
        // numbered it.
        if (declaration->typeObject == nullptr ||
            iEnter(data, declaration->typeObject, EiObjectHierarchy_FindClassByName(name), type) == nullptr) {
            if (declaration->typeObject != nullptr)
                EiObject_Dispose(declaration->typeObject);
            EiMem_Free(declaration);
            return 0;
        }
        // Linked only once everything has succeeded, so a failure leaves no half-made declaration
        // on the stack. The latest one is popped first.
        declaration->next = data->declarationsToWrite;
        data->declarationsToWrite = declaration;
    }
    // Set even when the type was declared earlier.
    data->customTypesPending = 1;
    return 1;
}

TVxStatus EiLocalType_Declare(TVxFileObject file, ObjectClass* objectClass) {
    return EiLocalType_DeclareType(file, EiObjectClass_GetLeafType(objectClass), objectClass->name);
}

Object* EiLocalType_PopDeclaration(TVxFileData* data) {
    EiTypeDeclaration* declaration = data->declarationsToWrite;
    if (declaration == nullptr)
        return nullptr;
    data->declarationsToWrite = declaration->next;
    // Taken out before the node is freed; its reference passes to the caller, who must dispose of
    // it.
    Object* type = declaration->typeObject;
    EiMem_Free(declaration);
    return type;
}

void EiLocalType_FreeAll(TVxFileData* data) {
    while (Object* type = EiLocalType_PopDeclaration(data))
        EiObject_Dispose(type);
    if (data->localTypes != nullptr) {
        EiTree_Delete(data->localTypes);
        // Clearing the pointer makes a second call harmless and lets iTable start a new tree.
        data->localTypes = nullptr;
    }
}
