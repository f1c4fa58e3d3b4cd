// Sets, attribute sets and strings in a metafile. A set has no data of its
// own: its elements follow it inside its container, and are read into it.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiString.h"
#include "lib3d/metafile/Formats.h"
#include "lib3d/metafile/MetafileClasses.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"

namespace {

// Groups written inside a container nest no deeper than the reader reads.
constexpr TVxUns32 kMaxGroupDepth = 64;

// Element types that are not the library's own.
bool iIsCustomElement(TVxElementType type) {
    return !(type >= 0 && type <= kVxAttributeTypeSurfaceShader) &&
           !(type >= kVxElementTypeSet && type <= kVxAttributeTypeEdited);
}

bool iIsGroup(const Object* object) {
    return EiObjectClass_IsType(object->theClass, kVxShapeTypeGroup);
}

// Each member of a group in turn, as an object of the container written.
TVxStatus iWriteMembers(Object* group, Object* view, TVxUns32 depth);

// An object of a container; a group opens there, its members follow it and
// an EndGroup closes it, as the reader met them.
TVxStatus iWriteHere(Object* object, Object* view, TVxUns32 depth) {
    if (!iIsGroup(object))
        return EiView_SubmitWriteObject(view, object);
    // A group that holds itself, through any path, is written no deeper.
    if (depth >= kMaxGroupDepth) {
        EiError_Post(kVxErrorInvalidObject, "Group nested too deeply to write");
        return 0;
    }
    return EiView_SubmitWriteObject(view, object) && iWriteMembers(object, view, depth + 1) &&
           EiView_SubmitSubObjectData(view, EiEndGroup_GetClass(), 0, nullptr, nullptr);
}

TVxStatus iWriteMembers(Object* group, Object* view, TVxUns32 depth) {
    GroupPosition* position = nullptr;
    TVxStatus ok = EiGroup_GetFirstPosition(group, &position);
    while (ok && position != nullptr) {
        Object* member = nullptr;
        ok = EiGroup_GetPositionObject(group, position, &member) && iWriteHere(member, view, depth);
        if (member != nullptr)
            EiObject_Dispose(member);
        ok = ok && EiGroup_GetNextPosition(group, &position);
    }
    return ok;
}

// The objects read in an owner's container that it did not take (element
// 32): one object, or the group gathering several, whose members go back
// one by one where they were read.
TVxStatus iWriteUnknowns(Object* held, Object* view) {
    if (held == nullptr)
        return 1;
    return iIsGroup(held) ? iWriteMembers(held, view, 0) : iWriteHere(held, view, 0);
}

// An element: those that hold an object write it as an object of its own,
// every other one is a sub-object of its element class with its data.
TVxStatus iWriteElement(Object* owner, TVxElementType type, Object* view) {
    void* data = EiSet_GetPointer(owner, type);
    if (type == kVxElementTypeUnknown)
        return iWriteUnknowns(data != nullptr ? *static_cast<Object**>(data) : nullptr, view);
    if (type == kVxAttributeTypeSurfaceShader || type == kVxElementTypeSet) {
        Object* held = data != nullptr ? *static_cast<Object**>(data) : nullptr;
        return held == nullptr || EiView_SubmitWriteObject(view, held);
    }
    ObjectClass* elementClass = EiElementClass_LookUp(type);
    return elementClass != nullptr && EiView_SubmitSubObject(view, elementClass, data);
}

EiEditTracking* iActiveTracking(Object* object) {
    if (object == nullptr || object->theClass->typePath[0] != kVxObjectTypeShared)
        return nullptr;
    EiEditTracking* tracking = EiShared_GetData(object)->editTracking;
    return tracking != nullptr && tracking->recordedEditIndex != -1 ? tracking : nullptr;
}

// The value of the Edited mark the writer adds.
const TVxUns32 kEditedMark = 1;

// The element list of a set or shape being written. An object read from a
// file that carries custom elements and has changed since gets an Edited
// element, so that a reader knows the custom data may be stale. The mark is
// written, not kept in the object: a reader takes it as a mark on its
// parent, so a kept one would be written again beside the next mark and
// describe the object otherwise than it reads back.
TVxStatus iWriteElements(Object* owner, const void*, Object* view) {
    TVxFileObject file = EiView_GetWriteFile(view);
    if (file == nullptr)
        return 0;
    EiEditTracking* tracking = iActiveTracking(owner);
    EiEditTracking* top = iActiveTracking(EiWriter_GetTopSharedObject(file));
    TVxElementType type = 0;
    bool markWritten = false;
    for (;;) {
        if (!EiSet_GetNextType(owner, &type))
            return 0;
        if (type == 0)
            break;
        markWritten = markWritten || type == kVxAttributeTypeEdited;
        if (tracking != nullptr && iIsCustomElement(type)) {
            tracking->customElements = 1;
            if (top != nullptr)
                top->customElements = 1;
        }
        if (!iWriteElement(owner, type, view))
            return 0;
    }
    if (tracking == nullptr || !tracking->customElements)
        return 1;
    const bool changed = TVxInt32(EiShared_GetData(owner)->editIndex) != tracking->recordedEditIndex;
    if (!changed && !tracking->containsEditedPart)
        return 1;
    if (top != nullptr)
        top->containsEditedPart = 1;
    if (markWritten)
        return 1;
    ObjectClass* editedClass = EiElementClass_LookUp(kVxAttributeTypeEdited);
    return editedClass != nullptr && EiView_SubmitSubObject(view, editedClass, &kEditedMark);
}

TVxStatus iNoData_Traverse(Object*, const void*, Object* view) {
    return EiView_SubmitWriteData(view, 0, nullptr, nullptr);
}

// A plain set has no class level below it to write its elements.
TVxStatus iSet_Traverse(Object* set, const void* data, Object* view) {
    return iNoData_Traverse(set, data, view) && iWriteElements(set, data, view);
}

TVxStatus iCString_Traverse(Object*, const void* data, Object* view) {
    TVxUns32 size;
    return EiString_GetSize(static_cast<const char*>(data), &size) &&
           EiView_SubmitWriteData(view, size, data, nullptr);
}

Object* iSet_Read(TVxFileObject) {
    return EiSet_New();
}

Object* iAttributeSet_Read(TVxFileObject) {
    return EiAttributeSet_New();
}

Object* iCString_Read(TVxFileObject file) {
    char text[kVxStringBufferSize];
    return EiString_Read(text, nullptr, file) ? EiCString_New(text) : nullptr;
}

TVxStatus iCString_Write(const void* record, TVxFileObject file) {
    return EiString_Write(static_cast<const char*>(record), file);
}

const EiFormatMethod kSetFormats[] = {
    {kVxSharedTypeSet, kEiMethodTypeRead, EiMethod_From(iSet_Read)},
    {kVxSharedTypeSet, kEiMethodTypeTraverse, EiMethod_From(iSet_Traverse)},
    {kVxSharedTypeSet, kEiMethodTypeTraverseData, EiMethod_From(iWriteElements)},
    {kVxSharedTypeShape, kEiMethodTypeTraverseData, EiMethod_From(iWriteElements)},
    {kVxSetTypeAttribute, kEiMethodTypeRead, EiMethod_From(iAttributeSet_Read)},
    {kVxSetTypeAttribute, kEiMethodTypeTraverse, EiMethod_From(iNoData_Traverse)},
    {kVxStringTypeCString, kEiMethodTypeRead, EiMethod_From(iCString_Read)},
    {kVxStringTypeCString, kEiMethodTypeTraverse, EiMethod_From(iCString_Traverse)},
    {kVxStringTypeCString, kEiMethodTypeWrite, EiMethod_From(iCString_Write)},
};

} // namespace

TVxFunctionPointer EiSetFormat_GetMethod(TVxObjectType type, TVxMethodType method) {
    return EiFormat_Find(kSetFormats, type, method);
}
