// The writer: each object written through a view is prepared by its class
// into a node (its size, data and sub-object nodes), and when the outermost
// preparation ends the queue of top-level nodes is written.
#include "lib3d/metafile/Writer.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/Framing.h"
#include "lib3d/metafile/LocalTypes.h"
#include "lib3d/metafile/MetafileClasses.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/TableOfContents.h"
#include "lib3d/metafile/Unknown.h"

namespace {

struct iNode {
    iNode* next; // in its queue
    iNode* firstChild;
    iNode* lastChild;
    TVxUns32 total; // 0 until it has children: then the size of the container that wraps it
    Object* object; // a reference, for shared objects
    ObjectClass* theClass;
    EiFilePointer* pointer; // to define at the node
    TVxUns32 size;
    const void* data;
    TVxXDataDeleteMethod deleteData;
};

struct iQueue {
    iNode* head;
    iNode* tail;
};

struct iPreparation {
    iPreparation* next;
    iNode* node;
};

} // namespace

struct EiWriterState {
    TVxUns32 depth;
    Object* topShared; // no reference
    ObjectClass* preparing;
    EiFilePointer* pendingPointer;
    iPreparation* preparations;
    iQueue queue;
};

namespace {

EiWriterState* iWriter(TVxFileObject file) {
    return EiFile_Private(file)->writer;
}

void iAppend(iQueue& queue, iNode* node) {
    node->next = nullptr;
    if (queue.tail != nullptr)
        queue.tail->next = node;
    else
        queue.head = node;
    queue.tail = node;
}

iNode* iPopFront(iQueue& queue) {
    iNode* node = queue.head;
    if (node != nullptr) {
        queue.head = node->next;
        if (queue.head == nullptr)
            queue.tail = nullptr;
    }
    return node;
}

void iFreeNode(iNode* node);

void iFreeQueue(iQueue& queue) {
    while (iNode* node = iPopFront(queue))
        iFreeNode(node);
}

void iFreeNode(iNode* node) {
    if (node->object != nullptr)
        EiObject_Dispose(node->object);
    iQueue children{node->firstChild, node->lastChild};
    iFreeQueue(children);
    EiFilePointer_Release(node->pointer);
    if (node->deleteData != nullptr && node->data != nullptr)
        node->deleteData(const_cast<void*>(node->data));
    EiMem_Free(node);
}

iNode* iNewNode(EiWriterState* writer, ObjectClass* objectClass, TVxUns32 size, const void* data,
                TVxXDataDeleteMethod deleteData) {
    auto* node = static_cast<iNode*>(EiMem_AllocateClear(sizeof(iNode)));
    if (node == nullptr)
        return nullptr;
    node->theClass = objectClass;
    node->size = size;
    node->data = data;
    node->deleteData = deleteData;
    node->pointer = writer->pendingPointer;
    writer->pendingPointer = nullptr;
    return node;
}

// A child joins its parent, whose container grows by the child's object.
TVxStatus iAddChild(iNode* parent, iNode* child) {
    uint64_t total = parent->total != 0 ? parent->total : uint64_t(parent->size) + 8;
    total += 8 + uint64_t(child->total != 0 ? child->total : child->size);
    if (total > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    parent->total = TVxUns32(total);
    iQueue children{parent->firstChild, parent->lastChild};
    iAppend(children, child);
    parent->firstChild = children.head;
    parent->lastChild = children.tail;
    return 1;
}

// One framed object: its type (defining its pointer), its size, its data.
// Unknown objects go back under the type or class name they were read with.
TVxStatus iWriteType(TVxFileObject file, ObjectClass* objectClass, EiFilePointer* pointer, const void* data) {
    const bool text = EiFile_Private(file)->form == kVxFileForm_Text;
    if (data != nullptr && objectClass == EiUnknownBinary_GetClass() &&
        !EiUnknownBinary_IsWrapped(data, file)) {
        if (pointer != nullptr && !EiFilePointer_Define(pointer, file))
            return 0;
        return EiInt32_Write(EiUnknownBinary_GetObjectType(data), file);
    }
    if (data != nullptr && text && objectClass == EiUnknownText_GetClass() &&
        EiUnknownText_IsWrittenUnderItsName(data))
        return EiText_WriteObjectType(EiUnknownText_GetName(data), pointer, file);
    return EiMetafileObject_WriteType(objectClass, pointer, file);
}

TVxStatus iWriteOne(TVxFileObject file, ObjectClass* objectClass, EiFilePointer* pointer, TVxUns32 size,
                    const void* data) {
    if (!iWriteType(file, objectClass, pointer, data) || !EiMetafileObject_BeginWrite(size, file))
        return 0;
    if (size != 0 && !EiClassIO_CallWrite(objectClass, data, file, EiFile_GetVersion(file)))
        return 0;
    return EiMetafileObject_EndWrite(file);
}

// The declarations of file-local types made since the last top-level node,
// the last made first.
TVxStatus iWriteDeclarations(TVxFileObject file) {
    TVxFileData* data = EiFile_Private(file);
    if (!data->customTypesPending)
        return 1;
    data->customTypesPending = 0;
    while (Object* type = EiLocalType_PopDeclaration(data)) {
        const auto* declaration = static_cast<const EiTypeData*>(EiObject_Peek(type));
        TVxUns32 nameSize;
        const TVxStatus written = EiString_GetSize(declaration->name, &nameSize) &&
                                  iWriteOne(file, EiType_GetClass(), nullptr, 4 + nameSize, declaration);
        EiObject_Dispose(type);
        if (!written)
            return 0;
    }
    return 1;
}

TVxStatus iWriteQueue(TVxFileObject file, iQueue& queue, bool topLevel);

TVxStatus iWriteNode(TVxFileObject file, iNode* node, bool topLevel) {
    if (topLevel && !iWriteDeclarations(file))
        return 0;
    if (node->total == 0)
        return iWriteOne(file, node->theClass, node->pointer, node->size, node->data);
    ObjectClass* wrapper = EiClass_IsGroup(node->theClass) ? EiBeginGroup_GetClass() : EiContainer_GetClass();
    if (!EiMetafileObject_WriteType(wrapper, node->pointer, file) ||
        !EiMetafileObject_BeginWrite(node->total, file) ||
        !iWriteOne(file, node->theClass, nullptr, node->size, node->data))
        return 0;
    iQueue children{node->firstChild, node->lastChild};
    node->firstChild = node->lastChild = nullptr;
    if (!iWriteQueue(file, children, false)) {
        EiError_Post(kVxErrorSubObjectIncomplete,
                     EiError_Format("Writing object \"%s\", subobjects failed!", node->theClass->name));
        return 0;
    }
    return EiMetafileObject_EndWrite(file);
}

// Writes and frees every node of a queue; after a failure the storage is
// back where the failed node began. The rest of a container's children is
// dropped; at top level the objects after a failed one are still written,
// each standing on its own.
TVxStatus iWriteQueue(TVxFileObject file, iQueue& queue, bool topLevel) {
    TVxStatus all = 1;
    while (iNode* node = iPopFront(queue)) {
        EiFileMark mark;
        EiFile_Mark(file, &mark);
        const TVxStatus written = iWriteNode(file, node, topLevel);
        iFreeNode(node);
        if (!written) {
            EiFile_Rewind(file, mark);
            if (!topLevel || EiFile_Private(file)->cancelled) {
                iFreeQueue(queue);
                return 0;
            }
            all = 0;
        }
    }
    return all;
}

// A text file in Normal mode writes a label only at an object something
// refers to, and a later object of the same pass may still refer to one
// already prepared: top-level objects wait in the queue until the pass ends,
// as long as what they hold stays alive (a shared object, no data, or data
// of their own). Data a caller handed in for one call is written at once.
bool iMayWait(TVxFileObject file, const EiWriterState* writer) {
    const TVxFileData* data = EiFile_Private(file);
    if (data->form != kVxFileForm_Text || (data->mode & (kVxFileModeStream | kVxFileModeDatabase)) != 0)
        return false;
    const iNode* last = writer->queue.tail;
    return last == nullptr || last->object != nullptr || last->data == nullptr || last->deleteData != nullptr;
}

void iRefuse(const char* text) {
    EiError_Post(kVxErrorNotInWriteMethod, text);
}

} // namespace

TVxStatus EiWriter_New(TVxFileObject file) {
    auto* writer = static_cast<EiWriterState*>(EiMem_AllocateClear(sizeof(EiWriterState)));
    EiFile_Private(file)->writer = writer;
    return writer != nullptr;
}

void EiWriter_Delete(TVxFileData* data) {
    EiWriterState* writer = data->writer;
    if (writer == nullptr)
        return;
    data->writer = nullptr;
    iFreeQueue(writer->queue);
    while (iPreparation* preparation = writer->preparations) {
        writer->preparations = preparation->next;
        if (preparation->node != nullptr)
            iFreeNode(preparation->node);
        EiMem_Free(preparation);
    }
    EiFilePointer_Release(writer->pendingPointer);
    EiMem_Free(writer);
}

TVxStatus EiWriter_Flush(TVxFileObject file) {
    EiWriterState* writer = iWriter(file);
    return writer == nullptr || iWriteQueue(file, writer->queue, true);
}

TVxStatus EiWriter_WriteObject(Object* view, Object* object, TVxBoolean* wroteReference) {
    if (wroteReference != nullptr)
        *wroteReference = kVxFalse;
    TVxFileObject file = EiView_GetWriteFile(view);
    if (file == nullptr)
        return 0;
    if (!EiClassIO_CanWrite(object->theClass, EiFile_GetVersion(file))) {
        EiError_Post(kVxErrorUnsupportedFunctionality,
                     EiError_Format("Writing not supported for \"%s\"", object->theClass->name));
        return 1;
    }
    // An unknown object of type 0 is written as nothing: it gets no entry in
    // the table, so that no Reference can point at what was never written.
    if (object->theClass == EiUnknownBinary_GetClass() &&
        EiUnknownBinary_GetObjectType(EiObject_Peek(object)) == 0)
        return 1;
    if (object->theClass->typePath[0] != kVxObjectTypeShared)
        return EiWriter_Prepare(view, object->theClass, object, EiObject_Peek(object));
    // A shared object is written once; where it occurs again a Reference
    // stands for it, and one read from another file names that file.
    const TVxUns32 mode = EiFile_Private(file)->mode;
    const bool stream = (mode & kVxFileModeStream) != 0;
    if (stream) {
        if ((mode & kVxFileModeDatabase) && !EiToc_RecordWritten(file, object, kVxFalse))
            return 0;
        return EiWriter_Prepare(view, object->theClass, object, EiObject_Peek(object));
    }
    if (Object* reference = EiToc_FindWritten(file, object)) {
        if (wroteReference != nullptr)
            *wroteReference = kVxTrue;
        const TVxStatus written =
            EiWriter_Prepare(view, reference->theClass, reference, EiObject_Peek(reference));
        EiObject_Dispose(reference);
        return written;
    }
    const TVxBoolean external = EiShared_HasExternalReference(object);
    if (!EiToc_RecordWritten(file, object, external))
        return 0;
    if (external) {
        if (Object* reference = EiToc_ExternalReferenceToWrite(object)) {
            if (wroteReference != nullptr)
                *wroteReference = kVxTrue;
            const TVxStatus written =
                EiWriter_Prepare(view, reference->theClass, reference, EiObject_Peek(reference));
            EiObject_Dispose(reference);
            return written;
        }
    }
    return EiWriter_Prepare(view, object->theClass, object, EiObject_Peek(object));
}

void EiWriter_SetPendingFilePointer(TVxFileObject file, EiFilePointer* pointer) {
    EiWriterState* writer = iWriter(file);
    if (writer == nullptr)
        return;
    EiFilePointer_Share(pointer);
    EiFilePointer_Release(writer->pendingPointer);
    writer->pendingPointer = pointer;
}

TVxStatus EiWriter_Prepare(Object* view, ObjectClass* objectClass, Object* object, const void* data) {
    TVxFileObject file = EiView_GetWriteFile(view);
    EiWriterState* writer = file != nullptr ? iWriter(file) : nullptr;
    if (writer == nullptr) {
        if (file != nullptr)
            EiError_Post(kVxErrorFileNotOpenForWriting, nullptr);
        return 0;
    }
    auto* preparation = static_cast<iPreparation*>(EiMem_AllocateClear(sizeof(iPreparation)));
    if (preparation == nullptr)
        return 0;
    const TVxUns32 version = EiFile_GetVersion(file);
    writer->preparing = objectClass;
    preparation->next = writer->preparations;
    writer->preparations = preparation;
    ++writer->depth;
    TVxStatus ok = 1;
    if (EiFile_IsBinary(EiFile_Private(file))) {
        if (EiObjectClass_GetLeafType(objectClass) < 0) {
            ok = EiLocalType_Declare(file, objectClass);
        } else if (object != nullptr && objectClass == EiUnknownBinary_GetClass() &&
                   EiUnknownBinary_GetObjectType(data) < 0) {
            char* name = EiUnknownBinary_TypeName(object);
            ok = name != nullptr && EiLocalType_DeclareType(file, EiUnknownBinary_GetObjectType(data), name);
            EiMem_Free(name);
        }
    }
    if (ok)
        ok = EiClassIO_CallTraverse(objectClass, object, data, view, version);
    if (ok && object != nullptr && preparation->node != nullptr)
        ok = EiClassIO_CallTraverseAncestors(object, view, version);
    writer->preparations = preparation->next;
    iNode* node = preparation->node;
    EiMem_Free(preparation);
    if (ok && node != nullptr) {
        if (object != nullptr && object->theClass->typePath[0] == kVxObjectTypeShared)
            node->object = EiShared_GetReference(object);
        if (writer->preparations != nullptr) {
            iNode* parent = writer->preparations->node;
            // A group in a container is wrapped too: its members follow it
            // up to an EndGroup (see the sets' element 32).
            if (parent != nullptr && EiClass_IsGroup(node->theClass) && node->total == 0)
                node->total = node->size + 8;
            if (parent == nullptr) {
                iRefuse("Sub-object submitted before the object's own data");
                ok = 0;
            } else if (iAddChild(parent, node)) {
                node = nullptr;
            } else {
                ok = 0;
            }
        } else {
            // A group at top level is always wrapped, so that its BeginGroup opens it.
            if (EiClass_IsGroup(node->theClass)) {
                if (node->total == 0)
                    node->total = node->size + 8;
                writer->topShared = nullptr;
            }
            iAppend(writer->queue, node);
            node = nullptr;
        }
    }
    if (node != nullptr)
        iFreeNode(node);
    --writer->depth;
    writer->preparing = nullptr;
    EiFilePointer_Release(writer->pendingPointer);
    writer->pendingPointer = nullptr;
    if (ok && writer->depth == 0 && !iMayWait(file, writer))
        ok = EiWriter_Flush(file);
    return ok;
}

TVxStatus EiWriter_SubmitWriteData(TVxFileObject file, TVxUns32 size, const void* data,
                                   TVxXDataDeleteMethod deleteData) {
    EiWriterState* writer = iWriter(file);
    if (writer == nullptr || writer->depth == 0) {
        iRefuse("Not in write method");
        return 0;
    }
    // One object has one data: a second declaration is refused, not lost.
    if (writer->preparations->node != nullptr) {
        iRefuse("Write data submitted twice");
        return 0;
    }
    iNode* node = iNewNode(writer, writer->preparing, size, data, deleteData);
    if (node == nullptr)
        return 0;
    writer->preparations->node = node;
    writer->preparing = nullptr;
    return 1;
}

TVxStatus EiWriter_SubmitSubObjectData(TVxFileObject file, ObjectClass* objectClass, TVxUns32 size,
                                       const void* data, TVxXDataDeleteMethod deleteData) {
    EiWriterState* writer = iWriter(file);
    if (writer == nullptr) {
        EiError_Post(kVxErrorFileNotOpenForWriting, nullptr);
        return 0;
    }
    iNode* parent = writer->preparations != nullptr ? writer->preparations->node : nullptr;
    if (writer->preparations != nullptr && parent == nullptr) {
        iRefuse("Sub-object submitted before the object's own data");
        return 0;
    }
    iNode* node = iNewNode(writer, objectClass, size, data, deleteData);
    if (node == nullptr)
        return 0;
    if (parent == nullptr) {
        iAppend(writer->queue, node);
        return 1;
    }
    if (iAddChild(parent, node))
        return 1;
    // The data goes back to the caller with the failure.
    node->deleteData = nullptr;
    iFreeNode(node);
    return 0;
}

TVxStatus EiWriter_WriteEndGroup(Object* view) {
    return EiWriter_Prepare(view, EiEndGroup_GetClass(), nullptr, nullptr);
}

Object* EiWriter_GetTopSharedObject(TVxFileObject file) {
    const EiWriterState* writer = iWriter(file);
    return writer != nullptr ? writer->topShared : nullptr;
}

void EiWriter_SetTopSharedObject(TVxFileObject file, Object* object) {
    if (EiWriterState* writer = iWriter(file))
        writer->topShared = object;
}
