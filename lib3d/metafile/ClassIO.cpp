// Class I/O registration: each class's metafile methods in a version record,
// with the attach list that lets a class adopt children of other classes.
#include "lib3d/metafile/ClassIO.h"

namespace {

// Stands in when a class has no handler or its handler answers 0 for the version. The upper 16
// bits are the major version: by the test in iRecordFor a record of 0x10005 serves files of
// 0x10003 and 0x10007, but not one of 0x20000.
constexpr TVxUns32 kDefaultVersion = 0x10005u;

// A null pointer means the class does not offer that method. Registration never sets read and
// readData together: readData is asked for only when read is null.
struct iVersionRecord {
    TVxUns32 version;
    EiReadMethod read;
    EiReadDataMethod readData;
    EiAttachMethod attach;
    EiTraverseMethod traverse;
    EiTraverseMethod traverseData;
    EiWriteMethod write;
};

// Allocated by EiClassIO_AddAttachMethod, owned by the root of the parent's class and freed in
// EiClassIO_Release.
struct iAttachEntry {
    iAttachEntry* next;
    TVxObjectType childType;
    EiAttachMethod method;
};

// A class registers once, so it holds at most one version record.
struct iRoot {
    iVersionRecord record;
    iAttachEntry* attachList; // the entry added last comes first
};

// Null both for a null class and for one that registered without any metafile method, so callers
// test the result before use.
iRoot* iRootOf(const ObjectClass* objectClass) {
    return objectClass != nullptr ? static_cast<iRoot*>(objectClass->ioRecords) : nullptr;
}

// M must be the signature that belongs to the code, since the handler's answer is simply converted
// to it. The class itself must not be null.
template <typename M> M iMethod(const ObjectClass* objectClass, TVxMethodType code) {
    return objectClass->metaHandler != nullptr ? EiMethod_As<M>(objectClass->metaHandler(code)) : nullptr;
}

// An attach method alone is enough, so that EiClassIO_Attach finds the record. Callers therefore
// still test the one pointer they mean to call.
bool iReadable(const iVersionRecord& r) {
    return r.read != nullptr || r.readData != nullptr || r.attach != nullptr;
}
// A traverse method alone is enough. A class with only traverseData does not count here;
// iDeclaresAncestorData picks that one up.
bool iWritable(const iVersionRecord& r) {
    return r.traverse != nullptr || r.write != nullptr;
}
// A level above the object's class writes only what it declares in 'trvd'
// (the elements of a shape, which has no 'trvs' or 'writ' of its own).
bool iDeclaresAncestorData(const iVersionRecord& r) {
    return r.traverseData != nullptr;
}

// The record serving a file's version: one not older than the file, or one
// of the same major version.
const iVersionRecord* iRecordFor(const ObjectClass* objectClass, TVxUns32 version,
                                 bool (*serves)(const iVersionRecord&)) {
    const iRoot* root = iRootOf(objectClass);
    if (root == nullptr)
        return nullptr;
    const iVersionRecord& r = root->record;
    // A record of 0x10002 still serves a file of 0x10005, as both have major version 1, but a file
    // of 0x20000 gets nothing from it.
    if (r.version < version && (r.version >> 16) != (version >> 16))
        return nullptr;
    return serves(r) ? &r : nullptr;
}

const iVersionRecord* iRecordFor(const ObjectClass* objectClass, TVxUns32 version, bool writing) {
    return iRecordFor(objectClass, version, writing ? iWritable : iReadable);
}

} // namespace

// Returns 0 only when the root cannot be allocated. A class without metafile methods succeeds too,
// but keeps a null ioRecords and does not count as registered.
TVxStatus EiClassIO_Register(ObjectClass* objectClass) {
    iVersionRecord record{};
    const auto version = objectClass->metaHandler != nullptr
                             ? EiMethod_AsValue<uintptr_t>(objectClass->metaHandler(kEiMethodTypeVersion))
                             : 0;
    record.version = version != 0 ? TVxUns32(version) : kDefaultVersion;
    // The depth is tested first, so typePath[0] is not read for a class of depth 0.
    bool notShared = objectClass->depth == 0 || objectClass->typePath[0] != kVxObjectTypeShared;
    if (!notShared) {
        record.read = iMethod<EiReadMethod>(objectClass, kEiMethodTypeRead);
        record.attach = iMethod<EiAttachMethod>(objectClass, kEiMethodTypeAttach);
        // A shared class without a read method is treated as element data from here on, and its
        // readData method is asked for instead.
        notShared = record.read == nullptr;
    }
    if (notShared)
        record.readData = iMethod<EiReadDataMethod>(objectClass, kEiMethodTypeReadData);
    record.traverse = iMethod<EiTraverseMethod>(objectClass, kEiMethodTypeTraverse);
    record.traverseData = iMethod<EiTraverseMethod>(objectClass, kEiMethodTypeTraverseData);
    record.write = iMethod<EiWriteMethod>(objectClass, kEiMethodTypeWrite);
    objectClass->notSharedInMetafile = notShared ? kVxTrue : kVxFalse;
    // Cleared before the early return below, so a class without methods is left with defined
    // fields.
    objectClass->ioRecords = nullptr;
    objectClass->metafileIO = kVxFalse;
    // The version is not part of the test: a class that answers only a version gets no record.
    if (record.read == nullptr && record.readData == nullptr && record.attach == nullptr &&
        record.traverse == nullptr && record.traverseData == nullptr && record.write == nullptr)
        return 1;
    auto* root = static_cast<iRoot*>(EiMem_Allocate(sizeof(iRoot)));
    if (root == nullptr)
        return 0;
    root->record = record;
    root->attachList = nullptr;
    objectClass->ioRecords = root;
    objectClass->metafileIO = kVxTrue;
    return 1;
}

void EiClassIO_Release(ObjectClass* objectClass) {
    iRoot* root = iRootOf(objectClass);
    if (root == nullptr)
        return;
    // The head moves on before the entry is freed, because next lies inside the entry.
    while (iAttachEntry* entry = root->attachList) {
        root->attachList = entry->next;
        EiMem_Free(entry);
    }
    EiMem_Free(root);
    objectClass->ioRecords = nullptr;
    objectClass->metafileIO = kVxFalse;
}

TVxBoolean EiClassIO_IsRegistered(const ObjectClass* objectClass) {
    return iRootOf(objectClass) != nullptr;
}

// The class must already hold a record, otherwise 0. As the newest entry goes to the front, it
// wins over an older one whose type also fits the child.
TVxStatus EiClassIO_AddAttachMethod(ObjectClass* objectClass, TVxObjectType childType,
                                    EiAttachMethod method) {
    iRoot* root = iRootOf(objectClass);
    if (root == nullptr)
        return 0;
    auto* entry = static_cast<iAttachEntry*>(EiMem_Allocate(sizeof(iAttachEntry)));
    if (entry == nullptr)
        return 0;
    *entry = iAttachEntry{root->attachList, childType, method};
    root->attachList = entry;
    return 1;
}

TVxBoolean EiClassIO_GetObjectMethods(Object* object, Object* file) {
    return EiClassIO_CanWrite(object->theClass, EiFile_GetVersion(file));
}

// A record found only for its attach method is not enough. The class needs the very method that
// the reader will call, chosen by notSharedInMetafile.
TVxBoolean EiClassIO_CanRead(ObjectClass* objectClass, TVxUns32 version) {
    const iVersionRecord* r = iRecordFor(objectClass, version, false);
    return r != nullptr && (objectClass->notSharedInMetafile ? r->readData != nullptr : r->read != nullptr);
}

// Null stands for a missing method as well as for a read that gave no object.
Object* EiClassIO_CallRead(ObjectClass* objectClass, TVxFileObject file) {
    const iVersionRecord* r = iRecordFor(objectClass, EiFile_GetVersion(file), false);
    return r != nullptr && r->read != nullptr ? r->read(file) : nullptr;
}

TVxStatus EiClassIO_CallReadData(ObjectClass* objectClass, Object* parent, TVxFileObject file) {
    const iVersionRecord* r = iRecordFor(objectClass, EiFile_GetVersion(file), false);
    if (r == nullptr || r->readData == nullptr) {
        EiWarning_Post(kVxWarningNoAttachMethod, EiError_Format("No attach method: %s", objectClass->name));
        return 0;
    }
    // Passed on unchanged and not reduced to 0 or 1, so that kEiReadDataKeepAsUnknown, which is 2,
    // reaches the caller.
    return r->readData(parent, file);
}

TVxStatus EiClassIO_Attach(Object* child, Object* parent, TVxUns32 version) {
    const iRoot* root = iRootOf(parent->theClass);
    for (const iAttachEntry* entry = root != nullptr ? root->attachList : nullptr; entry != nullptr;
         entry = entry->next) {
        // The first entry that fits decides alone. If its method refuses the child, neither later
        // entries nor the child's own attach method are tried.
        if (EiObjectClass_IsType(child->theClass, entry->childType))
            return entry->method(child, parent) == 1;
    }
    const iVersionRecord* r = iRecordFor(child->theClass, version, false);
    return r != nullptr && r->attach != nullptr && r->attach(child, parent) == 1;
}

// Searches in the same order as EiClassIO_Attach, so the two must change together. It tells that a
// method would be asked, not that it would accept.
TVxBoolean EiClassIO_HasAttachMethod(const ObjectClass* parentClass, const ObjectClass* childClass,
                                     TVxUns32 version) {
    const iRoot* root = iRootOf(parentClass);
    for (const iAttachEntry* entry = root != nullptr ? root->attachList : nullptr; entry != nullptr;
         entry = entry->next) {
        if (EiObjectClass_IsType(childClass, entry->childType))
            return kVxTrue;
    }
    const iVersionRecord* r = iRecordFor(childClass, version, false);
    return r != nullptr && r->attach != nullptr;
}

TVxBoolean EiClassIO_CanWrite(ObjectClass* objectClass, TVxUns32 version) {
    return iRecordFor(objectClass, version, true) != nullptr;
}

// Having no traverse method is a success with nothing declared, whereas EiClassIO_CallWrite fails
// when there is no write method.
TVxStatus EiClassIO_CallTraverse(ObjectClass* objectClass, Object* object, const void* data, Object* view,
                                 TVxUns32 version) {
    const iVersionRecord* r = iRecordFor(objectClass, version, true);
    return r == nullptr || r->traverse == nullptr || r->traverse(object, data, view);
}

TVxStatus EiClassIO_CallTraverseAncestors(Object* object, Object* view, TVxUns32 version) {
    const void* data = EiObject_Peek(object);
    // Starts at the parent, since the object's own class is served by EiClassIO_CallTraverse. An
    // ancestor without a fitting record is passed over; a method that answers other than 1 ends
    // the walk with 0.
    for (const ObjectClass* level = object->theClass->parent; level != nullptr; level = level->parent) {
        const iVersionRecord* r = iRecordFor(level, version, iDeclaresAncestorData);
        if (r != nullptr && r->traverseData != nullptr && r->traverseData(object, data, view) != 1)
            return 0;
    }
    return 1;
}

TVxStatus EiClassIO_CallWrite(ObjectClass* objectClass, const void* data, TVxFileObject file,
                              TVxUns32 version) {
    const iVersionRecord* r = iRecordFor(objectClass, version, true);
    return r != nullptr && r->write != nullptr && r->write(data, file);
}
