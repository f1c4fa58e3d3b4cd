// Texture: shared images for texture shaders, held in a storage object as a
// pixmap or a mipmap; duplicates share the storage.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiShader.h"

namespace {

// A texture object has two private parts: the size, found through this class, and the image
// record, found through the class of its kind.
ObjectClass* gTextureClass = nullptr;
ObjectClass* gPixmapClass = nullptr;
ObjectClass* gMipmapClass = nullptr;

// Works for both kinds, because the size belongs to their common parent class. That lets width and
// height be read without knowing which record the texture holds.
EiTextureData* iTextureData(Object* texture) {
    return static_cast<EiTextureData*>(EiObject_GetPrivate(texture, gTextureClass));
}

// The class's private data is the single TVxUns32 that EiTexture_RegisterClass asks for; it starts
// at 0.
TVxStatus iClearClassEntry(TVxObjectClass /*objectClass*/, void* classPrivate) {
    *static_cast<TVxUns32*>(classPrivate) = 0;
    return kVxSuccess;
}

// These zeros have to be written before iKind_New stores the real size, or they would wipe it out.
TVxStatus iTexture_New(TVxObject /*object*/, void* privateData, const void* /*initData*/) {
    // Each texture kind sets the size from its own image record.
    *static_cast<EiTextureData*>(privateData) = EiTextureData{0, 0};
    return kVxSuccess;
}

// The size must be copied here because iKind_Duplicate copies just the image record. Nothing in it
// is owned, so plain assignment is enough.
TVxStatus iTexture_Duplicate(TVxObject /*fromObject*/, const void* fromPrivate, TVxObject /*toObject*/,
                             void* toPrivate) {
    *static_cast<EiTextureData*>(toPrivate) = *static_cast<const EiTextureData*>(fromPrivate);
    return kVxSuccess;
}

TVxFunctionPointer iTexture_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iTexture_New);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iTexture_Duplicate);
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iClearClassEntry);
    default:
        return nullptr;
    }
}

// A storage of an image record: null or a live shared object.
bool iCheckStorage(Object* storage) {
    // Other object types are refused, because the storage will be shared and later released.
    return storage == nullptr || EiObject_CheckType(storage, kVxObjectTypeShared);
}

// The two texture kinds differ only in their image record and where that
// record keeps the full-size width and height.
struct iPixmapKind {
    using Record = StoragePixmap;
    static constexpr TVxObjectType kType = kVxTextureTypePixmap;
    // Returns a reference to the global pointer, so the templates read its value at the time of
    // the call and see the class once it is registered.
    static ObjectClass*& Class() { return gPixmapClass; }
    static TVxUns32 Width(const Record& record) { return record.width; }
    static TVxUns32 Height(const Record& record) { return record.height; }
};

struct iMipmapKind {
    using Record = Mipmap;
    static constexpr TVxObjectType kType = kVxTextureTypeMipmap;
    static ObjectClass*& Class() { return gMipmapClass; }
    // Level 0 holds the full size: if it is 256 by 128, the texture reports 256 and 128 whatever
    // the smaller levels say.
    static TVxUns32 Width(const Record& record) { return record.mipmaps[0].width; }
    static TVxUns32 Height(const Record& record) { return record.mipmaps[0].height; }
};

// The kind must match the object, since the result is cast without a check. The guarded functions
// below make that check first.
template <typename Kind> typename Kind::Record* iRecord(Object* texture) {
    return static_cast<typename Kind::Record*>(EiObject_GetPrivate(texture, Kind::Class()));
}

// Builds the kind's part of the texture and also fills in the size kept by the parent class. Both
// refusals come before any write or share, so a failed call leaves no reference to undo.
template <typename Kind> TVxStatus iKind_New(TVxObject object, void* privateData, const void* initData) {
    const auto* source = static_cast<const typename Kind::Record*>(initData);
    if (source == nullptr) {
        EiError_Post(kVxErrorNullParameter, "Texture needs an image record");
        return kVxFailure;
    }
    if (!iCheckStorage(source->image)) {
        return kVxFailure;
    }
    auto* record = static_cast<typename Kind::Record*>(privateData);
    *record = *source;
    // The record copy brought over the caller's pointer without counting it; this replaces it with
    // a reference the texture owns.
    record->image = EiShared_ShareOrNull(source->image);
    *iTextureData(object) = EiTextureData{Kind::Width(*source), Kind::Height(*source)};
    return kVxSuccess;
}

template <typename Kind>
TVxStatus iKind_Duplicate(TVxObject /*fromObject*/, const void* fromPrivate, TVxObject /*toObject*/,
                          void* toPrivate) {
    auto* record = static_cast<typename Kind::Record*>(toPrivate);
    *record = *static_cast<const typename Kind::Record*>(fromPrivate);
    // The copied pointer is still uncounted, so the duplicate takes its own reference. The pixels
    // are not copied, and a change to the storage shows in both textures.
    record->image = EiShared_ShareOrNull(record->image);
    return kVxSuccess;
}

template <typename Kind> void iKind_Delete(TVxObject /*object*/, void* privateData) {
    auto* record = static_cast<typename Kind::Record*>(privateData);
    // Releases this texture's reference; the storage lives on while a duplicate or another owner
    // holds one.
    EiObject_DisposeAndClear(&record->image);
}

// Gives the live record inside the texture, with no reference added for its image, unlike
// iKind_Get.
template <typename Kind> const void* iKind_Peek(TVxObject texture) {
    return iRecord<Kind>(texture);
}

// One handler serves both kinds; the size is left to the handler of the parent class, and format
// methods are looked up by Kind::kType.
template <typename Kind> TVxFunctionPointer iKind_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iKind_New<Kind>);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iKind_Duplicate<Kind>);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iKind_Delete<Kind>);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(&iKind_Peek<Kind>);
    default:
        return EiClassIO_GetFormatMethod(Kind::kType, method);
    }
}

// Fills a copy of the record for the caller, who then owns a reference to its image and must
// release it.
template <typename Kind> TVxStatus iKind_Get(Object* texture, typename Kind::Record* out) {
    if (out == nullptr) {
        return kVxFailure;
    }
    *out = *iRecord<Kind>(texture);
    out->image = EiShared_ShareOrNull(out->image);
    return kVxSuccess;
}

// Replaces the whole record and the size with it, so the two stay in step. A null record or a
// wrong storage type fails with the texture unchanged.
template <typename Kind> TVxStatus iKind_Set(Object* texture, const typename Kind::Record* source) {
    if (source == nullptr || !iCheckStorage(source->image)) {
        return kVxFailure;
    }
    typename Kind::Record* record = iRecord<Kind>(texture);
    // Kept aside because the assignment below overwrites the pointer, and the old reference would
    // be lost.
    Object* old = record->image;
    *record = *source;
    record->image = EiShared_ShareOrNull(source->image);
    // Released after the new storage is shared: if both are the same object with one reference,
    // the count goes 1, 2, 1 and does not touch 0.
    EiObject_DisposeAndClear(&old);
    *iTextureData(texture) = EiTextureData{Kind::Width(*source), Kind::Height(*source)};
    // Comes last, when record, storage and size are already the new ones.
    EiShared_Edited(texture);
    return kVxSuccess;
}

template <typename Kind> TVxStatus iKind_GetGuarded(Object* texture, typename Kind::Record* out) {
    // The type is that of the exact kind, so a mipmap texture passed to VxPixmapTexture_GetPixmap
    // fails instead of having its record read as a StoragePixmap.
    const TVxObjectType type = EiObjectClass_GetLeafType(Kind::Class());
    return EiAPI_WithObject<TVxStatus>(kVxFailure, texture, type,
                                       [&] { return iKind_Get<Kind>(texture, out); });
}

template <typename Kind> TVxStatus iKind_SetGuarded(Object* texture, const typename Kind::Record* source) {
    // The same exact type check as for reading; here it keeps one kind's record from being written
    // over the other's.
    const TVxObjectType type = EiObjectClass_GetLeafType(Kind::Class());
    return EiAPI_WithObject<TVxStatus>(kVxFailure, texture, type,
                                       [&] { return iKind_Set<Kind>(texture, source); });
}

template <typename Kind> Object* iKind_NewGuarded(const typename Kind::Record* record) {
    EiAPIGuard guard;
    // A null record is passed on, so that iKind_New can post its error.
    return guard ? EiObjectHierarchy_NewObject(Kind::Class(), record) : nullptr;
}

} // namespace

TVxStatus EiTexture_RegisterClass() {
    // Texture is registered first, as both kinds name it as parent and keep their size in its
    // private part.
    gTextureClass = EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxSharedTypeTexture,
                                                          "Texture", iTexture_MetaHandler, nullptr,
                                                          sizeof(TVxUns32), sizeof(EiTextureData));
    if (gTextureClass == nullptr) {
        return kVxFailure;
    }
    gPixmapClass = EiObjectHierarchy_RegisterClassByType(kVxSharedTypeTexture, kVxTextureTypePixmap,
                                                         "PixmapTexture", iKind_MetaHandler<iPixmapKind>,
                                                         nullptr, 0, sizeof(StoragePixmap));
    // Skipped when the pixmap class failed, which leaves this pointer null too. The single test at
    // the end therefore covers both kinds.
    gMipmapClass = gPixmapClass == nullptr ? nullptr
                                           : EiObjectHierarchy_RegisterClassByType(
                                                 kVxSharedTypeTexture, kVxTextureTypeMipmap, "MipmapTexture",
                                                 iKind_MetaHandler<iMipmapKind>, nullptr, 0, sizeof(Mipmap));
    return gMipmapClass != nullptr ? kVxSuccess : kVxFailure;
}

// Takes no guard, unlike VxPixmapTexture_New; the texture shares the storage and the caller keeps
// its own reference.
Object* EiPixmapTexture_New(const StoragePixmap* pixmap) {
    return EiObjectHierarchy_NewObject(gPixmapClass, pixmap);
}
Object* EiMipmapTexture_New(const Mipmap* mipmap) {
    return EiObjectHierarchy_NewObject(gMipmapClass, mipmap);
}

// ---------------------------------------------------------------------------
// Exported texture interface

VX_API TVxObjectType VxTexture_GetType(TVxTextureObject texture) {
    // An object that is not a texture gives 0.
    return EiAPI_WithObject<TVxObjectType>(0, texture, kVxSharedTypeTexture,
                                           [&] { return EiObject_GetTypeAt(texture, 2); });
}

// Accepts either kind, and reads the size stored by the last New or Set without looking at the
// image record. A null destination fails.
VX_API TVxStatus VxTexture_GetWidth(TVxTextureObject texture, TVxUns32* width) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, texture, kVxSharedTypeTexture, [&] {
        return width != nullptr ? (*width = iTextureData(texture)->width, kVxSuccess) : kVxFailure;
    });
}

// Same path as the width, and likewise level 0 for a mipmap.
VX_API TVxStatus VxTexture_GetHeight(TVxTextureObject texture, TVxUns32* height) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, texture, kVxSharedTypeTexture, [&] {
        return height != nullptr ? (*height = iTextureData(texture)->height, kVxSuccess) : kVxFailure;
    });
}

VX_API TVxTextureObject VxPixmapTexture_New(const StoragePixmap* pixmap) {
    return iKind_NewGuarded<iPixmapKind>(pixmap);
}

// On success the caller must release the image in the record it receives.
VX_API TVxStatus VxPixmapTexture_GetPixmap(TVxTextureObject texture, StoragePixmap* pixmap) {
    return iKind_GetGuarded<iPixmapKind>(texture, pixmap);
}

VX_API TVxStatus VxPixmapTexture_SetPixmap(TVxTextureObject texture, const StoragePixmap* pixmap) {
    return iKind_SetGuarded<iPixmapKind>(texture, pixmap);
}

VX_API TVxTextureObject VxMipmapTexture_New(const Mipmap* mipmap) {
    return iKind_NewGuarded<iMipmapKind>(mipmap);
}

VX_API TVxStatus VxMipmapTexture_GetMipmap(TVxTextureObject texture, Mipmap* mipmap) {
    return iKind_GetGuarded<iMipmapKind>(texture, mipmap);
}

// Level 0 of the new record also becomes the size that VxTexture_GetWidth and VxTexture_GetHeight
// report.
VX_API TVxStatus VxMipmapTexture_SetMipmap(TVxTextureObject texture, const Mipmap* mipmap) {
    return iKind_SetGuarded<iMipmapKind>(texture, mipmap);
}
