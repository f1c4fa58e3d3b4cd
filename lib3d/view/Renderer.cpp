// Renderer: the base class of every renderer, the method record each class
// below it gets when it registers, the registry of renderer classes and the
// defaults of the base class.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/math/EiMath.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/view/EiView.h"

#include <cstring>

namespace {

// Set by EiRenderer_RegisterClass once the Renderer class exists and cleared when that class
// unregisters. EiRendererClass_GetData and EiRenderer_SetView use it to pick the Renderer level of
// a class's or object's private data, so they depend on it being set.
ObjectClass* gRendererClass = nullptr;

// The registered renderer classes; a null entry is a free one.
struct iRegistry {
    // The array belongs to the registry and is released by iRegistryFree; the classes it points to
    // do not.
    ObjectClass** classes;
    // Entries in use plus free ones, so this is the length of the array and the bound for a
    // search. It does not drop when a class leaves.
    TVxUns32 count;
    // How many of those entries are null. With three classes entered and the middle one removed,
    // count stays 3 and freeCount is 1, and the next class goes in at index 1.
    TVxUns32 freeCount;
};
iRegistry gRegistry{};

// Tells the base class from the classes below it, which matters because the base class has no
// entry in the registry and no update tables. Depth 2 is the level of Renderer; a concrete
// renderer class sits deeper.
bool iIsRendererItself(const ObjectClass* objectClass) {
    return objectClass->depth == 2 && EiObjectClass_GetLeafType(objectClass) == kVxSharedTypeRenderer;
}

// Resetting the whole structure after the free leaves a null array with zero counts, which is the
// state iRegistryEnter can grow from again.
void iRegistryFree() {
    EiMem_Free(gRegistry.classes);
    gRegistry = iRegistry{};
}

// Enters a class: the first free entry, else a new one at the end.
TVxStatus iRegistryEnter(ObjectClass* rendererClass) {
    if (gRegistry.freeCount != 0) {
        for (TVxUns32 i = 0; i < gRegistry.count; ++i) {
            if (gRegistry.classes[i] == nullptr) {
                gRegistry.classes[i] = rendererClass;
                --gRegistry.freeCount;
                return kVxSuccess;
            }
        }
        // Reached when freeCount promises a free entry and the search finds none. The error is
        // posted and the class is then appended like any other.
        EiError_Post(kVxErrorInternalError, "EiRendererClass_Register: Tables are foobar!");
    }
    // The table grows by one entry at a time. The count is widened to size_t before the addition
    // so that the sum is not done in 32 bits, and the result goes to a separate pointer so that a
    // failure leaves the registry's array and count as they were.
    auto* grown = static_cast<ObjectClass**>(
        EiMem_Reallocate(gRegistry.classes, sizeof(ObjectClass*) * (size_t{gRegistry.count} + 1)));
    if (grown == nullptr) {
        return kVxFailure;
    }
    gRegistry.classes = grown;
    gRegistry.classes[gRegistry.count++] = rendererClass;
    return kVxSuccess;
}

// Looks a class up by its renderer type, which is entry 2 of the type path, the level just below
// Renderer. The depth test comes first because a class of depth 2 has no such entry, and null
// entries left by unregistered classes are skipped. The result is null when no entry matches.
ObjectClass* iRegistryFind(TVxObjectType type) {
    for (TVxUns32 i = 0; i < gRegistry.count; ++i) {
        ObjectClass* rendererClass = gRegistry.classes[i];
        if (rendererClass != nullptr && rendererClass->depth > 2 && rendererClass->typePath[2] == type) {
            return rendererClass;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Class methods of Renderer

TVxStatus iRenderer_New(TVxObject, void* privateData, const void*) {
    // A new renderer belongs to no view until EiRenderer_SetView is called.
    static_cast<EiRendererData*>(privateData)->view = nullptr;
    return kVxSuccess;
}

// The view pointer was stored without taking a reference, so there is none to give back here.
void iRenderer_Delete(TVxObject, void*) {}

void iRenderer_Unregister(TVxObjectClass rendererClass, void* record) {
    EiRendererClass_Unregister(rendererClass, record);
}

// The copy is a fresh object of the same class, built with no initial data. Nothing is carried
// over from the source here, neither its view nor its settings.
TVxObject iRenderer_Copy(TVxObject renderer) {
    return EiObjectHierarchy_NewObject(renderer->theClass, nullptr);
}

// Object and class life cycle of the Renderer level. The class register and unregister entries are
// what fill and tear down the method record of a renderer class.
TVxFunctionPointer iRenderer_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iRenderer_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iRenderer_Delete);
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&EiRendererClass_Register);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iRenderer_Unregister);
    default:
        return nullptr;
    }
}

// Fallbacks for the classes below Renderer: a lookup in EiRendererClass_Register can end at one of
// these when the class brings no method of its own. There is no fallback for the frame and pass
// methods, which is why registration checks for them.
TVxFunctionPointer iRenderer_VirtualMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectCopy:
        return EiMethod_From(&iRenderer_Copy);
    case kVxXMethodTypeRendererBeginGroup:
        return EiMethod_From(&EiRenderer_BeginGroupDefault);
    case kVxXMethodTypeRendererIsBoundingBoxVisible:
        return EiMethod_From(&EiRenderer_IsBoundingBoxVisibleDefault);
    case kVxXMethodTypeRendererEndGroup:
        return EiMethod_From(&EiRenderer_EndGroupDefault);
    case kVxXMethodTypeRendererSubmitGeometry:
        return EiMethod_From(&EiRenderer_SubmitGeometryDefault);
    case kVxXMethodTypeRendererSubmitObject:
        return EiMethod_From(&EiRenderer_SubmitObjectDefault);
    default:
        return nullptr;
    }
}

// The class's nickname from its 'rdns', or the empty text.
void iFillNickName(TVxRendererClassData* record) {
    record->nickName[0] = '\0';
    TVxUns32 length = 0;
    // One byte less than the buffer is offered, which keeps room for the terminator. The reported
    // length is checked again before it is used as an index, since a length equal to
    // kEiRendererNickNameSize would put the terminator one past the end.
    if (record->nickNameString != nullptr &&
        record->nickNameString(reinterpret_cast<unsigned char*>(record->nickName),
                               kEiRendererNickNameSize - 1, &length) &&
        length < kEiRendererNickNameSize) {
        record->nickName[length] = '\0';
    } else {
        // The method may have written part of a name before it failed, so the text is emptied
        // again.
        record->nickName[0] = '\0';
    }
}

// Looks up a method of the class and casts it to the type of the record field that will hold it.
// The cast is unchecked: the type given must be the one that belongs to the code. A missing method
// comes out as null.
template <typename T> T iMethod(const ObjectClass* rendererClass, TVxMethodType code) {
    return EiMethod_As<T>(EiObjectClass_GetMethod(rendererClass, code));
}

// ---------------------------------------------------------------------------
// Generic renderer: accepts every geometry, draws nothing, one pass

TVxStatus iGeneric_StartFrame(TVxViewObject, void*, TVxDrawContextObject) {
    return kVxSuccess;
}
TVxStatus iGeneric_StartPass(TVxViewObject, void*, TVxCameraObject, TVxGroupObject) {
    return kVxSuccess;
}
// Done after the first pass means this renderer does not ask for the scene to be submitted again.
TVxViewStatus iGeneric_EndPass(TVxViewObject, void*) {
    return kVxViewStatusDone;
}
void iGeneric_Cancel(TVxViewObject, void*) {}
TVxStatus iGeneric_Geometry(TVxViewObject, void*, TVxObject, const void*) {
    return kVxSuccess;
}
// The geometry type is ignored and the same method returned for whatever is asked. The geometry
// table therefore gets an entry for each direct subclass of geometry, and
// EiRenderer_SubmitGeometryDefault finds a draw method for those instead of decomposing them.
TVxFunctionPointer iGeneric_GeometryMetaHandler(TVxMethodType) {
    return EiMethod_From(&iGeneric_Geometry);
}

TVxFunctionPointer iGeneric_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeRendererStartFrame:
        return EiMethod_From(&iGeneric_StartFrame);
    case kVxXMethodTypeRendererStartPass:
        return EiMethod_From(&iGeneric_StartPass);
    case kVxXMethodTypeRendererEndPass:
        return EiMethod_From(&iGeneric_EndPass);
    case kVxXMethodTypeRendererCancel:
        return EiMethod_From(&iGeneric_Cancel);
    case kVxXMethodTypeRendererGeometryMetaHandler:
        return EiMethod_From(&iGeneric_GeometryMetaHandler);
    default:
        // Codes that are not drawing methods go on to the class's input and output format.
        return EiClassIO_GetFormatMethod(VxFourCC("gnrr"), method);
    }
}

// The renderer classes that Renderer registers after itself, in order.
using iFamilyRegister = TVxStatus (*)();
// EiRenderer_RegisterClass runs these once gRendererClass is set, because registering a class
// below Renderer reaches its record through that pointer.
constexpr iFamilyRegister kiBuiltIn[] = {
    EiWireFrame_RegisterClass,        EiGenericRenderer_RegisterClass, EiPickRenderer_RegisterClass,
    EiBoundingRenderer_RegisterClass, EiWritingRenderer_RegisterClass,
};

} // namespace

TVxStatus EiRenderer_RegisterClass() {
    // Starts from an empty registry, before the first class can enter itself.
    iRegistryFree();
    // The two sizes reserve a method record in the class data and an EiRendererData in the
    // instance data at the Renderer level. EiRendererClass_Register fills the former,
    // iRenderer_New the latter.
    gRendererClass = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypeShared, kVxSharedTypeRenderer, "Renderer", iRenderer_MetaHandler,
        iRenderer_VirtualMetaHandler, sizeof(TVxRendererClassData), sizeof(EiRendererData));
    if (gRendererClass == nullptr) {
        return kVxFailure;
    }
    for (const iFamilyRegister family : kiBuiltIn) {
        // The first family that fails ends the loop and fails the whole registration.
        if (!family()) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus EiRenderer_RegisterClasses() {
    return EiRenderer_RegisterClass();
}

// The zero sizes mean that this class adds no class or instance data of its own, and the null
// argument that it has no virtual metahandler. The record it fills lies at the Renderer level.
TVxStatus EiGenericRenderer_RegisterClass() {
    return EiObjectHierarchy_RegisterClassByType(kVxSharedTypeRenderer, kVxRendererTypeGeneric,
                                                 "GenericRenderer", iGeneric_MetaHandler, nullptr, 0,
                                                 0) != nullptr
               ? kVxSuccess
               : kVxFailure;
}

ObjectClass* EiRenderer_GetClass() {
    return gRendererClass;
}

// Reads the record at the Renderer level of the class data, whatever the depth of the class passed
// in. It needs gRendererClass, so it cannot serve until the Renderer class has been registered or
// after it has gone.
TVxRendererClassData* EiRendererClass_GetData(const ObjectClass* rendererClass) {
    return static_cast<TVxRendererClassData*>(EiObjectClass_GetClassPrivate(rendererClass, gRendererClass));
}

// The instance data of the object's own class, as opposed to the Renderer level that holds the
// view. Renderer itself, at depth 2, has no leaf below it and gives null. The configuration
// methods get this pointer as their last argument.
void* EiRenderer_GetLeafData(Object* renderer) {
    const ObjectClass* leaf = renderer->theClass;
    return leaf->depth > 2 ? EiObject_GetPrivate(renderer, leaf) : nullptr;
}

// Reads the same level of the type path that iRegistryFind compares, so the type returned here is
// of the kind EiRenderer_NewFromType takes.
TVxObjectType EiRenderer_GetType(const Object* renderer) {
    return EiObject_GetTypeAt(renderer, 2);
}

// Stores the pointer as it is, without taking a reference; null detaches the renderer.
void EiRenderer_SetView(Object* renderer, Object* view) {
    static_cast<EiRendererData*>(EiObject_GetPrivate(renderer, gRendererClass))->view = view;
}

// Goes through the registry and not the general class hierarchy, so a type that belongs to some
// other kind of object gives null and not an object of that kind.
Object* EiRenderer_NewFromType(TVxObjectType type) {
    ObjectClass* rendererClass = iRegistryFind(type);
    return rendererClass != nullptr ? EiObjectHierarchy_NewObject(rendererClass, nullptr) : nullptr;
}

TVxStatus EiRendererClass_Register(TVxObjectClass rendererClass, void* classPrivate) {
    auto* record = static_cast<TVxRendererClassData*>(classPrivate);
    // The later steps rely on the zeros: the update tables are created when their pointer is null,
    // the bit sets grow from a count of 0, and the matrix mask is built up by setting bits.
    memset(record, 0, sizeof(*record));
    // Renderer reaches this point while it is being registered, before gRendererClass is assigned.
    // It must leave here, since the steps below read the record through that pointer, and it has
    // no drawing methods to collect.
    if (iIsRendererItself(rendererClass)) {
        return kVxSuccess;
    }
    // The class answers this code with a plain value in place of a function pointer. It is stored
    // as a boolean and not called.
    record->isInteractive = EiMethod_AsValue<TVxBoolean>(
        EiObjectClass_GetMethod(rendererClass, kVxXMethodTypeRendererIsInteractive));
    using R = TVxRendererClassData;
    record->modalConfigure =
        iMethod<decltype(R::modalConfigure)>(rendererClass, kVxXMethodTypeRendererModalConfigure);
    record->getConfigurationData =
        iMethod<decltype(R::getConfigurationData)>(rendererClass, kVxXMethodTypeRendererGetConfigurationData);
    record->setConfigurationData =
        iMethod<decltype(R::setConfigurationData)>(rendererClass, kVxXMethodTypeRendererSetConfigurationData);
    record->startFrame = iMethod<decltype(R::startFrame)>(rendererClass, kVxXMethodTypeRendererStartFrame);
    record->startPass = iMethod<decltype(R::startPass)>(rendererClass, kVxXMethodTypeRendererStartPass);
    record->flushFrame = iMethod<decltype(R::flushFrame)>(rendererClass, kVxXMethodTypeRendererFlushFrame);
    record->endPass = iMethod<decltype(R::endPass)>(rendererClass, kVxXMethodTypeRendererEndPass);
    record->sync = iMethod<decltype(R::sync)>(rendererClass, kVxXMethodTypeRendererSync);
    record->cancel = iMethod<decltype(R::cancel)>(rendererClass, kVxXMethodTypeRendererCancel);
    record->push = iMethod<decltype(R::push)>(rendererClass, kVxXMethodTypeRendererPush);
    record->pop = iMethod<decltype(R::pop)>(rendererClass, kVxXMethodTypeRendererPop);
    record->isBoundingBoxVisible =
        iMethod<decltype(R::isBoundingBoxVisible)>(rendererClass, kVxXMethodTypeRendererIsBoundingBoxVisible);
    record->nickNameString =
        iMethod<decltype(R::nickNameString)>(rendererClass, kVxXMethodTypeRendererNickNameString);
    // Must follow the assignment of nickNameString, which it calls. The name is then kept in the
    // record, so later requests for it do not call the class again.
    iFillNickName(record);
    record->submitObject =
        iMethod<decltype(R::submitObject)>(rendererClass, kVxXMethodTypeRendererSubmitObject);
    record->beginGroup = iMethod<decltype(R::beginGroup)>(rendererClass, kVxXMethodTypeRendererBeginGroup);
    record->endGroup = iMethod<decltype(R::endGroup)>(rendererClass, kVxXMethodTypeRendererEndGroup);
    record->submitStyle = iMethod<TVxXRendererSubmitMethod>(rendererClass, kVxXMethodTypeRendererSubmitStyle);
    record->submitAttributeSet =
        iMethod<TVxXRendererSubmitMethod>(rendererClass, kVxXMethodTypeRendererSubmitAttributeSet);
    record->submitShader =
        iMethod<TVxXRendererSubmitMethod>(rendererClass, kVxXMethodTypeRendererSubmitShader);
    record->submitTransform =
        iMethod<TVxXRendererSubmitMethod>(rendererClass, kVxXMethodTypeRendererSubmitTransform);
    record->submitCamera =
        iMethod<TVxXRendererSubmitMethod>(rendererClass, kVxXMethodTypeRendererSubmitCamera);
    record->submitLight = iMethod<TVxXRendererSubmitMethod>(rendererClass, kVxXMethodTypeRendererSubmitLight);
    record->submitGeometry =
        iMethod<decltype(R::submitGeometry)>(rendererClass, kVxXMethodTypeRendererSubmitGeometry);
    // From here on the fields hold metahandlers, which are asked for a method by type.
    // EiRendererClass_BuildUpdateTables puts their answers in tables, so they have to be in the
    // record before it runs.
    record->styleUpdate = iMethod<TVxMetaHandler>(rendererClass, kVxXMethodTypeRendererUpdateStyle);
    record->shaderUpdate = iMethod<TVxMetaHandler>(rendererClass, kVxXMethodTypeRendererUpdateShader);
    record->attributeUpdate = iMethod<TVxMetaHandler>(rendererClass, kVxXMethodTypeRendererUpdateAttribute);
    record->matrixUpdate = iMethod<TVxMetaHandler>(rendererClass, kVxXMethodTypeRendererUpdateMatrix);
    record->cameraMetaHandler =
        iMethod<TVxMetaHandler>(rendererClass, kVxXMethodTypeRendererCameraMetaHandler);
    record->lightMetaHandler = iMethod<TVxMetaHandler>(rendererClass, kVxXMethodTypeRendererLightMetaHandler);
    record->geometryMetaHandler =
        iMethod<TVxMetaHandler>(rendererClass, kVxXMethodTypeRendererGeometryMetaHandler);
    // The four methods a renderer class cannot do without. The base class supplies none of them,
    // so a class that lacks one is refused before tables are built or the registry is touched.
    if (record->startFrame == nullptr || record->startPass == nullptr || record->endPass == nullptr ||
        record->cancel == nullptr) {
        EiError_Post(kVxErrorMetaHandlerRequired, "EiRendererClass_Register");
        return kVxFailure;
    }
    if (!EiRendererClass_BuildUpdateTables(rendererClass)) {
        return kVxFailure;
    }
    // The class enters the registry last, so iRegistryFind cannot return one whose record is
    // incomplete. BuildUpdateTables frees its own tables when it fails; a failure here comes after
    // it succeeded, so they are freed here.
    if (!iRegistryEnter(rendererClass)) {
        EiRendererClass_FreeUpdateTables(rendererClass);
        return kVxFailure;
    }
    return kVxSuccess;
}

// Classes below Renderer have to go before Renderer itself, because freeing their tables reads the
// record through gRendererClass, which the first branch sets to null.
void EiRendererClass_Unregister(TVxObjectClass rendererClass, void* /*record*/) {
    if (iIsRendererItself(rendererClass)) {
        iRegistryFree();
        gRendererClass = nullptr;
        return;
    }
    for (TVxUns32 i = 0; i < gRegistry.count; ++i) {
        if (gRegistry.classes[i] == rendererClass) {
            // The entry is emptied in place and counted as free, so the other entries keep their
            // positions and iRegistryEnter can use it again. A class that is not in the table
            // changes nothing here.
            gRegistry.classes[i] = nullptr;
            ++gRegistry.freeCount;
            break;
        }
    }
    EiRendererClass_FreeUpdateTables(rendererClass);
}

// ---------------------------------------------------------------------------
// Base defaults

TVxStatus EiRenderer_SubmitObjectDefault(TVxViewObject view, void*, TVxObject object) {
    // The submit method comes from the cache in the object's class, which saves a lookup for each
    // object submitted.
    auto submit = EiMethod_As<TVxXObjectSubmitMethod>(object->theClass->methodCache[kEiCacheSubmit]);
    if (submit == nullptr) {
        // An object that cannot be drawn gives a warning and success, so that it does not stop the
        // submitting of the rest of the scene.
        EiWarning_Post(kVxWarningObjectNotDrawable, "Object is not drawable.");
        return kVxSuccess;
    }
    return submit(object, view);
}

TVxStatus EiRenderer_BeginGroupDefault(TVxViewObject view, void*, TVxGroupObject group,
                                       TVxGroupPosition* position, TVxObject* firstChild) {
    *position = nullptr;
    *firstChild = nullptr;
    // Both outputs were cleared first, so a display group whose drawn bit is off reports success
    // with a null position and no first child, and the caller has nothing to walk. Groups of other
    // types have no such state and go straight to the iteration.
    if (EiObjectClass_IsType(group->theClass, kVxGroupTypeDisplay)) {
        TVxDisplayGroupState state = 0;
        EiDisplayGroup_GetState(group, &state);
        if (!(state & kVxDisplayGroupStateMaskIsDrawn)) {
            return kVxSuccess;
        }
    }
    return EiGroup_StartIterate(group, position, firstChild, view);
}

// Ends what EiRenderer_BeginGroupDefault started; both hand the view on to the group's own
// iteration.
TVxStatus EiRenderer_EndGroupDefault(TVxViewObject view, void*, TVxGroupObject group,
                                     TVxGroupPosition* position, TVxObject* child) {
    return EiGroup_EndIterate(group, position, child, view);
}

// Prefers the renderer's own draw method for this geometry class. Where the table has none, or the
// view gives no loop methods, the geometry is submitted as its decomposition, so a renderer needs
// to draw just the simpler shapes itself.
TVxStatus EiRenderer_SubmitGeometryDefault(TVxViewObject view, void* rendererPrivate,
                                           TVxObjectClass geometryClass, TVxObject geometry,
                                           const void* publicData) {
    const TVxRendererClassData* methods = EiView_GetLoopMethods(view);
    if (const TVxXRendererDrawGeometryMethod draw =
            methods != nullptr ? EiRendererClass_GetGeometryMethod(methods, geometryClass) : nullptr) {
        return draw(view, rendererPrivate, geometry, publicData);
    }
    return EiGeometry_SubmitDecomposition(geometryClass, geometry, publicData, view);
}

// Tests a world-space box against the view frustum. When the test cannot be made, for want of a
// camera or a matrix, the answer is visible, so that nothing is dropped from the picture by
// mistake.
TVxBoolean EiRenderer_IsBoundingBoxVisibleDefault(TVxViewObject view, void*, const BoundingBox* box) {
    Object* camera = nullptr;
    EiView_GetCamera(view, &camera);
    if (camera == nullptr) {
        EiError_Post(kVxErrorCameraNotSet, "To test if Bbox is visible");
        return kVxTrue;
    }
    Matrix4x4 worldToFrustum;
    const TVxStatus haveMatrix = EiCamera_GetWorldToFrustum(camera, &worldToFrustum);
    // Gives back the camera obtained from the view. It is done before the matrix result is
    // checked, so both ways out have released it.
    EiObject_Dispose(camera);
    if (!haveMatrix) {
        return kVxTrue;
    }
    TVxUns32 orCodes = 0;
    // Starts with all bits set, because the codes of the corners are combined into it with AND;
    // zero would make each box look visible.
    TVxUns32 andCodes = ~0u;
    // The three low bits of the corner number choose between the minimum and maximum on x, y and
    // z. Corner 5, binary 101, is max.x, min.y, max.z.
    for (TVxUns32 corner = 0; corner < 8; ++corner) {
        const RationalPoint4D point = {corner & 1 ? box->max.x : box->min.x,
                                       corner & 2 ? box->max.y : box->min.y,
                                       corner & 4 ? box->max.z : box->min.z, 1};
        RationalPoint4D p;
        EiRationalPoint4D_Transform(&point, &worldToFrustum, &p);
        // One bit for each frustum plane the corner lies outside of, compared with w so that no
        // division is needed. x and y range from -w to w, z from -w to 0. The point (3, 0, -1)
        // with w 2 has x beyond w and gets code 1.
        const TVxUns32 code = (p.x > p.w ? 1u : 0u) | (p.x < -p.w ? 2u : 0u) | (p.y > p.w ? 4u : 0u) |
                              (p.y < -p.w ? 8u : 0u) | (p.z > 0 ? 16u : 0u) | (p.z < -p.w ? 32u : 0u);
        orCodes |= code;
        andCodes &= code;
    }
    // A box is rejected when its eight corners share a bit, that is, when they lie outside the
    // same plane. Corners with codes 1 and 2 give an AND of 0 and count as visible. The test errs
    // on the side of visible: a box that passes a frustum edge diagonally can miss it and still be
    // accepted.
    return orCodes == 0 || andCodes == 0 ? kVxTrue : kVxFalse;
}

// ---------------------------------------------------------------------------
// Exported renderer functions

namespace {

// The common frame of the exported functions that take a renderer: the body runs on an object of
// the renderer type, and failure is the value handed back when it does not.
template <typename R, typename F> R iWithRenderer(R failure, Object* renderer, F body) {
    return EiAPI_WithObject<R>(failure, renderer, kVxSharedTypeRenderer, body);
}

const TVxRendererClassData* iRecord(Object* renderer) {
    return EiRendererClass_GetData(renderer->theClass);
}

// The interactive settings are not in the record: the class is asked for
// the method at every call.
template <typename M, typename... A>
TVxStatus iInteractive(Object* renderer, TVxMethodType code, const char* name, A... arguments) {
    // Method type M cannot be deduced from the arguments, so the caller names it, and it has to
    // match what the class returns for the code. Unlike the record's configuration methods, these
    // get no leaf data, just the renderer and the arguments.
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckType(renderer, kVxSharedTypeRenderer)) {
        return kVxFailure;
    }
    const M method = EiMethod_As<M>(EiObjectClass_GetMethod(renderer->theClass, code));
    if (method == nullptr) {
        EiError_Post(kVxErrorNotSupported, EiError_Format("%s not supported", name));
        return kVxFailure;
    }
    return method(renderer, arguments...);
}

} // namespace

// Gives null when the guard does not let the call through, when the type is not a registered
// renderer, or when the object cannot be made.
VX_API TVxRendererObject VxRenderer_NewFromType(TVxObjectType rendererType) {
    EiAPIGuard guard;
    return guard ? EiRenderer_NewFromType(rendererType) : nullptr;
}

VX_API TVxObjectType VxRenderer_GetType(TVxRendererObject renderer) {
    return iWithRenderer<TVxObjectType>(0, renderer, [&] { return EiRenderer_GetType(renderer); });
}

// The caller's buffer must hold kEiRendererNickNameSize bytes, since the whole field is copied
// whatever the length of the name.
VX_API TVxStatus VxRendererClass_GetNickNameString(TVxObjectType rendererType, char* nickName) {
    EiAPIGuard guard;
    if (!guard || nickName == nullptr) {
        return kVxFailure;
    }
    // Emptied before the lookup, so that a failure for an unknown type leaves an empty text and
    // not old contents.
    nickName[0] = '\0';
    const ObjectClass* rendererClass = EiObjectHierarchy_FindClassByType(rendererType);
    // A class outside the renderer family has no record to read, and Renderer itself has no name
    // in its record; both are refused.
    if (rendererClass == nullptr || !EiObjectClass_IsType(rendererClass, kVxSharedTypeRenderer) ||
        iIsRendererItself(rendererClass)) {
        return kVxFailure;
    }
    memcpy(nickName, EiRendererClass_GetData(rendererClass)->nickName, kEiRendererNickNameSize);
    return kVxSuccess;
}

VX_API TVxBoolean VxRenderer_IsInteractive(TVxRendererObject renderer) {
    return iWithRenderer<TVxBoolean>(
        kVxFalse, renderer, [&] { return iRecord(renderer)->isInteractive != 0 ? kVxTrue : kVxFalse; });
}

// Lets a caller find out beforehand whether VxRenderer_ModalConfigure would fail as not supported.
VX_API TVxBoolean VxRenderer_HasModalConfigure(TVxRendererObject renderer) {
    return iWithRenderer<TVxBoolean>(kVxFalse, renderer, [&] {
        return iRecord(renderer)->modalConfigure != nullptr ? kVxTrue : kVxFalse;
    });
}

VX_API TVxStatus VxRenderer_ModalConfigure(TVxRendererObject renderer, void* dialogAnchor,
                                           TVxUns32* cancelled) {
    return iWithRenderer<TVxStatus>(kVxFailure, renderer, [&]() -> TVxStatus {
        const auto method = iRecord(renderer)->modalConfigure;
        if (method == nullptr) {
            EiError_Post(kVxErrorNotSupported, "VxRenderer_ModalConfigure not supported");
            return kVxFailure;
        }
        return method(renderer, dialogAnchor, cancelled, EiRenderer_GetLeafData(renderer));
    });
}

VX_API TVxStatus VxRenderer_GetConfigurationData(TVxRendererObject renderer, unsigned char* dataBuffer,
                                                 TVxUns32 bufferSize, TVxUns32* actualDataSize) {
    return iWithRenderer<TVxStatus>(kVxFailure, renderer, [&]() -> TVxStatus {
        if (actualDataSize == nullptr) {
            EiError_Post(kVxErrorNullParameter, nullptr);
            return kVxFailure;
        }
        const auto method = iRecord(renderer)->getConfigurationData;
        // A renderer with nothing to configure is not an error when reading: the size comes back
        // as 0 with success. VxRenderer_SetConfigurationData, in contrast, fails when the class
        // has no method, since the data would be lost.
        if (method == nullptr) {
            *actualDataSize = 0;
            return kVxSuccess;
        }
        return method(renderer, dataBuffer, bufferSize, actualDataSize, EiRenderer_GetLeafData(renderer));
    });
}

VX_API TVxStatus VxRenderer_SetConfigurationData(TVxRendererObject renderer, const unsigned char* dataBuffer,
                                                 TVxUns32 bufferSize) {
    return iWithRenderer<TVxStatus>(kVxFailure, renderer, [&]() -> TVxStatus {
        const auto method = iRecord(renderer)->setConfigurationData;
        if (method == nullptr) {
            EiError_Post(kVxErrorNotSupported, "VxRenderer_SetConfigurationData not supported");
            return kVxFailure;
        }
        return method(renderer, dataBuffer, bufferSize, EiRenderer_GetLeafData(renderer));
    });
}

VX_API TVxStatus VxRenderer_Sync(TVxRendererObject renderer, TVxViewObject view) {
    return iWithRenderer<TVxStatus>(kVxFailure, renderer, [&]() -> TVxStatus {
        if (!EiView_Check(view)) {
            return kVxFailure;
        }
        // A view can be synchronised just through the renderer that is set on it. The work is then
        // done by the view, not by a direct call of the record's sync method.
        if (EiView_GetData(view)->renderer != renderer) {
            EiError_Post(kVxErrorRendererMissing, "VxRenderer_Sync: Wrong renderer for view");
            return kVxFailure;
        }
        return EiView_Sync(view);
    });
}

VX_API TVxStatus VxRenderer_Flush(TVxRendererObject renderer, TVxViewObject view) {
    return iWithRenderer<TVxStatus>(kVxFailure, renderer, [&]() -> TVxStatus {
        if (!EiView_Check(view)) {
            return kVxFailure;
        }
        // The comparison is with the view's loop renderer, where VxRenderer_Sync looks at the
        // renderer set on the view.
        if (EiView_GetLoopRenderer(view) != renderer) {
            EiError_Post(kVxErrorRendererMissing, "VxRenderer_Sync: Wrong renderer for view");
            return kVxFailure;
        }
        return EiView_Flush(view);
    });
}

// Signatures of the interactive settings, by kind of value: a pair of signed integers, an unsigned
// value or a flag. Setters take values and getters pointers. iInteractive casts the class's method
// to one of these, so a change here has to be matched in the renderer classes that supply them.
typedef TVxStatus (*iSetPairMethod)(TVxObject, TVxInt32, TVxInt32);
typedef TVxStatus (*iGetPairMethod)(TVxObject, TVxInt32*, TVxInt32*);
typedef TVxStatus (*iSetValueMethod)(TVxObject, TVxUns32);
typedef TVxStatus (*iGetValueMethod)(TVxObject, TVxUns32*);
typedef TVxStatus (*iSetFlagMethod)(TVxObject, TVxBoolean);
typedef TVxStatus (*iGetFlagMethod)(TVxObject, TVxBoolean*);

// This and the functions below differ in the method code, the signature and the name put in the
// error. The name is passed as text because iInteractive cannot know which function called it.
VX_API TVxStatus VxInteractiveRenderer_SetPreferences(TVxRendererObject renderer, TVxInt32 vendorID,
                                                      TVxInt32 engineID) {
    return iInteractive<iSetPairMethod>(renderer, kVxXMethodTypeInteractiveSetPreferences,
                                        "VxInteractiveRenderer_SetPreferences", vendorID, engineID);
}
VX_API TVxStatus VxInteractiveRenderer_GetPreferences(TVxRendererObject renderer, TVxInt32* vendorID,
                                                      TVxInt32* engineID) {
    return iInteractive<iGetPairMethod>(renderer, kVxXMethodTypeInteractiveGetPreferences,
                                        "VxInteractiveRenderer_GetPreferences", vendorID, engineID);
}
VX_API TVxStatus VxInteractiveRenderer_SetDoubleBufferBypass(TVxRendererObject renderer, TVxBoolean bypass) {
    return iInteractive<iSetFlagMethod>(renderer, kVxXMethodTypeInteractiveSetDoubleBufferBypass,
                                        "VxInteractiveRenderer_SetDoubleBufferBypass", bypass);
}
VX_API TVxStatus VxInteractiveRenderer_GetDoubleBufferBypass(TVxRendererObject renderer, TVxBoolean* bypass) {
    return iInteractive<iGetFlagMethod>(renderer, kVxXMethodTypeInteractiveGetDoubleBufferBypass,
                                        "VxInteractiveRenderer_GetDoubleBufferBypass", bypass);
}
VX_API TVxStatus VxInteractiveRenderer_SetCSGEquation(TVxRendererObject renderer, TVxUns32 equation) {
    return iInteractive<iSetValueMethod>(renderer, kVxXMethodTypeInteractiveSetCSGEquation,
                                         "VxInteractiveRenderer_SetCSGEquation", equation);
}
VX_API TVxStatus VxInteractiveRenderer_GetCSGEquation(TVxRendererObject renderer, TVxUns32* equation) {
    return iInteractive<iGetValueMethod>(renderer, kVxXMethodTypeInteractiveGetCSGEquation,
                                         "VxInteractiveRenderer_GetCSGEquation", equation);
}
VX_API TVxStatus VxInteractiveRenderer_SetVeltTextureFilter(TVxRendererObject renderer, TVxUns32 filter) {
    return iInteractive<iSetValueMethod>(renderer, kVxXMethodTypeInteractiveSetVeltTextureFilter,
                                         "VxInteractiveRenderer_SetVeltTextureFilter", filter);
}
VX_API TVxStatus VxInteractiveRenderer_GetVeltTextureFilter(TVxRendererObject renderer, TVxUns32* filter) {
    return iInteractive<iGetValueMethod>(renderer, kVxXMethodTypeInteractiveGetVeltTextureFilter,
                                         "VxInteractiveRenderer_GetVeltTextureFilter", filter);
}
VX_API TVxStatus VxInteractiveRenderer_SetVeltContextHints(TVxRendererObject renderer, TVxUns32 hints) {
    return iInteractive<iSetValueMethod>(renderer, kVxXMethodTypeInteractiveSetVeltContextHints,
                                         "VxInteractiveRenderer_SetVeltContextHints", hints);
}
VX_API TVxStatus VxInteractiveRenderer_GetVeltContextHints(TVxRendererObject renderer, TVxUns32* hints) {
    return iInteractive<iGetValueMethod>(renderer, kVxXMethodTypeInteractiveGetVeltContextHints,
                                         "VxInteractiveRenderer_GetVeltContextHints", hints);
}
