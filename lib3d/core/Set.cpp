// Set: a shared object holding at most one element per element type, and
// the element methods and class table that sets and shapes share.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"

#include <cstddef>
#include <cstring>

namespace {

// Filled in by EiElementContainer_RegisterClass when the Set class itself is registered, and null
// until then. It is the level under which a set's element array and method table are looked up,
// and the class EiSet_New makes its objects from.
ObjectClass* gSetClass = nullptr;

// Counts from the start of the block to the first slot, then one pointer per element, so whatever
// length the header declares for the trailing member does not enter into it. With 8-byte pointers,
// 3 elements take the offset plus 24 bytes.
size_t iArrayBytes(TVxUns32 count) {
    return offsetof(EiElementArray, elements) + sizeof(Object*) * size_t{count};
}

// Binary search by signed comparison; index receives where the type is or
// where it would be inserted.
bool iFind(const EiElementArray* array, TVxElementType type, TVxUns32* index) {
    // The open range is low up to but not including high, and a null array is searched as an empty
    // one. With types 3, 7 and 9 and a search for 8, middle is 1 (7 is below 8, so low becomes 2),
    // then 2 (9 is above 8, so high becomes 2). The loop ends with index 2, the place between 7
    // and 9.
    TVxUns32 low = 0;
    TVxUns32 high = array != nullptr ? array->count : 0;
    while (low < high) {
        // Halving the difference rather than the sum keeps the arithmetic within TVxUns32 for any
        // count.
        const TVxUns32 middle = low + (high - low) / 2;
        const TVxElementType found = EiElement_GetType(array->elements[middle]);
        if (found == type) {
            *index = middle;
            return true;
        }
        if (found < type) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    *index = low;
    return false;
}

// The pointer returned is the array's own; no reference is taken here, so a caller must not
// dispose of it.
Object* iFindElement(Object* object, TVxElementType type) {
    const EiElementArray* array = *EiSetElements_GetArray(object);
    TVxUns32 index = 0;
    return iFind(array, type, &index) ? array->elements[index] : nullptr;
}

// Null data is refused only when the class has bytes to fill and no copyAdd of its own. A class
// with a copyAdd gets the null passed on, and a class with dataSize 0 is a bare marker that needs
// no data. True means the error has already been posted and the caller only has to fail.
bool iNeedsData(const EiElementClassData* data, const void* source) {
    if (source == nullptr && data->dataSize > 0 && data->copyAdd == nullptr) {
        EiError_Post(kVxErrorNullParameter, "Adding unknown element");
        return true;
    }
    return false;
}

// Replaces an element's data; the element keeps its old data when this fails.
TVxStatus iReplace(EiElementArray* array, TVxUns32 index, ObjectClass* elementClass, const void* source) {
    Object* element = array->elements[index];
    const EiElementClassData* data = EiElementClass_GetData(element->theClass);
    void* elementData = EiElement_GetData(element);
    // The class's own copyReplace has first say, and its status becomes the result. It works on
    // the existing data in place, so pointers handed out by EiSetElements_GetPointer still refer
    // to the same element afterwards.
    if (data->copyReplace != nullptr) {
        return data->copyReplace(source, elementData);
    }
    // A plain byte copy is used only when the class has neither hook. With a copyAdd or a
    // deleteData, overwriting the bytes would skip the class's own copying or drop old data
    // without its clean-up.
    if (data->copyAdd == nullptr && data->deleteData == nullptr) {
        memcpy(elementData, source, data->dataSize);
        return kVxSuccess;
    }
    // A fresh element first, so that a failed copy leaves the old one whole.
    Object* fresh = EiObjectHierarchy_NewObject(elementClass, source);
    if (fresh == nullptr) {
        return kVxFailure;
    }
    // The slot is switched before the old element is disposed of, so the array never refers to a
    // disposed object. The type is the same, so the sort order and the count stand.
    array->elements[index] = fresh;
    EiObject_Dispose(element);
    return kVxSuccess;
}

// The caller passes the index that iFind gave for a missing type, which keeps the array sorted.
// When the array can't grow, neither *slot nor the count is written and the element still belongs
// to the caller.
TVxStatus iInsert(EiElementArray** slot, TVxUns32 index, Object* element) {
    const TVxUns32 count = *slot != nullptr ? (*slot)->count : 0;
    auto* grown = static_cast<EiElementArray*>(EiMem_Reallocate(*slot, iArrayBytes(count + 1)));
    if (grown == nullptr) {
        return kVxFailure;
    }
    // Opens a gap by moving the tail up one place; the ranges overlap, hence memmove. With count 3
    // and index 1, two pointers move from places 1 and 2 to 2 and 3. An index equal to count moves
    // nothing.
    memmove(grown->elements + index + 1, grown->elements + index, sizeof(Object*) * (count - index));
    grown->elements[index] = element;
    // For a first element the block is new and its count has no value yet, so it is set from the
    // local count rather than incremented.
    grown->count = count + 1;
    *slot = grown;
    return kVxSuccess;
}

// Also serves to clean up a half-made copy in iContainer_Duplicate, so it relies on count covering
// only slots that hold an element. Afterwards the slot is null, and a second call does nothing.
void iDisposeAll(EiElementArray** slot) {
    if (EiElementArray* array = *slot) {
        // The test comes before the decrement, so the unsigned index stops after 0 without
        // wrapping into the body: a count of 2 visits 1, then 0.
        for (TVxUns32 i = array->count; i-- > 0;) {
            EiObject_Dispose(array->elements[i]);
        }
        EiMem_Free(array);
        *slot = nullptr;
    }
}

// ---------------------------------------------------------------------------
// The level methods of Set and Shape: the element array pointer

TVxStatus iContainer_New(TVxObject /*object*/, void* privateData, const void* /*initData*/) {
    *static_cast<EiElementArray**>(privateData) = nullptr;
    return kVxSuccess;
}

void iContainer_Delete(TVxObject /*object*/, void* privateData) {
    iDisposeAll(static_cast<EiElementArray**>(privateData));
}

// Makes a deep copy: each element is duplicated, not shared. The elements keep their order, so the
// copy is sorted without any searching. The target is set to null first and receives the new array
// only when it is complete, so a failure leaves it as an empty container.
TVxStatus iContainer_Duplicate(TVxObject /*fromObject*/, const void* fromPrivate, TVxObject /*toObject*/,
                               void* toPrivate) {
    const EiElementArray* from = *static_cast<EiElementArray* const*>(fromPrivate);
    auto** to = static_cast<EiElementArray**>(toPrivate);
    *to = nullptr;
    if (from == nullptr) {
        return kVxSuccess;
    }
    auto* copy = static_cast<EiElementArray*>(EiMem_Allocate(iArrayBytes(from->count)));
    if (copy == nullptr) {
        return kVxFailure;
    }
    for (TVxUns32 i = 0; i < from->count; ++i) {
        copy->elements[i] = EiObjectHierarchy_DuplicateObject(from->elements[i]);
        if (copy->elements[i] == nullptr) {
            // The new block's count is unset until now. Setting it to i limits the clean-up to the
            // copies that were made: a failure at i = 2 disposes of elements 1 and 0 and leaves
            // the null slot alone.
            copy->count = i;
            iDisposeAll(&copy);
            return kVxFailure;
        }
    }
    copy->count = from->count;
    *to = copy;
    return kVxSuccess;
}

} // namespace

// Resolves the method codes once, at registration, so that the EiSet_ functions can call straight
// through the table. A method that is not found leaves a null entry, which those functions test
// for before calling.
TVxStatus EiElementContainer_RegisterClass(TVxObjectClass objectClass, void* classPrivate) {
    auto* table = static_cast<EiElementContainerClassData*>(classPrivate);
    // This handler also runs for classes other than Set, so both tests are needed. A depth of 2
    // means a path of two types, here Shared and then Set, which keeps a class derived from Set
    // from taking over gSetClass.
    if (objectClass->depth == 2 && EiObjectClass_GetLeafType(objectClass) == kVxSharedTypeSet) {
        gSetClass = objectClass;
    }
    auto lookUp = [objectClass](TVxMethodType code) { return EiObjectClass_GetMethod(objectClass, code); };
    table->add = EiMethod_As<TVxXSetAddMethod>(lookUp(kVxXMethodTypeSetAdd));
    table->get = EiMethod_As<TVxXSetGetMethod>(lookUp(kVxXMethodTypeSetGet));
    table->contains = EiMethod_As<TVxXSetContainsMethod>(lookUp(kVxXMethodTypeSetContains));
    table->clear = EiMethod_As<TVxXSetClearMethod>(lookUp(kVxXMethodTypeSetClear));
    table->empty = EiMethod_As<TVxXSetEmptyMethod>(lookUp(kVxXMethodTypeSetEmpty));
    table->getPointer = EiMethod_As<TVxXSetGetPointerMethod>(lookUp(kVxXMethodTypeSetGetPointer));
    table->getNextType = EiMethod_As<TVxXSetGetNextTypeMethod>(lookUp(kVxXMethodTypeSetGetNextType));
    table->slotShared = 0;
    table->slotIndex = -1;
    // The size travels through the method lookup as a plain value in place of a function pointer,
    // so a class without view state gives 0.
    table->stateSize = EiMethod_AsValue<TVxUns32>(lookUp(kVxXMethodTypeViewStateSize));
    if (table->stateSize != 0) {
        table->stateInit = EiMethod_As<TVxXViewStateInitMethod>(lookUp(kVxXMethodTypeViewStateInit));
        if (table->stateInit == nullptr) {
            EiWarning_Post(
                kVxWarningInternalInconsistency,
                EiError_Format("Shape %s has state size of %ld but no init method. No state will be "
                               "maintained in the view",
                               objectClass->name != nullptr ? objectClass->name : "(no name)",
                               static_cast<long>(table->stateSize)));
            // A class with a size but no way to initialise the state is registered as one without
            // state, so registration still succeeds after the warning.
            table->stateSize = 0;
        } else {
            // These four are looked up only for a class that has both a size and an init method.
            // Otherwise this function does not write them, so stateSize is what tells whether they
            // apply.
            table->stateGet = EiMethod_As<TVxXViewStateGetMethod>(lookUp(kVxXMethodTypeViewStateGet));
            table->statePop = lookUp(kVxXMethodTypeViewStatePop);
            table->stateUpdate =
                EiMethod_As<TVxXViewStateUpdateMethod>(lookUp(kVxXMethodTypeViewStateUpdate));
            table->stateDelete =
                EiMethod_As<TVxXViewStateDeleteMethod>(lookUp(kVxXMethodTypeViewStateDelete));
        }
    }
    // Push and submit are looked up outside the size test, so a class can supply them without
    // keeping any state.
    table->statePush = EiMethod_As<TVxXViewStatePushMethod>(lookUp(kVxXMethodTypeViewStatePush));
    table->stateSubmit = EiMethod_As<TVxXViewStateSubmitMethod>(lookUp(kVxXMethodTypeViewStateSubmit));
    return kVxSuccess;
}

// Null for any other code lets a caller go on to its own methods, as iSet_MetaHandler does.
TVxFunctionPointer EiElementContainer_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iContainer_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iContainer_Delete);
    case kVxXMethodTypeObjectDuplicate:
        return EiMethod_From(&iContainer_Duplicate);
    case kVxXMethodTypeObjectClassRegister:
        return EiMethod_From(&EiElementContainer_RegisterClass);
    default:
        return nullptr;
    }
}

// For a class that is neither a set nor a shape, level stays null; iTable treats a null result as
// the wrong kind of object and posts the error.
EiElementContainerClassData* EiElementContainer_GetClassData(const ObjectClass* objectClass) {
    const ObjectClass* level = nullptr;
    if (EiObjectClass_IsType(objectClass, kVxSharedTypeSet)) {
        level = gSetClass;
    } else if (EiObjectClass_IsType(objectClass, kVxSharedTypeShape)) {
        level = EiShape_GetClass();
    }
    return static_cast<EiElementContainerClassData*>(EiObjectClass_GetClassPrivate(objectClass, level));
}

// Gives the address of the array pointer, not the array, so that adding and clearing can replace
// or null it. There is no third case: an object that is not a set is taken for a shape, so the
// kind must be settled before the call.
EiElementArray** EiSetElements_GetArray(Object* object) {
    const ObjectClass* level =
        EiObjectClass_IsType(object->theClass, kVxSharedTypeSet) ? gSetClass : EiShape_GetClass();
    return static_cast<EiElementArray**>(EiObject_GetPrivate(object, level));
}

// ---------------------------------------------------------------------------
// The element methods

TVxStatus EiSetElements_Add(Object* object, TVxElementType type, const void* data) {
    // The class and the data are checked before the array is touched, so a refused call leaves the
    // container as it was.
    ObjectClass* elementClass = EiElementClass_FindByType(type);
    if (elementClass == nullptr || iNeedsData(EiElementClass_GetData(elementClass), data)) {
        return kVxFailure;
    }
    EiElementArray** slot = EiSetElements_GetArray(object);
    TVxUns32 index = 0;
    if (iFind(*slot, type, &index)) {
        // Replacing instead of inserting is what holds the container to one element per type.
        return iReplace(*slot, index, elementClass, data);
    }
    Object* element = EiObjectHierarchy_NewObject(elementClass, data);
    if (element == nullptr) {
        return kVxFailure;
    }
    if (!iInsert(slot, index, element)) {
        // The array did not take the new element, so nothing else would release it. The test above
        // relies on kVxFailure being zero.
        EiObject_Dispose(element);
        return kVxFailure;
    }
    return kVxSuccess;
}

TVxStatus EiSetElements_Get(Object* object, TVxElementType type, void* destination) {
    if (EiElementClass_FindByType(type) == nullptr) {
        return kVxFailure;
    }
    Object* element = iFindElement(object, type);
    if (element == nullptr) {
        return kVxFailure;
    }
    // With a null destination the call only tells whether the element is present.
    if (destination != nullptr) {
        const EiElementClassData* data = EiElementClass_GetData(element->theClass);
        if (data->copyGet != nullptr) {
            return data->copyGet(EiElement_GetData(element), destination);
        }
        // Without a copyGet the raw bytes are handed over, so the destination must have room for
        // dataSize bytes.
        memcpy(destination, EiElement_GetData(element), data->dataSize);
    }
    return kVxSuccess;
}

TVxBoolean EiSetElements_Contains(Object* object, TVxElementType type) {
    return EiElementClass_LookUp(type) != nullptr && iFindElement(object, type) != nullptr ? kVxTrue
                                                                                           : kVxFalse;
}

// Clearing a type that is absent or not registered counts as success, as the container is already
// in the state asked for.
TVxStatus EiSetElements_Clear(Object* object, TVxElementType type) {
    EiElementArray** slot = EiSetElements_GetArray(object);
    TVxUns32 index = 0;
    if (EiElementClass_LookUp(type) == nullptr || !iFind(*slot, type, &index)) {
        return kVxSuccess;
    }
    EiElementArray* array = *slot;
    Object* element = array->elements[index];
    // Closes the gap by moving the tail down one place: with count 3 and index 0, two pointers
    // move. The element was saved above because this overwrites its slot.
    memmove(array->elements + index, array->elements + index + 1,
            sizeof(Object*) * (array->count - index - 1));
    // An array is never kept with no elements; null is the one form of empty.
    // EiSetElements_GetNextType depends on this when it reads the first element without testing
    // the count.
    if (--array->count == 0) {
        EiMem_Free(array);
        *slot = nullptr;
    }
    // Disposal comes last, when the array is consistent again and no longer refers to the element.
    EiObject_Dispose(element);
    return kVxSuccess;
}

TVxStatus EiSetElements_Empty(Object* object) {
    iDisposeAll(EiSetElements_GetArray(object));
    return kVxSuccess;
}

// Points into the element itself, not at a copy, so it lasts only until the element is cleared,
// exchanged for a fresh one or disposed of with its container.
void* EiSetElements_GetPointer(Object* object, TVxElementType type) {
    Object* element = iFindElement(object, type);
    return element != nullptr ? EiElement_GetData(element) : nullptr;
}

// A walk starts by passing kVxElementTypeNone and feeds each result back in until
// kVxElementTypeNone returns. With types 3, 7 and 9 the results are 3, 7, 9 and then none.
TVxStatus EiSetElements_GetNextType(Object* object, TVxElementType* type) {
    const EiElementArray* array = *EiSetElements_GetArray(object);
    if (array == nullptr) {
        *type = kVxElementTypeNone;
        return kVxSuccess;
    }
    if (*type == kVxElementTypeNone) {
        *type = EiElement_GetType(array->elements[0]);
        return kVxSuccess;
    }
    if (EiElementClass_FindByType(*type) == nullptr) {
        *type = kVxElementTypeNone;
        return kVxFailure;
    }
    // The first element above the given type, whether or not the set holds
    // that type, so that every walk moves on and ends.
    TVxUns32 index = 0;
    // For a type that is present, iFind gives its own place, so one step on is needed; for an
    // absent one it already gives the next larger type. With 3, 7 and 9, passing 7 gives 9, and
    // passing 5 gives 7. Clearing the type just visited therefore does not upset the walk.
    if (iFind(array, *type, &index)) {
        ++index;
    }
    *type = index < array->count ? EiElement_GetType(array->elements[index]) : kVxElementTypeNone;
    return kVxSuccess;
}

// The codes here pair with the look-ups in EiElementContainer_RegisterClass, so a new element
// method needs an entry in both.
TVxFunctionPointer EiSetElements_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeSetAdd:
        return EiMethod_From(&EiSetElements_Add);
    case kVxXMethodTypeSetGet:
        return EiMethod_From(&EiSetElements_Get);
    case kVxXMethodTypeSetContains:
        return EiMethod_From(&EiSetElements_Contains);
    case kVxXMethodTypeSetClear:
        return EiMethod_From(&EiSetElements_Clear);
    case kVxXMethodTypeSetEmpty:
        return EiMethod_From(&EiSetElements_Empty);
    case kVxXMethodTypeSetGetPointer:
        return EiMethod_From(&EiSetElements_GetPointer);
    case kVxXMethodTypeSetGetNextType:
        return EiMethod_From(&EiSetElements_GetNextType);
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// The shared element interface

namespace {

// Finds the table that the EiSet_ functions dispatch through. The object's class is read at once,
// so the object must not be null.
EiElementContainerClassData* iTable(Object* object) {
    EiElementContainerClassData* table = EiElementContainer_GetClassData(object->theClass);
    if (table == nullptr) {
        EiError_Post(kVxErrorInvalidObject, "Object is not a set or shape");
    }
    return table;
}

} // namespace

TVxStatus EiSet_Add(Object* object, TVxElementType type, const void* data) {
    // Adding the none type is accepted as nothing to do, before the object is looked at.
    if (type == kVxElementTypeNone) {
        return kVxSuccess;
    }
    EiElementContainerClassData* table = iTable(object);
    return table != nullptr && table->add != nullptr ? table->add(object, type, data) : kVxFailure;
}

TVxStatus EiSet_Get(Object* object, TVxElementType type, void* destination) {
    EiElementContainerClassData* table = iTable(object);
    return table != nullptr && table->get != nullptr ? table->get(object, type, destination) : kVxFailure;
}

TVxBoolean EiSet_Contains(Object* object, TVxElementType type) {
    EiElementContainerClassData* table = iTable(object);
    return table != nullptr && table->contains != nullptr ? table->contains(object, type) : kVxFalse;
}

TVxStatus EiSet_Clear(Object* object, TVxElementType type) {
    if (type == kVxElementTypeNone) {
        return kVxSuccess;
    }
    EiElementContainerClassData* table = iTable(object);
    return table != nullptr && table->clear != nullptr ? table->clear(object, type) : kVxFailure;
}

TVxStatus EiSet_Empty(Object* object) {
    EiElementContainerClassData* table = iTable(object);
    return table != nullptr && table->empty != nullptr ? table->empty(object) : kVxFailure;
}

void* EiSet_GetPointer(Object* object, TVxElementType type) {
    // Answered here because iTable would read the class of the object.
    if (object == nullptr) {
        return nullptr;
    }
    EiElementContainerClassData* table = iTable(object);
    return table != nullptr && table->getPointer != nullptr ? table->getPointer(object, type) : nullptr;
}

TVxStatus EiSet_GetNextType(Object* object, TVxElementType* type) {
    EiElementContainerClassData* table = iTable(object);
    return table != nullptr && table->getNextType != nullptr ? table->getNextType(object, type) : kVxFailure;
}

// ---------------------------------------------------------------------------
// The Set class

namespace {

// The container methods take precedence; other codes go to the file format methods for sets.
TVxFunctionPointer iSet_MetaHandler(TVxMethodType method) {
    TVxFunctionPointer found = EiElementContainer_MetaHandler(method);
    return found != nullptr ? found : EiClassIO_GetFormatMethod(kVxSharedTypeSet, method);
}

} // namespace

TVxStatus EiSet_RegisterClasses() {
    // The result is only tested, not kept: gSetClass is filled in by the register method while
    // this call runs. The class data holds the method table, and each object holds a single array
    // pointer.
    if (EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxSharedTypeSet, "Set", iSet_MetaHandler,
                                              EiSetElements_MetaHandler, sizeof(EiElementContainerClassData),
                                              sizeof(EiElementArray*)) == nullptr) {
        return kVxFailure;
    }
    return EiAttributeSet_RegisterClass();
}

ObjectClass* EiSet_GetClass() {
    return gSetClass;
}

Object* EiSet_New() {
    return EiObjectHierarchy_NewObject(gSetClass, nullptr);
}

TVxBoolean EiObject_CheckType(const Object* object, TVxObjectType type) {
    // The handle check has to come first, since the type test reads the object's class.
    if (!EiObject_CheckHandle(object)) {
        return kVxFalse;
    }
    if (!EiObjectClass_IsType(object->theClass, type)) {
        const EiTypeText text = EiType_ToText(type);
        EiError_Post(kVxErrorInvalidObject, EiError_Format("Object is not of type '%.4s'", text.text));
        return kVxFalse;
    }
    return kVxTrue;
}

// The index counts from 0 at the root of the type path. For a plain set the path is Shared, Set,
// with depth 2, so asking for index 2 gives 0; a class derived from Set gives its own type there.
TVxObjectType EiObject_GetTypeAt(const Object* object, TVxUns32 depth) {
    return depth < object->theClass->depth ? object->theClass->typePath[depth] : 0;
}

// ---------------------------------------------------------------------------
// Exported set interface

VX_API TVxSetObject VxSet_New(void) {
    EiAPIGuard guard;
    return guard ? EiSet_New() : nullptr;
}

VX_API TVxObjectType VxSet_GetType(TVxSetObject set) {
    return EiAPI_WithObject<TVxObjectType>(0, set, kVxSharedTypeSet,
                                           [&] { return EiObject_GetTypeAt(set, 2); });
}

VX_API TVxStatus VxSet_Add(TVxSetObject set, TVxElementType type, const void* data) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, set, kVxSharedTypeSet,
                                       [&] { return EiSet_Add(set, type, data); });
}

VX_API TVxStatus VxSet_Get(TVxSetObject set, TVxElementType type, void* data) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, set, kVxSharedTypeSet,
                                       [&] { return EiSet_Get(set, type, data); });
}

VX_API TVxBoolean VxSet_Contains(TVxSetObject set, TVxElementType type) {
    return EiAPI_WithObject<TVxBoolean>(kVxFalse, set, kVxSharedTypeSet,
                                        [&] { return EiSet_Contains(set, type); });
}

VX_API TVxStatus VxSet_Clear(TVxSetObject set, TVxElementType type) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, set, kVxSharedTypeSet,
                                       [&] { return EiSet_Clear(set, type); });
}

VX_API TVxStatus VxSet_Empty(TVxSetObject set) {
    return EiAPI_WithObject<TVxStatus>(kVxFailure, set, kVxSharedTypeSet, [&] { return EiSet_Empty(set); });
}

VX_API TVxStatus VxSet_GetNextElementType(TVxSetObject set, TVxElementType* type) {
    // A null type is stopped here because EiSet_GetNextType reads and writes through it.
    return EiAPI_WithObject<TVxStatus>(kVxFailure, set, kVxSharedTypeSet,
                                       [&] { return type != nullptr ? EiSet_GetNextType(set, type) : 0; });
}
