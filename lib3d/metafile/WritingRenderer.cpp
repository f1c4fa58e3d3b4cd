// The writing renderer: a scene is written the way it is drawn, by
// submitting it to a view in a writing loop, whose renderer hands every
// object, value and group to the writer of the loop's File. Also the view
// writing functions through which the classes' 'trvs' methods declare their
// data and sub-objects.
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/Reader.h"
#include "lib3d/metafile/Writer.h"
#include "lib3d/view/EiRenderer.h"
#include "lib3d/view/EiView.h"

namespace {

constexpr TVxObjectType kWritingRendererType = VxFourCC("Rdwr");

// Null until EiWritingRenderer_RegisterClass runs, so that has to come before any writing loop.
// EiView_StartWriting makes its renderers from it, and EiView_GetWriteFile compares against it to
// recognise a writing loop.
ObjectClass* gWritingClass = nullptr;

// Instance data of a WritingRenderer.
struct iWriting {
    TVxFileObject file; // a reference
    // 1 from the start of a frame until its pass starts. The file is opened for writing only by
    // iStartPass, so while this is set no method here hands anything to the writer.
    TVxInt32 waitingForPass;
    // Display groups opened by iPush and not yet closed by iPop.
    TVxInt32 pushDepth;
    // How many submissions are running inside one another; 0 means the next object comes from
    // outside any of them and counts as top level in iSubmitObject.
    TVxInt32 submitDepth;
    // Groups whose children are being iterated. While it is above 0, iPush and iPop write nothing.
    TVxInt32 groupDepth;
};

iWriting* iData(void* rendererPrivate) {
    return static_cast<iWriting*>(rendererPrivate);
}

// The init data is the File itself. It is checked before the private data is filled, and the
// reference taken here is the one iDelete gives back.
TVxStatus iNew(TVxObject, void* privateData, const void* initData) {
    auto* file = static_cast<Object*>(const_cast<void*>(initData));
    if (file == nullptr || !EiObject_IsLive(file) || !EiObject_IsType(file, kVxObjectTypeFile)) {
        EiError_Post(kVxErrorInvalidObjectType, "Writing renderer requires a file object.");
        return 0;
    }
    *iData(privateData) = iWriting{EiShared_GetReference(file), 0, 0, 0, 0};
    return 1;
}

void iDelete(TVxObject, void* privateData) {
    if (iData(privateData)->file != nullptr)
        EiObject_Dispose(iData(privateData)->file);
}

TVxStatus iStartFrame(TVxViewObject, void* rendererPrivate, TVxDrawContextObject) {
    iData(rendererPrivate)->waitingForPass = 1;
    return 1;
}

TVxStatus iStartPass(TVxViewObject, void* rendererPrivate, TVxCameraObject, TVxGroupObject) {
    // The right-hand side is built from the old file pointer before the assignment, so the
    // reference survives while the wait flag and all three depths go back to 0. Each pass
    // therefore starts with clean counts, whatever an earlier one left behind.
    iWriting* writing = iData(rendererPrivate);
    *writing = iWriting{writing->file, 0, 0, 0, 0};
    return VxFile_StartWrite(writing->file);
}

TVxViewStatus iEndPass(TVxViewObject, void* rendererPrivate) {
    return VxFile_EndWrite(iData(rendererPrivate)->file);
}

void iCancel(TVxViewObject, void* rendererPrivate) {
    EiFile_Cancel(iData(rendererPrivate)->file);
}

// Styles, attribute sets, shaders, transforms, cameras, lights and geometry:
// an object is written as itself, a value as an object of its class.
TVxStatus iSubmit(TVxViewObject view, void* rendererPrivate, TVxObjectClass objectClass, TVxObject object,
                  const void* data) {
    iWriting* writing = iData(rendererPrivate);
    if (writing->waitingForPass)
        return 1;
    // The depth is raised around the write because preparing an object can submit others through
    // the view, and those must not be taken for top-level ones.
    ++writing->submitDepth;
    const TVxStatus written = object != nullptr ? EiWriter_WriteObject(view, object, nullptr)
                                                : EiWriter_Prepare(view, objectClass, nullptr, data);
    --writing->submitDepth;
    return written;
}

// At top level an object that submits itself does so, and its parts come
// back here one level deeper; any other object is written as it is.
TVxStatus iSubmitObject(TVxViewObject view, void* rendererPrivate, TVxObject object) {
    // Example: an object with a submit method arrives at depth 0, so its own method runs with the
    // depth at 1. An object which that method submits arrives here at depth 1 and goes to
    // EiWriter_WriteObject, even if its class has a submit method too.
    iWriting* writing = iData(rendererPrivate);
    if (writing->waitingForPass)
        return EiRenderer_SubmitObjectDefault(view, rendererPrivate, object);
    // Only the outermost shared object is recorded: nested ones find the slot taken and leave it
    // alone.
    if (EiWriter_GetTopSharedObject(writing->file) == nullptr &&
        object->theClass->typePath[0] == kVxObjectTypeShared)
        EiWriter_SetTopSharedObject(writing->file, object);
    // This must be read before the increment below, after which the depth is at least 1.
    const bool topLevel = writing->submitDepth <= 0;
    ++writing->submitDepth;
    TVxStatus written;
    if (topLevel && EiObjectClass_GetMethod(object->theClass, kVxXMethodTypeObjectSubmit) != nullptr)
        written = EiRenderer_SubmitObjectDefault(view, rendererPrivate, object);
    else
        written = EiWriter_WriteObject(view, object, nullptr);
    --writing->submitDepth;
    // Only the call whose object holds the slot clears it, so a nested object that finishes first
    // leaves the outer record in place. This also runs when the write failed.
    if (EiWriter_GetTopSharedObject(writing->file) == object)
        EiWriter_SetTopSharedObject(writing->file, nullptr);
    return written;
}

TVxStatus iWriteEndGroup(TVxViewObject view, iWriting* writing) {
    ++writing->submitDepth;
    const TVxStatus written = EiWriter_WriteEndGroup(view);
    --writing->submitDepth;
    return written;
}

bool iIsDisplayGroup(TVxGroupObject group) {
    return EiGroup_GetGroupType(group) == kVxGroupTypeDisplay;
}

// Writes the opening of a group and hands back its first child. A null first child with status 1
// means there is nothing to iterate: the group was left out, was written as a reference, or was
// empty and is already closed.
TVxStatus iBeginGroup(TVxViewObject view, void* rendererPrivate, TVxGroupObject group,
                      TVxGroupPosition* position, TVxObject* firstChild) {
    iWriting* writing = iData(rendererPrivate);
    if (writing->waitingForPass)
        return 1;
    *firstChild = nullptr;
    // A display group that is not to be written is left out with its children.
    if (iIsDisplayGroup(group)) {
        // Starting from 0 means a state that is not filled in reads as not written, and the group
        // is left out.
        TVxDisplayGroupState state = 0;
        EiDisplayGroup_GetState(group, &state);
        if (!(state & kVxDisplayGroupStateMaskIsWritten))
            return 1;
    }
    TVxBoolean reference = kVxFalse;
    if (!EiWriter_WriteObject(view, group, &reference))
        return 0;
    // A reference stands for the whole group, which was written earlier, so its children are not
    // submitted again and no end of group is written.
    if (reference)
        return 1;
    ++writing->groupDepth;
    auto* at = reinterpret_cast<GroupPosition**>(position);
    const TVxStatus started = iIsDisplayGroup(group)
                                  ? EiDisplayGroup_IterateFirst(group, at, firstChild, view)
                                  : EiGroup_DefaultStartIterate(group, at, firstChild, view);
    // The failed group will not be iterated, so its count is taken back; otherwise later pushes
    // and pops would be ignored.
    if (!started) {
        --writing->groupDepth;
        return 0;
    }
    // The group stays open here, and iEndGroup closes it after the last child. An empty group is
    // closed just below, since iEndGroup writes an end only when it moves past a child.
    if (*firstChild != nullptr)
        return 1;
    --writing->groupDepth;
    return iWriteEndGroup(view, writing);
}

// Called after each child to move to the next. With children A and B, iBeginGroup returns A and
// leaves the group depth at 1; the first call here turns A into B and writes nothing; the second
// turns B into null, lowers the depth to 0 and writes the end.
TVxStatus iEndGroup(TVxViewObject view, void* rendererPrivate, TVxGroupObject group,
                    TVxGroupPosition* position, TVxObject* child) {
    iWriting* writing = iData(rendererPrivate);
    if (writing->waitingForPass)
        return 1;
    // Taken before the iteration overwrites the child. It tells a group that has just run out from
    // one that had no child to begin with, whose end iBeginGroup has already written.
    const bool hadChild = *child != nullptr;
    auto* at = reinterpret_cast<GroupPosition**>(position);
    const TVxStatus moved = iIsDisplayGroup(group) ? EiDisplayGroup_IterateNext(group, at, child, view)
                                                   : EiGroup_DefaultEndIterate(group, at, child, view);
    if (moved != 1)
        return moved;
    if (hadChild && *child == nullptr) {
        --writing->groupDepth;
        return iWriteEndGroup(view, writing);
    }
    return 1;
}

// Each view state push opens a display group in the file, each pop closes it.
TVxStatus iPush(TVxViewObject view, void* rendererPrivate) {
    iWriting* writing = iData(rendererPrivate);
    // iPop makes the same test, so a push ignored inside a group is matched by a pop ignored
    // there, and the push depth stays balanced.
    if (writing->waitingForPass || writing->groupDepth > 0)
        return 1;
    Object* group = EiDisplayGroup_New();
    if (group == nullptr)
        return 0;
    // The new group is empty and goes straight to the writer, not through iBeginGroup, so the
    // group depth does not change. It stays open in the file until iPop writes its end, and what
    // is submitted in between falls inside it.
    ++writing->submitDepth;
    const TVxStatus written = EiView_SubmitWriteObject(view, group);
    --writing->submitDepth;
    EiObject_Dispose(group);
    // Only a push that succeeded is counted. A cancelled file also reports success from
    // EiView_SubmitWriteObject, so the matching pop still finds its push.
    if (written)
        ++writing->pushDepth;
    return written;
}

TVxStatus iPop(TVxViewObject view, void* rendererPrivate) {
    iWriting* writing = iData(rendererPrivate);
    if (writing->waitingForPass || writing->groupDepth > 0)
        return 1;
    if (writing->pushDepth <= 0) {
        EiError_Post(kVxErrorStackUnderflow, "Nothing to pop in writing renderer");
        return 0;
    }
    // The push is used up even if writing the end fails.
    --writing->pushDepth;
    return iWriteEndGroup(view, writing);
}

TVxFunctionPointer iMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iNew);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(iDelete);
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(iStartFrame);
    case kVxXMethodTypeRendererStartPass:
        return EiMethod_From(iStartPass);
    case kVxXMethodTypeRendererEndPass:
        return EiMethod_From(iEndPass);
    case kVxXMethodTypeRendererCancel:
        return EiMethod_From(iCancel);
    case kVxXMethodTypeRendererPush:
        return EiMethod_From(iPush);
    case kVxXMethodTypeRendererPop:
        return EiMethod_From(iPop);
    case kVxXMethodTypeRendererSubmitObject:
        return EiMethod_From(iSubmitObject);
    case kVxXMethodTypeRendererBeginGroup:
        return EiMethod_From(iBeginGroup);
    case kVxXMethodTypeRendererEndGroup:
        return EiMethod_From(iEndGroup);
    // One function serves all seven, because the class and either an object or a value arrive as
    // arguments.
    case kVxXMethodTypeRendererSubmitStyle:
    case kVxXMethodTypeRendererSubmitAttributeSet:
    case kVxXMethodTypeRendererSubmitShader:
    case kVxXMethodTypeRendererSubmitTransform:
    case kVxXMethodTypeRendererSubmitCamera:
    case kVxXMethodTypeRendererSubmitLight:
    case kVxXMethodTypeRendererSubmitGeometry:
        return EiMethod_From(iSubmit);
    default:
        return nullptr;
    }
}

// A renderer in a metafile is an object of its class with no data: reading
// one makes a new renderer of that class.
TVxObject iRenderer_Read(TVxFileObject file) {
    // The class being read picks the renderer, so this one reader serves every type in the table
    // below. Without such a class the result is null.
    ObjectClass* read = EiFile_GetReadClass(file);
    return read != nullptr ? EiRenderer_NewFromType(EiObjectClass_GetLeafType(read)) : nullptr;
}

// Size 0 with no data and no delete method still declares the object's data, as empty.
TVxStatus iRenderer_Traverse(Object*, const void*, Object* view) {
    return EiView_SubmitWriteData(view, 0, nullptr, nullptr);
}

const EiFormatMethod kRendererFormats[] = {
    {VxFourCC("wrfr"), kEiMethodTypeRead, EiMethod_From(iRenderer_Read)},
    {VxFourCC("wrfr"), kEiMethodTypeTraverse, EiMethod_From(iRenderer_Traverse)},
    {VxFourCC("gnrr"), kEiMethodTypeRead, EiMethod_From(iRenderer_Read)},
    {VxFourCC("gnrr"), kEiMethodTypeTraverse, EiMethod_From(iRenderer_Traverse)},
};

} // namespace

TVxFunctionPointer EiRendererFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kRendererFormats, type, method);
}

TVxStatus EiWritingRenderer_RegisterClass() {
    gWritingClass =
        EiObjectHierarchy_RegisterClassByType(VxFourCC("rddr"), kWritingRendererType, "WritingRenderer",
                                              iMetaHandler, nullptr, 0, sizeof(iWriting));
    return gWritingClass != nullptr;
}

// The file goes to iNew as init data, so a wrong object is refused there and no loop starts.
TVxStatus EiView_StartWriting(Object* view, TVxFileObject file) {
    Object* renderer = EiObjectHierarchy_NewObject(gWritingClass, file);
    if (renderer == nullptr)
        return 0;
    const TVxStatus started = EiView_StartLoop(view, renderer);
    // Drops the reference made here whether or not the loop started.
    EiObject_Dispose(renderer);
    return started;
}

TVxViewStatus EiView_EndWriting(Object* view) {
    return EiView_End(view, nullptr);
}

// The file is borrowed from the renderer: no reference is added, so callers must not dispose of
// it.
TVxFileObject EiView_GetWriteFile(Object* view) {
    Object* renderer = EiView_GetLoopRenderer(view);
    // The private data may be read as iWriting only for exactly this class, so the check must come
    // before the cast at the end.
    if (renderer == nullptr || renderer->theClass != gWritingClass) {
        EiError_Post(kVxErrorNotInWriteMethod, "Not in write method");
        return nullptr;
    }
    return iData(EiView_GetLoopRendererPrivate(view))->file;
}

TVxStatus EiView_SubmitWriteObject(Object* view, Object* object) {
    TVxFileObject file = EiView_GetWriteFile(view);
    if (file == nullptr)
        return 0;
    const TVxFileData* data = EiFile_Private(file);
    // Tested before the open and writer checks, so submitting to a cancelled file succeeds quietly
    // instead of posting an error.
    if (data->cancelled)
        return 1;
    if (!data->open) {
        EiError_Post(kVxErrorFileNotOpen, "File not open");
        return 0;
    }
    if (data->writer == nullptr) {
        EiError_Post(kVxErrorFileNotOpenForWriting, nullptr);
        return 0;
    }
    // A write that fails because the file was cancelled during it counts as success too: status 0
    // with the flag set gives 1.
    return EiWriter_WriteObject(view, object, nullptr) || data->cancelled;
}

TVxStatus EiView_SubmitSubObject(Object* view, ObjectClass* objectClass, const void* data) {
    return EiWriter_Prepare(view, objectClass, nullptr, data);
}

TVxStatus EiView_SubmitWriteData(Object* view, TVxUns32 size, const void* data,
                                 TVxXDataDeleteMethod deleteData) {
    TVxFileObject file = EiView_GetWriteFile(view);
    // Without a writing loop the result is 0 and the delete method is not called, so the data
    // stays with the caller, as it does when the writer fails.
    return file != nullptr && EiWriter_SubmitWriteData(file, size, data, deleteData);
}

TVxStatus EiView_SubmitSubObjectData(Object* view, ObjectClass* objectClass, TVxUns32 size, const void* data,
                                     TVxXDataDeleteMethod deleteData) {
    TVxFileObject file = EiView_GetWriteFile(view);
    return file != nullptr && EiWriter_SubmitSubObjectData(file, objectClass, size, data, deleteData);
}

// The version is left untouched on failure.
TVxStatus EiView_GetWriteFileVersion(Object* view, TVxUns32* version) {
    TVxFileObject file = EiView_GetWriteFile(view);
    if (file == nullptr)
        return 0;
    *version = EiFile_GetVersion(file);
    return 1;
}

VX_API TVxStatus VxView_StartWriting(TVxViewObject view, TVxFileObject file) {
    EiAPIGuard guard;
    if (!guard || !EiView_Check(view))
        return 0;
    return EiView_StartWriting(view, file);
}

// The result is a view status, so a refused call reports the error value here and not a plain 0.
VX_API TVxViewStatus VxView_EndWriting(TVxViewObject view) {
    EiAPIGuard guard;
    if (!guard || !EiView_Check(view))
        return kVxViewStatusError;
    return EiView_EndWriting(view);
}

VX_API TVxStatus VxXView_SubmitWriteData(TVxViewObject view, TVxUns32 size, void* data,
                                         TVxXDataDeleteMethod deleteData) {
    EiAPIGuard guard;
    if (!guard || !EiView_Check(view))
        return 0;
    return EiView_SubmitWriteData(view, size, data, deleteData);
}

// The guard and the view check are made by the function it forwards to.
VX_API TVxStatus VxView_SubmitWriteData(TVxViewObject view, TVxUns32 size, void* data,
                                        TVxXDataDeleteMethod deleteData) {
    return VxXView_SubmitWriteData(view, size, data, deleteData);
}

VX_API TVxStatus VxXView_SubmitSubObjectData(TVxViewObject view, TVxObjectClass objectClass, TVxUns32 size,
                                             void* data, TVxXDataDeleteMethod deleteData) {
    return EiView_SubmitSubObjectData(view, objectClass, size, data, deleteData);
}
