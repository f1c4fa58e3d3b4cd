// Shape: the base of everything submitted to a view as part of a scene. A
// shape holds elements like a set, among them an optional attached set.
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiShader.h"
#include "lib3d/core/EiStyle.h"

namespace {

// Makes shapes usable as element sets and exposes that to clients. Registration creates the Shape
// class with the element container's handlers and a per-object pointer to an element array, then
// registers the families in table order. From then on the EiSet functions work on a shape
// directly, and the exported calls are thin typed wrappers around them. The attached set has no
// storage of its own: it is the element of type kVxElementTypeSet.
ObjectClass* gShapeClass = nullptr;

using iFamilyRegister = TVxStatus (*)();

// The shape families in the order they register, then the texture classes.
constexpr iFamilyRegister kFamilies[] = {
    EiCamera_RegisterClass,    EiGeometry_RegisterClass,
    EiGroup_RegisterClass,     EiLight_RegisterClass,
    EiStyle_RegisterClass,     EiTransform_RegisterClass,
    EiShader_RegisterClass,    EiTexture_RegisterClass,
    EiReference_RegisterClass, EiExternalReference_RegisterClass,
};

// The container's own methods win; the format methods for the Shape type are asked only when the
// container has none for this method.
TVxFunctionPointer iShape_MetaHandler(TVxMethodType method) {
    TVxFunctionPointer found = EiElementContainer_MetaHandler(method);
    return found != nullptr ? found : EiClassIO_GetFormatMethod(kVxSharedTypeShape, method);
}

} // namespace

TVxStatus EiShape_RegisterClass() {
    // The last two sizes are the class data and the data in each object. An object holds just one
    // pointer, to its element array.
    gShapeClass = EiObjectHierarchy_RegisterClassByType(
        kVxObjectTypeShared, kVxSharedTypeShape, "Shape", iShape_MetaHandler, EiSetElements_MetaHandler,
        sizeof(EiElementContainerClassData), sizeof(EiElementArray*));
    if (gShapeClass == nullptr) {
        return kVxFailure;
    }
    // Runs after Shape itself exists. The first family that fails ends the loop, and nothing is
    // undone here: iClassInitAll drops the whole class tables when registration fails.
    for (const iFamilyRegister family : kFamilies) {
        if (!family()) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

TVxStatus EiShape_RegisterClasses() {
    return EiShape_RegisterClass();
}

ObjectClass* EiShape_GetClass() {
    return gShapeClass;
}

// A shape without a set is not an error: the status is kVxSuccess and *set is null, so callers
// must look at *set to tell the two cases apart.
TVxStatus EiShape_GetSet(Object* shape, Object** set) {
    *set = nullptr;
    if (EiSet_Contains(shape, kVxElementTypeSet)) {
        EiSet_Get(shape, kVxElementTypeSet, set);
    }
    return kVxSuccess;
}

// Null detaches the set. Otherwise the address of the handle is passed, because the data of this
// element type is the handle itself, not the set object it points to.
TVxStatus EiShape_SetSet(Object* shape, Object* set) {
    if (set == nullptr) {
        return EiSet_Clear(shape, kVxElementTypeSet);
    }
    return EiSet_Add(shape, kVxElementTypeSet, &set);
}

// ---------------------------------------------------------------------------
// Exported shape interface

VX_API TVxObjectType VxShape_GetType(TVxShapeObject shape) {
    // Levels count from the root: SharedObject is 0, Shape is 1, so level 2 is the family of the
    // shape, one of those registered below Shape.
    return EiAPI_WithObject<TVxObjectType>(0, shape, kVxSharedTypeShape,
                                           [&] { return EiObject_GetTypeAt(shape, 2); });
}

VX_API TVxStatus VxShape_GetSet(TVxShapeObject shape, TVxSetObject* set) {
    // A null out pointer gives 0, the failing status, before EiShape_GetSet would write through
    // it.
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shape, kVxSharedTypeShape,
                                       [&] { return set != nullptr ? EiShape_GetSet(shape, set) : 0; });
}

VX_API TVxStatus VxShape_SetSet(TVxShapeObject shape, TVxSetObject set) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shape, kVxSharedTypeShape,
                                       [&] { return EiShape_SetSet(shape, set); });
}

// Adding type kVxElementTypeSet replaces or sets the same element that VxShape_GetSet reads, so
// data must then point to a set handle, as in EiShape_SetSet.
VX_API TVxStatus VxShape_AddElement(TVxShapeObject shape, TVxElementType type, const void* data) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shape, kVxSharedTypeShape,
                                       [&] { return EiSet_Add(shape, type, data); });
}

VX_API TVxStatus VxShape_GetElement(TVxShapeObject shape, TVxElementType type, void* data) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shape, kVxSharedTypeShape,
                                       [&] { return EiSet_Get(shape, type, data); });
}

VX_API TVxBoolean VxShape_ContainsElement(TVxShapeObject shape, TVxElementType type) {
    return EiAPI_WithObject<TVxBoolean>(kVxFalse, shape, kVxSharedTypeShape,
                                        [&] { return EiSet_Contains(shape, type); });
}

VX_API TVxStatus VxShape_GetNextElementType(TVxShapeObject shape, TVxElementType* type) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shape, kVxSharedTypeShape,
                                       [&] { return type != nullptr ? EiSet_GetNextType(shape, type) : 0; });
}

VX_API TVxStatus VxShape_EmptyElements(TVxShapeObject shape) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shape, kVxSharedTypeShape,
                                       [&] { return EiSet_Empty(shape); });
}

VX_API TVxStatus VxShape_ClearElement(TVxShapeObject shape, TVxElementType type) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, shape, kVxSharedTypeShape,
                                       [&] { return EiSet_Clear(shape, type); });
}
