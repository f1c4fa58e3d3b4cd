// View hints: the class, its exports, what a metafile carries of it (the
// renderer, camera, lights and attribute set as objects of its container,
// and the ImageClearColor, ImageDimensions and ImageMask elements).
#include "lib3d/view/VxViewHints.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiShader.h"
#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Writer.h"
#include "lib3d/view/EiDrawContext.h"
#include "lib3d/view/EiView.h"

#include <initializer_list>

namespace {

// These are bits of iHints::flags and can be set together, giving 3. The clear colour has no bit
// of its own: it counts as present when clearMethod is kVxClearMethodWithColor.
enum : TVxUns32 { kDimensionsValid = 1, kMaskValid = 2 };

// The record owns one reference to each non-null object and owns the pixels of mask; the remaining
// fields are plain values. Width, height and mask may hold data while their bit in flags is clear,
// so readers must test the bit first.
struct iHints {
    Object* renderer;
    Object* camera;
    Object* lightGroup;
    Object* attributeSet;
    TVxUns32 width;
    TVxUns32 height;
    ColorARGB clearColor;
    TVxUns32 clearMethod;
    Bitmap mask;
    TVxUns32 flags;
};

// These are filled in by EiViewHints_RegisterClasses. iData looks up the private record by
// gHintsClass, so nothing here can work on hints before that registration has run.
ObjectClass* gHintsClass = nullptr;
ObjectClass* gClearColorClass = nullptr;
ObjectClass* gMaskClass = nullptr;
ObjectClass* gDimensionsClass = nullptr;

iHints* iData(Object* hints) {
    return static_cast<iHints*>(EiObject_GetPrivate(hints, gHintsClass));
}

// Shared by deletion and by the failure paths of iHints_New and iHints_Duplicate. It relies on the
// record having been cleared first, so that fields not yet filled are null and not stray pointers.
void iRelease(iHints* data) {
    for (Object** held : {&data->renderer, &data->camera, &data->lightGroup, &data->attributeSet})
        EiObject_DisposeAndClear(held);
    EiBitmap_Empty(&data->mask);
}

// The new reference is taken before the old one is dropped. If held already points to object and
// owns its last reference, the count goes 1, 2, 1; in the other order the object would be
// destroyed before it could be shared. Null clears the field.
void iReplace(Object** held, Object* object) {
    Object* old = *held;
    *held = EiShared_ShareOrNull(object);
    if (old != nullptr)
        EiObject_Dispose(old);
}

// The init data is the view handed to VxViewHints_New, or null. Without a view, or with one that
// has no draw context, creation still succeeds: the size stays 320 by 240 with its bit clear, so
// VxViewHints_GetDimensions refuses to report it.
TVxStatus iHints_New(TVxObject, void* privateData, const void* initData) {
    auto* data = static_cast<iHints*>(privateData);
    *data = iHints{};
    data->width = 320;
    data->height = 240;
    auto* view = static_cast<Object*>(const_cast<void*>(initData));
    if (view == nullptr)
        return 1;
    // Each getter hands out a reference, which the record keeps as its own; no further share is
    // taken. A field stays null where the view has no such object.
    EiView_GetRenderer(view, &data->renderer);
    EiView_GetCamera(view, &data->camera);
    EiView_GetLightGroup(view, &data->lightGroup);
    EiView_GetDefaultAttributeSet(view, &data->attributeSet);
    Object* context = nullptr;
    EiView_GetDrawContext(view, &context);
    if (context == nullptr)
        return 1;
    EiDrawContext_GetWindowSize(context, &data->width, &data->height);
    data->flags |= kDimensionsValid;
    EiDrawContext_GetClearImageMethod(context, &data->clearMethod);
    // The colour is fetched only when the context clears with a colour. For other methods it stays
    // zero from the initial clearing of the record.
    if (data->clearMethod == kVxClearMethodWithColor)
        EiDrawContext_GetClearImageColor(context, &data->clearColor);
    TVxBoolean maskState = 0;
    EiDrawContext_GetMaskState(context, &maskState);
    TVxStatus ok = 1;
    if (maskState) {
        ok = EiDrawContext_GetMask(context, &data->mask);
        data->flags |= kMaskValid;
    }
    // The context was needed only for reading its settings, so its reference is given back whether
    // or not the mask was copied. If the copy failed, everything collected so far is released and
    // creation fails.
    EiObject_Dispose(context);
    if (!ok)
        iRelease(data);
    return ok;
}

void iHints_Delete(TVxObject, void* privateData) {
    iRelease(static_cast<iHints*>(privateData));
}

// The copy gets duplicates of the renderer, camera, lights and attribute set, not further
// references to the same objects, so later changes to one set of hints do not show in the other.
TVxStatus iHints_Duplicate(TVxObject, const void* fromPrivate, TVxObject, void* toPrivate) {
    const auto* from = static_cast<const iHints*>(fromPrivate);
    auto* to = static_cast<iHints*>(toPrivate);
    *to = iHints{};
    to->width = 320;
    to->height = 240;
    bool ok = true;
    // Once one duplication has failed, ok stays false and the remaining calls do nothing. An
    // absent source is not a failure; its target stays null.
    const auto copy = [&](Object* source, Object** target) {
        if (ok && source != nullptr && (*target = EiObjectHierarchy_DuplicateObject(source)) == nullptr)
            ok = false;
    };
    copy(from->renderer, &to->renderer);
    copy(from->camera, &to->camera);
    copy(from->lightGroup, &to->lightGroup);
    copy(from->attributeSet, &to->attributeSet);
    // A size that is not marked valid is not carried over: the copy then has 320 by 240 with the
    // bit clear, whatever numbers the source held.
    if (from->flags & kDimensionsValid) {
        to->width = from->width;
        to->height = from->height;
        to->flags |= kDimensionsValid;
    }
    to->clearMethod = from->clearMethod;
    to->clearColor = from->clearColor;
    if (ok && (from->flags & kMaskValid)) {
        ok = EiBitmap_Copy(&from->mask, &to->mask) != 0;
        to->flags |= kMaskValid;
    }
    // A partial copy is not left behind: the duplicates made before the failure are released with
    // whatever the mask holds.
    if (!ok)
        iRelease(to);
    return ok;
}

// Hands out the private record itself, not a copy, so the pointer is good only as long as the
// hints object lives.
const void* iHints_Peek(TVxObject hints) {
    return iData(hints);
}

// ---------------------------------------------------------------------------
// Metafile: the objects of the container and the image elements

Object* iHints_Read(TVxFileObject) {
    // Nothing is taken from the file here, which matches the zero bytes of own data that
    // iHints_Traverse submits. The contents arrive afterwards through the attach methods and the
    // ReadData methods of the image elements.
    return EiObjectHierarchy_NewObject(gHintsClass, nullptr);
}

// Submits an empty record for the hints first, then its parts as subobjects. Absent parts are left
// out, and the first submit that fails ends the traversal with 0.
TVxStatus iHints_Traverse(Object*, const void* record, Object* view) {
    const auto* data = static_cast<const iHints*>(record);
    if (!EiView_SubmitWriteData(view, 0, nullptr, nullptr))
        return 0;
    for (Object* part : {data->renderer, data->camera})
        if (part != nullptr && !EiView_SubmitWriteObject(view, part))
            return 0;
    // The lights of the group are written one by one, not the group.
    if (data->lightGroup != nullptr) {
        GroupPosition* position = nullptr;
        EiGroup_GetFirstPosition(data->lightGroup, &position);
        for (; position != nullptr; EiGroup_GetNextPosition(data->lightGroup, &position)) {
            Object* light = nullptr;
            if (!EiGroup_GetPositionObject(data->lightGroup, position, &light))
                return 0;
            const TVxStatus written = EiView_SubmitWriteObject(view, light);
            // The position lookup gives a reference to the light. It is dropped before the result
            // of the write is tested, so the early return on failure does not leave it held.
            EiObject_Dispose(light);
            if (!written)
                return 0;
        }
    }
    if (data->attributeSet != nullptr && !EiView_SubmitWriteObject(view, data->attributeSet))
        return 0;
    if (data->clearMethod == kVxClearMethodWithColor &&
        !EiView_SubmitSubObjectData(view, gClearColorClass, 16, &data->clearColor, nullptr))
        return 0;
    // The 8 bytes are two 32-bit numbers, width and height. The whole record is passed and not a
    // pointer to width, because iDimensions_Write casts what it gets back to iHints.
    if ((data->flags & kDimensionsValid) &&
        !EiView_SubmitSubObjectData(view, gDimensionsClass, 8, data, nullptr))
        return 0;
    // The bit alone is not enough: VxViewHints_SetMaskState can set it on hints that never got a
    // mask. With no image there is nothing to write, and the traversal still succeeds.
    return (data->flags & kMaskValid) == 0 || data->mask.image == nullptr ||
           EiView_SubmitSubObject(view, gMaskClass, &data->mask);
}

// This and the camera and attribute set versions take a reference of their own through iReplace.
// If a file holds two renderers, the later one replaces the earlier.
TVxStatus iAttachRenderer(Object* child, Object* parent) {
    iReplace(&iData(parent)->renderer, child);
    return 1;
}

TVxStatus iAttachCamera(Object* child, Object* parent) {
    iReplace(&iData(parent)->camera, child);
    return 1;
}

TVxStatus iAttachAttributeSet(Object* child, Object* parent) {
    iReplace(&iData(parent)->attributeSet, child);
    return 1;
}

// Lights are written singly, so the group is rebuilt here: the first light creates it and the
// following ones join it. A null position from EiGroup_AddObject means the light was not added,
// and the attach fails.
TVxStatus iAttachLight(Object* child, Object* parent) {
    iHints* data = iData(parent);
    if (data->lightGroup == nullptr && (data->lightGroup = EiLightGroup_New()) == nullptr)
        return 0;
    return EiGroup_AddObject(data->lightGroup, child) != nullptr;
}

// A second light group gives its lights to the first.
TVxStatus iAttachLightGroup(Object* child, Object* parent) {
    iHints* data = iData(parent);
    if (data->lightGroup == nullptr) {
        // With no group yet, the one from the file is shared as it is, without copying its lights.
        // Lights read after it are then added to that same group.
        iReplace(&data->lightGroup, child);
        return 1;
    }
    // The lights are added to the existing group in the order of the second one, and that second
    // group keeps its own contents. A failure midway leaves the lights already added in place.
    GroupPosition* position = nullptr;
    EiGroup_GetFirstPosition(child, &position);
    for (; position != nullptr; EiGroup_GetNextPosition(child, &position)) {
        Object* light = nullptr;
        if (!EiGroup_GetPositionObject(child, position, &light))
            return 0;
        const bool added = EiGroup_AddObject(data->lightGroup, light) != nullptr;
        EiObject_Dispose(light);
        if (!added)
            return 0;
    }
    return 1;
}

// Gives the record of the hints an image element belongs to. The type has to be checked before
// iData, since an element may turn up with no parent or under another kind of object; that posts
// an error naming the element and gives null.
iHints* iHintsParent(Object* parent, const char* element) {
    if (parent != nullptr && EiObjectClass_IsType(parent->theClass, kVxSharedTypeViewHints))
        return iData(parent);
    EiError_Post(kVxErrorSubObjectUnattached, element);
    return nullptr;
}

TVxStatus iClearColor_ReadData(Object* parent, TVxFileObject file) {
    iHints* data = iHintsParent(parent, "ImageClearColor");
    if (data == nullptr || !EiColorARGB_Read(&data->clearColor, file))
        return 0;
    // Set only after the colour was read in full, because this method value is what marks the
    // colour as present. The element stores no method of its own; its presence implies clearing
    // with a colour.
    data->clearMethod = kVxClearMethodWithColor;
    return 1;
}

TVxStatus iClearColor_Write(const void* record, TVxFileObject file) {
    return EiColorARGB_Write(static_cast<const ColorARGB*>(record), file);
}

TVxStatus iDimensions_ReadData(Object* parent, TVxFileObject file) {
    iHints* data = iHintsParent(parent, "ImageDimensions");
    if (data == nullptr || !EiUns32_Read(&data->width, file) || !EiUns32_Read(&data->height, file))
        return 0;
    // The bit is set only when both numbers were read, so hints without a valid size do not gain
    // one from a truncated element.
    data->flags |= kDimensionsValid;
    return 1;
}

// The record is the whole iHints, as submitted by iHints_Traverse. Width goes before height, the
// order in which iDimensions_ReadData reads them.
TVxStatus iDimensions_Write(const void* record, TVxFileObject file) {
    const auto* data = static_cast<const iHints*>(record);
    return EiUns32_Write(data->width, file) && EiUns32_Write(data->height, file);
}

TVxStatus iMask_ReadData(Object* parent, TVxFileObject file) {
    iHints* data = iHintsParent(parent, "ImageMask");
    if (data == nullptr)
        return 0;
    // A further mask only brings a warning; it is still read and takes the place of the earlier
    // one.
    if (data->flags & kMaskValid)
        EiWarning_Post(kVxWarningUnexpectedObjectSkipped, "Contains multiple image masks");
    // The new mask is read into a local first, so a failed read leaves the old one untouched. Only
    // then is the old image freed and the struct assigned, which hands the pixels of the local
    // over to the record; the local must not be emptied.
    Bitmap mask{};
    if (!EiBitmap_Read(&mask, file))
        return 0;
    EiBitmap_Empty(&data->mask);
    data->mask = mask;
    data->flags |= kMaskValid;
    return 1;
}

TVxStatus iMask_Traverse(Object*, const void* record, Object* view) {
    const auto* mask = static_cast<const Bitmap*>(record);
    // The size is worked out in 64 bits because the product may not fit in 32: with 65536 bytes a
    // row and 65536 rows it is 4294967296, which would wrap to 0. Here it exceeds 0xFFFFFFFF, so
    // the error is posted and nothing is submitted.
    const uint64_t size = 16 + EiSize_Pad64(uint64_t(mask->rowBytes) * mask->height);
    if (size > 0xFFFFFFFFu) {
        EiError_Post(kVxErrorWriteBeyondObjectSize, nullptr);
        return 0;
    }
    return EiView_SubmitWriteData(view, TVxUns32(size), record, nullptr);
}

TVxStatus iMask_Write(const void* record, TVxFileObject file) {
    return EiBitmap_Write(static_cast<const Bitmap*>(record), file);
}

TVxFunctionPointer iHints_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iHints_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(iHints_Delete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(iHints_Duplicate);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(iHints_Peek);
    case kEiMethodTypeRead:
        return EiMethod_From(iHints_Read);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iHints_Traverse);
    default:
        return nullptr;
    }
}

// Builds one handler per element at compile time. The colour and dimensions leave kTraverse null
// because iHints_Traverse already gives their fixed sizes, 16 and 8 bytes; the mask varies in size
// and needs iMask_Traverse to work it out.
template <EiReadDataMethod kRead, EiWriteMethod kWrite, EiTraverseMethod kTraverse = nullptr>
TVxFunctionPointer iElement_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kEiMethodTypeReadData:
        return EiMethod_From(kRead);
    case kEiMethodTypeWrite:
        return EiMethod_From(kWrite);
    case kEiMethodTypeTraverse:
        return kTraverse != nullptr ? EiMethod_From(kTraverse) : nullptr;
    default:
        return nullptr;
    }
}

ObjectClass* iRegisterElement(TVxObjectType type, const char* name, TVxMetaHandler handler) {
    return EiObjectHierarchy_RegisterClassByType(kVxObjectTypeMetafileData, type, name, handler, nullptr, 0,
                                                 0);
}

// The entry for all exports that take hints: EiAPI_WithObject gets the handle, the type to demand
// and the failure value, and body receives the private record instead of the object.
template <typename R, typename F> R iWithHints(R failure, Object* hints, F body) {
    return EiAPI_WithObject<R>(failure, hints, kVxSharedTypeViewHints, [&] { return body(iData(hints)); });
}

template <typename T> TVxStatus iOut(T* out, const T& value) {
    if (out == nullptr) {
        EiError_Post(kVxErrorNullParameter, nullptr);
        return 0;
    }
    *out = value;
    return 1;
}

// The member pointer selects which of the four object fields to set, so one function serves all
// the object setters. Null clears the field; an object of the wrong type gives 0 and leaves the
// old one in place.
TVxStatus iSetObject(Object* hints, Object* iHints::*field, Object* object, TVxObjectType type) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) -> TVxStatus {
        if (object != nullptr && !EiObject_CheckType(object, type))
            return 0;
        iReplace(&(data->*field), object);
        return 1;
    });
}

// The caller receives a reference of its own and must dispose of it. An empty field gives null
// with a status of success.
TVxStatus iGetObject(Object* hints, Object* iHints::*field, Object** object) {
    return iWithHints<TVxStatus>(
        0, hints, [&](iHints* data) { return iOut(object, EiShared_ShareOrNull(data->*field)); });
}

} // namespace

// The hints class must come first, as the attach methods are added to it. The chain stops at the
// first step that fails and gives 0, leaving the later class pointers null. The attach types
// decide which subobjects of a metafile reach which field.
TVxStatus EiViewHints_RegisterClasses() {
    gHintsClass =
        EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxSharedTypeViewHints, "ViewHints",
                                              iHints_MetaHandler, nullptr, 0, sizeof(iHints));
    return gHintsClass != nullptr &&
           EiClassIO_AddAttachMethod(gHintsClass, VxFourCC("rddr"), iAttachRenderer) &&
           EiClassIO_AddAttachMethod(gHintsClass, kVxShapeTypeLight, iAttachLight) &&
           EiClassIO_AddAttachMethod(gHintsClass, kVxGroupTypeLight, iAttachLightGroup) &&
           EiClassIO_AddAttachMethod(gHintsClass, kVxShapeTypeCamera, iAttachCamera) &&
           EiClassIO_AddAttachMethod(gHintsClass, kVxSetTypeAttribute, iAttachAttributeSet) &&
           (gClearColorClass =
                iRegisterElement(VxFourCC("imcc"), "ImageClearColor",
                                 iElement_MetaHandler<iClearColor_ReadData, iClearColor_Write>)) != nullptr &&
           (gMaskClass = iRegisterElement(
                VxFourCC("immk"), "ImageMask",
                iElement_MetaHandler<iMask_ReadData, iMask_Write, iMask_Traverse>)) != nullptr &&
           (gDimensionsClass =
                iRegisterElement(VxFourCC("imdm"), "ImageDimensions",
                                 iElement_MetaHandler<iDimensions_ReadData, iDimensions_Write>)) != nullptr;
}

VX_API TVxViewHintsObject VxViewHints_New(TVxObject view) {
    return EiAPI_Guard<TVxViewHintsObject>(nullptr, [&]() -> TVxViewHintsObject {
        // A null view is allowed and gives default hints. Anything else must be a view, because
        // iHints_New receives the pointer as untyped init data and casts it without a check.
        if (view != nullptr && !EiObject_CheckType(view, kVxObjectTypeView))
            return nullptr;
        return EiObjectHierarchy_NewObject(gHintsClass, view);
    });
}

VX_API TVxStatus VxViewHints_SetRenderer(TVxViewHintsObject hints, TVxObject renderer) {
    return iSetObject(hints, &iHints::renderer, renderer, VxFourCC("rddr"));
}
VX_API TVxStatus VxViewHints_GetRenderer(TVxViewHintsObject hints, TVxObject* renderer) {
    return iGetObject(hints, &iHints::renderer, renderer);
}
VX_API TVxStatus VxViewHints_SetCamera(TVxViewHintsObject hints, TVxObject camera) {
    return iSetObject(hints, &iHints::camera, camera, kVxShapeTypeCamera);
}
VX_API TVxStatus VxViewHints_GetCamera(TVxViewHintsObject hints, TVxObject* camera) {
    return iGetObject(hints, &iHints::camera, camera);
}
VX_API TVxStatus VxViewHints_SetLightGroup(TVxViewHintsObject hints, TVxObject lightGroup) {
    return iSetObject(hints, &iHints::lightGroup, lightGroup, kVxGroupTypeLight);
}
VX_API TVxStatus VxViewHints_GetLightGroup(TVxViewHintsObject hints, TVxObject* lightGroup) {
    return iGetObject(hints, &iHints::lightGroup, lightGroup);
}
VX_API TVxStatus VxViewHints_SetAttributeSet(TVxViewHintsObject hints, TVxObject attributeSet) {
    return iSetObject(hints, &iHints::attributeSet, attributeSet, kVxSetTypeAttribute);
}
VX_API TVxStatus VxViewHints_GetAttributeSet(TVxViewHintsObject hints, TVxObject* attributeSet) {
    return iGetObject(hints, &iHints::attributeSet, attributeSet);
}

VX_API TVxStatus VxViewHints_SetDimensionsState(TVxViewHintsObject hints, TVxBoolean state) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) {
        // Only the value 1 sets the bit; every other value clears it, so flags of 3 become 2.
        // Width and height are kept either way: switching the state on for fresh hints makes 320
        // by 240 readable.
        data->flags = state == 1 ? data->flags | kDimensionsValid : data->flags & ~TVxUns32(kDimensionsValid);
        return 1;
    });
}
VX_API TVxStatus VxViewHints_GetDimensionsState(TVxViewHintsObject hints, TVxBoolean* state) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) {
        return iOut(state, TVxBoolean((data->flags & kDimensionsValid) != 0));
    });
}
VX_API TVxStatus VxViewHints_SetDimensions(TVxViewHintsObject hints, TVxUns32 width, TVxUns32 height) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) {
        data->width = width;
        data->height = height;
        // Giving a size also marks it valid, so no call to VxViewHints_SetDimensionsState is
        // needed after it.
        data->flags |= kDimensionsValid;
        return 1;
    });
}
VX_API TVxStatus VxViewHints_GetDimensions(TVxViewHintsObject hints, TVxUns32* width, TVxUns32* height) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) -> TVxStatus {
        if (!(data->flags & kDimensionsValid)) {
            EiError_Post(kVxErrorInvalidDrawContextPane, "Dimensions aren't valid!");
            return 0;
        }
        return iOut(width, data->width) && iOut(height, data->height);
    });
}

VX_API TVxStatus VxViewHints_SetMaskState(TVxViewHintsObject hints, TVxBoolean state) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) {
        // Changes the bit only. Clearing it keeps the stored image, which can be brought back by
        // setting the state to 1 again.
        data->flags = state == 1 ? data->flags | kMaskValid : data->flags & ~TVxUns32(kMaskValid);
        return 1;
    });
}
VX_API TVxStatus VxViewHints_GetMaskState(TVxViewHintsObject hints, TVxBoolean* state) {
    return iWithHints<TVxStatus>(
        0, hints, [&](iHints* data) { return iOut(state, TVxBoolean((data->flags & kMaskValid) != 0)); });
}
VX_API TVxStatus VxViewHints_SetMask(TVxViewHintsObject hints, const Bitmap* mask) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) -> TVxStatus {
        // The copy is made before the old mask is freed, so a null or uncopyable mask leaves the
        // hints as they were. The caller keeps its own bitmap; the record takes over the pixels of
        // the copy.
        Bitmap copy{};
        if (mask == nullptr || !EiBitmap_Copy(mask, &copy))
            return 0;
        EiBitmap_Empty(&data->mask);
        data->mask = copy;
        data->flags |= kMaskValid;
        return 1;
    });
}
VX_API TVxStatus VxViewHints_GetMask(TVxViewHintsObject hints, Bitmap* mask) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) -> TVxStatus {
        if (!(data->flags & kMaskValid)) {
            EiError_Post(kVxErrorInvalidDrawContextPane, "Mask ain't valid.");
            return 0;
        }
        // The caller gets a copy with pixels of its own, which it has to empty when done. A null
        // pointer gives 0 without an error posted here, unlike a mask that is not valid.
        return mask != nullptr && EiBitmap_Copy(&data->mask, mask);
    });
}

VX_API TVxStatus VxViewHints_SetClearImageMethod(TVxViewHintsObject hints, TVxUns32 method) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) {
        // The method is stored without a range check and the colour is left alone, so going back
        // to kVxClearMethodWithColor later brings the earlier colour into use again.
        data->clearMethod = method;
        return 1;
    });
}
VX_API TVxStatus VxViewHints_GetClearImageMethod(TVxViewHintsObject hints, TVxUns32* method) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) { return iOut(method, data->clearMethod); });
}
VX_API TVxStatus VxViewHints_SetClearImageColor(TVxViewHintsObject hints, const ColorARGB* color) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) -> TVxStatus {
        if (color == nullptr)
            return 0;
        data->clearColor = *color;
        // Setting a colour also selects clearing with a colour; otherwise
        // VxViewHints_GetClearImageColor would refuse to return it and it would not be written to
        // a metafile.
        data->clearMethod = kVxClearMethodWithColor;
        return 1;
    });
}
VX_API TVxStatus VxViewHints_GetClearImageColor(TVxViewHintsObject hints, ColorARGB* color) {
    return iWithHints<TVxStatus>(0, hints, [&](iHints* data) -> TVxStatus {
        if (color == nullptr)
            return 0;
        // With another clear method the call fails, but the caller's colour is still filled with
        // opaque black: alpha 1 and the three colour parts 0. The status, not the colour, tells
        // whether a clear colour is in use.
        if (data->clearMethod != kVxClearMethodWithColor) {
            *color = ColorARGB{1, 0, 0, 0};
            return 0;
        }
        *color = data->clearColor;
        return 1;
    });
}
