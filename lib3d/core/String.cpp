// String and CString: texts held by scenes (names and annotations).
#include "lib3d/core/EiClassSeams.h"
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/core/EiString.h"

#include <cstring>

namespace {

// Stores a text in each CString object as an owned copy and hands out copies of it. Text comes in
// through creation or EiCString_SetString, both using one copy routine, and goes out through
// EiCString_GetString as a buffer the caller gives back with EiCString_EmptyData. Peek is the
// exception and exposes the internal buffer. The exported calls check the handle, and the internal
// ones then check that it is a CString before touching its data.
struct EiCStringData {
    // Bytes before the terminator; 0 both for an empty text and for no text, which only the
    // pointer tells apart.
    TVxUns32 length;
    char* text; // owned copy with terminator, or null for no text
};

// Null before registration and again once the class is unregistered, which iIsCString relies on.
ObjectClass* gCStringClass = nullptr;

// A copy of the text with its terminator; false when it cannot be made.
bool iCopyText(const char* text, char** copy, TVxUns32* length) {
    *copy = nullptr;
    *length = 0;
    // No text is a valid value: it succeeds with a null copy and length 0.
    if (text == nullptr) {
        return true;
    }
    const size_t size = strlen(text);
    // The largest length let through is 0xFFFFFFFE, so the size with terminator still fits 32
    // bits, as the length + 1 in EiCString_SetString needs.
    if (size >= 0xFFFFFFFFu) {
        EiError_Post(kVxErrorInvalidParameter, "EiCString: text too long");
        return false;
    }
    *copy = static_cast<char*>(EiMem_Allocate(size + 1));
    if (*copy == nullptr) {
        return false;
    }
    // The terminator is copied along: "abc" takes 4 bytes and is recorded with length 3.
    memcpy(*copy, text, size + 1);
    *length = static_cast<TVxUns32>(size);
    return true;
}

// Does no type check. Callers are either methods of this class or have passed iIsCString.
EiCStringData* iData(Object* string) {
    return static_cast<EiCStringData*>(EiObject_GetPrivate(string, gCStringClass));
}

// The creation data is the text itself, as EiCString_New passes it; null makes a CString without
// text.
TVxStatus iCString_New(TVxObject /*object*/, void* privateData, const void* initData) {
    auto* data = static_cast<EiCStringData*>(privateData);
    return iCopyText(static_cast<const char*>(initData), &data->text, &data->length) ? kVxSuccess
                                                                                     : kVxFailure;
}

void iCString_Delete(TVxObject /*object*/, void* privateData) {
    auto* data = static_cast<EiCStringData*>(privateData);
    EiMem_Free(data->text);
    data->text = nullptr;
    data->length = 0;
}

// Goes through normal creation, so the copy owns its own buffer and later edits do not reach the
// original.
TVxObject iCString_Copy(TVxObject object) {
    return EiCString_New(iData(object)->text);
}

// Gives the object's own buffer, not a copy. It must not be freed by the caller, and it is stale
// once the text is replaced by one of another length or the object is deleted.
const void* iCString_Peek(TVxObject object) {
    return iData(object)->text;
}

// From now on iIsCString refuses every object instead of looking up data through a class that is
// gone.
void iCString_Unregister(TVxObjectClass /*objectClass*/, void* /*classPrivate*/) {
    gCStringClass = nullptr;
}

TVxFunctionPointer iCString_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(&iCString_New);
    case kVxXMethodTypeObjectDelete:
        return EiMethod_From(&iCString_Delete);
    case kVxXMethodTypeObjectCopy:
        return EiMethod_From(&iCString_Copy);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(&iCString_Peek);
    case kVxXMethodTypeObjectClassUnregister:
        return EiMethod_From(&iCString_Unregister);
    default:
        return EiClassIO_GetFormatMethod(kVxStringTypeCString, method);
    }
}

bool iIsCString(Object* string) {
    // The class test comes first. Level 2 is right because SharedObject is level 0, String 1 and
    // CString 2.
    if (gCStringClass == nullptr || EiObject_GetTypeAt(string, 2) != kVxStringTypeCString) {
        EiError_Post(kVxErrorNotACString, nullptr);
        return false;
    }
    return true;
}

} // namespace

TVxStatus EiString_RegisterClasses() {
    // String is only a parent: no handlers and no data. It must register first, since CString
    // names it as its parent.
    if (EiObjectHierarchy_RegisterClassByType(kVxObjectTypeShared, kVxSharedTypeString, "String", nullptr,
                                              nullptr, 0, 0) == nullptr) {
        return kVxFailure;
    }
    gCStringClass =
        EiObjectHierarchy_RegisterClassByType(kVxSharedTypeString, kVxStringTypeCString, "CString",
                                              iCString_MetaHandler, nullptr, 0, sizeof(EiCStringData));
    return gCStringClass != nullptr ? kVxSuccess : kVxFailure;
}

Object* EiCString_New(const char* text) {
    return EiObjectHierarchy_NewObject(gCStringClass, text);
}

TVxStatus EiCString_GetLength(Object* string, TVxUns32* length) {
    if (!iIsCString(string)) {
        return kVxFailure;
    }
    *length = iData(string)->length;
    return kVxSuccess;
}

TVxStatus EiCString_SetString(Object* string, const char* text) {
    if (!iIsCString(string)) {
        return kVxFailure;
    }
    EiCStringData* data = iData(string);
    // A text of equal length is written over the old one without allocating: "abc" to "xyz" moves
    // 4 bytes and leaves length at 3. memmove allows text to be the object's own buffer, as got
    // from Peek.
    if (text != nullptr && data->text != nullptr && strlen(text) == data->length) {
        memmove(data->text, text, data->length + 1);
        return kVxSuccess;
    }
    char* copy = nullptr;
    TVxUns32 length = 0;
    // The copy is made before the old text is freed. So a failed copy leaves the object unchanged,
    // and text may even point into the old buffer.
    if (!iCopyText(text, &copy, &length)) {
        return kVxFailure;
    }
    EiMem_Free(data->text);
    data->text = copy;
    data->length = length;
    return kVxSuccess;
}

TVxStatus EiCString_GetString(Object* string, char** text) {
    if (!iIsCString(string)) {
        return kVxFailure;
    }
    // The old value of *text is read, so the caller must set it before the call, to null if it
    // holds nothing. A non-null value only brings a warning; it is overwritten, not freed.
    if (*text != nullptr) {
        EiWarning_Post(kVxWarningPossibleLeak,
                       "Possible leak of memory previously referenced by returned string pointer.");
    }
    TVxUns32 length = 0;
    char* copy = nullptr;
    // Copies into a local first, so *text keeps its value on failure. An object without text gives
    // null and success.
    if (!iCopyText(iData(string)->text, &copy, &length)) {
        return kVxFailure;
    }
    *text = copy;
    return kVxSuccess;
}

// Releases a buffer from EiCString_GetString with the library's own allocator. The pointer is
// nulled so that it can be used for another GetString without the leak warning.
TVxStatus EiCString_EmptyData(char** text) {
    EiMem_Free(*text);
    *text = nullptr;
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// Exported string interface

VX_API TVxObjectType VxString_GetType(TVxStringObject string) {
    return EiAPI_WithObject<TVxObjectType>(0, string, kVxSharedTypeString,
                                           [&] { return EiObject_GetTypeAt(string, 2); });
}

VX_API TVxStringObject VxCString_New(const char* text) {
    EiAPIGuard guard;
    return guard ? EiCString_New(text) : nullptr;
}

VX_API TVxStatus VxCString_GetLength(TVxStringObject string, TVxUns32* length) {
    EiAPIGuard guard;
    // Checks run left to right, so the handle is looked at only under a valid guard. Whether the
    // object is a CString is left to the inner call, which posts its own error.
    if (!guard || !EiObject_CheckHandle(string) || length == nullptr) {
        return kVxFailure;
    }
    return EiCString_GetLength(string, length);
}

VX_API TVxStatus VxCString_SetString(TVxStringObject string, const char* text) {
    EiAPIGuard guard;
    // A null text is passed on, as it is the way to remove the text.
    return guard && EiObject_CheckHandle(string) ? EiCString_SetString(string, text) : kVxFailure;
}

VX_API TVxStatus VxCString_GetString(TVxStringObject string, char** text) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckHandle(string) || text == nullptr) {
        return kVxFailure;
    }
    return EiCString_GetString(string, text);
}

VX_API TVxStatus VxCString_EmptyData(char** text) {
    EiAPIGuard guard;
    if (!guard || text == nullptr) {
        return kVxFailure;
    }
    return EiCString_EmptyData(text);
}
