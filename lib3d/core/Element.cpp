// Element: the root of the element classes, the table from element type to
// element class, the element objects that sets own, and SetElement (a set
// attached to a shape).
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiStartUp.h"

#include <cstring>

// Connects element types to element classes and gives element objects their create, delete and
// copy behaviour. Registering a class caches its element methods in a record kept in its
// class-private data and enters the class in a hash table under its element type. Element objects
// later reach their copy and delete methods through that record, while lookups by type go through
// the table. Element itself must be registered first, because the pointer to it is what locates
// the record in the classes below. Elements that hold an object share one set of
// reference-counting methods, and the exported calls enter through the API guard.
TVxStatus EiAttributeClass_RegisterStandard();

namespace {

ObjectClass* gElementClass = nullptr;
// Maps element type to class without owning the classes. It is made by the first registration
// below Element and dropped when its last entry goes or when Element is unregistered.
EiHashTable* gElementTypeTable = nullptr;

// Table keys are unsigned while element types are signed. The cast keeps distinct types distinct,
// so -1 becomes 4294967295.
TVxUns32 iKey(TVxElementType type) {
    return static_cast<TVxUns32>(type);
}

// Asks the class for its methods once and stores the answers, so that adding, copying or deleting
// an element needs no method search. A method the class does not answer stays null, which callers
// take as a plain byte copy or as nothing to delete.
void iFillClassData(ObjectClass* objectClass, EiElementClassData* data) {
    const TVxElementType answered = EiMethod_AsValue<TVxElementType>(
        EiObjectClass_GetMethod(objectClass, kVxXMethodTypeElementAccessType));
    // An answer of 0 counts as no answer, and the class's own object type then serves as element
    // type. SetElement does answer, so it is filed under kVxElementTypeSet and not under the type
    // it was registered with.
    data->type = answered != 0 ? answered : EiObjectClass_GetLeafType(objectClass);
    data->dataSize = objectClass->instanceSize;
    data->copyAdd = EiMethod_As<TVxXElementCopyAddMethod>(
        EiObjectClass_GetMethod(objectClass, kVxXMethodTypeElementCopyAdd));
    data->copyReplace = EiMethod_As<TVxXElementCopyReplaceMethod>(
        EiObjectClass_GetMethod(objectClass, kVxXMethodTypeElementCopyReplace));
    data->copyGet = EiMethod_As<TVxXElementCopyGetMethod>(
        EiObjectClass_GetMethod(objectClass, kVxXMethodTypeElementCopyGet));
    data->copyDuplicate = EiMethod_As<TVxXElementCopyDuplicateMethod>(
        EiObjectClass_GetMethod(objectClass, kVxXMethodTypeElementCopyDuplicate));
    data->deleteData = EiMethod_As<TVxXElementDeleteMethod>(
        EiObjectClass_GetMethod(objectClass, kVxXMethodTypeElementDelete));
}

// Runs for Element and for the classes derived from it. A failure status here reports that the
// class could not be entered in the type table.
TVxStatus iElementClass_Register(TVxObjectClass objectClass, void* classPrivate) {
    auto* data = static_cast<EiElementClassData*>(classPrivate);
    // Depth 1 is Element itself. It only records its class pointer and type and stays out of the
    // table, so a lookup by its type does not find it.
    if (objectClass->depth == 1) {
        gElementClass = objectClass;
        data->type = EiObjectClass_GetLeafType(objectClass);
        return kVxSuccess;
    }
    iFillClassData(objectClass, data);
    if (gElementTypeTable == nullptr) {
        gElementTypeTable = EiHashTable_New(30, nullptr);
        if (gElementTypeTable == nullptr) {
            return kVxFailure;
        }
    }
    TVxBoolean exists = kVxFalse;
    // Two classes may not share an element type, even when their object types differ. Only that
    // case is posted here; another insertion failure just returns failure.
    if (!EiHashTable_Insert(gElementTypeTable, iKey(data->type), objectClass, &exists)) {
        if (exists) {
            EiError_Post(kVxErrorInvalidObjectType, "Identical element access type registered");
        }
        return kVxFailure;
    }
    return kVxSuccess;
}

// Points the table and the cached record at the new class. The record must be refilled because its
// method pointers come from the class being replaced.
void iElementClass_Replace(TVxObjectClass /*oldClass*/, void* /*oldPrivate*/, TVxObjectClass newClass,
                           void* newPrivate) {
    auto* data = static_cast<EiElementClassData*>(newPrivate);
    if (newClass->depth == 1) {
        gElementClass = newClass;
        data->type = EiObjectClass_GetLeafType(newClass);
        return;
    }
    iFillClassData(newClass, data);
    EiHashTable_Replace(gElementTypeTable, iKey(data->type), newClass);
}

void iDropTable() {
    EiHashTable_Delete(gElementTypeTable);
    gElementTypeTable = nullptr;
}

// Takes the class out of the type table, so that a later lookup cannot return a class that is
// gone.
void iElementClass_Unregister(TVxObjectClass objectClass, void* classPrivate) {
    if (objectClass->depth == 1) {
        iDropTable();
        gElementClass = nullptr;
        return;
    }
    // Shut-down takes no memory: the table goes as a whole with Element,
    // without the shrinking that a removal may do.
    if (EiStartUp_IsShuttingDown()) {
        return;
    }
    const TVxElementType type = static_cast<EiElementClassData*>(classPrivate)->type;
    // The entry must still point to this very class. Without the comparison, removing by type
    // alone could drop another class filed under the same key.
    if (EiHashTable_Find(gElementTypeTable, iKey(type)) != objectClass) {
        EiError_Post(kVxErrorInternalError, "iElementClass_Unregister called with out-of-scope type.");
        return;
    }
    // A false result counts as an error only if the key can still be found afterwards.
    if (!EiHashTable_RemoveNode(gElementTypeTable, iKey(type)) &&
        EiHashTable_Find(gElementTypeTable, iKey(type))) {
        EiError_Post(kVxErrorInternalError, "EiHashTable_RemoveNode failed?");
    }
    // An empty table is released at once; the next class registration makes a new one.
    if (EiHashTable_Count(gElementTypeTable) == 0) {
        iDropTable();
    }
}

TVxFunctionPointer iElement_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&iElementClass_Register);
    case kVxXMethodTypeObjectClassReplace:
        return EiMethod_From(&iElementClass_Replace);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iElementClass_Unregister);
    default:
        return nullptr;
    }
}

// An element's data is the instance data of its own class; the element
// methods run only for that level.
bool iIsElementLevel(const Object* object, const void* privateData) {
    return privateData != nullptr && privateData == EiObject_GetPrivate(object, object->theClass);
}

TVxStatus iElement_New(TVxObject object, void* privateData, const void* initData) {
    if (!iIsElementLevel(object, privateData)) {
        return kVxSuccess;
    }
    const EiElementClassData* data = EiElementClass_GetData(object->theClass);
    // A class with its own add method is called even when initData is null, and its status decides
    // whether creation succeeds. A reference element refuses null this way, through iCheckHeld.
    if (data->copyAdd != nullptr) {
        return data->copyAdd(initData, privateData);
    }
    // Without an add method the data is copied byte for byte. Null initData leaves the element's
    // data as the object system handed it over.
    if (initData != nullptr) {
        memcpy(privateData, initData, data->dataSize);
    }
    return kVxSuccess;
}

// Only classes that answer a delete method have something to release; plain data needs no step
// here.
void iElement_Delete(TVxObject object, void* privateData) {
    if (!iIsElementLevel(object, privateData)) {
        return;
    }
    const EiElementClassData* data = EiElementClass_GetData(object->theClass);
    if (data->deleteData != nullptr) {
        data->deleteData(privateData);
    }
}

// The level test uses the source object. A class without a duplicate method gets a byte copy, so
// data that owns a reference or memory must supply one, or both elements would own the same thing.
TVxStatus iElement_Duplicate(TVxObject fromObject, const void* fromPrivate, TVxObject /*toObject*/,
                             void* toPrivate) {
    if (!iIsElementLevel(fromObject, fromPrivate)) {
        return kVxSuccess;
    }
    const EiElementClassData* data = EiElementClass_GetData(fromObject->theClass);
    if (data->copyDuplicate != nullptr) {
        return data->copyDuplicate(fromPrivate, toPrivate);
    }
    memcpy(toPrivate, fromPrivate, data->dataSize);
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Reference elements: the data is one counted reference

Object* iHandle(const void* source) {
    return source != nullptr ? *static_cast<Object* const*>(source) : nullptr;
}

// Liveness is tested before theClass is read, since a dead object's class pointer cannot be relied
// on. Each refusal posts an error, and the callers then leave the element data untouched.
template <TVxObjectType kHeld> TVxStatus iCheckHeld(Object* object) {
    if (object == nullptr) {
        EiError_Post(kVxErrorNullParameter, "Adding unknown element");
        return kVxFailure;
    }
    if (!EiObject_IsLive(object) || !EiObjectClass_IsType(object->theClass, kHeld)) {
        EiError_Post(kVxErrorInvalidObject,
                     kHeld == kVxSharedTypeSet ? "Object is not a set" : "Object is not a surface shader");
        return kVxFailure;
    }
    return kVxSuccess;
}

// Treats the element data as unset and overwrites it without releasing anything. The element takes
// its own reference, so the caller keeps the one it had.
template <TVxObjectType kHeld> TVxStatus iReference_CopyAdd(const void* source, void* elementData) {
    Object* object = iHandle(source);
    if (!iCheckHeld<kHeld>(object)) {
        return kVxFailure;
    }
    *static_cast<Object**>(elementData) = EiShared_GetReference(object);
    return kVxSuccess;
}

template <TVxObjectType kHeld> TVxStatus iReference_CopyReplace(const void* source, void* elementData) {
    Object* object = iHandle(source);
    if (!iCheckHeld<kHeld>(object)) {
        return kVxFailure;
    }
    Object** held = static_cast<Object**>(elementData);
    Object* old = *held;
    *held = EiShared_GetReference(object);
    EiObject_DisposeAndClear(&old);
    return kVxSuccess;
}

// Serves get, duplicate and inherit alike, as each needs one more reference in a new place. The
// destination's former content is not released, so it must not hold a reference. After a get, the
// caller disposes the result; null is passed on as null.
TVxStatus iReference_Share(const void* source, void* destination) {
    *static_cast<Object**>(destination) = EiShared_ShareOrNull(iHandle(source));
    return kVxSuccess;
}

TVxStatus iReference_Delete(void* elementData) {
    EiObject_DisposeAndClear(static_cast<Object**>(elementData));
    return kVxSuccess;
}

// The element methods have no parameter for the expected type, so the template builds it into the
// add and replace functions. Sharing and deleting need no type check and use the same functions
// for both kinds.
template <TVxObjectType kHeld> TVxFunctionPointer iReference_Method(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeElementCopyAdd:
        return EiMethod_From(&iReference_CopyAdd<kHeld>);
    case kVxXMethodTypeElementCopyReplace:
        return EiMethod_From(&iReference_CopyReplace<kHeld>);
    case kVxXMethodTypeElementCopyGet:
    case kVxXMethodTypeElementCopyDuplicate:
    case kVxXMethodTypeAttributeCopyInherit:
        return EiMethod_From(&iReference_Share);
    case kVxXMethodTypeElementDelete:
        return EiMethod_From(&iReference_Delete);
    default:
        return nullptr;
    }
}

// Withholds the inherit method from the shared table, because SetElement derives from Element
// directly and is not an attribute.
TVxFunctionPointer iSetElement_MetaHandler(TVxMethodType method) {
    if (method == kVxXMethodTypeElementAccessType) {
        return EiMethod_FromValue(kVxElementTypeSet);
    }
    return method == kVxXMethodTypeAttributeCopyInherit ? nullptr
                                                        : iReference_Method<kVxSharedTypeSet>(method);
}

} // namespace

// Only two held types are supported: any type other than a set gets the surface shader methods.
TVxFunctionPointer EiReferenceElement_Method(TVxMethodType method, TVxObjectType heldType) {
    return heldType == kVxSharedTypeSet ? iReference_Method<kVxSharedTypeSet>(method)
                                        : iReference_Method<VxFourCC("sush")>(method);
}

TVxFunctionPointer EiElement_VirtualMetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iElement_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iElement_Delete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iElement_Duplicate);
    default:
        return nullptr;
    }
}

// The order matters: Element must exist before its subclasses can name it as parent and before
// their records can be located. Element reserves the class-private record and has no instance data
// of its own.
TVxStatus EiElement_RegisterClasses() {
    if (EiObjectHierarchy_RegisterClassByType(0, kVxObjectTypeElement, "Element", iElement_MetaHandler,
                                              EiElement_VirtualMetaHandler, sizeof(EiElementClassData),
                                              0) == nullptr) {
        return kVxFailure;
    }
    if (!EiAttributeClass_RegisterStandard()) {
        return kVxFailure;
    }
    return EiElementClass_Register(kVxObjectTypeElement, VxFourCC("sete"), "SetElement", sizeof(Object*),
                                   iSetElement_MetaHandler) != nullptr
               ? kVxSuccess
               : kVxFailure;
}

ObjectClass* EiElement_GetClass() {
    return gElementClass;
}

// The record belongs to the Element level of the class path, so gElementClass selects it whatever
// the depth of the given class. Valid only while Element is registered.
EiElementClassData* EiElementClass_GetData(const ObjectClass* elementClass) {
    return static_cast<EiElementClassData*>(EiObjectClass_GetClassPrivate(elementClass, gElementClass));
}

ObjectClass* EiElementClass_LookUp(TVxElementType type) {
    return static_cast<ObjectClass*>(EiHashTable_Find(gElementTypeTable, iKey(type)));
}

ObjectClass* EiElementClass_FindByType(TVxElementType type) {
    ObjectClass* found = EiElementClass_LookUp(type);
    if (found == nullptr) {
        EiWarning_Post(kVxWarningUnknownElementType,
                       EiError_Format("Unknown element type %ld", static_cast<long>(type)));
    }
    return found;
}

// The none type is a valid question with size 0 and needs no table. For an unknown type an error
// is posted and *size stays unchanged.
TVxStatus EiElementType_GetElementSize(TVxElementType type, TVxUns32* size) {
    if (type == kVxElementTypeNone) {
        *size = 0;
        return kVxSuccess;
    }
    const ObjectClass* found = EiElementClass_LookUp(type);
    if (found == nullptr) {
        EiError_Post(kVxErrorUnknownElementType, "Unknown element type");
        return kVxFailure;
    }
    *size = EiElementClass_GetData(found)->dataSize;
    return kVxSuccess;
}

// Adds no class-private data, since the record comes from Element. The dataSize given here becomes
// the instance size, which iFillClassData later reads back as the size of the element's data.
ObjectClass* EiElementClass_Register(TVxObjectType parentType, TVxElementType type, const char* name,
                                     TVxUns32 dataSize, TVxMetaHandler metaHandler) {
    return EiObjectHierarchy_RegisterClassByType(parentType, type, name, metaHandler,
                                                 EiElement_VirtualMetaHandler, 0, dataSize);
}

// Gives the type the class is filed under, which can differ from its object type, as it does for
// SetElement.
TVxElementType EiElement_GetType(const Object* element) {
    return EiElementClass_GetData(element->theClass)->type;
}

void* EiElement_GetData(const Object* element) {
    return EiObject_GetPrivate(element, element->theClass);
}

// ---------------------------------------------------------------------------
// Exported element-class interface

namespace {

// A null typeOut selects registration under the fixed type; otherwise the class is registered as
// an extension and type is ignored.
ObjectClass* iRegisterGuarded(TVxObjectType parentType, TVxElementType* typeOut, TVxElementType type,
                              const char* name, TVxUns32 dataSize, TVxMetaHandler metaHandler) {
    EiAPIGuard guard;
    if (!guard) {
        return nullptr;
    }
    if (typeOut == nullptr) {
        return EiElementClass_Register(parentType, type, name, dataSize, metaHandler);
    }
    return EiObjectHierarchy_RegisterExtensionClass(parentType, typeOut, name, metaHandler,
                                                    EiElement_VirtualMetaHandler, 0, dataSize);
}

TVxStatus iGetSizeGuarded(TVxElementType type, TVxUns32* size) {
    EiAPIGuard guard;
    if (!guard || size == nullptr) {
        return kVxFailure;
    }
    return EiElementType_GetElementSize(type, size);
}

} // namespace

VX_API TVxObjectClass VxElementClass_Register(TVxElementType elementType, const char* name, TVxUns32 dataSize,
                                              TVxMetaHandler metaHandler) {
    return iRegisterGuarded(kVxObjectTypeElement, nullptr, elementType, name, dataSize, metaHandler);
}

VX_API TVxObjectClass VxXElementClass_Register(TVxElementType* elementType, const char* name,
                                               TVxUns32 dataSize, TVxMetaHandler metaHandler) {
    // A caller may pass null when it does not want the type. The local stands in for it, because a
    // null typeOut would make iRegisterGuarded register under the fixed type 0 instead.
    TVxElementType unused = 0;
    return iRegisterGuarded(kVxObjectTypeElement, elementType != nullptr ? elementType : &unused, 0, name,
                            dataSize, metaHandler);
}

// Differs from the element version only in its parent, which places the class below Attribute.
VX_API TVxObjectClass VxAttributeClass_Register(TVxAttributeType attributeType, const char* name,
                                                TVxUns32 dataSize, TVxMetaHandler metaHandler) {
    return iRegisterGuarded(kVxElementTypeAttribute, nullptr, attributeType, name, dataSize, metaHandler);
}

VX_API TVxObjectClass VxXAttributeClass_Register(TVxAttributeType* attributeType, const char* name,
                                                 TVxUns32 dataSize, TVxMetaHandler metaHandler) {
    TVxAttributeType unused = 0;
    return iRegisterGuarded(kVxElementTypeAttribute, attributeType != nullptr ? attributeType : &unused, 0,
                            name, dataSize, metaHandler);
}

VX_API TVxStatus VxElementType_GetElementSize(TVxElementType type, TVxUns32* size) {
    return iGetSizeGuarded(type, size);
}

VX_API TVxStatus VxXElementType_GetElementSize(TVxElementType type, TVxUns32* size) {
    return iGetSizeGuarded(type, size);
}
