// Shader: the base of illumination shaders (the lighting model) and surface
// shaders (surface colour, such as a texture), with the UV transform and the
// boundary modes; each family keeps one shader reference per view level.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiLeafSeams.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiShader.h"

#include <cstring>

namespace {

// These class pointers stay null until EiShader_RegisterClass fills them in. The first two also
// select the level of an object's private data, while the other three are used just to create
// objects.
ObjectClass* gShaderClass = nullptr;
ObjectClass* gTextureShaderClass = nullptr;
ObjectClass* gPhongClass = nullptr;
ObjectClass* gLambertClass = nullptr;
ObjectClass* gNullClass = nullptr;

// Looks up the data at the Shader level, so it serves a shader of any family.
EiShaderData* iShaderData(Object* shader) {
    return static_cast<EiShaderData*>(EiObject_GetPrivate(shader, gShaderClass));
}

// The slot exists only at the TextureShader level, so the caller must have established that type.
Object** iTextureSlot(Object* shader) {
    return static_cast<Object**>(EiObject_GetPrivate(shader, gTextureShaderClass));
}

// The class data of Shader is a single TVxUns32, the size given at registration, and it starts at
// zero.
TVxStatus iClearClassEntry(TVxObjectClass /*objectClass*/, void* classPrivate) {
    *static_cast<TVxUns32*>(classPrivate) = 0;
    return kVxSuccess;
}

// A new shader wraps in both directions and has no matrix; VxShader_GetUVTransform reports a
// missing matrix as the identity.
TVxStatus iShader_New(TVxObject /*object*/, void* privateData, const void* /*initData*/) {
    *static_cast<EiShaderData*>(privateData) =
        EiShaderData{nullptr, kVxShaderUVBoundaryWrap, kVxShaderUVBoundaryWrap};
    return kVxSuccess;
}

void iShader_Delete(TVxObject /*object*/, void* privateData) {
    auto* data = static_cast<EiShaderData*>(privateData);
    EiMem_Free(data->uvTransform);
    data->uvTransform = nullptr;
}

// The copy gets a matrix block of its own, because iShader_Delete frees the block of each shader
// separately. Boundaries and a null matrix are stored before the allocation, so a failure leaves
// the target in a state that iShader_Delete can handle.
TVxStatus iShader_Duplicate(TVxObject /*fromObject*/, const void* fromPrivate, TVxObject /*toObject*/,
                            void* toPrivate) {
    const auto* from = static_cast<const EiShaderData*>(fromPrivate);
    auto* to = static_cast<EiShaderData*>(toPrivate);
    *to = EiShaderData{nullptr, from->uBoundary, from->vBoundary};
    if (from->uvTransform != nullptr) {
        to->uvTransform = static_cast<Matrix3x3*>(EiMem_Allocate(sizeof(Matrix3x3)));
        if (to->uvTransform == nullptr) {
            return kVxFailure;
        }
        *to->uvTransform = *from->uvTransform;
    }
    return kVxSuccess;
}

TVxStatus iShader_Submit(TVxObject object, TVxObject view) {
    return EiView_SubmitShader(view, object->theClass, object, EiObject_Peek(object));
}

TVxFunctionPointer iShader_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iShader_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iShader_Delete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iShader_Duplicate);
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iClearClassEntry);
    case kVxXMethodTypeObjectSubmit:
        return EiMethod_From(&iShader_Submit);
    default:
        // Any other code is looked up among the file format methods for shaders.
        return EiClassIO_GetFormatMethod(kVxShapeTypeShader, method);
    }
}

// The second handler passed when Shader is registered; it answers for submitting alone.
TVxFunctionPointer iShader_VirtualMetaHandler(TVxMethodType method) {
    return method == kVxXMethodTypeObjectSubmit ? EiMethod_From(&iShader_Submit) : nullptr;
}

// ---------------------------------------------------------------------------
// The view-state slot of a shader family: one reference (or null) per level

Object** iHeld(void* entry) {
    return static_cast<Object**>(entry);
}

// A view starts out with a NULL illumination shader rather than a null pointer, so the
// illumination entry holds an object from the beginning. This needs the NULLIllumination class to
// be registered, and fails when the object can't be made.
TVxStatus iIlluminationState_Init(TVxObject /*view*/, void* entry) {
    *iHeld(entry) = EiNULLIllumination_New();
    return *iHeld(entry) != nullptr ? kVxSuccess : kVxFailure;
}

// Surface shading begins with no shader at all, so whoever reads this entry must expect null.
TVxStatus iSurfaceState_Init(TVxObject /*view*/, void* entry) {
    *iHeld(entry) = nullptr;
    return kVxSuccess;
}

// The new level takes its own reference to the submitted shader, and the entry below is left
// alone. The new entry is overwritten without being released, so it must not already hold a
// reference.
TVxStatus iShaderState_Push(TVxObject /*view*/, void* /*entryBelow*/, void* newEntry,
                            TVxObjectClass /*objectClass*/, TVxObject object, const void* /*data*/) {
    *iHeld(newEntry) = EiShared_ShareOrNull(object);
    return kVxSuccess;
}

TVxStatus iShaderState_Submit(TVxObject /*view*/, void* entry, TVxObjectClass /*objectClass*/,
                              TVxObject object, const void* /*data*/) {
    // The new reference is taken before the old one is released. If the same shader is submitted
    // again and this entry holds its last reference, the other order would destroy it before it
    // could be shared.
    Object* shared = EiShared_ShareOrNull(object);
    EiObject_DisposeAndClear(iHeld(entry));
    *iHeld(entry) = shared;
    return kVxSuccess;
}

// The caller receives a reference of its own and has to dispose of it, or receives null when the
// level holds no shader.
TVxStatus iShaderState_Get(TVxObject /*view*/, void* entry, void* destination) {
    *static_cast<Object**>(destination) = EiShared_ShareOrNull(*iHeld(entry));
    return kVxSuccess;
}

void iShaderState_Delete(TVxObject /*view*/, void* entry) {
    EiObject_DisposeAndClear(iHeld(entry));
}

// Both families handle their state alike apart from the starting value, so only the init method is
// a parameter. Pop and update have no case here and are answered with null.
template <TVxXViewStateInitMethod kInit> TVxFunctionPointer iFamily_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeViewStateSize:
        // The size is passed as a value in the form of a method; EiElementContainer_RegisterClass
        // turns it back into a number for stateSize.
        return EiMethod_FromValue(sizeof(Object*));
    case kVxXMethodTypeViewStateInit:
        return EiMethod_From(kInit);
    case kVxXMethodTypeViewStatePush:
        return EiMethod_From(&iShaderState_Push);
    case kVxXMethodTypeViewStateSubmit:
        return EiMethod_From(&iShaderState_Submit);
    case kVxXMethodTypeViewStateGet:
        return EiMethod_From(&iShaderState_Get);
    case kVxXMethodTypeViewStateDelete:
        return EiMethod_From(&iShaderState_Delete);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Illumination shaders: the family level keeps the lights a metafile gave
// the shader (a light group, or null); the leaves have no data of their own.

ObjectClass* gIlluminationClass = nullptr;

// Works for any illumination shader, since the slot belongs to the family level and not to the
// Phong, Lambert or NULL class.
Object** iLightGroup(Object* shader) {
    return static_cast<Object**>(EiObject_GetPrivate(shader, gIlluminationClass));
}

TVxStatus iIlluminationLevel_New(TVxObject /*object*/, void* privateData, const void* /*initData*/) {
    *static_cast<Object**>(privateData) = nullptr;
    return kVxSuccess;
}

// Releases the one reference that the level holds; a light group shared with a copy lives on
// through the copy's reference.
void iIlluminationLevel_Delete(TVxObject /*object*/, void* privateData) {
    EiObject_DisposeAndClear(static_cast<Object**>(privateData));
}

TVxFunctionPointer iIlluminationFamily_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iIlluminationLevel_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iIlluminationLevel_Delete);
    default:
        // Codes other than creation and deletion go to the shared view-state methods, here with
        // the init that supplies a NULL illumination shader.
        return iFamily_MetaHandler<iIlluminationState_Init>(method);
    }
}

// A copy shares the light group.
TVxObject iIllumination_Copy(TVxObject object) {
    Object* copy = EiObjectHierarchy_NewObject(object->theClass, nullptr);
    // iIlluminationLevel_New has just set this slot to null, so storing into it directly drops no
    // reference.
    if (copy != nullptr)
        *iLightGroup(copy) = EiShared_ShareOrNull(*iLightGroup(object));
    return copy;
}

// The three leaf classes behave the same; the type only selects which file format methods are
// found.
template <TVxObjectType kType> TVxFunctionPointer iIllumination_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectCopy:
        return EiMethod_From(&iIllumination_Copy);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(kVxTrue);
    default:
        return EiClassIO_GetFormatMethod(kType, method);
    }
}

// ---------------------------------------------------------------------------
// TextureShader: one texture reference (may be null)

bool iCheckTexture(Object* texture) {
    // Null is a valid texture here and means none. For an object of the wrong type,
    // EiObject_CheckType posts the error, so callers simply fail.
    return texture == nullptr || EiObject_CheckType(texture, kVxSharedTypeTexture);
}

TVxStatus iTextureShader_New(TVxObject /*object*/, void* privateData, const void* initData) {
    // The init data is the address of an object pointer, not the object itself, as
    // EiTextureShader_New passes it. Null init data gives a shader without a texture.
    Object* texture = initData != nullptr ? *static_cast<Object* const*>(initData) : nullptr;
    // The check comes before any reference is taken, so a refused texture leaves nothing to
    // release.
    if (!iCheckTexture(texture)) {
        return kVxFailure;
    }
    *static_cast<Object**>(privateData) = EiShared_ShareOrNull(texture);
    return kVxSuccess;
}

void iTextureShader_Delete(TVxObject /*object*/, void* privateData) {
    EiObject_DisposeAndClear(static_cast<Object**>(privateData));
}

// Duplicating goes down to the texture, so changing the copy's texture does not affect the
// original. This differs from iIllumination_Copy, which shares what it holds.
TVxStatus iTextureShader_Duplicate(TVxObject /*fromObject*/, const void* fromPrivate, TVxObject /*toObject*/,
                                   void* toPrivate) {
    Object* texture = *static_cast<Object* const*>(fromPrivate);
    Object* copy = texture != nullptr ? EiObjectHierarchy_DuplicateObject(texture) : nullptr;
    *static_cast<Object**>(toPrivate) = copy;
    // A null copy is a failure only if there was a texture to duplicate.
    return texture == nullptr || copy != nullptr ? kVxSuccess : kVxFailure;
}

TVxFunctionPointer iTextureShader_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iTextureShader_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iTextureShader_Delete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iTextureShader_Duplicate);
    case kVxXMethodTypeObjectIsDrawable:
        return EiMethod_FromValue(kVxTrue);
    default:
        return EiClassIO_GetFormatMethod(kVxSurfaceShaderTypeTexture, method);
    }
}

// Shortens registration for classes that have neither a second handler nor class data of their
// own.
ObjectClass* iRegister(TVxObjectType parent, TVxObjectType type, const char* name, TVxMetaHandler metaHandler,
                       TVxUns32 instanceSize) {
    return EiObjectHierarchy_RegisterClassByType(parent, type, name, metaHandler, nullptr, 0, instanceSize);
}

} // namespace

// Registers parents before the classes that name them as parent: Shader, the illumination family
// and its leaves, then the surface family and TextureShader. The first failure that is noticed
// ends the call with kVxFailure; classes registered up to then are not removed here.
TVxStatus EiShader_RegisterClass() {
    gShaderClass = EiObjectHierarchy_RegisterClassByType(kVxSharedTypeShape, kVxShapeTypeShader, "Shader",
                                                         iShader_MetaHandler, iShader_VirtualMetaHandler,
                                                         sizeof(TVxUns32), sizeof(EiShaderData));
    // The order of the tests matters: the illumination family is registered inside the second one,
    // which runs only if Shader itself was registered.
    if (gShaderClass == nullptr ||
        (gIlluminationClass = iRegister(kVxShapeTypeShader, kVxShaderTypeIllumination, "IlluminationShader",
                                        iIlluminationFamily_MetaHandler, sizeof(Object*))) == nullptr) {
        return kVxFailure;
    }
    gPhongClass = iRegister(kVxShaderTypeIllumination, kVxIlluminationTypePhong, "PhongIllumination",
                            iIllumination_MetaHandler<kVxIlluminationTypePhong>, 0);
    gLambertClass = iRegister(kVxShaderTypeIllumination, kVxIlluminationTypeLambert, "LambertIllumination",
                              iIllumination_MetaHandler<kVxIlluminationTypeLambert>, 0);
    gNullClass = iRegister(kVxShaderTypeIllumination, kVxIlluminationTypeNULL, "NULLIllumination",
                           iIllumination_MetaHandler<kVxIlluminationTypeNULL>, 0);
    // The surface family is registered as the last of these tests, after all three leaves are
    // known to exist. Its class pointer is not kept, because the family has no instance data to
    // look up and no objects are made from it here.
    if (gPhongClass == nullptr || gLambertClass == nullptr || gNullClass == nullptr ||
        iRegister(kVxShapeTypeShader, kVxShaderTypeSurface, "SurfaceShader",
                  iFamily_MetaHandler<iSurfaceState_Init>, 0) == nullptr) {
        return kVxFailure;
    }
    gTextureShaderClass = iRegister(kVxShaderTypeSurface, kVxSurfaceShaderTypeTexture, "TextureShader",
                                    iTextureShader_MetaHandler, sizeof(Object*));
    return gTextureShaderClass != nullptr ? kVxSuccess : kVxFailure;
}

// Hands out the held pointer without a new reference, so the caller must not dispose of it, and it
// may be null.
Object* EiIlluminationShader_GetLightGroup(Object* shader) {
    return *iLightGroup(shader);
}

// The new group is shared and stored before the old one is released. Setting the group that is
// already held therefore can't destroy it on the way, and the slot never refers to a released
// object.
void EiIlluminationShader_SetLightGroup(Object* shader, Object* lightGroup) {
    Object** held = iLightGroup(shader);
    Object* old = *held;
    *held = EiShared_ShareOrNull(lightGroup);
    EiObject_DisposeAndClear(&old);
}

Object* EiTextureShader_New(Object* texture) {
    // The address is passed because iTextureShader_New reads an object pointer through its init
    // data; the local stays alive for the length of the call.
    return EiObjectHierarchy_NewObject(gTextureShaderClass, &texture);
}
Object* EiPhongIllumination_New() {
    return EiObjectHierarchy_NewObject(gPhongClass, nullptr);
}
Object* EiLambertIllumination_New() {
    return EiObjectHierarchy_NewObject(gLambertClass, nullptr);
}
// Besides serving the exported function, this supplies the starting illumination of a view through
// iIlluminationState_Init.
Object* EiNULLIllumination_New() {
    return EiObjectHierarchy_NewObject(gNullClass, nullptr);
}

// ---------------------------------------------------------------------------
// Exported shader interface

namespace {

// Fixes the type check to Shader, so the body runs for shaders of every family and can use
// iShaderData. The first argument is the result for a call that is turned away.
template <typename R, typename F> R iWithShader(R failure, Object* shader, F body) {
    return EiAPI_WithObject<R>(failure, shader, kVxShapeTypeShader, body);
}

// The pointer to member chooses the U or the V field, so both directions share one implementation.
// The shader is marked as edited after the new value is stored.
TVxStatus iSetBoundary(Object* shader, TVxShaderUVBoundary EiShaderData::*field,
                       TVxShaderUVBoundary boundary) {
    iShaderData(shader)->*field = boundary;
    EiShared_Edited(shader);
    return kVxSuccess;
}

TVxStatus iGetBoundary(Object* shader, TVxShaderUVBoundary EiShaderData::*field,
                       TVxShaderUVBoundary* boundary) {
    if (boundary == nullptr) {
        return kVxFailure;
    }
    *boundary = iShaderData(shader)->*field;
    return kVxSuccess;
}

} // namespace

VX_API TVxObjectType VxShader_GetType(TVxShaderObject shader) {
    // The path of a shader begins Shared, Shape, Shader at indexes 0 to 2, so index 3 is the
    // family: for a Phong shader this gives the illumination type, not Phong.
    return iWithShader<TVxObjectType>(0, shader, [&] { return EiObject_GetTypeAt(shader, 3); });
}

VX_API TVxStatus VxShader_SetUVTransform(TVxShaderObject shader, const Matrix3x3* uvTransform) {
    return iWithShader<TVxStatus>(kVxFailure, shader, [&] {
        EiShaderData* data = iShaderData(shader);
        if (uvTransform == nullptr) {
            return kVxFailure;
        }
        // The block is allocated at the first call and reused by later ones. The caller's matrix
        // is copied into it, so the caller keeps its own, and a failed allocation leaves the
        // shader without a matrix and not marked as edited.
        if (data->uvTransform == nullptr) {
            data->uvTransform = static_cast<Matrix3x3*>(EiMem_Allocate(sizeof(Matrix3x3)));
            if (data->uvTransform == nullptr) {
                return kVxFailure;
            }
        }
        *data->uvTransform = *uvTransform;
        EiShared_Edited(shader);
        return kVxSuccess;
    });
}

VX_API TVxStatus VxShader_GetUVTransform(TVxShaderObject shader, Matrix3x3* uvTransform) {
    return iWithShader<TVxStatus>(kVxFailure, shader, [&] {
        if (uvTransform == nullptr) {
            return kVxFailure;
        }
        const EiShaderData* data = iShaderData(shader);
        if (data->uvTransform != nullptr) {
            *uvTransform = *data->uvTransform;
        } else {
            // A shader with no stored matrix reports the identity, so a caller can't tell from the
            // result whether one was ever set.
            VxMatrix3x3_SetIdentity(uvTransform);
        }
        return kVxSuccess;
    });
}

VX_API TVxStatus VxShader_SetUBoundary(TVxShaderObject shader, TVxShaderUVBoundary boundary) {
    return iWithShader<TVxStatus>(kVxFailure, shader,
                                  [&] { return iSetBoundary(shader, &EiShaderData::uBoundary, boundary); });
}

VX_API TVxStatus VxShader_SetVBoundary(TVxShaderObject shader, TVxShaderUVBoundary boundary) {
    return iWithShader<TVxStatus>(kVxFailure, shader,
                                  [&] { return iSetBoundary(shader, &EiShaderData::vBoundary, boundary); });
}

VX_API TVxStatus VxShader_GetUBoundary(TVxShaderObject shader, TVxShaderUVBoundary* boundary) {
    return iWithShader<TVxStatus>(kVxFailure, shader,
                                  [&] { return iGetBoundary(shader, &EiShaderData::uBoundary, boundary); });
}

VX_API TVxStatus VxShader_GetVBoundary(TVxShaderObject shader, TVxShaderUVBoundary* boundary) {
    return iWithShader<TVxStatus>(kVxFailure, shader,
                                  [&] { return iGetBoundary(shader, &EiShaderData::vBoundary, boundary); });
}

VX_API TVxObjectType VxSurfaceShader_GetType(TVxShaderObject shader) {
    return EiAPI_WithObject<TVxObjectType>(0, shader, kVxShaderTypeSurface,
                                           [&] { return EiObject_GetTypeAt(shader, 4); });
}

VX_API TVxObjectType VxIlluminationShader_GetType(TVxShaderObject shader) {
    return EiAPI_WithObject<TVxObjectType>(0, shader, kVxShaderTypeIllumination,
                                           [&] { return EiObject_GetTypeAt(shader, 4); });
}

VX_API TVxShaderObject VxTextureShader_New(TVxTextureObject texture) {
    EiAPIGuard guard;
    return guard ? EiTextureShader_New(texture) : nullptr;
}

VX_API TVxStatus VxTextureShader_GetTexture(TVxShaderObject shader, TVxTextureObject* texture) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shader, kVxSurfaceShaderTypeTexture, [&] {
        // Tested before sharing, as a reference taken with nowhere to store it would never be
        // released. On success the caller owns the new reference it receives, or gets null if the
        // shader has no texture.
        if (texture == nullptr) {
            return kVxFailure;
        }
        *texture = EiShared_ShareOrNull(*iTextureSlot(shader));
        return kVxSuccess;
    });
}

VX_API TVxStatus VxTextureShader_SetTexture(TVxShaderObject shader, TVxTextureObject texture) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shader, kVxSurfaceShaderTypeTexture, [&] {
        // An object that is not a texture is refused before anything changes, so the shader keeps
        // its current texture. Null passes and removes it.
        if (!iCheckTexture(texture)) {
            return kVxFailure;
        }
        EiShared_Edited(shader);
        // Shared before the held one is released, because the two may be the same texture and the
        // shader may hold its last reference.
        Object* shared = EiShared_ShareOrNull(texture);
        EiObject_DisposeAndClear(iTextureSlot(shader));
        *iTextureSlot(shader) = shared;
        return kVxSuccess;
    });
}

VX_API TVxShaderObject VxPhongIllumination_New(void) {
    EiAPIGuard guard;
    return guard ? EiPhongIllumination_New() : nullptr;
}

VX_API TVxShaderObject VxLambertIllumination_New(void) {
    EiAPIGuard guard;
    return guard ? EiLambertIllumination_New() : nullptr;
}

VX_API TVxShaderObject VxNULLIllumination_New(void) {
    EiAPIGuard guard;
    return guard ? EiNULLIllumination_New() : nullptr;
}
