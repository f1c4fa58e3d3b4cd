// Stand-in for the library core runtime: just enough of the error channels,
// memory, class tree and shared objects for the metafile layer to run and be
// tested. It goes away when the core runtime is built in.
#include "lib3d/metafile/MfCore.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Label.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps one process-wide class table, builds objects from it and holds the last error and warning.
// A class copies its parent's path and adds one level; every level has its own slice, possibly
// empty, of the class data and of an instance. Creation therefore walks the levels from the root
// down, and deletion walks them back to the root. Objects under 'shrd' hold a reference count in
// the root slice, and the last dispose frees them. VxInitialize has to succeed before the class
// table is of use, and all this state is plain globals without locking.
constexpr int kMaxDepth = 16;
constexpr int kMaxClasses = 64;

struct iShared {
    TVxUns32 editIndex;
    TVxInt32 refCount;
};

int iInitCount = 0;
int iNesting = 0;
TVxError iLastError = 0;
TVxWarning iLastWarning = 0;
TVxUns32 iNextEditIndex = 1;
EiObjectClass* iClasses[kMaxClasses];
int iClassCount = 0;

// Rounds up to a multiple of 8 so that each level's slice starts on an 8-byte boundary: 0 stays 0,
// 8 stays 8 and 12 becomes 16.
TVxUns32 iAlign(TVxUns32 n) {
    return (n + 7u) & ~7u;
}

} // namespace

struct EiObjectClass {
    TVxUns32 depth;
    TVxObjectType path[kMaxDepth];
    // Borrowed pointers: levels[0] is the root and levels[depth - 1] the class itself. A parent
    // has to outlive its subclasses, because method lookup and deletion go through these pointers.
    EiObjectClass* levels[kMaxDepth]; // the classes from the root down to this one
    char name[64];
    TVxMetaHandler metaHandler;
    // Consulted for subclasses as well, whereas metaHandler answers for this class alone.
    TVxMetaHandler virtualMetaHandler;
    TVxUns32 classOffset; // this level's part of the class-private block
    TVxUns32 classSize;
    TVxUns32 instanceOffset; // this level's part of an instance
    TVxUns32 instanceSize;
    TVxInt32 liveCount;
    unsigned char* classData; // every level's class-private data, root first
};

struct TVxOpaqueObject {
    EiObjectClass* objectClass;
};

// Only the outermost call clears the last error and warning, so an export that calls another keeps
// what was posted on the way. Success has to be matched by one EiAPI_Exit; a refused call has not
// raised the nesting count and must not be matched.
TVxStatus EiAPI_Enter() {
    if (iInitCount == 0) {
        EiError_Post(-28490, "Vexel 3D is not initialized");
        return 0;
    }
    if (iNesting++ == 0) {
        iLastError = 0;
        iLastWarning = 0;
    }
    return 1;
}

void EiAPI_Exit() {
    if (iNesting > 0)
        --iNesting;
}

// Keeps the newest code and drops the text. The result is true for two particular codes only, so
// it does not say whether the posting worked.
TVxBoolean EiError_Post(TVxError code, const char*) {
    iLastError = code;
    return code == -28500 || code == -28499;
}
void EiWarning_Post(TVxWarning code, const char*) {
    iLastWarning = code;
}
TVxError EiError_Get() {
    return iLastError;
}
TVxWarning EiWarning_Get() {
    return iLastWarning;
}
void EiError_Clear() {
    iLastError = 0;
}
void EiWarning_Clear() {
    iLastWarning = 0;
}
void EiUnixError_Post(int, const char* text) {
    EiError_Post(-28486, text);
}
void EiWin32Error_Post(int, const char* text) {
    EiError_Post(-28385, text);
}

void* EiMem_Allocate(TVxUns32 size) {
    // At least one byte is requested, since malloc may return null for size 0 and callers take
    // null as failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        EiError_Post(-28482, nullptr);
    return block;
}

// On failure the old block is still allocated and still belongs to the caller, who must not
// overwrite the only pointer to it with the null result.
void* EiMem_Reallocate(void* block, TVxUns32 size) {
    void* grown = std::realloc(block, size == 0 ? 1 : size);
    if (grown == nullptr)
        EiError_Post(-28482, nullptr);
    return grown;
}

void EiMem_Free(void* block) {
    std::free(block);
}
// Source comes before destination, the reverse of memmove's order. The ranges may overlap.
void EiMem_Move(const void* source, void* destination, TVxUns32 size) {
    std::memmove(destination, source, size);
}

EiObjectClass* EiObjectHierarchy_FindClassByType(TVxObjectType type) {
    for (int i = 0; i < iClassCount; ++i)
        if (iClasses[i]->path[iClasses[i]->depth - 1] == type)
            return iClasses[i];
    return nullptr;
}

// Asks the class's own handler first, then the virtual handlers from this class up to the root, so
// the nearest answer wins. A parent's plain metaHandler is not asked: 'strn' does not find the
// 'newo' of 'shrd', which keeps object creation from running that method once more for the 'strn'
// level.
TVxFunctionPointer EiObjectClass_GetMethod(EiObjectClass* objectClass, TVxMethodType code) {
    if (objectClass->metaHandler != nullptr)
        if (TVxFunctionPointer m = objectClass->metaHandler(code))
            return m;
    for (int level = int(objectClass->depth) - 1; level >= 0; --level) {
        EiObjectClass* c = objectClass->levels[level];
        if (c->virtualMetaHandler != nullptr)
            if (TVxFunctionPointer m = c->virtualMetaHandler(code))
                return m;
    }
    return nullptr;
}

EiObjectClass* EiObjectHierarchy_RegisterClassByType(TVxObjectType parentType, TVxObjectType type,
                                                     const char* name, TVxMetaHandler metaHandler,
                                                     TVxMetaHandler virtualMetaHandler, TVxUns32 classSize,
                                                     TVxUns32 instanceSize) {
    EiObjectClass* parent = nullptr;
    if (parentType != 0 && (parent = EiObjectHierarchy_FindClassByType(parentType)) == nullptr) {
        EiError_Post(-28472, "ObjectHierarchy_RegisterClass: Class doesn't exist yet.");
        return nullptr;
    }
    // Types have to be unique because lookup goes by type alone. The depth test makes sure that
    // path and levels have room for one more entry.
    if (EiObjectHierarchy_FindClassByType(type) != nullptr || iClassCount == kMaxClasses ||
        (parent != nullptr && parent->depth == kMaxDepth)) {
        EiError_Post(-28472, "Type Collision");
        return nullptr;
    }
    auto* c = static_cast<EiObjectClass*>(std::calloc(1, sizeof(EiObjectClass)));
    if (c == nullptr)
        return nullptr;
    if (parent != nullptr) {
        *c = *parent;
        c->classData = nullptr;
        c->classOffset = parent->classOffset + iAlign(parent->classSize);
        // The new slice begins where the parent's ends, so a parent's offset also holds in its
        // subclasses. With the object header rounded to 8 bytes and two 32-bit fields in iShared,
        // 'shrd' data sits at 8 and 'strn' starts at 16; 'strn' has no data, so 'strc' starts at
        // 16 too and a CString takes 24 bytes.
        c->instanceOffset = parent->instanceOffset + iAlign(parent->instanceSize);
    } else {
        c->instanceOffset = iAlign(sizeof(TVxOpaqueObject));
    }
    c->depth = parent != nullptr ? parent->depth + 1 : 1;
    c->path[c->depth - 1] = type;
    c->levels[c->depth - 1] = c;
    std::snprintf(c->name, sizeof c->name, "%s", name != nullptr ? name : "");
    c->metaHandler = metaHandler;
    c->virtualMetaHandler = virtualMetaHandler;
    c->classSize = classSize;
    c->instanceSize = instanceSize;
    c->liveCount = 0;
    // classOffset already covers the levels above, so this block has room for the whole chain. The
    // extra 8 bytes keep the request above zero when no level has class data.
    c->classData = static_cast<unsigned char*>(std::calloc(1, c->classOffset + iAlign(classSize) + 8));
    if (c->classData == nullptr) {
        std::free(c);
        return nullptr;
    }
    // The class enters the table before the 'rgst' calls, because
    // EiObjectHierarchy_UnregisterClass, used when one fails, frees only a class it finds there.
    iClasses[iClassCount++] = c;
    for (TVxUns32 level = 0; level < c->depth; ++level) {
        // A parent's 'rgst' runs again for each subclass, this time filling the parent's slice in
        // the subclass's own block.
        auto rgst = EiClass_Method<TVxClassRegisterMethod>(c->levels[level], 'rgst');
        if (c->levels[level]->classSize > 0 && rgst != nullptr &&
            rgst(c, c->classData + c->levels[level]->classOffset) == 0) {
            EiObjectHierarchy_UnregisterClass(c);
            return nullptr;
        }
    }
    return c;
}

TVxStatus EiObjectHierarchy_UnregisterClass(EiObjectClass* objectClass) {
    for (int i = 0; i < iClassCount; ++i) {
        if (iClasses[i] == objectClass) {
            // The last entry fills the gap, so the table does not keep registration order after a
            // removal.
            iClasses[i] = iClasses[--iClassCount];
            std::free(objectClass->classData);
            std::free(objectClass);
            return 1;
        }
    }
    return 0;
}

TVxBoolean EiObjectClass_IsType(EiObjectClass* objectClass, TVxObjectType type) {
    if (objectClass == nullptr)
        return 0;
    for (TVxUns32 i = 0; i < objectClass->depth; ++i)
        if (objectClass->path[i] == type)
            return 1;
    return 0;
}

TVxBoolean EiObject_IsType(TVxObject object, TVxObjectType type) {
    return object != nullptr && EiObjectClass_IsType(object->objectClass, type);
}

// Gives the type one level below a on b's path, a's own type when both are the same class, and 0
// when b does not descend from a. For 'shrd' and 'strc', whose path is 'shrd', 'strn', 'strc', the
// result is 'strn'. Comparing the single entry at a's level is enough because types are unique.
TVxObjectType EiObjectClass_GetSubClassType(EiObjectClass* a, EiObjectClass* b) {
    if (b->depth < a->depth || b->path[a->depth - 1] != a->path[a->depth - 1])
        return 0;
    return b->depth == a->depth ? a->path[a->depth - 1] : b->path[a->depth];
}

TVxObjectType EiObjectClass_GetType(EiObjectClass* objectClass) {
    return objectClass->path[objectClass->depth - 1];
}

void* EiObjectClass_GetLevelData(EiObjectClass* objectClass, EiObjectClass* levelClass) {
    return objectClass->classData + levelClass->classOffset;
}

EiObjectClass* VxXObject_GetClass(TVxObject object) {
    return object->objectClass;
}

// levelClass has to be on the object's own class path; the offset of an unrelated class would
// point at another level's data or past the block.
void* VxXObjectClass_GetPrivate(EiObjectClass* levelClass, TVxObject object) {
    return reinterpret_cast<unsigned char*>(object) + levelClass->instanceOffset;
}

namespace {

// Runs 'dlte' from fromLevel back to the root, so a subclass is torn down while its parents' data
// still exists, then frees the memory. A level without instance data still gets its call, with a
// null data pointer. The live count is left to the caller.
void iObject_Free(TVxObject object, TVxUns32 fromLevel) {
    EiObjectClass* c = object->objectClass;
    for (int level = int(fromLevel); level >= 0; --level) {
        EiObjectClass* lc = c->levels[level];
        if (auto dlte = EiClass_Method<TVxObjectDeleteMethod>(lc, 'dlte'))
            dlte(object, lc->instanceSize > 0 ? VxXObjectClass_GetPrivate(lc, object) : nullptr);
    }
    std::free(object);
}

} // namespace

// Works on zeroed memory and hands the same initData to the 'newo' of each level that has instance
// data, root first, so a subclass can rely on its parents being set up. The live count rises only
// once all levels have succeeded.
TVxObject EiObjectHierarchy_NewObject(EiObjectClass* objectClass, const void* initData) {
    const TVxUns32 size = objectClass->instanceOffset + iAlign(objectClass->instanceSize);
    auto* object = static_cast<TVxObject>(std::calloc(1, size));
    if (object == nullptr) {
        EiError_Post(-28482, nullptr);
        return nullptr;
    }
    object->objectClass = objectClass;
    for (TVxUns32 level = 0; level < objectClass->depth; ++level) {
        EiObjectClass* lc = objectClass->levels[level];
        auto newo = EiClass_Method<TVxObjectNewMethod>(lc, 'newo');
        if (lc->instanceSize > 0 && newo != nullptr &&
            newo(object, VxXObjectClass_GetPrivate(lc, object), initData) == 0) {
            // When level n fails, only levels n - 1 to 0 are torn down, so a failing 'newo' has to
            // release whatever it took itself. Level 0 is handled apart because level - 1 would
            // wrap around in unsigned arithmetic.
            if (level == 0)
                std::free(object);
            else
                iObject_Free(object, level - 1);
            return nullptr;
        }
    }
    ++objectClass->liveCount;
    return object;
}

// A result of 1 does not mean that the object is gone: a shared object with references left only
// loses one. An object outside 'shrd' has no count and is freed straight away.
TVxStatus EiObject_Dispose(TVxObject object) {
    if (object == nullptr)
        return 0;
    if (EiObject_IsType(object, 'shrd')) {
        auto* shared =
            static_cast<iShared*>(VxXObjectClass_GetPrivate(object->objectClass->levels[0], object));
        if (--shared->refCount > 0)
            return 1;
    }
    // This has to come before the free, since the class is reached through the object.
    --object->objectClass->liveCount;
    iObject_Free(object, object->objectClass->depth - 1);
    return 1;
}

// Returns the same pointer with one more reference, which calls for one more EiObject_Dispose.
// Nothing checks the type here, so the object must be non-null and descend from 'shrd'.
TVxSharedObject EiShared_GetReference(TVxSharedObject object) {
    auto* shared = static_cast<iShared*>(VxXObjectClass_GetPrivate(object->objectClass->levels[0], object));
    ++shared->refCount;
    return object;
}

// Takes a fresh number from the counter that also stamps new objects, so a stored index that
// differs shows that the object has changed since.
void EiShared_Edited(TVxSharedObject object) {
    auto* shared = static_cast<iShared*>(VxXObjectClass_GetPrivate(object->objectClass->levels[0], object));
    shared->editIndex = iNextEditIndex++;
}

namespace {

TVxStatus iShared_New(TVxObject, void* data, const void*) {
    auto* shared = static_cast<iShared*>(data);
    shared->editIndex = iNextEditIndex++;
    shared->refCount = 1;
    return 1;
}

TVxFunctionPointer iShared_MetaHandler(TVxMethodType code) {
    return code == 'newo' ? reinterpret_cast<TVxFunctionPointer>(iShared_New) : nullptr;
}

// Stores a private copy, with null text taken as the empty string. The size includes the
// terminator, so "abc" takes 4 bytes.
TVxStatus iCString_New(TVxObject, void* data, const void* init) {
    const char* text = static_cast<const char*>(init);
    const size_t n = std::strlen(text != nullptr ? text : "") + 1;
    char* copy = static_cast<char*>(EiMem_Allocate(TVxUns32(n)));
    if (copy == nullptr)
        return 0;
    std::memcpy(copy, text != nullptr ? text : "", n);
    *static_cast<char**>(data) = copy;
    return 1;
}

void iCString_Delete(TVxObject, void* data) {
    EiMem_Free(*static_cast<char**>(data));
}

const TVxMethodEntry kCStringMethods[] = {
    {'newo', reinterpret_cast<TVxFunctionPointer>(iCString_New)},
    {'dlte', reinterpret_cast<TVxFunctionPointer>(iCString_Delete)},
};

TVxFunctionPointer iCString_MetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kCStringMethods, code);
}

} // namespace

TVxStringObject EiCString_New(const char* text) {
    EiObjectClass* c = EiObjectHierarchy_FindClassByType('strc');
    return c != nullptr ? EiObjectHierarchy_NewObject(c, text) : nullptr;
}

// Hands out a copy that the caller releases with EiCString_EmptyData. The output is nulled first,
// so it is null after any failure.
TVxStatus EiCString_GetString(TVxStringObject string, char** text) {
    *text = nullptr;
    if (!EiObject_IsType(string, 'strc')) {
        EiError_Post(-28395, nullptr);
        return 0;
    }
    const char* own = *static_cast<char**>(VxXObjectClass_GetPrivate(string->objectClass, string));
    const size_t n = std::strlen(own) + 1;
    *text = static_cast<char*>(EiMem_Allocate(TVxUns32(n)));
    if (*text == nullptr)
        return 0;
    std::memcpy(*text, own, n);
    return 1;
}

// Resetting the pointer makes a second call harmless, because freeing null does nothing.
void EiCString_EmptyData(char** text) {
    EiMem_Free(*text);
    *text = nullptr;
}

// Calls are counted and only the first does the work, so two successful calls need two VxExit
// calls before anything is torn down.
VX_EXPORT TVxStatus VxInitialize() {
    if (iInitCount++ > 0)
        return 1;
    iLastError = 0;
    // Each parent is registered before its subclass, and the first failing step stops the chain.
    const bool ok = EiObjectHierarchy_RegisterClassByType(0, 'shrd', "SharedObject", iShared_MetaHandler,
                                                          nullptr, 0, sizeof(iShared)) != nullptr &&
                    EiObjectHierarchy_RegisterClassByType('shrd', 'strn', "String", nullptr, nullptr, 0, 0) &&
                    EiObjectHierarchy_RegisterClassByType('strn', 'strc', "CString", iCString_MetaHandler,
                                                          nullptr, 0, sizeof(char*)) &&
                    EiStorage_RegisterClass() && EiFile_RegisterClass() && EiTextFormat_Init();
    if (!ok) {
        // A count of 1 makes VxExit run the full teardown on whatever part of the chain was
        // registered.
        iInitCount = 1;
        VxExit();
        return 0;
    }
    return 1;
}

VX_EXPORT TVxStatus VxExit() {
    if (iInitCount == 0 || --iInitCount > 0)
        return 1;
    // Leaves first: the table holds no class before its parent.
    while (iClassCount > 0) {
        // A subclass is one level deeper than its parent, so picking the greatest depth removes it
        // first, even after earlier removals have reordered the table.
        int deepest = 0;
        for (int i = 1; i < iClassCount; ++i)
            if (iClasses[i]->depth > iClasses[deepest]->depth)
                deepest = i;
        EiObjectHierarchy_UnregisterClass(iClasses[deepest]);
    }
    EiLabel_Exit();
    return 1;
}

VX_EXPORT TVxStatus VxObject_Dispose(TVxObject object) {
    if (!EiAPI_Enter())
        return 0;
    const TVxStatus status = EiObject_Dispose(object);
    EiAPI_Exit();
    return status;
}
